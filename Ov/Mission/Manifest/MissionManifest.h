// The map manifests: which files a map needs, fetched before and while the
// player is on it, and the mission mask the server is told.
#pragma once

#include "Base/Rtl/RtlTypes.h"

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
