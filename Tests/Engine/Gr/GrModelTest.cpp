// Models: creation, duplicates, the setters and queueing into the sort
// buckets, on real geometry sets, materials and view states. The bucket
// golden is under Golden/; run with OV_WRITE_GOLDEN=1 to write it anew.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/Private/GrGeoset.h"
#include "Engine/Gr/Private/GrMaterial.h"
#include "Engine/Gr/Private/GrModel.h"
#include "Engine/Gr/Private/GrViewState.h"
#include "GrSceneTestUtil.h"
#include "GrTestGolden.h"

namespace {

// Builds models out of one-triangle geometry sets and plain colour materials, changes them through
// the public calls and reads the outcome from the resolved objects. Material holds the few values
// a test varies; MakeMaterial and MakeModel turn them into handles, and Queue sends a model into
// the sort buckets, which Queued reduces to comparable numbers. Queueing also takes a reference on
// the model that lasts until the device's render queue is released, and while it is held the model
// must not be closed or given another material.
struct Material {
    u32 sortOrder = 2;
    bool translucent = false;
    u32 texTransforms = 0;  // texture transforms its shader reads
    u32 texCoords = 1;      // texture sets it reads
};

// A new fixture object is made for each test, so the buckets and costs start empty. Within a test
// the costs are not reset by Queue and keep adding up.
class GrModel : public GrSceneTest {
protected:
    HGrMaterial MakeMaterial(const Material& m) {
        // Each material gets a texture of a colour not used before in the test, so no two
        // materials ask for the same one.
        ++nextColor;
        HGrTexture texture = Keep(GrTextureCreateColor(&nextColor));
        const u32 op = m.translucent ? GR_TEXOP_BLEND : GR_TEXOP_LOAD;
        const u32 texFlags = m.texTransforms ? (u32)GR_TEXFLAG_TRANSFORM : 0u;
        // The struct holds counts, the material takes the highest index: 1 texture set becomes
        // index 0, 3 transforms become index 2, and a count of 0 becomes -1 for none.
        const int texArray = (int)m.texCoords - 1;
        const int texTransform = (int)m.texTransforms - 1;
        return Keep(GrMaterialCreate(1, &texture, &op, &texFlags, &texArray, &texTransform, 0, m.sortOrder));
    }
    // One submodel per material, each a triangle at its depth; the view
    // state bound and world transform 0 the identity.
    HGrModel MakeModel(const std::vector<Material>& materials, const std::vector<float>& depths,
                       const u32* colors = nullptr) {
        // The inputs run in parallel: depths, and colors when given, need an entry for each
        // material, as they are read by the same index.
        std::vector<HGrGeoset> geometry;
        std::vector<HGrMaterial> handlesOfMaterials;
        for (size_t i = 0; i < materials.size(); ++i) {
            geometry.push_back(Triangle(0, 0, depths[i]));
            handlesOfMaterials.push_back(MakeMaterial(materials[i]));
        }
        HGrModel model = Keep(GrModelCreate((u32)materials.size(), geometry.data(), handlesOfMaterials.data(),
                                            nullptr, colors));
        GrModelSetTransform(model, 0);
        GrModelAttachViewState(model);
        return model;
    }
    static CIGrModel* Of(HGrModel model) { return IGrModelResolve(model); }

    // Queues the model into fresh buckets; the queue holds it until TearDown.
    void Queue(HGrModel model, u32 flags = 0) {
        // The buckets belong to the test and would otherwise still list the submodels of an
        // earlier call. Emptying them does not give back the references that call took.
        for (TGrowArray<GrSubmodel*>& bucket : buckets)
            bucket.Shrink(0);
        IGrModelQueueRender(deviceId, Of(model), costs, 0xFFFFFFFF, flags, buckets);
    }
    // Reads the buckets in sort order and each bucket in queueing order, giving 502 for submodel 2
    // in sort order 5. The model is not part of the number, so this suits tests that queue a
    // single model.
    std::vector<u32> Queued() const {
        std::vector<u32> out;
        for (u32 sort = 0; sort < GR_SORTS; ++sort)
            for (const GrSubmodel* submodel : buckets[sort])
                out.push_back(sort * 100 + submodel->index);
        return out;
    }

    u32 nextColor = 0xFF102030;
    float costs[GR_MODEL_LAYERS] = {};
    TGrowArray<GrSubmodel*> buckets[GR_SORTS];
};

TEST_F(GrModel, CreationTakesReferencesAndTheMaterialsDrawValues) {
    const u32 colors[2] = {0x11223344, 0xFFAABBCC};
    // The second material differs from the defaults in sort order and transform count, so values
    // taken from the wrong material would show.
    HGrModel model = MakeModel({{}, {.sortOrder = 7, .translucent = true, .texTransforms = 3}}, {10, 20}, colors);
    CIGrModel* object = Of(model);
    ASSERT_EQ(IGrModelGetSubmodelCount(object), 2u);
    for (u32 i = 0; i < 2; ++i) {
        const GrSubmodel* submodel = IGrModelGetSubmodel(object, i);
        EXPECT_EQ(submodel->modelId, object->GetId());
        EXPECT_EQ(submodel->index, i);
        EXPECT_EQ(submodel->dynasetId, (u32)DDI_INVALID_ID);
        EXPECT_EQ(submodel->geosetId, submodel->geoset->GetId());
        EXPECT_EQ(submodel->pickGeoset, submodel->geoset);
        // No view is recorded at creation; queueing fills it in.
        EXPECT_EQ(submodel->viewId, (u32)DDI_INVALID_ID);
        EXPECT_EQ(submodel->color, colors[i]);
        EXPECT_EQ(submodel->enabled, 1u);
        // The handle and the model's draw and pick references.
        EXPECT_EQ(submodel->geoset->m_refCount.load(), 3u);
    }
    EXPECT_EQ(IGrModelGetSubmodel(object, 1)->sortOrder, 7u);
    u32 count;
    const GrMatrix* data;
    IGrModelGetTexTransforms(object, &count, &data);
    EXPECT_EQ(count, 3u) << "the largest count of the materials";
    IGrModelGetTexTransforms2(object, &count, &data);
    EXPECT_EQ(count, 0u) << "no material reads the second transforms";
    EXPECT_EQ(IGrModelGetDebugId(object), 0u);
    GrModelSetDebugId(model, 0x67726D64);
    // The driver side knows a model by its id alone, so the debug id must also be reachable that
    // way and not just through the object.
    EXPECT_EQ(IGrDdiCallbacks()->ModelGetDebugId(object->GetId()), 0x67726D64u);
}

TEST_F(GrModel, AlphaReplacesOnlyTheTopByteOfEveryColour) {
    const u32 colors[2] = {0x11223344, 0xFFAABBCC};
    HGrModel model = MakeModel({{}, {}}, {10, 10}, colors);
    // 0x11223344 becomes 0x80223344: the old alpha is replaced and not multiplied, and the other
    // three bytes stay.
    GrModelSetAlpha(model, 0x80);
    EXPECT_EQ(IGrModelGetSubmodel(Of(model), 0)->color, 0x80223344u);
    EXPECT_EQ(IGrModelGetSubmodel(Of(model), 1)->color, 0x80AABBCCu);
    const u32 blue = 0xFF0000FF;
    // The colour setter writes all four bytes, alpha included, and touches the named submodel
    // alone.
    GrModelSetSubmodelColor(model, 1, &blue);
    EXPECT_EQ(IGrModelGetSubmodel(Of(model), 0)->color, 0x80223344u);
    EXPECT_EQ(IGrModelGetSubmodel(Of(model), 1)->color, blue);
}

TEST_F(GrModel, ConstantsStaySortedAndAnEqualIdIsOverwritten) {
    HGrModel model = MakeModel({{}}, {10});
    float write = 0;
    // The ids come out of order and 5 comes twice. The last component counts the writes from 1 to
    // 5, so it tells which write of id 5 survived.
    for (u32 id : {5u, 1u, 9u, 3u, 5u}) {
        const float value[4] = {(float)id, 0, 0, ++write};
        GrModelSetSubmodelConstant(model, 0, id, value);
    }
    const TGrowArray<GrSubmodelConstant>& constants = IGrModelGetSubmodel(Of(model), 0)->constants;
    // Five writes with four different ids: the repeated one must not add an entry.
    ASSERT_EQ(constants.Count(), 4u);
    const u32 ids[4] = {1, 3, 5, 9};
    for (u32 i = 0; i < 4; ++i) {
        EXPECT_EQ(constants[i].id, ids[i]);
        EXPECT_EQ(constants[i].value[0], (float)ids[i]);
    }
    EXPECT_EQ(constants[2].value[3], 5.0f) << "the second write of id 5 holds";
}

TEST_F(GrModel, TextureTransformsGrowZeroFilledToTheIndexStored) {
    HGrModel model = MakeModel({{}}, {10});
    const float offset[3] = {0.25f, 0.5f, 0};
    GrTransIdentity(GR_TRANSFORM_TEXTURE);
    GrTransTranslate(GR_TRANSFORM_TEXTURE, offset);
    // Stores the current texture transform at index 3, so the list has to grow to four entries.
    // The gap below it holds zeros, not identities, so an index that was never set does not act as
    // a neutral transform.
    GrModelSetTexTransform(model, 3);
    u32 count;
    const GrMatrix* data;
    IGrModelGetTexTransforms(Of(model), &count, &data);
    ASSERT_EQ(count, 4u);
    const GrMatrix zero = {};
    for (u32 i = 0; i < 3; ++i)
        EXPECT_EQ(std::memcmp(&data[i], &zero, sizeof zero), 0) << i;
    EXPECT_EQ(std::memcmp(&data[3], GrTransGetMatrix(GR_TRANSFORM_TEXTURE), sizeof(GrMatrix)), 0);
    // The second list has a length of its own: storing at index 0 gives one entry, while the first
    // list holds four.
    GrModelSetTexTransform2(model, 0);
    IGrModelGetTexTransforms2(Of(model), &count, &data);
    EXPECT_EQ(count, 1u);
}

TEST_F(GrModel, GeometryChangesKeepTheWorldTransforms) {
    HGrModel model = MakeModel({{}}, {10});
    const float offset[3] = {3, 4, 5};
    GrTransTranslate(GR_TRANSFORM_WORLD, offset);
    GrModelSetTransform(model, 0);
    // Copied by value, since the calls below overwrite the current world matrix that the pointer
    // leads to.
    const GrMatrix placed = *GrTransGetMatrix(GR_TRANSFORM_WORLD);
    HGrGeoset other = Triangle(1, 1, 30);
    GrModelSetGeoset(model, 0, other);
    EXPECT_EQ(IGrModelGetSubmodel(Of(model), 0)->geosetId, IGrGeosetResolve(other)->GetId());
    // Resetting the current matrix first makes sure that the comparison sees what the model loads
    // and not what was left there.
    GrTransIdentity(GR_TRANSFORM_WORLD);
    GrModelLoadTransform(model, 0);
    EXPECT_EQ(std::memcmp(GrTransGetMatrix(GR_TRANSFORM_WORLD)->m, placed.m, sizeof placed.m), 0);
    const HGrGeoset again[1] = {Triangle(2, 2, 40)};
    // Replacing the whole list of sets goes through another call than replacing one, and has to
    // keep the stored transforms as well.
    GrModelSetGeosets(model, 1, again);
    GrTransIdentity(GR_TRANSFORM_WORLD);
    GrModelLoadTransform(model, 0);
    EXPECT_EQ(std::memcmp(GrTransGetMatrix(GR_TRANSFORM_WORLD)->m, placed.m, sizeof placed.m), 0);
}

TEST_F(GrModel, ADuplicateSharesGeometryButStartsWithoutLayerOrDebugId) {
    const u32 colors[1] = {0x40506070};
    HGrModel model = MakeModel({{}}, {10}, colors);
    // Layer 5 and debug id 7 are set so that zeros in the copy mean they were dropped, not that
    // they were never there.
    GrModelSetLayer(model, 5);
    GrModelSetDebugId(model, 7);
    const float value[4] = {1, 2, 3, 4};
    GrModelSetSubmodelConstant(model, 0, 8, value);
    HGrModel copy = Keep(GrModelDuplicate(model));
    CIGrModel* object = Of(copy);
    EXPECT_EQ(object->m_layer, 0u);
    EXPECT_EQ(IGrModelGetDebugId(object), 0u);
    const GrSubmodel* from = IGrModelGetSubmodel(Of(model), 0);
    const GrSubmodel* to = IGrModelGetSubmodel(object, 0);
    EXPECT_EQ(to->modelId, object->GetId());
    EXPECT_NE(to->modelId, from->modelId);
    EXPECT_EQ(to->geoset, from->geoset);
    // 1 for the handle, 2 for the draw and pick references of the original and 2 for those of the
    // copy. The geometry itself is not copied.
    EXPECT_EQ(to->geoset->m_refCount.load(), 5u) << "handle, two of each model";
    EXPECT_EQ(to->color, colors[0]);
    ASSERT_EQ(to->constants.Count(), 1u);
    EXPECT_NE(to->constants.Ptr(), from->constants.Ptr()) << "copied, not shared";
    // The copy keeps the view state of the original, so it needs no attach call of its own.
    EXPECT_EQ(object->m_frustum, Of(model)->m_frustum);
}

TEST_F(GrModel, RenderFlagsSelectSortOrders) {
    // Submodels in sort orders 2, 16, 5 and 16.
    HGrModel model = MakeModel({{.sortOrder = 2},
                                {.sortOrder = 16, .translucent = true},
                                {.sortOrder = 5, .translucent = true},
                                {.sortOrder = 16, .translucent = true}},
                               {10, 10, 10, 10});
    struct Case {
        u32 flags;
        std::vector<u32> queued;  // sort order x 100 + submodel
    };
    // Without flags sort order 16 is left out, so it has to be asked for by its own flag. That
    // flag also wins over the last combination: skipping groups 1 to 3 takes nothing away from
    // group 16.
    const Case cases[] = {
        {0, {200, 502}},
        {GR_RENDER_GROUP_16_ONLY, {1601, 1603}},
        {GR_RENDER_ONLY_GROUPS_1_TO_3, {200}},
        {GR_RENDER_SKIP_GROUPS_1_TO_3, {502}},
        {GR_RENDER_GROUP_16_ONLY | GR_RENDER_SKIP_GROUPS_1_TO_3, {1601, 1603}},
    };
    for (const Case& c : cases) {
        Queue(model, c.flags);
        EXPECT_EQ(Queued(), c.queued) << "flags 0x" << std::hex << c.flags;
    }
    // Each queueing adds one reference, even for a model that is already queued, and the release
    // below drops all five at once.
    EXPECT_EQ(Of(model)->m_renderRefCount, (u32)std::size(cases));
    IGrModelReleaseRenderQueue(deviceId);
    EXPECT_EQ(Of(model)->m_renderRefCount, 0u);
    // A device id without a queue has to be accepted and do nothing.
    IGrModelReleaseRenderQueue(deviceId + 100);  // a queue never made
}

TEST_F(GrModel, ASubmodelOfAMaterialNotReadyIsNotQueuedButTheModelIsHeld) {
    HGrModel model = MakeModel({{}, {}}, {10, 10});
    CIGrMaterial* material = IGrModelGetSubmodel(Of(model), 1)->material;
    // Marks the material as not ready by hand. Queueing reads the flag at the time of the call, so
    // it can be set back right afterwards.
    material->m_valid = false;
    // The counters may already hold work from the running period, so the checks below compare the
    // increase and not the value.
    const u32 parts = GrPerfGetCounter(GR_COUNTER_PARTS_DRAWN, GR_PERIOD_CURRENT);
    const u32 triangles = GrPerfGetCounter(GR_COUNTER_TRIANGLES, GR_PERIOD_CURRENT);
    Queue(model);
    material->m_valid = true;
    EXPECT_EQ(Queued(), (std::vector<u32>{200}));
    // The reference is per model, not per submodel: it is taken although one of the two was left
    // out.
    EXPECT_EQ(Of(model)->m_renderRefCount, 1u);
    EXPECT_EQ(GrPerfGetCounter(GR_COUNTER_PARTS_DRAWN, GR_PERIOD_CURRENT), parts + 1);
    EXPECT_EQ(GrPerfGetCounter(GR_COUNTER_TRIANGLES, GR_PERIOD_CURRENT), triangles + 1);
    // The model is in layer 0, and the submodel that was skipped adds nothing to that layer's
    // cost.
    EXPECT_EQ(costs[0], 1.0f);
}

TEST_F(GrModel, HiddenCulledAndMaskedOutSubmodelsAreNotQueued) {
    // Behind the camera, past the far plane, disabled, and a visible one.
    HGrModel model = MakeModel({{}, {}, {}, {}}, {-10, 2000, 10, 10});
    // Submodel 2 would be visible at depth 10; hiding it leaves submodel 3, which has the same
    // depth and so shows that the flag made the difference.
    GrModelSetSubmodelVisible(model, 2, 0);
    Queue(model);
    EXPECT_EQ(Queued(), (std::vector<u32>{203}));
    const GrSubmodel* queued = buckets[2][0];
    EXPECT_GT(queued->depth, 0.0f);
    // The view whose frustum culled the submodel is noted in it while queueing; before that the id
    // is invalid.
    EXPECT_EQ(queued->viewId, Of(model)->m_frustum->GetId());
    // A layer outside the mask holds the model but queues nothing.
    GrModelSetLayer(model, 3);
    for (TGrowArray<GrSubmodel*>& bucket : buckets)
        bucket.Shrink(0);
    // The mask has one bit per layer: ~(1 << 3) is 0xFFFFFFF7, with bit 3 for this model's layer
    // cleared. Queue is bypassed because it passes a full mask.
    IGrModelQueueRender(deviceId, Of(model), costs, ~(1u << 3), 0, buckets);
    EXPECT_EQ(Queued(), std::vector<u32>{});
    // One reference from each of the two calls, so a model that is masked out still has to be
    // released before it can be closed.
    EXPECT_EQ(Of(model)->m_renderRefCount, 2u);
}

TEST_F(GrModel, BucketsHoldSubmodelsInModelOrderWithTheirDepths) {
    // Three models, submodels in several sort orders at several depths; the
    // buckets list them in queueing order, model by model.
    const Material opaque1 = {.sortOrder = 1}, opaque2 = {.sortOrder = 2}, state = {.sortOrder = 13};
    const Material blend = {.sortOrder = 8, .translucent = true}, last = {.sortOrder = 15, .translucent = true};
    const HGrModel models[3] = {
        MakeModel({opaque2, blend, opaque1}, {50, 20, 5}),
        MakeModel({blend, state, last, opaque2}, {100, 30, 40, 700}),
        MakeModel({opaque1, blend}, {1, 999}),
    };
    // The log names models by these ids, because the ids handed out at run time may change from
    // run to run and would break the golden.
    for (u32 i = 0; i < 3; ++i)
        GrModelSetDebugId(models[i], 0x100 + i);
    for (TGrowArray<GrSubmodel*>& bucket : buckets)
        bucket.Shrink(0);
    // The buckets are emptied once before the loop and not between models, so the three models
    // gather in the same ones.
    for (HGrModel model : models)
        IGrModelQueueRender(deviceId, Of(model), costs, 0xFFFFFFFF, 0, buckets);
    std::string log;
    for (u32 sort = 0; sort < GR_SORTS; ++sort) {
        if (!buckets[sort].Count())
            continue;
        log += "bucket " + std::to_string(sort) + ":";
        // An entry reads model.submodel@depth. Bucket 1 starts with 100.2, the third submodel of
        // the first model, followed by 102.0. Nothing is sorted by depth at this stage, so the
        // order depends on the queueing alone.
        for (const GrSubmodel* submodel : buckets[sort]) {
            char entry[64];
            std::snprintf(entry, sizeof entry, " %x.%u@%.5f", IGrModelGetDebugId(IGrModelFromId(submodel->modelId)),
                          submodel->index, submodel->depth);
            log += entry;
        }
        log += "\n";
    }
    char totals[64];
    std::snprintf(totals, sizeof totals, "cost %.0f\n", costs[0]);
    log += totals;
    ExpectGolden("ModelQueueBuckets", log);
}

TEST_F(GrModel, MergedModelsPlaceEachSetAndFillTheTextureSetsByMode) {
    // A set with its own texture set 0 and one without; the material reads
    // one set and modes 0x21 ask for set 0 from the placement, set 1 zero.
    const HGrGeoset sets[2] = {Triangle(0, 0, 0, GR_FVF_POSITION | GR_FVF_TEXCOORDS(1)),
                               Triangle(0, 0, 0, GR_FVF_POSITION)};
    HGrMaterial material = MakeMaterial({});
    // The rows are grouped by axis and then by set: the fourth elements place the first set at (5,
    // 6, 0) and the second at (7, 8, 0).
    const float xWorld[2][4] = {{1, 0, 0, 5}, {1, 0, 0, 7}};
    const float yWorld[2][4] = {{0, 1, 0, 6}, {0, 1, 0, 8}};
    const float zWorld[2][4] = {{0, 0, 1, 0}, {0, 0, 1, 0}};
    const Vec3 xTexture[2] = {{1, 0, 0}, {1, 0, 0}};
    const Vec3 yTexture[2] = {{0, 1, 0}, {0, 1, 0}};
    HGrModel model = Keep(GrModelCreateWithTransforms(2, sets, material, xWorld, yWorld, zWorld, xTexture, yTexture,
                                                      0x21));
    // Two sets go in and one submodel comes out, since they share the material and are merged into
    // a single geometry set.
    ASSERT_EQ(IGrModelGetSubmodelCount(Of(model)), 1u);
    const CIGrGeoset* merged = IGrModelGetSubmodel(Of(model), 0)->geoset;
    const CIGrGeosetData* data = merged->GetData();
    // The merged format has normals and two texture sets although neither source has them, so both
    // sources are converted while merging.
    EXPECT_EQ(data->m_fvf, (u32)(GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_TEXCOORDS(2)));
    ASSERT_EQ(data->m_vertexCount, 6u);
    ASSERT_EQ(data->m_indices.Count(), 6u);
    EXPECT_EQ(data->m_indices[3], 3u) << "the second set's indices follow its vertices";
    const u32 stride = data->m_stride;
    // 12 bytes of position, 12 of normal and 2 * 8 of texture coordinates. Counted in floats, the
    // position starts at 0, the normal at 3, set 0 at 6 and set 1 at 8, which the indices below
    // rely on.
    ASSERT_EQ(stride, 40u);
    for (u32 v = 0; v < 6; ++v) {
        const float* vertex = (const float*)(data->m_vertices.Ptr() + (size_t)v * stride);
        const bool first = v < 3;
        // Taking off the placement leaves the x of the triangle's own corners, -1, 1 and 0, the
        // same for both sets.
        EXPECT_EQ(vertex[0] - (first ? 5.0f : 7.0f), (v % 3 == 0) ? -1.0f : (v % 3 == 1 ? 1.0f : 0.0f)) << v;
        // Set 0: the first set's own coordinates, the second set's placement.
        EXPECT_EQ(vertex[6], first ? (float)(10 + v) : 7.0f) << v;
        EXPECT_EQ(vertex[7], first ? (float)(20 + v) : 8.0f) << v;
        // Set 1: zero for both.
        EXPECT_EQ(vertex[8], 0.0f) << v;
        EXPECT_EQ(vertex[9], 0.0f) << v;
    }
}

using GrModelDeathTest = GrModel;

// The buckets hold bare pointers into the model's submodels, so closing it while queued would
// leave them dangling. Each death statement runs in a child process, so the model stays open here
// and can be used for the next step.
TEST_F(GrModelDeathTest, ClosingAModelThatIsQueuedOrCachedIsFatal) {
    HGrModel model = MakeModel({{}}, {10});
    Queue(model);
    EXPECT_DEATH(HandleClose(model), "Model closed while in render queue");
    // The queue reference has to go first, or the next close would stop with the queue message and
    // the cache check would not be reached.
    IGrModelReleaseRenderQueue(deviceId);
    GrModelCache(1, &model);
    EXPECT_DEATH(HandleClose(model), "Model closed while cached");
    GrModelUncache(1, &model);
    Queue(model);
    // Replacing the material is refused while queued, as the submodel already sits in the bucket
    // chosen by the old material's sort order.
    EXPECT_DEATH(GrModelSetMaterial(model, 0, MakeMaterial({})), "m_renderRefCount == 0");
}

}  // namespace
