#!/usr/bin/env bash
# The wall check against small trees with breaches planted in them: each case
# names the files it adds to a clean tree and whether the check must pass.
# Usage: CheckWallsTest.sh <CheckWalls.sh>
set -uo pipefail
check=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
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

# Prints "passed: <name>" or "FAILED: <name>" with the check's output.
verdict() { # name, pass|fail, lines the output must hold ("" for none), exit status, output
  local missing=0 needle
  while IFS= read -r needle; do
    [ -n "$needle" ] && ! grep -qF -- "$needle" <<<"$5" && missing=1
  done <<<"$3"
  if { [ "$2" = pass ] && [ "$4" -ne 0 ]; } || { [ "$2" = fail ] && [ "$4" -ne 1 ]; } || [ $missing -ne 0 ]; then
    echo "FAILED: $1 (exit $4)"
    echo "$5" | sed 's/^/    /'
  else
    echo "passed: $1"
  fi
}

plant() { # tree, then file=content pairs: each content added to its file
  local dir=$1 pair
  shift
  for pair in "$@"; do
    mkdir -p "$dir/$(dirname "${pair%%=*}")"
    printf '%b\n' "${pair#*=}" >>"$dir/${pair%%=*}"
  done
}

expect_one() { # name, pass|fail, lines the output must hold ("" for none), then file=content pairs
  local name=$1 want=$2 text=$3 dir out
  shift 3
  dir=$(mktemp -d)
  cp -R "$clean/." "$dir"
  plant "$dir" "$@"
  out=$("$check" "$dir" 2>&1)
  verdict "$name" "$want" "$text" $? "$out"
  rm -rf "$dir"
}

# The cases run three at a time, each into its own file of results.
results=$(mktemp -d)
clean=$(mktemp -d)
documented=$(mktemp -d)
trap 'rm -rf "$results" "$clean" "$documented"' EXIT
clean_tree "$clean"
cases=0
spawn() {
  cases=$((cases + 1))
  "$@" >"$results/$(printf %03d $cases)" 2>&1 &
  while [ "$(jobs -rp | wc -l)" -ge 3 ]; do wait -n; done
}
expect() { spawn expect_one "$@"; }
table_case() { spawn table_one "$@"; }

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
  "cycle: these 3 modules include one another: Ov/Ui Ov/Ui/Game/Controls Ov/Ui/Game" \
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

# UI message ids: one header line names each, everything else uses the name.
expect "a UI message named once and used by name, beside flags of that form" pass "walls: no breach" \
  'Ov/Chat/Chat.h=enum : u32 {\n    CHAT_UI_MSG_LINE = 0x10000021,  // {channel}\n};\nconstexpr u32 CHAT_FLAG_HIGH = 0x10000000;' \
  'Ov/Chat/Chat.cpp=u32 caps = 0x10000000 | 0x2000;\nu32 wide = 0x100000210;\nu32 id = CHAT_UI_MSG_LINE;'
expect "a second name for a UI message id" fail \
  "Ov/Ui/Ui.h:3: UI_MSG_WALK_PLAYER names UI message 0x10000021 again: CHAT_UI_MSG_LINE (Ov/Chat/Chat.h:3) names it" \
  'Ov/Chat/Chat.h=constexpr u32 CHAT_UI_MSG_LINE = 0x10000021;' 'Ov/Ui/Ui.h=constexpr u32 UI_MSG_WALK_PLAYER = 0x10000021;'
expect "a UI message id as a number outside its header line" fail \
  "Ov/Ui/UiApi.cpp:1: UI message 0x1000002A as a number" \
  'Ov/Chat/Chat.h=constexpr u32 CHAT_UI_MSG_LINE = 0x1000002A;' 'Ov/Ui/UiApi.cpp=case 0x1000002a: break;'
expect "a UI message id in a comment and in a test's string" fail \
  "Ov/Chat/Chat.cpp:1: UI message 0x10000021 as a number
Tests/Ov/Chat/ChatTest.cpp:1: UI message 0x10000021 as a number" \
  'Ov/Chat/Chat.h=constexpr u32 CHAT_UI_MSG_LINE = 0x10000021;' 'Ov/Chat/Chat.cpp=// broadcasts 0x10000021 {channel}' \
  'Tests/Ov/Chat/ChatTest.cpp=EXPECT_EQ(log[0], "0x10000021 {7}");'
expect "a test names a UI message id of its own" fail "Tests/Ov/Chat/ChatTest.h:1: UI message 0x10000021 as a number" \
  'Tests/Ov/Chat/ChatTest.h=constexpr u32 UI_MSG_LINE = 0x10000021;'

if out=$("$check" --layers "$clean") &&
   grep -qx 'Ov/Ui/Game/Controls Ov kit' <<<"$out" && grep -qx 'Ov/Ui/Game/Interact Ov screens' <<<"$out" &&
   grep -qx 'Engine/Model Engine -' <<<"$out" && ! grep -q StandIn <<<"$out"; then
  echo "passed: --layers names the layers of every module"
else
  echo "FAILED: --layers names the layers of every module"
  echo "$out" | sed 's/^/    /'
  fails=$((fails + 1))
fi

# The module table of docs/ARCHITECTURE.md, written from a small tree.
table=$(dirname "$check")/ModuleTable.sh
cp -R "$clean/." "$documented"
mkdir -p "$documented/docs" "$documented/cmake"
printf '%s\n' '# Modules' '<!-- The module table is written by Tools/CheckWalls/ModuleTable.sh: edit Tools/CheckWalls/Modules.txt, then run it. -->' \
  '<!-- End of the written module table. -->' 'Prose after it.' >"$documented/docs/ARCHITECTURE.md"
printf '%s\n' 'ov_service(GmView      STANDIN Ov::OvGmViewStandIn  FAKE OvFakeGmView)' \
  'ov_service(GmInteract  STANDIN Ov::OvGmInteractStandIn)' 'ov_service(Chat REAL Ov::OvChat FAKE OvFakeChat)' \
  >"$documented/cmake/OvServices.cmake"
printf '%s\n' '# folder | API | files' 'Base/Rtl | `Str` | `Rtl`' 'Engine/Frame | `Frame` | `Fr`' 'Engine/Controls | `Ctl` | `Ctl`' \
  'Engine/Model | `Model` | `Mdl`' 'Net/Msg | `Msg` | `Msg`' 'Ov/Chat | `Chat` | `Chat`' 'Ov/Ui | `Ui` | `Ui`' \
  'Ov/Ui/Game/Controls | `GmApi` | `Gm`' 'Ov/Ui/Char | `UiCh` | `UiCh`' 'Ov/Ui/Pregame | `UiPregame` | `UiPregame`' \
  'Ov/Ui/Game/CharCreate | `UiCharCreate` | `Cr`' 'Ov/Ui/Game | `Gm` (`Gm.h`) | `Gm`' 'Ov/Ui/Game/Interact | `GmSk` | `GmSk`' \
  'Ov/Main | `Main` | `Main`' >"$documented/Tools/CheckWalls/Modules.txt"
# What those lines name: each module's header declares its names, and a file
# bears each file prefix.
for pair in 'Base/Rtl/Rtl.h=void StrCopy();' 'Engine/Frame/Frame.h=void FrameCreate();' \
  'Engine/Controls/Controls.h=void CtlCreate();' 'Engine/Controls/CtlButton.cpp=#include "Engine/Controls/Controls.h"' \
  'Engine/Model/Model.h=void ModelCreate();' 'Engine/Model/StandIn/MdlStandInApi.cpp=#include "Engine/Model/Model.h"' \
  'Net/Msg/Msg.h=void MsgSend();' 'Ov/Ui/Ui.h=void UiStart();' 'Ov/Ui/Game/Controls/GmApi.h=void GmApiInit();' \
  'Ov/Ui/Char/UiChar.h=void UiChInfoShow();' 'Ov/Ui/Pregame/UiPregame.h=void UiPregameOpen();' \
  'Ov/Ui/Game/CharCreate/CharCreate.h=void UiCharCreateOpen();' 'Ov/Ui/Game/CharCreate/CrSex.cpp=#include "CharCreate.h"' \
  'Ov/Ui/Game/Gm.h=void GmViewOpen();' 'Ov/Ui/Game/Interact/GmSkill.h=void GmSkGetName();' 'Ov/Main/Main.h=void MainRun();'; do
  printf '%s\n' "${pair#*=}" >>"$documented/${pair%%=*}"
done
if ! "$table" "$documented" >/dev/null 2>&1; then
  echo "FAILED: the module table of a small tree is written"
  fails=$((fails + 1))
fi

# A command changes the tree, or tests the written table: its failure fails the case.
table_one() { # name, pass|fail, lines the output must hold, then the command, run in the tree
  local name=$1 want=$2 text=$3 dir out
  shift 3
  dir=$(mktemp -d)
  cp -R "$documented/." "$dir"
  if out=$(cd "$dir" && eval "$*" 2>&1); then
    out=$("$check" "$dir" 2>&1)
    verdict "$name" "$want" "$text" $? "$out"
  else
    echo "FAILED: $name (its command failed)"
    echo "$out" | sed 's/^/    /'
  fi
  rm -rf "$dir"
}

table_case "the written table: libraries, stand-ins, layers, prefixes and slots" pass \
  "walls: no breach" \
  'grep -qxF "| \`Ov/Ui/Game\` | stand-in \`Ov::OvGmViewStandIn\` | Ov | screens | \`Gm\` (\`Gm.h\`) | \`Gm\` | GmView (its stand-in) |" docs/ARCHITECTURE.md &&
   grep -qxF "| \`Ov/Chat\` | \`Ov::OvChat\` | Ov | clients | \`Chat\` | \`Chat\` | Chat |" docs/ARCHITECTURE.md &&
   grep -qxF "Prose after it." docs/ARCHITECTURE.md'
table_case "one changed cell names its module" fail \
  "docs/ARCHITECTURE.md: the module table has a row for Ov/Ui/Char that differs from the tree" \
  'sed -i "s/^| \`Ov\/Ui\/Char\` \(.*\) | screens |/| \`Ov\/Ui\/Char\` \1 | kit |/" docs/ARCHITECTURE.md'
table_case "a module without a row" fail "docs/ARCHITECTURE.md: the module table has no row for module Ov/Trade" \
  'mkdir Ov/Trade && echo "ov_add_library(OvTrade ALIAS Ov::OvTrade SOURCES Trade.cpp)" >Ov/Trade/CMakeLists.txt &&
   echo "Ov/Trade | \`TradeMsg\` | \`TradeMsg\`" >>Tools/CheckWalls/Modules.txt'
table_case "a row of no module" fail "the module table has a row for Ov/Ui/Pregame, which is no module" \
  'rm Ov/Ui/Pregame/CMakeLists.txt && sed -i "/^Ov\/Ui\/Pregame /d" Tools/CheckWalls/Modules.txt'
table_case "a module without a description" fail "Tools/CheckWalls/Modules.txt: Ov/Chat has no line" \
  'sed -i "/^Ov\/Chat /d" Tools/CheckWalls/Modules.txt'
table_case "an API prefix of two modules with no owner note" fail \
  "Tools/CheckWalls/Modules.txt: the API prefix Gm is in \`Ov/Ui/Game/Controls\`, \`Ov/Ui/Game\`" \
  'sed -i "s/^Ov\/Ui\/Game\/Controls | \`GmApi\`/Ov\/Ui\/Game\/Controls | \`Gm\`/" Tools/CheckWalls/Modules.txt'
table_case "an API prefix of two modules with its owner note" pass "walls: no breach" \
  'sed -i "s/^Ov\/Ui\/Game\/Controls | \`GmApi\`/Ov\/Ui\/Game\/Controls | \`Gm\`/" Tools/CheckWalls/Modules.txt &&
   echo "@owns Gm | \`Ov/Ui/Game\` owns \`GmView*\`, the rest \`GmApi*\`" >>Tools/CheckWalls/Modules.txt &&
   "'"$table"'" . 2>/dev/null &&
   grep -qxF -- "- \`Gm\` (\`Ov/Ui/Game/Controls\`, \`Ov/Ui/Game\`): \`Ov/Ui/Game\` owns \`GmView*\`, the rest \`GmApi*\`" docs/ARCHITECTURE.md'
table_case "a file prefix of two modules is reported" pass \
  "note: the file prefix Gm is used by \`Ov/Ui/Game/Controls\`, \`Ov/Ui/Game\`"

# The prose cells of the module table name what exists. Each case gives the
# line of Net/Msg in Modules.txt and the files it adds; the table is written
# again, so a failure is the prose cell's alone.
prose_one() { # name, pass|fail, lines the output must hold, the line of Net/Msg, then file=content pairs
  local name=$1 want=$2 text=$3 line=$4 dir out
  shift 4
  dir=$(mktemp -d)
  cp -R "$documented/." "$dir"
  plant "$dir" "$@"
  LINE=$line awk '/^Net\/Msg / { print ENVIRON["LINE"]; next } { print }' "$dir/Tools/CheckWalls/Modules.txt" >"$dir/line"
  mv "$dir/line" "$dir/Tools/CheckWalls/Modules.txt"
  "$table" "$dir" 2>/dev/null
  out=$("$check" "$dir" 2>&1)
  verdict "$name" "$want" "$text" $? "$out"
  rm -rf "$dir"
}
prose_case() { spawn prose_one "$@"; }
private='Net/Msg/Private/MsgQueue.h=void IMsgQueuePush();'
prose_case "prose: names, headers, folders, libraries, programs and slots that exist" pass "walls: no breach" \
  'Net/Msg | `Msg*`, `IMsgQueue` (`Private/MsgQueue.h`), `Rtl::StrCopy` (`Base/Rtl/Rtl.h`); library `Ov::NetMsg`, program `OvMsgDump`, service `GmInteract`; in `Net/Msg/Private/` | `Msg`, `MsgQueue.h`' \
  "$private" 'Net/Msg/CMakeLists.txt=ov_add_tool(OvMsgDump SOURCES MsgDump.cpp)'
for bad in \
  'an API word no header declares|`MsgGone`|`MsgGone` starts no name that a public header of Net/Msg or a header the cell names declares' \
  'a name only a private header declares|`IMsgQueue`|`IMsgQueue` starts no name' \
  'a name declared in another module|`StrCopy`|`StrCopy` starts no name' \
  'a header that is not there|`Msg` (`MsgGone.h`)|`MsgGone.h` is no file of Net/Msg, of a folder above it or of a folder the cell names' \
  'a header of another module without its folder|`Str` (`Rtl.h`)|`Rtl.h` is no file of Net/Msg' \
  'a path that is not there|`Msg` (`Net/Gone/`)|`Net/Gone/` is no file or folder, from the top or from Net/Msg' \
  'a library that is not there|`Msg`, library `Ov::NetMsgGone`|`Ov::NetMsgGone` is no library'; do
  IFS='|' read -r what api needle <<<"$bad"
  prose_case "prose: $what" fail "Tools/CheckWalls/Modules.txt: Net/Msg: $needle" "Net/Msg | $api | \`Msg\`" "$private"
done
prose_case "prose: a file prefix no file bears" fail "Tools/CheckWalls/Modules.txt: Net/Msg: \`Mg\` starts the name of no file of Net/Msg" \
  'Net/Msg | `Msg` | `Mg`'

# The clients stand in an order: each includes only those before it.
order_one() { # name, pass|fail, lines the output must hold, then file=content pairs
  local name=$1 want=$2 text=$3 dir out
  shift 3
  dir=$(mktemp -d)
  cp -R "$clean/." "$dir"
  sed -i 's|^clients Ov$|clients ordered Ov Ov/Lang Ov/Chat|' "$dir/Tools/CheckWalls/InnerLayers.txt"
  mod "$dir" Ov/Lang Lang.h
  plant "$dir" "$@"
  out=$("$check" "$dir" 2>&1)
  verdict "$name" "$want" "$text" $? "$out"
  rm -rf "$dir"
}
order_case() { spawn order_one "$@"; }
order_case "order: a client includes one before it" pass "walls: no breach" 'Ov/Chat/Chat.cpp=#include "Ov/Lang/Lang.h"'
order_case "order: a client includes one after it" fail \
  "Ov/Lang/Lang.cpp:1: includes Ov/Chat/Chat.h, of Ov/Chat, which stands after Ov/Lang in the order of the clients" \
  'Ov/Lang/Lang.cpp=#include "Ov/Chat/Chat.h"'
order_case "order: an unlisted client includes a listed one" fail \
  "includes Ov/Lang/Lang.h, of Ov/Lang, which stands after Ov in the order of the clients" \
  'Ov/Party/CMakeLists.txt=ov_add_library(OvParty ALIAS Ov::OvParty SOURCES Party.cpp)' 'Ov/Party/Party.cpp=#include "Ov/Lang/Lang.h"'
order_case "order: a listed exception" pass "walls: no breach" 'Ov/Lang/Lang.cpp=#include "Ov/Chat/Chat.h"' \
  'Tools/CheckWalls/LayerExceptions.txt=Ov/Lang/Lang.cpp Ov/Chat/Chat.h  # why it may'
order_case "order: tests include any client" pass "walls: no breach" 'Tests/Ov/Lang/LangTest.cpp=#include "Ov/Chat/Chat.h"'

wait
cat "$results"/*
fails=$((fails + $(cat "$results"/* | grep -c '^FAILED')))
[ $fails -eq 0 ] || { echo "$fails case(s) failed"; exit 1; }
