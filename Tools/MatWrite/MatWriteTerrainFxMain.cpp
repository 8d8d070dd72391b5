// OvMatWriteTerrainFx: the ground's programs and fixed QMAT records from
// their GLSL sources, written as a C++ table of constant data:
// OvMatWriteTerrainFx <out.inc> <source folder>. Each program is "#version
// 300 es", its defines, the shared head Terrain.frag (pixel programs), then
// its own files.
#include <cstdio>
#include <string>
#include <vector>

#include "Tools/MatWrite/MatWriteGlsl.h"

namespace {

// Coordinate words of the back ends' vertex programs made from the vertex
// format: a coordinate set, or a source in world space.
constexpr u32 TEXGEN_WORLD_POSITION = 0x3C;
constexpr u32 TEXGEN_WORLD_REFLECTION = 0x2238;

struct Sources {
    std::string head, ground, light, shine, vertex;
};

std::string Defines(const std::vector<std::string>& names) {
    std::string out = "#version 300 es\n";
    for (const auto& name : names)
        out += "#define " + name + "\n";
    return out;
}

void Program(std::string* out, const std::string& name, bool pixel, const std::string& text) {
    MatWriteProgramArray(out, name, pixel, text,
                         pixel ? MatWriteGlslConstants(text) : MatWriteGlslVertexConstants(text));
}

// A fixed material: one pass on the vertex program the back end makes from
// the chunk's vertex format, its samplers clamped, with mips. Every texture
// spans one chunk (the atlas its slots, the shiny map the whole terrain):
// repeating would blend each chunk's edge with its opposite one.
void Fixed(std::string* out, const std::string& name, const std::string& text, const std::vector<u32>& texGen) {
    MatWriteEffectDesc desc;
    // The shiny records reflect a cube texture, their last.
    if (texGen.back() == TEXGEN_WORLD_REFLECTION)
        desc.cubeTextures = (u16)(1u << (texGen.size() - 1));
    desc.pixelText = text;
    desc.textureCount = (u32)texGen.size();
    desc.vertexFromFormat = true;
    desc.clamp = true;
    desc.mipmaps = true;
    desc.texGen = texGen;
    MatWriteByteArray(out, name, MatWriteEffect(desc));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: OvMatWriteTerrainFx <out.inc> <source folder>\n", stderr);
        return 2;
    }
    const std::string folder = std::string(argv[2]) + "/";
    Sources s;
    if (!MatWriteReadText(folder + "Terrain.frag", &s.head) ||
        !MatWriteReadText(folder + "TerrainGround.frag", &s.ground) ||
        !MatWriteReadText(folder + "TerrainLight.frag", &s.light) ||
        !MatWriteReadText(folder + "TerrainShine.frag", &s.shine) ||
        !MatWriteReadText(folder + "TerrainShiny.vert", &s.vertex)) {
        std::fprintf(stderr, "OvMatWriteTerrainFx: cannot read the sources in %s\n", argv[2]);
        return 1;
    }
    std::string out = "// Written by OvMatWriteTerrainFx from Engine/Map/Terrain/Fx: do not edit.\n";

    // Programs: the ground of both forms, the shine pass with and without
    // the shiny texture, and the shiny ground's vertex program.
    Program(&out, "kTrnHighPixel", true, Defines({"TRN_HIGH"}) + s.head + s.ground);
    Program(&out, "kTrnLowPixel", true, Defines({}) + s.head + s.ground);
    Program(&out, "kTrnShineMapPixel", true, Defines({"TRN_SHINE_MAP"}) + s.head + s.shine);
    Program(&out, "kTrnShinePixel", true, Defines({}) + s.head + s.shine);
    Program(&out, "kTrnShinyMapVertex", false, Defines({"TRN_SHINE_MAP"}) + s.vertex);
    Program(&out, "kTrnShinyVertex", false, Defines({}) + s.vertex);

    // Fixed materials, each with its alternate; high-detail chunks carry the
    // three tile layers on sets 0 to 2 and the light on set 3, low-detail
    // chunks one set for both textures.
    const std::vector<u32> high = {0, 1, 2, 3}, low = {0, 0};
    for (const bool alt : {false, true}) {
        const std::string suffix = alt ? "Alt" : "";
        std::vector<std::string> highDefines = {"TRN_HIGH"}, lowDefines;
        if (alt) {
            highDefines.push_back("TRN_ALT");
            lowDefines.push_back("TRN_ALT");
        }
        Fixed(&out, "kTrnFixedHigh" + suffix, Defines(highDefines) + s.head + s.ground, high);
        Fixed(&out, "kTrnFixedLow" + suffix, Defines(lowDefines) + s.head + s.ground, low);
        Fixed(&out, "kTrnFixedLightHigh" + suffix, Defines(highDefines) + s.head + s.light, high);
        Fixed(&out, "kTrnFixedLightLow" + suffix, Defines(lowDefines) + s.head + s.light, low);
        for (const bool map : {true, false}) {
            std::vector<std::string> h = highDefines, l = lowDefines;
            for (auto* d : {&h, &l}) {
                d->push_back("TRN_SHINE_FIXED");
                if (map)
                    d->push_back("TRN_SHINE_MAP");
            }
            std::vector<u32> highGen = high, lowGen = low;
            if (map) {
                highGen.push_back(TEXGEN_WORLD_POSITION);
                lowGen.push_back(TEXGEN_WORLD_POSITION);
            }
            highGen.push_back(TEXGEN_WORLD_REFLECTION);
            lowGen.push_back(TEXGEN_WORLD_REFLECTION);
            const std::string kind = map ? "ShinyMap" : "Shiny";
            Fixed(&out, "kTrnFixed" + kind + "High" + suffix, Defines(h) + s.head + s.ground + s.shine, highGen);
            Fixed(&out, "kTrnFixed" + kind + "Low" + suffix, Defines(l) + s.head + s.ground + s.shine, lowGen);
        }
    }

    if (!MatWriteSourceFile(argv[1], out)) {
        std::fprintf(stderr, "OvMatWriteTerrainFx: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
