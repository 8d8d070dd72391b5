// The item client's message descriptors on the game-server channel: the wire
// format both sides must agree on, one array per message.
#include "Ov/Item/ItemMsgTable.h"

#include "Base/Os/OsInit.h"
#include "Ov/Item/ItemCli.h"

namespace {

// Client to server.
const u32 s_send101[] = {101, MSG_U32};
// Each array opens with the message id, followed by the fields in wire order. Reordering or
// resizing a field still compiles but breaks the agreement with the server.
const u32 s_send102[] = {102, MSG_U32, MSG_U32, MSG_U8};
const u32 s_send103[] = {103, MSG_U32, MSG_U8, MSG_U16, MSG_U8};
const u32 s_send104[] = {104, MSG_U16};
const u32 s_send105[] = {105, MSG_U32};
const u32 s_send106[] = {106, MSG_U32, MSG_A(4, 4)};
const u32 s_send107[] = {107, MSG_U32, MSG_U8};
// 108 to 111, and 124 further down, have the same two 32-bit fields. Only the id tells them apart,
// so a mistyped id gives a well-formed message with another meaning.
const u32 s_send108[] = {108, MSG_U32, MSG_U32};
const u32 s_send109[] = {109, MSG_U32, MSG_U32};
const u32 s_send110[] = {110, MSG_U32, MSG_U32};
const u32 s_send111[] = {111, MSG_U32, MSG_U32};
const u32 s_send112[] = {112, MSG_U32};
const u32 s_send113[] = {113, MSG_U8, MSG_R(6), MSG_U8, MSG_U32};
const u32 s_send114[] = {114, MSG_U32, MSG_U16, MSG_U8};
const u32 s_send115[] = {115, MSG_U16};
const u32 s_send116[] = {116, MSG_U8, MSG_U8};
const u32 s_send117[] = {117, MSG_U32, MSG_U32, MSG_U16, MSG_U8};
// There is no array for 118, so from here on a row's position in s_send no longer equals its id
// minus 101: 119 sits in row 17, not 18.
const u32 s_send119[] = {119, MSG_U16, MSG_U32, MSG_U32};
// A message may consist of its id alone, as 120 to 122, 129 and 130 do. It still needs its array
// and its row in s_send.
const u32 s_send120[] = {120};
const u32 s_send121[] = {121};
const u32 s_send122[] = {122};
const u32 s_send123[] = {123, MSG_U8};
const u32 s_send124[] = {124, MSG_U32, MSG_U32};
const u32 s_send125[] = {125, MSG_U32, MSG_U16, MSG_U8};
const u32 s_send126[] = {126, MSG_U32};
// The same two field kinds as 107 but in the opposite order, so the two layouts are not
// interchangeable.
const u32 s_send127[] = {127, MSG_U8, MSG_U32};
const u32 s_send128[] = {128, MSG_U16, MSG_U32};
const u32 s_send129[] = {129};
const u32 s_send130[] = {130};
const u32 s_send131[] = {131, MSG_U8};
const u32 s_send132[] = {132, MSG_U8, MSG_U8};
const u32 s_send133[] = {133, MSG_U16};
const u32 s_send134[] = {134, MSG_U16, MSG_U16, MSG_A(2, 4), MSG_U8, MSG_U8, MSG_U8};
const u32 s_send135[] = {135, MSG_U8, MSG_U8, MSG_U8};

// Server to client.
const u32 s_recv309[] = {309, MSG_U32, MSG_U16, MSG_U32};
const u32 s_recv310[] = {310, MSG_U32};
const u32 s_recv311[] = {311, MSG_U32, MSG_U32};
// The four strings are separate fields, each with its own limit of 8, not one array field.
const u32 s_recv312[] = {312, MSG_U32, MSG_U8, MSG_S(8), MSG_S(8), MSG_S(8), MSG_S(8)};
const u32 s_recv313[] = {313, MSG_U32, MSG_U32};
const u32 s_recv314[] = {314, MSG_U32, MSG_S(32)};
const u32 s_recv315[] = {315, MSG_U32, MSG_U32};
const u32 s_recv316[] = {316, MSG_U8, MSG_U32};
const u32 s_recv317[] = {317, MSG_U32, MSG_U16, MSG_U8};
// From here to 339 each message opens with a 16-bit field, while those before open with a 32-bit
// one, or an 8-bit one in 316. 331 and 339 repeat this exact layout.
const u32 s_recv318[] = {318, MSG_U16, MSG_U32, MSG_U16, MSG_U8};
const u32 s_recv319[] = {319, MSG_U16, MSG_U8, MSG_U8, MSG_U16, MSG_U8, MSG_U32};
const u32 s_recv320[] = {320, MSG_U16, MSG_U32};
const u32 s_recv321[] = {321, MSG_U16, MSG_U32};
const u32 s_recv322[] = {322, MSG_U16};
const u32 s_recv323[] = {323, MSG_U16, MSG_U16};
const u32 s_recv324[] = {324, MSG_U16, MSG_U8};
const u32 s_recv325[] = {325, MSG_U16};
// The layout of 319 with one of its two adjacent 8-bit fields left out, so the later fields sit
// one byte earlier.
const u32 s_recv326[] = {326, MSG_U16, MSG_U8, MSG_U16, MSG_U8, MSG_U32};
const u32 s_recv327[] = {327, MSG_U16, MSG_U8, MSG_U32, MSG_U32};
const u32 s_recv328[] = {328, MSG_U16, MSG_U8};
const u32 s_recv329[] = {329, MSG_U16, MSG_U16, MSG_U8};
const u32 s_recv331[] = {331, MSG_U16, MSG_U32, MSG_U16, MSG_U8};
const u32 s_recv332[] = {332, MSG_U16, MSG_U8, MSG_U8};
const u32 s_recv333[] = {333, MSG_U16, MSG_U32};
const u32 s_recv334[] = {334, MSG_U16, MSG_U16};
const u32 s_recv335[] = {335, MSG_U16, MSG_U32};
const u32 s_recv336[] = {336, MSG_U16, MSG_U32};
const u32 s_recv337[] = {337, MSG_U16, MSG_U32};
const u32 s_recv338[] = {338, MSG_U16, MSG_U32, MSG_U32};
const u32 s_recv339[] = {339, MSG_U16, MSG_U32, MSG_U16, MSG_U8};
const u32 s_recv340[] = {340, MSG_U32, MSG_U8, MSG_U8};
const u32 s_recv341[] = {341, MSG_U32, MSG_U32};
const u32 s_recv342[] = {342, MSG_U32};
const u32 s_recv343[] = {343, MSG_U32, MSG_U32, MSG_U32, MSG_U32};
const u32 s_recv344[] = {344, MSG_U8, MSG_U8};
const u32 s_recv345[] = {345, MSG_U32, MSG_U16};
const u32 s_recv346[] = {346, MSG_U32, MSG_U8};
const u32 s_recv347[] = {347, MSG_U32, MSG_U32};
const u32 s_recv348[] = {348, MSG_U16, MSG_R(7), MSG_U8, MSG_U16, MSG_U8, MSG_U16, MSG_U16, MSG_U16, MSG_U16};
const u32 s_recv349[] = {349, MSG_U32, MSG_U32};
// These nine fields recur unchanged in 351 and at the head of 353 and 354. A change to this group
// on the server's side has to be followed in all four arrays.
const u32 s_recv350[] = {350, MSG_U32, MSG_U32, MSG_U8, MSG_U8, MSG_U16, MSG_U16, MSG_U8, MSG_U32, MSG_U32};
const u32 s_recv351[] = {351, MSG_U32, MSG_U32, MSG_U8, MSG_U8, MSG_U16, MSG_U16, MSG_U8, MSG_U32, MSG_U32};
// The five fields after the first one are also the tail of 353 and 354, so these must stay in step
// as well.
const u32 s_recv352[] = {352, MSG_U32, MSG_U32, MSG_U32, MSG_S(64), MSG_R(64), MSG_U32};
// Put together from the two layouts above: the nine fields of 350, then the last five of 352,
// which makes fourteen. 354 has the same shape and differs only in its id.
const u32 s_recv353[] = {353, MSG_U32, MSG_U32, MSG_U8, MSG_U8, MSG_U16, MSG_U16, MSG_U8, MSG_U32, MSG_U32, MSG_U32,
    MSG_U32, MSG_S(64), MSG_R(64), MSG_U32};
const u32 s_recv354[] = {354, MSG_U32, MSG_U32, MSG_U8, MSG_U8, MSG_U16, MSG_U16, MSG_U8, MSG_U32, MSG_U32, MSG_U32,
    MSG_U32, MSG_S(64), MSG_R(64), MSG_U32};
const u32 s_recv355[] = {355, MSG_U16, MSG_U32, MSG_A(4, 3)};
const u32 s_recv356[] = {356};
const u32 s_recv357[] = {357};
const u32 s_recv358[] = {358};
const u32 s_recv359[] = {359, MSG_U8};
const u32 s_recv360[] = {360, MSG_U16, MSG_U16};
const u32 s_recv361[] = {361, MSG_U8, MSG_U32};
// 362 to 365 mirror the run that starts at 355: the same opening layout, then messages of an id
// alone, then one with a single 8-bit field. The first run has three id-only messages, this one
// two.
const u32 s_recv362[] = {362, MSG_U16, MSG_U32, MSG_A(4, 3)};
const u32 s_recv363[] = {363};
const u32 s_recv364[] = {364};
const u32 s_recv365[] = {365, MSG_U8};

// An array takes effect only through its row here or in s_recv. One that is declared but not
// listed is never registered, so a new message needs both.
const MsgSendDef s_send[] = {
    MSG_SEND_DEF(s_send101),
    MSG_SEND_DEF(s_send102),
    MSG_SEND_DEF(s_send103),
    MSG_SEND_DEF(s_send104),
    MSG_SEND_DEF(s_send105),
    MSG_SEND_DEF(s_send106),
    MSG_SEND_DEF(s_send107),
    MSG_SEND_DEF(s_send108),
    MSG_SEND_DEF(s_send109),
    MSG_SEND_DEF(s_send110),
    MSG_SEND_DEF(s_send111),
    MSG_SEND_DEF(s_send112),
    MSG_SEND_DEF(s_send113),
    MSG_SEND_DEF(s_send114),
    MSG_SEND_DEF(s_send115),
    MSG_SEND_DEF(s_send116),
    MSG_SEND_DEF(s_send117),
    MSG_SEND_DEF(s_send119),
    MSG_SEND_DEF(s_send120),
    MSG_SEND_DEF(s_send121),
    MSG_SEND_DEF(s_send122),
    MSG_SEND_DEF(s_send123),
    MSG_SEND_DEF(s_send124),
    MSG_SEND_DEF(s_send125),
    MSG_SEND_DEF(s_send126),
    MSG_SEND_DEF(s_send127),
    MSG_SEND_DEF(s_send128),
    MSG_SEND_DEF(s_send129),
    MSG_SEND_DEF(s_send130),
    MSG_SEND_DEF(s_send131),
    MSG_SEND_DEF(s_send132),
    MSG_SEND_DEF(s_send133),
    MSG_SEND_DEF(s_send134),
    MSG_SEND_DEF(s_send135),
};

// Handlers come from g_itemMsgHandlers at registration.
const MsgRecvDef s_recv[] = {
    MSG_RECV_DEF(s_recv309),
    MSG_RECV_DEF(s_recv310),
    MSG_RECV_DEF(s_recv311),
    MSG_RECV_DEF(s_recv312),
    MSG_RECV_DEF(s_recv313),
    MSG_RECV_DEF(s_recv314),
    MSG_RECV_DEF(s_recv315),
    MSG_RECV_DEF(s_recv316),
    MSG_RECV_DEF(s_recv317),
    MSG_RECV_DEF(s_recv318),
    MSG_RECV_DEF(s_recv319),
    MSG_RECV_DEF(s_recv320),
    MSG_RECV_DEF(s_recv321),
    MSG_RECV_DEF(s_recv322),
    MSG_RECV_DEF(s_recv323),
    MSG_RECV_DEF(s_recv324),
    MSG_RECV_DEF(s_recv325),
    MSG_RECV_DEF(s_recv326),
    MSG_RECV_DEF(s_recv327),
    MSG_RECV_DEF(s_recv328),
    MSG_RECV_DEF(s_recv329),
    MSG_RECV_DEF(s_recv331),
    MSG_RECV_DEF(s_recv332),
    MSG_RECV_DEF(s_recv333),
    MSG_RECV_DEF(s_recv334),
    MSG_RECV_DEF(s_recv335),
    MSG_RECV_DEF(s_recv336),
    MSG_RECV_DEF(s_recv337),
    MSG_RECV_DEF(s_recv338),
    MSG_RECV_DEF(s_recv339),
    MSG_RECV_DEF(s_recv340),
    MSG_RECV_DEF(s_recv341),
    MSG_RECV_DEF(s_recv342),
    MSG_RECV_DEF(s_recv343),
    MSG_RECV_DEF(s_recv344),
    MSG_RECV_DEF(s_recv345),
    MSG_RECV_DEF(s_recv346),
    MSG_RECV_DEF(s_recv347),
    MSG_RECV_DEF(s_recv348),
    MSG_RECV_DEF(s_recv349),
    MSG_RECV_DEF(s_recv350),
    MSG_RECV_DEF(s_recv351),
    MSG_RECV_DEF(s_recv352),
    MSG_RECV_DEF(s_recv353),
    MSG_RECV_DEF(s_recv354),
    MSG_RECV_DEF(s_recv355),
    MSG_RECV_DEF(s_recv356),
    MSG_RECV_DEF(s_recv357),
    MSG_RECV_DEF(s_recv358),
    MSG_RECV_DEF(s_recv359),
    MSG_RECV_DEF(s_recv360),
    MSG_RECV_DEF(s_recv361),
    MSG_RECV_DEF(s_recv362),
    MSG_RECV_DEF(s_recv363),
    MSG_RECV_DEF(s_recv364),
    MSG_RECV_DEF(s_recv365),
};

}  // namespace

// The channel registration comes last, so the handler table is handed over only after
// BaseStaticInit and ItemCliRegister have run. Keep this order when adding a step.
void ItemMsgStaticInit() {
    BaseStaticInit();
    ItemCliRegister();
    // Both descriptor tables are passed with their row counts, so added rows are picked up without
    // a change here. The handlers are described by a first id and a span instead, because s_recv
    // skips 330 and its rows do not follow the ids: 331 is row 21 but lies 22 past 309. A message
    // id outside the present range also needs the id limits in the header changed.
    MsgChannelRegisterModuleOnce(MSG_CHANNEL_GAME, s_send, arrsize(s_send), s_recv, arrsize(s_recv),
                                 g_itemMsgHandlers.data(), ITEM_MSG_RECV_FIRST, ITEM_MSG_RECV_SPAN);
}
