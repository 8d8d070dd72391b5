// A straight-line emitter: every intermediate vector is computed at most once
// per shader (the m_temp cache), temporaries are taken as needed and given
// back as soon as their block is done, and literals share def registers.
#include "Engine/Gr/BackEnd/BeShaderGen.h"

#include <bit>

#include "Engine/Gr/BackEnd/Private/BeShaderGenInt.h"
#include "Engine/Gr/Gr.h"

namespace BeShaderGen {

// --- registers ---

u32 CShaderGenVertex::NewTemp() {
    // A set bit in m_tempRegisters marks a register in use, and the lowest clear one is taken:
    // 0b1011 yields register 2. With all 32 bits set there would be none to find and the shift by
    // 32 would be undefined.
    ASSERTMSG(m_tempRegisters != (unsigned)-1, "m_tempRegisters != (unsigned)-1");
    const u32 n = (u32)std::countr_one(m_tempRegisters);
    m_tempRegisters |= 1u << n;
    return BeReg(BE_REG_TEMP, n);
}

// Only the register number is looked at, not its type, so pass nothing but a register that came
// from NewTemp. An input register with the same number would free someone else's temporary.
void CShaderGenVertex::Release(u32 reg) {
    const u32 bit = 1u << BeRegNum(reg);
    ASSERTMSG(bit & m_tempRegisters, "bit & m_tempRegisters");
    m_tempRegisters &= ~bit;
}

// The first request for an id assigns its registers and adds the pair {id, first register | count
// << 16} to the map; later requests return the same register and ignore count. Four registers
// starting at 6 are recorded as 0x00040006, and the next constant starts at 10. Bones are placed
// at the fixed index SHADER_MAX_VS_CONST and do not advance m_constRegIndex.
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

// Returns a placeholder register numbered from CONST_FLOAT_OFFSET, since the real one depends on
// how many named constants the whole shader uses. Finalise replaces it. Equal values share an
// entry, so asking again for the same literal costs no register.
u32 CShaderGenVertex::Lit(float value) {
    u32 index = 0;
    while (index < m_literals.Count() && m_literals[index] != value)
        ++index;
    if (index == m_literals.Count())
        m_literals.Add(value);
    return BeReg(BE_REG_CONST, CONST_FLOAT_OFFSET + index);
}

void CShaderGenVertex::Finalise() {
    // Literals are packed four to a register, the last one padded with zeros: five literals become
    // eight, in two def registers.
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

    // Named constants stay below CONST_FLOAT_OFFSET, so a higher number marks a literal. Literal 5
    // becomes component y of base + 1. The token is rebuilt from register and swizzle alone, so a
    // negation put on a literal would be lost; the emitters here negate only other registers.
    for (u32 i = 0; i < m_tokens->Count(); ++i) {
        const u32 token = (*m_tokens)[i];
        if (!(token & BE_PARAM_BIT) || BeRegType(token) != BE_REG_CONST || BeRegNum(token) < CONST_FLOAT_OFFSET)
            continue;
        const u32 literal = BeRegNum(token) - CONST_FLOAT_OFFSET;
        (*m_tokens)[i] = BeSrc(BE_REG_CONST, base + literal / 4, BeSwizzleReplicate(literal % 4));
    }

    // The defs are built apart and inserted after the rewrite above, because their raw float bits
    // could be mistaken for parameter tokens. Index 1 puts them right behind the version token.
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
        // In vertex shader 1.1 the address register can be written only by a mov, so the scaled
        // index goes through a temporary first.
        const u32 t = NewTemp();
        Op(BE_OP_MUL, D(t, BE_MASK_X), S(V_BLEND, Z), S(Lit(768.0f)));
        Op(BE_OP_MOV, D(A0, BE_MASK_X), S(t, X));
        Release(t);
    }

    // Packed vectors are stored as 0 to 1 and expanded to -1 to 1, so 0.75 becomes 0.5. The three
    // temporaries are not released, as later blocks read them through m_temp in place of the input
    // registers. This has to come before Lighting and TexCoord.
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
    // k numbers the texture-coordinate outputs and m the colour outputs, so each kind is filled
    // without gaps. If the second of three words goes to a colour, the third writes oT1, yet still
    // uses grTexTrans2, as the matrix follows the word's own index.
    u32 k = 0, m = 0;
    for (u32 i = 0; i < texGenCount; ++i)
        TexCoord(i, texGen[i], &k, &m);
    Fog();
    m_tokens->Add(BE_TOKEN_END);
    // Runs last because the literal registers start where the named constants end, and both sets
    // must be complete by then.
    Finalise();

    // Stays zero as long as the constants fit; otherwise it holds the highest count asked for. On
    // failure the token list is emptied here, and ShaderGenVertex takes back the map entries.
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
    // The sets take consecutive input registers from V_TEXCOORD0, which TexCoord relies on when it
    // adds a set's index.
    for (u32 i = 0; i < m_in.texSets; ++i)
        Declare(BE_USAGE_TEXCOORD, i, V_TEXCOORD0 + i);
}

// A skinned vertex is already in world space after WorldPos, so only view and projection remain to
// be applied; otherwise one combined matrix takes the raw position to clip space.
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
    // Output registers can't be read back in a vertex shader, so a position needed again for depth
    // is computed in a temporary and copied out.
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

    // A vertex colour replaces the computed lighting altogether, and without normals there is
    // nothing to light, so the output is then plain white.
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
    // With two sums the ambient light goes into the second and the first starts from zero; a lone
    // sum starts from the ambient light. Either way a sum must be initialised before the loops add
    // to it.
    if (diffuse && dual)
        Op(BE_OP_MOV, D(m_temp.lightAccum), S(Lit(0.0f)));
    const u32 ambientSum = dual ? m_temp.lightAccumDual : m_temp.lightAccum;
    Op(BE_OP_MOV, D(ambientSum), S(Const(BE_CONST_LIGHT_AMBIENT, 1)));

    // With both outputs, directional light 0 alone goes to oD0.
    const u32 dirCount = m_lightKey & BE_LIGHTKEY_DIR_MASK;
    // When only the second output is wanted, light 0 is left out: of three lights, 1 and 2 are
    // added.
    const u32 firstDir = diffuse ? 0 : 1;
    if (firstDir < dirCount) {
        const u32 normal = WorldNormal();
        const u32 t = NewTemp();
        for (u32 i = firstDir; i < dirCount; ++i) {
            Op(BE_OP_DP3, D(t, BE_MASK_X), S(normal), N(Const(BE_CONST_LIGHT_DIR_DIR0 + i, 1)));
            // Wrapped lighting squares half the dot product plus a half, so values of -1, 0 and 1
            // become 0, 0.25 and 1 and light reaches round the side facing away.
            if (wrapped) {
                Op(BE_OP_MAD, D(t, BE_MASK_X), S(t, X), S(Lit(0.5f)), S(Lit(0.5f)));
                Op(BE_OP_MUL, D(t, BE_MASK_X), S(t, X), S(t, X));
            }
            // The view factor replaces the clamp at zero, so a light's contribution can be
            // negative. LightingOutput relies on this when it picks out the darkening part.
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
            // t2.w holds first the squared distance, then its inverse, which normalises the vector
            // and attenuates the light. Only after that is it inverted again, to the distance the
            // cut-off test needs, so this order matters. A light 4 units straight along the normal
            // with a scale of 2 gives 1 x 1/4 x 2 = 0.5.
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
            // SLT gives 1 or 0, used as a factor instead of a branch. The colour's w is the
            // cut-off, and a distance equal to it already gives 0.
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
    // A single light leaves nothing to merge, so the first sum goes out unchanged.
    if (diffuse && lightCount == 1) {
        if (halve)
            Op(BE_OP_MUL, D(OD(0)), S(m_temp.lightAccum), S(Lit(0.5f)));
        else
            Op(BE_OP_MOV, D(OD(0)), S(m_temp.lightAccum));
    } else if (diffuse) {
        // oD0 also takes the darkening (negative) part of the second sum.
        const u32 t = NewTemp();
        // The minimum with zero keeps just the negative part. A first sum of 0.6 and a second of
        // -0.2 give 0.4, or 0.2 when halved; a positive second sum adds nothing here.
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
    // An unused word still writes zeros and takes up its output, so that the words after it keep
    // their numbers.
    if (word == BE_TEXGEN_NONE) {
        Op(BE_OP_MOV, D(OT((*k)++), BE_MASK_XY), S(Lit(0.0f)));
        return;
    }
    const u32 coordIndex = word & BE_TEXGEN_INDEX_MASK;
    const u32 space = (word & BE_TEXGEN_SPACE_MASK) >> BE_TEXGEN_SPACE_SHIFT;
    const bool projected = word & BE_TEXGEN_PROJECTED;
    bool vector = word & BE_TEXGEN_VECTOR;
    u32 value, owned = NONE;  // owned: this word's own temporary
    // Call this only once the new register has been computed, since those instructions still read
    // the old value. Registers from Source or the vertex inputs are assigned to value directly and
    // never become owned, so they are not released here.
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
        // Depth is z / w: a clip position with z 6 and w 8 gives 0.75. The y component serves as
        // scratch space for 1 / w.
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
        // Computes 2(v.n)n - v, with the signs folded into the negated operands. For v = (1, 0, 1)
        // and n = (0, 0, 1) the result is (-1, 0, 1).
        Op(BE_OP_DP3, D(t), N(value), S(normal));
        Op(BE_OP_ADD, D(t), S(t), S(t));
        Op(BE_OP_MAD, D(t, BE_MASK_XYZ), N(t), S(normal), N(value));
        replace(t);
    }

    if (word & BE_TEXGEN_SPHERE_MAP) {
        const u32 t = NewTemp();
        // Maps -1 to 1 onto 0 to 1 and flips y, so y = 1 lands on 0. Only two components are
        // meaningful afterwards, hence vector is cleared.
        Op(BE_OP_MAD, D(t, BE_MASK_X), S(value, X), S(Lit(0.5f)), S(Lit(0.5f)));
        Op(BE_OP_MAD, D(t, BE_MASK_Y), N(value, Y), S(Lit(0.5f)), S(Lit(0.5f)));
        replace(t);
        vector = false;
    }

    if (word & (BE_TEXGEN_TRANSFORM_2D | BE_TEXGEN_TRANSFORM)) {
        const bool is2d = word & BE_TEXGEN_TRANSFORM_2D;
        const u32 matrix = Const(BE_CONST_TEX_TRANS0 + index, 3);
        const u32 p = NewTemp(), q = NewTemp();
        // The missing components are filled with 1 so that the dot products pick up the matrix's
        // translation. In the 2D case both z and w are 1, so the third and fourth columns are both
        // added.
        if (is2d) {
            Op(BE_OP_MOV, D(p, BE_MASK_XY), S(value));
            Op(BE_OP_MOV, D(p, BE_MASK_ZW), S(Lit(1.0f)));
        } else {
            Op(BE_OP_MOV, D(p, BE_MASK_XYZ), S(value));
            Op(BE_OP_MOV, D(p, BE_MASK_W), S(Lit(1.0f)));
        }
        Op(BE_OP_DP4, D(q, BE_MASK_X), S(p), S(matrix));
        Op(BE_OP_DP4, D(q, BE_MASK_Y), S(p), S(matrix + 1));
        // The third row is needed only for a projected lookup or a true three-component vector.
        // Its result goes to z and w alike, which gives a projected lookup its divisor.
        if (!((is2d || !vector) && !projected))
            Op(BE_OP_DP4, D(q, BE_MASK_ZW), S(p), S(matrix + 2));
        if (is2d || !vector)
            vector = false;
        Release(p);
        replace(q);
    }

    if (toColour) {
        // Colour outputs are limited to 0 to 1, so signed values are halved and offset: -1 is
        // stored as 0 and 0 as 0.5.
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
    // ViewDepth may hand over a temporary through owned; it is then released at the end, after its
    // last use in either fog mode.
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
        // The fog value is 1 for no fog and falls as fog thickens. With params.z 0.01 and params.w
        // 1.5, a depth of 100 gives 0.5.
        Op(BE_OP_MAD, D(t, BE_MASK_X), N(z, Z), S(params, Z), S(params, W));
        const u32 height = Const(BE_CONST_HAZE_HEIGHT, 1);
        Op(BE_OP_MAD, D(t, BE_MASK_Y), N(pos, Z), S(height, Z), S(height, W));
        // An instruction in vertex shader 1.1 can read only one constant register, and the next
        // one already reads height. The 1 is therefore moved into t.w first.
        Op(BE_OP_MOV, D(t, BE_MASK_W), S(Lit(1.0f)));
        Op(BE_OP_MAD, D(t, BE_MASK_Z), N(z, Z), S(height, Y), S(t, W));
        Op(BE_OP_MIN, D(t, BE_MASK_X), S(t, X), S(t, Y));
        // t.z is a lower bound that starts at 1 for depth 0 and, with a positive height.y, falls
        // with depth. Distance 0.8, height 0.3 and bound 0.5 give 0.5.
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

static bool ShaderGenVertex(TGrowArray<u32>* tokens, TGrowArray<u32>* constMap, u32 lightKey, const VertexInputs& in,
                            u32 texGenCount, const u32* texGen, u32 boneCount) {
    // Generate appends to the map as it goes, so its length is noted here and restored on failure.
    // Entries that the caller already had are kept.
    const u32 mapCount = constMap->Count();
    CShaderGenVertex gen(tokens, constMap, lightKey, in, boneCount);
    if (gen.Generate(texGenCount, texGen))
        return true;
    constMap->SetCount(mapCount);
    return false;
}

}  // namespace BeShaderGen

using namespace BeShaderGen;

bool IDxShaderGenVertex(TGrowArray<u32>* tokens, TGrowArray<u32>* constMap, u32 lightKey, u32 fvf, u32 texGenCount,
                        const u32* texGen, u32 boneCount) {
    VertexInputs in;
    in.skinned = (fvf & 0x400E) == 6;  // the position type XYZB1
    // Bit 0x40000, the packed frame, also switches on normal, tangent and binormal, so Generate
    // unpacks only declared inputs. An fvf of 0x212 means an unskinned position, a normal and two
    // texture sets.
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
    // Both masks must be fully set: a position without the group bits is not skinned.
    in.skinned = (fvf & (GR_FVF_POSITION | GR_FVF_GROUP)) == (GR_FVF_POSITION | GR_FVF_GROUP);
    in.normal = fvf & (GR_FVF_NORMAL | GR_FVF_TANGENT_FRAME);
    in.tangent = fvf & (GR_FVF_TANGENT | GR_FVF_TANGENT_FRAME);
    in.bitangent = fvf & (GR_FVF_BITANGENT | GR_FVF_TANGENT_FRAME);
    in.diffuse = fvf & GR_FVF_DIFFUSE;
    in.packedFrame = fvf & GR_FVF_TANGENT_FRAME;
    in.texSets = GR_FVF_TEXCOORD_COUNT(fvf);
    return ShaderGenVertex(tokens, constMap, lightKey, in, texGenCount, texGen, boneCount);
}
