#!/usr/bin/env bash
# Builds the release and runs every benchmark, printing one table of figures.
# Usage: bench/run-all.sh   (the desktop figures need a display; without one
# they run under Xvfb)
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh >/dev/null
cmake --preset release >/dev/null
targets=(device_request_benchmark transport_round_trip_bench slider_burst_bench page_idle_cost_bench smartarea_bench xamlmeta_bench
  desktop_startup_bench touchpadctl_show_timing)
cmake --build --preset release --target "${targets[@]}" >/dev/null
bin=build/release/bench
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Google Benchmark programs: one row per case, time per iteration.
google_benchmark() {
  local what=$1 program=$2
  "$program" --benchmark_format=csv 2>/dev/null |
    awk -F, -v what="$what" '$1 ~ /^"?[A-Za-z_]/ && $1 != "name" {
      gsub(/"/, "", $1); printf "%s\t%s\t%.3g\t%s\n", what, $1, $3, $5 }' >>"$out/rows"
}
# Plain programs print "figure <name> <value> <unit>" lines.
figures() {
  local what=$1
  shift
  "$@" 2>/dev/null | awk -v what="$what" '$1 == "figure" && $3 ~ /^[-0-9.]+$/ { printf "%s\t%s\t%s\t%s\n", what, $2, $3, $4 }' >>"$out/rows"
}

echo "Running the benchmarks (a few minutes)..." >&2
figures "Request round trip" "$bin/transport/transport_round_trip_bench"
google_benchmark "Request on the in-memory touchpad" "$bin/device/device_request_benchmark"
figures "Burst of 1000 slider changes" "$bin/page/slider_burst_bench" 1000
figures "Page left open, 20 s shown, 20 s minimised" "$bin/page/page_idle_cost_bench" 20
google_benchmark "SmartArea editor" "$bin/smartarea/smartarea_bench"
google_benchmark "Type and member lookups" "$bin/xamlmeta/xamlmeta_bench"
figures "Command-line tool" "$bin/touchpadctl/touchpadctl_show_timing"
if [ -n "${DISPLAY:-}" ]; then
  figures "Desktop start-up" "$bin/desktop/desktop_startup_bench"
else
  figures "Desktop start-up" xvfb-run -a -s "-screen 0 1280x1024x24" "$bin/desktop/desktop_startup_bench"
fi

{
  printf "Benchmark\tFigure\tValue\tUnit\n"
  cat "$out/rows"
} | column -t -s $'\t'
