/*
 * Checks how a model's animation data turns a set and an animation into a sequence id and a play
 * index. Each test scripts a fake model file, creates a model from it and asks for its data
 * through the fixture, which keeps the handles and references and gives them back in TearDown.
 * Play indices follow ascending sequence ids, so expected numbers are the count of plays with
 * lower ids. The fake files, captured log lines and data cache outlive a single test, so the
 * fixture resets them around each one.
 */
#include "AvAnimData.h"
#include "AvSeq.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlLog.h"
#include "Fakes/FakeModel.h"
#include "TestContext.h"

namespace {

// Letter indices of the sets the tests use.
constexpr u32 SET_U = 0, SET_S = 1;
// Not alphabet positions: counting from d at 3, s would be 18 and w 22, but they are 17 and 20.
// Set indices are a separate numbering again: set u is 0, its letter 19.
constexpr u32 L_U = 19, L_S = 17, L_T = 18, L_W = 20;

u32 Seq(u32 n, u32 letter)
{
    return AvCharAnimSequenceId(n, letter);
}

std::vector<std::u16string>& AnimLines()
{
    // The log handler is a plain function without a context argument, so the lines need static
    // storage; SetUp empties it for each test.
    static std::vector<std::u16string> s_lines;
    return s_lines;
}

void OnAnimLog(int, const wchar* text)
{
    // Builds a string of its own, so the line stays readable after the logging call returns.
    AnimLines().push_back(text);
}

class AvAnimDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FakeModelGet() = {};
        AnimLines().clear();
        LogAddHandler(OnAnimLog);
    }
    // The order matters: the tests' references go first, then the cache's own, then the models.
    // The log handler leaves after them, so lines logged during shutdown still have a place to go.
    void TearDown() override
    {
        for (CharAnimData* data : m_data)
            AvCharAnimRelease(data);
        AvCharAnimShutdown();
        for (HModel model : m_models)
            HandleClose(model);
        LogRemoveHandler(OnAnimLog);
        FakeModelGet() = {};
    }
    // A model of the file whose sequences have these ids, one sequence each
    // unless counted.
    HModel Make(const char16_t* file, std::map<u32, u32> ids = {})
    {
        // Adds to an entry that may exist already: skeleton ids set beforehand stay, and an empty
        // id list leaves earlier scripted sequences alone. The script must be complete before
        // ModelCreate below.
        FakeModelFile& script = FakeModelGet().files[file];
        for (const auto& [id, count] : ids)
            script.sequences[id] = std::vector<float>(count, 1.0f);
        const ModelCreateParams params = {file, nullptr, 0, {}};
        HModel model = ModelCreate(&params);
        m_models.push_back(model);
        return model;
    }
    // Data the fixture releases at the end.
    CharAnimData* Get(HModel model, u32 special = 0)
    {
        CharAnimData* data = AvCharAnimGet(model, special);
        m_data.push_back(data);
        return data;
    }
    // For a release in mid-test. It takes one entry out of m_data so that TearDown doesn't release
    // the same reference again; the data must have come from Get.
    void Release(CharAnimData* data)
    {
        m_data.erase(std::find(m_data.begin(), m_data.end(), data));
        AvCharAnimRelease(data);
    }
    // The sequence id the slot plays, AV_SEQ_NONE for none.
    static u32 Lookup(CharAnimData* data, u32 set, u32 animation)
    {
        // Starts at values a miss must not leave behind: index 7 has to become 0, and id 0 has to
        // become AV_SEQ_NONE.
        u32 id = 0, index = 7;
        const u32 found = AvCharAnimLookupSlot(data, set, animation, &id, &index);
        EXPECT_EQ(found, id != AV_SEQ_NONE ? 1u : 0u);
        if (!found) {
            EXPECT_EQ(index, 0u);
        }
        return id;
    }
    std::vector<HModel> m_models;
    // One entry per Get, so data shared by two models is listed twice and released twice.
    std::vector<CharAnimData*> m_data;
};

TEST_F(AvAnimDataTest, SetLettersMatchTheirIndices)
{
    for (u32 set = 0; set < CHAR_ANIM_SETS; ++set) {
        const CharAnimSet* row = AvCharAnimGetSet(set);
        EXPECT_EQ((u32)AvSeqLetterCode((u8)row->letter), row->index) << row->letter;
        // A fallback must be a valid set index and must not lead back to the set itself.
        for (u32 fallback : row->fallbacks)
            EXPECT_TRUE(fallback < CHAR_ANIM_SETS && fallback != set) << row->letter;
    }
}

// Which sequence a slot resolves to, by what the model carries.
TEST_F(AvAnimDataTest, SlotsResolveThroughSetsFallbacksAndSecondIds)
{
    struct Case {
        const char* name;
        std::map<u32, u32> ids;
        u32 set, animation;
        u32 expected;
    };
    // The order of ids outranks the order of sets. For animation 5, a w sequence of the first id's
    // fallback wins over a u sequence of the second id, even though u is the set asked for.
    const Case cases[] = {
        {"own set", {{Seq(0x33E46F23, L_U), 1}}, SET_U, 2, Seq(0x33E46F23, L_U)},
        {"a fallback set", {{Seq(0x33E46F23, L_U), 1}}, SET_S, 2, Seq(0x33E46F23, L_U)},
        {"own set before a fallback set", {{Seq(0x33E46F23, L_U), 1}, {Seq(0x33E46F23, L_S), 1}}, SET_S, 2,
         Seq(0x33E46F23, L_S)},
        {"a set outside the preference list", {{Seq(0x33E46F23, 0), 1}}, SET_S, 2, Seq(0x33E46F23, 0)},
        {"the id's fallback", {{Seq(0x3712868A, L_U), 1}}, SET_U, 41, Seq(0x3712868A, L_U)},
        {"the second id", {{Seq(0x33E3FEA7, L_U), 1}}, SET_U, 5, Seq(0x33E3FEA7, L_U)},
        {"the first id's fallback before the second id", {{Seq(0x33E3FEA7, L_U), 1}, {Seq(0x33E48D3C, L_W), 1}},
         SET_U, 5, Seq(0x33E48D3C, L_W)},
        // Animation 44 tries only the set's own letter at its first attempt,
        // every set at the later ones.
        {"44 in its own set", {{Seq(0x34D2901F, L_U), 1}, {Seq(0x337C96C1, L_U), 1}}, SET_U, 44,
         Seq(0x34D2901F, L_U)},
        {"44 skips other sets at first", {{Seq(0x34D2901F, L_U), 1}, {Seq(0x337C96C1, L_U), 1}}, SET_S, 44,
         Seq(0x337C96C1, L_U)},
        {"44 finds nothing else", {{Seq(0x34D2901F, L_U), 1}}, SET_S, 44, AV_SEQ_NONE},
        {"43 takes other sets at once", {{Seq(0x3011E7B1, L_U), 1}, {Seq(0x337C96C1, L_S), 1}}, SET_S, 43,
         Seq(0x3011E7B1, L_U)},
        // Animation 29's second id 0 is tried as it stands.
        {"29's second id", {{Seq(0, L_U), 1}}, SET_U, 29, Seq(0, L_U)},
        {"nothing", {{Seq(0x33E46F23, L_U), 1}}, SET_U, 4, AV_SEQ_NONE},
        {"a caller's animation", {{Seq(0x33E46F23, L_U), 1}}, SET_U, 12, AV_SEQ_NONE},
    };
    u32 file = 0;
    for (const Case& c : cases) {
        // Data is cached by file name, so each case needs a name of its own: CaseA.mdl, CaseB.mdl
        // and so on. Names are compared without case, so a 33rd case, reaching 'a', would get the
        // data of CaseA.
        const std::u16string name = u"Case" + std::u16string(1, (char16_t)(u'A' + file++)) + u".mdl";
        CharAnimData* data = Get(Make(name.c_str(), c.ids));
        EXPECT_EQ(Lookup(data, c.set, c.animation), c.expected) << c.name;
    }
}

TEST_F(AvAnimDataTest, NothingIsRememberedAndRunsPickAnew)
{
    // Id 2 in u: three sequences from index 1, after one other.
    HModel model = Make(u"Figure.mdl", {{Seq(0x33E46F23, L_U), 3}, {Seq(0x3712868A, L_U), 1}, {5, 1}});
    // Plays by ascending id: id 5 has index 0, the three of animation 2 have 1 to 3, and the one
    // of animation 3 has 4.
    CharAnimData* data = Get(model);

    EXPECT_EQ(AvCharAnimGetSlotValue(data, SET_U, 3), CHAR_ANIM_SLOT_UNRESOLVED);
    std::set<u32> picked;
    for (int i = 0; i < 60; ++i) {
        u32 id = 0, index = 0;
        ASSERT_EQ(AvCharAnimLookupSlot(data, SET_U, 2, &id, &index), 1u);
        EXPECT_EQ(id, Seq(0x33E46F23, L_U));
        EXPECT_TRUE(index >= 1 && index <= 3) << index;
        picked.insert(index);
    }
    // Sixty lookups of one slot must differ somewhere: the slot keeps the run, not the index
    // picked from it.
    EXPECT_GT(picked.size(), 1u);
    // A run of one always gives its index.
    for (int i = 0; i < 5; ++i) {
        u32 id = 0, index = 0;
        ASSERT_EQ(AvCharAnimLookupSlot(data, SET_U, 3, &id, &index), 1u);
        EXPECT_EQ(index, 4u);
    }

    EXPECT_EQ(Lookup(data, SET_U, 4), AV_SEQ_NONE);
    // A miss is stored as well, under a value distinct from unresolved; the second lookup starts
    // from that value and must give the same answer.
    EXPECT_EQ(AvCharAnimGetSlotValue(data, SET_U, 4), CHAR_ANIM_SLOT_NOTHING);
    EXPECT_EQ(Lookup(data, SET_U, 4), AV_SEQ_NONE);
    EXPECT_EQ(AvCharAnimGetSlotValue(data, SET_U, 4), CHAR_ANIM_SLOT_NOTHING);

    // Outside the table: nothing, with a log line.
    EXPECT_EQ(Lookup(data, CHAR_ANIM_SETS, 2), AV_SEQ_NONE);
    EXPECT_EQ(Lookup(data, SET_U, CHAR_ANIMATIONS), AV_SEQ_NONE);
    // One line for the bad set and one for the bad animation. The misses inside the table logged
    // nothing.
    EXPECT_EQ(AnimLines().size(), 2u);
}

TEST_F(AvAnimDataTest, RunsPastTheTwoHundredFiftyFifthPlay)
{
    std::map<u32, u32> ids;
    for (u32 i = 1; i < 300; ++i)
        ids[i] = 1;
    const u32 target = Seq(0x33E46F23, L_U);
    // The target must sort after the 299 small ids, or the indices below would not hold.
    ASSERT_GT(target, 300u);
    ids[target] = 1;
    CharAnimData* data = Get(Make(u"Many.mdl", ids));
    // 299 small ids, the target and the zero entry.
    EXPECT_EQ(AvCharAnimGetRunCount(data), 301u);
    u32 id = 0, index = 0;
    ASSERT_EQ(AvCharAnimLookupSlot(data, SET_U, 2, &id, &index), 1u);
    EXPECT_EQ(id, target);
    EXPECT_EQ(index, 299u);
    // Entry 0 is the zero entry and the small ids take 1 to 299, so the target is run 300, more
    // than a byte holds. Its play index is one less, as the zero entry has no play.
    EXPECT_EQ(AvCharAnimGetSlotValue(data, SET_U, 2), 300u);
}

TEST_F(AvAnimDataTest, TooManyRunsKeepTheFirstOnes)
{
    std::map<u32, u32> ids;
    for (u32 i = 1; i <= 65536; ++i)
        ids[i] = 1;
    CharAnimData* data = Get(Make(u"Huge.mdl", ids));
    // The zero entry and the first 65,534 runs: every index fits a slot.
    EXPECT_EQ(AvCharAnimGetRunCount(data), 65535u);
    // Two of the 65,536 runs are dropped, yet the file is reported once, not once per run.
    ASSERT_EQ(AnimLines().size(), 1u);
    EXPECT_NE(AnimLines()[0].find(u"Huge.mdl"), std::u16string::npos);
}

TEST_F(AvAnimDataTest, FindSequenceTriesTheSetItsFirstFallbacksAndU)
{
    const u32 n = 23;
    constexpr u32 L_D = 3;
    u32 first = 9;
    // Set s tries s, then d and t, then u; set u tries u, then s and d.
    CharAnimData* own = Get(Make(u"Own.mdl", {{Seq(n, L_D), 1}, {Seq(n, L_S), 1}}));
    EXPECT_EQ(AvCharAnimFindSequence(own, SET_S, n, &first), 1u);
    // The d sequence has play 0 and s play 1, so 1 shows that s was taken although d comes first
    // in the file.
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(AvCharAnimFindSequence(own, SET_U, n, &first), 1u);
    EXPECT_EQ(first, 1u);
    CharAnimData* both = Get(Make(u"Both.mdl", {{Seq(n, L_U), 1}, {Seq(n, L_T), 2}}));
    // The result says found, not how many: t has two sequences and the call still returns 1. Index
    // 0 is the start of t's run; u would be 2.
    EXPECT_EQ(AvCharAnimFindSequence(both, SET_S, n, &first), 1u);
    EXPECT_EQ(first, 0u);
    CharAnimData* onlyU = Get(Make(u"OnlyU.mdl", {{Seq(n, L_U), 1}}));
    EXPECT_EQ(AvCharAnimFindSequence(onlyU, SET_S, n, &first), 1u);
    EXPECT_EQ(first, 0u);
    CharAnimData* onlyW = Get(Make(u"OnlyW.mdl", {{Seq(n, L_W), 1}}));
    // The call before left 0 here, so without a new start value the check for a cleared index
    // would prove nothing.
    first = 9;
    EXPECT_EQ(AvCharAnimFindSequence(onlyW, SET_S, n, &first), 0u);
    EXPECT_EQ(first, 0u);
    // The slots stay as they were.
    EXPECT_EQ(AvCharAnimGetSlotValue(both, SET_S, 2), CHAR_ANIM_SLOT_UNRESOLVED);
}

TEST_F(AvAnimDataTest, SpecialSequencesAndSkeletonIds)
{
    const std::map<u32, u32> ids = {{0x30000004, 1}, {0x3036F616, 1}, {0x5E4178FF, 2}, {Seq(2, L_U), 1}};
    // Scripted before Make, which adds the sequences to the same file entry. The ids are
    // deliberately unsorted, and both the first and the last must be found.
    FakeModelGet().files[u"Special.mdl"].skeletonIds = {0xAFF10225, 5, 1};
    CharAnimData* data = Get(Make(u"Special.mdl", ids), 1);
    std::set<u32> seen;
    for (int i = 0; i < 40; ++i)
        seen.insert(AvCharAnimGetSpecialSequence(data));
    // Repeated picks collect both special ids; the other two sequences of the model must not turn
    // up.
    EXPECT_EQ(seen, (std::set<u32>{0x3036F616, 0x5E4178FF}));
    EXPECT_EQ(AvCharAnimHasSkeletonId(data, 0xAFF10225), 1u);
    EXPECT_EQ(AvCharAnimHasSkeletonId(data, 1), 1u);
    EXPECT_EQ(AvCharAnimHasSkeletonId(data, 2), 0u);

    CharAnimData* plain = Get(Make(u"Plain.mdl", ids));
    EXPECT_EQ(AvCharAnimGetSpecialSequence(plain), AV_SEQ_NONE);
    EXPECT_EQ(AvCharAnimHasSkeletonId(plain, 0xAFF10225), 0u);
}

TEST_F(AvAnimDataTest, CacheSharesByNameAndPurgesAfterAMinute)
{
    TestManualClock clock;
    const std::map<u32, u32> ids = {{Seq(0x33E46F23, L_U), 1}};
    FakeModelGet().files[u"FIGURE.MDL"].sequences = {{Seq(0x33E46F23, L_U), {1.0f}}};
    HModel a = Make(u"Figure.mdl", ids);
    HModel b = Make(u"FIGURE.MDL");
    CharAnimData* first = Get(a);
    CharAnimData* second = Get(b);
    // Names that differ in case share one data.
    EXPECT_EQ(first, second);
    EXPECT_EQ(AvCharAnimCacheCount(), 1u);
    // One reference for each Get and one held by the cache, which is why the data can still be
    // read after both releases below.
    EXPECT_EQ(AvCharAnimGetRefCount(first), 3u);
    EXPECT_EQ(Lookup(first, SET_U, 2), Seq(0x33E46F23, L_U));

    Release(first);
    Release(second);
    EXPECT_EQ(AvCharAnimGetRefCount(first), 1u);
    // Asked for again within the minute: the same data, slots resolved.
    ExeTimeTestStep(59000);
    CharAnimData* again = Get(a);
    EXPECT_EQ(again, first);
    EXPECT_NE(AvCharAnimGetSlotValue(again, SET_U, 2), CHAR_ANIM_SLOT_UNRESOLVED);
    Release(again);

    // Idle since now: not yet gone at 60 s; gone at the first purge after,
    // which waits 15 s from the last one.
    ExeTimeTestStep(60000);
    CharAnimData* other = Get(Make(u"Other.mdl"));
    EXPECT_EQ(AvCharAnimCacheCount(), 2u);
    // Figure was released at 59,000 ms. At 119,000 it has been idle for exactly 60,000 and stays;
    // at 133,999 the next purge is still 1 ms away; at 134,000 it goes.
    ExeTimeTestStep(14999);
    Release(other);
    EXPECT_EQ(AvCharAnimCacheCount(), 2u);
    ExeTimeTestStep(1);
    CharAnimData* keep = Get(Make(u"Other.mdl"));
    // Other was idle for 1 ms, so the purge that drops Figure leaves it.
    EXPECT_EQ(keep, other);
    EXPECT_EQ(AvCharAnimCacheCount(), 1u);
    CharAnimData* fresh = Get(a);
    // Tested by the slot, not the pointer: new data could be placed at the old address, but its
    // slots start unresolved.
    EXPECT_EQ(AvCharAnimGetSlotValue(fresh, SET_U, 2), CHAR_ANIM_SLOT_UNRESOLVED);
    EXPECT_EQ(AvCharAnimGetRefCount(fresh), 2u);
}

}  // namespace
