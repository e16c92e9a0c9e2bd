#!/bin/sh
# Reads a screenshot of the editor and checks what the editor's timers draw on their first ticks:
# the display's face (green) shows dark text pixels where the program name goes, and the tuning
# label at the top left shows its light text on the panel. The parameter lines below the name
# show only once a parameter was touched (the VST3 adapter's first updates do that, the VST2
# one's do not): their count is printed, not checked.
#   editor_display_check.sh <screenshot.png> <scale>
# The scale is the editor's (window pixels per design unit). Prints the counts; fails when a
# region is empty. Needs ImageMagick's convert.
set -e
shot="$1"; scale="$2"
[ -s "$shot" ] || { echo "no screenshot $shot"; exit 1; }

# count <x> <y> <w> <h> <channel test>: the number of pixels of a region (design units) for
# which the test (an fx expression over r, g, b in 0..1) holds.
count() {
  geometry=$(awk -v x="$1" -v y="$2" -v w="$3" -v h="$4" -v s="$scale" \
    'BEGIN { printf "%dx%d+%d+%d\n", int (w * s), int (h * s), int (x * s + 0.5), int (y * s + 0.5) }')
  convert "$shot" -crop "$geometry" +repage -fx "$5" -format '%[fx:round(mean*w*h)]' info:
}

# The display: a 254 x 100 box at (20, 414); its face, inset by 10, is green (green channel about
# 0.4 and more), the text on it near 0x333231. The program name takes the top of the face, the
# touched parameter's name and value the rest.
dark='g < 0.3 ? 1 : 0'
name=$(count 32 424 230 20 "$dark")
lines=$(count 32 446 230 56 "$dark")
# The tuning label: 200 x 30 at (10, 10), light grey text on the dark panel.
light='g > 0.35 ? 1 : 0'
label=$(count 10 10 200 30 "$light")
echo "display: $name dark pixels in the program name's band, $lines below it; tuning label: $label light pixels"
[ "$name" -gt 0 ] || { echo "the display shows no program name"; exit 1; }
[ "$label" -gt 0 ] || { echo "the tuning label is not drawn"; exit 1; }
