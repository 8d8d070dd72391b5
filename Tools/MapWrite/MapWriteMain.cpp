// OvMapWrite <out> <description>|small|maze[-N]|broken-<chunk> [-archive [id]]
// Writes a map's stream 0 (its stripped chunks) from a description; small is
// the town square (TownSquare.txt beside this tool), maze a maze of N by N
// rooms (32 without N), broken-<chunk> the town square with one field of that
// chunk spoilt. With -archive <out> is an
// archive holding the map as stream 0 of file id <id> (default: the file id
// of the description's map) with its props' models and textures.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "Base/Os/OsInit.h"
#include "Tools/MapWrite/MapWrite.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: OvMapWrite <out> <description>|small|maze[-N]|broken-<chunk> [-archive [id]]\n"
                         "maze: N by N rooms, N from 2 to 64 (32 without N)\n"
                         "chunks: ");
    for (const char* name : MAP_WRITE_BROKEN)
        std::fprintf(stderr, "%s ", name);
    std::fprintf(stderr, "\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    BaseStaticInit();
    if (argc < 3 || argc > 5 || argv[1][0] == '-')
        return Usage();
    const std::string out = argv[1], what = argv[2];
    const bool archive = argc >= 4;
    if (archive && std::strcmp(argv[3], "-archive"))
        return Usage();
    const bool small = what == "small" || what.rfind("broken-", 0) == 0;
    const std::string broken = small && what != "small" ? what.substr(7) : "";
    MapWriteDesc desc;
    std::string error;
    if (what == "maze" || what.rfind("maze-", 0) == 0) {
        char* end = nullptr;
        const unsigned long cells = what == "maze" ? MAP_WRITE_MAZE_DEFAULT : std::strtoul(what.c_str() + 5, &end, 10);
        const bool number = !end || (!*end && end != what.c_str() + 5);
        if (!number || cells > MAP_WRITE_MAZE_MAX || !MapWriteMaze((u32)cells, &desc))
            return Usage();
    } else if (!(small ? MapWriteBuiltIn("TownSquare.txt", &desc, &error) : MapWriteRead(what, &desc, &error))) {
        std::fprintf(stderr, "OvMapWrite: %s: %s\n", small ? "TownSquare.txt" : what.c_str(), error.c_str());
        return 1;
    }
    const std::vector<u8> map = MapWriteBuild(desc, broken);
    if (map.empty()) {
        std::fprintf(stderr, "OvMapWrite: the map has no chunk '%s' to spoil\n", broken.c_str());
        return Usage();
    }
    if (archive) {
        u32 fileId = MAP_WRITE_FILE_BASE + desc.map;
        if (argc == 5) {
            char* end = nullptr;
            const unsigned long id = std::strtoul(argv[4], &end, 0);
            if (!*argv[4] || *end || !id || id > 0xFFFFFF)
                return Usage();
            fileId = (u32)id;
        }
        if (!MapWriteArchive(out, fileId, map, &error)) {
            std::fprintf(stderr, "OvMapWrite: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file.write((const char*)map.data(), (std::streamsize)map.size());
    file.close();
    if (!file) {
        std::fprintf(stderr, "OvMapWrite: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
