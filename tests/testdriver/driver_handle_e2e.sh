#!/usr/bin/env bash
# The real executable under Wine against the installed test driver: the
# interface is opened once per arrival, however many requests the page sends.
# The driver's own count of the handles opened and closed (status --json)
# stays put over 100 slider steps; an unplug closes the handle, a replug
# opens one again.
# Usage: driver_handle_e2e.sh orvane-touchpad.exe DRIVER-DIR artifact-dir
set -euo pipefail
# exe, dir, artifacts, wine; tool and control.
source "$(dirname "$0")/driver_steering.sh"
# One number of the driver's status --json: creates, closes, received, ...
count() { tool status --json | grep -o "\"$1\": [0-9]*" | grep -o '[0-9]*$'; }
sets() { tool status --json | grep -o '"set": [0-9]*' | grep -o '[0-9]*$'; }
# Handles of the interface open now.
open_handles() { echo $(($(count creates) - $(count closes))); }
is_open() { [ "$(open_handles)" = "$1" ]; }
on_timeout() { import -window root "$artifacts/win32-driver-handles-timeout.png"; }
at_least_sets() { [ "$(sets)" -ge "$1" ]; }

control clear
[ "$(tool status --json | grep -o '"plugged": [a-z]*')" = '"plugged": true' ] || control replug
before=$(count creates)
open_before=$(open_handles)
LC_ALL=en_US.UTF-8 "$wine" "$exe" </dev/null >/dev/null 2>&1 &
app=$!
trap '"$wine" taskkill /im orvane-touchpad.exe >/dev/null 2>&1 || true; wait "$app" || true' EXIT
WAIT_TENTHS=900 wait_for xdotool search --onlyvisible --name '^Touchpad$'
window=$(xdotool search --onlyvisible --name '^Touchpad$' | head -1)
eval "$(xdotool getwindowgeometry --shell "$window")"
cx=$X cy=$Y
wait_for switch_on
[ "$(count creates)" = "$((before + 1))" ] ||
  { echo "start-up opened the interface $(($(count creates) - before)) times" >&2; exit 1; }
echo "start-up: the feature bits, settings and defaults over one handle"

# 100 steps of the palm-rejection slider, each a write of its own.
first=$(sets)
xdotool mousemove "$((cx + 40))" "$((cy + 140))" click 1
wait_for at_least_sets "$((first + 1))"
first=$(sets)
keys=()
for _ in $(seq 1 50); do keys+=(Right Left); done
xdotool key --delay 15 "${keys[@]}"
wait_for at_least_sets "$((first + 100))"
created=$(($(count creates) - before))
[ "$created" = 1 ] && is_open "$((open_before + 1))" ||
  { echo "100 steps: $created opens, $(open_handles) handles open" >&2; exit 1; }
echo "100 slider steps ($(($(sets) - first)) writes): still the one handle"

# Unplugged, the page lets the handle go; replugged, it opens one again.
control unplug
wait_for switch_off
wait_for is_open "$open_before"
control replug
wait_for switch_on
[ "$(count creates)" = "$((before + 2))" ] && is_open "$((open_before + 1))" ||
  { echo "after a replug: $(($(count creates) - before)) opens, $(open_handles) handles open" >&2; exit 1; }
echo "unplug closes the handle, replug opens one again"

"$wine" taskkill /im orvane-touchpad.exe >/dev/null 2>&1
wait "$app" || { echo "the program did not end cleanly (status $?)" >&2; exit 1; }
trap - EXIT
wait_for is_open "$open_before"
echo "closed at exit"
echo passed
