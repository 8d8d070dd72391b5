// Traffic counters: bytes received and sent by the message connections, and
// a recent rate from a ring of 512-ms buckets with running totals.
#include <atomic>
#include <mutex>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsLock.h"
#include "Base/Rtl/RtlTime.h"
#include "MsgConnInt.h"

namespace {

constexpr u32 SLOTS = 8;
constexpr u32 BUCKET_MASK = ~0x1FFu;  // 512-ms buckets
constexpr u32 WINDOW_MS = 4096;

struct TrafficSlot {
    std::atomic<u32> bucket;
    std::atomic<u64> total;  // bytes up to and including this bucket
    // A slot not yet taken has no time: its bucket 0 is a real time near the
    // clock's wrap, which would count as recent.
    std::atomic<bool> used;
};

struct TrafficCounter {
    TrafficSlot slots[SLOTS];
    std::atomic<u32> current;
};

TrafficCounter s_tables[2];

CCritSect& TrafficLock() {
    static CCritSect s_lock;
    return s_lock;
}

}  // namespace

void MsgTrafficAdd(u32 counter, u32 bytes) {
    ASSERTMSG(counter < arrsize(s_tables), "counter < arrsize(s_tables)");
    TrafficCounter& table = s_tables[counter];
    const u32 bucket = TimeGetMs() & BUCKET_MASK;
    const TrafficSlot& now = table.slots[table.current];
    if (!now.used || now.bucket != bucket) {
        std::lock_guard lock(TrafficLock());
        const u32 index = table.current;
        TrafficSlot& slot = table.slots[index];
        if (!slot.used) {
            // The first bucket takes the empty slot, whatever its time: bucket
            // 0 right after the clock's wrap is a time like any other.
            slot.bucket = bucket;
            slot.used = true;
        } else if (slot.bucket != bucket) {
            const u32 next = (index + 1) % SLOTS;
            TrafficSlot& into = table.slots[next];
            if (!into.used || into.bucket != bucket) {
                into.total = slot.total.load();
                into.bucket = bucket;
                into.used = true;
            }
            table.current = next;
        }
    }
    table.slots[table.current].total += bytes;
}

u32 MsgTrafficGetRate(u32 counter) {
    ASSERTMSG(counter < arrsize(s_tables), "counter < arrsize(s_tables)");
    const TrafficCounter& table = s_tables[counter];
    const u32 bucket = TimeGetMs() & BUCKET_MASK;
    std::lock_guard lock(TrafficLock());
    const u32 current = table.current;
    for (u32 k = 1; k < SLOTS; ++k) {
        const TrafficSlot& slot = table.slots[(current + k) % SLOTS];
        const u32 age = bucket - slot.bucket;
        if (!slot.used || age > WINDOW_MS)
            continue;
        if (!age)
            return 0;
        // 64 bits: a few megabytes times 1000 would wrap 32.
        const u64 bytes = table.slots[current].total - slot.total;
        const u64 rate = bytes * 1000 / age;
        return rate > 0xFFFFFFFFu ? 0xFFFFFFFFu : u32(rate);
    }
    return 0;
}

void MsgTrafficReset() {
    std::lock_guard lock(TrafficLock());
    for (TrafficCounter& table : s_tables) {
        for (TrafficSlot& slot : table.slots) {
            slot.bucket = 0;
            slot.total = 0;
            slot.used = false;
        }
        table.current = 0;
    }
}
