// A character's summary: the screens and the game frame read it.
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
        bool operator==(const Item&) const = default;
    };
    static constexpr u32 TAG_NONE = 0x6E657762;

    // False, with the record at its defaults, for bytes the codec refuses;
    // upgraded (may be null) tells whether an older version was read.
    bool Decode(u32 count, const u8* bytes, bool* upgraded);
    void Encode(std::vector<u8>* bytes) const;

    // The character's current values; true when any of them changed. The
    // location (map, tag, place) is kept only when setLocation is given and
    // the map is one a summary may keep. At most 5 items are kept.
    bool Set(u32 pvp, bool setLocation, u32 map, u32 tag, const u8 place[16], u32 appearance, u32 chapter,
             u32 itemCount, const u32* compositeIds, const u32* colors, const u32* thirds, u32 secondaryProfession,
             u32 level, u32 flagA, u32 modeBit0, u32 modeBit3, u32 modeBit1);

    // False, with the outputs zeroed, past the item count.
    bool GetItem(u32 index, u32* compositeId, u32* color, u32* third) const;
    bool HasPlace() const;
    // The primary profession, from the appearance.
    u32 GetProfession() const;
    bool operator==(const UiChSummary&) const = default;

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
