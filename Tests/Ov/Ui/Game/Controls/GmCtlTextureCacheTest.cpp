// The icon texture cache: loads, references, the order of use and trimming.
#include "Ov/Ui/Game/Controls/Private/GmCtlTextureCache.h"

#include <gtest/gtest.h>

#include <vector>

#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Fakes/FakeGrScene.h"

namespace {

// Runs the icon texture cache against a fake scene that records loads, textures and live objects.
// Records sit in order of use, index 0 being the least recently used, so reading the file ids by
// index yields the order a trim works through. AddRef and Release must balance before a cache
// ends, while textures handed out are closed separately by the caller. The later tests cover the
// shared skill icon cache, which has its own count of users, and the misuses that end the process.
std::vector<u32> Order(const GmCtlTextureCache& cache) {
    std::vector<u32> ids;
    for (u32 i = 0; i < cache.Count(); ++i)
        ids.push_back(cache.FileIdAt(i));
    return ids;
}

class GmCtlTextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override { FakeGrSceneReset(); }
    // Initialised when the fixture is constructed, which is before SetUp resets the scene; leaks
    // show as a difference from this count.
    const u32 m_live = FakeGrScene().liveObjects;
};

TEST_F(GmCtlTextureCacheTest, OrderOfUse) {
    GmCtlTextureCache cache;
    cache.AddRef(10, nullptr);
    cache.AddRef(20, nullptr);
    cache.AddRef(30, nullptr);
    // A reference without a texture asked for does not count as a use.
    cache.AddRef(10, nullptr);
    EXPECT_EQ(Order(cache), (std::vector<u32>{10, 20, 30}));
    EXPECT_EQ(FakeGrScene().filesLoaded, 3u);
    HGrTexture texture = nullptr;
    cache.AddRef(20, &texture);
    EXPECT_EQ(Order(cache), (std::vector<u32>{10, 30, 20}));
    wchar name[3];
    FileIdToPath(20, name);
    EXPECT_EQ(FakeGrTextureOf(texture)->wideFile, std::u16string(name));
    EXPECT_EQ(FakeGrTextureOf(texture)->flags, 0x30u);
    HandleClose(texture);
    // Get counts as a use but adds no reference, so 10 moves to the end and keeps the count of 2
    // from its two AddRefs.
    cache.Get(10, &texture);
    HandleClose(texture);
    EXPECT_EQ(Order(cache), (std::vector<u32>{30, 20, 10}));
    EXPECT_EQ(cache.ReferenceCount(10), 2u);
    EXPECT_EQ(cache.ReferenceCount(20), 2u);
    // The releases match the counts 2, 2 and 1; a reference still held when the cache is destroyed
    // is fatal.
    for (u32 id : {10, 10, 20, 20, 30})
        cache.Release(id);
}

TEST_F(GmCtlTextureCacheTest, TrimFreesUnreferencedLeastRecentFirst) {
    {
        GmCtlTextureCache cache;
        for (u32 id = 1; id <= 5; ++id)
            cache.AddRef(id, nullptr);
        cache.Preload(6);  // loaded without a reference
        // The second preload finds the record and adds none, so five references and one preload
        // give six records.
        cache.Preload(6);
        EXPECT_EQ(cache.Count(), 6u);
        EXPECT_EQ(cache.ReferenceCount(6), 0u);
        // A released record stays until a trim asks for its room.
        cache.Release(1);
        cache.Release(3);
        cache.Release(4);
        EXPECT_EQ(cache.Count(), 6u);
        cache.Trim(6);
        EXPECT_EQ(cache.Count(), 6u);
        // Two of six records must go. Of the unreferenced 1, 3, 4 and 6, the least recently used
        // are 1 and 3.
        cache.Trim(4);
        EXPECT_EQ(Order(cache), (std::vector<u32>{2, 4, 5, 6}));
        // Referenced records are never freed, whatever the limit.
        cache.Trim(0);
        EXPECT_EQ(Order(cache), (std::vector<u32>{2, 5}));
        cache.Release(2);
        cache.Release(5);
    }
    // The cache's end closes what it still held.
    EXPECT_EQ(FakeGrScene().liveObjects, m_live);
}

TEST_F(GmCtlTextureCacheTest, AFormatMakesCopiesInThatFormatAndSize) {
    GmCtlTextureCache cache;
    const GmCtlTextureCache::Format dxt1 = {GR_FORMAT_DXT1, 64, 64};
    cache.SetFormat(&dxt1);
    HGrTexture texture = nullptr;
    // With a format set, one load makes two textures: an empty one in that format and size, then
    // the copy.
    cache.AddRef(7, &texture);
    EXPECT_EQ(FakeGrTextureOf(texture)->format, GR_FORMAT_DXT1);
    EXPECT_EQ(FakeGrTextureOf(texture)->dims[0], 64u);
    ASSERT_EQ(FakeGrScene().textures.size(), 2u);
    EXPECT_EQ(FakeGrScene().textures[0].rfind("CreateEmpty", 0), 0u);
    EXPECT_EQ(FakeGrScene().textures[1].rfind("Copy", 0), 0u);
    HandleClose(texture);
    cache.SetFormat(nullptr);
    cache.AddRef(8, &texture);
    // Without a format no copy is made, so the list keeps its two entries.
    EXPECT_EQ(FakeGrScene().textures.size(), 2u);
    HandleClose(texture);
    cache.Release(7);
    cache.Release(8);
}

TEST_F(GmCtlTextureCacheTest, TheSkillIconCacheLivesFromTheFirstReferenceToTheLast) {
    using Controls::SkillImage::s_iconTextureCache;
    EXPECT_EQ(s_iconTextureCache, nullptr);
    SkillImageIconCacheAddRef();
    GmCtlTextureCache* first = s_iconTextureCache;
    ASSERT_NE(first, nullptr);
    SkillImageIconCacheAddRef();
    EXPECT_EQ(s_iconTextureCache, first);
    std::vector<u32> ids;
    for (u32 id = 1; id <= 120; ++id)
        ids.push_back(id);
    SkillImageIconCachePreload((u32)ids.size(), ids.data());
    // Ids from the server that name no file are left out.
    const u32 bad[] = {0, FILE_ID_MAX + 1};
    SkillImageIconCachePreload(2, bad);
    EXPECT_EQ(first->Count(), 120u);
    SkillImageIconCacheTrim();
    // The trim leaves 100 of 120, dropping the oldest ids 1 to 20, so 21 comes first.
    EXPECT_EQ(first->Count(), 100u);
    EXPECT_EQ(first->FileIdAt(0), 21u);
    SkillImageIconCacheRelease();
    EXPECT_EQ(s_iconTextureCache, first);
    SkillImageIconCacheRelease();
    EXPECT_EQ(s_iconTextureCache, nullptr);
    EXPECT_EQ(FakeGrScene().liveObjects, m_live);
}

TEST(GmCtlTextureCacheDeathTest, MisuseIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            GmCtlTextureCache cache;
            HGrTexture texture = nullptr;
            cache.Get(5, &texture);
        },
        "textureRecord");
    // Preload leaves the count at 0, so a Release has no reference to give back.
    EXPECT_DEATH(
        {
            GmCtlTextureCache cache;
            cache.Preload(5);
            cache.Release(5);
        },
        "m_referenceCount");
    // The failure comes from the destructor at the end of the block, with one reference
    // outstanding.
    EXPECT_DEATH(
        {
            GmCtlTextureCache cache;
            cache.AddRef(5, nullptr);
        },
        "imageRecord->GetReferenceCount");
    EXPECT_DEATH(SkillImageIconCacheRelease(), "s_iconTextureCacheReferenceCount");
}

}  // namespace
