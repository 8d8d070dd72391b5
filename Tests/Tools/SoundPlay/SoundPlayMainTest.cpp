// OvSoundPlay as a person runs it, as a process: --capture writes the mix of
// a data folder's MP3 as a float WAV that follows libmpg123's decode of the
// file, --seconds cuts it, and names it cannot play, data the decoder refuses
// or wrong arguments end it with an error.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Mp3/Mp3TestUtil.h"
#include "Ov/Main/MainProcess.h"
#include "SndLoopbackAlign.h"

namespace {

// Clips are encoded at this rate and ReadLeft insists on it, so a sample index means the same
// moment in the capture and in the reference.
constexpr u32 RATE = 44100;

// Little-endian, so 44 AC 00 00 gives 0xAC44, which is 44100. Each byte is widened before its
// shift, since a u8 would promote to a signed int. The caller makes sure that four bytes lie at
// the offset.
u32 Le32(const std::vector<u8>& b, size_t at) {
    return (u32)b[at] | (u32)b[at + 1] << 8 | (u32)b[at + 2] << 16 | (u32)b[at + 3] << 24;
}
u16 Le16(const std::vector<u8>& b, size_t at) {
    return (u16)(b[at] | b[at + 1] << 8);
}

// The left channel of the tool's WAV; empty when the header is not the
// stereo float 44,100 Hz one it writes.
std::vector<float> ReadLeft(const std::string& path) {
    const std::vector<u8> b = mp3test::ReadFile(path);
    // The length test comes first, so the reads after it stay inside the 46-byte header. The
    // format chunk is 18 bytes with tag 3 for float, which puts the data tag at 38 and its size at
    // 42. Both stored sizes must match the file's real length, so a header that was never
    // completed is refused.
    if (b.size() < 46 || std::memcmp(b.data(), "RIFF", 4) || std::memcmp(b.data() + 8, "WAVEfmt ", 8) ||
        Le32(b, 16) != 18 || Le16(b, 20) != 3 || Le16(b, 22) != 2 || Le32(b, 24) != RATE || Le16(b, 34) != 32 ||
        std::memcmp(b.data() + 38, "data", 4) || Le32(b, 42) != b.size() - 46 || Le32(b, 4) != b.size() - 8)
        return {};
    std::vector<float> left;
    // A frame is two 4-byte floats; the step of 8 passes over the right one.
    for (size_t at = 46; at + 8 <= b.size(); at += 8) {
        const u32 bits = Le32(b, at);
        float v;
        std::memcpy(&v, &bits, 4);
        left.push_back(v);
    }
    return left;
}

// Each test puts files into a data folder, runs the tool on it as a child process and judges the
// exit code, standard error and the WAV.
class SoundPlayProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here leaves out the test body, but TearDown still runs, with the paths empty.
        if (!mp3test::HaveEncoders())
            GTEST_SKIP() << "sox and lame are needed";
        m_home = std::getenv("HOME");
        m_data = m_home + "/sounds";
        std::filesystem::create_directories(m_data);
        m_err = m_home + "/stderr.txt";
        m_wav = m_home + "/capture.wav";
    }
    void TearDown() override {
        std::filesystem::remove_all(m_data);
        std::filesystem::remove(m_wav);
    }

    // The temporary stream closes at the end of its statement, so the file is complete before Run
    // starts the tool. The bytes come back so that a test can decode the same data itself.
    std::vector<u8> Put(const std::string& name, const std::vector<u8>& bytes) const {
        std::ofstream(m_data + "/" + name, std::ios::binary)
            .write((const char*)bytes.data(), (std::streamsize)bytes.size());
        return bytes;
    }
    int Run(const std::vector<std::string>& args) const {
        SpawnOptions options;
        options.errPath = m_err;
        // OpenAL Soft's null backend needs no sound device.
        options.env.push_back("ALSOFT_DRIVERS=null");
        const pid_t pid = Spawn(BuiltPath("OvSoundPlay"), args, options);
        EXPECT_GT(pid, 0);
        // The -1 for a failed start matches no status that the tests expect.
        return pid > 0 ? ExitCodeWithin(pid, std::chrono::seconds(120)) : -1;
    }

    std::string m_home, m_data, m_err, m_wav;
};

TEST_F(SoundPlayProgram, CaptureFollowsTheReferenceDecode) {
    // A sweep: a shift or a lost stretch cannot hide in it as it could in a sine.
    const std::vector<u8> file =
        Put("sweep.mp3", mp3test::MakeClip("playsweep", RATE, 1, "1.5 sine 200-3000 vol 0.5", "-b 128"));
    ASSERT_FALSE(file.empty());
    ASSERT_EQ(Run({m_data, "sweep.mp3", "--capture", m_wav}), 0) << ReadFile(m_err);
    const std::vector<float> left = ReadLeft(m_wav);
    // Mono, so its samples count frames and compare directly with the left channel.
    const mp3test::Pcm reference = mp3test::Reference(file);
    ASSERT_EQ(reference.channels, 1u);
    const Alignment at = Align(left, reference.samples);
    EXPECT_GE(at.correlation, 0.999);
    EXPECT_GE(at.lag, 0);
    // The capture ends with the sound, within a 20 ms frame.
    EXPECT_GE((i64)left.size(), at.lag + (i64)reference.samples.size());
    // RATE / 50 is 882 frames: with a lag of 100 and 66150 reference samples, the capture may hold
    // 66250 to 67132.
    EXPECT_LE((i64)left.size(), at.lag + (i64)reference.samples.size() + RATE / 50);
}

TEST_F(SoundPlayProgram, SecondsCutTheCapture) {
    // Longer than every cut below, so the option sets the length and not the clip's end.
    Put("long.mp3", mp3test::MakeClip("playlong", RATE, 2, "3 sine 440 vol 0.5", "-b 128"));
    const struct {
        std::string seconds;
        size_t frames;
    } cases[] = {{"0.5", RATE / 2}, {"1", RATE}, {"0", 0}};
    for (const auto& c : cases) {
        // The lengths all differ, so a WAV left by the case before cannot pass for this one.
        ASSERT_EQ(Run({m_data, "long.mp3", "--seconds", c.seconds, "--capture", m_wav}), 0)
            << c.seconds << ReadFile(m_err);
        // Eight bytes a frame: half a second is 22050 frames, or 176400 bytes.
        EXPECT_EQ(Le32(mp3test::ReadFile(m_wav), 42), c.frames * 8) << c.seconds;
        EXPECT_EQ(ReadLeft(m_wav).size(), c.frames) << c.seconds;
    }
}

TEST_F(SoundPlayProgram, WhatCannotPlayEndsWithAnError) {
    // The file exists, so the cases that name it fail for their path, id or option.
    Put("tone.mp3", mp3test::MakeClip("playtone", RATE, 1, "0.2 sine 440", "-b 128"));
    // Status 2 is for wrong arguments, 1 for sounds that cannot be had. When the first argument is
    // a file it is taken as an archive: 0, 4294967295 and 2^32 are refused as ids, while 7 passes
    // and fails only at opening.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string message;  // on standard error
    } cases[] = {
        {{m_data, "missing.mp3"}, 1, "Sound 'missing.mp3' not found"},
        {{m_data, "../sounds/tone.mp3"}, 1, "not found"},
        {{m_data, m_data + "/tone.mp3"}, 1, "not found"},
        {{m_home + "/nowhere", "tone.mp3"}, 1, "no such folder or archive"},
        {{m_data + "/tone.mp3", "tone.mp3"}, 1, "a file in an archive is a file id"},
        {{m_data + "/tone.mp3", "7"}, 1, "cannot open the archive"},
        {{m_data + "/tone.mp3", "0"}, 1, "a file in an archive is a file id"},
        {{m_data + "/tone.mp3", "4294967295"}, 1, "a file in an archive is a file id"},
        {{m_data + "/tone.mp3", "0x100000000"}, 1, "a file in an archive is a file id"},
        {{m_data}, 2, "usage: OvSoundPlay"},
        {{m_data, "tone.mp3", "--seconds", "-1"}, 2, "usage: OvSoundPlay"},
        {{m_data, "tone.mp3", "--seconds", "x"}, 2, "usage: OvSoundPlay"},
        {{m_data, "tone.mp3", "--loud"}, 2, "usage: OvSoundPlay"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back("--capture");
        args.push_back(m_wav);
        EXPECT_EQ(Run(args), c.status) << c.message;
        EXPECT_NE(ReadFile(m_err).find(c.message), std::string::npos) << c.message << ": " << ReadFile(m_err);
        EXPECT_FALSE(std::filesystem::exists(m_wav)) << c.message;
    }
}

// Bytes the decoder refuses give no silent capture: the tool says so and fails.
TEST_F(SoundPlayProgram, BytesTheDecoderRefusesEndWithAnError) {
    const struct {
        const char* name;
        std::vector<u8> bytes;
    } cases[] = {{"empty.mp3", {}}, {"pattern.mp3", std::vector<u8>(5000, 0xA5)},
                 {"syncs.mp3", std::vector<u8>(3000, 0xFF)}, {"cut.mp3", {0xFF, 0xFB, 0x90}}};
    for (const auto& c : cases) {
        Put(c.name, c.bytes);
        // Zero seconds succeeds for a playable file, so it must not hide a refusal here.
        for (const char* seconds : {"2", "0"}) {
            EXPECT_EQ(Run({m_data, c.name, "--seconds", seconds, "--capture", m_wav}), 1) << c.name;
            const std::string err = ReadFile(m_err);
            EXPECT_NE(err.find("the MP3 decoder finds no frame"), std::string::npos) << c.name << ": " << err;
            EXPECT_NE(err.find(std::string(c.name) + " gives no sound"), std::string::npos) << c.name << ": " << err;
            EXPECT_FALSE(std::filesystem::exists(m_wav)) << c.name;
        }
    }
}

}  // namespace
