// A ground as the map writer writes it under both sides of a scenario
// against the loopback game server: the game screen's part in the load (the
// map from the archive, the agents' world sized to it), and the archive that
// holds the town or the harbour, loaded as the peer's map on the calling
// thread.
#pragma once

#include <string>

#include "Base/Rtl/RtlFile.h"
#include "Tests/Tools/ServerPeer/ServerPeerWalkClient.h"
#include "Tools/MapWrite/MapWrite.h"

namespace ServerPeerTownMap {

inline constexpr u32 TOWN_FILE = 0x20001, HARBOUR_FILE = 0x20002;

inline void Prepare(const MissionUiMapPrepare& prepare) {
    MapCreate(prepare.mapFileName, 0, nullptr, 0);
    MapRect rect;
    MapGetRect(&rect);
    AgentSetWorldDims({rect.x0, rect.y0, rect.x1, rect.y1});
}

inline void UseGroundArchive(const char* description, u32 fileId) {
    MapWriteDesc ground;
    std::string error;
    CHECK(MapWriteBuiltIn(description, &ground, &error));
    CHECK(MapWriteArchive("/data/Ov.dat", fileId, MapWriteBuild(ground), &error));
    GcScenario::GcPeerUseEmptyArchive();
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(fileId, name);
    MapCreate(name, 0, nullptr, 0);
    CHECK(MapIsCreated());
}

inline void UseTownArchive() {
    UseGroundArchive("TownSquare.txt", TOWN_FILE);
}

// The same with the harbour's ground.
inline void UseHarbourArchive() {
    UseGroundArchive("Harbour.txt", HARBOUR_FILE);
}

}  // namespace ServerPeerTownMap
