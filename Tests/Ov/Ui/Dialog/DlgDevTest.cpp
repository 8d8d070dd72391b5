// The developers' windows: the text style viewer's descriptions of the
// game's text styles and its lines.
#include <gtest/gtest.h>

#include <string>

#include "Base/Rtl/RtlTime.h"
#include "Engine/Controls/Controls.h"
#include "FrInputFixture.h"
#include "Ov/Const/Const.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "DlgLocal.h"

namespace {

class DlgDev : public frtest::FrInput {
protected:
    void SetUp() override {
        FrInput::SetUp();
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
        PrefInitialize();
    }
};

// The description up to its height, which is the font's.
std::u16string Describe(u32 style) {
    wchar text[DLG_DEV_TEXT_DESCRIPTION_CHARS];
    DlgDevTextDescribe(style, text, DLG_DEV_TEXT_DESCRIPTION_CHARS);
    const std::u16string all = text;
    return all.substr(0, all.find(u"    * Height: "));
}

TEST_F(DlgDev, TheViewerDescribesEachStyle) {
    struct Case {
        u32 style;
        std::u16string text;
    };
    const Case cases[] = {
        {0, u"    * Style: BODY (0)\n    * Font: BODY (0)\n    * Effects: 0\n    * Color (RGB): 0xF0F0F0 (240, 240, 240)\n"},
        {3, u"    * Style: CONTROL (3)\n    * Font: BODY (0)\n    * Effects: 0x42 [Hotkey, Shadow Soft]\n"
            u"    * Color (RGB): 0xFFEAB8 (255, 234, 184)\n"},
        // Past the named styles the name is "?"; the colour's digits are not padded.
        {13, u"    * Style: ? (13)\n    * Font: HEADER_1 (3)\n    * Effects: 0\n    * Color (RGB): 0x0A20 (0, 10, 32)\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Describe(c.style), c.text) << c.style;
}

TEST_F(DlgDev, TheViewerShowsEveryStyleAndColourInItsChrome) {
    const FrameId viewer = FrameCreate(0, 0, 18, DlgDevTextProc, nullptr, nullptr);
    EXPECT_TRUE(FrameHasClass(viewer, UiCtlDlgProc));
    const FrameId view = FrameGetChild(viewer, DLG_DEV_TEXT_CHILD_VIEW);
    FrameId list = 0;
    FrameSendMessage(view, CTL_VIEW_MSG_GET_PAGE, nullptr, &list);
    ASSERT_TRUE(list);
    // A sample and its description per style, then the mark-up colours.
    const u32 lines = 2 * CONST_TEXT_STYLES + 15;
    for (u32 code = 0; code < lines; ++code)
        EXPECT_TRUE(FrameGetChild(list, code)) << code;
    EXPECT_FALSE(FrameGetChild(list, lines));
    EXPECT_TRUE(FrameHasClass(FrameGetChild(list, 2 * CONST_TEXT_STYLES), CtlTextMlProc));
    FrameDestroy(viewer);
}

}  // namespace
