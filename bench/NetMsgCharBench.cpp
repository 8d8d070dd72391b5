// 100,000 character messages from the game server, deciphered, decoded and
// dispatched into a live character client context, against the floor of the
// same stream decoded into empty handlers. The mix is what a busy fight
// sends: agent events and float properties, gauges, morale, status flags,
// effects put on and taken off, statistics and titles.
#include <cstdio>
#include <cstring>
#include <vector>

#include "Base/Os/OsInit.h"
#include "Base/Rtl/RtlProp.h"
#include "BenchMsgStream.h"
#include "BenchRatio.h"
#include "MsgConnInt.h"
#include "MsgInt.h"
#include "Ov/Char/Char.h"
#include "Ov/Char/Cli/CharCliMsg.h"
#include "Tools/KeyBlock/KeyBlockPrivate.h"

namespace {

constexpr u32 MESSAGES = 100000;
constexpr u32 READ_BYTES = 8192;  // one socket read
constexpr u32 EMPTY_CHANNEL = 0x31;
constexpr u32 AGENTS = 48;

u32 Bits(float f) {
    u32 word;
    std::memcpy(&word, &f, sizeof(word));
    return word;
}

// Message n of the stream in its record form; returns its size.
u32 Shape(u32 n, u32* rec) {
    const u32 agent = 1 + n % AGENTS;
    switch (n % 12) {
    case 0:  // agent event: a pending effect word
        rec[0] = 159, rec[1] = 23 + n % 5, rec[2] = agent, rec[3] = n;
        return 16;
    case 1:  // agent event with a source: the view's handler
        rec[0] = 160, rec[1] = 1, rec[2] = agent, rec[3] = 1 + (n + 7) % AGENTS, rec[4] = n;
        return 20;
    case 2:  // float property: the third pool takes a share
        rec[0] = 162, rec[1] = 16, rec[2] = agent, rec[3] = Bits(-0.05f);
        return 16;
    case 3:
        rec[0] = 157, rec[1] = agent, rec[2] = Bits(0.75f), rec[3] = Bits(0.01f);
        return 16;
    case 4:
        rec[0] = 156, rec[1] = agent, rec[2] = n % 20;
        return 12;
    case 5:
        rec[0] = 240, rec[1] = agent, rec[2] = n & 0x0F;
        return 12;
    case 6:  // an effect on the agent, taken off two messages later
        rec[0] = 65, rec[1] = agent, rec[2] = 1 + (n + 3) % AGENTS, rec[3] = 100 + n % 50, rec[4] = 0,
        rec[5] = n;
        return 24;
    case 7:
        rec[0] = 154, rec[1] = agent, rec[2] = n;
        return 12;
    case 8:
        rec[0] = 68, rec[1] = 1 + (n - 2) % AGENTS, rec[2] = n - 2;
        return 12;
    case 9:
        rec[0] = 233;
        for (u32 i = 0; i < 15; ++i)
            rec[1 + i] = n + i;
        return 64;
    case 10:
        rec[0] = 245, rec[1] = n % 8, rec[2] = n;
        return 12;
    default:
        rec[0] = 239, rec[1] = n & 0xFF, rec[2] = 0xFF;
        return 12;
    }
}

struct Recording {
    MsgConn* live = nullptr;   // the character client's handlers
    MsgConn* empty = nullptr;  // the same descriptors, empty handlers
    MsgKeystream start{};
    std::vector<u8> stream;  // enciphered, as the server sent it
};

// The game channel's receive rows again, on a channel of their own whose
// handlers only count.
void RegisterEmptyChannel() {
    MsgChannel* game = MsgChannelAcquire(MSG_CHANNEL_GAME, nullptr);
    std::vector<MsgRecvDef> recv;
    for (u32 id = CHARCLI_MSG_RECV_FIRST; id <= CHARCLI_MSG_RECV_LAST; ++id) {
        if (const MsgRecvDef* def = MsgChannelGetRecvDef(game, id))
            recv.push_back({def->cmds, def->count, BenchCount});
    }
    MsgChannelRelease(game);
    MsgChannelRegister(EMPTY_CHANNEL, 0, nullptr, 0, recv.data(), u32(recv.size()));
}

MsgConn* KeyedClient(u32 channel, const u8* block, u32 blockBytes, const u8* seed, std::vector<u8>* up) {
    MsgConn* conn = MsgConnCreate(nullptr, channel, nullptr, blockBytes, block, MSG_KEY_BYTES, seed);
    MsgConnSetWriter(conn, BenchCollect, up);
    return conn;
}

Recording& Record() {
    static Recording s_rec;
    if (s_rec.live)
        return s_rec;
    RegisterEmptyChannel();
    MsgChannelRegisterPeer(MSG_CHANNEL_GAME, 1, BenchCount);
    u32 blockBytes = 0;
    const u8* block = MsgKeyExchangeGetBlock(&blockBytes);
    const u8 seed[MSG_KEY_BYTES] = {7, 7, 7};
    std::vector<u8> up, upEmpty, down;
    s_rec.live = KeyedClient(MSG_CHANNEL_GAME, block, blockBytes, seed, &up);
    s_rec.empty = KeyedClient(EMPTY_CHANNEL, block, blockBytes, seed, &upEmpty);
    MsgConn* peer = MsgConnCreatePeer(nullptr, MSG_CHANNEL_GAME, 1, nullptr, sizeof(KEY_BLOCK_PRIVATE_EXPONENT),
                                      KEY_BLOCK_PRIVATE_EXPONENT, blockBytes, block, seed);
    MsgConnSetWriter(peer, BenchCollect, &down);
    MsgConnReceive(peer, up.data(), u32(up.size()), nullptr);
    // Both clients drew the same keys from the same seed: the peer's answer
    // keys them alike.
    MsgConnReceive(s_rec.live, down.data(), u32(down.size()), nullptr);
    MsgConnReceive(s_rec.empty, down.data(), u32(down.size()), nullptr);
    s_rec.start = s_rec.live->recvKey;
    down.clear();
    u32 rec[64];
    for (u32 n = 0; n < MESSAGES; ++n) {
        const u32 bytes = Shape(n, rec);
        MsgConnSend(peer, bytes, rec);
    }
    MsgConnFlush(peer);
    s_rec.stream.swap(down);
    MsgConnDestroy(peer, false, 0);
    return s_rec;
}

bool Feed(benchmark::State& state, MsgConn* conn, const Recording& rec) {
    conn->recvKey = rec.start;
    for (u32 at = 0; at < rec.stream.size(); at += READ_BYTES) {
        const u32 n = std::min<u32>(READ_BYTES, u32(rec.stream.size()) - at);
        if (!MsgConnReceive(conn, rec.stream.data() + at, n, nullptr)) {
            state.SkipWithError("the stream was refused");
            return false;
        }
    }
    return true;
}

// Messages per second, and how many of them fit the 16 ms of a frame.
void Report(benchmark::State& state) {
    state.SetItemsProcessed(int64_t(state.iterations()) * MESSAGES);
    state.counters["per_16ms_frame"] =
        benchmark::Counter(double(state.iterations()) * MESSAGES * 0.016, benchmark::Counter::kIsRate);
}

void DispatchOv(benchmark::State& state) {
    Recording& rec = Record();
    for (auto _ : state) {
        CharCliReset();
        if (!Feed(state, rec.live, rec))
            return;
    }
    Report(state);
}

void DispatchEmpty(benchmark::State& state) {
    Recording& rec = Record();
    for (auto _ : state) {
        s_benchHandled = 0;
        if (!Feed(state, rec.empty, rec))
            return;
        benchmark::DoNotOptimize(s_benchHandled);
    }
    Report(state);
}

}  // namespace

int main(int argc, char** argv) {
    BaseStaticInit();
    CharCliMsgStaticInit();  // before the context: its property slot
    PropContext* context = PropContextCreate(0);
    PropContextSet(context);
    benchmark::RegisterBenchmark("CharDispatch/Ov", DispatchOv)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CharDispatch/EmptyHandlers", DispatchEmpty)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchRatioReporter reporter({"EmptyHandlers"});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    PropContextSet(nullptr);
    PropContextDestroy(context);
    return 0;
}
