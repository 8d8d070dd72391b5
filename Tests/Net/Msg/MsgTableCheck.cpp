#include "Net/Msg/MsgTableCheck.h"

#include <gtest/gtest.h>

#include <map>

#include "MsgInt.h"

void MsgTableExpectRange(const MsgTableRange& range, const MsgTableRow* rows, std::size_t count) {
    SCOPED_TRACE(range.name);
    std::map<u32, u32> expected;
    for (std::size_t i = 0; i < count; ++i)
        if (rows[i].channel == range.channel && rows[i].dir == range.dir && rows[i].id >= range.first &&
            rows[i].id <= range.last)
            expected[rows[i].id] = rows[i].bytes;
    EXPECT_EQ(range.rows, expected.size());

    MsgChannel* channel = MsgChannelAcquire(range.channel, nullptr);
    ASSERT_NE(nullptr, channel);
    const bool send = range.dir == MSG_TABLE_SEND;
    const u32 limit = send ? MSG_FIELD_LIMIT_SEND : MSG_FIELD_LIMIT_RECV;
    u32 registered = 0;
    for (u32 id = range.first; id <= range.last; ++id) {
        const u32* cmds = nullptr;
        u32 words = 0;
        if (send && MsgChannelHasSendDef(channel, id)) {
            cmds = MsgChannelGetSendDef(channel, id)->cmds;
            words = MsgChannelGetSendDef(channel, id)->count;
        } else if (const MsgRecvDef* def = send ? nullptr : MsgChannelGetRecvDef(channel, id)) {
            cmds = def->cmds;
            words = def->count;
        }
        const auto row = expected.find(id);
        if (!cmds) {
            EXPECT_TRUE(row == expected.end()) << "id " << id << " is not registered";
            continue;
        }
        ++registered;
        if (row == expected.end()) {
            ADD_FAILURE() << "id " << id << " is registered but not in the table";
            continue;
        }
        EXPECT_EQ(id, cmds[0]);
        EXPECT_EQ(row->second, MsgDescriptorMaxBytes(cmds, words, limit)) << "id " << id;
    }
    EXPECT_EQ(range.rows, registered);
    MsgChannelRelease(channel);
}

void MsgTableExpectCovered(const MsgTableRange* ranges, std::size_t rangeCount, const MsgTableRow* rows,
                           std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        u32 hits = 0;
        for (std::size_t r = 0; r < rangeCount; ++r)
            hits += rows[i].channel == ranges[r].channel && rows[i].dir == ranges[r].dir &&
                    rows[i].id >= ranges[r].first && rows[i].id <= ranges[r].last;
        EXPECT_EQ(1u, hits) << "channel " << rows[i].channel << " dir " << rows[i].dir << " id " << rows[i].id;
    }
}
