#!/usr/bin/env bash
# Configures and builds one tree: scripts/build.sh linux|windows [BUILD_DIR] [extra cmake args...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target=${1:?linux or windows}
build=${2:-$root/build/$target}
shift $(( $# > 1 ? 2 : 1 ))
jobs=$(nproc 2>/dev/null || echo 2)
# shellcheck source=quiet.sh
. "$root/scripts/quiet.sh"

args=(-S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release)
if [ "$target" = windows ]; then
  args+=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-w64.cmake")
  # The Windows bundle's host snapshots are drawn by ascentra-snapshot of a Linux tree (cairo is
  # native only): ASCENTRA_NATIVE_BUILD, else the "linux" tree beside this one. Only that tool is
  # brought up to date here; a tree that does not exist yet is configured for it.
  native=${ASCENTRA_NATIVE_BUILD:-$(dirname "$build")/linux}
  if [ ! -f "$native/CMakeCache.txt" ]; then
    quiet cmake -S "$root" -B "$native" -DCMAKE_BUILD_TYPE=Release
  fi
  quiet cmake --build "$native" -j "$jobs" --target ascentra-snapshot
  args+=(-DASCENTRA_NATIVE_TOOLS_DIR="$(cd "$native" && pwd)")
fi
quiet cmake "${args[@]}" "$@"
cmake --build "$build" -j "$jobs"
