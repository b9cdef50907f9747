#!/usr/bin/env bash
# Installs what is missing, builds the Linux and the Windows bundle and says where they are.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" all
"$root/scripts/build.sh" linux
"$root/scripts/build.sh" windows

bundle="Velkor Ascentra 1.1.vst3"
echo
echo "Linux bundle:   $root/build/linux/VST3/$bundle"
echo "  install:      cp -r \"$root/build/linux/VST3/$bundle\" ~/.vst3/"
echo "Windows bundle: $root/build/windows/VST3/$bundle"
echo "  install:      copy the folder \"$bundle\" into C:\\Program Files\\Common Files\\VST3\\"
