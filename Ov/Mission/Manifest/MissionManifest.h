// The map manifests: which files a map needs, fetched before and while the
// player is on it, and the mission mask the server is told.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"
#include "Ov/Const/Const.h"

// A bit for each map id below MISSIONS (Const.h), which also stands for none.
constexpr u32 MISSION_MASK_BYTES = 112;
static_assert(MISSION_MASK_BYTES * 8 >= MISSIONS);

// The kind of the current map: an outpost, a game map, or MISSION_MAPS
// while the client is on no map.
enum : u32 {
    MISSION_MAP_OUTPOST = 0,
    MISSION_MAP_GAME = 1,
    MISSION_MAPS = 2,
};

// The manifests' messages to the game server.
enum : u32 {
    MISSION_SEND_MANIFEST_DONE = 0x88,     // the entered map's files are here
    MISSION_SEND_MISSION_MASK = 0x92,      // the 112-byte mask of complete maps
    MISSION_SEND_MANIFEST_REQUEST = 0x93,  // u16 map id: its manifest, please
};

// UI message of a game map's manifest: the files of skills it fetched, whose
// icons the game frame loads ahead of the windows that show them.
constexpr u32 MISSION_UI_SKILL_FILES = 0x10000113;
struct MissionUiSkillFiles {
    u32 count;
    const u32* fileIds;
};

// The module's start-up step: its record in the thread's property context,
// and the mission client's query of the current map's kind (above, this
// module sits below the mission client).
void MissionManifestStaticInit(u32 (*mapKind)());
// The composite client's file lists, handed over by the program's start-up
// (without them a manifest's item composites add no files): the missing
// files of those item composites, and every composite file still missing.
struct MissionManifestCompositeCalls {
    void (*manifestFiles)(u32 count, const u32* compositeIds, TGrowArray<u32>* fileIds);
    void (*missingFiles)(TGrowArray<u32>* fileIds);
};
void MissionManifestSetCompositeCalls(const MissionManifestCompositeCalls& calls);

// Handlers of the manifest messages: phase, data, start, versions.
u32 MissionManifestOnPhase(const u32* record, void* context);
u32 MissionManifestOnData(const u32* record, void* context);
u32 MissionManifestOnStart(const u32* record, void* context);
u32 MissionManifestOnVersions(const u32* record, void* context);
// Ends a running download (a leave, a lost connection).
void MissionCliManifestEnd();
// The next map's manifest or, with none left, the mission mask.
void MissionCliManifestNext();
// The files that skills use, gathered once after a connect.
void MissionCliBuildSkillFileSet();
// The languages changed: the maps' files are complete no longer.
void MissionManifestInvalidateMask();
// Whether map m's files are complete (tests and the UI's map list).
bool MissionManifestIsMapComplete(u32 mapId);
