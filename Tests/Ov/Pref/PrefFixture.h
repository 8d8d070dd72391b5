// A store on the test thread's own event context with the frame system up, a
// frame that logs the preference messages, and the fakes of the archive and
// the blob senders.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Frame/FrameTree.h"
#include "Fakes/FakeArchive.h"
#include "Fakes/FakeCharCli.h"
#include "Fakes/FakeGrDevice.h"
#include "Fakes/FakeNetGameClient.h"
#include "Ov/Param/Param.h"
#include "Ov/Pref/Pref.h"
#include "PrefInt.h"
#include "TestContext.h"
#include "Tests/Engine/Event/EvtTestDrive.h"

namespace preftest {

// "E pref index", "F pref word", "V pref value", "W pref flags".
inline std::vector<std::string>& Messages() {
    // A static local of an inline function is one object for the whole program, so the listener
    // and the tests share this log even across source files.
    static std::vector<std::string> s_messages;
    return s_messages;
}

// Picks the letter by the distance from the first message id, so the four ids must stay
// consecutive in the order enum, flag, value, window. Messages outside that range are ignored.
inline int Listener(const FrameMsgHdr* hdr, const void* msg, void*) {
    if (hdr->msgId < PREF_UI_MSG_ENUM || hdr->msgId > PREF_UI_MSG_WINDOW)
        return 0;
    const char* kinds = "EFVW";
    const u32 pref = ((const PrefUiMsg*)msg)->pref;
    // A window message carries a pointer to the window, and just its flags are logged. Two moves
    // of the same window therefore give equal lines.
    const u32 word = hdr->msgId == PREF_UI_MSG_WINDOW ? ((const PrefUiMsgWindow*)msg)->window->flags
                                                      : ((const PrefUiMsg*)msg)->value;
    Messages().push_back(std::string(1, kinds[hdr->msgId - PREF_UI_MSG_ENUM]) + " " + std::to_string(pref) + " " +
                         std::to_string(word));
    return 0;
}

class PrefTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeGrDeviceReset();
        FakeNetGameClientGet() = {};
        FakeCharCliGet() = {};
        PrefSetCharacterSender(CharCliSendPrefData);
        FakeArchiveReset();
        // Tests may set these options and TearDown leaves them alone, so they are cleared here
        // before a store can start with them.
        ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 0);
        ParamSetFlag(PARAM_FLAG_UISIZENORMAL, 0);
        u32 error = 0;
        m_archive = FileArchiveOpen(u"/data/Ov.dat", FILE_OPEN_READ | FILE_OPEN_WRITE, &error, nullptr);
        ASSERT_TRUE(m_archive);
        // The default archive is set before the property context starts, in keeping with
        // SetDefaultArchive below, which has to step out of the context to do it.
        FileArchiveSetDefault(m_archive);
        m_prop.Start(PROP_FLAG_INTERACTIVE);
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());  // as the context's start does
        FrameSystemInit(FakeGrDeviceHandle());
        // The listener needs the frame system, and it has to be registered before a test starts
        // the store, or the messages of its changes would be missed.
        const FrameId listener = FrameCreate(0, 0, 0, Listener, nullptr, nullptr);
        for (u32 msg = PREF_UI_MSG_ENUM; msg <= PREF_UI_MSG_WINDOW; ++msg)
            FrameRegisterMessage(listener, msg);
        Messages().clear();
    }
    void TearDown() override {
        // The store goes first, while the frames, the context and the archive it uses are still
        // there. Some tests have already reset it themselves, so a second reset must do no harm.
        IPrefTestReset();
        FrameSystemShutdown();
        EventTestReleaseGrDevice();
        m_prop.Stop();
        HandleClose(m_archive);
        FakeArchiveReset();
        Messages().clear();
    }
    // The store started, its start's messages forgotten.
    void Init() {
        PrefInitialize();
        Messages().clear();
    }
    // Hands over the log and leaves it empty, so the next call returns just what came after this
    // one.
    static std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(Messages());
        return out;
    }
    // The file layer sets it outside any property context.
    void SetDefaultArchive(HArchive archive) {
        // The test's own context has to be put back afterwards, since the store and the frames are
        // reached through it.
        PropContextSet(nullptr);
        FileArchiveSetDefault(archive);
        PropContextSet(m_prop.Get());
    }
    ExeFileArchive* Container() { return (ExeFileArchive*)FileGetContainer(m_archive); }
    std::string LocalFile() { return FakeArchiveData(Container(), PREF_LOCAL_FILE_ID, 0); }
    void PutLocalFile(const std::u16string& text) {
        // The file is UTF-16 with its byte order mark, low byte first: 'V' becomes 56 00.
        std::string bytes = "\xFF\xFE";
        for (char16_t c : text)
            bytes += std::string{(char)(c & 0xFF), (char)(c >> 8)};
        FakeArchivePut(Container(), PREF_LOCAL_FILE_ID, 0, bytes);
    }

    HArchive m_archive = nullptr;
    TestContext m_prop;
};

using Bytes = std::vector<u8>;

// Built from a range, not from a C string, so zero bytes inside a blob are kept and compared too.
inline std::string Str(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace preftest
