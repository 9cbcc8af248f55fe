#!/usr/bin/env bash
# Installs what is needed, builds and runs every test.
# Usage: ./test.sh [preset]   (dev by default; asan for the sanitizer build)
set -euo pipefail
cd "$(dirname "$0")"
preset="${1:-dev}"
./scripts/install-deps.sh
cmake --preset "$preset"
cmake --build --preset "$preset"
# GUI tests need a display: give them a virtual one.
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --preset "$preset"
