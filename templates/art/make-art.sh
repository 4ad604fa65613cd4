#!/usr/bin/env bash
# Draws the navigation buttons, arrows and small pictures of the page resources.
# The results are committed under Templates/Resources; run this only to redraw them.
# The buttons, the enlarge mark and the arrows are drawn at twice their size on the page by
# draw-art.js (needs node, Chromium and the browser test's driver in tests/browser/node_modules);
# the spacer needs ImageMagick's convert.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$(cd "$here/../Templates/Resources" && pwd)

node "$here/draw-art.js" "$out"
# The spacer: one transparent pixel.
convert -size 1x1 xc:white -transparent white "$out/dot.gif"
