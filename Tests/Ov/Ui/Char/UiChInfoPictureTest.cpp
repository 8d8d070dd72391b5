// Two character info panels drawn for real on the OpenGL ES 3 device (Mesa's
// surfaceless llvmpipe): one of a character whose summary reads, with its
// lines and mode icons, and one whose summary does not; their texts decoded
// by the text engine from string files and drawn in DejaVu Sans, held against
// a golden picture (OV_WRITE_GOLDEN=1 writes it).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Base/Rtl/RtlStr.h"
#include "Fakes/FakeConstTables.h"
#include "Fakes/FakeNetGameClient.h"
#include "Ov/Const/Const.h"
#include "Ov/Ui/Char/UiChar.h"
#include "Tests/Engine/Controls/CtlPictureFixture.h"
#include "Tests/Ov/Ui/UiPictureBackdrop.h"
#include "Tests/Ov/Ui/UiPictureScene.h"

namespace {

using namespace ctlpicture;

constexpr u32 NAME_STYLE = 8;
constexpr u32 TEXT_COLOUR = 0xFFF0F0F0, NAME_COLOUR = 0xFFFFEAB8;
constexpr u32 MAP_HARBOUR = 40;

enum : u32 { CODE_SCREEN = 1, CODE_VALID = 2, CODE_INVALID = 3, CODE_BACKDROP = 4, CODE_CAPTURE = 9000 };
constexpr u32 PANEL_W = 300, PANEL_H = 190, GAP = 20;
constexpr u32 PICTURE_W = 2 * PANEL_W + 3 * GAP, PICTURE_H = PANEL_H + 2 * GAP;
constexpr u32 PICTURE_LEFT = (WIDTH - PICTURE_W) / 2, PICTURE_BOTTOM = (HEIGHT - PICTURE_H) / 2;

// The panel's texts, by text id; texts 10 and 11 only choose the forms of a
// sex and show nothing.
const std::vector<std::pair<u32, std::u16string>> PANEL_TEXTS = {
    {8, u"%str1%"},
    {455, u"Location: %str1%"},
    {456, u"Roleplaying character"},
    {457, u"Arena character"},
    {458, u"Level %num1%"},
    {460, u"This character's details will show once it has played again."},
    {700, u"The Harbour"},
    {767, u"%str1% / %str2%"},
    {2043, u"Warden"},
    {2045, u"Runesmith"},
    {40924, u"The Ember Coast"},
};

CharacterInfo Character(const char16_t* name, const std::vector<u8>& summary) {
    CharacterInfo info{};
    StrCopy(info.characterName, name, NET_CHARACTER_NAME_CHARS);
    info.summaryBytes = (u32)summary.size();
    std::copy(summary.begin(), summary.end(), info.summary);
    return info;
}

TEST(UiChInfoPicture, AReadableAndAnUnreadableSummaryMatchTheGoldenPicture) {
    uipicture::Scene scene;
    uipicture::Text text;
    ASSERT_TRUE(text.Put(scene.Archive(), {{uipicture::DEJAVU, 16}, {uipicture::DEJAVU_BOLD, 20}}, PANEL_TEXTS))
        << "no DejaVu Sans";

    UiChSummary ada;
    ada.appearance = 3u << 20 | 1;  // a warden, of sex 1
    ada.chapter = 2;
    ada.secondaryProfession = 5;
    ada.level = 14;
    ada.map = MAP_HARBOUR;
    ada.modeBit0 = ada.modeBit1 = ada.modeBit3 = 1;
    std::vector<u8> bytes;
    ada.Encode(&bytes);
    FakeNetGameClientGet() = {};
    FakeNetGameClientGet().characters = {Character(u"Ada Brightwater", bytes), Character(u"Old Tom", {99, 0})};
    MissionClientData harbour{};
    harbour.words[CONST_MISSION_WORD_NAME] = 700;
    FakeConstMaps() = {{MAP_HARBOUR, harbour}};

    // Lines in the regular face, the name in the bold one.
    std::vector<uipicture::Style> styles;
    for (u32 style = 0; style < 16; ++style)
        styles.push_back(style == NAME_STYLE ? uipicture::Style{style, 1, NAME_COLOUR}
                                             : uipicture::Style{style, 0, TEXT_COLOUR});
    ASSERT_TRUE(scene.Start([&] { text.Install(styles); }));
    UiPictureBackdrop(CODE_BACKDROP, 0xFF0F1218);
    const FrameId screen = FrameCreate(0, 0, CODE_SCREEN, FrameDefProc, nullptr, nullptr);
    FramePlace(screen, {0, 0}, {WIDTH, HEIGHT});
    const FrameId valid = FrameCreate(screen, 0, CODE_VALID, UiChInfoProc, (void*)u"Ada Brightwater", nullptr);
    const FrameId invalid = FrameCreate(screen, 0, CODE_INVALID, UiChInfoProc, (void*)u"Old Tom", nullptr);
    FramePlace(valid, {PICTURE_LEFT + GAP, PICTURE_BOTTOM + GAP}, {PANEL_W, PANEL_H});
    FramePlace(invalid, {PICTURE_LEFT + 2 * GAP + PANEL_W, PICTURE_BOTTOM + GAP}, {PANEL_W, PANEL_H});
    MakeCaptureFrame(CODE_CAPTURE);
    // The string files are read as the first decode asks for them.
    DrawAndCapture();
    DrawAndCapture();
    const std::vector<u32> pixels = DrawAndCapture();
    u32 validAnswer = 9, invalidAnswer = 9;
    FrameSendMessage(valid, UI_CH_INFO_MSG_GET_SUMMARY_VALID, nullptr, &validAnswer);
    FrameSendMessage(invalid, UI_CH_INFO_MSG_GET_SUMMARY_VALID, nullptr, &invalidAnswer);
    scene.Close();
    FakeConstMaps().clear();

    EXPECT_EQ(validAnswer, 1u);
    EXPECT_EQ(invalidAnswer, 0u);
    ExpectGoldenPart(pixels, PICTURE_LEFT, PICTURE_BOTTOM, PICTURE_W, PICTURE_H, "UiChInfo.ppm");
}

}  // namespace
