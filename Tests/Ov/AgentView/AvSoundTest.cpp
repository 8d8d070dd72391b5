/*
 * Checks which sound file the agent view picks for impacts, steps, movement and fixed effects, and
 * with which flags, position and script variables. The code under test plays into the sound fake,
 * whose list of 3D plays the tests read back. Files come from built-in ids or from the lists the
 * model fake holds, so a test fills those lists before it plays. Crowd counting also depends on
 * the trigger clock, which tests move by hand, and on random draws.
 */
#include "AvSound.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "AvState.h"
#include "AvTrigger.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlRandom.h"
#include "Fakes/FakeModel.h"
#include "Fakes/FakeSound.h"

namespace {

// Three different coordinates, so a mixed-up axis would show in the check of z against 30.
constexpr Vec3 HERE = {10, 20, 30};

// Turns a file id into the coded name that the fake records. The characters are copied into a
// string, so the result does not depend on the local reference.
std::u16string Ref(u32 fileId) {
    const AvSoundFileRef ref = AvSoundFileRefOf(fileId);
    return ref.chars;
}

class AvSoundTest : public testing::Test {
protected:
    void SetUp() override {
        FakeModelGet() = {};
        FakeSoundGet() = {};
        FakeSoundResetHandles();
        AvTestReset();
        AvSoundInit();
        model = FakeModelCreateBare();
    }
    void TearDown() override {
        // The model is closed before the sound and trigger code shut down, the reverse of the
        // order in which SetUp brought them up.
        HandleClose(model);
        AvSoundShutdown();
        AvTriggerShutdown();
    }
    // Returns the fake's own list by reference, so clearing it here forgets the plays recorded so
    // far.
    static std::vector<FakeSound3d>& Plays() { return FakeSoundGet().plays3d; }

    HModel model = nullptr;
};

TEST_F(AvSoundTest, ItemTypesHaveTheirCategories) {
    // Types without a category of their own fall back to 3, including 0xFFFFFFFF. Types 7 and 13
    // share category 10.
    const u32 rows[][2] = {{3, 9}, {4, 12}, {5, 13}, {6, 8}, {7, 10}, {8, 14}, {11, 11}, {13, 10},
                           {0, 3}, {1, 3},  {9, 3},  {12, 3}, {14, 3}, {0xFFFFFFFF, 3}};
    for (const auto& row : rows)
        EXPECT_EQ(AvSoundCategoryOfItemType(row[0]), row[1]) << row[0];
}

// The table by category and target bit, the categories' own defaults, and
// category 0 from the attacker model's lists before the table's row 3.
TEST_F(AvSoundTest, ImpactChoosesItsFile) {
    struct Case {
        const char* what;
        u32 category, targets;
        std::vector<u32> modelIds;  // ids the attacker model lists a file under
        std::u16string file;        // empty: silence
    };
    // The three model cases drop ids from the front of the list: with all of them present the
    // first wins, without it the second. 0x371374D6 is also found for bit 0x80, and with no id
    // listed at all the table's row 3 answers.
    const Case cases[] = {
        {"table 1, bit 1", 1, 0x1, {}, Ref(0x010139C6)},
        {"table 2, bit 512", 2, 0x200, {}, Ref(0x01013411)},
        {"table 7, bit 16", 7, 0x10, {}, Ref(0x0102AFD3)},
        {"no bit counts as bit 1", 5, 0, {}, Ref(0x010326F3)},
        {"default of 8", 8, 0x4, {}, Ref(0x0101B6F1)},
        {"default of 14", 14, 0x100, {}, Ref(0x0101B6F3)},
        {"bit past the table", 4, 0x400, {}, u""},
        {"category past the defaults", 15, 0x1, {}, u""},
        {"model, first id of bit 2", 0, 0x2, {0x34BCBF43, 0x33D97C67, 0x371374D6}, u"0x34BCBF43"},
        {"model, second id of bit 2", 0, 0x2, {0x33D97C67, 0x371374D6}, u"0x33D97C67"},
        {"model, last try", 0, 0x80, {0x371374D6}, u"0x371374D6"},
        {"model lists nothing: row 3", 0, 0x4, {}, Ref(0x01013684)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A file left over from the previous case could answer in place of the table or of a later
        // id.
        FakeModelGet().soundFiles.clear();
        for (u32 id : c.modelIds) {
            char name[16];
            // The file is named after its id, which shows which list was used. "0x" and eight
            // digits make ten characters, hence the name + 10 below.
            std::snprintf(name, sizeof(name), "0x%08X", id);
            FakeModelGet().soundFiles[id] = {std::u16string(name, name + 10)};
        }
        Plays().clear();
        AvSoundPlayImpact(model, c.category, c.targets, &HERE, 0, false, false, false);
        if (c.file.empty()) {
            EXPECT_TRUE(Plays().empty());
            continue;
        }
        ASSERT_EQ(Plays().size(), 1u);
        EXPECT_EQ(Plays()[0].file, c.file);
    }
}

TEST_F(AvSoundTest, ImpactIsScriptedThenStarted) {
    AvSoundPlayImpact(model, 1, 0x1, &HERE, 750, true, false, false);
    AvSoundPlayImpact(model, 1, 0x1, &HERE, 0, false, true, true);
    ASSERT_EQ(Plays().size(), 2u);
    // These references point into the fake's vector, so no further sound may be played while they
    // are in use.
    const FakeSound3d& a = Plays()[0];
    EXPECT_EQ(a.flags, 0x1u);
    EXPECT_EQ(a.distance, 750.0f);
    EXPECT_EQ(a.position.z, 30.0f);
    // The whole map is compared, so the test also fails if the other impact variable is set.
    EXPECT_EQ(a.scriptVars, (std::map<u32, i32>{{AV_SOUND_VAR_IMPACT_A, 1}}));
    EXPECT_TRUE(a.started);
    const FakeSound3d& b = Plays()[1];
    // The second call sets its last two arguments and gets 0x2000 on top of the 0x1 both sounds
    // carry.
    EXPECT_EQ(b.flags, 0x2001u);
    EXPECT_EQ(b.scriptVars, (std::map<u32, i32>{{AV_SOUND_VAR_IMPACT_B, 1}}));
    EXPECT_TRUE(b.started);
}

TEST_F(AvSoundTest, SeveralTargetsPickOneAtRandom) {
    std::set<std::u16string> heard;
    // A fixed seed makes the draws repeat from run to run, so the test cannot fail by chance now
    // and then.
    RandomSeed(5, 9);
    for (u32 i = 0; i < 40; ++i) {
        // 0x0A sets bits 0x2 and 0x8, which gives two candidate files. Forty impacts pass the
        // crowd threshold, but category 1 has no crowd sound that could add a third.
        AvSoundPlayImpact(model, 1, 0x0A, &HERE, 0, false, false, false);
    }
    for (const FakeSound3d& play : Plays())
        heard.insert(play.file);
    EXPECT_EQ(heard, (std::set<std::u16string>{Ref(0x010156E4), Ref(0x010139D3)}));
}

// Four buckets of 1.5 s on the trigger clock: older buckets drop out as
// the clock passes them, and 12 s without impacts start the count afresh.
TEST_F(AvSoundTest, CrowdCounterBuckets) {
    struct Step {
        float advance;
        u32 impacts;
        u32 total;
    };
    // At t = 6 the buckets starting at 1.5, 3, 4.5 and 6 remain: 5 + 1 = 6. At 7.4 the clock is
    // still in the bucket from 6 to 7.5. At 9 the window starts at 4.5, so the 5 is gone and 2 + 1
    // = 3 is left.
    const Step steps[] = {
        {0.0f, 10, 10},
        {1.5f, 5, 15},   // second bucket
        {4.5f, 1, 6},    // t = 6: the first bucket (10) drops out
        {1.4f, 1, 7},    // still the last bucket
        {1.6f, 1, 3},    // t = 9: two more drop out
        {12.0f, 2, 2},   // 12 s on: afresh
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(AvTriggerGetTime());
        // The clock moves before the impacts, so they count at the new time.
        AvTriggerAdvance(step.advance);
        for (u32 i = 0; i < step.impacts; ++i)
            AvSoundPlayImpact(model, 1, 0x1, &HERE, 0, false, false, false);
        EXPECT_EQ(AvSoundCrowdCount(), step.total);
    }
    // A clock set back for a new map starts afresh too.
    AvTriggerReset();
    AvSoundPlayImpact(model, 1, 0x1, &HERE, 0, false, false, false);
    EXPECT_EQ(AvSoundCrowdCount(), 1u);
}

// Past 15 impacts a category with a crowd sound adds it one time in six.
TEST_F(AvSoundTest, CrowdJoinsInOnceManyImpactsLand) {
    const std::u16string crowd = Ref(0x01013667);
    u32 crowds = 0;
    // Fifteen impacts are still too few; the sixteenth is the first that may bring the crowd in.
    for (u32 i = 0; i < 15; ++i)
        AvSoundPlayImpact(model, 2, 0x1, &HERE, 0, false, false, false);
    for (const FakeSound3d& play : Plays())
        EXPECT_NE(play.file, crowd);
    // This empties the record of plays but not the crowd counter, which keeps its 15 because the
    // clock has not moved.
    Plays().clear();
    for (u32 i = 0; i < 600; ++i) {
        // At 0.01 s a step a full bucket takes about 150 impacts, so the count stays far above 15
        // during the whole loop.
        AvTriggerAdvance(0.01f);
        AvSoundPlayImpact(model, 2, 0x1, &HERE, 250, false, false, true);
    }
    for (const FakeSound3d& play : Plays()) {
        // The crowd sound plays in addition to the ordinary impact, so the list holds both kinds.
        if (play.file != crowd)
            continue;
        ++crowds;
        EXPECT_EQ(play.flags, 0x41u);
        EXPECT_EQ(play.distance, 250.0f);
    }
    // 600 draws at one in six give about 100. The limits lie 40 to either side, more than four
    // standard deviations of about 9.
    EXPECT_GT(crowds, 60u);
    EXPECT_LT(crowds, 140u);
    // Category 1 has no crowd.
    Plays().clear();
    for (u32 i = 0; i < 100; ++i)
        AvSoundPlayImpact(model, 1, 0x1, &HERE, 0, false, false, false);
    // One play for each impact: no extra sound was added, although the count is far past 15.
    EXPECT_EQ(Plays().size(), 100u);
}

// k = 20 (tile type - 1) + 2 (variant - 1) + index picks the id whose
// model file plays.
TEST_F(AvSoundTest, StepsPickByTileVariantAndFoot) {
    struct Case {
        u32 tile, variant, index;
        u32 id;  // 0: silence
    };
    // Tile 2, variant 1, index 0 gives k = 20. Tile 12, variant 10, index 1 gives 220 + 18 + 1 =
    // 239, the highest k here. Tile 13 would start at 240 and is silent, as is tile 0.
    const Case cases[] = {
        {1, 1, 0, 0xD5197425},  {1, 0, 1, 0xD51976C0},  {1, 2, 1, 0xD51976C0}, {2, 1, 0, 0x3634EAA8},
        {11, 10, 1, 0xE5AC3F78}, {12, 10, 1, 0x3634F798}, {13, 1, 0, 0},       {0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tile << " " << c.variant << " " << c.index);
        FakeModelGet().soundFiles.clear();
        if (c.id)
            FakeModelGet().soundFiles[c.id] = {u"step"};
        Plays().clear();
        // The arguments run index, variant, tile, the reverse of the order in Case.
        AvSoundPlayTile(model, c.index, c.variant, c.tile, &HERE, c.index == 1);
        if (!c.id) {
            EXPECT_TRUE(Plays().empty());
            continue;
        }
        ASSERT_EQ(Plays().size(), 1u);
        EXPECT_EQ(Plays()[0].file, u"step");
        EXPECT_EQ(Plays()[0].flags, c.index == 1 ? 0x2041u : 0x41u);
    }
    // A model that lists nothing for the id stays silent.
    FakeModelGet().soundFiles.clear();
    Plays().clear();
    // The same step as the first case, which did play, so the silence comes from the empty list.
    AvSoundPlayTile(model, 0, 1, 1, &HERE, false);
    EXPECT_TRUE(Plays().empty());
}

TEST_F(AvSoundTest, MovementNeedsDetailAndAKnownBit) {
    struct Case {
        u32 detail, kind, bits;
        bool important;
        u32 file;  // 0: silence
    };
    // Detail 2 plays both ordinary and important sounds, detail 1 just the important ones and
    // detail 0 none. Where two bits are set one of them decides: for kind 0, 0x240 plays a
    // different file than 0x40 alone, so 0x200 goes first. An unknown kind or bit is silent even
    // when important at detail 2.
    const Case cases[] = {
        {2, 1, 0x20, false, 0x010386EF}, {2, 1, 0x42, false, 0x0103868C}, {2, 0, 0x240, false, 0x010386D9},
        {2, 0, 0x40, false, 0x010386B8}, {1, 1, 0x20, false, 0},          {1, 1, 0x20, true, 0x010386EF},
        {0, 1, 0x20, true, 0},           {2, 2, 0x20, true, 0},           {2, 1, 0x1, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.detail << " " << c.kind << " " << c.bits << " " << c.important);
        FakeSoundGet().detailLevel = c.detail;
        Plays().clear();
        AvSoundPlayMovement(c.kind, c.bits, &HERE, c.important);
        if (!c.file) {
            EXPECT_TRUE(Plays().empty());
            continue;
        }
        ASSERT_EQ(Plays().size(), 1u);
        EXPECT_EQ(Plays()[0].file, Ref(c.file));
        EXPECT_EQ(Plays()[0].flags, c.important ? 0x2041u : 0x41u);
    }
}

TEST_F(AvSoundTest, FixedSoundsAndTheirValues) {
    // The sound sits nine tenths of the way to the target: 0.9 x (100, 200, -10) = (90, 180, -9).
    const Vec3 from = {0, 0, 0}, to = {100, 200, -10};
    AvSoundPlayBetween(1.22f, &from, &to, false);
    AvSoundPlayBetween(0.25f, &from, &to, true);
    AvSoundPlayScripted(5, 0x90, 9, &HERE, false);
    AvSoundPlayEffect(0, &HERE, true);
    ASSERT_EQ(Plays().size(), 4u);
    const FakeSound3d& between = Plays()[0];
    EXPECT_EQ(between.file, Ref(0x01049D39));
    EXPECT_FLOAT_EQ(between.position.x, 90.0f);
    EXPECT_FLOAT_EQ(between.position.y, 180.0f);
    EXPECT_FLOAT_EQ(between.position.z, -9.0f);
    EXPECT_EQ(between.flags, 0x1u);
    EXPECT_EQ(between.scriptVars.at(AV_SOUND_VAR_BETWEEN), 1000);
    EXPECT_TRUE(between.started);
    EXPECT_EQ(Plays()[1].scriptVars.at(AV_SOUND_VAR_BETWEEN), 100);
    EXPECT_EQ(Plays()[1].flags, 0x2001u);
    const FakeSound3d& scripted = Plays()[2];
    EXPECT_EQ(scripted.file, Ref(0x01043E45));
    // 0x90 has bits 4 and 7 set, and the variable receives 7, the index of the highest one.
    EXPECT_EQ(scripted.scriptVars, (std::map<u32, i32>{{AV_SOUND_VAR_SCRIPTED_A, 5},
                                                       {AV_SOUND_VAR_SCRIPTED_C, 9},
                                                       {AV_SOUND_VAR_SCRIPTED_BIT, 7}}));
    EXPECT_TRUE(scripted.started);
    EXPECT_EQ(Plays()[3].file, Ref(0x01038731));
    EXPECT_EQ(Plays()[3].flags, 0x2041u);
}

TEST_F(AvSoundTest, ModelSoundsAreRandomFilesOfTheSlotsId) {
    EXPECT_EQ(AvSoundPlayModelSound(nullptr, 0, &HERE, false), nullptr);
    // The model lists no files yet, so there is no sound to return, just as with a null model.
    EXPECT_EQ(AvSoundPlayModelSound(model, 1, &HERE, false), nullptr);
    FakeModelGet().soundFiles[0xC0933155] = {u"a", u"b", u"c"};
    std::set<std::u16string> heard;
    RandomSeed(5, 9);
    for (u32 i = 0; i < 30; ++i) {
        HSound sound = AvSoundPlayModelSound(model, 1, &HERE, false);
        EXPECT_NE(sound, nullptr);
        // The caller owns the returned sound and closes it; the fake keeps its record of the play,
        // which is read after the loop.
        HandleCloseSafe(sound);
    }
    for (const FakeSound3d& play : Plays())
        heard.insert(play.file);
    EXPECT_EQ(heard, (std::set<std::u16string>{u"a", u"b", u"c"}));
    EXPECT_EQ(AvSoundPickModelFile(model, 0x12345678), nullptr);
}

}  // namespace
