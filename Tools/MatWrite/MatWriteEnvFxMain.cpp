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

    // The vertex programs of both domes with one and two layers, and one
    // pixel program a dome.
    struct Vertex {
        const char* name;
        std::vector<std::string> defines;
    };
    const Vertex vertices[4] = {{"kEnvSkyVertex1", {}},
                                {"kEnvSkyVertex2", {"SKY_TWO"}},
                                {"kEnvSkyCloudVertex1", {"SKY_DOME2"}},
                                {"kEnvSkyCloudVertex2", {"SKY_DOME2", "SKY_TWO"}}};
    for (const Vertex& v : vertices) {
        const std::string text = Defines(v.defines) + vertex;
        MatWriteProgramArray(&out, v.name, false, text, MatWriteGlslVertexConstants(text));
    }
    const std::string domeText = Defines({}) + head + dome;
    const std::string cloudText = Defines({}) + head + clouds;
    MatWriteProgramArray(&out, "kEnvSkyPixel", true, domeText, MatWriteGlslConstants(domeText));
    MatWriteProgramArray(&out, "kEnvSkyCloudPixel", true, cloudText, MatWriteGlslConstants(cloudText));

    // Records for devices with programs but without program materials: the
    // main dome opaque over its ramps and clouds, the second dome blended.
    for (u32 layers = 1; layers <= 2; ++layers) {
        std::vector<std::string> defines;
        if (layers == 2)
            defines.push_back("SKY_TWO");
        MatWriteEffectDesc desc;
        desc.vertexText = Defines(defines) + vertex;
        desc.pixelText = domeText;
        desc.textureCount = 2 * layers;
        MatWriteByteArray(&out, "kEnvSkyMaterial" + std::to_string(layers), MatWriteEffect(desc));
        defines.push_back("SKY_DOME2");
        desc.vertexText = Defines(defines) + vertex;
        desc.pixelText = cloudText;
        desc.textureCount = layers;
        desc.alphaBlend = true;
        MatWriteByteArray(&out, "kEnvSkyCloudMaterial" + std::to_string(layers), MatWriteEffect(desc));
    }

    if (!MatWriteSourceFile(argv[1], out)) {
        std::fprintf(stderr, "OvMatWriteEnvFx: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
