// A character's summary: the compact, versioned record the servers keep with
// each character and send in the character list.
#pragma once

#include <vector>

#include "Base/Rtl/RtlTypes.h"

constexpr u32 MISSION_SUMMARY_VERSION = 8;
constexpr u32 MISSION_SUMMARY_ITEMS = 5;

// The unpacked summary: 31 words in the record's field order.
struct MissionCharSummary {
    u32 appearance;
    u32 chapter;  // 4 bits
    u32 placeId[4];
    u32 itemCount;  // 0 to 5
    u32 itemIds[MISSION_SUMMARY_ITEMS];     // 16 bits each
    u32 itemColors[MISSION_SUMMARY_ITEMS];  // 16 bits each
    u32 itemThirds[MISSION_SUMMARY_ITEMS];  // a byte each
    u32 level;  // 5 bits
    u32 map;    // 16 bits
    u32 tag;
    u32 pvp;                  // 1 bit
    u32 secondaryProfession;  // 4 bits
    u32 flagA;                // 1 bit each from here on
    u32 modeBit3;
    u32 modeBit0;
    u32 modeBit1;
};
static_assert(sizeof(MissionCharSummary) == 31 * sizeof(u32));

// Writes the current version; fields wider than the record keeps are masked.
void MissionCliPackCharSummary(const MissionCharSummary& summary, std::vector<u8>* bytes);
// Reads versions 3 to 8, upgrading older records; upgraded (may be null) tells
// whether an upgrade ran. False, with a log line, for a record it refuses.
bool MissionCliUnpackCharSummary(u32 count, const u8* bytes, MissionCharSummary* out, bool* upgraded);
