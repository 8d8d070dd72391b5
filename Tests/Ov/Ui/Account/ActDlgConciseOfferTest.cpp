// The offer of concise skill texts under a parent that stands for the game
// screen: what it shows, what each answer stores and tells, and its size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ActTestInput.h"
#include "Base/Rtl/RtlTime.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeText.h"
#include "FrInputFixture.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Account/UiAccount.h"
#include "Ov/Ui/Controls/UiControls.h"

namespace {

// Filled by GameProc, a plain function with no access to the fixture, hence the file scope. SetUp
// empties it for each test, and the answer test empties it again for each case.
std::vector<u32> s_codes;

int GameProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY) {
        const auto& notify = *(const FrameMsgNotify*)msg;
        // Only codes from FRAME_NOTIFY_EX up, sent by control 7, the id Open gives the offer, are
        // kept. That lets a test compare the whole list with the one code it expects.
        if (notify.code >= FRAME_NOTIFY_EX && notify.controlId == 7)
            s_codes.push_back(notify.code);
        return 1;
    }
    return FrameDefProc(hdr, msg, out);
}

class ActConciseOffer : public frtest::FrInput {
protected:
    void SetUp() override {
        FrInput::SetUp();
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
        PrefInitialize();
        s_codes.clear();
        FakeCalls().clear();
        FakeTextReset();
        game = MakeAt(GameProc, 0, {0, 0, 800, 600});
    }
    // The offer flag is set to 1 first, so a 0 read after a press shows that the answer cleared
    // it.
    FrameId Open() {
        PrefSetFlag(ACT_PREF_FLAG_CONCISE_OFFER, 1);
        return FrameCreate(game, 0, 7, ActDlgConciseSkillTextOfferProc, nullptr, nullptr);
    }
    FrameId game = 0;
};

TEST_F(ActConciseOffer, ShowsTheExampleSkillBothWays) {
    const FrameId offer = Open();
    for (u32 child : {ACT_CONCISE_CHILD_USE, ACT_CONCISE_CHILD_KEEP, ACT_CONCISE_CHILD_INTRO,
                      ACT_CONCISE_CHILD_CONCISE, ACT_CONCISE_CHILD_FULL})
        EXPECT_TRUE(FrameGetChild(offer, child)) << child;
    // The whole call list is compared, so a third call or the opposite order fails too.
    EXPECT_EQ(FakeCalls(), (std::vector<std::string>{"GmApiGetSkillDescription 345 1",
                                                     "GmApiGetSkillDescription 345 0"}));
    FrameDestroy(offer);
}

TEST_F(ActConciseOffer, EitherAnswerStoresTheChoiceAndAsksOnce) {
    struct Case {
        u32 button, concise, code;
    };
    for (const Case c : {Case{ACT_CONCISE_CHILD_USE, 1, ACT_CONCISE_NOTIFY_CONCISE},
                         Case{ACT_CONCISE_CHILD_KEEP, 0, ACT_CONCISE_NOTIFY_FULL}}) {
        s_codes.clear();
        // The preference starts at the opposite of the expected value: for ACT_CONCISE_CHILD_USE
        // it is 0 and must become 1. An answer that stored nothing would fail.
        PrefSetFlag(ACT_PREF_FLAG_CONCISE_TEXT, !c.concise);
        const FrameId offer = Open();
        acttest::Press(offer, c.button);
        EXPECT_EQ(PrefGetFlag(ACT_PREF_FLAG_CONCISE_TEXT), c.concise) << c.button;
        EXPECT_EQ(PrefGetFlag(ACT_PREF_FLAG_CONCISE_OFFER), 0u) << c.button;
        EXPECT_EQ(s_codes, std::vector<u32>{c.code});
        // GameProc only records the code, so the offer has to close itself; hence no FrameDestroy
        // here.
        EXPECT_FALSE(FrameIsValid(offer)) << "closed after the answer";
    }
}

// A parent that closes the offer as it hears the answer: the offer does not
// touch itself afterwards.
int ClosingProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY) {
        const auto& notify = *(const FrameMsgNotify*)msg;
        // The frame is destroyed while its own notification is still being handled, so control
        // returns to the sender after its frame is gone.
        if (notify.code >= FRAME_NOTIFY_EX && notify.controlId == 7)
            FrameDestroy(notify.frameId);
        return 1;
    }
    return FrameDefProc(hdr, msg, out);
}

TEST_F(ActConciseOffer, ParentClosingItFirst) {
    const FrameId parent = MakeAt(ClosingProc, 0, {0, 0, 800, 600});
    const FrameId offer = FrameCreate(parent, 0, 7, ActDlgConciseSkillTextOfferProc, nullptr, nullptr);
    acttest::Press(offer, ACT_CONCISE_CHILD_KEEP);
    EXPECT_FALSE(FrameIsValid(offer));
    EXPECT_EQ(PrefGetFlag(ACT_PREF_FLAG_CONCISE_OFFER), 0u);
}

TEST_F(ActConciseOffer, AtLeast400Wide) {
    const FrameId offer = Open();
    // The offer is measured without being placed, so the width comes from the offer and not from
    // the parent's 800 by 600.
    const FramePoint size = FrameMeasureUnbounded(offer);
    EXPECT_GE(size.x, ACT_CONCISE_MIN_WIDTH);
    EXPECT_GT(size.y, 0);
    FrameDestroy(offer);
}

}  // namespace
