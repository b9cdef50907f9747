#!/usr/bin/env bash
# Installs what is missing, builds the trees and runs every test: natively; natively again under
# AddressSanitizer and UndefinedBehaviorSanitizer; the state hand-over between threads under
# ThreadSanitizer; the host tests of the Linux bundle, its editor's included, under valgrind;
# the fuzz targets for a bounded time; and the Windows build under Wine. ASCENTRA_BUILD_ROOT puts
# the build trees elsewhere (default: build/ in the repository).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
builds=${ASCENTRA_BUILD_ROOT:-$root/build}
"$root/scripts/install-deps.sh" all

jobs=$(nproc 2>/dev/null || echo 2)
# shellcheck source=quiet.sh
. "$root/scripts/quiet.sh"
status=0
start=$(date +%s)
lap=$start
timings=()
timed() {
  local now
  now=$(date +%s)
  timings+=("$1: $(( now - lap )) s")
  echo "$1: $(( now - lap )) s"
  lap=$now
}

"$root/scripts/build.sh" linux "$builds/linux"
"$root/scripts/build.sh" windows "$builds/windows"
timed "build"

# The sanitizer trees: lightly optimised, line tables for the reports, no benchmarks. The
# ThreadSanitizer tree builds only the bundle and the program that processes on two threads.
sanitized_tree() {
  quiet cmake -S "$root" -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
    -DASCENTRA_BENCH=OFF -DASCENTRA_SANITIZE="$2"
}
sanitized_tree "$builds/linux-asan" address,undefined
cmake --build "$builds/linux-asan" -j "$jobs"
sanitized_tree "$builds/linux-tsan" thread
cmake --build "$builds/linux-tsan" -j "$jobs" --target ascentra_module state_thread_test
timed "sanitizer builds"

(cd "$builds/linux" && ctest --output-on-failure -j "$jobs") || status=1
timed "native tests"

# Whole allocation stacks let the suppressions name the library caches they mean (see the file).
(cd "$builds/linux-asan" &&
  ASAN_OPTIONS=fast_unwind_on_malloc=0:detect_stack_use_after_return=1:check_initialization_order=1 \
  LSAN_OPTIONS=suppressions="$root/scripts/lsan-suppressions.txt" \
  UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$jobs") || status=1
timed "AddressSanitizer and UndefinedBehaviorSanitizer tests"

(cd "$builds/linux-tsan" && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -R '^state_thread_test$') ||
  status=1
timed "ThreadSanitizer test"

# Whole allocation stacks here too, for the suppressions of the library caches the editor's
# text fills (see the file).
for program in host_test host_conformance_test editor_x11_test; do
  echo "valgrind: $program"
  ASCENTRA_BUILD_DIR="$builds/linux" valgrind -q --error-exitcode=1 --leak-check=full --num-callers=50 \
    --suppressions="$root/scripts/valgrind-suppressions.supp" \
    --errors-for-leak-kinds=definite,indirect,possible --show-leak-kinds=definite,indirect,possible \
    "$builds/linux/bin/$program" --gtest_brief=1 || status=1
done
timed "valgrind"

# Every libFuzzer target for 30 s on a copy of its seed corpus (its own clang tree).
"$root/scripts/fuzz.sh" "$builds/fuzz" 30 || status=1
timed "fuzzing"

# Both prefixes made, and one persistent server with its services started for each, here,
# away from CTest's parallel runs and output pipes: a Wine service started by a test would hold
# that test's pipe open and CTest would wait on it. The plain prefix is the one without the
# copied fonts (scripts/wine-env.sh).
wine_servers() {
  local action=$1
  for prefix in default plain; do
    (
      if [ "$prefix" = plain ]; then export ASCENTRA_WINE_PREFIX=plain; fi
      # shellcheck source=wine-env.sh
      . "$root/scripts/wine-env.sh" "$builds/windows"
      if [ "$action" = start ]; then
        # Making a prefix has once failed here in a fresh clone, without a trace and never again
        # on that machine: it is said, and tried once more, rather than ending the run unseen.
        if ! ascentra_wine_prepare; then
          echo "making the Wine prefix ($prefix) failed; once more" >&2
          wineserver -k >/dev/null 2>&1 || true
          ascentra_wine_prepare
        fi
        wineserver -p >/dev/null 2>&1 </dev/null || true
        wine cmd /c exit >/dev/null 2>&1 </dev/null || true
      else
        wineserver -k >/dev/null 2>&1 || true
        wineserver -w >/dev/null 2>&1 || true
      fi
    )
  done
}
wine_servers start
# shellcheck source=wine-env.sh
. "$root/scripts/wine-env.sh" "$builds/windows"
(cd "$builds/windows" && ctest --output-on-failure -j "$jobs") || status=1
wine_servers stop
timed "Windows tests under Wine"

printf '%s\n' "${timings[@]}"
echo "build and tests: $(( $(date +%s) - start )) s"
exit $status
