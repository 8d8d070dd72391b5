// The window of built cells that follows the camera, the waves that slide
// over its strips, the surf's colour and the models the map draws.
#include <algorithm>
#include <cmath>
#include <utility>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlHandle.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Map/Shore/Private/ShrLocal.h"

namespace {

// Keeps the surf near the camera built and moving. ShrUpdate clamps the camera to the map, and
// when its cell changes, MoveWindow releases the cells that leave the window, shifts the kept ones
// and builds those that enter. A built cell has two models of the same strips, which Animate
// drives half a period apart through texture offsets and colours. ShrSetLight only stores a
// colour, so it shows from the next ShrUpdate on. ShrGetModels hands out models from the window
// that the last update left.
constexpr float PI_F = 3.1415927f;
// The second layer's texture runs this far along u from the first, so the
// two never line up.
constexpr float LAYER2_U = -0.65f;
constexpr float STILL_PHASE = 0.5f;
// The visibility rows: 25 map cells square, the camera's at 12.
constexpr i64 VIS_SPAN = 25;
constexpr i64 VIS_CENTRE = 12;
// Cell coordinates stay well inside int whatever the map's rectangle says.
constexpr double CELL_LIMIT = 1e8;

// Materials: surf blended over the scene. It lies on the water, so it is
// drawn after the water's translucent surface (sort order 11), among the
// last things drawn farthest first.
constexpr u32 MATERIAL_FLAGS = 64;
constexpr u32 MATERIAL_SORT = 15;
// The texture modulated by the vertex colour (whose alpha fades the band
// out over the water) and the submodel's (the wave's alpha), through the
// submodel's texture transform, clamped across the band.
constexpr u32 SAMPLE_FLAGS = GR_TEXFLAG_ANISOTROPIC | GR_TEXFLAG_TRANSFORM | GR_TEXFLAG_CLAMP_V;
constexpr u32 PLAIN_TEXOP = GR_TEXOP_BLEND;
constexpr u32 PLAIN_LAYER_WORD =
    SAMPLE_FLAGS | GR_TEXFLAG_ARG_DIFFUSE_ALPHA | GR_TEXFLAG_ARG_DIFFUSE_COLOR | GR_TEXFLAG_MODULATE_ARG;
static_assert(PLAIN_LAYER_WORD == 0x2962);
constexpr int PASS_BUFFER_OP = GR_TEXOP_BLEND;
constexpr unsigned STAGE_WORDS[2] = {0xC03, 0xC};
constexpr int STAGE_OP = GR_TEXOP_MODULATE;
constexpr unsigned STAGE_FLAGS[2] = {SAMPLE_FLAGS, 0};

// Floors rather than truncates, so that an offset just below the map's edge gives cell -1 and not
// 0. The limit is applied before the cast, which is undefined for values outside int; NaN ends at
// the negative limit.
int CellIndex(double offset) {
    const double cell = std::floor(offset / SHORE_CELL_SIZE);
    return cell >= -CELL_LIMIT && cell <= CELL_LIMIT ? (int)cell : cell > 0 ? (int)CELL_LIMIT : -(int)CELL_LIMIT;
}

int CellCount(float extent) {
    const double cells = std::round((double)extent / SHORE_CELL_SIZE);
    return cells >= 0 && cells <= CELL_LIMIT ? (int)cells : cells > 0 ? (int)CELL_LIMIT : 0;
}

bool Empty(const ShoreCellRect& r) {
    return r.x0 >= r.x1 || r.y0 >= r.y1;
}

bool Contains(const ShoreCellRect& r, int x, int y) {
    return r.x0 <= x && x < r.x1 && r.y0 <= y && y < r.y1;
}

bool Same(const ShoreCellRect& a, const ShoreCellRect& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

ShoreCell& Slot(ShoreMap* m, int x, int y) {
    const int i = x - m->origin[0], j = y - m->origin[1];
    ASSERT(i >= 0 && j >= 0 && i < (int)SHORE_GRID && j < (int)SHORE_GRID);
    return m->grid[j * SHORE_GRID + i];
}

void ReleaseCell(ShoreCell* cell) {
    HandleCloseSafe(cell->model1);
    HandleCloseSafe(cell->model2);
    cell->model1 = cell->model2 = nullptr;
    cell->count = 0;
    cell->periods.SetCount(0);
}

HGrMaterial PlainMaterial(HGrTexture texture, int transform) {
    const u32 op = PLAIN_TEXOP, word = PLAIN_LAYER_WORD;
    return GrMaterialCreate(1, &texture, &op, &word, nullptr, &transform, MATERIAL_FLAGS, MATERIAL_SORT);
}

// The two-stage material once the device took it, else the plain one; the
// device is asked once a map.
HGrMaterial MakeMaterial(ShoreMap* m, HGrTexture texture, int transform) {
    // A zero state goes straight to the plain material. Otherwise the staged one is created, but
    // the device is asked about it only while the untried bit is set, and its answer decides what
    // later calls return.
    if (m->materialState) {
        const int bufferOp = PASS_BUFFER_OP;
        const unsigned stages = 2;
        const HGrTexture textures[2] = {texture, nullptr};
        const int ops[2] = {STAGE_OP, STAGE_OP};
        const int arrays[2] = {0, 0};
        const int transforms[2] = {transform, -1};
        HGrMaterial material = GrMaterialCreatePasses(1, &bufferOp, &stages, 2, STAGE_WORDS, textures, ops, ops,
                                                      STAGE_FLAGS, arrays, transforms, MATERIAL_FLAGS, MATERIAL_SORT);
        if (!(m->materialState & SHORE_MATERIAL_UNTRIED))
            return material;
        m->materialState &= ~SHORE_MATERIAL_UNTRIED;
        if (material && GrDeviceValidateMaterial(nullptr, material)) {
            m->materialState |= SHORE_MATERIAL_ACCEPTED;
            return material;
        }
        HandleCloseSafe(material);
        m->materialState &= ~SHORE_MATERIAL_ACCEPTED;
    }
    return PlainMaterial(texture, transform);
}

void BuildCell(Shore* shore, int x, int y) {
    ShoreMap* m = &shore->map;
    const ShoreRect r = {m->mapRect.x0 + SHORE_CELL_SIZE * (float)x, m->mapRect.y0 + SHORE_CELL_SIZE * (float)y,
                         m->mapRect.x0 + SHORE_CELL_SIZE * (float)(x + 1),
                         m->mapRect.y0 + SHORE_CELL_SIZE * (float)(y + 1)};
    // Half-open like the cell's points, so that a chain lying along a line of
    // constant x or y is found too.
    m->scratch.SetCount(0);
    // Only a coarse choice by bounding box: a chain can pass it without a point in the cell, and
    // ShrBuildStrip then returns null.
    for (u32 i = 0; i < shore->chains.Count(); ++i) {
        ShoreChain* chain = shore->chains[i];
        const ShoreRect& b = chain->bounds;
        if (b.x0 < r.x1 && b.x1 >= r.x0 && b.y0 < r.y1 && b.y1 >= r.y0)
            m->scratch.Add(chain);
    }
    ShoreCell& cell = Slot(m, x, y);
    ReleaseCell(&cell);
    TGrowArray<HGrGeoset> geosets(16);
    TGrowArray<HGrMaterial> materials(16);
    for (u32 i = 0; i < m->scratch.Count(); ++i) {
        ShoreChain* chain = m->scratch[i];
        u32 dims[2];
        ShrChainTextureDims(chain, dims);
        HGrGeoset geoset = ShrBuildStrip(&r, chain->points.Count(), chain->points.Ptr(), chain->height, chain->loop,
                                         dims, chain->alpha);
        if (!geoset)
            continue;
        HGrTexture texture = GrTextureCreateFromFile(chain->texture.c_str(), 0);
        // The count must be read before the strip is added: it is the submodel's number, and
        // WaveStep sets the texture transform under the same number. Chains skipped above take
        // none, so with the first of three skipped the others get 0 and 1.
        HGrMaterial material = MakeMaterial(m, texture, (int)geosets.Count());
        HandleCloseSafe(texture);
        geosets.Add(geoset);
        materials.Add(material);
        // A rate of 0.25 gives a period of 4 seconds. Zero marks a still chain, which Animate
        // tests for before it divides.
        cell.periods.Add(chain->rate != 0 ? 1 / chain->rate : 0);
    }
    if (geosets.Count()) {
        cell.model1 = GrModelCreate(geosets.Count(), geosets.Ptr(), materials.Ptr(), nullptr, nullptr);
        cell.model2 = cell.model1 ? GrModelDuplicate(cell.model1) : nullptr;
        GrTransIdentity(GR_TRANSFORM_WORLD);
        for (HGrModel model : {cell.model1, cell.model2})
            if (model)
                GrModelSetTransform(model, 0);
        cell.count = cell.model1 ? geosets.Count() : 0;
    }
    if (!cell.count)
        cell.periods.SetCount(0);
    for (u32 i = 0; i < geosets.Count(); ++i) {
        HandleClose(geosets[i]);
        HandleCloseSafe(materials[i]);
    }
}

// The window is half-open: SHORE_WINDOW_HALF cells before cx and as many from cx on, cut to the
// map. The cut also handles a camera on the far edge, whose cell index can be one past the last.
void MoveWindow(Shore* shore, int cx, int cy) {
    ShoreMap* m = &shore->map;
    const ShoreCellRect& b = m->bounds;
    ShoreCellRect w = {std::max(cx - SHORE_WINDOW_HALF, b.x0), std::max(cy - SHORE_WINDOW_HALF, b.y0),
                       std::min(cx + SHORE_WINDOW_HALF, b.x1), std::min(cy + SHORE_WINDOW_HALF, b.y1)};
    if (Empty(w))
        w = {};
    if (Same(w, m->active))
        return;
    const ShoreCellRect old = m->active;
    const ShoreCellRect both = {std::max(old.x0, w.x0), std::max(old.y0, w.y0), std::min(old.x1, w.x1),
                                std::min(old.y1, w.y1)};
    // With an overlap, the leaving cells must be released while origin still belongs to the old
    // window; afterwards Slot would find other cells.
    if (!Empty(old) && !Empty(both)) {
        for (int y = old.y0; y < old.y1; ++y)
            for (int x = old.x0; x < old.x1; ++x)
                if (!Contains(both, x, y))
                    ReleaseCell(&Slot(m, x, y));
        // The kept cells keep their place relative to the new origin.
        ShoreCell moved[SHORE_GRID * SHORE_GRID];
        // Goes through a second array because old and new places overlap: when x0 moves from 3 to
        // 4, cell 4 goes from column 1 to column 0, and moving in place could overwrite a cell
        // still to be moved.
        for (int y = both.y0; y < both.y1; ++y)
            for (int x = both.x0; x < both.x1; ++x)
                moved[(y - w.y0) * SHORE_GRID + (x - w.x0)] = std::move(Slot(m, x, y));
        for (u32 i = 0; i < SHORE_GRID * SHORE_GRID; ++i)
            m->grid[i] = std::move(moved[i]);
        // BuildCell stores through Slot, so the new origin has to be in place before the first
        // cell is built.
        m->origin[0] = w.x0;
        m->origin[1] = w.y0;
        for (int y = w.y0; y < w.y1; ++y)
            for (int x = w.x0; x < w.x1; ++x)
                if (!Contains(both, x, y))
                    BuildCell(shore, x, y);
    } else {
        for (ShoreCell& cell : m->grid)
            ReleaseCell(&cell);
        m->origin[0] = w.x0;
        m->origin[1] = w.y0;
        for (int y = w.y0; y < w.y1; ++y)
            for (int x = w.x0; x < w.x1; ++x)
                BuildCell(shore, x, y);
    }
    m->active = w;
}

void WaveStep(const ShoreMap* m, HGrModel model, u32 index, float t, bool firstLayer) {
    if (!model)
        return;
    float alpha, offset;
    ShrWave(t, &alpha, &offset);
    const float a = alpha * 255;
    const u32 byte = a >= 255 ? 255 : a > 0 ? (u32)a : 0;
    const float move[3] = {firstLayer ? 0 : LAYER2_U, offset, 0};
    GrTransIdentity(GR_TRANSFORM_TEXTURE);
    GrTransTranslate(GR_TRANSFORM_TEXTURE, move);
    GrModelSetTexTransform(model, index);
    const u32 color = byte << 24 | (u32)m->color[0] << 16 | (u32)m->color[1] << 8 | m->color[2];
    GrModelSetSubmodelColor(model, index, &color);
}

void Animate(ShoreMap* m, float elapsed, float waterLevel) {
    m->time += elapsed;
    // Up is towards negative z, so a water level below zero raises the strips, while one above
    // zero leaves them at their built height.
    const float lift[3] = {0, 0, std::fmin(waterLevel, 0.0f)};
    for (ShoreCell& cell : m->grid) {
        GrTransIdentity(GR_TRANSFORM_WORLD);
        GrTransTranslate(GR_TRANSFORM_WORLD, lift);
        for (HGrModel model : {cell.model1, cell.model2})
            if (model)
                GrModelSetTransform(model, 0);
        for (u32 i = 0; i < cell.count; ++i) {
            // The second layer runs half a period ahead. With a period of 4 and a time of 5, the
            // phases are 0.25 and 0.75, so one layer swells while the other fades.
            const double period = cell.periods[i];
            const float phase1 = period == 0 ? STILL_PHASE : (float)std::fmod(m->time / period, 1.0);
            const float phase2 = period == 0 ? STILL_PHASE : (float)std::fmod((m->time + period / 2) / period, 1.0);
            WaveStep(m, cell.model1, i, phase1, true);
            WaveStep(m, cell.model2, i, phase2, false);
        }
    }
}

}  // namespace

// Turns a phase from 0 to 1 into the wave's alpha and its shift across the band. The halves meet
// at t = 0.5 with alpha 0.9 and offset 0.0625. Alpha then falls to 0 at t = 1, so the wave has
// faded out when the phase wraps and the offset returns from about -0.25 to -1.
void ShrWave(float t, float* alpha, float* offset) {
    float lift;
    if (t < 0.5f) {
        float s = 2 * t;
        // Three squarings give the eighth power of 2t, so alpha climbs late in the rise: at t =
        // 0.25 the term is 1/256 and alpha about 0.502.
        s *= s;
        s *= s;
        s *= s;
        *alpha = s * 0.4f + 0.5f;
        lift = std::sin(PI_F * t);
    } else {
        *alpha = 0.9f * std::cos((t - 0.5f) * PI_F);
        lift = std::cos((t - 0.5f) * PI_F / 2);
    }
    *offset = lift * 1.0625f - 1;
}

// Cell coordinates count from the map's low corner, so bounds starts at 0 wherever the map lies.
// For a map from 0 to 100 in x, the starting position's x is -100.
void ShrMapInit(ShoreMap* m, const MapParams* params) {
    m->mapRect = {params->x0, params->y0, params->x1, params->y1};
    // Outside the map, so that the first update builds.
    m->position = {2 * params->x0 - params->x1, 2 * params->y1 - params->y0, 0};
    m->bounds = {0, 0, CellCount(params->x1 - params->x0), CellCount(params->y1 - params->y0)};
    m->active = {};
}

void ShrMapFree(ShoreMap* m) {
    for (ShoreCell& cell : m->grid)
        ReleaseCell(&cell);
}

void ShrUpdate(Shore* shore, float elapsedSeconds, float waterLevel, const Vec3* camera) {
    ASSERTMSG(shore, "shore");
    ASSERT(camera);
    ShoreMap* m = &shore->map;
    const ShoreRect& r = m->mapRect;
    const float x = std::fmin(std::fmax(camera->x, r.x0), r.x1);
    const float y = std::fmin(std::fmax(camera->y, r.y0), r.y1);
    if (x != m->position.x || y != m->position.y) {
        // The old cell comes from the stored position, so it must be worked out before position is
        // overwritten.
        const int oldX = CellIndex((double)m->position.x - r.x0), oldY = CellIndex((double)m->position.y - r.y0);
        m->position = {x, y, camera->z};
        const int cx = CellIndex((double)x - r.x0), cy = CellIndex((double)y - r.y0);
        if (cx != oldX || cy != oldY)
            MoveWindow(shore, cx, cy);
    }
    Animate(m, elapsedSeconds, waterLevel);
}

void ShrSetLight(Shore* shore, const Vec3* lightDirection, const u8 diffuse[3], float diffuseIntensity,
                 const u8 ambient[3], float ambientIntensity) {
    ASSERTMSG(shore, "shore");
    ASSERT(lightDirection && diffuse && ambient);
    ShoreMap* m = &shore->map;
    m->lightDirection = *lightDirection;
    // Against the upward normal (0, 0, -1).
    const float e = lightDirection->z;
    for (u32 k = 0; k < 3; ++k) {
        // A light shining straight down has z = 1 and gives the full diffuse term; one from below
        // makes it negative. Diffuse 255 and ambient 51 at intensity 1 sum to 1.2, and the
        // resulting 306 is clamped to 255.
        const float v = e * (float)diffuse[k] / 255 * diffuseIntensity + (float)ambient[k] / 255 * ambientIntensity;
        const float c = std::floor(v * 255);
        m->color[k] = c >= 255 ? 255 : c > 0 ? (u8)c : 0;
    }
}

// Appends to the caller's array without clearing it and returns how many were added, not the
// array's length. The cells still own the handles and close them when a later ShrUpdate moves the
// window off them.
u32 ShrGetModels(Shore* shore, const u32* visibility, TGrowArray<HGrModel>* models) {
    ASSERTMSG(shore, "shore");
    ASSERT(models);
    ShoreMap* m = &shore->map;
    m->visible.SetCount(0);
    const ShoreCellRect& w = m->active;
    if (!Empty(w)) {
        ASSERT(visibility);
        // A cell of 32 terrain cells is a map cell.
        const i64 column = CellIndex((double)m->position.x - m->mapRect.x0);
        const i64 row = CellIndex((double)m->mapRect.y1 - m->position.y);
        // Rows of the visibility count from the map's top edge.
        for (int y = w.y1 - 1; y >= w.y0; --y) {
            // Turns y, counted from the bottom, into a row relative to the camera's. With 10 cells
            // of height, y = 7 is 2 from the top; a camera in row 4 gives 2 - 4 + 12 = 10.
            const i64 r = (i64)(m->bounds.y1 - 1 - y) - row + VIS_CENTRE;
            for (int x = w.x0; x < w.x1; ++x) {
                const i64 c = (i64)x - column + VIS_CENTRE;
                // The ranges are tested first, since r indexes the caller's array and c is a shift
                // count.
                if (r < 0 || c < 0 || r >= VIS_SPAN || c >= VIS_SPAN || !(visibility[r] >> c & 1))
                    continue;
                const ShoreCell& cell = Slot(m, x, y);
                if (cell.model1)
                    m->visible.Add(cell.model1);
                if (cell.model2)
                    m->visible.Add(cell.model2);
            }
        }
    }
    models->Append(m->visible.Ptr(), m->visible.Count());
    return m->visible.Count();
}
