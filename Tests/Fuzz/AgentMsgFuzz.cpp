// The agent simulation's server messages through the game channel's decoder,
// on the fake map's open plane: any stream, cut into pieces where the input
// says, with a frame of the async world and a command of the player after
// each piece, is taken or dropped without harm. Each input starts from an
// empty world.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "Fuzz/AgentMsgFuzzInit.h"
#include "Fuzz/MsgFuzzPieces.h"
#include "Net/GameLib/GmRules.h"
#include "Engine/Agent/Private/AgentTrack.h"
#include "Net/Msg/Msg.h"

namespace {

void Notify(const AgentNotifyRecord& record) {
    if (!record.agent || record.agent >= AGENT_ID_LIMIT || record.kind >= AGENT_NOTIFY_KINDS)
        __builtin_trap();
}

void Factory(AgentId, u32, u32, AgentNotifyFunc* outNotify, void** outObject, float*, u32*) {
    *outNotify = Notify;
    *outObject = nullptr;
}

// A fresh context on a 4096-unit map.
void NewWorld() {
    if (void* old = PropGet(PROP_SLOT_AGENT))
        AgentContextDestroy(old);
    for (u32 kind = 1; kind < AGENT_MAX_DEF_COUNT; ++kind)
        AgentRegisterDef(kind, Factory);
    AgentSetWorldDims({0, 0, 4096, 4096});
}

// The player at the keys between the pieces: agent 1 is the player's own,
// walked and turned at once in the async world, so that the server's copy of
// it is checked against its path and, when off, every agent goes back to the
// server's copies.
void PlayerStep(u32 step) {
    if (!AgentValidate(1))
        return;
    switch (step % 4) {
    case 0:
        AgentMoveTo(1, {(float)(500 + (step * 137) % 3000), (float)(500 + (step * 251) % 3000), 0, 0}, 1.0f, 1, step);
        break;
    case 1:
        AgentSetFacing(1, {0, 1}, step % 9);
        break;
    case 2:
        AgentStopMovement(1, step);
        break;
    default:
        if (step % 8 == 3)
            AgentResyncAll();
        break;
    }
}

}  // namespace

void AgentMsgFuzzStaticInit() {
    MsgFuzzInit();
    AgentContextStaticInit();
    GmAgentMsgStaticInit();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MsgFuzzPropContext();
    NewWorld();
    MsgTestPipe pipe(MSG_CHANNEL_GAME);
    if (pipe.Open() != 1)
        __builtin_trap();
    AgentSetConnection(pipe.conn);
    u32 step = 0;
    MsgFuzzFeedPieces(data, size, false, [&](const uint8_t* bytes, u32 piece) {
        const u32 taken = pipe.Feed(bytes, piece);
        AgentUpdate(16);
        PlayerStep(step++);
        return taken;
    });
    // Long enough for the silence to be told and every running move to end.
    for (int i = 0; i < 300; ++i)
        AgentUpdate(50);
    AgentSetConnection(nullptr);
    return 0;
}
