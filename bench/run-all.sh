#!/usr/bin/env bash
# Builds the release and runs every benchmark, printing one table of figures,
# then each benchmark that failed and the end of what it said.
# Usage: bench/run-all.sh [--smoke]
#   --smoke  runs every benchmark once and briefly from the dev build that
#            ./test.sh dev made, for correctness only: the figures mean
#            nothing, and the exit status is 1 when one failed (CI runs this).
# The desktop figures need a display; without one they run under Xvfb.
set -uo pipefail
cd "$(dirname "$0")/.."
smoke=false
[ "${1:-}" = --smoke ] && smoke=true
if $smoke; then
  bin=build/dev/bench
else
  set -e
  ./scripts/install-deps.sh >/dev/null
  cmake --preset release >/dev/null
  targets=(device_request_benchmark transport_round_trip_bench transport_newcomer_bench slider_burst_bench page_idle_cost_bench smartarea_bench xamlmeta_bench
    desktop_startup_bench touchpadctl_show_timing)
  cmake --build --preset release --target "${targets[@]}" >/dev/null
  set +e
  bin=build/release/bench
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
: >"$out/rows"
: >"$out/failed"

# Runs one benchmark with its output kept; a benchmark fails when it exits
# non-zero or gives no figure.
run() {
  local what=$1 parse=$2
  shift 2
  local before status
  before=$(wc -l <"$out/rows")
  "$@" >"$out/log" 2>&1
  status=$?
  $parse "$what" <"$out/log" >>"$out/rows"
  if [ "$status" -ne 0 ] || [ "$(wc -l <"$out/rows")" -eq "$before" ]; then
    {
      printf '%s failed (exit status %s%s):\n' "$what" "$status" "$([ "$status" -eq 0 ] && echo ', no figures')"
      tail -n 8 "$out/log" | sed 's/^/    /'
    } >>"$out/failed"
  fi
}
# Google Benchmark programs: one row per case, time per iteration.
google_rows() {
  awk -F, -v what="$1" '$1 ~ /^"?[A-Za-z_]/ && $1 != "name" && NF >= 5 {
    gsub(/"/, "", $1); printf "%s\t%s\t%.3g\t%s\n", what, $1, $3, $5 }'
}
# Plain programs print "figure <name> <value> <unit>" lines.
figure_rows() {
  awk -v what="$1" '$1 == "figure" && $3 ~ /^[-0-9.]+$/ { printf "%s\t%s\t%s\t%s\n", what, $2, $3, $4 }'
}
google_benchmark() {
  local what=$1 program=$2 brief=()
  $smoke && brief=(--benchmark_min_time=0.0001)
  run "$what" google_rows "$program" --benchmark_format=csv "${brief[@]}"
}

# In smoke mode each plain program takes the smallest count it accepts.
if $smoke; then
  rounds=(1) changes=(10) runs=(2) idle=(1)
else
  rounds=() changes=(1000) runs=() idle=(20)
fi
display=()
[ -n "${DISPLAY:-}" ] || display=(xvfb-run -a -s "-screen 0 1280x1024x24")

echo "Running the benchmarks (a few minutes)..." >&2
run "Request round trip" figure_rows "$bin/transport/transport_round_trip_bench" "${rounds[@]}"
run "New client beside a crowd" figure_rows "$bin/transport/transport_newcomer_bench" "${rounds[@]}"
google_benchmark "Request on the in-memory touchpad" "$bin/device/device_request_benchmark"
run "Burst of slider changes" figure_rows "$bin/page/slider_burst_bench" "${changes[@]}"
run "Page left open, shown then minimised" figure_rows "$bin/page/page_idle_cost_bench" "${idle[@]}"
google_benchmark "SmartArea editor" "$bin/smartarea/smartarea_bench"
google_benchmark "Type and member lookups" "$bin/xamlmeta/xamlmeta_bench"
run "Command-line tool" figure_rows "$bin/touchpadctl/touchpadctl_show_timing" "${runs[@]}"
run "Desktop start-up" figure_rows "${display[@]}" "$bin/desktop/desktop_startup_bench" "${rounds[@]}"

{
  printf "Benchmark\tFigure\tValue\tUnit\n"
  cat "$out/rows"
} | column -t -s $'\t'
if [ -s "$out/failed" ]; then
  echo
  cat "$out/failed"
  exit 1
fi
