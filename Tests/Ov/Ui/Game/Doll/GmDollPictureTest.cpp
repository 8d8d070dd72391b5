// Doll cells drawn for real on the OpenGL ES 3 device (Mesa's surfaceless
// llvmpipe) with the real composites of the demo's composite set: each cell
// given an appearance draws its character in its well, and two appearances
// draw two pictures.
#include <gtest/gtest.h>

#include <vector>

#include "Engine/Model/Model.h"
#include "Engine/Model/ModelFile.h"
#include "Fakes/FakeCharCli.h"
#include "Ov/Char/Char.h"
#include "Ov/Composite/Api/Composite.h"
#include "Ov/Ui/Game/Doll/GmDoll.h"
#include "Tests/Engine/Controls/CtlPictureFixture.h"
#include "Tests/Ov/Ui/UiPictureBackdrop.h"
#include "Tests/Ov/Ui/UiPictureScene.h"
#include "Tools/ModelWrite/ModelWriteCompositeSet.h"

namespace {

using namespace ctlpicture;

enum : u32 { CODE_BACKDROP = 1, CODE_FIRST_CELL = 10, CODE_CAPTURE = 9000 };
constexpr u32 FULL_BODY = 20;  // any view past the close-ups
constexpr float CELL = 128;
constexpr float CELL_STEP = 144;
constexpr float CELL_LEFT = 16, CELL_BOTTOM = 16;
constexpr u32 WELL_INSET = 16;  // inside the frame's rim
constexpr u32 PASSES = 40;
constexpr float FRAME_SECONDS = 0.016f;

u32 Appearance(u32 face, u32 hairColor, u32 skin) {
    return CharCliAppearancePack(CHAR_APPEARANCE_PROFESSION, 3) | CharCliAppearancePack(CHAR_APPEARANCE_FACE, (i32)face) |
           CharCliAppearancePack(CHAR_APPEARANCE_HAIR_COLOR, (i32)hairColor) |
           CharCliAppearancePack(CHAR_APPEARANCE_SKIN_COLOR, (i32)skin);
}

struct CellCase {
    u32 view;
    bool given;  // an appearance is sent
    u32 appearance;
};

// The pixels of a cell's well, bottom row first.
std::vector<u32> Well(const std::vector<u32>& pixels, u32 i) {
    const u32 left = (u32)(CELL_LEFT + i * CELL_STEP), bottom = (u32)CELL_BOTTOM;
    std::vector<u32> well;
    for (u32 y = bottom + WELL_INSET; y < bottom + (u32)CELL - WELL_INSET; ++y)
        for (u32 x = left + WELL_INSET; x < left + (u32)CELL - WELL_INSET; ++x)
            well.push_back(PixelAt(pixels, x, y));
    return well;
}

u32 Differing(const std::vector<u32>& a, const std::vector<u32>& b) {
    u32 count = 0;
    for (size_t i = 0; i < a.size(); ++i)
        count += Near(a[i], b[i], 8) ? 0 : 1;
    return count;
}

// Two characters of one race and sex, one bearded with fair hair and pale
// skin, one plain with dark hair and darker skin, in full; the first again
// in a face cell; and a cell never given an appearance, whose well stays
// empty.
TEST(GmDollPicture, CellsShowTheirCharactersAndTwoAppearancesDiffer) {
    FakeCharCliGet() = {};
    ModelWriteCompositeSet set;
    std::string error;
    ASSERT_TRUE(ModelWriteCompositeSetBuild(ModelWriteCompositeText(), &set, &error)) << error;
    uipicture::Scene scene;
    for (const ModelWriteCompositeFile& file : set.files) {
        FakeArchivePut(scene.Archive()->Container(), file.fileId, MODEL_STREAM_PACKED,
                       std::string(file.bytes.begin(), file.bytes.end()));
        if (!file.expanded.empty())
            FakeArchivePut(scene.Archive()->Container(), file.fileId, MODEL_STREAM_EXPANDED,
                           std::string(file.expanded.begin(), file.expanded.end()));
    }
    ASSERT_TRUE(scene.Start());
    CompositeDataLoad();
    UiPictureBackdrop(CODE_BACKDROP, 0xFF000000);
    const CellCase cases[] = {
        {FULL_BODY, true, Appearance(1, 3, 2)},
        {FULL_BODY, true, Appearance(0, 5, 4)},
        {GM_DOLL_VIEW_FACE, true, Appearance(1, 3, 2)},
        {GM_DOLL_VIEW_FACE, false, 0},
    };
    constexpr u32 EMPTY = 3;
    std::vector<FrameId> cells;
    for (u32 i = 0; i < arrsize(cases); ++i) {
        const FrameId cell = FrameCreate(0, 0, CODE_FIRST_CELL + i, GmDollProc,
                                         (void*)(unsigned_ptr)cases[i].view, nullptr);
        FramePlace(cell, {CELL_LEFT + i * CELL_STEP, CELL_BOTTOM}, {CELL, CELL});
        if (cases[i].given)
            FrameSendMessage(cell, GM_DOLL_MSG_SET_APPEARANCE, (const void*)(unsigned_ptr)cases[i].appearance,
                             nullptr);
        cells.push_back(cell);
    }
    MakeCaptureFrame(CODE_CAPTURE);
    // As on the creation screen, the composites paint without a budget.
    GrTextureLimitModifications(0);
    std::vector<u32> pixels;
    for (u32 pass = 0; pass < PASSES; ++pass) {
        CompositePollPending();
        ModelFrameUpdate(FRAME_SECONDS);
        pixels = DrawAndCapture();
    }
    GrTextureLimitModifications(1);
    const std::vector<u32> empty = Well(pixels, EMPTY);
    const size_t area = empty.size();
    for (u32 i = 0; i < EMPTY; ++i)
        EXPECT_GT(Differing(Well(pixels, i), empty), area / 20) << "cell " << i << " shows nothing";
    EXPECT_GT(Differing(Well(pixels, 0), Well(pixels, 1)), area / 50);
    for (FrameId cell : cells)
        FrameDestroy(cell);
    CompositeDestroy();
    scene.Close();
}

}  // namespace
