#include "Base/Services/SvcTokenTable.h"

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlStr.h"

void CTokenTable::Init(u32 count, const TokenDef defs[]) {
    ASSERT(count);
    ASSERT(defs);
    ASSERT(count <= 0x40000000);

    // At most half full, so probe runs stay short and always end at an empty slot.
    u32 slots = 1;
    while (slots < 2 * count)
        slots <<= 1;
    m_mask = slots - 1;

    m_hashLength = (u32)-1;
    for (u32 i = 0; i < count; ++i) {
        ASSERT(defs[i].token);
        const u32 length = StrLen(defs[i].token);
        if (length < m_hashLength)
            m_hashLength = length;
    }
    ASSERT(m_hashLength);

    m_slots.Clear();
    m_slots.SetCountExact(slots);
    for (u32 i = 0; i < count; ++i) {
        const u32 hash = StrHashI(defs[i].token, m_hashLength);
        u32 index = hash & m_mask;
        while (m_slots[index].token)
            index = (index + 1) & m_mask;
        Slot& slot = m_slots[index];
        slot.token = defs[i].token;
        slot.value = defs[i].value;
        slot.hash = hash;
        slot.length = StrLen(defs[i].token);
    }
}

bool CTokenTable::Match(const wchar** text, i32* value) const {
    ASSERT(text && *text);
    ASSERT(value);
    *value = -1;
    if (!m_slots.Count())
        return false;
    // Every token is at least m_hashLength long, so every token that can begin
    // the text hashes like its first m_hashLength characters.
    const u32 hash = StrHashI(*text, m_hashLength);
    const Slot* slots = m_slots.Ptr();
    for (u32 index = hash & m_mask; slots[index].token; index = (index + 1) & m_mask) {
        const Slot& slot = slots[index];
        if (slot.hash == hash && !StrCmpI(*text, slot.token, slot.length)) {
            *text += slot.length;
            *value = slot.value;
            return true;
        }
    }
    return false;
}

bool CTokenTable::Find(const wchar* token, i32* value) const {
    ASSERT(token);
    ASSERT(value);
    *value = -1;
    if (!m_slots.Count())
        return false;
    const u32 hash = StrHashI(token, m_hashLength);
    const Slot* slots = m_slots.Ptr();
    for (u32 index = hash & m_mask; slots[index].token; index = (index + 1) & m_mask) {
        const Slot& slot = slots[index];
        if (slot.hash == hash && !StrCmpI(token, slot.token)) {
            *value = slot.value;
            return true;
        }
    }
    return false;
}
