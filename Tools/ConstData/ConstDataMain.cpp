// OvConstData descDir outDir
// Writes the constant tables' sources (ConstSkillData.cpp, ConstMapData.cpp,
// ConstCharData.cpp, ConstItemData.cpp) from the descriptions Skills.txt,
// Maps.txt, Chars.txt and Items.txt of descDir. A file whose text is
// unchanged is left alone, so the build does not compile it again.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "Tools/ConstData/ConstData.h"

namespace {

struct Output {
    const char* desc;
    const char* source;
    std::string (*write)(const ConstDataDesc& desc);
};

constexpr Output OUTPUTS[] = {
    {"Skills.txt", "ConstSkillData.cpp", ConstDataWriteSkills},
    {"Maps.txt", "ConstMapData.cpp", ConstDataWriteMaps},
    {"Chars.txt", "ConstCharData.cpp", ConstDataWriteChars},
    {"Items.txt", "ConstItemData.cpp", ConstDataWriteItems},
};

bool WriteIfChanged(const std::string& path, const std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (in) {
        std::ostringstream old;
        old << in.rdbuf();
        if (old.str() == text)
            return true;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return (bool)out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: OvConstData descDir outDir\n");
        return 2;
    }
    const std::string descDir = argv[1], outDir = argv[2];
    for (const Output& output : OUTPUTS) {
        ConstDataDesc desc;
        if (!desc.Load(descDir + "/" + output.desc))
            return 1;
        if (!WriteIfChanged(outDir + "/" + output.source, output.write(desc))) {
            std::fprintf(stderr, "OvConstData: cannot write %s/%s\n", outDir.c_str(), output.source);
            return 1;
        }
    }
    return 0;
}
