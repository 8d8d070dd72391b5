// Rectangle sheets: where rectangles go, when a sheet is full, how freed
// halves merge back, and pictures that outlive their sheet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Gr/Private/GrTexOp.h"
#include "TestContext.h"

namespace {

// Drives rectangle sheets both through handles, which are closed, and through object pointers,
// which are released. The fixture starts a TestContext before a test and stops it afterwards, so a
// test lets go of its sheets and pictures before it returns. The scripted test replays allocations
// and closings against expected corners, then looks inside the sheet at its free count and root
// node. The other tests follow the texture data that a sheet shares with its pictures, the pixels
// copied into it, and the calls that stop the process.
class GrTexSheet : public ::testing::Test {
protected:
    void SetUp() override {
        prop.Start(PROP_FLAG_INTERACTIVE);
    }
    void TearDown() override {
        prop.Stop();
    }
    TestContext prop;
};

// Gives the tests the object behind a handle, so that they can read m_freeTexels and m_root. The
// static_cast checks nothing, so the handle must belong to a rectangle sheet.
CIGrRectangleSheet* SheetOf(HGrTextureSheet sheet) {
    return static_cast<CIGrRectangleSheet*>(HandleGetObject(sheet, GR_KEY_TEXTURE_SHEET));
}

TEST_F(GrTexSheet, RectanglesFillAndFreeAsScripted) {
    // Steps on a 256 x 256 sheet: 'a' allocates w x h (expect the rectangle's
    // corner, or none), 'c' closes the n-th picture, 'f' expects IsFull, 'k'
    // expects CanFit of w x h.
    struct Step {
        char op;
        u32 w, h;
        i32 x, y;  // 'a': the corner, -1 none; 'c': x is the picture; 'f', 'k': x is the answer
    };
    // Each case starts on a fresh sheet. In the fourth, 256 x 129 leaves 256 * 127 = 32512 texels.
    // 128 x 128 needs 16384, so CanFit answers 1 from the count, yet the allocation fails because
    // only 127 rows are left. 127 x 128 is just under a quarter, so it is searched for and gets 0.
    struct Case {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"four quarters fill the sheet; one freed quarter takes one more",
         {{'a', 128, 128, 0, 0},
          {'a', 128, 128, 128, 0},
          {'a', 128, 128, 0, 128},
          {'a', 128, 128, 128, 128},
          {'f', 0, 0, 1, 0},
          {'a', 4, 4, -1, 0},
          {'c', 0, 0, 1, 0},
          {'f', 0, 0, 0, 0},
          {'a', 128, 128, 128, 0},
          {'a', 4, 4, -1, 0}}},
        {"a freed quarter takes four of 64 x 64 and no fifth",
         {{'a', 128, 128, 0, 0},
          {'a', 128, 128, 128, 0},
          {'a', 128, 128, 0, 128},
          {'a', 128, 128, 128, 128},
          {'c', 0, 0, 1, 0},
          {'a', 64, 64, 128, 0},
          {'a', 64, 64, 192, 0},
          {'a', 64, 64, 128, 64},
          {'a', 64, 64, 192, 64},
          {'a', 64, 64, -1, 0},
          {'f', 0, 0, 1, 0}}},
        {"closing every picture merges back to the whole sheet",
         {{'a', 64, 32, 0, 0},
          {'a', 16, 16, 0, 32},
          {'a', 100, 100, 0, 48},
          {'c', 0, 0, 1, 0},
          {'c', 0, 0, 0, 0},
          {'c', 0, 0, 2, 0},
          {'a', 256, 256, 0, 0},
          {'f', 0, 0, 1, 0}}},
        {"a quarter or more fits by the free count alone; smaller requests search",
         {{'a', 256, 129, 0, 0},
          {'k', 128, 128, 1, 0},
          {'a', 128, 128, -1, 0},
          {'k', 100, 100, 1, 0},
          {'k', 127, 128, 0, 0},
          {'k', 256, 256, 0, 0},
          {'a', 100, 100, 0, 129}}},
        {"rows of one height fill before other space is cut",
         {{'a', 32, 16, 0, 0}, {'a', 32, 16, 32, 0}, {'a', 16, 32, 0, 16}, {'a', 32, 16, 64, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const u32 dims[2] = {256, 256};
        HGrTextureSheet sheet = GrTextureSheetCreate(dims);
        std::vector<HGrTexture> pictures;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            SCOPED_TRACE("step " + std::to_string(i));
            const u32 size[2] = {s.w, s.h};
            switch (s.op) {
            case 'a': {
                // The nines match no scripted rectangle, so a call that returns a picture without
                // writing its rectangle fails the comparison.
                u32 rect[4] = {9, 9, 9, 9};
                HGrTexture picture = GrTextureSheetAlloc(sheet, size, rect);
                // A refused allocation is not stored, so the index of a 'c' step counts the
                // successful allocations alone.
                if (s.x < 0) {
                    EXPECT_EQ(picture, nullptr);
                    break;
                }
                ASSERT_NE(picture, nullptr);
                EXPECT_EQ(std::vector<u32>(rect, rect + 4),
                          (std::vector<u32>{(u32)s.x, (u32)s.y, (u32)s.x + s.w, (u32)s.y + s.h}));
                pictures.push_back(picture);
                break;
            }
            case 'c':
                HandleClose(pictures[s.x]);
                // The slot stays, so that later indices do not shift, but it is emptied so that
                // the loop after the steps does not close the handle twice.
                pictures[s.x] = nullptr;
                break;
            case 'f':
                EXPECT_EQ(GrTextureSheetIsFull(sheet), s.x);
                break;
            case 'k':
                EXPECT_EQ(GrTextureSheetCanFit(sheet, size), s.x);
                break;
            }
        }
        // Pictures still open are closed first, because the checks below expect the sheet to be
        // wholly free again.
        for (HGrTexture picture : pictures)
            HandleCloseSafe(picture);
        // Looked up while the sheet handle is still open, since the checks read the object
        // directly.
        CIGrRectangleSheet* ptr = SheetOf(sheet);
        EXPECT_EQ(ptr->m_freeTexels, 256u * 256u);
        EXPECT_EQ(ptr->m_root->child[0], nullptr) << "free halves merge back into the root";
        HandleClose(sheet);
    }
}

TEST_F(GrTexSheet, PicturesShareTheSheetTextureAndOutliveTheSheet) {
    const u32 dims[2] = {64, 64};
    HGrTextureSheet sheet = GrTextureSheetCreate(dims);
    u32 rect[4];
    const u32 size[2] = {16, 16};
    HGrTexture picture = GrTextureSheetAlloc(sheet, size, rect);
    HGrTexture whole = GrTextureSheetGetTexture(sheet);
    CIGrTexture* pictureObject = IGrTextureResolve(picture, "picture");
    // The picture and the whole texture are reached through separate handles, but both lead to one
    // data record and so to one id.
    EXPECT_EQ(pictureObject->m_data, IGrTextureResolve(whole, "whole")->m_data);
    EXPECT_EQ(IGrTextureGetId(pictureObject), IGrTextureGetId(IGrTextureResolve(whole, "whole")));
    const CIGrTextureData* data = pictureObject->m_data;
    EXPECT_EQ(data->m_flags & DDI_TEXTURE_RENDER_TARGET, (u32)DDI_TEXTURE_RENDER_TARGET);
    EXPECT_EQ(data->m_dims[0], 64u);
    EXPECT_EQ(data->m_levels, 1u) << "render targets have one level";
    // With the sheet and the whole texture closed, the picture is the last of the three handles.
    // The data pointer and the id are then held by it alone.
    HandleClose(sheet);
    HandleClose(whole);
    EXPECT_TRUE(IGrIdExists(DDI_ID_TEXTURE, IGrTextureGetId(pictureObject))) << "the picture keeps the data";
    HandleClose(picture);  // frees its record without the sheet
}

TEST_F(GrTexSheet, ImagesAreCopiedIntoTheirRectangle) {
    CIGrRectangleSheet* sheet = IGrRectangleSheetCreate({32, 32}, GR_FORMAT_ARGB8888, 0);
    const ImgDims imageDims = {16, 16};
    ImgBits image = ImgMemAlloc(GR_FORMAT_ARGB8888, imageDims, 0, nullptr);
    // Tags each texel with its level and index, so that a copied texel tells where it came from. A
    // 16 x 16 image has five levels (16, 8, 4, 2, 1), the count passed to the calls below.
    for (u32 level = 0; level < ImgCalcLevelCount(imageDims); ++level)
        for (u32 i = 0; i < (16u >> level) * (16u >> level); ++i)
            ((u32*)image[level])[i] = 0xFF000000 | (level << 16) | i;
    ImgRect first, second;
    CIGrTexture* a = IGrRectangleSheetAllocBlt(sheet, {16, 8}, image, GR_FORMAT_ARGB8888, imageDims, 5, &first);
    CIGrTexture* b = IGrRectangleSheetAllocBlt(sheet, {8, 8}, image, GR_FORMAT_ARGB8888, imageDims, 5, &second);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->m_refCount.load(), 1u);
    EXPECT_EQ((std::vector<u32>{first.x0, first.y0, first.x1, first.y1}), (std::vector<u32>{0, 0, 16, 8}));
    EXPECT_EQ((std::vector<u32>{second.x0, second.y0, second.x1, second.y1}), (std::vector<u32>{16, 0, 24, 8}));
    const CIGrTextureData* data = a->m_data;
    ASSERT_NE(data->m_bits, nullptr);
    const u32* level0 = (const u32*)data->m_bits[0];
    EXPECT_EQ(level0[0], 0xFF000000u);
    // The sheet is 32 texels wide and the image 16, so the last texel of the first rectangle is at
    // 7 * 32 + 15 in the sheet and 7 * 16 + 15 = 127 in the image.
    EXPECT_EQ(level0[7 * 32 + 15], 0xFF000000u | (7 * 16 + 15)) << "the top-left 16 x 8 of the image";
    EXPECT_EQ(level0[7 * 32 + 16 + 7], 0xFF000000u | (7 * 16 + 7));
    EXPECT_EQ(level0[8 * 32], 0u) << "the rest of the sheet is transparent black";
    // From here on the two pictures alone keep the data that is read on the next line.
    IGrRectangleSheetRelease(sheet);
    EXPECT_EQ(((const u32*)data->m_bits[0])[0], 0xFF000000u) << "pictures keep their pixels";
    IGrTextureRelease(a);
    IGrTextureRelease(b);
    MemFree(image);
}

TEST_F(GrTexSheet, MisuseIsFatal) {
    CIGrRectangleSheet* sheet = IGrRectangleSheetCreate({32, 32}, GR_FORMAT_ARGB8888, GR_TEXTURE_SINGLE_LEVEL);
    const ImgDims imageDims = {8, 8};
    ImgBits image = ImgMemAlloc(GR_FORMAT_ARGB8888, imageDims, 2, nullptr);
    ImgRect rect;
    // EXPECT_DEATH runs the call in a child process, so the sheet and image stay usable here. The
    // sheet has a single level, and passing two is refused.
    EXPECT_DEATH(IGrRectangleSheetAllocBlt(sheet, {8, 8}, image, GR_FORMAT_ARGB8888, imageDims, 2, &rect),
                 "!mipLevels \\|\\| levels == 1");
    // One level passes the level check, so this call gets as far as the size check: 16 texels are
    // wanted from an image 8 wide.
    EXPECT_DEATH(IGrRectangleSheetAllocBlt(sheet, {16, 8}, image, GR_FORMAT_ARGB8888, imageDims, 1, &rect),
                 "dataDims.x <= dims.x && dataDims.y <= dims.y");
    EXPECT_DEATH(GrTextureSheetIsFull(nullptr), "ptr");
    IGrRectangleSheetRelease(sheet);
    // Releasing null is allowed and does nothing that stops the process.
    IGrRectangleSheetRelease(nullptr);
    MemFree(image);
}

}  // namespace
