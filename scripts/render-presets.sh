#!/usr/bin/env bash
# Renders the 20 factory presets with the built ascentra-render, a WAV file and a picture (PNG)
# each, plus one overview page with all the pictures, and says where the overview is.
# Usage: scripts/render-presets.sh BUILD_DIR [OUT_DIR]   (OUT_DIR defaults to BUILD_DIR/presets)
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 BUILD_DIR [OUT_DIR]" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
out=${2:-$build/presets}
tool="$build/bin/ascentra-render"
if [ ! -x "$tool" ]; then
  echo "No $tool: build the native tree first (scripts/build.sh linux $build)." >&2
  exit 1
fi
mkdir -p "$out"
out=$(cd "$out" && pwd)

"$tool" --all-presets "$out"
echo "Factory presets (WAV and PNG): $out; all 20 on one page: $out/overview.png"
