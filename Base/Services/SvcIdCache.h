// Id cache: a compact set of nonzero 32-bit ids (open addressing, linear probe).
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"

class CIdCache {
public:
    // Only on an empty set: room for about expected ids at half load.
    void Init(u32 expected);
    // False for an id already present (and for 0, which cannot be stored).
    // A full table is fatal: size it with Init or add through AddMany.
    bool Insert(u32 id);
    bool Contains(u32 id) const;
    void Clear();
    // Inserts all ids, growing the table first when it would pass 2/3 load.
    void AddMany(u32 count, const u32* ids);

    u32 Count() const { return m_count; }
    u32 SlotCount() const { return m_slots.Count(); }

private:
    void Resize(u32 slotCount);

    u32 m_count = 0;
    u32 m_mask = 0;
    TArray<u32> m_slots;  // 0 = empty
};
