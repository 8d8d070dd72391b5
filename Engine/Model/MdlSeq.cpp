// Animation sequences: which record an instance plays, the cross-fade from the
// one before, overlay blends, deformers, table queries and the alias table.
#include "Engine/Model/Private/MdlSeq.h"

#include <algorithm>
#include <cstdlib>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHash.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Model/Private/MdlApi.h"
#include "Engine/Model/Private/MdlFile.h"
#include "Engine/Model/Private/MdlModel.h"
#include "Engine/Model/Private/MdlShared.h"
#include "Engine/Model/Qmet/Qmet.h"

namespace {

// Marks an entry that has no alias; MdlSeqFind then passes on to the first record.
constexpr u32 NO_FALLBACK = 0xFFFFFFFF;
constexpr u32 DEFORMER_GROWTH = 12;

struct Fallback : THashKeyVal<u32> {
    THashLink<Fallback> link;
    u32 fallbackId = NO_FALLBACK;
};

// The hash links entries that live in one array owned here. The array must stay where it is while
// they are linked.
struct FallbackTable {
    HASH_DECLARE(Fallback, THashKeyVal<u32>, link) hash;
    Fallback* entries = nullptr;
    ~FallbackTable() {
        // The entries unlink themselves through the table's lists first.
        while (Fallback* entry = hash.Head())
            hash.Remove(entry);
        delete[] entries;
    }
};

// Null until ModelSequenceSetFallbacks runs; lookups work without it and skip the alias step.
FallbackTable* s_fallback;

void DestroyFallbacks() {
    delete s_fallback;
    s_fallback = nullptr;
}

const MdlSkeletonData* SkeletonData(const CModel* model) {
    return model->m_skel ? &model->m_skel->m_data : nullptr;
}

// A missing skeleton and an empty sequence table both give 0, so callers that see a nonzero count
// may use the skeleton without a further null check.
u32 SequenceCount(const CModel* model) {
    const MdlSkeletonData* data = SkeletonData(model);
    return data ? data->seqCount : 0;
}

// Lower bound of the id in the sorted table.
u32 LowerBound(const MdlSkeletonData* data, u32 id) {
    // The table must be sorted by ascending id, and ids may repeat. With ids 1, 4, 4, 9, asking
    // for 4 gives index 1, 5 gives 3, and 10 gives 4, which is one past the end.
    const MdlSequence* first = data->sequences;
    const MdlSequence* found =
        std::lower_bound(first, first + data->seqCount, id, [](const MdlSequence& s, u32 v) { return s.id < v; });
    return (u32)(found - first);
}

// The first record with exactly the id, or null.
const MdlSequence* FindExact(const MdlSkeletonData* data, u32 id) {
    const u32 at = LowerBound(data, id);
    // The index is tested first because the lower bound may be one past the last record.
    return at < data->seqCount && data->sequences[at].id == id ? &data->sequences[at] : nullptr;
}

// The first record with exactly the id; null without sequences or such a record.
const MdlSequence* FirstWithId(const CModel* model, u32 id) {
    return SequenceCount(model) ? FindExact(SkeletonData(model), id) : nullptr;
}

void SkeletonDisplayName(const CModel* model, wchar* name, u32 chars) {
    FileDisplayName(model->m_skel->m_name, name, chars);
}

// Children linked with sequence following play the record's id too.
void TellFollowers(CModel* model, u32 id) {
    if (!model->childCount)
        return;
    for (MdlActionPointState& point : model->m_actionPoints) {
        if (!point.children)
            continue;
        for (CModel* child : *point.children) {
            if (!(child->flagsA & MODEL_INST_FLAG_FOLLOW_SEQUENCE) || !SequenceCount(child))
                continue;
            // The child keeps its own play flags, not the parent's. Adding the keep flag means
            // that a child already playing the record is not restarted.
            u32 flags = child->current.flags;
            if (point.key == MDL_SEQ_KEEP_TIME_KEY || (child->flagsA & MODEL_INST_FLAG_AUTO_UNLINK))
                flags |= MDL_SEQ_PLAY_KEEP;
            // The id is looked up again because the child has its own skeleton, where an alias or
            // the first record may stand in. The count test above ensures a record is found.
            // MdlSeqPlay then tells the child's own followers, so the change travels down the
            // tree.
            MdlSeqPlay(child, MdlSeqFind(child, id), flags);
        }
    }
}

// The deformer table of the file that holds the record's tracks.
const MdlSkeletonData* DeformerSource(const CModel* model, const MdlSequence* sequence) {
    const CModelSkeleton* skel = model->m_skel;
    // Index 0 means the skeleton's own file; others are one-based into the lineage, so 3 reads
    // m_lineage[2].
    const u32 source = sequence->skeletonIndex;
    if (!source)
        return &skel->m_data;
    if (source > skel->m_lineageCount || !skel->m_lineage[source - 1])
        return nullptr;  // that animation file did not load
    return &skel->m_lineage[source - 1]->m_data;
}

// Clamped to [0, 1]; NaN counts as 0.
float Unit(float value) {
    // A NaN fails the comparison and so takes the zero branch.
    return value > 0.0f ? std::min(value, 1.0f) : 0.0f;
}

}  // namespace

const MdlSequence* MdlSeqFirst(const CModelSkeleton* skeleton) {
    return skeleton && skeleton->m_data.seqCount ? &skeleton->m_data.sequences[0] : nullptr;
}

// Tries the exact id, then its alias, then settles for the first record, so the result is null
// just when the model has no sequences. An alias is followed one step: if 7 maps to 5 and 5 maps
// to 2, a skeleton lacking 7 and 5 gets its first record, not 2.
const MdlSequence* MdlSeqFind(const CModel* model, u32 id) {
    const MdlSkeletonData* data = SkeletonData(model);
    if (!data || !data->seqCount)
        return nullptr;
    if (const MdlSequence* found = FindExact(data, id))
        return found;
    if (s_fallback) {
        const Fallback* alias = s_fallback->hash.Find(id);
        if (alias && alias->fallbackId != NO_FALLBACK) {
            if (const MdlSequence* found = FindExact(data, alias->fallbackId))
                return found;
        }
    }
    return &data->sequences[0];
}

// Gives the blend's weight before blendRatio is applied: it climbs over the ramp-in, holds at 1
// and falls over the ramp-out. With length 100, ramp-in 20 and ramp-out 40, elapsed 10 gives 0.5,
// 50 gives 1, and 80 gives 1 - 20/40 = 0.5.
float MdlSeqRamp(const CModel* model, i32 elapsed) {
    const i32 rampIn = model->blendRampIn;
    const i32 rampOut = model->blendRampOut;
    const i32 length = model->blendLength;
    // With no ramp-in, an elapsed time of 0 or more fails this test, so there is no division by
    // zero.
    if (elapsed < rampIn)
        return (float)elapsed / (float)rampIn;
    // The subtraction is done in 64 bits so that extreme lengths and ramps cannot overflow.
    if ((i64)elapsed > (i64)length - rampOut) {
        // Without a ramp-out the blend is over once past its length.
        if (rampOut <= 0)
            return 0.0f;
        return 1.0f - (float)((i64)elapsed - ((i64)length - rampOut)) / (float)rampOut;
    }
    return 1.0f;
}

// Makes the record current and decides what becomes of the one before: a cut drops any blend, a
// running overlay or cross-fade is weighed to see which sequence shows more, and otherwise a new
// cross-fade begins. The previous slot holds the sequence that is blended over the current one.
void MdlSeqPlay(CModel* model, const MdlSequence* sequence, u32 flags) {
    ASSERT(sequence);
    // Asking again for the record already playing changes just its flags: time and blend run on,
    // and followers are not told.
    if ((flags & MDL_SEQ_PLAY_KEEP) && model->current.sequence == sequence) {
        model->current.flags = flags;
        model->flagsA |= MODEL_INST_FLAG_CHANGED;
        return;
    }
    if (flags & MDL_SEQ_PLAY_CUT) {
        model->blendLength = 0;
        model->blendRatio = 0.0f;
        model->blendElapsed = 0;
        model->flagsA &= ~MODEL_INST_FLAG_OVERLAY_BLEND;
    } else if (model->flagsA & MODEL_INST_FLAG_OVERLAY_BLEND) {
        // This is the overlay's present share. A ratio of 0.8 halfway up the ramp-in gives 0.4, so
        // the current sequence, showing at 0.6, moves to the previous slot with ratio 0.6. From
        // 0.5 upwards the overlay stays and just the sequence beneath it is replaced.
        const float w = model->blendRatio * MdlSeqRamp(model, model->blendElapsed);
        if (w < 0.5f) {
            // The overlay mostly shows the current sequence: that one fades out now.
            model->previous = model->current;
            model->blendRatio = 1.0f - w;
            model->blendLength = (i32)(w * 0.2f * 100000.0f);
            model->blendRampOut = model->blendLength;
            model->blendRampIn = 0;
        }
    } else {
        // This is the old sequence's share, taken as 0 once the blend has run its length. A
        // quarter of the way through a cross-fade it is 0.75, so the old sequence keeps fading and
        // the new record replaces current. At three quarters it is 0.25, so current becomes the
        // old sequence and a full fade starts.
        const float w = model->blendElapsed < model->blendLength
                            ? model->blendRatio * MdlSeqRamp(model, model->blendElapsed)
                            : 0.0f;
        // A cross-fade that still mostly shows its old sequence keeps fading that one out.
        if (w < 0.5f) {
            model->previous = model->current;
            model->blendLength = MDL_SEQ_CROSS_FADE_UNITS;
            // No ramp-in and a ramp-out as long as the blend make the old sequence's weight fall
            // in a straight line from 1 to 0.
            model->blendRampIn = 0;
            model->blendRampOut = MDL_SEQ_CROSS_FADE_UNITS;
            model->blendRatio = 1.0f;
            model->blendElapsed = 0;
        }
    }
    model->current.flags = flags;
    // Times are positions on the file's own time line, not offsets from the start of the sequence.
    model->current.time = (i32)((flags & MDL_SEQ_PLAY_AT_END) ? sequence->end : sequence->start);
    model->current.sequence = sequence;
    model->flagsA |= MODEL_INST_FLAG_CHANGED;
    // Followers get the id of the record really played, which differs from the requested one if
    // MdlSeqFind fell back.
    TellFollowers(model, sequence->id);
}

void MdlSeqPlayId(CModel* model, u32 id, u32 flags) {
    if (const MdlSequence* sequence = MdlSeqFind(model, id))
        MdlSeqPlay(model, sequence, flags);
}

void ModelPlaySequence(HModel hModel, u32 sequenceId, u32 flags) {
    MdlSeqPlayId(MdlGetModel(hModel), sequenceId, flags);
}

void ModelPlaySequenceIndex(HModel hModel, u32 index, u32 flags) {
    CModel* model = MdlGetModel(hModel);
    const u32 count = SequenceCount(model);
    // Checked before the assertion, so a model without sequences ignores the call whatever the
    // index.
    if (!count)
        return;
    ASSERTMSG(index < count, "seqIndex < m_skel->m_seqCount");
    MdlSeqPlay(model, &model->m_skel->m_data.sequences[index], flags);
}

// Lays a sequence over the current one, which plays on. The overlay takes the previous slot and
// the blend fields, so it displaces any cross-fade still running there.
void ModelBlendSequence(HModel hModel, u32 index, float startOffset, float blendTime, float rampIn, float rampOut,
                        float blendRatio) {
    ASSERTMSG(blendRatio > 0 && blendRatio <= 1.0f, "blendRatio > 0 && blendRatio <= 1.0f");
    CModel* model = MdlGetModel(hModel);
    const u32 count = SequenceCount(model);
    if (!count)
        return;
    const i32 length = MdlFileSecondsToUnits(blendTime);
    const i32 in = MdlFileSecondsToUnits(rampIn);
    const i32 out = MdlFileSecondsToUnits(rampOut);
    // The ramps may meet but not overlap: a blend of 1 second accepts 0.4 and 0.6, but not 0.5 and
    // 0.6. The sum is 64-bit so it cannot wrap.
    ASSERTMSG((i64)in + out <= length, "rampInTime+rampOutTime<=blendTime");
    if (model->flagsA & MODEL_INST_FLAG_OVERLAY_BLEND)
        return;  // one overlay at a time; the later request is dropped
    ASSERTMSG(index < count, "seqIndex < m_skel->m_seqCount");
    const MdlSequence* sequence = &model->m_skel->m_data.sequences[index];
    // An offset past the end is held at the end: with start 1000, end 5000 and an offset of 6000
    // units, playback begins at 5000.
    const i64 time = std::min<i64>((i64)sequence->start + MdlFileSecondsToUnits(startOffset), sequence->end);
    model->previous = {0, (i32)time, sequence};
    model->blendLength = length;
    model->blendRampIn = in;
    model->blendRampOut = out;
    model->blendRatio = blendRatio;
    model->blendElapsed = 0;
    model->flagsA |= MODEL_INST_FLAG_OVERLAY_BLEND | MODEL_INST_FLAG_CHANGED;
    // Followers receive the id as an ordinary play, not as an overlay.
    TellFollowers(model, sequence->id);
}

void ModelGetSequenceRange(HModel hModel, u32 sequenceId, u32* seqCount, u32* seqStartIndex) {
    ASSERTMSG(seqCount, "seqCount");
    ASSERTMSG(seqStartIndex, "seqStartIndex");
    const CModel* model = MdlGetModel(hModel);
    *seqCount = 0;
    *seqStartIndex = 0;
    if (!SequenceCount(model))
        return;
    const MdlSkeletonData* data = SkeletonData(model);
    // Records with the same id lie side by side, so the range is one start and one count. With ids
    // 1, 4, 4, 9, asking for 4 gives start 1 and count 2; asking for 5 gives count 0 with start 3,
    // the place where it would stand.
    const u32 first = LowerBound(data, sequenceId);
    u32 last = first;
    while (last < data->seqCount && data->sequences[last].id == sequenceId)
        ++last;
    *seqCount = last - first;
    *seqStartIndex = first;
}

i32 ModelGetSequenceInfo(HModel hModel, u32 index, ModelSequenceInfo* data) {
    ASSERTMSG(data, "data");
    const CModel* model = MdlGetModel(hModel);
    const u32 count = SequenceCount(model);
    if (index >= count) {
        // The skeleton's file names the model, else its geometry's; a model
        // made of no file says so rather than leave a blank.
        wchar name[PATH_MAX_CHARS] = {};
        if (model->m_skel)
            SkeletonDisplayName(model, name, PATH_MAX_CHARS);
        if (!name[0] && model->m_geom && model->m_geom->m_name)
            FileDisplayName(model->m_geom->m_name, name, PATH_MAX_CHARS);
        if (!name[0])
            StrCopy(name, u"(no file)", PATH_MAX_CHARS);
        // Callers may ask once per network report: a burst is one line and a count.
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Attempt to query invalid sequence %d on model %S", (int)index,
                         name);
        // A bad index is logged and then answered with the first record, if there is one.
        index = 0;
    }
    if (!count) {
        // Nothing to describe: an empty answer.
        *data = {0, 0.0f, 0.0f};
        return 0;
    }
    const MdlSequence& sequence = model->m_skel->m_data.sequences[index];
    // The length is returned in file units and stored in seconds: 150000 units are 1.5 seconds.
    const i32 units = (i32)(sequence.end - sequence.start);
    *data = {sequence.id, (float)units * 0.00001f, sequence.value};
    return units;
}

// The result points into the skeleton's data and is not a copy, so the caller must not free it or
// use it after the skeleton has gone. A bad index gives null and a count of 0, without a log line.
const ModelSequenceMarker* ModelGetSequenceMarkers(HModel hModel, u32 index, u32* count) {
    ASSERTMSG(count, "count");
    const CModel* model = MdlGetModel(hModel);
    if (index >= SequenceCount(model)) {
        *count = 0;
        return nullptr;
    }
    const MdlSequence& sequence = model->m_skel->m_data.sequences[index];
    *count = sequence.markerCount;
    return sequence.markers;
}

void ModelGetSequenceIds(HModel hModel, TGrowArray<u32>* sequenceArray) {
    ASSERTMSG(sequenceArray, "sequenceArray");
    const CModel* model = MdlGetModel(hModel);
    const u32 count = SequenceCount(model);
    if (!count)
        return;
    // Ids are appended behind what the array already holds, so the old count is read before
    // growing. They follow table order, repeats included, so the offset from here is the sequence
    // index.
    const u32 at = sequenceArray->Count();
    sequenceArray->Grow(at + count, at + count);
    for (u32 i = 0; i < count; ++i)
        (*sequenceArray)[at + i] = model->m_skel->m_data.sequences[i].id;
}

void ModelDeformSequence(HModel hModel, u32 sequenceId, float weight, u32 flags) {
    CModel* model = MdlGetModel(hModel);
    if (!SequenceCount(model))
        return;
    const MdlSequence* sequence = FirstWithId(model, sequenceId);
    wchar name[PATH_MAX_CHARS];
    if (!sequence) {
        SkeletonDisplayName(model, name, PATH_MAX_CHARS);
        LogMsg(LOG_DEBUG, u"model %s has no deformers for sequence 0x%x", name, sequenceId);
        return;
    }
    weight = Unit(weight);
    bool playing = false;
    // A sequence can have several deformers running, so the loop visits them all. If any are found
    // they are updated in place and no second set is added.
    for (MdlDeformer& deformer : model->deformers) {
        if (deformer.sequence != sequence)
            continue;
        playing = true;
        deformer.flags = flags;
        if (!(flags & MDL_SEQ_PLAY_KEEP))
            deformer.time = (i32)sequence->start;
    }
    if (playing) {
        model->flagsA |= MODEL_INST_FLAG_CHANGED;
        return;
    }
    constexpr u32 variant = 0;
    const MdlSkeletonData* source = DeformerSource(model, sequence);
    const MdlDeformerTable* entry = nullptr;
    if (source && source->deformerCount) {
        const MdlDeformerTable* first = source->deformers;
        const MdlDeformerTable* last = first + source->deformerCount;
        // The search needs the table sorted by sequence id and then by variant, and lands on the
        // first entry for the id.
        entry = std::lower_bound(first, last, sequenceId, [](const MdlDeformerTable& t, u32 id) {
            return t.seqId != id ? t.seqId < id : t.variant < variant;
        });
        // The end is tested first because the search may return one past the last entry, which
        // must not be read.
        if (entry == last || entry->seqId != sequenceId)
            entry = nullptr;
    }
    if (!entry) {
        SkeletonDisplayName(model, name, PATH_MAX_CHARS);
        LogMsg(LOG_DEBUG, u"model %s has no deformers for sequence 0x%x:%d", name, sequenceId, (int)variant);
        return;
    }
    TGrowArray<MdlDeformer>& deformers = model->deformers;
    deformers.SetChunk(DEFORMER_GROWTH);
    // The table's numbers are one-based and the instance stores them zero-based, so 3 becomes 2.
    for (u32 i = 0; i < entry->count; ++i)
        deformers.Add({flags, (i32)sequence->start, sequence, entry->numbers[i] - 1, weight});
    // Keeps the whole list in ascending weight, and the stable sort leaves equal weights in the
    // order they were added. Weights 0.2, 1 and a new 0.5 end up as 0.2, 0.5, 1.
    std::stable_sort(deformers.begin(), deformers.end(),
                     [](const MdlDeformer& a, const MdlDeformer& b) { return a.weight < b.weight; });
}

void ModelDeformSetPosition(HModel hModel, u32 sequenceId, float fraction) {
    CModel* model = MdlGetModel(hModel);
    const MdlSequence* sequence = FirstWithId(model, sequenceId);
    if (!sequence)
        return;
    // The fraction is clamped, so the time stays within the sequence: start 2000, end 6000 and
    // fraction 0.25 give 3000.
    const i32 time =
        (i32)sequence->start + (i32)(Unit(fraction) * (float)(sequence->end - sequence->start));
    for (MdlDeformer& deformer : model->deformers) {
        if (deformer.sequence == sequence)
            deformer.time = time;
    }
}

void ModelDeformStop(HModel hModel, u32 sequenceId) {
    CModel* model = MdlGetModel(hModel);
    const MdlSequence* sequence = FirstWithId(model, sequenceId);
    if (!sequence)
        return;
    TGrowArray<MdlDeformer>& deformers = model->deformers;
    u32 kept = 0;
    for (const MdlDeformer& deformer : deformers) {
        // Packs the survivors in place. The write position cannot pass the read position, so no
        // unread entry is overwritten, and the order by weight is kept.
        if (deformer.sequence != sequence)
            deformers[kept++] = deformer;
    }
    deformers.SetCount(kept);
}

void ModelSequenceSetFallbacks(u32 count, const ModelSequenceFallback* pairs) {
    // The table can be set once: it stays until the exit handler frees it, so a second call meets
    // this assertion.
    ASSERTMSG(!s_fallback, "!s_fallback");
    ASSERT(pairs || !count);
    s_fallback = new FallbackTable;
    s_fallback->entries = count ? new Fallback[count] : nullptr;
    // Both ids are copied out of each pair, so the caller's array is not needed afterwards.
    for (u32 i = 0; i < count; ++i) {
        Fallback* entry = &s_fallback->entries[i];
        entry->SetValue(pairs[i].id);
        entry->fallbackId = pairs[i].fallbackId;
        s_fallback->hash.Add(entry);
    }
    std::atexit(DestroyFallbacks);
}
