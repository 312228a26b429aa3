#!/usr/bin/env bash
# The fuzz campaign: builds the libFuzzer targets with clang (address and undefined-behaviour
# sanitizers), runs each for SECONDS (default 60), merges the inputs that reach new code into
# fuzz/corpus/<target> (minimised, at most 4 KiB each) and copies every crash there too, where
# the replay tests (tests/fuzz_corpus and the older ones) run it from then on. Each target ends
# with one summary line: executions, edges and features covered, corpus files added, crashes.
# Usage: fuzz/run.sh [SECONDS] [TARGET...]   (no targets: all of them)
# Exit status: 0 when no target crashed, 1 when one did (its inputs are then in the corpus).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
[ $# -gt 0 ] && shift
all=(target_reader settings_reader uv_reader base_mesh skin_file edges_file control_file surface_file pose_file
     layout_xml string_table session_language page_request bvh_reader vrma_reader)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")

bash scripts/setup.sh sanitize  # clang and its sanitizer and fuzzing-engine runtimes
build="${TAVRIK_FUZZ_BUILD:-build-fuzz}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DTAVRIK_FUZZ=ON -DTAVRIK_TESTS=OFF > /dev/null
cmake --build "$build" --target "${targets[@]}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
status=0
for t in "${targets[@]}"; do
  corpus="fuzz/corpus/$t"
  work="$build/fuzz-work/$t"
  rm -rf "$work"
  mkdir -p "$work/new" "$work/crashes" "$corpus"
  echo "== $t: ${seconds} s"
  # Fork mode goes on after a crash, so one bad input does not end the target's time.
  "$build/fuzz/$t" -fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1 -max_len=4096 -timeout=10 \
    -rss_limit_mb=2048 -max_total_time="$seconds" -artifact_prefix="$work/crashes/" -print_final_stats=1 \
    "$work/new" "$corpus" > "$work/log" 2>&1 || true
  last="$(grep -E '^#[0-9]+: cov:' "$work/log" | tail -1 || true)"
  # Inputs that reach an edge the corpus does not reach yet join it: the fewest that cover those
  # edges (set cover). Hit counts are left out of the comparison (-use_counters=0): with them
  # nearly every new input counts as new, and the corpus would grow by hundreds of files a run
  # without covering more code.
  before=$(find "$corpus" -type f | wc -l)
  "$build/fuzz/$t" -set_cover_merge=1 -use_counters=0 -max_len=4096 "$corpus" "$work/new" > "$work/merge.log" 2>&1 || true
  added=$(( $(find "$corpus" -type f | wc -l) - before ))
  crashes=0
  for crash in "$work"/crashes/*; do
    [ -f "$crash" ] || continue
    name="$(basename "$crash")"
    cp "$crash" "$corpus/$name"
    echo "$t: CRASH kept as $corpus/$name"
    crashes=$((crashes + 1))
    status=1
  done
  execs="$(sed -nE 's/^#([0-9]+):.*/\1/p' <<< "$last")"
  cov="$(sed -nE 's/.* cov: ([0-9]+) ft: ([0-9]+).*/\1 \2/p' <<< "$last")"
  echo "$t: executions ${execs:-?}, edges/features ${cov:-? ?}, corpus files added $added, crashes $crashes"
done
exit "$status"
