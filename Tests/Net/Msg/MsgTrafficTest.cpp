#include <gtest/gtest.h>

#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlTime.h"
#include "MsgTestChannel.h"
#include "MsgTestPipe.h"
#include "TestContext.h"

namespace {

constexpr u32 BUCKET = 512;

class MsgTrafficTest : public ::testing::Test {
protected:
    TestManualClock m_clock;
    void SetUp() override {
        // Start on a bucket's first millisecond.
        ExeTimeTestStep((BUCKET - (TimeGetMs() & (BUCKET - 1))) & (BUCKET - 1));
        MsgTrafficReset();
    }
    void TearDown() override {
        MsgTrafficReset();
    }
};

struct Step {
    u32 advanceMs;
    u32 bytes;  // added after the advance (0: none)
    u32 rate;   // of the receive counter then
};

TEST_F(MsgTrafficTest, RatesOverTheRing) {
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"the current bucket alone counts nothing",
         {{0, 500, 0}, {100, 500, 0}, {411, 0, 0}, {1, 2048, 2048 * 1000 / 512}}},
        {"nothing within 4096 ms", {{0, 1000, 0}, {512, 1000, 1000 * 1000 / 512}, {5000, 0, 0}}},
        // A gap of four buckets moves the ring by one slot; the span is the true one.
        {"a gap of several buckets", {{0, 1000, 0}, {512, 512, 1000}, {2048, 1024, (512 + 1024) * 1000 / 2560}}},
        {"old slots drop out", {{0, 1, 0}, {512, 512, 1000}, {4096, 0, 0}, {0, 4096, 4096 * 1000 / 4096}}},
        // 100 MB in a bucket: times 1000 it would wrap 32 bits.
        {"a large total", {{0, 1, 0}, {512, 100u << 20, u32(u64(100u << 20) * 1000 / 512)}}},
        {"past 4 GiB in all",
         {{0, 0xFFFFFF00u, 0}, {512, 0x200, 1000}, {512, 0xFFFFFF00u, u32((0x200 + 0xFFFFFF00ull) * 1000 / 1024)}}},
        {"a rate beyond 32 bits saturates", {{0, 1, 0}, {512, 0xFFFFFF00u, 0xFFFFFFFFu}}},
    };
    // Each case once on a bucket's first millisecond, and once starting at the
    // clock's wrap, where the first bucket is 0 (the time an empty slot holds).
    for (const bool atWrap : {false, true}) {
        const u32 offset = ExeTimeTestSetOffset(0);
        if (!atWrap)
            ExeTimeTestSetOffset(offset);
        for (const auto& c : cases) {
            if (atWrap)
                ExeTimeTestSetTick(0);
            else
                ExeTimeTestStep((BUCKET - (TimeGetMs() & (BUCKET - 1))) & (BUCKET - 1));
            MsgTrafficReset();
            u32 index = 0;
            for (const Step& step : c.steps) {
                ExeTimeTestStep(step.advanceMs);
                if (step.bytes)
                    MsgTrafficAdd(MSG_TRAFFIC_RECV, step.bytes);
                EXPECT_EQ(step.rate, MsgTrafficGetRate(MSG_TRAFFIC_RECV))
                    << c.name << ", step " << index << (atWrap ? ", at the wrap" : "");
                EXPECT_EQ(0u, MsgTrafficGetRate(MSG_TRAFFIC_SEND)) << c.name;
                ++index;
            }
        }
        ExeTimeTestSetOffset(offset);
    }
}

TEST_F(MsgTrafficTest, ConnectionsCountTheirBlocks) {
    MsgTestRegisterChannel();
    {
        MsgTestPipe pipe(TEST_CHANNEL);
        ASSERT_EQ(1u, pipe.Open());  // 22 bytes received in the first bucket
        MsgTestRecord r;
        r.Dword(3);
        MsgConnSend(pipe.conn, r.Size(), r.bytes.data());
        MsgConnFlush(pipe.conn);  // 2 bytes sent
        ExeTimeTestStep(BUCKET);
        const std::vector<u8> hello = {0x07, 0x00, 0x34, 0x12, 0x00, 0x00};
        ASSERT_EQ(1u, pipe.Feed(hello));
        MsgConnSend(pipe.conn, r.Size(), r.bytes.data());
        MsgConnSend(pipe.conn, r.Size(), r.bytes.data());
        MsgConnFlush(pipe.conn);
        EXPECT_EQ((6u + 52) * 1000 / BUCKET, MsgTrafficGetRate(MSG_TRAFFIC_RECV));
        EXPECT_EQ((4u + 52) * 1000 / BUCKET, MsgTrafficGetRate(MSG_TRAFFIC_SEND));
    }
    MsgChannelDestroyAll();
}

TEST(MsgTrafficDeathTest, UnknownCounterIsFatal) {
    EXPECT_DEATH(MsgTrafficGetRate(2), "counter < arrsize\\(s_tables\\)");
}

}  // namespace
