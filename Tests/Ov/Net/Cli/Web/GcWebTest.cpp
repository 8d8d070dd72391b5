// The HTTPS client against the loopback portal over real TLS: replies of
// every kind and size, the certificate checks with their log lines, requests
// that may not go out, a completion that starts the next request, a shutdown
// with a request in flight, and the wiping of every copy.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Base/Os/OsReg.h"
#include "Base/Rtl/RtlLog.h"
#include "GcWebTest.h"
#include "Ov/Net/Cli/Web/GcWeb.h"
#include "Tools/PortalPeer/PortalPeer.h"

namespace {

constexpr int WAIT_MS = 20000;  // a safety net only: every wait ends on an event

// Outcome of one request, written by OnDone through the callback argument, so it has to outlive
// the request. A request that never completes leaves code at 0xFFFFFFFF and done false; one that
// completes without a reply leaves status 0 and an empty body.
struct Result {
    u32 code = 0xFFFFFFFF;
    u32 status = 0;
    std::string body;
    bool done = false;
};

// Guards the log lines, the results, the chain state and the wipe counters, which callbacks write
// while the test body waits. It is not recursive: code that holds it must not call Logged,
// LoggedStart or Wait.
std::mutex s_lock;
std::condition_variable s_changed;
std::vector<std::string> s_logs;

void OnLog(int, const wchar* text) {
    std::lock_guard<std::mutex> lock(s_lock);
    // Each UTF-16 unit is narrowed to one char, which is exact for the ASCII lines the tests
    // compare.
    s_logs.emplace_back(text, text + std::char_traits<char16_t>::length(text));
}

void OnDone(u32 code, const GcWebReply* reply, void* arg) {
    auto* result = (Result*)arg;
    std::lock_guard<std::mutex> lock(s_lock);
    result->code = code;
    if (reply) {
        result->status = reply->status;
        // Copied by length during the callback, so zero bytes survive and nothing points into the
        // reply afterwards.
        result->body.assign((const char*)reply->data, reply->bytes);
    }
    result->done = true;
    s_changed.notify_all();
}

// The predicate runs with s_lock held, so it may read guarded state directly but must not lock
// again. It is tested before the first sleep, so a completion that came earlier is not missed.
// False means that WAIT_MS passed with the predicate still false.
bool Wait(const std::function<bool()>& pred) {
    std::unique_lock<std::mutex> lock(s_lock);
    return s_changed.wait_for(lock, std::chrono::milliseconds(WAIT_MS), pred);
}

// Stores the path in the registry setting that names the CA file. The tests write it while the
// client is down and then call GcWebInitialize, so keep that order when adding a case.
void SetCaFile(const std::string& path) {
    HKEY key = OsRegCreateKey(HKEY_CURRENT_USER, OS_SETTINGS_KEY, KEY_ALL_ACCESS);
    ASSERT_TRUE(key);
    const std::u16string wide(path.begin(), path.end());
    EXPECT_TRUE(OsRegSetString(key, GC_WEB_CA_FILE_SETTING, wide.c_str()));
    OsRegCloseKey(key);
}

class GcWebTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Keeps a proxy configured in the environment from taking the requests meant for the
        // loopback peer. The CA setting is also written anew for each test, since the certificate
        // test ends with a different value in it.
        setenv("no_proxy", "127.0.0.1", 1);
        SetCaFile(PortalPeer::CaFile());
        {
            std::lock_guard<std::mutex> lock(s_lock);
            s_logs.clear();
        }
        LogAddHandler(OnLog);
        GcWebInitialize();
    }
    void TearDown() override {
        // The client stops while the log handler is still attached, so lines logged during the
        // shutdown are recorded too.
        GcWebShutdown();
        LogRemoveHandler(OnLog);
    }

    // One request to the peer, waited for.
    Result Call(const PortalPeer& peer, u32 method, const char* path, const std::string& body = "",
                const char* authorization = "Quill 0", const char* host = "127.0.0.1", bool secure = true) {
        // OnDone gets the address of this local, which is why the call blocks until done is set.
        Result result;
        const GcWebHeader header = {"Authorization", authorization};
        GcWebRequest(host, secure, method, peer.Port(), path, 1, &header, u32(body.size()), body.data(), OnDone,
                     &result);
        EXPECT_TRUE(Wait([&] { return result.done; }));
        std::lock_guard<std::mutex> lock(s_lock);
        return result;
    }

    // Compares the whole line. The bare "Web request invalid certificate" is also the beginning of
    // the line for a wrong name, so a prefix match could not tell the two failures apart.
    static bool Logged(const std::string& line) {
        std::lock_guard<std::mutex> lock(s_lock);
        for (const std::string& text : s_logs) {
            if (text == line)
                return true;
        }
        return false;
    }
    // For lines whose ending the test leaves open, such as the detail after "Web request error: ".
    static bool LoggedStart(const std::string& start) {
        std::lock_guard<std::mutex> lock(s_lock);
        for (const std::string& text : s_logs) {
            if (text.compare(0, start.size(), start) == 0)
                return true;
        }
        return false;
    }
};

//----------------------------------------------------------------------------
// Replies: any status is a complete transfer; only the size cap fails one
//----------------------------------------------------------------------------
TEST_F(GcWebTest, RepliesOfEveryStatusAndSize) {
    // The longest reply that still passes; "/over-cap" is one byte longer, so the two together pin
    // the limit as inclusive.
    const std::string atCap(GC_WEB_REPLY_MAX, 'x');
    PortalPeerScript script;
    script.replies = {{"/empty", 200, ""},
                      {"/made", 201, "<Reply>made</Reply>"},
                      {"/at-cap", 200, atCap},
                      {"/over-cap", 200, atCap + "y"},
                      {"/broken", 503, "down"}};
    PortalPeer peer(script);
    ASSERT_TRUE(peer.Port());
    // bytes is the expected body length: "<Reply>made</Reply>" is 7 + 4 + 8 = 19. "/missing" is
    // not in the script, and its 404 still counts as GC_WEB_DONE. The reply over the cap fails,
    // and status and body then stay empty even though the peer answered 200.
    const struct {
        const char* path;
        u32 method;
        u32 code;
        u32 status;
        u32 bytes;
    } cases[] = {
        {PORTAL_PATH_SESSION, GC_WEB_GET, GC_WEB_DONE, 200, 0},  // bytes checked below
        {"/missing", GC_WEB_GET, GC_WEB_DONE, 404, 0},
        {"/empty", GC_WEB_GET, GC_WEB_DONE, 200, 0},
        {"/made", GC_WEB_POST, GC_WEB_DONE, 201, 19},
        {"/broken", GC_WEB_POST, GC_WEB_DONE, 503, 4},
        {"/at-cap", GC_WEB_GET, GC_WEB_DONE, 200, GC_WEB_REPLY_MAX},
        {"/over-cap", GC_WEB_GET, GC_WEB_FAILED, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const Result r = Call(peer, c.method, c.path, c.method == GC_WEB_POST ? "<Request />" : "");
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.status, c.status);
        // Converted to a string because comparing two char pointers would compare addresses. The
        // session reply has no fixed length here, so its content is checked after the loop
        // instead.
        if (c.path != std::string(PORTAL_PATH_SESSION)) {
            EXPECT_EQ(r.body.size(), c.bytes);
        }
    }
    // This request follows the failed "/over-cap" one, so it also shows that a failure leaves the
    // client usable.
    EXPECT_NE(Call(peer, GC_WEB_GET, PORTAL_PATH_SESSION).body.find("<Session>"), std::string::npos);
    EXPECT_TRUE(LoggedStart("Web request error: the reply passes 262144 bytes (host 127.0.0.1 path /over-cap)"));
    // The connection was kept: one handshake served every request but the
    // failed one, after which the library opened a second.
    EXPECT_LE(peer.Seen().connections, 2u);
}

//----------------------------------------------------------------------------
// What goes out: method, path, the one header, the body as given
//----------------------------------------------------------------------------
TEST_F(GcWebTest, RequestCarriesMethodHeaderAndBody) {
    PortalPeer peer;
    ASSERT_TRUE(peer.Port());
    std::string body = "<Request>\n\t<Password>c2VjcmV0</Password>\n</Request>\n";
    // The zero byte proves that the body goes out by its given length: code treating it as a C
    // string would drop everything from there on.
    body += std::string(1, '\0') + "after a zero byte";
    // The peer answers 404 to this path but still records the request, and the record is what the
    // test examines.
    EXPECT_EQ(Call(peer, GC_WEB_POST, "/echo", body, "Quill 1234").status, 404u);
    // An empty header value leaves the header out.
    EXPECT_EQ(Call(peer, GC_WEB_GET, PORTAL_PATH_SESSION, "", "").status, 401u);
    const PortalPeerSeen seen = peer.Seen();
    ASSERT_EQ(seen.requests.size(), 2u);
    EXPECT_EQ(seen.requests[0].method, "POST");
    EXPECT_EQ(seen.requests[0].path, "/echo");
    EXPECT_EQ(seen.requests[0].authorization, "Quill 1234");
    EXPECT_EQ(seen.requests[0].body, body);
    EXPECT_EQ(seen.requests[1].method, "GET");
    EXPECT_EQ(seen.requests[1].authorization, "");
    EXPECT_EQ(seen.requests[1].body, "");
}

//----------------------------------------------------------------------------
// Certificates are always checked; the setting's CA is trusted
//----------------------------------------------------------------------------
TEST_F(GcWebTest, CertificateFailuresEndWithCodeOneAndTheirLines) {
    // Each row breaks one link of the check: the issuer, the name in the certificate, or the trust
    // in the test CA. Only the name failure adds detail to its line.
    const struct {
        const char* name;
        PortalPeerCert cert;
        bool trustTestCa;
        const char* line;  // the certificate line before the error line
    } cases[] = {
        {"unrelated CA", PortalPeerCert::OTHER_CA, true, "Web request invalid certificate"},
        {"another name", PortalPeerCert::WRONG_NAME, true,
         "Web request invalid certificate (invalid common name: 'CN = wrong.orvane.example')"},
        {"test CA not in the setting", PortalPeerCert::GOOD, false, "Web request invalid certificate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp has already started the client with the good CA, so it is restarted around the
        // change of setting. The log is cleared after that, leaving only lines of this row.
        GcWebShutdown();
        SetCaFile(c.trustTestCa ? PortalPeer::CaFile() : "");
        GcWebInitialize();
        {
            std::lock_guard<std::mutex> lock(s_lock);
            s_logs.clear();
        }
        if (c.trustTestCa) {
            // A transfer that checked a certificate before: what the failing
            // one logs is its own.
            PortalPeer good;
            ASSERT_EQ(Call(good, GC_WEB_GET, PORTAL_PATH_SESSION).status, 200u);
        }
        PortalPeerScript script;
        script.cert = c.cert;
        PortalPeer peer(script);
        ASSERT_TRUE(peer.Port());
        const Result r = Call(peer, GC_WEB_GET, PORTAL_PATH_SESSION);
        EXPECT_EQ(r.code, GC_WEB_FAILED);
        EXPECT_TRUE(Logged(c.line));
        EXPECT_TRUE(LoggedStart("Web request error: "));
        // The handshake fails before any HTTP is sent, so neither the path nor the Authorization
        // header reaches the peer.
        EXPECT_TRUE(peer.Seen().requests.empty());
        // Taken only now because Logged and LoggedStart above lock the same mutex. The loop then
        // checks that no line repeats the Authorization value.
        std::lock_guard<std::mutex> lock(s_lock);
        for (const std::string& line : s_logs)
            EXPECT_EQ(line.find("Quill"), std::string::npos) << line;
    }
}

//----------------------------------------------------------------------------
// Requests that may not go out fail without reaching the peer
//----------------------------------------------------------------------------
TEST_F(GcWebTest, UnsafeRequestsAreRefused) {
    PortalPeer peer;
    ASSERT_TRUE(peer.Port());
    // Each row would change the meaning of the request if it were sent: a user part before the
    // host, a space that ends the path early in the request line, or a line break that starts a
    // second header. The plain HTTP row would send the header unencrypted.
    const struct {
        const char* name;
        const char* host;
        const char* path;
        bool secure;
        const char* authorization;
        const char* line;
    } cases[] = {
        {"plain HTTP", "127.0.0.1", PORTAL_PATH_SESSION, false, "Quill 0",
         "Web request refused: plain HTTP (host 127.0.0.1 path /session/create.xml)"},
        {"host with a user part", "x@127.0.0.1", PORTAL_PATH_SESSION, true, "Quill 0",
         "Web request refused: not a host name and path (host x@127.0.0.1 path /session/create.xml)"},
        {"path with a space", "127.0.0.1", "/session/create.xml HTTP/1.0", true, "Quill 0",
         "Web request refused: not a host name and path (host 127.0.0.1 path /session/create.xml HTTP/1.0)"},
        {"header of two lines", "127.0.0.1", PORTAL_PATH_SESSION, true, "Quill 0\r\nX-Extra: 1",
         "Web request refused: header 'Authorization' is not a single line (host 127.0.0.1 path "
         "/session/create.xml)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = Call(peer, GC_WEB_GET, c.path, "", c.authorization, c.host, c.secure);
        EXPECT_EQ(r.code, GC_WEB_FAILED);
        // The exact match matters for the header row: its line names the header but does not
        // repeat the value.
        EXPECT_TRUE(Logged(c.line));
    }
    // Not even a TCP connection was opened, so the refusals come before any network work.
    EXPECT_EQ(peer.Seen().connections, 0u);
}

//----------------------------------------------------------------------------
// Completions run one per request, and may start the next request
//----------------------------------------------------------------------------
struct Chain {
    // Shared by all steps of one chain. left counts the completions still to come, the current one
    // included.
    const PortalPeer* peer;
    u32 left;
    std::vector<u32> statuses;
    bool done = false;
};

void OnChainStep(u32 code, const GcWebReply* reply, void* arg) {
    auto* chain = (Chain*)arg;
    std::lock_guard<std::mutex> lock(s_lock);
    chain->statuses.push_back(code == GC_WEB_DONE ? reply->status : 0);
    // Starting from 3, the first completion leaves 2 and sends a request, the second leaves 1 and
    // sends another, and the third leaves 0 and sets done, which gives three statuses. The request
    // is made with s_lock held, so its completion must not run inside the GcWebRequest call.
    if (--chain->left) {
        const GcWebHeader header = {"Authorization", "Quill 0"};
        GcWebRequest("127.0.0.1", true, GC_WEB_GET, chain->peer->Port(), PORTAL_PATH_SESSION, 1, &header, 0, nullptr,
                     OnChainStep, chain);
        return;
    }
    chain->done = true;
    s_changed.notify_all();
}

TEST_F(GcWebTest, ConcurrentAndChainedRequests) {
    PortalPeer peer;
    ASSERT_TRUE(peer.Port());
    constexpr u32 COUNT = 12;
    Result results[COUNT];
    const GcWebHeader header = {"Authorization", "Quill 0"};
    // All twelve are started before any is waited for, each with its own Result, so a completion
    // delivered to the wrong request would leave one of them unfinished.
    for (Result& r : results)
        GcWebRequest("127.0.0.1", true, GC_WEB_GET, peer.Port(), PORTAL_PATH_SESSION, 1, &header, 0, nullptr, OnDone,
                     &r);
    EXPECT_TRUE(Wait([&] {
        for (const Result& r : results) {
            if (!r.done)
                return false;
        }
        return true;
    }));
    for (const Result& r : results)
        EXPECT_EQ(r.status, 200u);

    Chain chain{&peer, 3, {}};
    GcWebRequest("127.0.0.1", true, GC_WEB_GET, peer.Port(), PORTAL_PATH_SESSION, 1, &header, 0, nullptr, OnChainStep,
                 &chain);
    EXPECT_TRUE(Wait([&] { return chain.done; }));
    EXPECT_EQ(chain.statuses, (std::vector<u32>{200, 200, 200}));
    EXPECT_EQ(peer.Seen().requests.size(), COUNT + 3);
}

//----------------------------------------------------------------------------
// Shutdown ends what is in flight with code 1
//----------------------------------------------------------------------------
TEST_F(GcWebTest, ShutdownEndsARequestInFlight) {
    PortalPeerScript script;
    script.delayPath = PORTAL_PATH_LOGIN;
    // Three times WAIT_MS, so the delayed reply cannot be what ends the request within the test.
    script.delayMs = 60000;
    PortalPeer peer(script);
    ASSERT_TRUE(peer.Port());
    Result result;
    const GcWebHeader header = {"Authorization", "Quill 0"};
    GcWebRequest("127.0.0.1", true, GC_WEB_POST, peer.Port(), PORTAL_PATH_LOGIN, 1, &header, 4, "body", OnDone,
                 &result);
    // Without this wait the shutdown could come before the request has left the client, and the
    // test would not cover one in flight.
    ASSERT_TRUE(peer.WaitFor([](const PortalPeerSeen& s) { return s.requests.size() == 1; }, WAIT_MS));
    EXPECT_FALSE(result.done);
    GcWebShutdown();
    // Checked without Wait: the completion has to have run by the time GcWebShutdown returns,
    // because its argument may be gone soon after.
    EXPECT_TRUE(result.done);
    EXPECT_EQ(result.code, GC_WEB_FAILED);
    GcWebInitialize();  // for TearDown
}

//----------------------------------------------------------------------------
// Every copy of the body, the headers and the reply is wiped before it is freed
//----------------------------------------------------------------------------
u32 s_wiped;
bool s_allZero = true;

// Receives each buffer after its wipe and before its release. s_allZero only ever goes from true
// to false, so one leftover byte in any buffer fails the test.
void OnWiped(const u8* data, u32 bytes) {
    std::lock_guard<std::mutex> lock(s_lock);
    ++s_wiped;
    for (u32 i = 0; i < bytes; ++i)
        s_allZero &= data[i] == 0;
    s_changed.notify_all();
}

TEST_F(GcWebTest, CopiesAreWiped) {
    PortalPeer peer;
    ASSERT_TRUE(peer.Port());
    GcWebTestSetWipeProc(OnWiped);
    const std::string body = "<Request>\n\t<Password>c2VjcmV0</Password>\n</Request>\n";
    EXPECT_EQ(Call(peer, GC_WEB_POST, PORTAL_PATH_LOGIN, body, "Quill 0").status, 401u);
    // The body, the header lines and the reply.
    EXPECT_TRUE(Wait([] { return s_wiped >= 3; }));
    EXPECT_TRUE(s_allZero);
    // Removed so that the wipes of later tests are not counted.
    GcWebTestSetWipeProc(nullptr);
}

}  // namespace
