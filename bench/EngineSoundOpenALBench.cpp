// The OpenAL device mixing 64 one-shots and 2 streams for 60 s of audio
// through a loopback device rendered as fast as it goes, against a plain
// OpenAL loop that does the same with raw calls. Both restart each one-shot
// when it ends and keep each stream's queue a ring ahead.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include "Base/Os/OsInit.h"
#include "Engine/Sound/OpenAL/OpenAL.h"
#include "Engine/Sound/Sound.h"
#include "BenchRatio.h"
#include "OpenALTest.h"

namespace {

// Renders the same mix through the sound device interface (MixOv) and through raw OpenAL calls
// (MixOpenAL), so the gap between them is the cost of the device layer. Each iteration opens a
// loopback device, creates the sounds, fills the streams, and then repeats one block step: restart
// ended one-shots, top up the streams, render. Playback advances only when a block is rendered,
// not with the clock. Setup and teardown fall inside the timed loop; making the PCM does not.
constexpr u32 RATE = OPENAL_LOOPBACK_RATE;
constexpr u32 SECONDS = 60;
constexpr u32 BLOCK = 1024;  // frames per render
constexpr u32 ONE_SHOTS = 64;
constexpr u32 KINDS = 8;       // distinct one-shot sounds
constexpr u32 STREAMS = 2;
constexpr u32 CHUNK = 4608;    // bytes per stream write: one 16-bit stereo MP3 frame
// 700,416 bytes. It has to stay a whole number of chunks, so that a chunk written at a multiple of
// CHUNK never straddles the ring's end.
constexpr u32 RING = 152 * CHUNK;

const SndFormat MONO16 = {SND_FORMAT_PCM, 1, RATE, RATE * 2, 2, 16, 0};
const SndFormat STEREO16 = {SND_FORMAT_PCM, 2, RATE, RATE * 4, 4, 16, 0};

// One-shot k: a sine of 200 + 90 k Hz lasting 0.25 + 0.1 k s.
std::vector<i16> OneShotPcm(u32 k) {
    // From k = 0 (200 Hz, 0.25 s) to k = 7 (830 Hz, 0.95 s). The unequal lengths spread the
    // restarts over different blocks.
    const u32 frames = (u32)(RATE * (0.25 + 0.1 * k));
    std::vector<i16> pcm(frames);
    for (u32 i = 0; i < frames; ++i)
        pcm[i] = (i16)(8000 * std::sin(2 * std::numbers::pi * (200 + 90 * k) * i / RATE));
    return pcm;
}

std::vector<i16> StreamChunk() {
    std::vector<i16> pcm(CHUNK / 2);
    // i / 2 is the frame number, so left and right get the same value.
    for (u32 i = 0; i < pcm.size(); ++i)
        pcm[i] = (i16)(6000 * std::sin(2 * std::numbers::pi * 330 * (i / 2) / RATE));
    return pcm;
}

void MixOv(benchmark::State& state) {
    CSoundDevice* dev = SndGetOpenALDevice();
    std::vector<std::vector<i16>> kinds;
    for (u32 k = 0; k < KINDS; ++k)
        kinds.push_back(OneShotPcm(k));
    const std::vector<i16> chunk = StreamChunk();
    std::vector<float> out(BLOCK * 2);
    for (auto _ : state) {
        // Set before Initialize, so that the device opened is the loopback one, and taken back
        // after Shutdown.
        OpenALSetLoopback(true);
        if (!dev->Initialize()) {
            state.SkipWithError("no loopback device");
            return;
        }
        std::vector<SndDeviceSound*> originals, shots, streams;
        for (const auto& pcm : kinds)
            originals.push_back(dev->CreateSound(0, MONO16, (u32)pcm.size() * 2, pcm.data()));
        // Eight shots share each original: shots 0, 8, 16 and so on up to 56 duplicate kind 0.
        for (u32 i = 0; i < ONE_SHOTS; ++i)
            shots.push_back(dev->DuplicateSound(originals[i % KINDS]));
        // Running totals in bytes that do not wrap with the ring; only lastPosition is an offset
        // inside it.
        std::vector<u64> written(STREAMS), played(STREAMS);
        std::vector<u32> lastPosition(STREAMS);
        for (u32 s = 0; s < STREAMS; ++s)
            streams.push_back(dev->CreateSound(SND_FLAG_STREAMING, STEREO16, RING, nullptr));
        // Brings the play total up to date, then writes chunks until the ring is full but for one.
        // The first call, with nothing played, writes 151 chunks.
        auto feed = [&](u32 s) {
            u32 position = 0;
            dev->GetPlayPosition(streams[s], &position);
            // The position wraps, and adding RING first keeps the unsigned difference from going
            // below zero: from 700,000 to 1,000 is 1,416 bytes. This holds while less than a full
            // ring plays between calls; one block plays 4,096 bytes.
            played[s] += (position + RING - lastPosition[s]) % RING;
            lastPosition[s] = position;
            // The chunk left free keeps the write position from catching up with the play
            // position.
            while (written[s] + CHUNK <= played[s] + RING - CHUNK) {
                void *part1 = nullptr, *part2 = nullptr;
                u32 size1 = 0, size2 = 0;
                dev->Lock(streams[s], (u32)(written[s] % RING), CHUNK, &part1, &size1, &part2, &size2);
                std::memcpy(part1, chunk.data(), size1);
                if (part2)
                    std::memcpy(part2, (const u8*)chunk.data() + size1, size2);
                dev->Unlock(streams[s], part1, size1, part2, size2, CHUNK);
                written[s] += CHUNK;
            }
        };
        SndPlayInfo info;
        // Each stream is filled before it starts, so the first block already has data to play.
        for (u32 s = 0; s < STREAMS; ++s) {
            feed(s);
            info.flags = SND_FLAG_STREAMING;
            dev->Play(info, STEREO16, streams[s]);
        }
        // Whole blocks only, so the last one may run a little past 60 s.
        for (u32 frame = 0; frame < RATE * SECONDS; frame += BLOCK) {
            for (u32 i = 0; i < ONE_SHOTS; ++i) {
                // No shot has been started before the first pass, so that pass starts all 64.
                // Later, a shot that ends inside a block stays silent until the next block.
                if (dev->IsPlaying(shots[i]))
                    continue;
                info.flags = SND_FLAG_3D;
                // An 8 x 8 grid 50 units apart, from (-200, -200) for shot 0 to (150, 150) for
                // shot 63. MixOpenAL uses the same places.
                info.position = {(float)(i % 8) * 50 - 200, (float)(i / 8) * 50 - 200, 0};
                dev->Play(info, MONO16, shots[i]);
            }
            for (u32 s = 0; s < STREAMS; ++s)
                feed(s);
            OpenALRender(out.data(), BLOCK);
            benchmark::DoNotOptimize(out.data());
        }
        // Duplicates go before the originals they were made from, and every sound before the
        // device shuts down.
        for (SndDeviceSound* sound : shots)
            dev->Release(sound);
        for (SndDeviceSound* sound : originals)
            dev->Release(sound);
        for (SndDeviceSound* sound : streams)
            dev->Release(sound);
        dev->Shutdown();
        OpenALSetLoopback(false);
    }
    // kIsRate divides by the measured time: 10 iterations in 2 s give 600 / 2 = 300 times real
    // time.
    state.counters["x realtime"] = benchmark::Counter((double)SECONDS * (double)state.iterations(),
                                                      benchmark::Counter::kIsRate);
}

// The same mix with raw OpenAL calls on a loopback device of its own.
void MixOpenAL(benchmark::State& state) {
    std::vector<std::vector<i16>> kinds;
    for (u32 k = 0; k < KINDS; ++k)
        kinds.push_back(OneShotPcm(k));
    const std::vector<i16> chunk = StreamChunk();
    std::vector<float> out(BLOCK * 2);
    for (auto _ : state) {
        ALCdevice* device = alcLoopbackOpenDeviceSOFT(nullptr);
        // Name and value pairs ended by 0. A loopback context needs the channels, sample type and
        // rate spelled out, and they must match the stereo float buffer passed to the render call.
        // HRTF and the limiter are off, so they add no work to the mix.
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                     ALC_FREQUENCY, (ALCint)RATE, ALC_HRTF_SOFT, ALC_FALSE, ALC_OUTPUT_LIMITER_SOFT,
                                     ALC_FALSE, 0};
        ALCcontext* context = device ? alcCreateContext(device, attributes) : nullptr;
        if (!context || !alcMakeContextCurrent(context)) {
            state.SkipWithError("no loopback device");
            return;
        }
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        ALuint buffers[KINDS], shots[ONE_SHOTS], streams[STREAMS];
        alGenBuffers(KINDS, buffers);
        for (u32 k = 0; k < KINDS; ++k)
            alBufferData(buffers[k], AL_FORMAT_MONO16, kinds[k].data(), (ALsizei)kinds[k].size() * 2, RATE);
        alGenSources(ONE_SHOTS, shots);
        for (u32 i = 0; i < ONE_SHOTS; ++i) {
            alSourcei(shots[i], AL_BUFFER, (ALint)buffers[i % KINDS]);
            // With the default rolloff the gain is 90 / distance, and 1 within 90 units. Shot 0 is
            // about 283 units from the listener at the origin, so it plays at about 0.32.
            alSourcef(shots[i], AL_REFERENCE_DISTANCE, 90);
            alSourcef(shots[i], AL_MAX_DISTANCE, 9000);
        }
        alGenSources(STREAMS, streams);
        // freeBuffers holds buffers ready for reuse by either stream; allBuffers keeps every one
        // generated, for the deletion at the end.
        std::vector<ALuint> freeBuffers, allBuffers;
        std::vector<u32> queuedBytes(STREAMS);
        auto feed = [&](u32 s) {
            ALint processed = 0;
            alGetSourcei(streams[s], AL_BUFFERS_PROCESSED, &processed);
            // Only buffers that have played to the end can be unqueued. This comes before the
            // refill, so that queuedBytes has room again.
            while (processed-- > 0) {
                ALuint done = 0;
                alSourceUnqueueBuffers(streams[s], 1, &done);
                freeBuffers.push_back(done);
                queuedBytes[s] -= CHUNK;
            }
            // The same limit as in MixOv: at most 151 chunks queued, a partly played one counted
            // whole.
            while (queuedBytes[s] + CHUNK <= RING - CHUNK) {
                ALuint buffer = 0;
                if (freeBuffers.empty()) {
                    alGenBuffers(1, &buffer);
                    allBuffers.push_back(buffer);
                } else {
                    buffer = freeBuffers.back();
                    freeBuffers.pop_back();
                }
                alBufferData(buffer, AL_FORMAT_STEREO16, chunk.data(), CHUNK, RATE);
                alSourceQueueBuffers(streams[s], 1, &buffer);
                queuedBytes[s] += CHUNK;
            }
        };
        for (u32 s = 0; s < STREAMS; ++s) {
            feed(s);
            // Relative with no position set, the source stays at the listener.
            alSourcei(streams[s], AL_SOURCE_RELATIVE, AL_TRUE);
            alSourcePlay(streams[s]);
        }
        for (u32 frame = 0; frame < RATE * SECONDS; frame += BLOCK) {
            for (u32 i = 0; i < ONE_SHOTS; ++i) {
                ALint sourceState = 0;
                alGetSourcei(shots[i], AL_SOURCE_STATE, &sourceState);
                if (sourceState == AL_PLAYING)
                    continue;
                alSource3f(shots[i], AL_POSITION, (float)(i % 8) * 50 - 200, (float)(i / 8) * 50 - 200, 0);
                alSourcePlay(shots[i]);
            }
            for (u32 s = 0; s < STREAMS; ++s)
                feed(s);
            alcRenderSamplesSOFT(device, out.data(), BLOCK);
            benchmark::DoNotOptimize(out.data());
        }
        // Sources go first, because OpenAL refuses to delete a buffer that a source still uses.
        // The context must stay current until the buffers are gone, and the device closes last.
        alDeleteSources(ONE_SHOTS, shots);
        alDeleteSources(STREAMS, streams);
        alDeleteBuffers(KINDS, buffers);
        alDeleteBuffers((ALsizei)allBuffers.size(), allBuffers.data());
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        alcCloseDevice(device);
    }
    state.counters["x realtime"] = benchmark::Counter((double)SECONDS * (double)state.iterations(),
                                                      benchmark::Counter::kIsRate);
}

}  // namespace

int main(int argc, char** argv) {
    BaseStaticInit();
    benchmark::RegisterBenchmark("Mix60s/Ov", MixOv)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Mix60s/OpenAL", MixOpenAL)->Unit(benchmark::kMillisecond);
    return BenchRatioMain(argc, argv, BenchRatioReporter({"OpenAL"}));
}
