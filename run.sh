#!/usr/bin/env bash
# Installs what is needed, builds the release (the window, the emulator and
# the command-line tool), starts the emulated touchpad when no touchpad
# interface is present, and opens the window; the emulator it started stops
# when the window closes. Without a display the window runs under Xvfb: a
# screenshot is saved and its path printed.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake --preset release
cmake --build --preset release --target orvane-touchpad orvane-touchpad-emulator orvane-touchpadctl

build="$PWD/build/release"
app="$build/bin/orvane-touchpad"
emulator="$build/src/emulator/orvane-touchpad-emulator"
echo "The command-line tool: $build/bin/orvane-touchpadctl (try: $build/bin/orvane-touchpadctl help)"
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

emulator_pid=""
stop_emulator() { if [ -n "$emulator_pid" ]; then kill "$emulator_pid" 2>/dev/null || true; wait "$emulator_pid" 2>/dev/null || true; fi; }
trap stop_emulator EXIT

if ! touchpad_present; then
  echo "No touchpad interface in $device_dir: starting the emulated touchpad; it stops when the window closes."
  # The emulator writes READY=1 to fd 3 once its socket is published; the
  # pipe closes without it when the emulator stops.
  exec {ready}< <(exec "$emulator" --ready-fd 3 3>&1 1>&2)
  emulator_pid=$!
  if ! read -r -t 10 -u "$ready" line || [ "$line" != "READY=1" ]; then
    echo "The emulator did not start; see its output above." >&2
    exit 1
  fi
  exec {ready}<&-
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  "$app"
  exit
fi

# No display: show the window on a virtual one and photograph it.
screenshot="$build/orvane-touchpad-screenshot.png"
with_session_bus=()
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-run-session >/dev/null; then
  with_session_bus=(dbus-run-session --)
fi
"${with_session_bus[@]}" xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -euo pipefail
  "$1" & app=$!
  # The window maps, then the page shows what the touchpad answered.
  xdotool search --sync --onlyvisible --name "." >/dev/null
  sleep 1
  import -window root "$2"
  kill "$app"; wait "$app" || true
' run-window "$app" "$screenshot"
echo "No display: the window ran under Xvfb. Screenshot: $screenshot"
