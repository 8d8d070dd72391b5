// The explored map of the current map, the map location bits, the flag point
// and the map markers: what the game server tells about them, and the queries
// the world map and the compass read them with.
#include <cstdint>
#include <cstring>

#include "CharCliContext.h"
#include "CharCliQuest.h"

#include "Base/Rtl/RtlLog.h"
#include "Engine/Frame/FrameMsg.h"

namespace {

// Holds the explored map, location bits, flag point and markers in the shared CharCliContext,
// where the server handlers write and the queries read. An explored map comes in steps:
// CharCliOnMapInitBegin sizes a buffer, CharCliOnMapInitData fills it, and the last byte makes
// MapDecodeAccumulated expand it into mapBits. Until then the previous map stays readable.
// CharCliOnMapMark then sets single areas in the decoded bits. Handlers for marks, bits, the flag
// point and markers store first and broadcast afterwards, so a listener that queries back finds
// the new state.
const wchar s_empty[] = u"";

// The run of bits being appended to one band of the explored map.
struct BandWriter {
    u32* word;
    u32* end;
    // Gathered from the lowest bit up, and stored through word only once all 32 bits are filled.
    u32 current;
    u32 used;  // bits of current already written

    // A run that passes the end of the band is cut there. With used at 30, a run of 5 ones puts 2
    // bits at the top of this word and 3 at the bottom of the next.
    void Append(u32 run, bool ones) {
        while (run && word < end) {
            const u32 take = run < 32 - used ? run : 32 - used;
            if (ones)
                current |= (take == 32 ? 0xFFFFFFFFu : (1u << take) - 1) << used;
            used += take;
            run -= take;
            if (used == 32) {
                *word++ = current;
                current = 0;
                used = 0;
            }
        }
    }
};

// Sets count bits of mapBits from bit on.
void MapSetSpan(CharCliContext* context, u32 x, u32 y, u32 count) {
    ASSERTMSG(x + count <= context->mapDims.x, "x + markSpanCount <= context->mapDims.x");
    ASSERTMSG(y < context->mapDims.y, "y < context->mapDims.y");
    ASSERTMSG(count, "markSpanCount");
    // Rows follow each other without padding: at width 64, cell (10, 2) is bit 138, which is bit
    // 10 of word 4.
    const u32 first = x + y * context->mapDims.x;
    for (u32 bit = first; bit < first + count; ++bit) {
        u32* targetCurr = context->mapBits.Ptr() + bit / 32;
        ASSERTMSG(targetCurr < context->mapBits.Term(), "targetCurr < context->mapBits.Term()");
        *targetCurr |= 1u << (bit % 32);
    }
}

// mapBits keeps all its words, zero or not: the marks index into it.
void MapDecodeAccumulated(CharCliContext* context) {
    const CharMapDims dims = context->accumMapInitDims;
    context->mapDims = dims;
    context->mapBits.Shrink(0);
    // The division is exact because CharCliOnMapInitBegin refuses widths that are not a multiple
    // of 32.
    context->mapBits.SetCount(dims.x * dims.y / 32);
    CharCliMapDecode(context->accumMapInitData.Ptr(), context->accumMapInitData.Count(), dims.x, dims.y,
                     context->mapBits.Ptr());
    // An empty buffer with offset 0 also marks that no map is under way, so further data messages
    // are dropped.
    context->accumMapInitData.Clear();
    context->accumMapInitOffset = 0;
}

void MapInitForget(CharCliContext* context) {
    context->accumMapInitData.Clear();
    context->accumMapInitOffset = 0;
}

// Bit 4 of flags picks the pair; bits 1 and 2 are left for the caller.
CBitArray* LocBitsPair(CharCliContext* context, u32 flags) {
    return flags & 4 ? context->mapLocBitsAlt : context->mapLocBits;
}

void SetOrClear(CBitArray* bits, u32 bit, bool set) {
    if (set)
        bits->SetBit(bit);
    else
        bits->ClearBit(bit);
}

// The slot of a defined marker, or null.
Marker* MarkerFindDefined(CharCliContext* context, u32 markerId) {
    // An id of 0 marks an unused slot, so a slot counts only if its id is set and matches its
    // index.
    Marker* slot = CharCliDirectFind(&context->markers, markerId);
    return slot && slot->id && slot->id == markerId ? slot : nullptr;
}

// The id itself travels in the pointer argument; a listener casts it back and must not dereference
// it.
void MarkerBroadcast(u32 markerId) {
    FrameBroadcastMessage(CHAR_UI_MARKER, (const void*)(uintptr_t)markerId, nullptr);
}

// A marker without a name gets s_empty, so info->name is not null after a copy.
void MarkerCopy(const Marker& marker, CharMarkerInfo* info) {
    info->id = marker.id;
    info->point = marker.point;
    std::memcpy(info->values, marker.values, sizeof(info->values));
    info->name = marker.name ? marker.name : s_empty;
}

}  // namespace

// Each band is a 16-bit length, low byte first, then run lengths that alternate between clear and
// set bits, starting with clear. After the length, the bytes 5, 2, 0 give 5 clear, 3 set and 1
// clear. Rows beyond the last whole band are not decoded.
void CharCliMapDecode(const u8* data, u32 bytes, u32 width, u32 height, u32* words) {
    const u32 bands = height / CHARCLI_MAP_BAND_ROWS;
    const u32 bandWords = width * CHARCLI_MAP_BAND_ROWS / 32;
    u32 at = 0;
    // at never passes bytes, so the unsigned difference cannot wrap.
    for (u32 band = 0; band < bands && bytes - at >= 2; ++band) {
        const u32 length = (u32)data[at] | (u32)data[at + 1] << 8;
        at += 2;
        // A length that reaches past the data is cut to what is there.
        const u32 end = length < bytes - at ? at + length : bytes;
        BandWriter writer{words + band * bandWords, words + (band + 1) * bandWords, 0, 0};
        bool ones = false;
        // Only the first run may be empty, when a band starts with set bits; later ones are stored
        // less one.
        u32 extra = 0;  // every run after the first is one longer
        while (at < end) {
            u32 run = 0;
            u8 byte;
            // A byte of 255 means that the run goes on in the next byte: 255, 10 is 265, and
            // exactly 255 needs a 0 after it.
            do {
                byte = data[at++];
                run += byte;
            } while (byte == 255 && at < end);
            writer.Append(run + extra, ones);
            ones = !ones;
            extra = 1;
        }
    }
}

// --- The explored map ---

void CharCliOnMapInitBegin(u32 x, u32 y, u32 bytes) {
    CharCliContext* context = CharCliGetContext();
    const char* fault = nullptr;
    if (bytes > CHARCLI_MAP_DATA_LIMIT)
        fault = "coded data too large";
    else if (x > CHARCLI_MAP_DIM_LIMIT || y > CHARCLI_MAP_DIM_LIMIT)
        fault = "map too large";
    else if (x % 32)
        fault = "width not a multiple of 32";
    if (fault) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CharCli: explored map %u x %u, %u bytes: %s; dropped", x, y,
                         bytes, fault);
        // Its data messages find nothing to fill and are dropped too.
        MapInitForget(context);
        return;
    }
    // The size waits here and reaches mapDims only with the decoded bits, so the two change
    // together.
    context->accumMapInitDims = {x, y};
    context->accumMapInitData.SetCountExact(bytes);
    context->accumMapInitOffset = 0;
    // With no bytes to come, no data message could complete the map, so it is decoded at once.
    if (!bytes)
        MapDecodeAccumulated(context);
}

void CharCliOnMapInitData(u32 count, const u32* words) {
    CharCliContext* context = CharCliGetContext();
    const u32 total = context->accumMapInitData.Count();
    if (context->accumMapInitOffset >= total) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CharCli: explored map data without a map begun; dropped");
        return;
    }
    const u32 missing = total - context->accumMapInitOffset;
    // Widened to 64 bits so that a huge count cannot wrap. With 10 bytes missing, 3 words supply
    // 10 bytes and the last 2 are ignored as padding.
    const u32 take = (u64)count * 4 < missing ? count * 4 : missing;
    u8* target = context->accumMapInitData.Ptr() + context->accumMapInitOffset;
    // The words carry the bytes least significant first.
    for (u32 i = 0; i < take; ++i)
        target[i] = (u8)(words[i / 4] >> (8 * (i % 4)));
    context->accumMapInitOffset += take;
    if (context->accumMapInitOffset == total)
        MapDecodeAccumulated(context);
}

// Marks the cell and its neighbours, a 3 by 3 block cut at the map's edges. Without a decoded map
// the mark is dropped silently.
void CharCliOnMapMark(u32 x, u32 y) {
    CharCliContext* context = CharCliGetContext();
    if (!context->mapBits.Count())
        return;
    const u32 width = context->mapDims.x;
    const u32 height = context->mapDims.y;
    if (x >= width || y >= height) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CharCli: explored cell (%u, %u) outside the map %u x %u; dropped",
                         x, y, width, height);
        return;
    }
    const u32 x0 = x ? x - 1 : 0;
    // One past the last column: at width 64, x = 63 gives columns 62 and 63, a span of 2.
    const u32 stop = x + 2 < width ? x + 2 : width;
    // At an edge a row appears twice, as in 0, 0, 1 for y = 0; setting the same bits again changes
    // nothing.
    const u32 rows[3] = {y ? y - 1 : 0, y, y + 1 < height - 1 ? y + 1 : height - 1};
    for (u32 row : rows)
        MapSetSpan(context, x0, row, stop - x0);
    FrameBroadcastMessage(CHAR_UI_MAP_MARKED, nullptr, nullptr);
}

// --- Location bits and the flag point ---

void CharCliOnMapBitsLoad(const CharWordList lists[5]) {
    CharCliContext* context = CharCliGetContext();
    // The order matches the order of the lists in the message and must stay so.
    CBitArray* targets[5] = {&context->mapLocBits[0], &context->mapLocBits[1], &context->mapLocBitsAlt[0],
                             &context->mapLocBitsAlt[1], &context->mapLocBitsExtra};
    for (u32 i = 0; i < 5; ++i) {
        targets[i]->Shrink(0);
        targets[i]->SetBytes(lists[i].words, lists[i].bytes);
    }
    FrameBroadcastMessage(CHAR_UI_MAP_BITS, nullptr, nullptr);
}

// Writes both arrays of the pair, clearing where a flag is absent: flags 6 clears the bit in
// mapLocBitsAlt[0] and sets it in mapLocBitsAlt[1].
void CharCliOnMapBitsSet(u32 bit, u32 flags) {
    if (!CharCliBitFromServer(bit, 149))
        return;
    CBitArray* pair = LocBitsPair(CharCliGetContext(), flags);
    SetOrClear(&pair[0], bit, flags & 1);
    SetOrClear(&pair[1], bit, flags & 2);
    FrameBroadcastMessage(CHAR_UI_MAP_BITS, nullptr, nullptr);
}

// Can only set a bit, whatever value is; value is not stored, just handed to the listeners.
void CharCliOnMapBitSet(u32 bit, u32 value) {
    if (!CharCliBitFromServer(bit, 153))
        return;
    CharCliGetContext()->mapLocBitsExtra.SetBit(bit);
    const u32 notice[2] = {bit, value};
    FrameBroadcastMessage(CHAR_UI_MAP_BIT, notice, nullptr);
}

void CharCliOnFlagPoint(const MapPoint* point) {
    CharCliContext* context = CharCliGetContext();
    context->flagPoint = *point;
    FrameBroadcastMessage(CHAR_UI_FLAG_POINT, &context->flagPoint, nullptr);
}

// --- Markers ---

void CharCliOnMarkerDefine(u32 markerId, const MapPoint* point, u32 value, u32 word1, u32 word2,
                           const wchar* name) {
    // The id is the table index, so it is checked before the table grows to hold it.
    if (markerId >= CHARCLI_TABLE_LIMIT) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CharCli: marker %u past %u; dropped", markerId,
                         CHARCLI_TABLE_LIMIT);
        return;
    }
    Marker* slot = CharCliDirectGrow(&CharCliGetContext()->markers, markerId, CHARCLI_TABLE_LIMIT);
    slot->id = markerId;
    slot->point = *point;
    slot->values[0] = value;
    slot->values[1] = word1;
    slot->values[2] = word2;
    CharCliStrReplace(&slot->name, name);
    MarkerBroadcast(markerId);
}

void CharCliOnMarkerRemove(u32 markerId) {
    if (Marker* slot = MarkerFindDefined(CharCliGetContext(), markerId)) {
        MarkerFree(slot);
        MarkerBroadcast(markerId);
    }
}

// Replaces the first of the three values; an undefined marker is ignored without a broadcast.
void CharCliOnMarkerByte(u32 markerId, u32 value) {
    if (Marker* slot = MarkerFindDefined(CharCliGetContext(), markerId)) {
        slot->values[0] = value;
        MarkerBroadcast(markerId);
    }
}

// Replaces the third value; the second changes only when the marker is defined again.
void CharCliOnMarkerWord(u32 markerId, u32 value) {
    if (Marker* slot = MarkerFindDefined(CharCliGetContext(), markerId)) {
        slot->values[2] = value;
        MarkerBroadcast(markerId);
    }
}

// --- Queries ---

const CBitArray* CharCliGetMapState() {
    return &CharCliGetContext()->mapBits;
}

const CharMapDims* CharCliGetMapDims() {
    return &CharCliGetContext()->mapDims;
}

// Array 1 gives result bit 1 and array 0 gives bit 2, the reverse of the flags in
// CharCliOnMapBitsSet: a bit set there with flags 5 reads back here as 2.
u32 CharCliMapTestBits(u32 mapId) {
    const CBitArray* pair = CharCliGetContext()->mapLocBitsAlt;
    return (pair[1].TestBit(mapId) ? 1u : 0u) | (pair[0].TestBit(mapId) ? 2u : 0u);
}

// Same result layout, but read from mapLocBits, the pair written when flag 4 is absent.
u32 CharCliMapTestBitsAlt(u32 mapId) {
    const CBitArray* pair = CharCliGetContext()->mapLocBits;
    return (pair[1].TestBit(mapId) ? 1u : 0u) | (pair[0].TestBit(mapId) ? 2u : 0u);
}

const CBitArray* CharCliGetMapBitsState() {
    return &CharCliGetContext()->mapLocBitsAlt[0];
}

const CBitArray* CharCliGetMapBitsAlt2() {
    return &CharCliGetContext()->mapLocBitsAlt[1];
}

const CBitArray* CharCliGetMapLocBits1() {
    return &CharCliGetContext()->mapLocBits[0];
}

const CBitArray* CharCliGetMapLocBits2() {
    return &CharCliGetContext()->mapLocBits[1];
}

const CBitArray* CharCliGetMapLocBitsExtra() {
    return &CharCliGetContext()->mapLocBitsExtra;
}

// Start with *iterator at 0 and call until it returns 0. The iterator is the next slot to look at:
// with markers 2 and 5 defined, it stands at 3 and then 6.
int CharCliMarkerEnum(u32* iterator, CharMarkerInfo* info) {
    const TGrowArray<Marker>& markers = CharCliGetContext()->markers;
    for (; *iterator < markers.Count(); ++*iterator) {
        const Marker& marker = markers[*iterator];
        if (marker.id) {
            MarkerCopy(marker, info);
            ++*iterator;
            return 1;
        }
    }
    return 0;
}

// info is reset first, so a failed lookup leaves it blank, its name included. Unlike in
// MarkerFindDefined, a slot that holds another id is logged.
int CharCliMarkerGet(u32 markerId, CharMarkerInfo* info) {
    *info = {};
    const Marker* slot = CharCliDirectFind(&CharCliGetContext()->markers, markerId);
    if (!slot || !slot->id)
        return 0;
    if (slot->id != markerId) {
        LogMsgA(LOG_ERROR, "CharCli: marker slot %u holds marker %u", markerId, slot->id);
        return 0;
    }
    MarkerCopy(*slot, info);
    return 1;
}
