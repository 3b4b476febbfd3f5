#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a number of seconds each, several at a time, on a
# corpus seeded from the test fixtures and the screens; fails when any target finds a fault.
# Usage: scripts/fuzz.sh BUILD_DIR SECONDS JOBS [ENTRY...]
# Faults are kept as BUILD_DIR/fuzz-findings/ENTRY/crash-*, leak-*, timeout-*, oom-*.
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=$2
jobs=$3
shift 3
root=$(cd "$(dirname "$0")/.." && pwd)
separator=$'\n--next file--\n'

entries=("$@")
if [ ${#entries[@]} -eq 0 ]; then
    for binary in "$build"/fuzz/fuzz_*; do entries+=("${binary##*/fuzz_}"); done
fi

# The fixtures that are already inputs of an entry; the composite inputs are built from them.
seed() {
    local entry=$1 corpus=$2 fixtures=$root/tests/data/dropfiles
    case $entry in
        doorsys) cp "$fixtures"/DOOR.SYS* "$corpus"/ ;;
        callinfo) cp "$fixtures"/CALLINFO.BBS* "$corpus"/ ;;
        dorinfo) cp "$fixtures"/DORINFO1.DEF* "$corpus"/ ;;
        sfdoors) cp "$fixtures"/SFDOORS.DAT* "$corpus"/ ;;
        gtuser) cp "$fixtures"/GTUSER.BBS "$corpus"/ ;;
        tribbs) cp "$fixtures"/TRIBBS.SYS* "$corpus"/ ;;
        userinfo)
            { cat "$fixtures"/USERINFO.DAT; printf '%s' "$separator"; cat "$fixtures"/DOOR.SYS; } \
                >"$corpus"/fixtures ;;
        localscreen | showtextfile | sendfileblocks)
            cp "$root"/data/*.RUF "$root"/tests/data/records/*.BLT "$corpus"/ ;;
        rufbul) cp "$root"/tests/data/records/*.BUL "$corpus"/ ;;
    esac
    if [ -d "$root/fuzz/seeds/$entry" ]; then cp "$root/fuzz/seeds/$entry"/* "$corpus"/; fi
    if [ -d "$root/tests/data/fuzz/$entry" ]; then cp "$root/tests/data/fuzz/$entry"/* "$corpus"/; fi
}

run() {
    local entry=$1
    local corpus=$build/fuzz-corpus/$entry findings=$build/fuzz-findings/$entry
    local log=$build/fuzz-logs/$entry.log
    mkdir -p "$corpus" "$findings" "$build/fuzz-logs"
    seed "$entry" "$corpus"
    local options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048
                   -artifact_prefix="$findings/" -print_final_stats=1)
    case $entry in
        userinfo | pcboard | userssys) options+=(-dict="$root/fuzz/multi_file.dict") ;;
    esac
    # Each input gets a scratch directory of its own under this one; memory-backed when it can.
    local scratch
    scratch=$(mktemp -d "$( [ -w /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")/ruf-fuzz-XXXXXX")
    local status=0
    (cd "$findings" && TMPDIR=$scratch "$build/fuzz/fuzz_$entry" "${options[@]}" "$corpus") \
        >"$log" 2>&1 || status=$?
    rm -rf "$scratch"
    local runs
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
    if [ $status -eq 0 ]; then
        echo "fuzz $entry: clean, $runs inputs in ${seconds}s"
    else
        echo "fuzz $entry: FAULT (exit $status), see $log and $findings"
        grep -m3 -E 'ERROR|SUMMARY|what\(\)' "$log" | sed 's/^/    /' || true
    fi
    return $status
}

failed=0
running=0
for entry in "${entries[@]}"; do
    [ -x "$build/fuzz/fuzz_$entry" ] || { echo "no fuzz target $entry" >&2; exit 2; }
    run "$entry" &
    running=$((running + 1))
    if [ $running -ge "$jobs" ]; then
        wait -n || failed=1
        running=$((running - 1))
    fi
done
while [ $running -gt 0 ]; do
    wait -n || failed=1
    running=$((running - 1))
done
[ $failed -eq 0 ] && echo "fuzz: every target ran clean" || echo "fuzz: a target found a fault"
exit $failed
