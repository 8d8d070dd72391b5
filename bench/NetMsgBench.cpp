// Deciphering and decoding a recorded 10 MB server stream, against the floor
// of the same work without decoding: OpenSSL's RC4 over the same bytes plus a
// copy of them.
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "Base/Os/OsInit.h"
#include "BenchMsgStream.h"
#include "BenchRatio.h"
#include "MsgConnInt.h"
#include "MsgInt.h"
#include "Tools/KeyBlock/KeyBlockPrivate.h"

namespace {

// Builds one enciphered recording of a server stream in memory and times two passes over it. A
// client and a peer connection exchange keys through vectors instead of sockets, then the peer
// sends shaped messages until the recording is long enough. The first benchmark rewinds the
// client's receive key and feeds it the recording in socket-sized reads; the second runs the same
// bytes through OpenSSL's RC4 and copies the result. Both share the recording, which whichever
// runs first creates.
constexpr u32 CHANNEL = 0x30;
constexpr u32 STREAM_BYTES = 10u << 20;
constexpr u32 READ_BYTES = 8192;  // one socket read

// The game channel's usual shapes: movement, values, texts, item updates,
// skill lists and arrays.
const u32 MOVE[] = {1, MSG_U32, MSG_F2, MSG_F, MSG_U16};
const u32 VALUE[] = {2, MSG_U32, MSG_U32};
const u32 CHAT[] = {3, MSG_U32, MSG_S(122)};
const u32 ITEM[] = {4, MSG_U32, MSG_U32, MSG_U8, MSG_U16, MSG_H(20)};
const u32 SKILLS[] = {5, MSG_U32, MSG_R(8), MSG_U32, MSG_U8};
const u32 ARRAY[] = {6, MSG_U32, MSG_A(4, 32)};
const u32 POINT[] = {7, MSG_U32, MSG_F3, MSG_U8};

struct Recording {
    MsgConn* client = nullptr;
    // The client's receive keystream as it stood after the key exchange, just before the first
    // recorded byte; it belongs to this stream alone.
    MsgKeystream start{};
    std::vector<u8> stream;  // enciphered, as the server sent it
    u32 messages = 0;
};

// The message number picks the shape, so the recording is the same on every run: of eight messages
// in a row, three are movements. Records are laid out unpacked, with small fields padded to four
// bytes: a movement is six words, 24 bytes, though its last field is 16 bits.
void SendShapes(MsgConn* peer, u32 n) {
    u32 rec[64] = {};
    switch (n % 8) {
    case 0:
    case 1:
    case 2: {
        const float f[3] = {float(n), -float(n) * 0.5f, 3.5f};
        rec[0] = 1;
        rec[1] = n;
        std::memcpy(rec + 2, f, 12);
        rec[5] = n & 0xFFFF;
        MsgConnSend(peer, 24, rec);
        break;
    }
    case 3:
        rec[0] = 2;
        rec[1] = n;
        rec[2] = n * 3;
        MsgConnSend(peer, 12, rec);
        break;
    case 4: {
        u8 chat[8 + 244] = {};
        rec[0] = 3;
        std::memcpy(chat, rec, 4);
        std::memcpy(chat + 4, &n, 4);
        const char* text = "Selling a fine blade in town, whisper me for the price";
        // Characters go into the low bytes of 16-bit units, and the zeroed array supplies the
        // terminator. Message 4 carries 40 + 4 = 44 characters; message 36 would carry 56 but
        // stops at the text's 54.
        for (u32 k = 0; text[k] && k < 40 + n % 20; ++k)
            chat[8 + 2 * k] = u8(text[k]);
        MsgConnSend(peer, sizeof(chat), chat);
        break;
    }
    case 5: {
        u8 item[4 + 4 + 4 + 4 + 4 + 20] = {4};
        std::memcpy(item + 4, &n, 4);
        item[12] = u8(n);
        item[16] = 7;
        MsgConnSend(peer, sizeof(item), item);
        break;
    }
    case 6: {
        rec[0] = 5;
        rec[1] = n;
        // The count precedes the pairs. Here n % 8 is 6, so seven pairs are filled, while the
        // record keeps room for the eight that the shape allows.
        rec[2] = 1 + n % 8;
        for (u32 k = 0; k < rec[2]; ++k) {
            rec[3 + 2 * k] = n + k;
            rec[4 + 2 * k] = k;
        }
        MsgConnSend(peer, 4 + 4 + 4 + 8 * 8, rec);
        break;
    }
    default: {
        rec[0] = 6;
        rec[1] = n;
        // Counts run from 0 to the shape's limit of 32, so empty arrays occur too: message 7 has
        // seven elements, message 231 none.
        rec[2] = n % 33;
        MsgConnSend(peer, 4 + 4 + 4 + 128, rec);
        break;
    }
    }
}

Recording& Record() {
    static Recording s_rec;
    // The library may call a benchmark function several times while it settles the iteration
    // count; later calls reuse the recording.
    if (s_rec.client)
        return s_rec;
    static const MsgRecvDef recv[] = {{MOVE, 5, BenchCount},  {VALUE, 3, BenchCount},  {CHAT, 3, BenchCount}, {ITEM, 6, BenchCount},
                                      {SKILLS, 5, BenchCount}, {ARRAY, 4, BenchCount}, {POINT, 4, BenchCount}};
    MsgChannelRegister(CHANNEL, 0, nullptr, 0, recv, 7);
    MsgChannelRegisterPeer(CHANNEL, 1, BenchCount);
    u32 blockBytes = 0;
    const u8* block = MsgKeyExchangeGetBlock(&blockBytes);
    const u8 seed[MSG_KEY_BYTES] = {7, 7, 7};
    std::vector<u8> up, down;
    s_rec.client = MsgConnCreate(nullptr, CHANNEL, nullptr, blockBytes, block, MSG_KEY_BYTES, seed);
    MsgConn* peer = MsgConnCreatePeer(nullptr, CHANNEL, 1, nullptr, sizeof(KEY_BLOCK_PRIVATE_EXPONENT),
                                      KEY_BLOCK_PRIVATE_EXPONENT, blockBytes, block, seed);
    MsgConnSetWriter(s_rec.client, BenchCollect, &up);
    MsgConnSetWriter(peer, BenchCollect, &down);
    // The peer must read the client's opening bytes first, since its answer has to be in the other
    // vector before the client reads that.
    MsgConnReceive(peer, up.data(), u32(up.size()), nullptr);
    MsgConnReceive(s_rec.client, down.data(), u32(down.size()), nullptr);
    s_rec.start = s_rec.client->recvKey;
    // Drops the key exchange bytes, so that the recording begins exactly where the saved keystream
    // does.
    down.clear();
    for (u32 n = 0; down.size() < STREAM_BYTES; ++n) {
        SendShapes(peer, n);
        ++s_rec.messages;
    }
    // Messages the peer still holds back must reach the vector before it is swapped out, or the
    // recording would lack its tail.
    MsgConnFlush(peer);
    s_rec.stream.swap(down);
    MsgConnDestroy(peer, false, 0);
    return s_rec;
}

void StreamOv(benchmark::State& state) {
    Recording& rec = Record();
    for (auto _ : state) {
        // Deciphering advances the keystream, so each pass has to start from the saved one;
        // otherwise the second pass would turn the same bytes into garbage.
        rec.client->recvKey = rec.start;
        s_benchHandled = 0;
        // Reads ignore message boundaries, so a message may be split between two calls. The last
        // read takes whatever remains.
        for (u32 at = 0; at < rec.stream.size(); at += READ_BYTES) {
            const u32 n = std::min<u32>(READ_BYTES, u32(rec.stream.size()) - at);
            if (!MsgConnReceive(rec.client, rec.stream.data() + at, n, nullptr)) {
                state.SkipWithError("the stream was refused");
                return;
            }
        }
        benchmark::DoNotOptimize(s_benchHandled);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rec.stream.size()));
    state.counters["messages"] = rec.messages;
}

void StreamOpenSsl(benchmark::State& state) {
    Recording& rec = Record();
    EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "RC4", nullptr);
    if (!cipher) {
        state.SkipWithError("OpenSSL legacy provider unavailable");
        return;
    }
    // Not the stream's key: the output is meaningless, but RC4 does the same work per byte under
    // any key. For that reason the context also runs on between passes without a reset.
    const u8 key[16] = {1, 2, 3};
    std::vector<u8> plain(READ_BYTES), copy(rec.stream.size());
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex2(ctx, cipher, key, nullptr, nullptr);
    for (auto _ : state) {
        for (u32 at = 0; at < rec.stream.size(); at += READ_BYTES) {
            const u32 n = std::min<u32>(READ_BYTES, u32(rec.stream.size()) - at);
            int len = 0;
            EVP_EncryptUpdate(ctx, plain.data(), &len, rec.stream.data() + at, int(n));
            std::memcpy(copy.data() + at, plain.data(), n);
        }
        benchmark::DoNotOptimize(copy.data());
    }
    EVP_CIPHER_CTX_free(ctx);
    EVP_CIPHER_free(cipher);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rec.stream.size()));
}

}  // namespace

int main(int argc, char** argv) {
    BaseStaticInit();
    OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    // Loading a provider explicitly turns off OpenSSL's automatic loading of the default one, so
    // it is loaded by name beside the legacy provider, which holds RC4.
    OSSL_PROVIDER* fallback = OSSL_PROVIDER_load(nullptr, "default");
    benchmark::RegisterBenchmark("NetMsgStream/Ov", StreamOv)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("NetMsgStream/OpenSSL", StreamOpenSsl)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchRatioReporter reporter({"OpenSSL"});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    if (legacy)
        OSSL_PROVIDER_unload(legacy);
    if (fallback)
        OSSL_PROVIDER_unload(fallback);
    return 0;
}
