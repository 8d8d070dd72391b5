// A debug view of the ground's path map: its walls as upright bands 200
// units high at the ground's altitude, and the round obstacles as cylinders.
#include <cmath>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlHandle.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Map/Path/Path.h"
#include "Engine/Map/Path/Private/PathData.h"
#include "Engine/Map/Path/Private/PathQuery.h"

namespace {

constexpr float WALL_HALF_HEIGHT = 100;
constexpr float ALTITUDE_REACH = 10;
constexpr float OBSTACLE_HEIGHT = 100;
constexpr u32 OBSTACLE_SIDES = 16;
constexpr u32 BATCH_INDEX_LIMIT = 60000;
constexpr u32 MATERIAL_FLAGS = GR_MATERIAL_DISABLE_CULLING;

struct WallBatch {
    TGrowArray<float> vertices{1024};
    TGrowArray<u16> indices{1024};
    TGrowArray<HGrGeoset>* geosets;

    void Close() {
        if (!indices.Count())
            return;
        if (HGrGeoset set = GrGeosetCreate(vertices.Count() / 3, GR_FVF_POSITION, vertices.Ptr(), indices.Count(),
                                           indices.Ptr(), 0))
            geosets->Add(set);
        vertices.SetCount(0);
        indices.SetCount(0);
    }

    void Wall(float x0, float y0, float x1, float y1) {
        if (indices.Count() + 6 > BATCH_INDEX_LIMIT)
            Close();
        const MapPoint p0 = {x0, y0, 0, 0}, p1 = {x1, y1, 0, 0};
        const float a0 = PathLinkAltitude(&p0, ALTITUDE_REACH), a1 = PathLinkAltitude(&p1, ALTITUDE_REACH);
        const float quad[12] = {x0, y0, a0 + WALL_HALF_HEIGHT, x0, y0, a0 - WALL_HALF_HEIGHT,
                                x1, y1, a1 - WALL_HALF_HEIGHT, x1, y1, a1 + WALL_HALF_HEIGHT};
        const u16 base = (u16)(vertices.Count() / 3);
        vertices.Append(quad, 12);
        const u16 triangles[6] = {base, (u16)(base + 1), (u16)(base + 2), base, (u16)(base + 2), (u16)(base + 3)};
        indices.Append(triangles, 6);
    }
};

bool IsPointTrapezoid(const PathTrapezoid& t) {
    return t.top == t.bottom && t.leftTop == t.rightTop && t.leftBottom == t.rightBottom && t.leftTop == t.leftBottom;
}

// Each wall runs with the walkable side on its right, so that all face in:
// top edges left to right, bottom edges right to left.
void EdgeWall(WallBatch* batch, bool top, float y, float from, float to) {
    if (top)
        batch->Wall(from, y, to, y);
    else
        batch->Wall(to, y, from, y);
}

// The stretches of a horizontal edge that its neighbours across it leave
// uncovered: before the first, between the two, after the last.
void EdgeStretches(WallBatch* batch, bool top, float y, float left, float right, PathTrapezoid* const neighbours[2]) {
    float at = left;
    for (u32 i = 0; i < 2 && neighbours[i]; ++i) {
        const PathTrapezoid* n = neighbours[i];
        const float nLeft = top ? n->leftBottom : n->leftTop, nRight = top ? n->rightBottom : n->rightTop;
        if (nLeft > at)
            EdgeWall(batch, top, y, at, nLeft);
        at = nRight;
    }
    if (at < right)
        EdgeWall(batch, top, y, at, right);
}

// The walls of one trapezoid: sides without a portal, horizontal edges
// without a neighbour (a point-wide one between two portals gives way to the
// opposite edge), and the stretches of edges that no neighbour covers.
void AddWalls(const PathTrapezoid& t, WallBatch* batch) {
    const bool bothPortals = t.portalLeft != -1 && t.portalRight != -1;
    if (!IsPointTrapezoid(t)) {
        if (t.portalLeft == -1)
            batch->Wall(t.leftBottom, t.bottom, t.leftTop, t.top);
        if (t.portalRight == -1)
            batch->Wall(t.rightTop, t.top, t.rightBottom, t.bottom);
    }
    if (!t.above[0]) {
        if (t.leftTop == t.rightTop && bothPortals)
            EdgeWall(batch, false, t.bottom, t.leftBottom, t.rightBottom);
        else
            EdgeWall(batch, true, t.top, t.leftTop, t.rightTop);
    } else {
        EdgeStretches(batch, true, t.top, t.leftTop, t.rightTop, t.above);
    }
    if (!t.below[0]) {
        if (t.leftBottom == t.rightBottom && bothPortals)
            EdgeWall(batch, true, t.top, t.leftTop, t.rightTop);
        else
            EdgeWall(batch, false, t.bottom, t.leftBottom, t.rightBottom);
    } else {
        // No trapezoid below has these stretches as its top edge.
        EdgeStretches(batch, false, t.bottom, t.leftBottom, t.rightBottom, t.below);
    }
}

void BuildDebugModel(PathState* path, u32 colour) {
    const PathMap* ground = PathGetMap(path, 0);
    if (!ground)
        return;
    TGrowArray<HGrGeoset> geosets;
    WallBatch batch;
    batch.geosets = &geosets;
    for (u32 i = 0; i < ground->trapezoidCount; ++i)
        AddWalls(ground->trapezoids[i], &batch);
    batch.Close();
    for (const PathCircle& c : path->staticData->obstacles.circles) {
        const MapPoint centre = {c.x, c.y, 0, 0};
        const float altitude = PathLinkAltitude(&centre, ALTITUDE_REACH);
        const Vec2 at = {c.x, c.y};
        const float z[2] = {altitude - OBSTACLE_HEIGHT, altitude};
        if (HGrGeoset set = GrBuildCylinder(&at, c.radius, z, OBSTACLE_SIDES))
            geosets.Add(set);
    }
    if (!geosets.Count())
        return;
    HGrTexture texture = GrTextureCreateColor(&colour);
    const u32 op = GR_TEXOP_BLEND;
    HGrMaterial material = GrMaterialCreate(1, &texture, &op, nullptr, nullptr, nullptr, MATERIAL_FLAGS, 0);
    TGrowArray<HGrMaterial> materials;
    for (u32 i = 0; i < geosets.Count(); ++i)
        materials.Add(material);
    path->debugModel = GrModelCreate(geosets.Count(), geosets.Ptr(), materials.Ptr(), nullptr, nullptr);
    if (path->debugModel) {
        GrTransPush(GR_TRANS_WORLD);
        GrTransIdentity(GR_TRANS_WORLD);
        GrModelSetTransform(path->debugModel, 0);
        GrTransPop(GR_TRANS_WORLD, 1);
    }
    HandleClose(material);
    HandleClose(texture);
    for (HGrGeoset set : geosets)
        HandleClose(set);
}

}  // namespace

void PathDebugClose(PathState* path) {
    ASSERT(path);
    if (path->debugModel) {
        HandleClose(path->debugModel);
        path->debugModel = nullptr;
    }
}

void PathDebugToggle(PathState* path, u32 colour) {
    ASSERT(path);
    if (path->debugModel)
        PathDebugClose(path);
    else
        BuildDebugModel(path, colour);
}

void PathDebugRender(PathState* path, TGrowArray<HGrModel>* models) {
    ASSERT(path && models);
    if (path->debugModel)
        models->Add(path->debugModel);
}
