// The map's overlays: their handles and settings, the ground triangles under
// them, and the per-frame pulses, spin and texture projection.
#include "Engine/Map/Private/MapOverlay.h"

#include <cmath>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlMath.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Map/Path/Path.h"
#include "Engine/Map/Private/MapRecord.h"
#include "Engine/Map/Props/Props.h"
#include "Engine/Map/Terrain/Terrain.h"
#include "Engine/Model/Model.h"

namespace {

constexpr float TWO_PI = 6.28318530717958647692f;
// Indexed by the MAP_OVERLAY_PARAM_ values and copied into each new layer, so the order here must
// follow those indices.
constexpr float DEFAULT_PARAMS[MAP_OVERLAY_PARAMS] = {0.5f, 0.0f, 0.5f, 0.1f, 0.0f, 2.0f, 0.7853982f};
// The material: blended layers, each projected from view-space positions
// (coordinate source -1) through the model's texture transform of its index.
constexpr u32 TEXOP_BLEND = GR_TEXOP_BLEND;
constexpr u32 TEXOP_MODULATE_INVERSE = GR_TEXOP_MODULATE_INVERSE;
constexpr u32 LAYER_STATE = GR_TEXFLAG_TRANSFORM | GR_TEXFLAG_CLAMP_V | GR_TEXFLAG_CLAMP_U;  // 0x980
constexpr u32 LAYER_STATE_CONSTANT =
    LAYER_STATE | GR_TEXFLAG_ARG_CONSTANT_ALPHA | GR_TEXFLAG_ARG_CONSTANT_COLOR | GR_TEXFLAG_MODULATE_ARG;  // 0x99A
constexpr int TEXARRAY_WORLD_POSITION = -1;
// Two-sided: the terrain cuts the decal from its drawn triangles, which face
// either way round.
constexpr u32 MATERIAL_FLAGS = 64 | GR_MATERIAL_DISABLE_CULLING;
constexpr u32 MATERIAL_SORT_ORDER = 4;
// The decal floats half a unit above the ground it was cut from.
constexpr float LIFT = -0.5f;

void CheckLayer(const CMapOverlay* overlay, u32 layerIndex) {
    ASSERTMSG(layerIndex < overlay->layers.Count(), "layerIndex < m_layerArray.Count()");
}

// Settings whose pulses could not be drawn, or that disagree between the
// layers that share one opacity, are a caller's mistake.
bool Validated(const CMapOverlay* overlay) {
    // Parameters of the last alpha-pulsing layer seen; the next such layer is compared with them.
    const float* shared = nullptr;
    for (u32 i = 0; i < overlay->layers.Count(); ++i) {
        const MapOverlayLayer& layer = overlay->layers[i];
        const float* p = layer.params;
        if (layer.flags & MAP_OVERLAY_LAYER_PULSE_ALPHA) {
            // Written as negated range tests so that a NaN is refused too: every comparison with
            // NaN is false, and the negation turns that into a failure.
            if (!(p[MAP_OVERLAY_PARAM_ALPHA_DEPTH] > 0 && p[MAP_OVERLAY_PARAM_ALPHA_DEPTH] <= 1) ||
                !(p[MAP_OVERLAY_PARAM_ALPHA_FREQUENCY] >= 0))
                return false;
            // AnimateLayers writes one submodel colour for the whole overlay, so a second pulsing
            // layer with other values would overwrite the first one's opacity.
            if (shared && (p[0] != shared[0] || p[1] != shared[1] || p[2] != shared[2]))
                return false;
            shared = p;
        }
        if (layer.flags & MAP_OVERLAY_LAYER_PULSE_SIZE) {
            if (!(p[MAP_OVERLAY_PARAM_SIZE_DEPTH] > 0 && p[MAP_OVERLAY_PARAM_SIZE_DEPTH] <= 1) ||
                !(p[MAP_OVERLAY_PARAM_SIZE_FREQUENCY] >= 0))
                return false;
        }
    }
    return true;
}

// Gathers one entry per layer into parallel arrays and makes a new material from them. The
// transform number equals the layer number, which is the index AnimateLayers uses when it sets
// each texture transform.
void BuildMaterial(CMapOverlay* overlay) {
    const u32 count = overlay->layers.Count();
    TGrowArray<HGrTexture> textures;
    TGrowArray<u32> ops, states;
    TGrowArray<int> arrays, transforms;
    for (u32 i = 0; i < count; ++i) {
        const MapOverlayLayer& layer = overlay->layers[i];
        textures.Add(layer.texture);
        ops.Add(layer.flags & MAP_OVERLAY_LAYER_MODULATE_INVERSE ? TEXOP_MODULATE_INVERSE : TEXOP_BLEND);
        states.Add(layer.flags & MAP_OVERLAY_LAYER_CONSTANT_COLOR ? LAYER_STATE_CONSTANT : LAYER_STATE);
        arrays.Add(TEXARRAY_WORLD_POSITION);
        transforms.Add((int)i);
    }
    // The old handle is closed here, so a caller whose overlay already has a model must give that
    // model the new material, as MapOverlaySetTexture does.
    HandleCloseSafe(overlay->material);
    overlay->material = GrMaterialCreate(count, textures.Ptr(), ops.Ptr(), states.Ptr(), arrays.Ptr(),
                                         transforms.Ptr(), MATERIAL_FLAGS, MATERIAL_SORT_ORDER);
}

// Rectangle and circle shapes; creation holds them to one unit at least.
void ApplyRect(CMapOverlay* overlay, MapRect rect, bool atLeastOneUnit) {
    // The low corner stays and the high one moves: x from 3 to 3.25 becomes 3 to 4.
    if (atLeastOneUnit) {
        rect.x1 = std::fmax(rect.x1, rect.x0 + 1);
        rect.y1 = std::fmax(rect.y1, rect.y0 + 1);
    }
    const float w = rect.x1 - rect.x0, h = rect.y1 - rect.y0;
    overlay->rect = rect;
    // Half the diagonal, the distance from the middle to a corner: 6 by 8 gives 5. The texture
    // scales are then 1/6 and -1/8, so one image spans the rectangle, with v running against y.
    overlay->radius = std::sqrt(w * w + h * h) / 2;
    overlay->texScale[0] = 1 / w;
    overlay->texScale[1] = -1 / h;
}

// Stores the circle as its bounding square, centred on the position. A radius of 4 gives a scale
// of 0.125, so one image spans the diameter of 8. Unlike in ApplyRect, v runs along y.
void ApplyRadius(CMapOverlay* overlay, float radius) {
    overlay->rect = {-radius, -radius, radius, radius};
    overlay->radius = radius;
    overlay->texScale[0] = overlay->texScale[1] = 0.5f / radius;
}

// Builds the layers and material but leaves the shape unset: the caller applies a rectangle or
// radius before Publish.
CMapOverlay* NewOverlay(u32 layerCount, const HGrTexture textures[], const u32 layerFlags[]) {
    ASSERTMSG(layerCount && textures, "layerCount && textures");
    auto* overlay = new CMapOverlay;
    overlay->layers.SetCount(layerCount);
    for (u32 i = 0; i < layerCount; ++i) {
        MapOverlayLayer& layer = overlay->layers[i];
        // Each layer holds its own duplicate, closed by the destructor. A null texture is allowed
        // and stays null.
        layer.texture = textures[i] ? HandleDuplicate(textures[i]) : nullptr;
        layer.flags = layerFlags ? layerFlags[i] : 0;
        for (u32 p = 0; p < MAP_OVERLAY_PARAMS; ++p)
            layer.params[p] = DEFAULT_PARAMS[p];
    }
    // Must follow the loop, since the material is made from the layers' textures and flags.
    BuildMaterial(overlay);
    return overlay;
}

// Links the overlay into the current map's set, which MapOverlayUpdate walks, and wraps it in a
// handle under the key that MapOverlayGet asks for. The stored set pointer lets the destructor
// reset the shared clock.
HMapOverlay Publish(CMapOverlay* overlay) {
    CMapOverlaySet* set = &MapRequire()->overlays;
    overlay->set = set;
    set->list.Link(overlay);
    return HandleCreate(overlay, "HMapOverlay", MAP_OVERLAY_KEY, nullptr, nullptr);
}

// The prop model under a centre on a walkable surface, with the surface's
// collision layer (1-based); null when the plane names no prop with a model.
HModel PropSurface(Map* map, u32 plane, u32* outLayer) {
    if (!map->path || !map->props)
        return nullptr;
    // Minus one means none, so a plane that leaves either value negative is refused below.
    i32 prop = -1, layer = -1;
    PathGetProp(map->path, plane, &prop, &layer);
    if (prop < 0 || layer < 0 || (u32)prop >= PropsGetCount(map->props))
        return nullptr;
    *outLayer = (u32)layer + 1;
    // The caller closes this handle, as RebuildGround does once it has the geoset.
    return PropGetModel(map->props, (u32)prop);
}

// Cuts the ground triangles under the overlay; the model follows when they
// changed.
void RebuildGround(CMapOverlay* overlay, Map* map) {
    const MapPoint& at = overlay->position;
    int changed = 0;
    Vec2 origin = {0, 0};  // where the geoset's (0, 0) lies in the world
    // A nonzero plane means the overlay lies on a prop's surface; its triangles come from the
    // prop's collision geometry at the altitude found there. Plane 0 takes them from the terrain.
    if (at.plane) {
        u32 layer = 0;
        HModel model = PropSurface(map, at.plane, &layer);
        if (!model)
            return;
        float altitude = 0;
        MapQueryAltitude(&at, overlay->radius, &altitude, nullptr);
        const Vec3 point = {at.x, at.y, altitude};
        u32 geosetChanged = 0;
        ModelGetCollisionGeoset(model, &point, layer, overlay->radius, &overlay->geoset, &overlay->checksum,
                                &geosetChanged);
        HandleClose(model);
        changed = geosetChanged != 0;
    } else if (!map->terrain) {
        // Without terrain there is a change only if a geoset has to be dropped. The checksum
        // described that geoset, so it is reset with it.
        changed = overlay->geoset != nullptr;
        HandleCloseSafe(overlay->geoset);
        overlay->geoset = nullptr;
        overlay->checksum = 0;
    } else if (overlay->flags & MAP_OVERLAY_CIRCLE) {
        // The ground gives the circle's triangles about its centre.
        const MathCircle circle = {at.x, at.y, overlay->radius};
        TrnBuildOverlayCircle(map->terrain, &circle, &overlay->geoset, &overlay->checksum, &changed);
        origin = {at.x, at.y};
    } else {
        // Local (lx, ly) turned counter-clockwise by the angle whose cosine
        // is dy and sine dx: (0, 1) leaves the rectangle as it is.
        const float dx = overlay->direction[0], dy = overlay->direction[1];
        // The direction is used as given, without normalising: a length of 2 would double the
        // rectangle on the ground.
        const MapRect& r = overlay->rect;
        // The corners run round the edge in order, not in rows.
        const float local[4][2] = {{r.x0, r.y0}, {r.x0, r.y1}, {r.x1, r.y1}, {r.x1, r.y0}};
        Vec2 corners[4];
        for (u32 i = 0; i < 4; ++i) {
            const float lx = local[i][0], ly = local[i][1];
            // With direction (1, 0), a quarter turn, local (2, 3) lands at (-3, 2) from the
            // centre.
            corners[i] = {at.x + dy * lx - dx * ly, at.y + dx * lx + dy * ly};
        }
        TrnBuildOverlayQuad(map->terrain, corners, &overlay->geoset, &overlay->checksum, &changed);
    }
    // The model was made from the old geoset, so it is replaced. With no geoset left it stays
    // null, and MapOverlayUpdate passes the overlay by.
    if (changed) {
        HandleCloseSafe(overlay->model);
        overlay->model = nullptr;
        if (overlay->geoset)
            overlay->model = GrModelCreate(1, &overlay->geoset, &overlay->material, nullptr, &overlay->color);
    }
    // Placed on every rebuild: a circle that moved onto the same shape of
    // ground keeps its geoset but not its place.
    if (!overlay->model || (!changed && origin.x == overlay->origin.x && origin.y == overlay->origin.y))
        return;
    // Remembered so that the next rebuild can tell a move from no change. Rectangle corners are
    // already in world coordinates, so their origin stays (0, 0).
    overlay->origin = origin;
    // The placement is composed on a pushed matrix and popped afterwards, which leaves the world
    // transform of the surrounding code as it was.
    GrTransPush(GR_TRANSFORM_WORLD);
    GrTransIdentity(GR_TRANSFORM_WORLD);
    const float lift[3] = {origin.x, origin.y, LIFT};
    GrTransTranslate(GR_TRANSFORM_WORLD, lift);
    GrModelSetTransform(overlay->model, 0);
    GrTransPop(GR_TRANSFORM_WORLD, 1);
}

// Needs a model; MapOverlayUpdate calls it only when there is one.
void AnimateLayers(CMapOverlay* overlay, float time) {
    for (u32 i = 0; i < overlay->layers.Count(); ++i) {
        const MapOverlayLayer& layer = overlay->layers[i];
        if (layer.flags & MAP_OVERLAY_LAYER_PULSE_ALPHA) {
            const float* p = layer.params;
            const float f = std::cos((time + p[MAP_OVERLAY_PARAM_ALPHA_PHASE]) * p[MAP_OVERLAY_PARAM_ALPHA_FREQUENCY] *
                                     TWO_PI);
            // Runs from 1 down to 1 - depth and back. With depth 0.5, f = 1 gives 0.5 and f = -1
            // gives 1, so a stored alpha of 200 swings between 100 and 200.
            const float factor = 1 - (f + 1) * p[MAP_OVERLAY_PARAM_ALPHA_DEPTH] / 2;
            const u32 alpha = MathRoundToUnsigned((float)(overlay->color >> 24) * factor);
            // The faded colour goes to the model only. The stored colour stays the base, otherwise
            // each frame would fade the result of the last.
            const u32 color = (overlay->color & 0x00FFFFFF) | alpha << 24;
            GrModelSetSubmodelColor(overlay->model, 0, &color);
        }
        GrTransPush(GR_TRANSFORM_TEXTURE);
        // Overwrites the matrix on top of the texture stack, which is why the push comes first and
        // the model takes the result before the pop.
        MapOverlayComposeTexMatrix(overlay, i, time);
        GrModelSetTexTransform(overlay->model, i);
        GrTransPop(GR_TRANSFORM_TEXTURE, 1);
    }
}

}  // namespace

CMapOverlay::~CMapOverlay() {
    HandleCloseSafe(model);
    HandleCloseSafe(geoset);
    HandleCloseSafe(material);
    for (u32 i = 0; i < layers.Count(); ++i)
        HandleCloseSafe(layers[i].texture);
    // Must come before the test below, or the list would still contain this overlay. The set
    // pointer is null for an overlay that was never published.
    link.Unlink();
    // The pulses of the next overlay start from the beginning.
    if (set && set->list.Empty())
        set->time = 0;
}

void MapOverlaySetInit(CMapOverlaySet* set) {
    set->time = 0;
    set->rebuildAll = 0;
    // The list finds its links inside CMapOverlay through this offset, so it has to be set before
    // the first overlay is linked.
    set->list.SetLinkOffset(LINK_OFFSET(CMapOverlay, link));
}

// The set does not own its overlays: they must all be gone before it is freed.
void MapOverlaySetFree(CMapOverlaySet* set) {
    ASSERTMSG(!set->list.Head(), "!m_list.Head()");
}

void MapOverlayInvalidateAll(CMapOverlaySet* set) {
    set->rebuildAll = 1;
}

// Advances the shared clock, rebuilds ground where needed, animates, and collects the models to
// draw. The handles are added without being duplicated, so the overlays remain their owners.
void MapOverlayUpdate(CMapOverlaySet* set, Map* map, float elapsed, TGrowArray<HGrModel>* models) {
    ASSERT(set && map && models);
    set->time += elapsed;
    if (set->list.Empty())
        set->time = 0;
    for (CMapOverlay* overlay = set->list.Head(); overlay; overlay = set->list.Next(overlay)) {
        // Comes before the dirty test, so an overlay moved while hidden or fully transparent keeps
        // its dirty bit and is rebuilt when it is next seen.
        if (overlay->flags & MAP_OVERLAY_HIDDEN || !(overlay->color >> 24))
            continue;
        if (overlay->flags & MAP_OVERLAY_DIRTY || set->rebuildAll) {
            overlay->flags &= ~MAP_OVERLAY_DIRTY;
            RebuildGround(overlay, map);
        }
        if (overlay->model) {
            AnimateLayers(overlay, (float)set->time);
            models->Add(overlay->model);
        }
    }
    set->rebuildAll = 0;
}

// Returns the overlay behind a handle of the right key and asserts when there is none. Callers
// borrow the pointer and do not close it.
CMapOverlay* MapOverlayGet(HMapOverlay overlay) {
    auto* object = static_cast<CMapOverlay*>(HandleGetObject(overlay, MAP_OVERLAY_KEY));
    ASSERTMSG(object, "overlay");
    return object;
}

void MapOverlayComposeTexMatrix(const CMapOverlay* overlay, u32 layerIndex, float time) {
    CheckLayer(overlay, layerIndex);
    const MapOverlayLayer& layer = overlay->layers[layerIndex];
    const float* p = layer.params;
    // The direction serves as cosine and sine of the heading. (0, 1) gives c = 0 and s = 1, which
    // makes the rows below the identity.
    float c = overlay->direction[0], s = overlay->direction[1];
    if (layer.flags & MAP_OVERLAY_LAYER_SPIN) {
        // Spin replaces the direction instead of adding to it; the angle is time times speed, in
        // radians.
        c = std::cos(time * p[MAP_OVERLAY_PARAM_SPIN_SPEED]);
        s = std::sin(time * p[MAP_OVERLAY_PARAM_SPIN_SPEED]);
    }
    float su = overlay->sizeFactor * overlay->texScale[0], sv = overlay->sizeFactor * overlay->texScale[1];
    if (layer.flags & MAP_OVERLAY_LAYER_PULSE_SIZE) {
        const float f = std::cos((p[MAP_OVERLAY_PARAM_SIZE_PHASE] + time) * p[MAP_OVERLAY_PARAM_SIZE_FREQUENCY] * TWO_PI);
        // The pulse only shrinks the image. With depth 0.5, f = 1 gives g = 2, twice the texture
        // coordinates and so half the size; f = -1 gives g = 1, the full size.
        const float g = 2 / (2 - (f + 1) * p[MAP_OVERLAY_PARAM_SIZE_DEPTH]);
        su *= g;
        sv *= g;
    }
    // Applied last to first: from the centre, turned back into the
    // overlay's own axes (the inverse of the turn that placed the ground's
    // corners), about the rectangle's middle, scaled into the texture.
    const MapRect& r = overlay->rect;
    const float scale[3] = {su, sv, 1};
    // Puts the rectangle's middle at texture (0.5, 0.5). At full size and 8 units wide, a point 4
    // to the right gets u = 4/8 + 0.5 = 1, the image's edge.
    const float half[3] = {0.5f, 0.5f, 0};
    // Zero for circles, whose square is symmetric; a rectangle need not be centred on the
    // position.
    const float middle[3] = {-(r.x0 + r.x1) / 2, -(r.y0 + r.y1) / 2, 0};
    const float row0[4] = {s, c, 0, 0};
    const float row1[4] = {-c, s, 0, 0};
    const float row2[4] = {0, 0, 1, 0};
    const float centre[3] = {-overlay->position.x, -overlay->position.y, 0};
    GrTransIdentity(GR_TRANSFORM_TEXTURE);
    GrTransScaleTranslate(GR_TRANSFORM_TEXTURE, scale, half);
    GrTransTranslate(GR_TRANSFORM_TEXTURE, middle);
    GrTransMultiply(GR_TRANSFORM_TEXTURE, row0, row1, row2);
    GrTransTranslate(GR_TRANSFORM_TEXTURE, centre);
    // The layers read view-space positions: back to the world first.
    GrTransMultiplyInverseView(GR_TRANSFORM_TEXTURE);
}

// --- the public calls ---

HMapOverlay MapOverlayCreate(const MapRect* rect, u32 layerCount, const HGrTexture textures[], const u32 layerFlags[]) {
    ASSERT(rect);
    // Checked before NewOverlay so that an empty rectangle allocates nothing. ApplyRect divides by
    // both sides.
    ASSERTMSG(rect->x0 < rect->x1 && rect->y0 < rect->y1, "!MathRectIsEmpty(rect)");
    CMapOverlay* overlay = NewOverlay(layerCount, textures, layerFlags);
    ApplyRect(overlay, *rect, true);
    return Publish(overlay);
}

HMapOverlay MapOverlayCreateCircle(float radius, u32 layerCount, const HGrTexture textures[],
                                   const u32 layerFlags[]) {
    CMapOverlay* overlay = NewOverlay(layerCount, textures, layerFlags);
    // Keeps the divisor in ApplyRadius away from zero: a radius of 0.2 is raised to 1.
    ApplyRadius(overlay, std::fmax(radius, 1.0f));
    overlay->flags = MAP_OVERLAY_CIRCLE;
    return Publish(overlay);
}

// The caller gets its own duplicate and has to close it; a layer without a texture gives null.
HGrTexture MapOverlayGetTexture(HMapOverlay handle, u32 layerIndex) {
    const CMapOverlay* overlay = MapOverlayGet(handle);
    CheckLayer(overlay, layerIndex);
    HGrTexture texture = overlay->layers[layerIndex].texture;
    return texture ? HandleDuplicate(texture) : nullptr;
}

void MapOverlaySetTexture(HMapOverlay handle, u32 layerIndex, HGrTexture texture) {
    CMapOverlay* overlay = MapOverlayGet(handle);
    CheckLayer(overlay, layerIndex);
    HGrTexture& slot = overlay->layers[layerIndex].texture;
    HGrTexture old = slot;
    // The new handle is duplicated before the old one is closed, so passing the texture the layer
    // already holds does not drop its last handle in between.
    slot = texture ? HandleDuplicate(texture) : nullptr;
    HandleCloseSafe(old);
    // Replaces the material handle, so an existing model is given the new one at once instead of
    // waiting for a ground rebuild.
    BuildMaterial(overlay);
    if (overlay->model)
        GrModelSetMaterial(overlay->model, 0, overlay->material);
    overlay->flags |= MAP_OVERLAY_DIRTY;
}

void MapOverlayHide(HMapOverlay handle) {
    MapOverlayGet(handle)->flags |= MAP_OVERLAY_HIDDEN;
}

// Clears only the hidden bit. The model was kept, so no rebuild is needed unless the overlay was
// changed meanwhile.
void MapOverlayShow(HMapOverlay handle) {
    MapOverlayGet(handle)->flags &= ~MAP_OVERLAY_HIDDEN;
}

// Sets no dirty bit: a live model gets the colour directly, and a model built later takes it from
// overlay->color.
void MapOverlaySetColor(HMapOverlay handle, const u32* argb) {
    ASSERT(argb);
    CMapOverlay* overlay = MapOverlayGet(handle);
    if (*argb == overlay->color)
        return;
    overlay->color = *argb;
    if (overlay->model)
        GrModelSetSubmodelColor(overlay->model, 0, &overlay->color);
}

void MapOverlaySetAlpha(HMapOverlay handle, u8 alpha) {
    // Replaces the top byte only: alpha 0x80 on 0xFF112233 gives 0x80112233.
    const u32 color = (MapOverlayGet(handle)->color & 0x00FFFFFF) | (u32)alpha << 24;
    MapOverlaySetColor(handle, &color);
}

// No rebuild follows, because AnimateLayers reads the parameters afresh on each update.
void MapOverlaySetParams(HMapOverlay handle, u32 count, const MapOverlayParam changes[]) {
    CMapOverlay* overlay = MapOverlayGet(handle);
    ASSERT(changes || !count);
    for (u32 i = 0; i < count; ++i) {
        const MapOverlayParam* ptr = &changes[i];
        ASSERTMSG(ptr->layerIndex < overlay->layers.Count(), "ptr->layerIndex < m_layerArray.Count()");
        ASSERTMSG(ptr->param < MAP_OVERLAY_PARAMS, "ptr->param < MAP_OVERLAY_PARAMS");
        overlay->layers[ptr->layerIndex].params[ptr->param] = ptr->value;
    }
    // Checked after all changes are in, so layers that must agree on their alpha pulse can be
    // changed together in one call; in between they may differ.
    ASSERTMSG(Validated(overlay), "validated");
}

void MapOverlaySetPosition(HMapOverlay handle, const MapPoint* centre, const float direction[2]) {
    ASSERT(centre && direction);
    CMapOverlay* overlay = MapOverlayGet(handle);
    const MapPoint& at = overlay->position;
    // An exact comparison, so repeating the same placement every frame costs no ground rebuild.
    if (at.x == centre->x && at.y == centre->y && at.plane == centre->plane &&
        overlay->direction[0] == direction[0] && overlay->direction[1] == direction[1])
        return;
    overlay->position = *centre;
    overlay->direction[0] = direction[0];
    overlay->direction[1] = direction[1];
    overlay->flags |= MAP_OVERLAY_DIRTY;
}

// Scales the image, not the shape: 0.25 gives a factor of 4 on the texture coordinates, so the
// image covers a quarter of each side. The rectangle and its ground keep their size, and the limit
// of 1 keeps the image inside them.
void MapOverlaySetScale(HMapOverlay handle, float scale) {
    CMapOverlay* overlay = MapOverlayGet(handle);
    ASSERTMSG(scale <= 1.0f, "scale <= 1.0f");
    ASSERTMSG(scale > 0, "scale > 0");
    overlay->sizeFactor = 1 / scale;
    overlay->flags |= MAP_OVERLAY_DIRTY;
}

void MapOverlaySetRect(HMapOverlay handle, const MapRect* rect) {
    ASSERT(rect);
    CMapOverlay* overlay = MapOverlayGet(handle);
    // Taken without the one-unit minimum that creation applies, so both sides must be greater than
    // zero here.
    ApplyRect(overlay, *rect, false);
    // Clearing the circle bit sends the next terrain rebuild down the rectangle path, even for an
    // overlay created as a circle.
    overlay->flags = (overlay->flags & ~MAP_OVERLAY_CIRCLE) | MAP_OVERLAY_DIRTY;
}

void MapOverlaySetRadius(HMapOverlay handle, float radius) {
    CMapOverlay* overlay = MapOverlayGet(handle);
    ApplyRadius(overlay, radius);
    // Also turns a rectangle overlay into a circle; its ground is then cut about the position and
    // the direction turns only the image.
    overlay->flags |= MAP_OVERLAY_CIRCLE | MAP_OVERLAY_DIRTY;
}
