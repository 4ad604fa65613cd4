#!/usr/bin/env bash
# Draws the navigation buttons, arrows and small pictures of the page resources.
# The results are committed under Templates/Resources; run this only to redraw them
# (needs ImageMagick's convert).
set -euo pipefail
out=$(cd "$(dirname "$0")/../Templates/Resources" && pwd)

# A 32x32 rounded button with a white glyph; $1 name, $2 fill colour, $3 glyph draw commands.
button() {
  convert -size 32x32 xc:none -depth 8 \
    -fill "$2" -stroke '#1d3557' -strokewidth 1 -draw 'roundrectangle 1,1 30,30 7,7' \
    -fill white -stroke none -draw "$3" \
    "PNG32:$out/$1.png"
}

tri_l='polygon 21,9 11,16 21,23'
tri_r='polygon 11,9 21,16 11,23'
on='#3a6ea5'
off='#b8bcc2'
for state in on off; do
  if [ $state = on ]; then c=$on; s=''; else c=$off; s='d'; fi
  button "first$s" "$c" "rectangle 9,9 11,23 polygon 22,9 13,16 22,23"
  button "prior$s" "$c" "$tri_l"
  button "next$s"  "$c" "$tri_r"
  button "last$s"  "$c" "rectangle 20,9 22,23 polygon 10,9 19,16 10,23"
done
button home "$on" "polygon 16,7 7,16 10,16 10,24 22,24 22,16 25,16 fill '$on' rectangle 14,18 17,24"
button back "$on" "polygon 7,16 15,9 15,13 24,13 24,19 15,19 15,23"

# The enlarge mark: a magnifier.
convert -size 20x20 xc:white -depth 8 -fill none -stroke '#3a6ea5' -strokewidth 2 \
  -draw 'circle 8,8 8,2' -strokewidth 3 -draw 'line 12,12 18,18' \
  -strokewidth 1.5 -draw 'line 5,8 11,8' -draw 'line 8,5 8,11' \
  -transparent white "$out/enlarge.gif"
# The spacer: one transparent pixel.
convert -size 1x1 xc:white -transparent white "$out/dot.gif"
# The trip-report arrows, pointing from the text to the picture.
convert -size 24x16 xc:white -fill '#3a6ea5' -draw 'polygon 12,1 22,14 2,14' -transparent white "$out/tripreport_uparrow.gif"
convert -size 24x16 xc:white -fill '#3a6ea5' -draw 'polygon 2,1 22,1 12,14' -transparent white "$out/tripreport_downarrow.gif"
