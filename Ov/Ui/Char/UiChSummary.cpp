/*
 * Converts a character's summary between its packed bytes and the UiChSummary record the screens
 * read. Decode handles two short forms itself and leaves the rest to the mission client's
 * unpacker; Encode always writes through the matching packer. Both copy field by field through
 * MissionCharSummary, so a new field must be added to each. The place id is 16 bytes here and four
 * words there, joined low byte first.
 */
#include <cstring>

#include "Ov/Mission/MissionSummary.h"
#include "Ov/Ui/Char/UiChar.h"

namespace {

// Low byte first whatever the host's order: 0x11223344 is stored as 44 33 22 11.
void PutU32(u8* p, u32 v) {
    for (u32 i = 0; i < 4; ++i)
        p[i] = (u8)(v >> 8 * i);
}
u32 GetU32(const u8* p) {
    return (u32)p[0] | (u32)p[1] << 8 | (u32)p[2] << 16 | (u32)p[3] << 24;
}

// An appearance alone, as characters from before summaries carry it.
void KeepAppearanceOnly(UiChSummary* summary, u32 appearance) {
    *summary = UiChSummary{};
    summary->appearance = appearance;
}

}  // namespace

bool UiChSummary::Decode(u32 count, const u8* bytes, bool* upgraded) {
    if (upgraded)
        *upgraded = false;
    // Just the first four of the eight bytes are used. The short forms return before the unpacker
    // sees them.
    if (count == 8 && bytes) {
        KeepAppearanceOnly(this, GetU32(bytes));
        return true;
    }
    if (count == 1 && bytes && bytes[0] == 0) {
        KeepAppearanceOnly(this, 0);
        return true;
    }
    MissionCharSummary s;
    if (!MissionCliUnpackCharSummary(count, bytes, &s, upgraded)) {
        *this = UiChSummary{};
        return false;
    }
    appearance = s.appearance;
    chapter = s.chapter;
    for (u32 i = 0; i < 4; ++i)
        PutU32(placeId + 4 * i, s.placeId[i]);
    items.clear();
    for (u32 i = 0; i < s.itemCount; ++i)
        items.push_back({s.itemIds[i], s.itemColors[i], s.itemThirds[i]});
    level = s.level;
    map = s.map;
    tag = s.tag;
    pvp = s.pvp;
    secondaryProfession = s.secondaryProfession;
    flagA = s.flagA;
    modeBit0 = s.modeBit0;
    modeBit3 = s.modeBit3;
    modeBit1 = s.modeBit1;
    return true;
}

void UiChSummary::Encode(std::vector<u8>* bytes) const {
    MissionCharSummary s{};
    s.appearance = appearance;
    s.chapter = chapter;
    for (u32 i = 0; i < 4; ++i)
        s.placeId[i] = GetU32(placeId + 4 * i);
    // Items past the fixed arrays' capacity are dropped.
    s.itemCount = items.size() < MISSION_SUMMARY_ITEMS ? (u32)items.size() : MISSION_SUMMARY_ITEMS;
    for (u32 i = 0; i < s.itemCount; ++i) {
        s.itemIds[i] = items[i].compositeId;
        s.itemColors[i] = items[i].color;
        s.itemThirds[i] = items[i].third;
    }
    s.level = level;
    s.map = map;
    s.tag = tag;
    s.pvp = pvp;
    s.secondaryProfession = secondaryProfession;
    s.flagA = flagA;
    s.modeBit0 = modeBit0;
    s.modeBit3 = modeBit3;
    s.modeBit1 = modeBit1;
    MissionCliPackCharSummary(s, bytes);
}

// An index past the end yields zeros, so the outputs are written either way.
bool UiChSummary::GetItem(u32 index, u32* compositeId, u32* color, u32* third) const {
    const bool have = index < items.size();
    *compositeId = have ? items[index].compositeId : 0;
    *color = have ? items[index].color : 0;
    *third = have ? items[index].third : 0;
    return have;
}

// A place id of all zero bytes means no place.
bool UiChSummary::HasPlace() const {
    for (u8 b : placeId)
        if (b)
            return true;
    return false;
}
