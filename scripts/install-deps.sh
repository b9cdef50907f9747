#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, skipping those already present.
# Usage: scripts/install-deps.sh [native|all]   (native: no MinGW and Wine)
set -euo pipefail

what=${1:-all}
packages=(juce-modules-source-data cmake g++ make libgtest-dev libgmock-dev googletest libbenchmark-dev
          libsndfile1-dev libcairo2-dev libfftw3-dev pkg-config fonts-dejavu-core valgrind unzip
          clang-14 libclang-rt-14-dev nlohmann-json3-dev libcli11-dev)
if [ "$what" = all ]; then
  packages+=(g++-mingw-w64-x86-64-posix wine wine64 fonts-wine)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "These Debian packages are missing: ${missing[*]}" >&2
  echo "Install them as root:  apt-get install --no-install-recommends ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
