#!/usr/bin/env bash
# Builds the libFuzzer tree (clang-14, ASan + UBSan) and runs every fuzz target for a bounded
# time, in parallel up to the number of cores, each on a copy of its seed corpus in fuzz/corpus
# (the committed corpus never grows). Prints each target's executions and coverage; fails when a
# target crashes, and leaves the crashing input and the log in the run folder.
# Usage: scripts/fuzz.sh [BUILD_DIR] [SECONDS_PER_TARGET]   (defaults: build/fuzz, 30)
# The seed corpus is written by our own encoders; after a change of a format, rewrite it with
#   cmake --build BUILD_DIR --target make_corpus && BUILD_DIR/bin/make_corpus fuzz/corpus
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/fuzz}
seconds=${2:-30}
jobs=$(nproc 2>/dev/null || echo 2)
# shellcheck source=quiet.sh
. "$root/scripts/quiet.sh"

# Lightly optimised with line tables, like the sanitizer trees; only the fuzz targets are built.
CC=clang-14 CXX=clang++-14 quiet cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
  -DASCENTRA_FUZZ=ON -DASCENTRA_TESTS=OFF -DASCENTRA_BENCH=OFF
cmake --build "$build" -j "$jobs" --target ascentra_fuzzers

targets=()
for folder in "$root"/fuzz/corpus/*/; do targets+=("$(basename "$folder")"); done

run="$build/fuzz-run"
rm -rf "$run"
mkdir -p "$run"

fuzz_one() {
  local target=$1 dir="$run/$1"
  mkdir -p "$dir/artifacts" "$dir/tmp"
  cp -r "$root/fuzz/corpus/$target" "$dir/corpus"
  # The temporary folder of read_preset_file lies inside the run folder.
  TMPDIR="$dir/tmp" UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/bin/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$dir/artifacts/" "$dir/corpus" >"$dir/log" 2>&1 &&
    echo 0 >"$dir/rc" || echo $? >"$dir/rc"
}

for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  fuzz_one "$target" &
done
wait

status=0
printf '%-24s %12s %8s %8s  %s\n' target executions cov ft result
for target in "${targets[@]}"; do
  result=ok
  if [ "$(cat "$run/$target/rc" 2>/dev/null)" != 0 ] || [ -n "$(ls -A "$run/$target/artifacts")" ]; then
    result=failed
  fi
  log="$run/$target/log"
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  # The last status line ("#N DONE cov: C ft: F ...") has the final coverage.
  last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  printf '%-24s %12s %8s %8s  %s\n' "$target" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$result"
  if [ "$result" != ok ]; then
    status=1
    echo "  log: $log"
    for artifact in "$run/$target/artifacts"/*; do [ -e "$artifact" ] && echo "  input: $artifact"; done
    grep -E 'ERROR|SUMMARY|check failed|runtime error' "$log" | head -5 | sed 's/^/  /' || true
  fi
done
exit $status
