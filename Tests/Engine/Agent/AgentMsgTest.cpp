/*
 * Compares the message definitions held by the fake channel with tables written out by hand: the
 * words of each format, its size in memory and on the wire, and its dispatch function. The tests
 * register nothing themselves; they rely on start-up having done so, and the death test needs that
 * first registration for its own call to be the second.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Engine/Agent/Agent.h"
#include "Fakes/FakeMsg.h"

namespace {

// What start-up registered on the game-server channel.
TEST(AgentMsg, ReceiveFormats) {
    const struct {
        u32 id;
        std::vector<u32> fields;
        // Rows 30, 34 and 46 show the sum: each 0x404 adds 4 bytes and 32 bits (8/48, 12/80,
        // 16/112), leaving 4 bytes and 16 bits for the id.
        u32 bytes, bits;
    } cases[] = {
        {30, {0x404}, 8, 48},
        {31, {0x404}, 8, 48},
        {32,
         {0x404, 0x404, 0x104, 0x104, 0x12, 0x204, 0x2, 0x104, 0x21, 0x1, 0x404, 0x404, 0x404, 0x404, 0x404, 0x404,
          0x404, 0x2, 0x12, 0x204, 0x404, 0x12, 0x204},
         116, 792},
        {33, {0x404}, 8, 48},
        {34, {0x404, 0x404}, 12, 80},
        {35, {0x404, 0x404}, 12, 80},
        {36, {0x404, 0x404}, 12, 80},
        {37, {0x404, 0x2, 0x104}, 20, 120},
        {38, {0x404, 0x104}, 12, 56},
        {39, {0x404, 0x21}, 12, 80},
        {40, {0x404}, 8, 48},
        {41, {0x404, 0x12, 0x204, 0x204}, 24, 144},
        {42, {0x404, 0x12, 0x204, 0x204, 0x404}, 28, 176},
        {43, {0x404, 0x1, 0x104}, 16, 88},
        {44, {0x404, 0x12, 0x204}, 20, 128},
        {45, {0x404}, 8, 48},
        {46, {0x404, 0x404, 0x404}, 16, 112},
        {47, {0x404, 0x404}, 12, 80},
    };
    const FakeMsgChannel& channel = FakeMsgChannels()[AGENT_MSG_CHANNEL];
    ASSERT_EQ((std::size_t)AGENT_MSG_RECV_COUNT, channel.recv.size());
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.id);
        ASSERT_TRUE(channel.recv.count(tc.id));
        const FakeMsgDef& def = channel.recv.at(tc.id);
        std::vector<u32> expect{tc.id};
        expect.insert(expect.end(), tc.fields.begin(), tc.fields.end());
        EXPECT_EQ(expect, def.format);
        EXPECT_EQ(tc.bytes, FakeMsgUnpackedBytes(def.format));
        EXPECT_EQ(tc.bits, FakeMsgWireBits(def.format));
        ASSERT_NE(nullptr, def.dispatch);
        // Exactly as long as the unpacked message, 8 bytes making 2 words, and zero throughout,
        // the id word included; the handler must still return nonzero.
        const std::vector<u32> record(tc.bytes / 4, 0);
        EXPECT_NE(0u, def.dispatch(record.data(), nullptr));
    }
    EXPECT_EQ(116u, channel.largestRecvBytes);
}

TEST(AgentMsg, CreateRecordOffsetsAndSendFormats) {
    // Byte offset of each field's slot in the unpacked agent creation record.
    const u32 offsets[] = {4,  8,  12, 16, 20, 28, 32, 40,  44,  48,  52, 56,
                           60, 64, 68, 72, 76, 80, 88, 96, 100, 104, 112};
    const std::vector<u32>& format = FakeMsgChannels()[AGENT_MSG_CHANNEL].recv.at(AGENT_MSG_CREATE).format;
    ASSERT_EQ(std::size(offsets) + 1, format.size());
    for (std::size_t field = 0; field < std::size(offsets); ++field) {
        // The id and the fields ahead of this one; their unpacked size is where this one starts.
        // For field 0 that is the id alone, 4 bytes; the fifth field starts at 20 and takes 8, so
        // the sixth starts at 28.
        const std::vector<u32> before(format.begin(), format.begin() + (std::ptrdiff_t)field + 1);
        EXPECT_EQ(offsets[field], FakeMsgUnpackedBytes(before)) << field + 1;
    }

    const auto& send = FakeMsgChannels()[AGENT_MSG_CHANNEL].send;
    ASSERT_EQ(2u, send.size());
    // A lag message is its id and nothing more.
    EXPECT_EQ(std::vector<u32>{12}, send.at(AGENT_MSG_LAG_HIGH).format);
    EXPECT_EQ(std::vector<u32>{13}, send.at(AGENT_MSG_LAG_LOW).format);
    EXPECT_EQ(nullptr, send.at(AGENT_MSG_LAG_HIGH).dispatch);
}

TEST(AgentMsgDeathTest, RegisteringTwiceIsFatal) {
    // The call runs in a child process, so the registrations the other tests read stay as they
    // were.
    EXPECT_DEATH(AgentMsgRegister(), "!dst->count");
}

}  // namespace
