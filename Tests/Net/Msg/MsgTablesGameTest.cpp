#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>

#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Agent/Agent.h"
#include "MsgInt.h"
#include "Ov/Account/Cli/AccountCliMsg.h"
#include "Ov/Char/Cli/CharCliMsg.h"
#include "Ov/Cinematic/CinMsg.h"
#include "Ov/Comm/CommMsg.h"
#include "Ov/Gadget/GadgetMsg.h"

namespace {

// One message of a table: its channel, direction (0 client to server, 1
// server to client), id and the largest size of its record, id included.
struct MsgTableRow {
    u32 channel;
    u32 dir;
    u32 id;
    u32 bytes;
};

// The game channel's tables, the largest record of every row as the
// message tables give it.
const MsgTableRow s_agentRows[] = {
    {0, 0, 12, 4}, {0, 0, 13, 4},
    {0, 1, 30, 8}, {0, 1, 31, 8}, {0, 1, 32, 116}, {0, 1, 33, 8}, {0, 1, 34, 12}, {0, 1, 35, 12}, {0, 1, 36, 12},
    {0, 1, 37, 20}, {0, 1, 38, 12}, {0, 1, 39, 12}, {0, 1, 40, 8}, {0, 1, 41, 24}, {0, 1, 42, 28}, {0, 1, 43, 16},
    {0, 1, 44, 20}, {0, 1, 45, 8}, {0, 1, 46, 16}, {0, 1, 47, 12},
};
const MsgTableRow s_accountRows[] = {
    {0, 1, 15, 16}, {0, 1, 16, 8}, {0, 1, 17, 8}, {0, 1, 18, 8}, {0, 1, 19, 8}, {0, 1, 20, 16}, {0, 1, 21, 12},
    {0, 1, 22, 248}, {0, 1, 23, 24}, {0, 1, 24, 40}, {0, 1, 25, 276}, {0, 1, 26, 272}, {0, 1, 27, 4}, {0, 1, 28, 12},
    {0, 1, 29, 520},
};
const MsgTableRow s_charRows[] = {
    {0, 0, 14, 16}, {0, 0, 15, 16}, {0, 0, 16, 144}, {0, 0, 17, 8}, {0, 0, 18, 8}, {0, 0, 19, 4}, {0, 0, 20, 12},
    {0, 0, 21, 12}, {0, 0, 22, 12}, {0, 0, 23, 8}, {0, 0, 24, 8}, {0, 0, 25, 12}, {0, 0, 26, 20}, {0, 0, 27, 16},
    {0, 0, 28, 20}, {0, 0, 29, 16}, {0, 0, 30, 8}, {0, 0, 31, 8}, {0, 0, 32, 8}, {0, 0, 33, 12}, {0, 0, 34, 12},
    {0, 0, 35, 12}, {0, 0, 36, 12}, {0, 0, 37, 16}, {0, 0, 38, 12}, {0, 0, 39, 20}, {0, 0, 40, 4}, {0, 0, 41, 8},
    {0, 0, 42, 8}, {0, 0, 43, 76}, {0, 0, 44, 12}, {0, 0, 46, 4}, {0, 0, 47, 8}, {0, 0, 48, 8}, {0, 0, 49, 12},
    {0, 0, 50, 8}, {0, 0, 51, 8}, {0, 0, 52, 32}, {0, 0, 53, 16}, {0, 0, 54, 84}, {0, 0, 55, 28}, {0, 0, 56, 36},
    {0, 0, 57, 12}, {0, 0, 58, 28}, {0, 0, 59, 8}, {0, 0, 60, 8}, {0, 0, 61, 28}, {0, 0, 62, 16}, {0, 0, 63, 12},
    {0, 0, 64, 12}, {0, 0, 65, 12}, {0, 0, 66, 8}, {0, 0, 67, 8}, {0, 0, 68, 8}, {0, 0, 69, 264}, {0, 0, 70, 20},
    {0, 0, 71, 16}, {0, 0, 72, 16}, {0, 0, 73, 8}, {0, 0, 74, 152}, {0, 0, 75, 8}, {0, 0, 76, 156}, {0, 0, 77, 192},
    {0, 0, 78, 252}, {0, 0, 79, 16}, {0, 0, 80, 20}, {0, 0, 81, 12}, {0, 0, 82, 12}, {0, 0, 83, 8}, {0, 0, 84, 32},
    {0, 0, 85, 8}, {0, 0, 86, 12}, {0, 0, 87, 12}, {0, 0, 88, 8}, {0, 0, 89, 4}, {0, 0, 90, 4}, {0, 0, 91, 8},
    {0, 0, 92, 20}, {0, 0, 93, 44}, {0, 0, 94, 24}, {0, 0, 95, 20}, {0, 0, 96, 12}, {0, 0, 97, 68}, {0, 0, 98, 72},
    {0, 0, 192, 72}, {0, 0, 193, 12},
    {0, 1, 48, 92}, {0, 1, 49, 68}, {0, 1, 50, 28}, {0, 1, 51, 132}, {0, 1, 52, 12}, {0, 1, 53, 16}, {0, 1, 54, 12},
    {0, 1, 55, 16}, {0, 1, 56, 12}, {0, 1, 57, 12}, {0, 1, 58, 204}, {0, 1, 59, 20}, {0, 1, 60, 16}, {0, 1, 61, 284},
    {0, 1, 62, 8}, {0, 1, 63, 24}, {0, 1, 64, 12}, {0, 1, 65, 24}, {0, 1, 66, 24}, {0, 1, 67, 20}, {0, 1, 68, 12},
    {0, 1, 69, 12}, {0, 1, 70, 16}, {0, 1, 71, 24}, {0, 1, 72, 12}, {0, 1, 73, 80}, {0, 1, 74, 8}, {0, 1, 75, 264},
    {0, 1, 76, 520}, {0, 1, 77, 24}, {0, 1, 78, 16}, {0, 1, 80, 64}, {0, 1, 81, 24}, {0, 1, 82, 8}, {0, 1, 83, 24},
    {0, 1, 84, 264}, {0, 1, 86, 52}, {0, 1, 87, 44}, {0, 1, 88, 72}, {0, 1, 89, 92}, {0, 1, 90, 8}, {0, 1, 91, 8},
    {0, 1, 92, 16}, {0, 1, 93, 248}, {0, 1, 94, 12}, {0, 1, 95, 28}, {0, 1, 96, 84}, {0, 1, 97, 12}, {0, 1, 98, 12},
    {0, 1, 99, 12}, {0, 1, 100, 16}, {0, 1, 101, 12}, {0, 1, 102, 20}, {0, 1, 103, 16}, {0, 1, 104, 16}, {0, 1, 105, 8},
    {0, 1, 106, 8}, {0, 1, 107, 12}, {0, 1, 108, 16}, {0, 1, 109, 16}, {0, 1, 110, 44}, {0, 1, 111, 16}, {0, 1, 112, 8},
    {0, 1, 113, 8}, {0, 1, 114, 20}, {0, 1, 115, 72}, {0, 1, 116, 144}, {0, 1, 117, 8}, {0, 1, 118, 8}, {0, 1, 119, 8},
    {0, 1, 120, 672}, {0, 1, 121, 12}, {0, 1, 122, 76}, {0, 1, 123, 8}, {0, 1, 124, 8}, {0, 1, 125, 8}, {0, 1, 126, 272},
    {0, 1, 128, 248}, {0, 1, 129, 8}, {0, 1, 130, 12}, {0, 1, 131, 16}, {0, 1, 132, 72}, {0, 1, 133, 8}, {0, 1, 134, 8},
    {0, 1, 135, 76}, {0, 1, 136, 8}, {0, 1, 137, 28}, {0, 1, 138, 264}, {0, 1, 139, 16}, {0, 1, 140, 12}, {0, 1, 141, 48},
    {0, 1, 142, 8}, {0, 1, 143, 12}, {0, 1, 144, 12}, {0, 1, 145, 80}, {0, 1, 146, 12}, {0, 1, 147, 12}, {0, 1, 148, 664},
    {0, 1, 149, 12}, {0, 1, 150, 24}, {0, 1, 151, 264}, {0, 1, 152, 20}, {0, 1, 153, 12}, {0, 1, 154, 12}, {0, 1, 155, 72},
    {0, 1, 156, 12}, {0, 1, 157, 16}, {0, 1, 158, 320}, {0, 1, 159, 16}, {0, 1, 160, 20}, {0, 1, 161, 32}, {0, 1, 162, 16},
    {0, 1, 163, 20}, {0, 1, 164, 36}, {0, 1, 165, 252}, {0, 1, 166, 16}, {0, 1, 167, 16}, {0, 1, 168, 20}, {0, 1, 169, 12},
    {0, 1, 170, 16}, {0, 1, 171, 4}, {0, 1, 172, 12}, {0, 1, 173, 12}, {0, 1, 174, 12}, {0, 1, 175, 68}, {0, 1, 176, 12},
    {0, 1, 177, 12}, {0, 1, 178, 88}, {0, 1, 179, 8}, {0, 1, 180, 72}, {0, 1, 181, 264}, {0, 1, 182, 12}, {0, 1, 183, 20},
    {0, 1, 184, 4}, {0, 1, 185, 264}, {0, 1, 186, 4}, {0, 1, 187, 268}, {0, 1, 188, 8}, {0, 1, 189, 264}, {0, 1, 190, 8},
    {0, 1, 191, 264}, {0, 1, 192, 528}, {0, 1, 193, 12}, {0, 1, 194, 12}, {0, 1, 195, 12}, {0, 1, 196, 8}, {0, 1, 197, 252},
    {0, 1, 198, 12}, {0, 1, 199, 80}, {0, 1, 200, 16}, {0, 1, 201, 12}, {0, 1, 202, 12}, {0, 1, 203, 8}, {0, 1, 204, 8},
    {0, 1, 205, 20}, {0, 1, 206, 12}, {0, 1, 207, 12}, {0, 1, 208, 8}, {0, 1, 209, 20}, {0, 1, 210, 16}, {0, 1, 211, 520},
    {0, 1, 212, 4}, {0, 1, 213, 4}, {0, 1, 214, 16}, {0, 1, 215, 40}, {0, 1, 216, 24}, {0, 1, 217, 20}, {0, 1, 218, 84},
    {0, 1, 219, 520}, {0, 1, 220, 12}, {0, 1, 221, 12}, {0, 1, 222, 8}, {0, 1, 223, 12}, {0, 1, 224, 76}, {0, 1, 225, 8},
    {0, 1, 226, 16}, {0, 1, 227, 16}, {0, 1, 228, 16}, {0, 1, 229, 20}, {0, 1, 230, 16}, {0, 1, 231, 16}, {0, 1, 232, 24},
    {0, 1, 233, 64}, {0, 1, 234, 8}, {0, 1, 235, 8}, {0, 1, 236, 8}, {0, 1, 237, 8}, {0, 1, 238, 12}, {0, 1, 239, 12},
    {0, 1, 240, 12}, {0, 1, 241, 12}, {0, 1, 242, 8}, {0, 1, 243, 32}, {0, 1, 244, 12}, {0, 1, 245, 12}, {0, 1, 246, 76},
    {0, 1, 247, 12}, {0, 1, 248, 8}, {0, 1, 249, 72}, {0, 1, 250, 136}, {0, 1, 251, 16}, {0, 1, 252, 12}, {0, 1, 253, 72},
};
const MsgTableRow s_cinematicRows[] = {
    {0, 0, 99, 4},
    {0, 1, 254, 4}, {0, 1, 255, 12}, {0, 1, 256, 8}, {0, 1, 257, 8}, {0, 1, 258, 172}, {0, 1, 259, 4}, {0, 1, 260, 1032},
    {0, 1, 261, 4},
};
const MsgTableRow s_commRows[] = {
    {0, 0, 100, 284},
    {0, 1, 262, 8},
};
const MsgTableRow s_gadgetRows[] = {
    {0, 1, 263, 84}, {0, 1, 264, 8}, {0, 1, 265, 252}, {0, 1, 266, 260}, {0, 1, 267, 248}, {0, 1, 268, 8}, {0, 1, 269, 8},
    {0, 1, 270, 16}, {0, 1, 271, 12}, {0, 1, 272, 12}, {0, 1, 273, 16}, {0, 1, 274, 12}, {0, 1, 275, 72}, {0, 1, 276, 12},
    {0, 1, 277, 12},
};


struct MsgTableModule {
    const char* name;
    void (*registerTables)();
    std::span<const MsgTableRow> rows;
    // Rows by direction as the channel's registration table counts them.
    u32 sendRows;
    u32 recvRows;
};

// The agent's start-up fills its formats once; later registrations reuse them.
void AgentRegister() {
    static bool s_filled;
    if (!s_filled) {
        s_filled = true;
        AgentStaticInit();
        return;
    }
    AgentMsgRegister();
}

const MsgTableModule s_modules[] = {
    {"agent", AgentRegister, s_agentRows, 2, 18},
    {"account", AccountCliMsgStaticInit, s_accountRows, 0, 15},
    {"character", CharCliMsgStaticInit, s_charRows, 86, 203},
    {"cinematic", CinMsgStaticInit, s_cinematicRows, 1, 8},
    {"comm", CommMsgStaticInit, s_commRows, 1, 1},
    {"gadget", GadgetMsgStaticInit, s_gadgetRows, 0, 15},
};

u32 CountRows(std::span<const MsgTableRow> rows, u32 channel, u32 dir) {
    return u32(std::count_if(rows.begin(), rows.end(),
                             [&](const MsgTableRow& row) { return row.channel == channel && row.dir == dir; }));
}

// Every row is registered on its channel with a descriptor of its id whose
// largest record has the row's size.
void ExpectRegistered(std::span<const MsgTableRow> rows) {
    for (const MsgTableRow& row : rows) {
        MsgChannel* channel = MsgChannelAcquire(row.channel, nullptr);
        ASSERT_NE(nullptr, channel) << row.channel;
        const u32* cmds = nullptr;
        u32 count = 0;
        u32 limit = MSG_FIELD_LIMIT_SEND;
        if (row.dir == 0) {
            ASSERT_TRUE(MsgChannelHasSendDef(channel, row.id)) << "send " << row.id;
            const MsgSendDef* def = MsgChannelGetSendDef(channel, row.id);
            cmds = def->cmds;
            count = def->count;
        } else {
            const MsgRecvDef* def = MsgChannelGetRecvDef(channel, row.id);
            ASSERT_NE(nullptr, def) << "receive " << row.id;
            ASSERT_NE(nullptr, def->dispatch) << "receive " << row.id;
            cmds = def->cmds;
            count = def->count;
            limit = MSG_FIELD_LIMIT_RECV;
        }
        EXPECT_EQ(row.id, cmds[0]) << row.dir << " " << row.id;
        EXPECT_EQ(row.bytes, MsgDescriptorMaxBytes(cmds, count, limit)) << row.dir << " " << row.id;
        MsgChannelRelease(channel);
    }
}

class MsgTablesTest : public ::testing::Test {
protected:
    void SetUp() override { MsgChannelDestroyAll(); }
    void TearDown() override { MsgChannelDestroyAll(); }
};

// Each module alone registers exactly its rows, so no row of one module can
// hide behind another's.
TEST_F(MsgTablesTest, EachModuleRegistersItsRows) {
    for (const MsgTableModule& module : s_modules) {
        SCOPED_TRACE(module.name);
        MsgChannelDestroyAll();
        module.registerTables();
        EXPECT_EQ(module.sendRows, CountRows(module.rows, MSG_CHANNEL_GAME, 0));
        EXPECT_EQ(module.recvRows, CountRows(module.rows, MSG_CHANNEL_GAME, 1));
        EXPECT_EQ(module.sendRows, MsgChannelCountDefs(MSG_CHANNEL_GAME, 0, false));
        EXPECT_EQ(module.recvRows, MsgChannelCountDefs(MSG_CHANNEL_GAME, 0, true));
        ExpectRegistered(module.rows);
    }
}

// Registered together in start-up order the modules share the channel
// without a clash; its largest record sizes the connections' buffers.
TEST_F(MsgTablesTest, ModulesShareTheGameChannel) {
    u32 sendRows = 0;
    u32 recvRows = 0;
    u32 largest = 0;
    for (const MsgTableModule& module : s_modules) {
        module.registerTables();
        sendRows += module.sendRows;
        recvRows += module.recvRows;
        for (const MsgTableRow& row : module.rows)
            if (row.dir == 1)
                largest = std::max(largest, row.bytes);
    }
    EXPECT_EQ(sendRows, MsgChannelCountDefs(MSG_CHANNEL_GAME, 0, false));
    EXPECT_EQ(recvRows, MsgChannelCountDefs(MSG_CHANNEL_GAME, 0, true));
    u32 maxRecvBytes = 0;
    MsgChannel* channel = MsgChannelAcquire(MSG_CHANNEL_GAME, &maxRecvBytes);
    ASSERT_NE(nullptr, channel);
    EXPECT_EQ(largest, maxRecvBytes);
    MsgChannelRelease(channel);
    for (const MsgTableModule& module : s_modules)
        ExpectRegistered(module.rows);
}

std::u16string Drain(LogQueue* queue) {
    std::u16string lines;
    int severity;
    while (const wchar* text = LogQueueGet(queue, &severity))
        lines += std::u16string(text) + u"\n";
    return lines;
}

// Until their receivers are built, received messages are dropped with one
// log line per message id, and the connection goes on.
TEST_F(MsgTablesTest, MessagesWithoutReceiverAreDroppedWithALogLine) {
    struct Case {
        void (*registerTables)();
        u32 id;
        const char16_t* line;
    };
    const Case cases[] = {
        {AccountCliMsgStaticInit, ACCOUNTCLI_MSG_RECV_FIRST, u"AccountCli: message 15 not handled\n"},
        {CharCliMsgStaticInit, CHARCLI_MSG_RECV_FIRST, u"CharCli: message 48 not handled\n"},
        {CharCliMsgStaticInit, CHARCLI_MSG_RECV_LAST, u"CharCli: message 253 not handled\n"},
        {CinMsgStaticInit, CIN_MSG_RECV_LAST, u"Cinematic: message 261 not handled\n"},
        {CommMsgStaticInit, COMM_MSG_RECV_FIRST, u"Comm: message 262 not handled\n"},
        {GadgetMsgStaticInit, GADGET_MSG_RECV_LAST, u"Gadget: message 277 not handled\n"},
    };
    ExeTimeTestSetManual(true);
    LogQueue* queue = LogQueueCreate(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        MsgChannelDestroyAll();
        c.registerTables();
        MsgChannel* channel = MsgChannelAcquire(MSG_CHANNEL_GAME, nullptr);
        ASSERT_NE(nullptr, channel);
        const MsgRecvDef* def = MsgChannelGetRecvDef(channel, c.id);
        ASSERT_NE(nullptr, def);
        const u32 record[1024] = {c.id};
        EXPECT_EQ(1u, def->dispatch(record, nullptr));
        // A server repeating the message does not flood the log.
        EXPECT_EQ(1u, def->dispatch(record, nullptr));
        EXPECT_EQ(std::u16string(c.line), Drain(queue));
        MsgChannelRelease(channel);
    }
    LogQueueDestroy(queue);
    // The throttle drops expired lines at its next check: forget this test's
    // lines while the clock is ahead, so that a repeat logs them again.
    ExeTimeTestStep(10000);
    LogThrottleCheck(__FILE__, __LINE__, u"");
    ExeTimeTestSetManual(false);
}

}  // namespace
