// The drop menu driven end to end through the input pump on the stepped
// clock: opening, hovering, choosing, closing by the button, by a click
// elsewhere and by Escape; its entries, separators and the toggle.
#include <vector>

#include "CtlEditFixture.h"
#include "UiCtlArtProbe.h"
#include "UiCtlMenuButton.h"

namespace {

using ctltest::Log;
using frtest::InputLog;
using uictltest::ArtFiles;
using uictltest::LayerArt;

constexpr u32 LIT = 0xFFFFEAB8, NORMAL = 0xFFF0F0F0, DIM = 0xFFA0A0A0;
constexpr FrameRect MENU_RECT = {100, 600, 240, 632};

// Logs "icon <lit>" for message 85; 16 x 16.
int IconProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == 85) {
        InputLog().push_back("icon " + std::to_string(CtlMsgValue(msg)));
        return 1;
    }
    if (hdr->msgId == FRAME_MSG_MEASURE) {
        *((const FrameMsgMeasure*)msg)->out = {16, 16};
        return 1;
    }
    return FrameDefProc(hdr, msg, out);
}

const UiCtlDropMenuEntryCreate ONE = {nullptr, nullptr, u"\x108\x101One"};
const UiCtlDropMenuEntryCreate TWO = {nullptr, nullptr, u"\x108\x101Two"};
const UiCtlDropMenuEntryCreate THREE = {&IconProc, nullptr, u"\x108\x101Three"};

// The owner: fills the list whenever the menu asks.
int OwnerProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY) {
        const auto& notify = *(const FrameMsgNotify*)msg;
        if (notify.code == UI_DROPMENU_NOTIFY_FILL) {
            const UiCtlDropMenuEntry one = {11, nullptr, &ONE}, two = {22, nullptr, &TWO}, three = {33, nullptr, &THREE};
            FrameSendMessage(notify.frameId, UI_DROPMENU_MSG_ADD, &one, nullptr);
            FrameSendMessage(notify.frameId, UI_DROPMENU_MSG_ADD_DISABLED, &two, nullptr);
            FrameSendMessage(notify.frameId, UI_DROPMENU_MSG_ADD_SEPARATOR, nullptr, nullptr);
            FrameSendMessage(notify.frameId, UI_DROPMENU_MSG_ADD, &three, nullptr);
        }
    }
    return FrameDefProc(hdr, msg, out);
}

class UiCtlMenu : public ctltest::CtlEditTest {
protected:
    void SetUp() override {
        CtlEditTest::SetUp();
        if (HasFatalFailure())
            return;
        FrameSubclass(m_parent, &OwnerProc, 0);
    }
    FrameId MakeMenu() {
        static const UiCtlDropMenuCreate create = {&uictltest::MenuButtonProc, nullptr};
        // Laid out by the frame system, so that the button fills it.
        FrameFromId(m_parent)->state.Change(FRAME_STATE_LAID_OUT, 0, 0);
        m_menu = FrameCreate(m_parent, 0, 1, &UiCtlDropMenuProc, (void*)&create, nullptr);
        FramePlace(m_menu, {MENU_RECT.left, MENU_RECT.bottom},
                   {MENU_RECT.right - MENU_RECT.left, MENU_RECT.top - MENU_RECT.bottom});
        Step(16);
        FrameSendMessage(m_menu, UI_DROPMENU_MSG_GET_BUTTON, nullptr, &m_button);
        return m_menu;
    }
    FrameId List() const { return FrameGetChild(m_menu, UI_DROPMENU_CHILD_LIST); }
    static std::vector<FrameId> Items(FrameId list) {
        std::vector<FrameId> items;
        for (FrameId item = FrameEnumChild(list, FRAME_ENUM_FIRST_CHILD, 0); item;
             item = FrameEnumChild(list, FRAME_ENUM_NEXT_CHILD, item))
            items.push_back(item);
        return items;
    }
    void Click(FrameId id) {
        const FrameRect r = FrameGetFrameRect(id);
        const float x = (r.left + r.right) / 2, y = (r.bottom + r.top) / 2;
        PointerMove(x, y);
        PointerDown(x, y);
        PointerUp(x, y);
    }
    void Hover(FrameId id) {
        const FrameRect r = FrameGetFrameRect(id);
        PointerMove((r.left + r.right) / 2, (r.bottom + r.top) / 2);
        Step(16);
    }
    static u32 TextColor(FrameId entry) { return CtlQueryMsg<CTLTEXT_MSG_GET_COLOR>(FrameGetChild(entry, 1)); }
    // Whether the button shows its open face.
    bool ButtonDown() {
        FrameInvalidate(m_button);
        Step(16);
        return LayerArt(m_button, UI_TOGGLE_LAYER_FACE) == ArtFiles({UI_CTL_ART_DROP_OPEN});
    }

    FrameId m_menu = 0, m_button = 0;
};

TEST_F(UiCtlMenu, AClickOpensTheListHoverLightsAnEntryAndAClickChoosesIt) {
    MakeMenu();
    EXPECT_EQ(FrameMeasure(m_menu, {0, 0}).x, uictltest::MENU_BUTTON_SIZE.x);
    Click(m_button);
    EXPECT_EQ(Take(), Log({"icon 0", "notify 7 0"}));
    ASSERT_NE(List(), 0u);
    EXPECT_TRUE(ButtonDown());
    const std::vector<FrameId> items = Items(List());
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(FrameGetUserData(items[0]), 11u);
    EXPECT_EQ(FrameGetUserData(items[3]), 33u);
    // The list hangs from the menu's bottom-left corner.
    const FrameRect list = FrameGetFrameRect(List());
    EXPECT_EQ(list.left, MENU_RECT.left);
    EXPECT_EQ(list.top, MENU_RECT.bottom);

    Hover(items[0]);
    EXPECT_EQ(TextColor(items[0]), LIT);
    EXPECT_EQ(TextColor(items[1]), DIM);
    EXPECT_EQ(TextColor(items[3]), NORMAL);
    EXPECT_EQ(LayerArt(items[0], 0), ArtFiles({UI_ART_HIGHLIGHT_LIT}));
    // Two units round the client, drawn from the client's origin.
    const FrameRect client = FrameGetClientRect(items[0]);
    uictltest::ExpectRect(uictltest::ModelBounds(FrameFromId(items[0])->content.layers[0][0]),
                          {-2, -2, client.right - client.left + 2, client.top - client.bottom + 2});
    Hover(items[3]);
    EXPECT_EQ(Take(), Log({"icon 1"}));
    EXPECT_EQ(TextColor(items[0]), NORMAL);
    EXPECT_TRUE(LayerArt(items[0], 0).empty());
    EXPECT_EQ(TextColor(items[3]), LIT);

    // A disabled entry chooses nothing.
    Click(items[1]);
    EXPECT_EQ(Take(), Log({"icon 0"}));
    ASSERT_NE(List(), 0u);
    Click(items[3]);
    EXPECT_EQ(Take(), Log({"icon 1", "icon 0", "notify 8 33"}));
    EXPECT_EQ(List(), 0u);
    // The button went back up with the list: the next click opens it.
    EXPECT_FALSE(ButtonDown());
    Click(m_button);
    EXPECT_EQ(Take(), Log({"icon 0", "notify 7 0"}));
    EXPECT_NE(List(), 0u);
}

TEST_F(UiCtlMenu, TheClickThatClosesTheListDoesNotReopenItUntilALaterFrame) {
    MakeMenu();
    Click(m_button);
    Take();
    // The press closes the list on its way to the button, and within the
    // same frame the button stays shut; after a tick it opens.
    Click(m_button);
    EXPECT_EQ(List(), 0u);
    Click(m_button);
    EXPECT_EQ(List(), 0u);
    EXPECT_EQ(Take(), Log{});
    EXPECT_FALSE(ButtonDown());
    Click(m_button);
    EXPECT_EQ(Take(), Log({"icon 0", "notify 7 0"}));
    // A click elsewhere and Escape close it too.
    Click(m_parent);
    EXPECT_EQ(List(), 0u);
    Step(16);
    Click(m_button);
    ASSERT_NE(List(), 0u);
    Press(OS_KEY_ESCAPE);
    EXPECT_EQ(List(), 0u);
    EXPECT_FALSE(ButtonDown());
}

TEST_F(UiCtlMenu, DisablingTheMenuClosesItsListAndRefillingAsksTheOwnerAgain) {
    MakeMenu();
    Click(m_button);
    Take();
    FrameSendMessage(m_menu, UI_DROPMENU_MSG_REFILL, nullptr, nullptr);
    EXPECT_EQ(Take(), Log({"icon 0", "notify 7 0"}));
    EXPECT_EQ(Items(List()).size(), 4u);
    FrameEnable(m_menu, false);
    EXPECT_EQ(List(), 0u);
    EXPECT_FALSE(FrameIsEnabled(m_button));
    Step(16);
    Click(m_button);
    EXPECT_EQ(List(), 0u);
    // Closed, a refill asks nothing.
    FrameSendMessage(m_menu, UI_DROPMENU_MSG_REFILL, nullptr, nullptr);
    EXPECT_EQ(Take(), Log{});
}

TEST_F(UiCtlMenu, OpenedFromTheGamepadTheListTakesTheGamepadFocus) {
    FrameEnableGamepad();
    MakeMenu();
    for (u32 flags : {0u, (u32)FRAME_MOUSE_EVENT_GAMEPAD}) {
        SCOPED_TRACE(flags);
        // What the button tells of a press of the pad's button over it.
        FrameMouseEvent press = {};
        press.flags = flags;
        press.under = 1;
        FrameSendMessage(m_button, UI_TOGGLE_MSG_SET_ON, (const void*)1, nullptr);
        FrameNotifyParent(m_button, CTL_BTN_NOTIFY_CHECKED, 0, &press);
        ASSERT_NE(List(), 0u);
        // Focusable, and focused once gamepad mode runs.
        const auto& pad = FrameFromId(List())->gamepad;
        EXPECT_EQ((pad.flags & FRAME_GAMEPAD_FOCUSABLE) != 0, flags != 0);
        EXPECT_EQ(pad.cursorUser != 0, flags != 0);
        FrameNotifyParent(m_button, CTL_BTN_NOTIFY_ACTIVATED, 0, &press);
        EXPECT_EQ(List(), 0u);
        Step(16);
    }
}

TEST_F(UiCtlMenu, AnEntryMakesOnlyTheChildrenItsRecordNames) {
    struct Case {
        UiCtlDropMenuEntryCreate record;
        bool icon, text;
    };
    const Case cases[] = {
        {{nullptr, nullptr, nullptr}, false, false},
        {{&IconProc, nullptr, nullptr}, true, false},
        {{nullptr, nullptr, u"\x108\x101One"}, false, true},
        {{&IconProc, nullptr, u"\x108\x101One"}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.icon * 2 + c.text);
        const FrameId entry = FrameCreate(m_parent, 0, 5, &UiCtlDropMenuEntryProc, (void*)&c.record, nullptr);
        FakeTextDeliverAll();
        const FrameId icon = FrameGetChild(entry, 0), text = FrameGetChild(entry, 1);
        EXPECT_EQ(icon != 0, c.icon);
        EXPECT_EQ(text != 0, c.text);
        uictltest::ExpectRect(FrameGetInsets(entry), {0, 2, 0, 2});
        // 2 at each side, the icon, 4 after it, the text; the taller of them
        // between the insets.
        const FramePoint iconSize = icon ? FrameMeasure(icon, {0, 0}) : FramePoint{0, 0};
        const FramePoint textSize = text ? FrameMeasure(text, {0, 0}) : FramePoint{0, 0};
        if (icon || text) {
            const FramePoint size = FrameMeasure(entry, {0, 0});
            EXPECT_EQ(size.x, 4 + (icon ? iconSize.x + 4 : 0) + textSize.x);
            EXPECT_EQ(size.y, std::max(iconSize.y, textSize.y) + 4);
        }
        FrameDestroy(entry);
    }
}

TEST_F(UiCtlMenu, SeparatorsTakeTheirThicknessInsetsAndArtFromTheirStyles) {
    struct Case {
        u32 styles;
        bool vertical;
        float thickness;
        FrameRect insets;
        u32 art;
    };
    const Case cases[] = {
        {0, false, 1, {0, 3, 0, 4}, UI_CTL_ART_SEPARATOR},
        {UI_SEPARATOR_STYLE_ALT, false, 1, {0, 3, 0, 4}, UI_CTL_ART_SEPARATOR_ALT},
        {UI_SEPARATOR_STYLE_VERTICAL, true, 1, {3, 0, 3, 0}, UI_CTL_ART_SEPARATOR},
        {UI_SEPARATOR_STYLE_BAR, false, 12, {0, 0, 0, 0}, UI_CTL_ART_SEPARATOR_BAR},
        {UI_SEPARATOR_STYLE_BAR | UI_SEPARATOR_STYLE_VERTICAL, true, 12, {0, 0, 0, 0}, UI_CTL_ART_SEPARATOR_BAR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.styles);
        const FrameRect rect = c.vertical ? FrameRect{300, 100, 320, 200} : FrameRect{300, 100, 400, 120};
        const FrameId sep = MakeAt(&UiCtlDropMenuSeparatorProc, m_parent, rect, c.styles);
        const FramePoint size = FrameMeasure(sep, {0, 0});
        const FrameRect& in = c.insets;
        EXPECT_EQ(c.vertical ? size.x : size.y,
                  c.thickness + (c.vertical ? in.left + in.right : in.bottom + in.top));
        uictltest::ExpectRect(FrameGetInsets(sep), c.insets);
        FrameInvalidate(sep);
        Step(16);
        ASSERT_EQ(LayerArt(sep, 0), ArtFiles({c.art}));
        // Over the client along its length, a bar reaching 7 before its start
        // and 8 past its end; a vertical one laid out across the origin, to
        // be turned onto the client (the picture shows it turned).
        const FakeGrModel* m = FakeGrModelOf(FrameFromId(sep)->content.layers[0][0]);
        const FrameRect client = FrameGetClientRect(sep);
        const float w = client.right - client.left, h = client.top - client.bottom;
        const bool bar = (c.styles & UI_SEPARATOR_STYLE_BAR) != 0;
        const float before = bar ? 7 : 0, after = bar ? 8 : 0;
        uictltest::ExpectRect(uictltest::ModelBounds(FrameFromId(sep)->content.layers[0][0]),
                              c.vertical ? FrameRect{-h / 2 - before, -w / 2, h / 2 + after, w / 2}
                                         : FrameRect{-before, 0, w + after, h});
        // The frame system stores one transform of its own.
        EXPECT_EQ(m->transforms, c.vertical ? 2u : 1u);
        FrameDestroy(sep);
    }
}

TEST_F(UiCtlMenu, ATogglePressedByTouchWaitsForTheReleaseOverIt) {
    const FrameId toggle = MakeControl(&uictltest::MenuButtonProc, 0, nullptr, {300, 300, 440, 332});
    m_button = toggle;
    // A click turns it on at once, the next off.
    Click(toggle);
    EXPECT_EQ(Take(), Log({"notify 8 0"}));
    EXPECT_TRUE(ButtonDown());
    Click(toggle);
    EXPECT_EQ(Take(), Log({"notify 7 0"}));
    // A touch waits for the release: away from the toggle it changes nothing.
    const FrameRect r = FrameGetFrameRect(toggle);
    const i32 x = Cx((r.left + r.right) / 2), y = Cy((r.bottom + r.top) / 2);
    struct Case {
        i32 releaseX;
        const char* notify;
    };
    const Case cases[] = {{x + 300, nullptr}, {x, "notify 8 0"}};
    for (const Case& c : cases) {
        Input({OS_MSG_TOUCH_DOWN, x, y, 0, 0, nullptr});
        EXPECT_EQ(Take(), Log{});
        Input({OS_MSG_TOUCH_MOVE, c.releaseX, y, 0, 0, nullptr});
        Input({OS_MSG_TOUCH_UP, c.releaseX, y, 0, 0, nullptr});
        EXPECT_EQ(Take(), c.notify ? Log({c.notify}) : Log{}) << c.releaseX;
        EXPECT_EQ(ButtonDown(), c.notify != nullptr);
    }
    FrameSetMouseMode(FRAME_POINTER_MOUSE);
    // Square, at most 24.
    const FrameId plain = MakeAt(&UiCtlToggleProc, m_parent, {300, 400, 330, 430});
    EXPECT_EQ(FrameMeasure(plain, {30, 50}).x, 24);
    EXPECT_EQ(FrameMeasure(plain, {20, 50}).y, 20);
    // A passive toggle takes no clicks.
    const FrameId passive = MakeAt(&UiCtlToggleProc, m_parent, {300, 500, 330, 530}, UI_TOGGLE_STYLE_PASSIVE);
    Click(passive);
    EXPECT_EQ(Take(), Log{});
}

}  // namespace
