#!/usr/bin/env bash
# Installs what is missing, builds the Linux and the Windows bundle and packs each into a ZIP
# archive, renders a handful of risers and the 20 factory presets through the built Linux bundle
# to WAV files and pictures, and says where everything is.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" all
"$root/scripts/build.sh" linux
"$root/scripts/build.sh" windows
for tree in linux windows; do
  cpack --config "$root/build/$tree/CPackConfig.cmake" >/dev/null
done

echo
"$root/scripts/render-demos.sh" "$root/build/linux" "$root/build/renders"
echo
"$root/scripts/render-presets.sh" "$root/build/linux" "$root/build/presets"

# The names come from the build trees, which take them from the project's identity.
linux_bundle=$(echo "$root"/build/linux/VST3/*.vst3)
windows_bundle=$(echo "$root"/build/windows/VST3/*.vst3)
echo
echo "Linux bundle:   $linux_bundle"
echo "  install:      cmake --install \"$root/build/linux\"   (into ~/.vst3/)"
echo "  archive:      $(echo "$root"/build/linux/*-linux-x86_64.zip)"
echo "Windows bundle: $windows_bundle"
echo "  install:      copy the folder \"$(basename "$windows_bundle")\" into C:\\Program Files\\Common Files\\VST3\\"
echo "  archive:      $(echo "$root"/build/windows/*-windows-x86_64.zip)"
echo "Risers (WAV and PNG): $root/build/renders"
echo "Factory presets:      $root/build/presets (all 20 on one page: $root/build/presets/overview.png)"
