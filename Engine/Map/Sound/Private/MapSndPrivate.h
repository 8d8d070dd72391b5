// The map sounds' records, for the module's own code and tests.
#pragma once

#include <vector>

#include "Engine/Map/Sound/MapSound.h"
#include "Engine/Sound/Sound.h"

struct MapSoundEmitter {
    const wchar* ambientName = nullptr;  // interned, or null
    const wchar* layerName = nullptr;
    float x = 0, y = 0;
    float r0Sq = 0, r1Sq = 0, r2Sq = 0;  // squared inner, middle and outer radii
};

struct MapSoundEntry {
    bool failed = false;  // its sound did not start: not tried again while it stays
    u32 stamp = 0;        // the frame of its last contribution
    int key = 0;          // the emitter's index, -1 for the default sound
    const wchar* name = nullptr;
    HSound sound = nullptr;
    float volume = 0;
};

struct MapSoundChannel {
    bool enabled = true;
    u32 frame = 0;
    std::vector<MapSoundEntry> entries;
};

struct MapSounds {
    MapSoundEmitter defaults;  // the default ambient and layer names
    TGrowArray<MapSoundEmitter> emitters{9};
    MapSoundChannel ambient;
    MapSoundChannel layer;
};

// The shared sound-name table: equal names (ASCII case folded) share one
// reference-counted string.
const wchar* MapSndNameIntern(const wchar* name);
void MapSndNameRelease(const wchar* name);
// Names the table holds.
u32 MapSndNameCount();
