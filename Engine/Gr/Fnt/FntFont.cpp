// Fonts: ranges of glyph records, built in or read from a file on first use
// and dropped after long disuse; the coverage levels, spacing and glyph
// profiles derived from them; measuring; and the process-wide font list.
#include "Engine/Gr/Fnt/Private/FntFont.h"
#include "Engine/Gr/Private/GrInt.h"
#include "Engine/Gr/Private/GrModel.h"

namespace {

// Keeps fonts as lists of character ranges and measures text with them. A lookup goes through
// FindGlyph to LoadRange, which reads a file range on first use and again after a purge; new data
// sets m_dirty, and UpdateMetrics then derives levels, profiles and spacing before the glyph is
// handed out. The constructor links each font into one process-wide list, which GrFontPurgeRanges
// walks to drop glyph data left unused. s_serial numbers the fonts in order of creation.
u32 s_serial;

TList<CIGrFont>& Fonts() {
    static LIST_DECLARE(CIGrFont, m_link) s_fonts;
    return s_fonts;
}

CIGrFont* FontOf(HGrFont font) {
    auto* ptr = static_cast<CIGrFont*>(HandleGetObject(font, GR_KEY_FONT));
    ASSERTMSG(ptr, "fontPtr");
    return ptr;
}

// UpdateMetrics passes the answer on to ComputeProfile. Digits and ASCII punctuation answer false,
// while the multiplication and division signs at 0xD7 and 0xF7 fall inside the accepted block.
bool HasRealProfile(u16 c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0x17F);
}

// Walks validated records, one hash entry per character from firstChar.
u32 FillHash(FntRange* range, u32 rangeIndex) {
    u32 offset = 0;
    u32 records = 0;
    FntGlyphEntry entry = {};
    entry.rangeIndex = rangeIndex;
    while (offset < range->bytes) {
        // An offset from range->data, not a pointer, so it is meaningful only while the range's
        // bytes are present.
        entry.offset = offset;
        range->hash.Insert((u16)(range->firstChar + records), entry);
        offset += FntRle::Measure(range->data + offset);
        ASSERTMSG(offset <= range->bytes, "index <= sourceBytes");
        ++records;
    }
    return records;
}

}  // namespace

CIGrFont::CIGrFont(u32 styleFlags, const u32 metrics[2])
    : m_serial(++s_serial), m_maxGlyphWidth(metrics[0]), m_cellHeight(metrics[1]), m_styleFlags(styleFlags) {
    IGrFontPageCacheAddRef();
    Fonts().Link(this);
}

CIGrFont::~CIGrFont() {
    // Ramps are keyed by format, colour and levels, not by font, so this drops those of other
    // fonts too; they are rebuilt on demand.
    FntColorAge(1);
    IGrFontPageCacheRelease();
    m_link.Unlink();
    FreeRanges();
    ASSERTMSG(!m_refCount, "!m_refCount");
}

void CIGrFont::FreeRanges() {
    for (u32 i = 0; i < m_ranges.Count(); ++i)
        delete m_ranges[i];
    m_ranges.SetCount(0);
    // Both pointed at ranges that have just been deleted.
    m_current = m_previous = nullptr;
}

// Returns null for a space, an uncovered character or a range that failed to load, and Measure
// treats all three as blank. The result points into the range's hash and must not be kept across a
// purge.
const FntGlyphEntry* CIGrFont::FindGlyph(wchar c) {
    if (c == ' ')
        return nullptr;
    FntRange* range = nullptr;
    // The two latest ranges are tried before the scan, so text that alternates between two ranges
    // just swaps them.
    if (m_current && m_current->Covers(c)) {
        range = m_current;
    } else if (m_previous && m_previous->Covers(c)) {
        range = m_previous;
        m_previous = m_current;
        m_current = range;
    } else {
        for (u32 i = 0; i < m_ranges.Count(); ++i) {
            if (m_ranges[i]->Covers(c)) {
                range = m_ranges[i];
                m_previous = m_current;
                m_current = range;
                break;
            }
        }
        if (!range)
            return nullptr;
    }
    LoadRange(range);
    // A load may have moved the levels, so profiles are brought up to date before an entry is
    // returned.
    if (m_dirty)
        UpdateMetrics();
    return range->hash.Find(c);
}

void CIGrFont::LoadRange(FntRange* range) {
    // Stamped even when the data is already present, since this is the use that holds off
    // GrFontPurgeRanges.
    range->lastUse = IGrFontFrameTime();
    // A failed range is not tried again, so its error is logged once and its characters stay
    // blank.
    if (range->state != FNT_RANGE_NOT_LOADED && range->state != FNT_RANGE_PURGED)
        return;
    HFile file = FileOpen(range->fileName.Ptr(), FILE_OPEN_READ, nullptr);
    if (!file) {
        LogMsgA(LOG_ERROR, "Failed to load font range 0x%x - 0x%x: the file cannot be opened", range->firstChar,
                range->termChar);
        range->state = FNT_RANGE_FAILED;
        return;
    }
    u32 bytes = 0;
    const void* data = FileLockData(file, &bytes);
    // TakeRangeData copies the bytes, so the file can be unlocked and closed straight after.
    TakeRangeData(range, static_cast<const u8*>(data), bytes);
    FileUnlockData(file, data);
    HandleClose(file);
}

bool CIGrFont::TakeRangeData(FntRange* range, const u8* data, u32 bytes) {
    // Bytes from the file are checked whole before anything walks them.
    u32 records = 0;
    if (!FntRangeValidate(data, bytes, (u32)(range->termChar - range->firstChar), &records)) {
        LogMsgA(LOG_ERROR, "Failed to load font range 0x%x - 0x%x: the glyph data is invalid", range->firstChar,
                range->termChar);
        range->state = FNT_RANGE_FAILED;
        return false;
    }
    range->fileData.SetCount(0);
    range->fileData.Append(data, bytes);
    range->data = range->fileData.Ptr();
    range->bytes = bytes;
    u32 index = 0;
    // The range must already be in m_ranges, or this search has no end. The index found is stored
    // in each glyph entry.
    while (m_ranges[index] != range)
        ++index;
    FillHash(range, index);
    range->state = FNT_RANGE_LOADED;
    m_dirty = 1;
    return true;
}

// Only records the range: the file is opened at the first lookup, so a bad path shows up there.
// termChar is one past the last character.
void CIGrFont::AddFileRange(u16 firstChar, u16 termChar, const wchar* fileName) {
    auto* range = new FntRange;
    range->state = FNT_RANGE_NOT_LOADED;
    range->fileName.Append(fileName, StrLen(fileName) + 1);
    range->firstChar = firstChar;
    range->termChar = termChar;
    range->lastUse = IGrFontFrameTime();
    range->hash.SetSlotCount((u32)(termChar - firstChar) + 1);
    m_ranges.Add(range);
    m_current = m_previous = nullptr;
}

void CIGrFont::AddMemoryRange(u16 firstChar, const u8* data, u32 bytes) {
    auto* range = new FntRange;
    range->state = FNT_RANGE_BUILT_IN;
    range->firstChar = firstChar;
    // Referenced, not copied, so the data must outlive the font. It does not pass through
    // FntRangeValidate and has to consist of whole records.
    range->data = data;
    range->bytes = bytes;
    range->lastUse = IGrFontFrameTime();
    // The current count is the index this range receives when it is added below.
    const u32 records = FillHash(range, m_ranges.Count());
    // termChar is exclusive and 16 bits wide, so the sum must fit: firstChar 0x20 with 95 records
    // gives 0x7F.
    ASSERT(firstChar + records <= 0xFFFF);
    range->termChar = (u16)(firstChar + records);
    m_ranges.Add(range);
    m_current = m_previous = nullptr;
    m_dirty = 1;
}

void CIGrFont::UpdateMetrics() {
    ASSERTMSG(m_dirty, "m_dirty");
    m_dirty = 0;
    u8* level = m_levels;
    if (m_styleFlags & FONT_STYLE_LEVELS) {
        // level[2] becomes a minimum over the ranges and so starts high; levels 1 and 3 become
        // maxima and start at 0.
        if (m_styleFlags & FONT_STYLE_LEVEL2)
            level[2] = 255;
        if (m_styleFlags & FONT_STYLE_LEVEL1)
            level[1] = 0;
        if (m_styleFlags & FONT_STYLE_LEVEL3)
            level[3] = 0;
        for (u32 i = 0; i < m_ranges.Count(); ++i) {
            const FntRange* range = m_ranges[i];
            FntHist hist;
            if (range->state == FNT_RANGE_LOADED || range->state == FNT_RANGE_BUILT_IN)
                hist.Histogram(range->data, range->bytes);
            if (m_styleFlags & FONT_STYLE_LEVEL2) {
                // Searching for the mode from the median upward finds the commonest coverage in
                // the stronger half, with 0 and 255 left out.
                const u32 median = hist.Percentile(1, 254, 50);
                const u32 mode = hist.Mode(median, 254);
                if (mode < level[2])
                    level[2] = (u8)mode;
            }
            // With level[2] at 200, level 1 is drawn from 1 to 199 and level 3 from 201 to 255.
            // The bounds use the minimum reached so far, so the order of the ranges can affect the
            // result.
            const u32 lo = level[2] > 1 ? level[2] - 1u : level[2];
            const u32 hi = level[2] < 255 ? level[2] + 1u : 255u;
            if (m_styleFlags & FONT_STYLE_LEVEL0)
                level[0] = 0;
            if (m_styleFlags & FONT_STYLE_LEVEL1) {
                const u32 p90 = hist.Percentile(1, lo, 90);
                if (p90 > level[1])
                    level[1] = (u8)p90;
            }
            if (m_styleFlags & FONT_STYLE_LEVEL3) {
                const u32 p95 = hist.Percentile(hi, 255, 95);
                if (p95 > level[3])
                    level[3] = (u8)p95;
            }
        }
    }
    m_profileThreshold = (u8)((level[0] + level[1]) / 2);
    // The clamps order 0 with 1 and 2 with 3 only. level[1] may still exceed level[2], a case
    // BuildRows covers by taking the smaller.
    if (level[1] < level[0])
        level[1] = level[0];
    if (level[3] < level[2])
        level[3] = level[2];
    // A new threshold affects profiles in all ranges, not just the one loaded. Ranges without data
    // have empty hashes and are passed over.
    for (u32 i = 0; i < m_ranges.Count(); ++i) {
        FntRange* range = m_ranges[i];
        for (FntGlyphEntry* entry = range->hash.Next(nullptr); entry; entry = range->hash.Next(entry))
            FntGeo::ComputeProfile(entry, range->data, m_cellHeight, m_profileThreshold, HasRealProfile(entry->ch));
    }
    // Both divisions round up: a cell height of 21 gives a spacing of 44 / 24 = 1 and a space of
    // 24 / 4 = 6.
    if (m_styleFlags & FONT_STYLE_SPACING)
        m_spacing = (m_cellHeight + 23) / 24;
    if (m_styleFlags & FONT_STYLE_SPACE_WIDTH)
        m_spaceWidth = (m_cellHeight + 3) / 4;
}

// Works in font pixels and stops at end, at a terminator or at the first character that would pass
// limit. The count includes underline marks, so it can be used as an index into text.
u32 CIGrFont::Measure(const wchar* text, const wchar* end, u32 limit, u32 flags, u32* chars) {
    if (m_dirty)
        UpdateMetrics();
    FntPen pen;
    FntGeo::Clear(&pen);
    const u32 sp = Spacing(flags);
    bool prevPlainOrStart = true;
    bool afterMark = false;
    u32 width = 0;
    u32 count = 0;
    for (const wchar* p = text; p < end && *p; ++p) {
        // A marking underscore takes no width. One directly after it is measured as an ordinary
        // character, so a doubled underscore shows one.
        if ((flags & GR_FONT_MARK_UNDERLINE) && *p == '_' && !afterMark) {
            afterMark = true;
            ++count;
            continue;
        }
        afterMark = false;
        u32 newWidth;
        if (const FntGlyphEntry* entry = FindGlyph(*p)) {
            const bool profiled = entry->profile.valid != 0;
            if (profiled && !prevPlainOrStart) {
                FntGeo::Place(&pen, entry->profile, sp, false);
                newWidth = FntGeo::Advance(&pen, entry->profile, sp);
            } else {
                FntGeo::Place(&pen, entry->profile, 0, prevPlainOrStart);
                newWidth = FntGeo::Advance(&pen, entry->profile, profiled ? sp : (flags & GR_FONT_BOLD));
            }
            prevPlainOrStart = profiled;
        } else {
            // A character the font lacks advances the pen like a space.
            newWidth = FntGeo::Skip(&pen, m_spaceWidth) + m_spaceWidth;
            prevPlainOrStart = true;
        }
        // Tested before width and count are updated, so the character that does not fit is in
        // neither.
        if (newWidth > limit)
            break;
        width = newWidth;
        ++count;
    }
    if (chars)
        *chars = count;
    return width;
}

// ---------------------------------------------------------------------------
// Public calls

HGrFont GrFontCreate(bool autoLevels, const u32 metrics[2]) {
    ASSERTMSG(PropIsInteractive(), "PropIsInteractive()");
    // Automatic levels set every style bit, so UpdateMetrics derives all it can instead of leaving
    // values as they were.
    auto* font = new CIGrFont(autoLevels ? 0xFFFFFFFF : FONT_STYLE_FIXED_LEVELS, metrics);
    return HandleCreate(font, "HGrFont", GR_KEY_FONT, nullptr, nullptr);
}

HGrFont GrFontCreateDefault() {
    ASSERTMSG(PropIsInteractive(), "PropIsInteractive()");
    const u32 metrics[2] = {18, 21};
    auto* font = new CIGrFont(FONT_STYLE_FIXED_LEVELS, metrics);
    font->AddMemoryRange(FNT_DEFAULT_FIRST_CHAR, g_fntDefaultRange, g_fntDefaultRangeBytes);
    return HandleCreate(font, "HGrFont", GR_KEY_FONT, nullptr, nullptr);
}

void GrFontAddRange(HGrFont font, u16 firstChar, u16 termChar, const wchar* fileName) {
    FontOf(font)->AddFileRange(firstChar, termChar, fileName);
}

u32* GrFontGetMetrics(u32 out[2], HGrFont font) {
    const CIGrFont* ptr = FontOf(font);
    out[0] = ptr->m_maxGlyphWidth;
    out[1] = ptr->m_cellHeight;
    return out;
}

void GrFontMeasureText(HGrFont font, const wchar* text, u32 length, float maxWidth, float height, u32 flags,
                       u32* chars, float* width) {
    CIGrFont* ptr = static_cast<CIGrFont*>(HandleGetObject(font, GR_KEY_FONT));
    ASSERTMSG(ptr, "fontPtr");
    ASSERTMSG(text, "text");
    ASSERTMSG(height > 0, "height > 0");
    ASSERTMSG(chars || width, "chars || width");
    // Converts output units to font pixels, with height / 2 rounding to nearest: cell height 21,
    // height 10.5 and maxWidth 50 give 100.5, cut to 100. The test written as !(pixels > 0) below
    // also sends NaN to 0.
    const float pixels = ((float)ptr->m_cellHeight * maxWidth + height / 2) / height;
    // Saturates: negative widths fit nothing, huge ones everything.
    const u32 limit = !(pixels > 0) ? 0 : pixels >= 4294967296.0f ? 0xFFFFFFFF : (u32)pixels;
    u32 fit = 0;
    const u32 measured = ptr->Measure(text, text + length, limit, flags & 0xFF, &fit);
    if (chars)
        *chars = fit;
    if (width)
        *width = (float)measured * height / (float)ptr->m_cellHeight;
}

HGrModel GrFontBuildModel(HGrFont font, const wchar* text, u32 length, float height, const float origin[3],
                          const float clip[4], const u32* argbColor, u32 flags) {
    CIGrFont* ptr = static_cast<CIGrFont*>(HandleGetObject(font, GR_KEY_FONT));
    ASSERTMSG(ptr, "fontPtr");
    ASSERTMSG(text, "text");
    ASSERTMSG(height > 0, "height > 0");
    ASSERTMSG(PropIsInteractive(), "PropIsInteractive()");
    IGrFontCountBuild();
    CIGrModel* model = IGrFontBuildModel(ptr, text, text + length, height, origin, clip, *argbColor, flags);
    HGrModel handle = IGrModelMakeHandle(model);
    // The local reference is given up only once the handle has been made from the model.
    IGrModelRelease(model);
    return handle;
}

void GrFontPurgeRanges() {
    const u32 now = IGrFontFrameTime();
    for (CIGrFont* font = Fonts().Head(); font; font = Fonts().Next(font)) {
        for (u32 i = 0; i < font->m_ranges.Count(); ++i) {
            FntRange* range = font->m_ranges[i];
            // The signed difference survives a wrap of the clock: 0x100 - 0xFFFFFF00 is 512.
            // Built-in ranges are skipped, as they have no file to be read from again.
            if (range->state != FNT_RANGE_LOADED || (i32)(now - range->lastUse) <= (i32)FNT_RANGE_PURGE_MS)
                continue;
            // The entries hold offsets into the bytes freed next, so both go together. Levels
            // derived from them stay in force until a later load sets m_dirty.
            range->hash.Clear();
            range->fileData.Clear();
            range->data = nullptr;
            range->bytes = 0;
            range->state = FNT_RANGE_PURGED;
        }
    }
}
