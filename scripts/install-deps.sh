#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, skipping those already present,
# and generates the comma locale the value text tests run under.
# Usage: scripts/install-deps.sh [native|all]   (native: no MinGW and Wine)
set -euo pipefail

what=${1:-all}
packages=(juce-modules-source-data cmake g++ make libgtest-dev libgmock-dev googletest libbenchmark-dev
          libsndfile1-dev libcairo2-dev libfftw3-dev pkg-config fonts-dejavu-core valgrind unzip
          clang-14 libclang-rt-14-dev nlohmann-json3-dev librapidxml-dev libcli11-dev locales
          libx11-dev libxtst-dev xvfb ardour)
# ardour: Debian's Ardour 7, whose headless tools host the bundle in tests/ardour (without its
# recommends, which only add video: about 80 packages, 55 MB to download, 200 MB installed).
if [ "$what" = all ]; then
  packages+=(g++-mingw-w64-x86-64-posix wine wine64 fonts-wine)
fi
# Hosts may set a locale with a decimal comma; the tests check the texts under this one.
test_locale="de_DE.UTF-8 UTF-8"

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
have_test_locale() { locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; }
[ ${#missing[@]} -eq 0 ] && have_test_locale && exit 0

if [ "$(id -u)" -ne 0 ]; then
  if [ ${#missing[@]} -gt 0 ]; then
    echo "These Debian packages are missing: ${missing[*]}" >&2
    echo "Install them as root:  apt-get install --no-install-recommends ${missing[*]}" >&2
  fi
  if ! have_test_locale; then
    echo "The locale ${test_locale%% *} is missing. As root, add the line \"$test_locale\" to" >&2
    echo "/etc/locale.gen and run locale-gen." >&2
  fi
  exit 1
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if ! have_test_locale; then
  echo "Generating the locale ${test_locale%% *}"
  # Uncommented where Debian lists it, else added: locale-gen builds what the file lists.
  sed -i "s/^# *\($test_locale\)\$/\1/" /etc/locale.gen 2>/dev/null || true
  grep -qx "$test_locale" /etc/locale.gen 2>/dev/null || echo "$test_locale" >>/etc/locale.gen
  locale-gen >/dev/null
fi
