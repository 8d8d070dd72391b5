// The descriptions' words, read the same way by each of the map writer's
// parsers: a value split at a separator, and a number read whole within a
// range.
#pragma once

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

inline std::vector<std::string> MapWriteSplit(const std::string& text, char by) {
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, by))
        out.push_back(part);
    return out;
}

// False when text is empty, has anything after the number, or is not a
// finite value from low to high.
inline bool MapWriteNumber(const std::string& text, double low, double high, double* out) {
    if (text.empty())
        return false;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (*end || !std::isfinite(value) || value < low || value > high)
        return false;
    *out = value;
    return true;
}
