// Checks a channel's registered message tables against rows taken from the
// tables' size column, written apart from the descriptors.
#pragma once

#include <cstddef>

#include "Net/Msg/Msg.h"

enum : u32 {
    MSG_TABLE_SEND = 0,  // client to server
    MSG_TABLE_RECV = 1,  // server to client
};

struct MsgTableRow {
    u32 channel;
    u32 dir;
    u32 id;
    u32 bytes;  // largest record, id included
};

// The ids one module registers in one direction of a channel, and how many.
struct MsgTableRange {
    const char* name;
    u32 channel;
    u32 dir;
    u32 first;
    u32 last;
    u32 rows;
};

// Every row inside the range is registered with a descriptor of its largest
// record, no other id of the range is, and both number range.rows.
void MsgTableExpectRange(const MsgTableRange& range, const MsgTableRow* rows, std::size_t count);
// Every row lies in one of the ranges.
void MsgTableExpectCovered(const MsgTableRange* ranges, std::size_t rangeCount, const MsgTableRow* rows,
                           std::size_t count);
