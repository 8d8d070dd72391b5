// The props container's records, shared by the module's files and its tests.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Engine/Map/Props/Props.h"
#include "Engine/Services/Services.h"

// The shared data of one model file.
struct PropModelData {
    std::u16string fileName;
    float radius = 0, top = 0, bottom = 0;  // ModelGetBoundPoint(model, 0), once bound
    u32 flags = 0;
};
enum : u32 {
    PROP_MODEL_DATA_BOUND = 0x1,    // radius, top and bottom are fetched
    PROP_MODEL_DATA_NO_FADE = 0x2,  // the file has PROP_FILE_FLAG_NO_FADE
};

constexpr u32 PROP_STAMP_NONE = 0xFFFFFFFF;

namespace IProps {
struct Prop {
    CPartition::Entry partition;
    u16 color = 0;            // colour table index, 0 none
    u16 textureCallback = 0;  // callback table index, 0 none
    u32 mainStamp = PROP_STAMP_NONE;
    u32 reflectionStamp = PROP_STAMP_NONE;
    u32 index = 0;
    Vec3 position{}, forward{}, up{};
    float scale = 1;
    PropModelData* modelData = nullptr;
    HModel model = nullptr;
    u32 lastFrame = PROP_STAMP_NONE;
    u32 drawnStamp = 0;
    u32 grIndex = 0, grCount = 0;
    u32 sequence = 0, sequenceFlags = 0;
    u32 flags = 0;
    float opacity = 1.0f;
    float fadeDelay = 1.5f;
    u32 outlineCount = 0, outlineStart = 0;
    bool hasId = false;
    u32 id = 0;
    std::u16string textureName;  // empty: none
};
}  // namespace IProps
using Prop = IProps::Prop;

struct PropsColor {
    u32 key;
    float values[5];
};
struct PropsTextureCallbackEntry {
    PropTextureCallback callback;
    void* user;
};

struct PropsView {
    Vec3 eye{};
    Vec3 vec{};   // eye to target
    float length = 0;
    Vec3 unit{};
};

struct Props {
    std::vector<std::unique_ptr<Prop>> propArray;  // chunk order; a prop's records never move
    std::unordered_map<u32, u32> ids;              // id to prop index
    std::unordered_map<std::u16string, std::unique_ptr<PropModelData>> modelData;  // by folded file name
    std::vector<PropsColor> colors;                            // entry 0 reserved
    std::vector<PropsTextureCallbackEntry> textureCallbacks;  // entry 0 reserved
    CPartition partition;
    PropsMapLink link{};
    std::vector<Prop*> alwaysList;
    std::vector<Prop*> mainList, reflectionList;
    TGrowArray<HGrModel> grModels{256};
    u32 frameStamp = 1;
    u32 queryStamp = 0;
    u32 visMode = PROPS_VIS_MODE_NORMAL;
    bool occlusionFadeOff = false;
    PropsView view;
    float maxDistance = 0;
    HGrTexture postSurface = nullptr;  // as last seen, not owned
    std::vector<Vec2> outlinePoints;
    // Kept only when the chunk was read with them.
    std::vector<CollisionPoint> collisionPoints;
    std::vector<u16> pathMapTable;
    std::vector<Vec2> portalPoints;
};

// The blit textures of a prop's model that the props fill in or adjust.
enum : u32 {
    PROP_BLIT_TEXTURE_1 = 1,
    PROP_BLIT_TEXTURE_2 = 2,
    PROP_BLIT_TEXTURE_NAME = 3,
    PROP_BLIT_TEXTURE_CUBE_MAP = 4,
    PROP_BLIT_TEXTURE_POST_SURFACE = 5,
};
// The post-processing surface of PROP_FLAG_POST_SURFACE props.
constexpr int PROPS_POST_SURFACE = 6;

// The partition: cells of 16 map tiles, read at visibility level 3.
constexpr u32 PROPS_CELL_TILES = 16;
constexpr u32 PROPS_VIS_LEVEL = 3;
constexpr float PROPS_TILE_UNITS = 96.0f;
// A prop's draw radius before its model tells it, and the largest one taken
// from a chunk (a bigger one would tag a prop into most of the map's cells).
constexpr float PROP_DEFAULT_RADIUS = 200.0f;
constexpr float PROP_MAX_RADIUS = 6144.0f;
// The draw distance per unit of detail and its cap.
constexpr float PROPS_DISTANCE_PER_DETAIL = 21504.0f;
constexpr float PROPS_MAX_DISTANCE = 36864.0f;

// Case-insensitive key of a model file name.
std::u16string PropsFoldName(const wchar* name);
// The container's shared file data of a model name, made on first use.
PropModelData* PropsGetModelData(Props* props, const wchar* fileName);
// Places a new prop: the partition, or the always list with PROP_FLAG_ALWAYS.
void PropInit(Props* props, Prop* prop, float drawRadius);
// Makes the prop's model on its first frame.
void PropsCreateModel(Props* props, Prop* prop);
void PropsApplyVisMode(const Props* props, Prop* prop);
// The occlusion fade of one prop in the main pass.
void PropsUpdateOpacity(Props* props, float seconds, Prop* prop);
// A prop of the container (asserted).
Prop* PropsAt(const Props* props, u32 index);

// Passes the chunk's header, which both forms share; the reason it does not
// read, or null.
const char* PropsReadHeader(const u8** at, const u8* end);

// The angle of an angle code of the stripped form (steps of pi/128), and the
// forward and up vectors of the three angles about x, y and z.
float PropsAngleFromCode(u8 code);
void PropsOrientation(float ax, float ay, float az, Vec3* forward, Vec3* up);
float PropsScaleFromCode(u8 code);
