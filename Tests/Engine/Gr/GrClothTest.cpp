// Cloth vertex writers found by {texture-set count, negated normal}, and the
// light-slot pool as it stands after start-up.
#include <gtest/gtest.h>

#include <vector>

#include "Engine/Gr/Private/GrCloth.h"

namespace {

// Exercises the cloth writer table and the light-slot pool through their public calls. The table
// is walked as a linked list and then looked up by key, and each writer it holds is run on the
// same three vertices. The pool is read in place first, then drained, partly refilled and handed
// back whole. Asking for a writer that does not exist ends the process, so those calls run as
// death tests.
TEST(GrCloth, LookupFindsExactlyTheEightWriters) {
    u32 writers = 0;
    for (const GrClothVertexWriter* w = GrClothFirstWriter(); w; w = GrClothNextWriter(w))
        ++writers;
    EXPECT_EQ(writers, 8u);
    struct Case {
        u32 count, negate;
        bool found;
    };
    // Counts 0, 5 and 8 lie outside 1 to 4, and a negate value of 2 is no match either: it is not
    // treated as "true".
    const Case cases[] = {{1, 0, true},  {1, 1, true},  {2, 0, true},  {2, 1, true},  {3, 0, true},
                          {3, 1, true},  {4, 0, true},  {4, 1, true},  {0, 0, false}, {0, 1, false},
                          {5, 0, false}, {5, 1, false}, {3, 2, false}, {8, 0, false}};
    for (const Case& c : cases) {
        const GrClothVertexWriter* w = GrClothFindWriter(c.count, c.negate);
        ASSERT_EQ(w != nullptr, c.found) << c.count << " " << c.negate;
        if (w) {
            EXPECT_EQ(w->m_texCoordCount, c.count);
            EXPECT_EQ(w->m_negateNormal, c.negate);
        }
    }
}

TEST(GrCloth, WritersInterleavePositionNormalAndTheirTextureSets) {
    // The texture array is sized for the largest case, four sets of two floats per vertex.
    // Positions, normals and texture values occupy separate ranges, so a value from the wrong
    // array shows.
    constexpr u32 kVertices = 3;
    float positions[3 * kVertices], normals[3 * kVertices], texCoords[8 * kVertices];
    for (u32 i = 0; i < 3 * kVertices; ++i) {
        positions[i] = 100.0f + (float)i;
        normals[i] = 0.25f * (float)i + 0.5f;
    }
    for (u32 i = 0; i < 8 * kVertices; ++i)
        texCoords[i] = 1000.0f + (float)i;
    for (u32 count = 1; count <= 4; ++count) {
        for (u32 negate = 0; negate <= 1; ++negate) {
            SCOPED_TRACE(testing::Message() << "count " << count << " negate " << negate);
            const u32 stride = 6 + 2 * count;  // floats: 32, 40, 48 or 56 bytes
            // The extra float is a guard: no input or negated normal equals -7, so any overrun
            // changes it.
            std::vector<float> out(stride * kVertices + 1, -7.0f);
            GrClothGetWriter(count, negate)->Write(out.data(), positions, normals, texCoords, kVertices);
            for (u32 v = 0; v < kVertices; ++v) {
                const float* vertex = out.data() + v * stride;
                for (u32 k = 0; k < 3; ++k) {
                    EXPECT_EQ(vertex[k], positions[3 * v + k]);
                    EXPECT_EQ(vertex[3 + k], negate ? -normals[3 * v + k] : normals[3 * v + k]);
                }
                // The texture array packs count pairs per vertex.
                for (u32 k = 0; k < 2 * count; ++k)
                    EXPECT_EQ(vertex[6 + k], texCoords[2 * count * v + k]);
            }
            EXPECT_EQ(out.back(), -7.0f) << "nothing past the last vertex";
        }
    }
}

TEST(GrCloth, LightSlotsAreHandedOutInIndexOrderAfterStartUp) {
    std::vector<u32> freeSlots;
    // This walk takes nothing, so it must come before the draining loop below.
    for (const GrLightSlot* s = GrLightSlotFirstFree(); s; s = GrLightSlotNextFree(s)) {
        freeSlots.push_back(s->index);
        EXPECT_EQ(s->value, 0u);
    }
    std::vector<u32> inOrder(GR_LIGHT_SLOTS);
    for (u32 i = 0; i < GR_LIGHT_SLOTS; ++i)
        inOrder[i] = i;
    EXPECT_EQ(freeSlots, inOrder);

    std::vector<GrLightSlot*> taken;
    while (GrLightSlot* slot = GrLightSlotTake())
        taken.push_back(slot);
    ASSERT_EQ(taken.size(), (std::size_t)GR_LIGHT_SLOTS) << "then the pool is empty";
    EXPECT_EQ(taken[0]->index, 0u);
    EXPECT_EQ(taken[31]->index, 31u);
    // The pool is empty here, so the two returns alone decide what comes next: slot 5 went back
    // first and comes out first.
    GrLightSlotGiveBack(taken[5]);
    GrLightSlotGiveBack(taken[2]);
    EXPECT_EQ(GrLightSlotTake(), taken[5]);
    EXPECT_EQ(GrLightSlotTake(), taken[2]);
    // Returning the slots in index order to the empty pool leaves it ordered as it was found.
    for (GrLightSlot* slot : taken)
        GrLightSlotGiveBack(slot);
}

TEST(GrClothDeath, AMissingWriterStopsTheClothCode) {
    EXPECT_DEATH(GrClothGetWriter(5, 0), "output");
    EXPECT_DEATH(GrClothGetWriter(0, 1), "output");
}

}  // namespace
