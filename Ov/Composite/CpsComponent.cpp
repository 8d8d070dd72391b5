// A player composite's body part: loading its textures through the cache,
// trading substitutes for the full files, and painting it with its dyes.
#include "Ov/Composite/Private/CpsComponent.h"

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Ov/Composite/Private/CpsData.h"
#include "Ov/Composite/Private/CpsTexture.h"

namespace {

// A record's file list holds one run per body: the geometry, then the textures. For sex 1 the
// geometry is file[5] and texture i is file[6 + i]; for any other value they are file[0] and
// file[1 + i].
constexpr u32 SEX_1_FILE_OFFSET = 5;
constexpr u32 WORD_SKIN_DYE_WHOLE = 1u << 11;
constexpr u32 WORD_OVERLAY = 1u << 14;

// Each handle is nulled once closed, so a later CompositeComponentSet or a second clear finds no
// stale handle to close again.
void CloseTextures(CompositeComponent* component) {
    for (HGrTexture& texture : component->m_texture) {
        HandleCloseSafe(texture);
        texture = nullptr;
    }
}

// The component owns its colors. The old one is freed before the new one is built, so shift must
// not point into the color being replaced.
void Replace(CCompositeColor** color, const ColorShift& shift) {
    delete *color;
    *color = new CCompositeColor(shift);
}

}  // namespace

// Releases nothing, so it is meant for a component that holds no textures or colors yet; one in
// use goes through CompositeComponentClear.
void CompositeComponentInit(CompositeComponent* component) {
    *component = {};
}

// Drops the dyes as well as the textures, whereas a successful CompositeComponentSet leaves colorA
// and colorB in place for the next id.
void CompositeComponentClear(CompositeComponent* component) {
    component->flags = 0;
    component->sexOffset = 0;
    component->m_id = 0;
    component->geometry = 0;
    CloseTextures(component);
    delete component->colorA;
    delete component->colorB;
    component->colorA = nullptr;
    component->colorB = nullptr;
}

void CompositeComponentSet(CompositeComponent* component, u32 id, u32 sex, u32 resolution, u32* scaled) {
    ASSERTMSG(id, "id");
    if (scaled)
        *scaled = 0;
    const CompositeRecord* record = CompositeDataGetRecord(id);
    if (!record) {
        LogMsgA(LOG_ERROR, "CompositeComponentSet(): no composite record %u", id);
        CompositeComponentClear(component);
        return;
    }
    const u32 offset = sex == 1 ? SEX_1_FILE_OFFSET : 0;
    // The flags are built from zero in a local, so no bit of the previous record survives into the
    // new state.
    u32 flags = (record->word & WORD_OVERLAY) ? COMPONENT_FLAG_OVERLAY : 0;
    if (resolution == 1)
        flags |= COMPONENT_FLAG_HALF;
    // An item takes a dye only where its record allows it, while the body parts below
    // COMPOSITE_TYPE_FIRST_ITEM take both dyes without looking at the record.
    if (CompositeDataRecordType(*record) >= COMPOSITE_TYPE_FIRST_ITEM) {
        if (record->file[offset + 1 + COMPONENT_TEX_ARMOR_MASK])
            flags |= COMPONENT_FLAG_ARMOR_DYE;
        // The word bit allows a skin dye without a mask file; CompositeComponentBlit then passes a
        // null mask.
        if (record->file[offset + 1 + COMPONENT_TEX_SKIN_MASK] || (record->word & WORD_SKIN_DYE_WHOLE))
            flags |= COMPONENT_FLAG_SKIN_DYE;
    } else {
        flags |= COMPONENT_FLAG_ARMOR_DYE | COMPONENT_FLAG_SKIN_DYE;
    }
    // The offset is kept because the refresh must index the same run of the record later.
    component->sexOffset = offset;
    component->m_id = id;
    component->geometry = record->file[offset];
    // A half-size component takes the twins themselves, never substitutes.
    const u32 cacheFlags = resolution == 1 ? COMPOSITE_CACHE_HALF_TWIN : COMPOSITE_CACHE_SUBSTITUTE;
    for (u32 i = 0; i < COMPONENT_TEXTURES; ++i) {
        HandleCloseSafe(component->m_texture[i]);
        component->m_texture[i] = nullptr;
        const u32 fileId = record->file[offset + 1 + i];
        if (!fileId)
            continue;
        u32 isScaled = 0;
        component->m_texture[i] = CompositeCacheGetTexture(fileId, cacheFlags, &isScaled);
        // Bit i belongs to texture i, so a substitute at index 2 sets COMPONENT_FLAG_SCALED_0 <<
        // 2. The refresh tests and clears the same bit.
        if (isScaled)
            flags |= COMPONENT_FLAG_SCALED_0 << i;
    }
    component->flags = flags;
    if (scaled)
        *scaled = (flags & COMPONENT_FLAG_SCALED_ALL) ? 1 : 0;
}

u32 CompositeComponentGetGeometry(const CompositeComponent* component, u32* overlay) {
    ASSERTMSG(component->m_id, "m_id");
    ASSERTMSG(overlay, "overlay");
    *overlay = (component->flags & COMPONENT_FLAG_OVERLAY) ? 1 : 0;
    return component->geometry;
}

// colorA dyes the armor texture and colorB the skin texture, as CompositeComponentBlit uses them.
void CompositeComponentSetColorA(CompositeComponent* component, const ColorRecord& color) {
    ColorShift shift;
    ConstColorRecordToShift(color, &shift);
    Replace(&component->colorA, shift);
}

void CompositeComponentSetColorB(CompositeComponent* component, const ColorRecord& color) {
    ColorShift shift;
    ConstColorRecordToShift(color, &shift);
    Replace(&component->colorB, shift);
}

// Makes two separate objects from one shift, because each color is deleted on its own.
void CompositeComponentSetColor(CompositeComponent* component, const ColorShift& shift) {
    Replace(&component->colorA, shift);
    Replace(&component->colorB, shift);
}

// Tries again for each texture still marked as a substitute and swaps in what the cache now has.
// stillScaled stays 1 while at least one is outstanding, so the caller knows to call again.
void CompositeComponentRefreshScaled(CompositeComponent* component, u32* stillScaled) {
    ASSERTMSG(stillScaled, "scaled");
    *stillScaled = 0;
    if (!(component->flags & COMPONENT_FLAG_SCALED_ALL))
        return;
    ASSERTMSG(component->m_id, "m_id");
    const CompositeRecord* record = CompositeDataGetRecord(component->m_id);
    if (!record) {
        // The tables were read again without this record: keep what is shown.
        LogMsgA(LOG_ERROR, "CompositeComponentRefreshScaled(): no composite record %u", component->m_id);
        // Without a record no file id can be found, so dropping the bits ends the retries and the
        // caller is told 0.
        component->flags &= ~COMPONENT_FLAG_SCALED_ALL;
        return;
    }
    // Asks for the full file where CompositeComponentSet accepted a substitute.
    const u32 cacheFlags =
        (component->flags & COMPONENT_FLAG_HALF) ? COMPOSITE_CACHE_HALF_TWIN : COMPOSITE_CACHE_FULL;
    for (u32 i = 0; i < COMPONENT_TEXTURES; ++i) {
        const u32 bit = COMPONENT_FLAG_SCALED_0 << i;
        if (!(component->flags & bit))
            continue;
        const u32 fileId = record->file[component->sexOffset + 1 + i];
        ASSERTMSG(fileId, "fileId");
        u32 isScaled = 0;
        HGrTexture texture = CompositeCacheGetTexture(fileId, cacheFlags, &isScaled);
        // The bit stays set and the current texture stays in place, so the next call tries this
        // index again.
        if (isScaled || !texture) {
            HandleCloseSafe(texture);
            continue;
        }
        ASSERTMSG(component->m_texture[i], "m_texture[index]");
        // The old texture is let go only once its replacement is in hand, so the slot is never
        // left empty.
        HandleClose(component->m_texture[i]);
        component->m_texture[i] = texture;
        component->flags &= ~bit;
    }
    *stillScaled = (component->flags & COMPONENT_FLAG_SCALED_ALL) ? 1 : 0;
}

// Paints skin first and armor second, the skin blended and the armor replacing. A dye needs both
// the flag from the record and a color that has been set; with either lacking, the plain texture
// is painted.
void CompositeComponentBlit(const CompositeComponent* component, HModel model, u32 profession, u32 sex,
                            u32 componentIndex, u32 resolution) {
    ASSERTMSG(model, "model");
    const HGrTexture* tex = component->m_texture;
    if (HGrTexture skin = tex[COMPONENT_TEX_SKIN]) {
        if ((component->flags & COMPONENT_FLAG_SKIN_DYE) && component->colorB)
            Composite::ITextureBlit(model, skin, profession, sex, COMPOSITE_BLIT_SKIN, componentIndex, resolution,
                                    COMPOSITE_BLT_BLEND, component->colorB, tex[COMPONENT_TEX_SKIN_MASK]);
        else
            CompositeTexBlit(model, skin, profession, sex, COMPOSITE_BLIT_SKIN, componentIndex, resolution,
                             COMPOSITE_BLT_BLEND);
    }
    if (HGrTexture armor = tex[COMPONENT_TEX_ARMOR]) {
        if ((component->flags & COMPONENT_FLAG_ARMOR_DYE) && component->colorA)
            Composite::ITextureBlit(model, armor, profession, sex, COMPOSITE_BLIT_ARMOR, componentIndex, resolution,
                                    COMPOSITE_BLT_REPLACE, component->colorA, tex[COMPONENT_TEX_ARMOR_MASK]);
        else
            CompositeTexBlit(model, armor, profession, sex, COMPOSITE_BLIT_ARMOR, componentIndex, resolution,
                             COMPOSITE_BLT_REPLACE);
    }
}
