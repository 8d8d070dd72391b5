// The worker pool's completion queue against a plain mutex + condition
// variable queue: post-to-dispatch latency (one consumer, ping-pong) and
// throughput (several consumers draining posts from one producer).
#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "Base/Os/OsInit.h"
#include "Base/Private/NtPrivate.h"

namespace {

// The established form: one condition variable shared by every consumer.
class PlainQueue {
public:
    // The notify comes after the inner scope has released the lock, so a woken consumer does not
    // run straight into a mutex the producer still holds. One post adds one packet, so waking one
    // consumer is enough.
    void Post(u32 bytes, void* key, NtOp* op) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_packets.push_back({bytes, key, op});
        }
        m_cond.notify_one();
    }
    // Blocks until a packet arrives and then returns true. The second argument is ignored; it lets
    // the templates below call either queue in the same way.
    bool Get(NtPacket* packet, u32) {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate covers spurious wakeups and a packet that another consumer took first.
        m_cond.wait(lock, [this] { return !m_packets.empty(); });
        *packet = m_packets.front();
        m_packets.pop_front();
        return true;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::deque<NtPacket> m_packets;
};

// Marks the end of the stream for a consumer.
NtOp* const STOP = (NtOp*)1;

template <class Queue>
void PingPong(benchmark::State& state) {
    // Each thread waits on a queue of its own, so neither can take back the packet it has just
    // posted.
    Queue request, reply;
    std::thread consumer([&] {
        NtPacket packet;
        for (;;) {
            request.Get(&packet, EXE_INFINITE);
            // The marker is compared as an address and must not be dereferenced.
            if (packet.op == STOP)
                return;
            reply.Post(packet.bytes, nullptr, nullptr);
        }
    });
    NtPacket packet;
    for (auto _ : state) {
        request.Post(1, nullptr, nullptr);
        reply.Get(&packet, EXE_INFINITE);
    }
    // The consumer holds references to both queues, so it has to be stopped and joined before they
    // go out of scope.
    request.Post(0, nullptr, STOP);
    consumer.join();
}

template <class Queue>
void Throughput(benchmark::State& state) {
    const int consumers = (int)state.range(0);
    constexpr int BATCH = 10000;
    for (auto _ : state) {
        // The queue and the threads are made anew in each iteration, so their start and join are
        // part of the measured time.
        Queue queue;
        std::atomic<int> handled{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < consumers; ++i)
            threads.emplace_back([&] {
                NtPacket packet;
                for (;;) {
                    queue.Get(&packet, EXE_INFINITE);
                    if (packet.op == STOP)
                        return;
                    // Relaxed order is enough, because the total is read only after the joins.
                    handled.fetch_add(1, std::memory_order_relaxed);
                }
            });
        for (int i = 0; i < BATCH; ++i)
            queue.Post(1, nullptr, nullptr);
        // A consumer leaves at its first marker and takes no other, so there must be one for each:
        // 4 consumers need 4.
        for (int i = 0; i < consumers; ++i)
            queue.Post(0, nullptr, STOP);
        for (auto& t : threads)
            t.join();
        benchmark::DoNotOptimize(handled.load());
    }
    state.SetItemsProcessed(state.iterations() * BATCH);
}

void BM_Latency_NtPort(benchmark::State& state) {
    PingPong<NtPort>(state);
}
void BM_Latency_MutexCondQueue(benchmark::State& state) {
    PingPong<PlainQueue>(state);
}
void BM_Throughput_NtPort(benchmark::State& state) {
    Throughput<NtPort>(state);
}
void BM_Throughput_MutexCondQueue(benchmark::State& state) {
    Throughput<PlainQueue>(state);
}

BENCHMARK(BM_Latency_NtPort)->UseRealTime();
BENCHMARK(BM_Latency_MutexCondQueue)->UseRealTime();
BENCHMARK(BM_Throughput_NtPort)->Arg(1)->Arg(4)->Arg(16)->UseRealTime();
BENCHMARK(BM_Throughput_MutexCondQueue)->Arg(1)->Arg(4)->Arg(16)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    BaseStaticInit();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
