// Skeleton chunks from any bytes, animated: every chunk the loader accepts
// is played through each of its sequences, cross-faded and deformed, posed,
// and its visibility tracks run, so that nothing the loader lets through
// sends the animation code outside the skeleton's arrays.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Engine/Gr/Gr.h"
#include "Engine/Model/Private/MdlAnim.h"
#include "Engine/Model/Private/MdlShared.h"
#include "Fuzz/FuzzInit.h"

namespace {

void Sounds(CModel*, const MdlSeqSlot*, i32, i32) {}
void Events(CModel*, const MdlModelEvent*) {}

void Play(CModel* model, const MdlSkeletonData& d, i32 step) {
    GrMatrix base;
    base.SetIdentity();
    TGrowArray<GrMatrix> bones;
    for (u32 i = 0; i < d.seqCount; ++i) {
        const MdlSequence* a = &d.sequences[i];
        const MdlSequence* b = &d.sequences[(i + 1) % d.seqCount];
        model->current = {i & 0xC, (i32)a->start, a};
        model->previous = {0, (i32)b->end, b};
        model->deformers.SetCount(0);
        model->deformers.Add({0, (i32)b->start, b, i % d.nodeCount, 0.5f});
        model->blendLength = i % 2 ? 50000 : 0;
        model->blendElapsed = 0;
        model->blendRampIn = model->blendRampOut = 20000;
        model->blendRatio = 1;
        for (u32 k = 0; k < 4; ++k) {
            const float w = MdlSeqAdvance(model, step);
            MdlAnimPoseMatrices(model, w, base, &bones);
            MdlAnimVisibility(model);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4 || size > 1u << 20)
        return 0;
    // The first word is the step the sequences advance by.
    i32 step;
    std::memcpy(&step, data, 4);
    CModelSkeleton skel(u"fuzz.mdl");
    if (MdlSkeletonParse(&skel.m_data, data + 4, (u32)(size - 4)) != 0)
        return 0;
    MdlAnimSetSeams(&Sounds, &Events);
    CModel model;
    model.m_skel = &skel;
    model.m_actionPoints.SetCountExact(skel.m_data.actionPointCount);
    for (MdlActionPointState& ap : model.m_actionPoints)
        ap = {{0, 0, 0}, {0, 0, 0}, 1, 0, nullptr};
    Play(&model, skel.m_data, step);
    model.m_skel = nullptr;  // the input's own record, not the cache's
    return 0;
}
