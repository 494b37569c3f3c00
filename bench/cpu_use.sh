#!/usr/bin/env bash
# How much of the machine the game takes: the game's and the display server's
# CPU time in each state of play, and the time from launch to the first frame
# on screen. Runs on a private Xvfb of 1920 x 1080 and plays with xdotool.
#   bench/cpu_use.sh [GAME]     GAME defaults to build/wimbo-dash
# Environment: CPU_SECONDS (10) per state, LAUNCHES (7) timed launches per
# sound setting. Run it while the machine is otherwise idle.
set -euo pipefail
unset SDL_AUDIODRIVER
cd "$(dirname "$0")/.."
game=$(realpath "${1:-build/wimbo-dash}")
seconds=${CPU_SECONDS:-10}
launches=${LAUNCHES:-7}
# The 1920 x 1080 screen's layout (arena 1340 x 750).
layout_w=1389 layout_h=994 arena_h=750

work=$(mktemp -d /tmp/wimbo-cpu-use-XXXXXX)
xvfb_pid="" wm_pid="" game_pid="" other_pid="" steer_pid=""
cleanup() {
    for p in $steer_pid $game_pid $other_pid $wm_pid $xvfb_pid; do kill "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

g++ -O2 -o "$work/x11_window_reader" bench/x11_window_reader.cpp -lX11

for n in $(seq 40 199); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then break; fi
done
export DISPLAY=":$n"
# -br: a black root, so that nothing but the game's own paint reads as painted.
Xvfb "$DISPLAY" -screen 0 1920x1080x24 -noreset -nolisten tcp -br >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.05; done
xdotool getdisplaygeometry >/dev/null
# A window manager, as on a desktop: without one X has no fullscreen.
if command -v openbox >/dev/null; then
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    sleep 1
fi

# CPU seconds (user + system) of a whole process from /proc/PID/stat, to the
# clock tick, and to the nanosecond from the scheduler's per-thread counts.
ticks_per_second=$(getconf CLK_TCK)
stat_ticks() { awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }
run_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }'; }

# measure NAME: the game's and the server's share of one core over $seconds.
measure() {
    local g0 x0 gn0 xn0 g1 x1 gn1 xn1
    g0=$(stat_ticks "$game_pid") x0=$(stat_ticks "$xvfb_pid")
    gn0=$(run_ns "$game_pid") xn0=$(run_ns "$xvfb_pid")
    sleep "$seconds"
    g1=$(stat_ticks "$game_pid") x1=$(stat_ticks "$xvfb_pid")
    gn1=$(run_ns "$game_pid") xn1=$(run_ns "$xvfb_pid")
    awk -v name="$1" -v g="$((g1 - g0))" -v x="$((x1 - x0))" -v gn="$((gn1 - gn0))" -v xn="$((xn1 - xn0))" \
        -v hz="$ticks_per_second" -v s="$seconds" -v note="${2:-}" 'BEGIN {
        printf "| %-28s | %6.2f %% | %6.2f %% | %6.2f %% | %6.2f %% %6.2f %% | %s\n", name,
               100 * g / hz / s, 100 * x / hz / s, 100 * (g + x) / hz / s,
               100 * gn / 1e9 / s, 100 * xn / 1e9 / s, note }'
}

# Starts the game; sets game_pid, window and launch_times ("MAPPED PAINTED" ms).
launch() {
    local start
    start=$(date +%s%N)
    "$game" >/dev/null &
    game_pid=$!
    launch_times=$("$work/x11_window_reader" painted "$start" "$layout_w" "$layout_h")
    window=$(xdotool search --onlyvisible --name '^Wimbo Dash$' | head -1)
    xdotool windowfocus --sync "$window"
}
# SIGTERM reaches the game as a request to close, like the window's close button.
quit_game() {
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
    game_pid=""
}
state() { "$work/x11_window_reader" banner "$window" "$layout_w" "$layout_h" "$arena_h" || echo "unknown state"; }

# Starts the match and steers the player's goat (it starts on the left wall 50
# pixels below the enemy, heading right) through a wide zigzag in the lower
# half for about 12 s at stage 1, in the background (steer_pid); the caller
# measures meanwhile and then waits for it.
play() {
    xdotool key Return
    (
        sleep 0.2; xdotool key Down; sleep 1.6
        xdotool key Right; sleep 2.5
        xdotool key Up; sleep 1.0
        xdotool key Right; sleep 2.5
        xdotool key Down; sleep 1.0
        xdotool key Right; sleep 2.0
        xdotool key Up; sleep 1.0
        xdotool key Right
    ) >/dev/null 2>&1 &
    steer_pid=$!
    sleep 1
}
end_play() { wait "$steer_pid" || true; steer_pid=""; }
geometry() { xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }'; }

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

echo "CPU: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) cores; load: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Game: $game"
echo
echo "## Launch to the first visible frame (median of $launches launches, ms)"
for audio in default dummy; do
    mapped="" painted=""
    for _ in $(seq "$launches"); do
        if [ "$audio" = default ]; then launch; else SDL_AUDIODRIVER=dummy launch; fi
        read -r m p <<<"$launch_times"
        mapped+="$m"$'\n' painted+="$p"$'\n'
        quit_game
    done
    echo "| sound $audio | window shown $(printf '%s' "$mapped" | median) ms | first frame visible $(printf '%s' "$painted" | median) ms |"
done

echo
echo "## CPU share of one core over $seconds s per state (SDL_AUDIODRIVER=dummy: the mixer runs as with a sound card)"
echo "| State                        | game (stat) | Xvfb (stat) | sum (stat) | game, Xvfb (schedstat) | note"
export SDL_AUDIODRIVER=dummy

launch
sleep 1
measure "Ready"
play
measure "Running, stage 1" "$(state) at the end"
end_play
xdotool key p
sleep 0.5
measure "Paused"
xlogo -geometry 200x100+0+0 &
other_pid=$!
sleep 0.5
xdotool search --sync --class xlogo windowfocus --sync >/dev/null
sleep 0.5
measure "Unfocused (paused)"
kill "$other_pid"; other_pid=""
quit_game

if [ -n "$wm_pid" ]; then
    launch
    xdotool key F11
    sleep 1
    play
    measure "Fullscreen, running" "$(state) at the end; client $(geometry)"
    end_play
    quit_game
else
    echo "| Fullscreen, running | skipped: no window manager (openbox) to make a window fullscreen |"
fi

launch
xdotool windowsize --sync "$window" 3000 2000 || true
sleep 1
play
measure "3000 x 2000 window, running" "$(state) at the end; client $(geometry)"
end_play
quit_game
