// A FIFO where a file is expected, and a watch on a reader that might wait on it.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

inline void MakeFifo(const std::string& path) {
    unlink(path.c_str());
    ASSERT_EQ(0, mkfifo(path.c_str(), 0600)) << path;
}

// Runs fn on the calling thread; false when it waited on the FIFO. A reader or
// writer still waiting after a few seconds is released by opening the FIFO at
// both ends and closing it, so that the fault fails the test instead of
// hanging it.
template <class Fn>
bool ReturnsWithoutWaiting(const std::string& fifo, Fn fn) {
    std::atomic<bool> done{false};
    std::atomic<bool> released{false};
    std::thread watch([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!done && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        while (!done) {
            const int fd = open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                released = true;
                close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    fn();
    done = true;
    watch.join();
    return !released;
}
