// The creation frame drawn for real on the OpenGL ES 3 device (Mesa's
// surfaceless llvmpipe) with the data set's art and forms, in the steps of
// its card pages and its name page: the campaign cards with a closed one
// greyed and that one's advertisement, the profession cards under the profession's description, the two
// sex cards, and the name page with the mode options and the camera help;
// each held against a golden picture (OV_WRITE_GOLDEN=1 writes them).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Engine/Controls/CtlEdit.h"
#include "Fakes/FakeDownload.h"
#include "Fakes/FakeMissionCli.h"
#include "Ov/Const/Const.h"
#include "Ov/Download/Download.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "Ov/Ui/Game/CharCreate/CrContext.h"
#include "Ov/Ui/Game/CharCreate/UiCharCreate.h"
#include "Ov/Ui/Pregame/UiPregame.h"
#include "Private/CrLocal.h"
#include "Tests/Engine/Controls/CtlPictureFixture.h"
#include "Tests/Ov/Ui/UiPictureBackdrop.h"
#include "Tests/Ov/Ui/UiPictureScene.h"

namespace crcardspicture {

using namespace ctlpicture;

enum : u32 { CODE_SCREEN = 1, CODE_PREGAME = 2, CODE_BACKDROP = 4, CODE_CREATE = 3, CODE_CAPTURE = 9000 };
constexpr u32 SCREEN_W = 960, SCREEN_H = 540;
// Each picture is the last of this many draws, which gives anything that changes from one draw to
// the next time to settle.
constexpr int REVEAL_PASSES = 150;

// Builds the text table the scene uses, as pairs of text code and words. Marks such as %str1% and
// %num1% stay in the texts as places for values. A code that is drawn but absent here has no words
// from this table, so a new label on these pages needs an entry.
std::vector<std::pair<u32, std::u16string>> Texts() {
    std::vector<std::pair<u32, std::u16string>> texts = {
        {23, u"OK"},
        {27, u"Back"},
        {181, u"This campaign is not open to your account yet."},
        {28, u"Next"},
        {346, u"Appearance"},
        {347, u"Body"},
        {348, u"Campaign"},
        {349, u"Profession"},
        {350, u"Name"},
        {351, u"Sex"},
        {359, u"Name your character"},
        {362, u"Choose a campaign"},
        {364, u"Choose a profession"},
        {366, u"Choose your character's sex"},
        {365, u"Name your character"},
        {420, u"Female"},
        {421, u"Male"},
        {425, u"The %str1% holds the front line, shield raised."},
        {438, u"Hold the right button and move the mouse to turn the camera."},
        {447, u"Create"},
        {3, u"-"},
        {1165, u"Name style:"},
        {1168, u"Latin letters"},
        {1171, u"%num1% more letters may be added."},
        {1172, u"No more letters may be added."},
        {1173, u"This name is too long."},
        {1179, u"No more than %num1% letters"},
        {1180, u"No more than %num1% letters"},
        {1181, u"At least %num1% letters"},
        {1182, u"At least %num1% letters"},
        {1191, u"At least two words"},
        {1192, u"At least two words"},
        {1197, u"Latin letters only, each word capitalised"},
        {1198, u"Latin letters only, each word capitalised"},
        {79790, u"Lone wanderer"},
        {79792, u"Veteran"},
        {79878, u"Self-found"},
    };
    const char16_t* const chapters[3] = {u"The Moorlands", u"Greywater Isles", u"High Reaches"};
    // Campaigns count from 1 and the array from 0, so campaign 3 takes chapters[2], "High
    // Reaches". The codes come from the same constant functions, not from fixed numbers.
    for (u32 chapter = 1; chapter <= 3; ++chapter)
        texts.push_back({ConstChapterGetName(chapter), chapters[chapter - 1]});
    const char16_t* const professions[10] = {u"Vanguard",    u"Tracker",     u"Mender",       u"Gravecaller", u"Illusionist",
                                             u"Stormcaller", u"Bladedancer", u"Spiritbinder", u"Lancer",      u"Chanter"};
    for (u32 profession = 1; profession <= 10; ++profession)
        texts.push_back({ConstCharGetProfessionName(profession), professions[profession - 1]});
    return texts;
}

// Walks one creation frame through its steps, keeping the pixels of each picture, and compares
// them only after the scene is closed. Each picture depends on the state left by the one before,
// so the order of the steps matters.
TEST(CrCardPagesPicture, TheCardStepsAndTheNameStepMatchTheirGoldenPictures) {
    uipicture::Scene scene;
    uipicture::Text text;
    ASSERT_TRUE(text.Put(scene.Archive(), {{uipicture::DEJAVU, 16}, {uipicture::DEJAVU_BOLD, 24}}, Texts()))
        << "no DejaVu Sans";
    FakeMissionCliGet() = {};
    // Bit n stands for campaign n: 0x6 is binary 110, which sets bits 1 and 2 and leaves bit 3
    // clear.
    FakeMissionCliGet().pveChapterMask = 0x6;  // the third campaign is closed
    FakeDownloadGet() = {};
    // The fake is reset first, so this is the one feature switched on; the feature's value is its
    // bit position in the mask.
    FakeDownloadGet().featureMask = 1u << CLIENT_FEATURE_CHAR_SELF_FOUND_MODE;
    std::vector<uipicture::Style> styles;
    // Every style from 0 to 15 gets an entry. Style 9 takes font 1, the bold one listed second in
    // the Put call, and styles 7 and 8 get a warmer colour than the rest.
    for (u32 style = 0; style < 16; ++style)
        styles.push_back({style, style == 9 ? 1u : 0u, style == 8 || style == 7 ? 0xFFFFEAB8 : 0xFFF0F0F0});
    ASSERT_TRUE(scene.Start([&] { text.Install(styles); }));
    FrameLoadFormFile(scene.FormName().c_str());
    // The pregame's scene stands behind creation in the game.
    UiPictureBackdrop(CODE_BACKDROP, 0xFF2A3446);
    const FrameId screen = FrameCreate(0, 0, CODE_SCREEN, FrameDefProc, nullptr, nullptr);
    FramePlace(screen, {0, 0}, {SCREEN_W, SCREEN_H});
    // A plain frame is enough for the pregame here, because Create is never pressed and no slot
    // order is placed.
    const FrameId pregame = FrameCreate(screen, 0, CODE_PREGAME, FrameDefProc, nullptr, nullptr);
    UiCharCreateParam param{0, pregame};
    const FrameId create = FrameCreate(screen, FRAME_STYLE_FILL_PARENT, CODE_CREATE, UiCharCreateProc, &param, nullptr);
    MakeCaptureFrame(CODE_CAPTURE);
    // Presses Next by notifying its parent, so no pointer takes part in the pictures.
    const auto next = [&] { FrameNotifyParent(FrameGetChild(create, CR_CHILD_NEXT), FRAME_NOTIFY_EX, 0, nullptr); };
    const auto capture = [&] {
        std::vector<u32> pixels;
        // Each pass overwrites the pixels of the one before, so only the last draw is returned.
        for (int pass = 0; pass < REVEAL_PASSES; ++pass)
            pixels = DrawAndCapture();
        return pixels;
    };
    std::vector<std::pair<std::vector<u32>, const char*>> pictures;
    pictures.push_back({capture(), "CrChapter.ppm"});
    {
        const FrameId chapter = FrameGetChild(create, CR_CHILD_CHAPTER);
        // Reports a press on the disabled card. Cards count from 0, so 2 is the third campaign,
        // the one the mask leaves closed.
        FrameNotifyParent(FrameGetChild(chapter, CR_CARDS_CHILD), CARDSEL_NOTIFY_DISABLED, 2, nullptr);
        pictures.push_back({capture(), "CrAdvert.ppm"});
        // The advertisement is removed before moving on, so that it does not stay over the pages
        // drawn next.
        FrameDestroy(FrameGetChild(chapter, CR_CHAPTER_CHILD_AD));
    }
    next();
    pictures.push_back({capture(), "CrProfession.ppm"});
    next();
    pictures.push_back({capture(), "CrSex.ppm"});
    // Three presses lead from the sex step past the appearance and the body to the name; the two
    // steps between are not drawn.
    next();
    next();
    next();
    const FrameId creator = FrameGetChild(FrameGetChild(create, CR_CHILD_NAME), 1);
    ASSERT_TRUE(creator);
    const FrameId edit = FrameGetChild(creator, UI_NAME_CHILD_EDIT);
    // The text is put in directly and the change then reported by hand, so that the name page
    // reacts as it does after typing. The two capitalised words fit the rules listed in Texts.
    CtlEditSetText(edit, u"Testa Name");
    FrameNotifyParent(edit, CTL_EDIT_NOTIFY_CHANGED, 0, nullptr);
    pictures.push_back({capture(), "CrName.ppm"});
    // The creation frame goes while the scene is still open; the pixels are copies and outlive
    // both.
    FrameDestroy(create);
    scene.Close();
    // The trace names the golden file, so a mismatch can be told apart from those of the other
    // pictures.
    for (const auto& [pixels, golden] : pictures) {
        SCOPED_TRACE(golden);
        ExpectGoldenPart(pixels, 0, 0, SCREEN_W, SCREEN_H, golden);
    }
}

}  // namespace crcardspicture
