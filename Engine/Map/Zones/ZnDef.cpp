// Zone definitions, the ground-cover texture registry and the model registry.
#include <algorithm>
#include <atomic>
#include <cmath>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Map/Zones/Private/ZnPrivate.h"

namespace {

// Written by the preferences, read when a zones object is made.
std::atomic<u32> s_density{1};

// A bound record {kind, a, b}: kind 0 sizes the drawn model, kind 1 its
// obstacle.
constexpr u32 BOUND_DRAW = 0;
constexpr u32 BOUND_OBSTACLE = 1;
constexpr u32 MODEL_FLAG_NO_OCCLUSION_FADE = 0x40;
// World units of fade distance for each unit of model size, about 6.79; ZnModelGet clamps the
// product.
constexpr float FADE_PER_SIZE = 5.2083335f / 0.767327f;

}  // namespace

void ZnSetDensity(u32 value) {
    // Zero becomes 1, because the reach of each level is multiplied by the density and would
    // vanish.
    s_density = value ? value : 1;
}

u32 ZnGetDensity() {
    return s_density;
}

u32 ZnLevelFromSize(float size) {
    // The limits are a tenth of a cell's side and double with the level: 9.6, 19.2, 38.4. A size
    // of 15 is level 1, and whatever passes the last limit goes to the top level.
    for (u32 level = 0; level < ZONE_LEVEL_COUNT - 1; ++level)
        if (size < (float)(1u << level) * 96.0f * 0.1f)
            return level;
    return ZONE_LEVEL_COUNT - 1;
}

u32 ZnLevelReach(u32 level, u32 density) {
    ASSERT(level < ZONE_LEVEL_COUNT);
    // Level 0 has a base distance of its own from density 2 upwards; ZnClusterAlpha switches its
    // reach at the same point.
    if (level == 0 && density > 1)
        return ZONE_DENSE_LEVEL0_DIST * density;
    return ZONE_LEVEL_DIST[level] * density;
}

u32 ZnLevelHalfWidth(u32 level, u32 density) {
    // The half width is in cells of the level, whose side doubles each time: 96, 192, 384. The
    // division rounds down before the margin is added.
    return ZnLevelReach(level, density) / (96u << level) + ZONE_LEVEL_MARGIN[level];
}

float ZnSlotVisible(u32 level, u32 fadeClass, u32 density) {
    // Signed arithmetic lets the margin exceed the reach. Half the reach is the floor: 1000 less a
    // margin of 700 gives 500, not 300. A fade class above 2 is treated as class 1.
    const i64 reach = ZnLevelReach(level, density);
    const i64 margin = ZONE_FADE_CLASS_MARGIN[fadeClass < 3 ? fadeClass : 1];
    return (float)std::max(reach - margin, reach / 2);
}

ZoneDef* ZnDefAdd(ZoneDefTable* table, u32 id, const wchar* name, const ZoneDefArgs* args) {
    ASSERT(table && args);
    ++table->count;
    u32 total = 0;
    for (u32 s = 0; s < args->slotCount; ++s)
        total += args->slotVariants[s];
    ASSERT(total == args->variantCount);
    if (!total) {
        if (name && *name)
            LogMsg(1, u"Zones: Zone definition %s has zero models", name);
        else
            LogMsgA(1, "Zones: Zone id #%d has zero models", (int)id);
    }

    ZoneDef* def = new ZoneDef;
    const u32 k = args->variantCount;
    def->weights.assign(args->weights, args->weights + k);
    def->variantFlags.assign(args->variantFlags, args->variantFlags + k);
    def->names.reserve(k);
    for (u32 v = 0; v < k; ++v)
        def->names.emplace_back(args->names[v] ? args->names[v] : u"");
    // The pointers are taken only when all names are in place, since a string that moves may take
    // its characters with it.
    for (const std::u16string& n : def->names)
        def->namePtrs.push_back(n.c_str());
    def->models.assign(k, nullptr);
    def->fades.assign(k, 0.0f);

    const u32 density = table->density;
    u32 first = 0;
    def->slots.resize(args->slotCount);
    for (u32 s = 0; s < args->slotCount; ++s) {
        ZoneDefSlot& slot = def->slots[s];
        slot.size = args->size[s];
        slot.spacing = args->spacing[s];
        slot.density = args->density[s];
        slot.scaleVariation = args->scaleVariation[s];
        ASSERTMSG(slot.scaleVariation >= 0 && slot.scaleVariation <= ZONE_MAX_SCALE_VARIATION,
                  "curr->scale >= 0 && curr->scale <= 0.5f");
        slot.pattern = args->pattern[s];
        slot.variantCount = args->slotVariants[s];
        slot.fadeClass = args->fadeClass[s];
        slot.level = ZnLevelFromSize(slot.size);
        slot.visible = ZnSlotVisible(slot.level, slot.fadeClass, density);
        // Slots own nothing: each points at its run in the definition's arrays, starting where the
        // one before ended. With 2 and 3 variants the runs start at 0 and 2. Those arrays must not
        // be resized later.
        slot.weights = def->weights.data() + first;
        slot.variantFlags = def->variantFlags.data() + first;
        slot.names = def->namePtrs.data() + first;
        slot.models = def->models.data() + first;
        slot.fades = def->fades.data() + first;
        first += slot.variantCount;
    }

    // An id of 0 asks for a free one: the last one purged, or else the next index. This relies on
    // entry 0 already being in the array.
    if (!id) {
        if (!table->freeIds.empty()) {
            id = table->freeIds.back();
            table->freeIds.pop_back();
        } else {
            id = (u32)table->defs.size();
        }
    }
    if (id >= table->defs.size())
        table->defs.resize(id + 1, nullptr);
    ASSERTMSG(!table->defs[id], "!m_defArray[id]");
    def->id = id;
    table->defs[id] = def;
    if (name && *name) {
        def->name = name;
        table->named[def->name] = def;
    }
    return def;
}

void ZnDefAddRef(ZoneDef* def) {
    ASSERT(def);
    ++def->refCount;
}

void ZnDefRelease(ZoneDefTable* table, ZoneDef* def) {
    ASSERT(table && def);
    ASSERTMSG(def->refCount, "def->refCount");
    // Reaching zero deletes nothing; the definition stays usable until the next ZnDefPurge, and a
    // new reference before then keeps it.
    --def->refCount;
}

namespace {

void DefDestroy(ZoneDefTable* table, ZoneDef* def) {
    // The name entry has to go before the definition that holds the name is deleted. Returning the
    // id to the free list is left to the caller.
    if (!def->name.empty())
        table->named.erase(def->name);
    table->defs[def->id] = nullptr;
    --table->count;
    delete def;
}

}  // namespace

void ZnDefPurge(ZoneDefTable* table) {
    ASSERT(table);
    ASSERTMSG(table->defs.size(), "m_defArray.Count()");
    for (u32 id = 1; id < table->defs.size(); ++id) {
        ZoneDef* def = table->defs[id];
        if (def && !def->refCount) {
            DefDestroy(table, def);
            table->freeIds.push_back(id);
        }
    }
}

void ZnDefTableFree(ZoneDefTable* table) {
    // Definitions are destroyed here whatever their reference count. The array keeps its empty
    // entry 0, so ids start from 1 again.
    for (u32 id = 1; id < table->defs.size(); ++id)
        if (ZoneDef* def = table->defs[id])
            DefDestroy(table, def);
    table->defs.assign(1, nullptr);
    table->freeIds.clear();
}

void ZnTextureDims(u32 code, u32 out[2]) {
    out[0] = 8u << ((code + 1) >> 1);
    out[1] = 8u << (code >> 1);
}

void ZnTexturesSet(Zones* zones, u32 count, const wchar* const* names, const u32 (*dims)[2]) {
    ASSERT(zones);
    // Indices start at 1 and follow the accepted names, so a duplicate uses none up and the first
    // size given stands: A, B, a yields A as 1 and B as 2. Pointers from earlier ZnTextureFind
    // calls do not survive this.
    zones->textures.clear();
    for (u32 i = 0; i < count; ++i) {
        if (ZnTextureFind(zones, names[i]))
            continue;
        zones->textures.push_back({names[i], (u32)zones->textures.size() + 1, dims[i][0], dims[i][1]});
    }
}

// A map names a handful of ground-cover textures, so a walk is as quick as a
// hash.
const ZoneTexture* ZnTextureFind(const Zones* zones, const wchar* name) {
    ASSERT(zones && name);
    for (const ZoneTexture& texture : zones->textures)
        if (!StrCmpI(texture.name.c_str(), name))
            return &texture;
    return nullptr;
}

bool ZnTexturesGetDims(const Zones* zones, u32 count, const wchar* const* names, u32 (*outDims)[2]) {
    ASSERT(zones && (!count || (names && outDims)));
    bool all = true;
    for (u32 i = 0; i < count; ++i) {
        const ZoneTexture* texture = ZnTextureFind(zones, names[i]);
        // A name that is not found gets 0 x 0 and the loop goes on, so each output is written and
        // each missing name is logged.
        outDims[i][0] = texture ? texture->width : 0;
        outDims[i][1] = texture ? texture->height : 0;
        if (!texture) {
            LogMsg(LOG_ERROR, u"Zones: ground cover %s is not in the texture list", names[i]);
            all = false;
        }
    }
    return all;
}

ZoneModel* ZnModelGet(Zones* zones, const wchar* name) {
    ASSERT(zones && name);
    const auto found = zones->models.find(name);
    if (found != zones->models.end())
        return found->second;
    ZoneModel* model = new ZoneModel;
    model->name = name;
    // The model is registered before its file is read, so a failed load is remembered too: later
    // calls return the same entry with its initial values and do not try the file again.
    zones->models.emplace(model->name, model);
    u32 error = 0;
    HFile file = ModelLoadCollision(name, &error);
    if (!file)
        return model;
    u32 skeletonFlags = 0, geometryFlags = 0;
    TGrowArray<ModelCylinder> bounds(8);
    ModelFileReadCollision(file, &skeletonFlags, &geometryFlags, nullptr, &bounds);
    HandleClose(file);
    model->flag = geometryFlags & MODEL_FLAG_NO_OCCLUSION_FADE ? 1 : 0;
    for (const ModelCylinder& bound : bounds) {
        const float a = bound.radius, b = std::fabs(bound.top - bound.bottom);
        if (bound.slot == BOUND_DRAW) {
            // The draw record fills this field only while it is still zero, whereas an obstacle
            // record overwrites it, so the obstacle's value wins in either order.
            if (model->radius == 0)
                model->radius = b;
            // The larger of the full width and the height decides: radius 20 and height 60 give 60
            // * 6.79, about 407, before clamping.
            model->fade =
                std::clamp(std::max(2 * a, b) * FADE_PER_SIZE, ZONE_MODEL_FADE_MIN, ZONE_MODEL_FADE_MAX);
        } else if (bound.slot == BOUND_OBSTACLE) {
            model->collisionSize = a;
            model->radius = b;
        }
    }
    return model;
}
