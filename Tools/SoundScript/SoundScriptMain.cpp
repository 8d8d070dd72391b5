// OvSoundScript <text in> <script out>
// Assembles a sound script (see SoundScript.h for the text).
#include <cstdio>
#include <fstream>
#include <sstream>

#include "Tools/SoundScript/SoundScript.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: OvSoundScript <text in> <script out>\n");
        // Exit status 2 means wrong arguments, 1 a file or a script that failed.
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "OvSoundScript: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<u8> file;
    std::string error;
    // The output is opened only after this succeeds, so a script with an error leaves an existing
    // output file as it was.
    if (!SoundScriptAssemble(text.str(), &file, &error)) {
        std::fprintf(stderr, "OvSoundScript: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out.write((const char*)file.data(), (std::streamsize)file.size());
    // A failed open also leaves the stream in its fail state, so this test covers it too.
    if (!out) {
        std::fprintf(stderr, "OvSoundScript: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
