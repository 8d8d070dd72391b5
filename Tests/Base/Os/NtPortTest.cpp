#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Base/Private/NtPrivate.h"
#include "ExeTestUtil.h"

namespace {

TEST(NtPort, PacketsLeaveInPostOrderAndAnEmptyQueueTimesOut) {
    NtPort port;
    NtOp ops[3] = {};
    int keys[3] = {};
    for (u32 i = 0; i < 3; ++i)
        port.Post(i == 1 ? NT_NO_BYTES : 10 * i, &keys[i], &ops[i]);
    for (u32 i = 0; i < 3; ++i) {
        NtPacket packet{};
        ASSERT_TRUE(port.Get(&packet, i ? EXE_INFINITE : 0));
        EXPECT_EQ(packet.bytes, i == 1 ? NT_NO_BYTES : 10 * i);
        EXPECT_EQ(packet.key, &keys[i]);
        EXPECT_EQ(packet.op, &ops[i]);
    }
    NtPacket packet{};
    EXPECT_FALSE(port.Get(&packet, 0));
    EXPECT_FALSE(port.Get(&packet, 5));
    // A frozen test clock holds neither the spin nor the time-out.
    ExeTimeTestSetManual(true);
    EXPECT_FALSE(port.Get(&packet, 5));
    ExeTimeTestSetManual(false);
}

// Waiters that went to sleep one after another are woken newest first, one
// per packet.
TEST(NtPort, EachPacketWakesTheLatestSleeperAlone) {
    constexpr u32 WAITERS = 4;
    constexpr i64 NONE = -1;
    NtPort port;
    NtOp item{};
    std::atomic<i64> got[WAITERS];
    std::vector<std::thread> waiters;
    for (u32 i = 0; i < WAITERS; ++i) {
        got[i] = NONE;
        waiters.emplace_back([&, i] {
            NtPacket packet;
            got[i] = port.Get(&packet, 20000) ? (i64)packet.bytes : 1000;
        });
        ASSERT_TRUE(WaitFor([&] { return port.SleepingWaiters() == i + 1; })) << i;
    }
    for (u32 k = 0; k < WAITERS; ++k) {
        port.Post(k, nullptr, &item);
        const u32 newest = WAITERS - 1 - k;
        EXPECT_TRUE(WaitFor([&] { return got[newest] != NONE; })) << k;
        EXPECT_EQ(got[newest], (i64)k);
        EXPECT_EQ(port.SleepingWaiters(), newest);
    }
    for (auto& t : waiters)
        t.join();
}

// Several producers race consumers with long waits, alone or beside
// consumers with 1 ms limits that keep timing out: each packet is taken once,
// and every long waiter is woken for the end-of-stream packet meant for it.
class NtPortRace : public ::testing::TestWithParam<bool> {};

TEST_P(NtPortRace, EveryPacketReachesExactlyOneWaiter) {
    const bool withShortWaits = GetParam();
    constexpr u32 PRODUCERS = 4;
    constexpr u32 PER_PRODUCER = 20000;
    constexpr u32 CONSUMERS = 8;
    constexpr u32 LONG_WAIT_MS = 5000;
    NtPort port;
    NtOp item{};
    NtOp stop{};
    auto seen = std::make_unique<std::atomic<u8>[]>(PRODUCERS * PER_PRODUCER);
    std::atomic<u32> longWaitsTimedOut{0};
    std::vector<std::thread> consumers;
    for (u32 c = 0; c < CONSUMERS; ++c)
        consumers.emplace_back([&, shortWaits = withShortWaits && c % 2] {
            NtPacket packet;
            for (;;) {
                // A long wait that runs to its limit, packet or not, missed
                // its wake-up: packets never stop flowing for that long here.
                const auto start = std::chrono::steady_clock::now();
                const bool got = port.Get(&packet, shortWaits ? 1 : LONG_WAIT_MS);
                if (!shortWaits && std::chrono::steady_clock::now() - start >=
                                       std::chrono::milliseconds(LONG_WAIT_MS))
                    longWaitsTimedOut.fetch_add(1);
                if (!got)
                    continue;
                if (packet.op == &stop)
                    return;
                seen[packet.bytes].fetch_add(1);
            }
        });
    std::vector<std::thread> producers;
    for (u32 p = 0; p < PRODUCERS; ++p)
        producers.emplace_back([&, p] {
            for (u32 i = 0; i < PER_PRODUCER; ++i) {
                port.Post(p * PER_PRODUCER + i, nullptr, &item);
                // Bursts with gaps, so that consumers also run dry and sleep.
                if (i % 64 == 63)
                    std::this_thread::yield();
            }
        });
    for (auto& t : producers)
        t.join();
    for (u32 c = 0; c < CONSUMERS; ++c)
        port.Post(0, nullptr, &stop);
    for (auto& t : consumers)
        t.join();
    EXPECT_EQ(longWaitsTimedOut.load(), 0u);
    u32 wrong = 0;
    for (u32 i = 0; i < PRODUCERS * PER_PRODUCER; ++i)
        wrong += seen[i].load() != 1;
    EXPECT_EQ(wrong, 0u);
}

INSTANTIATE_TEST_SUITE_P(LongWaitsAloneOrMixed, NtPortRace, ::testing::Bool());

}  // namespace
