// Animation files from any bytes, as the merge reads them beside a packed
// model: the bytes stand at "a.mdl" and "b.mdl" in the model's folder, and
// the model's list names a.mdl twice, so that their skeletons are skimmed,
// checked against the model, and their own lists (which may name either
// file) walked. Whatever the merge hands back must be tables it can index.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Gr/Gr.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/FuzzLog.h"

#include "Engine/Model/ModelFile.h"
#include "Engine/Model/Private/MdlDecomp.h"
#include "Fakes/FakeArchive.h"
#include "Tools/ModelWrite/ModelWrite.h"

namespace {

void Check(bool ok) {
    if (!ok)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x1000000)
        return 0;
    static const std::vector<u8> s_skeleton = ModelWriteSkeleton(ModelWriteKind::Character);
    static const std::vector<u8> s_list = ModelWriteAnimList({u"a.mdl", u"a.mdl"});
    FuzzLogBudget budget;
    const std::string bytes((const char*)data, size);
    FakeStandalonePut(u"/fuzz/m/a.mdl", bytes);
    FakeStandalonePut(u"/fuzz/m/b.mdl", bytes);
    HRiff riff = RiffOpen(RIFF_FLAG_NO_COPY, (u32)s_list.size(), s_list.data());
    MdlBloatMergeResult r;
    MdlBloatMerge(u"/fuzz/m/model.mdl", riff, s_skeleton.data(), s_skeleton.size(), &r);
    HandleClose(riff);
    Check(r.sequences.Count() == r.sequenceCount * MODEL_SKEL_SEQUENCE_BYTES);
    Check(r.markerTimes.Count() == r.markerCount && r.markerKeys.Count() == r.markerCount && r.markerCount <= 255);
    for (u32 i = 0; i < r.sequenceCount; ++i) {
        const u8* s = r.sequences.Ptr() + (size_t)i * MODEL_SKEL_SEQUENCE_BYTES;
        Check(s[MODEL_SKEL_SEQ_OFS_SKELETON] <= r.nameCount);
        Check(s[MODEL_SKEL_SEQ_OFS_FIRST_MARKER] <= s[MODEL_SKEL_SEQ_OFS_END_MARKER]);
        Check(s[MODEL_SKEL_SEQ_OFS_END_MARKER] <= r.markerCount);
    }
    FakeArchiveReset();
    return 0;
}
