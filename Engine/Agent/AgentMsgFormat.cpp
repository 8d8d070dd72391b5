// The agent module's message formats. The receive formats hold only their
// ids until start-up copies the message layer's field codes into them; the
// send formats are constant.
#include <initializer_list>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsInit.h"
#include "Engine/Agent/AgentSim.h"
#include "Engine/Agent/Private/AgentMsg.h"

namespace {

// Words of each receive format, its id word included.
constexpr u32 s_words[AGENT_MSG_RECV_COUNT] = {2, 2, 24, 2, 3, 3, 3, 4, 3, 3, 2, 5, 6, 4, 4, 2, 4, 3};
// This is the longest entry in s_words: creation message 32 has its id word and 23 field codes. A
// longer format needs both numbers raised.
constexpr u32 MAX_WORDS = 24;

// One row for each receive id, at id minus AGENT_MSG_RECV_FIRST. Shorter formats leave the rest of
// their row zero, so a row is read by its length in s_words. Registration hands out pointers to
// these rows.
u32 s_recvFormats[AGENT_MSG_RECV_COUNT][MAX_WORDS];
AgentMsgLayer s_layer;
const u32 s_lagHigh[] = {AGENT_MSG_LAG_HIGH};
const u32 s_lagLow[] = {AGENT_MSG_LAG_LOW};

void Fill(u32 id, std::initializer_list<const u32*> codes) {
    const u32 index = id - AGENT_MSG_RECV_FIRST;
    u32* format = s_recvFormats[index];
    // Fill(37) passes three codes, so its s_words entry must be 4. The table and the Fill calls
    // change together.
    ASSERT(codes.size() + 1 == s_words[index]);
    format[0] = id;
    u32 word = 1;
    for (const u32* code : codes)
        format[word++] = *code;
}

void FillFormats() {
    const u32* const u32f = &s_layer.fieldU32;
    const u32* const u16f = &s_layer.fieldU16;
    const u32* const u8f = &s_layer.fieldU8;
    const u32* const word = &s_layer.fieldWord;
    const u32* const word2 = &s_layer.fieldWord2;
    const u32* const pair = &s_layer.fieldPair;
    const u32* const point = &s_layer.fieldPoint;
    Fill(30, {u32f});
    Fill(31, {u32f});
    // Agent creation: three position groups, each x and y and a 16-bit value.
    Fill(32, {u32f, u32f, u8f, u8f, point, u16f, pair, u8f, word2, word, u32f, u32f, u32f, u32f, u32f, u32f, u32f,
              pair, point, u16f, u32f, point, u16f});
    Fill(33, {u32f});
    Fill(34, {u32f, u32f});
    Fill(35, {u32f, u32f});
    Fill(36, {u32f, u32f});
    Fill(37, {u32f, pair, u8f});
    Fill(38, {u32f, u8f});
    Fill(39, {u32f, word2});
    Fill(40, {u32f});
    Fill(41, {u32f, point, u16f, u16f});
    Fill(42, {u32f, point, u16f, u16f, u32f});
    Fill(43, {u32f, word, u8f});
    Fill(44, {u32f, point, u16f});
    Fill(45, {u32f});
    Fill(46, {u32f, u32f, u32f});
    Fill(47, {u32f, u32f});
}

}  // namespace

// The structure is copied, so the caller's may go away. Call this before AgentStaticInit: the
// formats take their codes once, and a later layer does not change them.
void AgentSetMsgLayer(const AgentMsgLayer& layer) {
    s_layer = layer;
}

void AgentMsgSend(MsgConn* conn, u32 msgId) {
    ASSERTMSG(s_layer.send, "AgentSetMsgLayer before the agent's start-up");
    const u32 record[] = {msgId};
    s_layer.send(conn, sizeof(record), record);
}

void AgentMsgRegister() {
    ASSERTMSG(s_layer.registerChannel, "AgentSetMsgLayer before the agent's start-up");
    static const AgentMsgDef s_send[AGENT_MSG_SEND_COUNT] = {{s_lagHigh, 1, nullptr}, {s_lagLow, 1, nullptr}};
    AgentMsgDef recv[AGENT_MSG_RECV_COUNT];
    // The index joins three tables, so s_recvFormats, s_words and g_agentMsgHandlers must all keep
    // the same id order.
    for (u32 i = 0; i < AGENT_MSG_RECV_COUNT; ++i)
        recv[i] = {s_recvFormats[i], s_words[i], g_agentMsgHandlers[i]};
    s_layer.registerChannel(AGENT_MSG_CHANNEL, s_send, AGENT_MSG_SEND_COUNT, recv, AGENT_MSG_RECV_COUNT);
}

void AgentStaticInit() {
    BaseStaticInit();
    ASSERTMSG(s_layer.registerChannel, "AgentSetMsgLayer before the agent's start-up");
    static bool s_done;
    if (s_done)
        return;
    s_done = true;
    // The formats are filled before registration so that the layer is given rows that already hold
    // its codes.
    FillFormats();
    AgentMsgRegister();
}
