// Token tables: a fixed set of wide tokens mapped to 32-bit values, built once
// and read-only afterwards. Lookups ignore the case of ASCII letters only.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"

struct TokenDef {
    const wchar* token;  // non-empty; the table keeps the pointer, not a copy
    i32 value;
};

class CTokenTable {
public:
    // The definitions must outlive the table. Where one token is a prefix of
    // another, list the longer one first: Match takes the first defined.
    void Init(u32 count, const TokenDef defs[]);

    // A token that begins *text: advances *text past it and stores its value.
    // A miss stores -1 and leaves *text as it was.
    bool Match(const wchar** text, i32* value) const;
    // The whole word; a miss stores -1.
    bool Find(const wchar* token, i32* value) const;

    u32 SlotCount() const { return m_slots.Count(); }

private:
    struct Slot {
        const wchar* token;  // null: empty
        i32 value;
        u32 hash;
        u32 length;
    };

    TArray<Slot> m_slots;
    u32 m_hashLength = 0;  // characters of the shortest token; hashes cover no more
    u32 m_mask = 0;
};
