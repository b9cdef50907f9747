#!/usr/bin/env bash
# Runs a Windows program of a cross build under Wine, in the build tree's own prefix.
# Used by CTest as the cross-compiling emulator; the program path tells which build tree.
set -u
prog=$1; shift
build=$(cd "$(dirname "$prog")/.." && pwd)
[ -f "$build/CMakeCache.txt" ] || build=${ASCENTRA_BUILD_DIR:?cannot tell the build tree}
# shellcheck source=wine-env.sh
. "$(dirname "$0")/wine-env.sh" "$build"
ascentra_wine_prepare
exec wine "$prog" "$@"
