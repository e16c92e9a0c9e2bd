# Sourced by the Windows tests: runs Windows programs under wine64, headless, in this build's own
# wine prefix, with HOME pointing into the build folder (wine links the prefix's Desktop and
# Documents folders to HOME), and converts paths for them.
# Environment (set by CTest): ORV_WINE64, ORV_WINE_DIR.
export WINEPREFIX="$ORV_WINE_DIR/prefix"
export HOME="$ORV_WINE_DIR/home" XDG_CACHE_HOME="$ORV_WINE_DIR/home/.cache"
# No window system: the programs run headless. No Mono or Gecko installer at prefix creation.
unset DISPLAY WAYLAND_DISPLAY
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# The wine user's application-data folder (the settings and preset folder live below it).
wine_appdata() { echo "$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming"; }

# Removes the plug-in's settings and preset folder from the application data, so that the next run
# is a first run.
fresh_appdata() { rm -rf "$(wine_appdata)/Brenwick"; }

# A Linux path as a Windows program under wine sees it (drive Z: is the Linux root).
winpath() { printf 'Z:%s' "$(realpath -m "$1")" | tr '/' '\\'; }

# run_win OUT PROGRAM ARGS...: runs a Windows program with its standard output in the file OUT and
# its error output in OUT.err, both without the carriage returns of Windows line ends. The status
# is the program's.
run_win() {
  out="$1"; shift
  status=0
  "$ORV_WINE64" "$@" > "$out.raw" 2> "$out.err.raw" || status=$?
  tr -d '\r' < "$out.raw" > "$out"; tr -d '\r' < "$out.err.raw" > "$out.err"
  rm -f "$out.raw" "$out.err.raw"
  return "$status"
}

# run_linux OUT HOME ARGS...: the Linux build's host tool with a home folder of its own; standard
# output in OUT, error output in OUT.err.
run_linux() {
  out="$1"; home="$2"; shift 2
  mkdir -p "$home"
  HOME="$home" XDG_CACHE_HOME="$home/.cache" "$ORV_LINUX_HOST" "$@" > "$out" 2> "$out.err"
}

# Prints a run's output and fails the test.
fail_with() { cat "$1" "$1.err" 2> /dev/null; shift; echo "FAILED: $*"; exit 1; }
fail() { echo "FAILED: $*"; exit 1; }
