#!/usr/bin/env bash
# Remakes packaging/screenshot.png, the picture software centres show, from a
# scripted match drawn by wimbo-lab. Needs a built wimbo-lab and ImageMagick.
# usage: packaging/make_screenshot.sh [BUILD_DIR]   (default: build)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build}"
bmp="$(mktemp --suffix=.bmp)"
trap 'rm -f "$bmp"' EXIT
"$build/wimbo-lab" shot --monitor 1280x720 --stage 3 --steps 1000 \
    --turns "$here/screenshot-turns.txt" --out "$bmp"
# -strip keeps the file byte-identical from run to run (no time stamps).
convert "$bmp" -strip "$here/screenshot.png"
identify "$here/screenshot.png"
echo "If the size changed, update <image width/height> in the metainfo file."
