// The default control and dialog procedures: focus movement by Tab and
// Shift+Tab, click focus, a dialog passing its focus on, and dialog enabling.
#include "CtlFixture.h"

namespace ctltest {
namespace {

// Logs what the tests watch, under the frame's one-letter name.
void LogMsg(char name, const FrameMsgHdr* hdr, const void* msg) {
    const std::string n(1, name);
    if (hdr->msgId == FRAME_MSG_FOCUS)
        InputLog().push_back(n + " focus " + W(CtlMsgValue(msg)));
    else if (hdr->msgId == FRAME_MSG_ENABLE)
        InputLog().push_back(n + " enable " + W(CtlMsgValue(msg)));
}

template <char N>
int ControlProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CLASS_CREATE)
        *((const FrameMsgClassCreate*)msg)->baseProc = &CtlDefProc;
    LogMsg(N, hdr, msg);
    return FrameDefProc(hdr, msg, out);
}

template <char N>
int DialogProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CLASS_CREATE)
        *((const FrameMsgClassCreate*)msg)->baseProc = &CtlDefDlgProc;
    LogMsg(N, hdr, msg);
    return FrameDefProc(hdr, msg, out);
}

// A frame of no control class.
template <char N>
int PlainProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    LogMsg(N, hdr, msg);
    return FrameDefProc(hdr, msg, out);
}

constexpr FrameRect BOX = {0, 0, 100, 100};
constexpr u32 TAB = CTL_STYLE_TABSTOP;

class CtlDef : public CtlTest {
protected:
    template <char N>
    FrameId Control(FrameId parent, u32 styles = TAB) {
        return MakeAt(&ControlProc<N>, parent, BOX, styles);
    }
    template <char N>
    FrameId Dialog(FrameId parent = 0, u32 styles = 0) {
        return MakeAt(&DialogProc<N>, parent, BOX, styles);
    }
    template <char N>
    FrameId Plain(FrameId parent, u32 styles = 0) {
        return MakeAt(&PlainProc<N>, parent, BOX, styles);
    }
    static void Tab() { Press(OS_KEY_TAB); }
    static void ShiftTab() { Press(OS_KEY_TAB, {OS_KEY_SHIFT}); }
    // The focus frame after a key, and what the frames heard of it.
    static Log After(void (*key)()) {
        InputLog().clear();
        key();
        return Take();
    }
};

// D: A, x (no tab stop), G (no control class, tab-stop style) {C, e (disabled)},
// P (disabled) {p}, h (hidden), F.
TEST_F(CtlDef, TabWalksTheDialogsTabStopsInOrderAndWraps) {
    const FrameId d = Dialog<'D'>();
    const FrameId a = Control<'A'>(d);
    Control<'x'>(d, 0);
    const FrameId g = Plain<'G'>(d, TAB);
    const FrameId c = Control<'C'>(g);
    const FrameId e = Control<'e'>(g);
    const FrameId p = Plain<'P'>(d);
    Control<'p'>(p);
    const FrameId h = Control<'h'>(d);
    const FrameId f = Control<'F'>(d);
    FrameEnable(e, false);
    FrameEnable(p, false);
    FrameShow(h, false);
    FrameSetFocus(a);

    EXPECT_EQ(After(Tab), (Log{"A focus 0", "C focus 1"}));
    EXPECT_EQ(After(Tab), (Log{"C focus 0", "F focus 1"}));
    EXPECT_EQ(After(Tab), (Log{"F focus 0", "A focus 1"}));
    EXPECT_EQ(After(ShiftTab), (Log{"A focus 0", "F focus 1"}));
    EXPECT_EQ(After(ShiftTab), (Log{"F focus 0", "C focus 1"}));
    EXPECT_EQ(After(ShiftTab), (Log{"C focus 0", "A focus 1"}));
    EXPECT_EQ(FrameGetFocus(), a);
    EXPECT_FALSE(FrameHasFocus(g));
    FrameSetFocus(c);
    EXPECT_EQ(After(Tab), (Log{"C focus 0", "F focus 1"}));
    EXPECT_EQ(FrameGetFocus(), f);
}

// Only Tab and Shift+Tab move; Ctrl, Alt and Ctrl+Shift with Tab do nothing.
TEST_F(CtlDef, OtherModifiersAndKeysDoNotMoveTheFocus) {
    const FrameId d = Dialog<'D'>();
    const FrameId a = Control<'A'>(d);
    Control<'B'>(d);
    FrameSetFocus(a);
    for (const auto& held : {std::initializer_list<u32>{OS_KEY_CTRL}, {OS_KEY_ALT}, {OS_KEY_CTRL, OS_KEY_SHIFT}}) {
        InputLog().clear();
        Press(OS_KEY_TAB, held);
        EXPECT_EQ(Take(), Log{});
        EXPECT_EQ(FrameGetFocus(), a);
    }
    EXPECT_EQ(After([] { Press(OS_KEY_SPACE); }), Log{});
    EXPECT_EQ(FrameGetFocus(), a);
}

// The walk goes once around and stops at its start: no focus messages.
TEST_F(CtlDef, TabWithOneTabStopOrNoneOrNoDialogLeavesTheFocus) {
    const FrameId d = Dialog<'D'>();
    const FrameId a = Control<'A'>(d);
    Control<'x'>(d, 0);
    FrameSetFocus(a);
    EXPECT_EQ(After(Tab), Log{});
    EXPECT_EQ(After(ShiftTab), Log{});
    EXPECT_EQ(FrameGetFocus(), a);

    // The focus on a control that is no tab stop, in a dialog without any.
    const FrameId d2 = Dialog<'E'>();
    const FrameId y = Control<'y'>(d2, 0);
    Control<'z'>(d2, 0);
    FrameSetFocus(y);
    EXPECT_EQ(After(Tab), Log{});
    EXPECT_EQ(FrameGetFocus(), y);

    // Controls outside any dialog.
    const FrameId top = Plain<'T'>(0);
    const FrameId s = Control<'S'>(top);
    Control<'U'>(top);
    FrameSetFocus(s);
    EXPECT_EQ(After(Tab), Log{});
    EXPECT_EQ(FrameGetFocus(), s);
}

// A tab-stop control's own children are skipped when Tab leaves it, but a
// dialog nested in a dialog is walked like any group.
TEST_F(CtlDef, TabSkipsTheFocusedControlsSubtree) {
    const FrameId d = Dialog<'D'>();
    const FrameId a = Control<'A'>(d);
    Control<'i'>(a);
    const FrameId b = Control<'B'>(d);
    FrameSetFocus(a);
    EXPECT_EQ(After(Tab), (Log{"A focus 0", "B focus 1"}));
    EXPECT_EQ(FrameGetFocus(), b);
}

TEST_F(CtlDef, LeftClickFocusesATabStopOnly) {
    const FrameId d = Dialog<'D'>();
    const FrameId a = Control<'A'>(d);
    const FrameId x = Control<'x'>(d, 0);
    FrameMouseEvent right = {};
    right.button = 1;
    FrameMouseEvent left = {};
    frtest::FrInput::Take();
    // Mouse presses straight to the procedures, as the mouse layer sends them.
    FrameSetFocus(0);
    Frame* frame = FrameFromId(x);
    frame->msg.Send(FRAME_MSG_MOUSE_DOWN, &left, nullptr);
    EXPECT_EQ(FrameGetFocus(), 0u);
    frame = FrameFromId(a);
    frame->msg.Send(FRAME_MSG_MOUSE_DOWN, &right, nullptr);
    EXPECT_EQ(FrameGetFocus(), 0u);
    frame->msg.Send(FRAME_MSG_MOUSE_DOWN, &left, nullptr);
    EXPECT_EQ(FrameGetFocus(), a);
}

// The dialog hands the focus to its first tab stop, or clears it.
TEST_F(CtlDef, ADialogPassesItsFocusToTheFirstTabStop) {
    const FrameId d = Dialog<'D'>();
    const FrameId g = Plain<'G'>(d);
    Control<'x'>(g, 0);
    const FrameId b = Control<'B'>(g);
    Control<'C'>(d);
    EXPECT_EQ(After([] { FrameSetFocus(FrameGetChild(0, 1)); }), (Log{"D focus 1", "D focus 0", "B focus 1"}));
    EXPECT_EQ(FrameGetFocus(), b);

    const FrameId e = Dialog<'E'>();
    Control<'y'>(e, 0);
    InputLog().clear();
    FrameSetFocus(e);
    EXPECT_EQ(FrameGetFocus(), 0u);
    EXPECT_EQ(Take(), (Log{"B focus 0", "E focus 1", "E focus 0"}));

    // Activation and a press on the dialog pull the focus in from outside only.
    FrameSetFocus(0);
    FrameFromId(d)->msg.Send(FRAME_MSG_ACTIVATE, (const void*)(unsigned_ptr)0, nullptr);
    EXPECT_EQ(FrameGetFocus(), 0u);
    FrameFromId(d)->msg.Send(FRAME_MSG_ACTIVATE, (const void*)(unsigned_ptr)1, nullptr);
    EXPECT_EQ(FrameGetFocus(), b);
    const FrameId c = FrameEnumChild(d, FRAME_ENUM_LAST_CHILD, 0);
    FrameSetFocus(c);
    FrameMouseEvent left = {};
    FrameFromId(d)->msg.Send(FRAME_MSG_MOUSE_DOWN, &left, nullptr);
    EXPECT_EQ(FrameGetFocus(), c);
}

TEST_F(CtlDef, EnablingADialogLeavesKeepEnabledSubtrees) {
    const FrameId d = Dialog<'D'>();
    const FrameId a = Control<'A'>(d);
    const FrameId k = Plain<'K'>(d, CTL_STYLE_KEEP_ENABLED);
    const FrameId i = Control<'I'>(k);
    const FrameId g = Plain<'G'>(d);
    const FrameId j = Control<'J'>(g);
    FrameEnable(i, false);  // stays as it was either way
    InputLog().clear();
    FrameEnable(d, false);
    EXPECT_EQ(Take(), (Log{"D enable 0", "A enable 0", "G enable 0", "J enable 0"}));
    EXPECT_FALSE(FrameIsEnabled(a));
    EXPECT_TRUE(FrameIsEnabled(k));
    EXPECT_FALSE(FrameIsEnabled(i));
    EXPECT_FALSE(FrameIsEnabled(j));
    // A keep-enabled control is a child like any other, not a top-level frame.
    EXPECT_FALSE(FrameTestStyles(k, FRAME_STYLE_TOP_LEVEL));

    FrameEnable(d, true);
    EXPECT_EQ(Take(), (Log{"D enable 1", "A enable 1", "G enable 1", "J enable 1"}));
    EXPECT_FALSE(FrameIsEnabled(i));
}

// Answers every private message: logs its id, the value in its pointer (or
// "data" for the test's record) and whether it came with an out word.
u32 g_record;
int EchoProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId >= FRAME_MSG_EX) {
        const std::string value = msg == &g_record ? "data" : W(CtlMsgValue(msg));
        InputLog().push_back(W(hdr->msgId) + " " + value + (out ? " out" : ""));
        if (out)
            *(u32*)out = hdr->msgId * 10;
        return (int)hdr->msgId;
    }
    return FrameDefProc(hdr, msg, out);
}

TEST_F(CtlDef, GenericSendersSendTheirMessageInTheirForm) {
    const FrameId f = Plain<'E'>(0);
    FrameSubclass(f, &EchoProc, 0);
    u32 word = 0;
    EXPECT_EQ(CtlSendMsg85(f), 85);
    EXPECT_EQ(CtlSendValue86(f, 1), 86);
    EXPECT_EQ(CtlQueryMsg86(f), 860u);
    EXPECT_EQ(CtlSendMsg87(f), 87);
    EXPECT_EQ(CtlSendValue87(f, 7), 87);
    EXPECT_EQ(CtlQueryMsg87(f), 870u);
    EXPECT_EQ(CtlQueryMsg88(f), 880u);
    EXPECT_EQ(CtlEditSetMaxLength(f, 12), 89);
    EXPECT_EQ(CtlQueryData89(f, &word), &word);
    EXPECT_EQ(word, 890u);
    EXPECT_EQ(CtlSendValue90(f, (u32)-3), 90);
    EXPECT_EQ(CtlSendData91(f, &g_record), 91);
    EXPECT_EQ(CtlSendValue92(f, 2), 92);
    EXPECT_EQ(CtlSendValue93(f, 3), 93);
    EXPECT_EQ(CtlSendData94(f, &g_record), 94);
    EXPECT_EQ(CtlSendValue95(f, 5), 95);
    EXPECT_EQ(Take(), (Log{"85 0", "86 1", "86 0 out", "87 0", "87 7", "87 0 out", "88 0 out", "89 12",
                           "89 0 out", "90 4294967293", "91 data", "92 2", "93 3", "94 data", "95 5"}));
}

// Calling a default procedure by hand instead of naming it as the base.
template <FrameProc DEF>
int ImpostorProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return DEF(hdr, msg, out);
}

using CtlDefDeath = CtlDef;
TEST_F(CtlDefDeath, AProcedureMissingFromItsOwnChainFails) {
    EXPECT_DEATH(FrameCreate(0, 0, 1, &ImpostorProc<CtlDefProc>, nullptr, nullptr),
                 "FrameHasClass\\(frameId, CtlDefProc\\)");
    EXPECT_DEATH(FrameCreate(0, 0, 1, &ImpostorProc<CtlDefDlgProc>, nullptr, nullptr),
                 "FrameHasClass\\(frameId, CtlDefDlgProc\\)");
}

}  // namespace
}  // namespace ctltest
