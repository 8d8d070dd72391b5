// The key binding and gamepad pages drawn for real on the OpenGL ES 3 device
// (Mesa's surfaceless llvmpipe), each inside a game dialog standing in for
// the options dialog, with the data set's art, texts from string files and
// DejaVu glyphs; held against golden pictures (OV_WRITE_GOLDEN=1 writes
// them).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Text/Text.h"
#include "Fakes/FakeUi.h"
#include "Ov/Const/Const.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "Tests/Engine/Controls/CtlPictureFixture.h"
#include "Tests/Engine/Controls/CtlPictureFont.h"
#include "Tests/Ov/Ui/UiPictureBackdrop.h"
#include "Tests/Ov/Ui/UiPictureScene.h"
#include "Tools/StringFile/StringFile.h"

namespace dlgoptpicture {

using namespace ctlpicture;

constexpr u32 FONT_FILE_ID = 7001;
constexpr u32 STRINGS_PER_FILE = 1024;
constexpr u32 STRING_FILE_COUNT = 78;  // text ids up to 79871
constexpr u32 TEXT_STYLES = 16;
constexpr u32 TEXT_COLOUR = 0xFFE8E0D0;

enum : u32 { CODE_BACKDROP = 1, CODE_DIALOG = 2, CODE_CAPTURE = 9000 };
constexpr u32 CODE_PAGE = 0;  // the page among the dialog's children
constexpr float DIALOG_W = 640, DIALOG_H = 440;
constexpr u32 PICTURE_W = 680, PICTURE_H = 480;
constexpr u32 PICTURE_LEFT = (WIDTH - PICTURE_W) / 2, PICTURE_BOTTOM = (HEIGHT - PICTURE_H) / 2;

struct PageText {
    TextId id;
    const char16_t* text;
};
constexpr PageText PAGE_TEXTS[] = {
    {8, u"%str1%"},
    {20, u"Bind Key"},
    {21, u"Remove Key"},
    {164, u"Now: %str1%"},
    {165, u"nothing"},
    {167, u"Actions"},
    {168, u"Press a key:"},
    {169, u"Keys for this action"},
    {38703, u"Key Bindings"},
    {41930, u"Restore Defaults"},
    {41982, u"Undo Changes"},
    {79554, u"Custom"},
    {79555, u"Off"},
    {79556, u"On"},
    {79571, u"Gamepad input"},
    {79606, u"Gamepad"},
    {79612, u"Dynamic advanced targeting"},
    {79613, u"Normal"},
    {79614, u"Fast"},
    {79615, u"Slow"},
    {79616, u"Cursor speed"},
};

std::vector<std::string> StringFiles() {
    std::vector<std::string> files;
    for (u32 file = 0; file < STRING_FILE_COUNT; ++file) {
        std::vector<std::string> records(STRINGS_PER_FILE, StringRecordPlain(u""));
        for (const PageText& text : PAGE_TEXTS)
            if (text.id / STRINGS_PER_FILE == file)
                records[text.id % STRINGS_PER_FILE] = StringRecordPacked(text.text);
        files.push_back(StringFileJoin(records));
    }
    return files;
}

void DownloadNothing(u32) {}  // the test archive holds every file already

// The options dialog's stand-in: the game's dialog chrome with the page
// (its create parameter) filling its client area.
int HostProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE: {
            const auto& create = *(const FrameMsgClassCreate*)msg;
            *create.baseProc = &UiCtlDlgProc;
            *create.baseFlags = UI_DLG_TITLE;
            return 1;
        }
        case FRAME_MSG_CREATE:
            FrameSetTitle(hdr->frameId, TextFormat(8, TEXT_PARAM_STR1, u"Options", TEXT_PARAM_END));
            FrameCreate(hdr->frameId, 0, CODE_PAGE, (FrameProc)((const FrameMsgCreate*)msg)->createParam, nullptr,
                        nullptr);
            break;
        case FRAME_MSG_PLACE: {
            const auto& place = *(const FrameMsgPlace*)msg;
            FramePlace(FrameGetChild(hdr->frameId, CODE_PAGE), {0, 0}, {place.clientWidth, place.clientHeight});
            break;
        }
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

class DlgOptPicture : public ::testing::Test {
protected:
    // The scene with the pages' texts and a font.
    testing::AssertionResult Start() {
        const std::string range = DejaVuRange();
        if (range.empty())
            return testing::AssertionFailure() << "no DejaVu Sans at " << DEJAVU;
        const std::u16string fontName = m_scene.Archive()->Put(FONT_FILE_ID, range);
        std::vector<std::u16string> stringNames;
        u32 fileId = FONT_FILE_ID + 1;
        for (const std::string& file : StringFiles())
            stringNames.push_back(m_scene.Archive()->Put(fileId++, file));
        const testing::AssertionResult started = m_scene.Start([&] {
            TextSetDownloadFunc(&DownloadNothing, STRINGS_PER_FILE);
            std::vector<const wchar*> names;
            for (const std::u16string& name : stringNames)
                names.push_back(name.c_str());
            TextRegisterLanguageFiles(TEXT_LANGUAGE_ENGLISH, (u32)names.size(), names.data());
            const u32 extents[2] = {MAX_GLYPH_WIDTH, CELL};
            const wchar* fontNames[1] = {fontName.c_str()};
            FrameDefineFont(0, 0, 0, 0, extents, 1, fontNames, &LATIN, 0);
            for (u32 style = 0; style < TEXT_STYLES; ++style)
                FrameDefineTextStyle(style, 0, 0, TEXT_COLOUR, nullptr);
        });
        if (!started)
            return started;
        UiPictureBackdrop(CODE_BACKDROP, 0xFF101318);
        MakeCaptureFrame(CODE_CAPTURE);
        return testing::AssertionSuccess();
    }
    // The dialog around page, in the middle of the screen.
    void Open(FrameProc page) {
        m_dialog = FrameCreate(0, 0, CODE_DIALOG, HostProc, (void*)page, nullptr);
        FramePlace(m_dialog, {(WIDTH - DIALOG_W) / 2, (HEIGHT - DIALOG_H) / 2}, {DIALOG_W, DIALOG_H});
    }
    FrameId Page() const { return FrameGetChild(m_dialog, CODE_PAGE); }
    // The string files are read as the first decodes ask for them.
    static std::vector<u32> Draw() {
        DrawAndCapture();
        DrawAndCapture();
        return DrawAndCapture();
    }

    uipicture::Scene m_scene;
    FrameId m_dialog = 0;
};

TEST_F(DlgOptPicture, TheKeyAndGamepadPagesMatchTheirGoldenPictures) {
    FakeUiGet().tuning.cursorSpeeds[0] = 0.6f;
    FakeUiGet().tuning.cursorSpeeds[1] = 1;
    FakeUiGet().tuning.cursorSpeeds[2] = 1.6f;
    ASSERT_TRUE(Start());

    Open(DlgKeyProc);
    // The player captured A, which is bound to another action.
    const FrameId box = FrameGetChild(Page(), DLG_KEY_CHILD_CAPTURE);
    FrameSetFocus(box);
    FrameDecodeText(box, ConstKeyGetName(65), 0);
    FrameNotifyParent(box, DLG_KEY_NOTIFY_CAPTURED, 65, nullptr);
    const std::vector<u32> keyPixels = Draw();
    const bool bindEnabled = FrameIsEnabled(FrameGetChild(Page(), DLG_KEY_CHILD_BIND));
    FrameDestroy(m_dialog);

    Open(DlgOptGamepadProc);
    const std::vector<u32> padPixels = Draw();
    FrameDestroy(m_dialog);
    m_scene.Close();
    FakeUiGet() = {};

    EXPECT_TRUE(bindEnabled);
    ExpectGoldenPart(keyPixels, PICTURE_LEFT, PICTURE_BOTTOM, PICTURE_W, PICTURE_H, "DlgKeyPage.ppm");
    ExpectGoldenPart(padPixels, PICTURE_LEFT, PICTURE_BOTTOM, PICTURE_W, PICTURE_H, "DlgGamepadPage.ppm");
}

}  // namespace dlgoptpicture
