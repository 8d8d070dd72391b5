// The vertex shader generator's working state, shared by its two sources:
// the emitter (BeShaderGen.cpp) and the cached vectors (BeShaderGenVec.cpp).
#pragma once

#include "Base/Rtl/Rtl.h"
#include "Engine/Gr/BackEnd/BeShaderConst.h"
#include "Engine/Gr/BackEnd/BeShaderGen.h"
#include "Engine/Gr/BackEnd/BeShaderTokens.h"

namespace BeShaderGen {


// Marks a cached vector or constant that has no register yet.
constexpr u32 NONE = 0xFFFFFFFF;
// Literals carry provisional register numbers from here until the end.
constexpr u32 CONST_FLOAT_OFFSET = 512;
// Named constants stay below the bones, which always start here.
constexpr u32 SHADER_MAX_VS_CONST = 53;
constexpr u32 MAX_TEXCOORD_SETS = 8;

// What the vertex format offers, however the back end spells it.
struct VertexInputs {
    // Makes ObjectToWorld use the bone constants instead of the world matrix.
    bool skinned;
    bool normal;
    bool tangent;
    bool bitangent;
    bool diffuse;
    bool packedFrame;
    u32 texSets;
};

// Register tokens (bit 31, type and number; no swizzle, mask or modifier).
constexpr u32 V(u32 n) {
    return BeReg(BE_REG_INPUT, n);
}
// These numbers must agree with the declarations the shader emits. Register 6 has no name here;
// texture coordinates start at 7.
constexpr u32 V_POSITION = V(0), V_BLEND = V(1), V_NORMAL = V(2), V_TANGENT = V(3), V_BINORMAL = V(4),
              V_COLOR = V(5), V_TEXCOORD0 = V(7);
constexpr u32 A0 = BeReg(BE_REG_ADDR, 0);
constexpr u32 O_POS = BeReg(BE_REG_RASTOUT, BE_RASTOUT_POSITION);
constexpr u32 O_FOG = BeReg(BE_REG_RASTOUT, BE_RASTOUT_FOG);
constexpr u32 OD(u32 n) {
    return BeReg(BE_REG_ATTROUT, n);
}
constexpr u32 OT(u32 n) {
    return BeReg(BE_REG_TEXCRDOUT, n);
}

// Operands from register tokens.
constexpr u32 D(u32 reg, u32 mask = BE_MASK_XYZW) {
    // A destination is the register token with its write mask; without a mask argument all four
    // components are written.
    return reg | mask;
}
// Takes a bare register token. The swizzle is ORed in, so a token that already carries one would
// end up with a mix of both.
constexpr u32 S(u32 reg, u32 swizzle = BE_SWZ_XYZW) {
    return reg | (swizzle << BE_SWIZZLE_SHIFT);
}
// The same as S with the negate modifier, which saves an instruction where a difference or an
// opposite direction is needed.
constexpr u32 N(u32 reg, u32 swizzle = BE_SWZ_XYZW) {
    return S(reg, swizzle) | (BE_SRCMOD_NEG << BE_SRCMOD_SHIFT);
}
// Swizzles that spread one component over all four, for scalar operands.
constexpr u32 X = BE_SWZ_XXXX, Y = BE_SWZ_YYYY, Z = BE_SWZ_ZZZZ, W = BE_SWZ_WWWW;

// One slot for each vector that several outputs may ask for. A slot stays NONE until Cached fills
// it, so a shader only pays for the vectors it uses.
struct CachedRegisters {
    u32 oPos = NONE;
    u32 worldPos = NONE;
    u32 viewPos = NONE;
    u32 normal = NONE;
    u32 tangent = NONE;
    u32 binormal = NONE;
    u32 worldNormal = NONE;
    u32 viewNormal = NONE;
    u32 tangentNormal = NONE;
    u32 eyeDirWorld = NONE;
    u32 eyeDirView = NONE;
    u32 eyeDirTangent = NONE;
    u32 halfAngleWorld = NONE;
    u32 halfAngleView = NONE;
    u32 halfAngleTangent = NONE;
    u32 lightDirObject = NONE;
    u32 lightDirTangent = NONE;
    u32 lightDirWorld = NONE;
    u32 lightAccum = NONE;
    u32 lightAccumDual = NONE;
    u32 eyeDotNormal = NONE;
};

// Builds one vertex shader. Tokens and the constant map go to arrays of the caller, which must
// outlive the object; the register slots carry state from one step to the next, so an object
// serves a single shader.
class CShaderGenVertex {
public:
    CShaderGenVertex(TGrowArray<u32>* tokens, TGrowArray<u32>* constMap, u32 lightKey, const VertexInputs& in,
                     u32 boneCount)
        : m_constMap(constMap), m_boneCount(boneCount), m_tokens(tokens), m_in(in), m_lightKey(lightKey) {
        // The only member array without an initialiser of its own; unset entries would look like
        // registers already given out.
        for (u32& reg : m_constReg)
            reg = NONE;
    }

    bool Generate(u32 texGenCount, const u32* texGen);

private:
    // Appends one instruction: the opcode, then the operands from left to right, which is the
    // order they have in the token stream. Operands must be finished tokens, as D, S and N make
    // them.
    template <class... Operands>
    void Op(u32 opcode, Operands... operands) {
        m_tokens->Add(opcode);
        (m_tokens->Add(operands), ...);
    }

    u32 NewTemp();
    void Release(u32 reg);
    u32 Const(u32 id, u32 count);
    // Each bone takes three constant registers, so 20 bones need 60. The relative flag makes the
    // operand an address that the address register offsets to the vertex's bone.
    u32 Bones() { return Const(BE_CONST_BONES, 3 * m_boneCount) | BE_ADDRESS_RELATIVE; }
    // Both choices are three rows, so code that transforms to world space need not know whether
    // the set is skinned.
    u32 ObjectToWorld() { return m_in.skinned ? Bones() : Const(BE_CONST_WORLD, 3); }
    u32 Lit(float value);
    void Finalise();

    void Declare(u32 usage, u32 index, u32 reg) { Op(BE_OP_DCL, BeDclUsage(usage, index), D(reg)); }
    void Declarations();
    void Position(bool keepPosition);
    void Lighting();
    void LightingOutput(bool diffuse, bool dual, u32 lightCount);
    void TexCoord(u32 index, u32 word, u32* k, u32* m);
    void Fog();

    // The register of a cached vector, computed on its first request.
    template <class F>
    u32 Cached(u32* slot, F&& compute) {
        // The code that computes the vector is emitted at the first request; later requests emit
        // nothing and return the same register. Whoever overwrites that register changes the
        // vector for all later readers.
        if (*slot == NONE)
            *slot = compute();
        return *slot;
    }
    void Normalise(u32 reg);
    u32 ToObject(u32 source, bool negate);
    u32 ToTangent(u32 source);
    void ObjectToTangent(u32 reg, u32 t);
    u32 Direction(u32 to, u32 from);
    // The world value is passed as a member function, not a register, so that its code need not be
    // emitted unless it is asked for.
    u32 ToViewRows(u32 objectValue, u32 (CShaderGenVertex::*worldValue)(), u32* source);
    u32 Transform(u32 source, u32 rows);
    u32 Rotate(u32 source, u32 rows);
    u32 ViewDepth(u32* owned);
    u32 Source(u32 coordIndex, u32 space, bool* vector);
    u32 WorldPos();
    u32 ViewPos();
    u32 WorldNormal();
    u32 ViewNormal();
    u32 TangentNormal();
    u32 EyeDirWorld();
    u32 EyeDirView();
    u32 EyeDirTangent();
    u32 HalfAngleWorld();
    u32 HalfAngleView();
    u32 HalfAngleTangent();
    u32 LightDirObject();
    u32 LightDirTangent();
    u32 LightDirWorld();
    u32 EyeDotNormal();

    // Indexed by constant id; NONE until the constant has a register.
    u32 m_constReg[BE_CONST_BUILTINS];
    TGrowArray<float> m_literals{64};
    u32 m_constRegIndex = 0;
    TGrowArray<u32>* m_constMap;
    u32 m_boneCount;
    TGrowArray<u32>* m_tokens;
    VertexInputs m_in;
    u32 m_tempRegisters = 0;
    u32 m_lightKey;
    CachedRegisters m_temp;
    u32 m_constRegsNeeded = 0;  // past SHADER_MAX_VS_CONST: the key cannot be served
};

}  // namespace BeShaderGen
