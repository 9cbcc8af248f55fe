#!/usr/bin/env bash
# Installs what is needed, builds and runs every test.
# Usage: ./test.sh [preset]   (dev by default; asan for the sanitizer build;
#                              windows for the Win32 build, its tests run under Wine)
set -euo pipefail
cd "$(dirname "$0")"
preset="${1:-dev}"
./scripts/install-deps.sh "$preset"
cmake --preset "$preset"
cmake --build --preset "$preset"
# GUI tests need a display: give them a virtual one.
display=(xvfb-run -a -s "-screen 0 1280x1024x24")
if [ "$preset" != windows ]; then
  exec "${display[@]}" ctest --preset "$preset"
fi
# A private prefix in the build tree, shared by every test of this run
# through one wineserver. The server needs the prefix's folder: without it
# "-p" fails, and each test would start a short-lived server that can shut
# down under a starting test.
export WINEPREFIX="$PWD/build/windows/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine_dir=/usr/lib/wine
mkdir -p "$WINEPREFIX"
"$wine_dir/wineserver" -p || [ $? -eq 2 ]  # 2: already running for this prefix
trap '"$wine_dir/wineserver" -k || true' EXIT
# The prefix's services and desktop start on the tests' display, before the
# tests: started by a test, they would inherit its pipes and CTest would wait
# for them at the end of the test.
"${display[@]}" bash -c '"$1" wineboot </dev/null >/dev/null 2>&1 && ctest --preset windows' - "$wine_dir/wine64"
