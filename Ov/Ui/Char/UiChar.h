// The character screens' records: a character's summary.
#pragma once

#include <vector>

#include "Base/Rtl/RtlTypes.h"

// A character's summary as the screens read it, from the bytes of the
// character list (at most 64).
class UiChSummary {
public:
    struct Item {
        u32 compositeId;
        u32 color;
        u32 third;
    };
    static constexpr u32 TAG_NONE = 0x6E657762;

    // False, with the record at its defaults, for bytes the codec refuses;
    // upgraded (may be null) tells whether an older version was read.
    bool Decode(u32 count, const u8* bytes, bool* upgraded);
    void Encode(std::vector<u8>* bytes) const;

    // False, with the outputs zeroed, past the item count.
    bool GetItem(u32 index, u32* compositeId, u32* color, u32* third) const;
    bool HasPlace() const;

    u32 appearance = 0;
    u32 chapter = 1;
    u8 placeId[16] = {};  // the instanced place the character is in; zero for none
    std::vector<Item> items;  // at most 5
    u32 level = 0;
    u32 map = 0;
    u32 tag = TAG_NONE;
    u32 pvp = 0;
    u32 secondaryProfession = 0;  // 0 for none
    u32 flagA = 0;
    u32 modeBit0 = 0;
    u32 modeBit3 = 0;
    u32 modeBit1 = 0;
};
