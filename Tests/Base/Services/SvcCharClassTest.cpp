/*
 * Tests the character tables: the range a character falls in, whether it is a letter, case
 * mapping, and the flag byte of each ideograph from 0x4E00 to 0x9FA5. Single characters pin the
 * edges of the ranges, and totals over the whole ideograph block catch table errors that the
 * samples miss.
 */
#include <gtest/gtest.h>

#include "Base/Services/Services.h"

TEST(SvcCharClass, RangesAndLetters) {
    // Range -1 means the character is in no range. The letter flag is separate from the range: '['
    // shares range 1 with 'A' but is no letter, while 0x00D7 and 0x00F7 count as letters here.
    struct Case {
        wchar ch;
        int range;
        bool letter;
    } cases[] = {
        {0x0000, 0, false},  {0x001F, 0, false},  {0x0020, 1, false}, {'A', 1, true},     {'z', 1, true},
        {'[', 1, false},     {0x007F, -1, false}, {0x00A0, -1, false}, {0x00A1, 2, false}, {0x00C0, 2, true},
        {0x00D7, 2, true},   {0x00F7, 2, true},   {0x017F, 2, true},   {0x0180, -1, false}, {0x0390, -1, false},
        {0x0391, 3, true},   {0x045F, 3, true},   {0x3131, 10, true},  {0x4E00, 11, true},  {0x9FA5, 11, true},
        {0x9FA6, -1, false}, {0xAC00, 12, true},  {0xD7A3, 12, true},  {0xFF01, 14, false}, {0xFF21, 14, true},
        {0xFF64, 14, false}, {0xFF65, 15, false}, {0xFFE6, 16, false}, {0xFFE7, -1, false}, {0xFFFF, -1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CharClassRangeIndex(c.ch), c.range) << std::hex << (unsigned)c.ch;
        EXPECT_EQ(CharClassIsLetter(c.ch), c.letter) << std::hex << (unsigned)c.ch;
    }
}

TEST(SvcCharClass, AsciiCaseOnly) {
    EXPECT_EQ(CharClassToLower('A'), u'a');
    EXPECT_EQ(CharClassToLower('Z'), u'z');
    EXPECT_EQ(CharClassToLower('a'), u'a');
    // Letters outside ASCII come back unchanged, even those that have another case.
    EXPECT_EQ(CharClassToLower(0x00C0), 0x00C0);
    EXPECT_EQ(CharClassToUpper('z'), u'Z');
    EXPECT_EQ(CharClassToUpper('@'), u'@');
    EXPECT_EQ(CharClassToUpper(0x00E0), 0x00E0);
}

TEST(SvcCharClass, IdeographFlags) {
    // One byte per character from 0x4E00 on; 0x55 sets bits 0, 2, 4 and 6, and 0x80 sets bit 7
    // alone.
    const u8 first[] = {0x55, 0x55, 0x80, 0x55, 0x80, 0x80, 0x80, 0x55,
                        0x55, 0x55, 0x55, 0x55, 0x40, 0x55, 0x54, 0x80};
    for (unsigned i = 0; i < arrsize(first); ++i)
        EXPECT_EQ(CharClassIdeographFlags((wchar)(0x4E00 + i)), first[i]) << i;
    // The neighbours on both sides of the block have no flags.
    EXPECT_EQ(CharClassIdeographFlags(0x4DFF), 0);
    EXPECT_EQ(CharClassIdeographFlags(0x9FA6), 0);

    unsigned counts[8] = {};
    for (unsigned ch = 0x4E00; ch <= 0x9FA5; ++ch) {
        const u8 flags = CharClassIdeographFlags((wchar)ch);
        // Exactly one of bits 7 and 6 is set for each ideograph, so their totals below add up to
        // the block: 14139 + 6763 = 20902.
        ASSERT_EQ(((flags & 0x80) != 0) + ((flags & 0x40) != 0), 1) << std::hex << ch;
        for (unsigned bit = 0; bit < 8; ++bit)
            counts[bit] += (flags >> bit) & 1;
    }
    EXPECT_EQ(counts[7], 14139u);
    EXPECT_EQ(counts[6], 6763u);
    EXPECT_EQ(counts[0], 4620u);  // KS X 1001
    EXPECT_EQ(counts[1], 2856u);  // KS X 1002
    EXPECT_EQ(counts[2], 2966u);  // JIS X 0208 rows 1 to 47
    EXPECT_EQ(counts[3], 3390u);  // JIS X 0208 rows 48 and up
    EXPECT_EQ(counts[4], 7090u);  // core ideographs in Big5
    EXPECT_EQ(counts[5], 0u);

    // Spot checks that each list is the one its language needs.
    EXPECT_EQ(CharClassIdeographFlags(u'與') & 0x50, 0x10);  // traditional only
    // The mask 0x50 keeps bit 4, the Big5 list, and bit 6.
    EXPECT_EQ(CharClassIdeographFlags(u'与') & 0x50, 0x50);  // in both scripts
    EXPECT_EQ(CharClassIdeographFlags(u'这') & 0x50, 0x40);  // simplified only
    EXPECT_NE(CharClassIdeographFlags(u'仝') & 0x04, 0);     // JIS row 1, level 1 by row
}
