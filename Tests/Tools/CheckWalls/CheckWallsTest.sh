#!/usr/bin/env bash
# The wall check against small trees with breaches planted in them: each case
# names the files it adds to a clean tree and whether the check must pass.
# Usage: CheckWallsTest.sh <CheckWalls.sh>
set -uo pipefail
check=$1
fails=0

clean_tree() { # dir
  mkdir -p "$1/Base/Rtl" "$1/Engine/Frame" "$1/Engine/Model/StandIn" "$1/Net/Msg" "$1/Tools/CheckWalls"
  echo 'ov_add_library(OvBase ALIAS Ov::Base SOURCES Rtl.cpp)' >"$1/Base/Rtl/CMakeLists.txt"
  echo '#pragma once' >"$1/Base/Rtl/Rtl.h"
  printf '#include "Base/Rtl/Rtl.h"\n' >"$1/Base/Rtl/Rtl.cpp"
  echo 'ov_add_library(OvEngineFrame ALIAS Ov::EngineFrame SOURCES Frame.cpp)' >"$1/Engine/Frame/CMakeLists.txt"
  printf '// Frames; the layout gap was a stand-in once.\n#include "Base/Rtl/Rtl.h"\n' >"$1/Engine/Frame/Frame.cpp"
  echo 'ov_add_stand_in(Model SOURCES ModelStandIn.cpp)' >"$1/Engine/Model/StandIn/CMakeLists.txt"
  echo 'int g_modelStandInCalls;' >"$1/Engine/Model/StandIn/ModelStandIn.cpp"
  echo 'ov_add_library(OvNetMsg ALIAS Ov::NetMsg SOURCES Msg.cpp)' >"$1/Net/Msg/CMakeLists.txt"
  printf '#pragma once\n#include "Engine/Frame/Frame.h"\n' >"$1/Net/Msg/Msg.h"
  echo '#pragma once' >"$1/Engine/Frame/Frame.h"
}

expect() { # name, pass|fail, text the output must hold ("" for none), then file=content pairs
  local name=$1 want=$2 text=$3 dir out rc
  shift 3
  dir=$(mktemp -d)
  clean_tree "$dir"
  local pair
  for pair in "$@"; do
    mkdir -p "$(dirname "$dir/${pair%%=*}")"
    printf '%b\n' "${pair#*=}" >>"$dir/${pair%%=*}"
  done
  out=$("$check" "$dir" 2>&1)
  rc=$?
  if { [ "$want" = pass ] && [ $rc -ne 0 ]; } || { [ "$want" = fail ] && [ $rc -ne 1 ]; } ||
     { [ -n "$text" ] && ! grep -qF -- "$text" <<<"$out"; }; then
    echo "FAILED: $name (exit $rc)"
    echo "$out" | sed 's/^/    /'
    fails=$((fails + 1))
  else
    echo "passed: $name"
  fi
  rm -rf "$dir"
}

expect "a clean tree" pass "walls: no breach"
expect "the engine includes the network layer" fail "includes Net/Msg/Msg.h, a layer above its own" \
  'Engine/Frame/Frame.cpp=#include "Net/Msg/Msg.h"'
expect "the base includes the engine" fail "includes Engine/Frame/Frame.h, a layer above its own" \
  'Base/Rtl/Rtl.cpp=#include "Engine/Frame/Frame.h"'
expect "a listed exception" pass "" \
  'Engine/Frame/Frame.cpp=#include "Net/Msg/Msg.h"' \
  'Tools/CheckWalls/LayerExceptions.txt=Engine/Frame/Frame.cpp Net/Msg/Msg.h  # why it may'
expect "tools include any layer" pass "" 'Tools/Peer/Peer.cpp=#include "Net/Msg/Msg.h"'
expect "a module's own private header" pass "" \
  'Engine/Frame/Private/FrInt.h=#pragma once' 'Engine/Frame/Frame.cpp=#include "Engine/Frame/Private/FrInt.h"'
expect "another module's private header" fail "private to Engine/Frame" \
  'Engine/Frame/Private/FrInt.h=#pragma once' 'Net/Msg/Msg.cpp=#include "Engine/Frame/Private/FrInt.h"'
expect "a tool module's own private header" pass "" \
  'Tools/Peer/CMakeLists.txt=ov_add_library(OvToolsPeer ALIAS Ov::ToolsPeer SOURCES Peer.cpp)' \
  'Tools/Peer/Private/PeerInt.h=#pragma once' 'Tools/Peer/Peer.cpp=#include "PeerInt.h"'
expect "a tool including another module's private header" fail "private to Engine/Frame" \
  'Engine/Frame/Private/FrInt.h=#pragma once' 'Tools/Peer/Peer.cpp=#include "Engine/Frame/Private/FrInt.h"'
expect "a stand-in symbol in a real library" fail "names g_frLayoutGapStandIn" \
  'Engine/Frame/Frame.cpp=float g_frLayoutGapStandIn = 0;'
expect "a stand-in source in a real library's folder" fail "a stand-in source outside a StandIn folder" \
  'Engine/Frame/FrameStandIn.cpp=int g_unused;'
expect "stand-ins named in comments and strings" pass "" \
  'Engine/Frame/Frame.cpp=// g_frLayoutGapStandIn is gone\nconst char* s = "StandIn";'
expect "curl in the HTTPS client" pass "" 'Ov/Net/Cli/Web/GcWeb.cpp=#include <curl/curl.h>'
expect "curl outside the HTTPS client" fail "<curl/curl.h> is a third-party header: only Ov/Net/Cli/Web" \
  'Ov/Net/Cli/GcNet.cpp=#include <curl/curl.h>'

[ $fails -eq 0 ] || { echo "$fails case(s) failed"; exit 1; }
