// OvMatWriteModelFx: the model materials' built-in QMAT records and the glow
// program from their GLSL sources, written as a C++ table of constant data:
// OvMatWriteModelFx <out.inc> <source folder>. Each program is
// "#version 300 es", the bright define of the high texture level where the
// record has one, the shared head Model.frag, then its own file.
#include <cstdio>
#include <string>
#include <vector>

#include "Tools/MatWrite/MatWriteGlsl.h"

namespace {

struct Record {
    const char* name;
    const char* pixel;
    u32 textures;
    bool blend;
    bool bright;
};

// In the order the layered recipes number them: the opaque pair, the blended
// pair (high texture level first), then the three-layer one.
const Record kRecords[] = {
    {"LIT_BRIGHT", "Lit.frag", 2, false, true},
    {"LIT", "Lit.frag", 2, false, false},
    {"LIT_FADE_BRIGHT", "LitFade.frag", 2, true, true},
    {"LIT_FADE", "LitFade.frag", 2, true, false},
    {"LIT_DETAIL", "LitDetail.frag", 3, true, true},
};

std::string Program(const std::string& head, const std::string& body, bool bright) {
    return std::string("#version 300 es\n") + (bright ? "#define MDL_FX_BRIGHT\n" : "") + head + body;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: OvMatWriteModelFx <out.inc> <source folder>\n", stderr);
        return 2;
    }
    const std::string folder = std::string(argv[2]) + "/";
    std::string head, glow;
    if (!MatWriteReadText(folder + "Model.frag", &head) || !MatWriteReadText(folder + "Glow.frag", &glow)) {
        std::fprintf(stderr, "OvMatWriteModelFx: cannot read the sources in %s\n", argv[2]);
        return 1;
    }
    std::string out = "// Written by OvMatWriteModelFx from Engine/Model/Fx: do not edit.\n";
    for (const Record& record : kRecords) {
        std::string pixel;
        if (!MatWriteReadText(folder + record.pixel, &pixel)) {
            std::fprintf(stderr, "OvMatWriteModelFx: cannot read %s\n", record.pixel);
            return 1;
        }
        MatWriteEffectDesc desc;
        desc.pixelText = Program(head, pixel, record.bright);
        desc.textureCount = record.textures;
        desc.alphaBlend = record.blend;
        desc.vertexFromFormat = true;
        for (u32 i = 0; i < record.textures; ++i)
            desc.texGen.push_back(0);  // every layer on the first coordinate set
        MatWriteByteArray(&out, std::string("kMdlFx_") + record.name, MatWriteEffect(desc));
    }
    out += "const MdlTexFxRecord kMdlFxRecords[] = {\n";
    for (const Record& record : kRecords)
        out += std::string("    {kMdlFx_") + record.name + ", sizeof(kMdlFx_" + record.name + ")},\n";
    out += "};\n";

    // The glow program: the pixel blob's words, and its constants' names.
    const std::string text = Program(head, glow, true);
    const MatWriteShaderBlob blob = MatWriteGlslBlob(true, text, MatWriteGlslConstants(text));
    std::vector<u8> bytes;
    for (u32 word : blob.tokens)
        for (int k = 0; k < 4; ++k)
            bytes.push_back((u8)(word >> (8 * k)));
    MatWriteByteArray(&out, "kMdlFxGlowProgram", bytes);
    out += "const char* const kMdlFxGlowConstants[] = {";
    for (const auto& constant : blob.constants)
        out += "\"" + constant.second + "\", ";
    out += "};\n";

    // The impostor quad's material: a program of its own on one texture,
    // blended, its region and alpha in constants.
    std::string impostor;
    if (!MatWriteReadText(folder + "Impostor.frag", &impostor)) {
        std::fputs("OvMatWriteModelFx: cannot read Impostor.frag\n", stderr);
        return 1;
    }
    MatWriteEffectDesc impostorDesc;
    impostorDesc.pixelText = std::string("#version 300 es\n") + impostor;
    impostorDesc.textureCount = 1;
    impostorDesc.alphaBlend = true;
    impostorDesc.vertexFromFormat = true;
    impostorDesc.texGen.push_back(0);
    MatWriteByteArray(&out, "kMdlFxImpostor", MatWriteEffect(impostorDesc));

    if (!MatWriteSourceFile(argv[1], out)) {
        std::fprintf(stderr, "OvMatWriteModelFx: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
