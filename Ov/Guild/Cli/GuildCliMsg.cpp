// The guild client's message descriptors on the game-server channel: the wire
// format both sides must agree on, one array per message.
#include "GuildCliContext.h"
#include "GuildCliMsgHandlers.h"

#include "Base/Os/OsInit.h"

namespace {

// Client to server.
const u32 s_send179[] = {179, MSG_U32, MSG_S(20)};
// Each descriptor opens with the message id, and the entries after it list the fields in wire
// order. Every client message here carries a MSG_U32 as its first field.
const u32 s_send180[] = {180, MSG_U32, MSG_S(20)};
const u32 s_send181[] = {181, MSG_U32, MSG_S(32), MSG_U8};
const u32 s_send182[] = {182, MSG_U32, MSG_B(16), MSG_U8};
const u32 s_send183[] = {183, MSG_U32, MSG_B(16), MSG_U8};
const u32 s_send184[] = {184, MSG_U32, MSG_S(20)};
const u32 s_send185[] = {185, MSG_U32, MSG_U16};
const u32 s_send186[] = {186, MSG_U32, MSG_S(20)};
const u32 s_send187[] = {187, MSG_U32};
const u32 s_send188[] = {188, MSG_U32};
const u32 s_send189[] = {189, MSG_U32, MSG_S(20)};
const u32 s_send190[] = {190, MSG_U32, MSG_S(256)};
const u32 s_send191[] = {191, MSG_U32, MSG_U8, MSG_S(32)};

// Server to client.
const u32 s_recv278[] = {278, MSG_U16, MSG_B(16), MSG_U8, MSG_U32};
// The MSG_B(16) blocks in the invitation messages are what their handlers read as a guild guid.
const u32 s_recv279[] = {279, MSG_B(16)};
const u32 s_recv280[] = {280, MSG_U16, MSG_B(16), MSG_U8};
// A descriptor holding just the id is a message without fields, so its arrival is the whole
// signal.
const u32 s_recv281[] = {281};
const u32 s_recv282[] = {282, MSG_U16, MSG_U8, MSG_U8, MSG_U32, MSG_S(32), MSG_S(6), MSG_U8, MSG_U8, MSG_U8, MSG_U8,
    MSG_U8, MSG_U16, MSG_U8};
const u32 s_recv283[] = {283, MSG_U32, MSG_U8};
const u32 s_recv284[] = {284};
const u32 s_recv285[] = {285, MSG_U8};
const u32 s_recv286[] = {286, MSG_U16, MSG_U32};
// GuildCliOnEvent reads these in the same order: the time, then the text.
const u32 s_recv287[] = {287, MSG_U32, MSG_S(64)};
const u32 s_recv288[] = {288, MSG_U16, MSG_B(16), MSG_S(32), MSG_S(6), MSG_U8, MSG_U8, MSG_U8, MSG_U8, MSG_U8, MSG_U8,
    MSG_U16, MSG_U8, MSG_U8, MSG_U32, MSG_U8};
const u32 s_recv289[] = {289, MSG_U16, MSG_B(16), MSG_S(32), MSG_S(6), MSG_U8, MSG_U8, MSG_U8, MSG_U8, MSG_U8, MSG_U8,
    MSG_U8, MSG_U16, MSG_U8, MSG_U8, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U8};
const u32 s_recv290[] = {290, MSG_U16, MSG_U8, MSG_U32};
// The order matches the reads in GuildCliOnInviteAdd: guid, guild name, tag, inviter, two values,
// kind. Moving a field here means moving its read there too.
const u32 s_recv291[] = {291, MSG_B(16), MSG_S(32), MSG_S(6), MSG_S(20), MSG_U32, MSG_U32, MSG_U8};
const u32 s_recv292[] = {292, MSG_B(16), MSG_U8};
const u32 s_recv293[] = {293, MSG_U16, MSG_U32};
const u32 s_recv294[] = {294, MSG_U16, MSG_U8};
// The four strings and five numbers line up with GuildCliOnMemberAdd, which reads and discards the
// first number and takes the last as the rank.
const u32 s_recv295[] = {295, MSG_S(20), MSG_S(20), MSG_S(20), MSG_S(64), MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U8};
const u32 s_recv296[] = {296, MSG_S(20)};
const u32 s_recv297[] = {297, MSG_S(20)};
const u32 s_recv298[] = {298, MSG_S(20)};
const u32 s_recv299[] = {299, MSG_U32, MSG_S(64)};
// GuildCliOnMemberValues takes these straight from record[1] and record[2], so a field put in
// front would shift both.
const u32 s_recv300[] = {300, MSG_U32, MSG_U32};
const u32 s_recv301[] = {301, MSG_U8};
const u32 s_recv302[] = {302, MSG_U16};
const u32 s_recv303[] = {303, MSG_S(256), MSG_S(20)};
const u32 s_recv304[] = {304, MSG_U16, MSG_U32};
const u32 s_recv305[] = {305};
const u32 s_recv306[] = {306, MSG_U32, MSG_U8};
const u32 s_recv307[] = {307, MSG_U32};
const u32 s_recv308[] = {308};

// Listed in id order, 179 to 191, one entry per descriptor above. A new descriptor has no effect
// until it is added here as well.
const MsgSendDef s_send[] = {
    MSG_SEND_DEF(s_send179),
    MSG_SEND_DEF(s_send180),
    MSG_SEND_DEF(s_send181),
    MSG_SEND_DEF(s_send182),
    MSG_SEND_DEF(s_send183),
    MSG_SEND_DEF(s_send184),
    MSG_SEND_DEF(s_send185),
    MSG_SEND_DEF(s_send186),
    MSG_SEND_DEF(s_send187),
    MSG_SEND_DEF(s_send188),
    MSG_SEND_DEF(s_send189),
    MSG_SEND_DEF(s_send190),
    MSG_SEND_DEF(s_send191),
};

// Handlers come from g_guildCliMsgHandlers at registration.
const MsgRecvDef s_recv[] = {
    MSG_RECV_DEF(s_recv278),
    MSG_RECV_DEF(s_recv279),
    MSG_RECV_DEF(s_recv280),
    MSG_RECV_DEF(s_recv281),
    MSG_RECV_DEF(s_recv282),
    MSG_RECV_DEF(s_recv283),
    MSG_RECV_DEF(s_recv284),
    MSG_RECV_DEF(s_recv285),
    MSG_RECV_DEF(s_recv286),
    MSG_RECV_DEF(s_recv287),
    MSG_RECV_DEF(s_recv288),
    MSG_RECV_DEF(s_recv289),
    MSG_RECV_DEF(s_recv290),
    MSG_RECV_DEF(s_recv291),
    MSG_RECV_DEF(s_recv292),
    MSG_RECV_DEF(s_recv293),
    MSG_RECV_DEF(s_recv294),
    MSG_RECV_DEF(s_recv295),
    MSG_RECV_DEF(s_recv296),
    MSG_RECV_DEF(s_recv297),
    MSG_RECV_DEF(s_recv298),
    MSG_RECV_DEF(s_recv299),
    MSG_RECV_DEF(s_recv300),
    MSG_RECV_DEF(s_recv301),
    MSG_RECV_DEF(s_recv302),
    MSG_RECV_DEF(s_recv303),
    MSG_RECV_DEF(s_recv304),
    MSG_RECV_DEF(s_recv305),
    MSG_RECV_DEF(s_recv306),
    MSG_RECV_DEF(s_recv307),
    MSG_RECV_DEF(s_recv308),
};

}  // namespace

// Can be called repeatedly: the context step is guarded by a local flag, while the base step and
// the registration are called each time.
void GuildCliMsgStaticInit() {
    BaseStaticInit();
    static bool s_context = false;
    if (!s_context) {
        // The flag is set before the call, so a nested entry into this function would not start
        // the context a second time.
        s_context = true;
        GuildCliContextStaticInit();
    }
    // Registration comes after the context start-up because the handlers work on that context. The
    // handler table is indexed by id minus GUILDCLI_MSG_RECV_FIRST: message 291 uses entry 291 -
    // 278 = 13. The 31 ids from 278 to 308 need 31 entries. The arrays have static storage, so
    // their addresses stay valid after this returns.
    MsgChannelRegisterModuleOnce(MSG_CHANNEL_GAME, s_send, arrsize(s_send), s_recv, arrsize(s_recv),
                                 g_guildCliMsgHandlers.data(), GUILDCLI_MSG_RECV_FIRST, GUILDCLI_MSG_RECV_SPAN);
}
