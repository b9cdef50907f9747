#!/usr/bin/env bash
# Configures and builds one tree: scripts/build.sh linux|windows [BUILD_DIR] [extra cmake args...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target=${1:?linux or windows}
build=${2:-$root/build/$target}
shift $(( $# > 1 ? 2 : 1 ))
jobs=$(nproc 2>/dev/null || echo 2)

args=(-S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release)
if [ "$target" = windows ]; then
  args+=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-w64.cmake")
fi
cmake "${args[@]}" "$@" >/dev/null
cmake --build "$build" -j "$jobs"
