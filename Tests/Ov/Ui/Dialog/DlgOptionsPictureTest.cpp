// The options dialog drawn for real on the OpenGL ES 3 device (Mesa's
// surfaceless llvmpipe) with the data set's art, on its general page and then
// its sound page, the texts given as the string files would give them: held
// against golden pictures (OV_WRITE_GOLDEN=1 writes them).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Base/Rtl/RtlProp.h"
#include "Fakes/FakeLang.h"
#include "Fakes/FakeSound.h"
#include "Fakes/FakeText.h"
#include "Fakes/FakeUi.h"
#include "Ov/Const/Const.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "Tests/Engine/Controls/CtlPictureFixture.h"
#include "Tests/Ov/Ui/UiPictureBackdrop.h"
#include "Tests/Ov/Ui/UiPictureScene.h"

namespace {

using namespace ctlpicture;

// Each frame the test makes has a code of its own here; the dialog's goes to FrameCreate as its
// control id.
enum : u32 { CODE_BACKDROP = 1, CODE_DIALOG = 2, CODE_CAPTURE = 9000 };
constexpr float DIALOG_W = 560, DIALOG_H = 520;
// These bits go to FrameSubclass as the data for UiCtlDlgProc, whereas DIALOG_STYLES is the style
// argument of FrameCreate; the two sets are not interchangeable.
constexpr u32 DIALOG_OPTIONS = UI_DLG_CLOSE | UI_DLG_RESIZE_H | UI_DLG_RESIZE_V | UI_DLG_TITLE;
constexpr u32 DIALOG_STYLES = 0x20;
// Pixels kept around the dialog on each side, so what the dialog draws just outside its own
// rectangle is compared too.
constexpr u32 MARGIN = 16;

// One text by its id; the pointer is to a string literal, so it stays good for the whole run.
struct Text {
    TextId id;
    const wchar* text;
};
// Texts() indexes these rows by coded id. Were an id listed twice, the later row would win; an id
// left out is delivered as an empty text, and the picture shows a gap there.
constexpr Text TEXTS[] = {
    {1345, u"Options"}, {38697, u"General"}, {38700, u"Graphics"}, {38701, u"Sound"}, {38699, u"Keys"},
    {38698, u"Interface"},
    // The general page.
    {38702, u"General Options"}, {1377, u"Text language"}, {56290, u"Speech language"}, {1378, u"Chat filter"},
    {78873, u"Clock"}, {79794, u"Login scene"}, {1379, u"Off"}, {1380, u"Mild"}, {1381, u"Strict"},
    {78874, u"Hidden"}, {78875, u"12-hour"}, {78876, u"24-hour"}, {91, u"Harbour"}, {92, u"Highlands"},
    {51763, u"Desert"}, {57877, u"Random"}, {56291, u"Same as text"}, {31686, u"Damage numbers size"},
    {100272, u"Field of view"}, {100273, u"Camera speed"}, {1393, u"Walk with the mouse buttons"},
    {1394, u"Invert mouse look"}, {1415, u"Double-tap to dodge"}, {79621, u"Hide account name"},
    {78871, u"Lock compass to north"}, {1392, u"Act with a double click"}, {73529, u"Auto target in combat"},
    {73530, u"Auto target out of combat"}, {1405, u"Highlight the target"}, {55111, u"Escape closes no window"},
    {55110, u"No skill hotkey tips"}, {76863, u"Concise skill texts"}, {100269, u"Whispers from friends only"},
    {100271, u"Chat time stamps"}, {100286, u"Collapse bags"}, {100287, u"Show item rarity"},
    {1476, u"Name plates of others"}, {1478, u"Name plates of targets"}, {78225, u"Fade far target tags"},
    {55297, u"No skill effect tips"}, {56289, u"Skill names over heads"}, {79622, u"Pin dialogs"},
    {79623, u"Drag from the start menu"},
    // Language names: the fake's name ids are 2563 + the language.
    {2563, u"English"}, {2565, u"French"}, {2566, u"German"}, {2567, u"Italian"}, {2568, u"Spanish"},
    {2564, u"Korean"}, {2569, u"Chinese"}, {2570, u"Japanese"}, {2571, u"Polish"}, {2572, u"Russian"},
    {2573, u"Portuguese"}, {2580, u"Borean"},
    // The sound page.
    {1410, u"Sound Options"}, {78870, u"Master volume"}, {1413, u"Music"}, {1411, u"Ambience"},
    {1412, u"Effects"}, {38705, u"Voices"}, {38706, u"Interface"}, {50543, u"Mute in the background"},
    {1414, u"Output"}, {50541, u"Mixing"}, {50542, u"Quality"}, {79620, u"Software 3D sound"},
    {83476, u"Optimise for headphones"}, {83473, u"Stereo"}, {22, u"Restore defaults"},
};

// The keys are coded texts, not ids, because a pending request of the fake text engine carries
// only its coded form.
std::map<std::u16string, std::u16string> Texts() {
    std::map<std::u16string, std::u16string> texts;
    for (const Text& text : TEXTS)
        texts[TextFromId(text.id)] = text.text;
    // A text with parameters must be coded here with the same parameters in the same order as the
    // dialog uses, or the lookup misses and the line stays empty. The answer is fixed, so the
    // picture doesn't change with the build number.
    texts[TextFormat(1346, TEXT_PARAM_NUM1, ProgramGetBuild(), TEXT_PARAM_STR1, ProgramGetShortName(),
                     TEXT_PARAM_END)] = u"Build 1 of Orvane";
    // The parameter is itself a coded text, so the key nests the code of 83473. The answer is the
    // finished line, with nothing left to fill in.
    texts[TextFormat(83470, TEXT_PARAM_CODED1, TextFromId(83473), TEXT_PARAM_END)] = u"Speakers: Stereo";
    return texts;
}

// Every text asked for; entries the closed lists do not show stay empty.
void Deliver(const std::map<std::u16string, std::u16string>& texts) {
    // The first entry is taken each time, so the loop relies on FakeTextDeliver removing it.
    // Requests added while a text is delivered are answered in the same call.
    while (!FakeText().pending.empty()) {
        const auto it = texts.find(FakeText().pending[0].coded);
        FakeTextDeliver(0, it != texts.end() ? it->second.c_str() : u"");
    }
}

TEST(DlgOptPicture, TheGeneralAndSoundPagesMatchTheGoldenPictures) {
    uipicture::Scene scene;
    ASSERT_TRUE(scene.Start(&FakeTextReset));
    // The fakes are shared by the whole test program, so they go back to their defaults before the
    // dialog reads them. The volumes must follow the reset, which would wipe them.
    FakeUiGet() = {};
    FakeLangGet() = {};
    FakeSoundGet() = {};
    FakeSoundGet().options.typeVolume[SND_TYPE_MUSIC] = 0.6f;
    FakeSoundGet().options.typeVolume[SND_TYPE_BACKGROUND] = 0.8f;
    FakeSoundGet().options.typeVolume[SND_TYPE_DIALOG] = 0.9f;
    FrameLoadFormFile(scene.FormName().c_str());
    for (u32 i = 0; i < CONST_TEXT_STYLES; ++i) {
        const ConstTextStyle* row = ConstTxtStyleGet(i);
        // Packs the row's colour as opaque ARGB: red 0x12, green 0x34, blue 0x56 give 0xFF123456.
        FrameDefineTextStyle(row->id, row->font, row->flags,
                             0xFF000000u | (u32)row->red << 16 | (u32)row->green << 8 | row->blue, nullptr);
    }
    UiPictureBackdrop(CODE_BACKDROP, 0xFF101318);
    const FrameId dialog = FrameCreate(0, DIALOG_STYLES, CODE_DIALOG, DlgOptionsProc, nullptr, u"Options");
    FrameSubclass(dialog, UiCtlDlgProc, DIALOG_OPTIONS);
    FrameSetTitle(dialog, TextFromId(1345));
    FramePlace(dialog, {(WIDTH - DIALOG_W) / 2, (HEIGHT - DIALOG_H) / 2}, {DIALOG_W, DIALOG_H});
    MakeCaptureFrame(CODE_CAPTURE);
    const auto texts = Texts();
    // A text that arrives can change what is drawn and asked for next, hence three rounds of
    // drawing and delivering. Two draws follow with no delivery between them, and only the last
    // capture is returned.
    const auto draw = [&] {
        for (int round = 0; round < 3; ++round) {
            DrawAndCapture();
            Deliver(texts);
        }
        DrawAndCapture();
        return DrawAndCapture();
    };
    const std::vector<u32> general = draw();
    // A tab is the child of the page control whose code is the complement of its page number,
    // 0xFFFFFFFF for page 0. Notifying the parent in its name stands for a click.
    FrameNotifyParent(FrameGetChild(FrameGetChild(dialog, DLG_OPTIONS_CHILD_PAGES), ~DLG_OPTIONS_PAGE_SOUND),
                      CTL_BTN_NOTIFY_ACTIVATED, 0, nullptr);
    const std::vector<u32> sound = draw();
    // Measured while the scene is still open, since the checks run after it is closed.
    const FrameRect tabs = FrameGetFrameRect(FrameGetChild(dialog, DLG_OPTIONS_CHILD_PAGES));
    scene.Close();

    // The pages fill the dialog above the build line.
    EXPECT_GT(tabs.right - tabs.left, DIALOG_W - 60);
    // The cut starts 16 pixels left of and below the centred dialog. The values are unsigned, so
    // the screen must be at least 592 by 552 or they wrap round.
    const u32 left = (u32)(WIDTH - DIALOG_W) / 2 - MARGIN, bottom = (u32)(HEIGHT - DIALOG_H) / 2 - MARGIN;
    // 560 + 2 * 16 = 592 wide and 520 + 2 * 16 = 552 high, the same cut for both pages.
    const u32 w = (u32)DIALOG_W + 2 * MARGIN, h = (u32)DIALOG_H + 2 * MARGIN;
    ExpectGoldenPart(general, left, bottom, w, h, "DlgOptGeneral.ppm");
    ExpectGoldenPart(sound, left, bottom, w, h, "DlgOptSound.ppm");
}

}  // namespace
