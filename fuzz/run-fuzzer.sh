#!/bin/sh
# Runs one fuzzer for a bounded time on its seeds, writing new inputs to a fresh scratch folder so the
# committed corpus is never modified. Exits with the fuzzer's status: non-zero on any crash.
# Usage: run-fuzzer.sh FUZZER SECONDS SEED_FOLDER ARTIFACT_PREFIX [LIBFUZZER_OPTION...]
set -u
fuzzer=$1
seconds=$2
seeds=$3
artifacts=$4
shift 4

scratch=$(mktemp -d "${TMPDIR:-/tmp}/kalmo-fuzz.XXXXXX") || exit 1
status=0
"$fuzzer" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 -artifact_prefix="$artifacts" "$@" \
    "$scratch" "$seeds" || status=$?
rm -rf "$scratch"
exit "$status"
