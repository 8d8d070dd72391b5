// The blit textures of player composites: the plain and the dyed blit of a
// component's texture into a model's blit texture, the empty blit textures,
// and the texture cache the components and tabards load their files through.
#pragma once

#include "Base/Rtl/RtlTypes.h"
#include "Engine/Gr/Gr.h"
#include "Ov/Const/Const.h"

struct HandleRec;
using HModel = HandleRec*;

// Resolution 0 is the full size, 1 half of it.
constexpr u32 COMPOSITE_RESOLUTIONS = 2;
constexpr u32 COMPOSITE_BLIT_SKIN = 0;
constexpr u32 COMPOSITE_BLIT_ARMOR = 1;
constexpr u32 COMPOSITE_BLIT_TABARD = 2;

// Blit flags of GrTextureBlt and GrTextureCopy as the composites combine them.
enum : u32 {
    COMPOSITE_BLT_REPLACE = 0,
    COMPOSITE_BLT_BLEND = GR_BLT_BLEND,
    COMPOSITE_BLT_BLEND_KEEP_ALPHA = GR_BLT_BLEND | GR_BLT_PRESERVE_DEST_ALPHA,
    COMPOSITE_BLT_ALPHA_ONLY = GR_BLT_PRESERVE_DEST_RGB,
    COMPOSITE_BLT_BLEND_ALPHA_ONLY = GR_BLT_BLEND | GR_BLT_PRESERVE_DEST_RGB,
};

// The divisor of every size and coordinate at a resolution.
u32 CompositeTexScale(u32 resolution);

// A dye: the five values of a colour shift, applied to a modifiable texture.
class CCompositeColor {
public:
    explicit CCompositeColor(const ColorShift& shift) : m_shift(shift) {}
    const ColorShift& Shift() const { return m_shift; }
    void Apply(HGrTexture texture) const;

private:
    ColorShift m_shift;
};

// The smallest rectangle {x0, y0, x1, y1} of the blit texture holding a
// component's layout rectangles; inverted when it has none. Full-size pixels.
void CompositeTexGetBounds(u32 profession, u32 sex, u32 blitId, u32 component, u32 bounds[4]);

// Copies the component's compact texture into its layout rectangles of the
// model's blit texture; nothing without a blit texture or rectangles.
void CompositeTexBlit(HModel model, HGrTexture texture, u32 profession, u32 sex, u32 blitId, u32 component,
                      u32 resolution, u32 bltFlags);
namespace Composite {
// As CompositeTexBlit, dyed by color; with a mask only where the mask is.
void ITextureBlit(HModel model, HGrTexture texture, u32 profession, u32 sex, u32 blitId, u32 component,
                  u32 resolution, u32 bltFlags, const CCompositeColor* color, HGrTexture mask);
}  // namespace Composite
// An empty modifiable blit texture of the blit id's format and size at the resolution.
HGrTexture CompositeTexCreate(u32 blitId, u32 resolution, u32 textureFlags);

// Cache flags of CompositeCacheGetTexture.
enum : u32 {
    COMPOSITE_CACHE_FULL = 0,       // the file
    COMPOSITE_CACHE_HALF_TWIN = 1,  // its half-size twin, file id + 1
    COMPOSITE_CACHE_SUBSTITUTE = 2, // the file, or its twin scaled up while the file is absent
    COMPOSITE_CACHE_HALF_OF_FULL = 3,  // the file without its largest level
};
// A new handle on the texture of a file (null when it cannot be loaded, with
// a log line); scaled (may be null) is 1 for a twin standing in for the file.
HGrTexture CompositeCacheGetTexture(u32 fileId, u32 cacheFlags, u32* scaled);
// The hue-shifted skin shared by the monsters of a character class: a new
// handle, or null when none is cached. Adding takes a reference.
HGrTexture CompositeCacheFindClassSkin(u32 classId);
void CompositeCacheAddClassSkin(u32 classId, HGrTexture texture);
// Empties both caches.
void CompositeCacheClear();
