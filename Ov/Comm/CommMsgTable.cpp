// The comm client's messages on the game-server channel.
#include "CommMsgHandlers.h"

#include "Base/Os/OsInit.h"
#include "Ov/Comm/CommMsg.h"

namespace {

// Sent.
constexpr u32 s_send100[] = {COMM_MSG_SEND, MSG_W1, MSG_S(138)};

// Received.
constexpr u32 s_recv262[] = {COMM_MSG_FORWARD, MSG_U32};

// The 138 in s_send100 is COMM_SEND_TEXT_CHARS (137) plus the terminator, matching the text field
// of CommSendRecord; the three change together.
constexpr MsgSendDef s_send[] = {
    MSG_SEND_DEF(s_send100),
};
static_assert(arrsize(s_send) == COMM_MSG_SEND_COUNT);

constexpr MsgRecvDef s_recv[] = {
    MSG_RECV_DEF(s_recv262),
};
static_assert(arrsize(s_recv) == COMM_MSG_RECV_COUNT);

}  // namespace

void CommMsgStaticInit() {
    BaseStaticInit();
    // The handler table goes by its span of ids, here 262 - 262 + 1 = 1, which would exceed
    // arrsize(s_recv) if the range had unused ids.
    MsgChannelRegisterModuleOnce(MSG_CHANNEL_GAME, s_send, arrsize(s_send), s_recv, arrsize(s_recv),
                                 g_commMsgHandlers.data(), COMM_MSG_RECV_FIRST, COMM_MSG_RECV_SPAN);
}
