// A whole file read in large blocks. Tests read programs, pictures and
// painted data sets of megabytes; read a character at a time they took
// seconds each in the sanitizer build.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

// The file's bytes (std::string or a vector of bytes); empty when it cannot
// be read. Files under /proc say they are empty: it reads to the end
// whatever the size says.
template <class Bytes = std::string>
Bytes TestReadFile(const std::filesystem::path& path) {
    constexpr size_t BLOCK = 1 << 16;
    Bytes bytes;
    std::ifstream in(path, std::ios::binary);
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (in && !error)
        bytes.reserve((size_t)size + 1);
    size_t used = 0;
    while (in) {
        bytes.resize(used + BLOCK);
        in.read(reinterpret_cast<char*>(bytes.data()) + used, BLOCK);
        used += (size_t)in.gcount();
    }
    bytes.resize(used);
    return bytes;
}
