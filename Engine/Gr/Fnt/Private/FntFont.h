// Fonts: glyph ranges loaded on demand, the levels and spacing derived from
// their coverage, measuring, and the rasterisation of text-model bands.
#pragma once

#include "Engine/Gr/Fnt/Private/FntInt.h"
#include "Engine/Gr/Fnt/Private/FntText.h"
#include "Engine/Gr/Gr.h"

constexpr u32 GR_KEY_FONT = HANDLE_KEY('g', 'r', 'f', 'o');

enum : u32 {
    // Range states.
    FNT_RANGE_LOADED = 0,
    FNT_RANGE_FAILED = 1,
    FNT_RANGE_NOT_LOADED = 2,
    FNT_RANGE_BUILT_IN = 3,
    FNT_RANGE_PURGED = 4,

    // Style flags: which levels come from the glyphs' coverage, and whether
    // spacing and space width follow from the cell height.
    FONT_STYLE_LEVEL0 = 0x1,
    FONT_STYLE_LEVEL1 = 0x2,
    FONT_STYLE_LEVEL2 = 0x4,
    FONT_STYLE_LEVEL3 = 0x8,
    FONT_STYLE_LEVELS = 0xF,
    FONT_STYLE_SPACING = 0x10,
    FONT_STYLE_SPACE_WIDTH = 0x20,
    FONT_STYLE_FIXED_LEVELS = FONT_STYLE_SPACING | FONT_STYLE_SPACE_WIDTH,

    // A file range unused this long is dropped.
    FNT_RANGE_PURGE_MS = 300000,
    FNT_DEFAULT_FIRST_CHAR = 33,
};

struct FntRange {
    u32 state = FNT_RANGE_NOT_LOADED;
    TGrowArray<wchar> fileName;  // with its terminator
    u16 firstChar = 0;
    u16 termChar = 0;  // exclusive
    u32 lastUse = 0;
    TGrowArray<u8> fileData;       // a file range's bytes
    const u8* data = nullptr;      // the glyph records: fileData or built-in bytes
    u32 bytes = 0;
    FntHash hash;

    bool Covers(wchar c) const { return firstChar <= c && c < termChar; }
};

class CIGrFont : public CHandleObject {
public:
    CIGrFont(u32 styleFlags, const u32 metrics[2]);
    ~CIGrFont() override;

    // The glyph of c, or null (space, no range, no record); metrics are
    // current when it returns.
    const FntGlyphEntry* FindGlyph(wchar c);
    void LoadRange(FntRange* range);
    // A file range's bytes, checked, copied and hashed; false (the range
    // failed, logged) when they are no valid range.
    bool TakeRangeData(FntRange* range, const u8* data, u32 bytes);
    void AddFileRange(u16 firstChar, u16 termChar, const wchar* fileName);
    void AddMemoryRange(u16 firstChar, const u8* data, u32 bytes);
    void UpdateMetrics();
    // Pixels of the text up to end (or a 0) that fit in limit; chars (may be
    // null) gets how many characters that is.
    u32 Measure(const wchar* text, const wchar* end, u32 limit, u32 flags, u32* chars);
    const u8* GlyphData(const FntGlyphEntry& entry) const { return m_ranges[entry.rangeIndex]->data; }
    // Spacing between profiled glyphs for these text flags.
    u32 Spacing(u32 flags) const { return m_spacing + (flags & GR_FONT_BOLD); }
    void FreeRanges();

    u32 m_dirty = 1;
    u32 m_serial;
    FntRange* m_current = nullptr;
    FntRange* m_previous = nullptr;
    u32 m_maxGlyphWidth;
    u32 m_cellHeight;
    u32 m_styleFlags;
    u8 m_levels[4] = {0, 255, 255, 255};
    u32 m_spacing = 0;
    u32 m_spaceWidth = 0;
    u8 m_profileThreshold = 0;
    TGrowArray<FntRange*> m_ranges{4};
    TLink<CIGrFont> m_link;
};

// Band i of the model text into band's buffer; text and penX carry where the
// next band restarts. False when there is no band i.
bool IGrFontRasterizeBand(CIGrFont* font, CIGrFontBand* band, u32 index, const wchar** text, const wchar* end,
                          u32* penX, u32 flags, u32* minTop, u32* maxBottom);
class CIGrModel;
CIGrModel* IGrFontBuildModel(CIGrFont* font, const wchar* text, const wchar* end, float height,
                             const float origin[3], const float clip[4], u32 color, u32 flags);
// The time of the last frame update (ms) and the build calls of this frame.
u32 IGrFontFrameTime();
void IGrFontCountBuild();
