// Glyph geometry: shape profiles, drawing a glyph into coverage, and the pen
// that sets glyphs with optical spacing.
#include "Engine/Gr/Fnt/Private/FntInt.h"

namespace {

constexpr u32 QUARTERS = 4;

// Calls paint(row, column, count, value) for every run of equal pixels of
// the glyph within one row, top row first, until paint returns false.
template <class Paint>
void ForEachRowRun(FntRle* rle, Paint&& paint) {
    // A span can cross row ends, so it is cut there: with width 10, a span of 5 at pixel 8 gives 2
    // pixels at column 8 and 3 at column 0 of the next row.
    const u32 width = rle->Width();
    u32 pos = 0;
    u8 value;
    u32 count;
    while (rle->ReadSpan(&value, &count)) {
        while (count) {
            const u32 column = pos % width;
            const u32 run = FntMin(count, width - column);
            if (!paint(pos / width, column, run, value))
                return;
            pos += run;
            count -= run;
        }
    }
}

}  // namespace

namespace FntGeo {

void ComputeProfile(FntGlyphEntry* entry, const u8* data, u32 cellHeight, u8 threshold, bool real) {
    FntProfile& profile = entry->profile;
    FntRle rle;
    rle.Begin(data + entry->offset);
    // Without a real profile the glyph counts as a box, with left 0 and the full width in every
    // quarter; valid 0 tells Place and Advance so.
    if (!real) {
        for (u32 q = 0; q < QUARTERS; ++q) {
            profile.left[q] = 0;
            profile.width[q] = rle.Width();
        }
        profile.valid = 0;
        return;
    }
    ASSERT(cellHeight);
    u32 minColumn[QUARTERS] = {FNT_PROFILE_NO_INK, FNT_PROFILE_NO_INK, FNT_PROFILE_NO_INK, FNT_PROFILE_NO_INK};
    u32 maxColumn[QUARTERS] = {};
    const u32 top = rle.Top();
    ForEachRowRun(&rle, [&](u32 row, u32 column, u32 run, u8 value) {
        if (value >= threshold) {
            // Quarters divide the cell, not the glyph: with a cell height of 20, cell row 5 falls
            // in quarter 1, and rows from 20 down are clamped into the last.
            const u32 q = FntMin(QUARTERS - 1, 4 * (top + row) / cellHeight);
            minColumn[q] = FntMin(minColumn[q], column);
            maxColumn[q] = FntMax(maxColumn[q], column + run - 1);
        }
        return true;
    });
    for (u32 q = 0; q < QUARTERS; ++q) {
        const bool ink = minColumn[q] != FNT_PROFILE_NO_INK;
        // A quarter without ink keeps FNT_PROFILE_NO_INK as its left, so width must be tested
        // before left is used.
        profile.left[q] = minColumn[q];
        profile.width[q] = ink ? maxColumn[q] - minColumn[q] + 1 : 0;
    }
    profile.valid = 1;
}

ImgDims GlyphSize(const FntGlyphEntry& entry, const u8* data) {
    FntRle rle;
    rle.Begin(data + entry.offset);
    return {rle.Width(), rle.Height()};
}

// clip counts columns from the glyph's left and rows from the cell's top; dest is the pixel at
// (clip.x0, clip.y0).
void DrawGlyph(const FntGlyphEntry& entry, const u8* data, u8* dest, u32 pitch, const ImgRect& clip) {
    FntRle rle;
    rle.Begin(data + entry.offset);
    const u32 top = rle.Top();
    const u32 columnEnd = FntMin(clip.x1, rle.Width());
    const u32 rowBegin = FntMax(clip.y0, top);
    const u32 rowEnd = FntMin(clip.y1, top + rle.Height());
    if (clip.x0 >= columnEnd || rowBegin >= rowEnd)
        return;
    ForEachRowRun(&rle, [&](u32 row, u32 column, u32 run, u8 value) {
        const u32 cellRow = top + row;
        if (cellRow >= rowEnd)
            return false;
        if (!value || cellRow < rowBegin)
            return true;
        const u32 begin = FntMax(column, clip.x0);
        const u32 end = FntMin(column + run, columnEnd);
        u8* line = dest + (u64)(cellRow - clip.y0) * pitch;
        for (u32 x = begin; x < end; ++x) {
            u8& pixel = line[x - clip.x0];
            // Keeping the larger value lets overlapping glyphs share pixels, and is why the buffer
            // must be zeroed before the first glyph.
            pixel = pixel > value ? pixel : value;
        }
        return true;
    });
}

void Clear(FntPen* pen) {
    Reset(pen, 0);
}

void Reset(FntPen* pen, u32 x) {
    pen->x = x;
    for (u32& right : pen->right)
        right = x;
}

u32 Skip(FntPen* pen, u32 advance) {
    u32 furthest = pen->x;
    for (u32 right : pen->right)
        furthest = FntMax(furthest, right);
    Reset(pen, furthest + advance);
    return furthest;
}

u32 Place(FntPen* pen, const FntProfile& profile, u32 spacing, bool prevFlag) {
    // The shortcut reads one edge only, which works because Advance leaves all four equal after a
    // box. With prevFlag set the edges may differ, so a box goes through the loop and clears each
    // of them.
    if (!profile.valid && !prevFlag) {
        pen->x = FntMax(pen->x, pen->right[0]) + spacing;
        return pen->x;
    }
    // Up to the previous ink in every quarter where this glyph has ink...
    u32 extent = 0;
    for (u32 q = 0; q < QUARTERS; ++q) {
        if (!profile.width[q])
            continue;
        const u32 right = pen->right[q];
        const u32 left = profile.left[q];
        pen->x = FntMax(pen->x, right >= left ? right - left : right);
        extent = FntMax(extent, left + profile.width[q]);
    }
    pen->x += spacing;
    // ...but no previous ink may reach more than a third of this glyph into it.
    const u32 third = extent / 3;
    for (u32 right : pen->right) {
        if (right >= third)
            pen->x = FntMax(pen->x, right - third);
    }
    return pen->x;
}

// Call after Place, whose pen->x is taken as the glyph's column 0. Edges lie one past the last ink
// column: x 10, spacing 1, left 2 and width 5 put the edge at 18 or further.
u32 Advance(FntPen* pen, const FntProfile& profile, u32 spacing) {
    pen->x += spacing;
    if (!profile.valid) {
        pen->right[0] = FntMax(pen->right[0] + spacing, pen->x + profile.width[0]);
        for (u32 q = 1; q < QUARTERS; ++q)
            pen->right[q] = pen->right[0];
        return pen->right[0];
    }
    u32 furthest = pen->x;
    for (u32 q = 0; q < QUARTERS; ++q) {
        const u32 ink = profile.width[q] ? profile.left[q] + profile.width[q] : 0;
        pen->right[q] = FntMax(pen->right[q] + spacing, pen->x + ink);
        furthest = FntMax(furthest, pen->right[q]);
    }
    return furthest;
}

}  // namespace FntGeo
