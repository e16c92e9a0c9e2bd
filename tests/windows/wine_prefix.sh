#!/bin/sh
# wine_prefix.sh setup: makes a new wine prefix for the Windows tests (this build's own).
# wine_prefix.sh cleanup: stops that prefix's wine server (and with it the prefix's processes).
set -e
. "$(dirname "$0")/wine-env.sh"
wineserver="$(dirname "$ORV_WINE64")/wineserver"
case "$1" in
  setup)
    if [ -d "$WINEPREFIX" ]; then "$wineserver" -k 2> /dev/null || true; fi
    rm -rf "$ORV_WINE_DIR"
    mkdir -p "$HOME"
    "$ORV_WINE64" wineboot --init > "$ORV_WINE_DIR/wineboot.log" 2>&1 \
      || { cat "$ORV_WINE_DIR/wineboot.log"; fail "wineboot"; }
    [ -d "$(wine_appdata)" ] || fail "the prefix has no application-data folder at $(wine_appdata)"
    echo "wine prefix ready: $WINEPREFIX" ;;
  cleanup)
    if [ -d "$WINEPREFIX" ]; then "$wineserver" -k 2> /dev/null || true; fi
    echo "wine server of $WINEPREFIX stopped" ;;
  *) fail "usage: wine_prefix.sh setup|cleanup" ;;
esac
