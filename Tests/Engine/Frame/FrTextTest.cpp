// Text layout: line breaking of Latin, CJK and mixed text by the kinsoku
// rules, flowed runs, the line capacity, alignment, snapping and the models;
// text styles; the decoding of coded strings for frames.
#include "FrTextFixture.h"

namespace frtest {
namespace {

using Lines = std::vector<std::string>;

// Lines lie 4 units apart here, so 1000 holds about 250 of them and the width alone decides where
// a short text breaks.
constexpr float TALL = 1000;

struct Laid {
    Lines lines;        // drawn text of each line
    u32 consumed = 0;
    std::vector<TextLayoutLine> data;
    float bounds[4] = {};
    float flow[2] = {};
};

// Lays text out at the bottom-left corner in style 0 (font variant 0).
Laid Layout(const std::u16string& text, float width, float height = TALL, u32 layoutFlags = 0,
            const float* flow = nullptr, u32 chars = 0xFFFFFFFF, float x0 = 0) {
    Laid out;
    TGrowArray<TextLayoutLine> lineData;
    // The flags say which of the output pointers are in use. The flow is left out at first, since
    // it is an input as well as an output and would move the first line.
    TextLayoutParams params = {FRAME_TEXT_PARAM_BOUNDS | FRAME_TEXT_PARAM_CHARS | FRAME_TEXT_PARAM_LINEDATA,
                               out.bounds, &out.consumed, &lineData, nullptr};
    // The flow is read as the start position and overwritten with the end position, so the
    // caller's constant array is copied and the layout works on the copy.
    if (flow) {
        out.flow[0] = flow[0];
        out.flow[1] = flow[1];
        params.flags |= FRAME_TEXT_PARAM_FLOW;
        params.flow = out.flow;
    }
    // A negative width puts the right edge left of the left edge, which is how the invalid
    // rectangle case is made.
    const float rect[4] = {x0, 0, x0 + width, height};
    // No model list is passed, so this only measures. A count of 0xFFFFFFFF means up to the
    // terminator.
    FrameLayoutText(nullptr, text.c_str(), chars, rect, layoutFlags, 0, 0, 0, &params, nullptr);
    for (const TextLayoutLine& line : lineData) {
        out.lines.push_back(Narrow(line.start, line.chars));
        out.data.push_back(line);
    }
    return out;
}

// Cuts the expected text at each bar and keeps empty pieces: "ab||cd" gives "ab", "" and "cd". An
// empty string gives one empty line, not zero lines, which the callers have to allow for.
Lines Split(const std::u16string& expected) {
    Lines out;
    std::size_t from = 0;
    for (;;) {
        const std::size_t bar = expected.find(u'|', from);
        // For the last piece bar is npos, and npos - from is still at least as long as the rest,
        // so substr stops at the end of the string.
        out.push_back(Narrow(expected.substr(from, bar - from)));
        if (bar == std::u16string::npos)
            return out;
        from = bar + 1;
    }
}

// Widths: a Latin character is 1 unit, a CJK or full-width one 2.
// U+4E00.. ideographs, U+3002 full stop (no line starts with it), U+300C
// opening corner bracket (no line ends with it), U+FF0C full-width comma.
TEST_F(FrTextTest, LinesBreakAtTheExactPositionsOfTheKinsokuRules) {
    FontDefine(0, 0, 0);
    // consumed counts swallowed spaces and newlines too: "abc def" at width 5 draws 3 + 3
    // characters but consumes 7. For the full stop at width 4, two ideographs would fill the line,
    // but the stop would then start the next one, so the break moves back by one ideograph and the
    // second line is 2 + 2 units. With "ab ( cd" at width 5 the space after the bracket may not
    // break, so the line falls back to the space after "ab".
    struct Case {
        const char* what;
        std::u16string text;
        float width;
        std::u16string lines;  // '|' between lines
        u32 consumed;
        u32 layoutFlags = 0;
        // A line is 2 units high and the next one starts 4 lower, so a height of 6 holds two
        // lines, 4 + 2, and the rest of the text is not consumed.
        float height = TALL;
    } cases[] = {
        {"before the space, which is swallowed", u"abc def", 5, u"abc|def", 7},
        {"all fits", u"abc def", 7, u"abc def", 7},
        {"a word without a break is cut", u"abcdefgh", 5, u"abcde|fgh", 8},
        {"a long word on lines of its own", u"abcdefgh ij", 4, u"abcd|efgh|ij", 11},
        {"one space is swallowed, the others trimmed", u"ab   cd", 4, u"ab|cd", 7},
        {"one space is swallowed, the others kept", u"ab   cd", 3, u"ab| cd", 7},
        {"a newline ends the line", u"ab\ncd", 10, u"ab|cd", 5},
        {"two newlines give an empty line", u"ab\n\ncd", 10, u"ab||cd", 6},
        {"a trailing newline is swallowed", u"ab\n", 10, u"ab", 3},
        {"ideographs break anywhere", u"\x4E00\x4E8C\x4E09\x56DB\x4E94", 6, u"\x4E00\x4E8C\x4E09|\x56DB\x4E94", 5},
        {"no line starts with a full stop", u"\x4E00\x4E8C\x3002\x4E09\x56DB", 4,
         u"\x4E00|\x4E8C\x3002|\x4E09\x56DB", 5},
        {"no line ends with an opening bracket", u"\x4E00\x300C\x4E8C\x4E09", 4,
         u"\x4E00|\x300C\x4E8C|\x4E09", 4},
        {"full-width comma stays with its ideograph", u"\x4E00\x4E8C\xFF0C\x4E09", 4,
         u"\x4E00|\x4E8C\xFF0C|\x4E09", 4},
        {"Latin closing mark after an ideograph", u"\x4E00\x4E8C!", 4, u"\x4E00|\x4E8C!", 3},
        {"Latin then ideographs", u"ab\x4E00\x4E8C", 3, u"ab|\x4E00|\x4E8C", 4},
        {"ideograph then Latin", u"\x4E00" u"ab", 2, u"\x4E00|ab", 3},
        {"a Latin word inside CJK breaks only at its ends", u"\x4E00" u"abc\x4E8C", 4, u"\x4E00|abc|\x4E8C", 5},
        {"a newline after an opening bracket is no break", u"ab (\ncd", 10, u"ab|(|cd", 7},
        {"a space after an opening bracket is no break", u"ab ( cd", 5, u"ab|( cd", 7},
        {"single line: what fits, no wrapping", u"abc def", 5, u"abc d", 5, FRAME_TEXT_SINGLE_LINE},
        {"text past the capacity is left out", u"ab cd ef gh", 2, u"ab|cd", 6, 0, 6},
        {"zero height still holds one line", u"ab cd", 2, u"ab", 3, 0, 0},
        {"an invalid rectangle fits nothing", u"abc", -5, u"", 0},
        {"empty text makes no line", u"", 10, u"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Laid laid = Layout(c.text, c.width, c.height, c.layoutFlags);
        // Empty text makes no line at all, while Split would return one empty line. The invalid
        // rectangle does get that one empty line, with nothing consumed.
        const Lines expected = c.text.empty() ? Lines{} : Split(c.lines);
        EXPECT_EQ(laid.lines, expected);
        EXPECT_EQ(laid.consumed, c.consumed);
        // Every consumed character must belong to a line, swallowed ones included, so that adding
        // up the lines' counts leads back to positions in the text.
        u32 sum = 0;
        for (const TextLayoutLine& line : laid.data)
            sum += line.consumed;
        EXPECT_EQ(sum, c.consumed);
    }
}

TEST_F(FrTextTest, FlowedRunsContinueWhereThePreviousOneEnded) {
    FontDefine(0, 0, 0);
    // The flow is an offset from the top-left corner of the rectangle. Starting at 3 in a width of
    // 10 leaves 7 units: "defgh" fits, "ijk" does not, so it goes one line down and the flow ends
    // at x 3, y -4. The 12-letter word does not fit in 7 units either and is not cut there. It
    // leaves an empty first line, then fills 10 units and 2 more, ending at {2, -8}.
    struct Case {
        const char* what;
        std::u16string text;
        float flowX;
        std::u16string lines;
        float lineX;      // of the first line
        float flowAfter[2];
    } cases[] = {
        {"a run that fits", u"abc", 0, u"abc", 0, {3, 0}},
        {"continues after 3 units", u"defgh ijk", 3, u"defgh|ijk", 3, {3, -4}},
        {"a word that does not fit moves whole", u"abcdefghijkl", 3, u"|abcdefghij|kl", 3, {2, -8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float flow[2] = {c.flowX, 0};
        const Laid laid = Layout(c.text, 10, TALL, 0, flow);
        EXPECT_EQ(laid.lines, Split(c.lines));
        // The checks below index the first line, so an empty result has to stop the test here.
        ASSERT_FALSE(laid.data.empty());
        EXPECT_EQ(laid.data[0].rect[0], c.lineX);
        EXPECT_EQ(laid.flow[0], c.flowAfter[0]);
        EXPECT_EQ(laid.flow[1], c.flowAfter[1]);
    }
    // The flow's y lowers the top edge: the first line sits one line lower.
    const float lower[2] = {0, -4};
    // Without the flow the box would start at 100 - 2 = 98, and the flow takes off 4.
    EXPECT_EQ(Layout(u"ab", 10, 100, 0, lower).data[0].rect[1], 94.0f);
}

TEST_F(FrTextTest, LinesAreAlignedSnappedAndTrimmedOfTrailingSpaces) {
    FontDefine(0, 0, 0);
    // The rectangle is 10 wide and 100 high, and y0 is the lower edge of the box, so an unshifted
    // first line is at 100 - 2 = 98. The rows with two flags show that right wins over centre and
    // bottom wins over vertical centre.
    struct Case {
        u32 flags;
        float x0, y0;  // of the first line's box
    } cases[] = {
        {0, 0, 98},
        {FRAME_TEXT_CENTER, 4, 98},  // 10 / 2 - 3 / 2 = 3.5, rounded away from zero
        {FRAME_TEXT_RIGHT, 7, 98},
        {FRAME_TEXT_RIGHT | FRAME_TEXT_CENTER, 7, 98},
        {FRAME_TEXT_BOTTOM, 0, 4},  // two lines: 4 + 0
        {FRAME_TEXT_VCENTER, 0, 51},  // 50 + (2 x 4 - 2) / 2 - 2
        {FRAME_TEXT_BOTTOM | FRAME_TEXT_VCENTER, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // The two spaces before the newline would show in the position if they counted: right
        // alignment would give 10 - 5 = 5 instead of 7.
        const Laid two = Layout(u"abc  \ncd", 10, 100, c.flags);
        // The extra parentheses keep the commas inside the braces from being taken as separators
        // of macro arguments.
        ASSERT_EQ(two.lines, (Lines{"abc", "cd"}));
        EXPECT_EQ(two.data[0].rect[0], c.x0);
        EXPECT_EQ(two.data[0].rect[1], c.y0);
        // Trailing spaces are not part of the width; the next line is 4 lower.
        EXPECT_EQ(two.data[0].rect[2] - two.data[0].rect[0], 3.0f);
        EXPECT_EQ(two.data[0].rect[3] - two.data[0].rect[1], 2.0f);
        EXPECT_EQ(two.data[1].rect[1], c.y0 - 4);
    }
    // Bounds: the union of the boxes; with no lines the inverted rectangle.
    const Laid two = Layout(u"abc\ncd", 10, 100);
    EXPECT_EQ((std::vector<float>(two.bounds, two.bounds + 4)), (std::vector<float>{0, 94, 3, 100}));
    const Laid none = Layout(u"", 10, 100);
    // With no box to add, the minimum stays at the rectangle's far corner and the maximum at its
    // near one. A caller must therefore check that left is not beyond right before it uses the
    // bounds.
    EXPECT_EQ((std::vector<float>(none.bounds, none.bounds + 4)), (std::vector<float>{10, 100, 0, 0}));
}

TEST_F(FrTextTest, EachLineBecomesATextModelInTheStylesColourAndEffects) {
    FontDefine(0, 0, 0, 2, 1, 5);
    // The effects passed to a call are joined with those of the style. The first call asks for
    // style 7, gets style 1, and adds 0x01, which drops 0x40 and 0x10 but leaves 0x200, hence
    // flags 201. The second passes no effects and keeps the 0x08 of style 0. Its colour has alpha
    // 0x80, so it is not replaced.
    FrameDefineTextStyle(0, 0, 0x08, 0xFF112233, u"Body");
    FrameDefineTextStyle(1, 0, 0x40 | 0x10 | 0x200, 0xFF445566, u"Header1");
    TGrowArray<HHandle> models;
    const float rect[4] = {10, 0, 20, 100};
    // A colour of alpha 0 takes the style's; a style past the last takes the last.
    // The first line is raised by the baseline offset, but not past the top.
    FrameLayoutText(nullptr, u"ab cd", 5, rect, 0, 7, 0x01, 0x00FFFFFF, nullptr, &models);
    // The parameters may be null here because a model list is given; one of the two is enough.
    FrameLayoutText(nullptr, u"x", 1, rect, 0, 0, 0, 0x80ABCDEF, nullptr, &models);
        // The font is created once and both models refer to it. Unraised, the boxes would start at
        // 98; they are at 100, the top edge of the rectangle. The clip is as wide as the text, 5
        // units for "ab cd" and 1 for "x".
        EXPECT_EQ(TakeFonts(),
              (Lines{"FontCreate #1 1x2", "AddRange #1 0020-007f Latin.fnt",
                     "TextModel #2 #1 'ab cd' h=2.00 at 10.00,100.00,0.00 clip 10.00,100.00,15.00,102.00 ff445566 "
                     "flags 201",
                     "TextModel #3 #1 'x' h=2.00 at 10.00,100.00,0.00 clip 10.00,100.00,11.00,102.00 80abcdef "
                     "flags 8"}));
    ASSERT_EQ(models.Count(), 2u);
    // The handles in the list belong to the caller, who has to close each of them.
    for (HHandle model : models)
        HandleClose(model);
}

TEST_F(FrTextTest, OnlyOneOfTheExclusiveEffectsApplies) {
    FontDefine(0, 0, 0);
    // The cases fix the precedence 0x01, then 0x08, then 0x40, then 0x10: the first one present
    // removes the others. 0x2, 0x4 and 0x100 are not part of the group and pass through, so 0x10 |
    // 0x100 stays 0x110.
    struct Case {
        u32 in, out;
    } cases[] = {
        {0x01 | 0x08 | 0x10 | 0x40 | 0x2, 0x01 | 0x2}, {0x08 | 0x10 | 0x40, 0x08}, {0x10 | 0x40, 0x40},
        {0x10 | 0x100, 0x110}, {0x4, 0x4},
    };
    for (const Case& c : cases) {
        TGrowArray<HHandle> models;
        const float rect[4] = {0, 0, 10, 10};
        FrameLayoutText(nullptr, u"a", 1, rect, 0, 0, c.in, 0xFF000000, nullptr, &models);
        // The model is logged last, after any font creation in the first round. No style is
        // defined in this test, so the logged flags come from the call alone.
        const std::string line = TakeFonts().back();
        char expected[16];
        std::snprintf(expected, sizeof(expected), "%x", c.out);
        EXPECT_EQ(line.substr(line.rfind("flags ") + 6), expected);
        HandleClose(models[0]);
    }
}

TEST_F(FrTextTest, OutsideTextOfAnyShapeLaysOutWithoutHarm) {
    FontDefine(0, 0, 0);
    // A literal is split where a letter after a hex escape would otherwise be read as one more hex
    // digit, as with the "a" after D800.
    const std::u16string odd[] = {
        u"\xD800" u"ab\xDC00 cd",           // lone surrogates
        u"\xFFFF\xFFFE\x0001\x001B\x007F",  // noncharacters and controls
        u"\x3000\x3000\x3000",               // ideographic spaces wider than the box
        std::u16string(5000, u'('),          // nothing but openers
        std::u16string(5000, u'\n'),
    };
    for (const std::u16string& text : odd) {
        // Only the first characters go into the trace, as two of the strings are 5000 long.
        SCOPED_TRACE(Narrow(text.substr(0, 12)));
        const Laid laid = Layout(text, 3, TALL);
        // Not equality: 5000 newlines need more lines than the height holds, so part of the text
        // is left over.
        EXPECT_LE(laid.consumed, text.size());
        const Laid single = Layout(text, 3, TALL, FRAME_TEXT_SINGLE_LINE);
        EXPECT_LE(single.consumed, text.size());
    }
    // A count past the terminator stops at the terminator.
    EXPECT_EQ(Layout(u"ab", 10, TALL, 0, nullptr, 0xFFFFFFFF).consumed, 2u);
    // The conversion to std::u16string ends at the first null, so the layout gets "ab" with a
    // count of 5.
    EXPECT_EQ(Layout(u"ab\0cd", 10, TALL, 0, nullptr, 5).consumed, 2u);
}

TEST_F(FrTextTest, ThreeHundredThousandLinesLayOutInOneCall) {
    FontDefine(0, 0, 0);
    // At 4 units a line these need about 1.2 million units of height, well within the 4194300 used
    // below.
    constexpr u32 LINES = 300000;
    std::u16string text;
    text.reserve(LINES * 3);
    for (u32 i = 0; i < LINES; ++i)
        text += u"ab\n";
    // Tall enough for every line yet below the height that caps lines at 1000.
    const Laid laid = Layout(text, 10, 4194300);
    // Exactly one line per "ab" and newline: the last newline is swallowed and opens no further
    // empty line.
    EXPECT_EQ(laid.data.size(), LINES);
    EXPECT_EQ(laid.consumed, LINES * 3);
    EXPECT_EQ(laid.lines.back(), "ab");
    // Past that height the capacity is 1000 lines.
    EXPECT_EQ(Layout(text, 10, 5000000).data.size(), 1000u);
}

TEST_F(FrTextTest, LayoutMisuseIsFatal) {
    // Each death test runs its statement in a child process and matches the failed condition's
    // text as a regular expression, hence the escaped bars below.
    const float rect[4] = {0, 0, 10, 10};
    EXPECT_DEATH(FrameLayoutText(nullptr, nullptr, 1, rect, 0, 0, 0, 0, nullptr, nullptr), "text");
    EXPECT_DEATH(FrameLayoutText(nullptr, u"a", 1, rect, 0, 0, 0, 0, nullptr, nullptr), "params \\|\\| models");
    // In a layout call alpha 0 means "use the style's colour", so a style must not have such a
    // colour itself.
    EXPECT_DEATH(FrameDefineTextStyle(0, 0, 0, 0x00FFFFFF, nullptr), "color.a != 0");
}

// ---------------------------------------------------------------------------
// Styles
// ---------------------------------------------------------------------------
TEST_F(FrTextTest, StylesGrowWithUndefinedOnesInWhiteAndAreFoundByTag) {
    // No style yet: a record of zeros.
    EXPECT_EQ(FrameGetTextStyleData(3).color, 0u);
    for (u32 style = 0; style < 5; ++style)
        FrameDefineTextStyle(style, style, style, 0xFF000000 | style, style == 2 ? u"Emphasis" : nullptr);
    // Defining style 10 while only 0 to 4 exist also creates 5 to 9, which the loop below finds
    // with default values.
    FrameDefineTextStyle(10, 3, 0x10, 0xFF00FF00, u"Header2");
    for (u32 style = 5; style < 10; ++style) {
        const FrameTextStyleData& data = FrameGetTextStyleData(style);
        EXPECT_EQ(data.font, 0u);
        EXPECT_EQ(data.flags, 0u);
        EXPECT_EQ(data.color, 0xFFFFFFFFu);
        EXPECT_EQ(data.markupTag, nullptr);
    }
    // An index past the end reads the last style, here 10.
    EXPECT_EQ(FrameGetTextStyleData(99).color, 0xFF00FF00u);
    EXPECT_EQ(FrameFindTextStyle(u"emphasis"), 2);
    // Tags are compared without regard to case, and the search has to step over the styles whose
    // tag is null, here 5 to 9 among others.
    EXPECT_EQ(FrameFindTextStyle(u"HEADER2"), 10);
    EXPECT_EQ(FrameFindTextStyle(u"Banner"), -1);
}

// ---------------------------------------------------------------------------
// Decoding
// ---------------------------------------------------------------------------
std::vector<std::string> s_decoded;

// Frame procedures are plain functions here, so the results go to a file-level list as
// "frame:param:text". The text is copied at once, so the checks do not depend on the message after
// the call.
int DecodeProc(const FrameMsgHdr* hdr, const void* msg, void*) {
    if (hdr->msgId == FRAME_MSG_DECODED_TEXT) {
        const auto* record = (const FrameMsgDecodedText*)msg;
        s_decoded.push_back(std::to_string(hdr->frameId) + ":" + std::to_string(record->param) + ":" +
                            Narrow(record->text, StrLen(record->text)));
    }
    return 0;
}

TEST_F(FrTextTest, DecodedTextReachesItsFrameOnceAndNotAfterTheFrameIsGone) {
    // The list is shared by the whole process and may still hold entries from an earlier run of
    // this test.
    s_decoded.clear();
    const FrameId a = FrameCreate(0, 0, 1, &DecodeProc, nullptr, nullptr);
    const FrameId b = FrameCreate(0, 0, 2, &DecodeProc, nullptr, nullptr);
    FrameDecodeText(a, u"\x100Old", 1);
    FrameDecodeText(a, u"\x100New", 1);  // replaces the pending one
    FrameDecodeText(a, u"\x100Two", 2);
    // The literal is split because "B" is a hex digit and would become part of the escape.
    FrameDecodeText(b, u"\x100" u"B", 1);
    // A request is identified by frame and param together, so "New" cancels "Old" while "Two"
    // stays pending beside it.
    EXPECT_EQ(FakeText().cancelled, 1u);
    // Destroying the frame cancels its pending request, so the delivery below has nothing left to
    // send to a dead id.
    FrameDestroy(b);
    EXPECT_EQ(FakeText().cancelled, 2u);
    FakeTextDeliverAll();
    EXPECT_EQ(s_decoded, (std::vector<std::string>{std::to_string(a) + ":1:New", std::to_string(a) + ":2:Two"}));
    EXPECT_TRUE(FakeText().pending.empty());
    EXPECT_DEATH(FrameDecodeText(a, nullptr, 0), "string");
}

TEST_F(FrTextTest, ANewFrameTakesItsParentsTextStyle) {
    const FrameId parent = FrameCreate(0, 0, 1, &DecodeProc, nullptr, nullptr);
    // The style has to be set before the child is created, since the test is about what the child
    // takes over at creation.
    FrameSetTextStyle(parent, 4);
    const FrameId child = FrameCreate(parent, 0, 1, &DecodeProc, nullptr, nullptr);
    EXPECT_EQ(FrameFromId(child)->textStyle.style, 4u);
    EXPECT_EQ(FrameFromId(FrameCreate(0, 0, 2, &DecodeProc, nullptr, nullptr))->textStyle.style, 0u);
}

}  // namespace
}  // namespace frtest
