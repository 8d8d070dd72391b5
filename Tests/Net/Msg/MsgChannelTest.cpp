/*
 * Exercises the sizing of message descriptors and the per-channel registry of message definitions.
 * The descriptor tests pass small code lists to MsgDescriptorMaxBytes and expect either the size
 * of the largest decoded record or a fatal assertion. The registry tests register definitions,
 * acquire the channel, look messages up by id and release it. Registered channels outlive a test
 * body, so the fixture destroys them after each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "MsgInt.h"

namespace {

u32 Accept(const u32*, void*) {
    return 1;
}

struct SizeCase {
    std::vector<u32> cmds;
    u32 limit;
    u32 bytes;
};

TEST(MsgDescriptor, MaxBytes) {
    // Sizes are those of the decoded record, where the id and each count take 4 bytes and a U8 is
    // widened to 4. The string and array case is 4 + 4 + 20 * 2 + 4 + 64 = 116. The last case
    // comes to 51, so nothing is rounded up for alignment.
    const SizeCase cases[] = {
        {{7}, MSG_FIELD_LIMIT_SEND, 4},
        // Three items' worth: one more than the two allowed.
        {{1, MSG_U32, MSG_R(2), MSG_U8, MSG_U32}, MSG_FIELD_LIMIT_SEND, 36},
        {{1, MSG_U32, MSG_S(2048)}, MSG_FIELD_LIMIT_RECV, 4104},
        {{1, MSG_A(4, 16)}, MSG_FIELD_LIMIT_SEND, 4 + 4 + 64},
        {{1, MSG_U32, MSG_S(20), MSG_A(1, 64)}, MSG_FIELD_LIMIT_SEND, 116},
        {{1, MSG_F, MSG_F2, MSG_F3, MSG_B(3), MSG_H(20)}, MSG_FIELD_LIMIT_SEND, 4 + 4 + 8 + 12 + 3 + 20},
    };
    for (const SizeCase& c : cases)
        EXPECT_EQ(c.bytes, MsgDescriptorMaxBytes(c.cmds.data(), u32(c.cmds.size()), c.limit)) << c.cmds.size();
    // The table notation reproduces the codes exactly.
    const std::vector<u32> example{9, MSG_U32, MSG_S(20), MSG_A(1, 64)};
    // MSG_A expands to two codes, here 0x400B and 0x6, so four initialisers give five words. A
    // count given at registration has to include the extra word.
    EXPECT_EQ((std::vector<u32>{9, 0x404, 0x1417, 0x400B, 0x6}), example);
}

struct BadCase {
    std::vector<u32> cmds;
    const char* text;
};

TEST(MsgDescriptorDeathTest, BrokenRules) {
    // These run under the send limit, so MSG_S(2048), accepted above for receiving, fails here.
    // 0x100B and 0x6 are the two halves of an array: neither may appear without the other. The
    // texts are regular expressions, hence the escaped brackets.
    const BadCase cases[] = {
        {{1, MSG_U32, MSG_S(2048)}, "strChars && "},
        {{1, 0x1517}, "sizeof\\(dword\\) / sizeof\\(wchar\\)"},
        {{1, 0x504}, "cmdBytes <= sizeof\\(dword\\)"},
        {{1, 0x004}, "cmdBytes && "},
        {{1, MSG_B(513)}, "cmdBytes && "},
        {{1, 0x100B}, "!lastFieldMaxVarBytes"},
        {{1, 0x100B, MSG_U32}, "!lastFieldMaxVarBytes"},
        {{1, 0x6}, "lastFieldMaxVarBytes && "},
        {{1, 0x0B}, "currFieldMaxVarBytes && "},
        {{1, MSG_S(4) & ~0xF0u}, "1 << MSG_FIELD_INDEX_GET"},
        {{1, MSG_R(2), MSG_U8, MSG_R(2), MSG_U8}, "!structCmdStartBytes"},
        {{1, MSG_R(129), MSG_U8}, "structMaxCount && "},
        {{1, MSG_R(2)}, "structItemBytes"},
        {{1, 0xD}, "No valid case for switch variable 'cmds\\[i\\]'"},
    };
    for (const BadCase& c : cases)
        EXPECT_DEATH(MsgDescriptorMaxBytes(c.cmds.data(), u32(c.cmds.size()), MSG_FIELD_LIMIT_SEND), c.text)
            << c.text;
}

class MsgChannelTest : public ::testing::Test {
protected:
    void TearDown() override { MsgChannelDestroyAll(); }
};

TEST_F(MsgChannelTest, TablesGrowPerDirection) {
    // Static, because the registry keeps pointers to these arrays: the lookups below return the
    // same cmds addresses.
    static const u32 s_hello[] = {10, MSG_U32};
    static const u32 s_cmd[] = {10, MSG_U32, MSG_U32};
    static const u32 s_last[] = {486, MSG_U8};
    static const MsgSendDef s_send[] = {{s_hello, 2}};
    static const MsgRecvDef s_recv[] = {{s_cmd, 3, Accept}, {s_last, 2, Accept}};
    MsgChannelRegister(MSG_CHANNEL_GAME, 0, s_send, 1, nullptr, 0);
    EXPECT_EQ(0u, MsgChannelCountDefs(MSG_CHANNEL_GAME, 0, true));
    // The same id in the two directions is two messages.
    MsgChannelRegister(MSG_CHANNEL_GAME, 0, nullptr, 0, s_recv, 2);
    u32 maxRecv = 0;
    MsgChannel* channel = MsgChannelAcquire(MSG_CHANNEL_GAME, &maxRecv);
    ASSERT_NE(nullptr, channel);
    // The largest receive record: s_cmd needs 4 + 4 + 4 = 12 bytes, s_last only 8.
    EXPECT_EQ(12u, maxRecv);
    EXPECT_EQ(s_hello, MsgChannelGetSendDef(channel, 10)->cmds);
    EXPECT_EQ(s_cmd, MsgChannelGetRecvDef(channel, 10)->cmds);
    EXPECT_EQ(nullptr, MsgChannelGetRecvDef(channel, 11));
    EXPECT_EQ(nullptr, MsgChannelGetRecvDef(channel, 487));
    EXPECT_NE(nullptr, MsgChannelGetRecvDef(channel, 486));
    EXPECT_FALSE(MsgChannelHasSendDef(channel, 9));
    // An unknown id gives null on the receive side, where ids come from the peer, but is fatal on
    // the send side. The send table ends at id 10, so 9 is an empty slot and 11 fails the bounds
    // check.
    EXPECT_DEATH(MsgChannelGetSendDef(channel, 9), "sendMsg->count");
    EXPECT_DEATH(MsgChannelGetSendDef(channel, 11), "messageId < channel->m_sendMsgs.Count\\(\\)");
    // Registering while a connection holds the channel is a programming error.
    EXPECT_DEATH(MsgChannelRegister(MSG_CHANNEL_GAME, 0, nullptr, 0, s_recv, 1), "GetRefCount\\(\\) == 1");
    // Unregistering leaves the definitions to the holder until it lets go.
    MsgChannelUnregister(MSG_CHANNEL_GAME);
    EXPECT_EQ(nullptr, MsgChannelAcquire(MSG_CHANNEL_GAME, nullptr));
    EXPECT_NE(nullptr, MsgChannelGetRecvDef(channel, 486));
    MsgChannelRelease(channel);
    EXPECT_EQ(nullptr, MsgChannelAcquire(MSG_CHANNEL_AUTH, nullptr));
}

TEST_F(MsgChannelTest, RegistrationErrors) {
    static const u32 s_a[] = {3, MSG_U32};
    // Each array is within the 4096-byte field limit, but the whole record needs 4 + 2 * (4 +
    // 4096) + 4 = 8208 bytes. The definition's count is 6 because each MSG_A is two words.
    static const u32 s_big[] = {4, MSG_A(1, 4096), MSG_A(1, 4096), MSG_U32};
    static const MsgSendDef s_send[] = {{s_a, 2}};
    static const MsgRecvDef s_noHandler[] = {{s_a, 2, nullptr}};
    static const MsgRecvDef s_empty[] = {{s_a, 0, Accept}};
    static const MsgRecvDef s_tooBig[] = {{s_big, 6, Accept}};
    MsgChannelRegister(MSG_CHANNEL_AUTH, 0, s_send, 1, nullptr, 0);
    // EXPECT_DEATH runs its statement in a child process, so the failing calls leave this
    // process's registry as it was.
    EXPECT_DEATH(MsgChannelRegister(MSG_CHANNEL_AUTH, 0, s_send, 1, nullptr, 0), "!dst->count");
    EXPECT_DEATH(MsgChannelRegister(MSG_CHANNEL_AUTH, 0, nullptr, 0, s_noHandler, 1), "src->dispatch");
    EXPECT_DEATH(MsgChannelRegister(MSG_CHANNEL_AUTH, 0, nullptr, 0, s_empty, 1), "msgs\\[i\\].count");
    EXPECT_DEATH(MsgChannelRegister(MSG_CHANNEL_AUTH, 0, nullptr, 0, s_tooBig, 1), "bytes <= MSG_MAX_BUFFER_SIZE");
}

// The first two cases mirror each other: what one side may send, 512 or 4096 bytes a field, is
// what the other accepts.
TEST_F(MsgChannelTest, FieldLimitsBySide) {
    u32 send;
    u32 recv;
    MsgFieldLimits(0, 0, &send, &recv);
    EXPECT_EQ(512u, send);
    EXPECT_EQ(4096u, recv);
    MsgFieldLimits(3, 1, &send, &recv);
    EXPECT_EQ(4096u, send);
    EXPECT_EQ(512u, recv);
    MsgFieldLimits(0x80, 0, &send, &recv);
    EXPECT_EQ(4096u, send);
    EXPECT_EQ(4096u, recv);
}

}  // namespace
