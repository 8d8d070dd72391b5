// The recipes that turn one layered material into one graphics material for
// a set's key. Each recipe is first described as a constructor call, so that
// the fallbacks can be tried in order and the choice checked on its own.
#include <algorithm>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Model/Private/MdlShared.h"
#include "Engine/Model/Private/MdlTex.h"
#include "Engine/Model/Qmet/Qmet.h"

namespace {

// Turns one layered material and a set key into one graphics material. MdlTexLayeredRecipes
// collects the layers, adapts them to the key and writes candidate recipes in order of preference.
// MdlTexRecipeCreate then tries them in turn and keeps the first that yields a material, and
// MdlTexBuildLayered joins the two steps and falls back to the error material. The candidates
// depend on the texture level and the device caps, which are read afresh for each material.
constexpr u32 kCapsPixelShaders = 0x8000;
constexpr u32 kCapsMaterialPrograms = 0x200;
constexpr u32 kTranslucentSort = 15;
// Materials of this class get no effect layers, and MdlTexTranslucentSort moves them to 15.
constexpr u32 kNoEffectSort = 11;

// True only if all the bits are set: for 0x22, the value 0x20 fails where a plain mask test would
// pass it.
bool BothBits(u32 value, u32 bits) {
    return (value & bits) == bits;
}

// Texture, coordinate set and transform come from the source layer, while the ops and flags come
// from the caller. A layer can be added more than once, so stage numbers need not match layer
// numbers. The longest list built here has five stages.
void AddStage(MdlTexRecipe* r, const MdlTexLayers& layers, u32 layer, unsigned word, int colorOp, int alphaOp,
              u32 flags) {
    const u32 at = r->stages.count++;
    r->stageWords[at] = word;
    r->stages.textures[at] = layers.textures[layer];
    r->stages.texOps[at] = (u32)colorOp;
    r->alphaOps[at] = alphaOp;
    r->stages.flags[at] = flags;
    r->stages.texArray[at] = layers.texArray[layer];
    r->stages.transforms[at] = layers.transforms[layer];
}

// The layers are copied into the recipe, so a caller can change its stages and leave the input
// intact for the next candidate.
MdlTexRecipe Layers(const MdlTexLayers& layers, u32 flags, u32 sort) {
    MdlTexRecipe r;
    r.kind = MDL_RECIPE_LAYERS;
    r.stages = layers;
    r.flags = flags;
    r.sort = sort;
    return r;
}

MdlTexRecipe Passes(u32 flags, u32 sort) {
    MdlTexRecipe r;
    r.kind = MDL_RECIPE_PASSES;
    r.flags = flags;
    r.sort = sort;
    return r;
}

// Passes take their stages from the list in order, so the sizes must add up to the stage count.
// Sizes 1 and 2 give the first pass stage 0 and the second stages 1 and 2.
void AddPass(MdlTexRecipe* r, int blend, unsigned stages) {
    r->blend[r->passCount] = blend;
    r->passStages[r->passCount++] = stages;
}

// A passes material draws its coordinate sets 0 to n-1 with none left out;
// file data that skips one cannot be expressed that way.
bool CoordinateSetsContiguous(const MdlTexLayers& stages) {
    u64 used = 0;
    u32 range = 0;
    for (u32 i = 0; i < stages.count; ++i) {
        const int set = stages.texArray[i];
        // A negative value means the stage uses no coordinate set, so it leaves no gap.
        if (set < 0)
            continue;
        // Larger values would not fit the 64-bit mask, and shifting by them is undefined.
        if (set >= 64)
            return false;
        used |= 1ull << set;
        range = std::max(range, (u32)set + 1);
    }
    // Sets 0 and 2 give used 5 and range 3, whose full mask is 7, so they fail; sets 0, 1 and 1
    // give 3 against 3 and pass. Range 64 is handled apart because a shift by 64 is undefined.
    // With no sets at all both sides are 0, which passes.
    return used == (range == 64 ? ~0ull : (1ull << range) - 1);
}

// Layer flags the graphics layer accepts: an identity texture, a colour or
// alpha argument and an op argument only together, one argument of each
// kind, and no DXT luminance beside an op argument or a constant. File data
// and the recipes' cleared bits can break these.
bool LayerFlagsValid(const MdlTexLayers& layers) {
    bool anyDxtl = false;
    bool anyConstant = false;
    for (u32 i = 0; i < layers.count; ++i) {
        const u32 flags = layers.flags[i];
        const u32 op = flags & GR_TEXFLAG_OP_ARG_MASK;
        const u32 color = flags & GR_TEXFLAG_ARG_COLOR_MASK;
        const u32 alpha = flags & GR_TEXFLAG_ARG_ALPHA_MASK;
        // The test x & (x - 1) is nonzero when more than one bit is set, for example 6 & 5 = 4, so
        // it refuses two arguments of the same kind.
        if (((flags & GR_TEXFLAG_TEXTURE_IDENTITY) && !op) || (op && !color && !alpha) ||
            ((color | alpha) && !op) || (color & (color - 1)) || (alpha & (alpha - 1)) ||
            ((flags & GR_TEXFLAG_DXTL) && op))
            return false;
        // These are collected over all layers, since luminance in one layer also conflicts with a
        // constant in another.
        anyDxtl |= (flags & GR_TEXFLAG_DXTL) != 0;
        anyConstant |= (flags & (GR_TEXFLAG_ARG_CONSTANT_COLOR | GR_TEXFLAG_ARG_CONSTANT_ALPHA)) != 0;
    }
    return !(anyDxtl && anyConstant);
}

// The passes fallback of the pixel-shader recipe for 2, 3 or more layers.
bool PixelShaderPasses(const MdlTexMaterialIn& in, u32 sort, const u8* effectRecord, bool translucent,
                       MdlTexRecipe* r) {
    const MdlTexLayers& l = in.layers;
    if (l.count < 2)
        return false;
    // The first pass gets blend 0 only for sort class 2 outside the translucent set; otherwise it
    // gets 7.
    const int b = (sort == 2 && !translucent) ? 0 : 7;
    // Later passes use their layer's op as the pass blend, except that a plain add becomes an
    // alpha add.
    const auto op = [](u32 t) { return t == GR_TEXOP_ADD ? (int)GR_TEXOP_ADD_ALPHA : (int)t; };
    const auto alpha = [](u32 t) { return t == GR_TEXOP_BLEND ? 21 : 16; };
    // This word and its colour op go to the stage of the last layer drawn. With three or more
    // layers they change when the effect record has its lowest flag set.
    const unsigned x = (effectRecord && (QmetRecordFlags(effectRecord) & 0x1)) ? 0x303 : 3;
    const int xColor = x == 0x303 ? 13 : 0;
    const int lop = (int)MdlTexRecipeLop();
    *r = Passes(in.flags, sort);
    // Only layer 1 is drawn here; layer 0 supplies nothing to the recipe.
    if (l.count == 2) {
        AddPass(r, b, 1);
        AddStage(r, l, 1, 0x603, 14, 14, l.flags[1]);
        return true;
    }
    // Layer 1 opens the first pass and returns as the second stage of the pass that draws layer 2.
    if (l.count == 3) {
        AddPass(r, b, 1);
        AddPass(r, op(l.texOps[2]), 2);
        AddStage(r, l, 1, 0xC03, lop, 14, l.flags[1]);
        AddStage(r, l, 2, x, xColor, alpha(l.texOps[2]), l.flags[2] | 0x80000);
        AddStage(r, l, 1, 2, 16, 14, l.flags[1] | 0x80000);
        return true;
    }
    // Three passes of 1, 2 and 2 stages. Layer 1 appears in each of them, and layers past index 3
    // are not used, so five layers give the same recipe as four.
    AddPass(r, b, 1);
    AddPass(r, op(l.texOps[2]), 2);
    AddPass(r, op(l.texOps[3]), 2);
    AddStage(r, l, 1, 0xC03, lop, 14, l.flags[1]);
    AddStage(r, l, 2, 3, 0, alpha(l.texOps[2]), l.flags[2] | 0x80000);
    AddStage(r, l, 1, 2, 16, 14, l.flags[1] | 0x80000);
    AddStage(r, l, 3, x, xColor, alpha(l.texOps[3]), l.flags[3] | 0x80000);
    AddStage(r, l, 1, 2, 16, 14, l.flags[1] | 0x80000);
    return true;
}

// Accepts exactly two layers, a load followed by an alpha-modulated add with both 0x22 bits on the
// second. The recipe is written only after the test, so a refusal leaves the slot as it was. The
// stages run in reverse, with layer 1 first.
bool TwoStageFade(const MdlTexMaterialIn& in, MdlTexRecipe* r) {
    const MdlTexLayers& l = in.layers;
    if (l.count != 2 || l.texOps[0] != GR_TEXOP_LOAD || l.texOps[1] != GR_TEXOP_ADD_MODULATE_ALPHA ||
        !BothBits(l.flags[1], 0x22))
        return false;
    *r = Passes(in.flags, MdlTexTranslucentSort(in.sort, 0));
    AddPass(r, 7, 2);
    AddStage(r, l, 1, 0xC03, (int)MdlTexRecipeLop(), 0, l.flags[1]);
    // Of the low seven bits the mask keeps only 0x4, so flags of 0x26 become 0x4.
    AddStage(r, l, 0, 9, 19, 0, l.flags[0] & ~0x7Bu);
    return true;
}

bool AddOnlyFade(const MdlTexMaterialIn& in, MdlTexRecipe* r) {
    const MdlTexLayers& l = in.layers;
    // An empty list would pass the loop below without a single layer being checked.
    if (!l.count)
        return false;
    for (u32 i = 0; i < l.count; ++i)
        if (l.texOps[i] != GR_TEXOP_ADD || (l.flags[i] & 0x7))
            return false;
    *r = Layers(l, in.flags, MdlTexTranslucentSort(in.sort, GR_TEXOP_ADD));
    // The raw kind keeps MdlTexRecipeWrap away from these flags. A layer with 0x20 becomes 0x32
    // below, and at texture level 1 the wrap would turn that into 0x34.
    r->kind = MDL_RECIPE_LAYERS_RAW;
    for (u32 i = 0; i < l.count; ++i) {
        r->stages.texOps[i] = GR_TEXOP_ADD_ALPHA;
        r->stages.flags[i] |= 0x12;
    }
    return true;
}

// The normal recipe's candidates once the layers are complete.
u32 NormalCandidates(const MdlTexMaterialIn& in, const u8* effectRecord, MdlTexRecipe* out) {
    // The shader recipe, if there is one, comes first and the plain layers always follow. This
    // gives one or two candidates, never none.
    u32 n = 0;
    if (in.pixelShaderId == 1 || in.pixelShaderId == 2)
        n = MdlTexRecipesPixelShader(in, in.sort, effectRecord, false, out);
    out[n++] = Layers(in.layers, in.flags, in.sort);
    return n;
}

}  // namespace

u32 MdlTexRecipeLop() {
    return MdlTexGetTextureLevel() == 1 ? GR_TEXOP_MODULATE_2X : GR_TEXOP_MODULATE;
}

// Class 11 always goes to 15. Any other class goes to 15 when the first op is a cutout or blend,
// and to 11 otherwise: class 2 with a load gives 11, with a cutout 15.
u32 MdlTexTranslucentSort(u32 sort, u32 firstTexOp) {
    const bool fades = firstTexOp == GR_TEXOP_CUTOUT || firstTexOp == GR_TEXOP_CUTOUT_INVERSE ||
                       firstTexOp == GR_TEXOP_BLEND || firstTexOp == GR_TEXOP_BLEND_INVERSE;
    return (sort == kNoEffectSort || fades) ? kTranslucentSort : kNoEffectSort;
}

// Applies to plain layer recipes at texture level 1 only. It swaps flag 0x2 for 0x4 where 0x20 is
// also set, so 0x22 becomes 0x24, and marks the recipe even if no layer changed. A second call
// would change nothing more.
void MdlTexRecipeWrap(MdlTexRecipe* recipe) {
    if (recipe->kind != MDL_RECIPE_LAYERS || MdlTexGetTextureLevel() != 1)
        return;
    for (u32 i = 0; i < recipe->stages.count; ++i)
        if (BothBits(recipe->stages.flags[i], 0x22))
            recipe->stages.flags[i] = (recipe->stages.flags[i] & ~0x2u) | 0x4;
    recipe->flags |= 0x2000;
}

// Puts one to four layers into a single pass. The first must load, cut out or blend, and the
// others must modulate; any other op refuses the material before the recipe is written.
bool MdlTexRecipeSinglePass(const MdlTexMaterialIn& in, MdlTexRecipe* r) {
    const MdlTexLayers& l = in.layers;
    if (!l.count || l.count > 4)
        return false;
    const u32 first = l.texOps[0];
    if (first != GR_TEXOP_LOAD && first != GR_TEXOP_CUTOUT && first != GR_TEXOP_CUTOUT_INVERSE &&
        first != GR_TEXOP_BLEND && first != GR_TEXOP_BLEND_INVERSE)
        return false;
    bool e = false;
    for (u32 i = 0; i < l.count; ++i) {
        if (i && l.texOps[i] != GR_TEXOP_MODULATE && l.texOps[i] != GR_TEXOP_MODULATE_2X)
            return false;
        e = e || BothBits(l.flags[i], 0x22);
    }
    *r = Passes(in.flags, MdlTexTranslucentSort(in.sort, first));
    // A load with the 0x22 bits on some layer gives 0x621; a cutout without them gives 0x203.
    const unsigned word = (e ? 0x601u : 0x201u) + (first == GR_TEXOP_LOAD ? 0x20u : 0x2u);
    AddStage(r, l, 0, word, e ? (int)MdlTexRecipeLop() : 0, 13, l.flags[0] & ~0x4007Bu);
    // A later layer with all the 0x200022 bits is left out. The pass size is therefore taken from
    // the stages actually added, not from the layer count.
    for (u32 i = 1; i < l.count; ++i)
        if (!BothBits(l.flags[i], 0x200022))
            AddStage(r, l, i, 1, (int)l.texOps[i], 16, l.flags[i] & ~0x4007Bu);
    AddPass(r, 7, r->stages.count);
    return true;
}

// Writes at most one recipe. Devices with pixel shaders but no material programs use built-in
// data, those with both use the glow program, and those without pixel shaders use passes. A return
// of 0 leaves the choice to the candidates that follow.
u32 MdlTexRecipesPixelShader(const MdlTexMaterialIn& in, u32 sort, const u8* effectRecord, bool translucent,
                             MdlTexRecipe out[2]) {
    const u32 caps = GrDeviceGetMetric(GR_METRIC_CAPS);
    const MdlTexLayers& l = in.layers;
    if ((caps & kCapsPixelShaders) && !(caps & kCapsMaterialPrograms)) {
        // Built-in QMAT materials: 0/1 the 405-byte pair, 2/3 the 446-byte pair, 4 the 514-byte one.
        const u32 variant = MdlTexGetTextureLevel() == 1 ? 0 : 1;
        u32 n = 0;
        if (l.count == 2) {
            out[n] = Layers(l, in.flags, sort);
            out[n].kind = MDL_RECIPE_DATA;
            // Sort class 2 outside the translucent set picks 0 or 1, everything else 2 or 3; the
            // second of each pair is for texture levels other than 1.
            out[n++].dataIndex = ((sort == 2 && !translucent) ? 0 : 2) + variant;
        } else if (l.count == 3 && l.texOps[2] == GR_TEXOP_MODULATE_2X && variant == 0) {
            out[n] = Layers(l, in.flags, sort);
            out[n].kind = MDL_RECIPE_DATA;
            out[n++].dataIndex = 4;
        }
        return n;
    }
    if ((caps & kCapsPixelShaders) && (caps & kCapsMaterialPrograms)) {
        if (l.count != 2)
            return 0;
        out[0] = Layers(l, in.flags | 0x1800000, sort);
        out[0].kind = MDL_RECIPE_PROGRAM;
        // Only the first blend is set, because the program material is created with a single pass.
        out[0].blend[0] = (sort == 2 && !translucent) ? 0 : 7;
        return 1;
    }
    return PixelShaderPasses(in, sort, effectRecord, translucent, out) ? 1 : 0;
}

// Lists the fading recipes by preference. Each refused recipe leaves n alone, so the next one
// reuses its slot. At most six of the eight slots are filled.
u32 MdlTexRecipesTranslucent(const MdlTexMaterialIn& in, MdlTexRecipe out[8]) {
    u32 n = 0;
    if (in.pixelShaderId == 1 || in.pixelShaderId == 2)
        n += MdlTexRecipesPixelShader(in, kTranslucentSort, nullptr, true, out + n);
    if (MdlTexRecipeSinglePass(in, out + n))
        ++n;
    if (TwoStageFade(in, out + n))
        ++n;
    if (AddOnlyFade(in, out + n))
        ++n;
    // The normal candidates close the list, with the material's own sort class, so one that fits
    // no fading recipe can still be drawn.
    return n + NormalCandidates(in, nullptr, out + n);
}

HGrMaterial MdlTexRecipeCreate(const MdlTexRecipe* recipes, u32 count, u32* chosen) {
    for (u32 i = 0; i < count; ++i) {
        // A copy, because the wrap below changes it. The reference s looks into this copy, so the
        // checks see the wrapped flags.
        MdlTexRecipe r = recipes[i];
        const MdlTexLayers& s = r.stages;
        HGrMaterial material = nullptr;
        if (r.kind == MDL_RECIPE_LAYERS)
            MdlTexRecipeWrap(&r);
        if (!s.count || !LayerFlagsValid(s))
            continue;
        switch (r.kind) {
        case MDL_RECIPE_LAYERS:
        case MDL_RECIPE_LAYERS_RAW:
            material = GrMaterialCreate(s.count, s.textures, s.texOps, s.flags, s.texArray, s.transforms, r.flags,
                                        r.sort);
            break;
        case MDL_RECIPE_PASSES: {
            // This leaves only the switch; the material is still null, so the loop goes on to the
            // next candidate.
            if (!CoordinateSetsContiguous(s))
                break;
            int colorOps[MDL_RECIPE_MAX_STAGES];
            for (u32 k = 0; k < s.count; ++k)
                colorOps[k] = (int)s.texOps[k];
            material = GrMaterialCreatePasses(r.passCount, r.blend, r.passStages, s.count, r.stageWords, s.textures,
                                              colorOps, r.alphaOps, s.flags, s.texArray, s.transforms, r.flags,
                                              r.sort);
            // Creation can succeed for a material the device then rejects. It is closed here, or
            // it would leak when the next candidate is tried.
            if (material && !GrDeviceValidateMaterial(nullptr, material)) {
                HandleClose(material);
                material = nullptr;
            }
            break;
        }
        case MDL_RECIPE_DATA: {
            const MdlTexFxData fx = MdlTexFx(r.dataIndex);
            // Of the stages only the textures are passed on; their ops, flags and coordinate sets
            // are not used for built-in data.
            material = GrMaterialCreateFromData(fx.bytes, fx.data, s.count, s.textures, 0, nullptr, r.flags);
            break;
        }
        case MDL_RECIPE_PROGRAM: {
            // The program is cached and shared by all materials of this kind, so it is not closed
            // here.
            const HGrMaterialProgram program = MdlTexGlowProgram();
            const unsigned textureCount = s.count;
            unsigned texFlags[MDL_RECIPE_MAX_STAGES];
            for (u32 k = 0; k < s.count; ++k)
                texFlags[k] = s.flags[k];
            material = GrMaterialCreateWithProgram(1, &program, nullptr, &textureCount, s.textures, texFlags,
                                                   s.texArray, s.transforms, r.blend, r.flags, r.sort);
            break;
        }
        default:
            break;
        }
        if (material) {
            if (chosen)
                *chosen = i;
            return material;
        }
    }
    return nullptr;
}

// Writes the candidates and returns their number, or 0 if a needed effect is missing. Effect
// layers also add to setFlags and set effectRecord, which is null in all other cases.
u32 MdlTexLayeredRecipes(CModelGeometry* geom, u32 m, u32 key, const HGrTexture blitTexs[6], u32 creationFlags,
                         u32 effectTransformIndex, u32* setFlags, const u8** effectRecord, MdlTexRecipe recipes[8]) {
    const MdlGeometryData& data = geom->m_data;
    const MdlLayeredMaterial& mtl = data.mtls[m];
    ASSERTMSG(mtl.stageCount < MDLEXP_MAX_MTL_SHADERS, "layerCount < MDLEXP_MAX_MTL_SHADERS");
    MdlTexMaterialIn in;
    in.flags = mtl.renderState | creationFlags;
    in.sort = mtl.sortClass;
    // Ids other than 1 and 2 are refused when the file loads; anything else
    // that got here draws with fixed function.
    in.pixelShaderId = (mtl.pixelShader == 1 || mtl.pixelShader == 2) ? mtl.pixelShader : 0;
    // A reference into the input, so layers appended further down reach the recipe builders
    // through it.
    MdlTexLayers& l = in.layers;
    for (u32 s = 0; s < mtl.stageCount; ++s) {
        const MdlLayeredStage& stage = data.mtlStages[mtl.firstStage + s];
        // The low seven bits are the texture index, so 0x83 refers to texture 3. The mip view
        // checks it against the name count before indexing.
        const u32 index = stage.texture & 0x7F;
        if (key == MTL_KEY_MIP_VIEW)
            l.textures[s] = index < geom->m_textureNames.count ? geom->m_mipViewTexs[index]
                                                               : MdlTexBuiltinTexture(MDL_TEX_BUILTIN_MISSING);
        else
            l.textures[s] = MdlTexLayerTexture(geom, stage.texture, stage.addressMode, blitTexs);
        l.texOps[s] = stage.blendOp;
        l.flags[s] = stage.flags;
        l.texArray[s] = stage.texCoordSource;
        l.transforms[s] = 0;  // the build gives texture animations their slots
    }
    l.count = mtl.stageCount;
    *effectRecord = nullptr;
    u32 n = 0;
    switch (key) {
    case MTL_KEY_MIP_VIEW:
        for (u32 s = 0; s < l.count; ++s)
            l.flags[s] |= 0x10000;
        // The mip view uses the material's own render state and leaves the creation flags out.
        recipes[n++] = Layers(l, mtl.renderState, in.sort);
        break;
    case MTL_KEY_TRANSLUCENT:
        n = MdlTexRecipesTranslucent(in, recipes);
        break;
    case MTL_KEY_EFFECT_2: {
        if (l.count < MDLEXP_MAX_MTL_SHADERS) {
            const u32 at = l.count++;
            l.textures[at] = MdlTexBuiltinTexture(MDL_TEX_BUILTIN_T0);
            l.texOps[at] = GR_TEXOP_CUTOUT;
            l.flags[at] = 0;
            l.texArray[at] = -1;
            l.transforms[at] = 0;
        }
        // Copied after the extra cutout layer was added, so the shader recipe counts that layer
        // too.
        const MdlTexMaterialIn extended = [&] {
            MdlTexMaterialIn e = in;
            e.flags |= 0x10;
            return e;
        }();
        if (in.pixelShaderId)
            n = MdlTexRecipesPixelShader(extended, in.sort, nullptr, false, recipes);
        // The fallback for a material that starts with a load is a single white layer that keeps
        // the first layer's op and flags. Other materials keep all their layers, including the
        // added one.
        MdlTexLayers last = l;
        if (mtl.stageCount && l.texOps[0] == GR_TEXOP_LOAD) {
            last.count = 1;
            last.textures[0] = MdlTexBuiltinTexture(MDL_TEX_BUILTIN_WHITE);
        }
        recipes[n++] = Layers(last, extended.flags, 0);
        break;
    }
    default:
        // Effects are skipped for the empty key, for sort class 11 and for materials whose first
        // layer adds.
        if (key != MTL_KEY_NONE && in.sort != kNoEffectSort && !(l.count && l.texOps[0] == GR_TEXOP_ADD)) {
            const MdlEffectTable* table = MdlTexEffectTable(data.geometryFlags | geom->m_flags);
            *effectRecord = MdlTexAppendEffectLayers(table, key, effectTransformIndex, &l, setFlags);
            // Without its effect the material gets no candidates, and MdlTexBuildLayered answers
            // with the error material.
            if (!*effectRecord)
                return 0;
        }
        n = NormalCandidates(in, *effectRecord, recipes);
        break;
    }
    return n;
}

HGrMaterial MdlTexBuildLayered(CModelGeometry* geom, u32 m, u32 key, const HGrTexture blitTexs[6],
                               u32 creationFlags, u32 effectTransformIndex, u32* setFlags,
                               const u8** effectRecord) {
    MdlTexRecipe recipes[8];
    const u32 n = MdlTexLayeredRecipes(geom, m, key, blitTexs, creationFlags, effectTransformIndex, setFlags,
                                       effectRecord, recipes);
    // The error material is shared, so a duplicate is returned and the caller can close every
    // result the same way.
    if (!n)
        return HandleDuplicate(MdlTexErrorMaterial());
    HGrMaterial material = MdlTexRecipeCreate(recipes, n);
    if (!material) {
        // Only layers the file describes badly get here; the model stays drawable.
        LogMsg(LOG_ERROR, u"MdlTex: material %u of '%s' has layers that cannot be drawn", m, geom->m_name);
        return HandleDuplicate(MdlTexErrorMaterial());
    }
    return material;
}
