# Sourced by the end-to-end scripts that run a program under Wine against the
# installed test driver: their arguments, and the driver's own tool.
# Usage of a script that sources it: SCRIPT orvane-touchpad.exe DRIVER-DIR artifact-dir
exe=$1
dir=$2
artifacts=$3
wine=${ORVANE_WINE64:-/usr/lib/wine/wine64}
mkdir -p "$artifacts"
tool() { "$wine" "$dir/orvane-testdriver.exe" "$@" </dev/null 2>/dev/null | tr -d '\r'; }
control() { [ "$(tool control "$1")" = ok ] || { echo "control \"$1\" refused" >&2; exit 1; }; }
# wait_for (at most 30 s, or WAIT_TENTHS tenths of a second) and pixel.
source "$(dirname "${BASH_SOURCE[0]}")/../win32/screen_waits.sh"
# The switch shows on (the accent fill) while the page, its corner at cx,cy,
# shows the touchpad's settings; a page without a touchpad greys it.
switch_on() {
  local r g b
  IFS=, read -r r g b <<<"$(pixel "$((cx + 16))" "$((cy + 334))")"
  [ "$((b - r))" -gt 60 ]
}
switch_off() { ! switch_on; }
