// The mission client's message descriptors on the game-server channel: the wire
// format both sides must agree on, one array per message.
#include "MissionMsgHandlers.h"

#include "Base/Os/OsInit.h"

namespace {

// Client to server.
const u32 s_send136[] = {136};
const u32 s_send137[] = {137};
const u32 s_send138[] = {138};
const u32 s_send139[] = {139, MSG_S(20), MSG_B(8), MSG_U32};
const u32 s_send140[] = {140};
const u32 s_send141[] = {141, MSG_U16, MSG_U8};
const u32 s_send142[] = {142, MSG_U32};
const u32 s_send143[] = {143};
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
const u32 s_recv372[] = {372, MSG_U32, MSG_U8, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U8, MSG_U8,
    MSG_U8, MSG_U8, MSG_U8, MSG_U16, MSG_U16, MSG_U16, MSG_U16, MSG_U16, MSG_U32, MSG_U8, MSG_U8, MSG_U32, MSG_U8};
const u32 s_recv373[] = {373, MSG_U32, MSG_U16, MSG_U8, MSG_S(64)};
const u32 s_recv374[] = {374, MSG_U32, MSG_U16};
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
const u32 s_recv389[] = {389, MSG_S(128), MSG_U32};
const u32 s_recv390[] = {390};
const u32 s_recv391[] = {391, MSG_U32};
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
const u32 s_recv402[] = {402, MSG_U16, MSG_U8, MSG_U8, MSG_U8, MSG_U32, MSG_S(64), MSG_R(8), MSG_S(20)};
const u32 s_recv403[] = {403, MSG_U16, MSG_U8};
const u32 s_recv404[] = {404, MSG_U8};
const u32 s_recv405[] = {405, MSG_U32, MSG_F2_1, MSG_U16, MSG_U8, MSG_U8, MSG_B(8)};
const u32 s_recv406[] = {406, MSG_A(1, 1024)};
const u32 s_recv407[] = {407, MSG_U8, MSG_U16, MSG_U32};
const u32 s_recv408[] = {408, MSG_U8};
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
const u32 s_recv420[] = {420, MSG_W5, MSG_U16, MSG_U8, MSG_U32, MSG_U8, MSG_U8, MSG_U32, MSG_F2_1, MSG_U16, MSG_U8,
    MSG_U8, MSG_S(20), MSG_B(8)};
const u32 s_recv421[] = {421, MSG_B(24), MSG_U32, MSG_U8, MSG_U16, MSG_U8, MSG_U32};
const u32 s_recv422[] = {422, MSG_U8, MSG_U8, MSG_U32, MSG_S(122), MSG_U32, MSG_S(122), MSG_U32, MSG_U8, MSG_U8};
const u32 s_recv423[] = {423, MSG_U8};
const u32 s_recv424[] = {424, MSG_U8, MSG_U32};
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

const MsgSendDef s_send[] = {
    {s_send136, arrsize(s_send136)},
    {s_send137, arrsize(s_send137)},
    {s_send138, arrsize(s_send138)},
    {s_send139, arrsize(s_send139)},
    {s_send140, arrsize(s_send140)},
    {s_send141, arrsize(s_send141)},
    {s_send142, arrsize(s_send142)},
    {s_send143, arrsize(s_send143)},
    {s_send144, arrsize(s_send144)},
    {s_send145, arrsize(s_send145)},
    {s_send146, arrsize(s_send146)},
    {s_send147, arrsize(s_send147)},
    {s_send148, arrsize(s_send148)},
    {s_send149, arrsize(s_send149)},
    {s_send150, arrsize(s_send150)},
};

// Handlers come from g_missionMsgHandlers at registration.
const MsgRecvDef s_recv[] = {
    {s_recv366, arrsize(s_recv366)},
    {s_recv367, arrsize(s_recv367)},
    {s_recv368, arrsize(s_recv368)},
    {s_recv369, arrsize(s_recv369)},
    {s_recv370, arrsize(s_recv370)},
    {s_recv371, arrsize(s_recv371)},
    {s_recv372, arrsize(s_recv372)},
    {s_recv373, arrsize(s_recv373)},
    {s_recv374, arrsize(s_recv374)},
    {s_recv375, arrsize(s_recv375)},
    {s_recv376, arrsize(s_recv376)},
    {s_recv377, arrsize(s_recv377)},
    {s_recv378, arrsize(s_recv378)},
    {s_recv379, arrsize(s_recv379)},
    {s_recv380, arrsize(s_recv380)},
    {s_recv381, arrsize(s_recv381)},
    {s_recv382, arrsize(s_recv382)},
    {s_recv383, arrsize(s_recv383)},
    {s_recv384, arrsize(s_recv384)},
    {s_recv385, arrsize(s_recv385)},
    {s_recv386, arrsize(s_recv386)},
    {s_recv387, arrsize(s_recv387)},
    {s_recv388, arrsize(s_recv388)},
    {s_recv389, arrsize(s_recv389)},
    {s_recv390, arrsize(s_recv390)},
    {s_recv391, arrsize(s_recv391)},
    {s_recv392, arrsize(s_recv392)},
    {s_recv393, arrsize(s_recv393)},
    {s_recv394, arrsize(s_recv394)},
    {s_recv395, arrsize(s_recv395)},
    {s_recv396, arrsize(s_recv396)},
    {s_recv397, arrsize(s_recv397)},
    {s_recv398, arrsize(s_recv398)},
    {s_recv399, arrsize(s_recv399)},
    {s_recv400, arrsize(s_recv400)},
    {s_recv401, arrsize(s_recv401)},
    {s_recv402, arrsize(s_recv402)},
    {s_recv403, arrsize(s_recv403)},
    {s_recv404, arrsize(s_recv404)},
    {s_recv405, arrsize(s_recv405)},
    {s_recv406, arrsize(s_recv406)},
    {s_recv407, arrsize(s_recv407)},
    {s_recv408, arrsize(s_recv408)},
    {s_recv409, arrsize(s_recv409)},
    {s_recv410, arrsize(s_recv410)},
    {s_recv411, arrsize(s_recv411)},
    {s_recv412, arrsize(s_recv412)},
    {s_recv413, arrsize(s_recv413)},
    {s_recv414, arrsize(s_recv414)},
    {s_recv415, arrsize(s_recv415)},
    {s_recv416, arrsize(s_recv416)},
    {s_recv417, arrsize(s_recv417)},
    {s_recv418, arrsize(s_recv418)},
    {s_recv419, arrsize(s_recv419)},
    {s_recv420, arrsize(s_recv420)},
    {s_recv421, arrsize(s_recv421)},
    {s_recv422, arrsize(s_recv422)},
    {s_recv423, arrsize(s_recv423)},
    {s_recv424, arrsize(s_recv424)},
    {s_recv425, arrsize(s_recv425)},
    {s_recv426, arrsize(s_recv426)},
    {s_recv427, arrsize(s_recv427)},
    {s_recv428, arrsize(s_recv428)},
    {s_recv429, arrsize(s_recv429)},
    {s_recv430, arrsize(s_recv430)},
    {s_recv431, arrsize(s_recv431)},
    {s_recv432, arrsize(s_recv432)},
    {s_recv433, arrsize(s_recv433)},
};

}  // namespace

void MissionMsgStaticInit() {
    BaseStaticInit();
    static bool s_done;
    if (s_done)
        return;
    s_done = true;
    MsgChannelRegisterModule(MSG_CHANNEL_GAME, s_send, arrsize(s_send), s_recv, arrsize(s_recv),
                             g_missionMsgHandlers.data(), MISSION_MSG_RECV_FIRST, MISSION_MSG_RECV_SPAN);
}
