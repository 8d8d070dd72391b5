/*
 * Turns model vertex format words into those of the graphics layer, and builds and compares
 * vertices laid out by them. ModelFvfMake composes a model word from the wanted components and
 * gets the vertex size through ModelFvfToGrFvf. ModelFvfInterleave gathers separate component
 * arrays into vertices of a graphics format, and ModelFvfTexCoordsEqual compares two such
 * vertices. Offsets follow one rule: a component starts where those of the lower format bits end.
 */
#include "Engine/Model/Private/MdlFvf.h"

#include <cmath>
#include <cstring>

#include "Base/Rtl/RtlLog.h"
#include "Engine/Gr/Gr.h"

namespace {

constexpr float TEXCOORD_TOLERANCE = 0.00390625f;  // 1/256

// Byte offset of a component: the size of the format's lower bits.
u32 OffsetOf(u32 grFvf, u32 bit) {
    // The argument must be a single bit, so that bit - 1 masks the ones below it: 0x100 gives
    // 0xFF.
    return GrFvfGetVertexSize(grFvf & (bit - 1));
}

struct Stream {
    u32 bit;
    u32 floats;
    const float* source;
};

}  // namespace

u32 ModelFvfToGrFvf(u32 modelFvf) {
    // Bits 0 to 3 stay, bits 12 and 13 move to 4 and 5, and bits 4 to 11 move to 8 to 15; the last
    // mask drops what was shifted higher. 0x1011 becomes 0x111.
    return ((modelFvf & 0xF) | ((modelFvf >> 12) << 4 & 0x30) | ((modelFvf >> 4) << 8)) & 0xFFFF;
}

u32 ModelFvfMake(bool normal, bool tangent, bool bitangent, bool forceGroup, u32 texCoordSets, u32 groupCount,
                 u32* modelFvf) {
    const u32 sets = texCoordSets > 8 ? 8 : texCoordSets;
    // The sets fill their bits from the lowest, so 3 sets give 7. Eight is all the conversion has
    // bits for.
    u32 word = MODEL_FVF_POSITION | ((1u << sets) - 1) << MODEL_FVF_TEXCOORDS_SHIFT;
    if (normal)
        word |= MODEL_FVF_NORMAL;
    if (tangent)
        word |= MODEL_FVF_TANGENT;
    if (bitangent)
        word |= MODEL_FVF_BITANGENT;
    if (forceGroup || groupCount > 1)
        word |= MODEL_FVF_GROUP;
    if (modelFvf)
        *modelFvf = word;
    return GrFvfGetVertexSize(ModelFvfToGrFvf(word));
}

bool ModelFvfInterleave(void* dest, u32 grFvf, u32 stride, u32 vertexCount, const float* positions,
                        const float* normals, const float* tangents, const float* bitangents,
                        const float* const* texCoords, u32 groupCount, const u32* groupRuns) {
    Stream streams[3 + 8 + 2];
    u32 count = 0;
    if (grFvf & GR_FVF_POSITION)
        streams[count++] = {GR_FVF_POSITION, 3, positions};
    if (grFvf & GR_FVF_NORMAL)
        streams[count++] = {GR_FVF_NORMAL, 3, normals};
    for (u32 set = 0; set < 8 && (grFvf & 0x100u << set); ++set)
        streams[count++] = {0x100u << set, 2, texCoords ? texCoords[set] : nullptr};
    if (grFvf & GR_FVF_TANGENT)
        streams[count++] = {GR_FVF_TANGENT, 3, tangents};
    if (grFvf & GR_FVF_BITANGENT)
        streams[count++] = {GR_FVF_BITANGENT, 3, bitangents};

    // Everything is checked before a byte is written.
    for (u32 i = 0; i < count; ++i) {
        const u32 offset = OffsetOf(grFvf, streams[i].bit);
        if (!streams[i].source || offset + streams[i].floats * 4 > stride) {
            LogMsgA(LOG_ERROR, "Model vertices refused: component 0x%x of format 0x%x does not fit stride %u.\n",
                    streams[i].bit, grFvf, stride);
            return false;
        }
    }
    const bool grouped = grFvf & GR_FVF_GROUP;
    if (grouped && (OffsetOf(grFvf, GR_FVF_GROUP) + 4 > stride || (groupCount && !groupRuns))) {
        LogMsgA(LOG_ERROR, "Model vertices refused: no room or runs for the groups of format 0x%x.\n", grFvf);
        return false;
    }
    if (vertexCount && !dest)
        return false;

    u8* out = static_cast<u8*>(dest);
    for (u32 i = 0; i < count; ++i) {
        const u32 offset = OffsetOf(grFvf, streams[i].bit);
        const u32 bytes = streams[i].floats * 4;
        for (u32 v = 0; v < vertexCount; ++v)
            std::memcpy(out + (size_t)v * stride + offset, streams[i].source + (size_t)v * streams[i].floats, bytes);
    }
    if (grouped) {
        const u32 offset = OffsetOf(grFvf, GR_FVF_GROUP);
        u32 v = 0;
        // A run is the number of successive vertices in a group: runs 2 and 1 write 0, 0, 1. Both
        // loops also stop at vertexCount, so longer runs do not write past the vertices.
        for (u32 group = 0; group < groupCount && v < vertexCount; ++group)
            for (u32 n = 0; n < groupRuns[group] && v < vertexCount; ++n, ++v)
                std::memcpy(out + (size_t)v * stride + offset, &group, 4);
    }
    return true;
}

u32 ModelFvfTexCoordsEqual(u32 grFvf, u32 stride, const void* a, const void* b) {
    if (!(grFvf & GR_FVF_TEXCOORDS(8)))
        return 0;
    const u8* pa = static_cast<const u8*>(a);
    const u8* pb = static_cast<const u8*>(b);
    for (u32 at = OffsetOf(grFvf, 0x100); at + 8 <= stride; at += 8) {
        float ua, va, ub, vb;
        std::memcpy(&ua, pa + at, 4);
        std::memcpy(&va, pa + at + 4, 4);
        std::memcpy(&ub, pb + at, 4);
        std::memcpy(&vb, pb + at + 4, 4);
        // Written as a negated comparison so that a NaN counts as different.
        if (!(std::fabs(ua - ub) <= TEXCOORD_TOLERANCE && std::fabs(va - vb) <= TEXCOORD_TOLERANCE))
            return 0;
    }
    return 1;
}
