// The map's overlays: each a decal of texture layers on the ground triangles
// under a circle or a turned rectangle, rebuilt when it moves or the camera
// does, animated each frame through its colour and texture transforms.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlList.h"
#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Map/Map.h"

struct Map;

constexpr u32 MAP_OVERLAY_KEY = HANDLE_KEY('o', 'v', 'r', 'l');

// CMapOverlay::flags.
enum : u32 {
    MAP_OVERLAY_CIRCLE = 0x1,
    MAP_OVERLAY_DIRTY = 0x2,  // the ground triangles are built again at the next update
    MAP_OVERLAY_HIDDEN = 0x4,
};

struct MapOverlayLayer {
    HGrTexture texture;  // the overlay's own handle
    u32 flags;           // MAP_OVERLAY_LAYER_*
    float params[MAP_OVERLAY_PARAMS];
};

struct CMapOverlaySet;

struct CMapOverlay : CHandleObject {
    ~CMapOverlay() override;

    CMapOverlaySet* set = nullptr;
    u32 checksum = 0;  // of the ground under it, as the ground queries keep it
    u32 color = 0xFFFFFFFF;
    float direction[2] = {};
    u32 flags = 0;
    HGrGeoset geoset = nullptr;
    TGrowArray<MapOverlayLayer> layers;
    HGrMaterial material = nullptr;
    HGrModel model = nullptr;
    Vec2 origin = {};  // where the model's transform puts the geoset's (0, 0)
    MapPoint position = {};
    float radius = 0;
    MapRect rect = {};
    float texScale[2] = {};
    float sizeFactor = 1;
    TLink<CMapOverlay> link;
};

// Held inside the map record; made and ended with it.
struct CMapOverlaySet {
    double time;
    TList<CMapOverlay> list;
    u32 rebuildAll;
};
void MapOverlaySetInit(CMapOverlaySet* set);
// Every overlay must have been closed.
void MapOverlaySetFree(CMapOverlaySet* set);

// The camera moved: every overlay gets its ground again at its next update.
void MapOverlayInvalidateAll(CMapOverlaySet* set);
// Advances the clock by elapsed seconds and appends the models of the
// overlays that show.
void MapOverlayUpdate(CMapOverlaySet* set, Map* map, float elapsed, TGrowArray<HGrModel>* models);

// The object behind a handle (fatal for another kind).
CMapOverlay* MapOverlayGet(HMapOverlay overlay);
// Makes the current texture matrix (transform 3) the one of a layer at a
// time for the current view: the view-space position of the overlay's
// centre maps to (0.5, 0.5), its rectangle (a circle's square) to the unit
// square, turned with the overlay.
void MapOverlayComposeTexMatrix(const CMapOverlay* overlay, u32 layerIndex, float time);
