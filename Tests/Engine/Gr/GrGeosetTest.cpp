// Geometry sets: layouts and group counting, transform lists, adoption, the
// refusal of bad data, index replacement as the back ends see it through
// slots 16 and 17, group bounds and model merging.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Engine/Gr/GrTestLog.h"
#include "Engine/Gr/Private/GrDynGeom.h"
#include "Engine/Gr/Private/GrGeoset.h"
#include "Engine/Gr/Private/GrMaterial.h"
#include "Fakes/FakeGrDdi.h"

namespace {

constexpr u32 FVF_PNT = GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_TEXCOORDS(1);  // 0x105
// The group number sits between position and normal: offsets 0, 12, 16 and 28, 36 bytes in all.
constexpr u32 FVF_PGNT = FVF_PNT | GR_FVF_GROUP;

// Vertices of FVF_PGNT: position (i, 2i, 3i), the group, normal, uv (i, -i).
std::vector<u8> GroupedVertices(const std::vector<u32>& groups) {
    // The fields are copied bytewise at the offsets of the layout. Positions that depend on the
    // vertex number let the bounds test tell which vertices were read.
    std::vector<u8> bytes(groups.size() * 36);
    for (u32 i = 0; i < groups.size(); ++i) {
        const float f = (float)i;
        const float position[3] = {f, 2 * f, 3 * f}, normal[3] = {0, 0, 1}, uv[2] = {f, -f};
        u8* v = &bytes[i * 36];
        std::memcpy(v, position, 12);
        std::memcpy(v + 12, &groups[i], 4);
        std::memcpy(v + 16, normal, 12);
        std::memcpy(v + 28, uv, 8);
    }
    return bytes;
}

// Refers into the set itself, so the result must not be used once the set's last reference is
// gone.
const CIGrGeosetData& DataOf(HGrGeoset geoset) {
    return *IGrGeosetResolve(geoset)->GetData();
}

template <class T>
std::vector<T> ToVector(const TArray<T>& array) {
    return std::vector<T>(array.begin(), array.end());
}

// The counts 2, 1, 2 come from the runs of equal group numbers in 0, 0, 1, 2, 2. The transform
// count is the highest listed index plus one, so three groups that all name transform 0 need just
// one.
TEST(GrGeoset, GroupNumbersAreReadBehindThePositionAndCountedPerGroup) {
    EXPECT_EQ(GrFvfGetVertexSize(FVF_PNT), 32u);
    const std::vector<u8> vertices = GroupedVertices({0, 0, 1, 2, 2});
    const u16 indices[] = {0, 1, 2, 2, 3, 4};
    HGrGeoset geoset = GrGeosetCreateGrouped(5, FVF_PGNT, vertices.data(), 6, indices, 3, nullptr, 0, nullptr, 0);
    ASSERT_NE(geoset, nullptr);
    const CIGrGeosetData& data = DataOf(geoset);
    EXPECT_EQ(data.m_stride, 36u);
    EXPECT_EQ(ToVector(data.m_groupVertexCount), (std::vector<u32>{2, 1, 2}));
    EXPECT_EQ(data.m_groupCountInUse, 3u);
    EXPECT_EQ(data.m_vertexCountInUse, 5u);
    EXPECT_EQ(ToVector(data.groupTransformCount), (std::vector<u32>{1, 1, 1})) << "no arrays: one transform each";
    EXPECT_EQ(ToVector(data.m_transformList), (std::vector<u32>{0, 0, 0}));
    EXPECT_EQ(IGrGeosetGetTransformCount(IGrGeosetResolve(geoset)), 1u);
    HandleClose(geoset);

    // Without GR_FVF_GROUP one group holds every vertex.
    HGrGeoset plain = GrGeosetCreate(5, FVF_PNT, vertices.data(), 6, indices, 0);
    EXPECT_EQ(ToVector(DataOf(plain).m_groupVertexCount), (std::vector<u32>{5}));
    HandleClose(plain);
}

// Group 0 takes the first two list entries, 3 and 0, and group 1 the next, 5. The fourth entry
// belongs to no group, yet it is accepted and kept. The highest index is 5, so a caller has to
// supply 6 matrices, however few of them the groups name.
TEST(GrGeoset, GroupTransformCountsAndTheListGiveTheTransformCount) {
    const std::vector<u8> vertices = GroupedVertices({0, 1});
    const u32 counts[] = {2, 1};
    const u32 list[] = {3, 0, 5, 1};
    HGrGeoset geoset = GrGeosetCreateGrouped(2, FVF_PGNT, vertices.data(), 0, nullptr, 2, counts, 4, list, 0);
    const CIGrGeoset* ptr = IGrGeosetResolve(geoset);
    const u32 *outCounts, *outList;
    IGrGeosetGetGroupTransforms(ptr, &outCounts, &outList);
    EXPECT_EQ(std::vector<u32>(outCounts, outCounts + 2), (std::vector<u32>{2, 1}));
    EXPECT_EQ(std::vector<u32>(outList, outList + 4), (std::vector<u32>{3, 0, 5, 1}));
    EXPECT_EQ(IGrGeosetGetTransformCount(ptr), 6u);
    HandleClose(geoset);
}

TEST(GrGeoset, AdoptedBlocksAreTakenOverAndOthersCopied) {
    const float triangle[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const u16 indices[3] = {0, 1, 2};
    for (u32 flags : {0u, (u32)GR_GEOSET_ADOPT_VERTICES, (u32)GR_GEOSET_ADOPT_INDICES,
                      (u32)(GR_GEOSET_ADOPT_VERTICES | GR_GEOSET_ADOPT_INDICES)}) {
        SCOPED_TRACE(flags);
        // Both blocks are made larger than their data. An adopted array must then report the
        // block's whole usable size as its allocation, while a copied one reports exactly the 36
        // bytes or 3 indices it holds.
        auto* vertexBlock = static_cast<float*>(MEMALLOC(sizeof triangle + 20, 0));
        auto* indexBlock = static_cast<u16*>(MEMALLOC(sizeof indices + 2, 0));
        std::memcpy(vertexBlock, triangle, sizeof triangle);
        std::memcpy(indexBlock, indices, sizeof indices);
        HGrGeoset geoset = GrGeosetCreate(3, GR_FVF_POSITION, vertexBlock, 3, indexBlock, flags);
        const CIGrGeosetData& data = DataOf(geoset);
        const bool adoptVertices = flags & GR_GEOSET_ADOPT_VERTICES, adoptIndices = flags & GR_GEOSET_ADOPT_INDICES;
        EXPECT_EQ(data.m_vertices.Ptr() == (u8*)vertexBlock, adoptVertices);
        EXPECT_EQ(data.m_vertices.Count(), sizeof triangle);
        EXPECT_EQ(data.m_vertices.Alloc(), adoptVertices ? MemSize(vertexBlock) : sizeof triangle);
        EXPECT_EQ(data.m_indices.Ptr() == indexBlock, adoptIndices);
        // Alloc counts elements, not bytes, hence the division by the two bytes of an index.
        EXPECT_EQ(data.m_indices.Alloc(), adoptIndices ? MemSize(indexBlock) / 2 : 3);
        EXPECT_EQ(std::memcmp(data.m_vertices.Ptr(), triangle, sizeof triangle), 0);
        // A block that was not adopted still belongs to the caller. Freeing an adopted one here
        // would free it twice, as closing the handle does so too.
        if (!adoptVertices)
            MemFree(vertexBlock);
        if (!adoptIndices)
            MemFree(indexBlock);
        HandleClose(geoset);  // frees the adopted ones
    }
}

// Each case is refused with a log line and makes no set; adopted blocks go.
TEST(GrGeoset, BadDataIsRefusedWithALogLine) {
    struct Case {
        const char* name;
        std::vector<u32> groups;  // one per vertex; empty: plain positions
        u32 vertexCount;
        std::vector<u16> indices;
        u32 groupCount;
        std::vector<u32> counts, list;
        u32 flags;  // an adopted block is made one element smaller than its count
    };
    // Most rows sit just past a limit: index 3 with 3 vertices, group 3 of 3 groups, 4 transforms
    // named with 3 listed. The row with groups but no vertices still gives a group number, because
    // that selects the grouped layout; more than one group without it would stop the program and
    // not be refused.
    const Case cases[] = {
        {"index past the vertices", {}, 3, {0, 1, 3}, 1, {}, {}, 0},
        {"group number out of range", {0, 1, 3}, 3, {}, 3, {}, {}, 0},
        {"groups out of order", {0, 2, 1}, 3, {}, 3, {}, {}, 0},
        {"too many groups", {0}, 1, {}, GR_GEOSET_MAX_GROUPS + 1, {}, {}, 0},
        {"groups but no vertices", {0}, 0, {}, 2, {}, {}, 0},
        {"group with no transform", {0, 1}, 2, {}, 2, {1, 0}, {0, 0}, 0},
        {"group with five transforms", {0}, 1, {}, 1, {5}, {0, 1, 2, 3, 4}, 0},
        {"groups name more transforms than listed", {0, 1}, 2, {}, 2, {2, 2}, {0, 1, 2}, 0},
        {"transform index out of range", {0, 1}, 2, {}, 2, {}, {0, GR_GEOSET_MAX_TRANSFORMS}, 0},
        {"vertex bytes past the limit", {}, 0x7FFFFFFF, {}, 1, {}, {}, 0},
        {"adopted vertex block too small", {}, 0, {}, 1, {}, {}, GR_GEOSET_ADOPT_VERTICES},
        {"adopted index block too small", {}, 3, {}, 1, {}, {}, GR_GEOSET_ADOPT_INDICES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool grouped = !c.groups.empty();
        const u32 fvf = grouped ? FVF_PGNT : GR_FVF_POSITION;
        // The 36 zero bytes hold three plain positions. The row with 0x7FFFFFFF vertices gets this
        // small buffer as well, so it must be refused before any vertex is read.
        std::vector<u8> vertices = grouped ? GroupedVertices(c.groups) : std::vector<u8>(36, 0);
        std::vector<u16> indices = c.indices;
        u32 vertexCount = c.vertexCount;
        const void* vertexPtr = vertices.data();
        const u16* indexPtr = indices.data();
        // The usable size counts, not the size asked for.
        if (c.flags & GR_GEOSET_ADOPT_VERTICES) {
            vertexPtr = MEMALLOC(24, MEM_FLAG_ZERO);
            // The smallest count that cannot fit, whatever size the allocator rounded up to. If 24
            // bytes are usable, 24 / 12 + 1 = 3 vertices need 36; if 32 are usable, the count is
            // again 3.
            vertexCount = (u32)(MemSize(vertexPtr) / 12 + 1);
        }
        if (c.flags & GR_GEOSET_ADOPT_INDICES) {
            indexPtr = static_cast<u16*>(MEMALLOC(6, MEM_FLAG_ZERO));
            // Sized like the vertices, one index more than the block can hold. The vector now
            // supplies only the count, since indexPtr already points to the block, whose zeroes
            // are valid indices and leave the size as the only reason to refuse.
            indices.assign(MemSize(indexPtr) / 2 + 1, 0);
        }
        LogLines log;
        // Empty lists are passed as null, which asks for the default of one transform per group.
        HGrGeoset geoset = GrGeosetCreateGrouped(vertexCount, fvf, vertexPtr, (u32)indices.size(), indexPtr,
                                                 c.groupCount, c.counts.empty() ? nullptr : c.counts.data(),
                                                 (u32)c.list.size(), c.list.empty() ? nullptr : c.list.data(),
                                                 c.flags);
        EXPECT_EQ(geoset, nullptr);
        EXPECT_EQ(log.Count(u"Geometry set refused"), 1u);
    }
}

// The back end's view: slot 16 gives the indices and the vertices in use,
// slot 17 the whole vertex block.
struct Slots {
    // Reads a set by its id alone, as a back end does. The indices are copied, so an earlier Slots
    // can still be compared after the set's indices are replaced; vertices stays a pointer into
    // the set and is good only while the set keeps that block.
    explicit Slots(u32 id) {
        const GrDdiCallbacks& ddi = *IGrDdiCallbacks();
        const u16* indexPtr;
        ddi.GeosetGetIndices(id, &indexCount, &indexPtr, &inUse);
        indices.assign(indexPtr, indexPtr + indexCount);
        ddi.GeosetGetVertices(id, &vertexCount, &vertices, &fvf);
    }
    u32 indexCount, inUse, vertexCount, fvf;
    std::vector<u16> indices;
    const void* vertices;
};

// Gives each test a device of its own. The fake is reset before the device is made and again after
// it is deleted, so that no records from one test show up in the next.
class GrGeosetDevice : public ::testing::Test {
protected:
    void SetUp() override {
        FakeGrDdiReset();
        device = new CIGrDevice(DDI_INTERFACE_NULL);
    }
    void TearDown() override {
        delete device;
        FakeGrDdiReset();
    }
    // The device's records, "#n devN " dropped.
    std::string Flush() {
        IGrDeviceFlushQueues(device);
        std::string log = FakeGrDdiTakeLog(), out;
        for (size_t at = 0; at < log.size();) {
            const size_t end = log.find('\n', at);
            const size_t text = log.find(' ', log.find(' ', at) + 1) + 1;
            out += log.substr(text, end + 1 - text);
            at = end + 1;
        }
        return out;
    }
    CIGrDevice* device = nullptr;
};

TEST_F(GrGeosetDevice, SetIndicesReplacesTheDataAndDropsEveryDevicesCopy) {
    const std::vector<u8> vertices = GroupedVertices({0, 0, 1, 2, 2});
    const u16 first[] = {0, 1, 2};
    HGrGeoset geoset = GrGeosetCreateGrouped(5, FVF_PGNT, vertices.data(), 3, first, 3, nullptr, 0, nullptr, 0);
    CIGrGeoset* ptr = IGrGeosetResolve(geoset);
    const u32 id = ptr->GetId();
    EXPECT_EQ(GrGeosetFromId(id), ptr);
    Slots before(id);
    EXPECT_EQ(before.indices, (std::vector<u16>{0, 1, 2}));
    EXPECT_EQ(before.inUse, 5u);
    EXPECT_EQ(before.vertexCount, 5u);
    EXPECT_EQ(before.fvf, FVF_PGNT);
    EXPECT_EQ(std::memcmp(before.vertices, vertices.data(), vertices.size()), 0);

    // Notes that the device holds a copy of the set, without drawing anything. The replacement
    // then has a copy to drop, which the DESTROY_ID record shows.
    DdiIdMarkRealised(device->GetId(), DDI_ID_GEOSET, id);
    // These name only vertices 0 and 1, so 2 vertices in use are enough. Slot 16 must report the
    // 2, while slot 17 goes on giving all 5.
    const u16 second[] = {1, 0, 1, 1, 0, 1};
    GrGeosetSetIndices(geoset, 6, second, 2, 0);
    EXPECT_EQ(Flush(), "DESTROY_ID 4 " + std::to_string(id) + "\n");
    Slots after(id);
    EXPECT_EQ(after.indices, (std::vector<u16>{1, 0, 1, 1, 0, 1}));
    EXPECT_EQ(after.inUse, 2u);
    EXPECT_EQ(after.vertexCount, 5u) << "the vertex block stays whole";
    EXPECT_EQ(IGrGeosetGetVertexCount(ptr), 2u);
    EXPECT_EQ(IGrGeosetGetIndexCount(ptr), 6u);

    // Refused: the set and the devices' copies stay as they were.
    LogLines log;
    // Three ways to be refused: index 2 with only 2 vertices in use, 6 vertices in use of a block
    // of 5, and an adopted index 4, which the block has but the part in use does not. Indices are
    // held to the vertices in use, not to the whole block.
    const u16 past[] = {0, 1, 2};
    GrGeosetSetIndices(geoset, 3, past, 2, 0);
    GrGeosetSetIndices(geoset, 3, first, 6, 0);
    auto* adopted = static_cast<u16*>(MEMALLOC(6, 0));
    adopted[0] = 4;
    GrGeosetSetIndices(geoset, 1, adopted, 2, GR_GEOSET_ADOPT_INDICES);
    EXPECT_EQ(log.Count(u"Geometry set refused"), 3u);
    // Read afresh through the callbacks, so a refusal that had already changed the set would show
    // here.
    EXPECT_EQ(Slots(id).indices, after.indices);
    EXPECT_EQ(IGrGeosetGetVertexCount(ptr), 2u);
    EXPECT_EQ(Flush(), "");
    HandleClose(geoset);
    EXPECT_FALSE(IGrIdExists(DDI_ID_GEOSET, id));
}

// A group counts once its first vertex number is no greater than the vertices in use. With 2 in
// use, group 1 starts at 2 and is counted although none of its vertices is; with 1 in use only
// group 0 is. Even 0 vertices leave one group.
TEST(GrGeoset, GroupsInUseCountTheGroupThatStartsWhereTheVerticesInUseEnd) {
    const std::vector<u8> vertices = GroupedVertices({0, 0, 1, 2, 2});
    HGrGeoset geoset = GrGeosetCreateGrouped(5, FVF_PGNT, vertices.data(), 0, nullptr, 3, nullptr, 0, nullptr, 0);
    const u32 expected[6] = {1, 1, 2, 3, 3, 3};  // by vertices in use; group 1 starts at 2, group 2 at 3
    for (u32 inUse = 0; inUse <= 5; ++inUse) {
        // No indices and a null pointer are valid here, so the call changes only the number of
        // vertices in use.
        GrGeosetSetIndices(geoset, 0, nullptr, inUse, 0);
        EXPECT_EQ(IGrGeosetGetGroupCount(IGrGeosetResolve(geoset)), expected[inUse]) << inUse;
    }
    HandleClose(geoset);
}

// The new set takes its own copy of the vertices, group counts and transform list, and gets its
// own id. Its indices come from the call, and the source keeps its empty list. The list 4, 1, 2
// gives a transform count of 5 in the copy as well.
TEST(GrGeoset, WithIndicesSharesNothingWithItsSource) {
    const std::vector<u8> vertices = GroupedVertices({0, 1, 1});
    const u32 counts[] = {1, 2};
    const u32 list[] = {4, 1, 2};
    HGrGeoset source = GrGeosetCreateGrouped(3, FVF_PGNT, vertices.data(), 0, nullptr, 2, counts, 3, list, 0);
    const u16 indices[] = {2, 1, 0};
    HGrGeoset copy = GrGeosetCreateWithIndices(source, 3, indices, 0);
    ASSERT_NE(copy, nullptr);
    const CIGrGeosetData &a = DataOf(source), &b = DataOf(copy);
    EXPECT_NE(IGrGeosetResolve(copy)->GetId(), IGrGeosetResolve(source)->GetId());
    EXPECT_NE(a.m_vertices.Ptr(), b.m_vertices.Ptr());
    EXPECT_EQ(ToVector(a.m_vertices), ToVector(b.m_vertices));
    EXPECT_EQ(ToVector(b.m_groupVertexCount), (std::vector<u32>{1, 2}));
    EXPECT_EQ(ToVector(b.groupTransformCount), (std::vector<u32>{1, 2}));
    EXPECT_EQ(ToVector(b.m_transformList), (std::vector<u32>{4, 1, 2}));
    EXPECT_EQ(b.m_transformCount, 5u);
    EXPECT_EQ(ToVector(b.m_indices), (std::vector<u16>{2, 1, 0}));
    EXPECT_TRUE(a.m_indices.Count() == 0);
    // From here on only b may be read, as a refers into the set that this closes.
    HandleClose(source);
    EXPECT_EQ(b.m_vertexCount, 3u) << "the copy outlives its source";

    LogLines log;
    // Checked against the copied vertices: with 3 of them, index 3 is the first one out of range.
    const u16 past[] = {3};
    EXPECT_EQ(GrGeosetCreateWithIndices(copy, 1, past, 0), nullptr);
    EXPECT_EQ(log.Count(u"Geometry set refused"), 1u);
    HandleClose(copy);
}

TEST(GrGeoset, GroupBoundsCoverEachGroupsPositions) {
    const std::vector<u8> vertices = GroupedVertices({0, 0, 1, 2, 2});
    HGrGeoset geoset = GrGeosetCreateGrouped(5, FVF_PGNT, vertices.data(), 0, nullptr, 3, nullptr, 0, nullptr, 0);
    GrBound bounds[4];
    // Marks the fourth bound, which lies past the three groups. It must come back unchanged, or
    // the call has written more than one bound per group.
    bounds[3].m_sphereRadius = -1;
    IGrGeosetGetGroupBounds(IGrGeosetResolve(geoset), bounds);
    const u32 firsts[3] = {0, 2, 3}, counts[3] = {2, 1, 2};
    for (u32 g = 0; g < 3; ++g) {
        GrBound expected;
        // Built straight from the source bytes, stepping 36 bytes from the group's first vertex;
        // group 2 starts at vertex 3, byte 108. The results are compared bit for bit, so the set
        // has to feed the same points in the same order.
        expected.SetPoints(counts[g], reinterpret_cast<const Vec3*>(&vertices[firsts[g] * 36]), 36);
        EXPECT_EQ(std::memcmp(&bounds[g], &expected, sizeof expected), 0) << g;
    }
    EXPECT_EQ(bounds[3].m_sphereRadius, -1.0f) << "one bound per group in use";
    EXPECT_EQ(bounds[1].m_center.x, 2.0f);
    HandleClose(geoset);
}

// Appends the same quad twice to one destination of 10 floats per vertex: position at 0, normal at
// 3, the uv sets at 6 and 8. The first copy is placed by matrices, the second by identities, so
// each effect can be told from plain copying.
TEST(GrGeoset, MergingPlacesVerticesOffsetsIndicesAndFillsMissingTexCoords) {
    // Source: position and uv set 0; destination: position, normal, two uv sets.
    const float quad[4][5] = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {0, 1, 0, 0, 1}, {1, 1, 0, 1, 1}};
    const u16 quadIndices[6] = {0, 1, 2, 2, 1, 3};
    CIGrGeoset* set = IGrGeosetCreate(4, GR_FVF_XYZ_TEX1, quad, 6, quadIndices, 0);
    const u32 dstFvf = GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_TEXCOORDS(2);
    const u32 stride = GrFvfGetVertexSize(dstFvf);
    ASSERT_EQ(stride, 40u);
    // Filled with values that no expected result has, so a float or index left unwritten fails the
    // comparison.
    std::vector<float> dst(8 * 10, -7);
    std::vector<u16> dstIndices(12, 0xFFFF);

    GrMatrix world, texture;
    const float r0[4] = {2, 0, 0, 10}, r1[4] = {0, 2, 0, 20}, r2[4] = {0, 0, 2, 30};
    world.SetRows(r0, r1, r2);
    // The third number of each row is the offset: u becomes u + 0.5 and v becomes v + 0.25.
    const Vec3 a = {1, 0, 0.5f}, b = {0, 1, 0.25f};
    texture.SetRows2d(&a, &b);
    u32 vertexOffset = 0, indexOffset = 0;
    // Both offsets are read and then moved on, by 4 vertices and 6 indices, so the next append
    // continues where this one ended. The second copy's indices are raised by the vertex offset:
    // 0, 1, 2 becomes 4, 5, 6.
    IGrGeosetAppendVertices(set, dst.data(), dstFvf, dstIndices.data(), &vertexOffset, &indexOffset, &world,
                            &texture);
    const float uv[2] = {10, 20};
    IGrGeosetSetTexCoord(set, dst.data(), dstFvf, stride, uv, 1);
    // Must change nothing. Only sets that the source lacks are filled, so the transformed
    // coordinates written above have to survive, as the comparison of floats 6 and 7 shows.
    IGrGeosetSetTexCoord(set, dst.data(), dstFvf, stride, uv, 0);  // the set has its own set 0
    EXPECT_EQ(vertexOffset, 4u);
    EXPECT_EQ(indexOffset, 6u);
    GrMatrix identity;
    identity.SetIdentity();
    IGrGeosetAppendVertices(set, dst.data(), dstFvf, dstIndices.data(), &vertexOffset, &indexOffset, &identity,
                            &identity);
    // This takes no vertex offset, so the pointer itself must be moved to the second copy's first
    // vertex, 4 * 10 floats in. The first copy keeps its 10, 20.
    IGrGeosetClearTexCoord(set, &dst[4 * 10], dstFvf, stride, 1);
    EXPECT_EQ(vertexOffset, 8u);
    EXPECT_EQ(indexOffset, 12u);

    EXPECT_EQ(dstIndices, (std::vector<u16>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}));
    for (u32 v = 0; v < 8; ++v) {
        SCOPED_TRACE(v);
        const float* out = &dst[v * 10];
        const float* in = quad[v % 4];
        const bool placed = v < 4;
        EXPECT_EQ(out[0], placed ? 2 * in[0] + 10 : in[0]);
        EXPECT_EQ(out[1], placed ? 2 * in[1] + 20 : in[1]);
        EXPECT_EQ(out[2], placed ? 30.0f : 0.0f);
        EXPECT_EQ(out[6], placed ? in[3] + 0.5f : in[3]) << "texture matrix on set 0";
        EXPECT_EQ(out[7], placed ? in[4] + 0.25f : in[4]);
        EXPECT_EQ(out[8], placed ? 10.0f : 0.0f) << "set 1 set, then cleared";
        EXPECT_EQ(out[9], placed ? 20.0f : 0.0f);
    }
    IGrGeosetRelease(set);
}

TEST(GrGeoset, ADynasetHandleResolvesWithTheSameKeyButNotAsAGeoset) {
    HGrDynaset dynaset = GrDynasetCreate(GR_FVF_POSITION, 0);
    // The key alone does not tell a dynaset from a geoset, as both resolve with it. The object's
    // type does, and IGrGeosetResolve stops on the wrong one, so a dynaset handle must not be
    // passed where a geoset is expected.
    auto* object = static_cast<CIGrIdObject*>(HandleGetObject(dynaset, GR_KEY_GEOSET));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetType(), (u32)DDI_ID_GEOMETRY);
    EXPECT_DEATH(IGrGeosetResolve(dynaset), "ptr->m_type == type");
    HandleClose(dynaset);
}

TEST(GrGeoset, AModelsReferenceKeepsTheSetAndItsIdAfterTheHandleCloses) {
    const float triangle[9] = {};
    HGrGeoset geoset = GrGeosetCreate(3, GR_FVF_POSITION, triangle, 0, nullptr, 0);
    CIGrGeoset* ptr = IGrGeosetResolve(geoset);
    const u32 id = ptr->GetId();
    // Stands for the reference a model holds. Closing the handle then gives up only the handle's
    // own reference, and the id stays valid until the release below drops the last one.
    IGrObjectAddRef(ptr);
    HandleClose(geoset);
    EXPECT_EQ(GrGeosetFromId(id), ptr);
    IGrGeosetRelease(ptr);
    EXPECT_FALSE(IGrIdExists(DDI_ID_GEOSET, id));
}

// These are mistakes of the calling code, which stop the program, unlike bad data, which is logged
// and answered with null. Each statement runs in a child process, so the property context changed
// in one of them does not carry over to the rest.
TEST(GrGeosetDeathTest, CallersBrokenContractsStop) {
    const std::vector<u8> vertices = GroupedVertices({0, 1});
    EXPECT_DEATH(GrGeosetCreate(2, GR_FVF_NORMAL, vertices.data(), 0, nullptr, 0), "vertexFvf & GR_FVF_POSITION");
    EXPECT_DEATH(GrGeosetCreateGrouped(2, FVF_PNT, vertices.data(), 0, nullptr, 2, nullptr, 0, nullptr, 0),
                 "\\(groupCount <= 1\\) \\|\\| \\(vertexFvf & GR_FVF_GROUP\\)");
    EXPECT_DEATH(
        {
            PropContextSet(PROP_CONTEXT_NONE);
            GrGeosetCreate(2, GR_FVF_POSITION, vertices.data(), 0, nullptr, 0);
        },
        "PropIsInteractive\\(\\)");
    // Looking up an id that names no set stops as well, so callers cannot use it to ask whether a
    // set exists; IGrIdExists answers that.
    EXPECT_DEATH(GrGeosetFromId(0), "ptr");
    EXPECT_DEATH(GrGeosetCreateWithIndices(nullptr, 0, nullptr, 0), "sourcePtr");
    CIGrGeoset* set = IGrGeosetCreate(2, GR_FVF_POSITION, vertices.data(), 0, nullptr, 0);
    float dst[2 * 5];
    // The layout has positions only, so its count of texture sets is 0 and even set 0 is out of
    // range.
    EXPECT_DEATH(IGrGeosetClearTexCoord(set, dst, GR_FVF_POSITION, 12, 0), "texCoord < texCount");
    IGrGeosetRelease(set);
}

}  // namespace
