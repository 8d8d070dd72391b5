// The cinematic client's messages on the game-server channel: the skip
// request it sends and the cinematic updates it receives.
#include "Ov/Cinematic/CinMsgTable.h"

#include "Base/Os/OsInit.h"
#include "Ov/Cinematic/CinMsg.h"
#include "Ov/Cinematic/CinematicCli.h"

namespace {

// Sent.
constexpr u32 s_send99[] = {99};

// Received.
constexpr u32 s_recv254[] = {254};
// A layout is the message id followed by the field types in order; the handler has to read its
// fields in that same order.
constexpr u32 s_recv255[] = {255, MSG_U8, MSG_U8};
constexpr u32 s_recv256[] = {256, MSG_U8};
constexpr u32 s_recv257[] = {257, MSG_U8};
// The name's limit is the same constant that OnBind passes to its string read, so change both
// together.
constexpr u32 s_recv258[] = {258, MSG_U32, MSG_U16, MSG_S(CIN_NAME_CHARS)};
constexpr u32 s_recv259[] = {259};
// The array may have zero elements, and OnPiece takes that as the end of the script.
constexpr u32 s_recv260[] = {260, MSG_A(1, CIN_PIECE_BYTES)};
constexpr u32 s_recv261[] = {261};

constexpr MsgSendDef s_send[] = {
    MSG_SEND_DEF(s_send99),
};
static_assert(arrsize(s_send) == CIN_MSG_SEND_COUNT);

constexpr MsgRecvDef s_recv[] = {
    MSG_RECV_DEF(s_recv254), MSG_RECV_DEF(s_recv255), MSG_RECV_DEF(s_recv256), MSG_RECV_DEF(s_recv257),
    MSG_RECV_DEF(s_recv258), MSG_RECV_DEF(s_recv259), MSG_RECV_DEF(s_recv260), MSG_RECV_DEF(s_recv261),
};
static_assert(arrsize(s_recv) == CIN_MSG_RECV_COUNT);

}  // namespace

void CinMsgStaticInit() {
    BaseStaticInit();
    // The property slot is registered before the handlers, because each handler starts by looking
    // up the record in that slot.
    CinematicCliStaticInit();
    MsgChannelRegisterModuleOnce(MSG_CHANNEL_GAME, s_send, arrsize(s_send), s_recv, arrsize(s_recv),
                                 g_cinMsgHandlers.data(), CIN_MSG_RECV_FIRST, CIN_MSG_RECV_SPAN);
}
