// Lights and light zones: placement in a zone's list or partition, and the
// picking that gives each lit submodel its device light slots, sending a
// light to the back end only when it newly takes a slot.
#include "Engine/Gr/Private/GrLight.h"

#include <cstring>

#include "Engine/Gr/Private/GrCloth.h"
#include "Engine/Gr/Private/GrInt.h"
#include "Engine/Gr/Private/GrMaterial.h"

namespace {

CIGrLightZone* s_defaultZone;  // made by the first GrLightCreate; no reference held
CIGrLightZone* s_currentZone;  // no reference held
u32 s_maxLightsTaken;          // by one zone collection in this frame
u32 s_batchWord;
// Compared, never followed: a light gives its slot up before it goes.
const CIGrLight* s_slotOwner[GR_LIGHT_SLOTS];

// One shared buffer, so a gather must be used up before the next begins. Collect empties it before
// each use because GatherTags appends.
TGrowArray<void*>& LightScratch() {
    static TGrowArray<void*> s_found;
    return s_found;
}

// A byte of 255 gives the full intensity and nothing is clamped: at intensity 2, 51 gives 0.4 and
// 255 gives 2.
void SetColor(float out[3], const u8 rgb[3], float intensity) {
    for (int i = 0; i < 3; ++i)
        out[i] = (float)((double)intensity * rgb[i] / 255.0);
}

CIGrLight* ResolveLight(HGrLight light) {
    CIGrLight* ptr = static_cast<CIGrLight*>(HandleGetObject(light, GR_KEY_LIGHT));
    ASSERT(ptr);
    return ptr;
}

// Every light of the partition, once each, appended to out.
void GatherAll(CPartition* partition, TGrowArray<void*>* out) {
    const int all[4] = {0, 0, (int)partition->DimX(), (int)partition->DimY()};
    partition->QueryCells(all);
    partition->GatherTags(out);
}

HGrLight CreateLight(CIGrLightZone* zone, u32 type, const u8 rgb[3], float intensity) {
    CIGrLight* light = new CIGrLight(zone, type, false);
    SetColor(light->m_diffuse, rgb, intensity);
    light->Place();
    ASSERT(PropIsInteractive());
    return HandleCreate(light, "HGrLight", GR_KEY_LIGHT, nullptr, nullptr);
}

// ---------------------------------------------------------------------------
// Picking

struct Pick {
    u32 deviceId;
    const GrBound* bound;
    u32 allowOmni;
    // mask belongs to one pick and starts at 0. batchMask is the caller's and is only added to, so
    // slots from earlier picks in the batch stay out of the search for a slot to reuse.
    u32* mask;
    u32* batchMask;
};

bool Touches(const CIGrLight* light, const Pick& pick) {
    if (light->IsOmni() && !pick.allowOmni)
        return false;
    if (light->m_nearDist == UNATTENUATING_NEAR_DIST)
        return true;
    const Vec3& p = light->m_vector;
    const float r = light->m_farDist;
    // The light's reach is tested as a box: at x = 10 with a far distance of 4 it spans 6 to 14.
    // The box is larger than the sphere inside it, so a light near a corner may be taken without
    // reaching the object.
    return pick.bound->IntersectsBox({p.x - r, p.y - r, p.z - r}, {p.x + r, p.y + r, p.z + r});
}

// The type goes into element 0 and the 11 floats are copied bit for bit from element 1 on, so
// their order here is part of the record's layout. m_slot must be set before this runs.
void SendLight(u32 deviceId, const CIGrLight* light) {
    const float values[11] = {light->m_diffuse[0], light->m_diffuse[1], light->m_diffuse[2],
                              light->m_ambient[0], light->m_ambient[1], light->m_ambient[2],
                              light->m_vector.x,   light->m_vector.y,   light->m_vector.z,
                              light->m_nearDist,   light->m_farDist};
    DdiCmdSetLight record = {};
    record.slot = light->m_slot;
    record.light[0] = light->m_type;
    std::memcpy(&record.light[1], values, sizeof values);
    auto* device = static_cast<CIGrDevice*>(IGrIdDeref(DDI_ID_DEVICE, deviceId));
    IGrDeviceQueueRecord(device, 2, DDI_CMD_SET_LIGHT, record);
}

// The light's slot, taken when it holds none: the one it last held when that
// is free, else the least recently used one outside the batch, whose light
// loses it. GR_LIGHT_SLOTS when every slot serves the batch.
u32 TakeSlot(CIGrLight* light, const Pick& pick) {
    GrLightSlot* slot = GrLightSlotGet(light->m_slot);
    // The light still holds its slot, so its values have been sent already: the slot only moves up
    // in the order of use. This is why a setter that changes a light must release the slot.
    if (s_slotOwner[light->m_slot] == light) {
        GrLightSlotMakeMostRecent(slot);
        return light->m_slot;
    }
    if (s_slotOwner[light->m_slot]) {
        slot = nullptr;
        // Slots in batchMask are skipped, since picks already made in this batch refer to them. If
        // slots 2 and 5 are next in line and bit 2 is set, the light gets 5.
        for (const GrLightSlot* s = GrLightSlotFirstFree(); s; s = GrLightSlotNextFree(s)) {
            if (!(*pick.batchMask & 1u << s->index)) {
                slot = GrLightSlotGet(s->index);
                break;
            }
        }
        if (!slot)
            return GR_LIGHT_SLOTS;
    }
    // Overwriting the owner is all it takes to evict the old light: its m_slot stays, and the
    // comparison with s_slotOwner fails at its next pick.
    s_slotOwner[slot->index] = light;
    GrLightSlotMakeMostRecent(slot);
    light->m_slot = slot->index;
    SendLight(pick.deviceId, light);
    return slot->index;
}

bool TakeLight(CIGrLight* light, const Pick& pick, u32* taken) {
    // The slot goes into both masks even when the light held it already, so later lights of the
    // batch cannot take it away. Slot 3 sets bit 3, value 8.
    const u32 slot = TakeSlot(light, pick);
    if (slot == GR_LIGHT_SLOTS)
        return false;
    *pick.mask |= 1u << slot;
    *pick.batchMask |= 1u << slot;
    ++*taken;
    return true;
}

// false when the slots ran out.
bool Collect(CIGrLightZone* zone, const Pick& pick) {
    u32 taken = 0;
    // Place links omni lights at the tail and the others at the head, so the others take slots
    // first when slots run short.
    for (CIGrLight* light = zone->m_lights.Head(); light; light = zone->m_lights.Next(light)) {
        if (zone->m_partition)
            ASSERTMSG(!light->IsOmni() || light->GetFarDist() == UNATTENUATING_NEAR_DIST,
                      "!light->IsOmni() || light->GetFarDist() == UNATTENUATING_NEAR_DIST");
        if (Touches(light, pick) && !TakeLight(light, pick, &taken))
            return false;
    }
    if (zone->m_partition && pick.allowOmni) {
        const GrBound& b = *pick.bound;
        const float r = b.m_sphereRadius;
        // The partition is laid out in x and y only, so it is searched with the square around the
        // bounding sphere, and Touches then tests height too. A center x of 100 with radius 8
        // searches 92 to 108.
        const PartitionRect square = {b.m_center.x - r, b.m_center.y - r, b.m_center.x + r, b.m_center.y + r};
        int cells[4];
        zone->m_partition->GetCellRect(cells, &square);
        zone->m_partition->QueryCells(cells);
        TGrowArray<void*>& found = LightScratch();
        found.SetCount(0);
        zone->m_partition->GatherTags(&found);
        for (void* owner : found) {
            CIGrLight* light = static_cast<CIGrLight*>(owner);
            if (Touches(light, pick) && !TakeLight(light, pick, &taken))
                return false;
        }
    }
    if (taken > s_maxLightsTaken)
        s_maxLightsTaken = taken;
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Lights

CIGrLight::CIGrLight(CIGrLightZone* zone, u32 type, bool ownedByZone)
    : m_zone(zone), m_type(type), m_ownedByZone(ownedByZone) {
    // A light made for a caller keeps its zone alive. One owned by its zone takes no reference,
    // because the two would then hold each other and neither would go.
    if (!ownedByZone)
        IGrObjectAddRef(zone);
}

CIGrLight::~CIGrLight() {
    m_zoneLink.Unlink();
    if (IsOmni() && m_zone->m_partition)
        m_zone->m_partition->Remove(this);
    // A later light at this address must not find the slot its own.
    ReleaseSlot();
    // The zone is released last, since this can be its final reference and the steps above still
    // use m_zone.
    if (!m_ownedByZone)
        IGrObjectRelease(m_zone);
}

// Puts the light in the one place where a pick will look: an enabled omni light with a limited far
// distance goes into the partition if there is one, other enabled lights into the list, a disabled
// one into neither. It must run after a change of position, range or enabled state.
void CIGrLight::Place() {
    CPartition* partition = IsOmni() ? m_zone->m_partition : nullptr;
    if (!m_enabled) {
        m_zoneLink.Unlink();
        if (partition)
            partition->Remove(this);
        return;
    }
    if (partition) {
        if (m_farDist != UNATTENUATING_NEAR_DIST) {
            const Vec2 center = {m_vector.x, m_vector.y};
            partition->InsertCircle(this, &center, m_farDist);
            m_zoneLink.Unlink();
            return;
        }
        partition->Remove(this);
    }
    if (IsOmni())
        m_zone->m_lights.Link(this, LIST_LINK_BEFORE);  // the tail
    else
        m_zone->m_lights.Link(this, LIST_LINK_AFTER);  // the head
}

// Gives up ownership so that the next pick sends the light again with its new values. m_slot keeps
// its number as a hint for TakeSlot, and the slot goes to the least recently used end, away from
// the owned ones.
void CIGrLight::ReleaseSlot() {
    ASSERTMSG(m_slot < GR_LIGHT_SLOTS, "bit < BIT_COUNT");
    if (s_slotOwner[m_slot] != this)
        return;
    s_slotOwner[m_slot] = nullptr;
    GrLightSlotMakeLeastRecent(GrLightSlotGet(m_slot));
}

HGrLight GrLightCreate(u32 type, const u8 rgb[3], float intensity) {
    ASSERT(type < GR_LIGHTTYPES);
    // The default zone is made on demand and becomes current only when no zone is selected. The
    // new light goes into the default zone whichever one is current.
    if (!s_defaultZone)
        s_defaultZone = new CIGrLightZone(0);
    if (!s_currentZone)
        s_currentZone = s_defaultZone;
    return CreateLight(s_defaultZone, type, rgb, intensity);
}

HGrLight GrLightCreateInZone(HGrLightZone zone, u32 type, const u8 rgb[3], float intensity) {
    ASSERT(type < GR_LIGHTTYPES);
    CIGrLightZone* zonePtr = IGrLightZoneResolve(zone);
    ASSERT(zonePtr);
    return CreateLight(zonePtr, type, rgb, intensity);
}

void GrLightSetDiffuse(HGrLight light, const u8 rgb[3], float intensity) {
    CIGrLight* ptr = ResolveLight(light);
    SetColor(ptr->m_diffuse, rgb, intensity);
    ptr->ReleaseSlot();
}

void GrLightSetAmbient(HGrLight light, const u8 rgb[3], float intensity) {
    CIGrLight* ptr = ResolveLight(light);
    SetColor(ptr->m_ambient, rgb, intensity);
    ptr->ReleaseSlot();
}

void GrLightSetDirection(HGrLight light, const Vec3* dir, u32 useWorld) {
    CIGrLight* ptr = ResolveLight(light);
    ASSERTMSG(ptr->m_type == GR_LIGHT_DIRECTIONAL, "m_type == GR_LIGHT_DIRECTIONAL");
    Vec3 v = *dir;
    if (useWorld)
        GrTransTransformVectors(GR_TRANSFORM_WORLD, false, 1, &v);
    MathNormalize(&ptr->m_vector, v);
    ptr->ReleaseSlot();
}

void GrLightSetPosition(HGrLight light, const Vec3* pos, u32 useWorld) {
    CIGrLight* ptr = ResolveLight(light);
    ASSERTMSG(ptr->m_type != GR_LIGHT_DIRECTIONAL, "m_type != GR_LIGHT_DIRECTIONAL");
    Vec3 p = *pos;
    if (useWorld)
        GrTransTransformPoints(GR_TRANSFORM_WORLD, false, 1, &p);
    // An unchanged position keeps the slot and spares the device a new record. The test follows
    // the transform because the stored position is a transformed one.
    if (p.x == ptr->m_vector.x && p.y == ptr->m_vector.y && p.z == ptr->m_vector.z)
        return;
    ptr->m_vector = p;
    ptr->Place();
    ptr->ReleaseSlot();
}

void GrLightSetRange(HGrLight light, float nearDist, float farDist) {
    CIGrLight* ptr = ResolveLight(light);
    ASSERTMSG(ptr->m_type != GR_LIGHT_DIRECTIONAL, "m_type != GR_LIGHT_DIRECTIONAL");
    if (nearDist == ptr->m_nearDist && farDist == ptr->m_farDist)
        return;
    ptr->m_nearDist = nearDist;
    ptr->m_farDist = farDist;
    // A new far distance can move the light between the list and the partition, or change the
    // cells it covers.
    ptr->Place();
    ptr->ReleaseSlot();
}

void GrLightEnable(HGrLight light) {
    CIGrLight* ptr = ResolveLight(light);
    if (!ptr->m_enabled) {
        ptr->m_enabled = 1;
        ptr->Place();
    }
    ptr->ReleaseSlot();
}

void GrLightDisable(HGrLight light) {
    CIGrLight* ptr = ResolveLight(light);
    if (ptr->m_enabled) {
        ptr->m_enabled = 0;
        ptr->Place();
    }
    ptr->ReleaseSlot();
}

// ---------------------------------------------------------------------------
// Zones

CIGrLightZone::CIGrLightZone(u32 mode) : m_mode(mode) {}

CIGrLightZone::~CIGrLightZone() {
    // The default goes first: when this zone is both, s_currentZone then falls back to null and
    // not to the dying zone.
    if (s_defaultZone == this)
        s_defaultZone = nullptr;
    if (s_currentZone == this)
        s_currentZone = s_defaultZone;
    // The owned lights go while the partition still exists, because their destructor removes them
    // from it.
    for (CIGrLight* light : m_ownedLights)
        IGrObjectRelease(light);
    m_ownedLights.Clear();
    DestroyPartition();
    m_lights.UnlinkAll();
}

void CIGrLightZone::DestroyPartition() {
    if (!m_partition)
        return;
    m_partition->RemoveAll();
    m_partition->Destroy();
    delete m_partition;
    m_partition = nullptr;
}

void CIGrLightZone::CreatePartition(const PartitionRect* area, u32 chunkTiles) {
    // The old partition's lights move to the new one rather than drop out of the zone.
    TGrowArray<void*> moving;
    if (m_partition) {
        // Gathered before the old partition goes, since its lights are not in m_lights and would
        // be lost from the zone.
        GatherAll(m_partition, &moving);
        DestroyPartition();
    }
    m_partition = new CPartition;
    m_partition->SetEntryOffset((u32)LINK_OFFSET(CIGrLight, m_partitionEntry));
    m_partition->SetQueryStamp(0);
    m_partition->Create(area, chunkTiles);
    m_area = *area;
    m_chunkTiles = chunkTiles;
    CIGrLight* next;
    for (CIGrLight* light = m_lights.Head(); light; light = next) {
        // Place unlinks a light that moves into the partition, so the next one is fetched first.
        next = m_lights.Next(light);
        if (light->IsOmni() && light->GetFarDist() != UNATTENUATING_NEAR_DIST)
            light->Place();
    }
    for (void* owner : moving)
        static_cast<CIGrLight*>(owner)->Place();
}

// Copies the lights found in the list and the partition, so disabled ones are left out. The clone
// owns its copies, which hold no reference to it and get no handle.
CIGrLightZone* CIGrLightZone::Clone() const {
    CIGrLightZone* clone = new CIGrLightZone(m_mode);
    if (m_partition)
        clone->CreatePartition(&m_area, m_chunkTiles);
    auto copy = [clone](const CIGrLight* src) {
        CIGrLight* light = new CIGrLight(clone, src->m_type, true);
        IGrObjectAddRef(light);
        clone->m_ownedLights.Add(light);
        std::memcpy(light->m_diffuse, src->m_diffuse, sizeof light->m_diffuse);
        std::memcpy(light->m_ambient, src->m_ambient, sizeof light->m_ambient);
        light->m_vector = src->m_vector;
        light->m_nearDist = src->m_nearDist;
        light->m_farDist = src->m_farDist;
        return light;
    };
    // The list's lights belong in the clone's list, in the same order.
    for (const CIGrLight* src = m_lights.Head(); src; src = m_lights.Next(src))
        clone->m_lights.Link(copy(src));
    if (m_partition) {
        TGrowArray<void*> found;
        GatherAll(m_partition, &found);
        for (void* owner : found)
            copy(static_cast<const CIGrLight*>(owner))->Place();
    }
    return clone;
}

CIGrLightZone* IGrLightZoneResolve(HGrLightZone zone) {
    return static_cast<CIGrLightZone*>(HandleGetObject(zone, GR_KEY_LIGHT_ZONE));
}

HGrLightZone GrLightZoneCreate(u32 mode) {
    ASSERT(PropIsInteractive());
    return HandleCreate(new CIGrLightZone(mode), "HGrLightZone", GR_KEY_LIGHT_ZONE, nullptr, nullptr);
}

void GrLightZoneCreatePartition(HGrLightZone zone, const PartitionRect* area, u32 chunkTiles) {
    // A null handle means the default zone, which exists only after GrLightCreate has made it.
    CIGrLightZone* ptr = zone ? IGrLightZoneResolve(zone) : s_defaultZone;
    ASSERT(ptr);
    ptr->CreatePartition(area, chunkTiles);
}

void GrLightZoneSelect(HGrLightZone zone) {
    s_currentZone = IGrLightZoneResolve(zone);
}

void GrLightZoneSelectDefault() {
    s_currentZone = s_defaultZone;
}

CIGrLightZone* GrLightZoneGetCurrent() {
    return s_currentZone;
}

// ---------------------------------------------------------------------------
// The device's side

u32 IGrLightPick(u32 deviceId, CIGrLightZone* zone, CIGrLightZone* secondZone, const GrBound* bound, u32 allowOmni,
                 u32* mask, u32* batchMask) {
    *mask = 0;
    const Pick pick = {deviceId, bound, allowOmni, mask, batchMask};
    // The second zone is served first, then the chosen one, then the default one, so the later
    // zones miss out when slots run short. On a return of 0 both masks keep the slots taken so
    // far.
    if (secondZone && !Collect(secondZone, pick))
        return 0;
    CIGrLightZone* used = zone ? zone : s_currentZone;
    // With no zone given or selected, the lights of secondZone are the whole result and the pick
    // still succeeds.
    if (!used)
        return 1;
    if (!Collect(used, pick))
        return 0;
    // The default zone adds its lights to another zone's unless that zone is exclusive, and it is
    // not walked twice when it is the one in use.
    if (used != s_defaultZone && !used->IsExclusive() && s_defaultZone && !Collect(s_defaultZone, pick))
        return 0;
    return 1;
}

// Makes each light that held a slot be sent again at its next pick. The walk can stop at the first
// slot without an owner because TakeSlot moves a slot it hands out to the most recent end and
// ReleaseSlot moves a freed one to the other.
void IGrLightResetSlots() {
    // Owned slots sit together at the most recently used end.
    for (const GrLightSlot* s = GrLightSlotMostRecent(); s && s_slotOwner[s->index]; s = GrLightSlotLessRecent(s))
        s_slotOwner[s->index] = nullptr;
}

void IGrLightEndFrame() {
    // The counter gets the largest number of lights that one completed zone collection took, not a
    // sum. A collection that ran out of slots returns before it is counted.
    GrPerfAdd(GR_COUNTER_LIGHTS, s_maxLightsTaken);
    s_maxLightsTaken = 0;
}

u32 IGrLightGetBatchWord() {
    return s_batchWord;
}

const CIGrLight* IGrLightSlotOwner(u32 slot) {
    ASSERT(slot < GR_LIGHT_SLOTS);
    return s_slotOwner[slot];
}
