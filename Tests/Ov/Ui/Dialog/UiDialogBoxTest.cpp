// The error and net-wait boxes on the whole frame system: which box a code
// gets, what its buttons tell the parent, and the wait box's delay on the
// stepped clock.
#include <gtest/gtest.h>

#include <vector>

#include "Base/Rtl/RtlTime.h"
#include "Engine/Dialog/Dialog.h"
#include "Engine/Event/Event.h"
#include "Fakes/FakeNetGameClient.h"
#include "Fakes/FakeUi.h"
#include "FrInputFixture.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Dialog/UiDialog.h"

namespace {

constexpr u32 WAIT_CODE = 9;
constexpr u32 TRANSACTION = 5;

struct Notified {
    u32 child, code;
};
std::vector<Notified> s_notified;

// A screen that waits on a request.
int ScreenProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY) {
        const auto& notify = *(const FrameMsgNotify*)msg;
        if (notify.code != FRAME_NOTIFY_CREATED && notify.code != FRAME_NOTIFY_DESTROYING)
            s_notified.push_back({notify.controlId, notify.code});
        UiNetWaitOnNotify(notify, WAIT_CODE, TRANSACTION);
        return 1;
    }
    return FrameDefProc(hdr, msg, out);
}

class UiDialogBox : public frtest::FrInput {
protected:
    void SetUp() override {
        FrInput::SetUp();
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
        PrefInitialize();
        s_notified.clear();
        FakeNetGameClientGet() = {};
        FakeUiGet().urlsOpened.clear();
        screen = MakeAt(ScreenProc, 0, {0, 0, 400, 300});
    }
    // A frame of the event loop on the stepped clock: the timers run.
    void Step(u32 ms) {
        ExeTimeTestStep(ms);
        EventTestDispatch(EVENT_TICK, sizeof(ms), &ms);
        EventTestDispatch(EVENT_FRAME, sizeof(ms), &ms, m_frameData);
    }
    FrameId screen = 0;
    u8 m_frameData[8] = {};
};

TEST_F(UiDialogBox, WaitBoxStaysHiddenForThreeSeconds) {
    const FrameId box = FrameCreate(screen, 0, WAIT_CODE, DlgNetCancelProc, nullptr, nullptr);
    ASSERT_TRUE(box);
    EXPECT_TRUE(FrameHasClass(box, UiCtlDlgProc));
    for (int i = 0; i < 29; ++i)
        Step(100);
    EXPECT_FALSE(FrameIsShown(box)) << "a request answered within 3 s never shows it";
    Step(100);
    Step(100);
    EXPECT_TRUE(FrameIsShown(box));
}

TEST_F(UiDialogBox, WaitBoxCancelCancelsTheTransaction) {
    const FrameId box = FrameCreate(screen, 0, WAIT_CODE, DlgNetCancelProc, nullptr, nullptr);
    FrameNotifyParent(box, DLG_MSG_NOTIFY_CANCEL, 0, nullptr);
    EXPECT_FALSE(FrameIsValid(box));
    EXPECT_EQ(FakeNetGameClientGet().cancels, std::vector<u32>{TRANSACTION});
    // Another child's 8 is not the wait box's.
    const FrameId other = FrameCreate(screen, 0, WAIT_CODE + 1, DlgNetCancelProc, nullptr, nullptr);
    FrameNotifyParent(other, DLG_MSG_NOTIFY_CANCEL, 0, nullptr);
    EXPECT_TRUE(FrameIsValid(other));
    EXPECT_EQ(FakeNetGameClientGet().cancels.size(), 1u);
}

TEST_F(UiDialogBox, ButtonsTellTheParent) {
    struct Case {
        const char* what;
        u32 code;  // the error code; 0 for a ready text
        u32 button;
        u32 parentCode;
    };
    const Case cases[] = {
        {"text box OK", 0, DLG_MSG_NOTIFY_ACCEPT, UI_ERROR_NOTIFY_CLOSED},
        {"code box OK", 5, DLG_MSG_NOTIFY_ACCEPT, UI_ERROR_NOTIFY_CLOSED},
        {"yes", UI_ERROR_CODE_YES_NO, DLG_MSG_NOTIFY_ACCEPT, UI_ERROR_NOTIFY_YES},
        {"no", UI_ERROR_CODE_YES_NO, DLG_MSG_NOTIFY_CANCEL, UI_ERROR_NOTIFY_CLOSED},
        {"restart declined", UI_ERROR_CODE_RESTART, DLG_MSG_NOTIFY_CANCEL, UI_ERROR_NOTIFY_CLOSED},
    };
    for (const Case& c : cases) {
        s_notified.clear();
        const FrameId box = c.code ? UiErrorCreateCodeTextFrame(screen, 4, c.code)
                                   : UiErrorCreateTextFrame(screen, 4, TextFromId(1272), false, false);
        const FrameId msgBox = FrameGetChild(box, 0);
        ASSERT_TRUE(msgBox) << c.what;
        EXPECT_TRUE(FrameHasClass(msgBox, UiCtlMsgBoxProc)) << c.what;
        // The engine box's text and buttons wear the game's look.
        EXPECT_TRUE(FrameHasClass(FrameGetChild(msgBox, DLG_MSG_CHILD_TEXT), UiCtlScrollViewProc)) << c.what;
        EXPECT_TRUE(FrameHasClass(FrameGetChild(msgBox, DLG_MSG_CHILD_BTN_ACCEPT), UiCtlBtnProc)) << c.what;
        FrameNotifyParent(msgBox, c.button, 0, nullptr);
        EXPECT_FALSE(FrameIsValid(box)) << c.what;
        ASSERT_EQ(s_notified.size(), 1u) << c.what;
        EXPECT_EQ(s_notified[0].child, 4u) << c.what;
        EXPECT_EQ(s_notified[0].code, c.parentCode) << c.what;
    }
}

// The test program has no signature beside it, so the restart is refused:
// the box goes without a word to the parent and the loop runs on.
TEST_F(UiDialogBox, RestartThatCannotStartKeepsRunning) {
    s_notified.clear();
    const FrameId box = UiErrorCreateCodeTextFrame(screen, 4, UI_ERROR_CODE_RESTART);
    ASSERT_TRUE(FrameHasClass(box, UiErrorRestartProc));
    FrameNotifyParent(FrameGetChild(box, 0), DLG_MSG_NOTIFY_ACCEPT, 0, nullptr);
    EXPECT_FALSE(FrameIsValid(box));
    EXPECT_TRUE(s_notified.empty());
    EXPECT_FALSE(EventIsQuitting());
}

TEST_F(UiDialogBox, LinksOpenTheirPages) {
    const FrameId box = UiErrorCreateTextFrame(screen, 4, TextFromId(1272), true, true);
    const FrameId msgBox = FrameGetChild(box, 0);
    for (const u32 link : {0u, 1u, 3u, 9u, 10u})
        FrameNotifyParent(msgBox, DLG_MSG_NOTIFY_LINK, link, nullptr);
    EXPECT_EQ(FakeUiGet().urlsOpened, (std::vector<u32>{17, 37, 12}));
    EXPECT_TRUE(FrameIsValid(box)) << "a link leaves the box open";
}

}  // namespace
