// The level meter: a smoothed loudness track of one value per millisecond,
// written while the PCM is decoded and read while the sound plays.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlTime.h"
#include "SndInt.h"

namespace {

// Turns 16-bit PCM into a smoothed level track and hands it out again at the pace of playback.
// Process gathers the peak of a window of samples, CloseWindow eases the level towards it and
// stores the result in a ring, and Read walks that ring from its own index; the two sides meet
// through the atomic writeIndex and hasData. SndFilterInit sizes the ring and the window, so it
// comes before any samples, and it must not overlap a Process or Read, as it rebuilds the ring.
constexpr u32 READ_START = 200;
constexpr float PEAK_SCALE = 0.9f / 32768.0f;
constexpr float MAX_RISE = 0.00009f;
constexpr float MAX_FALL = -0.00004f;
constexpr float MAX_LEVEL = 0.4f;

}  // namespace

class CSndFilter {
public:
    std::atomic<u32> refCount{1};
    SndFormat format = {};
    u32 ringSize = 0;
    u32 startTime = 0;
    u32 readStep = 0;
    CSndFilter* next = nullptr;
    std::vector<float> ring;
    u32 readIndex = READ_START;
    std::atomic<u32> writeIndex{0};
    u32 window = 0;
    u32 windowSamples = 0;
    float peak = 0;
    float level = 0;
    float velocity = 0;
    std::atomic<bool> hasData{false};

    void Process(const i16* samples, u32 count) {
        for (u32 i = 0; i < count; ++i) {
            // A full window is closed when the next sample arrives, so a block that ends on a
            // window's edge leaves that window open for the next block.
            if (windowSamples >= window) {
                CloseWindow();
            }
            ++windowSamples;
            peak = std::max(peak, std::fabs((float)samples[i]));
        }
        hasData = true;
    }
    float Read() {
        if (!readStep || !hasData)
            return level;
        const u32 write = writeIndex;
        if (readIndex == write || !ringSize)
            return 0;
        const float value = ring[readIndex];
        // The step stops at the writer: from entry 200, with the writer at 210 and a step of 16,
        // this call returns entry 200 and leaves readIndex at 210, where reads give 0 until the
        // writer moves on.
        for (u32 step = 0; step < readStep && readIndex != write; ++step)
            readIndex = (readIndex + 1) % ringSize;
        return value;
    }

private:
    void CloseWindow() {
        const float target = peak * PEAK_SCALE;
        // The speed changes by a bounded amount per window, so the level bends instead of jumping.
        // A loud peak from rest gives 0.00009, then 0.00009 + 0.00018 = 0.00027.
        const float delta = std::clamp(target - level - velocity, MAX_FALL, MAX_RISE);
        velocity += delta;
        level += velocity;
        if (level < 0 || level > MAX_LEVEL) {
            level = std::clamp(level, 0.0f, MAX_LEVEL);
            velocity = 0;
        }
        if (ringSize) {
            const u32 write = writeIndex;
            // The entry is stored first, so a reader that sees the new writeIndex finds the level
            // behind it in place.
            ring[write] = level;
            writeIndex = (write + 1) % ringSize;
        }
        windowSamples = 0;
        peak = 0;
    }
};

namespace {

// The last node's refCount stands for the whole chain, so nodes are to be linked before references
// are shared.
CSndFilter* Last(CSndFilter* chain) {
    while (chain->next)
        chain = chain->next;
    return chain;
}

}  // namespace

CSndFilter* SndFilterCreate(u32 kind) {
    ASSERTMSG(kind == 0, "0");
    return new CSndFilter;
}

void SndFilterAddRef(CSndFilter* chain) {
    ++Last(chain)->refCount;
}

void SndFilterRelease(CSndFilter* chain) {
    CSndFilter* last = Last(chain);
    ASSERTMSG(last->refCount, "prevCount");
    if (--last->refCount)
        return;
    while (chain) {
        CSndFilter* next = chain->next;
        delete chain;
        chain = next;
    }
}

void SndFilterInit(CSndFilter* chain, const SndFormat& format, u32 ringSize) {
    for (CSndFilter* f = chain; f; f = f->next) {
        f->format = format;
        f->ringSize = ringSize;
        f->startTime = SndGetNow();
        f->readIndex = READ_START < ringSize ? READ_START : 0;
        f->ring.assign(ringSize, 0.0f);
        f->writeIndex = 0;
        // Integer division: a rate of 44100 gives windows of 44 samples.
        f->window = format.samplesPerSec / 1000;
        f->windowSamples = 0;
        f->peak = 0;
        f->level = 0;
        f->velocity = 0;
        f->hasData = false;
    }
}

void SndFilterSetStep(CSndFilter* chain, u32 ms) {
    for (CSndFilter* f = chain; f; f = f->next)
        f->readStep = ms;
}

void SndFilterProcess(CSndFilter* chain, const void* samples, u32 bytes) {
    for (CSndFilter* f = chain; f; f = f->next)
        f->Process((const i16*)samples, bytes / 2);
}

float SndFilterRead(CSndFilter* filter) {
    return filter->Read();
}

void SndFilterRewind(CSndFilter* chain) {
    for (CSndFilter* f = chain; f; f = f->next)
        f->readIndex = READ_START < f->ringSize ? READ_START : 0;
}
