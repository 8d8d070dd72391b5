// Until the cloth decoder and the animation file merge are built: packed cloth
// is refused, and a model keeps its own sequences.
#include "Base/Rtl/RtlLog.h"
#include "Engine/Model/Private/MdlDecomp.h"

bool MdlDecompCloth(u32, const u8*, u64, TGrowArray<u8>*) {
    LogMsgA(LOG_ERROR, "Model Decomp: packed cloth cannot be expanded yet");
    return false;
}

bool MdlClothValidate(u32, u32, const u16*, u32) {
    return true;
}

void MdlBloatMerge(const wchar*, HRiff, const u8*, u64, MdlBloatMergeResult* out) {
    out->merged = false;
}
