// Waiting on the exe layer's own threads, which run on real time, and checks
// in the child processes of its death tests.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

// Polls cond for up to ms of real time.
template <class F>
bool WaitFor(F cond, int ms = 10000) {
    for (int i = 0; i < ms; ++i) {
        if (cond())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return cond();
}

// A short real-time pause, for work that must not have started (or run) to
// show itself before the test looks.
inline void Settle() {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

// Ends a death test's child at the first failed check, with the line.
#define CHILD_CHECK(cond)                                                              \
    do {                                                                               \
        if (!(cond)) {                                                                 \
            std::fprintf(stderr, "check failed line %d: %s\n", __LINE__, #cond);       \
            std::fflush(stderr);                                                       \
            _exit(3);                                                                  \
        }                                                                              \
    } while (0)
