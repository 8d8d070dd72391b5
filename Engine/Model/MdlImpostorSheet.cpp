// The impostor sheets: start-up and shutdown, regions of the sheets for the
// pictures, rendering a picture into its region, the frame step with its
// budget check, and the rebalance that hands regions to the most used
// pictures.
#include <algorithm>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlHandle.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Model/Private/MdlAnim.h"
#include "Engine/Model/Private/MdlImpostorSystem.h"
#include "Engine/Model/Private/MdlInstance.h"
#include "Engine/Model/Private/MdlSeq.h"
#include "Engine/Model/Private/MdlShared.h"
#include "Engine/Model/Private/MdlTex.h"

namespace {

// The temporary instance of a picture: no impostor, no sounds, full detail,
// shown.
constexpr u32 kPictureFlags = MODEL_INST_FLAG_NO_IMPOSTOR | MODEL_INST_FLAG_NO_SOUNDS | MODEL_INST_FLAG_FULL_LOD |
                              MODEL_INST_FLAG_SHOWN;
constexpr u32 kPictureSequence = 0x8985FC36;
constexpr u32 kPictureEffect = 2;
constexpr u32 kPictureMaterialFlags = 64;
// Has to equal the aim height in MdlImpostor.cpp, where the camera positions and the frustum are
// worked out from it.
constexpr float kAimHeight = 76.0f;

HGrMaterial s_dummyMtl = nullptr;
// Shared by all picture draws and emptied at the start of each.
TGrowArray<HGrModel> s_modelArray{16};
u32 s_perfCounts[IMP_COUNTERS] = {};
u32 s_lastDeviceCounter = 0;
i32 s_lastCheck = 0;

// No device reads as no capabilities, so callers need no separate test.
u32 DeviceCaps() {
    return GrDeviceIsCreated() ? GrDeviceGetMetric(GR_METRIC_CAPS) : 0;
}

// A picture's size stays fixed while it holds a region, so allocation and release reach the same
// counter. 32 by 64 and 64 by 32 both count as other.
u32 SizeCounter(const ImpostorTarget& t) {
    if (t.width == 32 && t.height == 32)
        return IMP_COUNTER_32X32;
    if (t.width == 64 && t.height == 64)
        return IMP_COUNTER_64X64;
    return IMP_COUNTER_OTHER_SIZE;
}

void CreateSheets(u32 count, u32 width, u32 height) {
    ImpostorSystem& sys = MdlImpostorSystem();
    ASSERTMSG(!sys.m_freeSheetCount, "!m_freeSheetCount");
    // Without render targets nothing is made and the system stays disabled; Refresh tries again
    // after a device reset.
    if (!(DeviceCaps() & MDL_IMPOSTOR_CAPS_RENDER_TARGET))
        return;
    sys.enabled = true;
    sys.pending = true;
    sys.sheetWidth = width;
    sys.sheetHeight = height;
    const u32 dims[2] = {width, height};
    TGrowArray<HGrTexture> textures;
    for (u32 i = 0; i < count; ++i) {
        HGrTextureSheet sheet = GrTextureSheetCreate(dims);
        sys.freeSheets.Add(sheet);
        textures.Add(GrTextureSheetGetTexture(sheet));
    }
    sys.m_freeSheetCount = sys.freeSheets.Count();
    GrDevicePreloadTextures(nullptr, textures.Count(), textures.Ptr());
    // The texture handles were only needed for the preload; the sheets themselves stay in the free
    // list.
    for (HGrTexture texture : textures)
        HandleClose(texture);
    MdlImpostorDummyMaterial();
}

// Closes the gap by shifting, so the remaining sheets keep the order in which allocations try
// them.
void MoveSheet(TGrowArray<HGrTextureSheet>* from, u32 index, TGrowArray<HGrTextureSheet>* to) {
    to->Add((*from)[index]);
    for (u32 i = index + 1; i < from->Count(); ++i)
        (*from)[i - 1] = (*from)[i];
    from->SetCount(from->Count() - 1);
}

void CountSheets() {
    ImpostorSystem& sys = MdlImpostorSystem();
    sys.m_freeSheetCount = sys.freeSheets.Count();
    sys.m_fullSheetCount = sys.fullSheets.Count();
}

// Moves the sheets of one list whose fill is full to the other, in order.
void MoveSheets(TGrowArray<HGrTextureSheet>* from, TGrowArray<HGrTextureSheet>* to, bool full) {
    // The index stays put after a move, because the next sheet has slid into its place.
    for (u32 i = 0; i < from->Count();) {
        if ((GrTextureSheetIsFull((*from)[i]) != 0) == full)
            MoveSheet(from, i, to);
        else
            ++i;
    }
    CountSheets();
}

// Full sheets with room again go back to the free list.
void FreeSheetsWithRoom() {
    ImpostorSystem& sys = MdlImpostorSystem();
    MoveSheets(&sys.fullSheets, &sys.freeSheets, false);
}

// Sheets without space leave the free list, so room tests and allocations do not look through
// them.
void FullSheetsAway() {
    ImpostorSystem& sys = MdlImpostorSystem();
    MoveSheets(&sys.freeSheets, &sys.fullSheets, true);
}

// Every picture, quad and sheet goes; the sets and records stay with their
// instances.
void ReleaseAll() {
    ImpostorSystem& sys = MdlImpostorSystem();
    // The regions go before the sheets they were cut from, and the dummy goes last, because
    // releasing a region puts it on the quads.
    for (ImpostorTargetSet* set : sys.m_targetSetRef) {
        if (!set || !set->count)
            continue;
        for (u32 angle = 0; angle < set->numAngles; ++angle)
            if (set->targets[angle].renderTarget)
                MdlImpostorReleaseRegion(set, angle);
    }
    MdlImpostorCloseQuads();
    for (HGrTextureSheet sheet : sys.freeSheets)
        HandleClose(sheet);
    for (HGrTextureSheet sheet : sys.fullSheets)
        HandleClose(sheet);
    sys.freeSheets.Clear();
    sys.fullSheets.Clear();
    CountSheets();
    // Cleared after the releases above, which count down from these values and assert that regions
    // are still counted.
    for (u32& count : s_perfCounts)
        count = 0;
    // The started flag is left alone, so Refresh can make new sheets when the device offers render
    // targets again.
    sys.enabled = false;
    sys.pending = false;
    HandleCloseSafe(s_dummyMtl);
    s_dummyMtl = nullptr;
}

// One draw of the temporary instance's graphics models into the region.
void DrawModels(CModel* model) {
    s_modelArray.SetCount(0);
    // The update fills the array with the graphics models to draw. It runs again for each draw, so
    // an effect added in between is taken in.
    MdlAnimUpdate(model, 0, &s_modelArray, 0);
    if (!s_modelArray.Count())
        return;
    GrModelAttachViewStateArray(s_modelArray.Count(), s_modelArray.Ptr());
    GrDeviceRenderModels(nullptr, s_modelArray.Count(), s_modelArray.Ptr(), 0);
    // Drawn now: the models may change (an effect) or go (the instance) after.
    GrDeviceFlush(nullptr);
}

void DrawIntoRegion(const ImpostorTargetSet* set, const ImpostorTarget& target, CModel* model) {
    // What the scene queued so far goes to its own target.
    GrDeviceFlush(nullptr);
    GrDeviceSetRenderTarget(nullptr, target.renderTarget, 1, nullptr);
    GrDevicePushFog(nullptr);
    const u32 noColour = 0;
    GrDeviceSetFog(nullptr, &noColour, 0, 0);
    GrDeviceSetFogHeight(nullptr, 0, 0);
    // Kept so that the scene gets its own debug mode back after the picture.
    const u32 debugMode = GrDeviceGetDebugMode(nullptr);
    if (debugMode != 1)
        GrDeviceSetDebugMode(nullptr, 0);
    // The region's part of the sheet is the viewport, so the picture lands in its own rectangle
    // beside the others.
    GrDeviceSetViewport(nullptr, target.texRect);
    GrDeviceClear(nullptr, GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &noColour);
    if (DeviceCaps() & MDL_IMPOSTOR_CAPS_PIXEL_SHADER) {
        // With pixel shaders a geometry that has materials is drawn twice: plain here, then once
        // more below with the effect added and no clear between. One without materials gets only
        // the draw with the effect.
        if (!set->binaryOnly)
            DrawModels(model);
        MdlTexEffectAdd(model, kPictureEffect);
    }
    DrawModels(model);
    // Back to the default target and the full viewport, or the scene would go on drawing into the
    // sheet.
    GrDeviceSetRenderTarget(nullptr, nullptr, 1, nullptr);
    const float screen[4] = {0, 0, 1, 1};
    GrDeviceSetViewport(nullptr, screen);
    GrDevicePopFog(nullptr);
    GrDeviceSetDebugMode(nullptr, debugMode);
    ++s_perfCounts[IMP_COUNTER_RENDERED];
}

struct RankedPicture {
    ImpostorTargetSet* set;
    u32 angle;
    u32 key;
};

// Reads the current status rather than a stored one, so releases and allocations made during the
// rebalance count at once.
bool Holds(const RankedPicture& p) {
    return p.set->targets[p.angle].status == IMP_STATUS_HELD;
}

// Ranks the pictures by use and gives the regions to the top of the list. Take uses 5, 4, 3 and 1,
// all held but the second: n is 3, the last picture gives up its region, and the second is
// rendered once a region can be allocated for it.
void Rebalance(i32 now) {
    ImpostorSystem& sys = MdlImpostorSystem();
    std::vector<RankedPicture> list;
    for (ImpostorTargetSet* set : sys.m_targetSetRef) {
        if (!set)
            continue;
        ASSERTMSG(set->numAngles == MODEL_IMPOSTOR_ANGLES, "(*imp)->numAngles == MODEL_IMPOSTOR_ANGLES");
        for (u32 angle = 0; angle < set->numAngles; ++angle) {
            const ImpostorTarget& t = set->targets[angle];
            // Sets without users and pictures not used at this very time rank as unused.
            list.push_back({set, angle, set->count && t.useTime == now ? t.useCount : 0});
        }
    }
    // Among equally used pictures the holders stay ahead, so that equal use
    // never moves a region.
    std::stable_sort(list.begin(), list.end(), [](const RankedPicture& a, const RankedPicture& b) {
        return a.key != b.key ? a.key > b.key : Holds(a) && !Holds(b);
    });
    const size_t n = (size_t)std::count_if(list.begin(), list.end(), Holds);
    for (size_t i = list.size(); i > n; --i) {
        const RankedPicture& p = list[i - 1];
        // The list is sorted by use, so no unused picture can come before this one.
        if (p.key)
            break;
        if (Holds(p))
            MdlImpostorReleaseRegion(p.set, p.angle);
    }
    FreeSheetsWithRoom();
    // If no picture beyond the first n was used, there is no competition for regions and the rest
    // is skipped.
    bool wanted = false;
    for (size_t i = n; i < list.size(); ++i)
        wanted |= list[i].key != 0;
    if (!wanted || n < 2)
        return;
    // Only moves down, across all turns of the loop, so no holder is looked at twice.
    size_t last = list.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        if (Holds(list[i]))
            continue;
        // One release may not be enough, as pictures differ in size and freed space may lie on
        // different sheets; the allocation is tried again after each.
        while (!MdlImpostorAllocRegion(list[i].set, list[i].angle)) {
            // The least used holder beyond the first n - 1 gives its region up.
            while (last > n - 1 && !Holds(list[last - 1]))
                --last;
            if (last <= n - 1)
                return;
            MdlImpostorReleaseRegion(list[last - 1].set, list[last - 1].angle);
            // Needed before the next try: a sheet in the full list is not searched, even if it has
            // just gained room.
            FreeSheetsWithRoom();
        }
        MdlImpostorRender(list[i].set, list[i].angle);
        FullSheetsAway();
    }
}

// The device changed: pictures are drawn again, or all go without render targets.
void Refresh() {
    ImpostorSystem& sys = MdlImpostorSystem();
    if (!(DeviceCaps() & MDL_IMPOSTOR_CAPS_RENDER_TARGET)) {
        ReleaseAll();
        return;
    }
    // Only when no sheet exists at all, as after a reset that had taken render targets away.
    if (sys.started && !sys.m_freeSheetCount && !sys.m_fullSheetCount)
        CreateSheets(MDL_IMPOSTOR_SHEETS, MDL_IMPOSTOR_SHEET_DIM, MDL_IMPOSTOR_SHEET_DIM);
    for (ImpostorTargetSet* set : sys.m_targetSetRef) {
        if (!set || !set->count)
            continue;
        for (u32 angle = 0; angle < set->numAngles; ++angle) {
            ImpostorTarget& t = set->targets[angle];
            if (t.status != IMP_STATUS_HELD)
                continue;
            // The quads let go of the old material before a new one is made.
            MdlImpostorShowDummy(set);
            HandleCloseSafe(t.mtl);
            // MdlImpostorRender asserts that the old material is gone. The region itself is kept
            // and drawn into again.
            t.mtl = nullptr;
            MdlImpostorRender(set, angle);
        }
    }
}

}  // namespace

// Stands in on quads whose picture is missing or being replaced. It is made on demand, so it comes
// back by itself after ReleaseAll has closed it.
HGrMaterial MdlImpostorDummyMaterial() {
    if (!s_dummyMtl) {
        const u32 white = 0xFFFFFFFF;
        HGrTexture texture = GrTextureCreateColor(&white);
        const u32 op = GR_TEXOP_LOAD;
        const u32 layerFlags = 18;
        s_dummyMtl = GrMaterialCreate(1, &texture, &op, &layerFlags, nullptr, nullptr, 0, 0);
        HandleClose(texture);
    }
    return s_dummyMtl;
}

void MdlImpostorSetQuadAlpha(HGrModel quad, u32 alpha) {
    static const u32 id = GrMatConstGetId("mdlImpostorColor");
    // Alpha runs from 0 to 255 here and becomes a fraction: 51 gives 0.2.
    const float value[4] = {1, 1, 1, (float)alpha / 255.0f};
    GrModelSetSubmodelConstant(quad, 0, id, value);
}

void MdlImpostorSetQuadRegion(HGrModel quad, const float scale[3], const float offset[3]) {
    static const u32 id = GrMatConstGetId("mdlImpostorRegion");
    // Scale and offset share one constant, x and y of each; the third components are dropped.
    const float value[4] = {scale[0], scale[1], offset[0], offset[1]};
    GrModelSetSubmodelConstant(quad, 0, id, value);
}

// Asks only the free list, so a sheet that has regained space counts after MdlImpostorSortSheets
// has moved it back.
bool MdlImpostorHasRoom(u32 width, u32 height) {
    const u32 dims[2] = {width, height};
    for (HGrTextureSheet sheet : MdlImpostorSystem().freeSheets)
        if (GrTextureSheetCanFit(sheet, dims))
            return true;
    return false;
}

// Takes the first free sheet that fits. On success the picture is held but has no material, so
// MdlImpostorRender must follow. A sheet filled by this stays in the free list until the caller or
// the frame step sorts the lists.
bool MdlImpostorAllocRegion(ImpostorTargetSet* set, u32 angle) {
    ImpostorSystem& sys = MdlImpostorSystem();
    ImpostorTarget& t = set->targets[angle];
    ASSERTMSG(t.status == IMP_STATUS_NOT_AVAILABLE,
              "m_targetSetRef[id]->targets[angle].status == IMP_STATUS_NOT_AVAILABLE");
    const u32 dims[2] = {t.width, t.height};
    for (HGrTextureSheet sheet : sys.freeSheets) {
        u32 rect[4];
        HGrTexture region = GrTextureSheetAlloc(sheet, dims, rect);
        if (!region)
            continue;
        ASSERTMSG(!t.renderTarget, "!impostor->renderTarget");
        t.renderTarget = region;
        // Even entries are horizontal and odd ones vertical: 64 on a sheet 512 wide becomes 0.125.
        for (u32 i = 0; i < 4; ++i)
            t.texRect[i] = (float)rect[i] / (float)(i & 1 ? sys.sheetHeight : sys.sheetWidth);
        t.status = IMP_STATUS_HELD;
        ++s_perfCounts[SizeCounter(t)];
        ++s_perfCounts[set->binaryOnly ? IMP_COUNTER_BINARY_ONLY : IMP_COUNTER_OTHER];
        ++s_perfCounts[IMP_COUNTER_TARGETS];
        // Free space has shrunk, so the frame step has to check the room again.
        sys.pending = true;
        return true;
    }
    return false;
}

void MdlImpostorReleaseRegion(ImpostorTargetSet* set, u32 angle) {
    ImpostorTarget& t = set->targets[angle];
    ASSERTMSG(t.renderTarget, "m_targetSetRef[targetId]->targets[angle].renderTarget");
    ASSERTMSG(s_perfCounts[IMP_COUNTER_TARGETS], "s_perfCounts[IMP_COUNTER_TARGETS]");
    ASSERTMSG(MdlImpostorDummyMaterial(), "s_dummyMtl");
    // The quads let go of the material before it is closed, and the material goes before the
    // region it samples.
    MdlImpostorShowDummy(set);
    HandleCloseSafe(t.mtl);
    HandleClose(t.renderTarget);
    t.mtl = nullptr;
    t.renderTarget = nullptr;
    t.status = IMP_STATUS_NOT_AVAILABLE;
    t.useCount = 0;
    --s_perfCounts[SizeCounter(t)];
    --s_perfCounts[set->binaryOnly ? IMP_COUNTER_BINARY_ONLY : IMP_COUNTER_OTHER];
    --s_perfCounts[IMP_COUNTER_TARGETS];
}

void MdlImpostorSortSheets() {
    // The two moves do not undo each other: the first takes only full sheets, the second only
    // sheets that are not full.
    FullSheetsAway();
    FreeSheetsWithRoom();
}

// Draws a temporary instance, placed as the set's first user was, into a region already held, then
// builds the material that samples it.
void MdlImpostorRender(ImpostorTargetSet* set, u32 angle) {
    ImpostorTarget& t = set->targets[angle];
    ASSERTMSG(t.status != IMP_STATUS_NOT_AVAILABLE,
              "m_targetSetRef[targetId]->targets[angle].status != IMP_STATUS_NOT_AVAILABLE");
    const u32 flags = kPictureFlags | (set->key.renderFlag ? MDL_IMPOSTOR_RENDER_FLAG : 0);
    CModel* model = MdlModelCreateFromRecords(const_cast<CModelGeometry*>(set->key.geom),
                                              const_cast<CModelSkeleton*>(set->key.skel), &set->position, flags);
    HModel handle = MdlModelHandle(model);
    const Vec3 up = {0, 0, -1};
    MdlAnimSetPosition(model, &set->position, &set->facing, &up);
    MdlSeqPlayId(model, kPictureSequence, MDL_SEQ_PLAY_CUT);

    // All three matrix stacks are pushed and later popped in reverse order, since this can run in
    // the middle of a scene's updates.
    GrTransPush(GR_TRANSFORM_PROJECTION);
    GrTransIdentity(GR_TRANSFORM_PROJECTION);
    GrTransFrustum(GR_TRANSFORM_PROJECTION, set->frustum, set->frustumDist);
    GrTransPush(GR_TRANSFORM_VIEW);
    GrTransIdentity(GR_TRANSFORM_VIEW);
    // The temporary instance's update loads its own world matrix.
    GrTransPush(GR_TRANSFORM_WORLD);
    const Vec3 aim = {set->position.x, set->position.y, set->position.z - kAimHeight};
    GrTransLookAt(GR_TRANSFORM_VIEW, &t.cameraPos, &aim, &up);
    DrawIntoRegion(set, t, model);
    GrTransPop(GR_TRANSFORM_WORLD, 1);
    GrTransPop(GR_TRANSFORM_VIEW, 1);
    GrTransPop(GR_TRANSFORM_PROJECTION, 1);
    // The draws were flushed in DrawModels, so nothing queued still needs the instance.
    HandleClose(handle);

    ASSERTMSG(!t.mtl, "!m_targetSetRef[targetId]->targets[angle].mtl");
    const MdlTexFxData fx = MdlTexFxImpostor();
    t.mtl = GrMaterialCreateFromData(fx.bytes, fx.data, 1, &t.renderTarget, 0, nullptr, kPictureMaterialFlags);
}

// --- start-up, shutdown and the frame step ---

void MdlImpostorStartup() {
    ImpostorSystem& sys = MdlImpostorSystem();
    // Set even if no sheets can be made now, which lets Refresh make them after a later reset.
    sys.started = true;
    CreateSheets(MDL_IMPOSTOR_SHEETS, MDL_IMPOSTOR_SHEET_DIM, MDL_IMPOSTOR_SHEET_DIM);
}

void MdlImpostorShutdown() {
    ReleaseAll();
    MdlImpostorSystem().started = false;
}

bool MdlImpostorIsEnabled() {
    return MdlImpostorSystem().enabled;
}

void MdlImpostorFrameUpdate(i32 now) {
    ImpostorSystem& sys = MdlImpostorSystem();
    // Checked on each call, ahead of the time limit below, so lost pictures do not wait for the
    // next budget check.
    if (GrDeviceIsCreated()) {
        // Resets lose what render targets held.
        const u32 counter = GrDeviceGetResetCount(nullptr);
        if (counter != s_lastDeviceCounter) {
            s_lastDeviceCounter = counter;
            Refresh();
        }
    }
    // The difference of the words stays right when the clock wraps.
    if ((i32)((u32)now - (u32)s_lastCheck) <= MDL_IMPOSTOR_CHECK_UNITS)
        return;
    s_lastCheck = now;
    // The count therefore covers the pictures rendered since the last check, not since start-up.
    s_perfCounts[IMP_COUNTER_RENDERED] = 0;
    // Nothing has been allocated since the last check, so the room cannot have shrunk.
    if (!sys.pending)
        return;
    MdlImpostorSortSheets();
    // 32 by 32 is the smallest picture; when not even that fits, regions have to change hands.
    if (!MdlImpostorHasRoom(32, 32))
        Rebalance(now);
    // Cleared after the rebalance, whose own allocations set it again and would otherwise cause
    // another check.
    sys.pending = false;
}

u32 MdlImpostorPerfCount(u32 counter) {
    ASSERT(counter < IMP_COUNTERS);
    return s_perfCounts[counter];
}

u32 MdlImpostorFreeSheetCount() {
    return MdlImpostorSystem().m_freeSheetCount;
}

u32 MdlImpostorFullSheetCount() {
    return MdlImpostorSystem().m_fullSheetCount;
}
