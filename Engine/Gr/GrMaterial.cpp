// Material objects: a texture set and a shader bound with material flags and
// a sort order, shared by content; the creation calls that build all three,
// and what draws and the device ask of a material.
#include "Engine/Gr/Private/GrMaterial.h"

#include "Engine/Gr/GrScene.h"

namespace {

using MaterialTable = TGrShareTable<CIGrMaterial, CIGrMaterial>;

MaterialTable& Materials() {
    static MaterialTable s_table;
    return s_table;
}

// Binary materials change sort order and shader when completed, so they are
// kept apart from the others.
MaterialTable& BinaryMaterials() {
    static MaterialTable s_table;
    return s_table;
}

// The range 12 to 14 holds the orders that ResolveSortOrder picks for the stencil flags.
bool IsOpaqueSortOrder(u32 sortOrder) {
    return (sortOrder >= 1 && sortOrder <= 3) || (sortOrder >= 12 && sortOrder <= 14);
}

// Works in two steps: replace the default, then correct an order that does not suit the shader. An
// opaque material with the default and no stencil flag gets 2, while a translucent one that asks
// for 2 is logged and gets 11.
u32 ResolveSortOrder(u32 sortOrder, u32 flags, bool translucent) {
    ASSERTMSG(sortOrder < GR_SORTS, "sortOrder < GR_SORTS");
    if (sortOrder == GR_SORT_DEFAULT) {
        // The tests run in order of precedence: with both the increment and the test flag set, the
        // result is 12, not 14.
        if (flags & GR_MATERIAL_STENCIL_INCREMENT)
            sortOrder = 12;
        else if (flags & GR_MATERIAL_STENCIL_DECREMENT)
            sortOrder = 13;
        else if (flags & GR_MATERIAL_STENCIL_TEST)
            sortOrder = 14;
        else
            sortOrder = translucent ? 11 : 2;
    }
    // Translucent materials are refused just 1 to 3, so the stencil orders 12 to 14 pass for them
    // too. Opaque ones must lie in one of the two opaque ranges.
    if (translucent && sortOrder >= 1 && sortOrder <= 3) {
        LogMsgA(LOG_ERROR, "Sort order %u not valid for translucent material", sortOrder);
        sortOrder = 11;
    } else if (!translucent && !IsOpaqueSortOrder(sortOrder)) {
        LogMsgA(LOG_ERROR, "Sort order %u not valid for opaque material", sortOrder);
        sortOrder = 2;
    }
    return sortOrder;
}

u32 RenderTargetBit(const CIGrTexture* texture, u32 index) {
    // The index test comes first because shifting a 32-bit value by 32 or more is undefined. A
    // null texture yields 0 and is not dereferenced.
    return index < 32 && texture && texture->m_data->IsRenderTarget() ? 1u << index : 0;
}

// Steps shared by GrMaterialCreate and IGrMaterialCreate once the textures are objects.
CIGrMaterial* CreateLayered(u32 layerCount, CIGrTexture* const textures[], const u32 texOps[], const u32 texFlags[],
                            const int texArray[], const int texTransform[], u32 flags, u32 sortOrder) {
    ASSERT(PropIsInteractive());
    u32 renderTargetBits = 0;
    // The bits are gathered before the shader is created, since they are one of its creation
    // arguments.
    for (u32 layer = 0; layer < layerCount; ++layer)
        renderTargetBits |= RenderTargetBit(textures[layer], layer);
    CIGrTextureSet* set = IGrTextureSetCreate(layerCount, textures);
    CIGrMaterialShader* shader =
        IGrShaderLayersCreate(layerCount, texOps, texFlags, texArray, texTransform,
                              IGrMaterialShaderFlags(flags, sortOrder), renderTargetBits);
    // The sort order goes in as the caller gave it, because IGrMaterialCreateObject settles it
    // once the shader can say whether it is translucent.
    CIGrMaterial* material = IGrMaterialCreateObject(set, shader, flags, sortOrder);
    // The material holds its own references to the shader and the set from its constructor, so the
    // two creation references end here. Released before the material exists, either object could
    // be deleted while still needed.
    IGrObjectRelease(shader);
    IGrObjectRelease(set);
    return material;
}

// The handle takes over the creation's reference.
HGrMaterial HandOver(CIGrMaterial* material) {
    // The handle has to exist before the release, or a material with no other holder would be
    // deleted first.
    HGrMaterial handle = IGrMaterialMakeHandle(material);
    IGrMaterialRelease(material);
    return handle;
}

}  // namespace

// ---------------------------------------------------------------------------
// Material objects

CIGrMaterial::CIGrMaterial(CIGrTextureSet* textureSet, CIGrMaterialShader* shader, u32 flags, u32 sortOrder)
    : m_textureSet(textureSet), m_flags(flags), m_resolved(!shader->IsBinary()), m_shader(shader),
      m_sortOrder(sortOrder) {
    // These references belong to the material and are matched by the destructor, so callers may
    // drop theirs afterwards. A material with a binary shader starts unresolved, and the queries
    // below complete it when they first need its shader data.
    IGrObjectAddRef(textureSet);
    IGrObjectAddRef(shader);
}

CIGrMaterial::~CIGrMaterial() {
    IGrObjectRelease(m_textureSet);
    IGrObjectRelease(m_shader);
}

// Set and shader are compared by pointer, which is enough because texture sets are shared by
// content themselves. For a binary shader the sort order is ignored, since completion can change
// it.
bool CIGrMaterial::ShareEqual(const CIGrMaterial& a, const CIGrMaterial& b) {
    return a.m_textureSet == b.m_textureSet && a.m_shader == b.m_shader && a.m_flags == b.m_flags &&
           (a.m_sortOrder == b.m_sortOrder || a.m_shader->IsBinary());
}

// The sort order is left out because ShareEqual may ignore it, and materials that count as equal
// must hash alike. Two materials that differ only in sort order share a hash and are told apart by
// ShareEqual.
u32 CIGrMaterial::ShareHash() const {
    return IGrHashPointer(m_textureSet) ^ m_flags ^ IGrHashPointer(m_shader);
}

CIGrMaterial* IGrMaterialCreateObject(CIGrTextureSet* textureSet, CIGrMaterialShader* shader, u32 flags,
                                      u32 sortOrder) {
    // The sort order must be resolved while the stencil flags are still present. With
    // GR_MATERIAL_STENCIL_INCREMENT and the default order this gives 12, and the flag itself is
    // then dropped unless the shader has GR_SHADER_TRANSLUCENT_MIXED. Stripped first, the same
    // material would end up at 2 or 11.
    sortOrder = ResolveSortOrder(sortOrder, flags, shader->IsTranslucent());
    if (!(shader->m_flags & GR_SHADER_TRANSLUCENT_MIXED))
        flags &= ~(u32)GR_MATERIAL_STENCIL_FLAGS;
    auto* candidate = new CIGrMaterial(textureSet, shader, flags, sortOrder);
    return IGrShare(Materials(), candidate, candidate->ShareHash(), [](CIGrMaterial*) {});
}

// Skips ResolveSortOrder and the stripping of stencil flags: the material starts at sort order 2
// with its flags as given, and keeps that order until completion changes it.
CIGrMaterial* IGrMaterialCreateBinaryObject(CIGrTextureSet* textureSet, CIGrMaterialShader* shader, u32 flags) {
    ASSERTMSG(shader->IsBinary(), "shader->IsBinary()");
    auto* candidate = new CIGrMaterial(textureSet, shader, flags, 2);
    return IGrShare(BinaryMaterials(), candidate, candidate->ShareHash(), [](CIGrMaterial*) {});
}

void IGrMaterialAddRef(CIGrMaterial* material) {
    IGrObjectAddRef(material);
}

void IGrMaterialRelease(CIGrMaterial* material) {
    IGrObjectRelease(material);
}

HGrMaterial IGrMaterialMakeHandle(CIGrMaterial* material) {
    // The key given here is the one IGrMaterialResolve and GrMaterialIsReady pass to get the
    // object back.
    return HandleCreate(material, "HGrMaterial", GR_KEY_MATERIAL, nullptr, nullptr);
}

// Adds no reference, so a caller that keeps the pointer beyond the life of the handle must call
// IGrMaterialAddRef.
CIGrMaterial* IGrMaterialResolve(HGrMaterial material) {
    auto* ptr = static_cast<CIGrMaterial*>(HandleGetObject(material, GR_KEY_MATERIAL));
    ASSERT(ptr);
    return ptr;
}

// ---------------------------------------------------------------------------
// Creation calls

CIGrMaterial* IGrMaterialCreate(u32 layerCount, CIGrTexture* const textures[], const u32 texOps[],
                                const u32 texFlags[], const int texArray[], const int texTransform[], u32 flags,
                                u32 sortOrder) {
    // The caller receives the creation's reference itself, without a handle, and ends it with
    // IGrMaterialRelease. Layers under a later load are not trimmed on this path, unlike in
    // GrMaterialCreate.
    return CreateLayered(layerCount, textures, texOps, texFlags, texArray, texTransform, flags, sortOrder);
}

HGrMaterial GrMaterialCreate(u32 layerCount, const HGrTexture textures[], const u32 texOps[], const u32 texFlags[],
                             const int texArray[], const int texTransform[], u32 flags, u32 sortOrder) {
    ASSERT(PropIsInteractive());
    ASSERTMSG(layerCount, "layerCount");
    ASSERTMSG(textures, "texture");
    ASSERTMSG(texOps, "texOp");
    ASSERTMSG(sortOrder < GR_SORTS, "sortOrder < GR_SORTS");
    for (u32 layer = 0; layer < layerCount; ++layer)
        ASSERTMSG(texOps[layer] < GR_TEXOP_FIRST_EFFECT, "texOp[layer] < GR_TEXOP_FIRST_EFFECT");
    // Whatever lies under the last load is covered by it.
    u32 first = 0;
    // Searches from the top layer down to layer 1; layer 0 needs no test because first is already
    // 0. With the operations load, blend, load, blend the search stops at layer 2, so first is 2
    // and two layers remain.
    for (u32 layer = layerCount; layer-- > 1;) {
        if (texOps[layer] == GR_TEXOP_LOAD) {
            first = layer;
            break;
        }
    }
    const u32 count = layerCount - first;
    TArray<CIGrTexture*> objects;
    objects.SetCountExact(count);
    // Only the layers that remain are resolved, so the handles of covered layers are not looked
    // at.
    for (u32 layer = count; layer-- > 0;)
        objects[layer] = IGrTextureResolve(textures[first + layer], "tex");
    // Every per-layer array is moved by the same amount to stay in step with the textures. A null
    // array must stay null, because adding first to it would make it look present.
    return HandOver(CreateLayered(count, objects.Ptr(), texOps + first, texFlags ? texFlags + first : nullptr,
                                  texArray ? texArray + first : nullptr,
                                  texTransform ? texTransform + first : nullptr, flags, sortOrder));
}

HGrMaterial GrMaterialCreatePasses(u32 passCount, const int bufferOp[], const unsigned stageCount[],
                                   u32 stageTotalCount, const unsigned texArg[], const HGrTexture texture[],
                                   const int texColorOp[], const int texAlphaOp[], const unsigned texFlags[],
                                   const int texArray[], const int texTransform[], u32 flags, u32 sortOrder) {
    ASSERT(PropIsInteractive());
    ASSERTMSG(passCount, "passCount");
    ASSERTMSG(bufferOp, "bufferOp");
    ASSERTMSG(stageCount, "stageCount");
    ASSERTMSG(stageTotalCount, "stageTotalCount");
    ASSERTMSG(texture, "texture");
    ASSERTMSG(texColorOp, "texColorOp");
    ASSERTMSG(texAlphaOp, "texAlphaOp");
    ASSERT(texArg);
    for (u32 stage = 0; stage < stageTotalCount; ++stage) {
        // The cast turns a negative operation into a large number, so one comparison refuses both
        // ends: -1 becomes 0xFFFFFFFF.
        ASSERTMSG((u32)texColorOp[stage] < GR_TEXOPS, "texColorOp[stage] < GR_TEXOPS");
        ASSERTMSG((u32)texAlphaOp[stage] < GR_TEXOPS, "texAlphaOp[stage] < GR_TEXOPS");
    }
    // Stages without a texture take no place in the texture set.
    TGrowArray<CIGrTexture*> objects;
    TArray<int> texLayer;
    texLayer.SetCountExact(stageTotalCount);
    u32 renderTargetBits = 0;
    u32 setCount = 0;
    for (u32 stage = 0; stage < stageTotalCount; ++stage) {
        // Maps each stage to its place in the texture set, or to -1 when it has no texture.
        // Textures A, null, B give 0, -1, 1 and a set of two.
        texLayer[stage] = -1;
        if (!texture[stage])
            continue;
        CIGrTexture* object = IGrTextureResolve(texture[stage], "tex");
        // The bit follows the place in the set, not the stage, so this must use setCount before
        // the next line raises it. In the example above, B at stage 2 is tested as bit 1.
        renderTargetBits |= RenderTargetBit(object, setCount);
        texLayer[stage] = (int)setCount++;
        objects.Add(object);
    }
    CIGrTextureSet* set = IGrTextureSetCreate(setCount, objects.Ptr());
    CIGrMaterialShader* shader =
        IGrShaderPassesCreate(passCount, bufferOp, stageCount, texArg, texLayer.Ptr(), texColorOp, texAlphaOp,
                              texFlags, texArray, texTransform, IGrMaterialShaderFlags(flags, sortOrder),
                              renderTargetBits);
    // The set and the shader are released only after the material has taken its references, and
    // HandOver then exchanges the material's creation reference for the handle.
    CIGrMaterial* material = IGrMaterialCreateObject(set, shader, flags, sortOrder);
    IGrObjectRelease(shader);
    IGrObjectRelease(set);
    return HandOver(material);
}

HGrMaterial GrMaterialCreateWithProgram(u32 passCount, const HGrMaterialProgram pixelProgram[],
                                        const HGrMaterialProgram secondProgram[], const unsigned textureCount[],
                                        const HGrTexture texture[], const unsigned texFlags[], const int texArray[],
                                        const int texTransform[], const int frameBlend[], u32 flags, u32 sortOrder) {
    ASSERT(PropIsInteractive());
    ASSERTMSG(pixelProgram, "pixelProgram");
    ASSERTMSG(textureCount, "textureCount");
    ASSERTMSG(texture, "texture");
    ASSERTMSG(frameBlend, "frameBlend");
    // Summed in 64 bits so that large counts cannot wrap round and pass the limit below. The limit
    // also keeps the later casts to u32 exact.
    u64 total = 0;
    for (u32 pass = 0; pass < passCount; ++pass)
        total += textureCount[pass];
    ASSERT(total < 0x10000000);
    TArray<CIGrTexture*> objects;
    objects.SetCountExact((u32)total);
    u32 renderTargetBits = 0;
    for (u32 layer = 0; layer < (u32)total; ++layer) {
        // A null texture is refused by the texture set.
        objects[layer] = static_cast<CIGrTexture*>(HandleGetObject(texture[layer], GR_KEY_TEXTURE));
        renderTargetBits |= RenderTargetBit(objects[layer], layer);
    }
    // One array holds both program lists: the pixel programs first, the second programs from
    // passCount on. With two passes, slots 0 and 1 are pixel programs and slots 2 and 3 second
    // programs. A pass without a second program has null there.
    TArray<CIGrMaterialProgram*> programs;
    programs.SetCountExact(passCount * 2);
    for (u32 pass = 0; pass < passCount; ++pass) {
        programs[pass] = IGrMaterialProgramResolve(pixelProgram[pass]);
        programs[passCount + pass] = secondProgram && secondProgram[pass]
                                         ? IGrMaterialProgramResolve(secondProgram[pass])
                                         : nullptr;
    }
    CIGrTextureSet* set = IGrTextureSetCreate((u32)total, objects.Ptr());
    CIGrMaterialShader* shader = IGrShaderProgramCreate(
        passCount, programs.Ptr(), programs.Ptr() + passCount, textureCount, texFlags, texArray, texTransform,
        frameBlend, IGrMaterialShaderFlags(flags, sortOrder), renderTargetBits);
    CIGrMaterial* material = IGrMaterialCreateObject(set, shader, flags, sortOrder);
    IGrObjectRelease(shader);
    IGrObjectRelease(set);
    return HandOver(material);
}

// The top byte of the colour decides the operation: 0xFF204060 is opaque and loads, while
// 0x80204060 blends with what lies below.
HGrMaterial GrMaterialCreateColor(const u32* argbColor, u32 materialFlags, u32 textureFlags) {
    HGrTexture texture = GrTextureCreateColorEx(argbColor, textureFlags);
    const u32 texOp = (*argbColor >> 24) == 0xFF ? GR_TEXOP_LOAD : GR_TEXOP_BLEND;
    HGrMaterial material = GrMaterialCreate(1, &texture, &texOp, nullptr, nullptr, nullptr, materialFlags, 0);
    // The texture set inside the material holds its own reference to the texture, so the local
    // handle can go.
    HandleClose(texture);
    return material;
}

HGrMaterial GrMaterialCreateColorDefault(const u32* argbColor) {
    return GrMaterialCreateColor(argbColor, 0, 0);
}

// ---------------------------------------------------------------------------
// Queries

void IGrMaterialGetDrawInfo(CIGrMaterial* material, u32* shaderId, u32* shaderFlags, u32* textureSetId,
                            u32* materialFlags, u32* sortOrder) {
    // Completion comes before any value is read, because it can change the shader and the sort
    // order returned below.
    if (!material->m_resolved)
        material->m_shader->CompleteMaterial(material);
    ASSERTMSG(material->m_sortOrder != GR_SORT_DEFAULT, "m_sortOrder != GR_SORT_DEFAULT");
    ASSERTMSG(material->m_shader, "m_shader");
    *shaderId = material->m_shader->GetId();
    *shaderFlags = material->m_shader->m_flags;
    *textureSetId = material->m_textureSet->GetId();
    *materialFlags = material->m_flags;
    *sortOrder = material->m_sortOrder;
}

u32 IGrMaterialGetTexArrayRange(CIGrMaterial* material) {
    if (!material->m_resolved)
        material->m_shader->CompleteMaterial(material);
    // The shader pointer is read again after completion, which may have replaced it.
    return material->m_shader->m_texArrayRange;
}

u32 IGrMaterialGetTexTransformRange(CIGrMaterial* material) {
    if (!material->m_resolved)
        material->m_shader->CompleteMaterial(material);
    return material->m_shader->m_texTransformRange;
}

u32 IGrMaterialIsValid(const CIGrMaterial* material) {
    return material->m_valid ? 1 : 0;
}

// Tests in order: an invalid material is never ready, and one without
// GR_MATERIAL_WAIT_FOR_TEXTURES is ready at once, even if unresolved. With that flag it must be
// resolved and have all its textures ready. This call does not complete the material itself.
u32 IGrMaterialIsReady(CIGrMaterial* material) {
    if (!material->m_valid)
        return 0;
    if (!(material->m_flags & GR_MATERIAL_WAIT_FOR_TEXTURES))
        return 1;
    if (!material->m_resolved)
        return 0;
    CIGrTextureSet* set = material->m_textureSet;
    // The flag lives on the set, so materials that share the set also share the answer. Only a
    // positive result is kept; while one texture is missing, each call walks the list again.
    if (set->m_ready)
        return 1;
    for (const CIGrTexture* texture : set->m_texture)
        if (!IGrTextureIsReady(texture))
            return 0;
    set->m_ready = true;
    return 1;
}

int GrMaterialIsReady(HGrMaterial material) {
    auto* ptr = static_cast<CIGrMaterial*>(HandleGetObject(material, GR_KEY_MATERIAL));
    ASSERT(ptr);
    return (int)IGrMaterialIsReady(ptr);
}

void IGrMaterialAddDepth(CIGrMaterial* material, u32 deviceId, u32 headerIndex, float depth) {
    ASSERTMSG(depth >= 0, "depth >= 0");
    CIGrTextureSet* set = material->m_textureSet;
    // Fetched through GetIds so that a texture whose id changed is marked under its present id.
    const u32* ids = set->GetIds();
    // The preload record takes whole depths; deeper than it counts is as deep.
    const i32 wholeDepth = depth < 2147483520.0f ? (i32)depth : 0x7FFFFF80;
    // The cutoff 2147483520, or 0x7FFFFF80, is the largest float below 2 to the power 31, so the
    // cast above cannot overflow. A depth of 3.7 is passed as 3.
    GrIdMarkPreload(deviceId, set->Count(), ids, material->m_shader->GetHeaderValue(headerIndex), wholeDepth);
}

bool IGrMaterialGetReadyShader(HGrMaterial material, u32* shaderId) {
    CIGrMaterial* ptr = IGrMaterialResolve(material);
    // A material that is not ready returns here with shaderId untouched.
    if (!IGrMaterialIsReady(ptr))
        return false;
    u32 shaderFlags, textureSetId, materialFlags, sortOrder;
    IGrMaterialGetDrawInfo(ptr, shaderId, &shaderFlags, &textureSetId, &materialFlags, &sortOrder);
    // Validity is asked again because an unresolved material can pass the ready test and be
    // completed by the call above. On a false result here shaderId has already been written.
    return IGrMaterialIsValid(ptr) != 0;
}
