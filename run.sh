#!/usr/bin/env bash
# Installs what is needed, builds the release (the window, the emulator and
# the command-line tool), starts the emulated touchpad when no touchpad
# interface is present, and opens the window; the emulator it started stops
# when the window closes. Without a display the window runs under Xvfb: a
# screenshot is saved and its path printed. The build's and the buses' own
# output goes to files under build/release; only a failure shows it.
set -euo pipefail
cd "$(dirname "$0")"
build="$PWD/build/release"
app="$build/bin/orvane-touchpad"
emulator="$build/src/emulator/orvane-touchpad-emulator"
tool="$build/bin/orvane-touchpadctl"
build_log="$build/run-build.log"

# Shows a log's last lines and ends, for a step that failed.
fail_with() {
  echo "$1; its output:" >&2
  tail -n 40 "$2" >&2
  exit 1
}

# A configured tree had its packages already: ninja configures again by
# itself when a CMake file changes.
if [ ! -f "$build/build.ninja" ]; then
  echo "First run: installing the packages the build needs and configuring the release build in $build."
  ./scripts/install-deps.sh
  mkdir -p "$build"
  cmake --preset release >"$build_log" 2>&1 || fail_with "Configuring the release build failed" "$build_log"
fi
cmake --build --preset release --target orvane-touchpad orvane-touchpad-emulator orvane-touchpadctl \
  >"$build_log" 2>&1 || fail_with "The build failed" "$build_log"

echo "The command-line tool: $tool (try: $tool help; its manual: man $build/share/man/man1/orvane-touchpadctl.1)"
# The class text, from the one header that holds it (without its braces).
interface_class=$(sed -n 's/^#define ORVANE_TOUCHPAD_INTERFACE_CLASS "{\(.*\)}"$/\1/p' src/protocol/interface_class.h)
[ -n "$interface_class" ] || { echo "run.sh: no interface class in src/protocol/interface_class.h" >&2; exit 1; }

# Where touchpad interfaces are published; the application looks in the same place.
if [ -z "${ORVANE_TOUCHPAD_DEVICE_DIR:-}" ] && [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="${TMPDIR:-/tmp}/orvane-runtime-$(id -u)"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
fi
device_dir="${ORVANE_TOUCHPAD_DEVICE_DIR:-$XDG_RUNTIME_DIR/orvane-touchpad}"

touchpad_present() {
  [ -d "$device_dir" ] && [ -n "$(find "$device_dir" -maxdepth 1 -type s -name "*{$interface_class}*" -print -quit)" ]
}

started=()
stop_started() {
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${started[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap stop_started EXIT

if ! touchpad_present; then
  # The emulator writes READY=1 to fd 3 once its socket is published; the
  # pipe closes without it when the emulator stops.
  emulator_log="$build/run-emulator.log"
  exec {ready}< <(exec "$emulator" --ready-fd 3 3>&1 1>"$emulator_log" 2>&1)
  started+=($!)
  if ! read -r -t 10 -u "$ready" line || [ "$line" != "READY=1" ]; then
    fail_with "The emulated touchpad did not start" "$emulator_log"
  fi
  exec {ready}<&-
  echo "Started the emulated touchpad (no touchpad interface was in $device_dir); it stops when the window closes."
fi

# A session bus of our own where there is none: the toolkit and the
# accessibility bus it starts talk on it, and their messages are not the
# user's concern.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-daemon >/dev/null; then
  exec {bus}< <(exec dbus-daemon --session --nofork --nopidfile --print-address=1 2>/dev/null)
  started+=($!)
  read -r -t 5 -u "$bus" DBUS_SESSION_BUS_ADDRESS || true
  exec {bus}<&-
  export DBUS_SESSION_BUS_ADDRESS
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "Opening the window: $app"
  "$app"
  exit
fi

# No display: show the window on a virtual one and photograph it.
screenshot="$build/orvane-touchpad-screenshot.png"
window_log="$build/run-window.log"
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -euo pipefail
  "$1" & app=$!
  # The window maps, then the page shows what the touchpad answered.
  xdotool search --sync --onlyvisible --name "." >/dev/null
  sleep 1
  import -window root "$2"
  kill "$app"; wait "$app" || true
' run-window "$app" "$screenshot" >"$window_log" 2>&1 || fail_with "The window did not run under Xvfb" "$window_log"
echo "No display: the window ran under Xvfb. Screenshot: $screenshot"
