# The golden frames' cases for the shell suites (tests/process/golden_frames_test.cpp
# holds the same for the native one). Sourced.
# Each monitor: size, generator state of the draw and of the win matches, steps
# to the drawn screen.
golden_monitors=("640x400 7 244 2640" "1024x768 21 66 2670")

# golden_screens MONITOR TURNS_FOLDER [SEPARATOR]: sets size and screens, the
# latter as NAME:OPTIONS for the lab's shot, with the turns files in TURNS_FOLDER
# (joined by SEPARATOR, / unless told: a Windows path takes \).
golden_screens() {
    local draw_rng win_rng drawn_steps sep=${3:-/}
    read -r size draw_rng win_rng drawn_steps <<<"$1"
    local draw="--rng $draw_rng --turns $2${sep}draw-turns.txt"
    screens=("ready:--ready" "running:$draw --steps 600" "paused:$draw --steps 600 --pause"
             "won:--rng $win_rng --turns $2${sep}win-turns.txt --steps 5000" "lost:$draw --steps 5000"
             "drawn:$draw --steps $drawn_steps --continue")
}
