/*
 * Keeps a set of ids in a power-of-two slot array: the low bits choose an id's first slot, and a
 * collision moves on to the next, wrapping at the end. A lookup may stop at an empty slot because
 * ids are never removed singly. Init or AddMany has to give the table slots before the first
 * Insert.
 */
#include "Base/Services/SvcIdCache.h"

#include "Base/Os/OsErr.h"

namespace {
// The smallest power of two at or above n (1 for 0).
u32 PowerOfTwoAtLeast(u64 n) {
    // Beyond this the shift would wrap to 0 and the loop would not end.
    ASSERT(n <= 0x80000000u);
    u32 count = 1;
    while (count < n)
        count <<= 1;
    return count;
}
}  // namespace

void CIdCache::Resize(u32 slotCount) {
    // Drops the stored ids, so AddMany copies them out beforehand.
    m_slots.Clear();
    m_slots.SetCountExact(slotCount);
    m_mask = slotCount - 1;
    m_count = 0;
}

void CIdCache::Init(u32 expected) {
    ASSERT(!m_count);
    Resize(PowerOfTwoAtLeast(2 * (u64)expected));
}

bool CIdCache::Insert(u32 id) {
    if (!id)
        return false;
    ASSERTMSG(m_slots.Count(), "index != start");
    u32* slots = m_slots.Ptr();
    // With 8 slots, ids 3 and 11 both start at slot 3, and the second to arrive takes slot 4.
    const u32 start = id & m_mask;
    u32 index = start;
    do {
        if (slots[index] == id)
            return false;
        if (!slots[index]) {
            slots[index] = id;
            ++m_count;
            return true;
        }
        index = (index + 1) & m_mask;
    } while (index != start);
    ErrFatal("index != start", __FILE__, __LINE__);
}

bool CIdCache::Contains(u32 id) const {
    // The count test also covers a table that has no slots yet.
    if (!m_count || !id)
        return false;
    const u32* slots = m_slots.Ptr();
    const u32 start = id & m_mask;
    u32 index = start;
    do {
        if (slots[index] == id)
            return true;
        if (!slots[index])
            return false;
        index = (index + 1) & m_mask;
    } while (index != start);
    return false;
}

void CIdCache::Clear() {
    m_count = 0;
    for (u32& slot : m_slots)
        slot = 0;
}

void CIdCache::AddMany(u32 count, const u32* ids) {
    ASSERT(ids || !count);
    const u64 total = (u64)m_count + count;
    // Load below 2/3 in whole numbers: 256 slots take a total of 170, as 510 < 512. Duplicates
    // count too, so the estimate may be high.
    if (total * 3 < (u64)m_slots.Count() * 2) {
        for (u32 i = 0; i < count; ++i)
            Insert(ids[i]);
        return;
    }
    TArray<u32> all;
    all.SetCountExact((u32)total);
    u32 at = 0;
    for (u32 slot : m_slots) {
        if (slot)
            all[at++] = slot;
    }
    for (u32 i = 0; i < count; ++i)
        all[at++] = ids[i];
    Resize(PowerOfTwoAtLeast(2 * total));
    for (u32 id : all)
        Insert(id);
}
