// Mannequins, dressed player figures the game server stands in the world,
// and the map flags the compass plants at ground points.
#include "AvMannequin.h"

#include "AvGhost.h"
#include "AvManager.h"
#include "AvMapCache.h"
#include "AvState.h"
#include "AvUtil.h"

#include <cmath>
#include <limits>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Model/Model.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Composite/Api/Composite.h"
#include "Ov/Download/Download.h"

namespace {

constexpr u32 MANNEQUIN_COMPOSITE_FLAGS = 2;
constexpr u32 MANNEQUIN_RESOLUTION = 0;
constexpr u32 MANNEQUIN_POSE_SEQUENCE = 0x8985FC38;
constexpr float MANNEQUIN_SCALE = 2.5f;
// Mannequins farther from the eye than this are not drawn.
constexpr float MANNEQUIN_DRAW_DISTANCE = 5000.0f;

// Facing and position outlive the two handles: CloseMannequin drops only the handles, so a slot
// that is cleared and set again stands where it was last placed.
struct Mannequin {
    float facing[2] = {1, 0};
    float position[3] = {};
    HCompositePlayer m_composite = nullptr;
    HModel m_model = nullptr;
};

// The flags' models: the first three have their own, the rest share one.
constexpr u32 s_flagFiles[AV_FLAGS] = {254690, 254695, 254696, 254697, 254695, 254695, 254695, 254695};

// Both arrays are indexed directly by slot or flag number and grow on demand, so an entry may be
// null and readers must test it.
struct MannequinState {
    TGrowArray<Mannequin*> mannequins{};
    TGrowArray<AvGhost*> flagGhostArray{};
};

MannequinState& MannequinPart() {
    return AvStateGet<MannequinState>(AV_PART_MANNEQUIN);
}

// Creates the slot's record on first use. Slot 5 on an empty array grows it to 6 entries and
// allocates only the last one. The assert expects callers to have gone through SlotOk first.
Mannequin* GetMannequin(u32 slot) {
    MannequinState& state = MannequinPart();
    ASSERTMSG(slot < AV_MANNEQUINS, "index < 64");
    if (state.mannequins.Count() < slot + 1)
        state.mannequins.SetCount(slot + 1);
    if (!state.mannequins[slot])
        state.mannequins[slot] = new Mannequin;
    return state.mannequins[slot];
}

// Nulling the handles lets this run again on the same slot, and a null model makes
// AvMannequinCollectModels pass it over.
void CloseMannequin(Mannequin* mannequin) {
    HandleCloseSafe(mannequin->m_composite);
    mannequin->m_composite = nullptr;
    HandleCloseSafe(mannequin->m_model);
    mannequin->m_model = nullptr;
}

// Slots come from the server.
bool SlotOk(u32 slot, const char* what) {
    if (slot < AV_MANNEQUINS)
        return true;
    AvLogF(LOG_ERROR, "%s: mannequin slot %u is past the %u slots; dropped", what, slot, AV_MANNEQUINS);
    return false;
}

// The callback receives only the ghost, so its flag is found by searching for the pointer. The
// entry is nulled, not removed, because removal would shift the numbers of the flags after it.
void OnFlagEnd(AvGhost* ghost) {
    MannequinState& state = MannequinPart();
    u32 index = 0;
    const u32 count = state.flagGhostArray.Count();
    while (index < count && state.flagGhostArray[index] != ghost)
        ++index;
    ASSERTMSG(index != count, "index != count");
    state.flagGhostArray[index] = nullptr;
}

}  // namespace

// The three item arrays run in parallel and must each hold count entries. The figure is rebuilt
// from nothing on each call, so items from an earlier call do not carry over.
void AvMannequinSet(u32 slot, u32 appearance, u32 count, const u32* itemIds, const u32* dyeWords,
                    const u8* dyeBytes) {
    if (!SlotOk(slot, "AvMannequinSet"))
        return;
    Mannequin* mannequin = GetMannequin(slot);
    CloseMannequin(mannequin);
    const Vec3 position = {mannequin->position[0], mannequin->position[1], mannequin->position[2]};
    float scale = 1.0f;
    mannequin->m_composite = CompositeCreatePlayer(MANNEQUIN_COMPOSITE_FLAGS, MANNEQUIN_RESOLUTION, appearance,
                                                   &position, &mannequin->m_model, &scale);
    // A null composite would stand for the own player's: its items must not
    // go there.
    if (!mannequin->m_composite) {
        AvLogF(LOG_ERROR, "AvMannequinSet: no figure for appearance 0x%08x; mannequin %u stays empty", appearance,
               slot);
        // The model is an output of the failed call too, so both handles are reset together.
        CloseMannequin(mannequin);
        return;
    }
    for (u32 i = 0; i < count; ++i)
        CompositeSetItem(mannequin->m_composite, itemIds[i], dyeWords[i], dyeBytes[i]);
    // The items' files are requested before the model is tested, so the download starts even when
    // there is no model to pose yet.
    TGrowArray<u32> files;
    CompositeGetManifestFiles(count, itemIds, &files);
    DownloadRequest(files.Count(), files.Ptr(), DOWNLOAD_FLAG_HIGH_PRIORITY);
    if (!mannequin->m_model)
        return;
    // Facing is a ground direction; the zero height keeps the figure upright. The default facing
    // gives (1, 0, 0).
    const Vec3 forward = {mannequin->facing[0], mannequin->facing[1], 0.0f};
    ModelSetPositionForward(mannequin->m_model, &position, &forward);
    ModelPlaySequence(mannequin->m_model, MANNEQUIN_POSE_SEQUENCE, 0);
    ModelSetScale(mannequin->m_model, MANNEQUIN_SCALE);
}

// Stores the placement only. A model that already stands is not moved here; it takes the new
// values at the next AvMannequinSet.
void AvMannequinPlace(u32 slot, const float position[3], const float facing[2]) {
    if (!SlotOk(slot, "AvMannequinPlace"))
        return;
    Mannequin* mannequin = GetMannequin(slot);
    mannequin->facing[0] = facing[0];
    mannequin->facing[1] = facing[1];
    for (int i = 0; i < 3; ++i)
        mannequin->position[i] = position[i];
}

// A slot that was never used is passed over without creating a record.
void AvMannequinClear(u32 slot) {
    MannequinState& state = MannequinPart();
    if (slot < state.mannequins.Count() && state.mannequins[slot])
        CloseMannequin(state.mannequins[slot]);
}

void AvMannequinCollectModels(const float eye[3], float, TGrowArray<HGrModel>* models) {
    // Squared distances are compared, which saves a square root. The limit is 25,000,000: an
    // offset of (3000, 4000, 0) reaches it exactly and is left out.
    constexpr float limit = MANNEQUIN_DRAW_DISTANCE * MANNEQUIN_DRAW_DISTANCE;
    for (Mannequin* mannequin : MannequinPart().mannequins) {
        if (!mannequin || !mannequin->m_model)
            continue;
        const float dx = mannequin->position[0] - eye[0];
        const float dy = mannequin->position[1] - eye[1];
        const float dz = mannequin->position[2] - eye[2];
        // Standing still: the pose is not advanced.
        if (dx * dx + dy * dy + dz * dz < limit)
            ModelUpdate(mannequin->m_model, 0.0f, models, 0);
    }
}

void AvMannequinShutdown() {
    for (Mannequin* mannequin : MannequinPart().mannequins) {
        if (!mannequin)
            continue;
        CloseMannequin(mannequin);
        ASSERTMSG(!mannequin->m_composite, "!m_composite");
        ASSERTMSG(!mannequin->m_model, "!m_model");
        delete mannequin;
    }
    // The entries now point at deleted records, so the array must be emptied before anything looks
    // up a slot again.
    MannequinPart().mannequins.Clear();
}

void AvFlagSet(u32 flag, const MapPoint* point) {
    MannequinState& state = MannequinPart();
    ASSERTMSG(flag < AV_FLAGS, "flag < AV_FLAGS");
    // The old flag goes before the enabled test, so a call while the manager is disabled still
    // removes it. It also leaves the entry null if the new ghost cannot be created.
    AvFlagClear(flag);
    if (!ManagerIsEnabled())
        return;
    if (state.flagGhostArray.Count() < flag + 1)
        state.flagGhostArray.SetCount(flag + 1);
    float ground[3];
    AvMapGroundPoint(ground, point);
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(s_flagFiles[flag], name);
    AvGhost* ghost = AvGhostCreateFromFile(name, 0, std::numeric_limits<float>::infinity(), ground,
                                           GHOST_FLAG_NO_PRELOAD);
    // The model comes from the archive: a flag without one stays unplanted.
    if (!ghost) {
        AvLogF(LOG_ERROR, "AvFlagSet: no model for flag %u; not planted", flag);
        return;
    }
    // The ghost is stored before its callback is set, since OnFlagEnd asserts that it finds the
    // ghost in the array.
    state.flagGhostArray[flag] = ghost;
    ghost->endCallback = OnFlagEnd;
}

void AvFlagClear(u32 flag) {
    MannequinState& state = MannequinPart();
    if (flag >= state.flagGhostArray.Count() || !state.flagGhostArray[flag])
        return;
    // The entry is nulled after the destroy call, so an OnFlagEnd raised during it would still
    // find the ghost.
    AvGhostDestroy(state.flagGhostArray[flag]);
    state.flagGhostArray[flag] = nullptr;
}

void AvFlagShutdown() {
    // The ghosts themselves go with the ghost module's shutdown.
    MannequinPart().flagGhostArray.Clear();
}

// Null means the flag is not planted. Look the ghost up each time instead of keeping the pointer,
// as the entry is nulled when the ghost ends.
AvGhost* AvFlagGetGhost(u32 flag) {
    return flag < MannequinPart().flagGhostArray.Count() ? MannequinPart().flagGhostArray[flag] : nullptr;
}
