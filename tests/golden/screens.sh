# The golden frames' cases (screens.txt) for the shell suites. Sourced.
# golden_monitors: one "SIZE DRAW_RNG WIN_RNG DRAWN_STEPS" a monitor.
golden_cases="$(dirname "${BASH_SOURCE[0]}")/screens.txt"
golden_monitors=()
while read -r kind rest; do
    [ "$kind" = monitor ] && golden_monitors+=("$rest")
done <"$golden_cases"

# golden_screens MONITOR TURNS_FOLDER [SEPARATOR]: sets size and screens, the
# latter as NAME:OPTIONS for the lab's shot, with the turns files in TURNS_FOLDER
# (joined by SEPARATOR, / unless told: a Windows path takes \).
golden_screens() {
    local draw_rng win_rng drawn_steps sep=${3:-/} kind name options
    read -r size draw_rng win_rng drawn_steps <<<"$1"
    screens=()
    while read -r kind name options; do
        [ "$kind" = screen ] || continue
        # Quoted, so that a & or \ of a path stands for itself.
        options=${options//\{draw_rng\}/"$draw_rng"}
        options=${options//\{win_rng\}/"$win_rng"}
        options=${options//\{drawn_steps\}/"$drawn_steps"}
        options=${options//\{draw_turns\}/"$2${sep}draw-turns.txt"}
        options=${options//\{win_turns\}/"$2${sep}win-turns.txt"}
        screens+=("$name:$options")
    done <"$golden_cases"
}
