// The frame fonts: the table of font variants per font set and size level,
// the choice of the level from the UI scale, and the cache of opened fonts.
#include <cmath>

#include "Engine/Gr/Gr.h"
#include "FrTextLocal.h"

namespace {

constexpr u32 LEVEL_GROWTH = 16;
constexpr u32 VARIANT_GROWTH = 9;
constexpr u32 BUILT_IN_HEIGHT = 14;
// Each level past the last defined one makes text this much larger.
constexpr float OVERFLOW_STEP = 0.15f;
// Below level 0 each level makes the UI this much smaller.
constexpr float UNDERFLOW_STEP = 0.1f;

using VariantArray = TGrowArray<FontData>;
using LevelArray = TGrowArray<VariantArray>;

// One opened font per variant index. A null font marks a slot not opened yet; otherwise the entry
// owns one handle, which FrameFlushFonts closes.
struct FontCacheEntry {
    HGrFont font;
    u32 flags;
    u32 height;    // pixels, after the overflow scale
    float offset;  // pixels, after the overflow scale
};

// Indexed by font set, then level, then variant. Defining a high index leaves empty arrays or
// zero-height variants below it, so readers check counts and heights first.
TGrowArray<LevelArray> s_fontData;
TGrowArray<wchar> s_fontNames;
// Runs parallel to the names: file i of a variant uses the range at rangeIndex + i.
TGrowArray<FrameFontRange> s_fontRanges;
// The index is the variant alone, without set or level, so a change of either must flush the cache
// or old sizes would still be served.
TGrowArray<FontCacheEntry> s_fontCache;

i32 s_fontSet;
i32 s_autoLevel;
i32 s_levelOffset;  // the player's UI size
i32 s_extraLevel;   // the text level

// Grows each array just far enough to hold the slot. The pointer lasts only until the tables grow
// again, so the caller fills the slot at once.
FontData* DefineSlot(u32 fontSet, u32 level, u32 variant) {
    if (s_fontData.Count() <= fontSet)
        s_fontData.SetCount(fontSet + 1);
    LevelArray& levels = s_fontData[fontSet];
    levels.SetChunk(LEVEL_GROWTH);
    if (levels.Count() <= level)
        levels.SetCount(level + 1);
    VariantArray& variants = levels[level];
    variants.SetChunk(VARIANT_GROWTH);
    if (variants.Count() <= variant)
        variants.SetCount(variant + 1);
    return &variants[variant];
}

// The name of file i of the variant in the name pool.
const wchar* FileName(const FontData& data, u32 file) {
    const wchar* name = s_fontNames.Ptr() + data.fileNameOffset;
    for (; file; --file)
        name += StrLen(name) + 1;
    return name;
}

HGrFont OpenFont(const FontData& data) {
    if (!data.fileCount)
        return GrFontCreateDefault();
    const u32 extents[2] = {data.width, data.height};
    HGrFont font = GrFontCreate(false, extents);
    for (u32 i = 0; i < data.fileCount; ++i) {
        const wchar* name = FileName(data, i);
        // An empty name adds no range, but i still advances, which keeps names and ranges in step.
        if (!*name)
            continue;
        const FrameFontRange& range = s_fontRanges[data.rangeIndex + i];
        // The font module takes an exclusive end in 16 bits: a range up to
        // U+FFFF ends at U+FFFE, losing only that noncharacter.
        const u16 term = range.last >= 0xFFFF ? (u16)0xFFFF : (u16)(range.last + 1);
        GrFontAddRange(font, (u16)range.first, term, name);
    }
    return font;
}

// Opens the cache entry of variant n (grown to hold it) on a miss.
void OpenVariant(u32 n) {
    float overflowScale;
    const VariantArray* variants =
        FrameGetFontLevel(s_fontSet, s_autoLevel + s_levelOffset + s_extraLevel, &overflowScale);
    u32 m = 0;
    bool opened = false;
    if (!variants) {
        if (!s_fontCache[0].font) {
            s_fontCache[0] = {GrFontCreateDefault(), 0, BUILT_IN_HEIGHT, 0};
            opened = true;
        }
    } else {
        // A variant past the end takes the last one, and one without a height steps down to the
        // nearest lower one that has it. With 3 variants and n = 5, m starts at 2 and moves to 1
        // if variant 2 has no height. As m ends no higher than n, the cache grown for n also holds
        // m.
        const u32 count = variants->Count();
        m = n < count ? n : count - 1;
        while (count && m && !(*variants)[m].height)
            --m;
        ASSERTMSG(count && (*variants)[m].height != 0, "(*fontDataArray)[fontDataIndex].height != 0");
        FontCacheEntry& entry = s_fontCache[m];
        if (!entry.font) {
            const FontData& data = (*variants)[m];
            entry.font = OpenFont(data);
            if (data.fileCount) {
                // With files, the line height comes from the opened font's metrics, not from the
                // requested height.
                u32 metrics[2];
                entry.height = GrFontGetMetrics(metrics, entry.font)[1];
            } else {
                entry.height = data.height;
            }
            entry.flags = data.flags;
            entry.offset = (float)data.baselineOffset;
            opened = true;
        }
    }
    // Scaled once, when opened: a later variant served by the same entry
    // must not scale it again.
    FontCacheEntry& chosen = s_fontCache[m];
    // The height is truncated: 15 at 1.15 gives 17.25, stored as 17. The offset keeps its
    // fraction.
    if (opened) {
        chosen.height = (u32)((float)chosen.height * overflowScale);
        chosen.offset = chosen.offset * overflowScale;
    }
    // The fallback fills slot n with a duplicated handle; sharing one handle would make the flush
    // close it twice.
    if (m != n) {
        FontCacheEntry& entry = s_fontCache[n];
        entry = chosen;
        entry.font = HandleDuplicate(chosen.font);
    }
}

}  // namespace

void FrameDefineFont(u32 fontSet, u32 level, u32 variant, u32 flags, const u32 extents[2], u32 fileCount,
                     const wchar* const* fileNames, const FrameFontRange* charRanges, i32 baselineOffset) {
    ASSERTMSG(extents, "extents");
    ASSERTMSG(extents[1], "extents.y");
    ASSERTMSG(!fileCount || fileNames, "!fileCount || filenames");
    ASSERTMSG(!fileCount || charRanges, "!fileCount || charRange");
    FontData* data = DefineSlot(fontSet, level, variant);
    ASSERTMSG(data->fileCount == 0, "data->fileCount == 0");
    *data = {flags, extents[0], extents[1], fileCount, s_fontNames.Count(), s_fontRanges.Count(), baselineOffset};
    // The offsets were taken from the counts before this loop, so they point at the first entries
    // added here. A null name is stored as an empty string to keep its place.
    for (u32 i = 0; i < fileCount; ++i) {
        const wchar* name = fileNames[i] ? fileNames[i] : u"";
        s_fontNames.Append(name, StrLen(name) + 1);
        s_fontRanges.Add(charRanges[i]);
    }
}

// Falls back to set 0 for an unknown or empty set and returns null when that has no levels either.
// The scale is written on every path.
const TGrowArray<FontData>* FrameGetFontLevel(i32 fontSet, i32 level, float* overflowScale) {
    *overflowScale = 1;
    if (!s_fontData.Count())
        return nullptr;
    if (fontSet < 0 || (u32)fontSet >= s_fontData.Count() || !s_fontData[(u32)fontSet].Count())
        fontSet = 0;
    const LevelArray& levels = s_fontData[(u32)fontSet];
    if (!levels.Count())
        return nullptr;
    if (level < 0)
        level = 0;
    const i32 last = (i32)levels.Count() - 1;
    // With 4 levels the last is 3, so a request for 6 returns level 3 with a scale of 1 + 0.15 * 3
    // = 1.45.
    if (level > last) {
        *overflowScale = 1 + OVERFLOW_STEP * (float)(level - last);
        level = last;
    }
    return &levels[(u32)level];
}

// Opens the variant on first use, then serves it from the cache. A null output pointer skips that
// value.
void FrameGetFont(u32 variant, HGrFont* font, float* height, u32* flags, float* baselineOffset) {
    if (s_fontCache.Count() <= variant)
        s_fontCache.SetCount(variant + 1);
    if (!s_fontCache[variant].font)
        OpenVariant(variant);
    const FontCacheEntry& entry = s_fontCache[variant];
    const float pixel = FrameGetPixelSize();
    if (font)
        *font = HandleDuplicate(entry.font);
    if (height)
        *height = (float)entry.height * pixel;
    if (flags)
        *flags = entry.flags;
    // The offset is snapped to a multiple of the pixel size: 1.3 at 0.5 becomes round(2.6) * 0.5 =
    // 1.5.
    if (baselineOffset)
        *baselineOffset = MathRoundF(entry.offset / pixel) * pixel;
}

// Compares the current level with level 0 of set 0. The text level is left out: it changes the
// fonts but not this scale.
float FrameGetFontScale() {
    const i32 level = s_autoLevel + s_levelOffset;
    // At -9 the scale is still 0.1; at -10 it would reach zero.
    ASSERTMSG(level > -10, "scale > -10");
    if (level < 0)
        return 1 + UNDERFLOW_STEP * (float)level;
    float unused;
    float overflowScale;
    const VariantArray* base = FrameGetFontLevel(0, 0, &unused);
    const VariantArray* current = FrameGetFontLevel(s_fontSet, level, &overflowScale);
    // A level without its variant 0 has no height to compare.
    if (base != current && base && base->Count() && (*base)[0].height && current->Count() &&
        (*current)[0].height)
        return std::trunc((float)(*current)[0].height * overflowScale) / (float)(*base)[0].height;
    return overflowScale;
}

// Picks the level of set 0 whose height ratio to level 0 lies closest to uiScale, whichever set is
// in use.
void FrameSetFontAutoScale(float uiScale) {
    float unused;
    const VariantArray* first = FrameGetFontLevel(0, 0, &unused);
    if (!first) {
        s_autoLevel = 0;
        return;
    }
    i32 best = 0;
    // Without a height at level 0 there is no ratio to compare: level 0.
    if (first->Count() && (*first)[0].height) {
        const float baseHeight = (float)(*first)[0].height;
        const LevelArray& levels = s_fontData[0];
        // Level 0 has ratio 1 and is the starting candidate; on a tie the lower level stays.
        float bestDistance = std::fabs(1 - uiScale);
        for (u32 level = 1; level < levels.Count(); ++level) {
            const VariantArray& variants = levels[level];
            if (!variants.Count() || !variants[0].height)
                continue;
            const float ratio = (float)variants[0].height / baseHeight;
            const float distance = std::fabs(ratio - uiScale);
            if (distance < bestDistance) {
                best = (i32)level;
                bestDistance = distance;
            }
            // Stopping here relies on heights rising with the level. With heights 12, 15 and 18
            // and uiScale 1.3, level 1 is off by 0.05 and level 2 by 0.2, so level 1 stays.
            if (ratio > uiScale)
                break;
        }
    }
    if (best != s_autoLevel) {
        s_autoLevel = best;
        FrameFlushFonts();
    }
}

// The index is stored unchecked, since FrameGetFontLevel maps an unknown set to 0.
void FrameSetFontSet(i32 fontSet) {
    s_fontSet = fontSet;
    FrameFlushFonts();
}

void FrameSetFontLevelOffset(i32 offset) {
    s_levelOffset = offset;
    FrameFlushFonts();
}

void FrameSetFontExtraLevel(i32 offset) {
    if (offset == s_extraLevel)
        return;
    s_extraLevel = offset;
    FrameFlushFonts();
}

// Fonts given out by FrameGetFont are duplicated handles, so their holders keep them. The emptied
// cache is refilled on demand.
void FrameFlushFonts() {
    for (FontCacheEntry& entry : s_fontCache) {
        if (entry.font)
            HandleClose(entry.font);
    }
    s_fontCache.Clear();
}

// Names and ranges go together with the table, whose entries hold offsets into both.
void FrameFontsClear() {
    FrameFlushFonts();
    s_fontData.Clear();
    s_fontNames.Clear();
    s_fontRanges.Clear();
    s_fontSet = 0;
    s_autoLevel = 0;
    s_levelOffset = 0;
    s_extraLevel = 0;
}
