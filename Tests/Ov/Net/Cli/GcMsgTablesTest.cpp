// The network client's message tables: the game-server commands and hello on
// the game-server channel and the auth channel.
#include <gtest/gtest.h>

#include <array>

#include "GcMsgTables.h"
#include "Net/Msg/MsgTableCheck.h"

namespace {

// {channel, direction, id, largest record}.
const MsgTableRow s_rows[] = {
    // Game-server commands sent
    {0, 0, 8, 4}, {0, 0, 9, 12},
    // Game-server hello sent
    {0, 0, 10, 240}, {0, 0, 11, 324},
    // Game-server commands received
    {0, 1, 10, 12}, {0, 1, 11, 8}, {0, 1, 12, 4}, {0, 1, 13, 8},
    {0, 1, 14, 1036},
    // Auth-server commands sent
    {3, 0, 0, 8}, {3, 0, 1, 132}, {3, 0, 2, 24}, {3, 0, 4, 8},
    {3, 0, 5, 180}, {3, 0, 6, 12}, {3, 0, 7, 48}, {3, 0, 8, 48},
    {3, 0, 9, 116}, {3, 0, 10, 48}, {3, 0, 11, 20}, {3, 0, 12, 28},
    {3, 0, 13, 8}, {3, 0, 14, 8}, {3, 0, 16, 8}, {3, 0, 17, 516},
    {3, 0, 20, 780}, {3, 0, 22, 8}, {3, 0, 23, 8}, {3, 0, 24, 136},
    {3, 0, 25, 52}, {3, 0, 26, 92}, {3, 0, 27, 64}, {3, 0, 32, 524},
    {3, 0, 33, 12}, {3, 0, 34, 8}, {3, 0, 35, 8}, {3, 0, 37, 40},
    {3, 0, 38, 8}, {3, 0, 39, 8}, {3, 0, 40, 384}, {3, 0, 41, 28},
    {3, 0, 42, 88}, {3, 0, 44, 1052}, {3, 0, 45, 8}, {3, 0, 46, 4},
    {3, 0, 49, 8}, {3, 0, 53, 8}, {3, 0, 55, 88}, {3, 0, 56, 144},
    {3, 0, 57, 156},
    // Auth-server commands received
    {3, 1, 0, 8}, {3, 1, 1, 12}, {3, 1, 2, 12}, {3, 1, 3, 12},
    {3, 1, 4, 4104}, {3, 1, 7, 136}, {3, 1, 8, 40}, {3, 1, 9, 44},
    {3, 1, 10, 68}, {3, 1, 11, 104}, {3, 1, 12, 560}, {3, 1, 13, 1036},
    {3, 1, 16, 620}, {3, 1, 17, 280}, {3, 1, 18, 620}, {3, 1, 19, 8},
    {3, 1, 20, 12}, {3, 1, 22, 2060}, {3, 1, 23, 4104}, {3, 1, 24, 228},
    {3, 1, 26, 108}, {3, 1, 27, 20}, {3, 1, 28, 12}, {3, 1, 29, 16},
    {3, 1, 32, 60}, {3, 1, 33, 60}, {3, 1, 35, 28}, {3, 1, 38, 12},
};

const MsgTableRange s_gameServerRanges[] = {
    {"game-server commands sent", MSG_CHANNEL_GAME, MSG_TABLE_SEND, 8, 9, 2},
    {"game-server hello sent", MSG_CHANNEL_GAME, MSG_TABLE_SEND, 10, 11, 2},
    {"game-server commands received", MSG_CHANNEL_GAME, MSG_TABLE_RECV, 10, 14, 5},
    {"auth sent", MSG_CHANNEL_AUTH, MSG_TABLE_SEND, 0, 57, 41},
    {"auth received", MSG_CHANNEL_AUTH, MSG_TABLE_RECV, 0, 38, 28},
};

u32 Accept(const u32*, void*) {
    return 1;
}

// The command layers register these tables with their handlers when the
// network starts; here a handler that takes everything stands in.
void StartTables() {
    static const std::array<MsgHandler, 64> s_accept = [] {
        std::array<MsgHandler, 64> handlers{};
        handlers.fill(Accept);
        return handlers;
    }();
    MsgChannelDestroyAll();
    GcHelloMsgStaticInit();
    MsgChannelRegisterModule(MSG_CHANNEL_GAME, g_gcGameCmdSend, g_gcGameCmdSendCount, g_gcGameCmdRecv,
                             g_gcGameCmdRecvCount, s_accept.data(), 0, s_accept.size());
    MsgChannelRegisterModule(MSG_CHANNEL_AUTH, g_gcAuthSend, g_gcAuthSendCount, g_gcAuthRecv, g_gcAuthRecvCount,
                             s_accept.data(), 0, s_accept.size());
}

TEST(GcMsgTables, RowsAndLargestRecords) {
    StartTables();
    MsgTableExpectCovered(s_gameServerRanges, arrsize(s_gameServerRanges), s_rows, arrsize(s_rows));
    for (const MsgTableRange& range : s_gameServerRanges)
        MsgTableExpectRange(range, s_rows, arrsize(s_rows));
    MsgChannelDestroyAll();
}

// Its largest messages (ids 4 and 23) size the auth connection's record buffer.
TEST(GcMsgTables, AuthLargestRecord) {
    StartTables();
    u32 maxRecv = 0;
    MsgChannel* channel = MsgChannelAcquire(MSG_CHANNEL_AUTH, &maxRecv);
    ASSERT_NE(nullptr, channel);
    EXPECT_EQ(4104u, maxRecv);
    MsgChannelRelease(channel);
    MsgChannelDestroyAll();
}

}  // namespace
