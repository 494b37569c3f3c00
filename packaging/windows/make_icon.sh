#!/usr/bin/env bash
# Makes wimbo-dash.ico (16 to 256 px) from the Linux package's SVG icon. Run by
# hand when the SVG changes (needs librsvg2-bin and icoutils); the result is kept
# in the repository so a build needs neither.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sizes="16 20 24 32 40 48 64 256"
for s in $sizes; do rsvg-convert -w "$s" -h "$s" ../io.github.wimbodash.WimboDash.svg -o "$tmp/$s.png"; done
# The 256 px image is stored as PNG, the small ones as bitmaps, as Windows expects.
args=()
for s in $sizes; do
    if [ "$s" = 256 ]; then args+=(-r "$tmp/$s.png"); else args+=("$tmp/$s.png"); fi
done
icotool -c -o wimbo-dash.ico "${args[@]}"
