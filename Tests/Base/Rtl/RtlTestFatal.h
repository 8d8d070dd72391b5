// EXPECT_FATAL(statement, text): the statement ends the process through the
// fatal-error reporter, whose crash log then holds the line "Assertion: <text>".
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "Base/Os/OsErr.h"

// The death test's child is a new run of the binary with a temporary folder
// of its own, so the parent's folder travels in the environment, and the
// folders are counted per test so that the child names the same one.
inline std::string RtlFatalTestDir() {
    if (!std::getenv("OV_TEST_DUMP_ROOT")) {
        const char* data = std::getenv("XDG_DATA_HOME");
        setenv("OV_TEST_DUMP_ROOT", data ? data : "/tmp", 0);
    }
    static std::string s_test;
    static int s_count;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test->test_suite_name()) + "." + test->name();
    if (name != s_test) {
        s_test = name;
        s_count = 0;
    }
    return std::string(std::getenv("OV_TEST_DUMP_ROOT")) + "/Fatal." + name + "." + std::to_string(++s_count);
}

inline std::string RtlFatalTestLog(const std::string& dir) {
    std::ifstream file(dir + "/Quillfen.log", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

#define EXPECT_FATAL(statement, text) RTL_EXPECT_FATAL(statement, text, "\r\n")
// For texts whose end differs from run to run (addresses).
#define EXPECT_FATAL_PREFIX(statement, text) RTL_EXPECT_FATAL(statement, text, "")

#define RTL_EXPECT_FATAL(statement, text, lineEnd)                                                         \
    do {                                                                                               \
        const std::string fatalDir_ = RtlFatalTestDir();                                               \
        EXPECT_EXIT(                                                                                   \
            {                                                                                          \
                ErrSetDumpDir(std::u16string(fatalDir_.begin(), fatalDir_.end()).c_str());             \
                statement;                                                                             \
            },                                                                                         \
            ::testing::ExitedWithCode(1), "");                                                         \
        const std::string fatalLog_ = RtlFatalTestLog(fatalDir_);                                      \
        EXPECT_NE(fatalLog_.find(std::string("Assertion: ") + (text) + (lineEnd)), std::string::npos)      \
            << "expected \"" << (text) << "\" in the crash log:\n"                                     \
            << fatalLog_.substr(0, 400);                                                               \
    } while (0)
