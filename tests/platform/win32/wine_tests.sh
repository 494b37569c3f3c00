#!/usr/bin/env bash
# Runs the Windows build's tests under Wine on a virtual X display of its own, against
# the Linux build's results: tests/platform/win32/wine_tests.sh WINDOWS_BUILD_DIR LINUX_BUILD_DIR
# Ends with the line "N passed, N failed"; exits 1 when anything failed.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
win=$(cd "$1" && pwd)
linux=$(cd "$2" && pwd)
work="$win/wine-run"
rm -rf "$work"
mkdir -p "$work"

# winemenubuilder.exe off: it would copy every shortcut and file type the tests'
# programs make into the desktop's menus and icons. Everything here starts Wine
# with these, the prefix's creation too.
export WINEPREFIX="$win/wine-prefix" WINEARCH=win64 WINEDEBUG=-all \
    WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# A home of the run's own, checked at the end: whatever the programs started here
# would write into the home of whoever runs the tests shows up there instead.
export HOME="$work/home"
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME XDG_STATE_HOME
mkdir -p "$HOME"
# NOTE: without a runtime folder PulseAudio's client library, which Wine's sound
# loads, links one into the home (.config/pulse/*-runtime).
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
fi
passed=0
failed=0
started=$SECONDS
xvfb_pid=""

cleanup() {
    wineserver -k >/dev/null 2>&1 || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null || true
}
trap cleanup EXIT

result() {  # result NAME STATUS [DETAIL]
    if [ "$2" -eq 0 ]; then
        passed=$((passed + 1))
        echo "PASS $1 [$((SECONDS - started)) s]"
    else
        failed=$((failed + 1))
        echo "FAIL $1 ${3:-}"
    fi
}

# The first display number nobody holds; Xvfb keeps running with no client left (-noreset).
display=90
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1920x1080x24 -noreset -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Creating the Wine prefix (once per build directory)..."
    wineboot -i >"$work/wineboot.log" 2>&1
fi
wineserver -p 30  # one server for all the runs below, gone 30 s after the last
win_path() { winepath -w "$1" 2>/dev/null; }

# waits up to $3 seconds for a line matching $2 in file $1
wait_for_line() {
    for _ in $(seq $(($3 * 10))); do grep -q -E "$2" "$1" 2>/dev/null && return 0; sleep 0.1; done
    return 1
}

# --- The unit tests of the backend, run from a folder with a non-ASCII name.
mkdir -p "$work/jpeg"
"$linux/wimbo-jpeg-reference" "$work/jpeg"
mkdir -p "$work/Zoë"
cp "$win/wimbo-win32-tests.exe" "$work/Zoë/"
WIMBO_GAME_EXE=$(win_path "$win/WimboDash.exe") WIMBO_JPEG_REFERENCE=$(win_path "$work/jpeg") \
    timeout 300 wine "$work/Zoë/wimbo-win32-tests.exe" --gtest_filter=-Win32JpegMemory.* \
    >"$work/unit.log" 2>&1
status=$?
grep -E "largest difference|FAILED|Failure" "$work/unit.log" | tr -d '\r'
result "backend unit tests (from a folder named Zoë)" $status "(see $work/unit.log)"
# The peak memory of a 60-megapixel decode, in a process of its own.
WIMBO_JPEG_REFERENCE=$(win_path "$work/jpeg") timeout 300 wine "$work/Zoë/wimbo-win32-tests.exe" \
    --gtest_filter=Win32JpegMemory.* >"$work/memory.log" 2>&1
status=$?
grep -q "\[  PASSED  \] 1 test" "$work/memory.log" || status=1
grep -E "sixty-megapixels:|FAILED|Failure|SKIPPED" "$work/memory.log" | tr -d '\r'
result "a 60-megapixel picture decodes in bands (peak memory)" $status "(see $work/memory.log)"

# --- The programs import only DLLs every Windows 10 and 11 has.
for exe in WimboDash.exe wimbo-lab.exe; do
    imports=$(x86_64-w64-mingw32-objdump -p "$win/$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'a-z' 'A-Z' | sort | tr '\n' ' ')
    unexpected=$(for dll in $imports; do
        case "$dll" in KERNEL32.DLL|USER32.DLL|GDI32.DLL|WINMM.DLL|OLE32.DLL|MSVCRT.DLL) ;; *) echo "$dll" ;; esac
    done)
    [ -n "$imports" ] && [ -z "$unexpected" ]
    result "$exe ($(stat -c %s "$win/$exe") bytes) imports only system DLLs: $imports" $? "(unexpected: $unexpected)"
done

# --- The portable unit suite, built for Windows. /dev/full is Linux's.
timeout 600 wine "$win/wimbo-tests.exe" --gtest_filter=-RenderBmp.RefusesWhatItCannotWrite >"$work/suite.log" 2>&1
status=$?
grep -E "^\[  (PASSED|FAILED) " "$work/suite.log" | tr -d '\r'
result "the unit suite" $status "(see $work/suite.log)"

# --- The game's handlers driven through the null backend, built for Windows.
timeout 300 wine "$win/wimbo-null-tests.exe" >"$work/null.log" 2>&1
status=$?
grep -E "^\[  (PASSED|FAILED) " "$work/null.log" | tr -d '\r'
result "the game's handlers on the null backend" $status "(see $work/null.log)"

# --- The window, driven by the backend alone.
probe_out="$work/probe.out"
timeout 120 wine "$win/wimbo-window-probe.exe" 640 400 >"$probe_out" 2>&1 &
probe_pid=$!
finder=$(timeout 60 wine "$win/wimbo-window-finder.exe" 30 | tr -d '\r')
[ "$finder" = "client 640 400" ]
result "window of class WimboDash titled Wimbo Dash with a 640 x 400 client" $? "($finder)"
xwin=$(timeout 20 xdotool search --sync --name '^Wimbo Dash$' | head -1)
geometry() { xdotool getwindowgeometry "$xwin" 2>/dev/null | awk '/Geometry/ {print $2}'; }
xdotool windowfocus --sync "$xwin" 2>/dev/null
wait_for_line "$probe_out" '^focus 1 1' 10
result "the shown window is active and told so" $?
xdotool key Return Up p alt+r r
wait_for_line "$probe_out" '^key 9 0' 10
keys=$(grep '^key' "$probe_out" | tr -d '\r' | tr '\n' ',')
[ "$keys" = "key 1 0,key 5 0,key 8 0,key 9 0," ]
result "keys reach the program, Alt+R does not" $? "($keys)"
xdotool keydown Up; sleep 0.8; xdotool keyup Up
grep -q '^key 5 1' "$probe_out"
result "a held key arrives with its repeat flag" $?
xdotool key F11
for _ in $(seq 50); do [ "$(geometry)" = "1920x1080" ] && break; sleep 0.1; done
wait_for_line "$probe_out" '^paint 1920 1080' 5
[ "$(geometry)" = "1920x1080" ] && grep -q '^fullscreen 0' "$probe_out" && grep -q '^paint 1920 1080' "$probe_out"
result "F11 fills the monitor and repaints at its size" $? "($(geometry))"
xdotool key alt+Return
for _ in $(seq 50); do [ "$(geometry)" = "640x400" ] && break; sleep 0.1; done
[ "$(geometry)" = "640x400" ]
result "Alt+Enter restores the window" $? "($(geometry))"
xdotool key Escape
wait "$probe_pid"
status=$?
[ $status -eq 0 ] && grep -q '^ticks 1' "$probe_out"
result "Esc ends the loop with 0 after timer ticks" $? "(exit $status)"

# --- The lab: the same matches, sounds and frames as the Linux build, byte for byte
# (the Windows C library writes text lines with CR LF: the CRs are dropped).
lab_linux="$linux/wimbo-lab"
lab_win="$win/wimbo-lab.exe"
turns="$here/../../../packaging/screenshot-turns.txt"
turns_win=$(win_path "$turns")
sim_cases=(
    "--monitor 1920x1080 --stage 1"
    "--monitor 1366x768 --stage 5 --continue"
    "--monitor 640x400 --stage 12 --seed 7"
    "--monitor 3840x2160 --stage 100 --continue"
    "--monitor 1280x1024 --stage 37 --seed 4294967295 --rng 777 --continue"
    "--monitor 1920x1080 --stage 1 --continue --turns"
)
for c in "${sim_cases[@]}"; do
    linux_args=($c) win_args=($c)
    [[ "$c" == *--turns ]] && linux_args+=("$turns") && win_args+=("$turns_win")
    "$lab_linux" sim "${linux_args[@]}" --steps 3000 >"$work/sim-linux.txt" 2>&1
    timeout 120 wine "$lab_win" sim "${win_args[@]}" --steps 3000 2>&1 | tr -d '\r' >"$work/sim-windows.txt"
    cmp -s "$work/sim-linux.txt" "$work/sim-windows.txt" && [ -s "$work/sim-linux.txt" ]
    result "lab sim $c: the same $(wc -l <"$work/sim-linux.txt") lines" $?
done
mkdir -p "$work/sounds-linux" "$work/sounds-windows"
"$lab_linux" sounds "$work/sounds-linux" >/dev/null
timeout 60 wine "$lab_win" sounds "$(win_path "$work/sounds-windows")" >/dev/null 2>&1
same=0
for f in running.wav win.wav lose.wav; do cmp -s "$work/sounds-linux/$f" "$work/sounds-windows/$f" || same=1; done
result "lab sounds: the three WAV files byte for byte" $same
"$lab_linux" shot --monitor 1366x768 --stage 4 --steps 1500 --turns "$turns" --out "$work/shot-linux.bmp" >/dev/null
timeout 60 wine "$lab_win" shot --monitor 1366x768 --stage 4 --steps 1500 --turns "$turns_win" \
    --out "$(win_path "$work")\\shot-windows.bmp" >/dev/null 2>&1
cmp -s "$work/shot-linux.bmp" "$work/shot-windows.bmp"
result "lab shot: the same frame after 1500 steps, byte for byte" $?
# Output files are replaced whole: written again over older files they take their
# place; a picture whose name is a folder is refused and leaves nothing beside it.
mkdir -p "$work/replace/a-folder"
echo "an older picture" >"$work/replace/shot.bmp"
timeout 60 wine "$lab_win" shot --monitor 1366x768 --stage 4 --steps 1500 --turns "$turns_win" \
    --out "$(win_path "$work/replace")\\shot.bmp" >/dev/null 2>&1
replaced=$?
timeout 60 wine "$lab_win" sounds "$(win_path "$work/sounds-windows")" >/dev/null 2>&1
sounds_again=$?
timeout 60 wine "$lab_win" shot --monitor 640x400 --stage 1 --out "$(win_path "$work/replace")\\a-folder" \
    >"$work/replace.log" 2>&1
refused=$?
left=$(ls "$work/replace" "$work/sounds-windows" "$work/replace/a-folder" | tr '\n' ' ')
same=0
for f in running.wav win.wav lose.wav; do cmp -s "$work/sounds-linux/$f" "$work/sounds-windows/$f" || same=1; done
[ $replaced -eq 0 ] && cmp -s "$work/shot-linux.bmp" "$work/replace/shot.bmp" && [ $sounds_again -eq 0 ] &&
    [ $same -eq 0 ] && [ $refused -eq 1 ] && grep -q "cannot write .*a-folder: " "$work/replace.log" &&
    [ "$(ls "$work/replace" | tr '\n' ' ')" = "a-folder shot.bmp " ] && [ -z "$(ls "$work/replace/a-folder")" ] &&
    [ "$(ls "$work/sounds-windows" | tr '\n' ' ')" = "lose.wav running.wav win.wav " ]
result "lab shot and sounds replace older files whole; a refused picture leaves nothing" $? \
    "(exits $replaced $sounds_again $refused; files: $left; $(tr -d '\r' <"$work/replace.log"))"

# The golden frames (tests/golden) of every screen, drawn by the Windows lab:
# the same bytes.
golden="$here/../../golden"
golden_win=$(win_path "$golden")
# shellcheck source=../../golden/screens.sh
. "$golden/screens.sh"
for monitor in "${golden_monitors[@]}"; do
    golden_screens "$monitor" "$golden_win" '\'
    same=0
    for screen in "${screens[@]}"; do
        name="${screen%%:*}-$size"
        # shellcheck disable=SC2086 # the options are words
        timeout 60 wine "$lab_win" shot --monitor "$size" --stage 1 ${screen#*:} \
            --out "$(win_path "$work")\\$name.bmp" >/dev/null 2>&1
        gzip -dc "$golden/$name.bmp.gz" >"$work/$name-golden.bmp"
        cmp -s "$work/$name.bmp" "$work/$name-golden.bmp" || { same=1; echo "  $name differs"; }
    done
    result "lab shot: the six golden frames of $size, byte for byte" $same
done

# --- The game's test modes.
game="$win/WimboDash.exe"
timeout 120 wine "$game" --selftest >"$work/selftest.log" 2>&1
result "WimboDash.exe --selftest on 1920 x 1080" $?
small_display=$((display + 1))
while [ -e "/tmp/.X$small_display-lock" ] || [ -e "/tmp/.X11-unix/X$small_display" ]; do small_display=$((small_display + 1)); done
Xvfb ":$small_display" -screen 0 1366x768x24 -noreset -nolisten tcp >"$work/xvfb-small.log" 2>&1 &
small_pid=$!
for _ in $(seq 50); do DISPLAY=":$small_display" xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
DISPLAY=":$small_display" timeout 120 wine "$game" --selftest >>"$work/selftest.log" 2>&1
result "WimboDash.exe --selftest on 1366 x 768" $?
wineserver -k >/dev/null 2>&1  # the server that ran on that display goes with it
kill "$small_pid" 2>/dev/null
wineserver -p 30
timeout 60 wine "$game" --joystick-test >"$work/joystick.log" 2>&1
status=$?
[ $status -eq 1 ]
result "WimboDash.exe --joystick-test without a joystick: 1" $? "(exit $status)"
timeout 60 wine "$game" --audio-test >"$work/audio.log" 2>&1
status=$?
[ $status -eq 0 ]
result "WimboDash.exe --audio-test: 0, every sound accepted" $? "(exit $status)"

# --help says where this system's game looks for pictures, and names no Linux path.
timeout 60 wine "$game" --help 2>&1 | tr -d '\r' >"$work/help.txt"
grep -qF 'usage: WimboDash.exe [--stage=N | N]' "$work/help.txt" &&
    grep -qF '%LOCALAPPDATA%\Wimbo Dash\images' "$work/help.txt" &&
    grep -qF 'images beside WimboDash.exe' "$work/help.txt" && ! grep -qE '/usr|share/|Debian' "$work/help.txt"
result "--help names the player's own folder and the one beside WimboDash.exe, no Linux path" $? \
    "($(grep -A5 '^Stage pictures' "$work/help.txt" | tr '\n' ' '))"

# The error box for a rejected stage: found by its caption, closed with Enter.
timeout 60 wine "$game" --stage=0 >"$work/stage.log" 2>&1 &
box_pid=$!
box=$(timeout 30 xdotool search --sync --name '^Wimbo Dash - invalid starting stage$' | head -1)
[ -n "$box" ] && xdotool windowfocus --sync "$box" && xdotool key Return
wait "$box_pid"
status=$?
[ -n "$box" ] && [ $status -eq 1 ]
result "--stage=0 shows the error box; Enter closes it; exit 1" $? "(box '$box', exit $status)"
# The same text reaches a redirected standard error, naming the program as it is started here.
grep -qF "Wimbo Dash - invalid starting stage: Use WimboDash.exe --stage=12 to start at stage 12." "$work/stage.log"
result "--stage=0 writes the box's text, naming WimboDash.exe, to standard error" $? "($(tr -d '\r' <"$work/stage.log" | head -2))"

# --- The game in its window, from a folder whose name is not ASCII.
"$lab_linux" shot --monitor 1920x1080 --stage 1 --ready --out "$work/ready-linux.bmp" >/dev/null
game_dir="$work/Zoë/Wimbo Dash"
mkdir -p "$game_dir"
cp "$game" "$game_dir/"
finder() { timeout 60 wine "$win/wimbo-window-finder.exe" 30 "$@" | tr -d '\r'; }
capture() { finder "$(win_path "$work")\\$1.raw" >/dev/null; }
(cd "$game_dir" && timeout 300 wine ./WimboDash.exe >"$work/game.log" 2>&1; echo $? >"$work/game.exit") &
client=$(finder)
[ "$client" = "client 1389 994" ]
result "the window: class WimboDash, title Wimbo Dash, client 1389 x 994 on 1920 x 1080" $? "($client)"
sleep 1  # its first paint
shown=$(finder "$(win_path "$work")\\ready.raw" "$(win_path "$work/ready-linux.bmp")" | tail -1)
[ "$(echo "$shown" | awk '{print $1, $2}')" = "differing 0" ]
result "the Ready screen is the Linux lab's frame of it, pixel for pixel" $? "($shown)"
xwin=$(timeout 20 xdotool search --sync --name '^Wimbo Dash$' | head -1)
xdotool windowfocus --sync "$xwin" 2>/dev/null
xdotool key Return
sleep 1
capture run1
sleep 0.5
capture run2
! cmp -s "$work/run1.raw" "$work/run2.raw"
result "Enter starts the match and the goats run" $?
xdotool key p
sleep 0.5
capture pause1
sleep 0.5
capture pause2
cmp -s "$work/pause1.raw" "$work/pause2.raw" && ! cmp -s "$work/run2.raw" "$work/pause1.raw"
result "P pauses" $?
xdotool key p
sleep 0.5
capture resumed
xlogo -geometry 200x100+0+0 &
other_pid=$!
other=$(timeout 20 xdotool search --sync --class '^xlogo$' | head -1)
xdotool windowfocus --sync "$other" 2>/dev/null
sleep 0.5
capture away1
sleep 0.5
capture away2
kill "$other_pid" 2>/dev/null
! cmp -s "$work/pause2.raw" "$work/resumed.raw" && cmp -s "$work/away1.raw" "$work/away2.raw"
result "P resumes; losing the focus pauses" $?
# NOTE: with no window manager Wine takes the X focus given back by xdotool
# without activating the window; a click activates it, as it would for a player.
xdotool mousemove --window "$xwin" 50 50 click 1
sleep 0.3
xdotool key Escape
for _ in $(seq 100); do [ -f "$work/game.exit" ] && break; sleep 0.1; done
[ "$(cat "$work/game.exit" 2>/dev/null)" = 0 ]
result "Esc ends the game with 0" $? "(exit $(cat "$work/game.exit" 2>/dev/null))"

# A picture in images beside the game shows under the paper as on Linux, within a
# few levels (two JPEG decoders).
picture_dir="$work/Zoë/mit Bild"
mkdir -p "$picture_dir/images"
cp "$game" "$picture_dir/"
cp "$work/jpeg/baseline-down.jpg" "$picture_dir/images/Straße.jpg"
"$lab_linux" shot --monitor 1920x1080 --stage 1 --ready --images "$picture_dir/images" \
    --out "$work/picture-linux.bmp" >/dev/null
(cd "$picture_dir" && timeout 120 wine ./WimboDash.exe >"$work/picture-game.log" 2>&1) &
picture_pid=$!
finder >/dev/null
sleep 1
near=$(finder "$(win_path "$work")\\picture.raw" "$(win_path "$work/picture-linux.bmp")" | tail -1)
plain=$(finder "$(win_path "$work")\\picture.raw" "$(win_path "$work/ready-linux.bmp")" | tail -1)
echo "picture against the Linux frame: $near; against plain paper: $plain"
near_largest=$(echo "$near" | awk '{print $4}')
plain_differing=$(echo "$plain" | awk '{print $2}')
[ -n "$near_largest" ] && [ "$near_largest" -le 32 ] && [ "${plain_differing:-0}" -gt 100000 ]
result "a JPEG in images shows under the paper as on Linux" $? "(against Linux: $near; against plain paper: $plain)"
xwin=$(timeout 20 xdotool search --sync --name '^Wimbo Dash$' | head -1)
xdotool windowfocus --sync "$xwin" 2>/dev/null
xdotool key Escape
wait "$picture_pid"

# Without a display the self-check still runs (on the common 1920 x 1080 screen)
# and the game says in one line why it cannot.
env -u DISPLAY timeout 60 wine "$game" --selftest >"$work/headless.log" 2>&1
result "no display: --selftest 0" $?
env -u DISPLAY timeout 60 wine "$game" >"$work/headless.out" 2>"$work/headless.err"
status=$?
reason=$(grep '^WimboDash.exe: ' "$work/headless.err" | tr -d '\r')
[ $status -eq 1 ] && [ -n "$reason" ]
result "no display: the game exits 1 saying why on standard error" $? "(exit $status: $reason)"

# --- The packages: the zip unpacked anywhere runs; the installer installs
# silently for the current user without asking for administrator rights, or for
# everyone with /AllUsers; the installed game runs and finds the player's
# pictures; the uninstaller leaves nothing behind but those pictures.
(cd "$win" && cpack >"$work/cpack.log" 2>&1)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$win/CMakeCache.txt")
zip="$win/WimboDash-$version-win64.zip"
installer="$win/WimboDash-$version-win64.exe"
[ -f "$zip" ] && [ -f "$installer" ]
result "cpack makes the zip and the installer" $? "(see $work/cpack.log)"
# Each package has its SHA-256 beside it, in the form sha256sum -c reads.
sums=0
for package in "$zip" "$installer"; do
    name=$(basename "$package")
    [ -f "$package.sha256" ] && [ "$(wc -l <"$package.sha256")" -eq 1 ] &&
        grep -qE "^[0-9a-f]{64}  $name\$" "$package.sha256" &&
        (cd "$win" && sha256sum -c --status "$name.sha256") || { sums=1; echo "  $name.sha256: $(cat "$package.sha256" 2>&1)"; }
done
result "a SHA-256 file beside the zip and the installer, matching each" $sums
unzipped="$work/Zoë/aus dem Zip"
mkdir -p "$unzipped"
(cd "$unzipped" && cmake -E tar xf "$zip")
listing=$(cd "$unzipped" && find . -type f | sort | tr '\n' ' ')
expected="./README.txt ./WimboDash.exe ./images/README.txt "
[ -f "$here/../../../LICENSE" ] && expected="./LICENSE.txt $expected"
[ "$listing" = "$expected" ] && timeout 60 wine "$unzipped/WimboDash.exe" --selftest >/dev/null 2>&1
result "the zip holds the game, images, the players' README.txt and the licence, no lab; unpacked, --selftest 0" $? \
    "($listing)"
# Texts a stock Windows opens: plain text with CR LF at every line's end.
crlf=0
for text in README.txt LICENSE.txt images/README.txt; do
    [ -f "$unzipped/$text" ] || continue
    lines=$(tr -cd '\n' <"$unzipped/$text" | wc -c)
    [ "$lines" -gt 0 ] && [ "$(grep -c $'\r$' "$unzipped/$text")" -eq "$lines" ] || { crlf=1; echo "  $text: not CR LF"; }
done
readme="$unzipped/README.txt"
for part in 'Arrow keys' 'Esc' 'F11' 'WimboDash.exe --stage=12' '%LOCALAPPDATA%\Wimbo Dash\images' \
            'images beside WimboDash.exe' 'MIT licence' 'LICENSE.txt' 'Windows protected your PC' 'More info' \
            'Run anyway' 'Get-FileHash' 'sha256sum -c'; do
    grep -qF "$part" "$readme" 2>/dev/null || { crlf=1; echo "  README.txt does not say: $part"; }
done
! grep -qE '\.md|/usr|wimbo-lab' "$readme" 2>/dev/null || crlf=1
result "README.txt tells players the keys, where pictures go, SmartScreen, the checksums and the licence, in CR LF text" $crlf

# The installer asks Windows for no administrator rights by itself.
grep -qa 'requestedExecutionLevel level="asInvoker"' "$installer"
result "the installer runs as the player who starts it (asInvoker)" $?
local_appdata=$(wine cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')
appdata=$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')
local_unix=$(winepath -u "$local_appdata" 2>/dev/null)
appdata_unix=$(winepath -u "$appdata" 2>/dev/null)
for_me="$local_unix/Programs/Wimbo Dash"
for_all="$WINEPREFIX/drive_c/Program Files/Wimbo Dash"
my_shortcut="$appdata_unix/Microsoft/Windows/Start Menu/Programs/Wimbo Dash.lnk"
all_shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Wimbo Dash.lnk"
my_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\WimboDash'
all_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\WimboDash'
own_pictures="$local_unix/Wimbo Dash/images"
# An uninstaller runs from a copy of itself and returns at once: wait for its work.
wait_gone() {
    for _ in $(seq 100); do [ -e "$1" ] || return 0; sleep 0.1; done
    return 1
}
# Its last step takes its registry entry away.
wait_key_gone() {
    for _ in $(seq 100); do wine reg query "$1" >/dev/null 2>&1 || return 0; sleep 0.1; done
    return 1
}
# An installation's files: the game, its texts, images, the uninstaller, and no lab.
installed_files() { (cd "$1" && find . -type f | sort | tr '\n' ' '); }
expected_installed="${expected/.\/WimboDash.exe /./Uninstall.exe ./WimboDash.exe }"

# A run that stopped half-way may have left an installation: start from none.
rm -rf "$for_me" "$for_all" "$local_unix/Wimbo Dash" "$my_shortcut" "$all_shortcut"
wine reg delete "$my_key" /f >/dev/null 2>&1
wine reg delete "$all_key" /f >/dev/null 2>&1

timeout 120 wine "$installer" /S
status=$?
entry=$(wine reg query "$my_key" 2>/dev/null | tr -d '\r')
[ $status -eq 0 ] && [ -n "$local_unix" ] && [ "$(installed_files "$for_me")" = "$expected_installed" ] && \
    [ -f "$my_shortcut" ] && [ ! -e "$for_all" ] && ! wine reg query "$all_key" >/dev/null 2>&1 && \
    echo "$entry" | grep -q 'DisplayName *REG_SZ *Wimbo Dash$' && \
    echo "$entry" | grep -q "DisplayVersion *REG_SZ *$version\$" && echo "$entry" | grep -q 'EstimatedSize'
result "the installer (/S) installs for the current user into %LOCALAPPDATA%\\Programs, with a shortcut and an uninstaller entry of theirs" $? \
    "(exit $status; $(installed_files "$for_me" 2>/dev/null))"
timeout 60 wine "$for_me/WimboDash.exe" --selftest >/dev/null 2>&1
result "the game installed for the current user: --selftest 0" $?
timeout 60 wine "$for_me/Uninstall.exe" /CurrentUser /S
wait_gone "$for_me"
wait_key_gone "$my_key"
[ ! -e "$for_me" ] && [ ! -e "$my_shortcut" ] && ! wine reg query "$my_key" >/dev/null 2>&1
result "its uninstaller (/S) leaves no file, shortcut or registry entry" $?

rm -rf "$local_unix/Wimbo Dash"
timeout 120 wine "$installer" /S /AllUsers
status=$?
entry=$(wine reg query "$all_key" 2>/dev/null | tr -d '\r')
[ $status -eq 0 ] && [ "$(installed_files "$for_all")" = "$expected_installed" ] && [ -f "$all_shortcut" ] && \
    [ -d "$own_pictures" ] && [ ! -e "$for_me" ] && echo "$entry" | grep -q 'DisplayName *REG_SZ *Wimbo Dash$' && \
    echo "$entry" | grep -qF 'QuietUninstallString    REG_SZ    "C:\Program Files\Wimbo Dash\Uninstall.exe" /AllUsers /S'
result "the installer (/S /AllUsers) installs into Program Files for everyone and makes the player's own pictures folder" $? \
    "(exit $status; $(installed_files "$for_all" 2>/dev/null))"
# A picture in the player's own folder shows under the paper, as on Linux: waited
# for, capture after capture.
cp "$work/jpeg/baseline-down.jpg" "$own_pictures/Straße.jpg"
(timeout 120 wine "$for_all/WimboDash.exe" >"$work/installed-game.log" 2>&1) &
installed_pid=$!
finder >/dev/null
shown=1
for _ in $(seq 40); do
    near=$(finder "$(win_path "$work")\\installed.raw" "$(win_path "$work/picture-linux.bmp")" | tail -1)
    largest=$(echo "$near" | awk '{print $4}')
    [ -n "$largest" ] && [ "$largest" -le 32 ] && { shown=0; break; }
    sleep 0.25
done
result "the game installed for everyone shows a picture from %LOCALAPPDATA%\\Wimbo Dash\\images" $shown "($near)"
xwin=$(timeout 20 xdotool search --sync --name '^Wimbo Dash$' | head -1)
xdotool mousemove --window "$xwin" 50 50 click 1
xdotool key Escape
wait "$installed_pid"
# Started from its folder without naming the mode, it finds the installation for everyone.
timeout 60 wine "$for_all/Uninstall.exe" /S
wait_gone "$for_all"
wait_key_gone "$all_key"
[ ! -e "$for_all" ] && [ ! -e "$all_shortcut" ] && ! wine reg query "$all_key" >/dev/null 2>&1 && \
    [ -f "$own_pictures/Straße.jpg" ]
result "its uninstaller (/S, no mode named) leaves no file, shortcut or registry entry, and the player's pictures" $?
rm -rf "$local_unix/Wimbo Dash"

# --- /D= names the folder in either mode, silent or with pages; installed again
# into another folder, the game moves there: one installation, one uninstaller
# entry, and the player's pictures in its images folder go along.
drive_c="$WINEPREFIX/drive_c"
rm -rf "$drive_c/Games"
picture="$work/jpeg/baseline-down.jpg"
# The InstallLocation of KEY's entry. NOTE: reg query writes in the console's
# code page; an exported key is UTF-16, whatever the letters.
location() {
    rm -f "$work/entry.reg"
    wine reg export "$1" "$(win_path "$work")\\entry.reg" /y >/dev/null 2>&1 || return 0
    iconv -f UTF-16LE -t UTF-8 "$work/entry.reg" | tr -d '\r' | sed -n 's/^"InstallLocation"="\(.*\)"$/\1/p' |
        sed 's/\\\\/\\/g'
}
# Every folder on drive C: holding the game.
installs() { find "$drive_c" -name WimboDash.exe -printf '%h|'; }
unix_folder() { echo "$drive_c/$(echo "${1#C:\\}" | tr '\\' /)"; }
# installed_in KEY OTHER_KEY FOLDER: the one installation is in the Windows FOLDER
# with the package's files (and any pictures), and KEY, the one entry, names it.
installed_in() {
    local folder
    folder=$(unix_folder "$3")
    [ "$(installs)" = "$folder|" ] && [ "$(cd "$folder" && find . -type f ! -path './images/*.jpg' | sort | tr '\n' ' ')" = "$expected_installed" ] &&
        [ "$(location "$1")" = "$3" ] && ! wine reg query "$2" >/dev/null 2>&1
}
where() { echo "exit $1; games in: $(installs); entries: $(location "$my_key") / $(location "$all_key")"; }

# NOTE: NSIS takes /D= as it stands, spaces and all, never quoted; wine would
# quote an argument with spaces, so these go through a command prompt as typed.
prompt() { timeout 120 wine cmd /c "$(win_path "$installer") $*"; }
prompt /S '/D=C:\Games\Wimbo Dash'
status=$?
[ $status -eq 0 ] && installed_in "$my_key" "$all_key" 'C:\Games\Wimbo Dash' && [ -f "$my_shortcut" ]
result "the installer (/S /D=C:\\Games\\Wimbo Dash) installs for the current user into that folder" $? "($(where $status))"
cp "$picture" "$drive_c/Games/Wimbo Dash/images/Straße.jpg"
timeout 120 wine "$installer" /S '/D=C:\Games\WD'
status=$?
[ $status -eq 0 ] && installed_in "$my_key" "$all_key" 'C:\Games\WD' && [ -f "$my_shortcut" ] &&
    [ ! -e "$drive_c/Games/Wimbo Dash" ] && cmp -s "$picture" "$drive_c/Games/WD/images/Straße.jpg"
result "installed again (/S) into another folder: the earlier copy goes, one installation and entry remain, the picture moves along" $? \
    "($(where $status); $(ls "$drive_c/Games" | tr '\n' ' '))"
timeout 120 wine "$installer" /S
status=$?
[ $status -eq 0 ] && installed_in "$my_key" "$all_key" 'C:\Games\WD' && [ ! -e "$for_me" ]
result "installed again (/S) without /D=: updated where it is" $? "($(where $status))"
timeout 60 wine "$drive_c/Games/WD/Uninstall.exe" /S
wait_key_gone "$my_key"
[ -z "$(installs)" ] && [ ! -e "$my_shortcut" ] && cmp -s "$picture" "$drive_c/Games/WD/images/Straße.jpg" &&
    [ "$(cd "$drive_c/Games/WD" && find . -type f)" = "./images/Straße.jpg" ]
result "its uninstaller leaves the player's picture and nothing else" $? "($(where -); $(cd "$drive_c/Games" && find . | tr '\n' ' '))"
rm -rf "$drive_c/Games"

prompt /S /AllUsers '/D=C:\Games\Für alle'
status=$?
[ $status -eq 0 ] && installed_in "$all_key" "$my_key" 'C:\Games\Für alle' && [ -f "$all_shortcut" ] && [ -d "$own_pictures" ]
result "the installer (/S /AllUsers /D=C:\\Games\\Für alle) installs for everyone into that folder" $? "($(where $status))"
cp "$picture" "$own_pictures/Straße.jpg"
cp "$picture" "$drive_c/Games/Für alle/images/Bild.jpg"
timeout 120 wine "$installer" /S /AllUsers '/D=C:\Games\WD'
status=$?
[ $status -eq 0 ] && installed_in "$all_key" "$my_key" 'C:\Games\WD' && [ -f "$all_shortcut" ] &&
    [ ! -e "$drive_c/Games/Für alle" ] && cmp -s "$picture" "$drive_c/Games/WD/images/Bild.jpg" &&
    cmp -s "$picture" "$own_pictures/Straße.jpg"
result "installed again (/S /AllUsers) into another folder: one installation and entry; the pictures move along or stay in the player's own folder" $? \
    "($(where $status); $(ls "$drive_c/Games" | tr '\n' ' '))"
timeout 60 wine "$drive_c/Games/WD/Uninstall.exe" /S
wait_key_gone "$all_key"
[ -z "$(installs)" ] && [ ! -e "$all_shortcut" ] && [ -f "$drive_c/Games/WD/images/Bild.jpg" ] && [ -f "$own_pictures/Straße.jpg" ]
result "its uninstaller leaves the player's pictures in both folders and nothing else" $? "($(where -))"
rm -rf "$drive_c/Games" "$local_unix/Wimbo Dash"

# With pages, driven as a player would, through the pages' own controls: the
# Folder page shows the /D= folder, in either mode.
dialog() { timeout 60 wine "$win/wimbo-dialog.exe" 30 "$@" 2>/dev/null | tr -d '\r'; }
welcome="Welcome to Wimbo Dash Setup"
licence="Press Page Down to see the rest of the agreement."
who="Only for me (no administrator rights needed; the recommended choice)"
everyone="For everyone on this computer (asks for administrator rights)"
folder_page="Destination Folder"
finish="Completing Wimbo Dash Setup"
# to_folder_page [ACTION]: from the first page on to the Folder page; ACTION on the install mode page.
to_folder_page() {
    dialog "$welcome" "click=Next >" >/dev/null || return 1
    if [ -f "$here/../../../LICENSE" ]; then dialog "$licence" "click=I Agree" >/dev/null || return 1; fi
    dialog "$who" "$@" "click=Next >" >/dev/null
}
folder_shown() { dialog "$folder_page" print | sed -n 's/^Edit: //p'; }
# Ends the installer's run at its Finish page without starting the game.
finish_run() { dialog "$finish" "uncheck=Run Wimbo Dash" "click=Finish" >/dev/null; }

(timeout 180 wine "$installer" '/D=C:\Games\Seiten' >/dev/null 2>&1; echo $? >"$work/paged.exit") &
paged_pid=$!
to_folder_page
shown=$(folder_shown)
[ "$shown" = 'C:\Games\Seiten' ]
result "with pages, the Folder page shows the /D= folder (for the current user)" $? "(shown: $shown)"
dialog "$folder_page" "click=Install" >/dev/null && finish_run
wait "$paged_pid"
status=$(cat "$work/paged.exit")
[ "$status" = 0 ] && installed_in "$my_key" "$all_key" 'C:\Games\Seiten' && [ -f "$my_shortcut" ]
result "with pages, Install puts the game there" $? "($(where "$status"))"

(timeout 180 wine "$installer" '/D=C:\Games\Alle' >/dev/null 2>&1; echo $? >"$work/paged.exit") &
paged_pid=$!
to_folder_page "check=$everyone"
shown=$(folder_shown)
[ "$shown" = 'C:\Games\Alle' ]
result "with pages, \"For everyone\" chosen, the Folder page still shows the /D= folder" $? "(shown: $shown)"
dialog "$folder_page" "click=Cancel" gone >/dev/null
wait "$paged_pid"

# Another folder typed on the Folder page: asked first, No returns to the page.
cp "$picture" "$drive_c/Games/Seiten/images/Straße.jpg"
(timeout 180 wine "$installer" >/dev/null 2>&1; echo $? >"$work/paged.exit") &
paged_pid=$!
to_folder_page
shown=$(folder_shown)
dialog "$folder_page" 'edit=C:\Games\WD' "click=Install" >/dev/null
question=$(dialog "No" print | grep -F "is installed in")
dialog "No" "click=No" gone >/dev/null
again=$(folder_shown)
[ "$shown" = 'C:\Games\Seiten' ] && [ "$again" = 'C:\Games\WD' ] &&
    [ "$question" = 'Static: Wimbo Dash is installed in C:\Games\Seiten already.' ] && installed_in "$my_key" "$all_key" 'C:\Games\Seiten'
result "with pages, the Folder page shows the installed folder; another one asks first, No returns to the page" $? \
    "(shown: $shown, then $again; asked: $question)"
dialog "$folder_page" "click=Install" >/dev/null && dialog "No" "click=Yes" gone >/dev/null && finish_run
wait "$paged_pid"
status=$(cat "$work/paged.exit")
[ "$status" = 0 ] && installed_in "$my_key" "$all_key" 'C:\Games\WD' && [ ! -e "$drive_c/Games/Seiten" ] &&
    cmp -s "$picture" "$drive_c/Games/WD/images/Straße.jpg"
result "with pages, Yes moves the game: one installation and entry, the picture along" $? "($(where "$status"))"
timeout 60 wine "$drive_c/Games/WD/Uninstall.exe" /S
wait_key_gone "$my_key"
rm -rf "$drive_c/Games"

# Nothing reached the home: no menu entry, icon, file type or anything else.
wineserver -k >/dev/null 2>&1
left_home=$(cd "$HOME" && find . -mindepth 1 | sort | head -20 | tr '\n' ' ')
[ -z "$left_home" ]
result "the home is left alone: no menu entries, icons or anything else in it" $? "($left_home)"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
