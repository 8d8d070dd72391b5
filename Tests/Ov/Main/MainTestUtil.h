// Helpers of the program's tests.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

// The whole file, empty when it cannot be read.
inline std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
