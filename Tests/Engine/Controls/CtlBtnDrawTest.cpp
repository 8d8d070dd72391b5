// Button drawing and measuring: the skin's settings, the picture for each
// image mode, the box, the text record, background colours and blinking.
#include "CtlDrawFixture.h"
#include "Engine/Gr/Gr.h"

namespace ctltest {
namespace {

CtlBtnSettings s_settings = {};
Log s_skin;  // what the skin saw: "element <n> <rect>", "text <rect> <flags> <font flags> <phase>"

// A skin subclassed on top of a button: answers the settings query and logs
// the elements and text records the button sends itself.
int BtnSkinProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case CTL_BTN_MSG_GET_SETTINGS:
            *(CtlBtnSettings*)out = s_settings;
            return 0;
        case CTL_BTN_MSG_DRAW_TEXT: {
            const auto& text = *(const FrameMsgText*)msg;
            s_skin.push_back("text " + Fmt(text.rect[0], text.rect[1], text.rect[2], text.rect[3]) + " " +
                             W(text.layoutFlags) + " " + W(text.effectFlags) + " " + W(text.extra));
            break;
        }
        case FRAME_MSG_DRAW_ELEMENT: {
            const auto& element = *(const FrameMsgDrawElement*)msg;
            if (element.element != CTL_BTN_ELEMENT_BACKGROUND)
                s_skin.push_back("element " + W(element.element) + " " +
                                 Fmt(element.rect[0], element.rect[1], element.rect[2], element.rect[3]) +
                                 " layer " + W(element.layer));
            break;
        }
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

class CtlBtnDraw : public CtlDrawTest {
protected:
    void SetUp() override {
        CtlDrawTest::SetUp();
        s_settings = {};
        s_skin.clear();
    }
    void TearDown() override {
        s_skin.clear();
        CtlDrawTest::TearDown();
    }
    FrameId Btn(u32 styles, FrameRect rect = {0, 0, 64, 32}, bool skin = true) {
        const FrameId id = MakeAt(&CtlBtnProc, 0, rect, styles);
        if (skin)
            FrameSubclass(id, &BtnSkinProc, 0);
        return id;
    }
    static Log Skin() { return frtest::TakeLog(s_skin); }
    // The colours of the solid materials made since the last call.
    static Log Materials() {
        Log out;
        for (const std::string& line : frtest::TakeLog(FakeGrScene().textures)) {
            if (line.rfind("MaterialColor", 0) == 0)
                out.push_back(line.substr(line.find(' ', 15) + 1));
        }
        return out;
    }
};

TEST_F(CtlBtnDraw, CheckBoxDrawsItsBoxThenTheTextBesideIt) {
    s_settings = {10, 12, 5, 0, {}};
    const FrameId id = Btn(CTL_BTN_STYLE_CHECKBOX, {0, 0, 100, 20});
    CtlBtnSetLiteral(id, u"Check");
    Draw();
    EXPECT_EQ(Skin(), (Log{"element 1 0 5 12 15 layer 4", "text 17 0 100 20 4 2 0"}));
    // The gamepad cursor goes to the middle of the box.
    FrameGamepadNavigateReply reply = {};
    const FrameMsgGamepadNavigate nav = {};
    FrameFromId(id)->msg.Send(FRAME_MSG_GAMEPAD_NAVIGATE, &nav, &reply);
    EXPECT_EQ(reply.point.x, 6);
    EXPECT_EQ(reply.point.y, 5);
    // Without a box the text is centred over the whole button.
    const FrameId push = Btn(CTL_BTN_STYLE_CHECKBOX | CTL_BTN_STYLE_NOBOX, {0, 0, 100, 20});
    CtlBtnSetLiteral(push, u"Push");
    Draw();
    EXPECT_EQ(Skin(), Log{"text 0 0 100 20 5 2 0"});
}

// A 16 x 8 image cell in a 64 x 32 button, margins {1, 2, 3, 4}.
TEST_F(CtlBtnDraw, ImageModesPlaceTheCell) {
    struct Case {
        u32 mode;
        float cell[2];
        const char* rect;
        const char* text;  // starts at the picture's right edge
    };
    const Case cases[] = {
        {1, {16, 8}, "1 2 61 28", "text 61 0 64 32 5 2 0"},    // inset by the margins
        {2, {16, 8}, "1 2 61 28", "text 61 0 64 32 5 2 0"},    // scaled up 4 times, centred, inset
        {3, {16, 8}, "25 14 37 16", "text 37 0 64 32 5 2 0"},  // never scaled up
        {3, {128, 32}, "1 10 61 20", "text 61 0 64 32 5 2 0"},  // scaled down by a half
        {0, {16, 8}, "0 12 16 20", "text 16 0 64 32 5 2 0"},   // natural size at the left
    };
    for (const Case& test : cases) {
        s_settings = {0, 0, 0, test.mode, {1, 2, 3, 4}};
        const u32 cell[2] = {(u32)test.cell[0], (u32)test.cell[1]};
        HFrameImageList list = FrameImageListCreate(GR_FORMAT_ARGB8888, 0, 0, cell);
        const FrameId id = Btn(0);
        CtlBtnSetImage(id, list, FrameImageListAllocIndex(list));
        HandleClose(list);
        CtlBtnSetLiteral(id, u"x");
        Draw();
        const std::string quad = Quad(id, CTL_LAYER_BUTTON);
        EXPECT_EQ(quad.substr(0, quad.find(" |")), test.rect) << test.mode << " " << test.cell[0];
        EXPECT_EQ(Skin(), Log{test.text}) << test.mode;
        FrameDestroy(id);
    }
}

TEST_F(CtlBtnDraw, BackgroundColourFollowsCheckedAndPushedState) {
    const FrameId id = Btn(CTL_BTN_STYLE_CHECKBOX | CTL_BTN_STYLE_NOBOX, {0, 0, 64, 32}, false);
    Draw();
    EXPECT_EQ(Materials(), Log{"ff404040 20003e0 0"});
    CtlSendValue86(id, 1);
    Draw();
    EXPECT_EQ(Materials(), Log{"ff8080ff 20003e0 0"});
    EXPECT_EQ(Quad(id, 0).substr(0, 10), "1 1 63 31 ");
}

// Font height 2, characters 1 wide; the button's insets add 4 on each side.
TEST_F(CtlBtnDraw, MeasureFitsTextImageOrFontHeightThenAspectAndBox) {
    struct Case {
        u32 styles;
        const wchar* text;
        CtlBtnSettings settings;
        FramePoint size;
    };
    const Case cases[] = {
        {0, u"Hello", {}, {5, 2}},
        {0, nullptr, {}, {2, 2}},
        {0x400000, u"Hi", {}, {9, 2}},  // 4.5 times the height
        {0x600000, u"Hi", {}, {12, 2}},
        {CTL_BTN_STYLE_CHECKBOX, u"Hello", {10, 12, 5, 0, {}}, {22, 10}},
        {CTL_BTN_STYLE_RADIO | CTL_BTN_STYLE_NOBOX, u"Hello", {10, 12, 5, 0, {}}, {5, 2}},
    };
    for (const Case& test : cases) {
        s_settings = test.settings;
        const FrameId id = Btn(test.styles);
        if (test.text)
            CtlBtnSetLiteral(id, test.text);
        const FramePoint size = FrameMeasure(id, {0, 0});
        EXPECT_EQ(size.x, test.size.x + 8) << test.styles;
        EXPECT_EQ(size.y, test.size.y + 8) << test.styles;
        FrameDestroy(id);
    }
}

// Blinking hides the text first, shows it again each period, and shows it
// for good when it stops.
TEST_F(CtlBtnDraw, BlinkingTogglesTheTextEachPeriod) {
    const FrameId id = Btn(0);
    CtlBtnSetLiteral(id, u"Blink");
    Draw();
    EXPECT_EQ(Models(id, CTL_LAYER_TEXT), 1u);
    Skin();
    const float period = 0.5f;
    CtlSendData<CTL_BTN_MSG_SET_BLINK>(id, &period);
    Draw();
    EXPECT_EQ(Models(id, CTL_LAYER_TEXT), 0u);
    Step(500);
    Draw();
    EXPECT_EQ(Models(id, CTL_LAYER_TEXT), 1u);
    Step(500);
    Draw();
    EXPECT_EQ(Models(id, CTL_LAYER_TEXT), 0u);
    // The text record carries the phase (the layout pass resized the button meanwhile).
    Log phases;
    for (const std::string& line : Skin())
        phases.push_back(line.substr(line.size() - 1));
    EXPECT_EQ(phases, (Log{"1", "0", "1"}));
    CtlSendData<CTL_BTN_MSG_SET_BLINK>(id, nullptr);
    Step(500);
    Step(500);
    Draw();
    EXPECT_EQ(Models(id, CTL_LAYER_TEXT), 1u);
}

}  // namespace
}  // namespace ctltest
