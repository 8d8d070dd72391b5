// The decoder's stream handling on frames built in the test: frame sizes,
// the header search, the reference header, the reservoir, channel changes,
// the room left and truncated input.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Engine/Sound/Mp3/Mp3.h"
#include "Engine/Sound/Device/SndDevice.h"

namespace {

struct FrameSpec {
    u32 version;  // 1 MPEG-1, 2 MPEG-2, 25 MPEG-2.5
    u32 bitrateIndex;
    u32 samplingIndex;
    u32 mode;  // 3: mono
    u32 padding;
    bool crc;
    u32 mainDataBegin;
};

// A layer III frame whose side information is zero apart from
// main_data_begin: every granule decodes to silence.
std::vector<u8> Frame(const FrameSpec& f) {
    static const u32 kBitrates[2][15] = {
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}};
    static const u32 kRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
    const bool mpeg1 = f.version == 1;
    const u32 group = mpeg1 ? 0 : f.version == 2 ? 1 : 2;
    const u32 bytes = kBitrates[mpeg1 ? 0 : 1][f.bitrateIndex] * 1000 * (mpeg1 ? 144 : 72) /
                          kRates[group][f.samplingIndex] + f.padding;
    std::vector<u8> frame(bytes > 4 ? bytes : 4, 0);
    const u32 versionBits = mpeg1 ? 3 : f.version == 2 ? 2 : 0;
    frame[0] = 0xFF;
    frame[1] = (u8)(0xE0 | versionBits << 3 | 1 << 1 | (f.crc ? 0 : 1));
    frame[2] = (u8)(f.bitrateIndex << 4 | f.samplingIndex << 2 | f.padding << 1);
    frame[3] = (u8)(f.mode << 6);
    const u32 side = f.crc ? 6 : 4;
    if (frame.size() > side + 2) {
        if (mpeg1) {
            frame[side] = (u8)(f.mainDataBegin >> 1);
            frame[side + 1] = (u8)((f.mainDataBegin & 1) << 7);
        } else {
            frame[side] = (u8)f.mainDataBegin;
        }
    }
    return frame;
}

const FrameSpec kMono128 = {1, 9, 0, 3, 0, false, 0};
const FrameSpec kStereo128 = {1, 9, 0, 0, 0, false, 0};

std::vector<u8> Join(std::initializer_list<std::vector<u8>> parts) {
    std::vector<u8> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Results of Mp3DecodeFrame until the input ends, with the bytes of each.
std::vector<std::pair<int, u32>> DecodeAll(Mp3Stream* s, u32 room = 4608) {
    std::vector<std::pair<int, u32>> results;
    std::vector<u8> buffer(room);
    for (int guard = 0; guard < 100; ++guard) {
        u8* dst = buffer.data();
        u32 left = room;
        const int rc = Mp3DecodeFrame(s, &dst, &left);
        if (rc == 0 && !s->frameParsed)
            break;
        results.push_back({rc, room - left});
        EXPECT_EQ(dst, buffer.data() + (room - left));
    }
    return results;
}

class Mp3Decode : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Mp3Startup(); }
    Mp3Stream stream{};
};

TEST(Mp3FrameBytes, PcmBytesOfOneFrame) {
    struct Case {
        u32 rate, channels, bytes;
    } cases[] = {{44100, 2, 4608}, {48000, 1, 2304}, {32000, 2, 4608}, {31999, 2, 2304},
                 {24000, 2, 2304}, {22050, 1, 1152}, {8000, 1, 1152}, {8000, 2, 2304}, {11025, 2, 2304}};
    for (const Case& c : cases)
        EXPECT_EQ(Mp3GetFrameBytes(c.rate, c.channels, 2), c.bytes) << c.rate << " Hz, " << c.channels;
}

TEST_F(Mp3Decode, FrameSizesAndFormat) {
    struct Case {
        FrameSpec spec;
        u32 frameBytes, mainBytes, rate, channels;
    } cases[] = {
        {{1, 9, 0, 0, 0, false, 0}, 417, 381, 44100, 2},
        {{1, 9, 0, 0, 1, false, 0}, 418, 382, 44100, 2},
        {{1, 9, 0, 3, 0, true, 0}, 417, 394, 44100, 1},
        {{1, 14, 1, 1, 0, false, 0}, 960, 924, 48000, 2},
        {{1, 1, 2, 3, 0, false, 0}, 144, 123, 32000, 1},
        {{2, 8, 0, 0, 0, false, 0}, 208, 187, 22050, 2},
        {{2, 1, 2, 3, 1, true, 0}, 37, 22, 16000, 1},
        {{25, 1, 2, 3, 0, false, 0}, 72, 59, 8000, 1},
        {{25, 14, 0, 0, 0, false, 0}, 1044, 1023, 11025, 2},
    };
    for (const Case& c : cases) {
        const std::vector<u8> frame = Frame(c.spec);
        SndFormat format{};
        ASSERT_TRUE(Mp3Open(&stream, frame.data(), (u32)frame.size(), &format)) << c.frameBytes;
        EXPECT_EQ(stream.frameBytes, c.frameBytes);
        EXPECT_EQ(stream.mainDataBytes, c.mainBytes);
        EXPECT_EQ(format.formatTag, SND_FORMAT_PCM);
        EXPECT_EQ(format.samplesPerSec, c.rate);
        EXPECT_EQ(format.channels, c.channels);
        EXPECT_EQ(format.blockAlign, c.channels * 2);
        EXPECT_EQ(format.avgBytesPerSec, c.rate * c.channels * 2);
        EXPECT_EQ(format.bitsPerSample, 16);
        EXPECT_EQ(format.extraSize, 0);
        const auto results = DecodeAll(&stream);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].first, 1);
        EXPECT_EQ(results[0].second, Mp3GetFrameBytes(c.rate, c.channels, 2));
    }
}

// The search reads at most 4096 bytes: a header whose last byte is byte 4096
// is found, one a byte later is not.
TEST_F(Mp3Decode, LeadingGarbage) {
    struct Case {
        u32 garbage;
        u8 fill;
        bool found;
    } cases[] = {{0, 0, true}, {1, 0xFF, true}, {4092, 0, true}, {4092, 0xFF, true}, {4093, 0, false}, {6000, 0x55, false}};
    for (const Case& c : cases) {
        std::vector<u8> data(c.garbage, c.fill);
        const std::vector<u8> frame = Frame(kStereo128);
        data.insert(data.end(), frame.begin(), frame.end());
        EXPECT_EQ(Mp3Open(&stream, data.data(), (u32)data.size(), nullptr), c.found) << c.garbage;
    }
}

TEST_F(Mp3Decode, NoFrameInInput) {
    std::vector<std::vector<u8>> inputs = {{}, {0xFF}, {0xFF, 0xFB, 0x90}};
    // Layers I and II, bitrate index 15 and sampling index 3 are refused.
    std::vector<u8> layer2 = Frame(kStereo128);
    layer2[1] = (u8)((layer2[1] & ~6) | 2 << 1);
    std::vector<u8> badRate = Frame(kStereo128);
    badRate[2] |= 0xF0;
    std::vector<u8> badSampling = Frame(kStereo128);
    badSampling[2] |= 0x0C;
    std::vector<u8> reservedVersion = Frame(kStereo128);
    reservedVersion[1] = (u8)((reservedVersion[1] & ~0x18) | 1 << 3);
    inputs.insert(inputs.end(), {layer2, badRate, badSampling, reservedVersion});
    for (const auto& in : inputs) {
        EXPECT_FALSE(Mp3Open(&stream, in.data(), (u32)in.size(), nullptr)) << in.size();
        u8 buffer[16];
        u8* dst = buffer;
        u32 room = sizeof(buffer);
        EXPECT_EQ(Mp3DecodeFrame(&stream, &dst, &room), 0);
        EXPECT_EQ(room, sizeof(buffer));
    }
}

// Frames of another sampling rate or version than the first are skipped;
// bitrate, padding, CRC and mode may change.
TEST_F(Mp3Decode, ReferenceHeader) {
    const std::vector<u8> data = Join({Frame(kStereo128), Frame({1, 9, 1, 0, 0, false, 0}),
                                       Frame({1, 5, 0, 1, 1, true, 0}), Frame({2, 8, 0, 0, 0, false, 0}),
                                       Frame({1, 14, 0, 2, 0, false, 0})});
    SndFormat format{};
    ASSERT_TRUE(Mp3Open(&stream, data.data(), (u32)data.size(), &format));
    EXPECT_EQ(format.samplesPerSec, 44100u);
    const auto results = DecodeAll(&stream);
    ASSERT_EQ(results.size(), 3u);
    for (const auto& r : results)
        EXPECT_EQ(r, std::make_pair(1, 4608u));
}

// A mono stream stays mono when a stereo frame follows, and the other way round.
TEST_F(Mp3Decode, ChannelCountFollowsFirstFrame) {
    struct Case {
        FrameSpec first, second;
        u32 bytes;
    } cases[] = {{kMono128, kStereo128, 2304}, {kStereo128, kMono128, 4608}};
    for (const Case& c : cases) {
        const std::vector<u8> data = Join({Frame(c.first), Frame(c.second), Frame(c.first)});
        ASSERT_TRUE(Mp3Open(&stream, data.data(), (u32)data.size(), nullptr));
        const auto results = DecodeAll(&stream);
        ASSERT_EQ(results.size(), 3u);
        for (const auto& r : results)
            EXPECT_EQ(r, std::make_pair(1, c.bytes));
    }
}

// A frame whose main data lies before the reservoir's start gives no
// samples; the next frame decodes.
TEST_F(Mp3Decode, MainDataBeforeReservoir) {
    FrameSpec reaching = kStereo128;
    reaching.mainDataBegin = 1;
    FrameSpec far = kStereo128;
    far.mainDataBegin = 511;
    const std::vector<u8> data = Join({Frame(reaching), Frame(kStereo128), Frame(far), Frame(far)});
    ASSERT_TRUE(Mp3Open(&stream, data.data(), (u32)data.size(), nullptr));
    const auto results = DecodeAll(&stream);
    const std::vector<std::pair<int, u32>> expected = {{0, 0}, {1, 4608}, {1, 4608}, {1, 4608}};
    EXPECT_EQ(results, expected);
}

// Too little room returns -2, copies nothing and loses that frame only.
TEST_F(Mp3Decode, RoomLeft) {
    const std::vector<u8> data = Join({Frame(kStereo128), Frame(kStereo128)});
    ASSERT_TRUE(Mp3Open(&stream, data.data(), (u32)data.size(), nullptr));
    std::vector<u8> buffer(4608, 0xAB);
    u8* dst = buffer.data();
    u32 room = 4607;
    EXPECT_EQ(Mp3DecodeFrame(&stream, &dst, &room), -2);
    EXPECT_EQ(dst, buffer.data());
    EXPECT_EQ(room, 4607u);
    EXPECT_EQ(buffer[0], 0xAB);
    room = 4608;
    EXPECT_EQ(Mp3DecodeFrame(&stream, &dst, &room), 1);
    EXPECT_EQ(room, 0u);
    EXPECT_EQ(buffer[0], 0);
    room = 4608;
    EXPECT_EQ(Mp3DecodeFrame(&stream, &dst, &room), 0);
}

// Input that ends inside a frame decodes as if padded with zeros; one that
// ends inside the side information does not decode.
TEST_F(Mp3Decode, TruncatedInput) {
    const std::vector<u8> frame = Frame(kStereo128);
    struct Case {
        u32 keep;
        int result;
    } cases[] = {{417, 1}, {100, 1}, {36, 1}, {35, 0}, {4, 0}};
    for (const Case& c : cases) {
        const std::vector<u8> cut(frame.begin(), frame.begin() + c.keep);
        const bool opened = Mp3Open(&stream, cut.data(), (u32)cut.size(), nullptr);
        EXPECT_EQ(opened, c.result == 1) << c.keep;
        u8 buffer[4608];
        u8* dst = buffer;
        u32 room = sizeof(buffer);
        EXPECT_EQ(Mp3DecodeFrame(&stream, &dst, &room), c.result) << c.keep;
    }
}

// Mp3Open rewinds: the same data decodes again from its start.
TEST_F(Mp3Decode, ReopenRewinds) {
    const std::vector<u8> data = Join({Frame(kStereo128), Frame(kMono128), Frame(kStereo128)});
    ASSERT_TRUE(Mp3Open(&stream, data.data(), (u32)data.size(), nullptr));
    const auto first = DecodeAll(&stream);
    ASSERT_TRUE(Mp3Open(&stream, data.data(), (u32)data.size(), nullptr));
    EXPECT_EQ(DecodeAll(&stream), first);
    EXPECT_EQ(first.size(), 3u);
}

}  // namespace

namespace {

// A second start-up keeps the tables; after a shut-down a start-up builds them
// again and frames decode as before.
TEST(Mp3Lifecycle, StartupAfterShutdown) {
    Mp3Startup();
    Mp3Startup();
    const std::vector<u8> frame = Frame(kStereo128);
    static Mp3Stream s_stream;
    ASSERT_TRUE(Mp3Open(&s_stream, frame.data(), (u32)frame.size(), nullptr));
    EXPECT_EQ(DecodeAll(&s_stream), (std::vector<std::pair<int, u32>>{{1, 4608}}));
    Mp3Shutdown();
    Mp3Startup();
    ASSERT_TRUE(Mp3Open(&s_stream, frame.data(), (u32)frame.size(), nullptr));
    EXPECT_EQ(DecodeAll(&s_stream), (std::vector<std::pair<int, u32>>{{1, 4608}}));
}

}  // namespace
