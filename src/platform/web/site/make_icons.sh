#!/usr/bin/env bash
# Makes the web app icons (192 and 512 px PNGs, the sizes an installable page
# needs, and a 512 px maskable one) from the Linux package's SVG icon. Run by hand
# when the SVG changes (needs librsvg2-bin); the results are kept here so a build
# needs nothing more.
set -euo pipefail
cd "$(dirname "$0")"
svg=../../../../packaging/io.github.wimbodash.WimboDash.svg
for s in 192 512; do rsvg-convert -w "$s" -h "$s" "$svg" -o "icon-$s.png"; done
# Maskable: the launcher cuts the icon to its own shape, keeping at least the
# middle circle of 80 % of its width. The picture without its rounded frame goes
# inside that circle, on the frame's colour to the edges.
inner=$(sed -e '1,/<svg /d' -e '/<\/svg>/d' -e '/<rect x="2" y="2" width="124" height="124"/d' "$svg")
cat >/tmp/wimbo-maskable.svg <<SVG
<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">
  <rect width="128" height="128" fill="#191726"/>
  <g transform="translate(64 64) scale(0.68) translate(-64 -64)">
$inner
  </g>
</svg>
SVG
rsvg-convert -w 512 -h 512 /tmp/wimbo-maskable.svg -o icon-maskable-512.png
rm -f /tmp/wimbo-maskable.svg
