// The instance's queries, links, opacity, collision queries, animated
// cameras and the collision file readers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "Engine/Gr/GrScene.h"
#include "Tests/Engine/Model/MdlInstanceFixture.h"

namespace {

using MdlApi = MdlInstanceFixture;
using Desc = ModelWriteSkeletonDesc;

// The character with three more action points: two share the key 0xA1,
// one the pick sphere's key (so that it is no longer unique).
std::vector<u8> CharacterWithPoints() {
    Desc d = ModelWriteSkeletonDescOf(ModelWriteKind::Character);
    d.actionPoints.push_back({0xA1, 1, 2, 3, MODEL_WRITE_NODE_HAND, 0});
    d.actionPoints.push_back({0xA1, 4, 5, 6, MODEL_WRITE_NODE_HAND, 0});
    d.actionPoints.push_back({MODEL_WRITE_HAND_KEY, 0, 0, 0, MODEL_WRITE_NODE_HAND, 0});
    d.nodes[MODEL_WRITE_NODE_HAND].flags += 3u << MODEL_NODE_ACTION_POINT_SHIFT;
    return MdlFileWithSkeleton(ModelWriteKind::Character, d);
}

TEST_F(MdlApi, QueriesReadTheFilesRecords) {
    HModel model = Create(kCharacter);
    const CModelSkeleton* skel = MdlGetModel(model)->m_skel;
    EXPECT_EQ(ModelGetSkeletonFlags(model), skel->m_data.classFlags);
    EXPECT_EQ(ModelGetFileFlags(model), MdlGetModel(model)->m_geom->m_data.classFlags);
    EXPECT_EQ(ModelGetLinkKey(model), skel->m_data.linkKey);
    EXPECT_EQ(ModelGetFileScale(model), 1.0f);
    EXPECT_EQ(ModelHasPose(model), 0u);

    float radius, top, bottom;
    ModelGetBoundPoint(model, 0, &radius, &top, &bottom);
    EXPECT_EQ(radius, skel->m_data.cylinders[0].radius);
    EXPECT_EQ(top, skel->m_data.cylinders[0].top);

    wchar name[8];
    ModelGetFileName(model, 8, name);  // cut to fit
    EXPECT_EQ(std::u16string(name), u"/m/walk");

    TGrowArray<u32> keys(4);
    ModelGetLinkPointKeys(model, &keys);
    ASSERT_EQ(keys.Count(), 1u);
    EXPECT_EQ(keys[0], MODEL_WRITE_HAND_KEY);

    TGrowArray<const wchar*> files(4);
    ModelGetSoundFiles(model, MODEL_WRITE_SOUND_STEP_KEY, &files);
    ASSERT_EQ(files.Count(), 1u);
    EXPECT_EQ(std::u16string(files[0]), ModelWriteSoundNames(ModelWriteKind::Character)[MODEL_WRITE_SOUND_STEP]);
    files.SetCount(0);
    ModelGetSoundFiles(model, MODEL_WRITE_SOUND_STEP_KEY + 1, &files);
    EXPECT_EQ(files.Count(), 0u);
}

// One entry per matching point in table order; before the pose each is the
// instance's position and forward; the pose's values once posed.
TEST_F(MdlApi, LinkPointsWithASharedKey) {
    PutPlain(u"/m/points.mdl", CharacterWithPoints());
    HModel model = Create(u"/m/points.mdl", {7, 8, 9});
    ASSERT_TRUE(ModelIsLoaded(model));
    TGrowArray<Vec3> positions(4), directions(4);
    ModelGetLinkPoints(model, 0xA1, &positions, &directions);
    ASSERT_EQ(positions.Count(), 2u);
    ASSERT_EQ(directions.Count(), 2u);
    EXPECT_EQ(positions[1].x, 7.0f);
    EXPECT_EQ(positions[1].z, 9.0f);
    EXPECT_EQ(directions[0].y, 1.0f);

    CModel* object = MdlGetModel(model);
    object->m_actionPoints[1].position = {1, 1, 1};
    object->m_actionPoints[2].position = {2, 2, 2};
    object->flagsA |= MODEL_INST_FLAG_POSED;
    positions.SetCount(0);
    ModelGetLinkPoints(model, 0xA1, &positions, nullptr);
    ASSERT_EQ(positions.Count(), 2u);
    EXPECT_EQ(positions[0].x, 1.0f);
    EXPECT_EQ(positions[1].x, 2.0f);

    // Two points with the sphere's key: no sphere.
    Vec3 at;
    float radius = 0;
    EXPECT_EQ(ModelGetLinkSphere(model, 2, &at, &radius), 0u);
}

TEST_F(MdlApi, LinkSphereOnTheOneHandPoint) {
    HModel model = Create(kCharacter, {5, 6, 7});
    Vec3 at = {};
    float radius = 0;
    EXPECT_EQ(ModelGetLinkSphere(model, 1, &at, &radius), 0u);
    ASSERT_EQ(ModelGetLinkSphere(model, 2, &at, &radius), 1u);
    EXPECT_EQ(at.x, 5.0f);
    EXPECT_EQ(radius, MdlGetModel(model)->m_skel->m_data.cylinders[2].radius);
    // Nothing on an instance that is not loaded.
    TGrowArray<Vec3> positions(4);
    ModelGetLinkPoints(Create(u"/m/none.mdl"), MODEL_WRITE_HAND_KEY, &positions, nullptr);
    EXPECT_EQ(positions.Count(), 0u);
}

// What each link flag gives the child.
TEST_F(MdlApi, LinkFlags) {
    struct Case {
        u32 linkFlags;
        u32 expected;
        u32 absent;
    };
    const u32 inherit = MODEL_INST_FLAG_INHERIT_OPACITY, follow = MODEL_INST_FLAG_FOLLOW_SEQUENCE;
    const Case cases[] = {
        {0x0, MODEL_INST_FLAG_LINKED | inherit | follow, MODEL_INST_FLAG_AUTO_UNLINK},
        {0x1, MODEL_INST_FLAG_LINKED | MODEL_INST_FLAG_AUTO_UNLINK, 0},
        {0x2, follow, inherit},
        {0x4, MODEL_INST_FLAG_ALWAYS_UPDATE, 0},
        {0x8, MODEL_INST_FLAG_WORLD_PLACED, 0},
        {0x10, inherit, follow},
    };
    HModel parent = Create(kCharacter);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.linkFlags);
        HModel child = Create(kProp);
        ModelLink(parent, MODEL_WRITE_HAND_KEY, child, c.linkFlags);
        EXPECT_EQ(Flags(child) & c.expected, c.expected);
        EXPECT_EQ(Flags(child) & c.absent, 0u);
        EXPECT_EQ(Refs(child), 2u);
        ModelUnlink(parent, MODEL_WRITE_HAND_KEY, child);
        EXPECT_EQ(Flags(child) & (MODEL_INST_FLAG_LINKED | MODEL_INST_FLAG_AUTO_UNLINK | MODEL_INST_FLAG_WORLD_PLACED |
                                  follow | inherit),
                  0u);
        EXPECT_EQ(Refs(child), 1u);
    }
    EXPECT_EQ(MdlGetModel(parent)->childCount, 0u);

    MdlGetModel(parent)->flagsA |= MODEL_INST_FLAG_FULL_LOD;
    HModel child = Create(kProp);
    MdlGetModel(parent)->flagsA &= ~MODEL_INST_FLAG_CHANGED;
    ModelLink(parent, MODEL_WRITE_HAND_KEY, child, 0);
    EXPECT_TRUE(Flags(child) & MODEL_INST_FLAG_FULL_LOD);
    EXPECT_TRUE(Flags(parent) & MODEL_INST_FLAG_CHANGED);
}

TEST_F(MdlApi, LinksThatChangeNothing) {
    HModel parent = Create(kCharacter);
    HModel child = Create(kProp);

    ModelLink(parent, 0xBAD, child, 0);  // no such point
    EXPECT_FALSE(Flags(child) & MODEL_INST_FLAG_LINKED);
    ModelUnlink(parent, MODEL_WRITE_HAND_KEY, child);  // not linked
    EXPECT_EQ(Refs(child), 1u);

    ModelLink(parent, MODEL_WRITE_HAND_KEY, child, 0);
    ModelLink(parent, MODEL_WRITE_HAND_KEY, child, 0);
    EXPECT_EQ(CountLines("ModelLink(): Trying to link model that is already linked"), 1u);
    EXPECT_EQ(MdlGetModel(parent)->childCount, 1u);
    EXPECT_EQ(MdlGetModel(parent)->m_actionPoints[0].children->Count(), 1u);
    EXPECT_EQ(Refs(child), 2u);

    // Unlinking at a point that does not hold the child leaves the link.
    HModel other = Create(kCharacter);
    ModelUnlink(other, MODEL_WRITE_HAND_KEY, child);
    EXPECT_TRUE(Flags(child) & MODEL_INST_FLAG_LINKED);
    ModelUnlink(parent, MODEL_WRITE_HAND_KEY, child);
    EXPECT_EQ(MdlGetModel(parent)->m_actionPoints[0].children->Count(), 0u);
}

// A child that is not loaded is refused with flag 0x1 and leaves no trace.
TEST_F(MdlApi, ANotLoadedChildIsNotLinkedWhenLoadingIsRequired) {
    HModel parent = Create(kCharacter);
    HModel child = Create(u"/m/none.mdl");
    ModelLink(parent, MODEL_WRITE_HAND_KEY, child, 0x1);
    EXPECT_EQ(CountLines("Model /m/none.mdl: invalid model file cannot be linked"), 1u);
    EXPECT_FALSE(Flags(child) & MODEL_INST_FLAG_LINKED);
    EXPECT_EQ(Refs(child), 1u);
    EXPECT_EQ(MdlGetModel(parent)->childCount, 0u);
    const MdlActionPointState& point = MdlGetModel(parent)->m_actionPoints[0];
    EXPECT_TRUE(!point.children || !point.children->Count());
    // Without the flag it is linked.
    ModelLink(parent, MODEL_WRITE_HAND_KEY, child, 0);
    EXPECT_TRUE(Flags(child) & MODEL_INST_FLAG_LINKED);
}

TEST_F(MdlApi, TargetOpacityReachesInheritingChildren) {
    HModel parent = Create(kCharacter);
    HModel inheriting = Create(kProp);
    HModel own = Create(kProp);
    HModel grandchild = Create(kProp);
    ModelLink(parent, MODEL_WRITE_HAND_KEY, inheriting, 0);
    ModelLink(parent, MODEL_WRITE_HAND_KEY, own, 0x2);
    ModelLink(parent, MODEL_WRITE_HAND_KEY, grandchild, 0);  // one level is enough for the prop: it has no points
    ModelSetOpacity(parent, 100);
    EXPECT_EQ(MdlGetModel(parent)->targetOpacity, 100u);
    EXPECT_EQ(MdlGetModel(inheriting)->targetOpacity, 100u);
    EXPECT_EQ(MdlGetModel(grandchild)->targetOpacity, 100u);
    EXPECT_EQ(MdlGetModel(own)->targetOpacity, 255u);
    EXPECT_TRUE(Flags(parent) & MODEL_INST_FLAG_COLOR_DIRTY);

    // The same value again marks nothing.
    MdlGetModel(parent)->flagsA &= ~(MODEL_INST_FLAG_COLOR_DIRTY | MODEL_INST_FLAG_CHANGED);
    ModelSetOpacity(parent, 100);
    EXPECT_FALSE(Flags(parent) & (MODEL_INST_FLAG_COLOR_DIRTY | MODEL_INST_FLAG_CHANGED));

    // A child linked later takes the parent's target.
    HModel late = Create(kProp);
    ModelLink(parent, MODEL_WRITE_HAND_KEY, late, 0);
    EXPECT_EQ(MdlGetModel(late)->targetOpacity, 100u);

    // Not loaded: nothing.
    HModel broken = Create(u"/m/none.mdl");
    ModelSetOpacity(broken, 10);
    EXPECT_EQ(MdlGetModel(broken)->targetOpacity, 255u);
}

// The material set follows the current opacity across 255 both ways.
TEST_F(MdlApi, CurrentOpacitySwapsMaterialSets) {
    HModel model = Create(kProp);
    CModel* object = MdlGetModel(model);
    // The sets are the material layer's; stand-ins that are never looked into.
    MtlSet* const opaque = reinterpret_cast<MtlSet*>(0x10);
    MtlSet* const translucent = reinterpret_cast<MtlSet*>(0x20);
    MtlSet* const savedOpaque = object->m_iOpaqueMtls;
    MtlSet* const savedTranslucent = object->m_translucentMtls;
    HGrModel const savedGr = object->m_grModel;
    object->m_iOpaqueMtls = opaque;
    object->m_translucentMtls = translucent;
    object->m_grModel = nullptr;

    EXPECT_EQ(MdlModelMaterialSet(object), opaque);
    MdlSetCurrentOpacity(object, 128);
    EXPECT_EQ(MdlModelMaterialSet(object), translucent);
    EXPECT_TRUE(object->flagsA & MODEL_INST_FLAG_COLOR_DIRTY);
    MdlSetCurrentOpacity(object, 255);
    EXPECT_EQ(MdlModelMaterialSet(object), opaque);

    object->m_iOpaqueMtls = savedOpaque;
    object->m_translucentMtls = savedTranslucent;
    object->m_grModel = savedGr;
}

TEST_F(MdlApi, CurrentOpacityReachesInheritingChildren) {
    HModel parent = Create(kCharacter);
    HModel child = Create(kProp);
    HModel own = Create(kProp);
    ModelLink(parent, MODEL_WRITE_HAND_KEY, child, 0);
    ModelLink(parent, MODEL_WRITE_HAND_KEY, own, 0x2);
    MdlSetCurrentOpacity(MdlGetModel(parent), 40);
    EXPECT_EQ(MdlGetModel(child)->opacity, 40u);
    EXPECT_EQ(MdlGetModel(own)->opacity, 255u);
}

// The prop's collision mesh is its box, 32 units a side from z = 0 up to
// z = -32: the height is the cast from 12000 above that the ray test makes,
// whichever face of the box it takes first.
TEST_F(MdlApi, CollisionHeightAndRay) {
    HModel model = Create(kProp, {100, 0, 0});
    const Vec3 over = {104, 4, 0};
    const Vec3 origin = {104, 4, -12000};
    const Vec3 down = {0, 0, 1};
    float dist = 24000;
    u32 layer = 99;
    ASSERT_EQ(ModelCollisionIntersectRay(model, &origin, &down, 0, &dist, &layer), 1u);
    EXPECT_EQ(layer, 1u);
    EXPECT_TRUE(std::fabs(dist - 11968) < 0.01f || std::fabs(dist - 12000) < 0.01f) << dist;

    float height = 1;
    ASSERT_EQ(ModelCollisionGetHeight(model, &over, 1, 0, &height), 1u);
    EXPECT_FLOAT_EQ(height, -12000 + dist);
    const Vec3 beside = {0, 0, 0};
    EXPECT_EQ(ModelCollisionGetHeight(model, &beside, 1, 0, &height), 0u);
    EXPECT_EQ(ModelCollisionGetHeight(model, &over, 2, 0, &height), 0u);  // no such layer

    const Vec3 away = {0, 0, -12000};
    dist = 24000;
    EXPECT_EQ(ModelCollisionIntersectRay(model, &away, &down, 0, &dist, &layer), 0u);
    EXPECT_EQ(layer, 0u);
}

// Rebuilt only when the triangles under the point change.
TEST_F(MdlApi, CollisionGeosetIsKeptWhileTheTrianglesStay) {
    HModel model = Create(kProp);
    const Vec3 over = {4, 8, 0};
    HGrGeoset geoset = nullptr;
    u32 checksum = 0, changed = 0;
    ASSERT_EQ(ModelGetCollisionGeoset(model, &over, 1, 0, &geoset, &checksum, &changed), 1u);
    EXPECT_EQ(changed, 1u);
    ASSERT_NE(geoset, nullptr);
    EXPECT_NE(checksum, 0u);

    HGrGeoset first = geoset;
    const u32 firstSum = checksum;
    EXPECT_EQ(ModelGetCollisionGeoset(model, &over, 1, 0, &geoset, &checksum, &changed), 0u);
    EXPECT_EQ(changed, 0u);
    EXPECT_EQ(geoset, first);
    EXPECT_EQ(checksum, firstSum);

    const Vec3 beside = {400, 0, 0};
    EXPECT_EQ(ModelGetCollisionGeoset(model, &beside, 1, 0, &geoset, &checksum, &changed), 1u);
    EXPECT_EQ(changed, 1u);
    EXPECT_EQ(geoset, nullptr);
    EXPECT_EQ(checksum, 0u);
}

// A map's path may name a surface layer the prop's model lacks, or has not
// loaded yet: the ground under an overlay there has no triangles.
TEST_F(MdlApi, CollisionGeosetOfALayerTheModelLacksIsEmpty) {
    HModel model = Create(kProp);
    const Vec3 over = {4, 8, 0};
    HGrGeoset geoset = nullptr;
    u32 checksum = 0, changed = 0;
    ASSERT_EQ(ModelGetCollisionGeoset(model, &over, 1, 0, &geoset, &checksum, &changed), 1u);
    ASSERT_NE(geoset, nullptr);
    for (const u32 layer : {2u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(layer);
        EXPECT_EQ(ModelGetCollisionGeoset(model, &over, layer, 0, &geoset, &checksum, &changed), 1u);
        EXPECT_EQ(changed, 1u);
        EXPECT_EQ(geoset, nullptr);
        EXPECT_EQ(checksum, 0u);
    }
}

TEST_F(MdlApi, AnimatedCameraDefaultsWhenMissing) {
    HModel prop = Create(kProp);
    Vec3 position = {9, 9, 9};
    float rotation[4] = {9, 9, 9, 9};
    float fov = 9;
    ModelGetAnimatedCamera(prop, 1, &position, rotation, &fov);
    EXPECT_EQ(position.x, 0.0f);
    EXPECT_EQ(rotation[0], -0.70710677f);
    EXPECT_EQ(rotation[3], 0.70710677f);
    EXPECT_EQ(fov, 1.0f);

    HModel walker = Create(kCharacter);
    ModelGetAnimatedCamera(walker, 2, &position, rotation, &fov);  // no camera 2
    EXPECT_EQ(fov, 1.0f);
}

// The character's camera backs away from (0, -200, -80) to (0, -260, -90)
// over two seconds while its view narrows from 0.8 to 0.6.
TEST_F(MdlApi, AnimatedCameraAtTheSlotTime) {
    HModel walker = Create(kCharacter);
    MdlGetModel(walker)->current.time = 100000;
    Vec3 position;
    float rotation[4];
    float fov;
    ModelGetAnimatedCamera(walker, 1, &position, rotation, &fov);
    EXPECT_FLOAT_EQ(position.y, -230.0f);
    EXPECT_FLOAT_EQ(position.z, -85.0f);
    EXPECT_FLOAT_EQ(fov, 0.7f);
    EXPECT_EQ(rotation[3], 1.0f);  // a single key
    EXPECT_GT(MdlGetModel(walker)->m_skel->m_cameraCount, 0u);
}

TEST_F(MdlApi, CollisionFileOfTheProp) {
    PutPlain(u"/m/box.col", ModelWriteCollisionFile(ModelWriteKind::Prop));
    u32 error = 99;
    HFile file = ModelLoadCollision(u"/m/box.col", &error);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(error, 0u);

    u32 skeletonFlags = 9, geometryFlags = 9;
    TGrowArray<ModelCollisionPoint> points(8);
    TGrowArray<ModelCylinder> cylinders(4);
    ModelFileReadCollision(file, &skeletonFlags, &geometryFlags, &points, &cylinders);
    EXPECT_EQ(skeletonFlags, 1u);
    EXPECT_EQ(geometryFlags, 1u);
    ASSERT_EQ(points.Count(), 4u);
    EXPECT_EQ(points[1].x, 32.0f);
    ASSERT_EQ(cylinders.Count(), 1u);
    EXPECT_EQ(cylinders[0].radius, 36.0f);

    TGrowArray<u32> flags(4), counts(4);
    TGrowArray<ModelPlane> planes(8);
    ModelFileReadPlanes(file, &flags, &counts, &planes);
    ASSERT_EQ(counts.Count(), 1u);
    EXPECT_EQ(counts[0], 6u);
    EXPECT_EQ(planes.Count(), 6u);
    HandleClose(file);

    // A null file reads nothing but clears the flags.
    skeletonFlags = geometryFlags = 9;
    ModelFileReadCollision(nullptr, &skeletonFlags, &geometryFlags, &points, &cylinders);
    EXPECT_EQ(skeletonFlags, 0u);
    EXPECT_EQ(geometryFlags, 0u);
}

// The maps' props load as models, and their collision files read as closed
// chains: every chain ends on its first point, flagged as the end, and a
// portal on one surface is the same portal on the surface it leads to. Each
// walking surface has a seed point, which stands alone.
TEST_F(MdlApi, TheMapsPropsLoadWithClosedCollisionChains) {
    u32 walkable = 0;
    for (const ModelWritePropFile& prop : ModelWritePropModels(false)) {
        SCOPED_TRACE(prop.fileId);
        const std::u16string name = u"/m/" + std::u16string(IdName(prop.fileId)), col = name + u".col";
        PutPlain(name, prop.model);
        PutPlain(col, prop.collision);
        HModel model = Create(name.c_str());
        ASSERT_TRUE(ModelIsLoaded(model));
        float radius = 0, top = 0, bottom = 0;
        ModelGetBoundPoint(model, 0, &radius, &top, &bottom);
        EXPECT_GT(radius, 0.0f);

        HFile file = ModelLoadCollision(col.c_str(), nullptr);
        ASSERT_NE(file, nullptr);
        u32 skeletonFlags = 0, geometryFlags = 0;
        TGrowArray<ModelCollisionPoint> points(8);
        TGrowArray<ModelCylinder> cylinders(4);
        ModelFileReadCollision(file, &skeletonFlags, &geometryFlags, &points, &cylinders);
        TGrowArray<u32> flags(4), counts(4);
        TGrowArray<ModelPlane> planes(8);
        ModelFileReadPlanes(file, &flags, &counts, &planes);
        HandleClose(file);
        ASSERT_EQ(cylinders.Count(), 1u);
        EXPECT_EQ(cylinders[0].radius, radius);
        EXPECT_EQ(planes.Count(), 6u);
        ASSERT_GT(points.Count(), 0u);
        EXPECT_TRUE(points[points.Count() - 1].flags & MODEL_FLAG_COLLISION_END);
        std::map<u32, std::set<u32>> portalSurfaces;
        std::set<u32> seeded;
        u32 first = 0;
        for (u32 i = 0; i < points.Count(); ++i) {
            const ModelCollisionPoint& p = points[i];
            if (p.flags & MODEL_FLAG_COLLISION_POINT) {
                EXPECT_EQ(first, i);
                seeded.insert(p.surface);
                first = i + 1;
                continue;
            }
            EXPECT_EQ(p.surface, points[first].surface);
            if (p.portal) {
                EXPECT_TRUE(p.flags & MODEL_FLAG_COLLISION_PORTAL);
                EXPECT_NE(p.target, p.surface);
                portalSurfaces[p.portal].insert(p.surface);
                portalSurfaces[p.portal].insert(p.target);
            }
            if (p.flags & MODEL_FLAG_COLLISION_END) {
                EXPECT_EQ(p.x, points[first].x);
                EXPECT_EQ(p.y, points[first].y);
                first = i + 1;
            }
        }
        for (const auto& [portal, surfaces] : portalSurfaces) {
            EXPECT_EQ(surfaces, (std::set<u32>{0, 1})) << portal;
            EXPECT_TRUE(seeded.count(1));
        }
        walkable += !portalSurfaces.empty();
    }
    // The roof terrace, the bridge and the jetty.
    EXPECT_EQ(walkable, 3u);
}

std::vector<u8> Floats(std::initializer_list<float> values) {
    std::vector<u8> out(values.size() * 4);
    std::memcpy(out.data(), values.begin(), out.size());
    return out;
}

std::vector<u8> Cat(std::initializer_list<std::vector<u8>> parts) {
    std::vector<u8> out;
    for (const std::vector<u8>& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Hulls of each kind give their flag word; an unknown kind is passed over, an
// entry that runs past the chunk ends the reading.
TEST_F(MdlApi, PlanesOfEachHullKind) {
    const std::vector<u8> hulls = Cat({
        ModelWriteDwords({MODEL_HULL_VERSION, 8}),
        ModelWriteDwords({0, 1}), Floats({1, 0, 0, 1}),
        ModelWriteDwords({1, 0}),
        ModelWriteDwords({7, 1}), Floats({9, 9, 9, 9}),  // unknown kind
        ModelWriteDwords({2, 0}),
        ModelWriteDwords({3, 0}),
        ModelWriteDwords({4, 1}), Floats({0, 0, 1, 2}),
        ModelWriteDwords({0, 5}), Floats({1, 1, 1, 1}),  // five planes promised, one there
    });
    PutPlain(u"/m/hulls.col", ModelWriteRiff(MODEL_RIFF_TYPE, {{MODEL_CHUNK_HULLS, hulls}}));
    HFile file = ModelLoadCollision(u"/m/hulls.col", nullptr);
    ASSERT_NE(file, nullptr);
    TGrowArray<u32> flags(4), counts(4);
    TGrowArray<ModelPlane> planes(8);
    ModelFileReadPlanes(file, &flags, &counts, &planes);
    HandleClose(file);
    ASSERT_EQ(flags.Count(), 5u);
    const u32 expected[] = {12, 13, 14, 4, 8};
    for (u32 i = 0; i < 5; ++i)
        EXPECT_EQ(flags[i], expected[i]);
    ASSERT_EQ(planes.Count(), 2u);
    EXPECT_EQ(planes[1].d, 2.0f);
}

TEST_F(MdlApi, ACollisionFileThatCannotBeOpenedIsLogged) {
    u32 error = 0;
    EXPECT_EQ(ModelLoadCollision(u"/m/none.col", &error), nullptr);
    EXPECT_NE(error, 0u);
    EXPECT_EQ(CountLines("Model: collision data for model file '/m/none.col' could not be opened"), 1u);

    // An archive file without stream 11 is expanded once more from its packed stream.
    PutStream(0x2000, MODEL_STREAM_PACKED, {1, 2, 3, 4});
    EXPECT_EQ(ModelLoadCollision(IdName(0x2000).c_str(), &error), nullptr);
    EXPECT_EQ(Expansions(), 1u);
    ASSERT_TRUE(ModelWriteToArchive(m_archive, MODEL_WRITE_ARCHIVE_FILE_ID, ModelWriteKind::Prop));
    HFile file = ModelLoadCollision(IdName(MODEL_WRITE_ARCHIVE_FILE_ID).c_str(), &error);
    ASSERT_NE(file, nullptr);
    HandleClose(file);
}

}  // namespace
