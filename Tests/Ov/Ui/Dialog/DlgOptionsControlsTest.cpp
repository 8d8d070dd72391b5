// The options window as the player meets it, page by page on the stepped
// clock: every frame that shows a text shows the one its page gives, and the
// demo's texts hold it; every tab opens its page; the window's close button
// and Escape close it, Escape ahead of a screen's own Escape button.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "DlgOptTestUtil.h"
#include "Engine/Controls/CtlPage.h"
#include "Engine/Event/Event.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "Tests/Ov/Ui/UiDemoTexts.h"

namespace {

using namespace dlgopt;

// The text each frame was last given, as the fake text engine decodes it:
// the text id, then its parameters.
std::map<FrameId, std::u16string> s_decoded;
// The notifications the screen behind the window heard.
std::vector<u32> s_screenHeard;

int SpyProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_DECODED_TEXT && msg && ((const FrameMsgDecodedText*)msg)->text)
        s_decoded[hdr->frameId] = ((const FrameMsgDecodedText*)msg)->text;
    return FrameDefProc(hdr, msg, out);
}

int ScreenProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY && ((const FrameMsgNotify*)msg)->code >= FRAME_NOTIFY_EX)
        s_screenHeard.push_back(((const FrameMsgNotify*)msg)->code);
    return FrameDefProc(hdr, msg, out);
}

// The id a fake decoding starts with; ~0 for a literal.
u32 IdOf(const std::u16string& decoded) {
    u32 id = 0;
    size_t i = 0;
    for (; i < decoded.size() && decoded[i] >= u'0' && decoded[i] <= u'9'; ++i)
        id = id * 10 + (decoded[i] - u'0');
    return i ? id : ~0u;
}

// Every frame under a frame, itself included.
void Walk(FrameId frame, std::vector<FrameId>* out) {
    out->push_back(frame);
    for (FrameId child = FrameEnumChild(frame, FRAME_ENUM_FIRST_CHILD, 0); child;
         child = FrameEnumChild(frame, FRAME_ENUM_NEXT_CHILD, child))
        Walk(child, out);
}

class DlgOptionsControls : public frtest::FrInput {
protected:
    void SetUp() override {
        FrInput::SetUp();
        StartPages();
        s_decoded.clear();
        s_screenHeard.clear();
        PrefSetFlag(PREF_FLAG_WINDOW_DISABLE_CLOSE, 0);
        // Every page and every box of the graphics page.
        FakeDownloadGet().featureMask = 1u << CLIENT_FEATURE_GAMEPAD | 1u << CLIENT_FEATURE_HD_UI |
                                        1u << CLIENT_FEATURE_ADVANCED_POST_PROCESSING;
    }
    void TearDown() override {
        PrefSetFlag(PREF_FLAG_WINDOW_DISABLE_CLOSE, 0);
        FrInput::TearDown();
    }
    // The window as the game opens it, with its chrome, in the middle of the screen.
    FrameId Open(u32 styles) {
        const FrameId dialog = FrameCreate(0, styles, 100, DlgOptionsProc, nullptr, nullptr);
        FrameSubclass(dialog, UiCtlDlgProc, UI_DLG_CLOSE | UI_DLG_RESIZE_H | UI_DLG_RESIZE_V | UI_DLG_TITLE);
        FramePlace(dialog, {200, 100}, {600, 500});
        FrameLayoutPass();
        return dialog;
    }
    // Decodes what the window's frames asked for, watching each frame.
    static void Decode(FrameId dialog) {
        std::vector<FrameId> frames;
        Walk(dialog, &frames);
        for (const FrameId frame : frames)
            FrameSubclass(frame, SpyProc, 0);
        for (int round = 0; round < 4; ++round)
            FakeTextDeliverAll();
    }
    static void PressEscape() {
        const EventKeyRecord key = {UI_KEY_CLOSE, 0, 0};
        EventTestDispatch(EVENT_KEY_DOWN, sizeof(key), &key);
        EventTestDispatch(EVENT_KEY_UP, sizeof(key), &key);
    }
};

TEST_F(DlgOptionsControls, EveryPageShowsItsTextsAndEveryTabOpensItsPage) {
    struct Shown {
        u32 page;  // ~0: the window itself
        std::vector<u32> path;  // child codes from the page down
        TextId text;
    };
    constexpr u32 WINDOW = ~0u;
    const u32 ADV = DLG_OPT_GR_CHILD_ADVANCED;
    const Shown shown[] = {
        {WINDOW, {DLG_OPTIONS_CHILD_BUILD}, 1346},
        {WINDOW, {DLG_OPTIONS_CHILD_PAGES, ~(u32)DLG_OPTIONS_PAGE_GENERAL}, 38697},
        {WINDOW, {DLG_OPTIONS_CHILD_PAGES, ~(u32)DLG_OPTIONS_PAGE_GRAPHICS}, 38700},
        {WINDOW, {DLG_OPTIONS_CHILD_PAGES, ~(u32)DLG_OPTIONS_PAGE_SOUND}, 38701},
        {WINDOW, {DLG_OPTIONS_CHILD_PAGES, ~(u32)DLG_OPTIONS_PAGE_KEYS}, 38699},
        {WINDOW, {DLG_OPTIONS_CHILD_PAGES, ~(u32)DLG_OPTIONS_PAGE_CUSTOMIZE}, 38698},
        {WINDOW, {DLG_OPTIONS_CHILD_PAGES, ~(u32)DLG_OPTIONS_PAGE_GAMEPAD}, 79605},
        {DLG_OPTIONS_PAGE_GENERAL, {DLG_OPT_GENERAL_CHILD_HEADER}, 38702},
        {DLG_OPTIONS_PAGE_GRAPHICS, {ADV, 0}, 1366},
        {DLG_OPTIONS_PAGE_GRAPHICS, {ADV, DLG_OPT_GR_ADV_CHILD_POST_PROCESS}, 1365},
        {DLG_OPTIONS_PAGE_GRAPHICS, {ADV, DLG_OPT_GR_ADV_CHILD_BLOOM_HD}, 79608},
        {DLG_OPTIONS_PAGE_GRAPHICS, {ADV, DLG_OPT_GR_ADV_CHILD_SSAO}, 79609},
        {DLG_OPTIONS_PAGE_GRAPHICS, {ADV, DLG_OPT_GR_ADV_CHILD_HD_UI}, 79610},
        {DLG_OPTIONS_PAGE_GRAPHICS, {ADV, DLG_OPT_GR_ADV_CHILD_VSYNC}, 1369},
        {DLG_OPTIONS_PAGE_SOUND, {0}, 1410},
        {DLG_OPTIONS_PAGE_KEYS, {DLG_KEY_CHILD_HEADER}, 38703},
        {DLG_OPTIONS_PAGE_KEYS, {DLG_KEY_CHILD_ACTIONS_LABEL}, 167},
        {DLG_OPTIONS_PAGE_KEYS, {DLG_KEY_CHILD_CAPTURE_LABEL}, 168},
        {DLG_OPTIONS_PAGE_KEYS, {DLG_KEY_CHILD_KEYS_LABEL}, 169},
        {DLG_OPTIONS_PAGE_KEYS, {DLG_KEY_CHILD_BIND}, 20},
        {DLG_OPTIONS_PAGE_KEYS, {DLG_KEY_CHILD_UNBIND}, 21},
        {DLG_OPTIONS_PAGE_KEYS, {DLG_KEY_CHILD_RESTORE}, 41930},
        {DLG_OPTIONS_PAGE_KEYS, {DLG_KEY_CHILD_UNDO}, 41982},
        {DLG_OPTIONS_PAGE_CUSTOMIZE, {DLG_CUSTOMIZE_CHILD_HEADER}, 38704},
        {DLG_OPTIONS_PAGE_CUSTOMIZE, {2}, 758},
        {DLG_OPTIONS_PAGE_CUSTOMIZE, {3}, 760},
        {DLG_OPTIONS_PAGE_CUSTOMIZE, {DLG_CUSTOMIZE_CHILD_RESET}, 41930},
        {DLG_OPTIONS_PAGE_CUSTOMIZE, {DLG_CUSTOMIZE_CHILD_UNDO}, 41982},
        {DLG_OPTIONS_PAGE_GAMEPAD, {DLG_GAMEPAD_CHILD_HEADER}, 79606},
        {DLG_OPTIONS_PAGE_GAMEPAD, {DLG_GAMEPAD_CHILD_INPUT_LABEL}, 79571},
        {DLG_OPTIONS_PAGE_GAMEPAD, {DLG_GAMEPAD_CHILD_SPEED_LABEL}, 79616},
        {DLG_OPTIONS_PAGE_GAMEPAD, {DLG_GAMEPAD_CHILD_DYNAMIC_MODE}, 79612},
    };
    const std::map<u32, std::u16string> demo = UiDemoTexts();
    // The demo's first texts are built into its data set rather than described.
    auto demoHas = [&](u32 id) { return id < 6 || (demo.count(id) && !demo.at(id).empty()); };

    const FrameId dialog = Open(0);
    Decode(dialog);
    for (const Shown& s : shown) {
        SCOPED_TRACE("page " + std::to_string((i32)s.page) + ", text " + std::to_string(s.text));
        FrameId frame = s.page == WINDOW ? dialog : DlgOptionsGetPage(dialog, s.page);
        for (const u32 code : s.path)
            frame = frame ? FrameGetChild(frame, code) : 0;
        ASSERT_TRUE(frame);
        ASSERT_TRUE(s_decoded.count(frame));
        EXPECT_EQ(IdOf(s_decoded[frame]), s.text);
        EXPECT_TRUE(demoHas(s.text)) << "the demo has no text " << s.text;
    }
    // Beyond the table, no frame of any page shows a text the demo lacks.
    for (const auto& [frame, decoded] : s_decoded) {
        const u32 id = IdOf(decoded);
        if (id != ~0u) {
            EXPECT_TRUE(demoHas(id)) << "the demo has no text " << id << " (" << FrameGetChildCode(frame) << ")";
        }
    }

    // Each tab opens its page, built from its procedure.
    const FrameId pages = FrameGetChild(dialog, DLG_OPTIONS_CHILD_PAGES);
    const FrameProc procs[DLG_OPTIONS_PAGES] = {DlgOptGeneralProc, DlgOptGrProc,     DlgOptSoundProc,
                                                DlgKeyProc,        DlgCustomizeProc, DlgOptGamepadProc};
    for (u32 page = 0; page < DLG_OPTIONS_PAGES; ++page) {
        SCOPED_TRACE("tab " + std::to_string(page));
        const FrameId tab = FrameGetChild(pages, ~page);
        ASSERT_TRUE(tab);
        EXPECT_TRUE(FrameIsEnabled(tab));
        FrameNotifyParent(tab, CTL_BTN_NOTIFY_ACTIVATED, 0, nullptr);
        EXPECT_EQ(CtlQueryMsg<CTL_PAGE_MSG_GET_CURRENT>(pages), page);
        EXPECT_TRUE(FrameHasClass(DlgOptionsGetPage(dialog, page), procs[page]));
    }
    FrameDestroy(dialog);
}

// The pointer on the close button in the title bar's right end, pressed and let go.
TEST_F(DlgOptionsControls, TheCloseButtonClosesTheWindow) {
    for (const u32 styles : {0u, (u32)DLG_OPTIONS_STYLE_PREGAME}) {
        const FrameId dialog = Open(styles);
        FramePoint pos, dims;
        FrameGetPlacement(dialog, &pos, &dims, nullptr, nullptr);
        const float x = pos.x + dims.x - 16, y = pos.y + dims.y - 10;
        Input({OS_MSG_MOUSE_MOVE, Cx(x), Cy(y), 0, 0, nullptr});
        Input({OS_MSG_BUTTON_DOWN, Cx(x), Cy(y), OS_BUTTON_LEFT, 0, nullptr});
        EXPECT_TRUE(FrameIsValid(dialog));
        Input({OS_MSG_BUTTON_UP, Cx(x), Cy(y), OS_BUTTON_LEFT, 0, nullptr});
        EXPECT_FALSE(FrameIsValid(dialog)) << styles;
        if (FrameIsValid(dialog))
            FrameDestroy(dialog);
    }
}

// A screen whose Escape button (the selection's log-out, creation's back)
// stands under the window: Escape closes the window first, and only the
// next Escape reaches the screen. A player who turned off closing windows
// with Escape keeps the window, and Escape is the screen's again.
TEST_F(DlgOptionsControls, EscapeClosesTheWindowBeforeTheScreenUnderIt) {
    struct Case {
        const char* what;
        u32 styles;
        bool escapeCloses;
    };
    const Case cases[] = {
        {"before the game", DLG_OPTIONS_STYLE_PREGAME, true},
        {"in the game", 0, true},
        {"Escape closes no window", DLG_OPTIONS_STYLE_PREGAME, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s_screenHeard.clear();
        const FrameId screen = MakeAt(ScreenProc, 0, {0, 0, frtest::ROOT_W, frtest::ROOT_H});
        FrameCreate(screen, CTL_BTN_STYLE_ESCAPE, 1, CtlBtnProc, nullptr, nullptr);
        PrefSetFlag(PREF_FLAG_WINDOW_DISABLE_CLOSE, c.escapeCloses ? 0 : 1);
        // The pop-up window the game opens.
        const FrameId dialog = Open(c.styles | FRAME_STYLE_POPUP);
        PressEscape();
        EXPECT_EQ(FrameIsValid(dialog), !c.escapeCloses);
        EXPECT_EQ(s_screenHeard, c.escapeCloses ? std::vector<u32>{} : std::vector<u32>{CTL_BTN_NOTIFY_ACTIVATED});
        s_screenHeard.clear();
        if (c.escapeCloses) {
            PressEscape();
            EXPECT_EQ(s_screenHeard, std::vector<u32>{CTL_BTN_NOTIFY_ACTIVATED});
        }
        // Turned back on while the window is open, Escape closes it again.
        if (FrameIsValid(dialog)) {
            PrefSetFlag(PREF_FLAG_WINDOW_DISABLE_CLOSE, 0);
            s_screenHeard.clear();
            PressEscape();
            EXPECT_FALSE(FrameIsValid(dialog));
            EXPECT_EQ(s_screenHeard, std::vector<u32>{});
        }
        FrameDestroy(screen);
    }
}

}  // namespace

namespace {

// The options window's size in the form the data set gives the UI shell.
FramePoint OptionsFormSize() {
    std::istringstream lines(TestReadFile(OvTestSourcePath("Tools/UiData/Forms.txt")));
    bool inForm = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind('[', 0) == 0)
            inForm = line.rfind("[UiOptions]", 0) == 0;
        float x, y, w, h;
        if (inForm && std::sscanf(line.c_str(), "Options = %f, %f, %f, %f", &x, &y, &w, &h) == 4)
            return {w, h};
    }
    return {0, 0};
}

// In the window as large as the game opens it, the Keys page's list of the
// chosen action's keys lies between its label and the capture box's, with
// room for two keys (Move Forward: W and Up); in a window too small for it,
// it was squeezed to nothing or pushed over the page's header and tabs.
TEST_F(DlgOptionsControls, TheKeysPageHasRoomForTheKeysOfAnAction) {
    const FramePoint size = OptionsFormSize();
    ASSERT_GT(size.x, 0);
    const FrameId dialog = FrameCreate(0, 0, 100, DlgOptionsProc, nullptr, nullptr);
    FrameSubclass(dialog, UiCtlDlgProc, UI_DLG_CLOSE | UI_DLG_RESIZE_H | UI_DLG_RESIZE_V | UI_DLG_TITLE);
    FramePlace(dialog, {100, 50}, size);
    FrameLayoutPass();
    const FrameId pages = FrameGetChild(dialog, DLG_OPTIONS_CHILD_PAGES);
    FrameNotifyParent(FrameGetChild(pages, ~(u32)DLG_OPTIONS_PAGE_KEYS), CTL_BTN_NOTIFY_ACTIVATED, 0, nullptr);
    for (int round = 0; round < 4; ++round) {
        FakeTextDeliverAll();
        FrameLayoutPass();
    }
    const FrameId page = DlgOptionsGetPage(dialog, DLG_OPTIONS_PAGE_KEYS);
    const FrameRect keys = FrameGetFrameRect(FrameGetChild(page, DLG_KEY_CHILD_KEYS));
    const FrameRect keysLabel = FrameGetFrameRect(FrameGetChild(page, DLG_KEY_CHILD_KEYS_LABEL));
    const FrameRect captureLabel = FrameGetFrameRect(FrameGetChild(page, DLG_KEY_CHILD_CAPTURE_LABEL));
    const FrameRect header = FrameGetFrameRect(FrameGetChild(page, DLG_KEY_CHILD_HEADER));
    EXPECT_LE(keys.top, keysLabel.bottom);
    EXPECT_GE(keys.bottom, captureLabel.top);
    EXPECT_GE(keys.top - keys.bottom, 2 * FrameGetFontHeight(page));
    EXPECT_LE(header.top, FrameGetFrameRect(page).top);
    FrameDestroy(dialog);
}

}  // namespace

namespace {

// A header whose string file comes after its page is laid out, as a file
// fetched in the game does: the page lays out again, the header inside it
// and the page's columns below it.
TEST_F(DlgOptionsControls, APagesHeaderThatArrivesLateTakesItsPlace) {
    const struct {
        u32 page, header, below;
        const char16_t* text;  // the header's, as the fake text engine codes it
    } cases[] = {
        {DLG_OPTIONS_PAGE_KEYS, DLG_KEY_CHILD_HEADER, DLG_KEY_CHILD_ACTIONS_LABEL, u"\x100" u"38703"},
        {DLG_OPTIONS_PAGE_CUSTOMIZE, DLG_CUSTOMIZE_CHILD_HEADER, DLG_CUSTOMIZE_CHILD_LIST, u"\x100" u"38704"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        const FrameId dialog = FrameCreate(0, 0, 100, DlgOptionsProc, nullptr, nullptr);
        FrameSubclass(dialog, UiCtlDlgProc, UI_DLG_CLOSE | UI_DLG_RESIZE_H | UI_DLG_RESIZE_V | UI_DLG_TITLE);
        FramePlace(dialog, {100, 50}, {640, 440});
        const FrameId pages = FrameGetChild(dialog, DLG_OPTIONS_CHILD_PAGES);
        FrameNotifyParent(FrameGetChild(pages, ~c.page), CTL_BTN_NOTIFY_ACTIVATED, 0, nullptr);
        const FrameId page = DlgOptionsGetPage(dialog, c.page);
        const FrameId header = FrameGetChild(page, c.header);
        ASSERT_TRUE(header);
        // Every text but the header's, then the header's alone.
        for (int round = 0; round < 4; ++round) {
            FrameLayoutPass();
            for (size_t i = 0; i < FakeText().pending.size();) {
                if (FakeText().pending[i].coded == c.text)
                    ++i;
                else
                    FakeTextDeliver(i, FakeText().pending[i].coded.c_str() + 1);
            }
        }
        FrameLayoutPass();
        FakeTextDeliverAll();
        FrameLayoutPass();
        const FrameRect placed = FrameGetFrameRect(header);
        EXPECT_GT(placed.top - placed.bottom, 0);
        EXPECT_LE(placed.top, FrameGetClientRect(page).top);
        EXPECT_LE(FrameGetFrameRect(FrameGetChild(page, c.below)).top, placed.bottom);
        FrameDestroy(dialog);
    }
}

}  // namespace
