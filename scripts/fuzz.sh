#!/usr/bin/env bash
# Builds one libFuzzer target with clang and runs it for a bounded time on
# its seeds (tests/data/fuzz/NAME) and the corpus it grew before.
# Usage: scripts/fuzz.sh NAME SECONDS [libFuzzer options...]
# NAME is a folder of tests/data/fuzz: rtf, database, settings, localization,
# keyfile, ibtn, clipboard, reader, device, chipwriter, journal.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
if [ $# -lt 2 ]; then
  echo "usage: $0 NAME SECONDS [libFuzzer options...]" >&2
  echo "targets: $(ls "$here/tests/data/fuzz" | tr '\n' ' ')" >&2
  exit 2
fi
name="$1"
seconds="$2"
shift 2
seeds="$here/tests/data/fuzz/$name"
if [ ! -d "$seeds" ]; then
  echo "no fuzz target '$name' (no seed folder $seeds)" >&2
  exit 2
fi
build="${TEBO_FUZZ_BUILD:-$here/build-fuzz}"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DTEBO_FUZZ=ON -DTEBO_BUILD_TESTS=OFF -DTEBO_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target "${name}_fuzz" -j2
exe="$(find "$build" -type f -name "${name}_fuzz" -perm -u+x | head -n 1)"
# The corpus grows from run to run; the seeds are always in it.
corpus="$build/corpus/$name"
mkdir -p "$corpus" "$build/artifacts"
cp "$seeds"/* "$corpus"/
export QT_QPA_PLATFORM=offscreen
# Font caches of the system libraries live until exit; they are no leak of ours.
export LSAN_OPTIONS="suppressions=$here/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Recording where each block was allocated takes most of a run's time with
# inputs that allocate much; run a finding again with an empty ASAN_OPTIONS
# to see those stacks.
export ASAN_OPTIONS="${ASAN_OPTIONS-malloc_context_size=0}"
"$exe" "$corpus" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -timeout=10 \
  -print_final_stats=1 -artifact_prefix="$build/artifacts/$name-" "$@"
