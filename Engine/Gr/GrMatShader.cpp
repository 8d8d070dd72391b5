// Material shaders built from code: the layered shader of GrMaterialCreate,
// the pass shader of GrMaterialCreatePasses and the program shader of
// GrMaterialCreateWithProgram, each shared by content in a table of its kind,
// and the callback through which the back ends read their passes.
#include <algorithm>
#include <climits>

#include "Engine/Gr/Private/GrMaterial.h"
#include "Engine/Gr/Private/GrStage.h"

namespace {

constexpr u32 GR_TEXFLAG_CARRIED = 0x480000;  // wireframe and 0x80000 carry through a pass
// Set by IGrShaderPassesCreate on stages that use the bump op. Program shaders take it from the
// caller's texture flags, and their Finish reads it there.
constexpr u32 GR_TEXFLAG_BUMP_PASS = 0x800000;

template <class T>
bool SameArray(const TArray<T>& a, const TArray<T>& b) {
    // Compares raw bytes, so an element type must have every byte set when it is built, and
    // pointers compare by identity. Empty arrays skip memcmp because their pointers may be null.
    return a.Count() == b.Count() &&
           (!a.Count() || !std::memcmp((const void*)a.Ptr(), (const void*)b.Ptr(), a.Bytes()));
}

template <class T>
u32 HashArray(u32 hash, const TArray<T>& array) {
    // The loop reads whole words; a type of another size would leave tail bytes out or read past
    // the end.
    static_assert(sizeof(T) % 4 == 0);
    const u8* bytes = (const u8*)array.Ptr();
    for (std::size_t at = 0; at < array.Bytes(); at += 4) {
        u32 word;
        std::memcpy(&word, bytes + at, 4);
        hash = IGrHashMix(hash, word);
    }
    // The count is mixed in last, so moving an element from one array to the next changes the
    // combined hash: {1}, {2, 3} and {1, 2}, {3} feed different values.
    return IGrHashMix(hash, array.Count());
}

// Stages and pass records share one array. Each pass is its stages followed by one pass record,
// whose colorOp says how the pass meets the frame buffer.
bool IsStage(const DdiStageDef& record) {
    return record.alphaOp != GR_STAGE_PASS_RECORD;
}

// 1 + the highest texture-coordinate array and transform index the stage
// records use; the used arrays as a bit set.
void RaiseRanges(CIGrMaterialShader* shader, const DdiStageDef& record, u64* texArrayBits) {
    // Negative values stand for generated coordinates and INT_MAX for none, so neither counts.
    // Array 2 raises the range to 3 and sets bit 2.
    if (record.texArray >= 0 && record.texArray != INT_MAX) {
        shader->m_texArrayRange = std::max(shader->m_texArrayRange, (u32)record.texArray + 1);
        // An array of 64 or more has no bit, as the shift would be undefined; the range still
        // shows it to the assertion in CIGrShaderPasses::Finish.
        if (texArrayBits)
            *texArrayBits |= record.texArray < 64 ? 1ull << record.texArray : 0;
    }
    if ((record.texFlags & GR_TEXFLAG_TRANSFORM) && record.texTransform >= 0 && record.texTransform != INT_MAX)
        shader->m_texTransformRange = std::max(shader->m_texTransformRange, (u32)record.texTransform + 1);
}

// Pass and program shaders keep their records whole: a pass is handed out
// only when it fits the caller's capacity.
u32 CopyPass(const TArray<u32>& recordCount, const TArray<DdiStageDef>& records, u32 pass, u32 stageCount[],
             DdiStageDef stages[], u32* lastPass) {
    ASSERT(pass < recordCount.Count());
    u32 first = 0;
    // Passes lie end to end, so the start is the sum of the earlier counts: with counts {3, 2},
    // pass 1 starts at record 3.
    for (u32 p = 0; p < pass; ++p)
        first += recordCount[p];
    const u32 count = recordCount[pass];
    // stageCount[pass] is the caller's capacity on entry and the number written on return. If the
    // pass does not fit, nothing is written and 0 makes DdiMaterialGetPass substitute a simple
    // one.
    if (stageCount[pass] < count)
        return 0;
    stageCount[pass] = count;
    std::memcpy((void*)stages, (const void*)(records.Ptr() + first), count * sizeof(DdiStageDef));
    *lastPass = pass + 1 == recordCount.Count() ? 1 : 0;
    return 1;
}

// ---------------------------------------------------------------------------
// Layered shaders

class CIGrShaderLayers : public CIGrMaterialShader {
public:
    u32 GetPassStages(u32 pass, u32 stageCount[], DdiStageDef stages[], u32* lastPass) override;

    static bool ShareEqual(const CIGrShaderLayers& a, const CIGrShaderLayers& b) {
        const auto& x = a.m_data->normal;
        const auto& y = b.m_data->normal;
        // Flags are compared under the material mask because a stored shader has been through
        // Finish, which adds flags derived from its layers, and a fresh candidate has not.
        // Comparing all bits could keep equal shaders apart.
        return ((a.m_flags ^ b.m_flags) & GR_SHADER_FLAGS_MATERIAL_MASK) == 0 &&
               a.m_renderTargetBits == b.m_renderTargetBits && SameArray(x.texOp, y.texOp) &&
               SameArray(x.texArray, y.texArray) && SameArray(x.texTransform, y.texTransform) &&
               SameArray(x.texFlags, y.texFlags);
    }
    // Hashes the fields that ShareEqual compares, under the same mask. A field added to one must
    // be added to the other.
    u32 ShareHash() const {
        const auto& n = m_data->normal;
        u32 hash = IGrHashMix(m_flags & GR_SHADER_FLAGS_MATERIAL_MASK, m_renderTargetBits);
        return HashArray(HashArray(HashArray(HashArray(hash, n.texOp), n.texArray), n.texTransform), n.texFlags);
    }
    void Finish();
};

// Checks the caller's flags as given, before IGrShaderLayersCreate adjusts them. A null flag array
// stands for all zeros and passes.
void CheckLayerFlags(u32 layerCount, const u32 texFlags[]) {
    bool anyDxtl = false;
    bool anyConstant = false;
    for (u32 layer = 0; texFlags && layer < layerCount; ++layer) {
        const u32 flags = texFlags[layer];
        const u32 color = flags & GR_TEXFLAG_ARG_COLOR_MASK;
        const u32 alpha = flags & GR_TEXFLAG_ARG_ALPHA_MASK;
        ASSERTMSG(!(flags & GR_TEXFLAG_TEXTURE_IDENTITY) || (flags & GR_TEXFLAG_OP_ARG_MASK),
                  "!(flags & GR_TEXFLAG_TEXTURE_IDENTITY) || (flags & GR_TEXFLAG_OP_ARG_MASK)");
        // With the next check this makes the two go together: an argument op needs a colour or
        // alpha source, and a source needs an op to use it.
        ASSERTMSG(!(flags & GR_TEXFLAG_OP_ARG_MASK) || color || alpha,
                  "!(flags & GR_TEXFLAG_OP_ARG_MASK) || (flags & GR_TEXFLAG_ARG_COLOR_MASK) || "
                  "(flags & GR_TEXFLAG_ARG_ALPHA_MASK)");
        ASSERTMSG(!(color | alpha) || (flags & GR_TEXFLAG_OP_ARG_MASK),
                  "!(flags & (GR_TEXFLAG_ARG_COLOR_MASK | GR_TEXFLAG_ARG_ALPHA_MASK)) || "
                  "(flags & GR_TEXFLAG_OP_ARG_MASK)");
        // x & -x leaves the lowest set bit, so this allows one colour source at most: 6 & -6 is 2,
        // not 6, and would fail. The alpha check below works the same way.
        ASSERTMSG(!color || color == (color & (0u - color)),
                  "!(flags & GR_TEXFLAG_ARG_COLOR_MASK) || ((flags & GR_TEXFLAG_ARG_COLOR_MASK) == "
                  "MathLowBitValue(flags & GR_TEXFLAG_ARG_COLOR_MASK))");
        ASSERTMSG(!alpha || alpha == (alpha & (0u - alpha)),
                  "!(flags & GR_TEXFLAG_ARG_ALPHA_MASK) || ((flags & GR_TEXFLAG_ARG_ALPHA_MASK) == "
                  "MathLowBitValue(flags & GR_TEXFLAG_ARG_ALPHA_MASK))");
        ASSERTMSG(!(flags & GR_TEXFLAG_DXTL) || !(flags & GR_TEXFLAG_OP_ARG_MASK),
                  "!(flags & GR_TEXFLAG_DXTL) || !(flags & GR_TEXFLAG_OP_ARG_MASK)");
        anyDxtl |= (flags & GR_TEXFLAG_DXTL) != 0;
        anyConstant |= (flags & (GR_TEXFLAG_ARG_CONSTANT_COLOR | GR_TEXFLAG_ARG_CONSTANT_ALPHA)) != 0;
    }
    // Tested over the whole shader and not per layer, because Finish turns the two into different
    // demands on the constant, and these flags hold for the shader as a whole.
    ASSERTMSG(!anyDxtl || !anyConstant, "!anyDxtl || !anyConstant");
}

// Ops whose layer may keep GR_TEXFLAG_ALPHA_TEST: the alpha only selects.
bool KeepsAlphaTest(u32 op) {
    switch (op) {
        case GR_TEXOP_CUTOUT:
        case GR_TEXOP_CUTOUT_INVERSE:
        case GR_TEXOP_ADD_ALPHA:
        case GR_TEXOP_ADD_MODULATE_ALPHA:
        case GR_TEXOP_BLEND:
        case GR_TEXOP_BLEND_INVERSE:
            return true;
        // The creator clears the alpha test flag on layers with these ops, so Finish counts them
        // as layers without an alpha test.
        default:
            return false;
    }
}

// Runs from the IGrShare callback and derives the shader's flags and ranges from its layers. At
// least one layer is needed: the first and last ops are read without a check.
void CIGrShaderLayers::Finish() {
    IGrIdRegister(this, DDI_ID_SHADER);
    // Drops whatever the caller passed outside the mask, so that the flags derived below come from
    // the layers alone.
    m_flags &= GR_SHADER_FLAGS_MATERIAL_MASK;
    const auto& n = m_data->normal;
    const u32 count = n.texOp.Count();
    bool anyWithoutAlphaTest = false;
    bool anyOtherOp = false;
    for (u32 layer = count; layer-- > 0;) {
        const u32 flags = n.texFlags[layer];
        // Negative arrays are generated coordinates and need no vertex data, so they do not raise
        // the range.
        if (n.texArray[layer] >= 0)
            m_texArrayRange = std::max(m_texArrayRange, (u32)n.texArray[layer] + 1);
        if (flags & GR_TEXFLAG_TRANSFORM)
            m_texTransformRange = std::max(m_texTransformRange, (u32)n.texTransform[layer] + 1);
        // A DXTL layer asks for the zero constant below instead of the material's constant colour.
        if ((flags & (GR_TEXFLAG_ARG_CONSTANT_COLOR | GR_TEXFLAG_ARG_CONSTANT_ALPHA)) && !(flags & GR_TEXFLAG_DXTL))
            m_flags |= GR_SHADER_CONSTANT_COLOR;
        if (flags & GR_TEXFLAG_DXTL)
            m_flags |= GR_SHADER_CONSTANT_ZERO;
        if (flags & (GR_TEXFLAG_ARG_DIFFUSE_COLOR | GR_TEXFLAG_ARG_DIFFUSE_ALPHA))
            m_flags |= GR_SHADER_DIFFUSE;
        if (n.texArray[layer] == -2 || n.texArray[layer] == -3)
            m_flags |= GR_SHADER_PROCEDURAL;
        if (flags & GR_TEXFLAG_WIREFRAME)
            m_flags |= GR_SHADER_WIREFRAME;
        // Becomes true as soon as one layer lacks the alpha test; it stays false when every layer
        // has it.
        anyWithoutAlphaTest |= !(flags & GR_TEXFLAG_ALPHA_TEST);
        anyOtherOp |= n.texOp[layer] != n.texOp[0];
    }
    const u32 firstOp = n.texOp[0];
    const u32 lastOp = n.texOp[count - 1];
    // A first layer that loads replaces what lies under it, so the shader is opaque whatever its
    // later layers do. The return has to stay after the loop, since the layer flags and ranges are
    // needed for opaque shaders too.
    if (firstOp == GR_TEXOP_LOAD)
        return;
    m_flags |= GR_SHADER_NO_LOAD;
    const auto isCutout = [](u32 op) { return op == GR_TEXOP_CUTOUT || op == GR_TEXOP_CUTOUT_INVERSE; };
    // A cutout at either end, or an alpha test on every layer, means pixels are kept or dropped
    // and not blended, so the shader is not marked translucent.
    if (isCutout(firstOp) || isCutout(lastOp) || !anyWithoutAlphaTest)
        return;
    m_flags |= GR_SHADER_TRANSLUCENT;
    // One associative op used throughout stays unmixed. An add layer followed by a modulate layer
    // is mixed, since the ops differ.
    if (!GrStageOpIsAssociative(firstOp) || anyOtherOp)
        m_flags |= GR_SHADER_TRANSLUCENT_MIXED;
}

TGrShaderTable<CIGrShaderLayers>& LayerShaders() {
    static TGrShaderTable<CIGrShaderLayers> s_table;
    return s_table;
}

// ---------------------------------------------------------------------------
// Pass shaders

class CIGrShaderPasses : public CIGrMaterialShader {
public:
    u32 GetPassStages(u32 pass, u32 stageCount[], DdiStageDef stages[], u32* lastPass) override {
        return CopyPass(m_data->passes.recordCount, m_data->passes.records, pass, stageCount, stages, lastPass);
    }

    // The records are compared byte for byte, which works because IGrShaderPassesCreate fills
    // every field of each record.
    static bool ShareEqual(const CIGrShaderPasses& a, const CIGrShaderPasses& b) {
        return ((a.m_flags ^ b.m_flags) & GR_SHADER_FLAGS_MATERIAL_MASK) == 0 &&
               a.m_renderTargetBits == b.m_renderTargetBits &&
               SameArray(a.m_data->passes.recordCount, b.m_data->passes.recordCount) &&
               SameArray(a.m_data->passes.records, b.m_data->passes.records);
    }
    // Uses the same mask and arrays as ShareEqual, so a candidate hashes like a stored shader that
    // already has its derived flags.
    u32 ShareHash() const {
        const u32 hash = IGrHashMix(m_flags & GR_SHADER_FLAGS_MATERIAL_MASK, m_renderTargetBits);
        return HashArray(HashArray(hash, m_data->passes.recordCount), m_data->passes.records);
    }
    void Finish();
};

// A reversed op has its two sides swapped, so each maps to the plain op that has the same effect
// from the other side: the reversed inverse cutout becomes the plain cutout. Other ops pass
// through. The result is what goes into the pass record.
u32 BufferOpFromReversed(i32 op) {
    switch (op) {
        case GR_TEXOP_CUTOUT_INVERSE_REVERSED:
            return GR_TEXOP_CUTOUT;
        case GR_TEXOP_CUTOUT_REVERSED:
            return GR_TEXOP_CUTOUT_INVERSE;
        case GR_TEXOP_ADD_MODULATE_ALPHA_REVERSED:
            return GR_TEXOP_ADD_ALPHA;
        case GR_TEXOP_ADD_ALPHA_REVERSED:
            return GR_TEXOP_ADD_MODULATE_ALPHA;
        case GR_TEXOP_BLEND_INVERSE_REVERSED:
            return GR_TEXOP_BLEND;
        case GR_TEXOP_BLEND_REVERSED:
            return GR_TEXOP_BLEND_INVERSE;
        default:
            return (u32)op;
    }
}

// The translucency of pass or program records: how the passes meet the
// frame buffer.
void MarkMixedTranslucency(CIGrMaterialShader* shader, const TArray<DdiStageDef>& records) {
    // Reads the translucent flag, so it must run after the caller has settled it. Opaque shaders
    // are left alone.
    if (!shader->IsTranslucent())
        return;
    i32 firstOp = -1;
    for (const DdiStageDef& record : records) {
        if (IsStage(record))
            continue;
        if (firstOp < 0)
            firstOp = record.colorOp;
        // Every pass must use the first pass's op, and that op must be associative: blend followed
        // by add is mixed because the ops differ.
        if (!GrStageOpIsAssociative((u32)record.colorOp) || record.colorOp != firstOp)
            shader->m_flags |= GR_SHADER_TRANSLUCENT_MIXED;
    }
}

// Works in two walks: the first collects flags and ranges from the stages, the second decides
// translucency from the pass records. Each needs the stages of a pass to come before its pass
// record.
void CIGrShaderPasses::Finish() {
    IGrIdRegister(this, DDI_ID_SHADER);
    m_flags &= GR_SHADER_FLAGS_MATERIAL_MASK;
    const TArray<DdiStageDef>& records = m_data->passes.records;
    u64 texArrayBits = 0;
    bool anyLoadPass = false;
    for (const DdiStageDef& record : records) {
        if (!IsStage(record)) {
            // In a pass record colorOp is the frame buffer op, so this finds passes that replace
            // the target outright.
            anyLoadPass |= record.colorOp == GR_TEXOP_LOAD;
            continue;
        }
        RaiseRanges(this, record, &texArrayBits);
        if (record.colorOp == GR_TEXOP_BUMP_ENV_MAP || record.alphaOp == GR_TEXOP_BUMP_ENV_MAP)
            m_flags |= GR_SHADER_BUMP_ENV_MAP;
        if (record.argBits & 0x30C)
            m_flags |= GR_SHADER_CONSTANT_COLOR;
        if (record.argBits & 0xC30)
            m_flags |= GR_SHADER_DIFFUSE;
        if (record.texArray == -2 || record.texArray == -3)
            m_flags |= GR_SHADER_PROCEDURAL;
        if (record.texFlags & GR_TEXFLAG_WIREFRAME)
            m_flags |= GR_SHADER_WIREFRAME;
    }
    // The arrays in use must run from 0 without gaps. Arrays 0 and 1 give range 2 and bits 3,
    // which match; arrays 0 and 2 give range 3 and bits 5 where 7 is expected. The limit of 64
    // also keeps the shift defined.
    ASSERTMSG(m_texArrayRange < 64 && (1ull << m_texArrayRange) - 1 == texArrayBits,
              "(1u << m_texArrayRange) - 1 == texArrayBits");
    if (!anyLoadPass)
        m_flags |= GR_SHADER_NO_LOAD;
    // A pass is blended over what lies under it unless its op replaces it or
    // its alpha is only tested.
    bool alphaTested = false;
    for (const DdiStageDef& record : records) {
        if (IsStage(record)) {
            // The last stage that has an alpha op decides whether the pass is alpha tested. Stages
            // without one leave the earlier answer as it is.
            if (record.alphaOp != GR_TEXOP_FIRST_EFFECT)
                alphaTested = (record.texFlags & GR_TEXFLAG_ALPHA_TEST) != 0;
            continue;
        }
        const u32 op = (u32)record.colorOp;
        if (op == GR_TEXOP_LOAD) {
            // A pass that loads covers everything drawn before it, so translucency found in
            // earlier passes is taken back. Later passes blend over this one and not over the
            // frame buffer, so the walk ends here.
            m_flags &= ~(u32)GR_SHADER_TRANSLUCENT;
            break;
        }
        // These ops keep or drop pixels without blending, so the pass does not make the shader
        // translucent.
        if (op == GR_TEXOP_CUTOUT || op == GR_TEXOP_CUTOUT_INVERSE || op == GR_TEXOP_FIRST_EFFECT ||
            op == GR_TEXOP_CUTOUT_INVERSE_REVERSED || op == GR_TEXOP_CUTOUT_REVERSED) {
            alphaTested = false;
            continue;
        }
        if (!alphaTested)
            m_flags |= GR_SHADER_TRANSLUCENT;
        // Each pass starts afresh, so that one pass's alpha test does not excuse the next.
        alphaTested = false;
    }
    // Has to come last, because it looks at the translucent flag that the loop above sets or
    // clears.
    MarkMixedTranslucency(this, records);
}

TGrShaderTable<CIGrShaderPasses>& PassShaders() {
    static TGrShaderTable<CIGrShaderPasses> s_table;
    return s_table;
}

// ---------------------------------------------------------------------------
// Program shaders

class CIGrShaderProgram : public CIGrMaterialShader {
public:
    // Gives back the references taken while the creator filled the arrays. A candidate that is
    // dropped for an existing shader gives its own back here too. Pixel programs are asserted
    // non-null at creation; second programs may be null.
    ~CIGrShaderProgram() override {
        for (u32 pass = m_pixel.Count(); pass-- > 0;)
            IGrMaterialProgramRelease(m_pixel[pass]);
        for (u32 pass = m_second.Count(); pass-- > 0;)
            if (m_second[pass])
                IGrMaterialProgramRelease(m_second[pass]);
    }
    u32 GetPassStages(u32 pass, u32 stageCount[], DdiStageDef stages[], u32* lastPass) override {
        return CopyPass(m_recordCount, m_records, pass, stageCount, stages, lastPass);
    }

    static bool ShareEqual(const CIGrShaderProgram& a, const CIGrShaderProgram& b) {
        // Programs are compared by pointer. That is enough because programs are themselves shared
        // by content, so equal bytes of one kind already mean the same object.
        if (((a.m_flags ^ b.m_flags) & GR_SHADER_FLAGS_MATERIAL_MASK) || a.m_renderTargetBits != b.m_renderTargetBits ||
            !SameArray(a.m_recordCount, b.m_recordCount) || !SameArray(a.m_pixel, b.m_pixel) ||
            !SameArray(a.m_second, b.m_second))
            return false;
        // Equal record counts per pass imply equal totals, so one index serves both arrays. The
        // fields not compared are fixed by the creator or follow from the position and the
        // programs already compared.
        for (u32 i = 0; i < a.m_records.Count(); ++i) {
            const DdiStageDef& x = a.m_records[i];
            const DdiStageDef& y = b.m_records[i];
            if (x.colorOp != y.colorOp || x.texArray != y.texArray || x.texFlags != y.texFlags ||
                x.texTransform != y.texTransform)
                return false;
        }
        return true;
    }
    // Mixes in the programs by pointer and the same four record fields that ShareEqual tests. The
    // hash therefore holds within one run and must not be stored.
    u32 ShareHash() const {
        u32 hash = HashArray(IGrHashMix(m_flags & GR_SHADER_FLAGS_MATERIAL_MASK, m_renderTargetBits), m_recordCount);
        for (const CIGrMaterialProgram* program : m_pixel)
            hash = IGrHashMix(hash, IGrHashPointer(program));
        for (const CIGrMaterialProgram* program : m_second)
            hash = IGrHashMix(hash, IGrHashPointer(program));
        for (const DdiStageDef& record : m_records) {
            hash = IGrHashMix(hash, (u32)record.colorOp ^ (u32)record.texFlags);
            hash = IGrHashMix(hash, (u32)record.texArray ^ (u32)record.texTransform << 8);
        }
        return hash;
    }
    void Finish();

    TArray<CIGrMaterialProgram*> m_pixel;   // one reference each
    TArray<CIGrMaterialProgram*> m_second;  // one reference each, or null
    TArray<u32> m_recordCount;              // per pass: textures + 1
    TArray<DdiStageDef> m_records;
};

void CIGrShaderProgram::Finish() {
    // The flags are not masked here as in the other kinds: the creator has done it and then added
    // the program flags, which must stay.
    IGrIdRegister(this, DDI_ID_SHADER);
    ASSERTMSG(m_records.Count(), "stageCount");
    // The first pass's own record is the last of its records: with two textures the count is 3 and
    // the record is at index 2.
    const u32 firstPassOp = (u32)m_records[m_recordCount[0] - 1].colorOp;
    // The first pass alone decides, since it is the one that meets what was in the frame buffer
    // before.
    if (firstPassOp != GR_TEXOP_LOAD && firstPassOp != GR_TEXOP_CUTOUT && firstPassOp != GR_TEXOP_CUTOUT_INVERSE)
        m_flags |= GR_SHADER_TRANSLUCENT;
    for (const DdiStageDef& record : m_records) {
        if (!IsStage(record)) {
            // Tests each pass op by itself; unlike MarkMixedTranslucency, it does not ask for the
            // ops to be the same.
            if (IsTranslucent() && !GrStageOpIsAssociative((u32)record.colorOp))
                m_flags |= GR_SHADER_TRANSLUCENT_MIXED;
            continue;
        }
        // No bit set is passed, so a program may leave gaps among its coordinate arrays, which the
        // pass shaders assert against.
        RaiseRanges(this, record, nullptr);
        if (record.texFlags & GR_TEXFLAG_BUMP_PASS)
            m_flags |= GR_SHADER_BUMP_ENV_MAP;
    }
}

TGrShaderTable<CIGrShaderProgram>& ProgramShaders() {
    static TGrShaderTable<CIGrShaderProgram> s_table;
    return s_table;
}

// A stage's texture flags and coordinates as the records carry them.
void SetStageCoords(DdiStageDef* record, u32 flags, int texArray, int texTransform) {
    record->texArray = texArray;
    record->texTransform = (flags & GR_TEXFLAG_TRANSFORM) ? texTransform : -1;
    if (texArray < 0)
        flags |= DDI_TEXFLAG_PROCEDURAL_3D;
    else
        flags &= ~(u32)GR_TEXFLAG_PROCEDURAL;
    record->texFlags = (i32)flags;
}

}  // namespace

// ---------------------------------------------------------------------------
// Shader data and the shader base

CIGrShaderData::~CIGrShaderData() {
    // Checks that the type is one of the two known layouts before the data goes away.
    if (type != TYPE_PASSES && type != TYPE_NORMAL)
        ErrFatal("No valid case for switch variable 'type'", __FILE__, __LINE__);
}

CIGrMaterialShader::~CIGrMaterialShader() {
    // Gives back the reference taken when the shader was built. Program shaders set no data and
    // have nothing to release here.
    if (m_data)
        IGrObjectRelease(m_data);
}

// The answer for shaders built from code, which have no file header: all bits set means no value.
u32 CIGrMaterialShader::GetHeaderValue(u32) {
    return 0xFFFFFFFF;
}

// A shader built from code has nothing to complete a material with, so getting here is a fatal
// error.
void CIGrMaterialShader::CompleteMaterial(CIGrMaterial*) {
    ErrFatal("m_shader->IsBinary()", __FILE__, __LINE__);
}

u32 IGrMaterialShaderFlags(u32 materialFlags, u32 sortOrder) {
    static const u32 kMap[][2] = {
        {0x1, 0x2},
        {0x8, 0x20},
        {0x10, 0x40},
        {0x20, 0x80},
        {0x40, 0x100},
        {0x400, 0x800 | GR_SHADER_SECOND_PROGRAM},
        {0x8000, 0x8000 | GR_SHADER_SECOND_PROGRAM},
        {GR_MATERIAL_STENCIL_INCREMENT, 0x800000},
        {GR_MATERIAL_STENCIL_DECREMENT, 0x1000000},
        {GR_MATERIAL_STENCIL_TEST, 0x2000000},
        {0x2000000, 0x80000000},
    };
    u32 flags = 0;
    // The pairs add up: material flags 0x1 and 0x8 give 0x2 | 0x20 = 0x22. One material bit may
    // also set several shader bits.
    for (const auto& entry : kMap)
        if (materialFlags & entry[0])
            flags |= entry[1];
    const u32 stencil = GR_MATERIAL_STENCIL_INCREMENT | GR_MATERIAL_STENCIL_DECREMENT | GR_MATERIAL_STENCIL_TEST;
    // Kept out of the table because it depends on other bits: 0x10000 is dropped when any stencil
    // flag is set.
    if ((materialFlags & 0x10000) && !(materialFlags & stencil))
        flags |= 0x10000;
    // Sets exactly one culling mode. Disabled culling wins over the stencil decrement, which by
    // itself turns the culled side round.
    if (materialFlags & GR_MATERIAL_DISABLE_CULLING)
        flags |= GR_SHADER_CULL_NONE;
    else if (materialFlags & GR_MATERIAL_STENCIL_DECREMENT)
        flags |= GR_SHADER_CULL_CW;
    else
        flags |= GR_SHADER_CULL_CCW;
    if (sortOrder == 1)
        flags |= GR_SHADER_SORT_FIRST;
    return flags;
}

// ---------------------------------------------------------------------------
// Layered shaders

CIGrMaterialShader* IGrShaderLayersCreate(u32 layerCount, const u32 texOp[], const u32 texFlags[],
                                          const int texArray[], const int texTransform[], u32 shaderFlags,
                                          u32 renderTargetBits) {
    // Must see the flags before the loop below changes them.
    CheckLayerFlags(layerCount, texFlags);
    auto* data = new CIGrShaderData(CIGrShaderData::TYPE_NORMAL);
    auto& n = data->normal;
    n.texOp.SetCountExact(layerCount);
    n.texArray.SetCountExact(layerCount);
    n.texTransform.SetCountExact(layerCount);
    n.texFlags.SetCountExact(layerCount);
    for (u32 layer = 0; layer < layerCount; ++layer) {
        const u32 op = texOp[layer];
        // Missing arrays have defaults: no flags and coordinate array 0, and further down
        // transform 0 where the transform flag is set.
        u32 flags = texFlags ? texFlags[layer] : 0;
        const int coords = texArray ? texArray[layer] : 0;
        // Clearing an alpha test that the op cannot use lets layer lists that differ in that bit
        // alone share one shader, and keeps Finish from taking them for tested.
        if (!KeepsAlphaTest(op))
            flags &= ~(u32)GR_TEXFLAG_ALPHA_TEST;
        if (coords < 0)
            flags |= DDI_TEXFLAG_PROCEDURAL_3D;
        else
            flags &= ~(u32)GR_TEXFLAG_PROCEDURAL;
        n.texOp[layer] = op;
        n.texArray[layer] = coords;
        // Without the transform flag the index is stored as -1, so a leftover value from the
        // caller does not split otherwise equal shaders.
        n.texTransform[layer] = !(flags & GR_TEXFLAG_TRANSFORM) ? -1 : texTransform ? texTransform[layer] : 0;
        n.texFlags[layer] = flags;
    }
    auto* candidate = new CIGrShaderLayers;
    // The candidate's reference, given back by the shader's destructor.
    IGrObjectAddRef(data);
    candidate->m_data = data;
    candidate->m_flags = shaderFlags;
    candidate->m_renderTargetBits = renderTargetBits;
    // The candidate must be filled in completely before this, because the hash and the comparison
    // read its data. It may be dropped for an equal shader made earlier, so it must not be used
    // afterwards; the returned pointer is the one to keep.
    return IGrShare(LayerShaders(), candidate, candidate->ShareHash(), [](CIGrShaderLayers* s) { s->Finish(); });
}

u32 CIGrShaderLayers::GetPassStages(u32 pass, u32 stageCount[], DdiStageDef stages[], u32* lastPass) {
    const auto& n = m_data->normal;
    int done = 0;
    // Layered shaders store layers and not records, so the pass is worked out anew on each call.
    // stageCount[pass] then holds the number of records built.
    GrStageBuildPass(n.texOp.Count(), n.texOp.Ptr(), n.texFlags.Ptr(), pass, stageCount, stages, &done);
    for (u32 i = 0; i < stageCount[pass]; ++i) {
        const DdiStageDef* curr = &stages[i];
        // Pass records and stages without a layer have no entry in the layer arrays to check.
        if (!IsStage(*curr) || curr->texLayer == -1)
            continue;
        ASSERTMSG((u32)curr->texLayer < n.texArray.Count(), "curr->texLayer < m_data->normal.texArray.Count()");
        ASSERTMSG((u32)curr->texLayer < n.texTransform.Count(),
                  "curr->texLayer < m_data->normal.texTransform.Count()");
    }
    // Looks up coordinates and transforms by layer, so it has to follow the range checks above.
    IGrStageFinishLayers(stages, stageCount[pass], n.texArray.Ptr(), n.texTransform.Ptr());
    *lastPass = done ? 1 : 0;
    // A layered shader has no failing case here, so the substitute in DdiMaterialGetPass is for
    // the other kinds.
    return 1;
}

// ---------------------------------------------------------------------------
// Pass shaders

CIGrMaterialShader* IGrShaderPassesCreate(u32 passCount, const int bufferOp[], const unsigned stageCount[],
                                          const unsigned texArg[], const int texLayer[], const int texColorOp[],
                                          const int texAlphaOp[], const unsigned texFlags[], const int texArray[],
                                          const int texTransform[], u32 shaderFlags, u32 renderTargetBits) {
    auto* data = new CIGrShaderData(CIGrShaderData::TYPE_PASSES);
    auto& passes = data->passes;
    passes.recordCount.SetCountExact(passCount);
    // Starts at one pass record per pass: two passes with 3 and 1 stages need 2 + 4 = 6 records.
    // The sum is 64 bits wide so that large counts reach the assertion below instead of wrapping.
    u64 total = passCount;
    for (u32 pass = 0; pass < passCount; ++pass)
        total += stageCount[pass];
    ASSERT(total < 0x10000000);
    passes.records.SetCountExact((u32)total);
    DdiStageDef* record = passes.records.Ptr();
    // Runs on across passes: the per-stage input arrays are flat, with the stages of all passes
    // one after another.
    u32 stage = 0;
    for (u32 pass = 0; pass < passCount; ++pass) {
        // Starts again at zero for each pass, so carried flags do not leak from one pass into the
        // next.
        u32 carried = 0;
        for (u32 i = 0; i < stageCount[pass]; ++i, ++stage, ++record) {
            *record = {(i32)texArg[stage], texColorOp[stage], texAlphaOp[stage], 0, texLayer[stage], 0, -1, -1, -1};
            // A carried flag goes forward only: wireframe on the second of three stages reaches
            // the third and the pass record, but not the first.
            u32 flags = (texFlags ? texFlags[stage] : 0) | carried;
            // Marks the stage in its flags as well as in its ops, so the mark travels with the
            // texture flags of the record.
            if (texColorOp[stage] == GR_TEXOP_BUMP_ENV_MAP || texAlphaOp[stage] == GR_TEXOP_BUMP_ENV_MAP)
                flags |= GR_TEXFLAG_BUMP_PASS;
            SetStageCoords(record, flags, texArray ? texArray[stage] : 0, texTransform ? texTransform[stage] : 0);
            carried |= (u32)record->texFlags & GR_TEXFLAG_CARRIED;
        }
        *record++ = {INT_MAX, (i32)BufferOpFromReversed(bufferOp[pass]), GR_STAGE_PASS_RECORD, (i32)carried, -1, INT_MAX,
                     INT_MAX, -1, -1};
        // Counts the pass record too, which CopyPass relies on when it adds up the counts to find
        // where a pass starts.
        passes.recordCount[pass] = stageCount[pass] + 1;
    }
    auto* candidate = new CIGrShaderPasses;
    IGrObjectAddRef(data);
    candidate->m_data = data;
    candidate->m_flags = shaderFlags;
    candidate->m_renderTargetBits = renderTargetBits;
    return IGrShare(PassShaders(), candidate, candidate->ShareHash(), [](CIGrShaderPasses* s) { s->Finish(); });
}

// ---------------------------------------------------------------------------
// Program shaders

CIGrMaterialShader* IGrShaderProgramCreate(u32 passCount, CIGrMaterialProgram* const pixel[],
                                           CIGrMaterialProgram* const second[], const unsigned textureCount[],
                                           const unsigned texFlags[], const int texArray[], const int texTransform[],
                                           const int frameBlend[], u32 shaderFlags, u32 renderTargetBits) {
    auto* candidate = new CIGrShaderProgram;
    // Every slot of these arrays is written in the loop below, as the destructor and the
    // comparison read all of them.
    candidate->m_pixel.SetCountExact(passCount);
    candidate->m_second.SetCountExact(passCount);
    candidate->m_recordCount.SetCountExact(passCount);
    u64 total = passCount;
    for (u32 pass = 0; pass < passCount; ++pass)
        total += textureCount[pass];
    ASSERT(total < 0x10000000);
    candidate->m_records.SetCountExact((u32)total);
    DdiStageDef* record = candidate->m_records.Ptr();
    // Counts textures across all passes. It indexes the flat input arrays and is also stored as
    // each record's layer, so a later pass goes on numbering where the one before it stopped.
    u32 texture = 0;
    bool anySecond = false;
    for (u32 pass = 0; pass < passCount; ++pass) {
        ASSERT(pixel[pass]);
        candidate->m_pixel[pass] = pixel[pass];
        // One reference per pass, so a program used by two passes is counted twice and released
        // twice.
        IGrMaterialProgramAddRef(pixel[pass]);
        CIGrMaterialProgram* secondProgram = second ? second[pass] : nullptr;
        candidate->m_second[pass] = secondProgram;
        if (secondProgram) {
            IGrMaterialProgramAddRef(secondProgram);
            anySecond = true;
        }
        for (u32 i = 0; i < textureCount[pass]; ++i, ++texture, ++record) {
            *record = {3, 0, GR_TEXOP_FIRST_EFFECT, 0, (i32)texture, 0, -1, -1, -1};
            const int coords = texArray ? texArray[texture] : 0;
            u32 flags = texFlags ? texFlags[texture] : 0;
            if (coords < 0)
                flags |= DDI_TEXFLAG_PROCEDURAL_3D;
            record->texFlags = (i32)flags;
            record->texArray = coords;
            record->texTransform =
                !(flags & GR_TEXFLAG_TRANSFORM) ? -1 : texTransform ? texTransform[texture] : 0;
        }
        *record = {INT_MAX, frameBlend[pass], GR_STAGE_PASS_RECORD, 0, -1, INT_MAX, INT_MAX, (i32)pixel[pass]->GetId(),
                   secondProgram ? (i32)secondProgram->GetId() : -1};
        // The op comes straight from the caller without the mapping from reversed ops. The
        // unsigned cast makes a negative value fail as well.
        ASSERTMSG((u32)record->colorOp < GR_TEXOPS, "stage->colorOp < GR_TEXOPS");
        ++record;
        candidate->m_recordCount[pass] = textureCount[pass] + 1;
    }
    // The program flags are added after the masking, so a caller cannot pass them in through
    // shaderFlags and they reflect what was really given.
    candidate->m_flags = (shaderFlags & GR_SHADER_FLAGS_MATERIAL_MASK) | GR_SHADER_PROGRAM |
                         (anySecond ? (u32)GR_SHADER_SECOND_PROGRAM : 0u);
    candidate->m_renderTargetBits = renderTargetBits;
    return IGrShare(ProgramShaders(), candidate, candidate->ShareHash(), [](CIGrShaderProgram* s) { s->Finish(); });
}

// ---------------------------------------------------------------------------
// Callback slot 23

u32 DdiMaterialGetPass(u32 shaderId, u32 pass, u32 stageCount[], DdiStageDef stages[], u32* shaderFlags,
                       u32* renderTargetBits, u32* lastPass) {
    // The id has to be a live shader's. Flags and target bits are filled in before the stages are
    // asked for, so the caller has them even when the pass is replaced.
    auto* shader = static_cast<CIGrMaterialShader*>(IGrIdDeref(DDI_ID_SHADER, shaderId));
    *shaderFlags = shader->m_flags;
    *renderTargetBits = shader->m_renderTargetBits;
    if (shader->GetPassStages(pass, stageCount, stages, lastPass))
        return 1;
    // The diffuse colour, drawn opaque.
    stageCount[pass] = 2;
    stages[0] = {0x10, GR_TEXOP_LOAD, GR_TEXOP_FIRST_EFFECT, 0, -1, -1, -1, -1, -1};
    stages[1] = {0, GR_TEXOP_LOAD, GR_STAGE_PASS_RECORD, 0, -1, -1, -1, -1, -1};
    return 0;
}
