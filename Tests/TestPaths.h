// Where a test finds the files of the tree and the programs built beside it.
// Paths reach the tests relative (to the top of the tree, to the folder of the
// test binaries) so that no object depends on where the tree was cloned, and
// every clone hits the compiler cache.
#pragma once

#include <fstream>
#include <string>
#include <unistd.h>

// The folder of the running test binary: every program of the build is there.
inline const std::string& OvTestBinDir() {
    static const std::string s_dir = [] {
        char path[4096];
        const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
        std::string exe(path, n > 0 ? (size_t)n : 0);
        return exe.substr(0, exe.rfind('/'));
    }();
    return s_dir;
}

// A path under the top of the tree, which the build names in its bin folder.
inline std::string OvTestSourcePath(const std::string& relative) {
    static const std::string s_top = [] {
        std::ifstream file(OvTestBinDir() + "/source-dir.txt");
        std::string top;
        std::getline(file, top);
        return top;
    }();
    return s_top + "/" + relative;
}

// A program built beside the tests.
inline std::string OvTestBinPath(const std::string& name) {
    return OvTestBinDir() + "/" + name;
}
