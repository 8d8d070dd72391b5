// OvSkyWrite <folder>: writes the sky's textures there as <name>.tga, to
// look at them.
#include <cstdio>
#include <fstream>
#include <string>

#include "Tools/SkyWrite/SkyWrite.h"

// Returns 2 for a wrong argument count, 1 at the first file that cannot be written, and 0 once all
// are.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: OvSkyWrite <folder>\n", stderr);
        return 2;
    }
    for (const char* name : {"SkyRampDay", "SkyCloudsHigh", "SkyCloudsLow", "CloudsNoise1", "CloudsNoise2"}) {
        const std::vector<u8> bytes = SkyWriteTexture(SkyWriteTextureId(name));
        const std::string path = std::string(argv[1]) + "/" + name + ".tga";
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
        // Writes are buffered, so only the flush brings out a full disk; a failed open shows here
        // too.
        if (!file.flush()) {
            std::fprintf(stderr, "OvSkyWrite: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
