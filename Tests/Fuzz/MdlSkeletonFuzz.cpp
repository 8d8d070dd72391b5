// Skeleton chunks from any bytes. A chunk is either refused, leaving nothing
// allocated, or loaded with every index the animation code follows in range
// and every key track's times rising.
#include <cstddef>
#include <cstdint>

#include "Engine/Gr/Gr.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/Private/MdlSkeletonData.h"
#include "Fuzz/FuzzInit.h"

namespace {

// An empty track passes and a single key does not. Equal neighbours fail too: times 0, 5, 5 trap
// at i = 2.
void CheckTrack(const MdlTrack& t) {
    if (t.count == 1)
        __builtin_trap();
    for (u32 i = 1; i < t.count; ++i)
        if (t.times[i] <= t.times[i - 1])
            __builtin_trap();
}

void CheckLoaded(const MdlSkeletonData& d) {
    if (!d.nodeCount || !d.seqCount || d.visTrackCount > 32)
        __builtin_trap();
    for (u32 i = 0; i < d.nodeCount; ++i) {
        CheckTrack(d.nodes[i].translation);
        CheckTrack(d.nodes[i].rotation);
        CheckTrack(d.nodes[i].scale);
    }
    // The two limits differ: node must stay below nodeCount, while visTrack may equal
    // visTrackCount, so with 4 tracks 4 passes and 5 traps.
    for (u32 i = 0; i < d.actionPointCount; ++i)
        if (d.actionPoints[i].node >= d.nodeCount || d.actionPoints[i].visTrack > d.visTrackCount)
            __builtin_trap();
    for (u32 i = 0; i < d.seqCount; ++i) {
        const MdlSequence& s = d.sequences[i];
        if (s.markerCount && (s.markers < d.markers || s.markers + s.markerCount > d.markers + d.markerCount))
            __builtin_trap();
        // With start 100 and end 400, loopOffset must be below 300; a sequence of no length has
        // its loopOffset left unchecked.
        if (s.end < s.start || (s.end > s.start && s.loopOffset >= s.end - s.start))
            __builtin_trap();
    }
    // These numbers count from 1. With 10 nodes, 1 to 10 pass, and 0 traps as well, because 0 - 1
    // turns into a huge unsigned value.
    for (u32 i = 0; i < d.deformerCount; ++i)
        for (u32 k = 0; k < d.deformers[i].count; ++k)
            if (d.deformers[i].numbers[k] - 1 >= d.nodeCount)
                __builtin_trap();
    for (u32 i = 0; i < d.texAnimCount; ++i) {
        CheckTrack(d.texAnims[i].translation);
        CheckTrack(d.texAnims[i].scale);
    }
    for (u32 i = 0; i < d.floatTrackCount; ++i)
        CheckTrack(d.floatTracks[i].track);
    MdlSkeletonCheckSoundPaths(&d, 1);
    MdlSkeletonCheckLineage(&d, 1);
    MdlSkeletonCheckModelNames(&d, 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1u << 20)
        return 0;
    // Zeroed first, so that a pointer found set after a refusal can only come from the parse.
    MdlSkeletonData skel{};
    if (MdlSkeletonParse(&skel, data, (u32)size) == 0)
        CheckLoaded(skel);
    else if (skel.nodes || skel.sequences || skel.soundEffects)
        __builtin_trap();
    MdlSkeletonFree(&skel, nullptr);
    return 0;
}
