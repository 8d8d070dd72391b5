// Scenarios that need whole event contexts on the real worker pool. The pool
// and the quit that releases ExeRun are process-wide and happen once, so each
// scenario runs in a child process of its own and reports through its exit
// code: CHECK notes a failure and goes on, ScenarioFinish ends the child.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>

inline std::atomic<bool> g_scenarioFailed{false};

#define CHECK(cond)                                                                        \
    ((cond) ? (void)0                                                                      \
            : (void)(std::fprintf(stderr, "check failed, line %d: %s\n", __LINE__, #cond), \
                     g_scenarioFailed = true))

[[noreturn]] inline void ScenarioFinish() {
    std::fflush(stderr);
    _exit(g_scenarioFailed ? 1 : 0);
}

// Runs the statements in a child that ends by itself; a hung one is killed by
// the alarm after the given seconds.
#define EXPECT_SCENARIO_CHILD(seconds, ...) \
    EXPECT_EXIT(                            \
        {                                   \
            alarm(seconds);                 \
            __VA_ARGS__;                    \
            ScenarioFinish();               \
        },                                  \
        ::testing::ExitedWithCode(0), "")
