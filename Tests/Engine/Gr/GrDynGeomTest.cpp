// Dynamic geometry and dynasets as the back ends see them through callback
// slots 10 to 13, and the group bookkeeping the scene code builds on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Engine/Gr/Private/GrDynGeom.h"
#include "Engine/Gr/Private/GrViewState.h"
#include "GrTestDevice.h"

namespace {

// The view state of the current transforms, on a device of its own.
class TestViewState {
public:
    u32 GetId() const { return m_state->GetId(); }
    const GrViewState* Get() const { return m_state; }

private:
    GrTestDevice m_device;
    // Members are built in the order they are declared, so m_device exists by the time this call
    // asks for the view state. Keep the two in this order.
    GrViewState* m_state = GrTransGetViewState();
};

// An id object of another type.
class OtherIdObject : public CIGrIdObject {
public:
    // Registering under a type that is not geometry gives the object a valid id that the type
    // check in the geometry lookup still has to turn down.
    OtherIdObject() { IGrIdRegister(this, DDI_ID_PERF_GRAPH); }
};

// A member of the family that records what slot 13 hands it.
class TestGeometry : public CIGrDynGeometry {
public:
    using CIGrDynGeometry::CIGrDynGeometry;
    u32 GetVertexFvf() override { return GR_FVF_POSITION; }
    // Records its arguments and writes neither vertices nor indices, which is why a test may pass
    // null buffers together with counts above zero.
    void OutputVertices(u32 vertexCount, void*, u32, u32 indexCount, u16*, const GrMatrix* transforms,
                        const void* viewData, u32* outFlag, u32 extra) override {
        seenCounts[0] = vertexCount;
        seenCounts[1] = indexCount;
        seenTransforms = transforms;
        seenViewData = viewData;
        seenExtra = extra;
        *outFlag = 1;
    }
    // Slot 13 hands over 4 vertices in the test below although this returns 0: the base does not
    // compare the two counts, whereas a dynaset stops on a difference.
    u32 GetVertexCount() override { return 0; }

    u32 seenCounts[2] = {};
    const GrMatrix* seenTransforms = nullptr;
    const void* seenViewData = nullptr;
    u32 seenExtra = 0;
};

// The cast is unchecked, so pass handles made by GrDynasetCreate. The pointer holds no reference:
// closing the last handle ends the object even after this call.
CIGrDynaset* ObjectOf(HGrDynaset dynaset) {
    return static_cast<CIGrDynaset*>(HandleGetObject(dynaset, GR_KEY_DYNASET));
}

const GrDdiCallbacks& Ddi() {
    return *IGrDdiCallbacks();
}

TEST(GrDynaset, BackEndPullsTheLastLockedVerticesAndIndices) {
    HGrDynaset dynaset = GrDynasetCreate(GR_FVF_XYZ_TEX1, 0);
    // Back ends know the object by this id and not by its handle. It is read up front because the
    // test still needs it after the handle is closed.
    u32 id = ObjectOf(dynaset)->GetId();
    TestViewState view;

    EXPECT_EQ(Ddi().GeometryGetVertexFvf(id), GR_FVF_XYZ_TEX1);
    EXPECT_EQ(Ddi().GeometryGetVertexCount(id), 0u) << "never locked";
    EXPECT_EQ(Ddi().GeometryGetIndexCount(id), 0u);
    u32 outFlag = 7;
    // A dynaset that was never locked accepts null buffers as long as both counts are 0. The flag
    // starts at 7 so that the 0 expected afterwards must have been written by the call.
    Ddi().GeometryOutput(0, nullptr, GR_FVF_XYZ_TEX1, 0, nullptr, id, view.GetId(), nullptr, &outFlag, 0);
    EXPECT_EQ(outFlag, 0u);

    float vertices[3][5];
    // Fifteen distinct values fill three vertices of five floats, a position and one texture set:
    // i = 7 lands in vertices[1][2] as 3.5. A swapped or shifted float would show in the
    // comparison.
    for (int i = 0; i < 15; ++i)
        vertices[i / 5][i % 5] = (float)i * 0.5f;
    // The lock sets the count and returns the storage to fill; the matching unlock closes the
    // bracket and takes the bounds of what was written.
    std::memcpy(GrDynasetLockVertices(dynaset, 3), vertices, sizeof vertices);
    const float lo[3] = {-1, -2, -3}, hi[3] = {1, 2, 3};
    GrDynasetUnlockVertices(dynaset, lo, hi);
    const u16 indices[] = {0, 1, 2, 2, 1, 0};
    std::memcpy(GrDynasetLockIndices(dynaset, 6), indices, sizeof indices);
    GrDynasetUnlockIndices(dynaset);

    ASSERT_EQ(Ddi().GeometryGetVertexCount(id), 3u);
    ASSERT_EQ(Ddi().GeometryGetIndexCount(id), 6u);
    // The vertices take 3 * 20 = 60 bytes, and 4 guard bytes follow. The index buffer likewise has
    // a seventh entry that must keep its fill value.
    std::vector<u8> outVertices(sizeof vertices + 4, 0xCD);
    std::vector<u16> outIndices(7, 0xCDCD);
    Ddi().GeometryOutput(3, outVertices.data(), GR_FVF_XYZ_TEX1, 6, outIndices.data(), id, view.GetId(), nullptr,
                         &outFlag, 0);
    EXPECT_EQ(std::memcmp(outVertices.data(), vertices, sizeof vertices), 0);
    EXPECT_EQ(outVertices[sizeof vertices], 0xCD) << "nothing past the vertices";
    EXPECT_EQ(std::vector<u16>(outIndices.begin(), outIndices.begin() + 6), std::vector<u16>(indices, indices + 6));
    EXPECT_EQ(outIndices[6], 0xCDCD);
    EXPECT_EQ(outFlag, 0u) << "dynaset vertices are never pre-transformed";

    const GrBound& bound = ObjectOf(dynaset)->GetBound();
    // The extent is half the box size: z runs from -3 to 3, which gives 3 and not 6.
    EXPECT_EQ(bound.m_boxExtent.z, 3.0f);
    HandleClose(dynaset);
    EXPECT_FALSE(IGrIdExists(DDI_ID_GEOMETRY, id)) << "the last handle takes the id with it";
}

TEST(GrDynGeometry, OutputHandsOnTheViewStateDataTransformsAndExtraWord) {
    TestGeometry geometry(0);
    TestViewState view;
    // The matrix contents do not matter here, since the test compares the pointer that arrives and
    // not the values behind it.
    GrMatrix matrices[2] = {};
    u32 outFlag = 0;
    Ddi().GeometryOutput(4, nullptr, GR_FVF_POSITION, 6, nullptr, geometry.GetId(), view.GetId(), matrices, &outFlag,
                         0x1234);
    EXPECT_EQ(geometry.seenCounts[0], 4u);
    EXPECT_EQ(geometry.seenCounts[1], 6u);
    EXPECT_EQ(geometry.seenTransforms, matrices);
    EXPECT_EQ(geometry.seenViewData, GrTransViewStateGetView(view.Get())) << "the view of the draw's view state";
    EXPECT_EQ(geometry.seenExtra, 0x1234u);
    EXPECT_EQ(outFlag, 1u) << "a member may report pre-transformed vertices";
    EXPECT_EQ(Ddi().GeometryGetIndexCount(geometry.GetId()), 0u) << "the base has no indices";
    EXPECT_EQ(geometry.GetQuery(), 0u);
}

TEST(GrDynGeometry, BoundsBeyondAMillionClearTheBound) {
    // The limit itself is still accepted. The nextafter case below uses the next float above it,
    // 1000000.0625, to pin the comparison to exactly that edge.
    const float big = 2000000.0f, limit = 1000000.0f, nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float lo[3], hi[3];
        bool box;
    };
    const Case cases[] = {
        {{-1, -1, -1}, {3, 1, 1}, true},
        {{-limit, -limit, -limit}, {limit, limit, limit}, true},
        {{0, 0, 0}, {1, 1, big}, false},
        {{0, -big, 0}, {1, 1, 1}, false},
        {{0, 0, 0}, {std::nextafter(limit, big), 1, 1}, false},
        {{nan, 0, 0}, {1, 1, 1}, false},
        {{0, 0, 0}, {1, nan, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lo[0] << " " << c.lo[1] << " " << c.hi[0] << " " << c.hi[1] << " "
                                        << c.hi[2]);
        TestGeometry geometry(0);
        const float seed[3] = {5, 5, 5}, seed2[3] = {7, 7, 7};
        // A valid box goes in first, so a refused box has to clear the bound; leaving the earlier
        // one in place would fail the comparison.
        geometry.SetBounds(seed, seed2);
        geometry.SetBounds(c.lo, c.hi);
        const GrBound& b = geometry.GetBound();
        GrBound expected = {};
        if (c.box)
            expected.SetBox({c.lo[0], c.lo[1], c.lo[2]}, {c.hi[0], c.hi[1], c.hi[2]});
        // The comparison is bitwise, so the expected bound starts zeroed and, for an accepted box,
        // goes through the same SetBox to get identical rounding.
        EXPECT_EQ(std::memcmp(&b, &expected, sizeof b), 0);
        if (!c.box) {
            EXPECT_EQ(b.m_sphereRadius, 0.0f);
        }
    }
}

TEST(GrDynGeometry, GroupsTransformListAndTransformCount) {
    struct Case {
        const char* name;
        u32 groupCount;
        std::vector<u32> counts;  // empty: none given
        u32 listLength;
        std::vector<u32> list;    // empty: none given
        // Without counts each group gets one transform, and the list is as long as the counts add
        // up to: {2, 3} needs 5 entries.
        std::vector<u32> wantCounts, wantList;
        // One more than the highest index in the list, not the number of entries: {4, 1, 2} gives
        // 5, and a padded {6, 0, 0} gives 7.
        u32 wantTransformCount;
    };
    const Case cases[] = {
        {"no groups count as one", 0, {}, 0, {}, {1}, {0}, 1},
        {"one transform per group", 3, {}, 3, {4, 1, 2}, {1, 1, 1}, {4, 1, 2}, 5},
        {"short list is padded with zeros", 3, {}, 1, {6}, {1, 1, 1}, {6, 0, 0}, 7},
        {"given counts and a longer list", 2, {2, 3}, 5, {0, 1, 9, 3, 2}, {2, 3}, {0, 1, 9, 3, 2}, 10},
        {"no list", 2, {1, 2}, 3, {}, {1, 2}, {0, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Null stands for "not given" in both array arguments. The list length is still passed on
        // its own, as in the last case with length 3 and no list.
        TestGeometry geometry(c.groupCount, c.counts.empty() ? nullptr : c.counts.data(), c.listLength,
                              c.list.empty() ? nullptr : c.list.data());
        ASSERT_EQ(geometry.GetGroupCount(), (u32)c.wantCounts.size());
        const u32 *counts, *list;
        geometry.GetGroupTransforms(&counts, &list);
        EXPECT_EQ(std::vector<u32>(counts, counts + c.wantCounts.size()), c.wantCounts);
        EXPECT_EQ(std::vector<u32>(list, list + c.wantList.size()), c.wantList);
        EXPECT_EQ(geometry.GetTransformCount(), c.wantTransformCount);

        const float lo[3] = {0, 0, 0}, hi[3] = {2, 2, 2};
        geometry.SetBounds(lo, hi);
        // One element more than there are groups; its radius of -1, which no real sphere has,
        // shows whether the call writes too far.
        std::vector<GrBound> bounds(geometry.GetGroupCount() + 1);
        bounds.back().m_sphereRadius = -1;
        geometry.GetGroupBounds(bounds.data());
        // The base has no finer bounds, so each group receives the bound of the whole object.
        for (u32 g = 0; g < geometry.GetGroupCount(); ++g)
            EXPECT_EQ(bounds[g].m_sphereRadius, geometry.GetBound().m_sphereRadius);
        EXPECT_EQ(bounds.back().m_sphereRadius, -1.0f) << "one bound per group, no more";
    }
    // The constructor with one argument takes a transform index and not a group count, so 5 means
    // one group that needs transforms 0 to 5.
    TestGeometry single(5);
    EXPECT_EQ(single.GetTransformCount(), 6u) << "a one-group object uses its transform index";
}

TEST(GrDynaset, StorageOnlyGrowsAndSetIndicesZeroFreesIt) {
    HGrDynaset dynaset = GrDynasetCreate(GR_FVF_POSITION | GR_FVF_DIFFUSE, 0);
    CIGrDynaset* object = ObjectOf(dynaset);
    const float zero[3] = {};
    void* first = GrDynasetLockVertices(dynaset, 100);
    GrDynasetUnlockVertices(dynaset, zero, zero);
    u32 alloc = object->GetVertexAlloc();
    // The allocation is measured in bytes: a position and a diffuse word take 16, times 100
    // vertices.
    EXPECT_GE(alloc, 1600u);
    // Locking 10 and then 100 vertices shrinks the count and grows it again inside the same
    // storage, so neither the address nor the allocation may change.
    for (u32 count : {10u, 100u}) {
        EXPECT_EQ(GrDynasetLockVertices(dynaset, count), first);
        GrDynasetUnlockVertices(dynaset, zero, zero);
        EXPECT_EQ(object->GetVertexCount(), count);
        EXPECT_EQ(object->GetVertexAlloc(), alloc);
    }

    const u16 indices[] = {3, 2, 1};
    GrDynasetSetIndices(dynaset, 3, indices);
    EXPECT_EQ(object->GetIndexCount(), 3u);
    // A smaller lock lowers the index count from 3 to 1, just as it does for vertices.
    GrDynasetLockIndices(dynaset, 1);
    GrDynasetUnlockIndices(dynaset);
    EXPECT_EQ(object->GetIndexCount(), 1u);
    GrDynasetSetIndices(dynaset, 0, nullptr);
    EXPECT_EQ(object->GetIndexCount(), 0u);
    EXPECT_EQ(object->GetIndexAlloc(), 0u) << "the storage is freed";
    HandleClose(dynaset);
}

using GrDynasetDeath = testing::Test;

TEST(GrDynasetDeath, BrokenLockBracketsAndCountsStop) {
    HGrDynaset dynaset = GrDynasetCreate(GR_FVF_POSITION, 0);
    u32 id = ObjectOf(dynaset)->GetId();
    TestViewState view;
    const float zero[3] = {};
    u32 outFlag;
    // EXPECT_DEATH runs its statement in a child process, so a broken call leaves the dynaset of
    // this process as it was. The plain calls in between are what move its state forward.
    EXPECT_DEATH(GrDynasetUnlockVertices(dynaset, zero, zero), "m_verticesLocked");
    EXPECT_DEATH(GrDynasetUnlockIndices(dynaset), "m_indicesLocked");
    GrDynasetLockVertices(dynaset, 2);
    EXPECT_DEATH(GrDynasetLockVertices(dynaset, 2), "!m_verticesLocked");
    // Vertices and indices have separate locks, so this one succeeds while the vertices are still
    // locked.
    GrDynasetLockIndices(dynaset, 3);
    EXPECT_DEATH(GrDynasetLockIndices(dynaset, 3), "!m_indicesLocked");
    GrDynasetUnlockVertices(dynaset, zero, zero);
    GrDynasetUnlockIndices(dynaset);
    float vertices[6];
    u16 indices[3];
    // The dynaset now holds 2 positions and 3 indices. This call and the three after it get one
    // argument wrong each: format, index count, vertex count and view state id.
    EXPECT_DEATH(Ddi().GeometryOutput(2, vertices, GR_FVF_XYZ_TEX1, 3, indices, id, view.GetId(), nullptr, &outFlag,
                                      0),
                 "vertexFvf == m_vertexFvf");
    EXPECT_DEATH(Ddi().GeometryOutput(2, vertices, GR_FVF_POSITION, 2, indices, id, view.GetId(), nullptr, &outFlag,
                                      0),
                 "indexCount == m_index.Count\\(\\)");
    EXPECT_DEATH(Ddi().GeometryOutput(1, vertices, GR_FVF_POSITION, 3, indices, id, view.GetId(), nullptr, &outFlag,
                                      0),
                 "vertexCount == m_vertexCount");
    EXPECT_DEATH(Ddi().GeometryOutput(2, vertices, GR_FVF_POSITION, 3, indices, id, id + 50, nullptr, &outFlag, 0),
                 "m_refArray");
    // A group must have at least one transform; the second group here has none, and the
    // constructor stops on it.
    const u32 zeroCount[] = {1, 0};
    EXPECT_DEATH(TestGeometry(2, zeroCount, 2, nullptr), "m_groupTransformCount\\[group\\]");
    HandleClose(dynaset);
}

TEST(GrDynasetDeath, AHandleOnAnotherIdTypeStops) {
    // The name and key are those of a dynaset, so the handle lookup succeeds and it is left to the
    // id type check to notice the wrong object.
    HHandle wrong = HandleCreate(new OtherIdObject, "HGrDynaset", GR_KEY_DYNASET, nullptr, nullptr);
    EXPECT_DEATH(GrDynasetUnlockIndices(wrong), "ptr->m_type == type");
    HandleClose(wrong);
    EXPECT_DEATH(Ddi().GeometryGetVertexFvf(100), "m_refArray") << "an id no geometry holds";
}

}  // namespace
