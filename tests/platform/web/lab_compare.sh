#!/usr/bin/env bash
# The lab built with Emscripten and run under node against the native lab: the
# same matches, sounds and frames, byte for byte; a stage picture within the two
# JPEG decoders' few levels.
#   tests/platform/web/lab_compare.sh NATIVE_LAB WASM_LAB_JS GROUP    (GROUP: sim, sounds, shot, golden, pictures)
# Prints a PASS or FAIL line per case; exits 1 when any failed, 77 (skipped) when
# the native lab is missing.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
native=$1
wasm=$2
group=$3
if [ ! -x "$native" ]; then
    echo "no native lab at $native: build it first (cmake --build build --target wimbo-lab)"
    exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/wimbo-web-lab-$group-XXXXXX")
trap 'rm -rf "$work"' EXIT
wasm_lab() { node --no-experimental-fetch "$wasm" "$@"; }
failed=0
result() {  # result NAME STATUS [DETAIL]
    if [ "$2" -eq 0 ]; then
        echo "PASS $1"
    else
        failed=1
        echo "FAIL $1 ${3:-}"
    fi
}

# Both labs' output, error lines and exit code for the same words, compared whole.
same_run() {  # same_run NAME ARGS...
    local name=$1
    shift
    "$native" "$@" >"$work/native.txt" 2>&1
    echo "exit $?" >>"$work/native.txt"
    wasm_lab "$@" >"$work/wasm.txt" 2>&1
    echo "exit $?" >>"$work/wasm.txt"
    cmp -s "$work/native.txt" "$work/wasm.txt"
    # NOTE: taken before the name's own commands reset it.
    local status=$?
    result "$name: the same $(wc -l <"$work/native.txt") lines ($(tail -n 1 "$work/native.txt"))" $status \
        "$(diff "$work/native.txt" "$work/wasm.txt" | head -n 6)"
}

turns="$work/turns.txt"
printf '30 Down\n60 Left\n95 Up\n140 Right\n300 Down\n# a comment\n\n420 2\n' >"$turns"

case "$group" in
sim)
    # Monitors from the smallest arena's to the largest the lab takes, stages 1
    # to 60 and beyond, the generator mixed and set, scripted turns, and on
    # through every ending; then refusals, which must read the same.
    cases=(
        "--monitor 1920x1080 --stage 1 --steps 3000"
        "--monitor 640x400 --stage 1 --steps 3000 --seed 12345"
        "--monitor 1366x768 --stage 5 --steps 3000 --rng 987654321"
        "--monitor 3840x2160 --stage 30 --steps 3000 --turns $turns"
        "--monitor 1024x768 --stage 12 --steps 20000 --continue --seed 7"
        "--monitor 800x600 --stage 60 --steps 20000 --continue --rng 5"
        "--monitor 2560x1440 --stage 44 --steps 6000 --continue --turns $turns --seed 4294967295"
        "--monitor 1280x1024 --stage 12101 --steps 3000 --continue"
        "--monitor 23342x23071 --stage 20 --steps 400"
        "--monitor 1920x1080 --stage 60 --steps 50000 --continue --summary"
        "--monitor 0x1080 --stage 1"
        "--monitor 1920x1080 --stage 12102"
        "--monitor 1920x1080 --stage 1 --turns $work/missing.txt"
    )
    for c in "${cases[@]}"; do
        # shellcheck disable=SC2086 # the options are words
        if [[ "$c" == *--summary ]]; then
            # The speed line differs; the last step's line must not.
            "$native" sim $c | head -n 1 >"$work/native.txt"
            wasm_lab sim $c | head -n 1 >"$work/wasm.txt"
            cmp -s "$work/native.txt" "$work/wasm.txt" && [ -s "$work/native.txt" ]
            result "sim ${c/$work\//}: the same last step" $? "$(cat "$work/native.txt" "$work/wasm.txt")"
        else
            same_run "sim ${c//$work\//}" sim $c
        fi
    done
    same_run "a mistyped command" simm --monitor 1920x1080
    same_run "--version" --version
    ;;
sounds)
    "$native" sounds "$work/native" >/dev/null
    wasm_lab sounds "$work/wasm" >/dev/null
    same=0
    for f in running.wav win.wav lose.wav; do
        cmp -s "$work/native/$f" "$work/wasm/$f" && [ -s "$work/native/$f" ] || same=1
    done
    result "sounds: running.wav, win.wav and lose.wav byte for byte" $same
    # Written again over the older files they replace them whole.
    wasm_lab sounds "$work/wasm" >/dev/null
    same=$?
    for f in running.wav win.wav lose.wav; do cmp -s "$work/native/$f" "$work/wasm/$f" || same=1; done
    result "sounds written again over older files: the same bytes" $same \
        "(left: $(ls "$work/wasm" | tr '\n' ' '))"
    ;;
shot)
    cases=(
        "--monitor 1920x1080 --stage 1 --ready"
        "--monitor 1366x768 --stage 4 --steps 500 --pause"
        "--monitor 640x400 --stage 1 --steps 900 --turns $turns"
        "--monitor 1024x768 --stage 7 --steps 2000 --continue --seed 3"
        "--monitor 2560x1600 --stage 60 --steps 3000 --continue --rng 11 --pause"
        "--monitor 3840x2160 --stage 1 --steps 700 --turns $turns"
    )
    for c in "${cases[@]}"; do
        # shellcheck disable=SC2086 # the options are words
        "$native" shot $c --out "$work/native.bmp" >/dev/null 2>&1
        # shellcheck disable=SC2086
        wasm_lab shot $c --out "$work/wasm.bmp" >/dev/null 2>&1
        cmp -s "$work/native.bmp" "$work/wasm.bmp" && [ -s "$work/native.bmp" ]
        result "shot ${c//$work\//}: the same frame byte for byte" $? \
            "($(node "$here/bmp_difference.mjs" "$work/native.bmp" "$work/wasm.bmp" 2>&1))"
    done
    # A picture whose name is a folder is refused, and leaves nothing beside it.
    mkdir -p "$work/place/a-folder"
    same_run "shot into a folder's name" shot --monitor 640x400 --stage 1 --out "$work/place/a-folder"
    [ "$(ls -A "$work/place" | tr '\n' ' ')" = "a-folder " ] && [ -z "$(ls -A "$work/place/a-folder")" ]
    result "a refused shot leaves no file behind" $? "($(ls -A "$work/place" | tr '\n' ' '))"
    ;;
golden)
    # The golden frames of every screen, as the native suite draws them.
    golden="$here/../../golden"
    # shellcheck source=../../golden/screens.sh
    . "$golden/screens.sh"
    for monitor in "${golden_monitors[@]}"; do
        golden_screens "$monitor" "$golden"
        for screen in "${screens[@]}"; do
            name="${screen%%:*}-$size"
            # shellcheck disable=SC2086 # the options are words
            wasm_lab shot --monitor "$size" --stage 1 ${screen#*:} --out "$work/$name.bmp" >/dev/null 2>&1
            gzip -dc "$golden/$name.bmp.gz" >"$work/$name-golden.bmp"
            cmp -s "$work/$name.bmp" "$work/$name-golden.bmp"
            result "golden frame $name byte for byte" $? \
                "($(node "$here/bmp_difference.mjs" "$work/$name-golden.bmp" "$work/$name.bmp" 2>&1))"
        done
    done
    ;;
pictures)
    # Files that no decoder reads are skipped alike: a text named .jpg and a
    # picture cut short, first in name order, leave stage 1 on plain paper.
    mkdir -p "$work/unreadable" "$work/picture"
    echo "not a picture" >"$work/unreadable/0-text.jpg"
    head -c 700 "$here/../../golden/pictures/stage.jpg" >"$work/unreadable/1-cut.JPEG"
    same_run "shot --images of unreadable files" shot --monitor 1024x768 --stage 1 --ready \
        --images "$work/unreadable" --out "$work/unreadable.bmp"
    "$native" shot --monitor 1024x768 --stage 1 --ready --images "$work/unreadable" --out "$work/native.bmp" >/dev/null
    wasm_lab shot --monitor 1024x768 --stage 1 --ready --images "$work/unreadable" --out "$work/wasm.bmp" >/dev/null
    cmp -s "$work/native.bmp" "$work/wasm.bmp"
    result "unreadable pictures: the same plain-paper frame byte for byte" $? \
        "($(node "$here/bmp_difference.mjs" "$work/native.bmp" "$work/wasm.bmp" 2>&1))"
    # A picture shows under the paper as natively, within the decoders' few
    # levels (washed out under the paper), and unlike plain paper: the test
    # picture, then one of every kind wimbo-jpeg-reference writes (baseline,
    # reduced and enlarged, gray, CMYK, progressive, 60 megapixels, and one
    # whose header claims too much, refused by both).
    largest_allowed=8
    near_enough() {  # near_enough NAME SHOT_OPTIONS...: the native and wasm frames of the same shot
        local name=$1
        shift
        "$native" shot "$@" --out "$work/native.bmp" >/dev/null
        wasm_lab shot "$@" --out "$work/wasm.bmp" >/dev/null
        local near
        near=$(node "$here/bmp_difference.mjs" "$work/native.bmp" "$work/wasm.bmp")
        [[ "$near" =~ ^differing\ [0-9]+\ largest\ ([0-9]+)$ ]] && [ "${BASH_REMATCH[1]}" -le $largest_allowed ]
        result "$name: as natively within $largest_allowed levels ($near)" $?
    }
    cp "$here/../../golden/pictures/stage.jpg" "$work/picture/Straße.jpg"
    for c in "--stage 1 --ready" "--stage 3 --steps 1200 --turns $turns --pause"; do
        # shellcheck disable=SC2086 # the options are words
        near_enough "shot ${c//$work\//} --images" --monitor 1024x768 $c --images "$work/picture"
        # shellcheck disable=SC2086
        "$native" shot --monitor 1024x768 $c --out "$work/plain.bmp" >/dev/null
        plain=$(node "$here/bmp_difference.mjs" "$work/plain.bmp" "$work/wasm.bmp")
        [[ "$plain" =~ ^differing\ ([0-9]+) ]] && [ "${BASH_REMATCH[1]}" -gt 100000 ]
        result "shot ${c//$work\//} --images: not plain paper ($plain)" $?
    done
    reference="$(dirname "$native")/wimbo-jpeg-reference"
    if [ ! -x "$reference" ]; then
        result "pictures of every kind" 1 "(no $reference: cmake --build build --target wimbo-jpeg-reference)"
    else
        mkdir -p "$work/kinds"
        "$reference" "$work/kinds" >/dev/null
        for picture in "$work"/kinds/*.jpg; do
            name=$(basename "$picture")
            mkdir -p "$work/one/$name"
            cp "$picture" "$work/one/$name/"
            near_enough "picture $name on 1920x1080" --monitor 1920x1080 --stage 1 --ready --images "$work/one/$name"
        done
    fi
    ;;
*)
    echo "lab_compare.sh: no group $group (sim, sounds, shot, golden, pictures)" >&2
    exit 2
    ;;
esac
exit $failed
