/*
 * Brings the client's transaction, auth and game layers up before each test and takes them down
 * afterwards, with no socket involved: connections come from calling the layers' connection
 * handlers with hand-built events, and server messages from passing decoded records to the receive
 * handlers. Net events and log lines collect in process-wide lists that SetUp empties, so a test
 * reads only its own. SetUp has to run before the other helpers, and the game connection lives in
 * one static slot that GameConnected fills and GameClosed empties.
 */
#include "GcTestFixture.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "Base/Os/OsAddr.h"
#include "Base/Rtl/RtlLog.h"
#include "GcGameCmd.h"
#include "Net/Msg/Msg.h"

std::vector<NetEvent>& GcFixture::Events() {
    static std::vector<NetEvent> s_events;
    return s_events;
}

namespace {

std::vector<std::u16string>& Logs() {
    static std::vector<std::u16string> s_logs;
    return s_logs;
}

void OnLog(int, const wchar* text) {
    Logs().emplace_back(text);
}

}  // namespace

bool GcFixture::Logged(const std::u16string& part) {
    for (const std::u16string& line : Logs()) {
        if (line.find(part) != std::u16string::npos)
            return true;
    }
    return false;
}

std::vector<u32> GcFixture::EventTypes() const {
    std::vector<u32> types;
    for (const NetEvent& event : Events())
        types.push_back(event.type);
    return types;
}

void GcFixture::SetUp() {
    static bool s_logging;
    // TearDown leaves the log handler in place, so one registration serves all later tests.
    if (!s_logging) {
        LogAddHandler(OnLog);
        s_logging = true;
    }
    Logs().clear();
    Events().clear();
    GcNetSetEventProc([](u32 type, const void* data, u32 bytes) {
        // An event without data is stored as an empty string whatever its byte count, and As()
        // then returns a zeroed value.
        Events().push_back({type, std::string((const char*)data, data ? bytes : 0)});
    });
    FakeArchiveReset();
    u32 error = 0;
    m_archive = FileArchiveOpen(u"/data/Ov.dat", FILE_OPEN_READ | FILE_OPEN_WRITE, &error, nullptr);
    ASSERT_TRUE(m_archive);
    FileArchiveSetDefault(m_archive);
    GcAccountClear();
    GcTransInitialize(nullptr);
    GcAuthCmdInitialize();
    GcGameCmdInitialize();
    GcAuthCmdSetComputerName(u"host-a");
    // The auth server's name is selected once, as the net start does, and
    // looked up in an empty hosts file: nothing is found.
    static bool s_selected;
    if (!s_selected) {
        static std::u16string s_hosts;
        // The process id keeps test programs running side by side from sharing a hosts file. The
        // name is static so that the pointer handed over stays valid.
        const std::string path = std::string(std::getenv("OV_TEST_ROOT")) + "/hosts" + std::to_string(getpid());
        std::fclose(std::fopen(path.c_str(), "w"));
        s_hosts.assign(path.begin(), path.end());
        AddrLookupTestSetHostsFile(s_hosts.c_str());
        GcAuthCmdReselect(GC_CONN_LOOKUP_AUTH);
        s_selected = true;
    }
    WaitLookupIdle();
    ResetGameLayer();
}

void GcFixture::WaitLookupIdle() {
    for (int i = 0; i < 5000 && GcConnQueryError() == GC_CONN_QUERY_PENDING; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_NE(GcConnQueryError(), GC_CONN_QUERY_PENDING);
}

void GcFixture::TearDown() {
    GcTransShutdown();
    GcAuthCmdReset();
    GcAuthCmdShutdown();
    GameClosed();
    GcGameCmdShutdown();
    // The event callback goes only after the layers are shut down, so events they raise on the way
    // still have a receiver. The default archive is likewise cleared before its handle is closed.
    GcNetSetEventProc(nullptr);
    FileArchiveSetDefault(nullptr);
    HandleClose(m_archive);
}

GcAuthConn* GcFixture::Activate(u32 key) {
    GcConnConnectedEvent connected{};
    connected.key = key;
    connected.protocol = GC_CONN_PROTOCOL_AUTH;
    m_slot = nullptr;
    EXPECT_TRUE(GcAuthCmdOnConnection(GC_CONN_CODE_CONNECTED, nullptr, sizeof(connected), &connected, &m_slot));
    auto* conn = (GcAuthConn*)m_slot;
    const S2cTransWord ready{S2C_READY, 0x1234, 7};
    // m_conn is not set yet, so the connection is passed explicitly; later Deliver calls can leave
    // it out.
    Deliver(ready, conn);
    m_conn = conn;
    return conn;
}

void* GcFixture::s_gameSlot;

void GcFixture::GameLost() {
    ASSERT_TRUE(s_gameSlot);
    // The slot is not cleared here, so that GameClosed can still deliver the close code that
    // follows a disconnect.
    EXPECT_FALSE(GcGameCmdOnConnection(GC_CONN_CODE_DISCONNECTED, nullptr, 0, nullptr, &s_gameSlot));
}

void GcFixture::GameConnected() {
    GameClosed();
    GcConnConnectedEvent connected{};
    connected.key = GAME_CONN_KEY;
    connected.protocol = GC_CONN_PROTOCOL_GAME;
    s_gameSlot = nullptr;
    ASSERT_TRUE(GcGameCmdOnConnection(GC_CONN_CODE_CONNECTED, nullptr, sizeof(connected), &connected, &s_gameSlot));
}

void GcFixture::GameClosed() {
    if (!s_gameSlot)
        return;
    EXPECT_FALSE(GcGameCmdOnConnection(GC_CONN_CODE_CLOSED, nullptr, 0, nullptr, &s_gameSlot));
    s_gameSlot = nullptr;
}

void GcFixture::ResetGameLayer() {
    GameClosed();
    GcGameCmdTestReset();
    ASSERT_EQ(GcGameCmdGetError(), (u32)GC_GAME_ERR_NONE);
    ASSERT_FALSE(GcGameCmdIsConnecting());
}

void GcFixture::GameServerError(u32 code) {
    const u32 record[2] = {GC_GAME_S2C_ERROR, code};
    u32 maxBytes = 0;
    MsgChannel* channel = MsgChannelAcquire(MSG_CHANNEL_GAME, &maxBytes);
    ASSERT_TRUE(channel);
    const MsgRecvDef* def = MsgChannelGetRecvDef(channel, GC_GAME_S2C_ERROR);
    EXPECT_TRUE(def && def->dispatch(record, nullptr));
    MsgChannelRelease(channel);
}
