// The font code's internals: glyph records and their reader, the per-range
// glyph hash, coverage histograms, glyph geometry and the pen, colour ramps
// and the converters from coverage to page pixels.
#pragma once

#include "Base/Rtl/Rtl.h"
#include "Engine/Gr/Img/GrFormat.h"
#include "Engine/Gr/Img/Img.h"

inline u32 FntMin(u32 a, u32 b) {
    return a < b ? a : b;
}
inline u32 FntMax(u32 a, u32 b) {
    return a > b ? a : b;
}

// ---------------------------------------------------------------------------
// Glyph records: run-length coded 8-bit coverage, a stream of nibbles taken
// low nibble first. A range is the records of consecutive characters back to
// back.

enum : u32 {
    FNT_RLE_LEVEL_COUNT = 16,
    // Limits on range data from files. A glyph is drawn into a band at most
    // FONT_MAX_CY (256) rows high, so no real glyph is larger.
    FNT_GLYPH_MAX_CX = 256,
    FNT_GLYPH_MAX_CY = 256,
    FNT_RANGE_MAX_BYTES = 16 * 1024 * 1024,
};

// The coverage value of each multi-level code.
extern const u8 FNT_RLE_LEVELS[FNT_RLE_LEVEL_COUNT];

// The reader of one record. It trusts its input: only records that
// FntRangeValidate or FntRleMeasure accepted reach it.
class FntRle {
public:
    // Reads the header and the first span.
    void Begin(const u8* record);
    // False when no pixel remains.
    bool ReadPixel(u8* value);
    // The rest of the current span; false when no pixel remains.
    bool ReadSpan(u8* value, u32* count);
    // Consumes count pixels across spans; false when the glyph ends first
    // (0xFFFFFFFF consumes the whole glyph).
    bool Skip(u32 count);
    // The byte after the record; valid once every pixel is consumed.
    const u8* End() const { return m_data + (m_high ? 1 : 0); }

    u32 Top() const { return m_top; }
    u32 Width() const { return m_width; }
    u32 Height() const { return m_height; }
    u32 Remaining() const { return m_remaining; }

    // Length in bytes of the record at record.
    static u32 Measure(const u8* record);

private:
    u32 ReadNibble();
    u32 ReadNumber();
    u32 ReadRun();
    void NextSpan();
    void Consume(u32 count);

    const u8* m_data = nullptr;
    bool m_high = false;  // the next nibble is the high one of *m_data
    u32 m_top = 0;
    u32 m_width = 0;
    u32 m_height = 0;
    u32 m_remaining = 0;
    u32 m_spanCount = 0;
    u8 m_value = 0;
    u32 m_rleType = 0;
};

// Checks one record of outside data that starts at record and must end by
// end: inside the bytes, a known type, no span past the last pixel, width
// and height within FNT_GLYPH_MAX_CX/CY. Sets length on success.
bool FntRleMeasure(const u8* record, const u8* end, u32* length);
// Checks a whole range of outside data: at most FNT_RANGE_MAX_BYTES, every
// record valid, the data ending with the last record, at most maxRecords
// records. Logs the fault and returns false; sets records on success.
bool FntRangeValidate(const u8* data, u32 bytes, u32 maxRecords, u32* records);

// ---------------------------------------------------------------------------
// Glyph hash

// Per quarter of the cell (0 at the top): the leftmost ink column and the ink
// width. A box profile (valid 0) is the whole glyph width in every quarter.
struct FntProfile {
    u32 left[4];
    u32 width[4];
    u32 valid;
};

constexpr u32 FNT_PROFILE_NO_INK = 0xFFFFFFFF;

struct FntGlyphEntry {
    u32 offset;  // of the record in the range's glyph data
    FntProfile profile;
    u32 rangeIndex;
    u16 ch;    // 0: an empty slot
    u32 next;  // index of the next entry of the slot's chain, 0 at the end
};

class FntHash {
public:
    enum : u32 { DEFAULT_SLOTS = 2048, GROW_CHUNK = 4 };

    FntHash() : m_entries(GROW_CHUNK) {}
    // Before the first insertion; rounds up to a power of two.
    void SetSlotCount(u32 count);
    u32 SlotCount() const { return m_mask + 1; }
    // Copies entry's fields but its character and chain link.
    void Insert(u16 ch, const FntGlyphEntry& entry);
    FntGlyphEntry* Find(u16 ch);
    const FntGlyphEntry* Find(u16 ch) const { return const_cast<FntHash*>(this)->Find(ch); }
    // The next occupied entry after entry in array order; the first for null.
    FntGlyphEntry* Next(const FntGlyphEntry* entry);
    u32 Count() const { return m_entries.Count(); }
    void Clear() { m_entries.Clear(); }

private:
    TGrowArray<FntGlyphEntry> m_entries;
    u32 m_mask = DEFAULT_SLOTS - 1;
};

// ---------------------------------------------------------------------------
// Coverage histogram

class FntHist {
public:
    enum : u32 { BINS = 256 };

    // Every span of every record of a range's glyph data (validated).
    void Histogram(const u8* data, u32 bytes);
    // The fullest bin of first..last; the lowest of equal bins.
    u32 Mode(u32 first, u32 last) const;
    // The bin below which p percent of the counts of first..last lie.
    u32 Percentile(u32 first, u32 last, u32 p) const;

    u32 m_bins[BINS] = {};
};

// ---------------------------------------------------------------------------
// Glyph geometry and the pen

// Per string: where the next glyph goes and, per quarter of the cell, the
// rightmost ink column so far (exclusive).
struct FntPen {
    u32 x;
    u32 right[4];
};

namespace FntGeo {

// The profile of entry's glyph; a box profile unless real.
void ComputeProfile(FntGlyphEntry* entry, const u8* data, u32 cellHeight, u8 threshold, bool real);
ImgDims GlyphSize(const FntGlyphEntry& entry, const u8* data);
// clip: columns x0..x1 of the glyph, rows y0..y1 of the cell; dest is the
// byte of (x0, y0). Each byte keeps the larger of itself and the glyph.
void DrawGlyph(const FntGlyphEntry& entry, const u8* data, u8* dest, u32 pitch, const ImgRect& clip);

void Clear(FntPen* pen);
void Reset(FntPen* pen, u32 x);
// Moves past the furthest ink by advance; returns where that ink ended.
u32 Skip(FntPen* pen, u32 advance);
// The origin of a glyph with this profile.
u32 Place(FntPen* pen, const FntProfile& profile, u32 spacing, bool prevFlag);
// Records the glyph's ink; returns the furthest column reached.
u32 Advance(FntPen* pen, const FntProfile& profile, u32 spacing);

}  // namespace FntGeo

// ---------------------------------------------------------------------------
// Colour ramps: per (format, colour, levels), 17 rows of 256 destination
// pixels. Row 0 holds the plain colours, rows 1..16 the colours blended over
// black of increasing strength.

enum : u32 {
    FONT_RAMP_NORMAL = 0,
    FONT_RAMP_BLENDED_BLACK = 256,
    FONT_RAMP_ROW = 256,
    FONT_RAMP_ROWS = 17,
    // Frame updates without use after which a ramp is freed.
    FONT_RAMP_MAX_AGE = 6001,
};

// ARGB 8888 to a destination format: the image library's ImgFmtConvertColor.
using FntColorConvertFn = u32 (*)(GR_FORMAT destFormat, GR_FORMAT sourceFormat, u32 value);
void FntColorSetConvert(FntColorConvertFn convert);
// colour: byte 3 alpha, 2 red, 1 green, 0 blue. FONT_RAMP_ROWS x FONT_RAMP_ROW
// entries, valid until the next FntColorAge.
const u32* FntColorGetRamp(GR_FORMAT format, u32 colour, const u8 levels[4]);
// FntColorAge(u32 releaseAll) is declared in GrInt.h: the device calls it.
// The number of cached ramps.
u32 FntColorCount();

// ---------------------------------------------------------------------------
// Converters from band coverage to page pixels

enum : u32 {
    FONT_EFFECT_BOLD = 0x1,
    FONT_EFFECT_INVERTED = 0x4,
    FONT_EFFECT_GLOW = 0x8,
    FONT_EFFECT_SHADOW_UP_LEFT = 0x10,
    FONT_EFFECT_SHADOW_DOWN_RIGHT = 0x20,
    FONT_EFFECT_WIDE_GLOW = 0x40,
    FONT_EFFECT_MASK = 0x7D,
};

using FntConvertFn = void (*)(u8* dest, u32 destPitch, const u8* source, ImgDims dims, const u32* ramp);

// destLevels: the page image's levels; destPos and destWidth in level 0
// pixels; sourceLevels: levelCount bands of coverage, bandDims at level 0.
void FontConvert(u8* const* destLevels, ImgDims destPos, u32 destWidth, const u8* const* sourceLevels,
                 ImgDims bandDims, u32 levelCount, u32 effects, const u32* ramp, u32 pixelSize);
// The registered operation for (pixelSize, effects), null when there is none.
FntConvertFn FntConvFind(u32 pixelSize, u32 effects);
// The number of registrations.
u32 FntConvCount();

// Start-up, in this order: the converter registry, then the ramp cache.
void FntConvStaticInit();
void FntColorStaticInit();

// ---------------------------------------------------------------------------
// The built-in range: glyph records of the characters from 33 on.
extern const u8 g_fntDefaultRange[];
extern const u32 g_fntDefaultRangeBytes;
