// The props container: making and freeing it, lookups by id, the per-prop
// calls of the game, and a prop's model on its first frame.
#include <cmath>
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Map/Props/Private/PropsPrivate.h"
#include "Engine/Services/PostProc/PostProc.h"

namespace {

// Read by PropsCreate alone, which derives the container's draw distance from it, so a change
// reaches containers made afterwards and not the existing ones. PropsSetDetail turns 0 into 1,
// which keeps the factor from ever being zero.
u32 s_detail = 1;

constexpr u32 PROP_MODEL_LAYER = 3;
// The partition's byte cell coordinates hold 255 cells a side.
constexpr u32 PROPS_MAX_CELLS = 255;

// Decides whether the partition can hold the map rectangle; PropsCreate asks before it allocates.
// A rectangle of zero width or height passes, an inverted one does not.
bool RectFits(const MapParams* params) {
    const float cell = (float)(PROPS_CELL_TILES * (u32)PROPS_TILE_UNITS);
    const float w = params->x1 - params->x0, h = params->y1 - params->y0;
    // The difference of two finite corners can still overflow to infinity, so the sizes are tested
    // rather than the corners.
    if (!std::isfinite(w) || !std::isfinite(h) || !(w >= 0) || !(h >= 0))
        return false;
    // The partition's own rounding of its size.
    const float inverse = 1.0f / cell;
    // Half a cell or more rounds up: a width of 255.4 cells becomes 255 and fits, while 255.5
    // becomes 256 and is refused.
    return std::floor((double)(w * inverse) + 0.5) <= PROPS_MAX_CELLS &&
           std::floor((double)(h * inverse) + 0.5) <= PROPS_MAX_CELLS;
}

// The blit texture that a colour or a callback works on: 2, else 1; a new
// handle, null when the model has neither.
HGrTexture ColorTexture(HModel model, u32* second) {
    HGrTexture texture = nullptr;
    ModelGetTexture(model, PROP_BLIT_TEXTURE_2, &texture, nullptr);
    *second = 1;
    if (!texture) {
        ModelGetTexture(model, PROP_BLIT_TEXTURE_1, &texture, nullptr);
        *second = 0;
    }
    return texture;
}

// Works on a loaded model for both setters and for PropsCreateModel. Index 0 means none for the
// callback and for the colour, and a callback takes precedence: while one is set, the colour is
// stored but not applied.
void ApplyColorOrCallback(const Props* props, Prop* prop) {
    ASSERTMSG(prop->model, "prop->model");
    if (!prop->textureCallback && !prop->color)
        return;
    u32 second;
    HGrTexture texture = ColorTexture(prop->model, &second);
    if (!texture)
        return;
    // The reset must stay ahead of the callback and the colour adjustment, so that theirs is the
    // last change to the texture.
    ModelResetTexture(prop->model, second ? PROP_BLIT_TEXTURE_2 : PROP_BLIT_TEXTURE_1);
    if (prop->textureCallback) {
        const PropsTextureCallbackEntry& entry = props->textureCallbacks[prop->textureCallback];
        entry.callback(texture, entry.user, second);
    } else {
        const float* v = props->colors[prop->color].values;
        GrTextureAdjustColor(texture, v[0], v[1], v[2], v[3], v[4]);
    }
    // ColorTexture handed over a handle of its own, so it is closed here once the work is done.
    HandleClose(texture);
}

u32 FloatBits(float value) {
    u32 bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

}  // namespace

// Lowers the ASCII letters A to Z and leaves the rest as it is, so "Tree.MDL" and "tree.mdl" give
// one key. The model data here and the collision cache of the path sources both use it. The name
// must not be null.
std::u16string PropsFoldName(const wchar* name) {
    std::u16string key(name);
    for (wchar& c : key)
        if (c >= u'A' && c <= u'Z')
            c = (wchar)(c - u'A' + u'a');
    return key;
}

// Props with the same model share one entry, so its bound is measured once. The map holds
// pointers, so an entry keeps its address while others are added. The first spelling of the name
// is the one stored. The container owns the result.
PropModelData* PropsGetModelData(Props* props, const wchar* fileName) {
    std::unique_ptr<PropModelData>& slot = props->modelData[PropsFoldName(fileName)];
    if (!slot) {
        slot = std::make_unique<PropModelData>();
        slot->fileName = fileName;
    }
    return slot.get();
}

Prop* PropsAt(const Props* props, u32 index) {
    ASSERTMSG(props, "props");
    ASSERTMSG(index < props->propArray.size(), "propIndex < props->propArray.Count()");
    return props->propArray[index].get();
}

// Returns null when the rectangle does not fit. Otherwise the caller owns the container and gives
// it back through PropsDestroy. The link is optional, and its contents are copied.
Props* PropsCreate(const MapParams* params, const PropsMapLink* link) {
    ASSERT(params);
    if (!RectFits(params)) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Props: the map rectangle (%g,%g,%g,%g) has no partition",
                         (double)params->x0, (double)params->y0, (double)params->x1, (double)params->y1);
        return nullptr;
    }
    Props* props = new Props;
    if (link)
        props->link = *link;
    // Slot 0 of both tables is a placeholder, because index 0 in a prop means no colour or no
    // callback. The searches in the setters therefore start at 1.
    props->colors.push_back({});
    props->textureCallbacks.push_back({});
    const PartitionRect rect = {params->x0, params->y0, params->x1, params->y1};
    // The partition links props through a member inside Prop itself, so a prop has to leave the
    // partition before its memory is freed.
    props->partition.SetEntryOffset((u32)LINK_OFFSET(Prop, partition));
    props->partition.Create(&rect, PROPS_CELL_TILES);
    props->maxDistance = std::fmin(PROPS_DISTANCE_PER_DETAIL * (float)s_detail, PROPS_MAX_DISTANCE);
    return props;
}

// Also takes a container that an import left half filled. Each prop is unlinked and its model
// closed first, then the partition goes, and the delete frees the props last; freeing them earlier
// would leave the partition with links into dead memory.
void PropsDestroy(Props* props) {
    ASSERTMSG(props, "props");
    for (std::unique_ptr<Prop>& prop : props->propArray) {
        props->partition.Remove(prop.get());
        HandleCloseSafe(prop->model);
        prop->model = nullptr;
    }
    props->partition.Destroy();
    delete props;
}

void PropsSetDetail(u32 detail) {
    s_detail = detail ? detail : 1;
}

void PropsSetOcclusionFade(Props* props, bool on) {
    ASSERTMSG(props, "props");
    props->occlusionFadeOff = !on;
}

u32 PropsGetCount(const Props* props) {
    ASSERTMSG(props, "props");
    return (u32)props->propArray.size();
}

// Returns the index into the prop array, or -1 when no prop has the id. Zero is a valid index, so
// test for a negative result.
i32 PropsFindById(const Props* props, u32 id) {
    ASSERTMSG(props, "props");
    const auto found = props->ids.find(id);
    return found == props->ids.end() ? -1 : (i32)found->second;
}

void PropGetPlacements(const Props* props, TGrowArray<PropPlacement>* out) {
    ASSERTMSG(props, "props");
    ASSERT(out);
    for (const std::unique_ptr<Prop>& prop : props->propArray)
        out->Add({prop->modelData->fileName.c_str(), prop->position, prop->forward, prop->up, prop->scale,
                  prop->hasId ? (i32)prop->id : -1, prop->flags, prop->index});
}

// Appends, so what the arrays already hold stays. After an import that did not keep the path
// sources there is nothing to add.
void PropsGetPathSources(const Props* props, TGrowArray<CollisionPoint>* collisionPoints,
                         TGrowArray<Vec2>* portalPoints) {
    ASSERTMSG(props, "props");
    ASSERTMSG(collisionPoints, "collisionPoints");
    ASSERTMSG(portalPoints, "portalPoints");
    collisionPoints->Append(props->collisionPoints.data(), (u32)props->collisionPoints.size());
    portalPoints->Append(props->portalPoints.data(), (u32)props->portalPoints.size());
}

// The table still belongs to the container. With a count of 0 the pointer may be null and must not
// be read.
const u16* PropsGetPathMapTable(const Props* props, u32* count) {
    ASSERTMSG(props, "props");
    ASSERTMSG(count, "count");
    *count = (u32)props->pathMapTable.size();
    return props->pathMapTable.data();
}

// Gives a prop its first place, before its model is loaded. The position, scale, flags and model
// data must be set by then. PropsCreateModel places it again once the real bound is known.
void PropInit(Props* props, Prop* prop, float drawRadius) {
    if (prop->flags & PROP_FLAG_ALWAYS) {
        props->alwaysList.push_back(prop);
        return;
    }
    float radius = drawRadius;
    // Exactly zero means that no radius was given. A bound already measured by another prop of the
    // same model is then used, so 30 at scale 2 gives 60; without one the default applies.
    if (radius == 0.0f) {
        const PropModelData* data = prop->modelData;
        radius = data->flags & PROP_MODEL_DATA_BOUND ? data->radius * prop->scale : PROP_DEFAULT_RADIUS;
    }
    radius = std::fmin(radius, PROP_MAX_RADIUS);
    const Vec2 center = {prop->position.x, prop->position.y};
    props->partition.InsertCircle(prop, &center, radius);
}

// Needs a loaded model, which both callers check. Mode 5 alone touches the material mode, and
// PropsCycleVisMode undoes that when it leaves the mode.
void PropsApplyVisMode(const Props* props, Prop* prop) {
    const bool noCollision = prop->flags & PROP_FLAG_NO_COLLISION;
    const bool shownAlt = prop->flags & PROP_FLAG_SHOWN_ALT;
    u32 kind = 0;
    switch (props->visMode) {
    case 0:
        kind = noCollision ? 0 : 2;
        break;
    case 1:
        kind = shownAlt ? 0 : 1;
        break;
    case 2:
        // The condition covers both flags: a prop with either of them gets kind 0, and one with
        // neither gets 3.
        kind = noCollision || shownAlt ? 0 : 3;
        break;
    case 3:
        kind = 9;
        break;
    case 4:
        kind = 10;
        break;
    case 5:
        ModelSetMaterialMode(prop->model, 2);
        kind = 0;
        break;
    case 6:
        kind = 0;
        break;
    default:
        ErrFatal("No valid case for switch variable 'props->visMode'", __FILE__, __LINE__);
    }
    ModelSetEffectModel(prop->model, kind);
}

void PropsCycleVisMode(Props* props) {
    ASSERTMSG(props, "props");
    ASSERTMSG(props->visMode < PROPS_VIS_MODES, "No valid case for switch variable 'props->visMode'");
    // Has to be noted before the mode advances, or the material mode would stay set on the models.
    const bool leavingMaterialMode = props->visMode == 5;
    props->visMode = (props->visMode + 1) % PROPS_VIS_MODES;
    for (std::unique_ptr<Prop>& prop : props->propArray) {
        // A prop without a model needs nothing now, since PropsCreateModel applies the mode
        // current at that time.
        if (!prop->model)
            continue;
        if (leavingMaterialMode)
            ModelSetMaterialMode(prop->model, 0);
        PropsApplyVisMode(props, prop.get());
    }
}

// Turns a placed prop into one with a model, using the sequence, colour and callback that the
// setters stored earlier. If the model cannot be created, prop->model stays null and the earlier
// placement is kept.
void PropsCreateModel(Props* props, Prop* prop) {
    ASSERTMSG(prop->modelData, "prop->modelData");
    HGrTexture textures[MODEL_NUM_TEX_BLITIDS] = {};
    if (!prop->textureName.empty())
        textures[PROP_BLIT_TEXTURE_NAME] = GrTextureCreateFromFile(prop->textureName.c_str(), 0);
    if (prop->flags & PROP_FLAG_CUBE_MAP && props->link.getCubeMapTexture) {
        // The array owns a handle in each filled slot. The cube map and the post surface are
        // borrowed, so they are duplicated to let one loop close all slots alike.
        if (HGrTexture cube = props->link.getCubeMapTexture(&prop->position))
            textures[PROP_BLIT_TEXTURE_CUBE_MAP] = HandleDuplicate(cube);
    }
    if (prop->flags & PROP_FLAG_POST_SURFACE) {
        if (HGrTexture surface = PostProcGetSurface(PROPS_POST_SURFACE))
            textures[PROP_BLIT_TEXTURE_POST_SURFACE] = HandleDuplicate(surface);
    }
    ModelCreateParams params = {};
    params.fileName = prop->modelData->fileName.c_str();
    params.position = &prop->position;
    params.flags = prop->flags & PROP_FLAG_MODEL_FLAG ? PROP_MODEL_CREATE_FLAG : 0;
    for (u32 i = 0; i < MODEL_NUM_TEX_BLITIDS; ++i)
        params.textures[i] = textures[i];
    prop->model = ModelCreate(&params);
    if (prop->model) {
        ModelPlaySequence(prop->model, prop->sequence, prop->sequenceFlags);
        ApplyColorOrCallback(props, prop);
        if (prop->flags & (PROP_FLAG_ALWAYS | PROP_FLAG_NO_IMPOSTOR))
            ModelSetImpostorDistance(prop->model, INFINITY);
        PropsApplyVisMode(props, prop);
    }
    // Runs before the early return, so the handles are released when the creation failed too.
    for (HGrTexture texture : textures)
        HandleCloseSafe(texture);
    if (!prop->model)
        return;

    PropModelData* data = prop->modelData;
    // The bound is read before this prop's scale is set and is stored unscaled, because props of
    // other scales share the data; each use multiplies by its own scale.
    if (!(data->flags & PROP_MODEL_DATA_BOUND)) {
        ModelGetBoundPoint(prop->model, 0, &data->radius, &data->top, &data->bottom);
        data->flags |= PROP_MODEL_DATA_BOUND;
        if (ModelGetFileFlags(prop->model) & PROP_FILE_FLAG_NO_FADE)
            data->flags |= PROP_MODEL_DATA_NO_FADE;
    }
    ModelSetPosition(prop->model, &prop->position, &prop->forward, &prop->up);
    if (prop->scale != 1.0f)
        ModelSetScale(prop->model, prop->scale);
    // The model's own bound now places the prop; props on the always list
    // stay off the partition, or they would be drawn twice.
    const float radius = std::fmin(data->radius * prop->scale, PROP_MAX_RADIUS);
    // With a radius of zero the prop keeps the place that PropInit gave it.
    if (!(prop->flags & PROP_FLAG_ALWAYS) && radius > 0) {
        const Vec2 center = {prop->position.x, prop->position.y};
        props->partition.InsertCircle(prop, &center, radius);
    }
    ModelSetLayer(prop->model, PROP_MODEL_LAYER);
}

// The caller gets a handle of its own and must close it. Null means that the prop has no model at
// the moment.
HModel PropGetModel(const Props* props, u32 index) {
    const Prop* prop = PropsAt(props, index);
    return prop->model ? HandleDuplicate(prop->model) : nullptr;
}

const wchar* PropGetModelName(const Props* props, u32 index) {
    const Prop* prop = PropsAt(props, index);
    return prop->model ? prop->modelData->fileName.c_str() : nullptr;
}

void PropResetTexture(Props* props, u32 index, u32 blitTexId) {
    Prop* prop = PropsAt(props, index);
    if (prop->model)
        ModelResetTexture(prop->model, blitTexId);
}

void PropPlaySequence(Props* props, u32 index, u32 sequence, u32 flags) {
    Prop* prop = PropsAt(props, index);
    // Stored even without a model, so that PropsCreateModel can start the sequence later.
    prop->sequence = sequence;
    prop->sequenceFlags = flags;
    if (prop->model)
        ModelPlaySequence(prop->model, sequence, flags);
}

void PropSetColorAdjust(Props* props, u32 index, const float values[5]) {
    Prop* prop = PropsAt(props, index);
    ASSERT(values);
    u32 key = 0;
    // The key is a quick filter and not an identity: the order of the values does not matter, and
    // equal values cancel out, so {1, 1, 0, 0, 0} gives 0 just like five zeros. The byte
    // comparison below settles it.
    for (u32 i = 0; i < 5; ++i)
        key ^= FloatBits(values[i]);
    u32 found = 0;
    for (u32 i = 1; i < props->colors.size() && !found; ++i) {
        const PropsColor& entry = props->colors[i];
        if (entry.key == key && !std::memcmp(entry.values, values, sizeof(entry.values)))
            found = i;
    }
    // Props with identical values share an entry. At 65535 entries the next index is 65535 and
    // still fits; at 65536 nothing more is added.
    if (!found) {
        // Indices are 16 bits: past them the prop keeps its colour.
        if (props->colors.size() > 0xFFFF)
            return;
        PropsColor entry = {key, {values[0], values[1], values[2], values[3], values[4]}};
        props->colors.push_back(entry);
        found = (u32)props->colors.size() - 1;
    }
    if (prop->color == found)
        return;
    prop->color = (u16)found;
    if (prop->model)
        ApplyColorOrCallback(props, prop);
}

void PropSetTextureCallback(Props* props, u32 index, PropTextureCallback callback, void* user) {
    Prop* prop = PropsAt(props, index);
    u32 found = 0;
    if (callback) {
        for (u32 i = 1; i < props->textureCallbacks.size() && !found; ++i)
            if (props->textureCallbacks[i].callback == callback)
                found = i;
        if (!found) {
            if (props->textureCallbacks.size() > 0xFFFF)
                return;  // indices are 16 bits
            props->textureCallbacks.push_back({callback, user});
            found = (u32)props->textureCallbacks.size() - 1;
        }
    }
    // There is no early return for an unchanged index as there is for colours, so setting the same
    // callback again runs it again on a loaded model.
    prop->textureCallback = (u16)found;
    if (prop->model)
        ApplyColorOrCallback(props, prop);
}
