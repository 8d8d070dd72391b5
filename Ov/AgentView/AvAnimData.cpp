// The animation data of character model files: the model's sequence runs,
// the slots that remember which run plays an animation in a set, and the
// cache that shares the data between views of one file.
#include "Private/AvAnimData.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlRandom.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Rtl/RtlTime.h"
#include "Private/AvSeq.h"
#include "Private/AvState.h"

namespace {

// Run indices fit the u16 slots beside the two slot markers.
constexpr u32 ANIM_MAX_RUNS = 0xFFFF;
// A run is added only while the table holds fewer than 0xFFFF entries, so the highest index is
// 0xFFFE and stays below the nothing marker. An index equal to the marker would make
// AvCharAnimLookupSlot report a run it has found as missing.
static_assert(CHAR_ANIM_SLOT_NOTHING >= ANIM_MAX_RUNS);

constexpr u32 ANIM_FILE_NAME_CHARS = 260;
constexpr u32 ANIM_PURGE_INTERVAL_MS = 15000;
constexpr u32 ANIM_IDLE_LIFE_MS = 60000;

// Sorted; each passes the quick filter below.
constexpr u32 ANIM_SPECIAL_IDS[CHAR_ANIM_SPECIALS] = {0x3036F616, 0x313AC9D1, 0x358F8A7B,
                                                 0x48A1B171, 0x5E4178FF, 0xBEC590C6};
// A cheap test that spares most ids the binary search. For 0x3036F616 the difference is 3601942,
// which is 23 * 156606 + 4, so it passes. Ids below 0x30000000 wrap around, which does no harm
// because the search in the table has the last word.
constexpr bool AnimMaybeSpecial(u32 id)
{
    return (id - 0x30000000u) % 23u == 4;
}

constexpr u32 ANIM_LETTER_U = 19;

}  // namespace

// Counted by hand: one reference belongs to the cache and one to each successful AvCharAnimGet.
// The cache lists hold plain pointers to the object, so it is deleted only after it has left them,
// or when the lists are cleared as a whole.
class CharAnimData {
public:
    struct Run {
        u32 id;
        u32 first;  // index of the first sequence with the id
        u32 count;
    };

    CharAnimData() = default;
    CharAnimData(const CharAnimData&) = delete;
    CharAnimData& operator=(const CharAnimData&) = delete;
    ~CharAnimData() { ASSERTMSG(!m_refCount, "!m_refCount"); }

    std::atomic<u32> m_refCount{0};
    std::u16string m_fileName;
    u32 m_hash = 0;
    // Indexed by set + CHAR_ANIM_SETS * animation. A slot is filled at its first lookup and then
    // kept, even when nothing was found, so the long search of AnimResolve runs once per pair.
    u16 m_slots[CHAR_ANIM_SLOTS] = {};
    std::vector<Run> m_runs;  // entry 0 is a zero entry, so no real run has index 0
    std::vector<u32> m_specials;
    std::vector<u32> m_skeletonIds;  // ascending
    // True exactly while the cache's idle list holds this object; AnimUnidle relies on that.
    bool m_idle = false;
    u32 m_releaseTime = 0;  // ms, when the last view let go

    // The run with that id, or 0.
    u32 FindRun(u32 id) const
    {
        // The search starts behind the zero entry and needs the runs in ascending id order. They
        // are stored in the order ModelGetSequenceIds lists them, so that list has to arrive
        // sorted.
        const auto begin = m_runs.begin() + 1;
        const auto found =
            std::lower_bound(begin, m_runs.end(), id, [](const Run& run, u32 key) { return run.id < key; });
        return found != m_runs.end() && found->id == id ? (u32)(found - m_runs.begin()) : 0;
    }
};

namespace {

// The cache: every entry (with the cache's own reference) and, in release
// order, those no view holds.
struct AnimCache {
    bool started = false;
    u32 lastPurge = 0;
    std::vector<CharAnimData*> all;
    std::vector<CharAnimData*> idle;
};

AnimCache& GetAnimCache()
{
    AnimCache& cache = AvStateGet<AnimCache>(AV_PART_ANIM_DATA);
    // The first use starts the purge clock at the present time. Shutdown clears the flag, so a
    // later use starts it again.
    if (!cache.started) {
        cache.started = true;
        cache.lastPurge = TimeGetMs();
    }
    return cache;
}

void AnimUnidle(AnimCache& cache, CharAnimData* data)
{
    // Without this check, data that is not idle would hand the end iterator to erase, which is
    // undefined.
    if (!data->m_idle)
        return;
    data->m_idle = false;
    cache.idle.erase(std::find(cache.idle.begin(), cache.idle.end(), data));
}

void AnimDestroy(AnimCache& cache, CharAnimData* data)
{
    AnimUnidle(cache, data);
    cache.all.erase(std::find(cache.all.begin(), cache.all.end(), data));
    delete data;
}

// Drops one reference; the last destroys the data.
void AnimDropReference(AnimCache& cache, CharAnimData* data)
{
    ASSERT(data->m_refCount);
    if (!--data->m_refCount)
        AnimDestroy(cache, data);
}

void AnimPurge(AnimCache& cache)
{
    const u32 now = TimeGetMs();
    // Unsigned subtraction stays right when the millisecond clock wraps: from 0xFFFFFFF0 to 0x10
    // it gives 32. Purging happens only inside get and release calls, so idle data can outlive its
    // minute when neither is called.
    if (cache.idle.empty() || now - cache.lastPurge < ANIM_PURGE_INTERVAL_MS)
        return;
    cache.lastPurge = now;
    // Collected first, because AnimUnidle erases from the list this loop walks.
    std::vector<CharAnimData*> expired;
    for (CharAnimData* data : cache.idle) {
        if (now - data->m_releaseTime > ANIM_IDLE_LIFE_MS)
            expired.push_back(data);
    }
    for (CharAnimData* data : expired) {
        AnimUnidle(cache, data);
        AnimDropReference(cache, data);
    }
}

// Returns data with no references and outside the cache; AvCharAnimGet adds both.
CharAnimData* AvCharAnimCreate(HModel model, const wchar* fileName, u32 special)
{
    auto* data = new CharAnimData;
    data->m_fileName = fileName;
    data->m_hash = StrHashI(fileName);
    if (special)
        data->m_specials.reserve(CHAR_ANIM_SPECIALS);

    TGrowArray<u32> ids;
    ModelGetSequenceIds(model, &ids);
    TGrowArray<u32> skeletonIds;
    ModelGetSkeletonIds(model, &skeletonIds);
    data->m_skeletonIds.assign(skeletonIds.begin(), skeletonIds.end());
    std::sort(data->m_skeletonIds.begin(), data->m_skeletonIds.end());

    data->m_runs.push_back({0, 0, 0});
    bool clipped = false;
    // Folds neighbouring equal ids into one run: ids 5, 5, 9 become {5, 0, 2} and {9, 2, 1} behind
    // the zero entry.
    for (u32 i = 0; i < ids.Count();) {
        u32 end = i + 1;
        while (end < ids.Count() && ids[end] == ids[i])
            ++end;
        if (data->m_runs.size() >= ANIM_MAX_RUNS) {
            clipped = true;
            break;
        }
        const u32 id = ids[i];
        data->m_runs.push_back({id, i, end - i});
        if (special && AnimMaybeSpecial(id) && data->m_specials.size() < CHAR_ANIM_SPECIALS &&
            std::binary_search(std::begin(ANIM_SPECIAL_IDS), std::end(ANIM_SPECIAL_IDS), id))
            data->m_specials.push_back(id);
        i = end;
    }
    // The file is outside input: a model of too many sequence ids keeps
    // those the slots can name.
    if (clipped)
        LogMsg(LOG_ERROR, u"Model %s has more sequence runs than %u; the rest are left out", fileName,
               ANIM_MAX_RUNS - 1);
    return data;
}

// Tries animation number n in set h; the run's index or 0.
u32 AnimTrySet(const CharAnimData* data, u32 n, u32 h)
{
    return data->FindRun(AvCharAnimSequenceId(n, AvCharAnimGetSet(h)->index));
}

// Tries the animation's ids in order, and for each its fallback numbers, so a better id in a
// distant set wins over a later id in the own set.
u16 AnimResolve(const CharAnimData* data, u32 set, u32 animation)
{
    const CharAnimation* anim = AvCharAnimGetAnimation(animation);
    const CharAnimSet* own = AvCharAnimGetSet(set);
    for (u32 id : anim->ids) {
        if (id == CHAR_ANIM_ID_NONE)
            continue;
        for (u32 attempt = 0; attempt <= SEQ_FALLBACKS; ++attempt) {
            const u32 n = AvSeqGetFallback(id, attempt);
            if (n == AV_SEQ_NONE)
                continue;
            // With the flag, the first attempt looks in the own set alone and then moves to the
            // next fallback number. Otherwise eight sets are tried: the own one at i = 0, then
            // fallbacks[0] to fallbacks[6].
            const u32 k = !attempt && (anim->flags & CHAR_ANIM_FLAG_OWN_SET_FIRST) ? 1 : 8;
            bool tried[CHAR_ANIM_SETS] = {};
            for (u32 i = 0; i < k; ++i) {
                const u32 h = i ? own->fallbacks[i - 1] : set;
                tried[h] = true;
                if (const u32 run = AnimTrySet(data, n, h))
                    return (u16)run;
            }
            if (k == 1)
                continue;
            // As a last resort any set will do, in ascending order, leaving out those already
            // searched.
            for (u32 h = 0; h < CHAR_ANIM_SETS; ++h) {
                if (tried[h])
                    continue;
                if (const u32 run = AnimTrySet(data, n, h))
                    return (u16)run;
            }
        }
    }
    return CHAR_ANIM_SLOT_NOTHING;
}

}  // namespace

CharAnimData* AvCharAnimGet(HModel model, u32 special)
{
    AnimCache& cache = GetAnimCache();
    // Runs before the search, so data idle for too long may be destroyed here and built anew
    // below, even for the file now asked for.
    AnimPurge(cache);
    wchar name[ANIM_FILE_NAME_CHARS];
    ModelGetFileName(model, ANIM_FILE_NAME_CHARS, name);
    name[ANIM_FILE_NAME_CHARS - 1] = 0;
    const u32 hash = StrHashI(name);
    for (CharAnimData* data : cache.all) {
        // The hash only rules out entries quickly; the name comparison decides, since different
        // names can share a hash.
        if (data->m_hash == hash && !StrCmpI(data->m_fileName.c_str(), name)) {
            AnimUnidle(cache, data);
            ++data->m_refCount;
            return data;
        }
    }
    CharAnimData* data = AvCharAnimCreate(model, name, special);
    cache.all.push_back(data);
    // One reference for the cache and one for the caller, who gives it back through
    // AvCharAnimRelease.
    data->m_refCount += 2;
    return data;
}

void AvCharAnimRelease(CharAnimData* data)
{
    ASSERT(data);
    AnimCache& cache = GetAnimCache();
    AnimPurge(cache);
    const u32 left = --data->m_refCount;
    if (!left) {
        AnimDestroy(cache, data);
        return;
    }
    // Only the cache's reference is left, so the data waits on the idle list, where a new view of
    // the file can still pick it up.
    if (left == 1) {
        ASSERT(!data->m_idle);
        data->m_idle = true;
        data->m_releaseTime = TimeGetMs();
        cache.idle.push_back(data);
    }
}

u32 AvCharAnimLookupSlot(CharAnimData* data, u32 set, u32 animation, u32* sequenceId, u32* sequenceIndex)
{
    ASSERT(data && sequenceId && sequenceIndex);
    *sequenceId = AV_SEQ_NONE;
    *sequenceIndex = 0;
    if (set >= CHAR_ANIM_SETS || animation >= CHAR_ANIMATIONS) {
        LogMsgA(LOG_ERROR, "Character animation %u of set %u is not in the table", animation, set);
        return 0;
    }
    // A reference, so the assignment below stores the result for later lookups.
    u16& slot = data->m_slots[set + CHAR_ANIM_SETS * animation];
    if (slot == CHAR_ANIM_SLOT_UNRESOLVED)
        slot = AnimResolve(data, set, animation);
    if (slot == CHAR_ANIM_SLOT_NOTHING)
        return 0;
    const CharAnimData::Run& run = data->m_runs[slot];
    *sequenceId = run.id;
    // Each lookup picks anew among sequences that share the id.
    *sequenceIndex = run.count < 2 ? run.first : run.first + RandomGet() % run.count;
    return 1;
}

// Unlike the slot lookup, this keeps no result and gives the first sequence of the run, not a
// random one. It tries the own set, its first two fallbacks and then the fixed index, and leaves
// firstIndex at 0 on failure.
u32 AvCharAnimFindSequence(CharAnimData* data, u32 set, u32 n, u32* firstIndex)
{
    ASSERT(data && firstIndex);
    *firstIndex = 0;
    if (set >= CHAR_ANIM_SETS) {
        LogMsgA(LOG_ERROR, "Character animation set %u is not in the table", set);
        return 0;
    }
    const CharAnimSet* own = AvCharAnimGetSet(set);
    const u32 letters[4] = {own->index, AvCharAnimGetSet(own->fallbacks[0])->index,
                            AvCharAnimGetSet(own->fallbacks[1])->index, ANIM_LETTER_U};
    for (u32 letter : letters) {
        if (const u32 run = data->FindRun(AvCharAnimSequenceId(n, letter))) {
            *firstIndex = data->m_runs[run].first;
            return 1;
        }
    }
    return 0;
}

u32 AvCharAnimGetSpecialSequence(CharAnimData* data)
{
    ASSERT(data);
    if (data->m_specials.empty())
        return AV_SEQ_NONE;
    return data->m_specials[RandomGet() % data->m_specials.size()];
}

u32 AvCharAnimHasSkeletonId(CharAnimData* data, u32 id)
{
    ASSERT(data);
    return std::binary_search(data->m_skeletonIds.begin(), data->m_skeletonIds.end(), id) ? 1 : 0;
}

void AvCharAnimShutdown()
{
    AnimCache& cache = AvStateGet<AnimCache>(AV_PART_ANIM_DATA);
    for (CharAnimData* data : cache.all) {
        ASSERTMSG(data->m_refCount == 1, "ptr->GetRefCount() == 1");
        // The destructor asserts a count of zero, so the cache's reference is taken off by hand.
        // Every view must have released its data before this.
        data->m_refCount = 0;
        delete data;
    }
    cache = AnimCache{};
}

u32 AvCharAnimCacheCount()
{
    return (u32)AvStateGet<AnimCache>(AV_PART_ANIM_DATA).all.size();
}

u32 AvCharAnimGetSlotValue(const CharAnimData* data, u32 set, u32 animation)
{
    ASSERT(data && set < CHAR_ANIM_SETS && animation < CHAR_ANIMATIONS);
    return data->m_slots[set + CHAR_ANIM_SETS * animation];
}

u32 AvCharAnimGetRefCount(const CharAnimData* data)
{
    ASSERT(data);
    return data->m_refCount;
}

u32 AvCharAnimGetRunCount(const CharAnimData* data)
{
    ASSERT(data);
    // Includes the zero entry, so a model without sequences reports 1.
    return (u32)data->m_runs.size();
}
