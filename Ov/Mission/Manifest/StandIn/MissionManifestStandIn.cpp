// Stand-in of the map manifests until they are built: every manifest
// message is taken and nothing is fetched; the map being entered (type 0)
// is answered at once as complete, so that the server goes on.
#include "Ov/Mission/Manifest/MissionManifest.h"

#include "Net/Msg/Msg.h"
#include "Ov/Net/Cli/NetGameClient.h"

namespace {

constexpr u32 MANIFEST_TYPE_ENTERED_MAP = 0;
constexpr u32 SEND_MANIFEST_DONE = 0x88;

}  // namespace

u32 MissionManifestOnPhase(const u32*, void*) {
    return 1;
}

u32 MissionManifestOnData(const u32*, void*) {
    return 1;
}

u32 MissionManifestOnStart(const u32* record, void*) {
    if (record[1] != MANIFEST_TYPE_ENTERED_MAP)
        return 1;
    const u32 done = SEND_MANIFEST_DONE;
    if (MsgConn* conn = GcGameGetConn())
        MsgConnSend(conn, sizeof(done), &done);
    return 1;
}

u32 MissionManifestOnVersions(const u32*, void*) {
    return 1;
}

void MissionCliManifestEnd() {}
void MissionCliManifestNext() {}
void MissionCliBuildSkillFileSet() {}

// No mission mask is kept, so a language has nothing to invalidate.
void MissionManifestInvalidateMask() {}
