// Scripted gadget client (Ov/Gadget/GadgetCli.h): the gadget table and the
// gadget agents' names and states are the script's; the record operations go
// to FakeCalls ("GadgetCliLaunch 5", "GadgetCliSetColor 5 3",
// "GadgetCliSetName 5 <name>", "GadgetCliSetTeam 5 0x41424344",
// "GadgetCliSetState 5 0x21"). Its message handlers log and drop.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Fakes/FakeCalls.h"
#include "Ov/Gadget/GadgetCli.h"

struct FakeGadgetEntry {
    u32 modelFileId = 0;
    u32 flags = 0;
    u32 scalePercent = 100;
    std::u16string name;
};
struct FakeGadgetCli {
    std::vector<FakeGadgetEntry> table;        // GadgetCliGetGadget by index
    std::map<u32, std::u16string> agentNames;  // GadgetCliAgentGetName; others null
    std::map<u32, u32> states;                 // GadgetCliGetState; others 0
};
// Reset it with FakeGadgetCliGet() = {}.
FakeGadgetCli& FakeGadgetCliGet();
