// Image lists through the recording graphics fake: the texture and material
// calls each operation makes, as logs.
#include "Fakes/FakeGrScene.h"
#include "FrRecorder.h"

namespace frtest {
namespace {

using Lines = std::vector<std::string>;

// Fixture that gives each test an empty graphics fake and checks that the test leaks nothing.
// SetUp resets the fake and records its live object count as a baseline; lists pass through Keep,
// and TearDown closes them before comparing counts. Textures and materials are not tracked here,
// so a test has to close each handle it receives or the final comparison fails.
class FrImageList : public ::testing::Test {
protected:
    void SetUp() override {
        FakeGrSceneReset();
        m_live = FakeGrScene().liveObjects;
    }
    void TearDown() override {
        for (HFrameImageList list : m_lists)
            HandleClose(list);
        EXPECT_EQ(FakeGrScene().liveObjects, m_live);
    }
    HFrameImageList Keep(HFrameImageList list) {
        m_lists.push_back(list);
        return list;
    }
    // Taking the log also empties it, so each expectation lists just the calls made since the
    // previous Log().
    static Lines Log() { return TakeLog(FakeGrScene().textures); }
    // A picture to copy from; its serial is the next one.
    static HGrTexture Source() { return GrTextureCreateFromFile(u"Icons.tga", 0); }

    std::vector<HFrameImageList> m_lists;
    u32 m_live = 0;
};

// A 40-pixel cell ends up on a 64 x 64 page, while a 32-pixel cell fills a 32 x 32 page exactly.
const u32 CELL40[2] = {40, 40};
const u32 CELL32[2] = {32, 32};
const u32 ART256[2] = {256, 256};

TEST_F(FrImageList, EmptyListsMakeOnePagePerImageWhenWritten) {
    HFrameImageList list = Keep(FrameImageListCreate(GR_FORMAT_ARGB8888, 0, 0, CELL40));
    EXPECT_EQ(FrameImageListAllocIndex(list), 0u);
    EXPECT_EQ(FrameImageListAllocIndex(list), 1u);
    // Handing out indices makes no texture call; a page is created once an image on it is written
    // or fetched.
    EXPECT_TRUE(Log().empty());
    HGrTexture source = Source();  // #1
    const u32 at[2] = {5, 6};
    // The source rectangle is the given corner plus one cell: 5,6 to 5+40,6+40 = 45,46.
    FrameImageListSetImage(list, 1, source, at, 9, 1);
    const u32 offset[2] = {2, 3}, rect[4] = {0, 0, 4, 4};
    // The offset counts from the image's own corner, and the page made by the previous write is
    // reused, so the log holds a single CreateEmpty.
    FrameImageListBltIntoImage(list, 1, offset, source, rect, 0, 0);
    FramePoint dims;
    FrameImageListGetImageDims(&dims, list);
    EXPECT_EQ(dims.x, 40);
    // 40 x 40 cells on 64 x 64 pages: image 1 is alone on page 1.
    EXPECT_EQ(Log(), (Lines{"CreateEmpty #2 0 64x64 0 112", "Blt #2 0,0 <- #1 5,6,45,46 9 1", "Blt #2 2,3 <- #1 0,0,4,4 0 0"}));
    HandleClose(source);
}

TEST_F(FrImageList, ArtListsPlaceImagesInAGridOfPages) {
    // 256 / 32 gives 8 columns and 8 rows, so a page holds 64 images and 70 images need a second
    // page.
    HFrameImageList list = Keep(FrameImageListCreateFromArt(GR_FORMAT_ARGB8888, 3, 0x4, CELL32, ART256, u"Skills.tga", 70));
    FramePoint texDims, texPos;
    HGrMaterial material = FrameImageListGetImage(list, 9, &texDims, &texPos);
    // Image 9 is column 1, row 1, with its corner at pixel 32,32. Coordinates are inset half a
    // texel on each side, hence 32.5 for the position and 31 for the size.
    EXPECT_FLOAT_EQ(texPos.x, 32.5f / 256);
    EXPECT_FLOAT_EQ(texPos.y, 32.5f / 256);
    EXPECT_FLOAT_EQ(texDims.x, 31.0f / 256);
    const FakeGrMaterial* m = FakeGrMaterialOf(material);
    ASSERT_EQ(m->textures.size(), 1u);
    EXPECT_EQ(FakeGrTextureOf(m->textures[0])->file, "Skills.tga");
    EXPECT_EQ(m->texOps, (std::vector<u32>{3}));
    EXPECT_EQ(m->layerFlags, (std::vector<u32>{0x184}));
    EXPECT_EQ(m->renderFlags, 0x20003E0u);
    HandleClose(material);
    // Image 64 is the first of page 1, which nothing wrote yet.
    material = FrameImageListGetImage(list, 64, &texDims, &texPos);
    EXPECT_FLOAT_EQ(texPos.x, 0.5f / 256);
    EXPECT_EQ(Log(), (Lines{"CreateEmpty #3 0 256x256 0 112"}));
    HandleClose(material);

    // A page of its own for one image: each layer's cell through a scratch texture.
    HGrTexture page = FrameImageListGetPage(list, 9, &texDims, &texPos);
    // The blit reads image 9's cell, 32,32 to 64,64, from the art texture.
    EXPECT_EQ(Log(), (Lines{"CreateEmpty #5 0 32x32 0 112", "CreateEmpty #6 0 32x32 0 112", "Blt #6 0,0 <- #1 32,32,64,64 0 0",
                            "Copy #5 0,0 <- #6 0"}));
    EXPECT_FLOAT_EQ(texPos.x, 0.5f / 32);
    EXPECT_FLOAT_EQ(texDims.x, 31.0f / 32);
    HandleClose(page);
}

TEST_F(FrImageList, ASecondLayerRebuildsThePagesMaterial) {
    HFrameImageList list = Keep(FrameImageListCreate(GR_FORMAT_ARGB8888, 0, 0, CELL32));
    const u32 index = FrameImageListAllocIndex(list);
    FramePoint texDims, texPos;
    // Fetching the image once builds the one-layer material that the added layer must replace.
    HandleClose(FrameImageListGetImage(list, index, &texDims, &texPos));
    FrameImageListAddLayer(list, GR_FORMAT_DXT1, 7, 0);
    HGrTexture source = Source();
    const u32 at[2] = {0, 0};
    FrameImageListSetMaterialState(list, 0x8, 11);
    FrameImageListSetImage(list, index, source, at, 0, 2);  // layer 1
    HGrMaterial material = FrameImageListGetImage(list, index, &texDims, &texPos);
    const FakeGrMaterial* m = FakeGrMaterialOf(material);
    EXPECT_EQ(m->textures.size(), 2u);
    EXPECT_EQ(m->texOps, (std::vector<u32>{0, 7}));
    // The 0x8 set above is added to the 0x20003E0 seen without it.
    EXPECT_EQ(m->renderFlags, 0x20003E8u);
    EXPECT_EQ(m->sortOrder, 11u);
    HandleClose(material);
    HGrTexture page = FrameImageListGetPage(list, index, &texDims, &texPos);
    const Lines log = Log();
    // One copy for each of the two layers.
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("Copy ", 0) == 0; }), 2);
    EXPECT_EQ(log.back().substr(log.back().size() - 2), " 1");  // later layers copy with variant 1
    HandleClose(page);
    HandleClose(source);
    EXPECT_DEATH(FrameImageListAddLayer(list, GR_FORMAT_ARGB8888, 0, 0), "layer < LAYERS");
}

TEST_F(FrImageList, IndicesAreReusedLastFreedFirstAndMisuseIsFatal) {
    HFrameImageList list = Keep(FrameImageListCreate(GR_FORMAT_ARGB8888, 0, 0, CELL32));
    for (u32 i = 0; i < 4; ++i)
        FrameImageListAllocIndex(list);
    // Freed in the order 1, 3, the indices come back as 3, 1; with none left to reuse, the next is
    // the new index 4.
    FrameImageListFreeIndex(list, 1);
    FrameImageListFreeIndex(list, 3);
    FramePoint d, p;
    EXPECT_DEATH(FrameImageListGetImage(list, 3, &d, &p), "index != \\*ptr");
    EXPECT_DEATH(FrameImageListGetImage(list, 4, &d, &p), "index < m_nextIndex");
    EXPECT_EQ(FrameImageListAllocIndex(list), 3u);
    EXPECT_EQ(FrameImageListAllocIndex(list), 1u);
    EXPECT_EQ(FrameImageListAllocIndex(list), 4u);

    HFrameImageList other = Keep(FrameImageListCreate(GR_FORMAT_ARGB8888, 0, 0, CELL40));
    // Makes source index 0 valid, so the differing cell sizes are what stops the copy.
    FrameImageListAllocIndex(other);
    EXPECT_DEATH(FrameImageListCopyImage(list, 0, other, 0, 0), "m_imgDims == srcList.m_imgDims");
    EXPECT_DEATH(FrameImageListAllocIndex(nullptr), "imgList");
    // The art is 16 wide against 32-wide cells, so not even one column fits.
    const u32 tooWide[2] = {16, 32};
    EXPECT_DEATH(FrameImageListCreateFromArt(GR_FORMAT_ARGB8888, 0, 0, CELL32, tooWide, u"A.tga", 1),
                 "artDims.x >= imgDims.x");
}

TEST_F(FrImageList, CopyTakesTheSourcesFirstLayer) {
    HFrameImageList src = Keep(FrameImageListCreateFromArt(GR_FORMAT_ARGB8888, 0, 0, CELL32, ART256, u"Items.tga", 64));
    HFrameImageList dst = Keep(FrameImageListCreate(GR_FORMAT_ARGB8888, 0, 0, CELL32));
    FrameImageListAllocIndex(dst);
    // Image 10 is column 2, row 1 of the 8-column art, so its cell runs from 64,32 to 96,64.
    FrameImageListCopyImage(dst, 0, src, 10, 1);
    EXPECT_EQ(Log(), (Lines{"CreateEmpty #2 0 32x32 0 112", "Blt #2 0,0 <- #1 64,32,96,64 0 1"}));
}

}  // namespace
}  // namespace frtest
