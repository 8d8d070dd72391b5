// The party client's message descriptors on the game-server channel: the wire
// format both sides must agree on, one array per message.
#include "Base/Os/OsInit.h"
#include "Ov/Party/PartyCli.h"
#include "Ov/Party/PartyMsgTable.h"

namespace {

// Client to server.
const u32 s_send152[] = {152};
// The first element is the message id and the rest are the fields in wire order; a message without
// fields is its id alone.
const u32 s_send153[] = {153};
const u32 s_send154[] = {154};
const u32 s_send155[] = {155, MSG_U8};
// MSG_U8 and MSG_U16 set the width on the wire only. The handlers read such fields with U32, each
// number taking a full word of the decoded record.
const u32 s_send156[] = {156, MSG_U16};
const u32 s_send157[] = {157, MSG_U16};
const u32 s_send158[] = {158, MSG_U16};
const u32 s_send159[] = {159, MSG_U16};
const u32 s_send160[] = {160, MSG_U16};
const u32 s_send161[] = {161, MSG_S(20)};
const u32 s_send162[] = {162};
const u32 s_send163[] = {163};
const u32 s_send164[] = {164, MSG_U8, MSG_S(64)};
const u32 s_send165[] = {165, MSG_U8};
const u32 s_send166[] = {166, MSG_U16, MSG_U32, MSG_U8};
const u32 s_send167[] = {167};
const u32 s_send168[] = {168, MSG_U16};
const u32 s_send169[] = {169, MSG_U16};
const u32 s_send170[] = {170, MSG_U8, MSG_S(32), MSG_U16};
const u32 s_send171[] = {171};
const u32 s_send172[] = {172, MSG_U16};
const u32 s_send173[] = {173, MSG_U16};
const u32 s_send174[] = {174, MSG_U8};
const u32 s_send175[] = {175, MSG_U8};
const u32 s_send176[] = {176, MSG_B(16), MSG_U8};
const u32 s_send177[] = {177, MSG_U16, MSG_U8, MSG_U16, MSG_U8, MSG_U8};
const u32 s_send178[] = {178, MSG_U8};

// Server to client.
const u32 s_recv434[] = {434, MSG_U16, MSG_U8};
// Same fields as 437, because BattleAdd reads both messages. A change to one has to be made to the
// other and to the reads there: index, type, name, value, flag and tournament id.
const u32 s_recv435[] = {435, MSG_U8, MSG_U8, MSG_S(32), MSG_U32, MSG_U8, MSG_U32};
const u32 s_recv436[] = {436};
const u32 s_recv437[] = {437, MSG_U8, MSG_U8, MSG_S(32), MSG_U32, MSG_U8, MSG_U32};
const u32 s_recv438[] = {438};
const u32 s_recv439[] = {439, MSG_U8};
const u32 s_recv440[] = {440, MSG_U8};
const u32 s_recv441[] = {441};
const u32 s_recv442[] = {442};
// The length 122 is the one the handlers pass as TEXT_FIELD_CHARS, here and in the other messages
// with a string of that size.
const u32 s_recv443[] = {443, MSG_U16, MSG_U8, MSG_S(122)};
const u32 s_recv444[] = {444, MSG_U8};
const u32 s_recv445[] = {445, MSG_U32};
const u32 s_recv446[] = {446, MSG_U8};
// Party, agent, name and two values, in the order OnHenchmanAdd reads them.
const u32 s_recv447[] = {447, MSG_U16, MSG_U16, MSG_S(20), MSG_U8, MSG_U8};
const u32 s_recv448[] = {448, MSG_U16, MSG_U16};
const u32 s_recv449[] = {449, MSG_U16};
// The owner comes before the hero's agent, here and in 451.
const u32 s_recv450[] = {450, MSG_U16, MSG_U16, MSG_U16, MSG_U8, MSG_U8};
const u32 s_recv451[] = {451, MSG_U16, MSG_U16, MSG_U16};
const u32 s_recv452[] = {452, MSG_U16};
const u32 s_recv453[] = {453, MSG_U16};
const u32 s_recv454[] = {454, MSG_U16};
const u32 s_recv455[] = {455, MSG_U16};
const u32 s_recv456[] = {456, MSG_U16};
const u32 s_recv457[] = {457, MSG_U16};
const u32 s_recv458[] = {458, MSG_U8};
// The last byte carries the player's starting flags, of which OnPlayerAdd keeps two.
const u32 s_recv459[] = {459, MSG_U16, MSG_U16, MSG_U8};
const u32 s_recv460[] = {460, MSG_U16, MSG_U16};
const u32 s_recv461[] = {461, MSG_U16, MSG_U16};
const u32 s_recv462[] = {462, MSG_U16, MSG_U16};
const u32 s_recv463[] = {463, MSG_U16, MSG_U16};
const u32 s_recv464[] = {464, MSG_U16, MSG_U16};
// OnPlayerFlag1 reads the last field by its word offset in the record, so a field put in before it
// would break that read.
const u32 s_recv465[] = {465, MSG_U16, MSG_U16, MSG_U8};
const u32 s_recv466[] = {466, MSG_U16};
const u32 s_recv467[] = {467, MSG_U16};
const u32 s_recv468[] = {468, MSG_S(122)};
const u32 s_recv469[] = {469};
const u32 s_recv470[] = {470, MSG_U8};
// Two counted parts: up to 16 two-byte values, then a repeat count of up to 16 for the three u32
// fields after it. OnFormation reads them as an array, a count and that many triples. With 2
// values and 3 triples, the fields are a count and 2 values, then a count and 9 numbers.
const u32 s_recv471[] = {471, MSG_A(2, 16), MSG_R(16), MSG_U32, MSG_U32, MSG_U32};
const u32 s_recv472[] = {472};
const u32 s_recv473[] = {473, MSG_U8, MSG_U8, MSG_S(122)};
// 474 has no descriptor, so the ids are not continuous and a position in s_recv cannot be worked
// out from the id alone.
const u32 s_recv475[] = {475, MSG_U16, MSG_U8};
const u32 s_recv476[] = {476, MSG_U16, MSG_U16};
const u32 s_recv477[] = {477, MSG_U16, MSG_U16};
const u32 s_recv478[] = {478, MSG_U16, MSG_U16, MSG_U8, MSG_U8, MSG_U8, MSG_U8, MSG_U8, MSG_S(32), MSG_S(20), MSG_U8,
    MSG_U8, MSG_U8, MSG_U32};
const u32 s_recv479[] = {479, MSG_U16};
const u32 s_recv480[] = {480, MSG_U16};
const u32 s_recv481[] = {481, MSG_U16, MSG_U8, MSG_U8};
const u32 s_recv482[] = {482, MSG_U16, MSG_U8, MSG_U8};
const u32 s_recv483[] = {483, MSG_U8};
const u32 s_recv484[] = {484, MSG_S(122)};
const u32 s_recv485[] = {485, MSG_U8};
const u32 s_recv486[] = {486, MSG_U8};

// A descriptor takes effect only through its row here, or in s_recv for the other direction; a new
// array needs one.
const MsgSendDef s_send[] = {
    MSG_SEND_DEF(s_send152),
    MSG_SEND_DEF(s_send153),
    MSG_SEND_DEF(s_send154),
    MSG_SEND_DEF(s_send155),
    MSG_SEND_DEF(s_send156),
    MSG_SEND_DEF(s_send157),
    MSG_SEND_DEF(s_send158),
    MSG_SEND_DEF(s_send159),
    MSG_SEND_DEF(s_send160),
    MSG_SEND_DEF(s_send161),
    MSG_SEND_DEF(s_send162),
    MSG_SEND_DEF(s_send163),
    MSG_SEND_DEF(s_send164),
    MSG_SEND_DEF(s_send165),
    MSG_SEND_DEF(s_send166),
    MSG_SEND_DEF(s_send167),
    MSG_SEND_DEF(s_send168),
    MSG_SEND_DEF(s_send169),
    MSG_SEND_DEF(s_send170),
    MSG_SEND_DEF(s_send171),
    MSG_SEND_DEF(s_send172),
    MSG_SEND_DEF(s_send173),
    MSG_SEND_DEF(s_send174),
    MSG_SEND_DEF(s_send175),
    MSG_SEND_DEF(s_send176),
    MSG_SEND_DEF(s_send177),
    MSG_SEND_DEF(s_send178),
};

// Handlers come from g_partyMsgHandlers at registration.
const MsgRecvDef s_recv[] = {
    MSG_RECV_DEF(s_recv434),
    MSG_RECV_DEF(s_recv435),
    MSG_RECV_DEF(s_recv436),
    MSG_RECV_DEF(s_recv437),
    MSG_RECV_DEF(s_recv438),
    MSG_RECV_DEF(s_recv439),
    MSG_RECV_DEF(s_recv440),
    MSG_RECV_DEF(s_recv441),
    MSG_RECV_DEF(s_recv442),
    MSG_RECV_DEF(s_recv443),
    MSG_RECV_DEF(s_recv444),
    MSG_RECV_DEF(s_recv445),
    MSG_RECV_DEF(s_recv446),
    MSG_RECV_DEF(s_recv447),
    MSG_RECV_DEF(s_recv448),
    MSG_RECV_DEF(s_recv449),
    MSG_RECV_DEF(s_recv450),
    MSG_RECV_DEF(s_recv451),
    MSG_RECV_DEF(s_recv452),
    MSG_RECV_DEF(s_recv453),
    MSG_RECV_DEF(s_recv454),
    MSG_RECV_DEF(s_recv455),
    MSG_RECV_DEF(s_recv456),
    MSG_RECV_DEF(s_recv457),
    MSG_RECV_DEF(s_recv458),
    MSG_RECV_DEF(s_recv459),
    MSG_RECV_DEF(s_recv460),
    MSG_RECV_DEF(s_recv461),
    MSG_RECV_DEF(s_recv462),
    MSG_RECV_DEF(s_recv463),
    MSG_RECV_DEF(s_recv464),
    MSG_RECV_DEF(s_recv465),
    MSG_RECV_DEF(s_recv466),
    MSG_RECV_DEF(s_recv467),
    MSG_RECV_DEF(s_recv468),
    MSG_RECV_DEF(s_recv469),
    MSG_RECV_DEF(s_recv470),
    MSG_RECV_DEF(s_recv471),
    MSG_RECV_DEF(s_recv472),
    MSG_RECV_DEF(s_recv473),
    MSG_RECV_DEF(s_recv475),
    MSG_RECV_DEF(s_recv476),
    MSG_RECV_DEF(s_recv477),
    MSG_RECV_DEF(s_recv478),
    MSG_RECV_DEF(s_recv479),
    MSG_RECV_DEF(s_recv480),
    MSG_RECV_DEF(s_recv481),
    MSG_RECV_DEF(s_recv482),
    MSG_RECV_DEF(s_recv483),
    MSG_RECV_DEF(s_recv484),
    MSG_RECV_DEF(s_recv485),
    MSG_RECV_DEF(s_recv486),
};

}  // namespace

// The order matters: the base comes first, and the party slot is registered before the channel
// learns the handlers, which reach their state through that slot.
void PartyMsgStaticInit() {
    BaseStaticInit();
    PartyCliStaticInit();
    // The handler array is passed with its first id and its span, so a message's handler sits at
    // its id minus 434: that of 444 is entry 10. Both table sizes come from arrsize and follow
    // added rows by themselves.
    MsgChannelRegisterModuleOnce(MSG_CHANNEL_GAME, s_send, arrsize(s_send), s_recv, arrsize(s_recv),
                                 g_partyMsgHandlers.data(), PARTY_MSG_RECV_FIRST, PARTY_MSG_RECV_SPAN);
}
