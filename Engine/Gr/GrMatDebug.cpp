// Debug drawing: the flat-coloured materials that replace every draw's
// material in debug modes 2 to 5, and the clear they force.
#include "Engine/Gr/Private/GrMaterial.h"

namespace {

enum : u32 {
    DEBUG_ENTRY_FLAGS = 0x100,  // debug drawing's own material flag
    CLASS_COLORS = 6,
};

// A 4 x 4 DXT1 texture of one opaque colour, one reference.
CIGrTexture* ColorTexture(u32 argb) {
    // DXT1 stores 4 x 4 texels per block, so the single block encoded below fills the whole
    // texture.
    const ImgDims dims = {4, 4};
    ImgBits bits = ImgMemAlloc(GR_FORMAT_DXT1, dims, 1, nullptr);
    ImgDxtEncodeColorBlock(bits[0], argb, false);  // four-colour mode: no transparent code
    const u32 size[2] = {4, 4};
    // The texture takes over the bits, so they are not freed here.
    return IGrTextureCreate(bits, GR_FORMAT_DXT1, size, 1, GR_TEXTURE_TRANSFER_OWNERSHIP);
}

struct DebugLayer {
    u32 op;
    u32 flags;
};

// One row of the mode table. Entries come in pairs, culled then two-sided, so the count is even.
// With shared layers, colorCount has to cover the layers; with layers 0 it has to cover the
// entries.
struct DebugMode {
    u32 entries;
    u32 layers;  // 0: one layer on the entry's own texture
    DebugLayer layer[2];
    u32 forceClear;
    u32 colorCount;
    u32 colors[CLASS_COLORS];
};

constexpr u32 LIT = GR_TEXFLAG_MODULATE_ARG | GR_TEXFLAG_ARG_DIFFUSE_COLOR;

const DebugMode* ModeOf(u32 mode) {
    // Rows are indexed by mode - 2, so mode 5 reads row 3. In mode 2 each surface adds 0x20 to
    // every colour channel, so four surfaces over one pixel add 0x80.
    static const DebugMode s_modes[] = {
        // 2: overdraw, a dark grey added per surface
        {2, 1, {{GR_TEXOP_ADD, 0}}, 1, 1, {0xFF202020}},
        // 3: overdraw and wireframe
        {2, 2, {{GR_TEXOP_ADD, 0}, {GR_TEXOP_ADD, GR_TEXFLAG_WIREFRAME}}, 1, 2, {0xFF202020, 0xFF202020}},
        // 4: a light lit colour with a dark wireframe on top
        {2, 2, {{GR_TEXOP_LOAD, LIT}, {GR_TEXOP_LOAD, GR_TEXFLAG_WIREFRAME}}, 0, 2, {0xFFE0E0FF, 0xFF303040}},
        // 5: colour by material class
        {6, 0, {{GR_TEXOP_LOAD, LIT}}, 0, 6, {0xFFE0E0E0, 0xFF00A0FF, 0xFFFF0000, 0xFFFF0000, 0xFFE000E0, 0xFFE000E0}},
    };
    // Modes 0 and 1 replace no materials and give null. The four rows cover modes 2 to 5, so
    // GR_DEBUGS must not pass 6 without a new row.
    return mode >= 2 && mode < GR_DEBUGS ? &s_modes[mode - 2] : nullptr;
}

}  // namespace

CIGrDebug::~CIGrDebug() {
    // Gives back the reference that IGrMaterialCreate returned for each entry.
    for (u32 i = m_entries.Count(); i-- > 0;) {
        ASSERTMSG(m_entries[i].m_material, "m_material");
        IGrMaterialRelease(m_entries[i].m_material);
    }
}

// The four values are inputs as well as outputs: the entry is chosen from the old flags before any
// of them is overwritten.
void CIGrDebug::Substitute(u32* shaderId, u32* shaderFlags, u32* textureSetId, u32* materialFlags) const {
    const u32 sided = (*materialFlags & GR_MATERIAL_DISABLE_CULLING) ? 1 : 0;
    u32 index = sided;
    // Six entries mean colour by class: pair 0 is plain, 1 translucent, 2 stencil, and stencil
    // wins over translucent. A translucent two-sided draw gets 1 * 2 + 1 = entry 3. Modes with two
    // entries use the side alone.
    if (m_entries.Count() == CLASS_COLORS) {
        u32 pair = 0;
        if (*materialFlags & GR_MATERIAL_STENCIL_FLAGS)
            pair = 2;
        else if (*shaderFlags & GR_SHADER_TRANSLUCENT)
            pair = 1;
        index = pair * 2 + sided;
    }
    const Entry& entry = m_entries[index];
    ASSERTMSG(entry.m_material, "m_material");
    *shaderId = entry.m_shaderId;
    *shaderFlags = entry.m_shaderFlags;
    *textureSetId = entry.m_textureSetId;
    *materialFlags = entry.m_materialFlags;
}

CIGrDebug* GrDebugCreate(u32 mode, u32 deviceId) {
    ASSERT(mode < GR_DEBUGS);
    // Queued for every mode, so that going from mode 1 to another one also turns the display off.
    GrDeviceQueueRecord(deviceId, 1, DDI_CMD_SHOW_PERF_HUD, DdiCmdShowPerfHud{{}, mode == 1 ? 1u : 0u});
    const DebugMode* def = ModeOf(mode);
    if (!def)
        return nullptr;
    CIGrTexture* textures[CLASS_COLORS];
    for (u32 i = 0; i < def->colorCount; ++i)
        textures[i] = ColorTexture(def->colors[i]);
    auto* debug = new CIGrDebug;
    // The caller's reference, given back through GrDebugRelease.
    IGrObjectAddRef(debug);
    debug->m_entries.SetCountExact(def->entries);
    for (u32 i = 0; i < def->entries; ++i) {
        const u32 layerCount = def->layers ? def->layers : 1;
        u32 ops[2], flags[2];
        const int texArray[2] = {-1, -1};
        for (u32 layer = 0; layer < layerCount; ++layer) {
            ops[layer] = def->layer[layer].op;
            flags[layer] = def->layer[layer].flags;
        }
        // Shared layers take textures[0] and textures[1] for every entry; otherwise entry i has
        // one layer and starts at its own colour i.
        CIGrTexture* const* layerTextures = def->layers ? textures : &textures[i];
        // Odd entries are two-sided, which has to match the way Substitute adds the side to the
        // index.
        const u32 materialFlags = DEBUG_ENTRY_FLAGS | ((i & 1) ? (u32)GR_MATERIAL_DISABLE_CULLING : 0u);
        CIGrMaterial* material =
            IGrMaterialCreate(layerCount, layerTextures, ops, flags, texArray, nullptr, materialFlags, 0);
        ASSERT(material);
        CIGrDebug::Entry& entry = debug->m_entries[i];
        entry.m_material = material;
        u32 sortOrder = 0;
        // Draw info is fetched once here, so that replacing a draw's material is a plain copy of
        // four values.
        IGrMaterialGetDrawInfo(material, &entry.m_shaderId, &entry.m_shaderFlags, &entry.m_textureSetId,
                               &entry.m_materialFlags, &sortOrder);
    }
    // Drops the references from ColorTexture. This has to wait until the last material is made,
    // since entries may share a texture.
    for (u32 i = 0; i < def->colorCount; ++i)
        IGrTextureRelease(textures[i]);
    debug->m_forceClear = def->forceClear;
    return debug;
}

void GrDebugRelease(CIGrDebug* debug) {
    IGrObjectRelease(debug);
}

// Modes 2 and 3 add colour onto what is already there, so they need a cleared colour target even
// if the caller asked for no colour clear.
void GrDebugAdjustClear(const CIGrDebug* debug, u32* clearFlags, u32* color) {
    if (!debug->m_forceClear)
        return;
    *clearFlags |= DDI_CLEAR_COLOR;
    *color = 0x00000080;
}
