// Window records: the user interface's placements and the blobs' encoding.
#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlMath.h"
#include "PrefInt.h"

namespace {

// Record bits 1, 2, 5, 4, 3, 6 are placement bits 0 to 5.
constexpr u32 PLACEMENT_BITS[] = {PREF_WINDOW_NO_PLACEMENT, PREF_WINDOW_H_FIRST, PREF_WINDOW_V_SECOND,
                                  PREF_WINDOW_H_SECOND,     PREF_WINDOW_V_FIRST, PREF_WINDOW_UI_BIT6};
// Record numbers 1, 4, 3, 2 are placement numbers 1 to 4.
constexpr u32 PLACEMENT_NUMBERS[] = {0, 3, 2, 1};

// Flag byte bits 1 to 4 carry record bits 2 to 5.
constexpr u32 FLAG_BYTE_SHIFTED = PREF_WINDOW_H_FIRST | PREF_WINDOW_V_FIRST | PREF_WINDOW_H_SECOND | PREF_WINDOW_V_SECOND;
// Stored apart from the other flags, which are shifted down by one place.
constexpr u32 FLAG_BYTE_UI_BIT6 = 0x80;

// One axis of a window as it is written: a rounded number, then either the distance to the other
// number or the sum of both, depending on the axis's flags.
struct Pair {
    i32 first;
    i32 second;
};

// a and b are the pair's numbers (1 and 3, or 2 and 4).
Pair EncodePair(u32 flags, u32 firstBit, u32 secondBit, float a, float b) {
    // With the first flag, 100 and 340 give 100 and 240. With the second flag the roles swap, so
    // 50 and 20 give 20 and 30. With neither, the sum is kept: 100 and 340 give 100 and 440. The
    // arithmetic is unsigned so that extreme numbers wrap instead of overflowing.
    const i32 na = MathRound(a), nb = MathRound(b);
    Pair pair;
    if (flags & firstBit)
        pair = {na, (i32)((u32)nb - (u32)na)};
    else if (flags & secondBit)
        pair = {nb, (i32)((u32)na - (u32)nb)};
    else
        pair = {na, (i32)((u32)na + (u32)nb)};
    // Written modulo 2^16; a negative second is written as 0.
    pair.first = (i16)(u16)pair.first;
    // A result such as 40000 is negative as a 16-bit number, so it too becomes 0.
    pair.second = (i16)(u16)pair.second < 0 ? 0 : (u16)pair.second;
    return pair;
}

// Undoes EncodePair and must test the flags in the same order, as the first flag wins when both
// are set. With neither flag, 100 and 440 give back 100 and 340.
void DecodePair(u32 flags, u32 firstBit, u32 secondBit, Pair pair, float* a, float* b) {
    if (flags & firstBit) {
        *a = (float)pair.first;
        *b = (float)(pair.first + pair.second);
    } else if (flags & secondBit) {
        *b = (float)pair.first;
        *a = (float)(pair.first + pair.second);
    } else {
        *a = (float)pair.first;
        *b = (float)(pair.second - pair.first);
    }
}

// EncodePair never leaves second negative, so its upper limit is enough for one unsigned byte;
// first has to fit a signed one.
bool IsSmall(Pair pair) {
    return pair.second <= 254 && pair.first >= -126 && pair.first <= 126;
}

void PutPair(Pair pair, bool small, TGrowArray<u8>* out) {
    if (small) {
        out->Add((u8)(i8)pair.first);
        out->Add((u8)pair.second);
    } else {
        // Low byte first: 300 and 200 become 2C 01 C8 00. In the small form, -3 and 200 become FD
        // C8.
        const u8 bytes[4] = {(u8)pair.first, (u8)((u32)pair.first >> 8), (u8)pair.second,
                             (u8)((u32)pair.second >> 8)};
        out->Append(bytes, 4);
    }
}

Pair GetPair(const u8* data, bool small) {
    // First is signed and second unsigned in both forms; other casts would turn -3 into 253 or 200
    // into -56.
    if (small)
        return {(i8)data[0], data[1]};
    return {(i16)(u16)(data[0] | data[1] << 8), (u16)(data[2] | data[3] << 8)};
}

}  // namespace

void PrefWindowToPlacement(const PrefWindow& window, PrefPlacement* placement) {
    ASSERTMSG(placement, "position");
    // Cleared first, since the loop only sets bits.
    placement->flags = 0;
    for (u32 bit = 0; bit < arrsize(PLACEMENT_BITS); ++bit) {
        if (window.flags & PLACEMENT_BITS[bit])
            placement->flags |= 1u << bit;
    }
    for (u32 i = 0; i < 4; ++i)
        placement->number[i] = window.number[PLACEMENT_NUMBERS[i]];
}

void PrefPlacementToWindow(PrefId pref, const PrefPlacement& placement, PrefWindow* window) {
    ASSERTMSG(window, "window");
    // Starts from the current window so that flags a placement does not carry, such as the open
    // flag, keep their state.
    PrefGetWindow(pref, window);
    for (u32 bit = 0; bit < arrsize(PLACEMENT_BITS); ++bit) {
        if (placement.flags & (1u << bit))
            window->flags |= PLACEMENT_BITS[bit];
        else
            window->flags &= ~PLACEMENT_BITS[bit];
    }
    for (u32 i = 0; i < 4; ++i)
        window->number[PLACEMENT_NUMBERS[i]] = placement.number[i];
}

void PrefWindowEncode(const PrefWindow& window, TGrowArray<u8>* out) {
    const u32 f = window.flags;
    const Pair h = EncodePair(f, PREF_WINDOW_H_FIRST, PREF_WINDOW_H_SECOND, window.number[0], window.number[2]);
    const Pair v = EncodePair(f, PREF_WINDOW_V_FIRST, PREF_WINDOW_V_SECOND, window.number[1], window.number[3]);
    const bool smallH = IsSmall(h), smallV = IsSmall(v);
    // The open flag stays in place and the four shifted flags move down by one. The no-placement
    // flag is not written, so a decoded window has it clear.
    u32 flagByte = (f & PREF_WINDOW_OPEN) | ((f & FLAG_BYTE_SHIFTED) >> 1);
    if (smallH)
        flagByte |= PREF_WINDOW_SMALL_H;
    if (smallV)
        flagByte |= PREF_WINDOW_SMALL_V;
    if (f & PREF_WINDOW_UI_BIT6)
        flagByte |= FLAG_BYTE_UI_BIT6;
    // The flag byte must come first, as its small flags tell the reader how long each pair is. A
    // record takes 5, 7 or 9 bytes.
    out->Add((u8)flagByte);
    PutPair(h, smallH, out);
    PutPair(v, smallV, out);
}

bool PrefWindowDecode(const u8* data, u32 bytes, u32* used, PrefWindow* window) {
    // The whole length is checked before any pair is read; on failure neither output is touched.
    if (!bytes || PrefWindowEncodedBytes(data[0]) > bytes)
        return false;
    const u32 flagByte = data[0];
    const bool smallH = flagByte & PREF_WINDOW_SMALL_H, smallV = flagByte & PREF_WINDOW_SMALL_V;
    // The mask keeps just the four shifted flags and drops the other bits that the shift has
    // moved.
    u32 f = (flagByte & PREF_WINDOW_OPEN) | ((flagByte << 1) & FLAG_BYTE_SHIFTED);
    if (flagByte & FLAG_BYTE_UI_BIT6)
        f |= PREF_WINDOW_UI_BIT6;
    window->flags = f;
    const Pair h = GetPair(data + 1, smallH);
    // The vertical pair follows the flag byte and 2 or 4 bytes of the horizontal one.
    const Pair v = GetPair(data + (smallH ? 3 : 5), smallV);
    DecodePair(f, PREF_WINDOW_H_FIRST, PREF_WINDOW_H_SECOND, h, &window->number[0], &window->number[2]);
    DecodePair(f, PREF_WINDOW_V_FIRST, PREF_WINDOW_V_SECOND, v, &window->number[1], &window->number[3]);
    *used = PrefWindowEncodedBytes(data[0]);
    return true;
}
