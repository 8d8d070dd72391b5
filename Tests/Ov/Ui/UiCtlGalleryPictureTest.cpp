// The game's controls drawn for real on the OpenGL ES 3 device (Mesa's
// surfaceless llvmpipe) with the data set's art: a game dialog holding face
// buttons in each state, a check box, a slider, tabbed pages and an open drop
// list, held against a golden picture (OV_WRITE_GOLDEN=1 writes it).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Gr/Gles3/GlTestContext.h"
#include "Engine/Gr/GrTestArchive.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Tests/Engine/Controls/CtlPictureFixture.h"
#include "Tests/Ov/Ui/UiPictureBackdrop.h"
#include "Tools/UiData/UiData.h"

namespace {

using namespace ctlpicture;

enum : u32 { GALLERY_CODE_DIALOG = 1, GALLERY_CODE_BACKDROP = 2, GALLERY_CODE_CAPTURE = 9000 };
constexpr u32 GALLERY_W = 560, GALLERY_H = 360;

FrameId Child(FrameId parent, u32 code, FrameProc proc, u32 styles, FramePoint pos, FramePoint dims,
              void* param = nullptr) {
    const FrameId id = FrameCreate(parent, styles, code, proc, param, nullptr);
    FramePlace(id, pos, dims);
    return id;
}

void BuildGallery() {
    UiPictureBackdrop(GALLERY_CODE_BACKDROP, 0xFF000000);
    const FrameId dialog = FrameCreate(0, 0, GALLERY_CODE_DIALOG, FrameDefProc, nullptr, nullptr);
    FrameSubclass(dialog, UiCtlDlgProc, UI_DLG_TITLE | UI_DLG_CLOSE);
    FramePlace(dialog, {24, 24}, {GALLERY_W - 48, GALLERY_H - 48});
    // Face buttons: up, the default one, disabled, down.
    const u32 faces[4] = {UI_BTN_STYLE_FACE, UI_BTN_STYLE_FACE | CTL_BTN_STYLE_ENTER, UI_BTN_STYLE_FACE,
                          UI_BTN_STYLE_FACE | CTL_BTN_STYLE_CHECKBOX};
    for (u32 i = 0; i < 4; ++i) {
        const FrameId button =
            Child(dialog, 10 + i, UiCtlBtnProc, faces[i], {16 + 116.0f * (float)i, 16}, {104, 32});
        if (i == 2)
            FrameEnable(button, false);
        if (i == 3)
            CtlSendValue<CTL_BTN_MSG_SET_CHECKED>(button, 1);
    }
    const FrameId check = Child(dialog, 20, UiCtlBtnProc, CTL_BTN_STYLE_CHECKBOX, {16, 64}, {104, 24});
    CtlSendValue<CTL_BTN_MSG_SET_CHECKED>(check, 1);
    Child(dialog, 21, UiCtlSliderProc, 0, {132, 60}, {200, 32});
    const FrameId pages = Child(dialog, 22, UiCtlPagesProc, 0, {16, 104}, {240, 150});
    for (u32 code : {1u, 2u}) {
        const CtlPageItem item = {u"", 0, code, FrameDefProc, nullptr};
        CtlPageAddPage(pages, &item);
    }
    CtlSendValue<CTL_PAGE_MSG_SHOW>(pages, 1);
    const FrameId drop = Child(dialog, 23, UiCtlDropListProc, 0, {280, 222}, {180, 32});
    for (u32 i = 0; i < 4; ++i)
        CtlDropListAddItem(drop, u"", i);
    CtlDropListOpen(drop);
}

TEST(UiCtlGalleryPicture, GameControlsMatchTheGoldenPicture) {
    GrTestArchive archive;
    archive.Open();
    for (const UiDataFile& file : UiDataBuild())
        archive.Put(file.fileId, std::string(file.bytes.begin(), file.bytes.end()));
    std::vector<u32> pixels;
    {
        GlTestDevice device(WIDTH, HEIGHT);
        ASSERT_TRUE(device.Ok());
        ASSERT_TRUE(EventTestHasContext());
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
        PrefInitialize();
        FrameSystemInit(device.Handle());
        const u32 size[2] = {WIDTH, HEIGHT};
        EventTestDispatch(EVENT_SIZE, sizeof(size), size);
        BuildGallery();
        MakeCaptureFrame(GALLERY_CODE_CAPTURE);
        DrawAndCapture();
        pixels = DrawAndCapture();
        FrameSystemShutdown();
        EventTestReleaseGrDevice();
    }
    archive.Close();
    ExpectGoldenPart(pixels, 0, 0, GALLERY_W, GALLERY_H, "UiCtlGallery.ppm");
}

}  // namespace
