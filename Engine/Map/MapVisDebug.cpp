// The visibility debug view: a picture of the window on the screen and the
// visible blocks drawn over the ground.
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlHandle.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Map/Private/MapVis.h"

namespace {

// Where the picture sits on the screen, in fractions of it.
constexpr float VIS_PICTURE_RECT[4] = {0.70f, 0.02f, 0.98f, 0.30f};
// The model's coarse blocks (4 by 4 blocks) float this far over the ground.
constexpr u32 VIS_MODEL_LEVEL = 2;
constexpr float VIS_MODEL_LIFT = 20.0f;
constexpr u32 VIS_GROUND_ARGB = 0x8020E020;
constexpr u32 VIS_WATER_ARGB = 0x802060FF;

// Handles kept between updates; null means there is nothing to draw or close.
struct VisDebug {
    HGrModel picture = nullptr;
    HGrModel blocks = nullptr;
};
VisDebug s_visDebug;

// Quarter brightness of every RGB 565 colour, made on first use.
const u16* VisDarkTable() {
    static const std::vector<u16> s_table = [] {
        std::vector<u16> table(65536);
        // Each channel loses its two low bits and is packed again in place. White 0xFFFF has red
        // 31, green 63 and blue 31; they become 7, 15 and 7, which pack to 0x39E7.
        for (u32 c = 0; c < 65536; ++c)
            table[c] = (u16)(((c >> 13) << 11) | (((c >> 7) & 0xF) << 5) | ((c >> 2) & 0x7));
        return table;
    }();
    return s_table.data();
}

u16 VisRgb565(u32 r, u32 g, u32 b) {
    return (u16)((r > 31 ? 31 : r) << 11 | (g > 63 ? 63 : g) << 5 | (b > 31 ? 31 : b));
}

// Column and row count cells of the given level, not blocks, so callers working in blocks shift
// both by the level first. A row is padded to whole 32-bit words: column 37 is bit 5 of the row's
// word 1.
bool VisLevelBit(u32 visType, u32 level, u32 column, u32 row) {
    const u32 cols = ((MAP_CX >> level) + 31) >> 5;
    return (MapVisGetLevel(visType, level, nullptr)[row * cols + (column >> 5)] >> (column & 31)) & 1;
}

// Clearing the handle makes a second call do nothing, so update and release can follow each other
// in any order.
void CloseVisModel(HGrModel* model) {
    if (*model)
        HandleClose(*model);
    *model = nullptr;
}

HGrModel BuildVisPicture() {
    std::vector<u16> pixels(DEBUG_CX * DEBUG_CY);
    MapVisDebugPicture(MAP_VIS_DEBUG_LEVEL, pixels.data());
    const u32 dims[2] = {DEBUG_CX, DEBUG_CY};
    u8* levels[1] = {(u8*)pixels.data()};
    HGrTexture texture = GrTextureCreate(levels, GR_FORMAT_RGB565, dims, 1, 0);
    const u32 op = GR_TEXOP_LOAD;
    const u32 flags = GR_TEXFLAG_CLAMP_U | GR_TEXFLAG_CLAMP_V;
    HGrMaterial material = GrMaterialCreate(1, &texture, &op, &flags, nullptr, nullptr, 0, 0);
    HGrModel model = GrBuildQuad(VIS_PICTURE_RECT, 0, 1, material);
    // Only the model handle leaves this function; the other two are closed once the quad has been
    // built from them.
    HandleClose(texture);
    HandleClose(material);
    // The quad is given in screen fractions: identity transforms with a
    // projection of the unit square.
    for (u32 t : {GR_TRANSFORM_WORLD, GR_TRANSFORM_VIEW, GR_TRANSFORM_PROJECTION}) {
        GrTransPush(t);
        GrTransIdentity(t);
    }
    static const float unit[4] = {0, 0, 1, 1};
    GrTransOrtho(GR_TRANSFORM_PROJECTION, unit, 1);
    // The view state and transform are attached while the unit projection and the identities are
    // still on the stacks, so this has to come before the pops.
    GrModelAttachViewState(model);
    GrModelSetTransform(model, 0);
    for (u32 t : {GR_TRANSFORM_WORLD, GR_TRANSFORM_VIEW, GR_TRANSFORM_PROJECTION})
        GrTransPop(t, 1);
    return model;
}

// A quad over the ground for every visible coarse block, blue where water
// shows; null when none is visible.
HGrModel BuildVisBlocks() {
    struct Vertex {
        float x, y, z;
        u32 argb;
    };
    std::vector<Vertex> vertices;
    std::vector<u16> indices;
    MapVisWindow window;
    MapVisGetWindow(&window);
    const MapVisHeight* grid = MapVisGetHeightGrid();
    const u32 span = 1u << VIS_MODEL_LEVEL;
    const float size = (float)(MAP_BLOCK_SIZE * span);
    for (u32 r = 0; r < MAP_CY >> VIS_MODEL_LEVEL; ++r) {
        for (u32 c = 0; c < MAP_CX >> VIS_MODEL_LEVEL; ++c) {
            if (!VisLevelBit(MAP_VIS_GROUND, VIS_MODEL_LEVEL, c, r))
                continue;
            // Starting at 0 and keeping the smallest bottom finds the highest ground, since z
            // grows downward, and never goes below z 0. Bottoms of -50 and -120 give -120, and the
            // quad then lies at -140.
            float ground = 0;
            bool onMap = true;
            for (u32 y = r * span; y < (r + 1) * span; ++y) {
                for (u32 x = c * span; x < (c + 1) * span; ++x) {
                    const float bottom = grid[y * MAP_VIS_GRID_CX + x].bottom;
                    // A single block at or beyond the wall value drops the whole coarse block.
                    onMap = onMap && bottom > MAP_VIS_WALL;
                    ground = bottom < ground ? bottom : ground;
                }
            }
            if (!onMap)
                continue;
            const u32 argb = VisLevelBit(MAP_VIS_WATER, VIS_MODEL_LEVEL, c, r) ? VIS_WATER_ARGB : VIS_GROUND_ARGB;
            // Columns run toward greater x from the window's left edge, rows toward smaller y from
            // its top.
            const float x0 = window.left + (float)c * size, y0 = window.top - (float)r * size;
            const float z = ground - VIS_MODEL_LIFT;
            // Taken before the four corners are added, so it is the index of this quad's first
            // corner. The second quad has first = 4 and the indices 4, 5, 6, 4, 6, 7.
            const u16 first = (u16)vertices.size();
            vertices.push_back({x0, y0, z, argb});
            vertices.push_back({x0 + size, y0, z, argb});
            vertices.push_back({x0 + size, y0 - size, z, argb});
            vertices.push_back({x0, y0 - size, z, argb});
            for (u16 i : {0, 1, 2, 0, 2, 3})
                indices.push_back((u16)(first + i));
        }
    }
    if (indices.empty())
        return nullptr;
    static_assert((MAP_CX >> VIS_MODEL_LEVEL) * (MAP_CY >> VIS_MODEL_LEVEL) * 4 <= 65536, "16-bit indices");
    HGrGeoset geoset = GrGeosetCreate((u32)vertices.size(), GR_FVF_POSITION | GR_FVF_DIFFUSE, vertices.data(),
                                      (u32)indices.size(), indices.data(), 0);
    if (!geoset)
        return nullptr;
    const u32 white = 0xFFFFFFFF;
    // With culling off the quads show whichever way their corners wind.
    HGrMaterial material = GrMaterialCreateColor(&white, GR_MATERIAL_DISABLE_CULLING, 0);
    HGrModel model = GrModelCreate(1, &geoset, &material, nullptr, nullptr);
    HandleClose(geoset);
    HandleClose(material);
    // The vertices are already in world units, so the model gets an identity transform, and the
    // pop brings back the caller's.
    GrTransPush(GR_TRANSFORM_WORLD);
    GrTransIdentity(GR_TRANSFORM_WORLD);
    GrModelSetTransform(model, 0);
    GrTransPop(GR_TRANSFORM_WORLD, 1);
    return model;
}

}  // namespace

// Heights come from the block grid whatever the level; the level only selects which visibility
// bits are read. The caller supplies room for the full picture.
void MapVisDebugPicture(u32 level, u16 pixels[DEBUG_CX * DEBUG_CY]) {
    ASSERT(pixels && level < MAP_VIS_MIP_LEVELS);
    // A pixel must not show finer detail than the level has.
    ASSERTMSG((MAP_CY >> level) <= DEBUG_CY, "!(DEBUG_CY & levelMask)");
    const u16* dark = VisDarkTable();
    const MapVisHeight* grid = MapVisGetHeightGrid();
    MapVisWindow window;
    MapVisGetWindow(&window);
    for (u32 yImage = 0; yImage < DEBUG_CY; ++yImage) {
        // Integer scaling picks one block per pixel, and the result stays below MAP_CY because
        // yImage is below DEBUG_CY.
        const u32 row = yImage * MAP_CY / DEBUG_CY;
        for (u32 xImage = 0; xImage < DEBUG_CX; ++xImage) {
            ASSERTMSG(xImage < DEBUG_CX && yImage < DEBUG_CY, "xImage < DEBUG_CX");
            const u32 column = xImage * MAP_CX / DEBUG_CX;
            const MapVisHeight& block = grid[row * MAP_VIS_GRID_CX + column];
            u16 colour;
            // Tested first, so the camera's block is white even on a wall. It is still darkened
            // below when its ground bit is clear.
            if (column == window.cameraX && row == window.cameraY) {
                colour = 0xFFFF;
            } else if (!(block.bottom > MAP_VIS_WALL)) {
                // The negated comparison also sends a bottom that is not a number here, before it
                // could reach the cast to an integer shade.
                colour = VisRgb565(20, 0, 0);
            } else {
                // Higher ground is brighter: 0 to 3000 units above z 0.
                const float up = -block.bottom > 0 ? -block.bottom : 0;
                // The shade runs from 16 to 56, which keeps low ground distinguishable from black.
                // At z 0 dry ground gets red 8, green 16, blue 5; from 3000 units up it gets 28,
                // 56, 18. Water replaces the blue with its maximum of 31.
                const u32 shade = (u32)(up < 3000 ? up * (40.0f / 3000) : 40) + 16;
                const bool water = VisLevelBit(MAP_VIS_WATER, level, column >> level, row >> level);
                colour = VisRgb565(shade / 2, shade, water ? 31 : shade / 3);
            }
            const bool seen = VisLevelBit(MAP_VIS_GROUND, level, column >> level, row >> level);
            pixels[yImage * DEBUG_CX + xImage] = seen ? colour : dark[colour];
        }
    }
}

// Both old models are closed before the new ones take their places, otherwise every update would
// leave two handles open. The blocks may come back null when nothing is visible.
void MapVisDebugUpdate() {
    CloseVisModel(&s_visDebug.picture);
    CloseVisModel(&s_visDebug.blocks);
    s_visDebug.picture = BuildVisPicture();
    s_visDebug.blocks = BuildVisBlocks();
}

// The list receives the very handles that s_visDebug keeps, and the next update or release closes
// those. Null models are left out.
void MapVisDebugRender(TGrowArray<HGrModel>* models) {
    ASSERT(models);
    if (s_visDebug.blocks)
        models->Add(s_visDebug.blocks);
    if (s_visDebug.picture)
        models->Add(s_visDebug.picture);
}

// May be called without any earlier update, and more than once.
void MapVisRelease() {
    CloseVisModel(&s_visDebug.picture);
    CloseVisModel(&s_visDebug.blocks);
}
