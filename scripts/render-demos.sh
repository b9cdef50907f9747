#!/usr/bin/env bash
# Renders a handful of risers with the built ascentra-render to WAV files and pictures (PNG)
# and says where they are.
# Usage: scripts/render-demos.sh BUILD_DIR [OUT_DIR]   (OUT_DIR defaults to BUILD_DIR/renders)
set -euo pipefail

render_default=renders
# shellcheck source=render-setup.sh
. "$(dirname "$0")/render-setup.sh"

# name, then the options of one render
render() {
  local name=$1
  shift
  "$tool" --quiet "$@" --png "$out/$name.png" "$out/$name.wav"
  echo "  $name.wav  $name.png"
}

echo "Rendering into $out"
render default
render tail-8-bars --plain "1=8 BARS" --plain 6=TAIL
render down --plain 33=1 --plain 6=TAIL
render note-gate-release --plain "5=NOTE GATE" --plain 7=1.5 --note 64,0.9 --release-at 3
render gated-chord-shimmer --plain 12=MINOR --plain 13=SHIMMER --plain 14=35 --plain 20=70 \
  --plain 21=1/8 --plain 22=1/32 --plain 6=TAIL --tempo 128
render free-6s-air --plain 0=SECONDS --plain 2=6 --plain 8=AIR --plain 3=2.5 --tempo none
echo "Renders: $out"
