// Golden text files of the tests: read from OV_GOLDEN_DIR (the test's Golden/
// folder), and written there first when OV_WRITE_GOLDEN=1.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "TestFile.h"
#include "TestPaths.h"

// True when the text is the golden file's; otherwise the text goes to stderr
// for the reader to compare.
inline bool GoldenTextMatches(const char* name, const std::string& text) {
    const std::string path = OvTestSourcePath(OV_GOLDEN_DIR) + "/" + name + ".txt";
    const char* write = std::getenv("OV_WRITE_GOLDEN");
    if (write && *write == '1')
        std::ofstream(path, std::ios::binary) << text;
    const std::string golden = TestReadFile(path);
    if (text == golden)
        return true;
    std::fprintf(stderr, "%s differs; the log:\n%s", path.c_str(), text.c_str());
    return false;
}
