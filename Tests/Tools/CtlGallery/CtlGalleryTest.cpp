// The control gallery drawn for real: the whole gallery on the OpenGL ES 3
// device (Mesa's surfaceless llvmpipe) through the frame system, with its
// DejaVu glyph ranges and string file served by the test archive and the
// shared fake model's lit cube in the model view, held against a golden
// picture, and its edits' panel again with the caret in the note
// (OV_WRITE_GOLDEN=1 writes them). And the tables the gallery is built from:
// panels that tile the grid, a text for every id.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Base/Os/OsExe.h"
#include "CtlGalleryInt.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlImg.h"
#include "Engine/Controls/CtlList.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Gr/Gles3/GlTestContext.h"
#include "Engine/Gr/GrTestArchive.h"
#include "Fakes/FakeModel.h"
#include "Tests/Engine/Controls/CtlPictureFixture.h"

namespace {

using namespace ctlpicture;

enum : u32 { BODY_FONT_ID = 7101, TITLE_FONT_ID = 7102, STRINGS_ID = 7103 };
enum : u32 { CODE_CAPTURE = 2 };

// The first frame under parent, depth first, that has the class (and the styles).
FrameId FindClass(FrameId parent, FrameProc proc, u32 styles = 0) {
    for (FrameId child = FrameEnumChild(parent, FRAME_ENUM_FIRST_CHILD, 0); child;
         child = FrameEnumChild(parent, FRAME_ENUM_NEXT_CHILD, child)) {
        if (FrameHasClass(child, proc) && FrameTestStyles(child, styles) == styles)
            return child;
        if (const FrameId found = FindClass(child, proc, styles))
            return found;
    }
    return 0;
}

// Every cell of the grid is one panel's, and every panel shows its controls.
TEST(CtlGalleryTables, PanelsTileTheGrid) {
    std::set<u32> cells;
    for (u32 i = 0; i < GALLERY_PANEL_COUNT; ++i) {
        const GalleryPanel& panel = GALLERY_PANELS[i];
        SCOPED_TRACE(i);
        EXPECT_GE(panel.columns, 1);
        EXPECT_GE(panel.rows, 1);
        EXPECT_LE(panel.column + panel.columns, GALLERY_COLUMNS);
        EXPECT_LE(panel.row + panel.rows, GALLERY_ROWS);
        EXPECT_NE(panel.body, nullptr);
        for (u32 c = panel.column; c < panel.column + panel.columns; ++c)
            for (u32 r = panel.row; r < panel.row + panel.rows; ++r)
                EXPECT_TRUE(cells.insert(r * GALLERY_COLUMNS + c).second) << "cell " << c << ", " << r << " taken twice";
    }
    EXPECT_EQ(cells.size(), GALLERY_COLUMNS * GALLERY_ROWS) << "a hole in the grid";
}

TEST(CtlGalleryTables, EveryTextIdHasOneText) {
    std::set<TextId> ids;
    for (u32 i = 0; i < GALLERY_TEXT_ENTRIES; ++i) {
        EXPECT_TRUE(ids.insert(GALLERY_TEXTS[i].id).second) << "text " << GALLERY_TEXTS[i].id << " twice";
        EXPECT_NE(std::u16string(GALLERY_TEXTS[i].text), u"") << GALLERY_TEXTS[i].id;
    }
    for (TextId id = 1; id < GALLERY_TEXT_COUNT; ++id)
        EXPECT_TRUE(ids.count(id)) << "no text for id " << id;
    EXPECT_EQ(ids.size(), GALLERY_TEXT_COUNT - 1u);
}

TEST(CtlGallery, TheWholeGalleryMatchesTheGoldenPicture) {
    CtlGalleryContent content;
    std::string error;
    ASSERT_TRUE(CtlGalleryMakeContent(&content, &error)) << error;
    // The default archive belongs to the default context: set up before the
    // device's interactive context and closed after it.
    GrTestArchive archive;
    archive.Open();
    const std::u16string bodyFont = archive.Put(BODY_FONT_ID, content.bodyFont);
    const std::u16string titleFont = archive.Put(TITLE_FONT_ID, content.titleFont);
    const std::u16string strings = archive.Put(STRINGS_ID, content.strings);
    std::vector<u32> pixels, focused;
    FrameRect viewRect = {}, editsRect = {}, noteRect = {};
    {
        GlTestDevice device(WIDTH, HEIGHT);
        ASSERT_TRUE(device.Ok());
        ASSERT_TRUE(EventTestHasContext());
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());  // as the context's start does
        FakeModelGet() = {};
        FakeCalls().clear();
        FrameSystemInit(device.Handle());
        const u32 size[2] = {WIDTH, HEIGHT};
        EventTestDispatch(EVENT_SIZE, sizeof(size), size);
        CtlGalleryDefineText({bodyFont.c_str(), titleFont.c_str(), strings.c_str()});
        const FrameId gallery = CtlGalleryCreate(0, {(float)WIDTH, (float)HEIGHT});
        MakeCaptureFrame(CODE_CAPTURE);
        CtlDropListOpen(FindClass(gallery, &CtlDropListProc));

        const char* passes = getenv("GAL_PASSES");
        for (int i = 0; passes && i < atoi(passes); ++i)
            DrawAndCapture();
        pixels = DrawAndCapture();
        viewRect = FrameGetFrameRect(FindClass(gallery, &Ctl3dModelProc));
        // The caret shows only in the edit that has the key focus, which the
        // open drop list holds: the edits' panel is drawn again with the
        // note focused. The caret is on from then for half a second, which
        // one frame step of 16 ms never reaches.
        const FrameId note = FindClass(gallery, &CtlEditProc, CTL_EDIT_STYLE_MULTILINE);
        FrameSetFocus(note);
        focused = DrawAndCapture();
        noteRect = FrameGetFrameRect(note);
        editsRect = FrameGetFrameRect(FrameGetParent(FrameGetParent(note)));
        TextReleaseBuffers();

        EventTestDispatch(EVENT_QUIT, 0, nullptr);
        FrameSystemShutdown();
        CtlGalleryShutdown();
        EventTestReleaseGrDevice();
    }
    archive.Close();
    EXPECT_EQ(FakeModelLiveCount(), 0u);
    FakeCalls().clear();

    // The cube stands in the middle of the model view, brighter than the well around it.
    ASSERT_GT(viewRect.right, viewRect.left);
    const u32 middle =
        PixelAt(pixels, (u32)((viewRect.left + viewRect.right) / 2), (u32)((viewRect.bottom + viewRect.top) / 2));
    const u32 corner = PixelAt(pixels, (u32)viewRect.left + 2, (u32)viewRect.bottom + 2);
    EXPECT_GT((middle >> 8 & 0xFF), (corner >> 8 & 0xFF) + 60) << std::hex << middle << " " << corner;

    ExpectGolden(pixels, WIDTH, HEIGHT, "CtlGallery.ppm");

    // The caret in the note's text, left of its bar: the only thing there in the light accent.
    u32 caret = 0;
    for (u32 y = (u32)noteRect.bottom; y < (u32)noteRect.top; ++y)
        for (u32 x = (u32)noteRect.left; x < (u32)noteRect.right - 2 * SKIN_BAR_THICKNESS; ++x)
            caret += Near(PixelAt(focused, x, y), SKIN_COLOR_ACCENT_LIGHT) ? 1 : 0;
    EXPECT_GE(caret, 2 * 12u) << "no caret two pixels wide and a line high";
    ExpectGoldenPart(focused, (u32)editsRect.left, (u32)editsRect.bottom, (u32)(editsRect.right - editsRect.left),
                     (u32)(editsRect.top - editsRect.bottom), "CtlGalleryEdits.ppm");
}

}  // namespace
