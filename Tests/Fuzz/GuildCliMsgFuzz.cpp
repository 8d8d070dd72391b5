// The guild client's message handlers behind the game channel's decoder: any
// stream of guild messages, cut into pieces where the input says, is applied
// or dropped without harm, and the client's state reads back whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Fuzz/GuildCliMsgFuzzInit.h"
#include "Fuzz/MsgFuzzPieces.h"
#include "Ov/Guild/Cli/GuildCli.h"

void GuildCliMsgFuzzStaticInit() {
    MsgFuzzInit();
    GuildCliMsgStaticInit();
}

namespace {


// Reads everything the handlers may have changed.
void ReadBack() {
    u32 cursor = 0, count = 0;
    while (GuildCliEnumInvites(&cursor))
        ++count;
    for (u32 kind = 0; kind < GUILD_INVITE_KINDS; ++kind)
        count -= GuildCliGetInviteCount(kind);
    if (count)
        __builtin_trap();
    cursor = 0;
    while (const GuildCliMember* member = GuildCliEnumMembers(&cursor)) {
        if (member->rank >= GUILD_RANKS || GuildCliGetMember(member->slot) != member)
            __builtin_trap();
    }
    for (u32 i = 0; const GuildCliEvent* event = GuildCliGetEvent(i); ++i) {
        if (event->index != i || i >= GUILDCLI_EVENT_CAP)
            __builtin_trap();
    }
    u32 steps = 0;
    for (const GuildCliAllianceEntry* entry = GuildCliEnumAlliance(nullptr); entry && steps < 100000;
         entry = GuildCliEnumAlliance(entry))
        ++steps;
    u32 faction = 0, points = 0;
    GuildCliGetAllianceFaction(&faction, &points);
    GuildCliGetFaction(0, &faction, &points);
    GuildCliGetCape(0);
    GuildCliGetGuildHallMap();
    GuildCliIsPlayerAllianceLeader();
    GuildCliFindHeldLocation(1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MsgFuzzPropContext();
    GuildCliReset();
    MsgFuzzFeedGameChannel(data, size);
    ReadBack();
    return 0;
}
