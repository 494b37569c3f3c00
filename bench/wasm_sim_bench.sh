#!/usr/bin/env bash
# The WebAssembly lab's match speed against the native lab's, measured side by
# side: for each case the two labs play the same match in turn (native, wasm,
# native, wasm...). Two figures per run: the steps per second of the match alone
# as the lab's --summary prints it (natively over the match's CPU time; in
# WebAssembly, which has no CPU clock, over its wall time, the same on a core of
# its own), and the steps per CPU second of the whole process (user + system,
# node's compiler and collector threads and start-up included). Prints a table
# row per case: medians, and the median of the pairwise ratios wasm / native.
#   bench/wasm_sim_bench.sh [NATIVE_LAB [WASM_LAB_JS [RUNS]]]
#   (defaults build/wimbo-lab, build-web/wimbo-lab.js, 5)
set -euo pipefail
cd "$(dirname "$0")/.."
native=${1:-build/wimbo-lab}
wasm=${2:-build-web/wimbo-lab.js}
runs=${3:-5}
for f in "$native" "$wasm"; do
    [ -f "$f" ] || { echo "wasm_sim_bench: no $f (./test.sh --web builds both)" >&2; exit 2; }
done

cases=(
    "--monitor 1920x1080 --stage 60 --steps 200000 --continue"
    "--monitor 1920x1080 --stage 1 --steps 200000 --continue --seed 7"
    "--monitor 1366x768 --stage 12 --steps 200000 --continue --rng 5"
    "--monitor 3840x2160 --stage 30 --steps 200000 --continue --seed 3"
    "--monitor 640x400 --stage 45 --steps 200000 --continue"
)

# run_one COMMAND...: "MATCH_STEPS_PER_S PROCESS_STEPS_PER_CPU_S" for one run.
run_one() {
    local out cpu steps
    out=$(mktemp)
    local TIMEFORMAT='%U %S'
    cpu=$({ time "$@" >"$out" 2>/dev/null; } 2>&1 | awk '{ print $1 + $2 }')
    steps=$(head -n 1 "$out" | awk '{ print $1 + 1 }')
    sed -n 's/^steps per CPU second: \([0-9]*\).*/\1/p' "$out" | tr '\n' ' '
    awk -v s="$steps" -v c="$cpu" 'BEGIN { printf "%.0f\n", s / c }'
    rm -f "$out"
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b / a }'; }

echo "| Case (sim --continue, 200,000 steps) | native: match, process steps/s | wasm: match, process steps/s | wasm / native: match | wasm / native: process |"
echo "|---|---|---|---|---|"
for c in "${cases[@]}"; do
    nm=() np=() wm=() wp=() rm=() rp=()
    for _ in $(seq "$runs"); do
        # shellcheck disable=SC2086 # the options are words
        read -r a_match a_process < <(run_one "$native" sim $c --summary)
        # shellcheck disable=SC2086
        read -r b_match b_process < <(run_one node --no-experimental-fetch "$wasm" sim $c --summary)
        nm+=("$a_match") np+=("$a_process") wm+=("$b_match") wp+=("$b_process")
        rm+=("$(ratio "$a_match" "$b_match")") rp+=("$(ratio "$a_process" "$b_process")")
    done
    m() { printf '%s\n' "$@" | median; }
    echo "| ${c/ --steps 200000 --continue/} | $(m "${nm[@]}"), $(m "${np[@]}") | $(m "${wm[@]}"), $(m "${wp[@]}") |" \
         "$(m "${rm[@]}") | $(m "${rp[@]}") |"
done
echo "($runs runs of each lab per case, in turn; load $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores; node $(node --version))"
