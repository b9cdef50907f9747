#!/usr/bin/env bash
# Renders the 20 factory presets with the built ascentra-render, a WAV file and a picture (PNG)
# each, plus one overview page with all the pictures, and says where the overview is.
# Usage: scripts/render-presets.sh BUILD_DIR [OUT_DIR]   (OUT_DIR defaults to BUILD_DIR/presets)
set -euo pipefail

render_default=presets
# shellcheck source=render-setup.sh
. "$(dirname "$0")/render-setup.sh"

"$tool" --all-presets "$out"
echo "Factory presets (WAV and PNG): $out; all 20 on one page: $out/overview.png"
