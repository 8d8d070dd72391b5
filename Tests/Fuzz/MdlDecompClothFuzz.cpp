// The cloth section of a packed geometry chunk from any bytes: {u32 byte
// size, u32 cloth count} and the records, as the geometry decoder hands them
// over. A section that expands is walked record by record, so that every
// count the expanded header gives covers the bytes behind it and every index
// stays within the vertices it names.
#include <cstddef>
#include <cstdint>

#include "Engine/Gr/Gr.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/FuzzLog.h"

#include "Engine/Model/ModelFile.h"
#include "Engine/Model/Private/MdlBytes.h"
#include "Engine/Model/Private/MdlDecomp.h"

namespace {

void Check(bool ok) {
    if (!ok)
        __builtin_trap();
}

void IndicesBelow(const u8* at, u64 count, u32 limit) {
    for (u64 i = 0; i < count; ++i)
        Check(MdlLe16(at + 2 * i) < limit);
}

// One expanded record; returns its size.
u64 Walk(const u8* h, u64 left) {
    Check(left >= MODEL_CLOTH_HEADER_BYTES);
    const u32 flags = h[MODEL_CLOTH_FLAGS], sets = h[MODEL_CLOTH_TEX_SETS];
    const u64 groups = MdlLe32(h + MODEL_CLOTH_GROUPS), refs = MdlLe32(h + MODEL_CLOTH_NODE_REFS);
    const u64 v = MdlLe16(h + MODEL_CLOTH_VERTICES), indices = MdlLe32(h + MODEL_CLOTH_INDICES);
    const u64 k = MdlLe32(h + MODEL_CLOTH_LOCKS), spheres = MdlLe32(h + MODEL_CLOTH_SPHERES);
    const u64 soft = MdlLe16(h + MODEL_CLOTH_SOFT_LOCKS), e0 = MdlLe16(h + MODEL_CLOTH_EDGES);
    const u64 e1 = MdlLe16(h + MODEL_CLOTH_SIM_EDGES), m = MdlLe16(h + MODEL_CLOTH_SIMULATED);
    const u64 simIndices = MdlLe32(h + MODEL_CLOTH_SIM_INDICES);
    const bool softLocks = flags & MODEL_CLOTH_FLAG_SOFT_LOCKS;
    const u64 transitions = (flags & MODEL_CLOTH_FLAG_NO_TRANSITIONS) ? 0 : v - m;
    Check(k && k <= m && m <= v && soft == (softLocks ? v - k : 0));
    Check(indices % 3 == 0 && simIndices % 3 == 0);
    const u64 bytes = MODEL_CLOTH_HEADER_BYTES + 4 * (groups + refs + (softLocks ? v : k) + soft) +
                      v * (12 + 8 * sets) + 2 * indices + MODEL_CLOTH_SPHERE_BYTES * spheres + 8 * (e0 + e1) +
                      2 * simIndices + 18 * transitions;
    Check(bytes <= left);
    const u8* at = h + MODEL_CLOTH_HEADER_BYTES + 4 * (groups + refs + (softLocks ? v : k)) + v * (12 + 8 * sets);
    IndicesBelow(at, indices, (u32)v);
    at += 2 * indices + MODEL_CLOTH_SPHERE_BYTES * spheres + 4 * soft;
    IndicesBelow(at, 2 * e0, (u32)v);
    at += 8 * e0;
    IndicesBelow(at, 2 * e1, (u32)m);
    at += 8 * e1;
    IndicesBelow(at, simIndices, (u32)m);
    at += 2 * simIndices + 12 * transitions;
    IndicesBelow(at, 3 * transitions, (u32)m);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8 || size > MODEL_CHUNK_MAX_BYTES)
        return 0;
    FuzzLogBudget budget;
    const u32 count = MdlLe32(data + 4);
    TGrowArray<u8> out;
    if (!MdlDecompCloth(count, data + 8, size - 8, &out))
        return 0;
    Check(out.Count() >= 8 && MdlLe32(out.Ptr()) == out.Count() - 8 && MdlLe32(out.Ptr() + 4) == count);
    u64 at = 8;
    for (u32 i = 0; i < count; ++i)
        at += Walk(out.Ptr() + at, out.Count() - at);
    Check(at == out.Count());
    return 0;
}
