// Preload: which names it reads ahead, pending reads, and how many finished
// models it keeps from frame to frame.
#include <gtest/gtest.h>

#include "Engine/Model/Private/MdlPreload.h"
#include "Tests/Engine/Model/MdlInstanceFixture.h"

namespace {

constexpr u32 kFirstId = 0x2000;

class MdlPreload : public MdlInstanceFixture {
protected:
    void TearDown() override {
        FakeArchiveSetReading(false);
        ModelPreloadShutdown();
        EXPECT_EQ(MdlPreloadEntryCount(), 0u);
        MdlInstanceFixture::TearDown();
    }
    // Expanded prop files under ids kFirstId, kFirstId + 1, ...
    void PutProps(u32 count) {
        const std::vector<u8> prop = ModelWriteFile(ModelWriteKind::Prop);
        for (u32 i = 0; i < count; ++i)
            PutStream(kFirstId + i, MODEL_STREAM_EXPANDED, prop);
    }
    static u32 Preload(u32 fileId) { return ModelPreload(IdName(fileId).c_str()); }
    static bool Kept(u32 fileId) { return MdlPreloadHas(fileId, nullptr); }
};

TEST_F(MdlPreload, NamesWithNothingToReadAheadAreReadyAtOnce) {
    PutProps(1);
    PutStream(kFirstId + 1, MODEL_STREAM_PACKED, {1, 2, 3});  // packed only: no stream 2
    HModel cached = Create(IdName(kFirstId).c_str());
    ASSERT_TRUE(ModelFileCacheHas(MDL_SHARED_KIND_GEOMETRY, IdName(kFirstId).c_str()));

    struct Case {
        std::u16string name;
        const char* what;
    } cases[] = {
        {kProp, "a plain path"},
        {IdName(kFirstId + 1), "no expanded stream"},
        {IdName(kFirstId + 7), "no file at all"},
        {IdName(kFirstId), "geometry already cached"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ModelPreload(c.name.c_str()), 1u) << c.what;
        EXPECT_EQ(MdlPreloadEntryCount(), 0u) << c.what;
    }
    Close(cached);
}

TEST_F(MdlPreload, APendingReadFinishesOnALaterFrame) {
    PutProps(1);
    FakeArchiveSetReading(true);
    EXPECT_EQ(Preload(kFirstId), 0u);
    EXPECT_EQ(Preload(kFirstId), 0u);  // asked again: still the one entry
    EXPECT_EQ(MdlPreloadEntryCount(), 1u);
    const u32 instances = MdlInstanceCount();
    ModelFrameUpdate(0.1f);
    bool exists = true;
    EXPECT_TRUE(MdlPreloadHas(kFirstId, &exists));
    EXPECT_FALSE(exists);
    EXPECT_EQ(MdlInstanceCount(), instances);

    FakeArchiveSetReading(false);
    ModelFrameUpdate(0.1f);
    EXPECT_TRUE(MdlPreloadHas(kFirstId, &exists));
    EXPECT_TRUE(exists);
    EXPECT_EQ(MdlInstanceCount(), instances + 1);
    // The kept instance holds the geometry in the cache.
    EXPECT_TRUE(ModelFileCacheHas(MDL_SHARED_KIND_GEOMETRY, IdName(kFirstId).c_str()));
    EXPECT_EQ(Preload(kFirstId), 1u);
}

TEST_F(MdlPreload, FortyFinishedKeepThe32MostRecentlyAskedFor) {
    PutProps(40);
    for (u32 i = 0; i < 40; ++i)
        EXPECT_EQ(Preload(kFirstId + i), 1u);
    // Asked for again: the first becomes the most recent and survives.
    EXPECT_EQ(Preload(kFirstId), 1u);
    EXPECT_EQ(MdlPreloadEntryCount(), 40u);

    ModelPreloadUpdate();
    EXPECT_EQ(MdlPreloadEntryCount(), MDL_PRELOAD_KEEP);
    EXPECT_EQ(MdlInstanceCount(), MDL_PRELOAD_KEEP);
    EXPECT_TRUE(Kept(kFirstId));
    for (u32 i = 1; i <= 8; ++i)
        EXPECT_FALSE(Kept(kFirstId + i)) << i;
    for (u32 i = 9; i < 40; ++i)
        EXPECT_TRUE(Kept(kFirstId + i)) << i;
    ModelPreloadUpdate();
    EXPECT_EQ(MdlPreloadEntryCount(), MDL_PRELOAD_KEEP);
}

TEST_F(MdlPreload, PendingEntriesAreNeverEvicted) {
    PutProps(40);
    FakeArchiveSetReading(true);
    for (u32 i = 0; i < 36; ++i)
        EXPECT_EQ(Preload(kFirstId + i), 0u);
    FakeArchiveSetReading(false);
    for (u32 i = 36; i < 40; ++i)
        EXPECT_EQ(Preload(kFirstId + i), 1u);

    // Only the four finished ones may go: 36 entries stay while the reads are out.
    FakeArchiveSetReading(true);
    ModelPreloadUpdate();
    EXPECT_EQ(MdlPreloadEntryCount(), 36u);
    for (u32 i = 0; i < 40; ++i)
        EXPECT_EQ(Kept(kFirstId + i), i < 36) << i;

    FakeArchiveSetReading(false);
    ModelPreloadUpdate();  // all finish, then the four oldest go
    EXPECT_EQ(MdlPreloadEntryCount(), MDL_PRELOAD_KEEP);
    for (u32 i = 0; i < 36; ++i)
        EXPECT_EQ(Kept(kFirstId + i), i >= 4) << i;
}

}  // namespace
