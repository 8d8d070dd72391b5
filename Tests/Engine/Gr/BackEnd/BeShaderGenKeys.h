// A spread of generator keys over vertex formats, light counts, haze modes,
// lighting flags and texture-coordinate sources, for tests that run every
// generated shader through something (a validator, the GLSL translator and
// compiler). Formats and words are crossed freely, so some keys ask for a
// normal or a tangent frame the format lacks: their streams read the
// undeclared inputs v2..v4, which the GLSL translator refuses.
#pragma once

#include "Engine/Gr/BackEnd/BeShaderGen.h"
#include "Engine/Gr/Gr.h"

struct BeShaderGenKey {
    u32 lightKey;
    u32 fvf;  // GR_FVF
    u32 texGenCount;
    u32 texGen[BE_TEXGEN_MAX];
    u32 boneCount;
};

inline bool BeShaderGenTangentSpaceSource(u32 source) {
    return source == BE_TEXSRC_EYE_DIR || source == BE_TEXSRC_HALF_ANGLE || source == BE_TEXSRC_LIGHT_DIR ||
           source == BE_TEXSRC_NORMAL;
}

// Whether the key's format carries every input the key reads. Decided from
// the key, not from the stream, so that a stream reading an input its key
// does not ask for still fails: the normal is read by a lit key weighted by
// the view factor, by a normal source and by a reflection; the tangent frame
// (tangent, bitangent and normal) by a direction, normal or reflection taken
// in tangent space. Lighting without a normal, and coordinate sets the format
// lacks, fall back to constants by design.
inline bool BeShaderGenKeyFitsFormat(const BeShaderGenKey& key) {
    const bool lit = key.lightKey & (BE_LIGHTKEY_DIFFUSE | BE_LIGHTKEY_DUAL_LIGHTING);
    bool normal = lit && (key.lightKey & BE_LIGHTKEY_VIEW_FACTOR);
    bool frame = false;
    for (u32 i = 0; i < key.texGenCount; ++i) {
        const u32 word = key.texGen[i];
        if (word == BE_TEXGEN_NONE || word == BE_TEXSRC_DEPTH)
            continue;
        const u32 source = word & BE_TEXGEN_INDEX_MASK;
        const u32 space = (word & BE_TEXGEN_SPACE_MASK) >> BE_TEXGEN_SPACE_SHIFT;
        const bool reflect = word & BE_TEXGEN_REFLECT;
        normal |= source == BE_TEXSRC_NORMAL || reflect;
        frame |= space == BE_SPACE_TANGENT && (BeShaderGenTangentSpaceSource(source) || reflect);
    }
    const bool hasNormal = key.fvf & (GR_FVF_NORMAL | GR_FVF_TANGENT_FRAME);
    const bool hasFrame = (key.fvf & GR_FVF_TANGENT_FRAME) ||
                          ((key.fvf & GR_FVF_NORMAL) && (key.fvf & GR_FVF_TANGENT) && (key.fvf & GR_FVF_BITANGENT));
    return (!normal || hasNormal) && (!frame || hasFrame);
}

template <class F>
void BeShaderGenEnumerateKeys(F&& visit) {
    static const u32 formats[] = {
        GR_FVF_POSITION,
        GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_TEXCOORDS(2),
        GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_DIFFUSE | GR_FVF_TEXCOORDS(1),
        GR_FVF_POSITION | GR_FVF_GROUP | GR_FVF_NORMAL | GR_FVF_TEXCOORDS(1),
        GR_FVF_POSITION | GR_FVF_TANGENT_FRAME | GR_FVF_TEXCOORDS(2),
        GR_FVF_POSITION | GR_FVF_GROUP | GR_FVF_TANGENT_FRAME | GR_FVF_TEXCOORDS(1),
        GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_TANGENT | GR_FVF_BITANGENT | GR_FVF_TEXCOORDS(1),
    };
    static const u32 lights[][2] = {{0, 0}, {1, 0}, {2, 1}, {0, 2}, {7, 7}};
    static const u32 flags[] = {
        0,
        BE_LIGHTKEY_DIFFUSE,
        BE_LIGHTKEY_DIFFUSE | BE_LIGHTKEY_VIEW_FACTOR | BE_LIGHTKEY_WRAPPED,
        BE_LIGHTKEY_DUAL_LIGHTING,
        BE_LIGHTKEY_DIFFUSE | BE_LIGHTKEY_DUAL_LIGHTING | BE_LIGHTKEY_HALVE,
    };
    static const u32 none = BE_TEXGEN_NONE;
    static const struct {
        u32 count;
        u32 words[BE_TEXGEN_MAX];
    } texGens[] = {
        {0, {}},
        {1, {BeTexGen(0)}},
        {1, {BeTexGen(1, 0, BE_TEXGEN_TRANSFORM_2D)}},
        {3,
         {BeTexGen(BE_TEXSRC_EYE_DIR, BE_SPACE_TANGENT), BeTexGen(BE_TEXSRC_HALF_ANGLE, BE_SPACE_VIEW),
          BeTexGen(BE_TEXSRC_LIGHT_DIR, BE_SPACE_OBJECT)}},
        {1, {BeTexGen(BE_TEXSRC_NORMAL, BE_SPACE_WORLD, BE_TEXGEN_REFLECT | BE_TEXGEN_SPHERE_MAP)}},
        {1, {BeTexGen(BE_TEXSRC_POSITION, BE_SPACE_VIEW, BE_TEXGEN_TRANSFORM | BE_TEXGEN_PROJECTED)}},
        {2, {BE_TEXSRC_DEPTH, BeTexGen(0, 0, BE_TEXGEN_TO_COLOR)}},
        {3,
         {none, BeTexGen(3),
          BeTexGen(BE_TEXSRC_HALF_ANGLE, BE_SPACE_TANGENT, BE_TEXGEN_TO_COLOR | BE_TEXGEN_COLOR_SWIZZLE)}},
        {7,
         {BeTexGen(BE_TEXSRC_LIGHT_DIR, BE_SPACE_TANGENT), BeTexGen(BE_TEXSRC_EYE_DIR, BE_SPACE_VIEW),
          BeTexGen(BE_TEXSRC_NORMAL, BE_SPACE_TANGENT), BeTexGen(BE_TEXSRC_POSITION, BE_SPACE_OBJECT),
          BeTexGen(BE_TEXSRC_LIGHT_DIR, BE_SPACE_WORLD), BeTexGen(BE_TEXSRC_HALF_ANGLE, BE_SPACE_WORLD),
          BeTexGen(BE_TEXSRC_NORMAL, BE_SPACE_VIEW, BE_TEXGEN_REFLECT)}},
    };
    for (u32 fvf : formats)
        for (const auto& light : lights)
            for (u32 haze = 0; haze < 3; ++haze)
                for (u32 flag : flags)
                    for (const auto& texGen : texGens) {
                        BeShaderGenKey key{};
                        key.lightKey = BeLightKey(light[0], light[1], haze, flag);
                        key.fvf = fvf;
                        key.texGenCount = texGen.count;
                        for (u32 i = 0; i < texGen.count; ++i)
                            key.texGen[i] = texGen.words[i];
                        key.boneCount = 20;
                        visit(key);
                    }
}
