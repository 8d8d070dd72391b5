#!/usr/bin/env bash
# Runs the whole test suite of a built tree again and again at four times the core count, while a
# build of a second tree keeps every core busy, and stops at the first failing round: a test that
# passes only on a quiet machine shows here.
#   Tools/Stress/StressTests.sh [rounds] [build dir]
# defaults: 20 rounds of build/release (as ./ov.sh test builds it). The load is a cold Release
# build of build/stress-load, compiled again from scratch whenever it ends (no compiler cache).
# OV_JOBS=N sets the core count it counts with (default: nproc). Ends 0 when every round passed.
set -euo pipefail
cd "$(dirname "$0")/../.."
rounds=${1:-20}
dir=${2:-build/release}
cores=${OV_JOBS:-$(nproc)}
load=build/stress-load
log=$dir/stress
if [ ! -f "$dir/CTestTestfile.cmake" ]; then
  echo "StressTests.sh: $dir has no tests; build it first (./ov.sh test builds build/release)" >&2
  exit 2
fi
mkdir -p "$log"

cmake -S . -B "$load" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOV_TESTS=ON >/dev/null
setsid bash -c "while :; do ninja -C '$load' -t clean >/dev/null; CCACHE_DISABLE=1 ninja -C '$load' -j$cores >/dev/null 2>&1 || true; done" &
load_pid=$!
trap 'kill -- -$load_pid 2>/dev/null || true' EXIT
# Let the load reach every core before the first round.
sleep 20

start=$(date +%s)
for ((round = 1; round <= rounds; ++round)); do
  t0=$(date +%s)
  rc=0
  ALSOFT_DRIVERS=null ctest --test-dir "$dir" -j$((cores * 4)) --output-on-failure >"$log/round-$round.log" 2>&1 || rc=$?
  summary=$(grep -E 'tests passed|tests failed' "$log/round-$round.log" | tail -1)
  echo "stress: round $round/$rounds: $summary ($(($(date +%s) - t0)) s, load $(cut -d' ' -f1 /proc/loadavg))"
  if [ $rc -ne 0 ]; then
    sed -n '/The following tests FAILED/,$p' "$log/round-$round.log"
    echo "stress: failed in round $round after $((round - 1)) passes; the log is $log/round-$round.log"
    exit 1
  fi
done
echo "stress: $rounds consecutive passes at -j$((cores * 4)) under a full load, $(($(date +%s) - start)) s"
