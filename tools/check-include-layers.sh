#!/bin/sh
# Checks the folder layering from the include lines. The layers, lowest first:
#   params/  engine/  processor/  ui/controls/  ui/presets/  ui/editor/
# A file may include its own layer and the layers below it, never one above it. An include that
# climbs out of its folder with "../" is refused too, since its layer cannot be read from the line.
# Folders outside the layers (tests, bench, tools) sit on top and are not checked.
#
# Usage: tools/check-include-layers.sh [source root, default: this checkout]
# Exit codes: 0 clean, 1 a wrong include (each one listed), 2 no layer folder found.
set -e
root="${1:-$(dirname "$0")/..}"
cd "$root"
layers="params engine processor ui/controls ui/presets ui/editor"

folders=""
for layer in $layers; do
  [ -d "$layer" ] && folders="$folders $layer"
done
[ -n "$folders" ] || { echo "no layer folder under '$root'" >&2; exit 2; }

# shellcheck disable=SC2086
files=$(find $folders -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
[ -n "$files" ] || { echo "no sources under '$root'" >&2; exit 2; }

# shellcheck disable=SC2086
echo "$files" | xargs grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' /dev/null \
  | awk -v layers="$layers" '
      function rank(path,   i) {
        for (i = 1; i <= n; i++)
          if (index(path, layer[i] "/") == 1)
            return i
        return 0
      }
      BEGIN { n = split(layers, layer, " ") }
      {
        file = $0; sub(/:.*/, "", file)
        target = $0; sub(/^[^#]*#[[:space:]]*include[[:space:]]*["<]/, "", target); sub(/[">].*/, "", target)
        if (target ~ /(^|\/)\.\.\//) {
          print file ": climbs out of its folder: " target; bad++; next
        }
        if (rank(target) > rank(file)) {
          print file ": " layer[rank(file)] "/ includes the higher layer " layer[rank(target)] "/: " target; bad++
        }
      }
      END { exit (bad > 0) }' && status=0 || status=1

count=$(echo "$files" | wc -l)
if [ "$status" -ne 0 ]; then
  echo "wrong includes found (layers, lowest first: $layers)"
  exit 1
fi
echo "$count files, no include of a higher layer"
