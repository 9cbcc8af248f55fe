# Sourced by the end-to-end scripts that drive a program under Wine on the X
# display: waiting on a condition, never on a fixed sleep, and reading pixels.

# Waits until the command succeeds, for at most 30 s or WAIT_TENTHS tenths of
# a second. On a time-out it says what it waited for and runs the caller's
# on_timeout, if it has one (a screenshot, say), then fails.
wait_for() {
  for _ in $(seq 1 "${WAIT_TENTHS:-300}"); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  echo "timed out waiting for: $*" >&2
  if declare -F on_timeout >/dev/null; then on_timeout || true; fi
  return 1
}

# The colour of one screen pixel, as "r,g,b".
pixel() { import -window root -crop "1x1+$1+$2" -depth 8 txt:- | grep -o 'srgb([0-9,]*)' | tr -d 'srgb()'; }
