// Creation tests: the frame system with the clock stepped by hand, the
// client fakes reset, the preferences started, and a frame that counts the
// creation's UI messages.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeCharCli.h"
#include "Fakes/FakeComposite.h"
#include "Fakes/FakeItemCli.h"
#include "Fakes/FakeMissionCli.h"
#include "Fakes/FakeNetGameClient.h"
#include "Fakes/FakeText.h"
#include "Ov/Char/Char.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Game/CharCreate/CrContext.h"
#include "TestContext.h"
#include "Tests/Ov/Ui/UiFrameFixture.h"

namespace crtest {

// The creation's UI messages heard, by id.
inline std::map<u32, u32>& Heard() {
    static std::map<u32, u32> s_heard;
    return s_heard;
}

inline int ListenerProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId >= CR_MSG_APPEARANCE && hdr->msgId <= CR_MSG_STATE) {
        ++Heard()[hdr->msgId];
        return 1;
    }
    return FrameDefProc(hdr, msg, out);
}

// The requests that went out to the creation agent, in order.
inline std::vector<std::string> Requests() {
    std::vector<std::string> requests;
    for (const std::string& call : FakeCalls()) {
        if (call.rfind("char profession", 0) == 0 || call.rfind("item slot colour", 0) == 0 ||
            call.rfind("mission create", 0) == 0)
            requests.push_back(call);
    }
    return requests;
}

class CrTest : public UiFrameTest {
protected:
    TestManualClock m_clock;
    void SetUp() override {
        UiFrameTest::SetUp();
        ExeTimeTestStep(10000);
        PrefInitialize();
        FakeCalls().clear();
        FakeTextReset();
        FakeCharCliGet() = {};
        FakeCompositeGet() = {};
        FakeMissionCliGet() = {};
        FakeNetGameClientGet() = {};
        FakeItemCliEquipSlots().clear();
        Heard().clear();
        listener = FrameCreate(0, 0, 90, ListenerProc, nullptr, nullptr);
        for (u32 msgId = CR_MSG_APPEARANCE; msgId <= CR_MSG_STATE; ++msgId)
            FrameRegisterMessage(listener, msgId);
    }
    void TearDown() override {
        FrameDestroy(listener);
        UiFrameTest::TearDown();
    }
    static void Step(u32 ms) { ExeTimeTestStep(ms); }
    // The chapter page asks for its chapter's profession as the frame opens;
    // the server answers.
    static void AnswerProfession(const CrContext& context) {
        const CharUiProfessionMsg answer{FakeCharCliGet().controlledAgent, context.GetProfession(), 0};
        FrameBroadcastMessage(CHAR_UI_PROFESSION, &answer, nullptr);
    }
    FrameId listener = 0;
};

}  // namespace crtest
