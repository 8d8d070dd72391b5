// OvMatWriteFootprint: the shaded footprints' QMAT record from its GLSL
// sources, written as a C++ table of constant data:
// OvMatWriteFootprint <out.inc> <source folder>. One technique, "high", of
// one blended pass over the print texture, for the OpenGL ES 3 device only.
#include <cstdio>
#include <string>

#include "Tools/MatWrite/MatWriteGlsl.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: OvMatWriteFootprint <out.inc> <source folder>\n", stderr);
        return 2;
    }
    const std::string folder = std::string(argv[2]) + "/";
    std::string vertex, pixel;
    if (!MatWriteReadText(folder + "Footprint.vert", &vertex) || !MatWriteReadText(folder + "Footprint.frag", &pixel)) {
        std::fprintf(stderr, "OvMatWriteFootprint: cannot read the sources in %s\n", argv[2]);
        return 1;
    }
    MatWriteEffectDesc desc;
    desc.vertexText = "#version 300 es\n" + vertex;
    desc.pixelText = "#version 300 es\n" + pixel;
    desc.textureCount = 1;
    desc.alphaBlend = true;
    // The print's cell ends at its edge: nothing bleeds in from the next cell.
    desc.clamp = true;
    desc.versions = MATWRITE_GLES_ONLY;
    std::string out = "// Written by OvMatWriteFootprint: do not edit.\n";
    MatWriteByteArray(&out, "kFootprintMaterial", MatWriteEffect(desc));
    if (!MatWriteSourceFile(argv[1], out)) {
        std::fprintf(stderr, "OvMatWriteFootprint: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
