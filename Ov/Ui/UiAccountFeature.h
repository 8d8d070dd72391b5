// Account features the interface counts, and the players of each district.
#pragma once

#include "Base/Rtl/RtlTypes.h"
#include "Engine/Text/Text.h"

// Kinds of unlock the interface counts; UI_UNLOCK_TYPE_NONE for another feature.
enum : u32 {
    UI_UNLOCK_TYPES = 5,
    UI_UNLOCK_TYPE_NONE = 5,
};
TextId UiAccountFeatureGetNameTextId(u32 unlockType);
// The uses left of the type's features.
u32 UiAccountFeatureGetCount(u32 unlockType);
u32 UiAccountFeatureGetUnlockType(u32 feature);

// The players of each district language (0 to 10) of a map and territory, as
// the server last reported them, asked again at most every 31 s.
// UI_MSG_DISTRICT_COUNTS {map key, district key}: new counts arrived, or the
// query failed (the counts are then gone, and the next request asks again).
constexpr u32 UI_MSG_DISTRICT_COUNTS = 0x10000173;
struct UiMsgDistrictCounts {
    u32 mapKey;
    u32 districtKey;
};
enum : u32 {
    UI_DISTRICT_COUNTS_NONE = 0,   // no record
    UI_DISTRICT_COUNTS_FRESH = 1,  // asked and not answered yet, or answered less than 31 s ago
    UI_DISTRICT_COUNTS_STALE = 2,
};
// With the UI context: the cache and its net event handler.
void UiDistrictCountsCreate();
void UiDistrictCountsDestroy();
// Asks the server unless a query is out or the counts are fresh.
void UiDistrictCountsRequest(u32 mapKey, u32 districtKey);
u32 UiDistrictCountsGetStatus(u32 mapKey, u32 districtKey);
// Of a record that exists; 0 for a language without a count.
u32 UiDistrictCountsGet(u32 mapKey, u32 districtKey, u32 language);
// Frees every record; Purge frees those not answered in the last 301 s.
void UiDistrictCountsClear();
void UiDistrictCountsPurge();
