#!/usr/bin/env bash
# Runs the Windows build's tests under Wine on a virtual X display of its own, in
# a Wine prefix kept in the Windows build directory.
#   tests/win32/wine_tests.sh WINDOWS_BUILD_DIR LINUX_BUILD_DIR
# The Linux build provides the reference results (pictures). Ends with the line
# "N passed, N failed"; exits 1 when anything failed.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
win=$(cd "$1" && pwd)
linux=$(cd "$2" && pwd)
work="$win/wine-run"
rm -rf "$work"
mkdir -p "$work"

export WINEPREFIX="$win/wine-prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset WINELOADERNOEXEC
passed=0
failed=0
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
        echo "PASS $1"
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
"$linux/wimbo-jpeg-reference" "$work/jpeg" 2>/dev/null || mkdir -p "$work/jpeg"
[ -f "$work/jpeg/cases.txt" ] || "$linux/wimbo-jpeg-reference" "$work/jpeg"
mkdir -p "$work/Zoë"
cp "$win/wimbo-win32-tests.exe" "$work/Zoë/"
WIMBO_JPEG_REFERENCE=$(win_path "$work/jpeg") timeout 300 wine "$work/Zoë/wimbo-win32-tests.exe" \
    >"$work/unit.log" 2>&1
status=$?
grep -E "largest difference|FAILED|Failure" "$work/unit.log" | tr -d '\r'
result "backend unit tests (from a folder named Zoë)" $status "(see $work/unit.log)"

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

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
