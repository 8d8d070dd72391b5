// The icon caches: least-recently-used order, pair keys, the references they
// hand out and what release and shutdown free.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeComposite.h"
#include "Fakes/FakeGrScene.h"
#include "Ov/Ui/Ui.h"
#include "Tests/Ov/Ui/UiFrameFixture.h"
#include "UiIconCache.h"

namespace {

u32 s_liveTextures = 0;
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
        SCOPED_TRACE(::testing::PrintToString(c.requests));
        {
            TestCache cache(3);
            HGrTexture first = cache.Get(c.requests[0]);
            EXPECT_EQ(cache.Get(c.requests[0]), first);  // the same texture while cached
            for (u32 id : c.requests)
                ASSERT_TRUE(cache.Get(id));
            EXPECT_EQ(cache.created, c.created);
            EXPECT_EQ(cache.Count(), std::min<u32>(3, (u32)std::set<u32>(c.requests.begin(), c.requests.end()).size()));
            EXPECT_EQ(s_liveTextures, cache.Count());  // what is freed is closed
        }
        EXPECT_EQ(s_liveTextures, 0u);
    }
}

TEST(UiIconCache, PairsAreKeyedByIdTimes340PlusSecond) {
    TestCache cache(89);
    HGrTexture three = cache.GetPair(3, 5);
    HGrTexture four = cache.GetPair(4, 5);
    EXPECT_NE(three, four);
    EXPECT_EQ(cache.GetPair(3, 5), three);
    EXPECT_EQ(cache.created, (std::vector<std::string>{"3/5", "4/5"}));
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
    void TearDown() override { UiIconShutdown(); }
    static u32 ItemIconsMade() {
        u32 n = 0;
        for (const std::string& call : FakeCalls())
            n += call.rfind("CompositeCreateItemIcon ", 0) == 0;
        return n;
    }
};

TEST_F(UiIcon, NinetyItemsFreeTheFirstAndItsReturnFreesTheSecond) {
    for (u32 id = 1; id <= 90; ++id)
        HandleClose(UiIconGetItem(id));
    EXPECT_EQ(ItemIconsMade(), 90u);
    EXPECT_EQ(FakeCompositeLiveIcons(), 89u);
    HandleClose(UiIconGetItem(90));  // still cached
    EXPECT_EQ(ItemIconsMade(), 90u);
    HandleClose(UiIconGetItem(1));   // made again, freeing 2
    HandleClose(UiIconGetItem(3));
    EXPECT_EQ(ItemIconsMade(), 91u);
    HandleClose(UiIconGetItem(2));
    EXPECT_EQ(ItemIconsMade(), 92u);
    EXPECT_EQ(FakeCalls().back(), "CompositeCreateItemIcon 2");
    HandleClose(UiIconGetItem(3));  // the hit made it recent: 4 went instead
    EXPECT_EQ(ItemIconsMade(), 92u);
}

TEST_F(UiIcon, CallersHoldTheirOwnReferencePastReleaseAndShutdown) {
    HGrTexture item = UiIconGetItem(7);
    HGrTexture again = UiIconGetItem(7);
    HGrTexture pvp = UiIconGetPvpItem(3, 5);
    HGrTexture unlock = UiIconGetUnlock(4);
    EXPECT_EQ(FakeCalls(), (std::vector<std::string>{"CompositeCreateItemIcon 7", "CompositeCreatePvpItemIcon 3 5",
                                                      "CompositeCreateUnlockIcon 4"}));
    UiIconRelease(7);
    UiIconRelease(8);  // never cached
    UiIconShutdown();
    EXPECT_EQ(FakeCompositeLiveIcons(), 3u);  // only the callers' references keep them
    for (HGrTexture texture : {item, again, pvp, unlock})
        HandleClose(texture);
    EXPECT_EQ(FakeCompositeLiveIcons(), 0u);
    HandleClose(UiIconGetItem(7));  // released: made anew
    EXPECT_EQ(FakeCalls().back(), "CompositeCreateItemIcon 7");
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
        if (hdr->msgId == UI_MSG_ICON_RELEASED)
            s_heard.push_back(*static_cast<const u32*>(msg));
        return 0;
    }
    static inline std::vector<u32> s_heard;
};

TEST_F(UiIconNotify, ReleaseAndNotifyDropsTheItemThenTellsTheWindows) {
    s_heard.clear();
    const FrameId listener = FrameCreate(0, 0, 1, &ListenerProc, nullptr, nullptr);
    FrameRegisterMessage(listener, UI_MSG_ICON_RELEASED);
    FakeCalls().clear();
    HandleClose(UiIconGetItem(7));
    UiIconRelease(7);
    EXPECT_TRUE(s_heard.empty());  // the quiet form tells nobody
    HandleClose(UiIconGetItem(7));
    UiIconReleaseAndNotify(7);
    EXPECT_EQ(s_heard, std::vector<u32>{7});
    HandleClose(UiIconGetItem(7));
    EXPECT_EQ(FakeCalls(), std::vector<std::string>(3, "CompositeCreateItemIcon 7"));
    FrameDestroy(listener);
    UiIconShutdown();
}

}  // namespace
