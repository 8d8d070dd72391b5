// Binary materials: materials authored as QMAT data, embedded in other files
// or loaded from material files by name. Their binary shader reads its passes
// from the blob's layer chunk; the material is completed from the header
// chunk the first time something needs it. The blob is outside input: what it
// says is checked against the caller's textures and transforms, and a blob
// that does not fit makes the material invalid or its passes the fallback.
#include <climits>

#include "Engine/Gr/Private/GrMatData.h"
#include "Engine/Gr/Private/GrMaterial.h"
#include "Engine/Gr/Private/GrStage.h"

namespace {

// Builds materials whose passes, flags and sort order come from a QMAT blob, found by file name or
// handed in as bytes. CreateMaterial resolves the textures, takes a shader from a shared table and
// makes the material. CompleteMaterial checks the header against the caller's textures and
// transforms, at once for bytes handed in and later for files. GetPassStages reads the layer chunk
// at each request and turns layer numbers into texture and transform indices. Shaders are shared
// and reference counted, and each holds a reference that keeps its blob alive.
enum : u32 {
    // Material flags a binary material may not have.
    BINARY_INVALID_MATERIAL_FLAGS = 0x718418,
};

const wchar kEmbeddedName[] = u"<embedded>";

// One shader can serve several materials, so results that belong to a single material, such as
// validity and sort order, are stored on the CIGrMaterial instead.
class CIGrShaderBinary : public CIGrMaterialShader {
public:
    CIGrShaderBinary(CIGrMaterialData* data, u32 renderTargetBits, u32 transformCount, const int texTransform[],
                     u32 flags);
    ~CIGrShaderBinary() override;

    u32 GetPassStages(u32 pass, u32 stageCount[], DdiStageDef stages[], u32* lastPass) override;
    u32 GetHeaderValue(u32 index) override;
    u32 IsBinary() const override { return 1; }
    void CompleteMaterial(CIGrMaterial* material) override;

    static bool ShareEqual(const CIGrShaderBinary& a, const CIGrShaderBinary& b);
    u32 ShareHash() const;

    CIGrMaterialData* m_matData;  // one reference
    // Entry i: the caller's transform index for the blob's transform i.
    TArray<int> m_texTransform;
};

TGrShaderTable<CIGrShaderBinary>& BinaryShaders() {
    // A function-local static is built on first use, so the table does not depend on the order in
    // which globals are initialised.
    static TGrShaderTable<CIGrShaderBinary> s_table;
    return s_table;
}

CIGrShaderBinary::CIGrShaderBinary(CIGrMaterialData* data, u32 renderTargetBits, u32 transformCount,
                                   const int texTransform[], u32 flags)
    : m_matData(data) {
    data->AddRef();
    m_flags = flags;
    m_renderTargetBits = renderTargetBits;
    m_texTransform.SetCountExact(transformCount);
    // The range is the highest index plus one: {0, 3, 1} gives 4. Starting at -1 makes an empty
    // table, or one holding nothing but -1, give 0.
    int highest = -1;
    for (u32 i = 0; i < transformCount; ++i) {
        m_texTransform[i] = texTransform[i];
        highest = texTransform[i] > highest ? texTransform[i] : highest;
    }
    m_texTransformRange = (u32)(highest + 1);
}

CIGrShaderBinary::~CIGrShaderBinary() {
    m_matData->Release();
}

// Besides the flags and the data, the render-target bits and the transform
// table: they come from the caller, and a material must not draw with
// another material's.
bool CIGrShaderBinary::ShareEqual(const CIGrShaderBinary& a, const CIGrShaderBinary& b) {
    // The data is compared by pointer, so equal bytes held in two data objects do not match. Flags
    // outside the mask are ignored, and CompleteMaterial therefore compares the full m_flags
    // itself. The count test keeps memcmp away from the pointer of an empty table.
    return (a.m_flags & GR_SHADER_FLAGS_MATERIAL_MASK) == (b.m_flags & GR_SHADER_FLAGS_MATERIAL_MASK) &&
           a.m_matData == b.m_matData && a.m_renderTargetBits == b.m_renderTargetBits &&
           a.m_texTransform.Count() == b.m_texTransform.Count() &&
           (!a.m_texTransform.Count() ||
            !std::memcmp(a.m_texTransform.Ptr(), b.m_texTransform.Ptr(), a.m_texTransform.Count() * sizeof(int)));
}

// May use nothing that ShareEqual ignores, or equal shaders would hash differently and not be
// found; hence the same mask on the flags.
u32 CIGrShaderBinary::ShareHash() const {
    u32 hash = IGrHashMix(m_flags & GR_SHADER_FLAGS_MATERIAL_MASK, IGrHashPointer(m_matData));
    hash = IGrHashMix(hash, m_renderTargetBits);
    for (int entry : m_texTransform)
        hash = IGrHashMix(hash, (u32)entry);
    return hash;
}

// The candidate is built in full first because hashing and comparing read its fields. The caller
// owns one reference to the result: CreateMaterial gives it back, CompleteMaterial hands it to the
// material. The id registered here is what the callback slots look shaders up by.
CIGrShaderBinary* ShaderCreate(CIGrMaterialData* data, u32 renderTargetBits, u32 transformCount,
                               const int texTransform[], u32 flags) {
    auto* candidate = new CIGrShaderBinary(data, renderTargetBits, transformCount, texTransform, flags);
    return IGrShare(BinaryShaders(), candidate, candidate->ShareHash(),
                    [](CIGrShaderBinary* shader) { IGrIdRegister(shader, DDI_ID_SHADER); });
}

// Material flags as binary shader flags; the others are the caller's error.
u32 BinaryShaderFlags(u32 materialFlags) {
    ASSERTMSG(!(materialFlags & BINARY_INVALID_MATERIAL_FLAGS), "!(materialFlags & invalidFlags)");
    // Pairs of a material bit and its shader bit; a material bit not listed is dropped. For
    // example 0x4021 becomes 0x2 | 0x80 | 0x1000 = 0x1082.
    static const u32 kMap[][2] = {{0x1, 0x2}, {0x20, 0x80}, {0x40, 0x100}, {0x80, 0x10}, {0x4000, 0x1000}};
    u32 flags = 0;
    for (const auto& entry : kMap) {
        if (materialFlags & entry[0])
            flags |= entry[1];
    }
    return flags;
}

// The data's file for messages: its name, or kEmbeddedName.
struct MaterialName {
    explicit MaterialName(const CIGrMaterialData* data)
        : file(data->m_file ? data->m_file->m_name : kEmbeddedName), embedded(!data->m_file) {}
    GrTextureFileName file;
    bool embedded;
};

// The layer chunk's texture indices against the material's textures; false
// (logged) when one is out of range.
bool CheckLayerTextures(const CIGrMaterialData* data, u32 textureCount) {
    // Belongs to completion because GetPassStages has no texture count to test against; there it
    // can refuse no more than a negative index.
    GrMatLayers layers;
    const char* error = nullptr;
    if (GrMatReadLayers(data->Blob(), data->BlobBytes(), &layers, &error) <= 0)
        return true;  // no layers, or the passes fall back
    for (u32 layer = 0; layer < layers.count; ++layer) {
        if (layers.flags[layer] & GR_TEXFLAG_TEXTURE_IDENTITY)
            continue;
        const int index = layers.texture[layer];
        // With 3 textures, indices 0 to 2 pass, while -1 and 3 are refused.
        if (index < 0 || (u32)index >= textureCount) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Material layer %u uses texture %d of %u.", layer, index,
                             textureCount);
            return false;
        }
    }
    return true;
}

// Completion steps 2 to 6: false when the material is invalid.
bool CheckHeader(CIGrShaderBinary* shader, const CIGrMaterial* material, GrMatHeader* header) {
    const CIGrMaterialData* data = shader->m_matData;
    u32 chunkBytes = 0;
    // A blob without a header chunk makes the material invalid with no message. This and the next
    // three checks come before the shader is written to, so a malformed header leaves it
    // unchanged.
    const u8* chunk = GrMatFindChunk(data->Blob(), data->BlobBytes(), QMAT_CHUNK_HEADER, &chunkBytes);
    if (!chunk)
        return false;
    if (!GrMatReadHeader(chunk, chunkBytes, header)) {
        LogMsgA(LOG_DEBUG, "Material header chunk of %u bytes too short.", chunkBytes);
        return false;
    }
    if (header->texArrayRange > QMAT_MAX_RANGE) {
        LogMsgA(LOG_DEBUG, "Material texArrayRange %u invalid.", header->texArrayRange);
        return false;
    }
    if (header->texTransformRange > QMAT_MAX_RANGE) {
        LogMsgA(LOG_DEBUG, "Material texTransformRange %u invalid.", header->texTransformRange);
        return false;
    }
    // The values go to the data object, which shaders on the same blob share and where
    // GetHeaderValue reads them. The same blob yields the same values, so completing a second
    // material writes nothing new.
    for (u32 i = 0; i < QMAT_HEADER_VALUES; ++i)
        shader->m_matData->m_headerValues[i] = header->values[i];
    // OR keeps the bits that came from the material flags.
    shader->m_flags |= GrMatHeaderShaderFlags(header->headerFlags);
    shader->m_texArrayRange = header->texArrayRange;

    const CIGrTextureSet* set = material->m_textureSet;
    bool valid = true;
    // Spare textures are logged but accepted, while a shortage makes the material invalid: a
    // header asking for 3 passes with 4 and fails with 2. Checking goes on after a failure so that
    // later mismatches are logged too.
    if (header->textureCount != set->Count()) {
        LogMsgThrottledA(LOG_DEBUG, __FILE__, __LINE__, "Material expected %u textures but got %u.",
                         header->textureCount, set->Count());
        valid = set->Count() >= header->textureCount;
    }
    const MaterialName name(data);
    // A type mismatch is logged without touching valid.
    if (header->texTypes != set->m_cubeBits) {
        if (!name.embedded)
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Material '%S' texture types 0x%x don't match collage 0x%x!",
                             name.file.text, header->texTypes, set->m_cubeBits);
        else
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__,
                             "Embedded material texture types 0x%x don't match collage 0x%x!", header->texTypes,
                             set->m_cubeBits);
    }
    const u32 transforms = shader->m_texTransform.Count();
    // The same rule as for textures: spare transforms pass, too few fail. The && keeps an earlier
    // failure.
    if (transforms != header->texTransformRange) {
        LogMsgThrottledA(LOG_DEBUG, __FILE__, __LINE__, "Material %S expected %u texture transform indices but got %u.",
                         name.file.text, header->texTransformRange, transforms);
        valid = valid && transforms >= header->texTransformRange;
    }
    // Once a count has failed, the layer check and its message are skipped.
    return valid && CheckLayerTextures(data, set->Count());
}

// The blob's transform for a record: -1 stays, else its low byte picks the
// caller's transform. False when it names none.
bool MapTransform(const TArray<int>& table, int stored, int* mapped) {
    // Has to come first: the low byte of -1 is 255, which would be taken for a table index.
    if (stored == -1) {
        *mapped = -1;
        return true;
    }
    // A stored 0x102 picks entry 2. In a table of two entries that is out of range, so the caller
    // gets false and must not use mapped.
    const u32 index = (u32)stored & 0xFF;
    if (index >= table.Count())
        return false;
    *mapped = table[index];
    return true;
}

// Everything a pass request needs of the layers; false (logged) when the
// layer chunk is missing or malformed.
bool ReadLayers(const CIGrMaterialData* data, GrMatLayers* layers) {
    const char* error = nullptr;
    // Tells two failures apart: a negative result is logged with its reason, while 0 returns false
    // without a message.
    const int read = GrMatReadLayers(data->Blob(), data->BlobBytes(), layers, &error);
    if (read < 0)
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Material %S layer chunk invalid: %s",
                         MaterialName(data).file.text, error);
    return read > 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Stage records after splitting

void IGrStageFinishLayers(DdiStageDef records[], u32 count, const int texArray[], const int texTransform[]) {
    // Fills in what splitting left open: the argument bits, the load operations, and the texture
    // array and transform of records with a texture. On entry texLayer must still be a layer
    // number, because it indexes both arrays here.
    for (u32 i = 0; i < count; ++i) {
        DdiStageDef& record = records[i];
        record.program = record.secondProgram = -1;
        record.argBits = 0;
        const bool texture = record.texLayer != -1;
        // Done before the test for pass records, so that those without a texture get these values
        // too.
        if (!texture) {
            record.texArray = INT_MAX;
            record.texTransform = -1;
        }
        // alphaOp doubles as the mark of a pass record. Such a record takes no arguments and keeps
        // argBits at 0.
        if (record.alphaOp == GR_STAGE_PASS_RECORD)
            continue;
        const u32 flags = (u32)record.texFlags;
        const bool first = i == 0;
        u32 argBits = 0;
        if (texture) {
            // Example with alpha in use: a first record with a texture, diffuse colour and
            // constant alpha collects 0x1 | 0x400 and then 0x2 | 0x200, which is 0x603. A later
            // texture record gets 0x3 whatever its argument flags say.
            argBits = 0x1;
            // The first record has no earlier result to combine with, so without a colour argument
            // its operation becomes a plain load. The alpha branch below follows the same pattern.
            if (first) {
                if (flags & GR_TEXFLAG_ARG_DIFFUSE_COLOR)
                    argBits |= 0x400;
                else if (flags & (GR_TEXFLAG_ARG_CONSTANT_COLOR | GR_TEXFLAG_DXTL))
                    argBits |= 0x100;
                else
                    record.colorOp = GR_TEXOP_LOAD;
            }
        } else if (flags & GR_TEXFLAG_ARG_DIFFUSE_COLOR) {
            argBits = 0x10;
        } else if (flags & GR_TEXFLAG_ARG_CONSTANT_COLOR) {
            argBits = 0x4;
        } else {
            record.colorOp = GR_TEXOP_FIRST_EFFECT;
        }
        // A record whose alphaOp is already GR_TEXOP_FIRST_EFFECT gets no alpha bits. One with
        // neither a texture nor an alpha argument is put into that state below.
        if (record.alphaOp != GR_TEXOP_FIRST_EFFECT) {
            if (texture) {
                argBits |= 0x2;
                if (first) {
                    if (flags & GR_TEXFLAG_ARG_DIFFUSE_ALPHA)
                        argBits |= 0x800;
                    else if (flags & GR_TEXFLAG_ARG_CONSTANT_ALPHA)
                        argBits |= 0x200;
                    else
                        record.alphaOp = GR_TEXOP_LOAD;
                }
            } else if (flags & GR_TEXFLAG_ARG_DIFFUSE_ALPHA) {
                argBits |= 0x20;
            } else if (flags & GR_TEXFLAG_ARG_CONSTANT_ALPHA) {
                argBits |= 0x8;
            } else {
                record.alphaOp = GR_TEXOP_FIRST_EFFECT;
            }
        }
        record.argBits = (i32)argBits;
        if (texture) {
            record.texArray = texArray[record.texLayer];
            record.texTransform = texTransform[record.texLayer];
        }
    }
}

// ---------------------------------------------------------------------------
// The binary shader

u32 CIGrShaderBinary::GetHeaderValue(u32 index) {
    ASSERT(index < QMAT_HEADER_VALUES);
    // Comes before each use of the data in this shader, because a material made from a file exists
    // before its file is loaded.
    IGrMaterialDataEnsure(m_matData);
    return m_matData->m_headerValues[index];
}

// Returns 1 when the pass was built and 0 when the layers cannot be used. On 0 lastPass is not
// written, while stageCount and stages may already hold partial results, so a caller has to go by
// the return value.
u32 CIGrShaderBinary::GetPassStages(u32 pass, u32 stageCount[], DdiStageDef stages[], u32* lastPass) {
    IGrMaterialDataEnsure(m_matData);
    GrMatLayers layers;
    if (!ReadLayers(m_matData, &layers))
        return 0;
    int done = 0;
    GrStageBuildPass(layers.count, layers.op, layers.flags, pass, stageCount, stages, &done);
    const u32 count = stageCount[pass];
    // The records name layers; they take the blob's texture index and the
    // caller's transform of the layer.
    int texTransform[QMAT_MAX_LAYERS] = {};
    // Checks the layers this pass uses before the records are finished. A bad transform on a layer
    // of another pass does not fail this one.
    for (u32 i = 0; i < count; ++i) {
        const int layer = stages[i].texLayer;
        if (stages[i].alphaOp == GR_STAGE_PASS_RECORD || layer == -1)
            continue;
        // The tests run in this order for a reason: layer is bounded before it indexes the arrays,
        // and the message below repeats that bound for its own reads.
        if (layer < 0 || (u32)layer >= layers.count || layers.texture[layer] < 0 ||
            !MapTransform(m_texTransform, layers.texTransform[layer], &texTransform[layer])) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Material layer %d texture %d or transform %d invalid.",
                             layer, layer >= 0 && (u32)layer < layers.count ? layers.texture[layer] : -1,
                             layer >= 0 && (u32)layer < layers.count ? layers.texTransform[layer] : -1);
            return 0;
        }
    }
    // Must run before the loop below, which overwrites the layer numbers in texLayer with texture
    // indices. If layer 2 uses texture 0, its array and transform are looked up under 2 and then
    // texLayer becomes 0.
    IGrStageFinishLayers(stages, count, layers.texArray, texTransform);
    for (u32 i = 0; i < count; ++i) {
        if (stages[i].alphaOp != GR_STAGE_PASS_RECORD && stages[i].texLayer != -1)
            stages[i].texLayer = layers.texture[stages[i].texLayer];
    }
    *lastPass = done ? 1 : 0;
    return 1;
}

void CIGrShaderBinary::CompleteMaterial(CIGrMaterial* material) {
    ASSERTMSG(material->m_shader->IsBinary(), "m_shader->IsBinary()");
    // The header is read from the blob next, so the data has to be ready here.
    IGrMaterialDataEnsure(m_matData);
    GrMatHeader header;
    material->m_valid = CheckHeader(this, material, &header);
    // Set for an invalid material as well: it says that the check was done, not that it passed.
    material->m_resolved = true;
    if (!material->m_valid)
        return;
    material->m_sortOrder = GrMatSortOrder(header.sortCode);
    const u32 flags = BinaryShaderFlags(material->m_flags);
    // CheckHeader has just added the header's flags to m_flags, so equality means this shader
    // carries exactly the flags this material needs. Otherwise the material gets a shader made for
    // its own flags.
    if (m_flags == (flags | GrMatHeaderShaderFlags(header.headerFlags)))
        return;
    CIGrShaderBinary* shader =
        ShaderCreate(m_matData, m_renderTargetBits, m_texTransform.Count(), m_texTransform.Ptr(), flags);
    // CheckHeader wrote its results to the old shader, so they are applied again to the one from
    // the table.
    shader->m_flags |= GrMatHeaderShaderFlags(header.headerFlags);
    shader->m_texArrayRange = header.texArrayRange;
    // This may drop the last reference to the shader whose method is running, so no member is used
    // after it. The new shader has its own reference to the data by then.
    IGrObjectRelease(material->m_shader);
    material->m_shader = shader;
}

// ---------------------------------------------------------------------------
// Creation

namespace {

// The shared binary material on the data, with a new handle.
HGrMaterial CreateMaterial(CIGrMaterialData* data, u32 textureCount, const HGrTexture texture[],
                           u32 texTransformCount, const int texTransform[], u32 flags, bool complete) {
    TArray<CIGrTexture*> textures;
    textures.SetCountExact(textureCount);
    u32 renderTargetBits = 0;
    for (u32 i = 0; i < textureCount; ++i) {
        textures[i] = IGrTextureResolve(texture[i], "tex");
        // The mask has 32 bits, so textures from index 32 on leave no bit, and the test keeps the
        // shift defined.
        if (i < 32 && textures[i]->m_data->IsRenderTarget())
            renderTargetBits |= 1u << i;
    }
    CIGrTextureSet* set = IGrTextureSetCreate(textureCount, textures.Ptr());
    CIGrShaderBinary* shader =
        ShaderCreate(data, renderTargetBits, texTransformCount, texTransform, BinaryShaderFlags(flags));
    CIGrMaterial* material = IGrMaterialCreateBinaryObject(set, shader, flags);
    // The material refers to the shader and the set itself, so the references from creating them
    // are given back.
    IGrObjectRelease(shader);
    IGrObjectRelease(set);
    // A shared material may have been completed before. Completion can replace m_shader, so the
    // local shader pointer must not be used after this.
    if (complete && !material->m_resolved)
        material->m_shader->CompleteMaterial(material);
    // The handle is made while the local reference still holds the material; releasing first could
    // destroy it.
    HGrMaterial handle = IGrMaterialMakeHandle(material);
    IGrMaterialRelease(material);
    return handle;
}

}  // namespace

HGrMaterial GrMaterialCreateFromFile(const wchar* filename, u32 textureCount, const HGrTexture texture[],
                                     u32 texTransformCount, const int texTransform[], u32 flags) {
    ASSERT(PropIsInteractive());
    ASSERTMSG(filename, "filename");
    ASSERTMSG(!textureCount || texture, "!textureCount || texture");
    ASSERTMSG(!texTransformCount || texTransform, "!texTransformCount || texTransform");
    CIGrMaterialFile* file = IGrMaterialFileFind(filename);
    CIGrMaterialFile* added = nullptr;
    CIGrMaterialData* data;
    // A name already known shares the data object of its file entry, so materials made from one
    // file use one blob.
    if (file) {
        data = file->m_data;
    } else {
        data = new CIGrMaterialData;
        added = IGrMaterialFileAdd(filename, data);
    }
    // The shader holds the data from here on.
    HGrMaterial handle = CreateMaterial(data, textureCount, texture, texTransformCount, texTransform, flags, false);
    if (added) {
        // Loading starts after the material exists, which is why completion was not requested
        // above. On success m_file gives messages the file's name. On failure the new entry is
        // deleted, yet the caller still gets the handle.
        if (IGrMaterialFileLoadStep(added, 0)) {
            ASSERTMSG(!data->m_file, "!m_file");
            data->m_file = added;
        } else {
            delete added;
        }
    }
    return handle;
}

// The bytes are at hand, so the blob is checked before this returns. A blob that does not fit
// still yields a handle, and the material behind it is marked invalid.
HGrMaterial GrMaterialCreateFromData(u32 bytes, const void* data, u32 textureCount, const HGrTexture texture[],
                                     u32 texTransformCount, const int texTransform[], u32 flags) {
    ASSERT(PropIsInteractive());
    ASSERTMSG(bytes && data, "bytes && data");
    ASSERTMSG(!textureCount || texture, "!textureCount || texture");
    CIGrMaterialData* matData = IGrMaterialDataCreate(data, bytes);
    HGrMaterial handle =
        CreateMaterial(matData, textureCount, texture, texTransformCount, texTransform, flags, true);
    // The shader took its own reference in CreateMaterial, so the one from creating the data can
    // go.
    matData->Release();
    return handle;
}

// ---------------------------------------------------------------------------
// Callback slots 26 and 29

const void* DdiMaterialGetChunk(u32 shaderId, u32 tag, u32* shaderFlags, u32* renderTargetBits, u32* transformCount,
                                const int** transformTable) {
    // The transform table and the returned chunk belong to the shader and its blob, so they are
    // good for as long as the shader lives. The result is null when the blob has no chunk with
    // this tag, and the chunk's size is not reported.
    auto* shader = static_cast<CIGrMaterialShader*>(IGrIdDeref(DDI_ID_SHADER, shaderId));
    ASSERTMSG(shader->IsBinary(), "shader->IsBinary()");
    auto* binary = static_cast<CIGrShaderBinary*>(shader);
    IGrMaterialDataEnsure(binary->m_matData);
    *shaderFlags = binary->m_flags;
    *renderTargetBits = binary->m_renderTargetBits;
    *transformCount = binary->m_texTransform.Count();
    *transformTable = binary->m_texTransform.Ptr();
    return GrMatFindChunk(binary->m_matData->Blob(), binary->m_matData->BlobBytes(), tag, nullptr);
}

// Takes the id of another kind of material shader too, so it can be asked before
// DdiMaterialGetChunk, which requires a binary one.
u32 DdiMaterialIsBinary(u32 shaderId) {
    return static_cast<CIGrMaterialShader*>(IGrIdDeref(DDI_ID_SHADER, shaderId))->IsBinary();
}
