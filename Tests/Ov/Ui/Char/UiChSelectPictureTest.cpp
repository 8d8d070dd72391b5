// The character selection screen drawn for real on the OpenGL ES 3 device
// (Mesa's surfaceless llvmpipe) with the data set's form and art: two of
// three slots taken, their cards drawn by the pregame's card scene with the
// pictures rendered into their targets, the current character selected with
// its info panel on the panel art, the requests along the bottom bar and
// Create and Play at the right, held against a golden picture
// (OV_WRITE_GOLDEN=1 writes it).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Base/Rtl/RtlStr.h"
#include "Fakes/FakeNetGameClient.h"
#include "Ov/Ui/Char/UiChar.h"
#include "Ov/Ui/Pregame/UiPregame.h"
#include "Tests/Engine/Controls/CtlPictureFixture.h"
#include "Tests/Ov/Ui/UiPictureBackdrop.h"
#include "Tests/Ov/Ui/UiPictureScene.h"

namespace {

using namespace ctlpicture;

constexpr u32 NAME_STYLE = 8;
constexpr u32 TEXT_COLOUR = 0xFFF0F0F0, NAME_COLOUR = 0xFFFFEAB8;
enum : u32 { CODE_BACKDROP = 1, CODE_PREGAME = 2, CODE_CAPTURE = 9000 };

const std::vector<std::pair<u32, std::u16string>> SCREEN_TEXTS = {
    {8, u"%str1%"},
    {447, u"Create"},
    {448, u"Delete"},
    {449, u"Account"},
    {450, u"Log Out"},
    {451, u"Play"},
    {456, u"Adventurer of the realms"},
    {458, u"Level %num1%"},
    {767, u"%str1% / %str2%"},
    {2043, u"Mender"},
    {2045, u"Illusionist"},
    {40923, u"The Moorlands"},
    {33901, u"By slot"},
    {36213, u"Sort"},
    {41843, u"Character slots: %num2% of %num1%"},
    {71971, u"Enter as Online"},
    {87533, u"Rename"},
};

CharacterInfo Character(const char16_t* name, const UiChSummary& summary) {
    CharacterInfo info{};
    StrCopy(info.characterName, name, NET_CHARACTER_NAME_CHARS);
    std::vector<u8> bytes;
    summary.Encode(&bytes);
    info.summaryBytes = (u32)bytes.size();
    std::copy(bytes.begin(), bytes.end(), info.summary);
    return info;
}

int PregameProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return hdr->msgId == FRAME_MSG_CHILD_NOTIFY ? 1 : FrameDefProc(hdr, msg, out);
}

TEST(UiChSelectPicture, SelectionWithInfoPanelMatchesTheGoldenPicture) {
    uipicture::Scene scene;
    uipicture::Text text;
    ASSERT_TRUE(text.Put(scene.Archive(), {{uipicture::DEJAVU, 16}, {uipicture::DEJAVU_BOLD, 20}}, SCREEN_TEXTS))
        << "no DejaVu Sans";
    UiChSummary aria;
    aria.appearance = 3u << 20 | 1;
    aria.chapter = 1;
    aria.secondaryProfession = 5;
    aria.level = 20;
    UiChSummary tobin = aria;
    tobin.appearance = 7u << 20;
    FakeNetGameClientGet() = {};
    FakeNetGameClientGet().accountTerritory = -1;
    FakeNetGameClientGet().upgrades[1] = 1;
    FakeNetGameClientGet().upgrades[89] = 1;
    FakeNetGameClientGet().characters = {Character(u"Aria Quill", aria), Character(u"Tobin Reed", tobin)};

    std::vector<uipicture::Style> styles;
    for (u32 style = 0; style < 16; ++style)
        styles.push_back(style == NAME_STYLE ? uipicture::Style{style, 1, NAME_COLOUR}
                                             : uipicture::Style{style, 0, TEXT_COLOUR});
    ASSERT_TRUE(scene.Start([&] { text.Install(styles); }));
    FrameLoadFormFile(scene.FormName().c_str());
    UiPictureBackdrop(CODE_BACKDROP, 0xFF0F1218);
    const FrameId pregame = FrameCreate(0, 0, CODE_PREGAME, PregameProc, nullptr, nullptr);
    FramePlace(pregame, {0, 0}, {WIDTH, HEIGHT});
    const FrameId screen =
        FrameCreate(pregame, FRAME_STYLE_FILL_PARENT, PREGAME_CHILD_SELECT, UiChSelectProc, nullptr, u"CharSelect");
    MakeCaptureFrame(CODE_CAPTURE);
    // The string files are read as the first decode asks for them; the cards
    // fade in and their pictures are drawn.
    for (u32 i = 0; i < 120; ++i)
        DrawAndCapture();
    const std::vector<u32> pixels = DrawAndCapture();
    const bool panel = FrameGetChild(screen, UI_CH_SELECT_CHILD_INFO) != 0;
    scene.Close();
    EXPECT_TRUE(panel);
    ExpectGolden(pixels, WIDTH, HEIGHT, "UiChSelect.ppm");
}

}  // namespace
