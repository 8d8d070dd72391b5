// Which districts, and which district languages, a player may use.
#include "Base/Os/OsErr.h"
#include "Net/GameLib/GmRules.h"

namespace {

// Territories 0-4 share a group; 5 and 6 stand alone.
constexpr u32 kTerritoryGroup[TERRITORIES] = {0, 0, 0, 0, 0, 5, 6};

constexpr u32 kRegionLanguages[] = {0, 2, 3, 4, 5, 9, 10};
constexpr u32 kOtherLanguages[] = {0};

}  // namespace

bool GmTerritoryIsCompatible(i32 territory, i32 districtTerritory) {
    // The unsigned cast turns a negative territory into a huge number, so one comparison guards
    // both ends of the table.
    if ((u32)territory >= (u32)TERRITORIES)
        return false;
    // Must come before the range test below, which would refuse -2.
    if (districtTerritory == TERRITORY_INTERNATIONAL)
        return kTerritoryGroup[territory] == kTerritoryGroup[0];
    if ((u32)districtTerritory >= (u32)TERRITORIES)
        return false;
    // Territories 1 and 4 match as group 0; 5 and 6 differ.
    return kTerritoryGroup[territory] == kTerritoryGroup[districtTerritory];
}

const u32* GmDistrictGetLanguages(u32 region, u32* count) {
    ASSERT(count);
    if (region == DISTRICT_REGION_LANGUAGES) {
        *count = (u32)arrsize(kRegionLanguages);
        return kRegionLanguages;
    }
    *count = (u32)arrsize(kOtherLanguages);
    return kOtherLanguages;
}

u32 GmDistrictLanguageValidate(u32 region, u32 language) {
    if (region != DISTRICT_REGION_LANGUAGES)
        return 0;
    // A language missing from the list falls back to 0: 9 stays 9, but 1 becomes 0.
    for (u32 offered : kRegionLanguages) {
        if (offered == language)
            return language;
    }
    return 0;
}
