// Golden pictures: a PPM file in the source tree that a picture must match,
// pixel for pixel or each channel within a tolerance. OV_WRITE_GOLDEN=1
// writes the file anew from the picture.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "TestFile.h"

// rgb: top-down rows of red, green, blue. Up to allowedOff channel values may
// lie outside the tolerance; false with the reason in *why otherwise. For a
// scenario's child process, where a gtest failure would not be seen.
inline bool GoldenPictureMatches(const std::string& path, const std::vector<std::uint8_t>& rgb, unsigned width,
                                 unsigned height, unsigned tolerance, unsigned allowedOff, std::string* why) {
    if (rgb.size() != (size_t)width * height * 3) {
        *why = path + ": the picture is not " + std::to_string(width) + " x " + std::to_string(height);
        return false;
    }
    const std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    const char* write = std::getenv("OV_WRITE_GOLDEN");
    if (write && *write == '1') {
        std::ofstream out(path, std::ios::binary);
        out << header;
        out.write((const char*)rgb.data(), (std::streamsize)rgb.size());
    }
    if (!std::ifstream(path, std::ios::binary)) {
        *why = path + " is missing";
        return false;
    }
    const std::string golden = TestReadFile(path);
    if (golden.size() != header.size() + rgb.size() || golden.compare(0, header.size(), header) != 0) {
        *why = path + " is not a picture of that size";
        return false;
    }
    unsigned differ = 0;
    unsigned first = 0;
    for (size_t i = 0; i < rgb.size(); ++i) {
        const int delta = (int)(std::uint8_t)golden[header.size() + i] - (int)rgb[i];
        if ((unsigned)(delta < 0 ? -delta : delta) > tolerance && !differ++)
            first = (unsigned)(i / 3);
    }
    if (differ <= allowedOff)
        return true;
    *why = path + ": " + std::to_string(differ) + " channel values differ (" + std::to_string(allowedOff) +
           " allowed), the first at x " + std::to_string(first % width) + ", y " + std::to_string(first / width);
    return false;
}

inline void ExpectGoldenPicture(const std::string& path, const std::vector<std::uint8_t>& rgb, unsigned width,
                                unsigned height, unsigned tolerance = 0, unsigned allowedOff = 0) {
    std::string why;
    EXPECT_TRUE(GoldenPictureMatches(path, rgb, width, height, tolerance, allowedOff, &why)) << why;
}
