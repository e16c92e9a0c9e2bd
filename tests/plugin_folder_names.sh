#!/bin/sh
# The plug-in installed in a folder whose name is not UTF-8 (made on an older system) loads and
# plays, also where that folder is the host's working folder. A preset folder beside it that
# cannot be named is skipped, as an unreadable one is: the plug-in turns to the home folder for its
# presets instead. Where the name is UTF-8 ("À") the preset folder beside the plug-in is taken.
#   plugin_folder_names.sh vst2|vst3 <plug-in> <work folder> [<bare VST2 host check>]
# The host: Debian ardour's scanner (which makes an instance), or where it cannot load the build (a
# sanitizer build, which only a host built with the same sanitizers can load) the project's bare
# VST2 host check.
set -e
kind="$1"; plugin="$2"; work="$3"; bare="$4"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/host_tool_support.sh"
rm -rf "$work"; mkdir -p "$work"

ardour_scanner "$kind" "$plugin"
# one host is enough: the scanner where it can load the build, else the bare check
[ -z "$scanner" ] || bare=""
[ -n "$scanner" ] || [ -n "$bare" ] || { echo "skipped: no host for this build"; exit 77; }

# run_host <what> <home> <folder>: loads the copy in <folder> from there, as the working folder.
run_host() {
  log="$work/host.txt"
  if [ -n "$scanner" ]; then
    (cd "$3" && HOME="$2" XDG_CACHE_HOME="$2/cache" LD_LIBRARY_PATH=/usr/lib/ardour7 \
       "$scanner" -f "$3/$(basename "$plugin")") > "$log" 2>&1 \
      || { cat "$log"; echo "the scanner failed on the plug-in in a folder holding $1"; exit 1; }
    grep -q 'name="ORV-Q-7"' "$2/cache/ardour7/vst/"* \
      || { cat "$log"; echo "the scanner did not see the plug-in in a folder holding $1"; exit 1; }
  fi
  if [ -n "$bare" ]; then
    (cd "$3" && HOME="$2" XDG_CACHE_HOME="$2/cache" "$bare" "$3/$(basename "$plugin")") > "$log" 2>&1 \
      || { cat "$log"; echo "the bare host failed on the plug-in in a folder holding $1"; exit 1; }
  fi
  true
}

# plain_folders <bytes>: a path of plain folders of about that many bytes ("/aaa.../aaa...", 250
# bytes a name: no name may be longer than 255 bytes).
plain_folders() {
  n=0
  while [ "$n" -lt "$1" ]; do printf '/%s' "$(a_times 250)"; n=$((n + 251)); done
}

non_utf8_rows "$tests/non-utf8-bytes.txt" > "$work/rows.txt"
while read -r valid hex; do
  # a path may hold 4096 bytes in all: the long form leaves room for the bundle's own folders
  for tail in 0 3500; do
    what="$hex, $tail bytes after it"
    rm -rf "$work/installed"
    # shellcheck disable=SC2086 # the row's bytes are words
    folder="$work/installed/x$(bytes_of $hex)yyy$(plain_folders "$tail")"
    mkdir -p "$folder"
    # linked where it can be (a sanitizer build's library is large), else copied
    cp -R -l "$plugin" "$folder/" 2> /dev/null || cp -R "$plugin" "$folder/" \
      || { echo "cannot copy the plug-in ($what)"; exit 1; }
    # beside the library itself: inside a bundle, beside its shared object
    beside="$folder/${library#"$(dirname "$plugin")"/}"; beside="$(dirname "$beside")/ORV-Q-7/presets"
    mkdir -p "$beside"
    # The home's preset folder cannot be made (a file stands where its parent would be): a plug-in
    # that turns to it tries to install the factory presets there, which takes the install lock
    # beside the settings file and fails at once.
    home="$work/installed/home"; mkdir -p "$home/.config/Brenwick"; : > "$home/.config/Brenwick/ORV-Q-7"
    run_host "$what" "$home" "$folder"
    lock="$home/.config/Brenwick/.ORV-Q-7.install.lock"
    if [ "$valid" = yes ]; then
      [ ! -e "$lock" ] || { echo "the preset folder beside the plug-in was not taken ($what)"; exit 1; }
    else
      [ -e "$lock" ] || { echo "the plug-in did not turn to the home folder for its presets ($what)"; exit 1; }
    fi
    [ -z "$(ls -A "$beside")" ] || { echo "the preset folder beside the plug-in was written ($what)"; exit 1; }
  done
  echo "ok: the plug-in in a folder holding $hex"
done < "$work/rows.txt"
echo "the plug-in loads from folders whose names are not UTF-8"
