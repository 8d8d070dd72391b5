// Agent sounds: which file an impact, a step or a movement plays, and the
// crowd counter that adds a crowd's noise when many impacts land at once.
#include "Ov/AgentView/Private/AvSound.h"

#include <bit>
#include <unordered_map>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlRandom.h"
#include "Ov/AgentView/Private/AvState.h"
#include "Ov/AgentView/Private/AvTrigger.h"

namespace {

// Turns gameplay events into calls to SndPlay3d, taking the file either from constant tables of
// file ids or from a model's own sound lists. Ids become short strings through AvSoundFileRefOf;
// model lookups go through AvSoundPickModelFile, which picks at random when a model offers several
// files. Impacts also feed a sliding-window counter that decides whether a crowd sound may be
// added. The counter, the impact map and a scratch array share one SoundState. AvSoundInit has to
// run before impacts, since the map it fills starts empty and lookups in it would find nothing.
constexpr u32 SOUND_TABLE_CATEGORIES = 7;
// Rows are categories 1 to 7, so category c sits in row c - 1; columns are target bit indices.
// AvSoundInit copies this into the map that SoundTableFile searches.
constexpr u32 SOUND_IMPACT_FILES[SOUND_TABLE_CATEGORIES][AV_SOUND_TARGET_BITS] = {
    {0x010139C6, 0x010156E4, 0x010139CD, 0x010139D3, 0x0102AF5D, 0x01016080, 0x010139DE, 0x010139DF, 0x0102AF63,
     0x010139DE},
    {0x010133E5, 0x0101B6EE, 0x010133FB, 0x01013406, 0x0102AF69, 0x0101B6EE, 0x01013411, 0x010134B9, 0x0102AF6D,
     0x01013411},
    {0x0101366E, 0x01013679, 0x01013684, 0x01013689, 0x0102AF73, 0x0101B6EF, 0x0101369F, 0x010136AA, 0x0102AF74,
     0x0101369F},
    {0x0102AF85, 0x0102AF90, 0x0102AF9B, 0x0102AFA6, 0x0102AFA7, 0x0102AFB2, 0x0102AFBD, 0x0102AFC3, 0x0102AFCE,
     0x0102AFBD},
    {0x010326F3, 0x010326FE, 0x01032709, 0x01032714, 0x01032715, 0x01032720, 0x0103272B, 0x01032736, 0x01032741,
     0x0103272B},
    {0x0103274C, 0x01032757, 0x01032762, 0x0103276D, 0x0103276E, 0x01032779, 0x01032784, 0x0103278F, 0x0103279A,
     0x01032784},
    {0x01013C14, 0x010136C0, 0x010136C9, 0x0101388F, 0x0102AFD3, 0x0101B6F0, 0x010136EC, 0x010136F7, 0x0102AFD7,
     0x010136EC},
};
// By category; 0: none.
constexpr u32 CROWD_FILES[AV_SOUND_CATEGORIES] = {0, 0, 0x01013667, 0x01013668, 0x0102AF7A, 0x010326E8, 0, 0x010089D2};
// Used when the impact map has no entry for the category and bit. Categories 1 to 7 hold 0 here,
// so a bit outside their row stays silent; 8 to 14 have no row and rest on these files entirely.
constexpr u32 SOUND_DEFAULT_FILES[AV_SOUND_CATEGORIES] = {0,          0,          0,          0,          0,
                                                    0,          0,          0,          0x0101B6F1, 0x0101A6E1,
                                                    0x0101B6F2, 0x0101A6D9, 0x0101B6F4, 0x0101A6DD, 0x0101B6F3};
// The attacker model's impact sounds by target bit index, then a last try.
constexpr u32 MODEL_IMPACT_IDS[AV_SOUND_TARGET_BITS][2] = {
    {0x301369CE, 0x314AC299}, {0x34BCBF43, 0x33D97C67}, {0x3002959E, 0x314AC299}, {0x32F8E42D, 0x4C0EC2AB},
    {0x3732DB6D, 0x32F8E42D}, {0x33D97C67, 0x34BCBF43}, {0x4C0EC2AB, 0x32F8E42D}, {0x314AC299, 0x301369CE},
    {0x300F55E9, 0x314AC299}, {0x4C0EC2AB, 0x32F8E42D},
};
// Tried after both ids of the bit's row fail, and the first id tried when the bit index lies
// beyond the table.
constexpr u32 MODEL_IMPACT_LAST_ID = 0x371374D6;
// A category whose row the attacker model's sounds fall back to.
constexpr u32 MODEL_IMPACT_CATEGORY = 3;

// Twenty ids per tile type, starting at type 1: ten variants with two entries each. The last
// block, type 12, repeats the ids of type 2. AvSoundPlayTile computes the position, so the order
// of entries matters.
constexpr u32 SOUND_TILE_IDS[AV_SOUND_TILE_IDS] = {
    0xD5197425, 0xD51974AF, 0xD5197636, 0xD51976C0, 0xD5197214, 0xD519729E, 0xD519639D, 0xD5196427, 0xD519618C,
    0xD5196216, 0xD51965AE, 0xD5196638, 0xD5195D6A, 0xD5195DF4, 0xD519829C, 0xD5198326, 0xD5197C69, 0xD5197CF3,
    0xD519808B, 0xD5198115, 0x3634EAA8, 0x3634EB32, 0x3634ECB9, 0x3634ED43, 0x3634E897, 0x3634E921, 0x3634DA20,
    0x3634DAAA, 0x3634D80F, 0x3634D899, 0x3634DC31, 0x3634DCBB, 0x3634D3ED, 0x3634D477, 0x3634F91F, 0x3634F9A9,
    0x3634F2EC, 0x3634F376, 0x3634F70E, 0x3634F798, 0x9F2F07C6, 0x9F2F0850, 0x9F2F09D7, 0x9F2F0A61, 0x9F2F05B5,
    0x9F2F063F, 0x9F2EF73E, 0x9F2EF7C8, 0x9F2EF52D, 0x9F2EF5B7, 0x9F2EF94F, 0x9F2EF9D9, 0x9F2EF10B, 0x9F2EF195,
    0x9F2F163D, 0x9F2F16C7, 0x9F2F100A, 0x9F2F1094, 0x9F2F142C, 0x9F2F14B6, 0xC645F321, 0xC645F3AB, 0xC645F532,
    0xC645F5BC, 0xC645F110, 0xC645F19A, 0xC645E299, 0xC645E323, 0xC645E088, 0xC645E112, 0xC645E4AA, 0xC645E534,
    0xC645DC66, 0xC645DCF0, 0xC6460198, 0xC6460222, 0xC645FB65, 0xC645FBEF, 0xC645FF87, 0xC6460011, 0x3179E5CB,
    0x3179E655, 0x3179E7DC, 0x3179E866, 0x3179E3BA, 0x3179E444, 0x3179D543, 0x3179D5CD, 0x3179D332, 0x3179D3BC,
    0x3179D754, 0x3179D7DE, 0x3179CF10, 0x3179CF9A, 0x3179F442, 0x3179F4CC, 0x3179EE0F, 0x3179EE99, 0x3179F231,
    0x3179F2BB, 0x4F1652C4, 0x4F16534E, 0x4F1654D5, 0x4F16555F, 0x4F1650B3, 0x4F16513D, 0x4F16423C, 0x4F1642C6,
    0x4F16402B, 0x4F1640B5, 0x4F16444D, 0x4F1644D7, 0x4F163C09, 0x4F163C93, 0x4F16613B, 0x4F1661C5, 0x4F165B08,
    0x4F165B92, 0x4F165F2A, 0x4F165FB4, 0x4FB099FD, 0x4FB09A87, 0x4FB09C0E, 0x4FB09C98, 0x4FB097EC, 0x4FB09876,
    0x4FB08975, 0x4FB089FF, 0x4FB08764, 0x4FB087EE, 0x4FB08B86, 0x4FB08C10, 0x4FB08342, 0x4FB083CC, 0x4FB0A874,
    0x4FB0A8FE, 0x4FB0A241, 0x4FB0A2CB, 0x4FB0A663, 0x4FB0A6ED, 0x36EB9990, 0x36EB9A1A, 0x36EB9BA1, 0x36EB9C2B,
    0x36EB977F, 0x36EB9809, 0x36EB8908, 0x36EB8992, 0x36EB86F7, 0x36EB8781, 0x36EB8B19, 0x36EB8BA3, 0x36EB82D5,
    0x36EB835F, 0x36EBA807, 0x36EBA891, 0x36EBA1D4, 0x36EBA25E, 0x36EBA5F6, 0x36EBA680, 0x5475D4DB, 0x5475D565,
    0x5475D6EC, 0x5475D776, 0x5475D2CA, 0x5475D354, 0x5475C453, 0x5475C4DD, 0x5475C242, 0x5475C2CC, 0x5475C664,
    0x5475C6EE, 0x5475BE20, 0x5475BEAA, 0x5475E352, 0x5475E3DC, 0x5475DD1F, 0x5475DDA9, 0x5475E141, 0x5475E1CB,
    0x36FB0255, 0x36FB02DF, 0x36FB0466, 0x36FB04F0, 0x36FB0044, 0x36FB00CE, 0x36FAF1CD, 0x36FAF257, 0x36FAEFBC,
    0x36FAF046, 0x36FAF3DE, 0x36FAF468, 0x36FAEB9A, 0x36FAEC24, 0x36FB10CC, 0x36FB1156, 0x36FB0A99, 0x36FB0B23,
    0x36FB0EBB, 0x36FB0F45, 0xE5AC3288, 0xE5AC3312, 0xE5AC3499, 0xE5AC3523, 0xE5AC3077, 0xE5AC3101, 0xE5AC2200,
    0xE5AC228A, 0xE5AC1FEF, 0xE5AC2079, 0xE5AC2411, 0xE5AC249B, 0xE5AC1BCD, 0xE5AC1C57, 0xE5AC40FF, 0xE5AC4189,
    0xE5AC3ACC, 0xE5AC3B56, 0xE5AC3EEE, 0xE5AC3F78, 0x3634EAA8, 0x3634EB32, 0x3634ECB9, 0x3634ED43, 0x3634E897,
    0x3634E921, 0x3634DA20, 0x3634DAAA, 0x3634D80F, 0x3634D899, 0x3634DC31, 0x3634DCBB, 0x3634D3ED, 0x3634D477,
    0x3634F91F, 0x3634F9A9, 0x3634F2EC, 0x3634F376, 0x3634F70E, 0x3634F798,
};

// Movement sounds of kinds 0 and 1, in the order their state bits are tried.
constexpr u32 MOVEMENT_BITS[4] = {0x20, 0x2, 0x200, 0x40};
// Indexed by kind, then by the position of the matching entry in MOVEMENT_BITS; reordering one
// table means reordering the other.
constexpr u32 MOVEMENT_FILES[2][4] = {
    {0x010386FA, 0x01038697, 0x010386D9, 0x010386B8},
    {0x010386EF, 0x0103868C, 0x010386CE, 0x010386AD},
};
constexpr u32 BETWEEN_FILE = 0x01049D39;
// Fraction of the way from the first point to the second: with x running from 0 to 100, the sound
// sits at 90.
constexpr float BETWEEN_POINT = 0.9f;
constexpr u32 SOUND_SCRIPTED_FILE = 0x01043E45;
constexpr u32 SOUND_EFFECT_FILES[SOUND_EFFECTS] = {0x01038731};
constexpr u32 MODEL_SLOT_IDS[AV_SOUND_MODEL_SLOTS] = {0x300F0AA8, 0xC0933155, 0x9D240AA8,
                                                      0x4FA575C2, 0x7F99CF5D, 0x3282286F};

// The crowd counter: impacts counted in four buckets of a fixed length; a
// crowd may join in while more than CROWD_THRESHOLD are counted.
constexpr u32 CROWD_BUCKETS = 4;
// Four buckets of 1.5 s make a window of 6 s.
constexpr float CROWD_BUCKET_SECONDS = 1.5f;
constexpr float CROWD_BUCKET_SECONDS_BEFORE_INIT = 0.25f;
// The comparison is strict, so the 16th impact in the window is the first that lets a crowd be
// heard.
constexpr u32 CROWD_THRESHOLD = 15;
// One in this many qualifying impacts adds the crowd sound.
constexpr u32 CROWD_CHANCE = 6;

// A ring of time buckets. The bucket at index is the oldest and covers the span from start to
// start + length; the others follow it in time, wrapping around. total must equal the sum of the
// buckets, and reciprocal must be 1 / length, so change these in pairs.
struct CrowdCounter {
    u32 buckets[CROWD_BUCKETS] = {};
    u32 index = 0;
    float length = CROWD_BUCKET_SECONDS_BEFORE_INIT;
    float reciprocal = 1.0f / CROWD_BUCKET_SECONDS_BEFORE_INIT;
    float start = 0;
    u32 total = 0;
};

struct SoundState {
    CrowdCounter crowd{};
    // Keyed by SoundImpactKey, which takes the bit's mask and not its index.
    std::unordered_map<u32, u32> impactFiles{};
    // Scratch space for AvSoundPickModelFile, empty between calls; keeping it here lets the array
    // be reused.
    TGrowArray<const wchar*> reusableFileArray{};
};

SoundState& SoundPart() {
    return AvStateGet<SoundState>(AV_PART_SOUND);
}

// The bit is a mask in the low half: category 3 with bit 0x200 gives 0x30200. A mask of 0x10000 or
// above leaves the low half zero, which no stored key has, so it cannot match a wrong entry.
u32 SoundImpactKey(u32 category, u32 bit) {
    return category << 16 | bit;
}

// Returns 0 when nothing is stored, which callers read as no file; the table itself holds no zero.
u32 SoundTableFile(u32 category, u32 bit) {
    const auto found = SoundPart().impactFiles.find(SoundImpactKey(category, bit));
    return found == SoundPart().impactFiles.end() ? 0 : found->second;
}

u32 SoundPlayFlags(u32 base, bool important) {
    return important ? base | SND_FLAG_IMPORTANT : base;
}

// Started at once; the sound is not kept.
void SoundPlayAndForget(const wchar* file, const Vec3* position, float distance, bool important) {
    HandleCloseSafe(SndPlay3d(file, SoundPlayFlags(AV_SOUND_PLAY_AT_ONCE, important), position, distance));
}

void SoundPlayAndForget(u32 fileId, const Vec3* position, float distance, bool important) {
    const AvSoundFileRef ref = AvSoundFileRefOf(fileId);
    SoundPlayAndForget(ref.chars, position, distance, important);
}

// Counts one impact at the trigger clock's now; true when a crowd is heard.
bool SoundCountImpact() {
    CrowdCounter& c = SoundPart().crowd;
    const float now = (float)AvTriggerGetTime();
    // Distance in buckets from the oldest one to the one that covers now. It stays 0 after a fresh
    // start, when now becomes the start of the bucket at index.
    u32 offset = 0;
    // A clock set back (a new map restarts it) starts the count afresh too.
    if (!(now - c.start < 8 * c.length) || now < c.start) {
        // index may stay where it is: with all buckets empty, any of them can serve as the oldest.
        for (u32& bucket : c.buckets)
            bucket = 0;
        c.total = 0;
        c.start = now;
    } else {
        // Whole buckets elapsed since start. With a length of 1.5 and 7 s elapsed, n is 4, one
        // past the window, so one bucket is retired, start moves on by 1.5 and the impact lands at
        // offset 3, which covers 4.5 to 6 s after the new start.
        const u32 n = (u32)((now - c.start) * c.reciprocal);
        if (n < CROWD_BUCKETS) {
            offset = n;
        } else {
            for (u32 k = 0; k < n - (CROWD_BUCKETS - 1); ++k) {
                c.start += c.length;
                // The expired count has to leave total before the bucket is cleared, or the two
                // would drift apart. The cleared bucket then becomes the newest as index moves on.
                c.total -= c.buckets[c.index];
                c.buckets[c.index] = 0;
                c.index = (c.index + 1) % CROWD_BUCKETS;
            }
            offset = CROWD_BUCKETS - 1;
        }
    }
    ++c.buckets[(c.index + offset) % CROWD_BUCKETS];
    ++c.total;
    return c.total > CROWD_THRESHOLD;
}

// One of the set target bits at random.
u32 SoundPickTargetBit(u32 targets) {
    // Drops a random number of the lowest set bits, from 0 to count - 1, then keeps the lowest one
    // left. For 0xB (bits 0, 1 and 3) and a draw of 2, bits 0 and 1 go and 0x8 is returned. A
    // single bit needs no draw, and 0 gives 0.
    const u32 count = (u32)std::popcount(targets);
    if (count > 1) {
        for (u32 k = RandomGet() % count; k; --k)
            targets &= targets - 1;
    }
    return targets & (~targets + 1);
}

}  // namespace

// Packs the id as two characters, low half first, and a terminator: 0x010139C6 becomes 0x39C6,
// 0x0101, 0. The characters live inside the returned object, so it must outlive any pointer to
// them.
AvSoundFileRef AvSoundFileRefOf(u32 fileId) {
    return {{(wchar)(fileId & 0xFFFF), (wchar)(fileId >> 16), 0}};
}

void AvSoundInit() {
    SoundState& sounds = SoundPart();
    sounds.impactFiles.clear();
    for (u32 category = 1; category <= SOUND_TABLE_CATEGORIES; ++category)
        for (u32 i = 0; i < AV_SOUND_TARGET_BITS; ++i)
            sounds.impactFiles[SoundImpactKey(category, 1u << i)] = SOUND_IMPACT_FILES[category - 1][i];
    // Resets the counts and also brings back the short bucket length, so the length and its
    // reciprocal must be set after this line.
    sounds.crowd = {};
    sounds.crowd.length = CROWD_BUCKET_SECONDS;
    sounds.crowd.reciprocal = 1.0f / CROWD_BUCKET_SECONDS;
}

// Leaves the state as it was before AvSoundInit: table lookups give 0 and the crowd counter is
// back to its short buckets.
void AvSoundShutdown() {
    SoundState& sounds = SoundPart();
    sounds.impactFiles = {};
    sounds.reusableFileArray.Clear();
    sounds.crowd = {};
}

// Asks the model for its files under an id and returns one of them, or null when there is no model
// or no file. The null result is what lets callers try another id.
const wchar* AvSoundPickModelFile(HModel model, u32 id) {
    SoundState& sounds = SoundPart();
    ASSERTMSG(!sounds.reusableFileArray.Count(), "!s_reusableFileArray.Count()");
    if (!model)
        return nullptr;
    ModelGetSoundFiles(model, id, &sounds.reusableFileArray);
    const u32 count = sounds.reusableFileArray.Count();
    const wchar* file = nullptr;
    if (count == 1)
        file = sounds.reusableFileArray[0];
    else if (count > 1)
        file = sounds.reusableFileArray[RandomGet() % count];
    // Restores the empty state the assertion above demands of the next call. The chosen pointer
    // was already copied out of the array.
    sounds.reusableFileArray.SetCount(0);
    return file;
}

void AvSoundPlayImpact(HModel attacker, u32 category, u32 targets, const Vec3* position, float distance, bool flagA,
                       bool flagB, bool important) {
    ASSERT(position);
    // The count comes first, so each impact is counted even if its category is out of range and
    // plays nothing. The range check must precede the table read, and the random draw comes last,
    // so it is spent only when a crowd sound is possible.
    if (SoundCountImpact() && category < AV_SOUND_CATEGORIES && CROWD_FILES[category] && RandomGet() % CROWD_CHANCE == 0)
        SoundPlayAndForget(CROWD_FILES[category], position, distance, false);

    // Nothing at all was hit (a slot without an item, a monster): the first kind.
    const u32 bit = SoundPickTargetBit(targets ? targets : 1);
    // Well defined because a zero mask was replaced by 1 above, so bit has exactly one bit set.
    const u32 bitIndex = (u32)std::countr_zero(bit);
    // Declared outside the branches because file may point into it until SndPlay3d is called.
    AvSoundFileRef ref{};
    const wchar* file = nullptr;
    if (category >= AV_SOUND_CATEGORIES) {
        return;
    } else if (category) {
        const u32 id = SoundTableFile(category, bit) ? SoundTableFile(category, bit) : SOUND_DEFAULT_FILES[category];
        if (!id)
            return;
        ref = AvSoundFileRefOf(id);
        file = ref.chars;
    } else {
        if (bitIndex < AV_SOUND_TARGET_BITS) {
            // For bit 0x4, index 2, the model is asked for 0x3002959E, 0x314AC299 and then the
            // last id; if it has none of them, the category 3 row supplies 0x01013684.
            for (u32 id : MODEL_IMPACT_IDS[bitIndex]) {
                if ((file = AvSoundPickModelFile(attacker, id)) != nullptr)
                    break;
            }
        }
        if (!file)
            file = AvSoundPickModelFile(attacker, MODEL_IMPACT_LAST_ID);
        if (!file) {
            const u32 id = SoundTableFile(MODEL_IMPACT_CATEGORY, bit);
            if (!id)
                return;
            ref = AvSoundFileRefOf(id);
            file = ref.chars;
        }
    }
    // Created with the scripted flags so that the variables can be set on the handle before
    // SndStart; the handle is closed once the sound is started.
    HSound sound = SndPlay3d(file, SoundPlayFlags(AV_SOUND_PLAY_SCRIPTED, important), position, distance);
    if (flagA)
        SndSetScriptVar(sound, AV_SOUND_VAR_IMPACT_A, 1);
    if (flagB)
        SndSetScriptVar(sound, AV_SOUND_VAR_IMPACT_B, 1);
    SndStart(sound);
    HandleCloseSafe(sound);
}

void AvSoundPlayTile(HModel model, u32 index, u32 variant, u32 tileType, const Vec3* position, bool important) {
    ASSERT(position);
    // Surfaces without a step sound (codes the map gives as type 0) are silent.
    if (!tileType)
        return;
    if (!variant)
        variant = 2;
    // Variant 0 was turned into 2 above, so type 2, variant 0, index 1 gives 20 + 2 + 1 = 23, the
    // id 0x3634ED43. The 64-bit sum keeps a huge tile type from wrapping back into the table.
    const u64 k = 20ull * (tileType - 1) + 2ull * (variant - 1) + index;
    if (k >= AV_SOUND_TILE_IDS)
        return;
    if (const wchar* file = AvSoundPickModelFile(model, SOUND_TILE_IDS[k]))
        SoundPlayAndForget(file, position, 0, important);
}

void AvSoundPlayMovement(u32 kind, u32 stateBits, const Vec3* position, bool important) {
    ASSERT(position);
    // With no detail even important sounds are dropped; below full detail only important ones
    // remain.
    const u32 detail = SndGetDetailLevel();
    if (detail == SND_DETAIL_NONE || (!important && detail < SND_DETAIL_FULL))
        return;
    if (kind > 1)
        return;
    // The first matching bit wins and the rest are ignored: state 0x42 plays the sound for 0x2,
    // not the one for 0x40. Without a match nothing plays.
    for (u32 i = 0; i < std::size(MOVEMENT_BITS); ++i) {
        if (stateBits & MOVEMENT_BITS[i]) {
            SoundPlayAndForget(MOVEMENT_FILES[kind][i], position, 0, important);
            return;
        }
    }
}

// Returns null when the model has no file for the slot. Otherwise the open handle passes to the
// caller, unlike in the functions here that close their own.
HSound AvSoundPlayModelSound(HModel model, u32 slot, const Vec3* position, bool important) {
    ASSERT(slot < AV_SOUND_MODEL_SLOTS && position);
    const wchar* file = AvSoundPickModelFile(model, MODEL_SLOT_IDS[slot]);
    return file ? AvSoundPlayFile(file, position, important) : nullptr;
}

HSound AvSoundPlayFile(const wchar* file, const Vec3* position, bool important) {
    ASSERT(file && position);
    return SndPlay3d(file, SoundPlayFlags(AV_SOUND_PLAY_AT_ONCE, important), position, 0);
}

void AvSoundPlayEffect(u32 effect, const Vec3* position, bool important) {
    ASSERTMSG(effect < SOUND_EFFECTS, "effect < SOUND_EFFECTS");
    if (SOUND_EFFECT_FILES[effect])
        SoundPlayAndForget(SOUND_EFFECT_FILES[effect], position, 0, important);
}

void AvSoundPlayBetween(float value, const Vec3* from, const Vec3* to, bool important) {
    ASSERT(from && to);
    const Vec3 at = {from->x + BETWEEN_POINT * (to->x - from->x), from->y + BETWEEN_POINT * (to->y - from->y),
                     from->z + BETWEEN_POINT * (to->z - from->z)};
    const AvSoundFileRef ref = AvSoundFileRefOf(BETWEEN_FILE);
    HSound sound = SndPlay3d(ref.chars, SoundPlayFlags(AV_SOUND_PLAY_SCRIPTED, important), &at, 0);
    // Maps the value to a script integer: 0.5 gives about 280, while 0.3 gives about 80 and is
    // raised to 100.
    const float scaled = (value - 0.22f) * 1000;
    // Past the integer range (or NaN) the floor of 100 holds.
    const i32 script = scaled > 100 && scaled < 2.0e9f ? (i32)scaled : 100;
    SndSetScriptVar(sound, AV_SOUND_VAR_BETWEEN, script);
    SndStart(sound);
    HandleCloseSafe(sound);
}

void AvSoundPlayScripted(u32 valueA, u32 bitsB, u32 valueC, const Vec3* position, bool important) {
    ASSERT(position);
    const AvSoundFileRef ref = AvSoundFileRefOf(SOUND_SCRIPTED_FILE);
    HSound sound = SndPlay3d(ref.chars, SoundPlayFlags(AV_SOUND_PLAY_SCRIPTED, important), position, 0);
    SndSetScriptVar(sound, AV_SOUND_VAR_SCRIPTED_A, (i32)valueA);
    SndSetScriptVar(sound, AV_SOUND_VAR_SCRIPTED_C, (i32)valueC);
    // The script receives a single bit position, not the mask, so the lower bits of bitsB are
    // lost.
    SndSetScriptVar(sound, AV_SOUND_VAR_SCRIPTED_BIT, (i32)MathHighBitPos(bitsB));
    SndStart(sound);
    HandleCloseSafe(sound);
}

// The total as of the last counted impact. Old buckets are retired only when another impact
// arrives, so the number does not fall by itself during a quiet spell.
u32 AvSoundCrowdCount() {
    return SoundPart().crowd.total;
}

// The listed types map to categories 8 to 14, which have only a default file: type 5 gives 13 and
// so 0x0101A6DD. Types 7 and 13 share category 10. Any other type gets 3, which has a full impact
// row and a crowd file.
u32 AvSoundCategoryOfItemType(u32 itemType) {
    switch (itemType) {
    case 3: return 9;
    case 4: return 12;
    case 5: return 13;
    case 6: return 8;
    case 7: return 10;
    case 8: return 14;
    case 11: return 11;
    case 13: return 10;
    default: return 3;
    }
}
