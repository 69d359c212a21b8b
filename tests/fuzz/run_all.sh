#!/usr/bin/env bash
# Runs every fuzz_* target of a fuzz build for SECONDS each, one after another.
#   tests/fuzz/run_all.sh BUILD_DIR SECONDS [SEARCH_BUILD_DIR]
# Each target keeps its corpus in BUILD_DIR/fuzz-corpus/<name> (seeded from
# tests/fuzz/corpus/<name>), its log in BUILD_DIR/fuzz-logs/<name>.log and what it finds in
# BUILD_DIR/fuzz-artifacts/<name>/. The first target that crashes stops the run with status 1.
#
# SEARCH_BUILD_DIR is a build without AddressSanitizer (KELVO_FUZZ_ASAN=OFF). A target found
# there searches with that build, two to three times as many runs a second, and every input the
# search kept is then run again with BUILD_DIR's AddressSanitizer build.
set -u

if [ $# -ne 2 ] && [ $# -ne 3 ]; then
    echo "usage: $0 BUILD_DIR SECONDS [SEARCH_BUILD_DIR]" >&2
    exit 2
fi
build=$(cd "$1" && pwd) || exit 2
seconds=$2
searchBuild=""
if [ $# -eq 3 ]; then
    searchBuild=$(cd "$3" && pwd) || exit 2
fi
case $seconds in
    '' | *[!0-9]*) echo "SECONDS must be a whole number" >&2; exit 2 ;;
esac
seeds=$(cd "$(dirname "$0")" && pwd)/corpus

mapfile -t targets < <(find "$build" -type f -name 'fuzz_*' -perm -u+x -not -path '*/CMakeFiles/*' | sort)
if [ ${#targets[@]} -eq 0 ]; then
    echo "no fuzz_* executables under $build (build the 'fuzzers' target first)" >&2
    exit 2
fi

# A UBSan report is a finding too, not a line in the log.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
# While searching, a small quarantine (a use after free within a run is still caught) and short
# allocation stacks: together they gave two fifths more runs a second. A finding is run again
# with the full defaults below, so its report has every stack.
searchAsan=${ASAN_OPTIONS:-abort_on_error=1:quarantine_size_mb=16:malloc_context_size=2}
reportAsan=${ASAN_OPTIONS:-abort_on_error=1}

# The targets work in memory; the one empty folder each makes goes into a scratch folder
# removed at the end.
scratchBase=/tmp
[ -w /dev/shm ] && scratchBase=/dev/shm
TMPDIR=$(mktemp -d "$scratchBase/kelvo-fuzz-run.XXXXXX") || exit 2
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT

mkdir -p "$build/fuzz-corpus" "$build/fuzz-logs" "$build/fuzz-artifacts"
for exe in "${targets[@]}"; do
    name=$(basename "$exe")
    corpus=$build/fuzz-corpus/$name
    artifacts=$build/fuzz-artifacts/$name
    log=$build/fuzz-logs/$name.log
    mkdir -p "$corpus" "$artifacts"
    # The archive targets read the same files as the plain ones, one folder down: they start from
    # those seeds too (from nothing, none found a main file the header check accepts).
    for s in "$seeds/$name" "$seeds/${name%_archive}"; do
        [ -d "$s" ] && cp -n "$s"/* "$corpus"/ 2>/dev/null
    done

    # Main files get room for a few dozen records, beyond the 8192 bytes of the other inputs.
    maxlen=8192
    case $name in fuzz_tdat9_bin | fuzz_tdat9_bin_archive) maxlen=40000 ;; esac
    # The targets that work on whole documents (every name but the parsers' below) touch a
    # thousand coverage features and more per run. With a corpus of a few inputs, the entropic
    # scheduler's bookkeeping of them took three quarters of the time (ruxcfg_cfg, 5 000 runs a
    # second), so they use the plain scheduler. The tile target's runs differ in length by a factor of fifty
    # (a main file at the capacity limit against a handful of persons): the entropic scheduler,
    # which gives an input less of the search the longer it runs, makes it about half as fast again.
    schedule=()
    case $name in
        fuzz_table_* | fuzz_buhist_dat | fuzz_manifest | fuzz_csv_import | fuzz_t19 | fuzz_xml_import | fuzz_overseer | fuzz_person_table) ;;
        fuzz_tdat9_bin_tile) schedule=(-entropic_scale_per_exec_time=1) ;;
        *) schedule=(-entropic=0) ;;
    esac
    searcher=$exe
    if [ -n "$searchBuild" ]; then
        fast=$(find "$searchBuild" -type f -name "$name" -perm -u+x -not -path '*/CMakeFiles/*' | head -n 1)
        [ -n "$fast" ] && searcher=$fast
    fi
    ASAN_OPTIONS=$searchAsan "$searcher" "$corpus" -max_total_time="$seconds" -max_len="$maxlen" -timeout=20 \
        -print_final_stats=1 "${schedule[@]}" -artifact_prefix="$artifacts/" >"$log" 2>&1
    status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    # libFuzzer's own figure: the search runs longer than SECONDS (loading the corpus, the last
    # check of the clock), so runs / SECONDS would overstate it.
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
    replayed=""
    if [ $status -eq 0 ] && [ "$searcher" != "$exe" ]; then
        # Every input the search kept, once, under AddressSanitizer.
        echo "=== the corpus run again under AddressSanitizer ===" >>"$log"
        ASAN_OPTIONS=$reportAsan "$exe" "$corpus" -runs=0 -max_len="$maxlen" -timeout=20 \
            -artifact_prefix="$artifacts/" >>"$log" 2>&1
        status=$?
        replayed=", searched without ASan and every kept input run again under ASan"
    fi

    files=$(find "$corpus" -type f | wc -l)
    if [ $status -ne 0 ]; then
        crash=$(sed -n 's/.*Test unit written to //p' "$log" | tail -n 1)
        if [ -n "$crash" ] && [ -f "$crash" ]; then
            echo "=== the finding run again with full reports ===" >>"$log"
            ASAN_OPTIONS=$reportAsan "$exe" "$crash" >>"$log" 2>&1
        fi
        printf '%-22s FAILED (status %d) after %s runs: %s\n' "$name" "$status" "${runs:-?}" "${crash:-no crash file}"
        grep -m 1 -E 'ERROR: |runtime error|Assertion |fuzz_data_file \(' "$log" | sed 's/^/    /'
        echo "    log: $log"
        exit 1
    fi
    rate=${rate:-0}
    slow=""
    [ "$rate" -lt 10000 ] && slow=" (below 10000/s)"
    printf '%-26s ok: %s runs, %s/s%s, cov %s, corpus %s files%s\n' "$name" "${runs:-?}" "$rate" "$slow" "${cov:-?}" "$files" "$replayed"
done
