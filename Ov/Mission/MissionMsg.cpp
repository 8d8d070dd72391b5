// The mission client's message descriptors on the game-server channel: the wire
// format both sides must agree on, one array per message.
#include "Ov/Mission/MissionMsgTable.h"

#include "Base/Os/OsInit.h"

namespace {

// Client to server.
const u32 s_send136[] = {136};
// Each array starts with its message id, followed by one code for each field in the order the
// fields travel. Changing a width or the order breaks the agreement with the server.
const u32 s_send137[] = {137};
const u32 s_send138[] = {138};
// Character creation: the name, eight bytes of appearance and the mode bits, as
// MissionCliCreateCharacter takes them.
const u32 s_send139[] = {139, MSG_S(20), MSG_B(8), MSG_U32};
const u32 s_send140[] = {140};
// The feat request. The two widths are why MissionCliFeatRequest cuts the feat id to 16 bits and
// the sub id to 8.
const u32 s_send141[] = {141, MSG_U16, MSG_U8};
const u32 s_send142[] = {142, MSG_U32};
const u32 s_send143[] = {143};
// The report of a loaded map: LoadMap sends the id word with the GUID bytes directly behind it.
const u32 s_send144[] = {144, MSG_B(16)};
const u32 s_send145[] = {145, MSG_U8, MSG_U8};
const u32 s_send146[] = {146, MSG_A(1, 112)};
const u32 s_send147[] = {147, MSG_U16};
const u32 s_send148[] = {148, MSG_U8};
const u32 s_send149[] = {149, MSG_U8};
const u32 s_send150[] = {150, MSG_U32, MSG_U16, MSG_U8};

// Server to client.
const u32 s_recv366[] = {366, MSG_U8};
const u32 s_recv367[] = {367};
const u32 s_recv368[] = {368};
const u32 s_recv369[] = {369, MSG_U32, MSG_U8, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U8, MSG_U8,
    MSG_U8, MSG_U8, MSG_U8, MSG_U16, MSG_U16, MSG_U16, MSG_U16, MSG_U16, MSG_U32, MSG_U8, MSG_U8, MSG_U32, MSG_U8};
const u32 s_recv370[] = {370, MSG_U32};
const u32 s_recv371[] = {371, MSG_U32};
// The same fields in the same order as message 369, so only the id tells the two apart.
const u32 s_recv372[] = {372, MSG_U32, MSG_U8, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U8, MSG_U8,
    MSG_U8, MSG_U8, MSG_U8, MSG_U16, MSG_U16, MSG_U16, MSG_U16, MSG_U16, MSG_U32, MSG_U8, MSG_U8, MSG_U32, MSG_U8};
const u32 s_recv373[] = {373, MSG_U32, MSG_U16, MSG_U8, MSG_S(64)};
const u32 s_recv374[] = {374, MSG_U32, MSG_U16};
// Laid out like message 373.
const u32 s_recv375[] = {375, MSG_U32, MSG_U16, MSG_U8, MSG_S(64)};
const u32 s_recv376[] = {376, MSG_U16, MSG_S(64), MSG_S(6), MSG_U16, MSG_U8, MSG_U8, MSG_U8, MSG_U8, MSG_U16, MSG_U16,
    MSG_U8, MSG_U8, MSG_U8, MSG_U8, MSG_U16, MSG_U16, MSG_U32, MSG_U32, MSG_U32, MSG_U8};
const u32 s_recv377[] = {377, MSG_U32, MSG_U16, MSG_U8};
const u32 s_recv378[] = {378, MSG_U8};
const u32 s_recv379[] = {379};
const u32 s_recv380[] = {380, MSG_U8, MSG_U8, MSG_U8, MSG_U8};
const u32 s_recv381[] = {381, MSG_S(20)};
const u32 s_recv382[] = {382};
const u32 s_recv383[] = {383, MSG_U32};
const u32 s_recv384[] = {384, MSG_S(122), MSG_U8, MSG_U32, MSG_U32};
const u32 s_recv385[] = {385, MSG_U32};
const u32 s_recv386[] = {386, MSG_S(122), MSG_U8};
const u32 s_recv387[] = {387, MSG_S(128), MSG_U32};
const u32 s_recv388[] = {388, MSG_S(128), MSG_S(256)};
// A tuning value. The name's length has to match the TUNING_NAME_BYTES that MissionOnTuningValue
// reads, or the value behind it would be read wrongly.
const u32 s_recv389[] = {389, MSG_S(128), MSG_U32};
const u32 s_recv390[] = {390};
const u32 s_recv391[] = {391, MSG_U32};
// The created character: its id, name, start map and summary. The summary's bound here is far
// above the MISSION_CHAR_SUMMARY_MAX that MissionUiCharCreated has room for, so a receiver can't
// take the count as a safe copy length.
const u32 s_recv392[] = {392, MSG_B(16), MSG_S(20), MSG_U16, MSG_A(1, 1024)};
const u32 s_recv393[] = {393};
const u32 s_recv394[] = {394};
const u32 s_recv395[] = {395, MSG_U32};
const u32 s_recv396[] = {396, MSG_U8};
const u32 s_recv397[] = {397, MSG_U16};
const u32 s_recv398[] = {398};
const u32 s_recv399[] = {399, MSG_U16, MSG_U16, MSG_U32};
const u32 s_recv400[] = {400, MSG_U8, MSG_U32};
const u32 s_recv401[] = {401, MSG_U16};
// One text of a feat. MSG_R(8) opens a repeated group of up to eight, here one 20-character
// argument each; the reader meets its count before the arguments. The sizes 64, 8 and 20 have to
// stay equal to FEAT_FORMAT_CHARS, FEAT_ARGS and FEAT_ARG_CHARS.
const u32 s_recv402[] = {402, MSG_U16, MSG_U8, MSG_U8, MSG_U8, MSG_U32, MSG_S(64), MSG_R(8), MSG_S(20)};
// Completes a feat's set. MissionOnFeatComplete reads it without a reader, the feat id from word 1
// and the sub id from word 2, so a field put in front would shift both.
const u32 s_recv403[] = {403, MSG_U16, MSG_U8};
const u32 s_recv404[] = {404, MSG_U8};
// The observer's load: file, x and y, plane, facing and load value, in the order ReadLoad takes
// them, then the eight bytes of server time.
const u32 s_recv405[] = {405, MSG_U32, MSG_F2_1, MSG_U16, MSG_U8, MSG_U8, MSG_B(8)};
const u32 s_recv406[] = {406, MSG_A(1, 1024)};
const u32 s_recv407[] = {407, MSG_U8, MSG_U16, MSG_U32};
const u32 s_recv408[] = {408, MSG_U8};
// These six fields are also the first six of message 420.
const u32 s_recv409[] = {409, MSG_W5, MSG_U16, MSG_U8, MSG_U32, MSG_U8, MSG_U8};
const u32 s_recv410[] = {410, MSG_U32, MSG_U32};
const u32 s_recv411[] = {411, MSG_U16};
const u32 s_recv412[] = {412, MSG_S(122)};
const u32 s_recv413[] = {413, MSG_U32, MSG_U16, MSG_U16, MSG_U8, MSG_U8, MSG_U8, MSG_R(2), MSG_U8, MSG_U8, MSG_U8,
    MSG_U8, MSG_U8, MSG_U8, MSG_U8, MSG_U16, MSG_U8, MSG_S(48)};
const u32 s_recv414[] = {414};
const u32 s_recv415[] = {415, MSG_R(16), MSG_U16, MSG_U32};
const u32 s_recv416[] = {416, MSG_U8, MSG_S(122), MSG_S(122), MSG_U8, MSG_U32, MSG_U32, MSG_U32, MSG_U32};
const u32 s_recv417[] = {417, MSG_U8};
const u32 s_recv418[] = {418, MSG_U8, MSG_U8, MSG_U32, MSG_U32, MSG_U32, MSG_U32};
const u32 s_recv419[] = {419, MSG_U8, MSG_S(122), MSG_S(122)};
// The map instance: player id, map, kind, district, language and observing flag, then the same
// five load fields as in message 405, the character's name and the server time.
// MissionCliOnMapInstance reads them in this order.
const u32 s_recv420[] = {420, MSG_W5, MSG_U16, MSG_U8, MSG_U32, MSG_U8, MSG_U8, MSG_U32, MSG_F2_1, MSG_U16, MSG_U8,
    MSG_U8, MSG_S(20), MSG_B(8)};
const u32 s_recv421[] = {421, MSG_B(24), MSG_U32, MSG_U8, MSG_U16, MSG_U8, MSG_U32};
const u32 s_recv422[] = {422, MSG_U8, MSG_U8, MSG_U32, MSG_S(122), MSG_U32, MSG_S(122), MSG_U32, MSG_U8, MSG_U8};
const u32 s_recv423[] = {423, MSG_U8};
const u32 s_recv424[] = {424, MSG_U8, MSG_U32};
// Laid out like message 424.
const u32 s_recv425[] = {425, MSG_U8, MSG_U32};
const u32 s_recv426[] = {426, MSG_U8};
const u32 s_recv427[] = {427, MSG_U32};
const u32 s_recv428[] = {428, MSG_U16, MSG_U32, MSG_U32, MSG_S(20)};
const u32 s_recv429[] = {429, MSG_U16, MSG_U32, MSG_U8, MSG_U8, MSG_U8, MSG_S(20)};
const u32 s_recv430[] = {430, MSG_U16, MSG_U8, MSG_U8, MSG_U8, MSG_U8, MSG_U8, MSG_U16, MSG_U8, MSG_U32, MSG_U32,
    MSG_S(32), MSG_S(6)};
const u32 s_recv431[] = {431, MSG_S(122)};
const u32 s_recv432[] = {432, MSG_U32};
const u32 s_recv433[] = {433, MSG_U16, MSG_U8, MSG_U32};

// An array above takes effect only through its entry here or in s_recv; a new message needs both.
// The entries follow the ids, 136 to 150 without a gap.
const MsgSendDef s_send[] = {
    MSG_SEND_DEF(s_send136),
    MSG_SEND_DEF(s_send137),
    MSG_SEND_DEF(s_send138),
    MSG_SEND_DEF(s_send139),
    MSG_SEND_DEF(s_send140),
    MSG_SEND_DEF(s_send141),
    MSG_SEND_DEF(s_send142),
    MSG_SEND_DEF(s_send143),
    MSG_SEND_DEF(s_send144),
    MSG_SEND_DEF(s_send145),
    MSG_SEND_DEF(s_send146),
    MSG_SEND_DEF(s_send147),
    MSG_SEND_DEF(s_send148),
    MSG_SEND_DEF(s_send149),
    MSG_SEND_DEF(s_send150),
};

// Handlers come from g_missionMsgHandlers at registration.
const MsgRecvDef s_recv[] = {
    MSG_RECV_DEF(s_recv366),
    MSG_RECV_DEF(s_recv367),
    MSG_RECV_DEF(s_recv368),
    MSG_RECV_DEF(s_recv369),
    MSG_RECV_DEF(s_recv370),
    MSG_RECV_DEF(s_recv371),
    MSG_RECV_DEF(s_recv372),
    MSG_RECV_DEF(s_recv373),
    MSG_RECV_DEF(s_recv374),
    MSG_RECV_DEF(s_recv375),
    MSG_RECV_DEF(s_recv376),
    MSG_RECV_DEF(s_recv377),
    MSG_RECV_DEF(s_recv378),
    MSG_RECV_DEF(s_recv379),
    MSG_RECV_DEF(s_recv380),
    MSG_RECV_DEF(s_recv381),
    MSG_RECV_DEF(s_recv382),
    MSG_RECV_DEF(s_recv383),
    MSG_RECV_DEF(s_recv384),
    MSG_RECV_DEF(s_recv385),
    MSG_RECV_DEF(s_recv386),
    MSG_RECV_DEF(s_recv387),
    MSG_RECV_DEF(s_recv388),
    MSG_RECV_DEF(s_recv389),
    MSG_RECV_DEF(s_recv390),
    MSG_RECV_DEF(s_recv391),
    MSG_RECV_DEF(s_recv392),
    MSG_RECV_DEF(s_recv393),
    MSG_RECV_DEF(s_recv394),
    MSG_RECV_DEF(s_recv395),
    MSG_RECV_DEF(s_recv396),
    MSG_RECV_DEF(s_recv397),
    MSG_RECV_DEF(s_recv398),
    MSG_RECV_DEF(s_recv399),
    MSG_RECV_DEF(s_recv400),
    MSG_RECV_DEF(s_recv401),
    MSG_RECV_DEF(s_recv402),
    MSG_RECV_DEF(s_recv403),
    MSG_RECV_DEF(s_recv404),
    MSG_RECV_DEF(s_recv405),
    MSG_RECV_DEF(s_recv406),
    MSG_RECV_DEF(s_recv407),
    MSG_RECV_DEF(s_recv408),
    MSG_RECV_DEF(s_recv409),
    MSG_RECV_DEF(s_recv410),
    MSG_RECV_DEF(s_recv411),
    MSG_RECV_DEF(s_recv412),
    MSG_RECV_DEF(s_recv413),
    MSG_RECV_DEF(s_recv414),
    MSG_RECV_DEF(s_recv415),
    MSG_RECV_DEF(s_recv416),
    MSG_RECV_DEF(s_recv417),
    MSG_RECV_DEF(s_recv418),
    MSG_RECV_DEF(s_recv419),
    MSG_RECV_DEF(s_recv420),
    MSG_RECV_DEF(s_recv421),
    MSG_RECV_DEF(s_recv422),
    MSG_RECV_DEF(s_recv423),
    MSG_RECV_DEF(s_recv424),
    MSG_RECV_DEF(s_recv425),
    MSG_RECV_DEF(s_recv426),
    MSG_RECV_DEF(s_recv427),
    MSG_RECV_DEF(s_recv428),
    MSG_RECV_DEF(s_recv429),
    MSG_RECV_DEF(s_recv430),
    MSG_RECV_DEF(s_recv431),
    MSG_RECV_DEF(s_recv432),
    MSG_RECV_DEF(s_recv433),
};

}  // namespace

// The client's record is registered before the channel, because message handlers reach it through
// MissionCliGetContext, which asserts that it is there.
void MissionMsgStaticInit() {
    BaseStaticInit();
    MissionCliStaticInit();
    // The handlers come as a separate table, with the first id and the span saying which ids it
    // covers. The received ids run from 366 to 433 without a gap, 68 in all, so a message added
    // past the end needs a wider range and table as well.
    MsgChannelRegisterModuleOnce(MSG_CHANNEL_GAME, s_send, arrsize(s_send), s_recv, arrsize(s_recv),
                                 g_missionMsgHandlers.data(), MISSION_MSG_RECV_FIRST, MISSION_MSG_RECV_SPAN);
}
