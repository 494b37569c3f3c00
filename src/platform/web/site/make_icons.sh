#!/usr/bin/env bash
# Makes the web app icons (192 and 512 px PNGs, the sizes an installable page
# needs) from the Linux package's SVG icon. Run by hand when the SVG changes
# (needs librsvg2-bin); the results are kept here so a build needs nothing more.
set -euo pipefail
cd "$(dirname "$0")"
for s in 192 512; do rsvg-convert -w "$s" -h "$s" ../../../../packaging/io.github.wimbodash.WimboDash.svg -o "icon-$s.png"; done
