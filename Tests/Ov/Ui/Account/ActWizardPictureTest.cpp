// The account creation wizard drawn for real on the OpenGL ES 3 device
// (Mesa's surfaceless llvmpipe) over the whole screen, from the data set's
// forms and art, its texts decoded from string files and drawn in DejaVu
// Sans; held against a golden picture (OV_WRITE_GOLDEN=1 writes it).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Rtl/RtlStr.h"
#include "Engine/Controls/Controls.h"
#include "Engine/Text/Text.h"
#include "Fakes/FakeNetGameClient.h"
#include "Ov/Ui/Account/UiAccount.h"
#include "Tests/Engine/Controls/CtlPictureFixture.h"
#include "Tests/Engine/Controls/CtlPictureFont.h"
#include "Tests/Ov/Ui/UiPictureBackdrop.h"
#include "Tests/Ov/Ui/UiPictureScene.h"
#include "Tools/FontRange/FontRange.h"
#include "Tools/StringFile/StringFile.h"

namespace {

using namespace ctlpicture;

constexpr u32 FONT_FILE_ID = 7001;
constexpr u32 STRINGS_PER_FILE = 1024;
constexpr u32 STRING_FILE_COUNT = 78;  // text ids up to 79871
constexpr u32 TEXT_STYLES = 16;
constexpr u32 TEXT_COLOUR = 0xFFE8E0D0;

enum : u32 { CODE_SCREEN = 1, CODE_BACKDROP = 3, CODE_CAPTURE = 9000 };

struct WizardText {
    TextId id;
    const char16_t* text;
};
constexpr WizardText WIZARD_TEXTS[] = {
    {27, u"Back"},
    {52, u"Enter a valid e-mail address."},
    {53, u"The passwords do not match."},
    {54, u"Your e-mail address is your account name. We never share it."},
    {55, u"E-mail address:"},
    {56, u"E-mail address again:"},
    {57, u"Password again:"},
    {76, u"Create an Account"},
    {129, u"The addresses do not match."},
    {172, u"Password:"},
    {297, u"Use at least %num1% characters."},
    {447, u"Create"},
    {31429, u"Choose the address and password you will log in with."},
    {79267, u"You must be 13 or older to make an account."},
};

std::vector<std::string> StringFiles() {
    std::vector<std::string> files;
    for (u32 file = 0; file < STRING_FILE_COUNT; ++file) {
        std::vector<std::string> records(STRINGS_PER_FILE, StringRecordPlain(u""));
        for (const WizardText& text : WIZARD_TEXTS)
            if (text.id / STRINGS_PER_FILE == file)
                records[text.id % STRINGS_PER_FILE] = StringRecordPacked(text.text);
        files.push_back(StringFileJoin(records));
    }
    return files;
}

void DownloadNothing(u32) {}  // the test archive holds every file already

void Type(FrameId page, u32 child, const wchar* text) {
    const FrameId edit = FrameGetChild(page, child);
    CtlEditSetText(edit, text);
    FrameNotifyParent(edit, CTL_EDIT_NOTIFY_CHANGED, 0, nullptr);
}

// The page half filled in: a good address repeated wrongly, a password of
// enough characters repeated rightly; so both marks show.
TEST(ActWizardPicture, CreationWizardMatchesItsGoldenPicture) {
    FakeNetGameClientGet() = {};
    const std::string range = DejaVuRange();
    ASSERT_FALSE(range.empty()) << "no DejaVu Sans at " << DEJAVU;
    uipicture::Scene scene;
    const std::u16string fontName = scene.Archive()->Put(FONT_FILE_ID, range);
    std::vector<std::u16string> stringNames;
    u32 fileId = FONT_FILE_ID + 1;
    for (const std::string& file : StringFiles())
        stringNames.push_back(scene.Archive()->Put(fileId++, file));
    ASSERT_TRUE(scene.Start([&] {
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
    }));
    FrameLoadFormFile(scene.FormName().c_str());
    UiPictureBackdrop(CODE_BACKDROP, 0xFF101318);
    const FrameId screen = FrameCreate(0, 0, CODE_SCREEN, FrameDefProc, nullptr, nullptr);
    FramePlace(screen, {0, 0}, {WIDTH, HEIGHT});
    MakeCaptureFrame(CODE_CAPTURE);
    const i32 territory = 0;
    const FrameId wizard = FrameCreate(screen, 0, 1, ActCreateProc, (void*)&territory, nullptr);
    ASSERT_TRUE(wizard);
    FramePlace(wizard, {0, 0}, {WIDTH, HEIGHT});
    const FrameId page = FrameGetChild(wizard, ACT_CREATE_CHILD_EMAIL);
    Type(page, ACT_CR_EMAIL_EDIT, u"rowan@orvane.example");
    Type(page, ACT_CR_EMAIL_VERIFY_EDIT, u"rowan@orvane.exampel");
    Type(page, ACT_CR_PASSWORD_EDIT, u"lanterns7");
    Type(page, ACT_CR_PASSWORD_VERIFY_EDIT, u"lanterns7");
    // The string files are read as the first decode asks for them.
    DrawAndCapture();
    DrawAndCapture();
    const std::vector<u32> picture = DrawAndCapture();
    FrameDestroy(wizard);
    scene.Close();
    ExpectGolden(picture, WIDTH, HEIGHT, "ActCreateWizard.ppm");
}

}  // namespace
