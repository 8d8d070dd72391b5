// The per-range glyph hash: home slots indexed by the character's low bits,
// colliding entries appended behind them and chained from their home slot.
#include "Engine/Gr/Fnt/Private/FntInt.h"

namespace {
// Characters are 16-bit: no range needs more slots.
constexpr u32 MAX_SLOTS = 0x10000;
}  // namespace

void FntHash::SetSlotCount(u32 count) {
    if (count > MAX_SLOTS)
        count = MAX_SLOTS;
    if (count && !(count & (count - 1))) {
        m_mask = count - 1;
        return;
    }
    u32 slots = 1;
    while (slots <= count)
        slots <<= 1;
    m_mask = slots - 1;
}

void FntHash::Insert(u16 ch, const FntGlyphEntry& entry) {
    ASSERT(ch);
    if (!m_entries.Count())
        m_entries.SetCount(m_mask + 1);
    const u32 home = ch & m_mask;
    if (m_entries[home].ch) {
        // The occupant moves behind the home slot, so newer entries are found first.
        const FntGlyphEntry occupant = m_entries[home];
        const u32 index = m_entries.Count();
        m_entries.Add(occupant);
        m_entries[home].next = index;
    }
    FntGlyphEntry& slot = m_entries[home];
    const u32 next = slot.next;
    slot = entry;
    slot.ch = ch;
    slot.next = next;
}

FntGlyphEntry* FntHash::Find(u16 ch) {
    if (!ch || !m_entries.Count())
        return nullptr;
    for (u32 index = ch & m_mask;;) {
        FntGlyphEntry& entry = m_entries[index];
        if (entry.ch == ch)
            return &entry;
        if (!entry.next)
            return nullptr;
        index = entry.next;
    }
}

FntGlyphEntry* FntHash::Next(const FntGlyphEntry* entry) {
    u32 index = entry ? (u32)(entry - m_entries.Ptr()) + 1 : 0;
    for (; index < m_entries.Count(); ++index) {
        if (m_entries[index].ch)
            return &m_entries[index];
    }
    return nullptr;
}
