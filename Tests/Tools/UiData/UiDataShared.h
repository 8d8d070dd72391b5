// The UI data set's files for the tests that draw the UI and for the gallery
// that they run. Painting them is most of what such a test computes, so a
// test run paints them once: the OvUiDataFiles test writes them with OvUiData
// into the folder that OV_TEST_UI_DATA names, and every process reads them
// back from there. Without the variable, as when a test binary runs by hand,
// or when the folder is not complete, the process paints its own.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "TestFile.h"
#include "Tools/UiData/UiData.h"

namespace uidatashared {

// OvUiData's listing, one line a file in UiDataBuild's order:
// "<file id> <name> (<size> bytes)"; each file is "<file id>.<dds|txt|glyphs>".
inline std::vector<UiDataFile> Read(const std::string& folder) {
    std::ifstream list(folder + "/List.txt");
    std::vector<UiDataFile> files;
    std::string line;
    while (std::getline(list, line)) {
        const size_t open = line.rfind(" (");
        if (open == std::string::npos || line.size() < 7 || line.compare(line.size() - 7, 7, " bytes)") != 0)
            continue;  // the count at the end
        const std::string id = line.substr(0, line.find(' '));
        const size_t size = std::strtoull(line.c_str() + open + 2, nullptr, 10);
        std::vector<u8> bytes;
        for (const char* kind : {".dds", ".txt", ".glyphs"}) {
            const std::string path = folder + "/" + id + kind;
            if (std::ifstream(path)) {
                bytes = TestReadFile<std::vector<u8>>(path);
                break;
            }
        }
        if (bytes.size() != size)
            return {};
        files.push_back({(u32)std::strtoul(id.c_str(), nullptr, 10), "painted once a test run", std::move(bytes)});
    }
    return files;
}

}  // namespace uidatashared

inline const std::vector<UiDataFile>& UiDataShared() {
    static const std::vector<UiDataFile> s_files = [] {
        const char* const folder = std::getenv("OV_TEST_UI_DATA");
        std::vector<UiDataFile> files;
        if (folder && *folder)
            files = uidatashared::Read(folder);
        return files.empty() ? UiDataBuild() : files;
    }();
    return s_files;
}
