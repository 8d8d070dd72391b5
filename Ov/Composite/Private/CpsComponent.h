// One part of a player composite's body (face, hair, a body piece, worn
// armour, the emblem): its geometry file, its four textures and its dyes.
#pragma once

#include "Base/Rtl/RtlTypes.h"
#include "Engine/Gr/Gr.h"
#include "Ov/Const/Const.h"

struct HandleRec;
using HModel = HandleRec*;
class CCompositeColor;

constexpr u32 COMPONENT_FLAG_ARMOR_DYE = 0x01;  // the armour texture has a dye mask
constexpr u32 COMPONENT_FLAG_SKIN_DYE = 0x02;   // the skin texture takes a dye
constexpr u32 COMPONENT_FLAG_HALF = 0x08;       // half resolution
constexpr u32 COMPONENT_FLAG_OVERLAY = 0x10;    // geometry added to the base part's
constexpr u32 COMPONENT_FLAG_SCALED_0 = 0x20;   // texture i an upscaled substitute: 0x20 << i
constexpr u32 COMPONENT_FLAG_SCALED_ALL = 0x1E0;

// The textures, in the order of their files after the geometry.
enum : u32 {
    COMPONENT_TEX_ARMOR = 0,
    COMPONENT_TEX_ARMOR_MASK = 1,
    COMPONENT_TEX_SKIN = 2,
    COMPONENT_TEX_SKIN_MASK = 3,
    COMPONENT_TEXTURES = 4,
};

struct CompositeComponent {
    u32 flags;
    u32 sexOffset;  // the record's first file of the sex: 0 or 5
    u32 m_id;       // composite id, 0 for an empty component
    u32 geometry;
    HGrTexture m_texture[COMPONENT_TEXTURES];
    CCompositeColor* colorA;  // dyes the armour texture
    CCompositeColor* colorB;  // dyes the skin texture
};

void CompositeComponentInit(CompositeComponent* component);
void CompositeComponentClear(CompositeComponent* component);
// Loads the part of composite id (non-zero); an id without a record leaves
// the component empty with a log line. scaled (may be null) is 1 while a
// texture is an upscaled substitute for a file still missing.
void CompositeComponentSet(CompositeComponent* component, u32 id, u32 sex, u32 resolution, u32* scaled);
u32 CompositeComponentGetGeometry(const CompositeComponent* component, u32* overlay);
// A 5-byte colour record of the hair and skin colour tables.
void CompositeComponentSetColorA(CompositeComponent* component, const ColorRecord& color);
void CompositeComponentSetColorB(CompositeComponent* component, const ColorRecord& color);
void CompositeComponentSetColor(CompositeComponent* component, const ColorShift& shift);
// Swaps substitutes whose full files have arrived; stillScaled is 1 while any remain.
void CompositeComponentRefreshScaled(CompositeComponent* component, u32* stillScaled);
// Paints the component into the model's skin and armour blit textures.
void CompositeComponentBlit(const CompositeComponent* component, HModel model, u32 profession, u32 sex,
                            u32 componentIndex, u32 resolution);
