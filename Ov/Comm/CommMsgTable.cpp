// The comm client's messages on the game-server channel.
#include <iterator>

#include "CommMsgInt.h"
#include "Base/Os/OsInit.h"
#include "Ov/Comm/CommMsg.h"

namespace {

// Sent.
constexpr u32 s_send100[] = {100, MSG_W1, MSG_S(138)};

// Received.
constexpr u32 s_recv262[] = {262, MSG_U32};

#define SEND_DEF(cmds) MsgSendDef{cmds, u32(std::size(cmds))}
#define RECV_DEF(cmds) \
    MsgRecvDef{cmds, u32(std::size(cmds)), g_commMsgHandlers[cmds[0] - COMM_MSG_RECV_FIRST]}

constexpr MsgSendDef s_send[] = {
    SEND_DEF(s_send100),
};
static_assert(std::size(s_send) == COMM_MSG_SEND_COUNT);

constexpr MsgRecvDef s_recv[] = {
    RECV_DEF(s_recv262),
};
static_assert(std::size(s_recv) == COMM_MSG_RECV_COUNT);

}  // namespace

void CommMsgStaticInit() {
    BaseStaticInit();
    MsgChannelRegister(MSG_CHANNEL_GAME, 0, s_send, u32(std::size(s_send)), s_recv, u32(std::size(s_recv)));
}
