// The guild client's message descriptors on the game-server channel: the wire
// format both sides must agree on, one array per message.
#include "GuildCliMsgHandlers.h"

#include "Base/Os/OsInit.h"

namespace {

// Client to server.
const u32 s_send179[] = {179, MSG_U32, MSG_S(20)};
const u32 s_send180[] = {180, MSG_U32, MSG_S(20)};
const u32 s_send181[] = {181, MSG_U32, MSG_S(32), MSG_U8};
const u32 s_send182[] = {182, MSG_U32, MSG_B(16), MSG_U8};
const u32 s_send183[] = {183, MSG_U32, MSG_B(16), MSG_U8};
const u32 s_send184[] = {184, MSG_U32, MSG_S(20)};
const u32 s_send185[] = {185, MSG_U32, MSG_U16};
const u32 s_send186[] = {186, MSG_U32, MSG_S(20)};
const u32 s_send187[] = {187, MSG_U32};
const u32 s_send188[] = {188, MSG_U32};
const u32 s_send189[] = {189, MSG_U32, MSG_S(20)};
const u32 s_send190[] = {190, MSG_U32, MSG_S(256)};
const u32 s_send191[] = {191, MSG_U32, MSG_U8, MSG_S(32)};

// Server to client.
const u32 s_recv278[] = {278, MSG_U16, MSG_B(16), MSG_U8, MSG_U32};
const u32 s_recv279[] = {279, MSG_B(16)};
const u32 s_recv280[] = {280, MSG_U16, MSG_B(16), MSG_U8};
const u32 s_recv281[] = {281};
const u32 s_recv282[] = {282, MSG_U16, MSG_U8, MSG_U8, MSG_U32, MSG_S(32), MSG_S(6), MSG_U8, MSG_U8, MSG_U8, MSG_U8,
    MSG_U8, MSG_U16, MSG_U8};
const u32 s_recv283[] = {283, MSG_U32, MSG_U8};
const u32 s_recv284[] = {284};
const u32 s_recv285[] = {285, MSG_U8};
const u32 s_recv286[] = {286, MSG_U16, MSG_U32};
const u32 s_recv287[] = {287, MSG_U32, MSG_S(64)};
const u32 s_recv288[] = {288, MSG_U16, MSG_B(16), MSG_S(32), MSG_S(6), MSG_U8, MSG_U8, MSG_U8, MSG_U8, MSG_U8, MSG_U8,
    MSG_U16, MSG_U8, MSG_U8, MSG_U32, MSG_U8};
const u32 s_recv289[] = {289, MSG_U16, MSG_B(16), MSG_S(32), MSG_S(6), MSG_U8, MSG_U8, MSG_U8, MSG_U8, MSG_U8, MSG_U8,
    MSG_U8, MSG_U16, MSG_U8, MSG_U8, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U8};
const u32 s_recv290[] = {290, MSG_U16, MSG_U8, MSG_U32};
const u32 s_recv291[] = {291, MSG_B(16), MSG_S(32), MSG_S(6), MSG_S(20), MSG_U32, MSG_U32, MSG_U8};
const u32 s_recv292[] = {292, MSG_B(16), MSG_U8};
const u32 s_recv293[] = {293, MSG_U16, MSG_U32};
const u32 s_recv294[] = {294, MSG_U16, MSG_U8};
const u32 s_recv295[] = {295, MSG_S(20), MSG_S(20), MSG_S(20), MSG_S(64), MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U8};
const u32 s_recv296[] = {296, MSG_S(20)};
const u32 s_recv297[] = {297, MSG_S(20)};
const u32 s_recv298[] = {298, MSG_S(20)};
const u32 s_recv299[] = {299, MSG_U32, MSG_S(64)};
const u32 s_recv300[] = {300, MSG_U32, MSG_U32};
const u32 s_recv301[] = {301, MSG_U8};
const u32 s_recv302[] = {302, MSG_U16};
const u32 s_recv303[] = {303, MSG_S(256), MSG_S(20)};
const u32 s_recv304[] = {304, MSG_U16, MSG_U32};
const u32 s_recv305[] = {305};
const u32 s_recv306[] = {306, MSG_U32, MSG_U8};
const u32 s_recv307[] = {307, MSG_U32};
const u32 s_recv308[] = {308};

const MsgSendDef s_send[] = {
    {s_send179, arrsize(s_send179)},
    {s_send180, arrsize(s_send180)},
    {s_send181, arrsize(s_send181)},
    {s_send182, arrsize(s_send182)},
    {s_send183, arrsize(s_send183)},
    {s_send184, arrsize(s_send184)},
    {s_send185, arrsize(s_send185)},
    {s_send186, arrsize(s_send186)},
    {s_send187, arrsize(s_send187)},
    {s_send188, arrsize(s_send188)},
    {s_send189, arrsize(s_send189)},
    {s_send190, arrsize(s_send190)},
    {s_send191, arrsize(s_send191)},
};

// Handlers come from g_guildCliMsgHandlers at registration.
const MsgRecvDef s_recv[] = {
    {s_recv278, arrsize(s_recv278)},
    {s_recv279, arrsize(s_recv279)},
    {s_recv280, arrsize(s_recv280)},
    {s_recv281, arrsize(s_recv281)},
    {s_recv282, arrsize(s_recv282)},
    {s_recv283, arrsize(s_recv283)},
    {s_recv284, arrsize(s_recv284)},
    {s_recv285, arrsize(s_recv285)},
    {s_recv286, arrsize(s_recv286)},
    {s_recv287, arrsize(s_recv287)},
    {s_recv288, arrsize(s_recv288)},
    {s_recv289, arrsize(s_recv289)},
    {s_recv290, arrsize(s_recv290)},
    {s_recv291, arrsize(s_recv291)},
    {s_recv292, arrsize(s_recv292)},
    {s_recv293, arrsize(s_recv293)},
    {s_recv294, arrsize(s_recv294)},
    {s_recv295, arrsize(s_recv295)},
    {s_recv296, arrsize(s_recv296)},
    {s_recv297, arrsize(s_recv297)},
    {s_recv298, arrsize(s_recv298)},
    {s_recv299, arrsize(s_recv299)},
    {s_recv300, arrsize(s_recv300)},
    {s_recv301, arrsize(s_recv301)},
    {s_recv302, arrsize(s_recv302)},
    {s_recv303, arrsize(s_recv303)},
    {s_recv304, arrsize(s_recv304)},
    {s_recv305, arrsize(s_recv305)},
    {s_recv306, arrsize(s_recv306)},
    {s_recv307, arrsize(s_recv307)},
    {s_recv308, arrsize(s_recv308)},
};

}  // namespace

void GuildCliMsgStaticInit() {
    BaseStaticInit();
    static bool s_done;
    if (s_done)
        return;
    s_done = true;
    MsgChannelRegisterModule(MSG_CHANNEL_GAME, s_send, arrsize(s_send), s_recv, arrsize(s_recv),
                             g_guildCliMsgHandlers.data(), GUILDCLI_MSG_RECV_FIRST, GUILDCLI_MSG_RECV_SPAN);
}
