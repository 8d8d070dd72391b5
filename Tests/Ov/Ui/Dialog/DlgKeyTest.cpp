// The key binding page on the whole frame system with the real preferences
// and controls, its texts spelled out by the fake text engine: binding,
// unbinding, restoring and undoing, the capture box's keys, and the layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "Base/Rtl/RtlTime.h"
#include "Engine/Controls/Controls.h"
#include "Fakes/FakeNetGameClient.h"
#include "Fakes/FakeText.h"
#include "FrInputFixture.h"
#include "Ov/Const/Const.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Dialog/UiDialog.h"

namespace dlgkeytest {

constexpr u32 KEY_ALT = 0, KEY_ESCAPE = 9, KEY_BACKSPACE = 18, KEY_ENTER = 20, KEY_SPACE = 21, KEY_TAB = 22;
constexpr u32 KEY_F5 = 36, KEY_A = 65, KEY_UNKNOWN = 116;
// Default bindings: Space is action 128; Left and A are 162.
constexpr u32 ACTION_FIRST = 128, ACTION_LEFT = 162;

using Table = std::array<u32, CONST_KEY_BINDINGS>;

Table Defaults() {
    Table table;
    std::memcpy(table.data(), ConstKeyGetDefaultBindings(), sizeof(table));
    return table;
}

Table Stored() {
    Table table;
    std::memcpy(table.data(), PrefGetKeyBindings(), sizeof(table));
    return table;
}

class DlgKey : public frtest::FrInput {
protected:
    void SetUp() override {
        FrInput::SetUp();
        FakeTextReset();
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
        PrefInitialize();
        PrefSetKeyBindings(CONST_KEY_BINDINGS, ConstKeyGetDefaultBindings());
    }
    void TearDown() override {
        if (m_page)
            FrameDestroy(m_page);
        FrInput::TearDown();
    }
    FrameId Open() {
        m_page = MakeAt(DlgKeyProc, 0, {100, 100, 700, 560});
        return m_page;
    }
    FrameId Child(u32 code) const { return FrameGetChild(m_page, code); }
    bool Enabled(u32 code) const { return FrameIsEnabled(Child(code)); }
    FrameId Actions() const {
        FrameId list = 0;
        FrameSendMessage(Child(DLG_KEY_CHILD_ACTIONS), CTL_VIEW_MSG_GET_PAGE, nullptr, &list);
        return list;
    }
    void Choose(u32 action) const {
        CtlFrameListSelectItem(Actions(), action);
        FrameNotifyParent(Child(DLG_KEY_CHILD_ACTIONS), CTL_FRAMELIST_NOTIFY_SELECTED, action, nullptr);
    }
    // The keys list 5 shows, by row.
    std::vector<u32> Keys() const {
        const FrameId list = Child(DLG_KEY_CHILD_KEYS);
        std::vector<u32> keys;
        const u32 rows = CtlQueryMsg<CTL_LIST_MSG_GET_COUNT>(list);
        for (u32 row = 0; row < rows; ++row) {
            CtlListItemMsg item = {};
            item.fieldMask = CtlListItem::FIELD_PARAM;
            item.index = row;
            CtlQueryData<CTL_LIST_MSG_GET_ITEM>(list, &item);
            keys.push_back(item.param);
        }
        return keys;
    }
    void SelectKeyRow(u32 key) const {
        const std::vector<u32> keys = Keys();
        const auto at = std::find(keys.begin(), keys.end(), key);
        ASSERT_NE(at, keys.end());
        const FrameId list = Child(DLG_KEY_CHILD_KEYS);
        CtlSendValue<CTL_LIST_MSG_SELECT>(list, (u32)(at - keys.begin()));
        FrameNotifyParent(list, CTL_LIST_NOTIFY_SELECTION, (u32)(at - keys.begin()), nullptr);
    }
    // A key pressed and let go in the capture box, which has the focus.
    void Press(u32 key) const {
        FrameSetFocus(Child(DLG_KEY_CHILD_CAPTURE));
        Input({OS_MSG_KEY_DOWN, 0, 0, key, 0, nullptr});
        Input({OS_MSG_KEY_UP, 0, 0, key, 0, nullptr});
    }
    std::u16string Captured() const {
        TGrowArray<wchar> coded;
        CtlTextGetCoded(Child(DLG_KEY_CHILD_CAPTURED), &coded);
        return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
    }
    std::u16string Box() const {
        wchar text[64] = {};
        CtlEditGetText(Child(DLG_KEY_CHILD_CAPTURE), std::size(text), text);
        return text;
    }
    void Click(u32 code) const { FrameNotifyParent(Child(code), CTL_BTN_NOTIFY_ACTIVATED, 0, nullptr); }

    FrameId m_page = 0;
};

// The fake text engine's spelling of a text id.
// The name of a key or action as the fake text engine codes it.
std::u16string Name(u32 code) {
    return ConstKeyGetName(code);
}
bool Has(const std::u16string& text, const std::u16string& part) {
    return text.find(part) != std::u16string::npos;
}

TEST_F(DlgKey, OpensOnTheFirstActionWithItsKeysAndNothingToUndo) {
    Open();
    u32 selected = 0;
    ASSERT_TRUE(CtlFrameListGetSelection(Actions(), &selected));
    EXPECT_EQ(selected, ACTION_FIRST);
    for (u32 action = CONST_KEY_FIRST; action < CONST_KEY_TERM; ++action)
        EXPECT_TRUE(CtlFrameListGetItemFrameId(Actions(), action)) << action;
    EXPECT_EQ(Keys(), std::vector<u32>{KEY_SPACE});
    EXPECT_EQ(Captured(), FakeTextId(1));
    for (const u32 code : {DLG_KEY_CHILD_BIND, DLG_KEY_CHILD_UNBIND, DLG_KEY_CHILD_RESTORE, DLG_KEY_CHILD_UNDO})
        EXPECT_FALSE(Enabled(code)) << code;
}

TEST_F(DlgKey, BindingAKeyOfAnotherActionMovesIt) {
    Open();
    Choose(ACTION_FIRST);
    Press(KEY_A);
    EXPECT_TRUE(Has(Captured(), FakeTextId(164))) << "what A does now";
    EXPECT_TRUE(Has(Captured(), Name(ACTION_LEFT)));
    EXPECT_TRUE(Enabled(DLG_KEY_CHILD_BIND));

    Click(DLG_KEY_CHILD_BIND);
    EXPECT_EQ(Stored()[KEY_A], ACTION_FIRST) << "saved at once";
    EXPECT_EQ(Keys(), (std::vector<u32>{KEY_SPACE, KEY_A}));
    EXPECT_FALSE(Enabled(DLG_KEY_CHILD_BIND)) << "the key is spent";
    EXPECT_EQ(Captured(), FakeTextId(1));
    EXPECT_EQ(Box(), u"");
    EXPECT_TRUE(Enabled(DLG_KEY_CHILD_RESTORE));
    EXPECT_TRUE(Enabled(DLG_KEY_CHILD_UNDO));

    Choose(ACTION_LEFT);
    EXPECT_EQ(Keys(), std::vector<u32>{29}) << "A left its old action";
    // A key already on the chosen action cannot be bound to it again.
    Press(29);
    EXPECT_FALSE(Enabled(DLG_KEY_CHILD_BIND));
}

// What the page saves goes to the account server with the account's
// preferences, and a later session that loads them opens the page on it.
TEST_F(DlgKey, ABindingIsKeptWithTheAccountForTheNextSession) {
    FakeNetGameClientGet().accountPrefs.clear();
    Open();
    Choose(ACTION_FIRST);
    Press(KEY_A);
    Click(DLG_KEY_CHILD_BIND);
    FrameDestroy(m_page);
    m_page = 0;
    PrefFlushAll();
    ASSERT_FALSE(FakeNetGameClientGet().accountPrefs.empty());
    const std::string saved = FakeNetGameClientGet().accountPrefs.back();

    // The next session starts from the defaults until the server's blob comes.
    PrefResetAccount();
    EXPECT_EQ(Stored(), Defaults());
    PrefLoadAccount((u32)saved.size(), saved.data());
    Table bound = Defaults();
    bound[KEY_A] = ACTION_FIRST;
    EXPECT_EQ(Stored(), bound);
    Open();
    EXPECT_EQ(Keys(), (std::vector<u32>{KEY_SPACE, KEY_A}));
    EXPECT_TRUE(Enabled(DLG_KEY_CHILD_RESTORE));
    EXPECT_FALSE(Enabled(DLG_KEY_CHILD_UNDO));
}

TEST_F(DlgKey, UnbindingLeavesTheKeyToItself) {
    Open();
    Choose(ACTION_LEFT);
    EXPECT_EQ(Keys(), (std::vector<u32>{29, KEY_A}));
    EXPECT_FALSE(Enabled(DLG_KEY_CHILD_UNBIND));
    SelectKeyRow(KEY_A);
    EXPECT_TRUE(Enabled(DLG_KEY_CHILD_UNBIND));
    Click(DLG_KEY_CHILD_UNBIND);
    EXPECT_EQ(Stored()[KEY_A], KEY_A);
    EXPECT_EQ(Keys(), std::vector<u32>{29});
    Press(KEY_A);
    EXPECT_TRUE(Has(Captured(), FakeTextId(165))) << "A is unbound";
}

TEST_F(DlgKey, RestoreThenUndoReturnsToTheTableOfTheOpening) {
    Table opening = Defaults();
    opening[KEY_A] = ACTION_FIRST;
    opening[KEY_F5] = KEY_F5;
    PrefSetKeyBindings(CONST_KEY_BINDINGS, opening.data());
    Open();
    EXPECT_TRUE(Enabled(DLG_KEY_CHILD_RESTORE));
    EXPECT_FALSE(Enabled(DLG_KEY_CHILD_UNDO));
    EXPECT_EQ(Keys(), (std::vector<u32>{KEY_SPACE, KEY_A}));

    Click(DLG_KEY_CHILD_RESTORE);
    EXPECT_EQ(Stored(), Defaults());
    EXPECT_EQ(Keys(), std::vector<u32>{KEY_SPACE});
    EXPECT_FALSE(Enabled(DLG_KEY_CHILD_RESTORE));
    EXPECT_TRUE(Enabled(DLG_KEY_CHILD_UNDO));

    Click(DLG_KEY_CHILD_UNDO);
    EXPECT_EQ(Stored(), opening);
    EXPECT_EQ(Keys(), (std::vector<u32>{KEY_SPACE, KEY_A}));
    EXPECT_TRUE(Enabled(DLG_KEY_CHILD_RESTORE));
    EXPECT_FALSE(Enabled(DLG_KEY_CHILD_UNDO));
}

TEST_F(DlgKey, TheCaptureBoxTakesKeysButLetsTheDialogKeysPassOnceItShowsOne) {
    Open();
    struct Step {
        u32 key;
        bool shows;        // the box shows a key afterwards
        bool bindEnabled;  // button 9 afterwards
    };
    // Escape, Enter and Tab are captured into an empty box and keep their
    // meaning once it shows a key: Enter then binds it. Backspace empties a
    // full box; 116 and up always pass.
    const Step steps[] = {
        {KEY_ESCAPE, true, true},     {KEY_TAB, true, true},         {KEY_ESCAPE, true, true},
        {KEY_ENTER, false, false},    {KEY_BACKSPACE, true, true},   {KEY_BACKSPACE, false, false},
        {KEY_UNKNOWN, false, false},  {KEY_TAB, true, true},         {KEY_ALT, true, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key);
        Press(step.key);
        FakeTextDeliverAll();
        EXPECT_EQ(!Box().empty(), step.shows);
        EXPECT_EQ(Enabled(DLG_KEY_CHILD_BIND), step.bindEnabled);
    }
    EXPECT_EQ(Stored()[KEY_ESCAPE], ACTION_FIRST) << "Enter bound the captured Escape";
    EXPECT_EQ(Stored()[KEY_TAB], Defaults()[KEY_TAB]);
    // The box shows the decoded name: the fake decodes a code as its digits.
    const std::u16string alt = Name(KEY_ALT).substr(1);
    EXPECT_TRUE(Has(Box(), alt));
    // Typed characters never reach the box.
    Input({OS_MSG_CHAR, 0, 0, u'x', 0, nullptr});
    EXPECT_TRUE(Has(Box(), alt));
    EXPECT_FALSE(Has(Box(), u"x"));
}

TEST_F(DlgKey, AKeyWhoseNameIsStillOnItsWayCountsAsShown) {
    Open();
    // Bound before its name arrives: the name does not fill the box again.
    Press(KEY_F5);
    Click(DLG_KEY_CHILD_BIND);
    FakeTextDeliverAll();
    EXPECT_EQ(Stored()[KEY_F5], ACTION_FIRST);
    EXPECT_EQ(Box(), u"");
    EXPECT_FALSE(Enabled(DLG_KEY_CHILD_BIND));
    // Backspace right after a key empties the box rather than being captured.
    Press(KEY_A);
    Press(KEY_BACKSPACE);
    FakeTextDeliverAll();
    EXPECT_EQ(Box(), u"");
    EXPECT_FALSE(Enabled(DLG_KEY_CHILD_BIND));
    EXPECT_EQ(Captured(), FakeTextId(1));
}

TEST_F(DlgKey, AStoredCodeThatNamesNothingShowsAsUnbound) {
    // A preference blob may carry any code for a key.
    Table stored = Defaults();
    stored[KEY_A] = 120;
    stored[KEY_F5] = 5000;
    PrefSetKeyBindings(CONST_KEY_BINDINGS, stored.data());
    Open();
    for (const u32 key : {KEY_A, KEY_F5}) {
        Press(key);
        EXPECT_TRUE(Has(Captured(), FakeTextId(165))) << key;
    }
    Click(DLG_KEY_CHILD_BIND);
    EXPECT_EQ(Stored()[KEY_F5], ACTION_FIRST);
    EXPECT_EQ(Stored()[KEY_A], 120u) << "the page leaves the other keys as they are";
}

TEST_F(DlgKey, TheCaptureBoxTakesEscapeAndTheFunctionKeysWhileItHasTheFocus) {
    Open();
    // A frame that wants Escape and F5 first, as the dialog around does.
    const FrameId other = MakeAt(FrameDefProc, 0, {0, 0, 10, 10});
    FrameRegisterKey(other, KEY_ESCAPE, 0);
    FrameRegisterKey(other, KEY_F5, 0);
    FrameSetFocus(Child(DLG_KEY_CHILD_CAPTURE));
    for (const u32 key : {KEY_ESCAPE, KEY_F5}) {
        Input({OS_MSG_KEY_DOWN, 0, 0, key, 0, nullptr});
        Input({OS_MSG_KEY_UP, 0, 0, key, 0, nullptr});
        FakeTextDeliverAll();
        EXPECT_FALSE(Box().empty()) << key;
        Press(KEY_BACKSPACE);
    }
    FrameSetFocus(0);
    Input({OS_MSG_KEY_DOWN, 0, 0, KEY_F5, 0, nullptr});
    Input({OS_MSG_KEY_UP, 0, 0, KEY_F5, 0, nullptr});
    FakeTextDeliverAll();
    EXPECT_TRUE(Box().empty()) << "without the focus F5 goes to its owner";
}

TEST_F(DlgKey, TheActionsFillTheLeftAndTheKeysAndButtonsTheRightColumn) {
    Open();
    FramePlace(m_page, {100, 100}, {600, 460});
    FrameLayoutPass();
    FrameLayoutPass();
    const auto rect = [&](u32 code) { return FrameGetFrameRect(Child(code)); };
    const FrameRect page = FrameGetFrameRect(m_page);
    EXPECT_EQ(rect(DLG_KEY_CHILD_HEADER).top, page.top);
    EXPECT_EQ(rect(DLG_KEY_CHILD_ACTIONS).left, page.left);
    EXPECT_EQ(rect(DLG_KEY_CHILD_DESCRIPTION).bottom, page.bottom);
    EXPECT_LT(rect(DLG_KEY_CHILD_ACTIONS).right, rect(DLG_KEY_CHILD_KEYS).left);
    EXPECT_GE(rect(DLG_KEY_CHILD_KEYS).right - rect(DLG_KEY_CHILD_KEYS).left, 162);
    // The right column from the bottom: undo, restore, unbind, bind, what the
    // key does, the box, its label, then the keys.
    const u32 upward[] = {DLG_KEY_CHILD_UNDO, DLG_KEY_CHILD_RESTORE, DLG_KEY_CHILD_UNBIND, DLG_KEY_CHILD_BIND,
                          DLG_KEY_CHILD_CAPTURED, DLG_KEY_CHILD_CAPTURE, DLG_KEY_CHILD_CAPTURE_LABEL,
                          DLG_KEY_CHILD_KEYS, DLG_KEY_CHILD_KEYS_LABEL};
    EXPECT_EQ(rect(DLG_KEY_CHILD_UNDO).bottom, page.bottom);
    for (u32 i = 1; i < std::size(upward); ++i)
        EXPECT_LE(rect(upward[i - 1]).top, rect(upward[i]).bottom) << upward[i];
    EXPECT_GE(rect(DLG_KEY_CHILD_BIND).right - rect(DLG_KEY_CHILD_BIND).left, 130);
}

}  // namespace dlgkeytest
