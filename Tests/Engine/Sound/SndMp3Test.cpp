// The decode thread over real MP3 data: silent MPEG-1 layer III frames.
#include "SndFixture.h"

namespace snd_test {
namespace {

// 44,100 Hz mono at 128 kbit/s without CRC: 417-byte frames of 1,152
// samples whose side information is all zero, which decode to silence.
constexpr u32 FRAME_BYTES = 417;
constexpr u32 FRAME_PCM_BYTES = 1152 * 2;

std::vector<u8> Mp3(u32 frames, u32 totalBytes) {
    std::vector<u8> out;
    for (u32 i = 0; i < frames; ++i) {
        const size_t at = out.size();
        out.resize(at + FRAME_BYTES, 0);
        out[at] = 0xFF;
        out[at + 1] = 0xFB;
        out[at + 2] = 0x90;
        out[at + 3] = 0xC4;
    }
    out.resize(std::max<size_t>(out.size(), totalBytes), 0);
    return out;
}

class SndMp3Test : public SndTest {
protected:
    void SetUp() override {
        SndTest::SetUp();
        SndSetDecoderFactory(nullptr);  // the MP3 decoder
    }
};

TEST_F(SndMp3Test, WholeUpTo262144BytesAndStreamedAbove) {
    const u32 frames = 262144 / FRAME_BYTES;
    const struct {
        u32 bytes;
        std::string created;
    } cases[] = {
        {262144, " " + std::to_string(frames * FRAME_PCM_BYTES) + " data"},
        {262145, " " + std::to_string(SND_STREAM_CHUNKS * FRAME_PCM_BYTES) + " ring"},
    };
    for (const auto& c : cases) {
        const auto name = File("m" + std::to_string(c.bytes) + ".mp3", Mp3(frames, c.bytes));
        Start();
        HSound handle = SndPlay(name.c_str(), 0);
        Frames(2);
        ASSERT_FALSE(device.log.empty()) << c.bytes;
        EXPECT_TRUE(device.log[0].rfind("CreateSound #", 0) == 0 && device.log[0].ends_with(c.created))
            << device.log[0];
        EXPECT_TRUE(SndIsActive(handle));
        HandleClose(handle);
        SndShutdown();
        device.log.clear();
    }
}

TEST_F(SndMp3Test, LoopingWithTrimsDecodesWholeLessTheTrims) {
    const u32 frames = 700;  // past the whole-decode size
    const auto name = File("trim.mp3", WithTrims(Mp3(frames, 0), 576, 1000));
    Start();
    HSound handle = SndPlay(name.c_str(), SND_FLAG_LOOPING);
    Frames(2);
    ASSERT_FALSE(device.log.empty());
    EXPECT_EQ(device.log[0], "CreateSound #1 " + std::to_string(frames * FRAME_PCM_BYTES - (576 + 1000) * 2) + " data");
    HandleClose(handle);
}

}  // namespace
}  // namespace snd_test
