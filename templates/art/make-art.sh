#!/usr/bin/env bash
# Draws the navigation buttons, arrows and small pictures of the page resources.
# The results are committed under Templates/Resources; run this only to redraw them
# (the small pictures need ImageMagick's convert).
set -euo pipefail
out=$(cd "$(dirname "$0")/../Templates/Resources" && pwd)

# The navigation buttons: 64x64, shown at 32 px (needs node, Chromium and the browser
# test's driver in tests/browser/node_modules).
node "$(dirname "$0")/draw-buttons.js" "$out"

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
