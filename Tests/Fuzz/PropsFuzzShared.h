// What the props fuzz targets share: the chunk's names, the scripted model
// files, and one frame over a container.
#pragma once

#include "Engine/Map/Props/Props.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeGrScene.h"
#include "Fakes/FakeModel.h"

namespace {

// Models with and without collision, and a texture name.
const wchar PROPS_FUZZ_NAMES[] = u"rock.mdl\0tree.mdl\0house.mdl\0moss.tex\0";

void PropsFuzzScriptModels() {
    FakeModel& fake = FakeModelGet();
    if (!fake.files.empty())
        return;
    FakeModelFile& tree = fake.files[u"tree.mdl"];
    tree.hasCollision = true;
    tree.collisionPoints = {{0, 0, 1, 0, 0, 0, 0},       {0, 2, 0, 0, 100, 0, 0},
                            {1, 0, 0, 0, 0, 0, -50},     {1, 0, 0, 0, 50, 1, -50},
                            {1, 2, 2, 1, 100, 0, -50},   {2, 1, 0, 0, 10, 10, -90}};
    tree.collisionValues = {{1, 20, 0, 0}, {0, 80, 300, 0}};
    tree.rayDistance = 400;
    tree.heightFound = 1;
    FakeModelFile& house = fake.files[u"house.mdl"];
    house.hasCollision = true;
    house.collisionPoints = {{3, 0, 0, 0, 0, 0, 0}, {3, 2, 0, 0, 10, 10, 0}};
    house.fileFlags = 0x40;
    house.blitTextures = 0x6;
}

// A frame from a camera at the map's centre: gather, draw both passes,
// fade, pick and ask every query of a few props; then the display modes.
void PropsFuzzFrame(Props* props) {
    const Vec3 eye = {0, -2000, -300}, target = {0, 0, -100}, dir = {0, 1, 0};
    PropsUpdate(props, &eye, &target, 30000);
    TGrowArray<HGrModel> models, second;
    PropsAnimate(props, true, 0.1f, 1, &models, nullptr);
    PropsAnimate(props, false, 0.1f, 1, &models, &second);
    PropsAnimate(props, false, 2.0f, 2, &models, &second);
    float dist = 5000;
    u32 index, layer;
    PropsIntersectSegment(props, &eye, &dir, &dist, &index, &layer);
    const u32 count = PropsGetCount(props) < 8 ? PropsGetCount(props) : 8;
    for (u32 i = 0; i < count; ++i) {
        dist = 5000;
        PropIntersectBound(props, i, &eye, &dir, &dist);
        dist = 5000;
        PropIntersectModels(props, i, &eye, &dir, &dist);
        float height;
        PropQueryAltitude(props, i, 0, &target, 10, &height);
        const float values[5] = {1, 1, 0, 1, (float)i};
        PropSetColorAdjust(props, i, values);
        PropPlaySequence(props, i, i, 0);
        PropGetModelName(props, i);
    }
    for (u32 i = 0; i < PROPS_VIS_MODES; ++i)
        PropsCycleVisMode(props);
    for (u32 id = 0; id < 4; ++id)
        PropsFindById(props, id);
    TGrowArray<PropPlacement> placements;
    PropGetPlacements(props, &placements);
    FakeCalls().clear();
    FakeGrSceneClearLogs();
    FakeModelGet().createdFiles.clear();
}

}  // namespace
