// OvMatWriteEnvFx: the sky's programs and fallback QMAT records from their
// GLSL sources, written as a C++ table of constant data:
// OvMatWriteEnvFx <out.inc> <source folder>. Each program is "#version 300
// es", its defines, then its files (pixel programs: the shared head Sky.frag
// first).
#include <cstdio>
#include <string>
#include <vector>

#include "Tools/MatWrite/MatWriteGlsl.h"

namespace {

// The coordinate word of the back ends' vertex programs made from the vertex
// format for the direction from the eye in world space, all three parts.
constexpr u32 TEXGEN_WORLD_EYE_DIRECTION = 0x38;
constexpr u32 TEXGEN_VECTOR = 0x200;

std::string Defines(const std::vector<std::string>& names) {
    std::string out = "#version 300 es\n";
    for (const auto& name : names)
        out += "#define " + name + "\n";
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: OvMatWriteEnvFx <out.inc> <source folder>\n", stderr);
        return 2;
    }
    const std::string folder = std::string(argv[2]) + "/";
    std::string vertex, head, dome, clouds;
    if (!MatWriteReadText(folder + "Sky.vert", &vertex) || !MatWriteReadText(folder + "Sky.frag", &head) ||
        !MatWriteReadText(folder + "SkyDome.frag", &dome) || !MatWriteReadText(folder + "SkyClouds.frag", &clouds)) {
        std::fprintf(stderr, "OvMatWriteEnvFx: cannot read the sources in %s\n", argv[2]);
        return 1;
    }
    std::string out = "// Written by OvMatWriteEnvFx from Engine/Map/Environment/Fx: do not edit.\n";

    // The vertex program of devices that take program materials, and a pixel
    // program for each dome and layer count.
    const std::string vertexText = Defines({}) + vertex;
    MatWriteProgramArray(&out, "kEnvSkyVertex", false, vertexText, MatWriteGlslVertexConstants(vertexText));
    for (u32 layers = 1; layers <= 2; ++layers) {
        const std::string n = std::to_string(layers);
        std::vector<std::string> defines;
        if (layers == 2)
            defines.push_back("SKY_TWO");
        const std::string domeText = Defines(defines) + head + dome;
        defines.push_back("SKY_DOME2");
        const std::string cloudText = Defines(defines) + head + clouds;
        MatWriteProgramArray(&out, "kEnvSkyPixel" + n, true, domeText, MatWriteGlslConstants(domeText));
        MatWriteProgramArray(&out, "kEnvSkyCloudPixel" + n, true, cloudText, MatWriteGlslConstants(cloudText));

        // Records for devices with programs but without program materials,
        // on the vertex program the back end makes from the dome's format:
        // the ramp's coordinates (set 0) and the direction from the eye. The
        // main dome is opaque over its ramps and clouds, the second blended.
        MatWriteEffectDesc desc;
        desc.vertexFromFormat = true;
        desc.clamp = true;
        desc.mipmaps = true;  // the clouds crowd at the horizon
        desc.texGen = {0, TEXGEN_WORLD_EYE_DIRECTION | TEXGEN_VECTOR};
        desc.pixelText = domeText;
        desc.textureCount = 2 * layers;
        MatWriteByteArray(&out, "kEnvSkyMaterial" + n, MatWriteEffect(desc));
        desc.pixelText = cloudText;
        desc.textureCount = layers;
        desc.alphaBlend = true;
        MatWriteByteArray(&out, "kEnvSkyCloudMaterial" + n, MatWriteEffect(desc));
    }

    if (!MatWriteSourceFile(argv[1], out)) {
        std::fprintf(stderr, "OvMatWriteEnvFx: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
