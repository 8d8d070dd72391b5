// The maps tables that OvConstData writes (ConstMapData.cpp) and their getters
// read.
#pragma once

#include "Ov/Const/Const.h"

constexpr u32 CONST_WORLDS_WITH_MAPS = 6;
constexpr u32 CONST_TILE_WORLDS = 7;  // worlds 7 and 8 have no tiles
constexpr u32 CONST_TILE_LAYERS = 3;  // chunk, parchment, satellite
constexpr u32 CONST_GUILD_IMAGE_PAIRS = 9;
constexpr u32 CONST_GUILD_IMAGES = 32;

struct ConstWorldMissions {
    u32 count;
    const u32* mapIds;
};

struct ConstTileList {
    u32 count;
    const u32* files;
};

extern const MissionClientData s_missionClientData[MISSIONS];
extern const ConstWorldMissions s_worldMissions[CONST_WORLDS_WITH_MAPS];
extern const ConstTileList s_worldTiles[CONST_TILE_LAYERS][CONST_TILE_WORLDS];
extern const u32 s_guildEmblems[CONST_GUILD_EMBLEMS];
extern const u32 s_guildImagePairs[CONST_GUILD_IMAGE_PAIRS][2];
extern const u32 s_guildImages[CONST_GUILD_IMAGES];
