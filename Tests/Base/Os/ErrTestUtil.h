// Files of the fatal-error reporter's death tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

// A folder for one death test's files. The child process re-runs the test
// from its start, so the name must not depend on what the child sets up: the
// root is the parent's data folder, passed on in an environment variable that
// the child inherits.
inline std::string NewDumpDir(const char* suffix = "") {
    if (!std::getenv("OV_TEST_DUMP_ROOT")) {
        const char* data = std::getenv("XDG_DATA_HOME");
        setenv("OV_TEST_DUMP_ROOT", data ? data : "/tmp", 0);
    }
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(std::getenv("OV_TEST_DUMP_ROOT")) + "/" + test->test_suite_name() + "." + test->name() + suffix;
}

inline std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}
