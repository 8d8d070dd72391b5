// The post-processing's render-target surfaces, their binding, and the cache
// of one full-screen model per pass.
#include "Engine/Gr/GrScene.h"
#include "Engine/Services/PostProc/Private/PostProcPass.h"

// A name's position is the number PostProcConstId takes, so the order here must agree with the
// constants' numbering.
const char* const g_postProcConstNames[POST_CONSTS] = {
    "BloomAmount", "BloomDimsInv", "BlurParams", "DistortAFT", "MotionBlur", "Levels", "PostProcSaturation",
    "ScreenDimsInv", "ScreenViewport", "PostProcTintColor", "PostProcTintColorComp", "TransferAmount", "ProjInv0",
    "ProjInv1", "ProjInv2", "ProjInv3", "ProjScale", "CameraPosition", "SsaoParams",
};

namespace {

constexpr u32 POST_MATERIAL_FLAGS = 0x3E0;

// Keeps the surfaces at the device's size. Update must succeed before they are drawn to; it
// remakes them when the size changes or validation fails.
class CPostRenderTargets {
public:
    ~CPostRenderTargets() { Release(); }

    int Update();
    void Release();
    int ValidateSurfaces();
    void GetDims(int surface, u32 dims[2]) const {
        // Odd sizes round down: at 1366 by 768 the half surfaces are 683 by 384 and the quarter
        // ones 341 by 192.
        const u32 shift = surface == POST_SURFACE_HALF_0 || surface == POST_SURFACE_HALF_1           ? 1
                          : surface == POST_SURFACE_QUARTER_0 || surface == POST_SURFACE_QUARTER_1 ? 2
                                                                                                    : 0;
        dims[0] = m_dims[0] >> shift;
        dims[1] = m_dims[1] >> shift;
    }

    // Once set, Update gives up at once until PostProcInitPasses clears it.
    int m_failed = 0;
    u32 m_dims[2] = {};
    HGrTexture m_surfaces[POST_SURFACES] = {};
    // Frame count at the last check, so that repeated updates within a frame skip validation.
    u32 m_frame = 0xFFFFFFFF;
    u32 m_mask = 0;
};

// The last request made for a slot, kept as the key of its model. The effect data is compared by
// address, so new contents at the same address are not noticed.
struct PassSlot {
    const void* effectData = nullptr;
    HGrModel model = nullptr;
    int useGrid = 0;
    HGrTexture textures[2] = {};
};

struct PassModels {
    // The function works on s_passModels by name, so this struct serves that single object only.
    ~PassModels() { PostProcReleasePassModels(); }

    HGrGeoset quad = nullptr;
    HGrGeoset grid = nullptr;
    PassSlot slots[POST_SLOTS];
};

// Statics are destroyed in reverse order, so the pass models go before the surfaces.
CPostRenderTargets s_renderTargets;
PassModels s_passModels;
// What PostProcBindTarget bound last; bindings made directly on the device are not tracked here.
HGrTexture s_activeRenderTarget;
HGrTexture s_activeDepth;
u32 s_constIds[POST_CONSTS];

// The order in which the mask's surfaces are made: full size, then half, then quarter.
constexpr int s_makeOrder[] = {POST_SURFACE_SCENE,  POST_SURFACE_FULL,      POST_SURFACE_DEPTH,
                               POST_SURFACE_HALF_0, POST_SURFACE_HALF_1,    POST_SURFACE_QUARTER_0,
                               POST_SURFACE_QUARTER_1};

// Surfaces checked by validation, in this order.
constexpr int s_validateOrder[] = {POST_SURFACE_SCENE, POST_SURFACE_FULL, POST_SURFACE_QUARTER_0,
                                   POST_SURFACE_QUARTER_1};

int CPostRenderTargets::Update() {
    if (m_failed)
        return 0;
    const u32 count = GrDeviceGetFrameCount(nullptr);
    const u32 w = GrDeviceGetMetric(GR_METRIC_WIDTH);
    const u32 h = GrDeviceGetMetric(GR_METRIC_HEIGHT);
    // A minimised window has nothing to draw into, even before any surface was made.
    if (!w || !h) {
        // Storing the zero size makes the restored window look like a size change, so its surfaces
        // are set up again. This is not counted as a failure.
        m_dims[0] = w;
        m_dims[1] = h;
        m_frame = count;
        return 0;
    }
    if (w == m_dims[0] && h == m_dims[1]) {
        if (count == m_frame)
            return 1;
        // Same size but a new frame: the surfaces are tested again, and a failed test falls
        // through to the remaking below.
        if (ValidateSurfaces()) {
            m_frame = count;
            return 1;
        }
    }
    m_dims[0] = w;
    m_dims[1] = h;
    m_frame = count;
    for (int surface : s_makeOrder) {
        if (!(m_mask & PostSurfaceBit(surface)))
            continue;
        u32 dims[2];
        GetDims(surface, dims);
        const GR_FORMAT format = surface == POST_SURFACE_DEPTH ? GR_FORMAT_INTZ : GR_FORMAT_XRGB8888;
        // Resizing keeps the handles that other modules read (the scene copy).
        if (m_surfaces[surface])
            GrTextureResizeRenderTarget(m_surfaces[surface], dims, format);
        else
            m_surfaces[surface] = GrTextureCreateRenderTargetEx(dims, format, 1);
    }
    if (ValidateSurfaces()) {
        GrDeviceEndFrame(nullptr);
        // Read again after the frame was ended, so later calls compare with the current count.
        m_frame = GrDeviceGetFrameCount(nullptr);
        return 1;
    }
    // Release leaves this flag alone but clears the mask, so the next PostProcInitPasses has to
    // name its surfaces again.
    m_failed = 1;
    Release();
    return 0;
}

void CPostRenderTargets::Release() {
    // A zero size keeps the next Update from taking the unchanged-size shortcut with no surfaces
    // left.
    m_dims[0] = m_dims[1] = 0;
    m_mask = 0;
    for (HGrTexture& surface : m_surfaces) {
        if (surface)
            HandleClose(surface);
        surface = nullptr;
    }
}

// Binds each listed surface in turn and judges it by the flush that follows the binding. The first
// failure ends the loop, but the null target is still set afterwards. With no surfaces made the
// result is 1.
int CPostRenderTargets::ValidateSurfaces() {
    int result = 1;
    for (int surface : s_validateOrder) {
        if (!m_surfaces[surface])
            continue;
        GrDeviceFlush(nullptr);
        GrDeviceSetRenderTarget(nullptr, m_surfaces[surface], 0, nullptr);
        result = GrDeviceFlush(nullptr);
        if (!result)
            break;
    }
    GrDeviceSetRenderTarget(nullptr, nullptr, 1, nullptr);
    return result;
}

HGrGeoset CreateQuad() {
    static const float vertices[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    // Two triangles that share the diagonal from vertex 1 to vertex 2.
    static const u16 indices[6] = {0, 1, 2, 2, 1, 3};
    return GrGeosetCreate(4, GR_FVF_POSITION, vertices, 6, indices, 0);
}

// The distortion's lattice, adopted by its geoset.
HGrGeoset CreateGrid() {
    // The adopt flags hand both buffers to the geoset, so they are not freed here. CreateQuad
    // passes static arrays and therefore no such flags.
    auto* vertices = (float*)MEMALLOC(POST_GRID_VERTICES * 3 * sizeof(float), 0);
    auto* indices = (u16*)MEMALLOC(POST_GRID_INDICES * sizeof(u16), 0);
    PostProcBuildGrid(vertices, indices);
    return GrGeosetCreate(POST_GRID_VERTICES, GR_FVF_POSITION, vertices, POST_GRID_INDICES, indices,
                          GR_GEOSET_ADOPT_INDICES | GR_GEOSET_ADOPT_VERTICES);
}

bool SameKey(const PassSlot& slot, const void* effectData, int texCount, const HGrTexture* textures, int useGrid) {
    // The second texture is read only when there are two, as the array may hold just one.
    return slot.effectData == effectData && slot.useGrid == useGrid && slot.textures[0] == textures[0] &&
           (texCount != 2 || slot.textures[1] == textures[1]);
}

}  // namespace

// The caller provides room for side * side vertices and six indices per cell. Vertices run row by
// row from 0 to 1 on both axes. With a side of 3, the first cell of row 1 starts at vertex 3 and
// gives the triangles 3, 4, 6 and 6, 4, 7, the same pattern as the quad's.
void PostProcBuildGrid(float* vertices, u16* indices) {
    constexpr u32 side = POST_GRID_SIDE;
    constexpr u32 cells = side - 1;
    for (u32 row = 0; row < side; ++row) {
        for (u32 column = 0; column < side; ++column) {
            float* v = vertices + (row * side + column) * 3;
            v[0] = (float)column / (float)cells;
            v[1] = (float)row / (float)cells;
            v[2] = 0;
        }
    }
    u16* out = indices;
    for (u32 row = 0; row < cells; ++row) {
        for (u32 column = 0; column < cells; ++column) {
            const u16 a = (u16)(row * side + column);
            const u16 cell[6] = {a, (u16)(a + 1), (u16)(a + side), (u16)(a + side), (u16)(a + 1), (u16)(a + side + 1)};
            for (u16 index : cell)
                *out++ = index;
        }
    }
}

// Each call needs a matching PostProcPopTransforms, or the three stacks stay one level deeper.
void PostProcPushIdentityTransforms() {
    for (u32 t : {GR_TRANSFORM_WORLD, GR_TRANSFORM_VIEW, GR_TRANSFORM_PROJECTION}) {
        GrTransPush(t);
        GrTransIdentity(t);
    }
}

void PostProcPopTransforms() {
    for (u32 t : {GR_TRANSFORM_WORLD, GR_TRANSFORM_VIEW, GR_TRANSFORM_PROJECTION})
        GrTransPop(t, 1);
}

void PostProcInitPasses(u32 surfaceMask) {
    if (!s_passModels.quad)
        s_passModels.quad = CreateQuad();
    // Bits are added, so surfaces asked for by earlier calls stay in the mask.
    s_renderTargets.m_mask |= surfaceMask;
    s_renderTargets.m_failed = 0;
    s_renderTargets.Update();
    for (u32 i = 0; i < POST_CONSTS; ++i)
        s_constIds[i] = GrMatConstGetId(g_postProcConstNames[i]);
}

void PostProcReleasePasses() {
    PostProcReleasePassModels();
    s_renderTargets.Release();
}

void PostProcReleasePassModels() {
    for (HGrGeoset* geoset : {&s_passModels.quad, &s_passModels.grid}) {
        if (*geoset)
            HandleClose(*geoset);
        *geoset = nullptr;
    }
    for (PassSlot& slot : s_passModels.slots) {
        if (slot.model)
            HandleClose(slot.model);
        // The rest of the key may stay, since a slot without a model never counts as a match.
        slot.model = nullptr;
    }
}

HGrTexture PostProcGetPassSurface(int surface) {
    // A number out of range and a surface not yet made both give null.
    return surface >= 0 && surface < POST_SURFACES ? s_renderTargets.m_surfaces[surface] : nullptr;
}

void PostProcGetSurfaceDims(int surface, u32 dims[2]) {
    s_renderTargets.GetDims(surface, dims);
}

u32 PostProcConstId(u32 constant) {
    ASSERT(constant < POST_CONSTS);
    return s_constIds[constant];
}

// Returns the slot's cached model while the request matches its key; otherwise builds a new
// material and puts it on the existing model, or creates the model on first use. The slot keeps
// ownership, so callers must not close the result. At least one texture is required, as
// textures[0] is always read.
HGrModel PostProcGetPassModel(int slotIndex, u32 effectBytes, const void* effectData, int texCount,
                              const HGrTexture* textures, int useGrid) {
    ASSERT(slotIndex >= 0 && slotIndex < POST_SLOTS);
    if (!useGrid && !s_passModels.quad)
        s_passModels.quad = CreateQuad();
    if (useGrid && !s_passModels.grid)
        s_passModels.grid = CreateGrid();
    ASSERTMSG(texCount, "texCount");
    PassSlot& slot = s_passModels.slots[slotIndex];
    if (slot.model && SameKey(slot, effectData, texCount, textures, useGrid))
        return slot.model;
    // An effect without a record cannot be drawn; the pass leaves its target as it is.
    if (!effectBytes || !effectData)
        return nullptr;
    HGrMaterial material =
        GrMaterialCreateFromData(effectBytes, effectData, (u32)texCount, textures, 0, nullptr, POST_MATERIAL_FLAGS);
    HGrGeoset geoset = useGrid ? s_passModels.grid : s_passModels.quad;
    if (slot.model) {
        GrModelSetMaterialAll(slot.model, material);
        // Must come before slot.useGrid is overwritten below.
        if (useGrid != slot.useGrid)
            GrModelSetGeoset(slot.model, 0, geoset);
    } else {
        slot.model = GrModelCreate(1, &geoset, &material, nullptr, nullptr);
        // The transform and view state are set while all three matrices are identity, then the
        // caller's matrices come back. This happens only when the model is created; later material
        // changes keep it.
        PostProcPushIdentityTransforms();
        GrModelSetTransform(slot.model, 0);
        GrModelAttachViewState(slot.model);
        PostProcPopTransforms();
    }
    // Gives up the local handle once the model has been given the material.
    HandleClose(material);
    slot.effectData = effectData;
    slot.useGrid = useGrid;
    slot.textures[0] = textures[0];
    slot.textures[1] = texCount == 2 ? textures[1] : nullptr;
    return slot.model;
}

// A result of 0 means there are no usable surfaces for this frame. PostProcEndPasses must have run
// since the last binding.
int PostProcBeginPasses() {
    ASSERT(!s_activeRenderTarget);
    return s_renderTargets.Update();
}

void PostProcEndPasses() {
    // The device is touched only if a pass bound something.
    if (s_activeRenderTarget || s_activeDepth)
        GrDeviceSetRenderTarget(nullptr, nullptr, 1, nullptr);
    s_activeRenderTarget = nullptr;
    s_activeDepth = nullptr;
}

// Binds the pair unless it is bound already; the device flushes first, so
// that what was drawn goes to the old target.
void PostProcBindTarget(int target, HGrTexture depth, int useDepth) {
    HGrTexture surface = PostProcGetPassSurface(target);
    // Skipping a repeated pair saves a flush between passes that share a target.
    if (surface == s_activeRenderTarget && depth == s_activeDepth)
        return;
    GrDeviceFlush(nullptr);
    GrDeviceSetRenderTarget(nullptr, surface, useDepth, depth);
    s_activeRenderTarget = surface;
    s_activeDepth = depth;
}
