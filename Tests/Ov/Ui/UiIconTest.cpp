// The icon caches: least-recently-used order, pair keys, the references they
// hand out and what release and shutdown free.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeComposite.h"
#include "Fakes/FakeConstTables.h"
#include "Fakes/FakeGrScene.h"
#include "Ov/Ui/UiIcon.h"
#include "Ov/Ui/UiServices.h"
#include "Tests/Ov/Ui/UiFrameFixture.h"
#include "UiIconCache.h"

namespace {

// Checks the icon caches and the drawing of skill icons against fakes that log what they are asked
// for. A small test cache with counted textures shows eviction and freeing directly; the UiIcon
// functions are then judged by the fakes' call log and their count of live icons, and skill icons
// by the log of texture operations. The caches behind those functions and the fakes' logs outlive
// a single test, so logs are cleared before the calls that matter and UiIconShutdown ends each
// test that uses them.
u32 s_liveTextures = 0;
// The count falls in the destructor, so it gives the textures that some handle still keeps alive.
struct TestTexture final : CHandleObject {
    TestTexture() { ++s_liveTextures; }
    ~TestTexture() override { --s_liveTextures; }
};

// Logs each creation by key-less id so a test sees every miss.
class TestCache final : public UiIconCache {
public:
    explicit TestCache(u32 size) : UiIconCache(size) {}
    std::vector<std::string> created;

protected:
    // Runs on a miss only. The new handle's one reference goes to the cache, which closes it when
    // the entry is dropped.
    HGrTexture CreateById(u32 id) override {
        created.push_back(std::to_string(id));
        return HandleCreate(new TestTexture, "HGrTexture", 0, nullptr, nullptr);
    }
    HGrTexture CreateByPair(u32 id, u32 second) override {
        created.push_back(std::to_string(id) + "/" + std::to_string(second));
        return HandleCreate(new TestTexture, "HGrTexture", 0, nullptr, nullptr);
    }
};

TEST(UiIconCache, EvictsTheLeastRecentlyUsed) {
    struct Case {
        std::vector<u32> requests;
        std::vector<std::string> created;
    };
    const Case cases[] = {
        {{1, 2, 3, 1, 2, 3}, {"1", "2", "3"}},                   // hits create nothing
        {{1, 2, 3, 4, 1}, {"1", "2", "3", "4", "1"}},            // 4 frees 1; 1 again frees 2
        {{1, 2, 3, 4, 1, 3}, {"1", "2", "3", "4", "1"}},         // ... so 3 is still there
        {{1, 2, 3, 1, 4, 1, 2}, {"1", "2", "3", "4", "2"}},      // a hit makes 1 survive 4
        {{1, 1, 1, 1}, {"1"}},
    };
    for (const Case& c : cases) {
        // The block ends the cache's life before the count is read again, so the destructor must
        // have closed whatever was still cached.
        SCOPED_TRACE(::testing::PrintToString(c.requests));
        {
            TestCache cache(3);
            // Get hands out no reference of its own: nothing here closes the results, and still
            // the live textures equal the cache's count. The first id is requested twice before
            // the loop and once more in it, all but the first being hits, so the expected list is
            // unchanged.
            HGrTexture first = cache.Get(c.requests[0]);
            EXPECT_EQ(cache.Get(c.requests[0]), first);  // the same texture while cached
            for (u32 id : c.requests)
                ASSERT_TRUE(cache.Get(id));
            EXPECT_EQ(cache.created, c.created);
            // The count is the number of different ids, capped at the size: 1, 2, 3, 4, 1 has four
            // ids and leaves 3.
            EXPECT_EQ(cache.Count(), std::min<u32>(3, (u32)std::set<u32>(c.requests.begin(), c.requests.end()).size()));
            EXPECT_EQ(s_liveTextures, cache.Count());  // what is freed is closed
        }
        EXPECT_EQ(s_liveTextures, 0u);
    }
}

TEST(UiIconCache, PairsAreKeyedByIdTimes340PlusSecond) {
    // Room for 89 entries, so nothing is evicted here and each second creation comes from a
    // Release.
    TestCache cache(89);
    HGrTexture three = cache.GetPair(3, 5);
    HGrTexture four = cache.GetPair(4, 5);
    EXPECT_NE(three, four);
    EXPECT_EQ(cache.GetPair(3, 5), three);
    EXPECT_EQ(cache.created, (std::vector<std::string>{"3/5", "4/5"}));
    // Release takes the combined key: 3 * 340 + 5 = 1025 drops the pair 3/5 and leaves 4/5, whose
    // key is 4 * 340 + 5 = 1365.
    cache.Release(1025);
    EXPECT_EQ(cache.GetPair(4, 5), four);
    cache.GetPair(3, 5);
    cache.Release(1365);
    cache.Release(7);  // not cached: nothing happens
    cache.GetPair(4, 5);
    EXPECT_EQ(cache.created, (std::vector<std::string>{"3/5", "4/5", "3/5", "4/5"}));
    EXPECT_EQ(cache.Count(), 2u);
}

class UiIcon : public ::testing::Test {
protected:
    void SetUp() override { FakeCalls().clear(); }
    // Empties the caches so that no icon stays for the next test, where a hit would hide a
    // creation. A test may have shut them down already.
    void TearDown() override { UiIconShutdown(); }
    static u32 ItemIconsMade() {
        u32 n = 0;
        for (const std::string& call : FakeCalls())
            n += call.rfind("CompositeLoadItemUiTexture ", 0) == 0;
        return n;
    }
};

TEST_F(UiIcon, NinetyItemsFreeTheFirstAndItsReturnFreesTheSecond) {
    // Closing the caller's reference at once leaves the cache as the only owner; an evicted icon
    // is then freed and the live count shows it.
    for (u32 id = 1; id <= 90; ++id)
        HandleClose(UiIconGetItem(id));
    EXPECT_EQ(ItemIconsMade(), 90u);
    EXPECT_EQ(FakeCompositeLiveIcons(), 89u);
    HandleClose(UiIconGetItem(90));  // still cached
    EXPECT_EQ(ItemIconsMade(), 90u);
    HandleClose(UiIconGetItem(1));   // made again, freeing 2
    HandleClose(UiIconGetItem(3));
    EXPECT_EQ(ItemIconsMade(), 91u);
    // The hit on 3 just before made it recent, so 4 is now the oldest and has to go for 2.
    HandleClose(UiIconGetItem(2));
    EXPECT_EQ(ItemIconsMade(), 92u);
    EXPECT_EQ(FakeCalls().back(), "CompositeLoadItemUiTexture 2");
    HandleClose(UiIconGetItem(3));  // the hit made it recent: 4 went instead
    EXPECT_EQ(ItemIconsMade(), 92u);
}

// UiIconGet functions give each caller a reference to close, on a hit as well: item and again are
// one icon, made once but closed twice. That is why three icons live on after shutdown, not four.
TEST_F(UiIcon, CallersHoldTheirOwnReferencePastReleaseAndShutdown) {
    HGrTexture item = UiIconGetItem(7);
    HGrTexture again = UiIconGetItem(7);
    HGrTexture pvp = UiIconGetPvpItem(3, 5);
    HGrTexture unlock = UiIconGetUnlock(4);
    EXPECT_EQ(FakeCalls(), (std::vector<std::string>{"CompositeLoadItemUiTexture 7", "CompositeCreatePvpItemIcon 3 5",
                                                      "CompositeCreateUnlockIcon 4"}));
    UiIconRelease(7);
    UiIconRelease(8);  // never cached
    UiIconShutdown();
    EXPECT_EQ(FakeCompositeLiveIcons(), 3u);  // only the callers' references keep them
    for (HGrTexture texture : {item, again, pvp, unlock})
        HandleClose(texture);
    EXPECT_EQ(FakeCompositeLiveIcons(), 0u);
    // The caches fill again after a shutdown with no call to UiIconInitialize in between.
    HandleClose(UiIconGetItem(7));  // released: made anew
    EXPECT_EQ(FakeCalls().back(), "CompositeLoadItemUiTexture 7");
}

TEST_F(UiIcon, FileTexturesLoadTheIdsFileWithTheIconFlags) {
    HGrTexture texture = UiIconCreateFileTexture(0x1234);
    ASSERT_TRUE(texture);
    wchar path[FILE_ID_PATH_CHARS];
    FileIdToPath(0x1234, path);
    EXPECT_EQ(FakeGrTextureOf(texture)->wideFile, std::u16string(path));
    EXPECT_EQ(FakeGrTextureOf(texture)->flags, 80u);
    HandleClose(texture);
}

class UiIconNotify : public UiFrameTest {
protected:
    static int ListenerProc(const FrameMsgHdr* hdr, const void* msg, void*) {
        // The message's payload is a pointer to the released item's id.
        if (hdr->msgId == UI_MSG_ICON_RELEASED)
            s_heard.push_back(*static_cast<const u32*>(msg));
        return 0;
    }
    // Static because the frame calls ListenerProc as a plain function, without the fixture; it
    // therefore keeps its contents between tests and is cleared at the start.
    static inline std::vector<u32> s_heard;
};

TEST_F(UiIconNotify, ReleaseAndNotifyDropsTheItemThenTellsTheWindows) {
    s_heard.clear();
    const FrameId listener = FrameCreate(0, 0, 1, &ListenerProc, nullptr, nullptr);
    FrameRegisterMessage(listener, UI_MSG_ICON_RELEASED);
    // This fixture's SetUp does not clear the call log, and the check at the end compares the
    // whole of it.
    FakeCalls().clear();
    HandleClose(UiIconGetItem(7));
    UiIconRelease(7);
    EXPECT_TRUE(s_heard.empty());  // the quiet form tells nobody
    HandleClose(UiIconGetItem(7));
    UiIconReleaseAndNotify(7);
    EXPECT_EQ(s_heard, std::vector<u32>{7});
    HandleClose(UiIconGetItem(7));
    // Three creations for three requests: both the quiet release and the notifying one really
    // dropped the icon.
    EXPECT_EQ(FakeCalls(), std::vector<std::string>(3, "CompositeLoadItemUiTexture 7"));
    FrameDestroy(listener);
    // The fixture's TearDown comes from UiFrameTest and knows nothing of the icon caches, so they
    // are emptied here, while the frame system is still up.
    UiIconShutdown();
}

// The texture operations since the log was cleared, each serial renamed by
// its first appearance (#a, #b, ...), so a case reads the same whatever was
// made before it.
std::vector<std::string> TextureOps() {
    std::map<std::string, std::string> names;
    std::vector<std::string> out;
    for (const std::string& line : FakeGrScene().textures) {
        std::string renamed;
        for (size_t i = 0; i < line.size();) {
            size_t end = i + 1;
            // Takes in the digits after a '#'. For any other character, or a '#' without digits,
            // end stays at i + 1 and the character is copied as it is.
            while (line[i] == '#' && end < line.size() && std::isdigit((unsigned char)line[end]))
                ++end;
            if (end == i + 1) {
                renamed += line[i++];
                continue;
            }
            auto [name, added] = names.emplace(line.substr(i, end - i), "");
            // The size already counts the new entry, so the first serial becomes #a and the second
            // #b: "Blt #12 0,0 <- #7" reads "Blt #a 0,0 <- #b". There are letters for 26 serials a
            // log.
            if (added)
                name->second = "#" + std::string(1, (char)('a' + names.size() - 1));
            renamed += name->second;
            i = end;
        }
        out.push_back(renamed);
    }
    return out;
}

using Ops = std::vector<std::string>;

SkillData Icon(u32 fileId, u32 flags = 0) {
    SkillData skill{};
    skill.iconFileId = fileId;
    skill.flags = flags;
    return skill;
}

// Skill 0 lends the unknown skill its icon; 6 is elite; 7 has no icon file.
class UiIconSkill : public ::testing::Test {
protected:
    void SetUp() override {
        // Ids 9 and 5000, which the tests also ask for, are left out of the table on purpose.
        FakeConstSkills() = {{0, Icon(0x100)}, {5, Icon(0x500)}, {6, Icon(0x600, SKILL_FLAG_ELITE)}, {7, {}}};
        FakeGrSceneReset();
        // Comes after the scene's reset, so that the overlays' art is the one file counted below.
        UiIconInitialize();
        EXPECT_EQ(FakeGrScene().filesLoaded, 1u);  // the overlays' art
    }
    void TearDown() override {
        UiIconShutdown();
        FakeConstSkills().clear();
        // One test makes file loads fail; this puts the switch back.
        FakeGrScene().failFileTextures = false;
    }
    // One fresh image of a fresh list, filled by fill.
    template <class Fill>
    Ops Filled(bool small, Fill fill) {
        HFrameImageList list = UiIconCreateImageList(1, small);
        const u32 index = FrameImageListAllocIndex(list);
        // Drops what making the list and its index may have logged, leaving only the operations of
        // fill.
        FakeGrScene().textures.clear();
        fill(list, index);
        Ops ops = TextureOps();
        HandleClose(list);
        return ops;
    }
    Ops Skill(u32 skillId, u32 flags) {
        return Filled(true, [&](HFrameImageList list, u32 index) { UiIconSetSkill(list, index, skillId, flags); });
    }
};

// The icon goes into the compressed first layer (#a), the overlays, cut from
// their art (#d, cells of 56 in rows of four), into the second (#c): the
// frame replaces what was there and the rest blend over it.
const std::string ICON_PAGE = "CreateEmpty #a 15 64x64 0 112";
// A skill's own icon is cut 4 in from the edge, 56 by 56 like an overlay cell; the unknown skill's
// icon and files set by name are cut from 0,0.
const std::string SKILL_ICON = "Blt #a 0,0 <- #b 4,4,60,60 0 0";
const std::string OVERLAY_PAGE = "CreateEmpty #c 0 64x64 0 112";
// Cell n of the art starts at (n % 4 * 56, n / 4 * 56): the frame is cell 0, the elite overlay
// cell 2 at 112,0, and 0,56 is cell 4. The last number is 0 where the cell replaces and 1 where it
// blends.
const std::string FRAME = "Blt #c 0,0 <- #d 0,0,56,56 0 0";

TEST_F(UiIconSkill, EachCaseLaysItsIconAndOverlays) {
    // Letters go by first appearance, so #b is the skill's icon only where one was loaded. An
    // empty slot, an id past the table and a skill without an icon file draw straight from the
    // overlays' art, which then is #b, and use one layer, so a mark on an empty slot lands on #a.
    struct Case {
        const char* what;
        u32 skillId, flags;
        Ops ops;
    };
    const Case cases[] = {
        {"a skill", 5, 0, {ICON_PAGE, SKILL_ICON, OVERLAY_PAGE, FRAME}},
        {"an elite skill", 6, 0, {ICON_PAGE, SKILL_ICON, OVERLAY_PAGE, FRAME, "Blt #c 0,0 <- #d 112,0,168,56 0 1"}},
        {"an empty slot", 0, 0, {"CreateEmpty #a 0 64x64 0 112", "Blt #a 0,0 <- #b 56,0,112,56 0 0"}},
        {"the unknown skill, whatever the id", 6, UI_ICON_SKILL_UNKNOWN,
         {ICON_PAGE, "Blt #a 0,0 <- #b 0,0,56,56 0 0", OVERLAY_PAGE, FRAME}},
        {"both marks, the second first", 5, UI_ICON_SKILL_MARK_A | UI_ICON_SKILL_MARK_B,
         {ICON_PAGE, SKILL_ICON, OVERLAY_PAGE, FRAME, "Blt #c 0,0 <- #d 0,56,56,112 0 1",
          "Blt #c 0,0 <- #d 168,0,224,56 0 1"}},
        {"an empty slot marked", 0, UI_ICON_SKILL_MARK_A,
         {"CreateEmpty #a 0 64x64 0 112", "Blt #a 0,0 <- #b 56,0,112,56 0 0", "Blt #a 0,0 <- #b 168,0,224,56 0 1"}},
        // The picture of both layers, drained of colour, becomes the icon.
        {"a disabled skill", 5, UI_ICON_SKILL_DISABLED,
         {ICON_PAGE, SKILL_ICON, OVERLAY_PAGE, FRAME, "CreateEmpty #e 0 64x64 0 112", "CreateEmpty #f 0 64x64 0 112",
          "Blt #f 0,0 <- #a 0,0,56,56 0 0", "Copy #e 0,0 <- #f 0", "CreateEmpty #g 0 64x64 0 112",
          "Blt #g 0,0 <- #c 0,0,56,56 0 0", "Copy #e 0,0 <- #g 1", "AdjustColor #e 0.000 1.000 0.000 0.250 1.000",
          "Blt #a 0,0 <- #e 0,0,56,56 0 0"}},
        // Ids from the servers: past the table, or a record without an icon.
        {"a skill past the table", 5000, 0, {"CreateEmpty #a 0 64x64 0 112", "Blt #a 0,0 <- #b 0,0,56,56 0 0"}},
        {"a skill without an icon file", 7, 0, {"CreateEmpty #a 0 64x64 0 112", "Blt #a 0,0 <- #b 0,0,56,56 0 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Skill(c.skillId, c.flags), c.ops);
    }
}

TEST_F(UiIconSkill, IconFilesLoadOnceWhileCached) {
    const u32 loaded = FakeGrScene().filesLoaded;
    Skill(5, 0);
    Skill(5, 0);
    // Id 9 is not in the table, yet this loads skill 0's icon: the unknown flag outweighs the id.
    // The next line finds that icon cached.
    Skill(9, UI_ICON_SKILL_UNKNOWN);
    Skill(5, UI_ICON_SKILL_UNKNOWN);
    EXPECT_EQ(FakeGrScene().filesLoaded, loaded + 2);  // skill 5's and the unknown skill's
    // Shutdown drops the cached icons and the overlays' art alike, so starting again costs one
    // load and the unknown skill another.
    UiIconShutdown();
    UiIconInitialize();
    Skill(5, UI_ICON_SKILL_UNKNOWN);
    EXPECT_EQ(FakeGrScene().filesLoaded, loaded + 4);  // the overlays again, and the unknown skill
}

TEST_F(UiIconSkill, SmallAndLargeListsCombineTheirLayers) {
    struct Case {
        bool small;
        std::vector<u32> texOps, layerFlags;
        const char* iconPage;
    };
    const Case cases[] = {
        {true, {7, 7}, {0x192, 0x192}, "CreateEmpty #a 15 64x64 0 112"},
        {false, {0, 7}, {0x100180, 0x180}, "CreateEmpty #a 21 64x64 0 112"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.small);
        HFrameImageList list = UiIconCreateImageList(10, c.small);
        const u32 index = FrameImageListAllocIndex(list);
        FakeGrScene().textures.clear();
        UiIconSetSkill(list, index, 5, 0);
        // Only the first operation differs by list size: the page made for the icon layer.
        EXPECT_EQ(TextureOps().front(), c.iconPage);
        FramePoint dims, pos;
        // The material comes with a reference for the caller, closed below. Its texOps and
        // layerFlags hold one entry for each of the two layers.
        HGrMaterial material = FrameImageListGetImage(list, index, &dims, &pos);
        EXPECT_EQ(FakeGrMaterialOf(material)->texOps, c.texOps);
        EXPECT_EQ(FakeGrMaterialOf(material)->layerFlags, c.layerFlags);
        HandleClose(material);
        HandleClose(list);
    }
}

TEST_F(UiIconSkill, AFileIconIsFramedAndAMissingFileLeavesOnlyTheFrame) {
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(0x4321, name);
    const u32 loaded = FakeGrScene().filesLoaded;
    const auto setFile = [&](HFrameImageList list, u32 index) { UiIconSetFile(list, index, name); };
    EXPECT_EQ(Filled(true, setFile), (Ops{ICON_PAGE, "Blt #a 0,0 <- #b 0,0,56,56 0 0", OVERLAY_PAGE, FRAME}));
    EXPECT_EQ(FakeGrScene().filesLoaded, loaded + 1);
    // The overlays' art was loaded in SetUp, so the frame can still be drawn, now on the first
    // layer. The same file loaded a moment ago and yet is missing now, so a file set by name is
    // not served from a cache.
    FakeGrScene().failFileTextures = true;
    EXPECT_EQ(Filled(true, setFile), (Ops{"CreateEmpty #a 0 64x64 0 112", "Blt #a 0,0 <- #b 0,0,56,56 0 0"}));
}

}  // namespace
