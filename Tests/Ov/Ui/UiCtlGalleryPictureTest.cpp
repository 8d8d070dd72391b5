// The game's controls drawn for real on the OpenGL ES 3 device (Mesa's
// surfaceless llvmpipe) with the data set's art and real text in the game's
// text styles: an options dialog holding face buttons in each state with
// their labels, a focused edit with a name typed in, a check box, a slider,
// an open drop list with its entries, tabbed pages holding the four bars with
// their values, a hint, and a tip beside a button, held against a golden
// picture (OV_WRITE_GOLDEN=1 writes it).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Engine/Controls/Controls.h"
#include "Ov/Const/Const.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Controls/UiTip.h"
#include "Tests/Engine/Controls/CtlPictureFixture.h"
#include "Tests/Ov/Ui/UiPictureBackdrop.h"
#include "Tests/Ov/Ui/UiPictureScene.h"

namespace {

using namespace ctlpicture;

enum : u32 { CODE_DIALOG = 1, CODE_BACKDROP = 2, CODE_TIP = 3, CODE_CAPTURE = 9000 };
// The dialog, with a margin of backdrop around it.
constexpr u32 DIALOG_W = 800, DIALOG_H = 520, MARGIN = 20;
constexpr u32 PICTURE_W = DIALOG_W + 2 * MARGIN, PICTURE_H = DIALOG_H + 2 * MARGIN;

// The texts of the gallery, by text id in the string file, clear of the
// literal text (id 8) that controls format their own texts with.
enum : u32 {
    TXT_LITERAL = 8,
    TXT_TITLE = 100,
    TXT_PLAY,
    TXT_OPTIONS,
    TXT_DISABLED,
    TXT_PRESSED,
    TXT_NAME,
    TXT_SHOW_HINTS,
    TXT_VOLUME,
    TXT_QUALITY,
    TXT_LOW,
    TXT_MEDIUM,
    TXT_HIGH,
    TXT_ULTRA,
    TXT_STATUS,
    TXT_SOUND,
    TXT_HEALTH,
    TXT_CASTING,
    TXT_MISSION,
    TXT_RECHARGE,
    TXT_HINT,
    TXT_TIP,
    TXT_END,
};
const std::vector<std::pair<u32, std::u16string>> TEXTS = {
    {TXT_LITERAL, u"%str1%"},
    {TXT_TITLE, u"Settings"},
    {TXT_PLAY, u"Play"},
    {TXT_OPTIONS, u"Options"},
    {TXT_DISABLED, u"Disabled"},
    {TXT_PRESSED, u"Pressed"},
    {TXT_NAME, u"Character name"},
    {TXT_SHOW_HINTS, u"Show hints"},
    {TXT_VOLUME, u"Music volume"},
    {TXT_QUALITY, u"Texture quality"},
    {TXT_LOW, u"Low"},
    {TXT_MEDIUM, u"Medium"},
    {TXT_HIGH, u"High"},
    {TXT_ULTRA, u"Ultra"},
    {TXT_STATUS, u"Status"},
    {TXT_SOUND, u"Sound"},
    {TXT_HEALTH, u"Health"},
    {TXT_CASTING, u"Casting"},
    {TXT_MISSION, u"Mission progress"},
    {TXT_RECHARGE, u"Recharge"},
    {TXT_HINT, u"Press Enter to start the game with these settings."},
    {TXT_TIP, u"Tip text"},
};

// The coded string of a text id: its one value word (ids stay below the radix).
const wchar* Coded(u32 id) {
    static wchar s_coded[TXT_END][2];
    s_coded[id][0] = (wchar)(WORD_VALUE_BASE + id);
    s_coded[id][1] = TERM_FINAL;
    return s_coded[id];
}

FrameId Child(FrameId parent, u32 code, FrameProc proc, u32 styles, FramePoint pos, FramePoint dims,
              const void* param = nullptr) {
    const FrameId id = FrameCreate(parent, styles, code, proc, (void*)param, nullptr);
    FramePlace(id, pos, dims);
    return id;
}

// A line of the game's text left of or above a control.
FrameId Label(FrameId parent, u32 code, u32 text, FramePoint pos, FramePoint dims) {
    return Child(parent, code, UiCtlTextProc, CTLTEXT_STYLE_SINGLELINE | CTLTEXT_STYLE_CENTER_V, pos, dims,
                 Coded(text));
}

FrameId Bar(FrameId parent, u32 code, FrameProc proc, u32 styles, FramePoint pos, FramePoint dims, u32 percent) {
    const FrameId id = Child(parent, code, proc, styles, pos, dims);
    CtlSendValue<CTL_PROGRESS_MSG_SET_PERCENT>(id, percent);
    return id;
}

// The status page: a labelled row for each of the four bars.
void BuildBars(FrameId page) {
    constexpr float LABEL_W = 110, BAR_X = 120, BAR_W = 200;
    Label(page, 10, TXT_HEALTH, {8, 150}, {LABEL_W, 22});
    const FrameId stat =
        Bar(page, 11, UiCtlProgressStatProc, CTL_PROGRESS_STYLE_COUNT, {BAR_X, 150}, {BAR_W, 22}, 70);
    CtlSendValue<UI_CTL_PROGRESS_STAT_MSG_SKIN>(stat, 0);
    CtlSendValue<UI_CTL_PROGRESS_STAT_MSG_ARROWS>(stat, 2);
    Label(page, 12, TXT_CASTING, {8, 110}, {LABEL_W, 22});
    const FrameId action =
        Bar(page, 13, UiCtlProgressActionProc, CTL_PROGRESS_STYLE_PERCENT, {BAR_X, 110}, {BAR_W, 22}, 45);
    CtlSendValue<UI_CTL_PROGRESS_ACTION_MSG_SKIN>(action, 1);
    Label(page, 14, TXT_MISSION, {8, 72}, {LABEL_W, 18});
    const FrameId color = Bar(page, 15, UiCtlProgressColorProc, 0, {BAR_X, 72}, {BAR_W, 18}, 60);
    const u32 fill = 0xFF5FB0E8, border = 0xFFE39A3B;
    FrameSendMessage(color, UI_CTL_PROGRESS_COLOR_MSG_FILL, &fill, nullptr);
    FrameSendMessage(color, UI_CTL_PROGRESS_COLOR_MSG_BORDER, &border, nullptr);
    CtlSendValue<UI_CTL_PROGRESS_COLOR_MSG_ARROWS>(color, (u32)-1);
    Label(page, 16, TXT_RECHARGE, {8, 34}, {LABEL_W, 18});
    const FrameId flash = Bar(page, 17, UiCtlProgressFlashProc, 0, {BAR_X, 41}, {BAR_W, 4}, 30);
    const u32 flashColor = 0xFF7FD46A;
    FrameSendMessage(flash, UI_CTL_PROGRESS_FLASH_MSG_COLOR, &flashColor, nullptr);
}

struct Gallery {
    FrameId dialog, edit, drop;
};

Gallery BuildGallery() {
    UiPictureBackdrop(CODE_BACKDROP, 0xFF0F1218);
    Gallery g = {};
    g.dialog = FrameCreate(0, 0, CODE_DIALOG, FrameDefProc, nullptr, nullptr);
    FrameSubclass(g.dialog, UiCtlDlgProc, UI_DLG_TITLE | UI_DLG_CLOSE);
    FrameSetTitle(g.dialog, Coded(TXT_TITLE));
    FramePlace(g.dialog, {MARGIN, MARGIN}, {DIALOG_W, DIALOG_H});

    // Left column: the name, a check box, a slider and the drop list.
    Label(g.dialog, 20, TXT_NAME, {16, 426}, {300, 22});
    g.edit = Child(g.dialog, 21, UiCtlEditProc, 0, {16, 394}, {300, 28});
    CtlEditSetText(g.edit, u"Aria Quill");
    const FrameId check = Child(g.dialog, 22, UiCtlBtnProc, CTL_BTN_STYLE_CHECKBOX, {16, 350}, {200, 24});
    CtlBtnSetText(check, Coded(TXT_SHOW_HINTS));
    CtlSendValue<CTL_BTN_MSG_SET_CHECKED>(check, 1);
    Label(g.dialog, 23, TXT_VOLUME, {16, 312}, {300, 22});
    Child(g.dialog, 24, UiCtlSliderProc, 0, {16, 276}, {300, 32});
    Label(g.dialog, 25, TXT_QUALITY, {16, 242}, {300, 22});
    g.drop = Child(g.dialog, 26, UiCtlDropListProc, 0, {16, 208}, {220, 32});
    for (u32 text : {TXT_LOW, TXT_MEDIUM, TXT_HIGH, TXT_ULTRA})
        CtlDropListAddItem(g.drop, Coded(text), text);
    CtlSendValue<CTL_DROPLIST_MSG_SELECT>(g.drop, 2);

    // Right column: tabbed pages, the status page holding the bars.
    const FrameId pages = Child(g.dialog, 30, UiCtlPagesProc, 0, {400, 196}, {356, 252});
    const CtlPageItem status = {Coded(TXT_STATUS), 0, 1, FrameDefProc, nullptr};
    BuildBars(CtlPageAddPage(pages, &status));
    const CtlPageItem sound = {Coded(TXT_SOUND), 0, 2, FrameDefProc, nullptr};
    CtlPageAddPage(pages, &sound);
    CtlSendValue<CTL_PAGE_MSG_SHOW>(pages, 1);

    // A hint under the pages, over the row of buttons in each state.
    const FrameId hint = Child(g.dialog, 40, FrameDefProc, 0, {400, 100}, {356, 80});
    FrameSubclass(hint, UiCtlHintProc, UI_HINT_CLOSE);
    Child(hint, 0, CtlTextMlProc, 0, {0, 0}, {336, 42}, Coded(TXT_HINT));
    const u32 buttons[4] = {TXT_PLAY, TXT_OPTIONS, TXT_DISABLED, TXT_PRESSED};
    const u32 faces[4] = {UI_BTN_STYLE_FACE, UI_BTN_STYLE_FACE | CTL_BTN_STYLE_ENTER, UI_BTN_STYLE_FACE,
                          UI_BTN_STYLE_FACE | CTL_BTN_STYLE_CHECKBOX};
    for (u32 i = 0; i < 4; ++i) {
        const FrameId button =
            Child(g.dialog, 50 + i, UiCtlBtnProc, faces[i], {16 + 186.0f * (float)i, 16}, {170, 32});
        CtlBtnSetText(button, Coded(buttons[i]));
        if (i == 2)
            FrameEnable(button, false);
        if (i == 3)
            CtlSendValue<CTL_BTN_MSG_SET_CHECKED>(button, 1);
    }
    return g;
}

// The tip that the Options button shows while the pointer rests on it, by
// its top right corner once the dialog is laid out.
void ShowTip(FrameId dialog) {
    const FrameRect client = FrameGetClientRect(dialog);
    Child(0, CODE_TIP, UiTipTextProc, 0, {client.left + 330, client.bottom + 54}, {84, 34}, Coded(TXT_TIP));
}

TEST(UiCtlGalleryPicture, GameControlsWithTheirTextMatchTheGoldenPicture) {
    uipicture::Scene scene;
    // The game's font variants, every fourth the smaller cut, and its text styles.
    std::vector<uipicture::Font> fonts;
    for (u32 i = 0; i < 8; ++i)
        fonts.push_back({i == 1 ? uipicture::DEJAVU_BOLD : uipicture::DEJAVU, i % 4 == 3 ? 13u : 14u});
    uipicture::Text text;
    ASSERT_TRUE(text.Put(scene.Archive(), fonts, TEXTS)) << "no DejaVu Sans";
    std::vector<uipicture::Style> styles;
    for (u32 i = 0; i < CONST_TEXT_STYLES; ++i) {
        const ConstTextStyle& s = *ConstTxtStyleGet(i);
        styles.push_back({s.id, s.font, 0xFF000000u | (u32)s.red << 16 | (u32)s.green << 8 | s.blue, s.flags});
    }
    ASSERT_TRUE(scene.Start([&] { text.Install(styles); }));
    const Gallery g = BuildGallery();
    MakeCaptureFrame(CODE_CAPTURE);
    DrawAndCapture();
    ShowTip(g.dialog);
    CtlDropListOpen(g.drop);
    // The colour bar's fades run their half second.
    for (int pass = 0; pass < 32; ++pass)
        DrawAndCapture();
    // The name typed: the focus, and the caret after the last letter, in
    // the first half second of its blink.
    FrameSetFocus(g.edit);
    const CtlEditSelection caret = {10, 10};
    FrameSendMessage(g.edit, CTL_EDIT_MSG_SET_SELECTION, &caret, nullptr);
    DrawAndCapture();
    const std::vector<u32> pixels = DrawAndCapture();
    EXPECT_TRUE(CtlDropListIsOpen(g.drop));
    EXPECT_EQ(FrameGetFocus(), g.edit);
    wchar buffer[32] = {};
    CtlEditGetText(g.edit, 32, buffer);
    const std::u16string typed = buffer;
    scene.Close();
    EXPECT_EQ(typed, u"Aria Quill");
    ExpectGoldenPart(pixels, 0, 0, PICTURE_W, PICTURE_H, "UiCtlGallery.ppm");
}

}  // namespace
