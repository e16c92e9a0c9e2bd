#!/bin/sh
# A home folder whose name is not UTF-8 (HOME from an older system) is no usable home, for the
# plug-in and for the host tool alike: the render plays the built-in sound, warns why, and neither
# writes nor creates anything there; a later run with a sane home installs the presets as usual.
#   home_folder_names.sh <orvhost> <plug-in> <work folder>
set -e
tool="$1"; plugin="$2"; work="$3"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/host_tool_support.sh"
rm -rf "$work"; mkdir -p "$work/out"
export XDG_CACHE_HOME="$work/cache"

non_utf8_rows "$tests/non-utf8-bytes.txt" > "$work/rows.txt"
while read -r valid hex; do
  for tail in 0 4096; do
    what="$hex, $tail bytes after it"
    homes="$work/homes"; rm -rf "$homes"; mkdir -p "$homes"
    # shellcheck disable=SC2086 # the row's bytes are words
    home="$homes/x$(bytes_of $hex)yyy$(a_times "$tail")"
    log="$work/out/render.txt"
    HOME="$home" "$tool" render "$plugin" --seconds 0.1 --out "$work/out/home.wav" > "$log" 2>&1 \
      || { cat "$log"; echo "the render failed with HOME holding $what"; exit 1; }
    if [ "$valid" = yes ]; then reason="the home folder .* does not exist"
    else reason="the home folder's name (HOME) is not UTF-8 text"; fi
    grep -q "built-in initial sound: $reason, so the factory presets were not installed\$" "$log" \
      || { sed 's/a\{64,\}/a...a/g' "$log"; echo "no warning that names the home folder ($what)"; exit 1; }
    peak=$(sed -n 's/^peak: \(.*\) dBFS$/\1/p' "$log")
    awk -v peak="$peak" 'BEGIN { exit !(peak != "" && peak + 0 > -40) }' \
      || { cat "$log"; echo "the built-in sound did not play ($what)"; exit 1; }
    [ -z "$(ls -A "$homes")" ] || { echo "something was made beside the home ($what)"; exit 1; }
  done
  echo "ok: HOME holding $hex"
done < "$work/rows.txt"

# The same process environment with a sane home afterwards: the presets are installed, the
# "Default" preset plays and no warning is given.
HOME="$work/sane" && mkdir -p "$HOME" && export HOME
"$tool" render "$plugin" --seconds 0.3 --out "$work/out/sane.wav" > "$work/out/sane.txt" 2>&1 \
  || { cat "$work/out/sane.txt"; echo "the render with a sane home failed"; exit 1; }
! grep -q "warning" "$work/out/sane.txt" || { cat "$work/out/sane.txt"; echo "a warning with a sane home"; exit 1; }
[ -f "$HOME/.config/Brenwick/ORV-Q-7/presets/Default.pq7k" ] || { echo "no presets installed in the sane home"; exit 1; }
echo "a home folder that is not named in UTF-8 is no home"
