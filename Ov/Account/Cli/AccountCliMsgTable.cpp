// The account client's messages on the game-server channel: the account's
// state that the server sends.
#include <iterator>

#include "AccountCliMsgInt.h"
#include "Base/Os/OsInit.h"
#include "Ov/Account/Cli/AccountCliMsg.h"

namespace {

// Received.
constexpr u32 s_recv15[] = {15, MSG_U16, MSG_U16, MSG_U16};
constexpr u32 s_recv16[] = {16, MSG_U8};
constexpr u32 s_recv17[] = {17, MSG_U16};
constexpr u32 s_recv18[] = {18, MSG_U16};
constexpr u32 s_recv19[] = {19, MSG_U8};
constexpr u32 s_recv20[] = {20, MSG_U8, MSG_U32, MSG_U32};
constexpr u32 s_recv21[] = {21, MSG_U8, MSG_U32};
constexpr u32 s_recv22[] = {22, MSG_S(122)};
constexpr u32 s_recv23[] = {23, MSG_U8, MSG_U8, MSG_U32, MSG_U32, MSG_U8};
constexpr u32 s_recv24[] = {24, MSG_A(4, 8)};
constexpr u32 s_recv25[] = {25, MSG_U16, MSG_U8, MSG_R(64), MSG_U32};
constexpr u32 s_recv26[] = {26, MSG_U16, MSG_R(64), MSG_U32};
constexpr u32 s_recv27[] = {27};
constexpr u32 s_recv28[] = {28, MSG_U16, MSG_U8};
constexpr u32 s_recv29[] = {29, MSG_A(4, 128)};

#define RECV_DEF(cmds) \
    MsgRecvDef{cmds, u32(std::size(cmds)), g_accountCliMsgHandlers[cmds[0] - ACCOUNTCLI_MSG_RECV_FIRST]}

constexpr MsgRecvDef s_recv[] = {
    RECV_DEF(s_recv15), RECV_DEF(s_recv16), RECV_DEF(s_recv17), RECV_DEF(s_recv18), RECV_DEF(s_recv19),
    RECV_DEF(s_recv20), RECV_DEF(s_recv21), RECV_DEF(s_recv22), RECV_DEF(s_recv23), RECV_DEF(s_recv24),
    RECV_DEF(s_recv25), RECV_DEF(s_recv26), RECV_DEF(s_recv27), RECV_DEF(s_recv28), RECV_DEF(s_recv29),
};
static_assert(std::size(s_recv) == ACCOUNTCLI_MSG_RECV_COUNT);

}  // namespace

void AccountCliMsgStaticInit() {
    BaseStaticInit();
    MsgChannelRegister(MSG_CHANNEL_GAME, 0, nullptr, 0, s_recv, u32(std::size(s_recv)));
}
