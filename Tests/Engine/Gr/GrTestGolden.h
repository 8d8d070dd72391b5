// Golden logs of the front-end tests: read from OV_GOLDEN_DIR (the test's
// Golden/ folder), and written there first when OV_WRITE_GOLDEN=1.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "TestFile.h"
#include "TestPaths.h"

inline void ExpectGolden(const char* name, const std::string& text) {
    const std::string path = OvTestSourcePath(OV_GOLDEN_DIR) + "/" + name + ".txt";
    const char* write = std::getenv("OV_WRITE_GOLDEN");
    if (write && *write == '1')
        std::ofstream(path, std::ios::binary) << text;
    ASSERT_TRUE(std::ifstream(path, std::ios::binary)) << path;
    const std::string golden = TestReadFile(path);
    EXPECT_EQ(text, golden) << path;
}
