#!/usr/bin/env bash
# Runs a built test suite RUNS times in a row with BUSY processes spinning
# beside it, stopping at the first failure: the suite must hold on a loaded
# machine. REGEX (optional) limits the runs to the tests whose names match.
# Usage: scripts/test-under-load.sh [BUILD_DIR] [RUNS] [BUSY] [REGEX]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-20}
busy=${3:-3}
regex=${4:-}
export QT_QPA_PLATFORM=offscreen
if [[ "$build" == *asan* ]]; then
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fi

pids=()
stop_busy() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap stop_busy EXIT
for _ in $(seq "$busy"); do
  ( while :; do :; done ) &
  pids+=($!)
done

select=()
[ -n "$regex" ] && select=(-R "$regex")
logs=${TMPDIR:-/tmp}/tebo-load-$$
mkdir -p "$logs"
jobs=$(nproc 2>/dev/null || echo 2)
for i in $(seq "$runs"); do
  log="$logs/run-$i.log"
  if ! ctest --test-dir "$build" -j"$jobs" "${select[@]}" --output-on-failure >"$log" 2>&1; then
    echo "run $i of $runs failed under load (log: $log)"
    grep -E "Failed|FAIL!" "$log" | head -20
    exit 1
  fi
  echo "run $i of $runs passed: $(grep -E 'tests passed' "$log")"
done
echo "$runs runs in a row passed with $busy busy processes"
