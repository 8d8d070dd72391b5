#!/usr/bin/env bash
# Runs every fuzz target of a sanitizer build from its seed inputs, side by side, as many at a
# time as cores and memory allow.
#   Tools/Fuzz/FuzzRun.sh [build dir] [seconds per target]
# defaults: build/sanitize (as ./ov.sh test builds it) and 240 s, a longer run than the test
# command's, for a person to start. OV_JOBS=N limits the targets run at a time (default: the
# core count). ov.sh test sources this file for its fuzz phase.

fuzz_one() { # dir, name, seed folder, seconds: runs one fuzz target from its seed inputs
  local dir=$1 name=$2 corpus=$3 seconds=$4 work rc=0
  # Without its own folder (a full disk) the seeds would be copied to the root.
  if ! work=$(mktemp -d) || [ ! -d "$work" ]; then
    echo "fuzz: $name: no folder for its inputs (is the disk full?)" >"$dir/$name.log"
    return 1
  fi
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
  "$dir/bin/$name" -max_total_time="$seconds" -rss_limit_mb=4096 -timeout=10 "$work" >"$dir/$name.log" 2>&1 || rc=$?
  rm -rf "$work"
  return $rc
}

fuzz_slots() { # jobs: how many targets run at a time; each may take up to its 4 GiB RSS limit
  local jobs=$1 mem_gb slots
  mem_gb=$(awk '/^MemTotal:/ { print int($2 / 1048576) }' /proc/meminfo)
  slots=$((mem_gb / 4 < jobs ? mem_gb / 4 : jobs))
  [ "$slots" -ge 1 ] || slots=1
  echo "$slots"
}

fuzz_all() { # dir, seconds per target, jobs: every target of dir/fuzz-targets.txt
  local dir=$1 seconds=$2 slots name corpus fail=0
  slots=$(fuzz_slots "$3")
  local -A names=()
  while IFS='|' read -r name corpus; do
    [ -n "$name" ] || continue
    if [ ${#names[@]} -ge "$slots" ]; then fuzz_reap "$dir" || fail=1; fi
    fuzz_one "$dir" "$name" "$corpus" "$seconds" &
    names[$!]=$name
  done < "$dir/fuzz-targets.txt"
  while [ ${#names[@]} -gt 0 ]; do fuzz_reap "$dir" || fail=1; done
  return $fail
}

fuzz_reap() { # dir: waits for one fuzz target of fuzz_all's names and reports it
  local dir=$1 pid rc=0
  wait -n -p pid || rc=$?
  local name=${names[$pid]}
  unset "names[$pid]"
  if [ $rc -eq 0 ]; then echo "fuzz: $name passed"; else echo "fuzz: $name FAILED"; tail -40 "$dir/$name.log"; fi
  return $rc
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  dir=${1:-build/sanitize} seconds=${2:-240}
  if [ ! -f "$dir/fuzz-targets.txt" ]; then
    echo "FuzzRun.sh: $dir has no fuzz targets; build it first (./ov.sh test builds build/sanitize)" >&2
    exit 2
  fi
  fuzz_all "$dir" "$seconds" "${OV_JOBS:-$(nproc)}"
fi
