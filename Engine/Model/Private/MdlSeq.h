// Sequence choice inside the model module: look-ups, plays and the blend ramp
// that the instance, link and animation code share.
#pragma once

#include "Base/Rtl/RtlTypes.h"

struct CModel;
class CModelSkeleton;
struct MdlSequence;

// Play flags kept in a slot; the animation update reads the other bits.
enum : u32 {
    MDL_SEQ_PLAY_AT_END = 0x1,  // start at the end time
    MDL_SEQ_PLAY_CUT = 0x2,     // no cross-fade; any blend is dropped
    MDL_SEQ_PLAY_KEEP = 0x10,   // already current: only the flags change
};

// The cross-fade a play starts from a settled sequence, in time units.
constexpr i32 MDL_SEQ_CROSS_FADE_UNITS = 20000;
// A child linked at this key keeps its own time when it follows its parent.
constexpr u32 MDL_SEQ_KEEP_TIME_KEY = 0x8EBF;

// The first record with the id, else that of its alias (one level), else
// record 0; null only when the instance has no sequences.
const MdlSequence* MdlSeqFind(const CModel* model, u32 id);
// Makes the record current with a cross-fade as the flags and the running
// blend allow, and tells the following children.
void MdlSeqPlay(CModel* model, const MdlSequence* sequence, u32 flags);
// MdlSeqPlay of MdlSeqFind; nothing without sequences.
void MdlSeqPlayId(CModel* model, u32 id, u32 flags);
// The skeleton's first record, null when it has none.
const MdlSequence* MdlSeqFirst(const CModelSkeleton* skeleton);
// The blend ramp r(elapsed) of the instance's cross-fade or overlay, 0 to 1.
float MdlSeqRamp(const CModel* model, i32 elapsed);
