// Inverse palettes for conversions into P 8: the near palette entry of every
// RGB 565 colour, found among the candidates of a coarse grid over the colour
// cube instead of a search over the whole palette.
#include "Engine/Gr/Img/Img.h"
#include "Engine/Gr/Img/Private/ImgPrivate.h"

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"

namespace {

// NODE_COUNT is the worst case. An entry joins at most two cells per channel, 8 in all, and each
// empty cell receives at most one more: 256 * 8 + 3375 = 5423, which still fits the i16 links. The
// inverse has one byte for each of the 65536 colours and a last one for the transparent index.
enum : u32 {
    PAL_ENTRIES = 256,
    PAL_INVERSE_BYTES = 65537,
    PAL_TRANSPARENT = 65536,
    GRID_CELLS = 15,
    GRID_COUNT = GRID_CELLS * GRID_CELLS * GRID_CELLS,
    NODE_COUNT = PAL_ENTRIES * 8 + GRID_COUNT,
    OPAQUE_ALPHA = 128,
};

const i16 NODE_NONE = -1;

struct PalNode {
    u8 entry;
    i16 next;
};

// Scratch data for one build. Each cell heads a linked list through nodes, and square[a][b] holds
// (a - b) squared, so that a distance is three lookups and two additions.
struct PalWork {
    i16 head[GRID_COUNT];
    PalNode nodes[NODE_COUNT];
    u32 used;
    u32 square[256][256];
    u8 channel[PAL_ENTRIES][3];  // red, green, blue
};

inline bool IsOpaque(u32 argb) {
    return (argb >> 24) >= OPAQUE_ALPHA;
}

inline u32 CellIndex(u32 r, u32 g, u32 b) {
    return (r * GRID_CELLS + g) * GRID_CELLS + b;
}

// Neither the heads nor used can be relied on before this runs, so it has to come before any
// insertion.
void ImgPalGridInit(PalWork* w, const u32* palette) {
    for (u32 i = 0; i < GRID_COUNT; ++i)
        w->head[i] = NODE_NONE;
    w->used = 0;
    for (u32 i = 0; i < PAL_ENTRIES; ++i) {
        w->channel[i][0] = (u8)(palette[i] >> 16);
        w->channel[i][1] = (u8)(palette[i] >> 8);
        w->channel[i][2] = (u8)palette[i];
    }
}

void ImgPalSquareTableInit(PalWork* w) {
    for (i32 a = 0; a < 256; ++a) {
        for (i32 b = 0; b < 256; ++b)
            w->square[a][b] = (u32)((a - b) * (a - b));
    }
}

void PushFront(PalWork* w, u32 cell, u32 entry) {
    ASSERT(w->used < NODE_COUNT);
    PalNode& node = w->nodes[w->used];
    node.entry = (u8)entry;
    node.next = w->head[cell];
    w->head[cell] = (i16)w->used++;
}

// The cells of one channel that an entry value belongs to: v/16 - 1 and v/16,
// limited to the grid.
inline void EntryCells(u32 v, u32* first, u32* last) {
    // Value 100 gives cells 5 and 6, value 5 only cell 0 and value 250 only cell 14. Cell k
    // therefore collects the values 16k to 16k + 31, overlapping its neighbours by half.
    const u32 k = v / 16;
    *first = k ? k - 1 : 0;
    *last = k < GRID_CELLS - 1 ? k : GRID_CELLS - 1;
}

// Only opaque entries become candidates, so a colour never maps to a translucent one while any
// opaque entry exists.
void ImgPalGridInsert(PalWork* w, const u32* palette) {
    for (u32 i = 0; i < PAL_ENTRIES; ++i) {
        if (!IsOpaque(palette[i]))
            continue;
        u32 r0, r1, g0, g1, b0, b1;
        EntryCells(w->channel[i][0], &r0, &r1);
        EntryCells(w->channel[i][1], &g0, &g1);
        EntryCells(w->channel[i][2], &b0, &b1);
        for (u32 r = r0; r <= r1; ++r) {
            for (u32 g = g0; g <= g1; ++g) {
                for (u32 b = b0; b <= b1; ++b)
                    PushFront(w, CellIndex(r, g, b), i);
            }
        }
    }
}

void ImgPalGridFillEmpty(PalWork* w, const u32* palette) {
    for (u32 r = 0; r < GRID_CELLS; ++r) {
        for (u32 g = 0; g < GRID_CELLS; ++g) {
            for (u32 b = 0; b < GRID_CELLS; ++b) {
                const u32 cell = CellIndex(r, g, b);
                if (w->head[cell] != NODE_NONE)
                    continue;
                // The middle of the cell's range, at most 240 and so within the square table.
                const u32 cr = 16 * r + 16, cg = 16 * g + 16, cb = 16 * b + 16;
                u32 best = PAL_ENTRIES, bestD = 0;
                for (u32 i = 0; i < PAL_ENTRIES; ++i) {
                    if (!IsOpaque(palette[i]))
                        continue;
                    const u32 d = w->square[cr][w->channel[i][0]] + w->square[cg][w->channel[i][1]] +
                                  w->square[cb][w->channel[i][2]];
                    if (best == PAL_ENTRIES || d <= bestD) {  // the higher index wins ties
                        best = i;
                        bestD = d;
                    }
                }
                // If no entry is opaque, best keeps its start value and the cell stays empty.
                if (best < PAL_ENTRIES)
                    PushFront(w, cell, best);
            }
        }
    }
}

// Cell k serves the values 16k + 8 to 16k + 23, the middle of the range it collects. Opaque
// entries within 8 of the colour in all channels are thus always among its candidates: for 100 the
// cell is 5, holding 80 to 111. Values near 0 and 255 are limited to the outer cells.
inline u32 LookupCell(u32 a) {
    const i32 k = ((i32)a - 8) >> 4;  // floor((a - 8) / 16)
    return k < 0 ? 0 : k > (i32)GRID_CELLS - 1 ? GRID_CELLS - 1 : (u32)k;
}

void ImgPalGridLookup(const PalWork* w, u8* inverse, u32 transparent) {
    for (u32 c = 0; c < 65536; ++c) {
        const u32 r = ImgPrec(IMG_PREC_UP_8_5, c >> 11);
        const u32 g = ImgPrec(IMG_PREC_UP_8_6, (c >> 5) & 63);
        const u32 b = ImgPrec(IMG_PREC_UP_8_5, c & 31);
        const u32* sr = w->square[r];
        const u32* sg = w->square[g];
        const u32* sb = w->square[b];
        u32 best = transparent, bestD = 0xFFFFFFFFu;
        bool found = false;
        // Searches one list only, so the result is the nearest candidate of that cell, not
        // necessarily of the whole palette. The index comparison is needed because lists are built
        // by pushing to the front and run from high entries to low.
        for (i16 n = w->head[CellIndex(LookupCell(r), LookupCell(g), LookupCell(b))]; n != NODE_NONE;
             n = w->nodes[n].next) {
            const u32 e = w->nodes[n].entry;
            const u32 d = sr[w->channel[e][0]] + sg[w->channel[e][1]] + sb[w->channel[e][2]];
            if (!found || d < bestD || (d == bestD && e < best)) {  // the lower index wins ties
                found = true;
                best = e;
                bestD = d;
            }
        }
        inverse[c] = (u8)best;
    }
}

}  // namespace

// Expects 256 entries and returns a table that the caller releases with ImgPalFreeInverse. The
// order of the steps matters: filling empty cells uses the square table and must follow the
// insertion, and the lookup needs the finished lists.
u8* ImgPalBuildInverse(const u32* palette) {
    ASSERT(palette);
    u8* inverse = (u8*)MEMALLOC(PAL_INVERSE_BYTES, 0);
    PalWork* w = (PalWork*)MEMALLOC(sizeof(PalWork), 0);
    ImgPalGridInit(w, palette);
    ImgPalSquareTableInit(w);
    ImgPalGridInsert(w, palette);
    ImgPalGridFillEmpty(w, palette);

    // The entry with the lowest alpha; the strict comparison keeps the first of several equals, so
    // a fully opaque palette gives index 0.
    u32 transparent = 0;
    for (u32 i = 1; i < PAL_ENTRIES; ++i) {
        if ((palette[i] >> 24) < (palette[transparent] >> 24))
            transparent = i;
    }
    // Without any opaque entry the cells stay empty: such colours get the
    // transparent index.
    ImgPalGridLookup(w, inverse, transparent);
    inverse[PAL_TRANSPARENT] = (u8)transparent;
    MemFree(w);
    return inverse;
}

void ImgPalFreeInverse(u8* inverse) {
    ASSERT(inverse);
    MemFree(inverse);
}

// Any alpha other than 255 counts, a stricter test than the threshold of 128 that decides which
// entries can be matched.
u32 ImgPalHasAlpha(const u32* palette) {
    for (u32 i = 0; i < PAL_ENTRIES; ++i) {
        if ((palette[i] >> 24) != 255)
            return 1;
    }
    return 0;
}
