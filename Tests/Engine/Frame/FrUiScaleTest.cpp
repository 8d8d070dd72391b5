// The UI scale of the display DPI, the player's UI size, the text level and
// the language: each changes the fonts, the screen size in UI units and
// relays every frame out; and the text calls on a frame.
#include "FrRectLocal.h"
#include "FrTextFixture.h"
#include "Tests/Engine/Event/EvtTestDrive.h"

namespace frtest {
namespace {

std::vector<FrameMsgLanguage> s_languages;

int LanguageProc(const FrameMsgHdr* hdr, const void* msg, void*) {
    if (hdr->msgId == FRAME_MSG_LANGUAGE)
        s_languages.push_back(*(const FrameMsgLanguage*)msg);
    return 0;
}

class FrUiScale : public FrTextTest {
protected:
    void SetUp() override {
        FrTextTest::SetUp();
        ASSERT_TRUE(EventTestHasContext());
        s_languages.clear();
        for (u32 fontSet : {0u, 1u})
            DefineLevels(fontSet, 3 * fontSet);
    }
    void TearDown() override {
        FrameSetDpiScaling(false, 0);
        FrameSetUiSize(0);
        FrameSetTextLevel(0);
        FrameSetLanguage(0, 0);
        Input(EVENT_SIZE, 0, 0);
        Input(EVENT_DPI, 0, 0);
        FrTextTest::TearDown();
    }
    // The window's size or DPI, through the input state.
    static void Input(u32 id, u32 a, u32 b) {
        const OsMsg msg = {id == EVENT_SIZE ? (u32)OS_MSG_SIZE : (u32)OS_MSG_DPI, (i32)a, (i32)b, 0, 0, nullptr};
        EventTestInput(msg, true);
    }
    // Lays the tree out and reports whether the root waits for a new layout.
    static bool RelaidOut() {
        const bool queued = !FrameGetRoot()->state.Test(FRAME_STATE_LAID_OUT);
        FrameLayoutPass();
        return queued;
    }
    static FramePoint Root() { return FrRootDims(); }
};

TEST_F(FrUiScale, TheUiScaleIsTheDpiOver96WhileScalingIsOn) {
    struct Case {
        bool on;
        u32 dpiOverride, dpiX, dpiY;
        float scale;
    } cases[] = {
        {false, 0, 192, 192, 1}, {false, 144, 120, 144, 1}, {true, 0, 120, 144, 1.25f}, {true, 0, 0, 0, 1},
        {true, 0, 192, 0, 1},    {true, 0, 144, 192, 1.5f}, {true, 192, 120, 144, 2},  {true, 72, 0, 0, 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.on << " " << c.dpiOverride << " " << c.dpiX << "x" << c.dpiY);
        FrameSetDpiScaling(c.on, c.dpiOverride);
        EXPECT_EQ(FrameComputeUiScale(c.dpiX, c.dpiY), c.scale);
    }
}

TEST_F(FrUiScale, ScalingUiSizeAndLanguageResizeTheScreenAndRelayout) {
    Input(EVENT_SIZE, 1600, 1200);
    Input(EVENT_DPI, 144, 144);
    RelaidOut();

    // DPI 144: UI scale 1.5 picks level 2 (16 / 12), so a pixel is 0.75 units.
    FrameSetDpiScaling(true, 0);
    EXPECT_TRUE(RelaidOut());
    EXPECT_FLOAT_EQ(Root().x, 1200);
    EXPECT_FLOAT_EQ(Root().y, 900);
    EXPECT_FLOAT_EQ(FontHeight(0), 16 * 0.75f);
    // Unchanged settings change nothing.
    FrameSetDpiScaling(true, 0);
    EXPECT_FALSE(RelaidOut());

    // One level up: 22 / 12.
    FrameSetUiSize(1);
    EXPECT_EQ(FrameGetUiSize(), 1);
    EXPECT_TRUE(RelaidOut());
    EXPECT_FLOAT_EQ(Root().x, 1600 * 12.0f / 22);

    // The text level changes the fonts but not the UI scale.
    FrameSetTextLevel(1);
    EXPECT_TRUE(RelaidOut());
    EXPECT_FLOAT_EQ(Root().x, 1600 * 12.0f / 22);
    EXPECT_FLOAT_EQ(FontHeight(0), 26 * 12.0f / 22);
    FrameSetTextLevel(0);
    RelaidOut();

    // Language 1 has fonts of its own, 3 pixels taller.
    FrameSetLanguage(1, 0);
    EXPECT_TRUE(RelaidOut());
    EXPECT_FLOAT_EQ(Root().x, 1600 * 12.0f / 25);
    EXPECT_FLOAT_EQ(FontHeight(0), 25 * 12.0f / 25);
    // Bit 0 keeps the fonts and the screen; the frames still hear of it.
    const FrameId frame = FrameCreate(0, 0, 1, &LanguageProc, nullptr, nullptr);
    FrameRegisterMessage(frame, FRAME_MSG_LANGUAGE);
    RelaidOut();
    FrameSetLanguage(0, 3);
    EXPECT_FALSE(RelaidOut());
    EXPECT_FLOAT_EQ(Root().x, 1600 * 12.0f / 25);
    FrameSetLanguage(0, 0);
    EXPECT_TRUE(RelaidOut());
    EXPECT_FLOAT_EQ(Root().x, 1600 * 12.0f / 22);
    ASSERT_EQ(s_languages.size(), 2u);
    EXPECT_EQ(s_languages[0].language, 0u);
    EXPECT_EQ(s_languages[0].flag, 1u);
    EXPECT_EQ(s_languages[1].flag, 0u);
}

TEST_F(FrUiScale, WithoutAWindowSizeTheScreenStaysAtItsDefault) {
    Input(EVENT_SIZE, 0, 0);
    FrameSetUiSize(2);
    EXPECT_FLOAT_EQ(Root().x, 1024 * 12.0f / 16);
    EXPECT_FLOAT_EQ(Root().y, 768 * 12.0f / 16);
}

// ---------------------------------------------------------------------------
// Text calls on a frame
// ---------------------------------------------------------------------------
int DrawTextProc(const FrameMsgHdr* hdr, const void*, void*) {
    if (hdr->msgId != FRAME_MSG_DRAW)
        return 0;
    const float rect[4] = {0, 0, 100, 50};
    FrameContentAddText(hdr->frameId, u"ab", 2, rect, 0, FRAME_TEXT_STYLE_DEFAULT, 0, 0, nullptr, nullptr, 3);
    const FrameMsgText record = {u"cd\nef", 5, {0, 0, 100, 50}, 0, 0, 0, nullptr, nullptr};
    FrameContentAddTextRecord(hdr->frameId, &record);
    return 0;
}

TEST_F(FrUiScale, TextCallsUseTheFramesStyle) {
    FontDefine(0, 0, 1, 30);
    FrameDefineTextStyle(0, 0, 0, 0xFF000001, nullptr);
    FrameDefineTextStyle(1, 1, 0, 0xFF000002, nullptr);
    const FrameId frame = FrameCreate(0, 0, 1, &DrawTextProc, nullptr, nullptr);
    FrameSetTextStyle(frame, 1);
    EXPECT_EQ(FrameGetFontHeight(frame), 30.0f);
    EXPECT_EQ(FrameGetStyleFontHeight(0), 12.0f);
    EXPECT_DEATH(FrameGetStyleFontHeight(FRAME_TEXT_STYLE_DEFAULT), "style != FRAME_TEXT_STYLE_DEFAULT");

    // Measuring: two lines of 30 and the 2-pixel leading; nothing measures 0.
    const float rect[4] = {0, 0, 1000, 1000};
    const FramePoint size = FrameMeasureText(frame, u"abc\nde", 6, rect, 0, FRAME_TEXT_STYLE_DEFAULT, 0, nullptr);
    EXPECT_EQ(size.x, 45.0f);
    EXPECT_EQ(size.y, 62.0f);
    const FramePoint none = FrameMeasureText(frame, u"", 0, rect, 0, 0, 0, nullptr);
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.y, 0.0f);
    // The caller's outputs are filled too.
    u32 consumed = 0;
    const TextLayoutParams params = {FRAME_TEXT_PARAM_CHARS, nullptr, &consumed, nullptr, nullptr};
    FrameMeasureText(frame, u"abc\nde", 6, rect, 0, 0, 0, &params);
    EXPECT_EQ(consumed, 6u);

    TGrowArray<HHandle> models;
    FrameLayoutTextInStyle(frame, u"x", 1, rect, 0, FRAME_TEXT_STYLE_DEFAULT, 0, 0, nullptr, &models);
    ASSERT_EQ(models.Count(), 1u);
    EXPECT_NE(FakeGrScene().fonts.back().find("h=30.00"), std::string::npos);
    EXPECT_NE(FakeGrScene().fonts.back().find("ff000002"), std::string::npos);
    HandleClose(models[0]);

    // Drawn: one model in layer 3, the record's two lines in layer 6.
    FramePlace(frame, {0, 0}, {100, 50});
    FrameLayoutPass();
    FrameUpdateContents(0.016f);
    const CContent& content = FrameFromId(frame)->content;
    ASSERT_GE(content.layers.Count(), 7u);
    EXPECT_EQ(content.layers[3].Count(), 1u);
    EXPECT_EQ(content.layers[6].Count(), 2u);
    EXPECT_EQ(FakeGrModelOf(content.layers[6][1])->text, u"ef");
}

}  // namespace
}  // namespace frtest
