// The pregame frame under a test parent that keeps its notifications, on the
// frame system, the graphics front end and the recording back end, with the
// model, composite and network fakes. Tests script the screens' reports by
// notifying the pregame as its children would.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Frame/FrameTimer.h"
#include "Engine/Gr/GrDdi.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeComposite.h"
#include "Fakes/FakeGrDdi.h"
#include "Fakes/FakeItemCli.h"
#include "Fakes/FakeMissionCli.h"
#include "Fakes/FakeModel.h"
#include "Fakes/FakeNetGameClient.h"
#include "Fakes/FakeOsInput.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Char/UiChar.h"
#include "Ov/Ui/Pregame/UiPregame.h"
#include "PreEnvironment.h"
#include "TestContext.h"
#include "Tests/Engine/Event/EvtTestDrive.h"
#include "UiPregameLocal.h"

// A sound's archive name as the sound fake writes it: its characters in hex.
inline std::string SoundName(u32 fileId) {
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(fileId, name);
    char hex[16];
    std::string out;
    for (const wchar* c = name; *c; ++c) {
        std::snprintf(hex, sizeof(hex), "%s%04x", out.empty() ? "" : " ", (unsigned)*c);
        out += hex;
    }
    return out;
}

struct PregameNote {
    u32 code;
    u32 param;
    const void* data;
};

class UiPregameTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeGrDdiReset();
        FakeOsInputInstall();
        FakeModelGet() = {};
        FakeCompositeGet() = {};
        FakeNetGameClientGet() = {};
        // The selection screen opens on an account with no chapter open, so
        // that it waits with its free slots instead of starting creation.
        FakeMissionCliGet() = {};
        FakeMissionCliGet().pveChapterMask = FakeMissionCliGet().pvpChapterMask = 0;
        FakeItemCliItems().clear();
        FakeCalls().clear();
        Notes().clear();
        Log().clear();
        LogAddHandler(OnLog);
        m_prop.Start(PROP_FLAG_INTERACTIVE | TEST_CLOCK_NOW);
        ASSERT_TRUE(EventTestHasContext());
        m_device = GrDeviceCreate(DDI_INTERFACE_NULL, 0, nullptr);
        ASSERT_NE(m_device, nullptr);
        FrameSystemInit(m_device);
        const u32 size[2] = {1280, 720};
        EventTestDispatch(EVENT_SIZE, sizeof(size), size);
        PrefInitialize();
        PrefSetValue(PREF_VALUE_PREGAME_SCENE, 3);
        m_parent = FrameCreate(0, FRAME_STYLE_FILL_PARENT, 1, ParentProc, nullptr, u"Game");
    }
    void TearDown() override {
        FrameSystemShutdown();
        EventTestReleaseGrDevice();
        HandleClose(m_device);
        m_prop.Stop();
        LogRemoveHandler(OnLog);
        FakeOsInputRemove();
        FakeGrDdiReset();
        EXPECT_EQ(UiPregameGet(), nullptr);
        EXPECT_EQ(FakeCompositeLivePlayers(), 0u);
    }

    static std::vector<PregameNote>& Notes() {
        static std::vector<PregameNote> s_notes;
        return s_notes;
    }
    static std::vector<std::string>& Log() {
        static std::vector<std::string> s_log;
        return s_log;
    }
    static void OnLog(int, const wchar* text) { Log().push_back(FakeNarrow(text)); }
    static int ParentProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
        if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY) {
            const auto* notify = (const FrameMsgNotify*)msg;
            Notes().push_back({notify->code, notify->notifyParam, notify->notifyData});
            return 1;
        }
        return FrameDefProc(hdr, msg, out);
    }

    // The pregame at its login (an account name) or at the selection.
    FrameId Create(bool login) {
        m_pregame = FrameCreate(m_parent, FRAME_STYLE_FILL_PARENT, 5, UiPregameProc,
                                login ? (void*)u"demo@orvane.example" : nullptr, u"Pregame");
        // The tests report their own slots in place of the screen's free ones.
        if (!login)
            Notify(PREGAME_CHILD_SELECT, PREGAME_SELECT_NOTIFY_CLEAR_SLOTS);
        return m_pregame;
    }
    UiPregame* P() const { return UiPregameGet(); }
    FrameId Child(u32 code) const { return FrameGetChild(m_pregame, code); }
    int Send(u32 msgId, const void* msg = nullptr, void* out = nullptr) const {
        return FrameSendMessage(m_pregame, msgId, msg, out);
    }
    int Send(u32 msgId, u32 value) const { return Send(msgId, (const void*)(unsigned_ptr)value); }
    // A child's notification as the child sends it.
    void Notify(u32 child, u32 code, u32 param = 0, void* data = nullptr) const {
        ASSERT_TRUE(Child(child)) << "child " << child;
        FrameNotifyParent(Child(child), code, param, data);
    }
    i32 State() const {
        i32 state = -1;
        Send(PREGAME_MSG_GET_STATE, nullptr, &state);
        return state;
    }
    // A frame-system message as the frame system delivers it to the pregame's class.
    void Deliver(u32 msgId, const void* msg) const {
        const FrameMsgHdr hdr{m_pregame, msgId, nullptr, 0, 0, 0};
        UiPregameProc(&hdr, msg, nullptr);
    }
    void Prepare(float seconds) const {
        const FrameMsgPrepare prepare{seconds};
        Deliver(FRAME_MSG_PREPARE, &prepare);
    }
    void Timer(i32 code) const {
        const FrameMsgTimer timer{code, 1.0f};
        Deliver(FRAME_MSG_TIMER, &timer);
    }
    // A character of the list with its summary bytes.
    static CharacterInfo Character(const char16_t* name, const UiChSummary& summary) {
        CharacterInfo character = {};
        StrCopy(character.characterName, name, arrsize(character.characterName));
        std::vector<u8> bytes;
        summary.Encode(&bytes);
        character.summaryBytes = (u32)bytes.size();
        std::copy(bytes.begin(), bytes.end(), character.summary);
        return character;
    }
    // The selection's report of a slot: its character and a model of its own,
    // which the pregame holds a reference on; null for an empty slot.
    void AddSlot(const CharacterInfo* character) {
        UiChModel* model = character ? new UiChModel : nullptr;
        PregameSlotAdd add{character, model};
        Notify(PREGAME_CHILD_SELECT, PREGAME_SELECT_NOTIFY_ADD_SLOT, 0, &add);
        if (model)
            model->Release();
    }

    TestContext m_prop;
    HGrDevice m_device = nullptr;
    FrameId m_parent = 0;
    FrameId m_pregame = 0;
};
