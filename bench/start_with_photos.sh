#!/usr/bin/env bash
# Start-up with big photographs: the time from launch to the first visible frame
# of the game, and the time of `wimbo-lab shot --ready`, with one 60-megapixel
# photograph in `images` and with four of them (the first the same). Only the
# first stage's picture may be decoded before the first frame, so the two should
# come out alike. Runs on a private Xvfb of 1920 x 1080; the launches of the
# two folders interleave, so that the machine's load falls on both alike.
#   bench/start_with_photos.sh [BUILD]   BUILD defaults to build/
# Environment: LAUNCHES (7) timed launches per folder; WINE=1 runs a Windows
# build (BUILD holding WimboDash.exe and wimbo-lab.exe) under Wine, in the
# prefix WINEPREFIX (default: BUILD/wine-prefix, as the Wine tests make it).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
launches=${LAUNCHES:-7}
layout_w=1389 layout_h=994

work=$(mktemp -d /tmp/wimbo-photos-XXXXXX)
xvfb_pid="" game_pid=""
cleanup() {
    for p in $game_pid $xvfb_pid; do kill "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

g++ -O2 -o "$work/x11_window_reader" bench/x11_window_reader.cpp -lX11
cat >"$work/write_photos.cpp" <<'CPP'
#include <cstdio>
#include <cstdlib>
#include "photo_jpeg.h"
// write_photos DIR COUNT: COUNT photographs of 9487 x 6325 (60 megapixels) as DIR/photo-N.jpg.
int main(int argc, char** argv) {
    if (argc != 3) return 2;
    for (int i = 0; i < atoi(argv[2]); i++) {
        const std::vector<uint8_t> jpeg = photo_jpeg(9487, 6325, 11 + static_cast<uint32_t>(i));
        char path[4096];
        snprintf(path, sizeof path, "%s/photo-%d.jpg", argv[1], i + 1);
        FILE* f = fopen(path, "wb");
        if (!f || fwrite(jpeg.data(), 1, jpeg.size(), f) != jpeg.size() || fclose(f) != 0) return 1;
    }
    return 0;
}
CPP
g++ -O2 -Ibench -o "$work/write_photos" "$work/write_photos.cpp" bench/photo_jpeg.cpp -lturbojpeg
game_name=wimbo-dash
lab=("$build/wimbo-lab")
images_arg() { echo "$1"; }
if [ "${WINE:-}" = 1 ]; then
    export WINEPREFIX=${WINEPREFIX:-$build/wine-prefix} WINEARCH=win64 WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    game_name=WimboDash.exe lab=(wine "$build/wimbo-lab.exe")
    images_arg() { winepath -w "$1"; }
fi
for n in 1 4; do
    mkdir -p "$work/$n/images"
    cp "$build/$game_name" "$work/$n/"
done
"$work/write_photos" "$work/4/images" 4
cp "$work/4/images/photo-1.jpg" "$work/1/images/"

for n in $(seq 40 199); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then break; fi
done
export DISPLAY=":$n"
Xvfb "$DISPLAY" -screen 0 1920x1080x24 -noreset -nolisten tcp -br >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.05; done
xdotool getdisplaygeometry >/dev/null

# first_frame N: ms from launch to the first visible frame with folder N.
first_frame() {
    local start times
    start=$(date +%s%N)
    if [ "${WINE:-}" = 1 ]; then
        wine "$work/$1/$game_name" >/dev/null 2>&1 &
    else
        SDL_AUDIODRIVER=dummy "$work/$1/$game_name" >/dev/null &
    fi
    game_pid=$!
    times=$("$work/x11_window_reader" painted "$start" "$layout_w" "$layout_h")
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
    game_pid=""
    if [ "${WINE:-}" = 1 ]; then wineserver -k >/dev/null 2>&1 || true; fi
    echo "${times#* }"
}
# shot N: ms of the lab's shot of the Ready screen with folder N's pictures.
shot() {
    local start end
    start=$(date +%s%N)
    "${lab[@]}" shot --monitor 1920x1080 --stage 1 --ready --images "$(images_arg "$work/$1/images")" \
        --out "$(images_arg "$work/shot.bmp")" >/dev/null
    end=$(date +%s%N)
    echo $(((end - start) / 1000000))
}
stats() { sort -n | awk '{ v[NR] = $1 } END { printf "%s / %s / %s", v[1], v[int((NR + 1) / 2)], v[NR] }'; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

echo "CPU: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) cores; load: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Photographs: $(stat -c %s "$work/4/images/photo-1.jpg") bytes each, 9487 x 6325"
declare -A frames shots
for _ in $(seq "$launches"); do
    for n in 1 4; do
        frames[$n]+="$(first_frame "$n")"$'\n'
        shots[$n]+="$(shot "$n")"$'\n'
    done
done
echo
echo "| photographs in images | first frame (min / median / max, ms) | lab shot --ready (min / median / max, ms) |"
echo "|---|---|---|"
for n in 1 4; do
    echo "| $n | $(printf '%s' "${frames[$n]}" | stats) | $(printf '%s' "${shots[$n]}" | stats) |"
done
f1=$(printf '%s' "${frames[1]}" | median) f4=$(printf '%s' "${frames[4]}" | median)
s1=$(printf '%s' "${shots[1]}" | median) s4=$(printf '%s' "${shots[4]}" | median)
awk -v f1="$f1" -v f4="$f4" -v s1="$s1" -v s4="$s4" \
    'BEGIN { printf "\nratio four / one (medians): first frame %.2f, lab shot %.2f\n", f4 / f1, s4 / s1 }'
