#!/usr/bin/env bash
# The real executable under Wine against the installed test driver, without
# the simulated touchpad: start-up, real pointer and key input reaching the
# driver, unplug and replug, refused and held requests, the BIOS lock, and the
# driver removed and installed again while the window stays open.
# Usage: driver_page_e2e.sh orvane-touchpad.exe DRIVER-DIR artifact-dir
set -euo pipefail
# exe, dir, artifacts, wine; tool and control.
source "$(dirname "$0")/driver_steering.sh"
# One value of the driver's status: a stored value by name, requests.get, pending, ...
value() { tool status | awk -v k="$1" '$1 == k { print $2 }'; }
is() { [ "$(value "$1")" = "$2" ]; }
shot() { import -window root -crop "620x640+$cx+$cy" "$artifacts/win32-driver-$1.png"; }
at_least() { [ "$(value "$1")" -ge "$2" ]; }

on_timeout() { import -window root "$artifacts/win32-driver-e2e-timeout.png"; }
# The status banner along the top: a warning is yellow, an error pink.
banner_is() {
  local r g b
  IFS=, read -r r g b <<<"$(pixel "$((cx + 300))" "$((cy + 3))")"
  case $1 in
    warning) [ "$r" -gt 240 ] && [ "$g" -gt 230 ] && [ "$b" -lt 225 ] ;;
    error) [ "$r" -gt 240 ] && [ "$g" -lt 240 ] && [ "$b" -gt 225 ] && [ "$b" -lt 245 ] ;;
  esac
}

# A known start: a device installed afresh holds the factory values.
tool remove >/dev/null
tool install >/dev/null
before=$(value received)

LC_ALL=en_US.UTF-8 "$wine" "$exe" </dev/null >/dev/null 2>&1 &
app=$!
trap '"$wine" taskkill /im orvane-touchpad.exe >/dev/null 2>&1 || true; wait "$app" || true' EXIT
# The first program of a freshly started wineserver may take long to show.
WAIT_TENTHS=900 wait_for xdotool search --onlyvisible --name '^Touchpad$'
window=$(xdotool search --onlyvisible --name '^Touchpad$' | head -1)
eval "$(xdotool getwindowgeometry --shell "$window")"
cx=$X cy=$Y
wait_for switch_on
import -window root -crop "620x640+$X+$Y" "$artifacts/win32-driver-page.png"
# The start-up: the feature bitmasks and the settings (each opens its own
# handle, so either may reach the driver first), then the defaults.
# The driver was installed afresh: its history starts with the start-up.
latest=$(value latest)
[ "$before" = 0 ] && { [[ "$latest" == functions,get,defaults* ]] || [[ "$latest" == get,functions,defaults* ]]; } ||
  { echo "start-up requests: $latest (received $before -> $(value received))" >&2; exit 1; }
echo "start-up: bitmasks and settings, then the defaults read from the driver ($latest)"

# The first slider to its end (level 4), the SmartArea dragged right.
palm=$(value Palm_Level)
xdotool mousemove "$((cx + 40))" "$((cy + 140))" click 1 key End
wait_for is Palm_Level 4
xdotool mousemove "$((cx + 300))" "$((cy + 400))" mousedown 1
for step in 10 20 30; do xdotool mousemove "$((cx + 300 + step))" "$((cy + 400))"; done
xdotool mouseup 1
# A move keeps the size: the left margin grows by what the right one loses.
moved_right() {
  local left right
  left=$(value SmartArea_Left_range) right=$(value SmartArea_Right_range)
  [ "$left" -gt 1500 ] && [ "$((left + right))" = 3000 ]
}
wait_for moved_right
echo "slider and SmartArea: palm $palm -> 4, left margin 1500 -> $(value SmartArea_Left_range) in the driver"

# Unplugged, the page greys; replugged, it shows the driver's values again.
control unplug
wait_for switch_off
wait_for banner_is warning
shot unplugged
control replug
wait_for switch_on
echo "unplug greys the page under its banner, replug shows it again"

# A refused write leaves the driver as it was.
control "fail set EIO"
sets=$(value requests.set)
xdotool mousemove "$((cx + 40))" "$((cy + 140))" click 1 key Home
# The click on the track and the key each send a write.
wait_for at_least requests.set "$((sets + 1))"
is Palm_Level 4 || { echo "a refused write changed the driver" >&2; exit 1; }
wait_for banner_is error
shot write-refused
control clear
echo "a refused write is not kept, and the banner says so"

# The BIOS lock: after a replug the page reads it, greys its controls and
# takes no edit.
control "bios lock"
control unplug
wait_for switch_off
received=$(value received)
control replug
wait_for at_least received "$((received + 3))"
sleep 1  # the answers' effect on the page: nothing is to be sent
sets=$(value requests.set)
xdotool mousemove "$((cx + 40))" "$((cy + 140))" click 1 key Home
sleep 1  # nothing is to happen: give a wrong write the time to arrive
is requests.set "$sets" || { echo "an edit was sent with the BIOS locked" >&2; exit 1; }
switch_off || { echo "the page takes edits with the BIOS locked" >&2; exit 1; }
control "bios unlock"
control unplug
wait_for switch_off
control replug
wait_for switch_on
echo "the BIOS lock greys the page and holds it"

# A read the driver holds: the application abandons it after 30 s with
# CancelIoEx, which the driver counts; the held request keeps no handle.
control "hang get"
control unplug
wait_for switch_off
cancelled=$(value cancelled)
control replug
wait_for at_least pending 1
wait_for banner_is warning  # "not answering", after 2 s
shot not-answering
WAIT_TENTHS=600 wait_for at_least cancelled "$((cancelled + 1))"
wait_for banner_is error  # the read failed as aborted
shot abandoned
control clear
# The banner's Retry, at its right end, runs the start-up again.
received=$(value received)
xdotool mousemove "$((cx + 575))" "$((cy + 18))" click 1
wait_for at_least received "$((received + 3))"
echo "a held read: not answering, cancelled at the abandon and counted by the driver; Retry reads again"

# The driver removed while a read is held, then installed again.
control "hang get"
control unplug
wait_for switch_off
control replug
wait_for at_least pending 1
tool remove >/dev/null
wait_for switch_off
tool install >/dev/null
wait_for switch_on
is Palm_Level 2 || { echo "the reinstalled driver holds $(value Palm_Level)" >&2; exit 1; }
echo "removed while a request was held, installed again: the page shows the fresh driver"

# Closed while a read is held: the read is cancelled before the page and its
# dispatcher go, and the program ends cleanly.
control "hang get"
control unplug
wait_for switch_off
cancelled=$(value cancelled)
control replug
wait_for at_least pending 1
"$wine" taskkill /im orvane-touchpad.exe >/dev/null 2>&1
wait "$app" || { echo "the program did not end cleanly (status $?)" >&2; exit 1; }
trap - EXIT
at_least cancelled "$((cancelled + 1))" && is pending 0 || { echo "the held read was not cancelled at exit" >&2; exit 1; }
control clear
echo "closed with a read held: cancelled at exit, clean end"
echo passed
