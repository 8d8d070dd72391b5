// The placed models of a map (buildings, trees, rocks, bridges, doors): the
// props container, its chunk in both stored forms, the props' share of the
// path map, their animation and fading, and the ray and altitude tests.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Map/Services/MsMap.h"
#include "Engine/Map/Services/MsPathPack.h"
#include "Engine/Map/Services/MsProgress.h"
#include "Engine/Model/Model.h"

struct Props;

// --- the props chunk (map chunk type 4) ---
constexpr u32 PROPS_MAGIC = 0x39583392;
// Both versions read alike; the expansion writes the first.
constexpr u8 PROPS_VERSION = 17;
constexpr u8 PROPS_VERSION_ALT = 18;
constexpr u32 PROPS_HEADER_BYTES = 5;
enum : u32 {
    PROPS_TAG_PROPS = 0,       // u16 count, then the prop records and their outlines
    PROPS_TAG_COLLISION = 1,   // expanded only: u32 count, CollisionPoint records
    PROPS_TAG_PATH_TABLE = 2,  // expanded only: u32 count, u16 prop index per path map
    PROPS_TAG_PORTALS = 3,     // expanded only: u32 count, portal points (f32 x, y)
    PROPS_TAG_IDS = 4,         // u16 count, pairs (u16 id, u16 prop index)
    PROPS_TAG_TEXTURES = 6,    // optional: a zero byte, u16 count, pairs (u16 prop index, u16 name index)
};
// A stripped record: u16 name index, f32 x, y, z, three angle codes (steps of
// pi/128 about x, y and z), a scale code, flags, outline count n, then n
// (i16 dx, i16 dy) offsets from the position.
constexpr u32 PROPS_STRIPPED_RECORD_BYTES = 20;
// An expanded record: u16 name index, f32 position, up and forward vectors,
// scale, draw radius (at PROPS_RECORD_RADIUS; 0 takes the model's), flags,
// outline count n, then n (f32 x, f32 y) map points.
constexpr u32 PROPS_RECORD_BYTES = 48;
constexpr u32 PROPS_RECORD_RADIUS = 42;
constexpr u32 PROPS_PORTAL_POINT_BYTES = 8;

// Prop flags (the record's flags byte).
enum : u32 {
    PROP_FLAG_NO_COLLISION = 0x01,   // no model collision in the path map; hidden in display modes 0 and 2
    PROP_FLAG_ALWAYS = 0x02,         // considered every frame, outside the partition; no impostor
    PROP_FLAG_KEEP_IMPOSTOR = 0x04,  // keeps its impostor even when it has an id
    PROP_FLAG_MODEL_FLAG = 0x08,     // the model is created with PROP_MODEL_CREATE_FLAG
    PROP_FLAG_NO_IMPOSTOR = 0x10,    // never drawn as an impostor
    PROP_FLAG_CUBE_MAP = 0x20,       // blit texture 4 is the nearest cube map
    PROP_FLAG_POST_SURFACE = 0x40,   // blit texture 5 is post-processing surface 6; second output list
    PROP_FLAG_SHOWN_ALT = 0x80,      // hidden in display modes 1 and 2
};
constexpr u32 PROP_MODEL_CREATE_FLAG = 0x40;
// The model file flag that keeps a prop from fading out of the view.
constexpr u32 PROP_FILE_FLAG_NO_FADE = 0x40;
// Display modes of PropsCycleVisMode; the last is the normal view.
constexpr u32 PROPS_VIS_MODES = 7;
constexpr u32 PROPS_VIS_MODE_NORMAL = 6;

// What the props need of the map core: the rows of a visibility layer (type
// 0 ground, 1 water) at a level, one past their last word in outTerm, and the
// cube-map texture nearest to a point (a reference the caller does not own).
// A null entry: every cell counts as visible; no cube map.
struct PropsMapLink {
    const u32* (*visGetLevel)(u32 visType, u32 level, const u32** outTerm);
    HGrTexture (*getCubeMapTexture)(const Vec3* point);
};

// --- the container ---
// Empty, over the map's rectangle; null, with a log line, for a rectangle the
// partition cannot hold (not finite, or more than 255 cells of 1536 units a side).
Props* PropsCreate(const MapParams* params, const PropsMapLink* link);
// The container of an expanded chunk; names is the chunk's name list (see
// MsPathPack). With keepPathSources off the path sources are read over and
// dropped. Null, with a log line, for data that does not read.
Props* PropsImport(const MapParams* params, u32 bytes, const u8* data, const wchar* names, bool keepPathSources,
                   const PropsMapLink* link);
// Appends the expanded chunk of a stripped one to out, with the props' path
// sources (their models' collision read through the model layer). False, with
// a log line, for data that does not read or a model missing from the archive.
bool PropsBloat(u32 bytes, const u8* data, const wchar* names, MsProgress* progress, TGrowArray<u8>* out);
void PropsDestroy(Props* props);

// The draw distance multiplier of containers made afterwards (0 means 1).
void PropsSetDetail(u32 detail);
// Off while the map is paused: no prop fades, faded props come back.
void PropsSetOcclusionFade(Props* props, bool on);
// Gathers the props near the eye that the visibility layers show, for the
// main view and for the water's reflection.
void PropsUpdate(Props* props, const Vec3* eye, const Vec3* target, float viewDistance);
// Advances the gathered props' models by seconds and appends their graphics
// models to models (and, in the main pass, those of PROP_FLAG_POST_SURFACE
// props to secondModels too when given). A prop advances once per frame number.
void PropsAnimate(Props* props, bool reflection, float seconds, u32 frame, TGrowArray<HGrModel>* models,
                  TGrowArray<HGrModel>* secondModels);
void PropsCycleVisMode(Props* props);
u32 PropsGetCount(const Props* props);
// The index of the prop with the id, or -1.
i32 PropsFindById(const Props* props, u32 id);

// One prop as the line-of-sight build places it (id -1: none).
struct PropPlacement {
    const wchar* modelName;
    Vec3 position, forward, up;
    float scale;
    i32 id;
    u32 flags;
    u32 index;
};
void PropGetPlacements(const Props* props, TGrowArray<PropPlacement>* out);

// The path sources of a container imported with them: the collision points
// and portal points are appended; the table holds a prop index per path map
// (entry 0 the ground).
void PropsGetPathSources(const Props* props, TGrowArray<CollisionPoint>* collisionPoints,
                         TGrowArray<Vec2>* portalPoints);
const u16* PropsGetPathMapTable(const Props* props, u32* count);
// Turns propCount expanded prop records (bytes from records on) into the path
// sources, and writes each record's draw radius. False, with a log line, for
// a short record, a name index past the pack, or a model missing from the
// archive.
bool PropsBuildPathSources(u32 propCount, u8* records, u32 bytes, const MsPathPack* pack, MsProgress* progress,
                           TGrowArray<CollisionPoint>* collisionPoints, TGrowArray<u16>* pathMapTable,
                           TGrowArray<Vec2>* portalPoints);

// --- ray tests and altitude ---
// The nearest hit of the gathered props' collision along origin + dir * t,
// t up to *dist (shortened on a hit): the prop's index and 1-based layer;
// both 0 without a hit.
bool PropsIntersectSegment(Props* props, const Vec3* origin, const Vec3* dir, float* dist, u32* propIndex,
                           u32* propLayer);
// The prop's vertical bounding cylinder; *dist becomes the horizontal
// distance to the entry point.
bool PropIntersectBound(const Props* props, u32 index, const Vec3* origin, const Vec3* dir, float* dist);
// The prop's graphics models as drawn by the latest main pass.
bool PropIntersectModels(const Props* props, u32 index, const Vec3* origin, const Vec3* dir, float* dist);
// The height of collision layer (0-based) under the point; 0, with height 0,
// while the prop has no model.
u32 PropQueryAltitude(const Props* props, u32 index, u32 layer, const Vec3* point, float tolerance, float* height);

// --- one prop ---
// A new handle to the prop's model (null before its first frame).
HModel PropGetModel(const Props* props, u32 index);
// The model file name, or null while the prop has no model.
const wchar* PropGetModelName(const Props* props, u32 index);
void PropResetTexture(Props* props, u32 index, u32 blitTexId);
void PropPlaySequence(Props* props, u32 index, u32 sequence, u32 flags);
// Brightness, contrast, hue, saturation and value of the model's texture.
void PropSetColorAdjust(Props* props, u32 index, const float values[5]);
// Called with the model's blit texture 2 (second = 1) or 1 (second = 0)
// whenever the prop's model is made; null removes the prop's callback.
using PropTextureCallback = void (*)(HGrTexture texture, void* user, u32 second);
void PropSetTextureCallback(Props* props, u32 index, PropTextureCallback callback, void* user);
