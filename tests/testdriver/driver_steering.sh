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
