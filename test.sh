#!/usr/bin/env bash
# Installs what is needed, builds and runs every test.
# Usage: ./test.sh [preset]   (dev by default; asan for the sanitizer build;
#                              windows for the Win32 build, its tests run under Wine)
#        ./test.sh stress [N] [preset]
#                             the preset's whole suite N times (10 by default)
#                             beside two busy loops; stops at the first failure
set -euo pipefail
cd "$(dirname "$0")"

# GUI tests need a display: give them a virtual one.
display=(xvfb-run -a -s "-screen 0 1280x1024x24")

build() {
  ./scripts/install-deps.sh "$1"
  cmake --preset "$1"
  cmake --build --preset "$1"
}

run_suite() {
  local preset="$1"
  if [ "$preset" != windows ]; then
    "${display[@]}" ctest --preset "$preset"
    return
  fi
  # A private prefix in the build tree, shared by every test of this run
  # through one wineserver. The server needs the prefix's folder: without it
  # "-p" fails, and each test would start a short-lived server that can shut
  # down under a starting test.
  export WINEPREFIX="$PWD/build/windows/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  local wine_dir=/usr/lib/wine
  mkdir -p "$WINEPREFIX"
  "$wine_dir/wineserver" -p || [ $? -eq 2 ]  # 2: already running for this prefix
  # The prefix's services and desktop start on the tests' display, before the
  # tests: started by a test, they would inherit its pipes and CTest would wait
  # for them at the end of the test.
  local status=0
  "${display[@]}" bash -c '"$1" wineboot </dev/null >/dev/null 2>&1 && ctest --preset windows' - "$wine_dir/wine64" ||
    status=$?
  "$wine_dir/wineserver" -k || true
  return "$status"
}

if [ "${1:-}" = stress ]; then
  runs="${2:-10}"
  preset="${3:-dev}"
  build "$preset"
  # Two busy loops, one per core of the build machine: a test that waits on
  # time instead of on the state it needs fails here.
  busy=()
  for _ in 1 2; do
    bash -c 'while :; do :; done' &
    busy+=($!)
  done
  trap 'kill "${busy[@]}" 2>/dev/null || true' EXIT
  for run in $(seq 1 "$runs"); do
    echo "== stress run $run of $runs ($preset, two busy loops beside it)"
    if ! run_suite "$preset"; then
      echo "== stress: run $run of $runs failed" >&2
      exit 1
    fi
  done
  echo "== stress: $runs runs of $preset passed"
  exit 0
fi

preset="${1:-dev}"
build "$preset"
run_suite "$preset"
