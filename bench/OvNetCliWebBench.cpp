// HTTPS round trips per second to the loopback portal: our client against
// libcurl's easy interface in a loop on the calling thread. Both send the same
// request with the same header, check the certificate against the same CA,
// and keep one connection open across the loop (the first round trip, which
// makes the connection, is outside the measured time).
//
// Sequential: the benchmark's thread makes each request and waits for its
// completion, so every round trip of ours crosses to the client's thread and
// back. Chained: each completion makes the next request on the client's
// thread, as the web gate does, and the benchmark's thread waits for the
// last of CHAIN; curl performs CHAIN requests in the same time slot.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <stdlib.h>

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>

#include "Base/Os/OsInit.h"
#include "Base/Os/OsReg.h"
#include "Ov/Net/Cli/Web/GcWeb.h"
#include "Tools/PortalPeer/PortalPeer.h"
#include "bench/BenchRatio.h"

namespace {

PortalPeer* s_peer;
const std::string LOGIN_BODY =
    "<Request>\n\t<GameCode>Ov</GameCode>\n\t<LoginName>demo@orvane.example</LoginName>\n"
    "\t<Provider>Portal</Provider>\n\t<Password>cXVpbGwgZGVtbw==</Password>\n</Request>\n";

struct Call {
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    u32 code = 0;
    u32 status = 0;
};

void OnDone(u32 code, const GcWebReply* reply, void* arg) {
    auto* call = (Call*)arg;
    std::lock_guard<std::mutex> lock(call->lock);
    call->code = code;
    call->status = reply ? reply->status : 0;
    call->finished = true;
    call->done.notify_one();
}

struct Chain {
    bool post;
    u32 left;
    bool failed = false;
};

void Send(bool post, GcWebCompletion completion, void* arg) {
    const GcWebHeader header = {"Authorization", "Quill 0"};
    GcWebRequest("127.0.0.1", true, post ? GC_WEB_POST : GC_WEB_GET, s_peer->Port(),
                 post ? PORTAL_PATH_LOGIN : PORTAL_PATH_SESSION, 1, &header, post ? u32(LOGIN_BODY.size()) : 0,
                 LOGIN_BODY.data(), completion, arg);
}

Call* s_chainCall;

// The next request of the chain from the client's own thread, or the end.
void OnChainStep(u32 code, const GcWebReply* reply, void* arg) {
    auto* chain = (Chain*)arg;
    chain->failed |= code != GC_WEB_DONE || !reply->status;
    if (--chain->left && !chain->failed) {
        Send(chain->post, OnChainStep, chain);
        return;
    }
    OnDone(chain->failed ? GC_WEB_FAILED : GC_WEB_DONE, reply, s_chainCall);
}

// count round trips, one after another; true when all succeeded.
bool OvRoundTrips(bool post, u32 count, bool chained) {
    Call call;
    Chain chain{post, count};
    if (chained) {
        s_chainCall = &call;
        Send(post, OnChainStep, &chain);
    } else {
        Send(post, OnDone, &call);
    }
    std::unique_lock<std::mutex> lock(call.lock);
    call.done.wait(lock, [&] { return call.finished; });
    return call.code == GC_WEB_DONE && call.status != 0;
}

void Ov(benchmark::State& state, bool post, u32 count) {
    if (!OvRoundTrips(post, 1, false)) {
        state.SkipWithError("the first round trip failed");
        return;
    }
    for (auto _ : state) {
        if (count == 1 ? !OvRoundTrips(post, 1, false) : !OvRoundTrips(post, count, true)) {
            state.SkipWithError("a round trip failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}

size_t Drop(char*, size_t size, size_t count, void*) {
    return size * count;
}

void Curl(benchmark::State& state, bool post, u32 count) {
    CURL* easy = curl_easy_init();
    const std::string url = "https://" + s_peer->Address() + (post ? PORTAL_PATH_LOGIN : PORTAL_PATH_SESSION);
    const std::string ca = PortalPeer::CaFile();
    curl_slist* headers = curl_slist_append(nullptr, "Authorization: Quill 0");
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_CAINFO, ca.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, (long)CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Drop);
    if (post) {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, LOGIN_BODY.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, (long)LOGIN_BODY.size());
    }
    if (curl_easy_perform(easy) != CURLE_OK) {
        state.SkipWithError("the first round trip failed");
    } else {
        bool failed = false;
        for (auto _ : state) {
            for (u32 i = 0; i < count && !failed; ++i)
                failed = curl_easy_perform(easy) != CURLE_OK;
            if (failed) {
                state.SkipWithError("a round trip failed");
                break;
            }
        }
        state.SetItemsProcessed(state.iterations() * count);
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
}

constexpr u32 CHAIN = 50;

void BM_Sequential_Ov(benchmark::State& state) {
    Ov(state, false, 1);
}
void BM_Sequential_Curl(benchmark::State& state) {
    Curl(state, false, 1);
}
void BM_Chained_Ov(benchmark::State& state) {
    Ov(state, false, CHAIN);
}
void BM_Chained_Curl(benchmark::State& state) {
    Curl(state, false, CHAIN);
}
void BM_ChainedPost_Ov(benchmark::State& state) {
    Ov(state, true, CHAIN);
}
void BM_ChainedPost_Curl(benchmark::State& state) {
    Curl(state, true, CHAIN);
}

}  // namespace

BENCHMARK(BM_Sequential_Ov)->Name("Sequential/Ov")->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_Sequential_Curl)->Name("Sequential/Curl")->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_Chained_Ov)->Name("Chained/Ov")->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_Chained_Curl)->Name("Chained/Curl")->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_ChainedPost_Ov)->Name("ChainedPost/Ov")->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_ChainedPost_Curl)->Name("ChainedPost/Curl")->UseRealTime()->MinTime(1.0);

int main(int argc, char** argv) {
    // The client's settings (the CA file) go to a folder of the run's own.
    char dir[] = "/tmp/OvWebBenchXXXXXX";
    if (!mkdtemp(dir)) {
        std::fprintf(stderr, "cannot create a temporary folder\n");
        return 1;
    }
    setenv("XDG_CONFIG_HOME", dir, 1);
    setenv("no_proxy", "127.0.0.1", 1);
    BaseStaticInit();
    benchmark::Initialize(&argc, argv);
    int result = 0;
    if (HKEY key = OsRegCreateKey(HKEY_CURRENT_USER, OS_SETTINGS_KEY, KEY_ALL_ACCESS)) {
        const std::string ca = PortalPeer::CaFile();
        OsRegSetString(key, GC_WEB_CA_FILE_SETTING, std::u16string(ca.begin(), ca.end()).c_str());
        OsRegCloseKey(key);
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);
    {
        PortalPeer peer;
        s_peer = &peer;
        if (!peer.Port()) {
            std::fprintf(stderr, "cannot start the loopback portal\n");
            result = 1;
        } else {
            GcWebInitialize();
            BenchRatioReporter reporter({"Curl"}, true);
            benchmark::RunSpecifiedBenchmarks(&reporter);
            reporter.PrintRatios();
            GcWebShutdown();
        }
    }
    curl_global_cleanup();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return result;
}
