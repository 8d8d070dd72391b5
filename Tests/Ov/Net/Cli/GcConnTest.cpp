// Server connections over real sockets on 127.0.0.1, with a real event
// context on the worker pool. The pool and the quit that releases ExeRun are
// process-wide and happen once, so every scenario runs in a child process of
// its own: a driver thread calls the module and waits, bounded, for the net
// events that the context's handler collects.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Base/Os/OsAddr.h"
#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Rtl/RtlTestFatal.h"
#include "Engine/Event/Event.h"
#include "Engine/Event/EvtScenario.h"
#include "GcConn.h"

namespace {

#define EXPECT_SCENARIO(scenario) EXPECT_SCENARIO_CHILD(60, RunScenario(scenario))

constexpr u32 TYPE_RUN = 1000;  // a test-only posted type: run a function on the context
constexpr u32 TYPE_MARK = 1001;
constexpr int WAIT_MS = 5000;

struct NetEvent {
    u32 type;
    u32 source;
    std::vector<u8> data;
};

std::mutex s_lock;
std::condition_variable s_changed;
std::vector<NetEvent> s_events;
std::vector<std::u16string> s_logs;
EventContext* s_context;
u32 s_port;  // the module's port
std::atomic<u32> s_marks{0};

void OnPosted(const EventInfo*, const void* data) {
    const auto* header = (const EventPostHeader*)data;
    const u8* payload = (const u8*)(header + 1);
    if (header->type == TYPE_RUN) {
        void (*fn)();
        std::memcpy(&fn, payload, sizeof(fn));
        fn();
    }
    std::lock_guard<std::mutex> lock(s_lock);
    if (header->type == TYPE_MARK)
        ++s_marks;
    else if (header->type != TYPE_RUN)
        s_events.push_back({header->type, header->source, std::vector<u8>(payload, payload + header->bytes)});
    s_changed.notify_all();
}

void OnLog(int, const wchar* text) {
    std::lock_guard<std::mutex> lock(s_lock);
    s_logs.emplace_back(text);
}

void Initialize() {
    GcConnInitialize(s_port);
}

void Create(const EventInfo*, const void*) {
    EventRegisterHandler(EVENT_POSTED, OnPosted, 0);
    Initialize();
}

// Waits until pred holds (under the lock), at most WAIT_MS.
template <class Pred>
bool WaitFor(Pred pred) {
    std::unique_lock<std::mutex> lock(s_lock);
    return s_changed.wait_for(lock, std::chrono::milliseconds(WAIT_MS), pred);
}

// Every event posted before this call has been handled once it returns.
void Drain() {
    const u32 marks = s_marks;
    CHECK(EventPost(s_context, 0, TYPE_MARK, nullptr, 0));
    CHECK(WaitFor([&] { return s_marks > marks; }));
}

void RunOnContext(void (*fn)()) {
    CHECK(EventPost(s_context, 0, TYPE_RUN, &fn, sizeof(fn)));
    Drain();
}

u32 CountEvents(u32 type) {
    std::lock_guard<std::mutex> lock(s_lock);
    u32 count = 0;
    for (const NetEvent& e : s_events)
        count += e.type == type;
    return count;
}

// Waits for the n-th event of the type (1-based) and returns a copy.
NetEvent WaitEvent(u32 type, u32 n = 1) {
    NetEvent found{0xFFFFFFFF, 0, {}};
    WaitFor([&] {
        u32 seen = 0;
        for (const NetEvent& e : s_events) {
            if (e.type == type && ++seen == n) {
                found = e;
                return true;
            }
        }
        return false;
    });
    CHECK(found.type == type);
    return found;
}

bool Logged(const std::u16string& line) {
    std::lock_guard<std::mutex> lock(s_lock);
    for (const std::u16string& text : s_logs) {
        if (text.find(line) != std::u16string::npos)
            return true;
    }
    return false;
}

GcConnConnectedEvent Connected(const NetEvent& e) {
    GcConnConnectedEvent event{};
    CHECK(e.data.size() == sizeof(event));
    if (e.data.size() == sizeof(event))
        std::memcpy(&event, e.data.data(), sizeof(event));
    return event;
}

// Releases the reference of every connected event seen, as the protocol layers do.
void ReleaseConnected() {
    std::vector<u32> keys;
    {
        std::lock_guard<std::mutex> lock(s_lock);
        for (NetEvent& e : s_events) {
            if (e.type == NET_EVENT_CONNECTED && !e.data.empty()) {
                keys.push_back(Connected(e).recordKey);
                e.data.clear();
            }
        }
    }
    for (u32 key : keys) {
        GcConnRec* rec = GcConnTakeConnected(key);
        CHECK(rec);
        if (rec)
            GcConnRelease(rec);
    }
}

bool s_leaveConnected;  // no receiver takes the connected events' references

// The driver runs the scenario, then shuts the module down as the program does.
void RunScenario(void (*scenario)()) {
    LogAddHandler(OnLog);
    s_context = EventContextCreate(Create, 0, nullptr, nullptr);
    CHECK(s_context);
    std::thread driver([scenario] {
        Drain();
        scenario();
        GcConnShutdown();
        Drain();
        if (!s_leaveConnected)
            ReleaseConnected();
        EventQuit();
    });
    ExeRun();
    driver.join();
    GcConnWaitIdle();
    CHECK(GcConnQueryError() != 0);
}

// ---------------------------------------------------------------------------
// A plain listener on 127.0.0.1
// ---------------------------------------------------------------------------
class Listener {
public:
    explicit Listener(const char* host = "127.0.0.1") {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        inet_pton(AF_INET, host, &sa.sin_addr);
        CHECK(!bind(m_fd, (sockaddr*)&sa, sizeof(sa)));
        CHECK(!listen(m_fd, 8));
        socklen_t bytes = sizeof(sa);
        getsockname(m_fd, (sockaddr*)&sa, &bytes);
        port = ntohs(sa.sin_port);
    }
    ~Listener() {
        CloseClient();
        close(m_fd);
    }

    // Accepts one connection and reads bytes from it; empty when none came.
    std::string Accept(size_t bytes) {
        CloseClient();
        pollfd p{m_fd, POLLIN, 0};
        if (poll(&p, 1, WAIT_MS) != 1)
            return {};
        m_client = accept(m_fd, nullptr, nullptr);
        std::string data;
        while (data.size() < bytes) {
            pollfd c{m_client, POLLIN, 0};
            char buffer[256];
            if (poll(&c, 1, WAIT_MS) != 1)
                break;
            const ssize_t n = recv(m_client, buffer, std::min(sizeof(buffer), bytes - data.size()), 0);
            if (n <= 0)
                break;
            data.append(buffer, (size_t)n);
        }
        return data;
    }
    bool Pending() {
        pollfd p{m_fd, POLLIN, 0};
        return poll(&p, 1, 200) == 1;
    }
    void Send(const std::string& data) { CHECK(send(m_client, data.data(), data.size(), MSG_NOSIGNAL) == (ssize_t)data.size()); }
    void CloseClient() {
        if (m_client >= 0)
            close(m_client);
        m_client = -1;
    }

    u16 port = 0;

private:
    int m_fd = -1;
    int m_client = -1;
};

// A port on which nothing listens.
u16 ClosedPort() {
    Listener probe;
    return probe.port;
}

std::string AuthPreamble() {
    std::string bytes;
    for (u32 word : {0x000C0400u, ProgramGetBuild(), ProgramGetId(), 4u})
        for (int i = 0; i < 4; ++i)
            bytes += (char)(word >> (8 * i));
    return bytes;
}

ExeAddress Address(const char* host, u16 port) {
    ExeAddress addr{};
    addr.family = AF_INET;
    addr.port = htons(port);
    inet_pton(AF_INET, host, &addr.address);
    return addr;
}

std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

std::string TempPath(const char* name) {
    return std::string(std::getenv("OV_TEST_ROOT")) + "/" + name + std::to_string(getpid());
}

// Answers the lookup thread reading the FIFO; gives up when no reader comes
// (a lookup cancelled before it read).
void FeedFifo(const std::string& path, const std::string& text) {
    for (int i = 0; i < 200; ++i) {
        const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            CHECK(write(fd, text.data(), text.size()) == (ssize_t)text.size());
            close(fd);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Polls the module (whose lock must not be taken under s_lock), bounded.
bool WaitForQuery(i32 result) {
    for (int i = 0; i < WAIT_MS / 10; ++i) {
        if (GcConnQueryError() == result)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void WriteFile(const std::string& path, const std::string& text) {
    FILE* file = std::fopen(path.c_str(), "wb");
    CHECK(file);
    if (file) {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Scenarios
// ---------------------------------------------------------------------------
namespace {

Listener* s_listener;

void FixedAuthServerConnectsAndReports() {
    Listener listener;
    CHECK(GcConnQueryError() == GC_CONN_QUERY_NOT_FOUND);
    GcConnSetAuthServer(Wide("127.0.0.1:" + std::to_string(listener.port)).c_str());
    CHECK(GcConnSelectAuth(GC_CONN_LOOKUP_AUTH, ExeAddress{}));
    CHECK(listener.Accept(GC_CONN_AUTH_PREAMBLE_BYTES) == AuthPreamble());

    const NetEvent connected = WaitEvent(NET_EVENT_CONNECTED);
    CHECK(connected.source == 0);
    const GcConnConnectedEvent event = Connected(connected);
    CHECK(event.protocol == GC_CONN_PROTOCOL_AUTH);
    CHECK(event.key && event.key == event.recordKey);
    const ExeAddress expected = Address("127.0.0.1", listener.port);
    CHECK(!std::memcmp(&event.address, &expected, sizeof(expected)));
    CHECK(GcConnQueryError() == GC_CONN_QUERY_PENDING);
    GcConnRec* rec = GcConnGetRecord(event.key);
    CHECK(rec && rec->socket && rec->protocol == GC_CONN_PROTOCOL_AUTH);

    // Bytes beyond one socket read arrive whole and in order.
    std::string sent;
    for (int i = 0; i < 5000; ++i)
        sent += (char)(i * 7);
    listener.Send(sent);
    CHECK(WaitFor([&] {
        std::string got;
        for (const NetEvent& e : s_events)
            if (e.type == NET_EVENT_DATA && e.source == event.key)
                got.append(e.data.begin(), e.data.end());
        return got == sent;
    }));

    listener.CloseClient();
    CHECK(WaitEvent(NET_EVENT_DISCONNECTED).source == event.key);
    // Until the layer above closes the record, the connection is under way.
    CHECK(GcConnQueryError() == GC_CONN_QUERY_PENDING);
    ReleaseConnected();
    CHECK(!GcConnGetRecord(event.key));
    CHECK(GcConnQueryError() == GC_CONN_QUERY_NOT_REACHABLE);

    // Keeping the selection connects again; a new selection keeps the fixed list.
    CHECK(!GcConnSelectAuth(GC_CONN_LOOKUP_NONE, ExeAddress{}));
    CHECK(listener.Accept(GC_CONN_AUTH_PREAMBLE_BYTES) == AuthPreamble());
    RunOnContext(Initialize);
    CHECK(GcConnSelectAuth(GC_CONN_LOOKUP_AUTH, ExeAddress{}));
    CHECK(listener.Accept(GC_CONN_AUTH_PREAMBLE_BYTES) == AuthPreamble());
    WaitEvent(NET_EVENT_CONNECTED, 3);
    Drain();
    CHECK(CountEvents(NET_EVENT_LOOKUP_DONE) == 0);
}

TEST(GcConn, FixedAuthServerConnectsAndReports) {
    EXPECT_SCENARIO(FixedAuthServerConnectsAndReports);
}

// The host name from the option is looked up (here in a hosts file) with its
// port; the remembered address goes first, is retried once, and is forgotten
// when it fails, so later attempts draw from the whole list.
void LookedUpAuthServerRetriesThenDraws() {
    Listener listener;
    const std::string hosts = TempPath("hosts");
    WriteFile(hosts, "127.0.0.2 auth.test\n127.0.0.1 auth.test\n");
    AddrLookupTestSetHostsFile(Wide(hosts).c_str());
    GcConnSetAuthServer(Wide("auth.test:" + std::to_string(listener.port)).c_str());
    // Nothing listens on 127.0.0.2.
    CHECK(GcConnSelectAuth(GC_CONN_LOOKUP_AUTH, Address("127.0.0.2", listener.port)));

    const NetEvent failed = WaitEvent(NET_EVENT_CONNECT_FAILED);
    CHECK(failed.data.size() == 4 && failed.data[0] == GC_CONN_PROTOCOL_AUTH);
    CHECK(Logged(u"Retrying auth server connection"));
    WaitEvent(NET_EVENT_LOOKUP_DONE);
    CHECK(GcConnQueryError() == GC_CONN_QUERY_NOT_REACHABLE);

    bool reached = false;
    for (u32 attempt = 2; attempt < 40 && !reached; ++attempt) {
        GcConnConnectAuth();
        WaitFor([&] {
            u32 ends = 0;
            for (const NetEvent& e : s_events)
                ends += e.type == NET_EVENT_CONNECT_FAILED || e.type == NET_EVENT_CONNECTED;
            return ends >= attempt;
        });
        reached = CountEvents(NET_EVENT_CONNECTED) == 1;
    }
    CHECK(reached);
    CHECK(listener.Accept(GC_CONN_AUTH_PREAMBLE_BYTES) == AuthPreamble());
    AddrLookupTestSetHostsFile(nullptr);
}

TEST(GcConn, LookedUpAuthServerRetriesThenDraws) {
    EXPECT_SCENARIO(LookedUpAuthServerRetriesThenDraws);
}

// Text that is no address and no host name leaves the built name in force:
// "Auth1" under the server domain, with the module's port.
void BadOptionKeepsTheBuiltName() {
    const std::string hosts = TempPath("hosts");
    WriteFile(hosts, "127.0.0.1 Auth1.orvane.example\n");
    AddrLookupTestSetHostsFile(Wide(hosts).c_str());
    GcConnSetAuthServer(u"not a host!");
    GcConnSelectAuth(GC_CONN_LOOKUP_AUTH, ExeAddress{});
    CHECK(s_listener->Accept(GC_CONN_AUTH_PREAMBLE_BYTES) == AuthPreamble());
    WaitEvent(NET_EVENT_LOOKUP_DONE);
    WaitEvent(NET_EVENT_CONNECTED);
    AddrLookupTestSetHostsFile(nullptr);
}

TEST(GcConn, BadOptionKeepsTheBuiltName) {
    Listener listener;
    s_listener = &listener;
    s_port = listener.port;
    EXPECT_SCENARIO(BadOptionKeepsTheBuiltName);
    s_port = 0;
}

// A lookup that completes after the selection was reset only clears its
// pending bit. The hosts file is a FIFO, so the lookup waits for the test.
void StaleLookupOnlyClearsItsBit() {
    const std::string fifo = TempPath("fifo");
    CHECK(!mkfifo(fifo.c_str(), 0600));
    AddrLookupTestSetHostsFile(Wide(fifo).c_str());
    GcConnSelectAuth(GC_CONN_LOOKUP_AUTH, ExeAddress{});
    CHECK(GcConnQueryError() == GC_CONN_QUERY_PENDING);
    RunOnContext(Initialize);
    CHECK(GcConnQueryError() == GC_CONN_QUERY_PENDING);
    FeedFifo(fifo, "127.0.0.1 Auth1.orvane.example\n");
    CHECK(WaitForQuery(GC_CONN_QUERY_NOT_FOUND));
    Drain();
    CHECK(CountEvents(NET_EVENT_LOOKUP_DONE) == 0);
    CHECK(!s_listener->Pending());
    AddrLookupTestSetHostsFile(nullptr);
}

TEST(GcConn, StaleLookupOnlyClearsItsBit) {
    Listener listener;
    s_listener = &listener;
    s_port = listener.port;
    EXPECT_SCENARIO(StaleLookupOnlyClearsItsBit);
    s_port = 0;
}

const std::string kGameData = "game-preamble";

// As the game layer does, on the context.
void ConnectGame() {
    GcConnConnectGame(Address("127.0.0.1", 1), kGameData.data(), (u32)kGameData.size());
}

// Game connects use the module's port, send their connect data and are not retried.
void GameConnects() {
    RunOnContext(ConnectGame);
    CHECK(s_listener->Accept(kGameData.size()) == kGameData);
    const GcConnConnectedEvent event = Connected(WaitEvent(NET_EVENT_CONNECTED));
    CHECK(event.protocol == GC_CONN_PROTOCOL_GAME);
    CHECK(AddrGetPort(event.address) == s_port);
    GcConnClose(GC_CONN_PROTOCOL_GAME);
    CHECK(WaitEvent(NET_EVENT_DISCONNECTED).source == event.key);

    RunOnContext([] {
        GcConnInitialize(ClosedPort());
        ConnectGame();
    });
    const NetEvent failed = WaitEvent(NET_EVENT_CONNECT_FAILED);
    CHECK(failed.data.size() == 4 && failed.data[0] == GC_CONN_PROTOCOL_GAME);
    CHECK(!Logged(u"Retrying game server connection"));
}

TEST(GcConn, GameConnects) {
    Listener listener;
    s_listener = &listener;
    s_port = listener.port;
    EXPECT_SCENARIO(GameConnects);
    s_port = 0;
}

void (*s_connectGames)() = [] {
    for (int i = 0; i < 4; ++i)
        ConnectGame();
};

// Shutdown with a lookup and connects under way: nothing is left once the
// lookup ends, and the wait returns.
void ShutdownWithWorkPending() {
    const std::string fifo = TempPath("fifo");
    CHECK(!mkfifo(fifo.c_str(), 0600));
    AddrLookupTestSetHostsFile(Wide(fifo).c_str());
    GcConnSelectAuth(GC_CONN_LOOKUP_AUTH, ExeAddress{});
    RunOnContext(s_connectGames);
    GcConnShutdown();
    FeedFifo(fifo, "127.0.0.1 Auth1.orvane.example\n");
    CHECK(GcConnQueryError() != 0);
    AddrLookupTestSetHostsFile(nullptr);
}

TEST(GcConn, ShutdownWithWorkPending) {
    Listener listener;
    s_port = listener.port;
    EXPECT_SCENARIO(ShutdownWithWorkPending);
    s_port = 0;
}

// The context quits with connected events not taken (still queued, as far as
// the layers above know): the wait releases their references and returns.
void QuitWithConnectedEventsQueued() {
    RunOnContext(ConnectGame);
    CHECK(s_listener->Accept(kGameData.size()) == kGameData);
    RunOnContext(ConnectGame);
    CHECK(s_listener->Accept(kGameData.size()) == kGameData);
    const GcConnConnectedEvent event = Connected(WaitEvent(NET_EVENT_CONNECTED, 2));
    // Its reference is taken once; a second take (a replayed event) gets nothing.
    GcConnRec* rec = GcConnTakeConnected(event.recordKey);
    CHECK(rec);
    CHECK(!GcConnTakeConnected(event.recordKey));
    if (rec)
        GcConnRelease(rec);
    s_leaveConnected = true;
}

TEST(GcConn, QuitWithConnectedEventsQueued) {
    Listener listener;
    s_listener = &listener;
    s_port = listener.port;
    EXPECT_SCENARIO(QuitWithConnectedEventsQueued);
    s_port = 0;
}

void WaitIdleBeforeShutdown() {
    GcConnWaitIdle();
}

TEST(GcConnDeathTest, WaitIdleNeedsShutdown) {
    EXPECT_FATAL(
        {
            alarm(60);
            RunScenario(WaitIdleBeforeShutdown);
        },
        "!s_context");
}

}  // namespace

#undef EXPECT_SCENARIO
