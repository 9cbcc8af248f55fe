#!/usr/bin/env bash
# Builds the fuzz preset, fuzzes every target for a bounded time from a
# scratch copy of its committed corpus, and replays every regression input.
# Exits non-zero when any target finds something.
#   fuzz/run.sh [seconds-per-target]   (default 20)
set -euo pipefail

seconds="${1:-20}"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
bin="$root/build/fuzz/fuzz"

# target:max_len. Frames hold a whole answer (1106 bytes and its header);
# the regex-backed enum text stays short so deep matching is no false alarm;
# the state file goes a little past its 4096-byte limit.
targets=(
  request_frame:4096
  answer_frame:4096
  device_answers:2048
  request_round_trip:64
  enum_text:256
  interface_filter:512
  inotify_events:4096
  state_file:4200
  device_profile:2048
  emulator_options:1024
  control_line:256
)

cd "$root"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

scratch="$(mktemp -d "${TMPDIR:-/tmp}/orvane-fuzz.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

failed=()
summary=()
for entry in "${targets[@]}"; do
  name="${entry%%:*}"
  max_len="${entry##*:}"
  fuzzer="$bin/${name}_fuzzer"
  work="$scratch/$name"
  mkdir -p "$work/corpus" "$work/artifacts"
  cp -R "$here/corpus/$name/." "$work/corpus/" 2>/dev/null || true

  regressions="$here/regressions/$name"
  if [ -d "$regressions" ] && [ -n "$(ls -A "$regressions")" ]; then
    if ! "$fuzzer" -artifact_prefix="$work/artifacts/" "$regressions"/* >"$work/replay.log" 2>&1; then
      echo "== $name: a regression input fails again"
      tail -n 40 "$work/replay.log"
      failed+=("$name (regression)")
      continue
    fi
  fi

  echo "== $name: fuzzing for ${seconds}s (max_len $max_len)"
  if "$fuzzer" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$work/artifacts/" "$work/corpus" >"$work/fuzz.log" 2>&1; then
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/fuzz.log")"
    summary+=("$name: ${runs:-?} runs, corpus $(ls "$work/corpus" | wc -l) inputs, no finding")
  else
    echo "== $name: FINDING"
    tail -n 60 "$work/fuzz.log"
    mkdir -p "$root/build/fuzz/findings/$name"
    cp "$work/artifacts/"* "$root/build/fuzz/findings/$name/" 2>/dev/null || true
    echo "   inputs kept in build/fuzz/findings/$name"
    failed+=("$name")
    summary+=("$name: FINDING")
  fi
done

printf '%s\n' "${summary[@]}"
if [ "${#failed[@]}" -ne 0 ]; then
  echo "fuzzing found problems in: ${failed[*]}"
  exit 1
fi
echo "fuzzing: no findings"
