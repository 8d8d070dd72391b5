// The demo's English texts, read from the description the data set writes
// its string files from (Tools/DataSet/Texts.txt): a screen drawn or checked
// with them shows what a player of the demo reads, and a text the demo lacks
// is missing there too.
#pragma once

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Base/Rtl/RtlTypes.h"
#include "TestPaths.h"

// Every described text by id, UTF-8 decoded as the writer decodes it.
inline std::map<u32, std::u16string> UiDemoTexts() {
    std::map<u32, std::u16string> texts;
    std::ifstream file(OvTestSourcePath("Tools/DataSet/Texts.txt"));
    for (std::string line; std::getline(file, line);) {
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

// The demo's texts of these ids, in their order; an id the demo does not
// describe is left out and named in *missing.
inline std::vector<std::pair<u32, std::u16string>> UiDemoTextsOf(const std::vector<u32>& ids,
                                                                  std::vector<u32>* missing) {
    const std::map<u32, std::u16string> all = UiDemoTexts();
    std::vector<std::pair<u32, std::u16string>> out;
    for (const u32 id : ids) {
        const auto it = all.find(id);
        if (it != all.end() && !it->second.empty())
            out.push_back(*it);
        else
            missing->push_back(id);
    }
    return out;
}
