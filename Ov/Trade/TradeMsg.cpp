// The trade client's message descriptors on the game-server channel: the wire
// format both sides must agree on, one array per message.
#include "Ov/Trade/TradeMsgTable.h"

#include "Base/Os/OsInit.h"
#include "Ov/Trade/TradeCli.h"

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
    MSG_SEND_DEF(s_send0),
    MSG_SEND_DEF(s_send1),
    MSG_SEND_DEF(s_send2),
    MSG_SEND_DEF(s_send3),
    MSG_SEND_DEF(s_send4),
    MSG_SEND_DEF(s_send5),
    MSG_SEND_DEF(s_send6),
    MSG_SEND_DEF(s_send7),
};

// Handlers come from g_tradeMsgHandlers at registration.
const MsgRecvDef s_recv[] = {
    MSG_RECV_DEF(s_recv0),
    MSG_RECV_DEF(s_recv1),
    MSG_RECV_DEF(s_recv2),
    MSG_RECV_DEF(s_recv3),
    MSG_RECV_DEF(s_recv4),
    MSG_RECV_DEF(s_recv5),
    MSG_RECV_DEF(s_recv6),
    MSG_RECV_DEF(s_recv7),
    MSG_RECV_DEF(s_recv8),
    MSG_RECV_DEF(s_recv9),
};

}  // namespace

void TradeMsgStaticInit() {
    BaseStaticInit();
    TradeCliStaticInit();
    MsgChannelRegisterModuleOnce(MSG_CHANNEL_GAME, s_send, arrsize(s_send), s_recv, arrsize(s_recv),
                                 g_tradeMsgHandlers.data(), TRADE_MSG_RECV_FIRST, TRADE_MSG_RECV_SPAN);
}
