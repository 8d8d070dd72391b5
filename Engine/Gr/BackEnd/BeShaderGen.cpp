// A straight-line emitter: every intermediate vector is computed at most once
// per shader (the m_temp cache), temporaries are taken as needed and given
// back as soon as their block is done, and literals share def registers.
#include "Engine/Gr/BackEnd/BeShaderGen.h"

#include <bit>

#include "Engine/Gr/BackEnd/BeShaderConst.h"
#include "Engine/Gr/BackEnd/BeShaderTokens.h"
#include "Engine/Gr/Gr.h"

namespace {

constexpr u32 NONE = 0xFFFFFFFF;
// Literals carry provisional register numbers from here until the end.
constexpr u32 CONST_FLOAT_OFFSET = 512;
// Named constants stay below the bones, which always start here.
constexpr u32 SHADER_MAX_VS_CONST = 53;
constexpr u32 MAX_TEXCOORD_SETS = 8;

// What the vertex format offers, however the back end spells it.
struct VertexInputs {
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
    return reg | mask;
}
constexpr u32 S(u32 reg, u32 swizzle = BE_SWZ_XYZW) {
    return reg | (swizzle << BE_SWIZZLE_SHIFT);
}
constexpr u32 N(u32 reg, u32 swizzle = BE_SWZ_XYZW) {
    return S(reg, swizzle) | (BE_SRCMOD_NEG << BE_SRCMOD_SHIFT);
}
constexpr u32 X = BE_SWZ_XXXX, Y = BE_SWZ_YYYY, Z = BE_SWZ_ZZZZ, W = BE_SWZ_WWWW;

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

class CShaderGenVertex {
public:
    CShaderGenVertex(TGrowArray<u32>* tokens, TGrowArray<u32>* constMap, u32 lightKey, const VertexInputs& in,
                     u32 boneCount)
        : m_constMap(constMap), m_boneCount(boneCount), m_tokens(tokens), m_in(in), m_lightKey(lightKey) {
        for (u32& reg : m_constReg)
            reg = NONE;
    }

    bool Generate(u32 texGenCount, const u32* texGen);

private:
    template <class... Operands>
    void Op(u32 opcode, Operands... operands) {
        m_tokens->Add(opcode);
        (m_tokens->Add(operands), ...);
    }

    u32 NewTemp();
    void Release(u32 reg);
    u32 Const(u32 id, u32 count);
    u32 Bones() { return Const(BE_CONST_BONES, 3 * m_boneCount) | BE_ADDRESS_RELATIVE; }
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

    void Normalise(u32 reg);
    u32 ToObject(u32 source, bool negate);
    u32 ToTangent(u32 source);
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

// --- registers ---

u32 CShaderGenVertex::NewTemp() {
    ASSERTMSG(m_tempRegisters != (unsigned)-1, "m_tempRegisters != (unsigned)-1");
    const u32 n = (u32)std::countr_one(m_tempRegisters);
    m_tempRegisters |= 1u << n;
    return BeReg(BE_REG_TEMP, n);
}

void CShaderGenVertex::Release(u32 reg) {
    const u32 bit = 1u << BeRegNum(reg);
    ASSERTMSG(bit & m_tempRegisters, "bit & m_tempRegisters");
    m_tempRegisters &= ~bit;
}

u32 CShaderGenVertex::Const(u32 id, u32 count) {
    if (m_constReg[id] != NONE)
        return m_constReg[id];
    u32 regIndex = SHADER_MAX_VS_CONST;
    if (id != BE_CONST_BONES) {
        regIndex = m_constRegIndex;
        m_constRegIndex += count;
        ASSERTMSG(m_constRegIndex <= CONST_FLOAT_OFFSET, "m_constRegIndex <= CONST_FLOAT_OFFSET");
        // Texture-coordinate words come from material data, so too many
        // named constants fail the key instead of the program.
        if (regIndex + count > SHADER_MAX_VS_CONST && m_constRegsNeeded < regIndex + count)
            m_constRegsNeeded = regIndex + count;
    }
    m_constMap->Add(id);
    m_constMap->Add(regIndex | count << 16);
    m_constReg[id] = BeReg(BE_REG_CONST, regIndex);
    return m_constReg[id];
}

u32 CShaderGenVertex::Lit(float value) {
    u32 index = 0;
    while (index < m_literals.Count() && m_literals[index] != value)
        ++index;
    if (index == m_literals.Count())
        m_literals.Add(value);
    return BeReg(BE_REG_CONST, CONST_FLOAT_OFFSET + index);
}

void CShaderGenVertex::Finalise() {
    while (m_literals.Count() % 4)
        m_literals.Add(0.0f);
    const u32 base = m_constRegIndex;
    const u32 groups = m_literals.Count() / 4;
    m_constRegIndex += groups;
    ASSERTMSG(m_constRegIndex <= CONST_FLOAT_OFFSET, "m_constRegIndex <= CONST_FLOAT_OFFSET");
    // Literal registers must not overlay the bones either.
    if (m_constReg[BE_CONST_BONES] != NONE && m_constRegIndex > SHADER_MAX_VS_CONST &&
        m_constRegsNeeded < m_constRegIndex)
        m_constRegsNeeded = m_constRegIndex;

    for (u32 i = 0; i < m_tokens->Count(); ++i) {
        const u32 token = (*m_tokens)[i];
        if (!(token & BE_PARAM_BIT) || BeRegType(token) != BE_REG_CONST || BeRegNum(token) < CONST_FLOAT_OFFSET)
            continue;
        const u32 literal = BeRegNum(token) - CONST_FLOAT_OFFSET;
        (*m_tokens)[i] = BeSrc(BE_REG_CONST, base + literal / 4, BeSwizzleReplicate(literal % 4));
    }

    TGrowArray<u32> defs;
    for (u32 group = 0; group < groups; ++group) {
        defs.Add(BE_OP_DEF);
        defs.Add(BeDst(BE_REG_CONST, base + group));
        for (u32 c = 0; c < 4; ++c)
            defs.Add(BeFloatBits(m_literals[group * 4 + c]));
    }
    if (defs.Count())
        m_tokens->Insert(1, defs.Ptr(), defs.Count());
}

// --- the shader ---

bool CShaderGenVertex::Generate(u32 texGenCount, const u32* texGen) {
    ASSERT(texGenCount <= BE_TEXGEN_MAX);
    m_tokens->Clear();
    m_tokens->Grow(512, 0);
    m_tokens->Add(BE_VERSION_VS_1_1);
    Declarations();

    if (m_in.skinned) {
        const u32 t = NewTemp();
        Op(BE_OP_MUL, D(t, BE_MASK_X), S(V_BLEND, Z), S(Lit(768.0f)));
        Op(BE_OP_MOV, D(A0, BE_MASK_X), S(t, X));
        Release(t);
    }

    if (m_in.packedFrame) {
        m_temp.tangent = NewTemp();
        m_temp.binormal = NewTemp();
        m_temp.normal = NewTemp();
        const u32 two = Lit(2.0f), minusOne = Lit(-1.0f);
        Op(BE_OP_MAD, D(m_temp.tangent, BE_MASK_XYZ), S(V_TANGENT), S(two), S(minusOne));
        Op(BE_OP_MAD, D(m_temp.binormal, BE_MASK_XYZ), S(V_BINORMAL), S(two), S(minusOne));
        Op(BE_OP_MAD, D(m_temp.normal, BE_MASK_XYZ), S(V_NORMAL), S(two), S(minusOne));
    } else {
        m_temp.tangent = V_TANGENT;
        m_temp.binormal = V_BINORMAL;
        m_temp.normal = V_NORMAL;
    }

    // The clip position is kept for projected depth. A depth word with
    // flags added needs it as much as the bare word does.
    bool keepPosition = false;
    for (u32 i = 0; i < texGenCount; ++i)
        keepPosition |= texGen[i] != BE_TEXGEN_NONE && (texGen[i] & BE_TEXGEN_INDEX_MASK) == BE_TEXSRC_DEPTH;
    Position(keepPosition);
    Lighting();
    u32 k = 0, m = 0;
    for (u32 i = 0; i < texGenCount; ++i)
        TexCoord(i, texGen[i], &k, &m);
    Fog();
    m_tokens->Add(BE_TOKEN_END);
    Finalise();

    if (!m_constRegsNeeded)
        return true;
    LogMsgA(2, "Generated vertex shader needs %u constant registers, more than %u.", m_constRegsNeeded,
            SHADER_MAX_VS_CONST);
    m_tokens->SetCount(0);
    return false;
}

void CShaderGenVertex::Declarations() {
    Declare(BE_USAGE_POSITION, 0, V_POSITION);
    if (m_in.skinned)
        Declare(BE_USAGE_BLENDINDICES, 0, V_BLEND);
    if (m_in.normal)
        Declare(BE_USAGE_NORMAL, 0, V_NORMAL);
    if (m_in.tangent)
        Declare(BE_USAGE_TANGENT, 0, V_TANGENT);
    if (m_in.bitangent)
        Declare(BE_USAGE_BINORMAL, 0, V_BINORMAL);
    if (m_in.diffuse)
        Declare(BE_USAGE_COLOR, 0, V_COLOR);
    for (u32 i = 0; i < m_in.texSets; ++i)
        Declare(BE_USAGE_TEXCOORD, i, V_TEXCOORD0 + i);
}

void CShaderGenVertex::Position(bool keepPosition) {
    u32 source = V_POSITION, matrix;
    if (m_in.skinned) {
        source = WorldPos();
        matrix = Const(BE_CONST_VIEW_PROJ, 4);
    } else {
        matrix = Const(BE_CONST_WORLD_VIEW_PROJ, 4);
    }
    if (!keepPosition) {
        Op(BE_OP_M4X4, D(O_POS), S(source), S(matrix));
        return;
    }
    m_temp.oPos = NewTemp();
    Op(BE_OP_M4X4, D(m_temp.oPos), S(source), S(matrix));
    Op(BE_OP_MOV, D(O_POS), S(m_temp.oPos));
}

void CShaderGenVertex::Lighting() {
    const bool diffuse = m_lightKey & BE_LIGHTKEY_DIFFUSE;
    const bool dual = m_lightKey & BE_LIGHTKEY_DUAL_LIGHTING;
    const bool viewFactor = m_lightKey & BE_LIGHTKEY_VIEW_FACTOR;
    const bool wrapped = m_lightKey & BE_LIGHTKEY_WRAPPED;
    if (!diffuse && !dual)
        return;
    if (viewFactor)
        EyeDotNormal();

    if (m_in.diffuse || !m_in.normal) {
        const u32 colour = m_in.diffuse ? S(V_COLOR) : S(Lit(1.0f));
        if (diffuse)
            Op(BE_OP_MOV, D(OD(0)), colour);
        if (dual)
            Op(BE_OP_MOV, D(OD(1)), colour);
        return;
    }

    if (diffuse)
        m_temp.lightAccum = NewTemp();
    if (dual)
        m_temp.lightAccumDual = NewTemp();
    if (diffuse && dual)
        Op(BE_OP_MOV, D(m_temp.lightAccum), S(Lit(0.0f)));
    const u32 ambientSum = dual ? m_temp.lightAccumDual : m_temp.lightAccum;
    Op(BE_OP_MOV, D(ambientSum), S(Const(BE_CONST_LIGHT_AMBIENT, 1)));

    // With both outputs, directional light 0 alone goes to oD0.
    const u32 dirCount = m_lightKey & BE_LIGHTKEY_DIR_MASK;
    const u32 firstDir = diffuse ? 0 : 1;
    if (firstDir < dirCount) {
        const u32 normal = WorldNormal();
        const u32 t = NewTemp();
        for (u32 i = firstDir; i < dirCount; ++i) {
            Op(BE_OP_DP3, D(t, BE_MASK_X), S(normal), N(Const(BE_CONST_LIGHT_DIR_DIR0 + i, 1)));
            if (wrapped) {
                Op(BE_OP_MAD, D(t, BE_MASK_X), S(t, X), S(Lit(0.5f)), S(Lit(0.5f)));
                Op(BE_OP_MUL, D(t, BE_MASK_X), S(t, X), S(t, X));
            }
            if (viewFactor)
                Op(BE_OP_MUL, D(t, BE_MASK_X), S(t, X), S(m_temp.eyeDotNormal, X));
            else
                Op(BE_OP_MAX, D(t, BE_MASK_X), S(t, X), S(Lit(0.0f)));
            const u32 sum = dual && i > 0 ? m_temp.lightAccumDual : m_temp.lightAccum;
            Op(BE_OP_MAD, D(sum), S(t, X), S(Const(BE_CONST_LIGHT_DIR_DIFFUSE0 + i, 1)), S(sum));
        }
        Release(t);
    }

    // Colour x max(N.L, 0) x attenuation scale / distance, nothing at or
    // past the cut-off distance.
    const u32 pointCount = (m_lightKey & BE_LIGHTKEY_POINT_MASK) >> BE_LIGHTKEY_POINT_SHIFT;
    if (pointCount) {
        const u32 sum = dual ? m_temp.lightAccumDual : m_temp.lightAccum;
        ASSERTMSG(sum != (unsigned)-1, "outReg != (unsigned)-1");
        const u32 pos = WorldPos();
        const u32 normal = WorldNormal();
        const u32 t0 = NewTemp(), t1 = NewTemp(), t2 = NewTemp();
        for (u32 j = 0; j < pointCount; ++j) {
            const u32 lightPos = Const(BE_CONST_LIGHT_PT_POS0 + j, 1);
            Op(BE_OP_ADD, D(t2), S(lightPos), N(pos));
            Op(BE_OP_DP3, D(t2, BE_MASK_W), S(t2), S(t2));
            Op(BE_OP_RSQ, D(t2, BE_MASK_W), S(t2, W));
            Op(BE_OP_MUL, D(t2, BE_MASK_XYZ), S(t2), S(t2, W));
            Op(BE_OP_DP3, D(t1), S(normal), S(t2));
            if (viewFactor)
                Op(BE_OP_MUL, D(t1), S(t1), S(m_temp.eyeDotNormal, X));
            else
                Op(BE_OP_MAX, D(t1), S(t1), S(Lit(0.0f)));
            Op(BE_OP_MUL, D(t1), S(t1), S(t2, W));
            Op(BE_OP_RCP, D(t2, BE_MASK_W), S(t2, W));
            Op(BE_OP_MUL, D(t1), S(t1), S(lightPos, W));
            const u32 colour = Const(BE_CONST_LIGHT_PT_DIFFUSE0 + j, 1);
            Op(BE_OP_SLT, D(t0, BE_MASK_X), S(t2, W), S(colour, W));
            Op(BE_OP_MUL, D(t1), S(t1), S(t0, X));
            Op(BE_OP_MAD, D(sum), S(t1), S(colour), S(sum));
        }
        Release(t0);
        Release(t1);
        Release(t2);
    }

    LightingOutput(diffuse, dual, dirCount + pointCount);
    if (diffuse)
        Release(m_temp.lightAccum);
    if (dual)
        Release(m_temp.lightAccumDual);
}

void CShaderGenVertex::LightingOutput(bool diffuse, bool dual, u32 lightCount) {
    const bool halve = m_lightKey & BE_LIGHTKEY_HALVE;
    if (!dual) {
        ASSERTMSG(m_temp.lightAccum != (unsigned)-1, "m_temp.lightAccum != (unsigned)-1");
        if (halve)
            Op(BE_OP_MUL, D(OD(0), BE_MASK_XYZ), S(m_temp.lightAccum), S(Lit(0.5f)));
        else
            Op(BE_OP_MOV, D(OD(0), BE_MASK_XYZ), S(m_temp.lightAccum));
        Op(BE_OP_MOV, D(OD(0), BE_MASK_W), S(Lit(1.0f)));
        return;
    }
    ASSERTMSG(m_temp.lightAccumDual != (unsigned)-1, "m_temp.lightAccumDual != (unsigned)-1");
    if (diffuse && lightCount == 1) {
        if (halve)
            Op(BE_OP_MUL, D(OD(0)), S(m_temp.lightAccum), S(Lit(0.5f)));
        else
            Op(BE_OP_MOV, D(OD(0)), S(m_temp.lightAccum));
    } else if (diffuse) {
        // oD0 also takes the darkening (negative) part of the second sum.
        const u32 t = NewTemp();
        Op(BE_OP_MIN, D(t), S(m_temp.lightAccumDual), S(Lit(0.0f)));
        if (halve) {
            Op(BE_OP_ADD, D(t), S(m_temp.lightAccum), S(t));
            Op(BE_OP_MUL, D(OD(0)), S(t), S(Lit(0.5f)));
        } else {
            Op(BE_OP_ADD, D(OD(0)), S(m_temp.lightAccum), S(t));
        }
        Release(t);
    }
    if (halve)
        Op(BE_OP_MUL, D(OD(1), BE_MASK_XYZ), S(m_temp.lightAccumDual), S(Lit(0.5f)));
    else
        Op(BE_OP_MOV, D(OD(1), BE_MASK_XYZ), S(m_temp.lightAccumDual));
    Op(BE_OP_MOV, D(OD(1), BE_MASK_W), S(Lit(1.0f)));
}

void CShaderGenVertex::TexCoord(u32 index, u32 word, u32* k, u32* m) {
    const bool toColour = word & BE_TEXGEN_TO_COLOR;
    if (word == BE_TEXGEN_NONE) {
        Op(BE_OP_MOV, D(OT((*k)++), BE_MASK_XY), S(Lit(0.0f)));
        return;
    }
    const u32 coordIndex = word & BE_TEXGEN_INDEX_MASK;
    const u32 space = (word & BE_TEXGEN_SPACE_MASK) >> BE_TEXGEN_SPACE_SHIFT;
    const bool projected = word & BE_TEXGEN_PROJECTED;
    bool vector = word & BE_TEXGEN_VECTOR;
    u32 value, owned = NONE;  // owned: this word's own temporary
    auto replace = [&](u32 reg) {
        if (owned != NONE)
            Release(owned);
        owned = value = reg;
    };

    if (coordIndex < MAX_TEXCOORD_SETS) {
        if (coordIndex >= m_in.texSets) {
            if (toColour)
                Op(BE_OP_MOV, D(OD((*m)++)), S(Lit(0.0f)));
            else
                Op(BE_OP_MOV, D(OT((*k)++), BE_MASK_XY), S(Lit(0.0f)));
            return;
        }
        value = V_TEXCOORD0 + coordIndex;
    } else if (coordIndex == BE_TEXSRC_DEPTH) {
        ASSERTMSG(m_temp.oPos != (unsigned)-1, "m_temp.oPos != (unsigned)-1");
        const u32 t = NewTemp();
        Op(BE_OP_RCP, D(t, BE_MASK_Y), S(m_temp.oPos, W));
        Op(BE_OP_MUL, D(t, BE_MASK_X), S(m_temp.oPos, Z), S(t, Y));
        replace(t);
    } else {
        value = Source(coordIndex, space, &vector);
    }

    if (word & BE_TEXGEN_REFLECT) {
        const u32 t = NewTemp();
        bool normalVector;
        const u32 normal = Source(BE_TEXSRC_NORMAL, space, &normalVector);
        Op(BE_OP_DP3, D(t), N(value), S(normal));
        Op(BE_OP_ADD, D(t), S(t), S(t));
        Op(BE_OP_MAD, D(t, BE_MASK_XYZ), N(t), S(normal), N(value));
        replace(t);
    }

    if (word & BE_TEXGEN_SPHERE_MAP) {
        const u32 t = NewTemp();
        Op(BE_OP_MAD, D(t, BE_MASK_X), S(value, X), S(Lit(0.5f)), S(Lit(0.5f)));
        Op(BE_OP_MAD, D(t, BE_MASK_Y), N(value, Y), S(Lit(0.5f)), S(Lit(0.5f)));
        replace(t);
        vector = false;
    }

    if (word & (BE_TEXGEN_TRANSFORM_2D | BE_TEXGEN_TRANSFORM)) {
        const bool is2d = word & BE_TEXGEN_TRANSFORM_2D;
        const u32 matrix = Const(BE_CONST_TEX_TRANS0 + index, 3);
        const u32 p = NewTemp(), q = NewTemp();
        if (is2d) {
            Op(BE_OP_MOV, D(p, BE_MASK_XY), S(value));
            Op(BE_OP_MOV, D(p, BE_MASK_ZW), S(Lit(1.0f)));
        } else {
            Op(BE_OP_MOV, D(p, BE_MASK_XYZ), S(value));
            Op(BE_OP_MOV, D(p, BE_MASK_W), S(Lit(1.0f)));
        }
        Op(BE_OP_DP4, D(q, BE_MASK_X), S(p), S(matrix));
        Op(BE_OP_DP4, D(q, BE_MASK_Y), S(p), S(matrix + 1));
        if (!((is2d || !vector) && !projected))
            Op(BE_OP_DP4, D(q, BE_MASK_ZW), S(p), S(matrix + 2));
        if (is2d || !vector)
            vector = false;
        Release(p);
        replace(q);
    }

    if (toColour) {
        const u32 swizzle = word & BE_TEXGEN_COLOR_SWIZZLE ? BE_SWZ_WYZX : BE_SWZ_XYZW;
        Op(BE_OP_MAD, D(OD((*m)++)), S(value, swizzle), S(Lit(0.5f)), S(Lit(0.5f)));
    } else {
        const u32 mask = projected ? BE_MASK_XYZW : vector ? BE_MASK_XYZ : BE_MASK_XY;
        Op(BE_OP_MOV, D(OT((*k)++), mask), S(value));
    }
    if (owned != NONE)
        Release(owned);
}

void CShaderGenVertex::Fog() {
    const u32 hazeMode = (m_lightKey & BE_LIGHTKEY_HAZE_MASK) >> BE_LIGHTKEY_HAZE_SHIFT;
    u32 owned = NONE;
    switch (hazeMode) {
    case BE_HAZE_LINEAR: {
        const u32 z = ViewDepth(&owned);
        const u32 params = Const(BE_CONST_HAZE_PARAMS, 1);
        Op(BE_OP_MAD, D(O_FOG), N(z, Z), S(params, Z), S(params, W));
        break;
    }
    case BE_HAZE_LINEAR_HEIGHT: {
        // The thicker of distance fog and height fog, height fog thinning
        // with distance.
        const u32 pos = WorldPos();
        const u32 t = NewTemp();
        const u32 z = ViewDepth(&owned);
        const u32 params = Const(BE_CONST_HAZE_PARAMS, 1);
        Op(BE_OP_MAD, D(t, BE_MASK_X), N(z, Z), S(params, Z), S(params, W));
        const u32 height = Const(BE_CONST_HAZE_HEIGHT, 1);
        Op(BE_OP_MAD, D(t, BE_MASK_Y), N(pos, Z), S(height, Z), S(height, W));
        Op(BE_OP_MOV, D(t, BE_MASK_W), S(Lit(1.0f)));
        Op(BE_OP_MAD, D(t, BE_MASK_Z), N(z, Z), S(height, Y), S(t, W));
        Op(BE_OP_MIN, D(t, BE_MASK_X), S(t, X), S(t, Y));
        Op(BE_OP_MAX, D(O_FOG), S(t, X), S(t, Z));
        Release(t);
        break;
    }
    case BE_HAZE_NONE:
        break;
    default:
        ErrFatal("No valid case for switch variable 'hazeMode'", __FILE__, __LINE__);
    }
    if (owned != NONE)
        Release(owned);
}

// --- cached vectors ---

void CShaderGenVertex::Normalise(u32 reg) {
    Op(BE_OP_DP3, D(reg, BE_MASK_W), S(reg), S(reg));
    Op(BE_OP_RSQ, D(reg, BE_MASK_W), S(reg, W));
    Op(BE_OP_MUL, D(reg, BE_MASK_XYZ), S(reg), S(reg, W));
}

// The transposed multiply by the object-to-world rows.
u32 CShaderGenVertex::ToObject(u32 source, bool negate) {
    const u32 rows = ObjectToWorld();
    const u32 d = NewTemp();
    auto src = [&](u32 swizzle) { return negate ? N(source, swizzle) : S(source, swizzle); };
    Op(BE_OP_MUL, D(d), src(X), S(rows));
    Op(BE_OP_MAD, D(d), src(Y), S(rows + 1), S(d));
    Op(BE_OP_MAD, D(d), src(Z), S(rows + 2), S(d));
    return d;
}

u32 CShaderGenVertex::ToTangent(u32 source) {
    const u32 t = ToObject(source, false);
    const u32 reg = NewTemp();
    Op(BE_OP_DP3, D(reg, BE_MASK_X), S(m_temp.tangent), S(t));
    Op(BE_OP_DP3, D(reg, BE_MASK_Y), S(m_temp.binormal), S(t));
    Op(BE_OP_DP3, D(reg, BE_MASK_Z), S(m_temp.normal), S(t));
    Release(t);
    Normalise(reg);
    return reg;
}

// The view-space depth in .z; *owned receives a temporary made for it.
u32 CShaderGenVertex::ViewDepth(u32* owned) {
    if (m_temp.viewPos != NONE)
        return m_temp.viewPos;
    u32 source = V_POSITION, rows;
    if (m_in.skinned) {
        source = WorldPos();
        rows = Const(BE_CONST_VIEW, 3);
    } else {
        rows = Const(BE_CONST_WORLD_VIEW, 3);
    }
    *owned = NewTemp();
    Op(BE_OP_DP4, D(*owned, BE_MASK_Z), S(source), S(rows + 2));
    return *owned;
}

// Sources 8..12 in a space; *vector is set for the sources that are vectors.
u32 CShaderGenVertex::Source(u32 coordIndex, u32 space, bool* vector) {
    switch (coordIndex) {
    case BE_TEXSRC_EYE_DIR:
        switch (space) {
        case BE_SPACE_TANGENT: *vector = true; return EyeDirTangent();
        case BE_SPACE_VIEW: return EyeDirView();
        case BE_SPACE_WORLD: return EyeDirWorld();
        }
        break;
    case BE_TEXSRC_HALF_ANGLE:
        *vector = true;
        switch (space) {
        case BE_SPACE_TANGENT: return HalfAngleTangent();
        case BE_SPACE_VIEW: return HalfAngleView();
        case BE_SPACE_WORLD: return HalfAngleWorld();
        }
        break;
    case BE_TEXSRC_LIGHT_DIR:
        *vector = true;
        switch (space) {
        case BE_SPACE_OBJECT: return LightDirObject();
        case BE_SPACE_TANGENT: return LightDirTangent();
        case BE_SPACE_WORLD: return LightDirWorld();
        }
        break;
    case BE_TEXSRC_NORMAL:
        switch (space) {
        case BE_SPACE_OBJECT: return m_temp.normal;
        case BE_SPACE_TANGENT: return TangentNormal();
        case BE_SPACE_VIEW: return ViewNormal();
        case BE_SPACE_WORLD: return WorldNormal();
        }
        break;
    case BE_TEXSRC_POSITION:
        switch (space) {
        case BE_SPACE_OBJECT:
        case BE_SPACE_TANGENT: return V_POSITION;
        case BE_SPACE_VIEW: return ViewPos();
        case BE_SPACE_WORLD: return WorldPos();
        }
        break;
    }
    // Includes the source numbers 14 and 15, which material data may hold.
    LogMsgA(2, "Unhandled vector / space combination %u, %u.", coordIndex, space);
    return Lit(0.0f);
}

u32 CShaderGenVertex::WorldPos() {
    if (m_temp.worldPos == NONE) {
        const u32 rows = ObjectToWorld();
        m_temp.worldPos = NewTemp();
        Op(BE_OP_M4X3, D(m_temp.worldPos, BE_MASK_XYZ), S(V_POSITION), S(rows));
        Op(BE_OP_MOV, D(m_temp.worldPos, BE_MASK_W), S(Lit(1.0f)));
    }
    return m_temp.worldPos;
}

u32 CShaderGenVertex::ViewPos() {
    if (m_temp.viewPos == NONE) {
        u32 source = V_POSITION, rows;
        if (m_in.skinned) {
            source = WorldPos();
            rows = Const(BE_CONST_VIEW, 3);
        } else {
            rows = Const(BE_CONST_WORLD_VIEW, 3);
        }
        m_temp.viewPos = NewTemp();
        Op(BE_OP_M4X3, D(m_temp.viewPos, BE_MASK_XYZ), S(source), S(rows));
        Op(BE_OP_MOV, D(m_temp.viewPos, BE_MASK_W), S(Lit(1.0f)));
    }
    return m_temp.viewPos;
}

u32 CShaderGenVertex::WorldNormal() {
    if (m_temp.worldNormal == NONE) {
        const u32 rows = ObjectToWorld();
        m_temp.worldNormal = NewTemp();
        Op(BE_OP_M3X3, D(m_temp.worldNormal, BE_MASK_XYZ), S(m_temp.normal), S(rows));
        Normalise(m_temp.worldNormal);
    }
    return m_temp.worldNormal;
}

u32 CShaderGenVertex::ViewNormal() {
    if (m_temp.viewNormal == NONE) {
        u32 source = m_temp.normal, rows;
        if (m_in.skinned) {
            source = WorldNormal();
            rows = Const(BE_CONST_VIEW, 3);
        } else {
            rows = Const(BE_CONST_WORLD_VIEW, 3);
        }
        m_temp.viewNormal = NewTemp();
        Op(BE_OP_M3X3, D(m_temp.viewNormal, BE_MASK_XYZ), S(source), S(rows));
        Normalise(m_temp.viewNormal);
    }
    return m_temp.viewNormal;
}

u32 CShaderGenVertex::TangentNormal() {
    if (m_temp.tangentNormal == NONE) {
        m_temp.tangentNormal = NewTemp();
        Op(BE_OP_MOV, D(m_temp.tangentNormal, BE_MASK_XY), S(Lit(0.0f)));
        Op(BE_OP_MOV, D(m_temp.tangentNormal, BE_MASK_ZW), S(Lit(1.0f)));
    }
    return m_temp.tangentNormal;
}

u32 CShaderGenVertex::EyeDirWorld() {
    if (m_temp.eyeDirWorld == NONE) {
        const u32 camera = Const(BE_CONST_CAMERA_POSITION, 1);
        const u32 pos = WorldPos();
        m_temp.eyeDirWorld = NewTemp();
        Op(BE_OP_ADD, D(m_temp.eyeDirWorld, BE_MASK_XYZ), S(camera), N(pos));
        Normalise(m_temp.eyeDirWorld);
    }
    return m_temp.eyeDirWorld;
}

u32 CShaderGenVertex::EyeDirView() {
    if (m_temp.eyeDirView == NONE) {
        const u32 pos = ViewPos();
        const u32 reg = m_temp.eyeDirView = NewTemp();
        Op(BE_OP_DP3, D(reg, BE_MASK_W), S(pos), S(pos));
        Op(BE_OP_RSQ, D(reg, BE_MASK_W), S(reg, W));
        Op(BE_OP_MUL, D(reg, BE_MASK_XYZ), N(pos), S(reg, W));
    }
    return m_temp.eyeDirView;
}

u32 CShaderGenVertex::EyeDirTangent() {
    if (m_temp.eyeDirTangent == NONE)
        m_temp.eyeDirTangent = ToTangent(EyeDirWorld());
    return m_temp.eyeDirTangent;
}

u32 CShaderGenVertex::HalfAngleWorld() {
    if (m_temp.halfAngleWorld == NONE) {
        const u32 eye = EyeDirWorld();
        const u32 light = Const(BE_CONST_LIGHT_DIR_DIR0, 1);
        m_temp.halfAngleWorld = NewTemp();
        Op(BE_OP_ADD, D(m_temp.halfAngleWorld, BE_MASK_XYZ), S(eye), N(light));
        Normalise(m_temp.halfAngleWorld);
    }
    return m_temp.halfAngleWorld;
}

u32 CShaderGenVertex::HalfAngleView() {
    if (m_temp.halfAngleView == NONE) {
        const u32 half = HalfAngleWorld();
        ASSERTMSG(m_temp.halfAngleWorld != (unsigned)-1, "m_temp.halfAngleWorld != (unsigned)-1");
        const u32 rows = Const(BE_CONST_VIEW, 3);
        const u32 reg = m_temp.halfAngleView = NewTemp();
        Op(BE_OP_DP3, D(reg, BE_MASK_X), S(half), S(rows));
        Op(BE_OP_DP3, D(reg, BE_MASK_Y), S(half), S(rows + 1));
        Op(BE_OP_DP3, D(reg, BE_MASK_Z), S(half), S(rows + 2));
    }
    return m_temp.halfAngleView;
}

u32 CShaderGenVertex::HalfAngleTangent() {
    if (m_temp.halfAngleTangent == NONE)
        m_temp.halfAngleTangent = ToTangent(HalfAngleWorld());
    return m_temp.halfAngleTangent;
}

u32 CShaderGenVertex::LightDirObject() {
    if (m_temp.lightDirObject == NONE) {
        const u32 light = Const(BE_CONST_LIGHT_DIR_DIR0, 1);
        const u32 t = NewTemp();
        Op(BE_OP_MOV, D(t), S(light));
        m_temp.lightDirObject = ToObject(t, true);
        Release(t);
    }
    return m_temp.lightDirObject;
}

u32 CShaderGenVertex::LightDirTangent() {
    if (m_temp.lightDirTangent == NONE) {
        const u32 light = Const(BE_CONST_LIGHT_DIR_DIR0, 1);
        const u32 reg = m_temp.lightDirTangent = NewTemp();
        Op(BE_OP_MOV, D(reg), S(light));
        const u32 t = ToObject(reg, true);
        Op(BE_OP_DP3, D(reg, BE_MASK_X), S(m_temp.tangent), S(t));
        Op(BE_OP_DP3, D(reg, BE_MASK_Y), S(m_temp.binormal), S(t));
        Op(BE_OP_DP3, D(reg, BE_MASK_Z), S(m_temp.normal), S(t));
        Release(t);
        Normalise(reg);
    }
    return m_temp.lightDirTangent;
}

u32 CShaderGenVertex::LightDirWorld() {
    if (m_temp.lightDirWorld == NONE) {
        const u32 light = Const(BE_CONST_LIGHT_DIR_DIR0, 1);
        const u32 reg = m_temp.lightDirWorld = NewTemp();
        Op(BE_OP_MOV, D(reg), S(light));
        Op(BE_OP_MOV, D(reg), N(reg));
    }
    return m_temp.lightDirWorld;
}

u32 CShaderGenVertex::EyeDotNormal() {
    if (m_temp.eyeDotNormal == NONE) {
        const u32 eye = EyeDirWorld();
        ASSERTMSG(m_temp.eyeDirWorld != (unsigned)-1, "m_temp.eyeDirWorld != (unsigned)-1");
        const u32 normal = WorldNormal();
        m_temp.eyeDotNormal = NewTemp();
        Op(BE_OP_DP3, D(m_temp.eyeDotNormal, BE_MASK_X), S(eye), S(normal));
    }
    return m_temp.eyeDotNormal;
}

bool ShaderGenVertex(TGrowArray<u32>* tokens, TGrowArray<u32>* constMap, u32 lightKey, const VertexInputs& in,
                     u32 texGenCount, const u32* texGen, u32 boneCount) {
    const u32 mapCount = constMap->Count();
    CShaderGenVertex gen(tokens, constMap, lightKey, in, boneCount);
    if (gen.Generate(texGenCount, texGen))
        return true;
    constMap->SetCount(mapCount);
    return false;
}

}  // namespace

bool IDxShaderGenVertex(TGrowArray<u32>* tokens, TGrowArray<u32>* constMap, u32 lightKey, u32 fvf, u32 texGenCount,
                        const u32* texGen, u32 boneCount) {
    VertexInputs in;
    in.skinned = (fvf & 0x400E) == 6;  // the position type XYZB1
    in.normal = fvf & 0x40010;
    in.tangent = fvf & 0x50000;
    in.bitangent = fvf & 0x60000;
    in.diffuse = fvf & 0x40;
    in.packedFrame = fvf & 0x40000;
    in.texSets = (fvf >> 8) & 0xF;
    ASSERT(in.texSets <= MAX_TEXCOORD_SETS);
    return ShaderGenVertex(tokens, constMap, lightKey, in, texGenCount, texGen, boneCount);
}

bool IGlShaderGenVertex(TGrowArray<u32>* tokens, TGrowArray<u32>* constMap, u32 lightKey, u32 fvf, u32 texGenCount,
                        const u32* texGen, u32 boneCount) {
    VertexInputs in;
    in.skinned = (fvf & (GR_FVF_POSITION | GR_FVF_GROUP)) == (GR_FVF_POSITION | GR_FVF_GROUP);
    in.normal = fvf & (GR_FVF_NORMAL | GR_FVF_TANGENT_FRAME);
    in.tangent = fvf & (GR_FVF_TANGENT | GR_FVF_TANGENT_FRAME);
    in.bitangent = fvf & (GR_FVF_BITANGENT | GR_FVF_TANGENT_FRAME);
    in.diffuse = fvf & GR_FVF_DIFFUSE;
    in.packedFrame = fvf & GR_FVF_TANGENT_FRAME;
    in.texSets = GR_FVF_TEXCOORD_COUNT(fvf);
    return ShaderGenVertex(tokens, constMap, lightKey, in, texGenCount, texGen, boneCount);
}
