// Texture stage operations: how the layers of a layered material become the
// texture stages and passes that the back ends receive, one pass per call.
#pragma once

#include "Engine/Gr/Gr.h"
#include "Engine/Gr/GrDdi.h"

// A load op replaces the current value instead of combining with it.
bool CheckLoadOp(u32 op);
// The op reads the alpha of its input, itself or in its exchanged form.
bool GrStageOpNeedsAlpha(u32 op);
// The op with the current value and the layer value exchanged; GR_TEXOPS when
// it has none.
u32 GrStageExchangedOp(u32 op);
// The op by which a layer combines with its argument (GR_TEXFLAG_*_ARG,
// GR_TEXFLAG_DXTL); GR_TEXOPS when it has none.
u32 GrStageArgOp(u32 flags);

// The alphaOp that marks a pass record.
constexpr i32 GR_STAGE_PASS_RECORD = GR_TEXOPS;
// Layers combined by the op may be taken in any order.
inline bool GrStageOpIsAssociative(u32 op) {
    return op == GR_TEXOP_ADD || op == GR_TEXOP_MODULATE;
}

// Writes the stage records of one pass of layerCount layers into stages,
// computing every earlier pass again from the first layer. stageCount[p] for
// p < pass holds what the calls for those passes returned; stageCount[pass]
// holds the capacity in records (stages and the pass record) and receives the
// number written. done becomes 1 when the pass is the last; a pass after the
// last gives done 1 and writes nothing. Records get argBits, texArray and
// texTransform 0 for the caller to fill.
void GrStageBuildPass(u32 layerCount, const u32 op[], const u32 flags[], u32 pass, u32 stageCount[],
                      DdiStageDef stages[], int* done);
