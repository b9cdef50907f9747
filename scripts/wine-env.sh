# Sourced: sets up the Wine environment for a Windows build tree given as $1.
# The prefix lives inside the build tree; windows use the null driver (but see x11 below); fonts
# come from fonts-wine.
# ASCENTRA_WINE_PREFIX=plain selects a second prefix beside it without the copied fonts, as a
# freshly made prefix is, whose settings (such as the screen DPI) the tests run there may change;
# ASCENTRA_WINE_PREFIX=x11 a third, with the fonts, whose windows go to the X server of DISPLAY
# (Wine's own graphics driver), for measurements that include putting pictures on a screen.
ascentra_wine_build=$(cd "$1" && pwd)
# Wine turns Windows file names into Unix ones through the Unix locale: without a UTF-8 one
# (no LANG, as in a fresh container or under env -i) names beyond ASCII cannot be made.
# C.UTF-8 is part of every Debian system.
export LC_ALL=C.UTF-8
case "${ASCENTRA_WINE_PREFIX:-}" in
  plain) export WINEPREFIX="$ascentra_wine_build/wineprefix-plain" ;;
  x11) export WINEPREFIX="$ascentra_wine_build/wineprefix-x11" ;;
  *) export WINEPREFIX="$ascentra_wine_build/wineprefix" ;;
esac
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=d;mshtml=d;winemenubuilder.exe=d"
export TMPDIR="$ascentra_wine_build/tmp"
mkdir -p "$TMPDIR"

# Every step says when it fails, and the prefix is marked ready only after all of them: the
# callers may run this where `set -e` does not hold (in a condition).
ascentra_wine_prepare() {
  [ -f "$WINEPREFIX/.ascentra-ready" ] && return 0
  (
    flock 9 || exit 1
    [ -f "$WINEPREFIX/.ascentra-ready" ] && exit 0
    if ! { wineboot -i >/dev/null 2>&1 || wine wineboot -i >/dev/null 2>&1; }; then
      echo "wineboot failed for $WINEPREFIX" >&2
      exit 1
    fi
    if [ "${ASCENTRA_WINE_PREFIX:-}" != x11 ] &&
      ! wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1; then
      echo "setting the null graphics driver failed for $WINEPREFIX" >&2
      exit 1
    fi
    if [ "${ASCENTRA_WINE_PREFIX:-}" != plain ]; then
      fonts="$WINEPREFIX/drive_c/windows/Fonts"
      mkdir -p "$fonts" || exit 1
      dpkg -L fonts-wine 2>/dev/null | grep -i '\.ttf$' | while read -r f; do cp -f "$f" "$fonts/" || exit 1; done ||
        exit 1
    fi
    wineserver -w || exit 1
    touch "$WINEPREFIX/.ascentra-ready"
  ) 9>"$ascentra_wine_build/.wineprefix.lock"
}
