#!/usr/bin/env bash
# Installs the touchpad test driver in the test prefix, or removes it.
# Run after the prefix's boot has finished (./test.sh windows boots it
# before CTest): a driver installed during the boot may stay unstarted.
# Usage: driver_fixture.sh install|remove DRIVER-DIR
set -euo pipefail
verb=$1
dir=$2
wine=${ORVANE_WINE64:-/usr/lib/wine/wine64}
run() { "$wine" "$dir/orvane-testdriver.exe" "$@" </dev/null; }
if [ "$verb" = install ]; then
  # A crash in the prefix ends the process instead of waiting in a debugger.
  "$wine" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger \
    /d no-such-debugger.exe /f </dev/null >/dev/null 2>&1
  run remove >/dev/null  # a device left by an earlier run
  run install
  run status
else
  run remove
fi
