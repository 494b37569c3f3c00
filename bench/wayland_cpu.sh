#!/usr/bin/env bash
# What playing costs on a Wayland desktop: the game on SDL's Wayland driver
# against the same game on X11 through Xwayland, on one compositor in one run
# (weston 10 nested in a private Xvfb of 1920 x 1080, Xwayland started by it, as
# on GNOME or KDE). Each round plays a match on each path in turn (the order
# alternates) and counts the CPU time of the game, weston and Xwayland.
#   bench/wayland_cpu.sh [GAME]     GAME defaults to build/wimbo-dash
# Environment: CPU_SECONDS (8) per measure, ROUNDS (3). Run it while the machine
# is otherwise idle; needs weston and xwayland (scripts/setup.sh's test packages).
set -euo pipefail
unset SDL_AUDIODRIVER WAYLAND_DISPLAY SDL_VIDEODRIVER
cd "$(dirname "$0")/.."
game=$(realpath "${1:-build/wimbo-dash}")
seconds=${CPU_SECONDS:-8}
rounds=${ROUNDS:-3}

work=$(mktemp -d /tmp/wimbo-wayland-cpu-XXXXXX)
xvfb_pid="" weston_pid="" game_pid="" steer_pid=""
cleanup() {
    for p in $steer_pid $game_pid $weston_pid $xvfb_pid; do kill "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

for n in $(seq 40 199); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then break; fi
done
host=":$n"
Xvfb "$host" -screen 0 1920x1080x24 -noreset -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do DISPLAY=$host xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.05; done

runtime="$work/runtime"
mkdir -m 700 "$runtime"
DISPLAY=$host XDG_RUNTIME_DIR=$runtime XDG_CONFIG_HOME=$runtime weston --backend=x11-backend.so --use-pixman \
    --no-config --idle-time=0 --xwayland --socket=wayland-bench --width=1920 --height=1080 >"$work/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 200); do [ -S "$runtime/wayland-bench" ] && grep -q "xserver listening on display" "$work/weston.log" && break; sleep 0.05; done
xwayland=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log" | head -1)
[ -n "$xwayland" ] || { echo "weston started no Xwayland"; cat "$work/weston.log"; exit 1; }
compositor_window=$(DISPLAY=$host xdotool search --onlyvisible --class '^Weston Compositor$' | head -1)
export DISPLAY=$host  # xdotool types into weston's window; weston hands the keys on
xdotool mousemove 0 0 windowfocus --sync "$compositor_window"

run_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }'; }
# The CPU nanoseconds so far of the game, weston and Xwayland (which weston
# starts at the first X client and keeps).
cpu_now() {
    local x
    x=$(pgrep -P "$weston_pid" -x Xwayland | head -1 || true)
    echo "$(run_ns "$game_pid") $(run_ns "$weston_pid") $( [ -n "$x" ] && run_ns "$x" || echo 0)"
}

# launch PATH: the game on "wayland" or "x11" (Xwayland); waits until it shows.
launch() {
    if [ "$1" = wayland ]; then
        env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-bench SDL_AUDIODRIVER=dummy "$game" &
    else
        env XDG_RUNTIME_DIR="$runtime" DISPLAY="$xwayland" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$game" &
    fi
    game_pid=$!
    sleep 3  # shown, and the first frames settled (weston focuses the new window)
}
quit_game() {
    xdotool key Escape
    wait "$game_pid" 2>/dev/null || true
    game_pid=""
}
# The match started and the player's goat steered through a zigzag (as in
# bench/cpu_use.sh), for about 12 s at stage 1.
play() {
    xdotool key Return
    (
        sleep 0.2; xdotool key Down; sleep 1.6
        xdotool key Right; sleep 2.5
        xdotool key Up; sleep 1.0
        xdotool key Right; sleep 2.5
        xdotool key Down; sleep 1.0
        xdotool key Right
    ) >/dev/null 2>&1 &
    steer_pid=$!
    sleep 0.5
}
# measure: the share of one core of the game, weston, Xwayland and their sum.
measure() {
    local before after
    before=$(cpu_now)
    sleep "$seconds"
    after=$(cpu_now)
    awk -v b="$before" -v a="$after" -v s="$seconds" 'BEGIN {
        split(b, x); split(a, y); g = (y[1] - x[1]) / 1e7 / s; w = (y[2] - x[2]) / 1e7 / s; v = (y[3] - x[3]) / 1e7 / s
        printf "%.2f %.2f %.2f %.2f\n", g, w, v, g + w + v }'
}

echo "CPU: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) cores; load: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Game: $game; weston $(weston --version 2>&1 | awk '{ print $2 }'), pixman renderer, nested in Xvfb"
echo
echo "CPU share of one core over $seconds s (%): game, weston, Xwayland, sum"
echo "| round | path | Ready | Running, stage 1 |"
echo "|---|---|---|---|"
: >"$work/sums"
for round in $(seq "$rounds"); do
    order="wayland x11"
    [ $((round % 2)) -eq 0 ] && order="x11 wayland"
    for path in $order; do
        launch "$path"
        ready=$(measure)
        play
        running=$(measure)
        wait "$steer_pid" || true; steer_pid=""
        quit_game
        echo "| $round | $path | $(echo "$ready" | awk '{ printf "%s, %s, %s = %s", $1, $2, $3, $4 }') | $(echo "$running" | awk '{ printf "%s, %s, %s = %s", $1, $2, $3, $4 }') |"
        echo "$path $(echo "$ready" | awk '{ print $4 }') $(echo "$running" | awk '{ print $4 }')" >>"$work/sums"
    done
done
echo
awk '{ r[$1] += $2; p[$1] += $3; n[$1]++ } END {
    printf "Mean sum: Wayland Ready %.2f %%, Running %.2f %%; X11 (Xwayland) Ready %.2f %%, Running %.2f %%\n",
        r["wayland"] / n["wayland"], p["wayland"] / n["wayland"], r["x11"] / n["x11"], p["x11"] / n["x11"]
    printf "Wayland / X11 while running: %.2f\n", (p["wayland"] / n["wayland"]) / (p["x11"] / n["x11"]) }' "$work/sums"
