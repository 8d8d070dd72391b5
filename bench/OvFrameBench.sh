#!/usr/bin/env bash
# The running demo's frames against a plain GLES loop (OvFrameBenchPreload):
#   bench/OvFrameBench.sh login|selection|town [output file]
# starts Xvfb at 1280 x 720 on $OV_FRAME_BENCH_DISPLAY (default :57), the demo
# (./ov.sh run -windowed) with the preload on llvmpipe with LP_NUM_THREADS
# threads (default 2), goes to the screen with clicks (xdotool), and signals
# the client once the screen is up; the figures go to the output file
# (default: the standard output). The demo's data stay in
# $OV_BENCH_DIR/OvFrameBench (default /tmp); its account state is dropped
# each run, so that the login shows the agreement again.
set -euo pipefail
cd "$(dirname "$0")/.."
screen=${1:-}
case "$screen" in
  login) clicks=() settle=8 ;;
  selection) clicks=("535,617@2") settle=6 ;;
  town) clicks=("535,617@2" "1204,686@5") settle=20 ;;
  *) echo "usage: $0 login|selection|town [output file]" >&2; exit 2 ;;
esac
preload=$PWD/build/release/bench/libOvFrameBenchPreload.so
[ -f "$preload" ] || { echo "$0: build OvFrameBenchPreload first" >&2; exit 1; }
display=${OV_FRAME_BENCH_DISPLAY:-:57}
data=${OV_BENCH_DIR:-/tmp}/OvFrameBench
out=$(mktemp)
mkdir -p "$data"
Xvfb "$display" -screen 0 1280x720x24 >/dev/null 2>&1 &
xvfb=$!
run=
finish() {
  [ -n "$run" ] && kill -TERM -- "-$run" 2>/dev/null || true
  sleep 2
  kill "$xvfb" 2>/dev/null || true
  rm -f "$out"
}
trap finish EXIT
sleep 2
# The client now and then finds no EGL display as it starts: then again.
for attempt in 1 2 3; do
  rm -f "$data/Orvane/DemoState.txt" "$out"
  DISPLAY=$display XDG_DATA_HOME=$data LP_NUM_THREADS=${LP_NUM_THREADS:-2} OV_FRAME_BENCH=$out \
    LD_PRELOAD=$preload setsid ./ov.sh run -windowed -log >"$data/run.log" 2>&1 &
  run=$!
  # The first run writes the data set (about 40 s).
  for _ in $(seq 1 120); do
    pgrep -f "build/release/demo/Ov " >/dev/null && break
    sleep 1
  done
  sleep 12
  grep -q "UI creation failed" "$data/run.log" || break
  kill -TERM -- "-$run" 2>/dev/null || true
  run=
  sleep 2
done
[ -n "$run" ] || { echo "$0: the client did not start (see $data/run.log)" >&2; exit 1; }
for click in "${clicks[@]}"; do
  sleep "${click#*@}"
  xy=${click%@*}
  DISPLAY=$display xdotool mousemove "${xy%,*}" "${xy#*,}" click 1
done
sleep "$settle"
kill -USR1 "$(pgrep -f "build/release/demo/Ov " -n)"
for _ in $(seq 1 600); do
  [ -s "$out" ] && break
  sleep 1
done
sleep 1
if [ -n "${2:-}" ]; then cp "$out" "$2"; else cat "$out"; fi
