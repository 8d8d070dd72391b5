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
  printf '#pragma once\n#include "Base/Rtl/Rtl.h"\n' >"$1/Net/Msg/Msg.h"
  echo '#pragma once' >"$1/Engine/Frame/Frame.h"
  mod "$1" Engine/Controls Controls.h '#include "Engine/Frame/Frame.h"'
  # Ov in inner layers: a client, the kit (one part of it inside a screen's
  # folder), three screens (one only a stand-in) and the top.
  printf '%s\n' 'clients Ov' 'kit Ov/Ui Ov/Ui/Game/Controls' \
    'screens peers Ov/Ui/Char Ov/Ui/Pregame Ov/Ui/Game/CharCreate Ov/Ui/Game' 'main Ov/Main' \
    >"$1/Tools/CheckWalls/InnerLayers.txt"
  mod "$1" Ov/Chat Chat.h
  mod "$1" Ov/Ui Ui.h '#include "Ov/Chat/Chat.h"'
  mod "$1" Ov/Ui/Game/Controls GmApi.h '#include "Ov/Ui/Ui.h"'
  mod "$1" Ov/Ui/Char UiChar.h '#include "Ov/Ui/Ui.h"'
  mod "$1" Ov/Ui/Pregame UiPregame.h '#include "Ov/Ui/Game/Controls/GmApi.h"'
  mod "$1" Ov/Ui/Game/CharCreate CharCreate.h '#include "Ov/Ui/Ui.h"'
  mkdir -p "$1/Ov/Ui/Game/StandIn" "$1/Ov/Ui/Game/Interact/StandIn"
  echo 'ov_add_stand_in(GmView SOURCES GmViewStand.cpp)' >"$1/Ov/Ui/Game/StandIn/CMakeLists.txt"
  echo 'ov_add_stand_in(GmInteract SOURCES GmConfirm.cpp)' >"$1/Ov/Ui/Game/Interact/StandIn/CMakeLists.txt"
  printf '#pragma once\n#include "Ov/Ui/Game/Controls/GmApi.h"\n' >"$1/Ov/Ui/Game/Gm.h"
  mod "$1" Ov/Main Main.cpp '#include "Ov/Ui/Char/UiChar.h"' '#include "Ov/Ui/Game/Gm.h"' '#include "Ov/Chat/Chat.h"'
}

mod() { # tree, folder, file, its lines: a module of one file
  local dir=$1/$2 lib=${2//\//} name=$3
  shift 3
  mkdir -p "$dir"
  echo "ov_add_library(Ov$lib ALIAS Ov::$lib SOURCES $name)" >"$dir/CMakeLists.txt"
  { [[ $name == *.h ]] && echo '#pragma once'; printf '%s\n' "$@"; } >"$dir/$name"
}

expect() { # name, pass|fail, lines the output must hold ("" for none), then file=content pairs
  local name=$1 want=$2 text=$3 dir out rc
  shift 3
  dir=$(mktemp -d)
  cp -R "$clean/." "$dir"
  local pair
  for pair in "$@"; do
    mkdir -p "$dir/$(dirname "${pair%%=*}")"
    printf '%b\n' "${pair#*=}" >>"$dir/${pair%%=*}"
  done
  out=$("$check" "$dir" 2>&1)
  rc=$?
  local missing=0 needle
  while IFS= read -r needle; do
    [ -n "$needle" ] && ! grep -qF -- "$needle" <<<"$out" && missing=1
  done <<<"$text"
  if { [ "$want" = pass ] && [ $rc -ne 0 ]; } || { [ "$want" = fail ] && [ $rc -ne 1 ]; } || [ $missing -ne 0 ]; then
    echo "FAILED: $name (exit $rc)"
    echo "$out" | sed 's/^/    /'
    fails=$((fails + 1))
  else
    echo "passed: $name"
  fi
  rm -rf "$dir"
}

clean=$(mktemp -d)
trap 'rm -rf "$clean"' EXIT
clean_tree "$clean"

expect "a clean tree, with the layer of every module" pass "walls: no breach
  Engine: Engine/Controls Engine/Frame Engine/Model
  Ov clients: Ov/Chat
  Ov kit: Ov/Ui Ov/Ui/Game/Controls
  Ov screens (peers): Ov/Ui/Char Ov/Ui/Game Ov/Ui/Game/CharCreate Ov/Ui/Game/Interact Ov/Ui/Pregame
  Ov main: Ov/Main"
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

# The inner layers of Ov and its screens as peers.
expect "a client includes a screen" fail \
  "Ov/Chat/Chat.cpp:1: includes Ov/Ui/Char/UiChar.h, an inner layer above its own (clients < screens)" \
  'Ov/Chat/Chat.cpp=#include "Ov/Ui/Char/UiChar.h"'
expect "the kit inside a screen's folder includes the screen" fail \
  "includes Ov/Ui/Game/Gm.h, an inner layer above its own (kit < screens)" \
  'Ov/Ui/Game/Controls/GmApi.cpp=#include "Ov/Ui/Game/Gm.h"'
expect "the kit includes the top" fail "an inner layer above its own (kit < main)" \
  'Ov/Ui/UiApi.cpp=#include "Ov/Main/Main.h"' 'Ov/Main/Main.h=#pragma once'
expect "a screen includes another screen" fail \
  "Ov/Ui/Char/UiChar.cpp:1: includes Ov/Ui/Pregame/UiPregame.h, of Ov/Ui/Pregame: the screens Ov/Ui/Char and Ov/Ui/Pregame never include one another" \
  'Ov/Ui/Char/UiChar.cpp=#include "Ov/Ui/Pregame/UiPregame.h"'
expect "a screen inside another screen's folder includes it" fail \
  "the screens Ov/Ui/Game/CharCreate and Ov/Ui/Game never include one another" \
  'Ov/Ui/Game/CharCreate/CrSex.cpp=#include "Ov/Ui/Game/Gm.h"'
expect "a screen's own inner folder includes the screen" pass "" \
  'Ov/Ui/Game/Interact/StandIn/GmConfirm.cpp=#include "Ov/Ui/Game/Gm.h"'
expect "tests include any inner layer" pass "" \
  'Tests/Ov/Chat/ChatTest.cpp=#include "Ov/Ui/Char/UiChar.h"\n#include "Ov/Main/Main.h"' 'Ov/Main/Main.h=#pragma once'
expect "a listed inner exception" pass "" \
  'Ov/Ui/Char/UiChar.cpp=#include "Ov/Ui/Pregame/UiPregame.h"' \
  'Tools/CheckWalls/LayerExceptions.txt=Ov/Ui/Char/UiChar.cpp Ov/Ui/Pregame/UiPregame.h  # being removed'
expect "a listed private exception" pass "" \
  'Engine/Frame/Private/FrInt.h=#pragma once' 'Net/Msg/Msg.cpp=#include "Engine/Frame/Private/FrInt.h"' \
  'Tools/CheckWalls/LayerExceptions.txt=Net/Msg/Msg.cpp Engine/Frame/Private/FrInt.h  # being removed'
expect "an exception that allows nothing is named" pass \
  'note: Tools/CheckWalls/LayerExceptions.txt: "Ov/Ui/Char/UiChar.h Ov/Ui/Ui.h" allows nothing now' \
  'Tools/CheckWalls/LayerExceptions.txt=Ov/Ui/Char/UiChar.h Ov/Ui/Ui.h  # a screen may use the kit anyway'

# Module cycles.
expect "the frames include the controls, which include the frames" fail \
  "cycle: these 2 modules include one another: Engine/Controls Engine/Frame
    Engine/Controls -> Engine/Frame: Engine/Controls/Controls.h:2 includes Engine/Frame/Frame.h
    Engine/Frame -> Engine/Controls: Engine/Frame/Frame.cpp:3 includes Engine/Controls/Controls.h" \
  'Engine/Frame/Frame.cpp=#include "Engine/Controls/Controls.h"'
expect "a cycle through three modules and a stand-in's folder" fail \
  "cycle: these 3 modules include one another: Ov/Ui Ov/Ui/Game Ov/Ui/Game/Controls" \
  'Ov/Ui/UiApi.cpp=#include "Ov/Ui/Game/Gm.h"' \
  'Tools/CheckWalls/LayerExceptions.txt=Ov/Ui/UiApi.cpp Ov/Ui/Game/Gm.h  # the inner layers let it by'
expect "a listed cycle" pass "" \
  'Engine/Frame/Frame.cpp=#include "Engine/Controls/Controls.h"' \
  'Tools/CheckWalls/CycleExceptions.txt=Engine/Controls Engine/Frame  # being removed'
expect "a cycle longer than the listed one" fail "cycle: these 3 modules include one another" \
  'Engine/Frame/Frame.cpp=#include "Engine/Controls/Controls.h"' \
  'Engine/Controls/Controls.h=#include "Engine/Model/Model.h"' \
  'Engine/Model/Model.h=#include "Engine/Frame/Frame.h"' \
  'Tools/CheckWalls/CycleExceptions.txt=Engine/Controls Engine/Frame  # being removed'
expect "a listed cycle that is gone is named" pass \
  "note: Tools/CheckWalls/CycleExceptions.txt: Engine/Controls Engine/Frame is no cycle now" \
  'Tools/CheckWalls/CycleExceptions.txt=Engine/Controls Engine/Frame  # being removed'
expect "tests and tools include one another in a cycle" pass "" \
  'Tools/Peer/CMakeLists.txt=ov_add_library(OvToolsPeer ALIAS Ov::ToolsPeer SOURCES Peer.cpp)' \
  'Tools/Peer/Peer.h=#include "Tests/Engine/Frame/FrameTest.h"' \
  'Tests/Engine/Frame/FrameTest.h=#include "Tools/Peer/Peer.h"'

if out=$("$check" --layers "$clean") &&
   grep -qx 'Ov/Ui/Game/Controls Ov kit' <<<"$out" && grep -qx 'Ov/Ui/Game/Interact Ov screens' <<<"$out" &&
   grep -qx 'Engine/Model Engine -' <<<"$out" && ! grep -q StandIn <<<"$out"; then
  echo "passed: --layers names the layers of every module"
else
  echo "FAILED: --layers names the layers of every module"
  echo "$out" | sed 's/^/    /'
  fails=$((fails + 1))
fi

[ $fails -eq 0 ] || { echo "$fails case(s) failed"; exit 1; }
