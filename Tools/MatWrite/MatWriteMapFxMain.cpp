// OvMatWriteMapFx: the water's built-in programs and its fallback QMAT
// record from their GLSL sources, written as a C++ table of constant data:
// OvMatWriteMapFx <out.inc> <source folder>. Each pixel program is
// "#version 300 es", the shared head Water.frag, then its own file.
#include <cstdio>
#include <string>
#include <vector>

#include "Tools/MatWrite/MatWriteGlsl.h"

namespace {

// Coordinate words of the back ends' vertex programs made from the vertex
// format: a source, its space, and what is done with it.
constexpr u32 TEXGEN_VIEW_POSITION = 0x2C;
constexpr u32 TEXGEN_WORLD_EYE_DIRECTION = 0x38;
constexpr u32 TEXGEN_PROJECTED = 0x100;
constexpr u32 TEXGEN_VECTOR = 0x200;
constexpr u32 TEXGEN_TRANSFORM = 0x10000;
constexpr u32 XFORM_PROJECTED = 0x100;

std::string Version(const std::string& text) {
    return "#version 300 es\n" + text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: OvMatWriteMapFx <out.inc> <source folder>\n", stderr);
        return 2;
    }
    const std::string folder = std::string(argv[2]) + "/";
    std::string head, surface, glint, vertex;
    if (!MatWriteReadText(folder + "Water.frag", &head) || !MatWriteReadText(folder + "WaterSurface.frag", &surface) ||
        !MatWriteReadText(folder + "WaterGlint.frag", &glint) || !MatWriteReadText(folder + "Water.vert", &vertex)) {
        std::fprintf(stderr, "OvMatWriteMapFx: cannot read the sources in %s\n", argv[2]);
        return 1;
    }
    std::string out = "// Written by OvMatWriteMapFx from Engine/Map/Fx: do not edit.\n";

    // The fallback: the surface program on the vertex program the back end
    // makes from the disc's format; the pattern's and the perturbation's
    // coordinates are the view-space position through transforms 2 and 0,
    // the reflection's projected through transform 1.
    MatWriteEffectDesc desc;
    desc.pixelText = Version(head + surface);
    desc.textureCount = 4;
    desc.alphaBlend = true;
    desc.vertexFromFormat = true;
    desc.mipmaps = true;  // the ripples far off would shimmer
    desc.texGen = {TEXGEN_VIEW_POSITION | TEXGEN_TRANSFORM, TEXGEN_VIEW_POSITION | TEXGEN_PROJECTED | TEXGEN_TRANSFORM,
                   TEXGEN_WORLD_EYE_DIRECTION | TEXGEN_VECTOR, TEXGEN_VIEW_POSITION | TEXGEN_TRANSFORM};
    desc.xform = {0, 1 | XFORM_PROJECTED, 0xFFFFFFFF, 2};
    MatWriteByteArray(&out, "kMapWaterFallback", MatWriteEffect(desc));

    // The programs of devices that take them: the surface, the glint, and
    // the vertex program both use.
    const std::string surfaceText = Version(head + surface);
    const std::string glintText = Version(head + glint);
    const std::string vertexText = Version(vertex);
    MatWriteProgramArray(&out, "kMapWaterSurface", true, surfaceText, MatWriteGlslConstants(surfaceText));
    MatWriteProgramArray(&out, "kMapWaterGlint", true, glintText, MatWriteGlslConstants(glintText));
    MatWriteProgramArray(&out, "kMapWaterVertex", false, vertexText, MatWriteGlslVertexConstants(vertexText));

    if (!MatWriteSourceFile(argv[1], out)) {
        std::fprintf(stderr, "OvMatWriteMapFx: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
