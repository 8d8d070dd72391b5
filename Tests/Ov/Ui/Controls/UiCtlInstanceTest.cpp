// The frame instance classes on the whole frame system: which handler each
// frame message reaches with which records, the order of creation and
// destruction, and what goes on to the older classes of the chain.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrInputFixture.h"
#include "Ov/Ui/Controls/UiControls.h"

namespace {

using frtest::Log;

// Sends frame messages to Probe, an instance class whose handlers each add a line to s_log, and
// compares that log with exact lists. BaseProc, the older class in the chain, writes to the same
// log, so one list shows both the handler and what was passed on after it. Send notes the two
// record pointers before the message goes out, and Args uses them to tell whether a handler got
// those very records. As whole logs are compared, the tests clear s_log between stages. The last
// two tests stand apart: one checks the assertions on the instance cell, the other the placing of
// bezel pieces.
Log s_log;
// Compared by address and not read through. A record that the frame system builds for itself
// therefore shows up as "other-msg".
const void* s_msg;  // the record and out record the test sent
void* s_out;

// A null pointer adds nothing, so a handler that was handed null logs its bare name and fails a
// comparison that expects " msg" or " out".
std::string Args(const void* msg, const void* out) {
    std::string text;
    if (msg)
        text += msg == s_msg ? " msg" : " other-msg";
    if (out)
        text += out == s_out ? " out" : " other-out";
    return text;
}

// Logs every handler with what it was given.
class Probe : public UiCtlInstance {
public:
    // Shows that the instance is really deleted, and where that falls after OnFrameDestroy.
    ~Probe() override { s_log.push_back("freed"); }
// #name turns the method's name into the logged text, so the two cannot drift apart. The override
// makes a wrong name or record type a compile error.
#define PROBE_MSG(name, Type) \
    void name(const Type* msg) override { s_log.push_back(#name + Args(msg, nullptr)); }
    PROBE_MSG(OnFrameUpdate, FrameMsgUpdate)
    PROBE_MSG(OnFrameTick, FrameMsgTick)
    PROBE_MSG(OnFrameDrawElement, FrameMsgDrawElement)
    PROBE_MSG(OnFrameKeyChar, FrameMsgKeyChar)
    PROBE_MSG(OnFrameDraw, FrameMsgDraw)
    PROBE_MSG(OnFrameKeyAction, FrameMsgKey)
    PROBE_MSG(OnFrameLanguage, FrameMsgLanguage)
    PROBE_MSG(OnFrameMouseDown, FrameMouseEvent)
    PROBE_MSG(OnFrameMouseHover, FrameMouseEvent)
    PROBE_MSG(OnFrameMouseMove, FrameMouseEvent)
    PROBE_MSG(OnFrameMouseUp, FrameMouseEvent)
    PROBE_MSG(OnFrameMouseScroll, FrameMouseEvent)
    PROBE_MSG(OnFrameMouseWheel, FrameMouseEvent)
    PROBE_MSG(OnFrameNet, FrameMsgNet)
    PROBE_MSG(OnFrameChildNotify, FrameMsgNotify)
    PROBE_MSG(OnFrameRectChanged, FrameMsgRectChanged)
    PROBE_MSG(OnFramePrepare, FrameMsgPrepare)
    PROBE_MSG(OnFrameRender3d, FrameMsgRender3d)
    PROBE_MSG(OnFramePlace, FrameMsgPlace)
    PROBE_MSG(OnFrameMeasure, FrameMsgMeasure)
    PROBE_MSG(OnFrameDecodedText, FrameMsgDecodedText)
    PROBE_MSG(OnFrameTimer, FrameMsgTimer)
#undef PROBE_MSG
    void OnFrameClose(u32* breakClose) override { s_log.push_back("OnFrameClose" + Args(nullptr, breakClose)); }
    void OnFrameCreate(const FrameMsgCreate* msg) override {
        // m_frameId is logged from inside the handler to prove that it is already set when the
        // first handler runs.
        s_log.push_back("OnFrameCreate" + Args(msg, nullptr) + " frame " + std::to_string(m_frameId));
    }
    void OnFramePostCreate(const FrameMsgCreate* msg, u32 flags) override {
        // Flags are written in decimal: 0x1234 appears as 4660.
        s_log.push_back("OnFramePostCreate" + Args(msg, nullptr) + " flags " + std::to_string(flags));
    }
    void OnFrameDestroy() override { s_log.push_back("OnFrameDestroy"); }
    void OnFrameEnable(bool enabled) override { s_log.push_back("OnFrameEnable " + std::to_string(enabled)); }
    void OnFrameShow(bool shown) override { s_log.push_back("OnFrameShow " + std::to_string(shown)); }
    void OnFrameGamepadButton(const FrameMsgGamepadButton* msg, u32* handled) override {
        s_log.push_back("OnFrameGamepadButton" + Args(msg, handled));
    }
    void OnFrameGamepadNavigate(const FrameMsgGamepadNavigate* msg, FrameGamepadNavigateReply* reply) override {
        s_log.push_back("OnFrameGamepadNavigate" + Args(msg, reply));
    }
    void OnFrameGetInsets(FrameRect* insets) override { s_log.push_back("OnFrameGetInsets" + Args(nullptr, insets)); }
    void OnFrameKeyRemap() override { s_log.push_back("OnFrameKeyRemap"); }
    void OnFrameNotifySelf(const FrameMsgNotify* msg, u32* handled) override {
        s_log.push_back("OnFrameNotifySelf" + Args(msg, handled));
    }

    // Control message 90 is the class's own; 91 is not.
    bool HandleOwnMessage(const FrameMsgHdr* hdr, const void*, void*, int* result) {
        // FRAME_MSG_EX is 85, so this is message 90. Returning false sends any other message down
        // the normal path.
        if (hdr->msgId != FRAME_MSG_EX + 5)
            return false;
        s_log.push_back("own " + std::to_string(hdr->msgId));
        *result = 77;
        // True ends the message here, and the 77 in *result becomes the sender's answer.
        return true;
    }
};

// The older class under the probe: it hears what FrameDefProc passes on.
int BaseProc(const FrameMsgHdr* hdr, const void*, void*) {
    // Creation and destruction are left out so that lifetime logs hold only the probe's lines.
    // Messages to a whole class carry frame id 0 and are left out too.
    if (hdr->msgId != FRAME_MSG_CREATE && hdr->msgId != FRAME_MSG_DESTROY && hdr->frameId)
        s_log.push_back("base " + std::to_string(hdr->msgId));
    return 0;
}

class UiCtlInstanceTest : public frtest::FrInput {
protected:
    void SetUp() override {
        FrInput::SetUp();
        // The log is a static and outlives each test, so it is emptied on both sides of one.
        s_log.clear();
    }
    void TearDown() override {
        s_log.clear();
        FrInput::TearDown();
    }
    // A frame whose chain is BaseProc under the probe class (entry flags 0x55).
    FrameId MakeProbe() {
        // The order builds the chain: the class added last hears a message first and the one
        // created first is beneath it. Creation logs lines of its own, which are dropped before
        // the frame is handed out.
        const FrameId id = FrameCreate(0, 0, 1, &BaseProc, nullptr, nullptr);
        FrameSubclass(id, &UiCtlInstanceProc<Probe>, 0x55);
        s_log.clear();
        return id;
    }
    static int Send(FrameId id, u32 msgId, const void* msg, void* out) {
        // Both pointers must be stored before the message is sent, because the handlers compare
        // against them while Send is still running.
        s_msg = msg;
        s_out = out;
        return FrameFromId(id)->msg.Send(msgId, msg, out);
    }
};

// One row of the dispatch table. The text is the exact log line, so it fixes both the handler and
// which of the two records reach it; OnFrameClose, for one, gets the out record alone.
struct DispatchCase {
    u32 msgId;
    const char* handler;  // with the records it gets; null: none
};

// Frame messages with their handlers, and some that have none.
const DispatchCase DISPATCH[] = {
    {FRAME_MSG_UPDATE, "OnFrameUpdate msg"},
    {FRAME_MSG_TICK, "OnFrameTick msg"},
    {FRAME_MSG_DRAW_ELEMENT, "OnFrameDrawElement msg"},
    {FRAME_MSG_KEY_CHAR, "OnFrameKeyChar msg"},
    {FRAME_MSG_CLOSE, "OnFrameClose out"},
    {FRAME_MSG_DRAW, "OnFrameDraw msg"},
    {FRAME_MSG_GAMEPAD_BUTTON, "OnFrameGamepadButton msg out"},
    {FRAME_MSG_GAMEPAD_NAVIGATE, "OnFrameGamepadNavigate msg out"},
    {FRAME_MSG_GET_INSETS, "OnFrameGetInsets out"},
    {FRAME_MSG_KEY_ACTION, "OnFrameKeyAction msg"},
    {FRAME_MSG_KEY_REMAP, "OnFrameKeyRemap"},
    {FRAME_MSG_LANGUAGE, "OnFrameLanguage msg"},
    {FRAME_MSG_MOUSE_DOWN, "OnFrameMouseDown msg"},
    {FRAME_MSG_MOUSE_HOVER, "OnFrameMouseHover msg"},
    {FRAME_MSG_MOUSE_MOVE, "OnFrameMouseMove msg"},
    {FRAME_MSG_MOUSE_UP, "OnFrameMouseUp msg"},
    {FRAME_MSG_WHEEL, "OnFrameMouseScroll msg"},
    {FRAME_MSG_WHEEL_X, "OnFrameMouseWheel msg"},
    {FRAME_MSG_NET, "OnFrameNet msg"},
    {FRAME_MSG_CHILD_NOTIFY, "OnFrameChildNotify msg"},
    {FRAME_MSG_NOTIFY_SELF, "OnFrameNotifySelf msg out"},
    {FRAME_MSG_RECT_CHANGED, "OnFrameRectChanged msg"},
    {FRAME_MSG_PREPARE, "OnFramePrepare msg"},
    {FRAME_MSG_RENDER_3D, "OnFrameRender3d msg"},
    {FRAME_MSG_PLACE, "OnFramePlace msg"},
    {FRAME_MSG_MEASURE, "OnFrameMeasure msg"},
    {FRAME_MSG_DECODED_TEXT, "OnFrameDecodedText msg"},
    {FRAME_MSG_TIMER, "OnFrameTimer msg"},
    {FRAME_MSG_HIT_TEST_ELEMENT, nullptr},
    {FRAME_MSG_HIT_TEST, nullptr},
    {FRAME_MSG_NC_ELEMENTS, nullptr},
    {FRAME_MSG_MOVE_END, nullptr},
    {FRAME_MSG_SIZE_END, nullptr},
    {FRAME_MSG_GAMEPAD_ACTIVE, nullptr},
    {FRAME_MSG_FOCUS, nullptr},
    {FRAME_MSG_EX + 6, nullptr},  // a control message the class does not keep
};

// Each row must log its handler first and then the older class. A row without a handler must log
// the base line alone, which shows that unhandled messages still travel on.
TEST_F(UiCtlInstanceTest, EachFrameMessageReachesItsHandlerAndThenTheOlderClass) {
    const FrameId id = MakeProbe();
    // One zeroed buffer can stand for every record type because the probe compares addresses and
    // reads no fields.
    u8 record[128] = {};
    u8 outRecord[128] = {};
    for (const DispatchCase& c : DISPATCH) {
        SCOPED_TRACE(c.msgId);
        EXPECT_NE(Send(id, c.msgId, record, outRecord), 0);
        Log want;
        if (c.handler)
            want.push_back(c.handler);
        want.push_back("base " + std::to_string(c.msgId));
        EXPECT_EQ(s_log, want);
        s_log.clear();
    }
    // Enable and show carry their value in place of a record.
    Send(id, FRAME_MSG_ENABLE, (const void*)1, nullptr);
    Send(id, FRAME_MSG_SHOW, (const void*)0, nullptr);
    // 12 and 54 are the numbers of the enable and show messages. The values 1 and 0 come out of
    // the pointer itself, which is why they have a separate check.
    EXPECT_EQ(s_log, (Log{"OnFrameEnable 1", "base 12", "OnFrameShow 0", "base 54"}));
    FrameDestroy(id);
}

TEST_F(UiCtlInstanceTest, OwnMessagesStayWithTheClass) {
    const FrameId id = MakeProbe();
    EXPECT_EQ(Send(id, FRAME_MSG_EX + 5, nullptr, nullptr), 77);
    // There is no "base 90" line: a message the class keeps does not reach the older class.
    EXPECT_EQ(s_log, (Log{"own 90"}));
    FrameDestroy(id);
}

// Checks the lifetime twice: through the frame system, then by calling the procedure directly with
// a header built here, which makes the cell that holds the instance visible.
TEST_F(UiCtlInstanceTest, CreationSetsTheFrameFirstAndDestructionFreesLast) {
    int createParam = 0;
    const FrameId id = FrameCreate(0, 0, 1, &UiCtlInstanceProc<Probe>, &createParam, nullptr);
    // The record is the frame system's; the frame id is there before the
    // first handler. The frame's own notifications (created, destroying) aside.
    std::erase(s_log, "OnFrameNotifySelf other-msg other-out");
    // The flags are 0 because the class came in through FrameCreate and not through FrameSubclass
    // with entry flags.
    EXPECT_EQ(s_log, (Log{"OnFrameCreate other-msg frame " + std::to_string(id), "OnFramePostCreate other-msg flags 0"}));
    s_log.clear();
    FrameDestroy(id);
    std::erase(s_log, "OnFrameNotifySelf other-msg other-out");
    EXPECT_EQ(s_log, (Log{"OnFrameDestroy", "freed"}));

    // By hand, to see the cell: the entry's flags reach the second handler.
    const FrameId base = FrameCreate(0, 0, 2, &BaseProc, nullptr, nullptr);
    void* cell = nullptr;
    // The header's third field points at the cell, where the procedure stores the new instance.
    // 0x1234 takes the place of the entry's flags.
    FrameMsgHdr hdr = {base, FRAME_MSG_CREATE, &cell, 0, 0x1234, 1};
    const FrameMsgCreate create = {&createParam};
    s_log.clear();
    // Set by hand because this call goes round Send; without it the log would say "other-msg".
    s_msg = &create;
    UiCtlInstanceProc<Probe>(&hdr, &create, nullptr);
    ASSERT_TRUE(cell);
    EXPECT_EQ(s_log, (Log{"OnFrameCreate msg frame " + std::to_string(base), "OnFramePostCreate msg flags 4660"}));
    s_log.clear();
    // Only the message id changes, so destruction finds the instance through the same cell.
    hdr.msgId = FRAME_MSG_DESTROY;
    UiCtlInstanceProc<Probe>(&hdr, nullptr, nullptr);
    // The cell must be emptied along with the delete, or it would keep pointing at freed memory.
    EXPECT_EQ(cell, nullptr);
    EXPECT_EQ(s_log, (Log{"OnFrameDestroy", "freed"}));

    // With the cell empty the class messages end at the class: it names no base.
    FrameProc baseProc = nullptr;
    u32 styles = 0, baseFlags = 0;
    void* baseParam = nullptr;
    // The record holds addresses of the locals above, where a class may name what it builds on.
    // baseProc starts null and must still be null afterwards.
    FrameMsgClassCreate classCreate = {0, &styles, nullptr, &baseProc, &baseFlags, &baseParam};
    hdr = {0, FRAME_MSG_CLASS_CREATE, nullptr, 0, 0, 0};
    // The answer must be non-zero even though there is neither a frame nor a cell.
    EXPECT_NE(UiCtlInstanceProc<Probe>(&hdr, &classCreate, nullptr), 0);
    EXPECT_EQ(baseProc, nullptr);
    // The probe was only called by hand and did not join this frame's chain, so the frame goes
    // with BaseProc alone.
    FrameDestroy(base);
}

// Three broken states, three assertions: no cell at all, a cell that is empty, and creation over a
// cell already in use. Each dying call runs in a child process, so the header can be changed and
// used again here.
TEST(UiCtlInstanceDeath, ReadingAnInstanceNeedsACellThatHoldsOne) {
    FrameMsgHdr hdr = {5, FRAME_MSG_EX, nullptr, 0, 0, 0};
    EXPECT_DEATH(UiCtlInstanceGet(&hdr), "hdr.param");
    void* cell = nullptr;
    hdr.param = &cell;
    EXPECT_DEATH(UiCtlInstanceGet(&hdr), "ptr");
    // Any non-null address will do as an occupant, since the assertion must stop the call before
    // it is used.
    cell = &hdr;
    hdr.msgId = FRAME_MSG_CREATE;
    // The pattern is a regular expression, so the star is escaped to match the one in the
    // assertion's text.
    EXPECT_DEATH(UiCtlInstanceProc<Probe>(&hdr, nullptr, nullptr), "!\\*hdr.param");
}

// Only pieces 0, 4 and 8 are filled in: upper left, centre and lower right. Between them they
// cover the start, the middle and the end of the spare room on both axes.
TEST(UiMockBezel, PiecesScaleWithTheFrameAndKeepTheirAnchors) {
    const UiMockBezelPiece pieces[UI_MOCK_BEZEL_PIECES] = {
        {u"a", 100, 50}, {}, {}, {}, {u"e", 200, 100}, {}, {}, {}, {u"i", 100, 50},
    };
    // The design size is 1000 x 500, so the 2000 x 1000 frame used below gives a scale of 2.
    const UiMockDevice device = {u"Test", 1000, 500, 96, 0, 0, pieces};
    struct Case {
        u32 index;
        FrameRect want;
    };
    // A frame twice the design size: pieces twice as large; the +1 of the
    // anchor's spare room keeps the far edges one unit past the frame.
    const Case cases[] = {
        {0, {0, 901, 200, 1001}},
        {4, {800.5f, 400.5f, 1200.5f, 600.5f}},
        {8, {1801, 0, 2001, 100}},
    };
    for (const Case& c : cases) {
        // Piece 0 grows to 200 x 100 and takes all the vertical room, 1000 - 100 + 1 = 901. Piece
        // 4 grows to 400 x 200 and takes half of each: (2000 - 400 + 1) / 2 = 800.5 and (1000 -
        // 200 + 1) / 2 = 400.5. Piece 8 starts at 2000 - 200 + 1 = 1801 and keeps to the bottom.
        const FrameRect r = UiMockBezelPlacePiece(device, c.index, {2000, 1000});
        // All four edges are joined into one string, so a failure shows the whole rectangle at
        // once.
        EXPECT_EQ(frtest::Num(r.left) + " " + frtest::Num(r.bottom) + " " + frtest::Num(r.right) + " " +
                      frtest::Num(r.top),
                  frtest::Num(c.want.left) + " " + frtest::Num(c.want.bottom) + " " + frtest::Num(c.want.right) +
                      " " + frtest::Num(c.want.top))
            << c.index;
    }
}

}  // namespace
