#!/usr/bin/env bash
# Runs each fuzz target in turn for FUZZ_SECONDS, at the lowest priority, one process at a time.
# The grown corpus of each target lives in FUZZ_CORPUS_DIR/<target> (outside the source tree,
# so later runs continue from it); the committed seeds in tests/fuzz/corpus/<target> and the
# crashers kept in tests/fuzz/regressions/<target> are read too. Crashing inputs land in
# FUZZ_BUILD_DIR/artifacts. Prints executions, coverage and CPU time per target; fails when any
# target found something. The per-input time limit (FUZZ_TIMEOUT, 10 s) is wall time: on a
# machine busy with other work a niced fuzzer can wait that long for a core, so long campaigns
# beside other work raise it.
#   FUZZ_SECONDS=60 FUZZ_TIMEOUT=10 FUZZ_CORPUS_DIR=... scripts/fuzz.sh [TARGET...]
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${FUZZ_BUILD_DIR:-build/fuzz}
seconds=${FUZZ_SECONDS:-60}
corpus_root=${FUZZ_CORPUS_DIR:-$build/corpus}
artifacts=$build/artifacts
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=($(ls tests/fuzz/corpus))
mkdir -p "$artifacts" "$build/logs"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

status=0
printf '%-20s %12s %8s %8s %10s %s\n' target executions cov ft cpu-s result
for t in "${targets[@]}"; do
    bin=$build/bin/fuzz_$t
    if [ ! -x "$bin" ]; then
        echo "$t: $bin is missing (make fuzz builds it)" >&2
        status=1
        continue
    fi
    mkdir -p "$corpus_root/$t"
    log=$build/logs/$t.log
    dict=()
    [ -f tests/fuzz/dicts/$t.dict ] && dict=(-dict=tests/fuzz/dicts/$t.dict)
    # The kept crashers run first, under this build's sanitizers (clang's catch more kinds of
    # undefined behaviour than those of the ordinary test build).
    kept=()
    [ -d tests/fuzz/regressions/$t ] && kept=(tests/fuzz/regressions/$t)
    /usr/bin/time -f '%U %S' -o "$build/logs/$t.time" \
        nice -n 19 "$bin" -max_total_time="$seconds" -rss_limit_mb=2048 \
        -timeout="${FUZZ_TIMEOUT:-10}" -print_final_stats=1 -artifact_prefix="$artifacts/$t-" "${dict[@]}" \
        "$corpus_root/$t" "tests/fuzz/corpus/$t" "${kept[@]}" >"$log" 2>&1
    rc=$?
    # The last line holds the times (a failed run's status line comes first).
    cpu=$(tail -n 1 "$build/logs/$t.time" 2>/dev/null | awk '{printf "%.0f", $1 + $2}')
    execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*')
    ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*')
    result=ok
    if [ $rc -ne 0 ]; then
        result="FOUND (see $log)"
        status=1
    fi
    printf '%-20s %12s %8s %8s %10s %s\n' "$t" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$cpu" "$result"
done
exit $status
