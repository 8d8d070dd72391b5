// Textures and material sets of the model geometries. A set holds one
// graphics material per material index for one key, one set of blit textures
// and one set of creation flags; instances of a geometry share equal sets,
// and a set nobody uses stays cached for ten seconds of model time.
#include "Engine/Model/Private/MdlTex.h"

#include "Base/Os/OsErr.h"
#include "Base/Os/OsPath.h"
#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Model/Private/MdlBuild.h"
#include "Engine/Model/Private/MdlDebug.h"
#include "Engine/Model/Private/MdlModel.h"
#include "Engine/Model/Private/MdlShared.h"
#include "Engine/Model/Qmet/Qmet.h"

// A set sits on its geometry's list from the time it is built until DestroySet, and also on the
// global unused list while nobody holds it. It owns one reference to each material in mtls. The
// blit texture handles are plain copies, used for building and for matching, and are not closed
// with the set.
struct MtlSet {
    CModelGeometry* geom = nullptr;
    MtlSet* geomNext = nullptr;
    MtlSet* geomPrev = nullptr;
    MtlSet* unusedNext = nullptr;
    MtlSet* unusedPrev = nullptr;
    // Membership is kept as a flag because the links cannot show it: a set that is alone on the
    // unused list has null in both unusedNext and unusedPrev, just like one that is not on it.
    bool unused = false;
    u32 key = 0;
    HGrTexture blitTexs[MODEL_NUM_TEX_BLITIDS] = {};
    // Part of the match in MtlSetGet, so two instances whose flags give different creation flags
    // get different sets even when key and textures agree.
    u32 creationFlags = 0;
    // Bits that MtlSetGet adds to an instance's flags when it takes the set and clears when it
    // swaps the set for another.
    u32 setFlags = 0;
    // Layered materials come first and binary ones after them: with 3 layered and 2 binary
    // materials the count is 5, and binary material 1 is index 4.
    u32 mtlCount = 0;
    TArray<HGrMaterial> mtls;
    // constStart and constEnd bound a half-open range of constIndices for each material; equal
    // values mean that the material has no constants there.
    TArray<u32> constStart;
    TArray<u32> constEnd;
    // Points into the effects table's data and is not owned. Null where the material has no effect
    // record, which is how MdlTexSubmodelConstants knows to pass over it.
    TArray<const u8*> effectEntry;
    const u8* effectData = nullptr;
    TGrowArray<u32> constIndices;
    u32 refCount = 0;
    // Clock value at the last release to zero references; it has a meaning only while the set is
    // on the unused list.
    i32 releaseTime = 0;
};

namespace {

constexpr u32 kBuiltinColors[MDL_TEX_BUILTIN_TEXTURES] = {
    0x00000000, 0xFFA0A0A0, 0xFFC8C8C8, 0xFF300000, 0xFFFF0000, 0xFF003000,
    0xFF00FF00, 0xFFFFFFFF, 0x99000000, 0x60FF0000, 0x6000FF00, 0x600000FF,
};
// The values index s_materials. There is no M4, so M5 is 4, M7 is 6 and M_ERROR is 7.
// MdlTexDebugMaterial hands out the entries up to M7 by number, so new entries belong after them.
enum : u32 { M0, M1, M2, M3, M5, M6, M7, M_ERROR, M_FLAT, M_COUNT };

bool s_texInitialized = false;
HGrTexture s_textures[MDL_TEX_BUILTIN_TEXTURES];
HGrMaterial s_materials[M_COUNT];
u32 s_textureLevel = 0;
// A counter and not a switch, so that nested requests through ModelForceMaterialLoad hold until
// the last one is taken back.
i32 s_forceLoad = 0;
i32 s_setClock = 0;
// Ordered by release time, oldest at the head: sets join at the tail with the current clock, which
// lets MdlTexUpdate stop at the first set that is still too young.
MtlSet* s_unusedHead = nullptr;
MtlSet* s_unusedTail = nullptr;

// Reads s_textures, so the built-in textures must exist before this is called.
HGrMaterial OneLayer(u32 texture, u32 texOp, u32 layerFlags, u32 flags) {
    MdlTexRecipe recipe;
    recipe.kind = MDL_RECIPE_LAYERS;
    recipe.stages.count = 1;
    recipe.stages.textures[0] = s_textures[texture];
    recipe.stages.texOps[0] = texOp;
    recipe.stages.flags[0] = layerFlags;
    recipe.flags = flags;
    return MdlTexRecipeCreate(&recipe, 1);
}

// Runs on the first MtlSetGet and not at startup. The flag is cleared again by DestroyBuiltins, so
// a later MtlSetGet can create everything anew.
void CreateBuiltins() {
    ASSERTMSG(!s_texInitialized, "!s_texInitialized");
    s_texInitialized = true;
    for (u32 i = 0; i < MDL_TEX_BUILTIN_TEXTURES; ++i)
        s_textures[i] = GrTextureCreateColor(&kBuiltinColors[i]);
    s_materials[M0] = OneLayer(MDL_TEX_BUILTIN_T4, GR_TEXOP_LOAD, 0, 0x80);
    s_materials[M1] = OneLayer(MDL_TEX_BUILTIN_T6, GR_TEXOP_LOAD, 0, 0x80);
    s_materials[M2] = OneLayer(MDL_TEX_BUILTIN_WHITE, GR_TEXOP_LOAD, 0, 0x80);
    s_materials[M3] = OneLayer(MDL_TEX_BUILTIN_WHITE, GR_TEXOP_LOAD, 0x400000, 0x80);
    s_materials[M_ERROR] = OneLayer(MDL_TEX_BUILTIN_WHITE, GR_TEXOP_LOAD, 0x400062, 0x80);
    s_materials[M5] = OneLayer(MDL_TEX_BUILTIN_T9, GR_TEXOP_BLEND, 0, 0x80);
    s_materials[M6] = OneLayer(MDL_TEX_BUILTIN_T10, GR_TEXOP_BLEND, 0, 0x80);
    s_materials[M7] = OneLayer(MDL_TEX_BUILTIN_T11, GR_TEXOP_BLEND, 0, 0x80);
    s_materials[M_FLAT] = OneLayer(MDL_TEX_BUILTIN_WHITE, GR_TEXOP_BLEND, 0x1A, 0);
}

// Sets took their own references to the error and flat materials through HandleDuplicate, so
// closing the handles here leaves those sets valid.
void DestroyBuiltins() {
    for (HGrMaterial& material : s_materials) {
        HandleCloseSafe(material);
        material = nullptr;
    }
    for (HGrTexture& texture : s_textures) {
        HandleCloseSafe(texture);
        texture = nullptr;
    }
    s_texInitialized = false;
}

u32 TextureCount(const CModelGeometry* geom) {
    return geom->m_textureNames.count;
}

const wchar* TextureName(const CModelGeometry* geom, u32 index) {
    return geom->m_textureNames.names[index];
}

// A name from the model file, joined to the model file's folder when both
// allow it, canonical and lower case.
void ResolveName(const wchar* modelFile, const wchar* name, wchar* dst, unsigned dstChars) {
    // dst gets the name first, so the early returns below leave it exactly as the model file gave
    // it: when there is no model file, when its path yields an archive file id, when the name is
    // not relative, or when the model path has no folder part.
    StrCopy(dst, name, dstChars);
    if (!modelFile || ExtractArchiveFileId(modelFile, nullptr) || !PathIsRelative(name))
        return;
    wchar dir[PATH_MAX_CHARS];
    PathRemoveFilename(dir, modelFile, arrsize(dir));
    if (!dir[0])
        return;
    // The file's names are matched in lower case; the model's own folder
    // stays as it is on disk.
    wchar lower[PATH_MAX_CHARS];
    // Only A to Z are changed, and only in the name. A name "Skins\BARK.tex" beside a model in
    // "World" is joined as folder "World" plus "skins\bark.tex".
    StrCopy(lower, name, arrsize(lower));
    for (wchar* c = lower; *c; ++c)
        if (*c >= u'A' && *c <= u'Z')
            *c = (wchar)(*c - u'A' + u'a');
    wchar joined[PATH_MAX_CHARS];
    PathJoin(joined, dir, lower, arrsize(joined));
    // If the joined path cannot be made canonical, the plain joined path is used instead.
    if (!PathFromString(dst, joined, dstChars))
        StrCopy(dst, joined, dstChars);
}

HGrTexture TexLoad(const wchar* modelFile, const wchar* name, bool cube, u32 flags) {
    wchar path[PATH_MAX_CHARS];
    ResolveName(modelFile, name, path, arrsize(path));
    return cube ? GrTextureCubeCreateFromFile(path, flags) : GrTextureCreateFromFile(path, flags);
}

// Loads at most once per geometry. When several entries name the same texture, the flags of the
// first load stand for all of them.
void LoadBase(CModelGeometry* geom, u32 index, bool cube, u32 flags) {
    if (!geom->m_baseTexs[index])
        geom->m_baseTexs[index] = TexLoad(geom->m_name, TextureName(geom, index), cube, flags);
}

// Both tables are allocated together, so testing one answers for the other. The trailing
// parentheses set every handle to null, which means not loaded yet. A geometry without textures
// keeps null tables, and callers must check the index against TextureCount before they read them.
void EnsureTextureTables(CModelGeometry* geom) {
    if (!geom->m_baseTexs && TextureCount(geom)) {
        geom->m_baseTexs = new HGrTexture[TextureCount(geom)]();
        geom->m_mipViewTexs = new HGrTexture[TextureCount(geom)]();
    }
}

// One texture entry as the texture loading rule takes it; textureFlags are
// the flags for a plain (slot above 5) load.
void LoadEntry(CModelGeometry* geom, u32 textureWord, u32 slotWord, u32 textureFlags, u32 instFlags,
               HGrTexture blitTexs[6]) {
    // The low seven bits are the texture index and 0x80 marks a cube texture: 0x85 is index 5,
    // loaded as a cube. An index beyond the name list is ignored here and gets the missing texture
    // when the material is built.
    const u32 index = textureWord & 0x7F;
    const bool cube = (textureWord & 0x80) != 0;
    if (index >= TextureCount(geom))
        return;
    // The low five bits are the slot. Slots 0 to 5 can be replaced by an instance; a higher value
    // is an ordinary texture of the geometry. For example, 0x23 is slot 3 with the 0x20 bit set,
    // which asks for an original as well.
    const u32 slot = slotWord & 0x1F;
    if (slot > 5) {
        LoadBase(geom, index, cube, textureFlags);
        return;
    }
    // A texture the instance already has in this slot wins, and the model's own file is then not
    // loaded on its behalf.
    if (blitTexs[slot])
        return;
    // The slot texture belongs to the geometry and is loaded once, so the flags of the first
    // instance that needs it hold for later ones too. With the caller-textures flag nothing is
    // loaded, and the slot stays empty unless an earlier instance filled the geometry's copy.
    if (!geom->m_slotTexs[slot] && !(instFlags & MODEL_INST_FLAG_CALLER_TEXTURES)) {
        u32 flags = textureFlags | (cube ? 0 : 0x40) | ((instFlags & 0x80) ? 0x80 : 0);
        geom->m_slotTexs[slot] = TexLoad(geom->m_name, TextureName(geom, index), cube, flags);
        // The original is the name that follows the slot's own in the list, so an entry that is
        // last in the list has none.
        if ((slotWord & 0x20) && !geom->m_slotOriginals[slot] && index + 1 < TextureCount(geom))
            geom->m_slotOriginals[slot] = TexLoad(geom->m_name, TextureName(geom, index + 1), false, 0);
    }
    // The instance gets a reference of its own, because MdlTexSetTexture closes the instance's
    // handle while the geometry goes on using its copy.
    if (geom->m_slotTexs[slot])
        blitTexs[slot] = GrTextureDuplicate(geom->m_slotTexs[slot]);
}

// Does nothing for a set that is not on the list, so DestroySet can call it for any set. A missing
// neighbour means that the head or tail pointer itself has to be moved.
void UnusedUnlink(MtlSet* set) {
    if (!set->unused)
        return;
    (set->unusedPrev ? set->unusedPrev->unusedNext : s_unusedHead) = set->unusedNext;
    (set->unusedNext ? set->unusedNext->unusedPrev : s_unusedTail) = set->unusedPrev;
    set->unusedNext = set->unusedPrev = nullptr;
    set->unused = false;
}

// The set must not be on the list already, as its links are overwritten without a look at them.
void UnusedLinkTail(MtlSet* set) {
    set->unusedPrev = s_unusedTail;
    set->unusedNext = nullptr;
    (s_unusedTail ? s_unusedTail->unusedNext : s_unusedHead) = set;
    s_unusedTail = set;
    set->unused = true;
}

// Walks the whole list; it serves the assertion in MtlSetRelease.
bool GeomListHas(const CModelGeometry* geom, const MtlSet* set) {
    for (const MtlSet* s = geom->m_lMtls; s; s = s->geomNext)
        if (s == set)
            return true;
    return false;
}

// Takes the set off both lists before deleting it. Loops that destroy the head of a list until it
// is empty depend on this to come to an end. It does not read effectData or effectEntry, so it
// also works after the effect tables are gone.
void DestroySet(MtlSet* set) {
    ASSERTMSG(!set->refCount, "!refCount");
    for (HGrMaterial material : set->mtls)
        HandleCloseSafe(material);
    UnusedUnlink(set);
    CModelGeometry* geom = set->geom;
    (set->geomPrev ? set->geomPrev->geomNext : geom->m_lMtls) = set->geomNext;
    if (set->geomNext)
        set->geomNext->geomPrev = set->geomPrev;
    delete set;
}

void DestroyUnused() {
    while (s_unusedHead)
        DestroySet(s_unusedHead);
}

// The texture level counts only as zero or not zero: at level 0, render state 0x10 and creation
// flags 0x1000 give 0x5010, at any other level 0x1010. The result is fixed when the set is built,
// which is why MdlTexSetTextureLevel drops cached sets.
u32 BinaryFlags(const MdlBinaryMaterial& mtl, u32 creationFlags) {
    return mtl.renderState | creationFlags | (s_textureLevel ? 0 : 0x4000);
}

// The transform slots the build gave the material's texture bindings; 0
// before the build has bound them.
void BinaryTransforms(const CModelGeometry* geom, const MdlBinaryMaterial& mtl, MdlTexBinaryCall* call) {
    call->transformCount = mtl.texTransformCount;
    for (u32 k = 0; k < mtl.texTransformCount; ++k)
        call->transforms[k] =
            geom->m_binTransformSlots ? (int)geom->m_binTransformSlots[mtl.firstTexTransform + k] : 0;
}

// Texture reference k of a binary material by the texture rule.
HGrTexture BinaryRefTexture(const CModelGeometry* geom, const MdlBinaryMaterial& mtl, u32 k, bool mipView,
                            const HGrTexture blitTexs[6]) {
    const MdlBinaryStage& ref = geom->m_data.binStages[mtl.firstTexRef + k];
    if (!mipView)
        return MdlTexLayerTexture(geom, ref.texture, ref.addressMode, blitTexs);
    // The mip view ignores blit textures and takes the geometry's recoloured copy, which BuildSet
    // must have loaded beforehand.
    const u32 index = ref.texture & 0x7F;
    return index < TextureCount(geom) ? geom->m_mipViewTexs[index] : s_textures[MDL_TEX_BUILTIN_MISSING];
}

// The tint flag a key's layer record gives a set, or 0.
u32 EffectTintFlag(const u8* effectData, u32 key) {
    u32 index = 0;
    if (!QmetFindEffect(effectData, key, &index))
        return 0;
    const u8* record = QmetLayerRecord(effectData, index);
    return record && (QmetRecordFlags(record) & 0x1) ? (u32)MDL_EFFECTS_INST_FLAG_TINT : 0u;
}

// Fills a new set whose geom, key, blitTexs and creationFlags are already stored. Three kinds of
// key are told apart: flat uses one shared material throughout, none and mip view build the
// model's own materials, and the remaining keys look up an effect for each binary material.
void BuildSet(MtlSet* set, CModelGeometry* geom, u32 effectTransformIndex) {
    const MdlGeometryData& data = geom->m_data;
    const u32 layered = data.mtlCount;
    set->mtlCount = layered + data.binCount;
    set->mtls.SetCountExact(set->mtlCount);
    set->constStart.SetCountExact(set->mtlCount);
    set->constEnd.SetCountExact(set->mtlCount);
    set->effectEntry.SetCountExact(set->mtlCount);
    // The tables are cleared first because the flat path below writes nothing but the material,
    // and its constant ranges and effect entries have to read as empty.
    for (u32 i = 0; i < set->mtlCount; ++i) {
        set->mtls[i] = nullptr;
        set->constStart[i] = set->constEnd[i] = 0;
        set->effectEntry[i] = nullptr;
    }
    const MdlEffectTable* table = MdlTexEffectTable(data.geometryFlags | geom->m_flags);
    // Has to come before the material loop, since BinaryRefTexture reads these handles for the mip
    // view. They stay with the geometry, so a second mip view set loads nothing again.
    if (set->key == MTL_KEY_MIP_VIEW)
        for (u32 t = 0; t < TextureCount(geom); ++t)
            if (!geom->m_mipViewTexs[t])
                geom->m_mipViewTexs[t] = MdlTexLoadMipView(geom->m_name, TextureName(geom, t));
    // Left null for the mip view and flat keys, which use no effects. If the table has no header,
    // the binary materials below fall back to their plain form.
    if (set->key != MTL_KEY_MIP_VIEW && set->key != MTL_KEY_FLAT)
        set->effectData = table->header;
    for (u32 i = 0; i < set->mtlCount; ++i) {
        if (set->key == MTL_KEY_FLAT) {
            // Each set takes its own reference to a shared material, so DestroySet can close every
            // entry in the same way.
            set->mtls[i] = HandleDuplicate(s_materials[M_FLAT]);
            continue;
        }
        if (i < layered) {
            const u8* record = nullptr;
            set->mtls[i] = MdlTexBuildLayered(geom, i, set->key, set->blitTexs, set->creationFlags,
                                              effectTransformIndex, &set->setFlags, &record);
            ASSERTMSG(set->mtls[i], "newMtls->mtls[i]");
            set->effectEntry[i] = record;
            // Layered materials get an empty range at the current end of constIndices.
            set->constStart[i] = set->constEnd[i] = set->constIndices.Count();
            continue;
        }
        const u32 b = i - layered;
        const MdlBinaryMaterial& mtl = data.bins[b];
        set->constStart[i] = set->constIndices.Count();
        if (set->key == MTL_KEY_NONE || set->key == MTL_KEY_MIP_VIEW || !set->effectData) {
            const bool mipView = set->key == MTL_KEY_MIP_VIEW;
            MdlTexBinaryCall call;
            set->mtls[i] = MdlTexBinaryPlain(geom, b, mipView, set->blitTexs, mipView ? 0 : set->creationFlags, &call)
                               ? MdlTexLoadMaterial(call)
                               : HandleDuplicate(s_materials[M_ERROR]);
            // A plain material uses all its own constants in order: firstConst 10 and constCount 3
            // add 10, 11 and 12.
            for (u32 c = mtl.firstConst; c < mtl.firstConst + mtl.constCount; ++c)
                set->constIndices.Add(c);
        } else {
            // These two keys take no tint flag from a layer record; for the other keys one tinting
            // record is enough to mark the whole set.
            if (set->key != MTL_KEY_TRANSLUCENT && set->key != MTL_KEY_EFFECT_2)
                set->setFlags |= EffectTintFlag(set->effectData, set->key);
            wchar file[PATH_MAX_CHARS];
            const wchar* name = mtl.classByte < geom->m_effectMaterialNames.count
                                    ? geom->m_effectMaterialNames.names[mtl.classByte]
                                    : u"";
            const u8* entry = MdlTexFindBinaryEffect(table, set->key, geom->m_name, name, file, arrsize(file));
            set->effectEntry[i] = entry;
            // An effect without an entry for this material file shows the error material, so the
            // set still has a material at every index.
            if (!entry) {
                set->mtls[i] = HandleDuplicate(s_materials[M_ERROR]);
            } else {
                MdlTexBinaryCall call;
                MdlTexBinaryEffect(geom, b, table, entry, file, set->blitTexs, set->creationFlags, &call);
                set->mtls[i] = MdlTexLoadMaterial(call);
                ASSERTMSG(set->mtls[i], "newMtls->mtls[m_layeredMtls.mtlCount + i]");
                if (set->key != MTL_KEY_EFFECT_2)
                    for (u32 c = 0; c < QmetEntryConstCount(entry); ++c) {
                        // valueIndex counts from the material's first constant: with firstConst 10
                        // and constCount 3, value 2 adds index 12. Value 5 is out of range and
                        // adds index 0, so that each type 4 constant still has its place in the
                        // range; the translucent key leaves such a constant out.
                        const QmetEntryConst k = QmetEntryConstant(set->effectData, entry, c);
                        if (k.type != 4)
                            continue;
                        if (k.valueIndex < mtl.constCount)
                            set->constIndices.Add(mtl.firstConst + k.valueIndex);
                        else if (set->key != MTL_KEY_TRANSLUCENT)
                            set->constIndices.Add(0);
                    }
            }
        }
        set->constEnd[i] = set->constIndices.Count();
    }
    if (set->key == MTL_KEY_TRANSLUCENT)
        set->setFlags |= MTL_SET_FLAG_TRANSLUCENT;
}

// Vector 0 holds red, green and blue as fractions, and alpha is always full. Fractions are cut off
// and not rounded: 1.0, 0.5 and 0.0 become 0xFFFF7F00.
void ApplyEffectColor(CModel* model) {
    if (!model->m_grModel)
        return;
    const float* v = model->vectors[0];
    const u32 argb = 0xFF000000u | ((u32)(v[0] * 255.0f) & 0xFF) << 16 | ((u32)(v[1] * 255.0f) & 0xFF) << 8 |
                     ((u32)(v[2] * 255.0f) & 0xFF);
    MdlTexColorSurfaces(model, argb);
}

u32 EffectTransformIndex(const CModel* model) {
    return model->m_skel ? model->m_skel->m_data.texAnimCount : 0;
}

void SetEnvTransform(CModel* model) {
    const u32 geomFlags = model->m_geom->m_data.geometryFlags;
    if (!(model->flagsA & MODEL_INST_FLAG_EFFECT_800) ||
        (geomFlags & MODEL_GEOMETRY_FLAG_RESERVE_TEX_PROJECTION_TRANSFORM) || !model->m_grModel)
        return;
    const float scale[3] = {0.5f, -0.5f, 1.0f};
    const float offset[3] = {0.5f, 0.5f, 0.0f};
    GrTransIdentity(3);
    GrTransScaleTranslate(3, scale, offset);
    // The slot comes right after the texture animations, and one later if the geometry reserves an
    // identity transform: with 3 animations it is 3, or 4 with the reserve.
    const u32 index = EffectTransformIndex(model);
    GrModelSetTexTransform(model->m_grModel,
                           (geomFlags & MODEL_GEOMETRY_FLAG_RESERVE_TEX_IDENTITY_TRANSFORM) ? index + 1 : index);
}

bool HasLoadedGeometry(const CModel* model) {
    return (model->flagsA & MODEL_INST_FLAG_LOADED) && model->m_geom;
}

void RebuildOpaque(CModel* model, u32 key) {
    MtlSetGet(model->m_geom, key, model->blitTextures, EffectTransformIndex(model), &model->m_iOpaqueMtls,
              &model->flagsA);
}

// The debug modes replace the effect key altogether; in mode 0 the key follows the instance's
// effect list.
u32 ModeKey(const CModel* model) {
    switch (model->materialMode) {
    case 1:
        return MTL_KEY_MIP_VIEW;
    case 2:
        return MTL_KEY_FLAT;
    default:
        return MdlInstanceEffectKey(model);
    }
}

}  // namespace

// --- built-in resources ---

HGrTexture MdlTexBuiltinTexture(u32 which) {
    ASSERT(which < MDL_TEX_BUILTIN_TEXTURES);
    return s_textures[which];
}

HGrMaterial MdlTexErrorMaterial() {
    return s_materials[M_ERROR];
}

HGrMaterial MdlTexFlatMaterial() {
    return s_materials[M_FLAT];
}

void MdlTexColorSurfaces(CModel* model, u32 argb) {
    const MdlGeometryData& data = model->m_geom->m_data;
    for (u32 g = 0; g < data.geosetCount; ++g)
        GrModelSetSubmodelColor(model->m_grModel, g, &argb);
    // Submodels are numbered geosets first, then clouds, then cloth, and clouds keep their colour.
    // With 2 geosets and 3 clouds the first cloth is submodel 5.
    for (u32 c = 0; c < data.clothCount; ++c)
        GrModelSetSubmodelColor(model->m_grModel, data.geosetCount + data.cloudCount + c, &argb);
}

HGrMaterial MdlTexDebugMaterial(u32 which) {
    static_assert((u32)MDL_TEX_DEBUG_M0 == (u32)M0 && (u32)MDL_TEX_DEBUG_M7 == (u32)M7, "the debug materials come first, in order");
    ASSERT(which <= MDL_TEX_DEBUG_M7);
    return s_materials[which];
}

HGrTexture MdlTexCreateWhiteTexture(u32 flags) {
    // Three levels of the same opaque white DXT1 block: the smaller levels
    // still take one whole block.
    static const u8 kBlock[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xAA, 0xAA, 0xAA, 0xAA};
    const u8* levels[3] = {kBlock, kBlock, kBlock};
    const u32 dims[2] = {4, 4};
    return GrTextureCreate(levels, GR_FORMAT_DXT1, dims, 3, flags);
}

// --- textures ---

HGrTexture MdlTexLayerTexture(const CModelGeometry* geom, u32 textureWord, u32 slotWord,
                              const HGrTexture blitTexs[6]) {
    // Chooses in a fixed order: the missing texture for a bad index, then the instance's blit
    // texture, then the geometry's own. The handle comes back without a new reference, so it stays
    // the property of whichever of these holds it.
    const u32 index = textureWord & 0x7F;
    if (index >= TextureCount(geom))
        return s_textures[MDL_TEX_BUILTIN_MISSING];
    const u32 slot = slotWord & 0x1F;
    if (slot <= 5 && blitTexs[slot])
        return blitTexs[slot];
    // A caller that supplies blit textures may leave a slot empty, which left
    // the entry unloaded: load it now rather than fail.
    auto* writable = const_cast<CModelGeometry*>(geom);
    EnsureTextureTables(writable);
    LoadBase(writable, index, (textureWord & 0x80) != 0, 0);
    ASSERTMSG(geom->m_baseTexs[index], "baseTexs[texPathIndex]");
    return geom->m_baseTexs[index];
}

bool MdlTexBinaryPlain(CModelGeometry* geom, u32 b, bool mipView, const HGrTexture blitTexs[6], u32 creationFlags,
                       MdlTexBinaryCall* call) {
    const MdlBinaryMaterial& mtl = geom->m_data.bins[b];
    const MdlNameList& names = geom->m_effectMaterialNames;
    // False means that call was not filled in; BuildSet then puts the error material in this
    // place.
    if (mtl.classByte >= names.count) {
        LogMsg(LOG_ERROR, u"MdlTex: binary material %u names no material file", b);
        return false;
    }
    ResolveName(geom->m_name, names.names[mtl.classByte], call->file, arrsize(call->file));
    call->textureCount = mtl.texRefCount;
    for (u32 k = 0; k < mtl.texRefCount; ++k)
        call->textures[k] = BinaryRefTexture(geom, mtl, k, mipView, blitTexs);
    BinaryTransforms(geom, mtl, call);
    call->flags = BinaryFlags(mtl, creationFlags);
    return true;
}

void MdlTexBinaryEffect(CModelGeometry* geom, u32 b, const MdlEffectTable* table, const u8* entry,
                        const wchar* file, const HGrTexture blitTexs[6], u32 creationFlags, MdlTexBinaryCall* call) {
    const MdlBinaryMaterial& mtl = geom->m_data.bins[b];
    StrCopy(call->file, file, arrsize(call->file));
    const u32 count = QmetEntryTexCount(entry);
    // The count comes from the effect entry, so it is held to the size of the call's texture
    // array.
    call->textureCount = count < MDL_TEX_MAX_BINARY_REFS ? count : MDL_TEX_MAX_BINARY_REFS;
    for (u32 k = 0; k < call->textureCount; ++k) {
        const QmetEntryTex tex = QmetEntryTexture(entry, k);
        if (tex.type == QMET_ENTRY_TEX_EFFECT) {
            call->textures[k] = MdlTexEffectTexture(table, tex.index);
        } else if (tex.index < mtl.texRefCount) {
            call->textures[k] = BinaryRefTexture(geom, mtl, tex.index, false, blitTexs);
        } else {
            // The effects file is outside input: a reference the material
            // does not have draws the missing texture.
            LogMsg(LOG_ERROR, u"MdlTex: effect texture %u of binary material %u names reference %u of %u", k, b,
                   tex.index, mtl.texRefCount);
            call->textures[k] = s_textures[MDL_TEX_BUILTIN_MISSING];
        }
    }
    BinaryTransforms(geom, mtl, call);
    call->flags = BinaryFlags(mtl, creationFlags);
}

HGrMaterial MdlTexLoadMaterial(const MdlTexBinaryCall& call) {
    HGrMaterial material = GrMaterialCreateFromFile(call.file, call.textureCount, call.textures, call.transformCount,
                                                    call.transforms, call.flags);
    ASSERTMSG(material, "material");
    return material;
}

// Fills the empty slots of blitTexs as well as the geometry's tables. It has to run before
// MtlSetGet, which compares and stores the slot handles as they are at that moment.
void MdlTexLoadTextures(CModelGeometry* geom, u32 instFlags, HGrTexture blitTexs[6]) {
    ASSERTMSG(blitTexs, "blitTexs");
    EnsureTextureTables(geom);
    const MdlGeometryData& data = geom->m_data;
    for (u32 m = 0; m < data.mtlCount; ++m) {
        const MdlLayeredMaterial& mtl = data.mtls[m];
        ASSERTMSG(mtl.stageCount < MDLEXP_MAX_MTL_SHADERS, "mtlData->shaderCount < MDLEXP_MAX_MTL_SHADERS");
        const u32 flags = (mtl.flags & 0x8) ? 0x20 : 0;
        for (u32 s = mtl.firstStage; s < mtl.firstStage + mtl.stageCount; ++s)
            LoadEntry(geom, data.mtlStages[s].texture, data.mtlStages[s].addressMode, flags, instFlags, blitTexs);
    }
    for (u32 s = 0; s < data.binStageCount; ++s)
        LoadEntry(geom, data.binStages[s].texture, data.binStages[s].addressMode, 0, instFlags, blitTexs);
}

// Each way out on bad input returns a new reference to the white texture, so the result can be
// closed like a loaded one and the geometry does not try the file again.
HGrTexture MdlTexLoadMipView(const wchar* modelFile, const wchar* name) {
    if (!name || !name[0])
        return GrTextureDuplicate(MdlTexBuiltinTexture(MDL_TEX_BUILTIN_WHITE));
    wchar path[PATH_MAX_CHARS];
    ResolveName(modelFile, name, path, arrsize(path));
    void* bits = nullptr;
    void* palette = nullptr;
    GR_FORMAT format{};
    u32 dims[2] = {};
    u32 levels = 0;
    if (!GrImageLoad(path, &bits, &palette, &format, dims, &levels)) {
        LogMsgA(LOG_ERROR, "MdlTex: can't load texture '%S'", path);
        return GrTextureDuplicate(MdlTexBuiltinTexture(MDL_TEX_BUILTIN_WHITE));
    }
    // The test for v matters: without it a side of zero would pass as a power of two.
    const auto pow2 = [](u32 v) { return v && !(v & (v - 1)); };
    if (!pow2(dims[0]) || !pow2(dims[1])) {
        LogMsg(LOG_ERROR, u"MdlTex: Invalid texture dimensions for '%s'", path);
        GrImageFree(bits);
        return GrTextureDuplicate(MdlTexBuiltinTexture(MDL_TEX_BUILTIN_WHITE));
    }
    if (format != GR_FORMAT_DXT1 && format != GR_FORMAT_DXT3 && format != GR_FORMAT_DXT5) {
        GrImageFree(bits);
        return GrTextureDuplicate(MdlTexBuiltinTexture(MDL_TEX_BUILTIN_WHITE));
    }
    // The image memory holds the whole chain of levels, whatever the file had.
    MdlTexRecolorMips(static_cast<u8* const*>(bits), GrImageCalcLevelCount(dims), format, dims);
    // Counts halvings of the shorter side down to 1, so a 64 by 16 image gets 5 levels: 16, 8, 4,
    // 2 and 1.
    u32 levelCount = 1;
    for (u32 side = dims[0] < dims[1] ? dims[0] : dims[1]; side > 1; side >>= 1)
        ++levelCount;
    HGrTexture texture = GrTextureCreate(bits, format, dims, levelCount, 1);
    GrImageFree(bits);
    return texture;
}

// Level 0 keeps its picture. Levels 1 and 2 take the first two colour pairs, and level 3 and
// beyond share the third. Only the two end colours of a block are overwritten, so the block's
// pattern still shows faintly.
void MdlTexRecolorMips(u8* const* levels, u32 levelCount, GR_FORMAT format, const u32 dims[2]) {
    const bool dxt1 = format == GR_FORMAT_DXT1;
    const u32 blockBytes = dxt1 ? 8 : 16;
    // The first value of each pair is the larger one; the choice of colour mode below relies on
    // that.
    static const u16 kPairs[3][2] = {{0xF800, 0xF000}, {0x07E0, 0x07D0}, {0x001F, 0x001E}};
    u32 w = dims[0] >> 1, h = dims[1] >> 1;
    for (u32 level = 1; level < levelCount && w && h; ++level, w >>= 1, h >>= 1) {
        const u16* pair = kPairs[level < 3 ? level - 1 : 2];
        const u64 blocks = (u64)w * h / 16;
        for (u64 b = 0; b < blocks; ++b) {
            u8* p = levels[level] + b * blockBytes;
            if (dxt1) {
                const u16 c0 = (u16)(p[0] | p[1] << 8), c1 = (u16)(p[2] | p[3] << 8);
                // Keep the block's colour mode: four colours while colour 0 is the larger.
                const u16 first = c0 > c1 ? pair[0] : pair[1], second = c0 > c1 ? pair[1] : pair[0];
                p[0] = (u8)first, p[1] = (u8)(first >> 8), p[2] = (u8)second, p[3] = (u8)(second >> 8);
            } else {
                // In the 16-byte formats the colours follow 8 bytes of alpha, which stay
                // untouched. The word is written low byte first: the first pair gives 0xF000F800,
                // stored as 00 F8 00 F0.
                const u32 word = (u32)pair[1] << 16 | pair[0];
                for (int k = 0; k < 4; ++k)
                    p[8 + k] = (u8)(word >> (8 * k));
            }
        }
    }
}

// --- sets ---

u32 MdlTexCreationFlags(u32 f) {
    u32 flags = ((f & MODEL_INST_FLAG_SHOWN) || s_forceLoad > 0) ? 0 : 0x2;
    if (f & 0x40)
        flags |= 0x1000;
    if (f & 0x80)
        flags |= 0x100;
    if (f & 0x100)
        flags |= 0x800;
    return flags;
}

// On return *set holds one reference to a set that matches key, textures and creation flags, and
// the set that was there before has been released. *set must be null or a set of this same
// geometry.
void MtlSetGet(CModelGeometry* geom, u32 key, HGrTexture blitTexs[6], u32 effectTransformIndex, MtlSet** set,
               u32* instFlags) {
    ASSERT(geom && set && instFlags);
    ASSERTMSG(blitTexs, "blitTexs");
    if (!s_texInitialized)
        CreateBuiltins();
    EnsureTextureTables(geom);
    // Taken from the flags as they are on entry, before the set flags are exchanged below.
    const u32 creation = MdlTexCreationFlags(*instFlags);
    MtlSet* found = nullptr;
    for (MtlSet* s = geom->m_lMtls; s && !found; s = s->geomNext) {
        bool same = s->key == key && s->creationFlags == creation;
        for (u32 i = 0; same && i < MODEL_NUM_TEX_BLITIDS; ++i)
            same = s->blitTexs[i] == blitTexs[i];
        if (same)
            found = s;
    }
    if (found) {
        // A cached set comes back into use, so it must leave the unused list before MdlTexUpdate
        // can destroy it.
        if (!found->refCount)
            UnusedUnlink(found);
        ++found->refCount;
    } else {
        found = new MtlSet;
        found->geom = geom;
        found->key = key;
        found->creationFlags = creation;
        for (u32 i = 0; i < MODEL_NUM_TEX_BLITIDS; ++i)
            found->blitTexs[i] = blitTexs[i];
        found->refCount = 1;
        BuildSet(found, geom, effectTransformIndex);
        found->geomNext = geom->m_lMtls;
        if (geom->m_lMtls)
            geom->m_lMtls->geomPrev = found;
        geom->m_lMtls = found;
    }
    // The new set already has its reference here, so if it is the same set as the old one its
    // count does not drop to zero. The old flags are cleared before the new ones are added; the
    // other way round, a flag that both sets carry would be lost.
    if (*set) {
        *instFlags &= ~(*set)->setFlags;
        MtlSetRelease(geom, *set);
    }
    *instFlags |= found->setFlags;
    *set = found;
}

// The last release does not destroy the set. It stays on the geometry's list, where MtlSetGet can
// find it again until its time runs out.
void MtlSetRelease(CModelGeometry* geom, MtlSet* set) {
    ASSERTMSG(set->refCount, "mtl->refCount");
    ASSERTMSG(GeomListHas(geom, set), "m_lMtls.IsLinked(mtl)");
    if (--set->refCount)
        return;
    set->releaseTime = s_setClock;
    UnusedLinkTail(set);
}

HGrMaterial MtlSetMaterial(const MtlSet* set, u32 index) {
    ASSERT(set && index < set->mtlCount);
    return set->mtls[index];
}

u32 MtlSetRefCount(const MtlSet* set) {
    return set->refCount;
}

u32 MtlSetKey(const MtlSet* set) {
    return set->key;
}

u32 MdlTexUnusedSetCount() {
    u32 count = 0;
    for (const MtlSet* s = s_unusedHead; s; s = s->unusedNext)
        ++count;
    return count;
}

u32 MtlSetCount(const MtlSet* set) {
    return set ? set->mtlCount : 0;
}

void MdlTexSubmodelConstants(const CModel* model, const MtlSet* set, TGrowArray<MdlTexConstant>* out) {
    const MdlGeometryData& data = model->m_geom->m_data;
    TGrowArray<u32> materials;
    MdlBuildSubmodelMaterials(model, &materials);
    // Lightning paths and streak types always draw the opaque set.
    const u32 fromSet = data.geosetCount + data.cloudCount + data.clothCount;
    // Produces one record for each type 3 constant that has a value. Layered materials are passed
    // over, as are materials without an effect entry, which includes everything in a flat set.
    for (u32 submodel = 0; submodel < materials.Count(); ++submodel) {
        const MtlSet* source = submodel < fromSet ? set : model->m_iOpaqueMtls;
        const u32 m = materials[submodel];
        if (m < data.mtlCount || m >= source->mtlCount || !source->effectEntry[m])
            continue;
        const u8* entry = source->effectEntry[m];
        for (u32 c = 0; c < QmetEntryConstCount(entry); ++c) {
            const QmetEntryConst k = QmetEntryConstant(source->effectData, entry, c);
            if (k.type != 3 || !k.value)
                continue;
            MdlTexConstant& constant = *out->New();
            constant.submodel = submodel;
            constant.id = GrMatConstGetId(k.name);
            QmetConstValue(k.value, constant.value);
        }
    }
}

void MdlTexApplyConstants(CModel* model, MtlSet* set) {
    ASSERTMSG(set && model->m_iOpaqueMtls, "iMtls&&m_iOpaqueMtls");
    if (!model->m_grModel)
        return;
    TGrowArray<MdlTexConstant> constants;
    MdlTexSubmodelConstants(model, set, &constants);
    for (const MdlTexConstant& c : constants)
        GrModelSetSubmodelConstant(model->m_grModel, c.submodel, c.id, c.value);
}

void MdlTexUpdate(i32 elapsedUnits) {
    s_setClock += elapsedUnits;
    // After a restart at zero the stored release times would lie ahead of the clock and their sets
    // would stay cached far too long, so the unused list is emptied at once.
    if (s_setClock < 0) {
        s_setClock = 0;
        DestroyUnused();
        return;
    }
    while (s_unusedHead && s_setClock - s_unusedHead->releaseTime >= MTL_SET_CACHE_UNITS)
        DestroySet(s_unusedHead);
}

void MdlTexShutdown() {
    DestroyBuiltins();
    MdlTexFxShutdown();
    MdlTexEffectsShutdown();
    DestroyUnused();
}

void MdlTexFreeGeometry(CModelGeometry* geom) {
    // DestroySet moves the list head on, which ends the loop. The count is set to zero because
    // DestroySet asserts it.
    while (MtlSet* set = geom->m_lMtls) {
        // Instances are gone before their geometry; what is left is unused.
        set->refCount = 0;
        DestroySet(set);
    }
    const u32 count = TextureCount(geom);
    // One test of m_baseTexs covers both tables, since EnsureTextureTables allocates them as a
    // pair.
    for (u32 i = 0; geom->m_baseTexs && i < count; ++i) {
        HandleCloseSafe(geom->m_baseTexs[i]);
        HandleCloseSafe(geom->m_mipViewTexs[i]);
    }
    delete[] geom->m_baseTexs;
    delete[] geom->m_mipViewTexs;
    geom->m_baseTexs = geom->m_mipViewTexs = nullptr;
    for (u32 i = 0; i < MODEL_NUM_TEX_BLITIDS; ++i) {
        HandleCloseSafe(geom->m_slotTexs[i]);
        HandleCloseSafe(geom->m_slotOriginals[i]);
        geom->m_slotTexs[i] = geom->m_slotOriginals[i] = nullptr;
    }
}

void MdlTexSetTextureLevel(u32 level) {
    if (level == s_textureLevel)
        return;
    // The level is not part of the match in MtlSetGet, so cached sets built for the old level have
    // to go or they would be handed out again.
    s_textureLevel = level;
    DestroyUnused();
}

u32 MdlTexGetTextureLevel() {
    return s_textureLevel;
}

// Calls must come in pairs: each call with true needs one with false to end it.
void ModelForceMaterialLoad(bool on) {
    s_forceLoad += on ? 1 : -1;
}

// --- instances ---

u32 MdlInstanceEffectKey(const CModel* model) {
    return (u32)model->effects[0] | (u32)model->effects[1] << 8 | (u32)model->effects[2] << 16 |
           (u32)model->effects[3] << 24;
}

// Looks at the geosets' materials in the opaque set. With no set or no geometry the answer is 0,
// while forced loading answers 1 without looking.
u32 MdlInstanceMaterialsLoaded(CModel* model) {
    if (s_forceLoad > 0)
        return 1;
    if (!model->m_iOpaqueMtls || !model->m_geom)
        return 0;
    const MdlGeometryData& data = model->m_geom->m_data;
    for (u32 g = 0; g < data.geosetCount; ++g) {
        const u32 m = data.geosets[g].material;
        HGrMaterial material = m < model->m_iOpaqueMtls->mtlCount ? model->m_iOpaqueMtls->mtls[m] : nullptr;
        ASSERTMSG(material, "mtls[mtlIndex]");
        if (!GrMaterialIsReady(material))
            return 0;
    }
    return 1;
}

// Keeps the ids in falling order with zeros at the end. Adding 7 to 9, 5, 0, 0 gives 9, 7, 5, 0.
// In a full list a larger id pushes out the smallest: 6 added to 9, 7, 5, 3 gives 9, 7, 6, 5.
// False means no change: the id is present, is zero, or is smaller than four others.
bool MdlTexEffectListAdd(u8 effects[4], u32 id) {
    u32 at = 0;
    while (at < 4 && effects[at] > id)
        ++at;
    if (at == 4 || effects[at] == id)
        return false;
    for (u32 i = 3; i > at; --i)
        effects[i] = effects[i - 1];
    effects[at] = (u8)id;
    return true;
}

// Closes the gap so that zeros stay at the end: 7 taken from 9, 7, 5, 0 leaves 9, 5, 0, 0. Id 0
// marks a free place and cannot be removed.
bool MdlTexEffectListRemove(u8 effects[4], u32 id) {
    for (u32 at = 0; at < 4; ++at) {
        if (!effects[at] || effects[at] != id)
            continue;
        for (u32 i = at; i < 3; ++i)
            effects[i] = effects[i + 1];
        effects[3] = 0;
        return true;
    }
    return false;
}

void MdlTexEffectAdd(CModel* model, u32 id) {
    ASSERTMSG(id <= 255, "id<=255");
    // The loaded test stands first, so the effect list of a model without loaded geometry is not
    // touched.
    if (!HasLoadedGeometry(model) || !MdlTexEffectListAdd(model->effects, id))
        return;
    // The new set's flags reach flagsA here, so this has to come before the tests of flagsA for
    // the colour and the environment transform.
    RebuildOpaque(model, MdlInstanceEffectKey(model));
    MdlTexApplyConstants(model, model->m_iOpaqueMtls);
    if (model->flagsA & MODEL_INST_FLAG_EFFECT_OWNS_MATERIALS)
        ApplyEffectColor(model);
    SetEnvTransform(model);
    MdlBuildApplyMaterials(model);
}

void MdlTexEffectRemove(CModel* model, u32 id) {
    ASSERTMSG(id <= 255, "id<=255");
    if (!HasLoadedGeometry(model) || !MdlTexEffectListRemove(model->effects, id))
        return;
    RebuildOpaque(model, MdlInstanceEffectKey(model));
    MdlTexApplyConstants(model, model->m_iOpaqueMtls);
    MdlBuildApplyMaterials(model);
}

void MdlTexSetTexture(CModel* model, u32 blitTexId, HGrTexture texture) {
    ASSERTMSG(blitTexId < MODEL_NUM_TEX_BLITIDS, "blitTexId<MODEL_NUM_TEX_BLITIDS");
    CModelGeometry* geom = model->m_geom;
    // Both sets were built with the old textures, so they are given up, with their flags, before
    // the slot changes. Their pointers are cleared, and the MtlSetGet calls below then have
    // nothing to release.
    for (MtlSet** set : {&model->m_iOpaqueMtls, &model->m_translucentMtls})
        if (*set && geom) {
            model->flagsA &= ~(*set)->setFlags;
            MtlSetRelease(geom, *set);
            *set = nullptr;
        }
    HandleCloseSafe(model->blitTextures[blitTexId]);
    model->blitTextures[blitTexId] = texture ? HandleDuplicate(texture) : nullptr;
    if (!HasLoadedGeometry(model))
        return;
    // With a null texture the slot is empty at this point, and this call can fill it again with
    // the model's own texture before the sets are matched.
    MdlTexLoadTextures(geom, model->flagsA, model->blitTextures);
    RebuildOpaque(model, MdlInstanceEffectKey(model));
    MtlSetGet(geom, MTL_KEY_TRANSLUCENT, model->blitTextures, EffectTransformIndex(model),
              &model->m_translucentMtls, &model->flagsA);
    MdlBuildApplyMaterials(model);
}

// Returns 0 for an unknown mode and 1 otherwise. On a model that is not loaded the mode is just
// stored.
u32 MdlTexSetMaterialMode(CModel* model, u32 mode) {
    if (mode > 2)
        return 0;
    const u32 previous = model->materialMode;
    model->materialMode = mode;
    if (!HasLoadedGeometry(model))
        return 1;
    // Mode 2 sets the tint flag itself; leaving it for mode 0 takes the flag
    // back, or the plain materials would keep the flat colouring's tint.
    if (mode == 0 && previous == 2)
        model->flagsA &= ~MODEL_INST_FLAG_EFFECT_OWNS_MATERIALS;
    RebuildOpaque(model, ModeKey(model));
    // Set after the rebuild, because MtlSetGet clears the old set's flags from flagsA and would
    // take this bit along if it were among them.
    if (mode == 2)
        model->flagsA |= MODEL_INST_FLAG_EFFECT_OWNS_MATERIALS;
    MdlBuildApplyMaterials(model);
    if (mode == 2)
        MdlDebugApplyComplexity(model);
    return 1;
}

void MdlTexSetEffectModel(CModel* model, u32 kind) {
    if (model->effectModelKind) {
        HandleCloseSafe(model->m_grEffectModel);
        model->m_grEffectModel = nullptr;
        model->flagsA &= ~MODEL_INST_FLAG_EFFECT_MIRRORS;
    }
    // Stored before the build call, which receives nothing but the model and so has to find the
    // kind there.
    model->effectModelKind = kind;
    MdlDebugBuildEffectModel(model);
}

void MdlTexSetVector(CModel* model, u32 slot, const float value[4]) {
    ASSERTMSG(slot < 4, "No valid case for switch variable 'param'");
    // The value is kept even without loaded geometry, so ApplyEffectColor finds it later. On a
    // loaded model slot 0 recolours at once if the effect owns the materials, slot 3 marks the
    // colour as changed, and slots 1 and 2 are just stored.
    for (u32 i = 0; i < 4; ++i)
        model->vectors[slot][i] = value[i];
    if (!HasLoadedGeometry(model))
        return;
    if (slot == 0 && (model->flagsA & MODEL_INST_FLAG_EFFECT_OWNS_MATERIALS))
        ApplyEffectColor(model);
    else if (slot == 3)
        model->flagsA |= MODEL_INST_FLAG_COLOR_DIRTY;
}

// Returns the geometry's own handle without a new reference. It is null if no entry has loaded
// that slot, or, for the original, if the slot's entry did not ask for one.
HGrTexture MdlTexGeometrySlot(const CModelGeometry* geom, u32 blitTexId, bool original) {
    ASSERTMSG(blitTexId < MODEL_NUM_TEX_BLITIDS, "blitTexId<MODEL_NUM_TEX_BLITIDS");
    return original ? geom->m_slotOriginals[blitTexId] : geom->m_slotTexs[blitTexId];
}
