#include "GcTestFixture.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "Base/Os/OsAddr.h"
#include "GcGameCmd.h"

// ---------------------------------------------------------------------------
// Test double of the game server's layer (its few calls that transactions
// make), until the real one is merged.
// ---------------------------------------------------------------------------
GameCmdScript& GameCmd() {
    static GameCmdScript s_script;
    return s_script;
}
u32 GcGameCmdGetError() {
    return GameCmd().error;
}
void GcGameCmdClose(bool immediate) {
    GameCmd().closes.push_back(immediate ? 1 : 0);
}
void GcGameCmdConnect(u32 transId, const ExeAddress&, u32, const void*) {
    ++GameCmd().connects;
    GameCmd().connectTransId = transId;
    GameCmd().connecting = true;
}
bool GcGameCmdIsConnecting() {
    return GameCmd().connecting;
}
void GcGameCmdClearLatency() {}
// ---------------------------------------------------------------------------

std::vector<NetEvent>& GcFixture::Events() {
    static std::vector<NetEvent> s_events;
    return s_events;
}

std::vector<u32> GcFixture::EventTypes() const {
    std::vector<u32> types;
    for (const NetEvent& event : Events())
        types.push_back(event.type);
    return types;
}

void GcFixture::SetUp() {
    GameCmd() = {};
    Events().clear();
    GcNetSetEventProc([](u32 type, const void* data, u32 bytes) {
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
    GcAuthCmdSetComputerName(u"host-a");
    // The auth server's name is selected once, as the net start does, and
    // looked up in an empty hosts file: nothing is found.
    static bool s_selected;
    if (!s_selected) {
        static std::u16string s_hosts;
        const std::string path = std::string(std::getenv("OV_TEST_ROOT")) + "/hosts" + std::to_string(getpid());
        std::fclose(std::fopen(path.c_str(), "w"));
        s_hosts.assign(path.begin(), path.end());
        AddrLookupTestSetHostsFile(s_hosts.c_str());
        GcAuthCmdReselect(GC_CONN_LOOKUP_AUTH);
        s_selected = true;
    }
    WaitLookupIdle();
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
    Deliver(ready, conn);
    m_conn = conn;
    return conn;
}
