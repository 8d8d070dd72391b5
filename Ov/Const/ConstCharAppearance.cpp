// The character-creation appearance catalogue: how many choices each
// appearance slot offers per chapter, profession and sex, and the lists of
// slots 1, 2 and 7 that run across the chapters.
#include <array>

#include "Base/Os/OsErr.h"
#include "Ov/Const/Const.h"

namespace {

// Converts appearance choices between two numberings: a local index within one chapter, and a
// global position in a list that joins the chapters. The lists are written as short runs and
// expanded into tables while compiling. Going to a chapter reads the table at a position; coming
// back searches it, or for slot 1 uses ready-made indices. A choice that repeats an earlier one
// has no position of its own and maps to the earlier one, so a round trip can end at a different
// chapter and local index.
constexpr u32 APPEARANCE_CHAPTERS = 3;
// Profession 0 has no row, which is why the tables are indexed by profession - 1.
constexpr u32 CREATION_PROFESSIONS = CHAR_PROFESSIONS - 1;  // 1 to 10
// The longest list, slot 2 for sex 1 and profession 4, has 11 + 10 + 11 = 32 entries and fills
// this exactly. A longer one would write past the arrays in Expand, which fails to compile in a
// constant expression.
constexpr u32 SPAN_MAX = 32;

// Counts of slots 0, 1, 2 and 7 by [chapter][sex][profession - 1]; the other
// slots offer nothing.
using Counts = u8[APPEARANCE_CHAPTERS][CHAR_APPEARANCE_SEXES][CREATION_PROFESSIONS];
// A zero means that the profession has no choices in that chapter: 7 and 8 appear only in chapter
// 1, 9 and 10 only in chapter 2. Example: [1][1][5] is 8, for chapter 1, sex 1, profession 6.
constexpr Counts s_countSlot0 = {
    {{9, 11, 10, 11, 12, 11, 0, 0, 0, 0}, {16, 13, 11, 15, 13, 12, 0, 0, 0, 0}},
    {{7, 7, 7, 7, 7, 7, 7, 7, 0, 0}, {7, 7, 7, 7, 7, 8, 7, 7, 0, 0}},
    {{8, 8, 8, 8, 8, 8, 0, 0, 10, 8}, {8, 8, 8, 8, 8, 8, 0, 0, 9, 9}},
};
// Both sexes have equal rows here and in slot 7. The functions of those slots rely on it: they
// take no sex and read the row of sex 0.
constexpr Counts s_countSlot1 = {
    {{8, 7, 5, 11, 8, 10, 0, 0, 0, 0}, {8, 7, 5, 11, 8, 10, 0, 0, 0, 0}},
    {{8, 8, 5, 11, 8, 10, 7, 7, 0, 0}, {8, 8, 5, 11, 8, 10, 7, 7, 0, 0}},
    {{16, 16, 16, 16, 16, 16, 0, 0, 16, 16}, {16, 16, 16, 16, 16, 16, 0, 0, 16, 16}},
};
constexpr Counts s_countSlot2 = {
    {{9, 10, 12, 9, 8, 9, 0, 0, 0, 0}, {10, 10, 10, 11, 10, 9, 0, 0, 0, 0}},
    {{9, 8, 8, 8, 8, 9, 8, 9, 0, 0}, {10, 10, 10, 10, 10, 10, 10, 10, 0, 0}},
    {{9, 9, 10, 10, 9, 9, 0, 0, 11, 12}, {9, 9, 8, 11, 9, 9, 0, 0, 13, 11}},
};
constexpr Counts s_countSlot7 = {
    {{8, 7, 7, 7, 6, 9, 0, 0, 0, 0}, {8, 7, 7, 7, 6, 9, 0, 0, 0, 0}},
    {{7, 7, 6, 6, 6, 6, 6, 7, 0, 0}, {7, 7, 6, 6, 6, 6, 6, 7, 0, 0}},
    {{8, 8, 8, 8, 8, 8, 0, 0, 8, 8}, {8, 8, 8, 8, 8, 8, 0, 0, 8, 8}},
};

// A spanning list as runs of local indices of one chapter, in list order.
struct Run {
    // Both ends are included, so {1, 6, 7} is two choices of chapter 1.
    u8 chapter, first, last;
};
struct Runs {
    // Needed because unused entries of run are zero, and {0, 0, 0} would read as one choice of
    // chapter 0.
    u8 count;
    Run run[5];
};
// chapter[i] and local[i] together describe global position i; entries from total onwards stay
// zero and mean nothing.
struct Span {
    u32 total;
    u8 chapter[SPAN_MAX];
    u8 local[SPAN_MAX];
};

// Appends the runs one after another. For slot 1 and profession 2 this gives 7 + 2 + 2 + 16 = 27
// entries, and chapter 1's local 6 lands at position 9.
constexpr Span Expand(const Runs& runs) {
    Span span{};
    for (u32 r = 0; r < runs.count; ++r) {
        for (u32 local = runs.run[r].first; local <= runs.run[r].last; ++local) {
            span.chapter[span.total] = runs.run[r].chapter;
            span.local[span.total] = (u8)local;
            ++span.total;
        }
    }
    return span;
}

template <std::size_t N>
constexpr std::array<Span, N> ExpandAll(const Runs (&runs)[N]) {
    std::array<Span, N> spans{};
    for (std::size_t i = 0; i < N; ++i)
        spans[i] = Expand(runs[i]);
    return spans;
}

// Professions 1 to 10.
constexpr Runs s_runsSlot1[] = {
    {2, {{0, 0, 7}, {2, 0, 15}}},
    {4, {{0, 0, 6}, {1, 0, 1}, {1, 6, 7}, {2, 0, 15}}},
    {4, {{0, 0, 4}, {1, 0, 1}, {1, 3, 3}, {2, 0, 15}}},
    {3, {{0, 0, 10}, {1, 8, 8}, {2, 0, 15}}},
    {5, {{0, 0, 7}, {1, 0, 0}, {1, 2, 3}, {1, 5, 7}, {2, 0, 15}}},
    {5, {{0, 0, 9}, {1, 0, 0}, {1, 4, 5}, {1, 7, 7}, {2, 0, 15}}},
    {1, {{1, 0, 6}}},
    {1, {{1, 0, 6}}},
    {1, {{2, 0, 15}}},
    {1, {{2, 0, 15}}},
};
// By sex, then professions 1 to 10.
constexpr Runs s_runsSlot2[] = {
    {4, {{0, 0, 8}, {1, 0, 8}, {2, 0, 0}, {2, 2, 8}}},
    {3, {{0, 0, 9}, {1, 0, 7}, {2, 0, 8}}},
    {3, {{0, 0, 11}, {1, 1, 7}, {2, 1, 9}}},
    {3, {{0, 0, 8}, {1, 0, 7}, {2, 0, 9}}},
    {3, {{0, 0, 7}, {1, 0, 7}, {2, 0, 8}}},
    {3, {{0, 0, 8}, {1, 0, 8}, {2, 0, 8}}},
    {1, {{1, 0, 7}}},
    {1, {{1, 0, 8}}},
    {1, {{2, 0, 10}}},
    {1, {{2, 0, 11}}},

    {3, {{0, 0, 9}, {1, 0, 9}, {2, 0, 8}}},
    {3, {{0, 0, 9}, {1, 0, 9}, {2, 0, 8}}},
    {5, {{0, 0, 9}, {1, 0, 5}, {1, 7, 9}, {2, 0, 2}, {2, 4, 7}}},
    {3, {{0, 0, 10}, {1, 0, 9}, {2, 0, 10}}},
    {3, {{0, 0, 9}, {1, 0, 9}, {2, 0, 8}}},
    {3, {{0, 0, 8}, {1, 0, 9}, {2, 0, 8}}},
    {1, {{1, 0, 9}}},
    {1, {{1, 0, 9}}},
    {1, {{2, 0, 12}}},
    {1, {{2, 0, 10}}},
};
// Professions 1 to 10, for both sexes. Local 5 of chapter 1 is left out for professions 1 to 6, as
// is local 7 of chapter 2 for profession 5; ConstCharAppearance7FromChapter answers those itself.
constexpr Runs s_runsSlot7[] = {
    {4, {{0, 0, 7}, {1, 0, 4}, {1, 6, 6}, {2, 0, 7}}},
    {4, {{0, 0, 6}, {1, 0, 4}, {1, 6, 6}, {2, 0, 7}}},
    {3, {{0, 0, 6}, {1, 0, 4}, {2, 0, 7}}},
    {3, {{0, 0, 6}, {1, 0, 4}, {2, 0, 7}}},
    {3, {{0, 0, 5}, {1, 0, 4}, {2, 0, 6}}},
    {3, {{0, 0, 8}, {1, 0, 4}, {2, 0, 7}}},
    {1, {{1, 0, 5}}},
    {1, {{1, 0, 6}}},
    {1, {{2, 0, 7}}},
    {1, {{2, 0, 7}}},
};

constexpr auto s_spanSlot1 = ExpandAll(s_runsSlot1);
constexpr auto s_spanSlot2 = ExpandAll(s_runsSlot2);
constexpr auto s_spanSlot7 = ExpandAll(s_runsSlot7);

// Reads CREATION_PROFESSIONS spans from the pointer, so a table split by sex needs one call for
// each half.
constexpr bool TotalsAre(const Span* spans, const std::array<u32, CREATION_PROFESSIONS>& totals) {
    for (u32 i = 0; i < CREATION_PROFESSIONS; ++i) {
        if (spans[i].total != totals[i])
            return false;
    }
    return true;
}
// The totals are written out by hand as a check on the runs: profession 1 has 8 + 16 = 24. Change
// both together.
static_assert(TotalsAre(s_spanSlot1.data(), {24, 27, 24, 28, 30, 30, 7, 7, 16, 16}));
static_assert(TotalsAre(s_spanSlot2.data(), {26, 27, 28, 27, 25, 27, 8, 9, 11, 12}));
static_assert(TotalsAre(s_spanSlot2.data() + CREATION_PROFESSIONS, {29, 29, 26, 32, 29, 28, 10, 10, 13, 11}));
static_assert(TotalsAre(s_spanSlot7.data(), {22, 21, 20, 20, 18, 22, 6, 7, 8, 8}));

// Slot 1, chapter 1: the global index of each local index, professions 1 to
// 6; a later chapter's choice that repeats an earlier one points at it.
struct Globals {
    // Tells real entries from the zero filling, since 0 is also a valid global index.
    u8 count;
    u8 global[11];
};
// A value below the chapter 0 count points at a chapter 0 choice; the others are new positions and
// must agree with s_runsSlot1. For profession 4, local 0 maps to 3, while local 8 maps to 11, the
// first position after chapter 0's eleven choices.
constexpr Globals s_slot1Chapter1[] = {
    {8, {5, 2, 0, 6, 3, 1, 4, 7}},
    {8, {7, 8, 4, 0, 2, 3, 9, 10}},
    {5, {5, 6, 3, 7, 1}},
    {11, {3, 2, 4, 8, 6, 1, 7, 0, 11, 10, 9}},
    {8, {8, 7, 9, 10, 5, 11, 12, 13}},
    {10, {10, 0, 4, 2, 11, 12, 1, 13, 6, 5}},
};
// Where chapter 2 starts in each list, which is the total less its 16 choices: 27 - 16 = 11 for
// profession 2.
constexpr u32 s_slot1Chapter2Offset[] = {8, 11, 8, 12, 14, 14};

// Repeats of slots 2 and 7 outside their lists.
struct Repeat {
    // The first four fields are the key and global is the answer.
    u8 sex, chapter, profession, local, global;
};
// These choices are gaps in s_runsSlot2. The last two map to 4, which the plain search would lose,
// as it gives 0 for a choice it cannot find.
constexpr Repeat s_slot2Repeats[] = {
    {0, 1, 3, 0, 0}, {0, 2, 1, 1, 0}, {0, 2, 3, 0, 0}, {1, 1, 3, 6, 4}, {1, 2, 3, 3, 4},
};
constexpr u32 SLOT7_REPEATED_LOCAL = 5;  // chapter 1, professions 1 to 6: choice 0 again
// Position 6 is chapter 1's local 0, the first entry after chapter 0's six. The sex field is not
// compared.
constexpr Repeat SLOT7_CHAPTER2_REPEAT = {0, 2, 5, 7, 6};

void CheckProfession(u32 profession) {
    // Zero is refused because profession - 1 would wrap to a huge index.
    ASSERTMSG(profession, "profession");
    ASSERTMSG(profession < CHAR_PROFESSIONS, "profession < CHAR_PROFESSIONS");
}

const Counts* CountsOf(u32 appearance) {
    switch (appearance) {
    case 0:
        return &s_countSlot0;
    case 1:
        return &s_countSlot1;
    case 2:
        return &s_countSlot2;
    case 7:
        return &s_countSlot7;
    default:
        return nullptr;
    }
}

// Indexes without range tests of its own; the callers check profession and sex first.
u32 Count(u32 appearance, u32 chapter, u32 profession, u32 sex) {
    const Counts* counts = CountsOf(appearance);
    return counts ? (*counts)[chapter][sex][profession - 1] : 0;
}

void ToChapter(const Span& span, u32 chapter0Count, u32 global, u32* local, u32* chapter) {
    // Past the list is undefined for the callers; it reads as the first
    // choice rather than past the table.
    if (global >= SPAN_MAX || global >= span.total)
        global = 0;
    // Each list starts with the whole of chapter 0, so position and local index are equal there.
    // For professions 7 to 10 the count is 0 and the table answers at once.
    if (global < chapter0Count) {
        *local = global;
        *chapter = 0;
        return;
    }
    *local = span.local[global];
    *chapter = span.chapter[global];
}

// The list position of (chapter, local); choices the list does not hold
// read as the first.
u32 FromChapter(const Span& span, u32 local, u32 chapter) {
    for (u32 i = 0; i < span.total; ++i) {
        // Both must match, because the same local index occurs in several chapters.
        if (span.chapter[i] == chapter && span.local[i] == local)
            return i;
    }
    return 0;
}

void CheckFromChapter(u32 chapter, u32 profession) {
    ASSERTMSG(chapter < APPEARANCE_CHAPTERS, "chapter < 3");
    CheckProfession(profession);
}

}  // namespace

u32 ConstCharGetAppearanceCount(u32 appearance, u32 chapter, u32 profession, u32 sex) {
    ASSERTMSG(appearance < CONST_CHAR_APPEARANCES, "appearance < CHAR_APPEARANCES");
    ASSERTMSG(chapter < APPEARANCE_CHAPTERS, "chapter < 3");
    CheckProfession(profession);
    ASSERTMSG(sex <= 1, "sex <= 1");
    return Count(appearance, chapter, profession, sex);
}

u32 ConstCharAppearance1Total(u32 profession) {
    CheckProfession(profession);
    return s_spanSlot1[profession - 1].total;
}

u32 ConstCharAppearance2Total(u32 profession, u32 sex) {
    CheckProfession(profession);
    ASSERTMSG(sex <= 1, "sex <= 1");
    // The second half of the table is sex 1: sex 1 and profession 3 read entry 10 + 3 - 1 = 12,
    // whose total is 26.
    return s_spanSlot2[sex * CREATION_PROFESSIONS + profession - 1].total;
}

u32 ConstCharAppearance7Total(u32 profession) {
    CheckProfession(profession);
    return s_spanSlot7[profession - 1].total;
}

void ConstCharAppearance1ToChapter(u32 global, u32 profession, u32* local, u32* chapter) {
    CheckProfession(profession);
    ToChapter(s_spanSlot1[profession - 1], Count(1, 0, profession, 0), global, local, chapter);
}

void ConstCharAppearance2ToChapter(u32 global, u32 profession, u32 sex, u32* local, u32* chapter) {
    CheckProfession(profession);
    ASSERTMSG(sex <= 1, "sex <= 1");
    ToChapter(s_spanSlot2[sex * CREATION_PROFESSIONS + profession - 1], Count(2, 0, profession, sex), global, local,
              chapter);
}

void ConstCharAppearance7ToChapter(u32 global, u32 profession, u32* local, u32* chapter) {
    CheckProfession(profession);
    ToChapter(s_spanSlot7[profession - 1], Count(7, 0, profession, 0), global, local, chapter);
}

u32 ConstCharAppearance1FromChapter(u32 local, u32 chapter, u32 profession) {
    CheckFromChapter(chapter, profession);
    // Chapter 0 opens the list, so its local index already is the global one. It is passed on
    // without a test against the count.
    if (chapter == 0)
        return local;
    if (chapter == 1 && profession <= std::size(s_slot1Chapter1)) {
        const Globals& globals = s_slot1Chapter1[profession - 1];
        return local < globals.count ? globals.global[local] : 0;
    }
    // Profession 4, local 3 gives 3 + 12 = 15.
    if (chapter == 2 && profession <= std::size(s_slot1Chapter2Offset))
        return local + s_slot1Chapter2Offset[profession - 1];
    // Only professions 7 to 10 get this far. Their lists hold a single chapter, so no offset is
    // needed.
    if (chapter == 2 || profession == 7 || profession == 8)
        return local;
    // Chapter 1 with profession 9 or 10, which has no choices, reads as the first.
    return 0;
}

u32 ConstCharAppearance2FromChapter(u32 local, u32 chapter, u32 profession, u32 sex) {
    CheckFromChapter(chapter, profession);
    ASSERTMSG(sex <= 1, "sex <= 1");
    if (chapter == 0)
        return local;
    // Must run before the search, which would answer 0 for these gaps.
    for (const Repeat& repeat : s_slot2Repeats) {
        if (repeat.sex == sex && repeat.chapter == chapter && repeat.profession == profession && repeat.local == local)
            return repeat.global;
    }
    return FromChapter(s_spanSlot2[sex * CREATION_PROFESSIONS + profession - 1], local, chapter);
}

u32 ConstCharAppearance7FromChapter(u32 local, u32 chapter, u32 profession) {
    CheckFromChapter(chapter, profession);
    if (chapter == 0)
        return local;
    // Professions 7 and 8 are excluded because their own lists hold local 5.
    if (chapter == 1 && local == SLOT7_REPEATED_LOCAL && profession <= 6)
        return 0;
    const Repeat& repeat = SLOT7_CHAPTER2_REPEAT;
    if (chapter == repeat.chapter && profession == repeat.profession && local == repeat.local)
        return repeat.global;
    return FromChapter(s_spanSlot7[profession - 1], local, chapter);
}
