// What the scene's cloth and light code takes from the front end: the vertex
// writers that turn simulated positions and normals into vertices, and the
// pool of light slots.
#pragma once

#include "Base/Rtl/Rtl.h"

// Writes vertices of stride 24 + 8 x texCoordCount bytes: position, normal
// (negated for the back face), then texCoordCount (u, v) pairs.
class GrClothVertexWriter {
public:
    GrClothVertexWriter(u32 texCoordCount, u32 negateNormal)
        : m_texCoordCount(texCoordCount), m_negateNormal(negateNormal) {}
    virtual ~GrClothVertexWriter() = default;
    GrClothVertexWriter(const GrClothVertexWriter&) = delete;
    GrClothVertexWriter& operator=(const GrClothVertexWriter&) = delete;

    // positions and normals: three floats per vertex; texCoords:
    // texCoordCount pairs per vertex.
    virtual void Write(void* out, const float* positions, const float* normals, const float* texCoords,
                       u32 count) const = 0;

    u32 m_texCoordCount;  // 1..4
    u32 m_negateNormal;   // 0 or 1
    THashLink<GrClothVertexWriter> m_link;
};

// The writer for {texCoordCount, negateNormal}, null when there is none.
const GrClothVertexWriter* GrClothFindWriter(u32 texCoordCount, u32 negateNormal);
// The same for the cloth code, for which a missing writer is fatal.
const GrClothVertexWriter* GrClothGetWriter(u32 texCoordCount, u32 negateNormal);
// The registered writers in registration order.
const GrClothVertexWriter* GrClothFirstWriter();
const GrClothVertexWriter* GrClothNextWriter(const GrClothVertexWriter* writer);

enum : u32 { GR_LIGHT_SLOTS = 32 };

struct GrLightSlot {
    u32 index;  // 0..31
    u32 value;  // the light code's
    TLink<GrLightSlot> m_link;
};
// The first free slot, out of the free list; null when all are taken.
GrLightSlot* GrLightSlotTake();
// Puts a taken slot back at the end of the free list.
void GrLightSlotGiveBack(GrLightSlot* slot);
// The free slots, first to be taken first.
const GrLightSlot* GrLightSlotFirstFree();
const GrLightSlot* GrLightSlotNextFree(const GrLightSlot* slot);
// The light code keeps every slot in that list as its least-recently-used
// order: the head (first free) is the least recently used.
GrLightSlot* GrLightSlotGet(u32 index);
void GrLightSlotMakeMostRecent(GrLightSlot* slot);
void GrLightSlotMakeLeastRecent(GrLightSlot* slot);
// From the most recently used end towards the head; null past the head.
const GrLightSlot* GrLightSlotMostRecent();
const GrLightSlot* GrLightSlotLessRecent(const GrLightSlot* slot);

// Registers the writers and fills the free list; from GrStaticInit.
void GrClothStaticInit();
