#!/bin/sh
# The Windows host tool reads its arguments as the system's wide text, so that any name Windows
# allows arrives whole: renders to "Voilà.wav", to a name with more letters after the "à", and to
# one in letters that no ANSI code page holds together write files of exactly those names. Read in
# the ANSI code page, such arguments were cut at the "à" (or their letters became "?"). The tool
# also runs, and the plug-in plays in it, from a folder named with an "à".
#   host_tool_wide_arguments.sh <work folder>
set -e
. "$(dirname "$0")/wine-env.sh"
. "$(dirname "$0")/../host_tool_support.sh"
work="$1"
rm -rf "$work"; mkdir -p "$work/out"
# The shell hands wine the names as UTF-8, which it reads in the locale's character set.
export LC_ALL=C.UTF-8

long="Voilà$(printf '%120s' '' | tr ' ' e)ncore.wav"
for name in "Voilà.wav" "$long" "Ωμέγα, 日本語 à là.wav"; do
  run_win "$work/render.txt" "$ORV_WIN_HOST" render "$(winpath "$ORV_WIN_VST3")" --seconds 1 \
      --out "$(winpath "$work/out/$name")" || fail_with "$work/render.txt" "orvhost render to $name"
  cat "$work/render.txt" "$work/render.txt.err"
  written=$(ls -A "$work/out")
  [ "$written" = "$name" ] || fail "the render to \"$name\" wrote \"$written\""
  [ -s "$work/out/$name" ] || fail "\"$name\" is empty"
  rm "$work/out/$name"
done

# The tool itself in a folder named with "à", started by its path there: Windows hands a program
# its own path as wide text too, and the plug-in it loads reads the host's path to tell hosts apart.
mkdir -p "$work/Voilà"
cp "$ORV_WIN_HOST" "$work/Voilà/"
run_win "$work/render.txt" "$work/Voilà/$(basename "$ORV_WIN_HOST")" render "$(winpath "$ORV_WIN_VST3")" --seconds 1 \
    --out "$(winpath "$work/out/from-folder.wav")" || fail_with "$work/render.txt" "orvhost render from a folder named Voilà"
cat "$work/render.txt" "$work/render.txt.err"
plays_in "$work/render.txt" "the host tool started from a folder named Voilà"
echo "renders to names beyond the ANSI code page wrote files of exactly those names, and the tool runs from such a folder"
