#include "Net/Msg/MsgTableCheck.h"

#include <gtest/gtest.h>

#include <map>

#include "MsgInt.h"

namespace {

// The descriptor registered for an id in one direction, or null; a receive
// row must come with its handler.
const u32* FindCmds(const MsgChannel* channel, u32 dir, u32 id, u32* words) {
    if (dir == MSG_TABLE_SEND) {
        if (!MsgChannelHasSendDef(channel, id))
            return nullptr;
        *words = MsgChannelGetSendDef(channel, id)->count;
        return MsgChannelGetSendDef(channel, id)->cmds;
    }
    const MsgRecvDef* def = MsgChannelGetRecvDef(channel, id);
    if (!def)
        return nullptr;
    EXPECT_NE(nullptr, def->dispatch) << "receive " << id;
    *words = def->count;
    return def->cmds;
}

u32 FieldLimit(u32 dir) {
    return dir == MSG_TABLE_SEND ? MSG_FIELD_LIMIT_SEND : MSG_FIELD_LIMIT_RECV;
}

}  // namespace

u32 MsgTableCountRows(const MsgTableRow* rows, std::size_t count, u32 channel, u32 dir) {
    u32 n = 0;
    for (std::size_t i = 0; i < count; ++i)
        n += rows[i].channel == channel && rows[i].dir == dir;
    return n;
}

void MsgTableExpectRegistered(const MsgTableRow* rows, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const MsgTableRow& row = rows[i];
        MsgChannel* channel = MsgChannelAcquire(row.channel, nullptr);
        ASSERT_NE(nullptr, channel) << row.channel;
        u32 words = 0;
        const u32* cmds = FindCmds(channel, row.dir, row.id, &words);
        if (!cmds) {
            ADD_FAILURE() << "dir " << row.dir << " id " << row.id << " is not registered";
        } else {
            EXPECT_EQ(row.id, cmds[0]) << row.dir << " " << row.id;
            EXPECT_EQ(row.bytes, MsgDescriptorMaxBytes(cmds, words, FieldLimit(row.dir))) << row.dir << " " << row.id;
        }
        MsgChannelRelease(channel);
    }
}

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
    u32 registered = 0;
    for (u32 id = range.first; id <= range.last; ++id) {
        u32 words = 0;
        const u32* cmds = FindCmds(channel, range.dir, id, &words);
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
        EXPECT_EQ(row->second, MsgDescriptorMaxBytes(cmds, words, FieldLimit(range.dir))) << "id " << id;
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
