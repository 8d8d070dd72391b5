// Zone definitions: the level and the visible distance a slot's size and fade
// class give, the size codes of ground-cover textures, reuse of freed ids,
// and the model registry's sizes from a model's bound records.
#include <gtest/gtest.h>

#include "Base/Services/SvcTestLog.h"
#include "Engine/Map/Zones/Private/ZnPrivate.h"
#include "Fakes/FakeModel.h"

namespace {

// The arrays below hold two entries, so variants must stay at 2 or less; 0 gives a slot without
// models. An id of 0 lets the table pick one, while another id is used as given.
ZoneDef* AddOneSlotDef(ZoneDefTable* table, u32 id, const wchar* name, float size, u32 variants = 1) {
    const u32 fadeClass = 0;
    const float spacing = 0, density = 1, scale = 0;
    const u8 pattern = 0;
    const float weights[2] = {0.5f, 1};
    const u32 flags[2] = {0, 0};
    const wchar* names[2] = {u"a", u"b"};
    // With a slot count of 1, the address of a single value serves as each per-slot array. These
    // pointers reach into this call's parameters and locals, so args must not outlive the call.
    const ZoneDefArgs args = {1, variants, &fadeClass, &size, &spacing, &density, &scale, &pattern, &variants,
                              weights, flags, names};
    return ZnDefAdd(table, id, name, &args);
}

TEST(ZnDef, LevelFollowsTheSlotSize) {
    // Bounds belong to the coarser level: 9.5 stays at level 0, 9.6 is already level 1, and
    // likewise 76.7 against 76.8.
    const struct {
        float size;
        u32 level;
    } cases[] = {{0, 0}, {9.5f, 0}, {9.6f, 1}, {19.1f, 1}, {19.2f, 2}, {76.7f, 3}, {76.8f, 4}, {80, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(ZnLevelFromSize(c.size), c.level) << c.size;
}

TEST(ZnDef, VisibleDistanceKeepsAtLeastHalfTheReach) {
    // The fade class takes 500, 1000 or 2000 off the reach D, for classes 0, 1 and 2: 8832 - 2000
    // = 6832. Above level 0, D is one cell less than the window's half width: (47 - 1) * 192 =
    // 8832 for level 1 at density 2.
    const struct {
        u32 level, fadeClass, density;
        float visible;
    } cases[] = {
        {1, 2, 2, 6832},   // D = 8832
        {4, 0, 2, 30220},  // D = 30720
        {0, 1, 1, 960},    // 1920 - 1000 is below half of 1920
        {0, 0, 2, 7180},   // a dense level 0 reaches 3840 n
        {2, 7, 1, 6296},   // an unknown fade class counts as 1
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZnSlotVisible(c.level, c.fadeClass, c.density), c.visible) << c.level << " " << c.fadeClass;
}

TEST(ZnDef, WindowHalfWidths) {
    // The first index is the density less 1, the second the level; values count cells from the
    // centre to the edge.
    const u32 half[2][ZONE_LEVEL_COUNT] = {{24, 24, 20, 17, 11}, {84, 47, 39, 33, 21}};
    for (u32 n = 1; n <= 2; ++n)
        for (u32 level = 0; level < ZONE_LEVEL_COUNT; ++level)
            EXPECT_EQ(ZnLevelHalfWidth(level, n), half[n - 1][level]) << n << " " << level;
}

TEST(ZnDef, TextureSizeCodes) {
    // Even codes are square and odd ones twice as wide as high. Code 15 doubles 8 eight times for
    // the width, 2048, and seven times for the height, 1024.
    const u32 cases[][3] = {{0, 8, 8}, {1, 16, 8}, {2, 16, 16}, {4, 32, 32}, {15, 2048, 1024}};
    for (const auto& c : cases) {
        u32 dims[2];
        ZnTextureDims(c[0], dims);
        EXPECT_EQ(dims[0], c[1]) << c[0];
        EXPECT_EQ(dims[1], c[2]) << c[0];
    }
}

TEST(ZnDef, AFreeIdGoesToTheNextDefinitionWithoutOne) {
    ZoneDefTable table;
    ZoneDef* a = AddOneSlotDef(&table, 0, u"first", 50);
    ZoneDef* b = AddOneSlotDef(&table, 0, u"second", 50);
    EXPECT_EQ(a->id, 1u);
    EXPECT_EQ(b->id, 2u);
    // This reference is the only difference between the two definitions when the purge runs.
    ZnDefAddRef(b);
    ZnDefPurge(&table);  // a goes, b is held
    EXPECT_EQ(table.defs[1], nullptr);
    EXPECT_EQ(table.named.count(u"first"), 0u);
    EXPECT_EQ(AddOneSlotDef(&table, 0, nullptr, 50)->id, 1u);
    // Id 1 is in use again and b still holds 2, so numbering goes on at 3.
    EXPECT_EQ(AddOneSlotDef(&table, 0, nullptr, 50)->id, 3u);
    ZnDefRelease(&table, b);
    ZnDefTableFree(&table);
}

TEST(ZnDef, ADefinitionWithoutModelsEntersWithALogLine) {
    // The capture has to exist before the definition is added, or the line would be missed.
    SvcLogCapture log;
    ZoneDefTable table;
    ZoneDef* def = AddOneSlotDef(&table, 7, nullptr, 50, 0);
    EXPECT_EQ(table.defs[7], def);
    EXPECT_EQ(log.Count(u"Zones: Zone id #7 has zero models", 1), 1u) << log.Text();
    ZnDefTableFree(&table);
}

TEST(ZnDef, SlotsPointAtTheirOwnVariants) {
    ZoneDefTable table;
    const u32 fadeClass[2] = {0, 2};
    const float size[2] = {5, 100}, spacing[2] = {0, 0}, density[2] = {1, 1}, scale[2] = {0, 0.5f};
    const u8 pattern[2] = {0, 4};
    // Variants of all slots lie in one flat list, and a slot starts after the counts before it.
    // Slot 1 starts at index 1, so its weights[0] is 0.25 and its variantFlags[1] is the list's
    // third flag, 3.
    const u32 counts[2] = {1, 2};
    const float weights[3] = {1, 0.25f, 1};
    const u32 flags[3] = {1, 2, 3};
    const wchar* names[3] = {u"grass", u"pine", u"fir"};
    const ZoneDefArgs args = {2, 3, fadeClass, size, spacing, density, scale, pattern, counts, weights, flags, names};
    ZoneDef* def = ZnDefAdd(&table, 0, nullptr, &args);
    const ZoneDefSlot& trees = def->slots[1];
    EXPECT_EQ(trees.level, 4u);
    EXPECT_EQ(trees.variantCount, 2u);
    EXPECT_EQ(trees.weights[0], 0.25f);
    EXPECT_EQ(trees.variantFlags[1], 3u);
    EXPECT_EQ(std::u16string(trees.names[1]), u"fir");
    EXPECT_EQ(std::u16string(def->slots[0].names[0]), u"grass");
    ZnDefTableFree(&table);
}

TEST(ZnDef, ModelSizesComeFromTheBoundRecords) {
    FakeModelGet() = {};
    FakeModelFile pine;
    pine.hasCollision = true;
    // A drawn bound of radius 300, height 1200, then an obstacle of trunk 40.
    pine.collisionValues = {{0, 300, 1200, 0}, {1, 40, 250, 0}};
    FakeModelGet().files[u"pine"] = pine;
    Zones zones;
    const ZoneModel* model = ZnModelGet(&zones, u"pine");
    EXPECT_EQ(model->collisionSize, 40);
    // The radius is the obstacle record's 250, not the drawn bound's 300; only the fade uses the
    // drawn bound, through its height of 1200, about 8145 units.
    EXPECT_EQ(model->radius, 250);
    EXPECT_NEAR(model->fade, 1200 * 5.2083335f / 0.767327f, 0.01f);
    // A second request by the same name must return the same object, not a new one.
    EXPECT_EQ(ZnModelGet(&zones, u"pine"), model);
    // A model without a file keeps the defaults.
    const ZoneModel* missing = ZnModelGet(&zones, u"none");
    EXPECT_EQ(missing->collisionSize, 0);
    EXPECT_EQ(missing->fade, ZONE_MODEL_FADE_MIN);
    // The registry's entries are deleted by hand, so model and missing dangle after this loop.
    for (auto& entry : zones.models)
        delete entry.second;
}

}  // namespace
