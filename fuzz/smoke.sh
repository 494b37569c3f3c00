#!/usr/bin/env bash
# A short run of one fuzz target over its corpus, with a time limit on every
# input and the memory limit every run of the fuzzers takes (tests/README.md): a
# process over 2 GB is a finding, and so is an input that has not ended after 60 s.
# NOTE: libFuzzer's limit is wall time. The suite runs on shared machines where a
# load of ten times the cores stretches a 0.5 s input past the 5 s of a dedicated
# run (seen: a sanitized jpeg input stopped at 6 s under a load of 90 on 8 cores),
# so here the limit catches inputs that hang; the dedicated runs catch slow ones.
# Skipped (exit 77) when the fuzz build does not exist.
#   fuzz/smoke.sh FUZZ_BUILD_DIR TARGET
set -euo pipefail
dir="$1"
target="$2"
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
[ -x "$dir/$target" ] || { echo "no $dir/$target: the fuzz build is missing"; exit 77; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# As ./test.sh --sanitize runs everything: the first finding ends the run.
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export ASAN_OPTIONS="detect_leaks=1"
case "$target" in
wimbo-jpeg-fuzz|wimbo-jpeg-stb-fuzz)
    mkdir -p "$work/seeds"
    "$dir/wimbo-jpeg-seeds" "$work/seeds"
    corpus=("$work/seeds")
    dict=() ;;
wimbo-command-line-fuzz)
    corpus=("$source_dir/fuzz/corpus/command_line")
    dict=(-dict="$source_dir/fuzz/command_line.dict") ;;
wimbo-turns-fuzz)
    corpus=("$source_dir/fuzz/corpus/turns")
    dict=(-dict="$source_dir/fuzz/turns.dict") ;;
*) echo "unknown fuzz target $target"; exit 2 ;;
esac
mkdir -p "$work/new"
cd "$work"
exec "$dir/$target" -seed=1 -runs=4000 -timeout=60 -rss_limit_mb=2048 "${dict[@]}" "$work/new" "${corpus[@]}"
