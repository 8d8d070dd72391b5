// The device tests' fixture and signal helpers: a loopback device rendered on
// demand, PCM made in the test, and measures of the captured mix.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx.h>

#include "Base/Rtl/RtlLog.h"
#include "Base/Services/SvcTestLog.h"
#include "Engine/Sound/OpenAL/OpenAL.h"
#include "OpenALDev.h"
#include "OpenALTest.h"

constexpr u32 OA_RATE = OPENAL_LOOPBACK_RATE;

inline SndFormat OaFormat(u16 channels, u16 bits, u32 rate = OA_RATE) {
    const u16 align = (u16)(channels * bits / 8);
    return {SND_FORMAT_PCM, channels, rate, rate * align, align, bits, 0};
}

// frames of a 16-bit sine of the given amplitude (0..1), the same in every
// channel, starting at phase 0 after skip frames.
inline std::vector<i16> OaSine(double hertz, u32 frames, u16 channels = 1, double amplitude = 0.5, u32 rate = OA_RATE,
                               u64 skip = 0) {
    std::vector<i16> pcm(frames * channels);
    for (u32 i = 0; i < frames; ++i) {
        const double v = amplitude * std::sin(2 * std::numbers::pi * hertz * (double)(i + skip) / rate);
        for (u16 c = 0; c < channels; ++c)
            pcm[i * channels + c] = (i16)std::lround(v * 32767);
    }
    return pcm;
}

// One channel (0 left, 1 right) of interleaved stereo frames [from, to).
inline std::vector<float> OaChannel(const std::vector<float>& mix, u32 channel, size_t from = 0, size_t to = ~size_t{}) {
    std::vector<float> out;
    for (size_t i = from; i < mix.size() / 2 && i < to; ++i)
        out.push_back(mix[i * 2 + channel]);
    return out;
}

inline double OaRms(const std::vector<float>& x) {
    double sum = 0;
    for (float v : x)
        sum += (double)v * v;
    return x.empty() ? 0 : std::sqrt(sum / (double)x.size());
}

inline double OaDb(double a, double b) {
    return 20 * std::log10(a / b);
}

// The power at hertz under a Hann window (Goertzel).
inline double OaPowerAt(const std::vector<float>& x, double hertz) {
    const double w = 2 * std::numbers::pi * hertz / OA_RATE, coeff = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    const size_t n = x.size();
    for (size_t i = 0; i < n; ++i) {
        const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * (double)i / (double)(n - 1));
        const double s = x[i] * hann + coeff * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return s1 * s1 + s2 * s2 - coeff * s1 * s2;
}

// The strongest frequency between lo and hi, in steps of 0.25 Hz.
inline double OaPeak(const std::vector<float>& x, double lo, double hi) {
    double best = lo, bestPower = -1;
    for (double f = lo; f <= hi; f += 0.25) {
        const double p = OaPowerAt(x, f);
        if (p > bestPower) {
            bestPower = p;
            best = f;
        }
    }
    return best;
}

// The RMS of what is left after the best-fitting sine of hertz is taken out,
// over the best fit's amplitude: near 0 for one unbroken sine, large after a
// gap or a jump of phase.
inline double OaSineResidual(const std::vector<float>& x, double hertz) {
    double cc = 0, ss = 0, cs = 0, xc = 0, xs = 0;
    const double w = 2 * std::numbers::pi * hertz / OA_RATE;
    for (size_t i = 0; i < x.size(); ++i) {
        const double c = std::cos(w * (double)i), s = std::sin(w * (double)i);
        cc += c * c, ss += s * s, cs += c * s, xc += x[i] * c, xs += x[i] * s;
    }
    const double det = cc * ss - cs * cs;
    const double a = (xc * ss - xs * cs) / det, b = (xs * cc - xc * cs) / det;
    double residual = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        const double e = x[i] - a * std::cos(w * (double)i) - b * std::sin(w * (double)i);
        residual += e * e;
    }
    return std::sqrt(residual / (double)x.size()) / std::sqrt((a * a + b * b) / 2);
}

// A started loopback device with the default settings; sounds made through
// Make* are released at the end.
class OpenALLoopTest : public ::testing::Test {
protected:
    void SetUp() override { Start(5); }
    void TearDown() override {
        for (SndDeviceSound* sound : m_sounds)
            m_dev->Release(sound);
        m_sounds.clear();
        m_dev->Shutdown();
        OpenALSetLoopback(false);
    }
    void Start(i32 maxEaxLevel) {
        OpenALSetLoopback(true);
        m_dev->SetMaxEaxLevel(maxEaxLevel);
        m_dev->Set3dSettings(1.0f, 0.15f, 15.0f, 600.0f);
        ASSERT_EQ(m_dev->Initialize(), 1);
    }
    void Restart(i32 maxEaxLevel) {
        m_dev->Shutdown();
        Start(maxEaxLevel);
    }

    SndDeviceSound* MakeStatic(const std::vector<i16>& pcm, u16 channels = 1, u32 rate = OA_RATE) {
        SndDeviceSound* sound =
            m_dev->CreateSound(0, OaFormat(channels, 16, rate), (u32)(pcm.size() * 2), pcm.data());
        EXPECT_NE(sound, nullptr);
        if (sound)
            m_sounds.push_back(sound);
        return sound;
    }
    SndDeviceSound* MakeStream(u32 ringBytes, u16 channels = 1) {
        SndDeviceSound* sound = m_dev->CreateSound(SND_FLAG_STREAMING, OaFormat(channels, 16), ringBytes, nullptr);
        EXPECT_NE(sound, nullptr);
        if (sound)
            m_sounds.push_back(sound);
        return sound;
    }
    // Releases one of the fixture's sounds now.
    void Drop(SndDeviceSound* sound) {
        std::erase(m_sounds, sound);
        m_dev->Release(sound);
    }
    void Play(SndDeviceSound* sound, u32 flags = 0, i32 volume = 0, float pan = 0) {
        SndPlayInfo info;
        info.flags = flags;
        info.finalVolume = volume;
        info.pan = pan;
        m_dev->Play(info, OaFormat(1, 16), sound);
    }
    std::vector<float> Render(u32 frames) {
        std::vector<float> mix(frames * 2);
        OpenALRender(mix.data(), frames);
        return mix;
    }
    static u32 AlSource(SndDeviceSound* sound) { return OpenALSourceOf(sound)->m_alSource; }

    COpenALDevice* m_dev = OpenALGetDevice();
    std::vector<SndDeviceSound*> m_sounds;
};
