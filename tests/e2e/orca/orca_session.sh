#!/usr/bin/env bash
# Runs a test program with the Orca screen reader listening, as a user of a
# screen reader has it: a session bus of its own, the accessibility bus, a
# window manager (without one no focus events flow) and Orca, whose speech the
# test reads from Orca's debug log (ORVANE_ORCA_LOG).
# Usage: orca_session.sh TEST_PROGRAM [ARGS...]   (on an X display)
# Exit status 77 (a skip) only where Orca cannot start.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

skip() {
  echo "SKIPPED: $*; the test of what Orca speaks needs Orca 43 and its session" >&2
  exit 77
}

if [ -z "${ORVANE_ORCA_SESSION:-}" ]; then
  # Orca needs Debian's python with its accessibility bindings.
  /usr/bin/python3 -c 'import importlib.util as u, sys; sys.exit(not (u.find_spec("pyatspi") and u.find_spec("orca.orca")))' || skip "Orca or python3-pyatspi is not installed"
  command -v openbox >/dev/null || skip "openbox is not installed"
  [ -x /usr/libexec/at-spi-bus-launcher ] || skip "at-spi2-core is not installed"
  command -v dbus-run-session >/dev/null || skip "dbus-run-session is not installed"
  [ -n "${DISPLAY:-}" ] || skip "there is no X display"
  export ORVANE_ORCA_SESSION=1
  exec dbus-run-session -- "$0" "$@"
fi

work="$(mktemp -d)"
pids=()
cleanup() {
  # Orca may take its time over a polite end; nothing of it needs keeping.
  # Each helper leads a process group of its own, so what it started (the
  # accessibility bus's daemon) goes with it.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill -KILL -- "-${pids[i]}" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Orca's settings and the toolkit's come from an empty home of their own.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
export GTK_A11Y=atspi NO_AT_BRIDGE=0

setsid openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
setsid /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/at-spi.log" 2>&1 &
pids+=($!)
gsettings set org.gnome.desktop.interface toolkit-accessibility true 2>/dev/null || true

export ORVANE_ORCA_LOG="$work/orca.log"
setsid /usr/bin/python3 "$here/orca_speech_log.py" "$ORVANE_ORCA_LOG" >"$work/orca.out" 2>&1 &
orca=$!
pids+=($orca)
for ((i = 0; i < 300; i++)); do
  grep -q "Starting ATSPI registry" "$ORVANE_ORCA_LOG" 2>/dev/null && break
  kill -0 "$orca" 2>/dev/null || { cat "$work/orca.out" >&2; skip "Orca exited at start"; }
  sleep 0.1
done
grep -q "Starting ATSPI registry" "$ORVANE_ORCA_LOG" 2>/dev/null || skip "Orca did not start within 30 s"

"$@"
status=$?
# What Orca said, for the test's reader.
if [ -n "${ORVANE_ORCA_LOG_COPY:-}" ]; then
  mkdir -p "$(dirname "$ORVANE_ORCA_LOG_COPY")" && cp "$ORVANE_ORCA_LOG" "$ORVANE_ORCA_LOG_COPY"
fi
exit $status
