// The description of the demo's texts (Texts.txt): "<id> = <text>" lines in
// UTF-8, ';' starting a comment. The data set's writer makes the string files
// from it, and the UI tests draw and check screens with it.
#pragma once

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "Base/Rtl/RtlTypes.h"

// Every described text by id; a line that names no id is not a text.
inline std::map<u32, std::u16string> DataSetParseTexts(const std::string& description) {
    std::map<u32, std::u16string> texts;
    std::istringstream lines(description);
    for (std::string line; std::getline(lines, line);) {
        line = line.substr(0, line.find(';'));
        const size_t equals = line.find('=');
        if (equals == std::string::npos || line[0] < '0' || line[0] > '9')
            continue;
        const u32 id = (u32)std::strtoul(line.c_str(), nullptr, 10);
        const size_t start = line.find_first_not_of(' ', equals + 1);
        std::string text = start == std::string::npos ? std::string() : line.substr(start);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\r'))
            text.pop_back();
        std::u16string wide;
        for (size_t i = 0; i < text.size();) {
            const u8 c = (u8)text[i];
            const u32 extra = c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
            u32 unit = extra == 2 ? c & 0x0F : extra == 1 ? c & 0x1F : c;
            for (u32 k = 1; k <= extra && i + k < text.size(); ++k)
                unit = unit << 6 | ((u8)text[i + k] & 0x3F);
            wide.push_back((char16_t)unit);
            i += 1 + extra;
        }
        texts[id] = wide;
    }
    return texts;
}
