// The trade client's message descriptors on the game-server channel: the wire
// format both sides must agree on, one array per message.
#include "TradeMsgHandlers.h"

#include "Base/Os/OsInit.h"

namespace {

// Client to server.
const u32 s_send0[] = {0, MSG_U32};
const u32 s_send1[] = {1};
const u32 s_send2[] = {2, MSG_U32, MSG_U8};
const u32 s_send3[] = {3, MSG_U32};
const u32 s_send4[] = {4};
const u32 s_send5[] = {5, MSG_U32, MSG_U8};
const u32 s_send6[] = {6};
const u32 s_send7[] = {7};

// Server to client.
const u32 s_recv0[] = {0, MSG_U32};
const u32 s_recv1[] = {1, MSG_U8};
const u32 s_recv2[] = {2, MSG_U8, MSG_U32};
const u32 s_recv3[] = {3, MSG_U32};
const u32 s_recv4[] = {4, MSG_U32, MSG_U8};
const u32 s_recv5[] = {5, MSG_U32};
const u32 s_recv6[] = {6};
const u32 s_recv7[] = {7};
const u32 s_recv8[] = {8};
const u32 s_recv9[] = {9};

const MsgSendDef s_send[] = {
    {s_send0, arrsize(s_send0)},
    {s_send1, arrsize(s_send1)},
    {s_send2, arrsize(s_send2)},
    {s_send3, arrsize(s_send3)},
    {s_send4, arrsize(s_send4)},
    {s_send5, arrsize(s_send5)},
    {s_send6, arrsize(s_send6)},
    {s_send7, arrsize(s_send7)},
};

// Handlers come from g_tradeMsgHandlers at registration.
const MsgRecvDef s_recv[] = {
    {s_recv0, arrsize(s_recv0)},
    {s_recv1, arrsize(s_recv1)},
    {s_recv2, arrsize(s_recv2)},
    {s_recv3, arrsize(s_recv3)},
    {s_recv4, arrsize(s_recv4)},
    {s_recv5, arrsize(s_recv5)},
    {s_recv6, arrsize(s_recv6)},
    {s_recv7, arrsize(s_recv7)},
    {s_recv8, arrsize(s_recv8)},
    {s_recv9, arrsize(s_recv9)},
};

}  // namespace

void TradeMsgStaticInit() {
    BaseStaticInit();
    static bool s_done;
    if (s_done)
        return;
    s_done = true;
    MsgChannelRegisterModule(MSG_CHANNEL_GAME, s_send, arrsize(s_send), s_recv, arrsize(s_recv),
                             g_tradeMsgHandlers.data(), TRADE_MSG_RECV_FIRST, TRADE_MSG_RECV_SPAN);
}
