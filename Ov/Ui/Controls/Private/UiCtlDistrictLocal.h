// What the district drop list and the district dialog share: the territories'
// regions and languages, the counts of districts and the entry texts.
#pragma once

#include "Engine/Text/Text.h"
#include "Ov/Ui/Controls/UiControls.h"

namespace UiCtlDistrictLocal {

// The language of districts of territory -2, which name no language.
constexpr u32 INTERNATIONAL_LANGUAGE = 0;
// The drop lists of districts and of their numbers.
constexpr u32 DROP_LIST_STYLES = 0x300;
// The regions' names, and the region of the international districts.
constexpr TextId TEXT_REGION_NAMES[UI_DISTRICT_REGIONS] = {68161, 68162, 68162, 68162, 68163, 68164};
constexpr u32 REGION_INTERNATIONAL = 5;

// Whether the territory is one the selector knows (0 to 6 or -2).
bool IsKnownTerritory(i32 territory);
// The territory's fixed district language, or UI_DISTRICT_NO_LANGUAGE when its
// districts keep their own.
u32 FixedLanguage(i32 territory);
// The languages the territory offers.
const u32* OfferedLanguages(i32 territory, u32* count);
// The account may use districts of the territory.
bool AccountMayUse(i32 territory);
// The count of numbered districts the list offers for the language: the
// server's when its counts are known and not 0, else 1.
u32 NumberCount(u32 mission, i32 territory, u32 language);
// Instance 0 when the counts are known and give no district for the language.
UiCtlDistrictRecord Reported(const UiCtlDistrictRecord& district);
// Whether counts can be asked for: a map and a known territory.
bool CountsCanBeAsked(u32 mission, i32 territory);

// Entry texts: any district of (territory, language), and one by number.
CodedString AnyText(i32 territory, u32 language);
CodedString NumberText(i32 territory, u32 language, u32 number);
// The plain number of the dialog's list.
CodedString BareNumberText(u32 number);

// Drop list entries by their parameter; the index or CTL_DROPLIST_INDEX_NULL.
u32 FindEntry(FrameId list, u32 param);
// Selects the entry with the parameter; false (and a log line) when there is none.
bool SelectEntry(FrameId list, u32 param);
// The selected entry's parameter, or `none`.
u32 SelectedParam(FrameId list, u32 none);
void AddEntry(FrameId list, CodedString text, u32 param);

}  // namespace UiCtlDistrictLocal
