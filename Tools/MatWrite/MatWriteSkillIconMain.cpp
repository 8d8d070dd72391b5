// OvMatWriteSkillIcon: the skill icons' two QMAT records (plain over the
// icon and frame textures, greyed over those and the fallback texture) from
// their GLSL sources, written as a C++ table of constant data:
// OvMatWriteSkillIcon <out.inc> <source folder>. Each program is
// "#version 300 es", the shared head SkillIcon.frag, then its own file; one
// technique, "medium", of one blended pass, for the OpenGL ES 3 device only.
#include <cstdio>
#include <string>

#include "Tools/MatWrite/MatWriteGlsl.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: OvMatWriteSkillIcon <out.inc> <source folder>\n", stderr);
        return 2;
    }
    const std::string folder = std::string(argv[2]) + "/";
    std::string head, plain, grey;
    if (!MatWriteReadText(folder + "SkillIcon.frag", &head) || !MatWriteReadText(folder + "SkillIconPlain.frag", &plain) ||
        !MatWriteReadText(folder + "SkillIconGrey.frag", &grey)) {
        std::fprintf(stderr, "OvMatWriteSkillIcon: cannot read the sources in %s\n", argv[2]);
        return 1;
    }
    std::string out = "// Written by OvMatWriteSkillIcon: do not edit.\n";
    const struct {
        const char* name;
        const std::string* body;
        u32 textures;
    } records[] = {{"kSkillIconMaterial", &plain, 2}, {"kSkillIconGreyMaterial", &grey, 3}};
    for (const auto& record : records) {
        MatWriteEffectDesc desc;
        desc.pixelText = "#version 300 es\n" + head + *record.body;
        desc.textureCount = record.textures;
        desc.alphaBlend = true;
        desc.vertexFromFormat = true;
        desc.technique = "medium";
        // The icon ends at the quad's edge: nothing wraps in from the far side.
        desc.clamp = true;
        desc.mipmaps = true;
        // GLSL text: a Direct3D 9 device draws the material's layers instead.
        desc.versions = MATWRITE_GLES_ONLY;
        // Icon on the first coordinate set, the frame cell on the second; the
        // fallback is one colour.
        desc.texGen = {0, 1};
        if (record.textures == 3)
            desc.texGen.push_back(0);
        MatWriteByteArray(&out, record.name, MatWriteEffect(desc));
    }
    if (!MatWriteSourceFile(argv[1], out)) {
        std::fprintf(stderr, "OvMatWriteSkillIcon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
