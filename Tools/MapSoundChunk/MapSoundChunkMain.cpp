// OvMapSoundChunk <description> <chunk out> <names out> [--version 1|2] [--raw]
// Writes a map's Sound chunk (stripped stage unless --raw) and its name list
// (UTF-16LE, each name terminated, ended by an empty name).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "Engine/Map/Map.h"
#include "Engine/Map/Services/MsChunk.h"
#include "Engine/Map/Sound/MapSound.h"
#include "Tools/MapSoundChunk/MapSoundChunk.h"

namespace {

// Returns 2 for a wrong command line, which callers can tell from the 1 that main returns for
// failed reading, parsing or writing.
int Usage() {
    std::fprintf(stderr, "usage: OvMapSoundChunk <description> <chunk out> <names out> [--version 1|2] [--raw]\n");
    return 2;
}

// A path that cannot be opened puts the stream in its failed state; the write then does nothing
// and the result is false.
bool Write(const char* path, const void* data, size_t bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write((const char*)data, (std::streamsize)bytes);
    return (bool)file;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4)
        return Usage();
    u32 version = MAP_SOUND_VERSION;
    u32 stage = MAP_STAGE_STRIP;
    // Options follow the three paths. --version takes the next argument too, and anything but "1"
    // or "2" there ends in the usage text.
    for (int i = 4; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--raw"))
            stage = MAP_STAGE_RAW;
        else if (!std::strcmp(argv[i], "--version") && i + 1 < argc && (!std::strcmp(argv[i + 1], "1") || !std::strcmp(argv[i + 1], "2")))
            version = (u32)(argv[++i][0] - '0');
        else
            return Usage();
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "OvMapSoundChunk: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    MapSoundDesc desc;
    std::string error;
    // Both outputs are written only after this succeeds, so a bad description leaves existing
    // files untouched.
    if (!MapSoundChunkParse(text.str(), &desc, &error)) {
        std::fprintf(stderr, "OvMapSoundChunk: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    const std::vector<u8> chunk = MapSoundChunkWrite(desc, version, stage);
    std::vector<u8> names;
    // Splits each unit low byte first, whatever the machine's byte order: 'a' becomes 61 00.
    for (const char16_t c : MapSoundChunkNames(desc)) {
        names.push_back((u8)c);
        names.push_back((u8)(c >> 8));
    }
    if (!Write(argv[2], chunk.data(), chunk.size()) || !Write(argv[3], names.data(), names.size())) {
        std::fprintf(stderr, "OvMapSoundChunk: cannot write the output\n");
        return 1;
    }
    return 0;
}
