// Files fetched over loopback by the file client from the loopback file
// server into a real archive, against raw loopback TCP through the same
// socket layer moving the same bytes in the same message sizes with no
// protocol: many small files, and a few large ones.
//
// The client lives in an event context that ExeRun drives on the main
// thread, once per process; the benchmarks run on a thread of their own and
// hand each round of base ids to the context. Every round fetches files not
// yet in the archive, so the rounds are fixed in number: enough for every
// repetition asked for. The context is paced as a program without a window,
// so that its loop does not spin on the cores the client and the server share.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "Base/Os/OsAddr.h"
#include "Base/Os/OsExe.h"
#include "Base/Os/OsSocket.h"
#include "Base/Rtl/Archive.h"
#include "Base/Rtl/RtlRandom.h"
#include "Engine/Event/Event.h"
#include "Net/FileCli/FileCli.h"
#include "Tools/DataSet/DataSet.h"
#include "bench/BenchRatio.h"

namespace {

constexpr u32 SMALL_FILES = 2000;
constexpr u32 SMALL_MIN_BYTES = 1024;
constexpr u32 SMALL_MAX_BYTES = 4096;
constexpr u32 LARGE_FILES = 20;
constexpr u32 LARGE_BYTES = 1u << 20;
constexpr u32 ROUNDS = 3;
constexpr u32 FIRST_BASE_ID = 0x10000;
constexpr u32 DEADLINE_MS = 120000;
constexpr float POLL_SECONDS = 0.001f;
constexpr u32 POLL_RATE = 1000;  // passes a second of the client's context

// One job's rounds: the base ids each round asks for, and what the server
// sends for them, message by message.
struct Job {
    std::vector<std::vector<u32>> rounds;
    std::vector<std::vector<u32>> messages;  // whole message sizes, header included
    u64 payloadBytes = 0;                    // file data of one round
    u32 nextRound = 0;
};

struct Bench {
    std::string dir;
    ExeFileArchive* archive = nullptr;
    u32 warmBaseId = 0;
    Job small, large;

    // Handed between the benchmark thread and the client's context.
    std::mutex lock;
    std::condition_variable changed;
    const std::vector<u32>* order = nullptr;
    bool done = false;
    bool failed = false;
    bool quit = false;
    u32 sequence = 0;
    u32 startMs = 0;
};
Bench* s_bench;

std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// The server's own framing of one file: the header, then data messages of
// the script's chunk size with a split at half the file.
void AddMessages(std::vector<u32>* out, u32 dataBytes, u32 chunkBytes) {
    out->push_back(FILESRV_HEADER_BYTES + 16);
    const u32 half = dataBytes / 2;
    for (u32 sent = 0; sent < dataBytes;) {
        u32 take = std::min(chunkBytes, dataBytes - sent);
        if (sent < half && sent + take > half)
            take = half - sent;
        out->push_back(FILESRV_HEADER_BYTES + take);
        sent += take;
    }
}

// ---------------------------------------------------------------------------
// The client's side, in its event context
// ---------------------------------------------------------------------------
void OnPoll(const EventInfo*, const void*) {
    Bench& b = *s_bench;
    std::unique_lock<std::mutex> lock(b.lock);
    if (b.quit) {
        EventQuit();
        return;
    }
    if (b.order && !b.sequence) {
        b.startMs = ExeTimeGetMs();
        b.sequence = FcRequestFiles(b.order->data(), (u32)b.order->size(), 0);
    } else if (b.sequence) {
        const bool complete = FcGetRequestState(b.sequence) == FILECLI_STATE_COMPLETE;
        if (complete || ExeTimeGetMs() - b.startMs > DEADLINE_MS) {
            b.failed |= !complete;
            b.done = true;
            b.order = nullptr;
            b.sequence = 0;
            b.changed.notify_all();
        }
    }
    lock.unlock();
    EventSetTimer(POLL_SECONDS, OnPoll, 0);
}

void OnCreate(const EventInfo*, const void*) {
    FcExpandStaticInit();
    FcInitialize(s_bench->archive, nullptr, 0);
    EventSetTimer(POLL_SECONDS, OnPoll, 0);
}

// Asks the context for the base ids and waits until they are in the archive.
bool Fetch(const std::vector<u32>& baseIds) {
    Bench& b = *s_bench;
    std::unique_lock<std::mutex> lock(b.lock);
    b.order = &baseIds;
    b.done = false;
    b.changed.wait(lock, [&] { return b.done; });
    return !b.failed;
}

void Fetched(benchmark::State& state, Job& job) {
    for (auto _ : state) {
        if (job.nextRound == job.rounds.size()) {
            state.SkipWithError("no round of files left that the archive does not hold");
            break;
        }
        if (!Fetch(job.rounds[job.nextRound++])) {
            state.SkipWithError("the request did not complete");
            break;
        }
    }
    state.SetItemsProcessed((int64_t)state.iterations() * (int64_t)job.rounds[0].size());
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)job.payloadBytes);
}

// ---------------------------------------------------------------------------
// Raw loopback TCP: the listener's side writes, the connecting side counts
// ---------------------------------------------------------------------------
std::atomic<ExeSocketHandle> s_rawWriter;
std::atomic<ExeSocketHandle> s_rawReader;
std::atomic<u64> s_rawReceived;
std::atomic<u32> s_rawGone;

u32 RawAcceptProc(ExeSocketHandle sock, u32 code, void* record, u32*) {
    switch (code) {
        case IO_SOCKET_NOTIFY_ACCEPTED:
            s_rawWriter = sock;
            return 1;
        case IO_SOCKET_NOTIFY_READ:
            ((IoSocketReadRec*)record)->used = ((IoSocketReadRec*)record)->bytes;
            return 1;
        case IO_SOCKET_NOTIFY_DISCONNECTED:
            IoSocketDelete(sock);
            ++s_rawGone;
            return 0;
        default:
            return 0;
    }
}

u32 RawConnectProc(ExeSocketHandle sock, u32 code, void* record, u32*) {
    switch (code) {
        case IO_SOCKET_NOTIFY_CONNECTED:
            s_rawReader = sock;
            return 1;
        case IO_SOCKET_NOTIFY_READ: {
            auto* read = (IoSocketReadRec*)record;
            read->used = read->bytes;
            s_rawReceived += read->bytes;
            return 1;
        }
        case IO_SOCKET_NOTIFY_DISCONNECTED:
            IoSocketDelete(sock);
            ++s_rawGone;
            return 0;
        default:
            return 0;
    }
}

template <class F>
bool WaitUntil(F cond, u32 ms) {
    const u32 start = ExeTimeGetMs();
    while (!cond()) {
        if (ExeTimeGetMs() - start > ms)
            return false;
        std::this_thread::yield();
    }
    return true;
}

void Raw(benchmark::State& state, const Job& job) {
    s_rawWriter = s_rawReader = nullptr;
    s_rawGone = 0;
    ExeListenHandle listener = IoSocketListen(0, RawAcceptProc, 0, 0, 0x7F000001);
    ExeAddress remote{};
    if (!listener ||
        !AddrFromString(&remote, Wide("127.0.0.1:" + std::to_string(IoSocketListenGetPort(listener))).c_str(), 0)) {
        state.SkipWithError("cannot listen on loopback");
        return;
    }
    IoSocketConnect(nullptr, remote, RawConnectProc, 0, nullptr, 0, 5000, 0, 0, 0, 0);
    if (!WaitUntil([] { return s_rawWriter && s_rawReader; }, 5000)) {
        state.SkipWithError("the loopback connection failed");
        IoSocketListenStop(listener);
        return;
    }
    ExeSocketHandle writer = s_rawWriter;
    std::vector<u8> message(FILESRV_MSG_MAX_BYTES, 0x5A);
    u32 round = 0;
    for (auto _ : state) {
        const u64 before = s_rawReceived;
        u64 total = 0;
        for (u32 bytes : job.messages[round++ % job.messages.size()]) {
            IoSocketWrite(writer, message.data(), bytes);
            total += bytes;
        }
        if (!WaitUntil([&] { return s_rawReceived - before == total; }, DEADLINE_MS)) {
            state.SkipWithError("the bytes did not arrive");
            break;
        }
    }
    IoSocketDisconnect(writer);
    WaitUntil([] { return s_rawGone == 2; }, 5000);
    IoSocketListenStop(listener);
    state.SetItemsProcessed((int64_t)state.iterations() * (int64_t)job.rounds[0].size());
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)job.payloadBytes);
}

void SmallOv(benchmark::State& state) {
    Fetched(state, s_bench->small);
}
void SmallRaw(benchmark::State& state) {
    Raw(state, s_bench->small);
}
void LargeOv(benchmark::State& state) {
    Fetched(state, s_bench->large);
}
void LargeRaw(benchmark::State& state) {
    Raw(state, s_bench->large);
}

// ---------------------------------------------------------------------------
// Setup
// ---------------------------------------------------------------------------
void AddJob(Job* job, u32 rounds, u32 files, u32 minBytes, u32 maxBytes, CRandom& rng, DataSetOptions* options) {
    for (u32 r = 0; r < rounds; ++r) {
        job->rounds.emplace_back();
        for (u32 i = 0; i < files; ++i) {
            const u32 baseId = FIRST_BASE_ID + (u32)options->extraBaseIds.size();
            options->extraBaseIds.push_back(baseId);
            options->extraBytes.push_back((u32)rng.Range((i32)minBytes, (i32)maxBytes));
            job->rounds.back().push_back(baseId);
        }
    }
}

// The served forms of each round, for the raw side's messages and the byte count.
void Frame(Job* job, const DataSet& set, u32 chunkBytes) {
    std::unordered_map<u32, const FileServerFile*> byFile;
    for (const FileServerFile& f : set.files)
        if (!f.deltaBaseId)
            byFile[f.fileId] = &f;
    std::unordered_map<u32, const FileServerFile*> byBase;
    for (const DataSetEntry& e : set.entries)
        byBase[e.baseId] = byFile[e.fileId];
    for (const std::vector<u32>& round : job->rounds) {
        job->messages.emplace_back();
        u64 bytes = 0;
        for (u32 baseId : round) {
            AddMessages(&job->messages.back(), (u32)byBase[baseId]->data.size(), chunkBytes);
            bytes += byBase[baseId]->data.size();
        }
        if (!job->payloadBytes)
            job->payloadBytes = bytes;
    }
}

// A private folder for the archive and the user folders, so that the saved
// server port never lands in the user's own profile.
std::string MakeFolder() {
    const char* root = std::getenv("OV_BENCH_DIR");
    std::string dir = std::string(root ? root : "/tmp") + "/FcBenchXXXXXX";
    if (!mkdtemp(dir.data()))
        return "";
    const char* names[][2] = {{"HOME", "/home"}, {"XDG_DATA_HOME", "/data"},
                              {"XDG_CONFIG_HOME", "/config"}, {"XDG_RUNTIME_DIR", "/run"}};
    for (auto& n : names) {
        const std::string path = dir + n[1];
        mkdir(path.c_str(), 0700);
        setenv(n[0], path.c_str(), 1);
    }
    return dir;
}

// The repetitions the library will run (its flag, else its environment
// variable), read before it takes its flags out of argv.
u32 Repetitions(int argc, char** argv) {
    const char* text = std::getenv("BENCHMARK_REPETITIONS");
    const std::string flag = "--benchmark_repetitions=";
    for (int i = 1; i < argc; ++i)
        if (!std::strncmp(argv[i], flag.c_str(), flag.size()))
            text = argv[i] + flag.size();
    const long count = text ? std::strtol(text, nullptr, 10) : 1;
    return count > 1 ? (u32)count : 1;
}

}  // namespace

BENCHMARK(SmallOv)->Name("SmallFiles/Ov")->Iterations(ROUNDS)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SmallRaw)->Name("SmallFiles/Raw")->Iterations(ROUNDS)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(LargeOv)->Name("LargeFiles/Ov")->Iterations(ROUNDS)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(LargeRaw)->Name("LargeFiles/Raw")->Iterations(ROUNDS)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    Bench bench;
    s_bench = &bench;
    bench.dir = MakeFolder();
    if (bench.dir.empty()) {
        std::fprintf(stderr, "cannot create a temporary folder\n");
        return 1;
    }
    FcStaticInit();
    const u32 rounds = ROUNDS * Repetitions(argc, argv);
    benchmark::Initialize(&argc, argv);

    DataSetOptions options;
    options.fileCount = 0;
    CRandom rng;
    rng.Seed(20261213);
    bench.warmBaseId = FIRST_BASE_ID;
    options.extraBaseIds.push_back(bench.warmBaseId);
    options.extraBytes.push_back(SMALL_MIN_BYTES);
    AddJob(&bench.small, rounds, SMALL_FILES, SMALL_MIN_BYTES, SMALL_MAX_BYTES, rng, &options);
    AddJob(&bench.large, rounds, LARGE_FILES, LARGE_BYTES, LARGE_BYTES, rng, &options);
    const DataSet set = DataSetBuild(options);
    FileServerScript script = DataSetScript(set);
    Frame(&bench.small, set, script.chunkBytes);
    Frame(&bench.large, set, script.chunkBytes);
    FileServerPeer server(std::move(script));
    u32 openError = 0;
    bench.archive = ExeFileArchiveOpen(Wide(bench.dir + "/data.dat").c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE,
                                       ExeFileArchiveOpenParams{&openError, nullptr});
    if (!server.Port() || !bench.archive) {
        std::fprintf(stderr, "cannot start the file server or open the archive\n");
        return 1;
    }
    FcSetFileServer(server.Address().c_str());
    EventSetFrameRate(POLL_RATE);
    EventSetFinePacing(false);
    if (!EventContextCreate(OnCreate, 0, nullptr, nullptr)) {
        std::fprintf(stderr, "cannot create the client's context\n");
        return 1;
    }

    int result = 0;
    BenchRatioReporter reporter({"Raw"}, true);
    std::thread runner([&] {
        // The connection, the server's announcement and the dependency table
        // come with the first request, outside the measured rounds.
        const std::vector<u32> warm{bench.warmBaseId};
        if (Fetch(warm)) {
            benchmark::RunSpecifiedBenchmarks(&reporter);
            reporter.PrintRatios();
        } else {
            std::fprintf(stderr, "the first request did not complete\n");
            result = 1;
        }
        std::lock_guard<std::mutex> lock(bench.lock);
        bench.quit = true;
    });
    ExeRun();
    runner.join();
    FcShutdown();
    ExeFileArchiveRelease(bench.archive);
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(bench.dir, ignored);
    return result;
}
