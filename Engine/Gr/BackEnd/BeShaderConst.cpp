/*
 * Maps the names of shader constants to ids and builds from them the sorted bindings that tie each
 * id to its registers. A name is first looked up among the built-ins by binary search; a name not
 * found there is registered through the callbacks and gets an id from BE_CONST_BUILTINS on. Lookup
 * of a draw's own constants also searches by id, so the caller must pass them sorted. The last
 * function packs a draw's vertex flags, fog mode and light counts into one key word.
 */
#include "Engine/Gr/BackEnd/BeShaderConst.h"

#include <algorithm>

#include "Engine/Gr/BackEnd/BeShaderBin.h"
#include "Engine/Gr/GrDdi.h"

// Indexed by constant id, so the order must follow the BE_CONST enum: grTexTrans0 stands at index
// 39, for example. A list shorter than BE_CONST_BUILTINS would leave null names at the end for the
// sort to compare.
static const char* const s_names[BE_CONST_BUILTINS] = {
    "grProjection",       "grView",             "grViewProj",         "grWorld",
    "grWorldView",        "grWorldViewProj",    "grLightAmbient",     "grLightDirDiffuse0",
    "grLightDirDiffuse1", "grLightDirDiffuse2", "grLightDirDiffuse3", "grLightDirDiffuse4",
    "grLightDirDiffuse5", "grLightDirDiffuse6", "grLightDirDiffuse7", "grLightDirDir0",
    "grLightDirDir1",     "grLightDirDir2",     "grLightDirDir3",     "grLightDirDir4",
    "grLightDirDir5",     "grLightDirDir6",     "grLightDirDir7",     "grLightPtDiffuse0",
    "grLightPtDiffuse1",  "grLightPtDiffuse2",  "grLightPtDiffuse3",  "grLightPtDiffuse4",
    "grLightPtDiffuse5",  "grLightPtDiffuse6",  "grLightPtDiffuse7",  "grLightPtPos0",
    "grLightPtPos1",      "grLightPtPos2",      "grLightPtPos3",      "grLightPtPos4",
    "grLightPtPos5",      "grLightPtPos6",      "grLightPtPos7",      "grTexTrans0",
    "grTexTrans1",        "grTexTrans2",        "grTexTrans3",        "grTexTrans4",
    "grTexTrans5",        "grTexTrans6",        "grTexTrans7",        "grCameraPosition",
    "grModelColor",       "grTime",             "grHazeColor",        "grHazeHeight",
    "grHazeParams",       "grBones",
};

const char* BuiltinConstantName(u32 id) {
    return id < BE_CONST_BUILTINS ? s_names[id] : nullptr;
}

// Ids in name order, made at first use: the names are fixed, the order is StrCmpA's.
struct SortedIds {
    u8 ids[BE_CONST_BUILTINS];
    SortedIds() {
        for (u32 i = 0; i < BE_CONST_BUILTINS; ++i)
            ids[i] = (u8)i;
        std::sort(ids, ids + BE_CONST_BUILTINS, [](u8 a, u8 b) { return StrCmpA(s_names[a], s_names[b]) < 0; });
    }
};

u32 BuiltinConstantId(const char* name) {
    // Every built-in name starts with "gr", so other names leave before the search. An empty name
    // fails on its first character and the second is not read.
    if (name[0] != 'g' || name[1] != 'r')
        return BE_CONST_BUILTINS;
    static const SortedIds s_sorted;
    const u8* sorted = s_sorted.ids;
    // Finds the first sorted name that is not less than the wanted one. lo ends at
    // BE_CONST_BUILTINS when all names are less, hence the range check before the final
    // comparison.
    u32 lo = 0, hi = BE_CONST_BUILTINS;
    while (lo < hi) {
        const u32 mid = (lo + hi) / 2;
        if (StrCmpA(s_names[sorted[mid]], name) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < BE_CONST_BUILTINS && !StrCmpA(s_names[sorted[lo]], name) ? (u32)sorted[lo] : (u32)BE_CONST_BUILTINS;
}

// Matrices that include a projection take four registers, the other matrices three. For 20 bones
// the palette takes 60.
u32 BuiltinConstantRegisterCount(u32 id, u32 boneCount) {
    switch (id) {
    case BE_CONST_PROJECTION:
    case BE_CONST_VIEW_PROJ:
    case BE_CONST_WORLD_VIEW_PROJ:
        return 4;
    case BE_CONST_VIEW:
    case BE_CONST_WORLD:
    case BE_CONST_WORLD_VIEW:
        return 3;
    case BE_CONST_BONES:
        return 3 * boneCount;
    default:
        if (id >= BE_CONST_TEX_TRANS0 && id < BE_CONST_TEX_TRANS0 + BE_CONST_TEX_TRANSFORMS)
            return 3;
        return id < BE_CONST_BUILTINS ? 1 : 0;
    }
}

void ShaderBindingBuild(const char* const* names, const u32* words, u32 count, const GrDdiCallbacks& callbacks,
                        TGrowArray<u32>* binding) {
    const u32 first = binding->Count();
    for (u32 i = 0; i < count; ++i) {
        u32 id = BuiltinConstantId(names[i]);
        // A material constant's id is its front-end register moved past the built-ins: register 2
        // becomes id 56.
        if (id == BE_CONST_BUILTINS)
            id = BE_CONST_BUILTINS + callbacks.MatConstRegister(names[i], words[i] >> 16);
        binding->Add(id);
        binding->Add(words[i]);
    }
    // Pairs sorted by id so that draws walk built-ins first and lookups can stop early.
    struct Pair {
        u32 id;
        u32 word;
    };
    static_assert(sizeof(Pair) == 2 * sizeof(u32));
    // The pointer is taken after the last Add, which may move the array. Starting at first leaves
    // earlier contents out of the sort.
    Pair* pairs = (Pair*)(binding->Ptr() + first);
    std::sort(pairs, pairs + count, [](const Pair& a, const Pair& b) { return a.id < b.id; });
}

void ShaderBindingBuildBlob(const u8* blob, u32 constCount, const GrDdiCallbacks& callbacks,
                            TGrowArray<u32>* binding) {
    TGrowArray<const char*> names;
    TGrowArray<u32> words;
    names.SetCount(constCount);
    words.SetCount(constCount);
    for (u32 i = 0; i < constCount; ++i) {
        names[i] = BeShaderBlobGetConstName(blob, i);
        words[i] = BeShaderBlobGetConstWord(blob, i);
    }
    ShaderBindingBuild(names.Ptr(), words.Ptr(), constCount, callbacks, binding);
}

const DdiDrawConstant* ShaderDrawConstantFind(const DdiDrawConstant* constants, u32 count, u32 n) {
    const DdiDrawConstant* end = constants + count;
    const DdiDrawConstant* at =
        std::lower_bound(constants, end, n, [](const DdiDrawConstant& c, u32 id) { return c.id < id; });
    // When each id is below n, or count is zero, the search ends at end, which must not be
    // dereferenced.
    return at != end && at->id == n ? at : nullptr;
}

u32 ShaderVertexKeyWord(u32 vertexFlags, u32 drawFlags, bool fogOn, bool heightFogOn, u32 dirCount, u32 pointCount) {
    if (drawFlags & BE_DRAW_VERTEX_FLAG8)
        vertexFlags |= 8;
    const u32 fogMode = !fogOn || (drawFlags & BE_DRAW_NO_FOG) ? 2 : heightFogOn ? 1 : 0;
    // A full set of eight lights keeps seven rather than wrapping to none.
    dirCount = dirCount < BE_KEY_LIGHTS_MAX ? dirCount : BE_KEY_LIGHTS_MAX;
    pointCount = pointCount < BE_KEY_LIGHTS_MAX ? pointCount : BE_KEY_LIGHTS_MAX;
    // Directional lights take bits 0 to 2, point lights 3 to 5, fog 6 and 7, vertex flags the
    // rest. Flags 0x10 with plain fog, one point and two directional lights give 0x100A.
    return vertexFlags << 8 | fogMode << 6 | pointCount << 3 | dirCount;
}
