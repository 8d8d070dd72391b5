// The account client's messages on the game-server channel: the account's
// state that the server sends.
#include "AccountCliMsgHandlers.h"

#include "AccountCliContext.h"

#include "Base/Os/OsInit.h"
#include "Ov/Account/Cli/AccountCli.h"

namespace {

// Received.
constexpr u32 s_recv15[] = {15, MSG_U16, MSG_U16, MSG_U16};
// The first word is the message id and the others describe its fields in order, so a handler finds
// the first field in record[1].
constexpr u32 s_recv16[] = {16, MSG_U8};
constexpr u32 s_recv17[] = {17, MSG_U16};
constexpr u32 s_recv18[] = {18, MSG_U16};
constexpr u32 s_recv19[] = {19, MSG_U8};
// AccountCliOnPromotionStart reads these fields as promotion id, duration and remaining seconds.
constexpr u32 s_recv20[] = {20, MSG_U8, MSG_U32, MSG_U32};
constexpr u32 s_recv21[] = {21, MSG_U8, MSG_U32};
constexpr u32 s_recv22[] = {22, MSG_S(122)};
constexpr u32 s_recv23[] = {23, MSG_U8, MSG_U8, MSG_U32, MSG_U32, MSG_U8};
constexpr u32 s_recv24[] = {24, MSG_A(4, 8)};
constexpr u32 s_recv25[] = {25, MSG_U16, MSG_U8, MSG_R(64), MSG_U32};
constexpr u32 s_recv26[] = {26, MSG_U16, MSG_R(64), MSG_U32};
// An id with no fields: the message itself is the signal.
constexpr u32 s_recv27[] = {27};
constexpr u32 s_recv28[] = {28, MSG_U16, MSG_U8};
constexpr u32 s_recv29[] = {29, MSG_A(4, 128)};

constexpr MsgRecvDef s_recv[] = {
    MSG_RECV_DEF(s_recv15), MSG_RECV_DEF(s_recv16), MSG_RECV_DEF(s_recv17), MSG_RECV_DEF(s_recv18),
    MSG_RECV_DEF(s_recv19), MSG_RECV_DEF(s_recv20), MSG_RECV_DEF(s_recv21), MSG_RECV_DEF(s_recv22),
    MSG_RECV_DEF(s_recv23), MSG_RECV_DEF(s_recv24), MSG_RECV_DEF(s_recv25), MSG_RECV_DEF(s_recv26),
    MSG_RECV_DEF(s_recv27), MSG_RECV_DEF(s_recv28), MSG_RECV_DEF(s_recv29),
};
// Catches a missing or extra row, but not two rows in the wrong order; keep them in id order.
static_assert(arrsize(s_recv) == ACCOUNTCLI_MSG_RECV_COUNT);

}  // namespace

void AccountCliMsgStaticInit() {
    BaseStaticInit();
    // The flag keeps the context callbacks from being registered again when this step runs more
    // than once.
    static bool s_context = false;
    if (!s_context) {
        s_context = true;
        AccountCliContextStaticInit();
    }
    // The null and 0 stand for the send side: this module registers no messages to send.
    MsgChannelRegisterModuleOnce(MSG_CHANNEL_GAME, nullptr, 0, s_recv, arrsize(s_recv),
                                 g_accountCliMsgHandlers.data(), ACCOUNTCLI_MSG_RECV_FIRST, ACCOUNTCLI_MSG_RECV_SPAN);
}
