#!/usr/bin/env bash
# Runs the Windows tree's ascentra_editor_cpu under Wine, with Wine's X11 driver on an Xvfb of
# its own, in the tree's x11 prefix (scripts/wine-env.sh), and shows the CPU time of that Xvfb
# and of the prefix's wineserver beside the host thread's.
# Usage: bench/editor_cpu_wine.sh WINDOWS_BUILD_DIR [BUNDLE] [SECONDS] [SCALE]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?the Windows build tree}" && pwd)
shift
program="$build/bin/ascentra_editor_cpu.exe"
[ -x "$program" ] || { echo "no $program: build the tree first" >&2; exit 1; }

# Room for the editor at a content scale of 1.5 and more, as the Linux program's Xvfb has.
exec 8< <(exec Xvfb -displayfd 1 -noreset -nolisten tcp -screen 0 2400x1400x24 2>/dev/null)
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
read -r -t 20 display <&8 || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display"

export ASCENTRA_WINE_PREFIX=x11
# shellcheck source=../scripts/wine-env.sh
. "$root/scripts/wine-env.sh" "$build"
ascentra_wine_prepare
wineserver -p >/dev/null 2>&1 </dev/null || true
wine cmd /c exit >/dev/null 2>&1 </dev/null || true
# The prefix's own server: the one whose environment names the prefix.
wineserver_pid=
for pid in $(pgrep -x "wineserver(64)?" || true); do
  if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then wineserver_pid=$pid; fi
done
status=0
ASCENTRA_XSERVER_PID=$xvfb ASCENTRA_WINESERVER_PID=$wineserver_pid wine "$program" "$@" || status=$?
wineserver -k >/dev/null 2>&1 || true
wineserver -w >/dev/null 2>&1 || true
exit $status
