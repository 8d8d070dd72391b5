// The gadget client's server messages 0x107 to 0x115 through the game
// channel's decoder: any stream, cut into pieces where the input says, is
// handled or refused without harm, with gadget agents of the table's first
// entries and of one past it standing in the world, and a map present or not
// as the input's last byte chooses. The dialog text never passes its cap.
#include <cstddef>
#include <cstdint>

// The start-up's declaration comes before the fuzz start-up that calls it.
#include "Fuzz/GadgetMsgHandlersFuzzInit.h"

#include "Engine/Event/Event.h"
#include "Fakes/FakeAgent.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeMap.h"
#include "Fakes/FakeMissionCli.h"
#include "Fuzz/FuzzFrames.h"
#include "Fuzz/MsgFuzzPieces.h"
#include "Ov/Gadget/GadgetCli.h"
#include "Ov/Gadget/GadgetMsg.h"

void GadgetMsgHandlersFuzzStaticInit() {
    MsgFuzzInit();
    EventStaticInit();
    GadgetMsgStaticInit();
}

namespace {

constexpr u32 AGENTS[] = {10, 11, 12};
constexpr u32 TEAM = 0x41424344;

void AddAgents(u32 choice) {
    for (u32 i = 0; i < 3; ++i) {
        FakeAgentRec rec;
        rec.id = AGENTS[i];
        rec.definition = OV_AGENTDEF_GADGET;
        FakeAgentCreate(rec, i < 2 ? (choice >> i) & 1 : GADGET_TABLE_MAX);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first use of the gadget client's slot object in the frames'
    // property context registers the gadget kinds.
    FuzzFramesStart(1);
    GadgetEntry entry;
    GadgetCliGetGadget(0, &entry);
    FakeMissionCliGet().teams[TEAM] = {1};
    const u32 choice = size ? data[size - 1] : 0;
    FakeMapGet().created = (choice >> 2) & 1;
    AddAgents(choice);
    MsgTestPipe pipe(MSG_CHANNEL_GAME);
    if (pipe.Open() != 1)
        __builtin_trap();
    MsgFuzzFeedPieces(data, size, false, [&](const uint8_t* bytes, u32 piece) {
        const u32 taken = pipe.Feed(bytes, piece);
        FakeCalls().clear();
        return taken;
    });
    for (u32 agent : AGENTS)
        FakeAgentDestroy(agent);
    FakeCalls().clear();
    FuzzFramesEndInput();
    return 0;
}
