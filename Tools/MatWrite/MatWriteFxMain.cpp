// OvMatWriteFx: the post-process effect records from their GLSL sources,
// written as a C++ table of constant data: OvMatWriteFx <out.inc> <source folder>.
// Each program is "#version 300 es", the shared head of its kind, the code
// both kinds share, then its own file; the luminance variants define
// FX_LUMINANCE.
#include <cstdio>
#include <string>
#include <vector>

#include "Tools/MatWrite/MatWriteGlsl.h"

namespace {

struct Effect {
    const char* name;  // the enumerator behind POST_FX_
    const char* vertex;
    const char* pixel;
    u32 textures;
    bool blend;
    bool luminance;
};

// In the order of the effect enumeration.
const Effect kEffects[] = {
    {"COPY", "Quad.vert", "Copy.frag", 1, false, false},
    {"TRANSFER", "Quad.vert", "Transfer.frag", 1, true, false},
    {"BLUR_H", "Blur.vert", "BlurH.frag", 1, false, false},
    {"BLUR_V", "Blur.vert", "BlurV.frag", 1, false, false},
    {"DOWNSAMPLE", "QuadPlain.vert", "Downsample.frag", 1, false, false},
    {"DOWNSAMPLE_HD", "HdRegion.vert", "DownsampleHd.frag", 1, false, false},
    {"DOWNSAMPLE_HD_LUMINANCE", "HdRegion.vert", "DownsampleHd.frag", 1, false, true},
    {"UPSAMPLE_HD", "HdRegion.vert", "UpsampleHd.frag", 1, false, false},
    {"UPSAMPLE_HD_LUMINANCE", "HdRegion.vert", "UpsampleHd.frag", 1, false, true},
    {"COMBINE_ADD", "Combine.vert", "CombineAdd.frag", 2, false, false},
    {"COMBINE_SCREEN", "Combine.vert", "CombineScreen.frag", 2, false, false},
    {"COMBINE_SATURATION", "Combine.vert", "CombineSaturation.frag", 2, false, false},
    {"COMBINE_TINT", "Combine.vert", "CombineTint.frag", 2, false, false},
    {"COMBINE_DISTORT", "Distort.vert", "CombineTint.frag", 2, false, false},
    {"FXAA", "Quad.vert", "Fxaa.frag", 1, false, false},
    {"ZOOM_BLUR", "Quad.vert", "ZoomBlur.frag", 1, true, false},
    {"SSAO", "QuadPlain.vert", "Ssao.frag", 1, false, false},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: OvMatWriteFx <out.inc> <source folder>\n", stderr);
        return 2;
    }
    const std::string folder = std::string(argv[2]) + "/";
    std::string vertexHead, pixelHead, shared;
    if (!MatWriteReadText(folder + "Common.vert", &vertexHead) ||
        !MatWriteReadText(folder + "Common.frag", &pixelHead) || !MatWriteReadText(folder + "Common.glsl", &shared)) {
        std::fprintf(stderr, "OvMatWriteFx: cannot read the shared heads in %s\n", argv[2]);
        return 1;
    }
    std::string out = "// Written by OvMatWriteFx from Engine/Services/PostProc/Fx: do not edit.\n";
    for (const Effect& effect : kEffects) {
        std::string vertex, pixel;
        if (!MatWriteReadText(folder + effect.vertex, &vertex) || !MatWriteReadText(folder + effect.pixel, &pixel)) {
            std::fprintf(stderr, "OvMatWriteFx: cannot read the sources of %s\n", effect.name);
            return 1;
        }
        MatWriteEffectDesc desc;
        desc.vertexText = "#version 300 es\n" + vertexHead + shared + vertex;
        desc.pixelText = std::string("#version 300 es\n") + (effect.luminance ? "#define FX_LUMINANCE\n" : "") +
                         pixelHead + shared + pixel;
        desc.textureCount = effect.textures;
        desc.alphaBlend = effect.blend;
        MatWriteByteArray(&out, std::string("kFx_") + effect.name, MatWriteEffect(desc));
    }
    out += "const PostProcFxRecord kFxRecords[] = {\n";
    for (const Effect& effect : kEffects)
        out += std::string("    {kFx_") + effect.name + ", sizeof(kFx_" + effect.name + ")},\n";
    out += "};\n";
    if (!MatWriteSourceFile(argv[1], out)) {
        std::fprintf(stderr, "OvMatWriteFx: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
