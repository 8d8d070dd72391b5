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
// lie outside the tolerance.
inline void ExpectGoldenPicture(const std::string& path, const std::vector<std::uint8_t>& rgb, unsigned width,
                                unsigned height, unsigned tolerance = 0, unsigned allowedOff = 0) {
    ASSERT_EQ(rgb.size(), (size_t)width * height * 3);
    const std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    const char* write = std::getenv("OV_WRITE_GOLDEN");
    if (write && *write == '1') {
        std::ofstream out(path, std::ios::binary);
        out << header;
        out.write((const char*)rgb.data(), (std::streamsize)rgb.size());
    }
    ASSERT_TRUE(std::ifstream(path, std::ios::binary)) << path;
    const std::string golden = TestReadFile(path);
    ASSERT_EQ(golden.size(), header.size() + rgb.size()) << path;
    ASSERT_EQ(golden.compare(0, header.size(), header), 0) << path;
    unsigned differ = 0;
    unsigned first = 0;
    for (size_t i = 0; i < rgb.size(); ++i) {
        const int delta = (int)(std::uint8_t)golden[header.size() + i] - (int)rgb[i];
        if ((unsigned)(delta < 0 ? -delta : delta) > tolerance && !differ++)
            first = (unsigned)(i / 3);
    }
    EXPECT_LE(differ, allowedOff) << path << ": first at x " << first % width << ", y " << first / width;
}
