// Lights and light zones as the scene's model code and the device's light
// picking see them. Game thread only; the slot table and the zone globals
// are unlocked module state.
#pragma once

#include "Base/Rtl/Rtl.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Services/Services.h"

constexpr u32 GR_KEY_LIGHT = HANDLE_KEY('g', 'r', 'l', 't');
constexpr u32 GR_KEY_LIGHT_ZONE = HANDLE_KEY('g', 'r', 'l', 'z');

class CIGrLightZone;

// The object behind HGrLight.
class CIGrLight : public CHandleObject {
public:
    // Takes a reference to the zone unless the zone owns the light (a clone's).
    CIGrLight(CIGrLightZone* zone, u32 type, bool ownedByZone);
    ~CIGrLight() override;

    bool IsOmni() const { return m_type == GR_LIGHT_OMNI; }
    float GetFarDist() const { return m_farDist; }

    // Into the zone's list or partition when enabled, out of both when not.
    void Place();
    // Gives up the device slot, so that the next pick sends the new values.
    void ReleaseSlot();

    CIGrLightZone* m_zone;
    u32 m_type;
    float m_diffuse[3] = {0, 0, 0};  // main colour
    float m_ambient[3] = {0, 0, 0};  // second colour
    Vec3 m_vector = {0, 0, 0};       // unit direction, or position of an omni light
    float m_nearDist = UNATTENUATING_NEAR_DIST;
    float m_farDist = UNATTENUATING_NEAR_DIST;
    u32 m_enabled = 1;
    u32 m_slot = 0;  // the device slot it last held
    bool m_ownedByZone;
    TLink<CIGrLight> m_zoneLink;
    CPartition::Entry m_partitionEntry;
};

// The object behind HGrLightZone.
class CIGrLightZone : public CHandleObject {
public:
    explicit CIGrLightZone(u32 mode);
    ~CIGrLightZone() override;

    bool IsExclusive() const { return (m_mode & GR_LIGHT_ZONE_EXCLUSIVE) != 0; }
    // A new zone (no reference taken) with the same mode and a copy of every
    // light, owned by the new zone.
    CIGrLightZone* Clone() const;
    // Empties and frees the partition; its lights stay out of the list.
    void DestroyPartition();
    // Replaces the partition with one over area; finite-range omni lights of
    // the list move into it.
    void CreatePartition(const PartitionRect* area, u32 chunkTiles);

    // Directional lights at the front, omni lights at the back.
    LIST_DECLARE(CIGrLight, m_zoneLink) m_lights;
    u32 m_mode;
    // Holds the enabled omni lights of finite range; null without one.
    CPartition* m_partition = nullptr;
    PartitionRect m_area = {0, 0, 0, 0};
    u32 m_chunkTiles = 0;
    // A clone's lights, one reference each, released with the zone.
    TGrowArray<CIGrLight*> m_ownedLights;
};

// Null for a null handle.
CIGrLightZone* IGrLightZoneResolve(HGrLightZone zone);

// Lights the bound from the second zone (when given), then the zone (or the
// current one), then the default zone unless the zone is the default or
// exclusive. *mask gets the submodel's slot bits, *batchMask collects the
// batch's; 0 when the 32 slots ran out, the bits placed so far set.
u32 IGrLightPick(u32 deviceId, CIGrLightZone* zone, CIGrLightZone* secondZone, const GrBound* bound, u32 allowOmni,
                 u32* mask, u32* batchMask);
// Every slot loses its owner; at the end of a device sub-frame.
void IGrLightResetSlots();
// Adds the frame's highest count of lights taken by one zone collection to
// the lights' performance counter and starts the next frame's at 0.
void IGrLightEndFrame();
// The light-system word sent with each draw batch.
u32 IGrLightGetBatchWord();
// The light that owns the slot, null when it is free (tests, diagnostics).
const CIGrLight* IGrLightSlotOwner(u32 slot);
