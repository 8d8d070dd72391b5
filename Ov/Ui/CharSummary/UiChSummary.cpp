/*
 * Converts a character's summary between its packed bytes and the fields the screens read. Decode
 * handles two short forms itself and passes everything else to the mission codec; Encode goes back
 * through the same codec record, MissionCharSummary. Set overwrites the fields with the
 * character's current values and reports whether any differed. The place id is 16 bytes here but
 * four 32-bit words in the codec record, so PutU32 and GetU32 must keep the same byte order.
 */
#include <cstring>
#include <utility>

#include "Ov/Char/Char.h"
#include "Ov/Const/Const.h"
#include "Ov/Mission/MissionSummary.h"
#include "Ov/Ui/CharSummary/UiChSummary.h"

namespace {

// The low byte goes first: 0x11223344 is stored as 44 33 22 11.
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
    // The reset leaves the other fields at their class defaults, which are not all zero: chapter
    // is 1 and tag is TAG_NONE.
    summary->appearance = appearance;
}

// Maps past the table are instanced places; a map's data may rule its
// location out of summaries.
bool KeepsLocation(u32 map) {
    // Tested first, so that only ids inside the table are looked up below. A map without client
    // data keeps its location too.
    if (map >= CONST_MAP_IDS)
        return true;
    const MissionClientData* data = ConstMissionGetClientData(map);
    return !data || !(data->words[CONST_MISSION_WORD_FLAGS] & CONST_MISSION_FLAG_NO_SUMMARY_LOCATION);
}

}  // namespace

bool UiChSummary::Decode(u32 count, const u8* bytes, bool* upgraded) {
    if (upgraded)
        *upgraded = false;
    // Only the first four of the eight bytes are read.
    if (count == 8 && bytes) {
        KeepAppearanceOnly(this, GetU32(bytes));
        return true;
    }
    if (count == 1 && bytes && bytes[0] == 0) {
        KeepAppearanceOnly(this, 0);
        return true;
    }
    // Unpacking goes to a local record, so a refusal leaves defaults here and not a half-read
    // summary.
    MissionCharSummary s;
    if (!MissionCliUnpackCharSummary(count, bytes, &s, upgraded)) {
        *this = UiChSummary{};
        return false;
    }
    appearance = s.appearance;
    chapter = s.chapter;
    for (u32 i = 0; i < 4; ++i)
        PutU32(placeId + 4 * i, s.placeId[i]);
    // The object may already hold items from an earlier call, and the loop only appends.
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
    // The vector is public and has no limit of its own; items past the record's capacity are left
    // out.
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

// With newPvp set, a newChapter of 1 is stored as 0, while 2 stays 2.
bool UiChSummary::Set(u32 newPvp, bool setLocation, u32 newMap, u32 newTag, const u8 place[16], u32 newAppearance,
                      u32 newChapter, u32 itemCount, const u32* compositeIds, const u32* colors, const u32* thirds,
                      u32 newSecondary, u32 newLevel, u32 newFlagA, u32 newModeBit0, u32 newModeBit3,
                      u32 newModeBit1) {
    // Starting from a copy carries the old location over when it is not replaced, and keeps the
    // old values for the comparison.
    UiChSummary next = *this;
    next.pvp = newPvp;
    // Map, tag and place change together or not at all; place is read only here.
    if (setLocation && KeepsLocation(newMap)) {
        next.map = newMap;
        next.tag = newTag;
        std::memcpy(next.placeId, place, sizeof(next.placeId));
    }
    next.appearance = newAppearance;
    // PvP-only characters belong to no campaign.
    next.chapter = newPvp && newChapter == 1 ? 0 : newChapter;
    next.items.clear();
    for (u32 i = 0; i < itemCount && i < MISSION_SUMMARY_ITEMS; ++i)
        next.items.push_back({compositeIds[i], colors[i], thirds[i]});
    next.secondaryProfession = newSecondary;
    next.level = newLevel;
    next.flagA = newFlagA;
    next.modeBit0 = newModeBit0;
    next.modeBit3 = newModeBit3;
    next.modeBit1 = newModeBit1;
    // Must come before the move, which overwrites the old values. Items compare in order, so the
    // same items rearranged count as a change.
    const bool changed = next != *this;
    *this = std::move(next);
    return changed;
}

bool UiChSummary::GetItem(u32 index, u32* compositeId, u32* color, u32* third) const {
    const bool have = index < items.size();
    *compositeId = have ? items[index].compositeId : 0;
    *color = have ? items[index].color : 0;
    *third = have ? items[index].third : 0;
    return have;
}

bool UiChSummary::HasPlace() const {
    for (u8 b : placeId)
        if (b)
            return true;
    return false;
}

u32 UiChSummary::GetProfession() const {
    return (u32)CharCliAppearanceUnpack(CHAR_APPEARANCE_PROFESSION, appearance);
}
