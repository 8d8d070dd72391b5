// Cloth vertex writers, found by {texture-set count, negated normal}, and the
// pool of light slots that the scene's light code hands out.
#include "Engine/Gr/Private/GrCloth.h"

#include <cstring>

namespace {

// ---------------------------------------------------------------------------
// Writers

struct WriterKey {
    // Together the two fields name one vertex layout: how many texture pairs follow the normal,
    // and whether the normal is flipped on the way out.
    u32 count;
    u32 negate;
};
struct WriterKeyClass {
    using Key = WriterKey;
    // Different keys may share a hash: {1, 1} and {2, 0} both give 2. Equal therefore compares
    // both fields, and the lookup depends on it.
    static u32 Hash(WriterKey key) { return key.count << key.negate; }
    static u32 NodeHash(const GrClothVertexWriter* node) {
        return Hash({node->m_texCoordCount, node->m_negateNormal});
    }
    static bool Equal(const GrClothVertexWriter* node, WriterKey key) {
        return node->m_texCoordCount == key.count && node->m_negateNormal == key.negate;
    }
};
using WriterRegistry = HASH_DECLARE(GrClothVertexWriter, WriterKeyClass, m_link);

WriterRegistry& Writers() {
    static WriterRegistry s_writers;
    return s_writers;
}

// Count and Negate are template arguments, so the stride and the copy sizes are constants in each
// instance. Construction enters the writer in the registry under that same pair.
template <u32 Count, bool Negate>
class TClothVertexWriter final : public GrClothVertexWriter {
public:
    TClothVertexWriter() : GrClothVertexWriter(Count, Negate) { Writers().Add(this); }

    void Write(void* out, const float* positions, const float* normals, const float* texCoords,
               u32 count) const override {
        float* v = (float*)out;
        // One output vertex is 6 + 2 * Count floats: position, normal, then the texture pairs.
        // With Count 2 that is 10 floats, or 40 bytes, and out must hold count of them.
        for (u32 i = 0; i < count; ++i, v += 6 + 2 * Count) {
            std::memcpy(v, positions + 3 * i, 12);
            v[3] = Negate ? -normals[3 * i] : normals[3 * i];
            v[4] = Negate ? -normals[3 * i + 1] : normals[3 * i + 1];
            v[5] = Negate ? -normals[3 * i + 2] : normals[3 * i + 2];
            // The source keeps all pairs of a vertex side by side, so vertex i starts at float 2 *
            // Count * i and takes 8 bytes per pair.
            std::memcpy(v + 6, texCoords + 2 * Count * i, 8 * Count);
        }
    }
};

// ---------------------------------------------------------------------------
// Light slots

struct LightSlots {
    LightSlots() {
        for (u32 i = 0; i < GR_LIGHT_SLOTS; ++i) {
            slots[i].index = i;
            slots[i].value = 0;
            free.Link(&slots[i]);  // at the tail: the first taken is slot 0
        }
    }
    GrLightSlot slots[GR_LIGHT_SLOTS];
    // Links slots that live in the array above and owns none of them. A taken slot is merely
    // unlinked, so GrLightSlotGet still reaches it by index.
    LIST_DECLARE(GrLightSlot, m_link) free;
};

LightSlots& Lights() {
    static LightSlots s_lights;
    return s_lights;
}

}  // namespace

const GrClothVertexWriter* GrClothFindWriter(u32 texCoordCount, u32 negateNormal) {
    return Writers().Find({texCoordCount, negateNormal});
}

const GrClothVertexWriter* GrClothGetWriter(u32 texCoordCount, u32 negateNormal) {
    const GrClothVertexWriter* output = GrClothFindWriter(texCoordCount, negateNormal);
    ASSERT(output);
    return output;
}

const GrClothVertexWriter* GrClothFirstWriter() {
    return Writers().Head();
}

const GrClothVertexWriter* GrClothNextWriter(const GrClothVertexWriter* writer) {
    return Writers().Next(writer);
}

// Takes from the head, the least recent end, and returns null once the free list is empty.
GrLightSlot* GrLightSlotTake() {
    GrLightSlot* slot = Lights().free.Head();
    if (slot)
        slot->m_link.Unlink();
    return slot;
}

void GrLightSlotGiveBack(GrLightSlot* slot) {
    Lights().free.Link(slot);
}

const GrLightSlot* GrLightSlotFirstFree() {
    return Lights().free.Head();
}

const GrLightSlot* GrLightSlotNextFree(const GrLightSlot* slot) {
    return Lights().free.Next(slot);
}

GrLightSlot* GrLightSlotGet(u32 index) {
    ASSERT(index < GR_LIGHT_SLOTS);
    return &Lights().slots[index];
}

// The free list doubles as a recency order: the tail is the most recent, and the head is what
// GrLightSlotTake hands out next.
void GrLightSlotMakeMostRecent(GrLightSlot* slot) {
    Lights().free.Link(slot, LIST_LINK_BEFORE);
}

void GrLightSlotMakeLeastRecent(GrLightSlot* slot) {
    Lights().free.Link(slot, LIST_LINK_AFTER);
}

const GrLightSlot* GrLightSlotMostRecent() {
    return Lights().free.Tail();
}

// Steps toward the head, so a walk from GrLightSlotMostRecent runs opposite to
// GrLightSlotNextFree.
const GrLightSlot* GrLightSlotLessRecent(const GrLightSlot* slot) {
    return Lights().free.Prev(slot);
}

// Must run before GrClothGetWriter, whose assert fails while the registry is empty. The writers
// are function statics, so a second call adds nothing.
void GrClothStaticInit() {
    // The registry first, so that it outlives the writers, which unlink
    // themselves at exit.
    Writers();
    static TClothVertexWriter<1, false> s_writer0;
    static TClothVertexWriter<1, true> s_writer1;
    static TClothVertexWriter<2, false> s_writer2;
    static TClothVertexWriter<2, true> s_writer3;
    static TClothVertexWriter<3, false> s_writer4;
    static TClothVertexWriter<3, true> s_writer5;
    static TClothVertexWriter<4, false> s_writer6;
    static TClothVertexWriter<4, true> s_writer7;
    Lights();
}
