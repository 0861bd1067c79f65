#!/usr/bin/env bash
# run_fuzzer.sh FUZZER SECONDS DICTIONARY INPUT_DIR...: replays every input of the folders once, then
# fuzzes for SECONDS with a fixed seed and the words of DICTIONARY. New corpus entries and crashing
# inputs go to a temporary folder, never into the repository; a crash, a timeout or running out of
# memory fails the run, and the folder with the input is kept and printed.
set -uo pipefail
fuzzer=$1 seconds=$2 dict=$3
shift 3
name=$(basename "$fuzzer")
work=$(mktemp -d "${TMPDIR:-/tmp}/jf-$name-XXXXXX")
mkdir -p "$work/corpus" "$work/artifacts"

# Each crashing input once (as the normal suite does), then the fuzzing itself, the new corpus first:
# libFuzzer writes new entries into the first folder only.
"$fuzzer" -runs=0 -artifact_prefix="$work/artifacts/" "$@" 2>"$work/replay.log"
status=$?
if [ $status -eq 0 ]; then
    "$fuzzer" -seed=1 -max_total_time="$seconds" -max_len=8192 -timeout=60 -rss_limit_mb=2048 \
        -dict="$dict" -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$work/corpus" "$@" 2>"$work/fuzz.log"
    status=$?
    log=$work/fuzz.log
else
    log=$work/replay.log
fi
grep -E '^#[0-9]+ +DONE|^stat::number_of_executed_units|^stat::average_exec_per_sec|^stat::new_units_added' "$log"
if [ $status -ne 0 ]; then
    tail -n 60 "$log"
    for a in "$work"/artifacts/*; do
        [ -e "$a" ] && echo "$name: failing input kept at $a"
    done
    echo "$name: failed (exit $status); its log is $log"
    exit 1
fi
rm -rf "$work"
