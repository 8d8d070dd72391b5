// Until the map tables are built: the demo maps' records, every other map a
// record of zeros (the default loading picture, text 0 as its name).
#include <iterator>

#include "Ov/Const/Const.h"

namespace {

constexpr MissionClientData Record(u32 picture, u32 nameText) {
    MissionClientData record{};
    record.words[CONST_MISSION_WORD_LOADING_PICTURE] = picture;
    record.words[CONST_MISSION_WORD_NAME] = nameText;
    return record;
}

// The town square, the harbour and the high pass of the demo world.
constexpr u32 DEMO_MAP_IDS[] = {1, 2, 3};
constexpr MissionClientData DEMO_MAPS[] = {Record(0, 0), Record(1, 0), Record(2, 0)};
constexpr MissionClientData OTHER_MAP{};

}  // namespace

const MissionClientData* ConstMissionGetClientData(u32 mapId) {
    if (mapId >= CONST_MAP_IDS)
        return nullptr;
    for (u32 i = 0; i < std::size(DEMO_MAP_IDS); ++i)
        if (DEMO_MAP_IDS[i] == mapId)
            return &DEMO_MAPS[i];
    return &OTHER_MAP;
}
