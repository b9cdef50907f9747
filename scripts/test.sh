#!/usr/bin/env bash
# Installs what is missing, builds both trees and runs every test, natively and under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" all

start=$(date +%s)
"$root/scripts/build.sh" linux
"$root/scripts/build.sh" windows
echo "build: $(( $(date +%s) - start )) s"

jobs=$(nproc 2>/dev/null || echo 2)
status=0
(cd "$root/build/linux" && ctest --output-on-failure -j "$jobs") || status=1

# shellcheck source=wine-env.sh
. "$root/scripts/wine-env.sh" "$root/build/windows"
ascentra_wine_prepare
# One persistent server with its services started here, away from CTest's output pipes:
# a Wine service started by a test would hold that test's pipe open and CTest would wait on it.
wineserver -p >/dev/null 2>&1 </dev/null || true
wine cmd /c exit >/dev/null 2>&1 </dev/null || true
(cd "$root/build/windows" && ctest --output-on-failure -j "$jobs") || status=1
wineserver -k >/dev/null 2>&1 || true
wineserver -w >/dev/null 2>&1 || true

echo "build and tests: $(( $(date +%s) - start )) s"
exit $status
