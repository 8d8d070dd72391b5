// The cinematic client's messages on the game-server channel: the skip
// request it sends and the cinematic updates it receives.
#include <iterator>

#include "CinMsgInt.h"
#include "Base/Os/OsInit.h"
#include "Ov/Cinematic/CinMsg.h"

namespace {

// Sent.
constexpr u32 s_send99[] = {99};

// Received.
constexpr u32 s_recv254[] = {254};
constexpr u32 s_recv255[] = {255, MSG_U8, MSG_U8};
constexpr u32 s_recv256[] = {256, MSG_U8};
constexpr u32 s_recv257[] = {257, MSG_U8};
constexpr u32 s_recv258[] = {258, MSG_U32, MSG_U16, MSG_S(80)};
constexpr u32 s_recv259[] = {259};
constexpr u32 s_recv260[] = {260, MSG_A(1, 1024)};
constexpr u32 s_recv261[] = {261};

#define SEND_DEF(cmds) MsgSendDef{cmds, u32(std::size(cmds))}
#define RECV_DEF(cmds) \
    MsgRecvDef{cmds, u32(std::size(cmds)), g_cinMsgHandlers[cmds[0] - CIN_MSG_RECV_FIRST]}

constexpr MsgSendDef s_send[] = {
    SEND_DEF(s_send99),
};
static_assert(std::size(s_send) == CIN_MSG_SEND_COUNT);

constexpr MsgRecvDef s_recv[] = {
    RECV_DEF(s_recv254), RECV_DEF(s_recv255), RECV_DEF(s_recv256), RECV_DEF(s_recv257), RECV_DEF(s_recv258),
    RECV_DEF(s_recv259), RECV_DEF(s_recv260), RECV_DEF(s_recv261),
};
static_assert(std::size(s_recv) == CIN_MSG_RECV_COUNT);

}  // namespace

void CinMsgStaticInit() {
    BaseStaticInit();
    MsgChannelRegister(MSG_CHANNEL_GAME, 0, s_send, u32(std::size(s_send)), s_recv, u32(std::size(s_recv)));
}
