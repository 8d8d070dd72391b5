// Each frame: gathering the props the camera may see, advancing their models
// into the draw lists, and fading props that stand between the camera and
// its target.
#include <algorithm>
#include <cmath>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Map/Props/Private/PropsPrivate.h"
#include "Engine/Services/PostProc/PostProc.h"

namespace {

// The visibility window: 25 chunks of 32 tiles a side around the camera's chunk.
constexpr i32 VIS_WINDOW_CAMERA_CHUNK = 12;
constexpr u32 CHUNK_TILES = 32;
// At level 3 the 400 blocks become 400 >> 3 = 50 cells a side, the same as 25 chunks of two
// 16-tile cells, so a layer's bits and the partition's cells match one to one.
constexpr u32 VIS_WINDOW_BLOCKS = 400;
enum : u32 {
    MARK_MAIN = 1,
    MARK_REFLECTION = 2,
};
// Identical props next to each other animate a little apart.
constexpr float SPEED_FACTORS[7] = {1.0f, 1.04f, 1.01f, 1.05f, 1.02f, 1.06f, 1.03f};
constexpr u32 MODEL_UPDATE_KEEP_LOD = 2;
// Only props taller than this hide what the camera looks at.
constexpr float OCCLUDER_MIN_TOP = 36.0f;
constexpr float FADE_OUT_PER_SECOND = 2.0f;
constexpr float FADE_IN_PER_SECOND = 4.0f;
constexpr float FADE_MIN_OPACITY = 0.2f;
// How long a prop has to stand in the way before it starts to fade. At the rates above it then
// drops from 1 to 0.2 in 0.4 seconds and comes back in 0.2.
constexpr float FADE_DELAY = 1.5f;
constexpr float FADE_RETURN_DELAY = 0.5f;

// One visibility layer's rows at the partition's level, or null for all visible.
struct VisRows {
    const u32* words = nullptr;
    u32 count = 0;

    // Row and column count from the window's first cell, not the map's. A row takes (50 + 31) >> 5
    // = 2 words, lowest bit first: row 3, column 40 is bit 8 of word 3 * 2 + 1 = 7. With a layer
    // present, cells outside the window are hidden.
    bool Visible(i64 row, i64 column) const {
        if (!words)
            return true;
        const i64 side = VIS_WINDOW_BLOCKS >> PROPS_VIS_LEVEL;
        if (row < 0 || column < 0 || row >= side || column >= side)
            return false;
        const i64 rowWords = (side + 31) >> 5;
        const i64 at = row * rowWords + (column >> 5);
        // A layer with fewer words than the window needs hides the remaining cells and is not read
        // past its end.
        return at < (i64)count && (words[at] >> (column & 31) & 1);
    }
};

// A missing callback, a null layer or an end before its start leaves words null, which Visible
// takes as everything shown.
VisRows Rows(const Props* props, u32 visType) {
    VisRows rows;
    if (!props->link.visGetLevel)
        return rows;
    const u32* term = nullptr;
    const u32* words = props->link.visGetLevel(visType, PROPS_VIS_LEVEL, &term);
    if (words && term >= words) {
        rows.words = words;
        rows.count = (u32)(term - words);
    }
    return rows;
}

// Tile index of a coordinate clamped into [0, span - 1].
i64 TileOf(float offset, float span) {
    // An eye beyond the map's edge counts as standing in the edge tile: with a span of 1536, an
    // offset of 2000 becomes 1535 and gives tile 15.
    const float clamped = std::fmax(0.0f, std::fmin(offset, span - 1.0f));
    return (i64)std::floor(clamped / PROPS_TILE_UNITS);
}

// The occupied cells around the eye that either layer shows: the props of
// each found cell go on the main list (layer 0) and the reflection list
// (layer 1), once each.
void GatherVisible(Props* props, const Vec3& eye, i64 radius) {
    const CPartition& partition = props->partition;
    const PartitionRect& rect = partition.Rect();
    if (!partition.DimX() || !partition.DimY())
        return;
    // Rows run from the top edge y1 downwards, columns from x0 upwards, so only y is turned round.
    const i64 tileRow = TileOf(rect.y1 - eye.y, rect.y1 - rect.y0);
    const i64 tileColumn = TileOf(eye.x - rect.x0, rect.x1 - rect.x0);
    const i64 cellRow = tileRow / PROPS_CELL_TILES, cellColumn = tileColumn / PROPS_CELL_TILES;
    // The window's first cell: the camera's chunk less twelve chunks.
    const i64 cellsPerChunk = CHUNK_TILES / PROPS_CELL_TILES;
    // The origin can be negative near the map's edge. Tile row 100 is in chunk 3, so the origin is
    // (3 - 12) * 2 = -18; its cell row 6 is then window row 24, and the camera's chunk always
    // covers window rows 24 and 25.
    const i64 originRow = (tileRow / CHUNK_TILES - VIS_WINDOW_CAMERA_CHUNK) * cellsPerChunk;
    const i64 originColumn = (tileColumn / CHUNK_TILES - VIS_WINDOW_CAMERA_CHUNK) * cellsPerChunk;
    const VisRows ground = Rows(props, 0), water = Rows(props, 1);
    // Clipped to the partition, so the casts to u32 for GetCell below never see a negative index.
    const i64 y0 = std::max<i64>(cellRow - radius, 0), y1 = std::min<i64>(cellRow + radius, partition.DimY() - 1);
    const i64 x0 = std::max<i64>(cellColumn - radius, 0),
              x1 = std::min<i64>(cellColumn + radius, partition.DimX() - 1);
    const u32 stamp = props->queryStamp;
    for (i64 y = y0; y <= y1; ++y) {
        for (i64 x = x0; x <= x1; ++x) {
            const CPartition::Cell& cell = partition.GetCell((u32)x, (u32)y);
            if (cell.tags.Empty())
                continue;
            u32 marks = 0;
            if (ground.Visible(y - originRow, x - originColumn))
                marks |= MARK_MAIN;
            if (water.Visible(y - originRow, x - originColumn))
                marks |= MARK_REFLECTION;
            if (!marks)
                continue;
            for (IPartition::Tag* tag = cell.tags.Head(); tag; tag = cell.tags.Next(tag)) {
                Prop* prop = (Prop*)tag->owner;
                // A prop can be tagged in several cells. The stamp lets it onto each list once per
                // query, and the two lists need separate stamps because a cell may be shown by one
                // layer only.
                if (marks & MARK_MAIN && prop->mainStamp != stamp) {
                    prop->mainStamp = stamp;
                    props->mainList.push_back(prop);
                }
                if (marks & MARK_REFLECTION && prop->reflectionStamp != stamp) {
                    prop->reflectionStamp = stamp;
                    props->reflectionList.push_back(prop);
                }
            }
        }
    }
}

// Runs the cheap tests first and the ray tests last. It reads the prop's run in grModels, so the
// main pass has to fill that run before asking.
bool Occludes(const Props* props, const Prop* prop) {
    if (props->occlusionFadeOff)
        return false;
    const PropModelData* data = prop->modelData;
    // The top is 0 until the model's bounds are fetched, so a prop without them never occludes.
    // The negated comparison turns away a NaN as well.
    if (data->flags & PROP_MODEL_DATA_NO_FADE || !(data->top > OCCLUDER_MIN_TOP))
        return false;
    const PropsView& view = props->view;
    const float unitSq = view.unit.x * view.unit.x + view.unit.y * view.unit.y + view.unit.z * view.unit.z;
    if (!(unitSq >= 0.8f && unitSq <= 1.2f)) {
        // A camera on its own target has no line of sight to test.
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Props: uVec=(%g,%g,%g) pos=(%g,%g,%g) dist=%g",
                         (double)view.unit.x, (double)view.unit.y, (double)view.unit.z, (double)view.eye.x,
                         (double)view.eye.y, (double)view.eye.z, (double)view.length);
        return false;
    }
    const MathCircle circle = {prop->position.x, prop->position.y, data->radius};
    const Vec2 from = {view.eye.x, view.eye.y}, along = {view.vec.x, view.vec.y};
    float t1, t2;
    // A flat test from the eye to the target against the prop's circle, which spares most props'
    // models the ray test when they lie off the line.
    if (!MathIntersectSegmentCircle2d(circle, from, along, &t1, &t2))
        return false;
    for (u32 i = 0; i < prop->grCount; ++i) {
        // Starts again at the full eye to target distance for each model, since the call gets a
        // pointer to it and may change it.
        float dist = view.length;
        if (GrModelIntersectRay(props->grModels[prop->grIndex + i], &view.eye, &view.unit, 0, &dist, 0))
            return true;
    }
    return false;
}

void MainPass(Props* props, float seconds, u32 frame, TGrowArray<HGrModel>* models,
              TGrowArray<HGrModel>* secondModels) {
    // The stamp and the list change together: a prop's grIndex and grCount describe this list only
    // while its drawnStamp equals frameStamp.
    ++props->frameStamp;
    props->grModels.SetCount(0);
    // The first factor moves on with the frame number. A prop that keeps its place in the list
    // meets all seven factors in seven consecutive frames, so neighbours differ within a frame
    // without drifting apart for good.
    u32 f = frame % 7;
    for (Prop* prop : props->mainList) {
        if (!prop->model) {
            PropsCreateModel(props, prop);
            if (!prop->model)
                continue;
        }
        prop->grIndex = props->grModels.Count();
        // A prop already advanced this frame, for instance by the reflection pass, gets a step of
        // 0 but is still updated, because that call also delivers its graphics models.
        const float step = prop->lastFrame != frame ? seconds * SPEED_FACTORS[f] : 0.0f;
        ModelUpdate(prop->model, step, &props->grModels, 0);
        prop->grCount = props->grModels.Count() - prop->grIndex;
        prop->lastFrame = frame;
        prop->drawnStamp = props->frameStamp;
        PropsUpdateOpacity(props, seconds, prop);
        f = (f + 1) % 7;
        // Taken only after ModelUpdate has appended, and again for each prop, since a growing
        // array may move its storage. That is also why props keep an index, not a pointer.
        const HGrModel* run = props->grModels.Ptr() + prop->grIndex;
        models->Append(run, prop->grCount);
        if (secondModels && prop->flags & PROP_FLAG_POST_SURFACE)
            secondModels->Append(run, prop->grCount);
    }
}

// Writes straight to the caller's list and leaves grModels, the stamps of the main pass and the
// fading alone, so ray tests and opacity follow the main view only.
void ReflectionPass(Props* props, float seconds, u32 frame, TGrowArray<HGrModel>* models) {
    for (Prop* prop : props->reflectionList) {
        if (!prop->model) {
            PropsCreateModel(props, prop);
            if (!prop->model)
                continue;
        }
        ModelUpdate(prop->model, prop->lastFrame != frame ? seconds : 0.0f, models, MODEL_UPDATE_KEEP_LOD);
        prop->lastFrame = frame;
    }
}

}  // namespace

void PropsUpdate(Props* props, const Vec3* eye, const Vec3* target, float viewDistance) {
    ASSERTMSG(props, "props");
    ASSERT(eye && target);
    PropsView& view = props->view;
    view.eye = *eye;
    view.vec = {target->x - eye->x, target->y - eye->y, target->z - eye->z};
    view.length = std::sqrt(view.vec.x * view.vec.x + view.vec.y * view.vec.y + view.vec.z * view.vec.z);
    // With the eye on the target the unit vector stays zero, which Occludes recognises and
    // rejects.
    const float inverse = view.length > 0 ? 1.0f / view.length : 0.0f;
    view.unit = {view.vec.x * inverse, view.vec.y * inverse, view.vec.z * inverse};

    ++props->queryStamp;
    // PROP_STAMP_NONE marks a prop that was never gathered, so a query using it as its stamp would
    // skip every new prop.
    if (props->queryStamp == PROP_STAMP_NONE) {
        // The stamp wrapped: forget the old marks so none can match by chance.
        props->queryStamp = 0;
        for (std::unique_ptr<Prop>& prop : props->propArray)
            prop->mainStamp = prop->reflectionStamp = PROP_STAMP_NONE;
    }
    props->mainList.clear();
    props->reflectionList.clear();
    const float distance = std::fmin(props->maxDistance, viewDistance);
    const float cellUnits = (float)PROPS_CELL_TILES * PROPS_TILE_UNITS;
    if (std::isfinite(eye->x) && std::isfinite(eye->y) && distance >= 0) {
        // Rounded up to whole cells of 1536 units: 4000 gives 3 cells each way. PROPS_MAX_DISTANCE
        // gives 24, the twelve chunks the window holds before the camera's.
        const i64 radius = (i64)std::ceil(distance / cellUnits);
        GatherVisible(props, *eye, radius);
    }
    // These props are outside the partition, so they need no stamp to stay single. They are added
    // even when the eye or the distance ruled out the cell search.
    props->mainList.insert(props->mainList.end(), props->alwaysList.begin(), props->alwaysList.end());
    props->reflectionList.insert(props->reflectionList.end(), props->alwaysList.begin(), props->alwaysList.end());
}

void PropsAnimate(Props* props, bool reflection, float seconds, u32 frame, TGrowArray<HGrModel>* models,
                  TGrowArray<HGrModel>* secondModels) {
    ASSERTMSG(props, "props");
    ASSERTMSG(models, "models");
    HGrTexture surface = PostProcGetSurface(PROPS_POST_SURFACE);
    // Runs before either pass, so models made during the pass already find the new surface in
    // postSurface.
    if (surface != props->postSurface) {
        props->postSurface = surface;
        for (std::unique_ptr<Prop>& prop : props->propArray)
            if (prop->flags & PROP_FLAG_POST_SURFACE && prop->model)
                ModelSetTexture(prop->model, PROP_BLIT_TEXTURE_POST_SURFACE, surface);
    }
    if (reflection)
        ReflectionPass(props, seconds, frame, models);
    else
        MainPass(props, seconds, frame, models, secondModels);
}

// The delay drives the fade. It counts down from 1.5 while the prop occludes, and the fade starts
// once it is 0. When the view clears, it first climbs back to 0.5, then opacity rises, and only
// full opacity restores the 1.5. A prop that occludes again during its return therefore waits at
// most 0.5 seconds. The prop must have its model by now.
void PropsUpdateOpacity(Props* props, float seconds, Prop* prop) {
    const bool occluding = Occludes(props, prop);
    float opacity = prop->opacity;
    float& delay = prop->fadeDelay;
    if (occluding) {
        // The exact comparison works because the countdown below is clamped to 0.
        if (delay == 0)
            opacity = std::fmax(opacity - FADE_OUT_PER_SECOND * seconds, FADE_MIN_OPACITY);
        else
            delay = std::fmax(delay - seconds, 0.0f);
    } else if (delay < FADE_RETURN_DELAY) {
        delay = std::fmin(delay + seconds, FADE_RETURN_DELAY);
    } else {
        opacity += FADE_IN_PER_SECOND * seconds;
        if (opacity >= 1.0f) {
            opacity = 1.0f;
            delay = FADE_DELAY;
        }
    }
    // The model is told only of changes; the lowest opacity, 0.2, is sent as 51.
    if (opacity != prop->opacity) {
        prop->opacity = opacity;
        ModelSetOpacity(prop->model, (u32)std::lround(opacity * 255.0f));
    }
}
