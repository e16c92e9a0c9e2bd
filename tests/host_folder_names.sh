#!/bin/sh
# Hosts installed in a folder whose name is not UTF-8 (made on an older system) load the plug-in,
# and it plays as in any other host. The framework reads the host program's own path
# (/proc/self/exe) to tell hosts apart, and such bytes made it overrun its heap there: at the VST3
# component's creation, at VST2 effMainsChanged.
#   host_folder_names.sh vst2|vst3 <plug-in> <work folder> <orvhost> [<bare VST2 host check>]
# Each host is copied into a folder named with a row of the byte table and started through PATH,
# so that the path it was started by is its bare name, as when a shell finds it: for VST3 the host
# tool, which renders through the plug-in (and again started through a link to it, by the link's
# path, from a folder named in UTF-8); for VST2 the bare host check, which plays notes, sets
# sample rates and types texts. Where Debian ardour's scanner can load the build (not a sanitizer
# build, which only a host built with the same sanitizers can load) it is copied there too, and
# makes an instance.
set -e
kind="$1"; plugin="$2"; work="$3"; tool="$4"; bare="$5"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/host_tool_support.sh"
rm -rf "$work"; mkdir -p "$work"
# One home for every row: the first load installs the factory presets.
home="$work/home"; mkdir -p "$home"
export HOME="$home" XDG_CACHE_HOME="$home/cache"

ardour_scanner "$kind" "$plugin"
case "$kind" in
  vst2) [ -n "$bare" ] || { echo "the VST2 rows need the bare host check"; exit 1; } ;;
  vst3) bare="" ;;
esac

# install <host> <folder>: the host in the folder, linked where it can be (a sanitizer build's is
# large), else copied; a symbolic link would not do, as the system names the file it points to.
install() {
  cp -l "$1" "$2/" 2> /dev/null || cp "$1" "$2/" || { echo "cannot copy $1 into $2"; exit 1; }
}

log="$work/host.txt"
non_utf8_rows "$tests/non-utf8-bytes.txt" > "$work/rows.txt"
while read -r valid hex; do
  rm -rf "$work/hosts"
  # shellcheck disable=SC2086 # the row's bytes are words
  folder="$work/hosts/x$(bytes_of $hex)$(a_times 120)"
  mkdir -p "$folder"
  what="a host in a folder holding $hex"
  if [ "$kind" = vst3 ]; then
    install "$tool" "$folder"
    (cd "$work" && PATH="$folder:$PATH" orvhost render "$plugin" --seconds 1 --out "$work/out.wav") > "$log" 2>&1 \
      || { cat "$log"; echo "the host tool failed ($what)"; exit 1; }
    plays_in "$log" "the host tool ($what)"
    # Started through a link to it from a folder named in UTF-8, by the link's path: the framework
    # follows that link to name the tool to the plug-in.
    rm -rf "$work/linked"; mkdir -p "$work/linked"; ln -s "$folder/orvhost" "$work/linked/orvhost"
    (cd "$work/linked" && ./orvhost render "$plugin" --seconds 1 --out "$work/out.wav") > "$log" 2>&1 \
      || { cat "$log"; echo "the host tool failed through a link ($what)"; exit 1; }
    plays_in "$log" "the host tool through a link ($what)"
  fi
  if [ -n "$bare" ]; then
    install "$bare" "$folder"
    (cd "$work" && PATH="$folder:$PATH" "$(basename "$bare")" "$library") > "$log" 2>&1 \
      || { cat "$log"; echo "the bare host failed ($what)"; exit 1; }
  fi
  if [ -n "$scanner" ]; then
    install "$scanner" "$folder"
    rm -rf "$home/cache/ardour7"
    (cd "$work" && LD_LIBRARY_PATH=/usr/lib/ardour7 PATH="$folder:$PATH" "$(basename "$scanner")" -f "$plugin") \
      > "$log" 2>&1 || { cat "$log"; echo "the scanner failed on the plug-in ($what)"; exit 1; }
    grep -q 'name="ORV-Q-7"' "$home/cache/ardour7/vst/"* \
      || { cat "$log"; echo "the scanner did not see the plug-in ($what)"; exit 1; }
  fi
  echo "ok: $what (valid UTF-8: $valid)"
done < "$work/rows.txt"
echo "the plug-in loads and plays in hosts whose own folders are not named in UTF-8"
