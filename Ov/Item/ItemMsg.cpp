// The item client's message descriptors on the game-server channel: the wire
// format both sides must agree on, one array per message.
#include "ItemMsgHandlers.h"

#include "Base/Os/OsInit.h"

namespace {

// Client to server.
const u32 s_send101[] = {101, MSG_U32};
const u32 s_send102[] = {102, MSG_U32, MSG_U32, MSG_U8};
const u32 s_send103[] = {103, MSG_U32, MSG_U8, MSG_U16, MSG_U8};
const u32 s_send104[] = {104, MSG_U16};
const u32 s_send105[] = {105, MSG_U32};
const u32 s_send106[] = {106, MSG_U32, MSG_A(4, 4)};
const u32 s_send107[] = {107, MSG_U32, MSG_U8};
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
const u32 s_send119[] = {119, MSG_U16, MSG_U32, MSG_U32};
const u32 s_send120[] = {120};
const u32 s_send121[] = {121};
const u32 s_send122[] = {122};
const u32 s_send123[] = {123, MSG_U8};
const u32 s_send124[] = {124, MSG_U32, MSG_U32};
const u32 s_send125[] = {125, MSG_U32, MSG_U16, MSG_U8};
const u32 s_send126[] = {126, MSG_U32};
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
const u32 s_recv312[] = {312, MSG_U32, MSG_U8, MSG_S(8), MSG_S(8), MSG_S(8), MSG_S(8)};
const u32 s_recv313[] = {313, MSG_U32, MSG_U32};
const u32 s_recv314[] = {314, MSG_U32, MSG_S(32)};
const u32 s_recv315[] = {315, MSG_U32, MSG_U32};
const u32 s_recv316[] = {316, MSG_U8, MSG_U32};
const u32 s_recv317[] = {317, MSG_U32, MSG_U16, MSG_U8};
const u32 s_recv318[] = {318, MSG_U16, MSG_U32, MSG_U16, MSG_U8};
const u32 s_recv319[] = {319, MSG_U16, MSG_U8, MSG_U8, MSG_U16, MSG_U8, MSG_U32};
const u32 s_recv320[] = {320, MSG_U16, MSG_U32};
const u32 s_recv321[] = {321, MSG_U16, MSG_U32};
const u32 s_recv322[] = {322, MSG_U16};
const u32 s_recv323[] = {323, MSG_U16, MSG_U16};
const u32 s_recv324[] = {324, MSG_U16, MSG_U8};
const u32 s_recv325[] = {325, MSG_U16};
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
const u32 s_recv350[] = {350, MSG_U32, MSG_U32, MSG_U8, MSG_U8, MSG_U16, MSG_U16, MSG_U8, MSG_U32, MSG_U32};
const u32 s_recv351[] = {351, MSG_U32, MSG_U32, MSG_U8, MSG_U8, MSG_U16, MSG_U16, MSG_U8, MSG_U32, MSG_U32};
const u32 s_recv352[] = {352, MSG_U32, MSG_U32, MSG_U32, MSG_S(64), MSG_R(64), MSG_U32};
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
const u32 s_recv362[] = {362, MSG_U16, MSG_U32, MSG_A(4, 3)};
const u32 s_recv363[] = {363};
const u32 s_recv364[] = {364};
const u32 s_recv365[] = {365, MSG_U8};

const MsgSendDef s_send[] = {
    {s_send101, arrsize(s_send101)},
    {s_send102, arrsize(s_send102)},
    {s_send103, arrsize(s_send103)},
    {s_send104, arrsize(s_send104)},
    {s_send105, arrsize(s_send105)},
    {s_send106, arrsize(s_send106)},
    {s_send107, arrsize(s_send107)},
    {s_send108, arrsize(s_send108)},
    {s_send109, arrsize(s_send109)},
    {s_send110, arrsize(s_send110)},
    {s_send111, arrsize(s_send111)},
    {s_send112, arrsize(s_send112)},
    {s_send113, arrsize(s_send113)},
    {s_send114, arrsize(s_send114)},
    {s_send115, arrsize(s_send115)},
    {s_send116, arrsize(s_send116)},
    {s_send117, arrsize(s_send117)},
    {s_send119, arrsize(s_send119)},
    {s_send120, arrsize(s_send120)},
    {s_send121, arrsize(s_send121)},
    {s_send122, arrsize(s_send122)},
    {s_send123, arrsize(s_send123)},
    {s_send124, arrsize(s_send124)},
    {s_send125, arrsize(s_send125)},
    {s_send126, arrsize(s_send126)},
    {s_send127, arrsize(s_send127)},
    {s_send128, arrsize(s_send128)},
    {s_send129, arrsize(s_send129)},
    {s_send130, arrsize(s_send130)},
    {s_send131, arrsize(s_send131)},
    {s_send132, arrsize(s_send132)},
    {s_send133, arrsize(s_send133)},
    {s_send134, arrsize(s_send134)},
    {s_send135, arrsize(s_send135)},
};

// Handlers come from g_itemMsgHandlers at registration.
const MsgRecvDef s_recv[] = {
    {s_recv309, arrsize(s_recv309)},
    {s_recv310, arrsize(s_recv310)},
    {s_recv311, arrsize(s_recv311)},
    {s_recv312, arrsize(s_recv312)},
    {s_recv313, arrsize(s_recv313)},
    {s_recv314, arrsize(s_recv314)},
    {s_recv315, arrsize(s_recv315)},
    {s_recv316, arrsize(s_recv316)},
    {s_recv317, arrsize(s_recv317)},
    {s_recv318, arrsize(s_recv318)},
    {s_recv319, arrsize(s_recv319)},
    {s_recv320, arrsize(s_recv320)},
    {s_recv321, arrsize(s_recv321)},
    {s_recv322, arrsize(s_recv322)},
    {s_recv323, arrsize(s_recv323)},
    {s_recv324, arrsize(s_recv324)},
    {s_recv325, arrsize(s_recv325)},
    {s_recv326, arrsize(s_recv326)},
    {s_recv327, arrsize(s_recv327)},
    {s_recv328, arrsize(s_recv328)},
    {s_recv329, arrsize(s_recv329)},
    {s_recv331, arrsize(s_recv331)},
    {s_recv332, arrsize(s_recv332)},
    {s_recv333, arrsize(s_recv333)},
    {s_recv334, arrsize(s_recv334)},
    {s_recv335, arrsize(s_recv335)},
    {s_recv336, arrsize(s_recv336)},
    {s_recv337, arrsize(s_recv337)},
    {s_recv338, arrsize(s_recv338)},
    {s_recv339, arrsize(s_recv339)},
    {s_recv340, arrsize(s_recv340)},
    {s_recv341, arrsize(s_recv341)},
    {s_recv342, arrsize(s_recv342)},
    {s_recv343, arrsize(s_recv343)},
    {s_recv344, arrsize(s_recv344)},
    {s_recv345, arrsize(s_recv345)},
    {s_recv346, arrsize(s_recv346)},
    {s_recv347, arrsize(s_recv347)},
    {s_recv348, arrsize(s_recv348)},
    {s_recv349, arrsize(s_recv349)},
    {s_recv350, arrsize(s_recv350)},
    {s_recv351, arrsize(s_recv351)},
    {s_recv352, arrsize(s_recv352)},
    {s_recv353, arrsize(s_recv353)},
    {s_recv354, arrsize(s_recv354)},
    {s_recv355, arrsize(s_recv355)},
    {s_recv356, arrsize(s_recv356)},
    {s_recv357, arrsize(s_recv357)},
    {s_recv358, arrsize(s_recv358)},
    {s_recv359, arrsize(s_recv359)},
    {s_recv360, arrsize(s_recv360)},
    {s_recv361, arrsize(s_recv361)},
    {s_recv362, arrsize(s_recv362)},
    {s_recv363, arrsize(s_recv363)},
    {s_recv364, arrsize(s_recv364)},
    {s_recv365, arrsize(s_recv365)},
};

}  // namespace

void ItemMsgStaticInit() {
    BaseStaticInit();
    static bool s_done;
    if (s_done)
        return;
    s_done = true;
    MsgChannelRegisterModule(MSG_CHANNEL_GAME, s_send, arrsize(s_send), s_recv, arrsize(s_recv),
                             g_itemMsgHandlers.data(), ITEM_MSG_RECV_FIRST, ITEM_MSG_RECV_SPAN);
}
