// Compiled shaders in material data: which technique a quality draws with,
// and what each of its passes keeps (cull mode, layers, transforms and the
// sampler lists, widened for anisotropic filtering).
#include "Engine/Gr/BackEnd/BeShaderBin.h"

#include <bit>

#include "Engine/Gr/BackEnd/BeStateList.h"
#include "Engine/Gr/GrDdi.h"

// Techniques are tried in stored order and the first eligible one whose letter the quality
// satisfies wins, so a richer technique has to be stored ahead of a lesser one. With h, m, l
// stored and quality 2, h is passed over and index 1 is returned. If no letter matches, the last
// eligible index is used: a lone h at quality 1 still gives 0. A null deviceVersions skips the
// version test; otherwise the low 16 bits of [0] limit the vertex version and those of [1] the
// pixel version.
u32 BeShaderBinChooseTechnique(const BeShaderBin& bin, u32 quality, u32 shaderId, const u32* deviceVersions) {
    if (!quality || !bin.techniqueCount)
        return SHADERBIN_NONE;
    u32 lastEligible = SHADERBIN_NONE;
    for (u32 i = 0; i < bin.techniqueCount; ++i) {
        const BeShaderBinTechnique technique = BeShaderBinGetTechnique(bin, i);
        if (deviceVersions && (technique.minVertexVersion > (deviceVersions[0] & 0xFFFF) ||
                               technique.minPixelVersion > (deviceVersions[1] & 0xFFFF)))
            continue;
        lastEligible = i;
        switch (technique.quality) {
            case 'h':
                if (quality >= 3)
                    return i;
                break;
            case 'm':
                if (quality >= 2)
                    return i;
                break;
            case 'l':
                if (quality >= 1)
                    return i;
                break;
            // An unknown letter is logged and then chosen at once, whatever the quality.
            default:
                LogMsgA(2, "Invalid shader technique name for %u.", shaderId);
                return i;
        }
    }
    return lastEligible;
}

// Tested from the highest level down, since more than one capability bit may be set. Zero turns
// widening off in Widens and BuildSamplerWords.
u32 BeShaderBinAnisotropy(u32 textureFilterMode, u32 devCaps) {
    if (textureFilterMode != 1)
        return 0;
    if (devCaps & GR_DEVCAP_ANISOTROPY_16X)
        return 16;
    if (devCaps & GR_DEVCAP_ANISOTROPY_8X)
        return 8;
    if (devCaps & GR_DEVCAP_ANISOTROPY_4X)
        return 4;
    return 0;
}

u32 BeShaderBinFogColor(u32 passFlags, u32 contextFogColor) {
    if (passFlags & SHADERBIN_PASS_FOG_BLACK)
        return 0;
    if (passFlags & SHADERBIN_PASS_FOG_GREY)
        return 0xFF7F7F7F;
    if (passFlags & SHADERBIN_PASS_FOG_WHITE)
        return 0xFFFFFFFF;
    return contextFogColor;
}

namespace {

constexpr u32 ANISOTROPY_STATES =
    1u << SHADER_SS_MINFILTER | 1u << SHADER_SS_MIPFILTER | 1u << SHADER_SS_MAXANISOTROPY;

// The value of a state in a sampler list, or SHADER_NODEF when absent.
u32 ListValue(const BeShaderBinSampler& sampler, u32 state) {
    // The first word is a mask of the states present and their values follow in ascending state
    // order, so a value sits at one plus the number of lower bits set. With mask 0b10110, state 4
    // has two lower bits and is read from states[3].
    const u32 mask = sampler.states[0];
    if (!(mask & (1u << state)))
        return SHADER_NODEF;
    return sampler.states[1 + StateBitCount(mask & ((1u << state) - 1))];
}

bool Widens(const BeShaderBinSampler& sampler, u32 anisotropy) {
    if (!anisotropy)
        return false;
    const u32 minFilter = ListValue(sampler, SHADER_SS_MINFILTER);
    const u32 mipFilter = ListValue(sampler, SHADER_SS_MIPFILTER);
    const u32 maxAnisotropy = ListValue(sampler, SHADER_SS_MAXANISOTROPY);
    // An absent filter reads as SHADER_NODEF, passes this test and so does not prevent widening.
    if (minFilter == SHADER_TEXF_POINT || mipFilter == SHADER_TEXF_NONE || mipFilter == SHADER_TEXF_POINT)
        return false;
    return maxAnisotropy == SHADER_NODEF || maxAnisotropy <= anisotropy;
}

void BuildSamplerWords(const BeShaderBin& bin, const BeShaderBinPass& pass, u32 anisotropy,
                       TArray<u32>* out) {
    BeShaderBinSampler samplers[SHADERBIN_PASS_SAMPLERS];
    const u32 k = pass.samplerCount;
    // The result holds the sampler count, one offset per sampler, then the lists. Two unwidened
    // lists of 3 and 2 words take 1 + 2 + 5 = 8 words, at offsets 3 and 6. With anisotropy the
    // size is an upper bound, because a list that Widens rejects gains nothing; find lists by
    // their offsets, not by the total.
    u32 words = 1 + k;
    for (u32 i = 0; i < k; ++i) {
        BeShaderBinGetSampler(bin, pass.samplers[i], &samplers[i]);
        words += samplers[i].stateCount;
        if (anisotropy)
            words += StateBitCount(ANISOTROPY_STATES & ~samplers[i].states[0]);
    }
    out->SetCountExact(words);
    u32* w = out->Ptr();
    w[0] = k;
    u32 at = 1 + k;
    for (u32 i = 0; i < k; ++i) {
        const BeShaderBinSampler& sampler = samplers[i];
        w[1 + i] = at;
        if (!Widens(sampler, anisotropy)) {
            for (u32 j = 0; j < sampler.stateCount; ++j)
                w[at++] = sampler.states[j];
            continue;
        }
        const u32 mask = sampler.states[0] | ANISOTROPY_STATES;
        w[at++] = mask;
        // Clearing the lowest set bit each time visits states in ascending order, the order in
        // which ListValue expects to find the values.
        for (u32 bits = mask; bits; bits &= bits - 1) {
            const u32 state = (u32)std::countr_zero(bits);
            if (state == SHADER_SS_MINFILTER)
                w[at++] = SHADER_TEXF_ANISOTROPIC;
            else if (state == SHADER_SS_MIPFILTER)
                w[at++] = SHADER_TEXF_LINEAR;
            else if (state == SHADER_SS_MAXANISOTROPY)
                w[at++] = anisotropy;
            else
                w[at++] = ListValue(sampler, state);
        }
    }
}

// Shader flags override the pass flags. Bit 0x10 is what lets a shader turn culling off for a pass
// that asks for it.
u32 CullMode(u32 shaderFlags, u32 passFlags) {
    if (shaderFlags & 0x4)
        return SHADER_CULL_CCW;
    if (shaderFlags & 0x8)
        return SHADER_CULL_CW;
    if (shaderFlags & 0x10)
        return SHADER_CULL_NONE;
    if (passFlags & SHADERBIN_PASS_CULL_CCW)
        return SHADER_CULL_CCW;
    if (passFlags & SHADERBIN_PASS_CULL_CW)
        return SHADER_CULL_CW;
    return SHADER_CULL_NONE;
}

}  // namespace

void BeShaderBinBuildEntry(const BeShaderBin& bin, const BeShaderBinPass& pass, u32 shaderFlags,
                           u32 transformCount, const int* transformTable, u32 anisotropy,
                           BeShaderBinEntry* entry) {
    entry->cullMode = CullMode(shaderFlags, pass.passFlags);
    entry->pixelShaderId = SHADERBIN_NONE;
    entry->vertexShaderId = SHADERBIN_NONE;
    entry->vertexFlags = pass.vertexFlags | (shaderFlags & 0x1000 ? 0x10 : 0);
    for (u32 i = 0; i < pass.samplerCount; ++i) {
        BeShaderBinSampler sampler;
        BeShaderBinGetSampler(bin, pass.samplers[i], &sampler);
        entry->layers[i] = sampler.layer;
    }
    for (u32 i = 0; i < pass.texGenCount; ++i) {
        const u32 f = pass.xform[i];
        // The low byte indexes transformTable, so it is checked against transformCount before the
        // read. Of the other bits, only the projected flag is carried over to the entry.
        if (f == SHADERBIN_NONE || (f & 0xFF) >= transformCount)
            entry->xform[i] = SHADERBIN_NONE;
        else
            entry->xform[i] = (u32)transformTable[f & 0xFF] | (f & SHADERBIN_XFORM_PROJECTED);
    }
    BuildSamplerWords(bin, pass, anisotropy, &entry->samplerWords);
}
