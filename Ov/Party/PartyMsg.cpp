// The party client's message descriptors on the game-server channel: the wire
// format both sides must agree on, one array per message.
#include "PartyMsgHandlers.h"

#include "Base/Os/OsInit.h"

namespace {

// Client to server.
const u32 s_send152[] = {152};
const u32 s_send153[] = {153};
const u32 s_send154[] = {154};
const u32 s_send155[] = {155, MSG_U8};
const u32 s_send156[] = {156, MSG_U16};
const u32 s_send157[] = {157, MSG_U16};
const u32 s_send158[] = {158, MSG_U16};
const u32 s_send159[] = {159, MSG_U16};
const u32 s_send160[] = {160, MSG_U16};
const u32 s_send161[] = {161, MSG_S(20)};
const u32 s_send162[] = {162};
const u32 s_send163[] = {163};
const u32 s_send164[] = {164, MSG_U8, MSG_S(64)};
const u32 s_send165[] = {165, MSG_U8};
const u32 s_send166[] = {166, MSG_U16, MSG_U32, MSG_U8};
const u32 s_send167[] = {167};
const u32 s_send168[] = {168, MSG_U16};
const u32 s_send169[] = {169, MSG_U16};
const u32 s_send170[] = {170, MSG_U8, MSG_S(32), MSG_U16};
const u32 s_send171[] = {171};
const u32 s_send172[] = {172, MSG_U16};
const u32 s_send173[] = {173, MSG_U16};
const u32 s_send174[] = {174, MSG_U8};
const u32 s_send175[] = {175, MSG_U8};
const u32 s_send176[] = {176, MSG_B(16), MSG_U8};
const u32 s_send177[] = {177, MSG_U16, MSG_U8, MSG_U16, MSG_U8, MSG_U8};
const u32 s_send178[] = {178, MSG_U8};

// Server to client.
const u32 s_recv434[] = {434, MSG_U16, MSG_U8};
const u32 s_recv435[] = {435, MSG_U8, MSG_U8, MSG_S(32), MSG_U32, MSG_U8, MSG_U32};
const u32 s_recv436[] = {436};
const u32 s_recv437[] = {437, MSG_U8, MSG_U8, MSG_S(32), MSG_U32, MSG_U8, MSG_U32};
const u32 s_recv438[] = {438};
const u32 s_recv439[] = {439, MSG_U8};
const u32 s_recv440[] = {440, MSG_U8};
const u32 s_recv441[] = {441};
const u32 s_recv442[] = {442};
const u32 s_recv443[] = {443, MSG_U16, MSG_U8, MSG_S(122)};
const u32 s_recv444[] = {444, MSG_U8};
const u32 s_recv445[] = {445, MSG_U32};
const u32 s_recv446[] = {446, MSG_U8};
const u32 s_recv447[] = {447, MSG_U16, MSG_U16, MSG_S(20), MSG_U8, MSG_U8};
const u32 s_recv448[] = {448, MSG_U16, MSG_U16};
const u32 s_recv449[] = {449, MSG_U16};
const u32 s_recv450[] = {450, MSG_U16, MSG_U16, MSG_U16, MSG_U8, MSG_U8};
const u32 s_recv451[] = {451, MSG_U16, MSG_U16, MSG_U16};
const u32 s_recv452[] = {452, MSG_U16};
const u32 s_recv453[] = {453, MSG_U16};
const u32 s_recv454[] = {454, MSG_U16};
const u32 s_recv455[] = {455, MSG_U16};
const u32 s_recv456[] = {456, MSG_U16};
const u32 s_recv457[] = {457, MSG_U16};
const u32 s_recv458[] = {458, MSG_U8};
const u32 s_recv459[] = {459, MSG_U16, MSG_U16, MSG_U8};
const u32 s_recv460[] = {460, MSG_U16, MSG_U16};
const u32 s_recv461[] = {461, MSG_U16, MSG_U16};
const u32 s_recv462[] = {462, MSG_U16, MSG_U16};
const u32 s_recv463[] = {463, MSG_U16, MSG_U16};
const u32 s_recv464[] = {464, MSG_U16, MSG_U16};
const u32 s_recv465[] = {465, MSG_U16, MSG_U16, MSG_U8};
const u32 s_recv466[] = {466, MSG_U16};
const u32 s_recv467[] = {467, MSG_U16};
const u32 s_recv468[] = {468, MSG_S(122)};
const u32 s_recv469[] = {469};
const u32 s_recv470[] = {470, MSG_U8};
const u32 s_recv471[] = {471, MSG_A(2, 16), MSG_R(16), MSG_U32, MSG_U32, MSG_U32};
const u32 s_recv472[] = {472};
const u32 s_recv473[] = {473, MSG_U8, MSG_U8, MSG_S(122)};
const u32 s_recv475[] = {475, MSG_U16, MSG_U8};
const u32 s_recv476[] = {476, MSG_U16, MSG_U16};
const u32 s_recv477[] = {477, MSG_U16, MSG_U16};
const u32 s_recv478[] = {478, MSG_U16, MSG_U16, MSG_U8, MSG_U8, MSG_U8, MSG_U8, MSG_U8, MSG_S(32), MSG_S(20), MSG_U8,
    MSG_U8, MSG_U8, MSG_U32};
const u32 s_recv479[] = {479, MSG_U16};
const u32 s_recv480[] = {480, MSG_U16};
const u32 s_recv481[] = {481, MSG_U16, MSG_U8, MSG_U8};
const u32 s_recv482[] = {482, MSG_U16, MSG_U8, MSG_U8};
const u32 s_recv483[] = {483, MSG_U8};
const u32 s_recv484[] = {484, MSG_S(122)};
const u32 s_recv485[] = {485, MSG_U8};
const u32 s_recv486[] = {486, MSG_U8};

const MsgSendDef s_send[] = {
    {s_send152, arrsize(s_send152)},
    {s_send153, arrsize(s_send153)},
    {s_send154, arrsize(s_send154)},
    {s_send155, arrsize(s_send155)},
    {s_send156, arrsize(s_send156)},
    {s_send157, arrsize(s_send157)},
    {s_send158, arrsize(s_send158)},
    {s_send159, arrsize(s_send159)},
    {s_send160, arrsize(s_send160)},
    {s_send161, arrsize(s_send161)},
    {s_send162, arrsize(s_send162)},
    {s_send163, arrsize(s_send163)},
    {s_send164, arrsize(s_send164)},
    {s_send165, arrsize(s_send165)},
    {s_send166, arrsize(s_send166)},
    {s_send167, arrsize(s_send167)},
    {s_send168, arrsize(s_send168)},
    {s_send169, arrsize(s_send169)},
    {s_send170, arrsize(s_send170)},
    {s_send171, arrsize(s_send171)},
    {s_send172, arrsize(s_send172)},
    {s_send173, arrsize(s_send173)},
    {s_send174, arrsize(s_send174)},
    {s_send175, arrsize(s_send175)},
    {s_send176, arrsize(s_send176)},
    {s_send177, arrsize(s_send177)},
    {s_send178, arrsize(s_send178)},
};

// Handlers come from g_partyMsgHandlers at registration.
const MsgRecvDef s_recv[] = {
    {s_recv434, arrsize(s_recv434)},
    {s_recv435, arrsize(s_recv435)},
    {s_recv436, arrsize(s_recv436)},
    {s_recv437, arrsize(s_recv437)},
    {s_recv438, arrsize(s_recv438)},
    {s_recv439, arrsize(s_recv439)},
    {s_recv440, arrsize(s_recv440)},
    {s_recv441, arrsize(s_recv441)},
    {s_recv442, arrsize(s_recv442)},
    {s_recv443, arrsize(s_recv443)},
    {s_recv444, arrsize(s_recv444)},
    {s_recv445, arrsize(s_recv445)},
    {s_recv446, arrsize(s_recv446)},
    {s_recv447, arrsize(s_recv447)},
    {s_recv448, arrsize(s_recv448)},
    {s_recv449, arrsize(s_recv449)},
    {s_recv450, arrsize(s_recv450)},
    {s_recv451, arrsize(s_recv451)},
    {s_recv452, arrsize(s_recv452)},
    {s_recv453, arrsize(s_recv453)},
    {s_recv454, arrsize(s_recv454)},
    {s_recv455, arrsize(s_recv455)},
    {s_recv456, arrsize(s_recv456)},
    {s_recv457, arrsize(s_recv457)},
    {s_recv458, arrsize(s_recv458)},
    {s_recv459, arrsize(s_recv459)},
    {s_recv460, arrsize(s_recv460)},
    {s_recv461, arrsize(s_recv461)},
    {s_recv462, arrsize(s_recv462)},
    {s_recv463, arrsize(s_recv463)},
    {s_recv464, arrsize(s_recv464)},
    {s_recv465, arrsize(s_recv465)},
    {s_recv466, arrsize(s_recv466)},
    {s_recv467, arrsize(s_recv467)},
    {s_recv468, arrsize(s_recv468)},
    {s_recv469, arrsize(s_recv469)},
    {s_recv470, arrsize(s_recv470)},
    {s_recv471, arrsize(s_recv471)},
    {s_recv472, arrsize(s_recv472)},
    {s_recv473, arrsize(s_recv473)},
    {s_recv475, arrsize(s_recv475)},
    {s_recv476, arrsize(s_recv476)},
    {s_recv477, arrsize(s_recv477)},
    {s_recv478, arrsize(s_recv478)},
    {s_recv479, arrsize(s_recv479)},
    {s_recv480, arrsize(s_recv480)},
    {s_recv481, arrsize(s_recv481)},
    {s_recv482, arrsize(s_recv482)},
    {s_recv483, arrsize(s_recv483)},
    {s_recv484, arrsize(s_recv484)},
    {s_recv485, arrsize(s_recv485)},
    {s_recv486, arrsize(s_recv486)},
};

}  // namespace

void PartyMsgStaticInit() {
    BaseStaticInit();
    static bool s_done;
    if (s_done)
        return;
    s_done = true;
    MsgChannelRegisterModule(MSG_CHANNEL_GAME, s_send, arrsize(s_send), s_recv, arrsize(s_recv),
                             g_partyMsgHandlers.data(), PARTY_MSG_RECV_FIRST, PARTY_MSG_RECV_SPAN);
}
