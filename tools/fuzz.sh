#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset) and runs every one of them for the
# given number of seconds, as many at once as there are cores (FUZZ_JOBS to choose).
#   tools/fuzz.sh SECONDS [TARGET...]
# Each target's log is $FUZZ_LOGS/fuzz-<name>.log (default build-fuzz/fuzz/logs); its
# corpus grows in build-fuzz/fuzz/corpus/<name>/ from the seeds, and a crash, leak,
# hang or memory blow-up is written to build-fuzz/fuzz/findings/<name>/ and fails the
# run with the end of the log.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: tools/fuzz.sh SECONDS [TARGET...]}
shift
only=("$@")

tools/setup.sh
cmake --preset fuzz >/dev/null
# Quiet unless the build fails; then its output says why.
if ! build_log=$(cmake --build --preset fuzz -j "${FUZZ_JOBS:-$(nproc)}" 2>&1); then
    echo "$build_log" | tail -40 >&2
    echo "fuzz: the fuzz targets do not build" >&2
    exit 1
fi

build=build-fuzz/fuzz
logs=${FUZZ_LOGS:-$build/logs}
mkdir -p "$logs"
jobs=${FUZZ_JOBS:-$(nproc)}

run_one() {
    local exe=$1
    shift
    local name=${exe##*/fuzz_}
    local corpus=$build/corpus/$name findings=$build/findings/$name/
    mkdir -p "$corpus" "$findings"
    "$exe" "$corpus" "$@" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$findings" >"$logs/fuzz-$name.log" 2>&1
}

pids=()
names=()
failed=()
wait_one() {
    local i
    wait -n "${pids[@]}" || true
    for i in "${!pids[@]}"; do
        if ! kill -0 "${pids[$i]}" 2>/dev/null; then
            wait "${pids[$i]}" || failed+=("${names[$i]}")
            unset 'pids[i]' 'names[i]'
        fi
    done
    pids=("${pids[@]}")
    names=("${names[@]}")
}

while read -r exe seeds; do
    [ -n "$exe" ] || continue
    name=${exe##*/fuzz_}
    if [ ${#only[@]} -gt 0 ] && [[ " ${only[*]} " != *" $name "* ]]; then continue; fi
    while [ ${#pids[@]} -ge "$jobs" ]; do wait_one; done
    # shellcheck disable=SC2086 # the seed folders are one word each
    run_one "$exe" $seeds &
    pids+=($!)
    names+=("$name")
    echo "fuzz: $name for ${seconds}s, log $logs/fuzz-$name.log"
done <"$build/targets.list"
while [ ${#pids[@]} -gt 0 ]; do wait_one; done

for name in "${failed[@]}"; do
    echo "fuzz: $name found a fault; the end of its log:" >&2
    tail -n 40 "$logs/fuzz-$name.log" >&2
done
[ ${#failed[@]} -eq 0 ] && echo "fuzz: no findings"
[ ${#failed[@]} -eq 0 ]
