// OvMatWriteZonesFx: the ground cover's programs and fixed QMAT records from
// their GLSL sources, written as a C++ table of constant data:
// OvMatWriteZonesFx <out.inc> <source folder>. Each program is "#version
// 300 es", its defines, then its own file.
#include <cstdio>
#include <string>
#include <vector>

#include "Tools/MatWrite/MatWriteGlsl.h"

namespace {

// Coordinate words of the back ends' vertex programs made from the vertex
// format: coordinate set 0, and the world position through the record's
// texture transform.
constexpr u32 TEXGEN_SET0 = 0;
constexpr u32 TEXGEN_WORLD_POSITION = 0x3C;
constexpr u32 TEXGEN_TRANSFORM = 0x10000;
constexpr u32 XFORM_NONE = 0xFFFFFFFF;

std::string Defines(const std::vector<std::string>& names) {
    std::string out = "#version 300 es\n";
    for (const auto& name : names)
        out += "#define " + name + "\n";
    return out;
}

std::vector<std::string> Names(bool alt, bool second) {
    std::vector<std::string> names;
    if (alt)
        names.push_back("ZN_ALT");
    if (second)
        names.push_back("ZN_SECOND");
    return names;
}

std::string Suffix(bool alt, bool second) {
    return std::string(alt ? "Alt" : "") + (second ? "Second" : "");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: OvMatWriteZonesFx <out.inc> <source folder>\n", stderr);
        return 2;
    }
    const std::string folder = std::string(argv[2]) + "/";
    std::string vertex, pixel;
    if (!MatWriteReadText(folder + "GroundCover.vert", &vertex) ||
        !MatWriteReadText(folder + "GroundCover.frag", &pixel)) {
        std::fprintf(stderr, "OvMatWriteZonesFx: cannot read the sources in %s\n", argv[2]);
        return 1;
    }
    std::string out = "// Written by OvMatWriteZonesFx from Engine/Map/Zones/Fx: do not edit.\n";

    // The swaying vertex programs, plain and for the sprites that ask for
    // the second one.
    for (const bool second : {false, true}) {
        const std::string text = Defines(Names(false, second)) + vertex;
        MatWriteProgramArray(&out, "kZnGroundVertex" + Suffix(false, second), false, text,
                             MatWriteGlslVertexConstants(text));
    }
    for (const bool alt : {false, true}) {
        for (const bool second : {false, true}) {
            const std::string text = Defines(Names(alt, second)) + pixel;
            // Pixel programs, drawn with the vertex programs above.
            MatWriteProgramArray(&out, "kZnGroundPixel" + Suffix(alt, second), true, text,
                                 MatWriteGlslConstants(text));
            // Fixed records for devices without programs of their own: the
            // back end's vertex program from the sprites' format, the atlas
            // on set 0 and the light texture from the world position
            // through the cluster's texture transform 0. They blend, so that
            // clusters can fade.
            MatWriteEffectDesc desc;
            desc.pixelText = text;
            desc.textureCount = 2;
            desc.alphaBlend = true;
            desc.vertexFromFormat = true;
            desc.clamp = true;
            desc.texGen = {TEXGEN_SET0, TEXGEN_WORLD_POSITION | TEXGEN_TRANSFORM};
            desc.xform = {XFORM_NONE, 0};
            MatWriteByteArray(&out, "kZnGroundFixed" + Suffix(alt, second), MatWriteEffect(desc));
        }
    }

    if (!MatWriteSourceFile(argv[1], out)) {
        std::fprintf(stderr, "OvMatWriteZonesFx: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
