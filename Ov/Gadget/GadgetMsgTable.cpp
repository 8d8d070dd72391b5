// The gadget client's messages on the game-server channel: the updates it
// receives.
#include <iterator>

#include "GadgetMsgInt.h"
#include "Base/Os/OsInit.h"
#include "Ov/Gadget/GadgetMsg.h"

namespace {

// Received.
constexpr u32 s_recv263[] = {263, MSG_W1, MSG_U32, MSG_U32, MSG_U8, MSG_S(32)};
constexpr u32 s_recv264[] = {264, MSG_W1};
constexpr u32 s_recv265[] = {265, MSG_U32, MSG_S(122)};
constexpr u32 s_recv266[] = {266, MSG_U8, MSG_S(122), MSG_U32, MSG_U16};
constexpr u32 s_recv267[] = {267, MSG_S(122)};
constexpr u32 s_recv268[] = {268, MSG_U32};
constexpr u32 s_recv269[] = {269, MSG_U32};
constexpr u32 s_recv270[] = {270, MSG_U16, MSG_U8, MSG_U32};
constexpr u32 s_recv271[] = {271, MSG_U16, MSG_U8};
constexpr u32 s_recv272[] = {272, MSG_U16, MSG_U32};
constexpr u32 s_recv273[] = {273, MSG_U16, MSG_U32, MSG_U32};
constexpr u32 s_recv274[] = {274, MSG_U32, MSG_U8};
constexpr u32 s_recv275[] = {275, MSG_U32, MSG_S(32)};
constexpr u32 s_recv276[] = {276, MSG_U32, MSG_U32};
constexpr u32 s_recv277[] = {277, MSG_U32, MSG_U32};

#define RECV_DEF(cmds) \
    MsgRecvDef{cmds, u32(std::size(cmds)), g_gadgetMsgHandlers[cmds[0] - GADGET_MSG_RECV_FIRST]}

constexpr MsgRecvDef s_recv[] = {
    RECV_DEF(s_recv263), RECV_DEF(s_recv264), RECV_DEF(s_recv265), RECV_DEF(s_recv266), RECV_DEF(s_recv267),
    RECV_DEF(s_recv268), RECV_DEF(s_recv269), RECV_DEF(s_recv270), RECV_DEF(s_recv271), RECV_DEF(s_recv272),
    RECV_DEF(s_recv273), RECV_DEF(s_recv274), RECV_DEF(s_recv275), RECV_DEF(s_recv276), RECV_DEF(s_recv277),
};
static_assert(std::size(s_recv) == GADGET_MSG_RECV_COUNT);

}  // namespace

void GadgetMsgStaticInit() {
    BaseStaticInit();
    MsgChannelRegister(MSG_CHANNEL_GAME, 0, nullptr, 0, s_recv, u32(std::size(s_recv)));
}
