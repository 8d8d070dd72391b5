#include "Engine/Gr/BackEnd/BeShaderConst.h"

#include <algorithm>
#include <array>

#include "Base/Rtl/RtlStr.h"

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

u32 BuiltinConstantId(const char* name) {
    if (name[0] != 'g' || name[1] != 'r')
        return BE_CONST_BUILTINS;
    // The ids in name order, for the binary search.
    static const auto s_sorted = [] {
        std::array<u8, BE_CONST_BUILTINS> ids{};
        for (u32 i = 0; i < BE_CONST_BUILTINS; ++i)
            ids[i] = (u8)i;
        std::sort(ids.begin(), ids.end(), [](u8 a, u8 b) { return StrCmpA(s_names[a], s_names[b]) < 0; });
        return ids;
    }();
    u32 lo = 0;
    u32 hi = BE_CONST_BUILTINS;
    while (lo < hi) {
        const u32 mid = (lo + hi) / 2;
        if (StrCmpA(s_names[s_sorted[mid]], name) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < BE_CONST_BUILTINS && !StrCmpA(s_names[s_sorted[lo]], name) ? (u32)s_sorted[lo] : (u32)BE_CONST_BUILTINS;
}
