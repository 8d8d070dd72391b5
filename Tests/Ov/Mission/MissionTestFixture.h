// A mission client on the test thread: its own property and event context on
// a stepped clock, an archive in memory, the neighbours' fakes, the UI
// messages of the map road as text lines and the messages it sends as words.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlProp.h"
#include "Engine/Event/EvtTestDrive.h"
#include "Engine/Frame/FrUiMsgLog.h"
#include "Fakes/FakeArchive.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeGuildCli.h"
#include "Fakes/FakeConstTables.h"
#include "Fakes/FakeMap.h"
#include "Fakes/FakeNetGameClient.h"
#include "MissionContext.h"
#include "Net/Msg/MsgTestPipe.h"
#include "Ov/Mission/MissionMsgTable.h"
#include "Ov/Pref/Pref.h"
#include "TestContext.h"

namespace mission_test {

using Lines = std::vector<std::string>;
using Words = std::vector<std::vector<u32>>;

// What the send wrapper caught, a message a row of words.
inline Words& Sent() {
    // A static inside an inline function gives one shared list to all sources that include the
    // header. It outlives a test, so SetUp clears it.
    static Words s_sent;
    return s_sent;
}

// The map load's answer that the UI gives (nonzero: loaded).
inline u32& LoadResult() {
    // Returned by reference so that a test can assign another answer; SetUp puts it back to 1.
    static u32 s_result = 1;
    return s_result;
}

// Besides making the log line, this plays the UI's part: for the map prepare message it writes the
// load answer through m->result. That message must therefore stay in the id list of SetUp, or
// nobody here answers it.
inline std::string Format(u32 msgId, const void* msg) {
    const std::string head = fr_test::UiLogHead(msgId);
    switch (msgId) {
        case MISSION_UI_MAP_PREPARE: {
            const auto* m = (const MissionUiMapPrepare*)msg;
            *m->result = LoadResult();
            // snprintf cuts the text at 159 characters, so a very long file name shortens the line
            // but cannot overrun the buffer.
            char text[160];
            std::snprintf(text, sizeof(text), " %s map %u kind %u at %g,%g angle %.4f load %u",
                          fr_test::Narrow(m->mapFileName).c_str(), m->mapId, m->mapKind, m->x, m->y, m->angle,
                          m->loadValue);
            return head + text;
        }
        // The last argument is the number of words printed, so it must not exceed the words that
        // the message holds.
        case MISSION_UI_CONNECT_RESULT: return fr_test::UiLogWords(msgId, msg, 8);
        case MISSION_UI_MAP_LOAD_START:
        case MISSION_UI_SUMMARY_UPLOAD: return fr_test::UiLogWords(msgId, msg, 3);
        case MISSION_UI_FLAG_PAIR: return fr_test::UiLogWords(msgId, msg, 2);
        case MISSION_UI_GAME_LEFT:
        case MISSION_UI_CREATE_VALUE:
        case MISSION_UI_DISTRICT:
        case MISSION_UI_CHAR_CREATE_FAILED: return fr_test::UiLogWords(msgId, msg, 1);
        // msg points to the text pointer, not to the text, hence the extra dereference.
        case MISSION_UI_INFO: return head + " \"" + fr_test::Narrow(*(const wchar* const*)msg) + "\"";
        case MISSION_UI_CHAR_CREATED: return head + " count " + std::to_string(((const MissionUiCharCreated*)msg)->summaryBytes);
        // Messages such as MISSION_UI_CHAR_CREATE_READY are logged by their head alone.
        default: return head;
    }
}

inline Lines& LogLines() {
    static Lines s_lines;
    return s_lines;
}

// A plain function, so that TearDown can remove the same handler that SetUp added.
inline void OnLog(int, const wchar* text) {
    LogLines().push_back(fr_test::Narrow(text));
}

// A received message by its handler, as the channel would hand it over.
inline void Receive(const MsgTestRecord& fields, u32 msgId) {
    // The fields come without their id; it is put in front here because handlers expect it as the
    // first word. The msgId must lie in the range of the handler table, since the index is simply
    // its distance from MISSION_MSG_RECV_FIRST.
    MsgTestRecord record;
    record.Dword(msgId).Raw(fields.bytes.data(), fields.Size());
    record.Zeros(64);  // room that the handler never reads
    g_missionMsgHandlers[msgId - MISSION_MSG_RECV_FIRST]((const u32*)record.bytes.data(), nullptr);
}

// Each value becomes a full 32-bit word, so this suits messages without text or raw bytes.
inline void ReceiveWords(u32 msgId, std::initializer_list<u32> words) {
    MsgTestRecord record;
    for (u32 word : words)
        record.Dword(word);
    Receive(record, msgId);
}

class MissionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The archive is emptied before it is opened, so no resume file is left from an earlier
        // test.
        FakeArchiveReset();
        u32 error = 0;
        m_archive = FileArchiveOpen(u"/data/Ov.dat", FILE_OPEN_READ | FILE_OPEN_WRITE, &error, nullptr);
        // A failed ASSERT here leaves SetUp, and gtest then skips the test body.
        ASSERT_TRUE(m_archive);
        FileArchiveSetDefault(m_archive);
        // Comes before the calls that use the context, such as PrefInitialize and
        // MissionCliGetContext; the next line checks that it also brought an event context for the
        // Post helpers.
        m_props.Start(PROP_FLAG_INTERACTIVE | TEST_MANUAL_CLOCK | TEST_CLOCK_NOW);
        ASSERT_TRUE(EventTestHasContext());
        PrefInitialize();
        FakeNetGameClientGet() = {};
        // Only the address of m_conn matters here: it gives the client a connection that is not
        // null.
        FakeNetGameClientGet().gameConn = (MsgConn*)&m_conn;
        FakeMapGet() = {};
        FakeConstMaps().clear();
        FakeCalls().clear();
        FakeGuildCliGet() = {};
        Sent().clear();
        LoadResult() = 1;
        LogLines().clear();
        LogAddHandler(OnLog);
        static constexpr u32 IDS[] = {
            MISSION_UI_CHAPTER_MASKS, MISSION_UI_PLAYER_FLAGS, MISSION_UI_MAP_PREPARE, MISSION_UI_CREATE_VALUE,
            MISSION_UI_FLAG_PAIR,     MISSION_UI_SUMMARY_UPLOAD, MISSION_UI_INFO,      MISSION_UI_DISTRICT,
            MISSION_UI_GAME_LEFT,     MISSION_UI_MAP_LOAD_START, MISSION_UI_CONNECT_RESULT,
            MISSION_UI_CHAR_CREATE_READY, MISSION_UI_CHAR_CREATED, MISSION_UI_CHAR_CREATE_FAILED,
        };
        fr_test::UiLogStart(IDS, arrsize(IDS), Format);
        // Fetched anew for each test, after m_props has started; the pointer is not meant to be
        // kept past TearDown.
        m_context = MissionCliGetContext();
        MissionCliRegisterNetHandler();
    }
    void TearDown() override {
        // Leaving comes first, while the log, the UI log, the context and the archive are still
        // there for it to use.
        MissionCliLeaveGame();
        LogRemoveHandler(OnLog);
        fr_test::UiLogStop();
        m_props.Stop();
        FakeNetGameClientGet() = {};
        // The default is cleared before the handle is closed, so it never names a closed archive.
        FileArchiveSetDefault(nullptr);
        HandleClose(m_archive);
    }

    ExeFileArchive* Container() { return (ExeFileArchive*)FileGetContainer(m_archive); }
    bool HasResumeFile() { return FakeArchiveHas(Container(), MISSION_RESUME_FILE_ID, 0); }
    std::string ResumeFile() { return FakeArchiveData(Container(), MISSION_RESUME_FILE_ID, 0); }

    // A map of that type in the constant tables.
    static void SetMapType(u32 mapId, u32 type) {
        // The other words of the map are zero, and a second call for the same map replaces its
        // whole entry.
        MissionClientData data{};
        data.words[CONST_MISSION_WORD_TYPE] = type;
        FakeConstMaps()[mapId] = data;
    }

    // The event's field names differ from the parameters: gameType travels in replyValue, mapId in
    // replyCount and extraValue in second.
    static void PostPlay(u32 result, u32 gameType, u32 mapId, u32 addressWord = 0x0100007F, u32 extraValue = 0) {
        NetPlayEvent play{};
        play.result = result;
        play.replyValue = gameType;
        play.replyCount = mapId;
        play.second = extraValue;
        // Copies the word as it lies in memory, low byte first on a little-endian machine.
        std::memcpy(play.address, &addressWord, sizeof(addressWord));
        play.replyWord = 55;
        EventTestPost(NET_EVENT_PLAY, &play, sizeof(play));
    }
    static void PostConnect(u32 result) {
        NetGameConnectEvent connect{};
        connect.result = result;
        EventTestPost(NET_EVENT_GAME_CONNECT, &connect, sizeof(connect));
    }
    static void PostLost(u32 reason) { EventTestPost(NET_EVENT_GAME_LOST, &reason, sizeof(reason)); }
    // The map information of 0x199: player 9 on the map, district 4, language 2.
    static void MapInfo(u32 mapId, u32 kind, u32 observing = 0) {
        ReceiveWords(MISSION_RECV_MAP_INFO, {9, mapId, kind, 4, 2, observing});
    }
    // A connected player on map 1, an outpost, with its ready message sent.
    void EnterOutpost() {
        // The type goes into the tables before the redirect names the map. The steps then follow
        // the order of a real entry: redirect, play reply, connection, map information. Result 0
        // means success in both posted events, and map 1 must be the same in all of them.
        SetMapType(1, 2);
        MissionCliRedirect(1, 1, -3, 0, 0xFFFFFFFF);
        PostPlay(0, 1, 1);
        PostConnect(0);
        MapInfo(1, MISSION_MAP_OUTPOST);
    }

    TestContext m_props;
    HArchive m_archive = nullptr;
    MissionCliContext* m_context = nullptr;
    u32 m_conn = 0;
};

}  // namespace mission_test
