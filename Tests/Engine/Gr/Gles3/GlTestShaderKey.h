// A generator key's vertex shader as the GL back end makes it: generated,
// its constant map named with the built-in constants, translated to GLSL.
#pragma once

#include <vector>

#include "Engine/Gr/BackEnd/BeShaderConst.h"
#include "Engine/Gr/BackEnd/BeShaderGenKeys.h"
#include "Engine/Gr/Gles3/Private/GlShader.h"

enum GlTestKeyResult { GL_TEST_KEY_TEXT, GL_TEST_KEY_REFUSED, GL_TEST_KEY_UNTRANSLATED };

// The text goes to text; refused: the generator refused the key.
inline GlTestKeyResult GlTestShaderKeyText(const BeShaderGenKey& key, IGlText* text) {
    TGrowArray<u32> tokens, constMap;
    if (!IGlShaderGenVertex(&tokens, &constMap, key.lightKey, key.fvf, key.texGenCount, key.texGen, key.boneCount))
        return GL_TEST_KEY_REFUSED;
    std::vector<const char*> names;
    std::vector<u32> ranges;
    for (u32 i = 0; i + 1 < constMap.Count(); i += 2) {
        names.push_back(BuiltinConstantName(constMap[i]));
        ranges.push_back(constMap[i + 1]);
    }
    IGlGlslTranslator state;
    IGlGlslTranslatorInit(&state, (u32)names.size(), names.data(), ranges.data(), key.fvf, 0, 0);
    const u32 type = IGlGlslTranslate(&state, tokens.Ptr(), tokens.Count(), text);
    const bool failed = state.failed || type != GL_GLSL_SHADER_VERTEX;
    IGlGlslTranslatorDestroy(&state);
    return failed ? GL_TEST_KEY_UNTRANSLATED : GL_TEST_KEY_TEXT;
}
