// The model transform combiner: slot placement and the compiled program,
// blended group transforms against a direct computation, bounds, bad world
// transforms and the recovery from a corrupt program.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Engine/Gr/Private/GrCombiner.h"
#include "Engine/Gr/Private/GrDynGeom.h"
#include "Engine/Gr/Private/GrGeoset.h"
#include "Engine/Gr/Private/GrModel.h"
#include "GrTestLog.h"
#include "Tests/Base/Rtl/RtlTestFatal.h"

namespace {

// Checks how the combiner turns world transforms into one blended matrix per group, mostly by
// building small submodels and reading the combiner's own arrays. A test first lets Build place
// the transforms in slots and compile the program, then sets world transforms, which marks the
// result dirty, then calls Update, which blends the groups and refreshes the bounds.
// UpdateTransforms does the blending alone and leaves the bounds owed until FinishBounds. Expected
// values come from worked constants, from a direct average, or from a second combiner driven by
// full updates. Exact float comparison is the rule, with a tolerance for a few scaled or merged
// spheres.
constexpr u32 END = GR_COMBINER_RUN_END;

// Grouped geometry without vertices: all the combiner reads is its groups and its bound.
class TestGeometry : public CIGrDynGeometry {
public:
    // Takes the groups in flat form: counts holds the number of transforms of each group, list the
    // transform indices of all groups back to back. Counts {1, 2} with list {0, 0, 1} give the
    // groups {0} and {0, 1}, so the counts must add up to the length of list.
    TestGeometry(const std::vector<u32>& counts, const std::vector<u32>& list)
        : CIGrDynGeometry((u32)counts.size(), counts.data(), (u32)list.size(), list.data()) {}
    u32 GetVertexFvf() override { return GR_FVF_POSITION; }
    void OutputVertices(u32, void*, u32, u32, u16*, const GrMatrix*, const void*, u32*, u32) override {}
    u32 GetVertexCount() override { return 0; }
};

// One submodel per geometry.
struct Fixture {
    // Keeps raw pointers, so the geometries must outlive the fixture. Build runs here, which means
    // a test can set world transforms at once but must move a geometry's bound beforehand if the
    // build is to see it.
    explicit Fixture(std::vector<TestGeometry*> geometry) : submodels(geometry.size()) {
        for (size_t i = 0; i < geometry.size(); ++i)
            submodels[i].dynaset = geometry[i];
        combiner.Build(Count(), submodels.data());
    }
    u32 Count() const { return (u32)submodels.size(); }
    void Update(u32 debugId = 0x1234) { combiner.Update(Count(), submodels.data(), debugId); }
    // Returns a copy, so a program taken before a rebuild can be compared with the one after it.
    std::vector<u32> Program() const {
        return {combiner.m_instruction.begin(), combiner.m_instruction.end()};
    }

    // The same array is handed to Build and to each update, and Update writes the resulting bound
    // into each entry.
    std::vector<GrSubmodel> submodels;
    GrCombiner combiner;
};

// Needs twelve floats, row by row: three coefficients and then the translation of that axis, so
// r[3], r[7] and r[11] are x, y and z.
GrMatrix Rows(const std::vector<float>& r) {
    GrMatrix m;
    m.SetRows(&r[0], &r[4], &r[8]);
    return m;
}

GrMatrix Translation(float x, float y, float z) {
    return Rows({1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z});
}

// SetWorldTransform gets only an index and an id, so the matrix travels through the renderer's
// current world transform, which has to be loaded first. That global state stays changed after the
// call.
void SetWorld(GrCombiner* combiner, u32 index, const GrMatrix& m, u32 debugId = 0x1234) {
    GrTransLoad(GR_TRANSFORM_WORLD, &m);
    combiner->SetWorldTransform(index, debugId);
}

// Compares with ==, so a rounding difference fails, 0 and -0 pass as equal, and a NaN never
// matches. The flags are compared too, as a blend must also carry the right flags.
void ExpectSameMatrix(const GrMatrix& actual, const GrMatrix& expected, const std::string& where) {
    for (u32 r = 0; r < 3; ++r)
        for (u32 c = 0; c < 4; ++c)
            EXPECT_EQ(actual.m[r][c], expected.m[r][c]) << where << " row " << r << " column " << c;
    EXPECT_EQ(actual.flags, expected.flags) << where;
}

TEST(GrCombiner, PlacesWorldTransformsAndCompilesTheProgram) {
    // worldToCombined gives the slot of each world transform, slots the total with the extra ones,
    // and program the compiled words.
    struct Case {
        const char* name;
        std::vector<u32> counts;
        std::vector<u32> list;
        std::vector<u32> worldToCombined;
        u32 slots;
        std::vector<u32> program;
    };
    // A program is four runs, for groups of four, three, two and one transforms, each closed by
    // END, so an empty program is four ENDs. A record holds the destination slot and then one
    // source slot per transform. In {END, END, 1, 0, 1, END, END} the first two runs are empty,
    // the third writes slot 1 from slots 0 and 1, and the last is empty. Groups take the first
    // slots in order; a transform already lying in its one-transform group's slot needs no record.
    const Case cases[] = {
        {"one ungrouped set: transform 0 stored directly", {1}, {0}, {0}, 1, {END, END, END, END}},
        {"{t0} and {t0, t1}: t0 direct, t1 keeps the second group's slot",
         {1, 2},
         {0, 0, 1},
         {0, 1},
         2,
         {END, END, 1, 0, 1, END, END}},
        {"t1 used by no group gets an extra slot", {1, 1}, {0, 2}, {0, 2, 1}, 3, {END, END, END, END}},
        {"two transforms sharing one group: the lower keeps the slot",
         {2},
         {0, 1},
         {0, 1},
         2,
         {END, END, 0, 0, 1, END, END}},
        {"a shared one-transform group copies from the highest slot",
         {1, 1, 3},
         {0, 0, 0, 1, 2},
         {1, 2, 3},
         4,
         {END, 2, 1, 2, 3, END, END, 0, 1, END}},
        {"runs go from four transforms down to one",
         {4, 3, 1},
         {0, 1, 2, 3, 1, 2, 3, 3},
         {0, 1, 3, 2},
         4,
         {0, 0, 1, 3, 2, END, 1, 1, 3, 2, END, END, END}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGeometry geometry(c.counts, c.list);
        Fixture f({&geometry});
        EXPECT_EQ(std::vector<u32>(f.combiner.m_worldToCombined.begin(), f.combiner.m_worldToCombined.end()),
                  c.worldToCombined);
        EXPECT_EQ(f.combiner.m_combinedTransform.Count(), c.slots);
        EXPECT_EQ(f.Program(), c.program);
        // Local bounds exist per group, not per slot: the extra slots that hold a transform
        // without a group of its own get none.
        EXPECT_EQ(f.combiner.m_combinedBound.Count(), (u32)c.counts.size());
        // Dirty from the start, so the first Update runs the program even if nothing has been set
        // since the build.
        EXPECT_TRUE(f.combiner.m_combinedDirty);
    }
}

// A world transform that no group follows is still stored, so setting it is harmless.
TEST(GrCombiner, UnusedWorldTransformHasASlotOfItsOwn) {
    TestGeometry geometry({1, 1}, {0, 2});
    Fixture f({&geometry});
    // Transform 1 lies in the extra slot 2 and transform 2 in slot 1. Setting 1 first would show
    // up in a group's slot if the index were used as a slot number.
    SetWorld(&f.combiner, 1, Translation(5, 6, 7));
    SetWorld(&f.combiner, 0, Translation(1, 0, 0));
    SetWorld(&f.combiner, 2, Translation(2, 0, 0));
    f.Update();
    EXPECT_EQ(f.combiner.m_combinedTransform[0].m[0][3], 1.0f);
    EXPECT_EQ(f.combiner.m_combinedTransform[1].m[0][3], 2.0f);
    ExpectSameMatrix(*f.combiner.GetWorldTransform(1), Translation(5, 6, 7), "unused transform");
}

// Random rigid transforms with a uniform scale, as animation sets them.
GrMatrix RandomWorld(std::mt19937& random) {
    // The ranges keep the matrices valid: translations stay within 100 on each axis, far below the
    // limit of 1000000, and the scale is uniform, so no shear arises. Braced lists are evaluated
    // from left to right, which fixes the order of the random draws.
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const float angle = unit(random) * 3.0f;
    const float scale = random() % 2 ? 1.0f : 1.5f;
    const float c = std::cos(angle) * scale;
    const float s = std::sin(angle) * scale;
    return Rows({c, -s, 0, unit(random) * 100, s, c, 0, unit(random) * 100, 0, 0, scale, unit(random) * 100});
}

// The blend of a group by its definition: the average of its world matrices
// in the group's order, and the union of their flags.
GrMatrix Average(const std::vector<GrMatrix>& world, const u32* list, u32 n) {
    // Indexed by the number of transforms, so entry 0 is only a filler. The sum is multiplied once
    // at the end instead of being divided, since the results are compared exactly and another
    // order of operations could round differently.
    static const float scale[] = {0, 1, 0.5f, 0.33333334f, 0.25f};
    GrMatrix sum = world[list[0]];
    for (u32 k = 1; k < n; ++k) {
        for (u32 r = 0; r < 3; ++r)
            for (u32 c = 0; c < 4; ++c)
                sum.m[r][c] += world[list[k]].m[r][c];
        sum.flags |= world[list[k]].flags;
    }
    // A single transform is passed on untouched, as a plain copy.
    if (n > 1)
        for (u32 r = 0; r < 3; ++r)
            for (u32 c = 0; c < 4; ++c)
                sum.m[r][c] *= scale[n];
    return sum;
}

// Rounds of Update with only some transforms set again in between: a group
// must still blend the values its transforms were last given.
TEST(GrCombiner, BlendedTransformsMatchTheAverageOfTheirWorldTransforms) {
    // A fixed seed repeats the same trials in each run, so the trial number in a failure message
    // leads back to the case.
    std::mt19937 random(16114);
    for (u32 trial = 0; trial < 40; ++trial) {
        const u32 worldCount = 1 + random() % 8;
        std::vector<std::unique_ptr<TestGeometry>> geometry;
        std::vector<TestGeometry*> pointers;
        const u32 submodelCount = 1 + random() % 3;
        for (u32 i = 0; i < submodelCount; ++i) {
            std::vector<u32> counts;
            std::vector<u32> list;
            const u32 groups = 1 + random() % 5;
            for (u32 g = 0; g < groups; ++g) {
                // One to four transforms, the most that Build accepts for a group. The same index
                // may be drawn twice for a group, and then counts twice in the average: {2, 2, 5}
                // weighs transform 2 by two thirds.
                counts.push_back(1 + random() % 4);
                for (u32 k = 0; k < counts.back(); ++k)
                    list.push_back(random() % worldCount);
            }
            geometry.push_back(std::make_unique<TestGeometry>(counts, list));
            pointers.push_back(geometry.back().get());
        }
        Fixture f(pointers);
        // Can be lower than worldCount, because the count reaches only to the highest index in
        // use. With worldCount 8 and a list of {0, 2} it is 3, and setting index 3 would be fatal.
        const u32 built = f.combiner.GetWorldTransformCount();
        std::vector<GrMatrix> world(built);
        for (u32 w = 0; w < built; ++w) {
            world[w] = RandomWorld(random);
            SetWorld(&f.combiner, w, world[w]);
        }
        for (u32 round = 0; round < 3; ++round) {
            f.Update();
            for (u32 i = 0; i < submodelCount; ++i) {
                u32 count = 0;
                const GrMatrix* slots = nullptr;
                // slots points at the submodel's first slot, so slots[g] is the blended matrix of
                // its group g.
                f.combiner.GetSubmodelTransforms(i, &count, &slots);
                const u32* counts = nullptr;
                const u32* list = nullptr;
                geometry[i]->GetGroupTransforms(&counts, &list);
                ASSERT_EQ(count, geometry[i]->GetGroupCount());
                // The step moves list past the current group before g goes up; the other way round
                // it would skip by the next group's count.
                for (u32 g = 0; g < count; list += counts[g], ++g)
                    ExpectSameMatrix(slots[g], Average(world, list, counts[g]),
                                     "trial " + std::to_string(trial) + " round " + std::to_string(round) +
                                         " submodel " + std::to_string(i) + " group " + std::to_string(g));
            }
            // By now a blended group's slot may hold an average where a world transform was
            // placed, yet saving has to give back the values last set.
            TGrowArray<GrMatrix> saved;
            f.combiner.SaveWorldTransforms(&saved);
            ASSERT_EQ(saved.Count(), built);
            for (u32 w = 0; w < built; ++w)
                ExpectSameMatrix(saved[w], world[w], "saved " + std::to_string(w));
            // One transform changes and the others keep their old values. With the group {0, 1} in
            // slot 0, setting transform 1 again must still blend it with the original transform 0,
            // not with the average that the last Update left in that slot.
            const u32 w = random() % built;
            world[w] = RandomWorld(random);
            SetWorld(&f.combiner, w, world[w]);
        }
    }
}

TEST(GrCombiner, RestoreWritesWhatFitsAndMarksDirty) {
    TestGeometry geometry({2}, {0, 1});
    Fixture f({&geometry});
    const GrMatrix values[3] = {Translation(1, 0, 0), Translation(2, 0, 0), Translation(3, 0, 0)};
    // Build leaves the flag set, so it is cleared to let the next check see what
    // RestoreWorldTransforms itself does.
    f.combiner.m_combinedDirty = 0;
    // Three values for two transforms: the third is ignored, and the group blends to (1 + 2) / 2 =
    // 1.5.
    f.combiner.RestoreWorldTransforms(3, values);
    EXPECT_TRUE(f.combiner.m_combinedDirty);
    f.Update();
    EXPECT_EQ(f.combiner.m_combinedTransform[0].m[0][3], 1.5f);
    // Only transform 0 is replaced, by 3, so the blend becomes (3 + 2) / 2 = 2.5.
    f.combiner.RestoreWorldTransforms(1, &values[2]);
    f.Update();
    EXPECT_EQ(f.combiner.m_combinedTransform[0].m[0][3], 2.5f) << "transform 1 kept";
}

TEST(GrCombiner, BoundsFollowTheSlotsAndTheDynamicSetsCurrentBound) {
    const float lo[3] = {-1, -2, -3};
    const float hi[3] = {3, 2, 1};  // centre (1, 0, -1), extents (2, 2, 2)
    TestGeometry single({1}, {0});
    TestGeometry pair({1, 1}, {1, 2});
    single.SetBounds(lo, hi);
    pair.SetBounds(lo, hi);
    Fixture f({&single, &pair});
    // Serves for both geometries, as they were given the same corners.
    const float radius = single.GetBound().m_sphereRadius;

    // Translation only: the local bound moves, its box kept.
    SetWorld(&f.combiner, 0, Translation(10, 20, 30));
    // Rotation by a quarter turn about z with scale 2, and a plain translation.
    SetWorld(&f.combiner, 1, Rows({0, -2, 0, 5, 2, 0, 0, 0, 0, 0, 2, 0}));
    SetWorld(&f.combiner, 2, Translation(0, 0, 100));
    f.Update();

    const GrBound& b0 = f.submodels[0].bound;
    EXPECT_EQ(b0.m_center.x, 11.0f);
    EXPECT_EQ(b0.m_center.y, 20.0f);
    EXPECT_EQ(b0.m_center.z, 29.0f);
    EXPECT_EQ(b0.m_boxExtent.x, 2.0f);
    EXPECT_EQ(b0.m_boxExtent.z, 2.0f);
    EXPECT_EQ(b0.m_sphereRadius, radius);

    // The pointer is kept across the second Update below, which relies on that update writing into
    // the same buffer.
    const GrCombinerSphere* spheres = f.combiner.m_combinedTransformedBound.Ptr();
    EXPECT_EQ(spheres[0].x, 11.0f);
    EXPECT_EQ(spheres[1].x, 5.0f);  // (1, 0, -1) turned to (0, 2, -2), then offset
    EXPECT_EQ(spheres[1].y, 2.0f);
    EXPECT_EQ(spheres[1].z, -2.0f);
    // A scaled radius gets two percent of room, while the merely translated one in slot 2 has to
    // match exactly.
    EXPECT_NEAR(spheres[1].r, radius * 2, radius * 0.02f);
    EXPECT_EQ(spheres[2].z, 99.0f);
    EXPECT_EQ(spheres[2].r, radius);

    // Two slots: the bound of both spheres.
    const GrBound& b1 = f.submodels[1].bound;
    // Along z the low end comes from slot 1, centred at -2, and the high end from slot 2, centred
    // at 99. The centre is the middle of those two ends and the extent half their distance.
    EXPECT_NEAR(b1.m_center.z, (-2 - spheres[1].r + 99 + radius) / 2, 1e-3f);
    EXPECT_NEAR(b1.m_boxExtent.z, (99 + radius - (-2 - spheres[1].r)) / 2, 1e-3f);

    // A dynamic set's bound is read again on every update, dirty or not, for every group.
    const float lo2[3] = {0, 0, 0};
    const float hi2[3] = {2, 2, 2};
    pair.SetBounds(lo2, hi2);
    // No transform was set since the last update, so any change below comes from the geometry's
    // new bound alone. Its centre is (1, 1, 1), which the translation of slot 2 carries to z =
    // 101.
    ASSERT_FALSE(f.combiner.m_combinedDirty);
    f.Update();
    EXPECT_EQ(f.combiner.m_combinedBound[1].m_center.x, 1.0f);
    EXPECT_EQ(f.combiner.m_combinedBound[2].m_center.x, 1.0f);
    EXPECT_EQ(spheres[2].x, 1.0f);
    EXPECT_EQ(spheres[2].z, 101.0f);
}

// The transforms alone now, the bounds later: the later bounds are the ones a
// full update would have made at the time, though the dynamic set has moved
// on since (as a cloth's bound does in its step).
TEST(GrCombiner, BoundsOwedByATransformOnlyUpdateAreThoseOfItsTime) {
    const float lo[3] = {-1, -2, -3}, hi[3] = {3, 2, 1};
    TestGeometry single({1}, {0});
    TestGeometry pair({2, 1}, {1, 2, 0});
    single.SetBounds(lo, hi);
    pair.SetBounds(lo, hi);
    // Both fixtures share the same geometries, so each SetBounds reaches both. One always takes
    // full updates and serves as the reference, the other splits the work.
    Fixture full({&single, &pair}), lazy({&single, &pair});
    const float lo1[3] = {-4, -4, -4}, hi1[3] = {4, 4, 8};  // moved since the build
    pair.SetBounds(lo1, hi1);
    for (Fixture* f : {&full, &lazy}) {
        SetWorld(&f->combiner, 0, Translation(10, 20, 30));
        SetWorld(&f->combiner, 1, Rows({0, -2, 0, 5, 2, 0, 0, 0, 0, 0, 2, 0}));
        SetWorld(&f->combiner, 2, Translation(0, 0, 100));
    }
    full.Update();
    // Has to record the dynamic set's bound as it is now, since FinishBounds runs only after that
    // bound has moved again.
    lazy.combiner.UpdateTransforms(lazy.Count(), lazy.submodels.data(), 0x1234);
    ASSERT_TRUE(lazy.combiner.m_boundsPending);
    ASSERT_EQ(lazy.combiner.m_combinedTransform.Count(), full.combiner.m_combinedTransform.Count());
    for (u32 i = 0; i < full.combiner.m_combinedTransform.Count(); ++i)
        ExpectSameMatrix(lazy.combiner.m_combinedTransform[i], full.combiner.m_combinedTransform[i],
                         "slot " + std::to_string(i));

    const float lo2[3] = {0, 0, 0}, hi2[3] = {50, 50, 50};
    pair.SetBounds(lo2, hi2);
    lazy.combiner.UpdateTransforms(lazy.Count(), lazy.submodels.data(), 0x1234);  // not dirty: nothing new
    lazy.combiner.FinishBounds(lazy.Count(), lazy.submodels.data());
    EXPECT_FALSE(lazy.combiner.m_boundsPending);
    const u32 slots = full.combiner.m_combinedTransformedBound.Count();
    // Compared byte for byte: finishing late has to go through the same arithmetic on the same
    // inputs, not merely come close.
    EXPECT_EQ(0, std::memcmp(lazy.combiner.m_combinedTransformedBound.Ptr(),
                             full.combiner.m_combinedTransformedBound.Ptr(), slots * sizeof(GrCombinerSphere)));
    for (u32 i = 0; i < full.Count(); ++i)
        EXPECT_EQ(0, std::memcmp(&lazy.submodels[i].bound, &full.submodels[i].bound, sizeof(GrBound)))
            << "submodel " << i;

    auto expectSameBounds = [&](const char* when) {
        for (u32 i = 0; i < full.Count(); ++i)
            EXPECT_EQ(0, std::memcmp(&lazy.submodels[i].bound, &full.submodels[i].bound, sizeof(GrBound)))
                << "submodel " << i << " " << when;
    };
    // A full update reads the dynamic set's new bound, as before.
    full.Update();
    lazy.Update();
    // The middle of 0 and 50, which shows that the late bound is taken up once a full update asks
    // for it.
    EXPECT_EQ(lazy.combiner.m_combinedBound[1].m_center.x, 25.0f);
    expectSameBounds("after the full update");

    // Owed bounds that a second run supersedes are never seen.
    for (float x : {7.0f, -3.0f}) {
        for (Fixture* f : {&full, &lazy})
            SetWorld(&f->combiner, 0, Translation(x, 0, 0));
        lazy.combiner.UpdateTransforms(lazy.Count(), lazy.submodels.data(), 0x1234);
    }
    full.Update();
    lazy.combiner.FinishBounds(lazy.Count(), lazy.submodels.data());
    expectSameBounds("after a superseded run");

    // A program found invalid while bounds are owed keeps them through its
    // rebuild, as a full update before it would have.
    for (Fixture* f : {&full, &lazy})
        SetWorld(&f->combiner, 0, Translation(60, 0, 0));
    full.Update();
    lazy.combiner.UpdateTransforms(lazy.Count(), lazy.submodels.data(), 0x1234);
    // Must exist before the two updates that follow, as it collects the lines they report.
    LogLines log;
    for (Fixture* f : {&full, &lazy}) {
        SetWorld(&f->combiner, 0, Translation(90, 0, 0));
        // The first word opens the run of four-transform groups, which is empty here. A 9 in place
        // of its END reads as a record whose destination lies beyond the four slots.
        f->combiner.m_instruction[0] = 9;
    }
    full.Update();
    lazy.combiner.UpdateTransforms(lazy.Count(), lazy.submodels.data(), 0x1234);
    // Each rejected program writes two lines, its position and a dump of its words.
    EXPECT_EQ(log.Take().size(), 4u) << "both programs reported";
    // No FinishBounds was called: the rebuild itself settled the owed bounds, those for x = 60.
    EXPECT_FALSE(lazy.combiner.m_boundsPending);
    expectSameBounds("through the rebuild");
}

// A geometry set brings one local bound per group; a dynamic set beside it
// takes the slots after it.
TEST(GrCombiner, GeometrySetGroupsHaveBoundsOfTheirOwn) {
    // The member order has to follow the vertex format given below, position first and then the
    // group index.
    struct Vertex {
        float x, y, z;
        u32 group;
    };
    // The groups have the vertices {0, 1}, {2, 3} and {4}, so their boxes are centred at (1, 0,
    // 0), (10, 2, 0) and (0, 0, 6).
    const Vertex vertices[] = {
        {0, 0, 0, 0}, {2, 0, 0, 0}, {10, 0, 0, 1}, {10, 4, 0, 1}, {0, 0, 6, 2},
    };
    const u16 indices[] = {0, 1, 2, 2, 3, 4};
    const u32 counts[] = {1, 2, 1};
    const u32 list[] = {0, 0, 1, 1};
    CIGrGeoset* grouped = IGrGeosetCreateGrouped(5, GR_FVF_POSITION | GR_FVF_GROUP, vertices, 6, indices, 3, counts,
                                                 4, list, 0);
    const float points[] = {0, 0, 0, 2, 0, 0, 10, 0, 0};
    CIGrGeoset* plain = IGrGeosetCreate(3, GR_FVF_POSITION, points, 3, indices, 0);
    ASSERT_TRUE(grouped && plain);
    // Follows transform 3 and leaves transform 2 without a group, so the combiner counts four
    // world transforms though three are in use.
    TestGeometry dynamic({1}, {3});
    const float lo[3] = {-1, -1, -1};
    const float hi[3] = {1, 1, 1};
    dynamic.SetBounds(lo, hi);

    {
        // The simplest model: one ungrouped set, transform 0 stored in slot 0.
        GrSubmodel submodel;
        submodel.geoset = plain;
        GrCombiner combiner;
        combiner.Build(1, &submodel);
        EXPECT_EQ(combiner.m_combinedTransform.Count(), 1u);
        EXPECT_EQ(combiner.m_worldToCombined[0], 0u);
        EXPECT_EQ(std::vector<u32>(combiner.m_instruction.begin(), combiner.m_instruction.end()),
                  (std::vector<u32>{END, END, END, END}));
        EXPECT_EQ(combiner.m_combinedBound[0].m_center.x, 5.0f);
    }

    std::vector<GrSubmodel> submodels(2);
    submodels[0].geoset = grouped;
    submodels[1].dynaset = &dynamic;
    GrCombiner combiner;
    combiner.Build(2, submodels.data());
    // One entry per submodel and a closing one: the slots of submodel i run from entry i up to,
    // but not including, entry i + 1. The grouped set owns 0 to 2, the dynamic one 3.
    EXPECT_EQ(std::vector<u32>(combiner.m_combinedRange.begin(), combiner.m_combinedRange.end()),
              (std::vector<u32>{0, 3, 4}));
    EXPECT_EQ(combiner.GetWorldTransformCount(), 4u);
    const float centres[] = {1, 10, 0, 0};
    for (u32 slot = 0; slot < 4; ++slot)
        EXPECT_EQ(combiner.m_combinedBound[slot].m_center.x, centres[slot]) << "slot " << slot;
    EXPECT_EQ(combiner.m_combinedBound[1].m_center.y, 2.0f);
    EXPECT_EQ(combiner.m_combinedBound[2].m_center.z, 6.0f);
    // Before the first update only the set's first sphere is known.
    EXPECT_EQ(combiner.m_combinedTransformedBound[0].x, 1.0f);
    EXPECT_EQ(combiner.m_combinedTransformedBound[0].r, combiner.m_combinedBound[0].m_sphereRadius);

    for (u32 w = 0; w < 4; ++w)
        SetWorld(&combiner, w, Translation(100.0f * (float)w, 0, 0));
    combiner.Update(2, submodels.data(), 0x77);
    // The world transforms shift x by 0, 100, 200 and 300. Slot 1 blends the first two to 50 and
    // moves its centre from 10 to 60; slot 2 follows transform 1 alone, slot 3 transform 3.
    const float worldX[] = {1, 10 + 50, 0 + 100, 300};
    for (u32 slot = 0; slot < 4; ++slot)
        EXPECT_EQ(combiner.m_combinedTransformedBound[slot].x, worldX[slot]) << "slot " << slot;
    EXPECT_EQ(submodels[1].bound.m_center.x, 300.0f) << "one translated slot keeps its box";
    EXPECT_EQ(submodels[1].bound.m_boxExtent.x, 1.0f);
    // The merged bound has to cover at least x = 0, the low end of group 0, and x = 100, the
    // centre of group 2's sphere.
    EXPECT_LE(submodels[0].bound.m_center.x - submodels[0].bound.m_boxExtent.x, 0.0f);
    EXPECT_GE(submodels[0].bound.m_center.x + submodels[0].bound.m_boxExtent.x, 100.0f);

    // Released last, since the submodels passed to Build and Update hold plain pointers to these
    // sets.
    IGrGeosetRelease(grouped);
    IGrGeosetRelease(plain);
}

// The only test that sets bad transforms: the report limit is per program run.
TEST(GrCombiner, BadTransformsBecomeTheIdentityAndAreReportedEightTimes) {
    TestGeometry geometry({1}, {0});
    Fixture f({&geometry});
    LogLines log;
    GrMatrix identity;
    identity.SetIdentity();
    // Ten bad calls for eight reports: the last two show that the matrix is still replaced when
    // nothing is logged any more.
    for (u32 i = 0; i < 10; ++i) {
        SetWorld(&f.combiner, 0, Translation(2000000, 0, 0), 0xBEEF);
        ExpectSameMatrix(*f.combiner.GetWorldTransform(0), identity, "call " + std::to_string(i));
    }
    std::vector<std::u16string> lines = log.Take();
    ASSERT_EQ(lines.size(), 8u);
    const std::string first(lines[0].begin(), lines[0].end());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // and the rest of the line stays open.
    EXPECT_EQ(first.rfind("2: Bad transform (index 0) set on model 0xbeef. (1.000000, 1.000000, 1.000000) "
                          "(1.000000, 0.000000, 0.000000, 2000000.000000)",
                          0),
              0u)
        << first;

    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        GrMatrix m;
        bool bad;
    };
    // The bad values are written straight into the matrix, past SetRows, so the check has to find
    // them in the numbers themselves.
    GrMatrix infRow = Translation(0, 0, 0);
    infRow.m[1][1] = inf;
    GrMatrix nanRow = Translation(0, 0, 0);
    nanRow.m[2][0] = nan;
    GrMatrix hugeRow = Translation(0, 0, 0);
    hugeRow.m[0][2] = 1e20f;  // its square overflows
    // The translation limit holds for both signs and includes its own value: -1000000 is refused,
    // 999999 and -999999 are stored as given.
    const Case cases[] = {
        {"infinite row", infRow, true},
        {"NaN row", nanRow, true},
        {"row whose squared length overflows", hugeRow, true},
        {"NaN translation", Translation(0, nan, 0), true},
        {"negative translation at the limit", Translation(0, 0, -1000000), true},
        {"translation just inside the limit", Translation(999999, 0, -999999), false},
    };
    for (const Case& c : cases) {
        SetWorld(&f.combiner, 0, c.m);
        ExpectSameMatrix(*f.combiner.GetWorldTransform(0), c.bad ? identity : c.m, c.name);
    }
    // A batch stores each matrix as a single call would, the bad one as the identity.
    TestGeometry three({3}, {0, 1, 2});
    // One bad matrix in the middle of a batch must not stop the ones after it from being stored.
    Fixture g({&three});
    const GrMatrix batch[3] = {Translation(1, 2, 3), infRow, Translation(4, 5, 6)};
    g.combiner.SetWorldTransforms(0, 3, batch, 0x1234);
    ExpectSameMatrix(*g.combiner.GetWorldTransform(0), batch[0], "batch 0");
    ExpectSameMatrix(*g.combiner.GetWorldTransform(1), identity, "batch 1");
    ExpectSameMatrix(*g.combiner.GetWorldTransform(2), batch[2], "batch 2");
    EXPECT_TRUE(log.Take().empty()) << "reported only up to the limit";
}

TEST(GrCombiner, CorruptProgramIsReportedAndRebuilt) {
    struct Case {
        const char* name;
        std::vector<u32> counts;
        std::vector<u32> list;
        u32 corruptAt;
        u32 value;
        const char16_t* position;
        const char16_t* dump;
    };
    // The reported position is the start of the failing record, not the wrong word. In the second
    // program the 9 stands at word 4, a source beyond the four slots, in the record that starts at
    // word 2; the dump starts there as well and runs to the end of the ten words.
    const Case cases[] = {
        {"short program: every word",
         {1},
         {0},
         1,
         7,
         u"2: GrCombiner: Invalid combine instruction at 1 of 4 for model 0x51",
         u"2: GrCombiner: All instructions: ffffffff 00000007 ffffffff ffffffff "},
        {"longer program: eight words from the failing record",
         {1, 2, 2},
         {0, 0, 1, 1, 2},
         4,
         9,
         u"2: GrCombiner: Invalid combine instruction at 2 of 10 for model 0x51",
         u"2: GrCombiner: Instructions: 00000001 00000000 00000009 00000002 00000002 00000003 ffffffff ffffffff "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGeometry geometry(c.counts, c.list);
        Fixture f({&geometry});
        const std::vector<u32> program = f.Program();
        // Set before the program is damaged, so that the last check can tell whether the rebuild
        // kept the value.
        SetWorld(&f.combiner, 0, Translation(3, 0, 0));
        f.combiner.m_instruction[c.corruptAt] = c.value;
        LogLines log;
        f.Update(0x51);
        const std::vector<std::u16string> lines = log.Take();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], c.position);
        EXPECT_EQ(lines[1], c.dump);
        EXPECT_EQ(f.Program(), program);
        // The update that finds the bad program only rebuilds it. The flag stays set so that the
        // next update does the blending.
        EXPECT_TRUE(f.combiner.m_combinedDirty);
        f.Update(0x51);
        EXPECT_EQ(f.combiner.m_combinedTransform[0].m[0][3], 3.0f) << "world transforms survive the rebuild";
    }
}

TEST(GrCombiner, ContractBreaksAreFatal) {
    TestGeometry geometry({1}, {0});
    Fixture f({&geometry});
    // The only group uses transform 0, so the count is 1 and index 1 is the first one out of
    // range.
    EXPECT_FATAL(SetWorld(&f.combiner, 1, Translation(0, 0, 0)), "index < m_worldToCombined.Count()");
    GrMatrix shear = Translation(0, 0, 0);
    // The rows remain those of the identity; the flag alone has to trigger the check.
    shear.flags |= GR_MATRIX_SHEAR;
    EXPECT_FATAL(SetWorld(&f.combiner, 0, shear), "!(m.flags & GR_MATRIX_SHEAR)");
    // The geometry itself accepts five transforms in a group. The refusal comes from Build, which
    // the fixture's constructor calls, because the program has runs for at most four.
    TestGeometry wide({5}, {0, 1, 2, 3, 4});
    EXPECT_FATAL(Fixture({&wide}), "transformCount <= 4");
}

}  // namespace
