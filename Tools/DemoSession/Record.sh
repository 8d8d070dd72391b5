#!/usr/bin/env bash
# Records the demo session anew, for when the client's behaviour changes on
# purpose: builds what the session needs in build/release, runs the session
# case of OvMainDemoSessionTest (its own Xvfb, the loopback peers, the
# program with recording on, the session's input through XTest) and writes
# the recording and the position the character reached into
# Tests/Ov/Main/DemoSession/. The account's password is given as an option,
# which no recording holds, and never typed.
#
# Usage: Tools/DemoSession/Record.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
top=$PWD
rel=build/release
jobs=${OV_JOBS:-$(nproc)}
[ -f "$rel/build.ninja" ] ||
  cmake -S . -B "$rel" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOV_TESTS=ON -DOV_WERROR=ON >/dev/null
ninja -C "$rel" -j"$jobs" OvMainDemoSessionTest OvDemoSession OvDataSet OvFileServerPeer OvServerPeer OvPortalPeer
# The world's data set, as the test run writes it for every end-to-end case.
ALSOFT_DRIVERS=null ctest --test-dir "$rel" -R '^OvDataSets$' --output-on-failure >/dev/null
out="$top/Tests/Ov/Main/DemoSession"
mkdir -p "$out"
OV_DEMO_SESSION_RECORD="$out" OV_TEST_DATA_SETS="$top/$rel/Tests/Ov/Main/DataSets" ALSOFT_DRIVERS=null \
  "$rel/bin/OvMainDemoSessionTest" --gtest_filter='MainDemoSession.RecordTheSession'
echo "recorded: $out/DemoSession.rec ($(stat -c %s "$out/DemoSession.rec") bytes), $(cat "$out/DemoSession.position")"
