// The gadget client's messages on the game-server channel: the updates it
// receives.
#include "Ov/Gadget/GadgetMsgTable.h"

#include "Base/Os/OsInit.h"
#include "Ov/Gadget/GadgetCli.h"
#include "Ov/Gadget/GadgetMsg.h"

namespace {

// Received.
constexpr u32 s_recv263[] = {263, MSG_W1, MSG_U32, MSG_U32, MSG_U8, MSG_S(32)};
// Each array starts with the message id and then lists the field types in the order they arrive,
// so 264 carries one field and 266 carries four.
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

constexpr MsgRecvDef s_recv[] = {
    MSG_RECV_DEF(s_recv263), MSG_RECV_DEF(s_recv264), MSG_RECV_DEF(s_recv265), MSG_RECV_DEF(s_recv266),
    MSG_RECV_DEF(s_recv267), MSG_RECV_DEF(s_recv268), MSG_RECV_DEF(s_recv269), MSG_RECV_DEF(s_recv270),
    MSG_RECV_DEF(s_recv271), MSG_RECV_DEF(s_recv272), MSG_RECV_DEF(s_recv273), MSG_RECV_DEF(s_recv274),
    MSG_RECV_DEF(s_recv275), MSG_RECV_DEF(s_recv276), MSG_RECV_DEF(s_recv277),
};
// Stops the build when a definition is added or dropped here without changing
// GADGET_MSG_RECV_COUNT to match.
static_assert(arrsize(s_recv) == GADGET_MSG_RECV_COUNT);

}  // namespace

void GadgetMsgStaticInit() {
    BaseStaticInit();
    GadgetCliRegister();
    // Handlers are found by position, the message id less GADGET_MSG_RECV_FIRST, so
    // g_gadgetMsgHandlers needs a slot for each id of the span and its order must follow the ids.
    // The null and 0 stand for an empty list, as this call registers received messages only.
    MsgChannelRegisterModuleOnce(MSG_CHANNEL_GAME, nullptr, 0, s_recv, arrsize(s_recv),
                                 g_gadgetMsgHandlers.data(), GADGET_MSG_RECV_FIRST, GADGET_MSG_RECV_SPAN);
}
