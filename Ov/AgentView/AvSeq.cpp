// The sequence fallbacks of the views' animations, the model library's
// aliases, and picking and timing sequences.
#include "Private/AvSeq.h"

#include <limits>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlHash.h"
#include "Base/Rtl/RtlRandom.h"

namespace {

// One value marks an empty slot, a missing fallback and a record without an alias, so no real
// sequence may have it as its id.
constexpr u32 SEQ_NO_ID = AV_SEQ_NONE;
// The alias target of every aliased record.
constexpr u32 SEQ_ALIAS_ANY = 0x9F04883F;

// Fallbacks stand in order of preference: attempt 1 reads the first entry, attempt 2 the second.
struct SeqRecord {
    u32 id;
    u32 fallbacks[SEQ_FALLBACKS];
    u32 alias;
};

// Ids must be unique: the lookup stops at the first match, so a second record with the same id
// would never be reached. Fallbacks can form loops, as 0x3712868A names 0x33E46F23, which names
// 0x3712868A again. Code that follows them from record to record needs a limit of its own.
constexpr SeqRecord SEQ_RECORDS[AV_SEQ_FALLBACK_RECORDS] = {
    {0x337C96C1, {0x3712868A, SEQ_NO_ID}, SEQ_ALIAS_ANY},
    {0x34D2901F, {0x337C96C1, 0x3712868A}, SEQ_ALIAS_ANY},
    {0x30213BC4, {0x3001EFF5, SEQ_NO_ID}, SEQ_ALIAS_ANY},
    {0x3001DCFE, {0x337C96C1, 0x3712868A}, SEQ_ALIAS_ANY},
    {0x33E47BF0, {SEQ_NO_ID, SEQ_NO_ID}, SEQ_NO_ID},
    {0x3001EFF5, {0x338019B5, SEQ_NO_ID}, SEQ_ALIAS_ANY},
    {0x37128598, {0x3712868A, 0x33E46F23}, SEQ_NO_ID},
    {0x33E46E31, {0x33E46F23, SEQ_NO_ID}, SEQ_NO_ID},
    {0x370D234D, {0x33E48D3C, SEQ_NO_ID}, SEQ_NO_ID},
    {0x372F7BDC, {0x33E48DF5, SEQ_NO_ID}, SEQ_NO_ID},
    {0x30022D0D, {0x3001CE8E, SEQ_NO_ID}, SEQ_NO_ID},
    {0x3001CE8E, {0x3001EFF5, SEQ_NO_ID}, SEQ_ALIAS_ANY},
    {0x3011E7B1, {0x337C96C1, SEQ_NO_ID}, SEQ_ALIAS_ANY},
    {0x35B1C59C, {0x33E46F23, SEQ_NO_ID}, SEQ_NO_ID},
    {0x365BD0E4, {0x365BEA51, 0x365BE353}, SEQ_ALIAS_ANY},
    {0x37136D6F, {0x371386DC, 0x365BEA51}, SEQ_ALIAS_ANY},
    {0x372D0C35, {0x372D25A2, 0x365BEA51}, SEQ_ALIAS_ANY},
    {0x35A3BF31, {0x365BE353, 0x365BEA51}, SEQ_ALIAS_ANY},
    {0x365BEA51, {0x37316AC3, 0x365BE353}, SEQ_ALIAS_ANY},
    {0x371386DC, {0x365BEA51, 0x365BE353}, SEQ_ALIAS_ANY},
    {0x372D25A2, {0x365BEA51, 0x365BE353}, SEQ_ALIAS_ANY},
    {0x304ED229, {0x365BEA51, 0x365BE353}, SEQ_ALIAS_ANY},
    {0x304FEF53, {0x365BEA51, 0x365BE353}, SEQ_ALIAS_ANY},
    {0x37316AC3, {0x365BEA51, 0x365BE353}, SEQ_ALIAS_ANY},
    {0x300025FB, {0x33E46F23, SEQ_NO_ID}, SEQ_NO_ID},
    {0x33E48D3C, {0x33E46F23, SEQ_NO_ID}, SEQ_NO_ID},
    {0x305EA15B, {0x30321B82, 0x3158BD67}, SEQ_ALIAS_ANY},
    {0x34249693, {0x35731EB7, 0x305009BE}, SEQ_ALIAS_ANY},
    {0x30398267, {0x305009BE, 0x337C96C1}, SEQ_ALIAS_ANY},
    {0x3160244C, {0x30398267, 0x305009BE}, SEQ_ALIAS_ANY},
    {0x305009BE, {0x3176ABA3, 0x337C96C1}, SEQ_ALIAS_ANY},
    {0x3176ABA3, {0x305009BE, 0x337C96C1}, SEQ_ALIAS_ANY},
    {0x3869A0D8, {0x3712868A, SEQ_NO_ID}, SEQ_NO_ID},
    {0x37306E37, {0x305009BE, 0x337C96C1}, SEQ_ALIAS_ANY},
    {0x30500FF1, {0x37306E37, 0x337C96C1}, SEQ_ALIAS_ANY},
    {0x35621277, {0x35731EB7, 0x305009BE}, SEQ_ALIAS_ANY},
    {0x30321B82, {0x3158BD67, 0x3712868A}, SEQ_ALIAS_ANY},
    {0x3158BD67, {0x30321B82, 0x3712868A}, SEQ_ALIAS_ANY},
    {0x36557AF2, {0x30321B82, 0x3158BD67}, SEQ_ALIAS_ANY},
    {0x3719E6E0, {0x30321B82, 0x33E46F23}, SEQ_ALIAS_ANY},
    {0x300F0B66, {0x3712868A, SEQ_NO_ID}, SEQ_NO_ID},
    {0x3712868A, {0x33E46F23, SEQ_NO_ID}, SEQ_NO_ID},
    {0x33D7112B, {0x300F0B66, 0x3712868A}, SEQ_NO_ID},
    {0x33E46F23, {0x3712868A, SEQ_NO_ID}, SEQ_NO_ID},
    {0x370D243F, {0x33D7112B, SEQ_NO_ID}, SEQ_NO_ID},
    {0x372F7CCE, {0x370D243F, SEQ_NO_ID}, SEQ_NO_ID},
    {0x338019B5, {SEQ_NO_ID, SEQ_NO_ID}, SEQ_NO_ID},
    {0x36FF1A97, {0x304FEF10, 0x33E46F23}, SEQ_ALIAS_ANY},
    {0x304FEF10, {0x36FF1A97, 0x33E46F23}, SEQ_ALIAS_ANY},
    {0x33E48DF5, {0x33E48D3C, 0x33E46F23}, SEQ_NO_ID},
    {0x36738A6D, {0x338019B5, SEQ_NO_ID}, SEQ_NO_ID},
    {0x31B7057B, {0x300025FB, 0x33E46F23}, SEQ_NO_ID},
    {0x33BBD495, {0x300F0B66, 0x305009BE}, SEQ_ALIAS_ANY},
    {0x337428C9, {0x365BE353, SEQ_NO_ID}, SEQ_ALIAS_ANY},
    {0x3712C1C2, {0x365BE353, SEQ_NO_ID}, SEQ_ALIAS_ANY},
    {0x372C6088, {0x365BE353, SEQ_NO_ID}, SEQ_ALIAS_ANY},
    {0x365BE353, {0x365BEA51, 0x337428C9}, SEQ_ALIAS_ANY},
};

// Twice the smallest power of two above the record count.
constexpr u32 SEQ_LOOKUP_SLOTS = 128;
// Masking replaces a modulo only while the slot count is a power of two.
constexpr u32 SEQ_LOOKUP_MASK = SEQ_LOOKUP_SLOTS - 1;
// More than half of the slots stay empty, and an empty slot is what ends the probe for an id that
// is not in the table.
static_assert(SEQ_LOOKUP_SLOTS / 2 > AV_SEQ_FALLBACK_RECORDS && SEQ_LOOKUP_SLOTS / 4 <= AV_SEQ_FALLBACK_RECORDS);

// The set letters the model library aliases, with the end of the string.
constexpr char SEQ_ALIAS_SUFFIXES[AV_SEQ_ALIAS_SUFFIXES] = {'b', 'h', 'w', 's', 'u', 't', 'p', 'd', 0};

// Open addressing with linear probing; a slot whose id is SEQ_NO_ID is empty.
struct SeqLookup {
    SeqRecord slots[SEQ_LOOKUP_SLOTS];
    SeqLookup() {
        for (SeqRecord& slot : slots)
            slot = {SEQ_NO_ID, {SEQ_NO_ID, SEQ_NO_ID}, SEQ_NO_ID};
        for (const SeqRecord& record : SEQ_RECORDS) {
            u32 at = HashDword(record.id) & SEQ_LOOKUP_MASK;
            while (slots[at].id != SEQ_NO_ID)
                at = (at + 1) & SEQ_LOOKUP_MASK;
            slots[at] = record;
        }
    }
};

// Built once from constant records and never changed.
const SeqLookup& GetSeqLookup() {
    // Built on the first call; the language makes concurrent first calls wait for one
    // construction.
    static const SeqLookup s_lookup;
    return s_lookup;
}

}  // namespace

// Letters count up from 0 at 'a', but three share the code of another: 'k' has the 9 of 'j', 'v'
// the 15 of 'q' and 'z' the 21 of 'x'. So 'b' gives 1, 's' 17 and 'w' 20. The 0 that ends a string
// gives -97.
i32 AvSeqLetterCode(u32 ch)
{
    return (i32)ch - 0x61 - (ch > 'j') - (ch > 'u') - 4 * (ch == 'v') - (ch == 'z') - (ch > 'y');
}

// Adds one pair per suffix for each record that has an alias; pairs already in the array stay.
void AvSeqGetAliases(TGrowArray<ModelSequenceFallback>* pairs)
{
    ASSERT(pairs);
    for (const SeqRecord& record : SEQ_RECORDS) {
        if (record.alias == SEQ_NO_ID)
            continue;
        for (char suffix : SEQ_ALIAS_SUFFIXES) {
            const u32 code = (u32)AvSeqLetterCode((u8)suffix);
            // The arithmetic wraps at 32 bits, which the negative code of the ending 0 relies on.
            // For 0x337C96C1 the product is 0xA0318B57: 'b' adds 1 and the subtraction leaves
            // 0x80318B58, while the ending 0 leaves 0x80318AF6.
            pairs->Add({record.id * 23u + code - 0x20000000u, record.alias});
        }
    }
}

void AvSeqRegisterAliases()
{
    TGrowArray<ModelSequenceFallback> pairs;
    AvSeqGetAliases(&pairs);
    ModelSequenceSetFallbacks(pairs.Count(), pairs.Ptr());
}

void AvSeqStaticInit()
{
    AvSeqRegisterAliases();
}

// Attempt 0 is the sequence itself. For 0x34D2901F, attempt 1 gives 0x337C96C1 and attempt 2 gives
// 0x3712868A. An id without a record and a record without that fallback both give SEQ_NO_ID, so
// the caller cannot tell them apart.
u32 AvSeqGetFallback(u32 sequenceId, u32 attempt)
{
    ASSERTMSG(attempt <= SEQ_FALLBACKS, "attempt <= SEQ_FALLBACKS");
    if (!attempt)
        return sequenceId;
    const SeqLookup& lookup = GetSeqLookup();
    for (u32 at = HashDword(sequenceId) & SEQ_LOOKUP_MASK;; at = (at + 1) & SEQ_LOOKUP_MASK) {
        const SeqRecord& slot = lookup.slots[at];
        if (slot.id == SEQ_NO_ID)
            return SEQ_NO_ID;
        if (slot.id == sequenceId)
            return slot.fallbacks[attempt - 1];
    }
}

// Returns -1 when the model has no such sequence, a value that AvSeqGetLength and
// AvSeqGetEventTime accept.
i32 AvSeqPick(HModel model, u32 sequenceId, u32 n)
{
    u32 count = 0, first = 0;
    ModelGetSequenceRange(model, sequenceId, &count, &first);
    if (!count)
        return -1;
    if (count == 1)
        return (i32)first;
    // A nonzero n picks a fixed variant, counted from 1 and wrapping; 0 picks at random. With
    // first 10 and count 3, n = 1 gives 10, n = 3 gives 12 and n = 4 gives 10 again.
    const u32 pick = n ? (n - 1) % count : RandomGet() % count;
    return (i32)(first + pick);
}

float AvSeqGetLength(HModel model, i32 index)
{
    // A model still loading has no sequences to measure yet.
    if (index == -1 || !ModelIsLoaded(model))
        return 1.0f;
    ModelSequenceInfo info;
    ModelGetSequenceInfo(model, (u32)index, &info);
    return info.seconds;
}

// Returns the time of the first marker with the key. Infinity stands for no such marker, so a test
// whether the time has been reached stays false.
float AvSeqGetEventTime(HModel model, i32 index, u32 key)
{
    constexpr float SEQ_NEVER = std::numeric_limits<float>::infinity();
    if (index == -1 || !ModelIsLoaded(model))
        return SEQ_NEVER;
    u32 count = 0;
    const ModelSequenceMarker* events = ModelGetSequenceMarkers(model, (u32)index, &count);
    for (u32 i = 0; events && i < count; ++i) {
        if (events[i].key == key)
            return events[i].time;
    }
    return SEQ_NEVER;
}
