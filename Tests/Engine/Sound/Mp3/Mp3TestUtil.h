// Helpers of the decoder's tests: clips made by sox and lame in a private
// folder, libmpg123's reference decode, and our decode of a whole file.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <mpg123.h>
#include <string>
#include <vector>

#include "Engine/Sound/Mp3/Mp3.h"
#include "Engine/Sound/Device/SndDevice.h"
#include "TestFile.h"

namespace mp3test {

inline bool HaveTool(const char* name) {
    const std::string cmd = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

inline bool HaveEncoders() {
    return HaveTool("sox") && HaveTool("lame");
}

// A folder of this process's own, so that test runs side by side never
// read each other's clips; it goes when the process ends.
struct ClipFolder {
    std::filesystem::path path;
    ClipFolder() {
        const char* root = std::getenv("OV_TEST_ROOT");
        std::random_device random;
        path = std::filesystem::path(root ? root : "/tmp") / ("ovmp3-" + std::to_string(random()));
        std::filesystem::create_directories(path);
    }
    ~ClipFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

inline std::string TempDir() {
    static const ClipFolder folder;
    return folder.path.string() + "/";
}

inline std::vector<u8> ReadFile(const std::string& path) {
    return TestReadFile<std::vector<u8>>(path);
}

// A clip: sox makes a 16-bit wave of `synth` at `rate` with `channels`, lame
// encodes it with `lameArgs` and, unless `infoFrame`, without an info frame.
// Empty on failure.
inline std::vector<u8> MakeClip(const std::string& name, u32 rate, u32 channels, const std::string& synth,
                                const std::string& lameArgs, bool infoFrame = false) {
    const std::string wav = TempDir() + name + ".wav";
    const std::string mp3 = TempDir() + name + ".mp3";
    // Repeatable: sox dithers the synthesised signal to 16 bits, and seeds
    // its dither and noise from the clock unless told not to, which gave a
    // different clip each run.
    const std::string sox = "sox -R -q -n -r " + std::to_string(rate) + " -c " + std::to_string(channels) +
                            " -b 16 '" + wav + "' synth " + synth + " 2>/dev/null";
    char khz[16];
    std::snprintf(khz, sizeof(khz), "%g", rate / 1000.0);
    const std::string lame = "lame --quiet " + std::string(infoFrame ? "" : "-t ") + "--resample " + std::string(khz) + " " + lameArgs + " '" + wav + "' '" + mp3 + "' 2>/dev/null";
    if (std::system(sox.c_str()) != 0 || std::system(lame.c_str()) != 0)
        return {};
    return ReadFile(mp3);
}

struct Pcm {
    u32 rate = 0;
    u32 channels = 0;
    std::vector<float> samples;  // interleaved, 16-bit units
    // what the stream used, so that a case shows it reached its feature
    u32 shortGranules = 0;
    u32 middleSideFrames = 0;
    u32 crcFrames = 0;
    u32 bitrates = 0;  // bit i: bitrate index i seen
};

// libmpg123's "generic" decoder, float output, gapless off.
inline Pcm Reference(const std::vector<u8>& file) {
    Pcm pcm;
    int err = 0;
    mpg123_init();
    mpg123_handle* mh = mpg123_new("generic", &err);
    if (!mh)
        return pcm;
    mpg123_param(mh, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0);
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    mpg123_format_none(mh);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    mpg123_open_feed(mh);
    std::vector<unsigned char> out(1 << 16);
    size_t done = 0;
    int rc = mpg123_decode(mh, file.data(), file.size(), out.data(), out.size(), &done);
    for (;;) {
        if (rc == MPG123_NEW_FORMAT) {
            long rate;
            int ch, enc;
            mpg123_getformat(mh, &rate, &ch, &enc);
            pcm.rate = (u32)rate;
            pcm.channels = (u32)ch;
        }
        const float* f = (const float*)out.data();
        for (size_t i = 0; i < done / 4; ++i)
            pcm.samples.push_back(f[i] * 32768.0f);
        if (rc != MPG123_OK && rc != MPG123_NEW_FORMAT)
            break;
        rc = mpg123_decode(mh, nullptr, 0, out.data(), out.size(), &done);
    }
    mpg123_delete(mh);
    return pcm;
}

// Our decoder over a whole buffer.
inline Pcm Decode(const std::vector<u8>& file, u32* frames = nullptr) {
    Pcm pcm;
    static Mp3Stream s_stream;
    SndFormat format{};
    if (!Mp3Open(&s_stream, file.data(), (u32)file.size(), &format))
        return pcm;
    pcm.rate = format.samplesPerSec;
    pcm.channels = format.channels;
    std::vector<u8> buffer(4608);
    u32 count = 0;
    for (;;) {
        u8* dst = buffer.data();
        u32 room = (u32)buffer.size();
        const int rc = Mp3DecodeFrame(&s_stream, &dst, &room);
        if (s_stream.frameParsed) {
            for (u32 gr = 0; gr < s_stream.granules; ++gr)
                for (u32 ch = 0; ch < s_stream.channels; ++ch)
                    pcm.shortGranules += s_stream.granule[gr][ch].blockType == 2;
            pcm.middleSideFrames += s_stream.mode == 1 && (s_stream.modeExtension & 2);
            pcm.crcFrames += !s_stream.protection;
            pcm.bitrates |= 1u << s_stream.bitrateIndex;
        }
        if (rc == 1) {
            const i16* p = (const i16*)buffer.data();
            for (u32 i = 0; i < (buffer.size() - room) / 2; ++i)
                pcm.samples.push_back(p[i]);
            ++count;
            continue;
        }
        if (s_stream.pos >= s_stream.bytes)
            break;
        if (rc == 0 && !s_stream.frameParsed)
            break;
    }
    if (frames)
        *frames = count;
    return pcm;
}

struct Diff {
    double rms = 0;
    double largest = 0;
    size_t compared = 0;
};

// Differences against the reference, leaving out samples that clamp.
inline Diff Compare(const Pcm& ours, const Pcm& ref) {
    Diff d;
    double sum = 0;
    const size_t n = ours.samples.size() < ref.samples.size() ? ours.samples.size() : ref.samples.size();
    for (size_t i = 0; i < n; ++i) {
        const double r = ref.samples[i];
        if (r >= 32767.0 || r <= -32768.0)
            continue;
        const double e = std::fabs(ours.samples[i] - r);
        sum += e * e;
        d.largest = e > d.largest ? e : d.largest;
        ++d.compared;
    }
    d.rms = d.compared ? std::sqrt(sum / (double)d.compared) : 0;
    return d;
}

}  // namespace mp3test
