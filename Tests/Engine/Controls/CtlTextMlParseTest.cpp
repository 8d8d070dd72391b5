// Mark-up text: the tag and parameter readers, and the walk over a text with
// a monospaced stand-in for the frame system's layout (1 unit a character,
// lines 10 high and 12 apart).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CtlTextMlInt.h"
#include "CtlTextMlLog.h"

namespace {

using namespace CtlTextMl;
using ctltest::MlLogCapture;
using ctltest::Narrow;

// Tests the mark-up code at two levels: the readers that turn characters into tags and values, and
// Markup, which walks a whole text. Reader tests also compare where the text pointer was left,
// because reading goes on from there. For the walk, RunWalk hands Markup the handlers FakeSnippet
// and FakeImage, which lay out or take what they are given and record it in the log s_walk points
// to. The tests then compare the recorded runs and images. An MlLogCapture has to exist before the
// call whose error lines it should catch.
bool Contains(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& line : lines) {
        if (line.find(part) != std::string::npos)
            return true;
    }
    return false;
}

// --- readers ---
TEST(CtlTextMlParse, TagNamesMatchInTableOrderIgnoringCase) {
    struct Case {
        const char16_t* text;
        bool matched;
        u32 value;
        const char16_t* rest;
    };
    // The longer name has to win: if <br> were tried first, "<brx>" would leave "x>". A match
    // stops before the closing bracket, so that parameters such as "=3" can still be read, and a
    // failed match leaves the pointer on the "<".
    const Case cases[] = {
        {u"<brx>", true, TAG_BRX, u">"},
        {u"<br>", true, TAG_BR, u">"},
        {u"<BR>", true, TAG_BR, u">"},
        {u"<b>", true, TAG_OPEN | TAG_B, u">"},
        {u"</b>", true, TAG_CLOSE | TAG_B, u">"},
        {u"<li>", true, TAG_OPEN | TAG_LI, u">"},
        {u"</font>", true, TAG_CLOSE | TAG_FONT, u">"},
        {u"<quote=3>", true, TAG_QUOTE, u"=3>"},
        {u"<i>", false, 0, u"<i>"},
        {u"<", false, 0, u"<"},
    };
    for (const Case& c : cases) {
        const wchar* p = c.text;
        u32 value = 0;
        EXPECT_EQ(MatchTag(&p, &value), c.matched) << Narrow(c.text);
        if (c.matched) {
            EXPECT_EQ(value, c.value) << Narrow(c.text);
        }
        EXPECT_EQ(std::u16string(p), std::u16string(c.rest)) << Narrow(c.text);
    }
}

TEST(CtlTextMlParse, UnsignedForms) {
    struct Case {
        const char16_t* text;
        bool ok;
        u32 value;
        const char16_t* rest;
        const char* log;  // part of the one line logged, or null for none
    };
    // A six-digit colour gets full alpha, so FF0000 becomes 0xFFFF0000. Hex after 0x stops at
    // eight digits and leaves the ninth unread. "1,234" yields 1 but is consumed whole, with a
    // report. Every failure here gives 0xFFFFFFFF and leaves the pointer where it was, though an
    // unknown colour name or plain letters log nothing.
    const Case cases[] = {
        {u"#FF0000>", true, 0xFFFF0000, u">", nullptr},
        {u"#32F00d", true, 0xFF32F00D, u"", nullptr},
        {u"@Warning>", true, 0xFFED0002, u">", nullptr},
        {u"@ItemRare x", true, 0xFFFFD24F, u" x", nullptr},
        {u"@Nope>", false, 0xFFFFFFFF, u"@Nope>", nullptr},
        {u"0x1f>", true, 0x1F, u">", nullptr},
        {u"0x123456789", true, 0x12345678, u"9", nullptr},
        {u"42>", true, 42, u">", nullptr},
        {u"1,234 x", true, 1, u" x", "please use \"[nosep]\""},
        {u"#12G456", false, 0xFFFFFFFF, u"#12G456", "A non-hex character was found"},
        {u"#12", false, 0xFFFFFFFF, u"#12", "A non-hex character was found"},
        {u"abc", false, 0xFFFFFFFF, u"abc", nullptr},
    };
    for (const Case& c : cases) {
        // A capture for each case counts its lines alone and starts with no throttled burst left
        // from the case before.
        MlLogCapture log;
        const wchar* p = c.text;
        u32 value = 0;
        EXPECT_EQ(ConvertParamUnsigned(&p, &value, true), c.ok) << Narrow(c.text);
        EXPECT_EQ(value, c.value) << Narrow(c.text);
        EXPECT_EQ(std::u16string(p), std::u16string(c.rest)) << Narrow(c.text);
        const std::vector<std::string> lines = log.Take();
        if (c.log) {
            ASSERT_EQ(lines.size(), 1u) << Narrow(c.text);
            EXPECT_NE(lines[0].find(c.log), std::string::npos) << lines[0];
        } else {
            EXPECT_TRUE(lines.empty()) << Narrow(c.text);
        }
    }
}

TEST(CtlTextMlParse, Coordinates) {
    struct Case {
        const char16_t* text;
        bool ok;
        float x, y;
        const char* log;
    };
    // The numbers take the same forms as single unsigned values, so #000001 arrives with its alpha
    // as 0xFF000001. A failure can leave the output partly written: "(1 2)" has stored the 1,
    // "(1)" ends with both zero, and without the parenthesis nothing is touched.
    const Case cases[] = {
        {u"(200, 100)>", true, 200, 100, nullptr},
        {u"( 0x10 ,#000001 )", true, 16, (float)0xFF000001u, nullptr},
        {u"(1)", false, 0, 0, "2 dimensions were expected, but only 1 dimension(s)"},
        {u"(>", false, 0, 0, "but only 0 dimension(s)"},
        {u"(1,2,3)", false, 1, 2, "the coordinate's end was not found after 2 dimensions"},
        {u"(1 2)", false, 1, -1, "A dimension delimeter was expected"},
        {u"1,2", false, -1, -1, "Coordinates must begin with a left parenthesis"},
    };
    for (const Case& c : cases) {
        MlLogCapture log;
        const wchar* p = c.text;
        // Starting at -1 tells an untouched element from one set to zero.
        float out[2] = {-1, -1};
        EXPECT_EQ(ConvertParamCoordinateFloat(&p, 2, out), c.ok) << Narrow(c.text);
        EXPECT_EQ(out[0], c.x) << Narrow(c.text);
        EXPECT_EQ(out[1], c.y) << Narrow(c.text);
        const std::vector<std::string> lines = log.Take();
        EXPECT_EQ(!lines.empty(), c.log != nullptr) << Narrow(c.text);
        if (c.log) {
            EXPECT_TRUE(Contains(lines, c.log)) << Narrow(c.text);
        }
    }
}

TEST(CtlTextMlParse, SeriesReadsValuesAndReportsBadOnes) {
    MlLogCapture log;
    ParamSeries ps = {};
    // Spaces and a tab separate the parameters, a value without a name is stored as PARAM_VALUE,
    // and reading stops in front of the closing bracket.
    const wchar* p = u" size=(32,32)\thalign=right text=\"a b\" consumeV=1 textFlow=0 color=@Quest =7 >tail";
    ConvertParamSeries(&p, &ps);
    EXPECT_EQ(std::u16string(p), u">tail");
    EXPECT_TRUE(log.Take().empty());
    EXPECT_EQ(ps.present, (1u << PARAM_SIZE) | (1u << PARAM_HALIGN) | (1u << PARAM_TEXT) | (1u << PARAM_CONSUME_V) |
                              (1u << PARAM_TEXT_FLOW) | (1u << PARAM_COLOR) | (1u << PARAM_VALUE));
    EXPECT_EQ(ps.size[0], 32);
    EXPECT_EQ(ps.halign, HALIGN_RIGHT);
    EXPECT_EQ(std::u16string(ps.text), u"a b");
    EXPECT_EQ(ps.consumeV, 1u);
    EXPECT_EQ(ps.textFlow, 0u);
    EXPECT_EQ(ps.color, 0xFF00FF00u);
    EXPECT_EQ(ps.value, 7u);

    // An unknown name is skipped up to the next space; a repeated one is read
    // and ignored; a bad value is skipped. Each report ends with the tag.
    ps = {};
    // Five parameters, of which only "=3" is good. The quote of the last one is never closed, yet
    // reading must still stop at the bracket, or the rest of the text would be lost.
    p = u"bogus=1 =3 =4 halign=middle text=\"open> rest";
    ConvertParamSeries(&p, &ps);
    EXPECT_EQ(std::u16string(p), u"> rest");
    EXPECT_EQ(ps.present, 1u << PARAM_VALUE);
    EXPECT_EQ(ps.value, 3u);
    // The text comes from outside: after the first few reports the rest are
    // counted, and the count names the first of them.
    LogThrottleFlush();
    const std::vector<std::string> lines = log.Take();
    // The four lines expected below are three reports and one count for the fourth report. They
    // hold for this limit only, so another limit stops the build here.
    static_assert(LOG_THROTTLE_LINES == 3);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "CtlTextMl::ConvertParamSeries() ERROR: Invalid parameter name detected. Context: "
                        "\"bogus=1 =3 =4 halign=middle text=\"open>");
    EXPECT_NE(lines[1].find("Redundant tag parameter found and ignored. Full Context: \"=4"), std::string::npos);
    EXPECT_NE(lines[2].find("Unknown alignment name detected. Context: \"middle"), std::string::npos);
    EXPECT_EQ(lines[3].find("Log: 1 more lines like "), 0u);
    EXPECT_NE(lines[3].find("Invalid text param. Context: \"\"open>"), std::string::npos);

    // A text parameter holds at most 127 characters.
    ps = {};
    // A text of 200 characters is refused whole, not cut to 127: its bit stays clear, but the
    // pointer still moves past it.
    const std::u16string longText = u"text=" + std::u16string(200, u'x') + u">";
    p = longText.c_str();
    ConvertParamSeries(&p, &ps);
    EXPECT_EQ(ps.present, 0u);
    EXPECT_EQ(std::u16string(p), u">");
    EXPECT_TRUE(Contains(log.Take(), "Invalid text param"));
}

// --- the walk ---
struct Run {
    // Only the characters the snippet handler took, which can be fewer than it was offered.
    std::string text;
    // Left, bottom, right, top. The y axis points up, so text further down the page has a smaller
    // box[3].
    float box[4];
    // Measured from the left edge of the box, as it was before this run was laid out.
    float startX;
    Style style;
};

struct Placed {
    HGrMaterial material;
    FramePoint pos, size, artSize, viewPos, viewSize;
    u32 inLink;
};

struct WalkLog {
    std::vector<Run> runs;
    std::vector<Placed> images;
    float bounds[4];
};

// The handlers find the log through this pointer. It is set only while RunWalk is inside Markup,
// so they must not be called at any other time.
WalkLog* s_walk = nullptr;
constexpr float H = 10, ADVANCE = 12;

// Monospaced: one unit a character, as many lines as the box holds.
void FakeSnippet(FrameId, Instance*, const Snippet& sn) {
    const float width = sn.lineBox[2] - sn.lineBox[0];
    // The last line needs no gap under it, hence the + 2: a box 34 high holds 36 / 12 = 3 lines,
    // one 33 high only 2.
    const u32 maxLines = (u32)std::floor((sn.lineBox[3] - sn.lineBox[1] + 2) / ADVANCE);
    float x = sn.offset->x;
    u32 line = 0;
    u32 taken = 0;
    while (taken < sn.chars) {
        // A line feed at the very end is taken without starting a line here: x and line stay as
        // they are, and the walk itself moves the next run down. One with text after it starts the
        // new line here, if the box has room for it.
        if (sn.text[taken] == '\n') {
            ++taken;
            if (taken < sn.chars) {
                if (line + 1 >= maxLines)
                    break;
                ++line;
                x = 0;
            }
            continue;
        }
        // A character that would cross the right edge is not taken yet. The loop looks at it again
        // at the start of the next line, or leaves it to the walk when the box is full.
        if (x + 1 > width) {
            if (line + 1 >= maxLines)
                break;
            ++line;
            x = 0;
            continue;
        }
        const float top = sn.lineBox[3] - (float)line * ADVANCE;
        const float left = sn.lineBox[0] + x;
        // The bounds only widen here, so they need starting values before the first snippet.
        // RunWalk sets none and leaves that to Markup.
        sn.bounds[0] = std::min(sn.bounds[0], left);
        sn.bounds[1] = std::min(sn.bounds[1], top - H);
        sn.bounds[2] = std::max(sn.bounds[2], left + 1);
        sn.bounds[3] = std::max(sn.bounds[3], top);
        x += 1;
        ++taken;
    }
    Run run;
    run.text = Narrow(std::u16string(sn.text, taken));
    for (int i = 0; i < 4; ++i)
        run.box[i] = sn.lineBox[i];
    run.startX = sn.offset->x;
    run.style = *sn.style;
    s_walk->runs.push_back(run);
    // Tells the walk where the next run continues: x within the last line used, and y as zero or a
    // negative distance down from the top of the box. The count below tells it how much text is
    // left.
    sn.offset->x = x;
    sn.offset->y = -(float)line * ADVANCE;
    *sn.snippetCharCount = taken;
}

void FakeImage(FrameId, Instance*, const Image& image) {
    s_walk->images.push_back(
        {image.material, image.pos, image.size, image.artSize, image.viewPos, image.viewSize, image.style->inLink});
}

HGrMaterial const IMAGES[2] = {(HGrMaterial)0x100, (HGrMaterial)0x200};

// The area's lower left corner stays at zero, so the height is also the y of the first line's top.
// With the default, expected boxes count down from 1000.
WalkLog RunWalk(const char16_t* text, float width = 1000, float height = 1000, bool images = true) {
    WalkLog log;
    s_walk = &log;
    const Style style = DefaultStyle();
    MarkupArgs args = {};
    args.defaultStyle = &style;
    args.baseLineHeight = H;
    args.area[2] = width;
    args.area[3] = height;
    args.bounds = log.bounds;
    args.text = text;
    args.images = IMAGES;
    args.imageCount = 2;
    args.imageHandler = images ? FakeImage : nullptr;
    args.snippetHandler = FakeSnippet;
    Markup(args);
    // The log is local to this call, so the pointer must not outlive it.
    s_walk = nullptr;
    return log;
}

TEST(CtlTextMlWalk, TagsSetTheRunsStyle) {
    struct Expect {
        std::string text;
        u32 fontFlags;
        u32 color;
    };
    struct Case {
        const char16_t* text;
        std::vector<Expect> runs;
        const char* log;
    };
    // Colour 0 is the default style's. Underline and strike together give 0x180, and closing the
    // underline leaves 0x80, so each tag owns one bit. "<quote=3>" passes the next three
    // characters through as text, so "<b>" is shown and "xy" is not bold; without a number the
    // rest of the text is quoted. A tag that cannot be read is reported and dropped, while the
    // text around it stays.
    const Case cases[] = {
        {u"a<b>b</b>c", {{"a", 0, 0}, {"b", 1, 0}, {"c", 0, 0}}, nullptr},
        {u"</b>x", {{"x", 0, 0}}, nullptr},
        // Closing bold leaves the colour opened after it.
        {u"<b><c=#FF0000></b>x", {{"x", 0, 0xFFFF0000}}, nullptr},
        {u"<u><s>x</u>y", {{"x", 0x180, 0}, {"y", 0x80, 0}}, nullptr},
        {u"<quote=3><b>xy", {{"<b>", 0, 0}, {"xy", 0, 0}}, nullptr},
        {u"<quote>a<b>c", {{"a<b>c", 0, 0}}, nullptr},
        {u"<c=@Warning>w", {{"w", 0, 0xFFED0002}}, nullptr},
        {u"<c=@Nope>x", {{"x", 0, 0}}, "Invalid unsigned integer detected"},
        {u"bold<i>x", {{"bold", 0, 0}, {"x", 0, 0}},
         "CtlTextMl::Markup() ERROR: Invalid tag name detected. Context: \"<i>"},
    };
    for (const Case& c : cases) {
        MlLogCapture log;
        const WalkLog walk = RunWalk(c.text);
        // Has to stop the test on a mismatch, since the loop indexes both lists with one counter.
        ASSERT_EQ(walk.runs.size(), c.runs.size()) << Narrow(c.text);
        for (std::size_t i = 0; i < c.runs.size(); ++i) {
            EXPECT_EQ(walk.runs[i].text, c.runs[i].text) << Narrow(c.text);
            EXPECT_EQ(walk.runs[i].style.fontFlags, c.runs[i].fontFlags) << Narrow(c.text);
            EXPECT_EQ(walk.runs[i].style.color, c.runs[i].color) << Narrow(c.text);
        }
        const std::vector<std::string> lines = log.Take();
        EXPECT_EQ(!lines.empty(), c.log != nullptr) << Narrow(c.text);
        if (c.log) {
            EXPECT_TRUE(Contains(lines, c.log)) << Narrow(c.text) << ": " << (lines.empty() ? "" : lines[0]);
        }
    }
}

TEST(CtlTextMlWalk, LinksTakeTheirColoursAndText) {
    const WalkLog walk = RunWalk(u"<a=7 color=#102030 text=quest>go</a><a>x</a><a hoverColor=#010203>y</a>z");
    ASSERT_EQ(walk.runs.size(), 4u);
    const Style& go = walk.runs[0].style;
    EXPECT_EQ(go.inLink, 1u);
    EXPECT_EQ(go.linkCode, 7);
    EXPECT_EQ(go.linkColor, 0xFF102030u);
    // Without a hoverColor it is derived from the link colour, each channel raised by 0x1E: 10,
    // 20, 30 become 2E, 3E, 4E.
    EXPECT_EQ(go.hoverColor, 0xFF2E3E4Eu);
    EXPECT_EQ(std::u16string(go.linkText), u"quest");
    // A link without a value gets the code -1 and the default link colour; nothing carries over
    // from the link before it.
    EXPECT_EQ(walk.runs[1].style.linkCode, -1);
    EXPECT_EQ(walk.runs[1].style.linkColor, 0xFF64BEEBu);
    EXPECT_EQ(walk.runs[2].style.hoverColor, 0xFF010203u);
    EXPECT_EQ(walk.runs[3].style.inLink, 0u);
    // Closing a link also clears its text, so plain text after it does not keep "quest".
    EXPECT_EQ(std::u16string(walk.runs[3].style.linkText), u"");
}

TEST(CtlTextMlWalk, BreaksAndListItems) {
    // <br> one line height, <brx> 1.5, <p> two.
    WalkLog walk = RunWalk(u"ab<br>c<brx>d<p>e");
    ASSERT_EQ(walk.runs.size(), 4u);
    // The tags count in base line heights of 10, not in the layout's 12: 1000 - 10 = 990, then -
    // 15 = 975, then - 20 = 955.
    EXPECT_EQ(walk.runs[1].box[3], 990);
    EXPECT_EQ(walk.runs[2].box[3], 975);
    EXPECT_EQ(walk.runs[3].box[3], 955);
    EXPECT_EQ(walk.runs[3].startX, 0);

    // A list item starts its own line, indented by three base line heights
    // a level.
    walk = RunWalk(u"x<li>a</li><li>b<li>c");
    // The second item is still open when the third begins, so "c" is nested and indented 2 x 30 =
    // 60. The first was closed, so "b" stays at 30. An item after another one moves down a single
    // line, whether or not the one before was closed.
    ASSERT_EQ(walk.runs.size(), 4u);
    EXPECT_EQ(walk.runs[0].box[0], 0);
    EXPECT_EQ(walk.runs[1].box[0], 30);
    EXPECT_EQ(walk.runs[1].box[3], 990);
    EXPECT_EQ(walk.runs[1].startX, 0);
    EXPECT_EQ(walk.runs[2].box[0], 30);
    EXPECT_EQ(walk.runs[2].box[3], 980);
    EXPECT_EQ(walk.runs[3].box[0], 60);
    EXPECT_EQ(walk.runs[3].box[3], 970);

    // A run that ends with a line feed leaves the next one at a line start.
    walk = RunWalk(u"ab\n<b>c\n\n<b>d");
    ASSERT_EQ(walk.runs.size(), 3u);
    // "ab" ends with a line feed, so the walk goes down one advance to 988. "c" ends with two: the
    // first is stepped inside the snippet, the second by the walk, which gives 988 - 24 = 964.
    EXPECT_EQ(walk.runs[1].box[3], 1000 - ADVANCE);
    EXPECT_EQ(walk.runs[1].startX, 0);
    EXPECT_EQ(walk.runs[2].box[3], 1000 - 3 * ADVANCE);
}

TEST(CtlTextMlWalk, TextLongerThanTheAreaEndsAtTheLastLineThatFits) {
    // 34 units hold three lines of ten.
    const WalkLog walk = RunWalk(u"0123456789abcdefghijklmnopqrstuvwxyz<b>more", 10, 34);
    // Once the area is full the walk ends, so the bold "more" never becomes a run.
    ASSERT_EQ(walk.runs.size(), 1u);
    EXPECT_EQ(walk.runs[0].text.size(), 30u);
    EXPECT_EQ(walk.bounds[0], 0);
    EXPECT_EQ(walk.bounds[2], 10);
    EXPECT_EQ(walk.bounds[3], 34);
    // The bottom of the third line: 34 - 24 - 10 = 0, exactly the lower edge of the area.
    EXPECT_EQ(walk.bounds[1], 34 - 2 * ADVANCE - H);
}

TEST(CtlTextMlWalk, ImageTagErrorsPlaceNothing) {
    struct Case {
        const char16_t* text;
        const char* log;
    };
    // Each row breaks one rule and must report it without calling the image handler. The size
    // rules cover artSize and viewSize as well as the placement size.
    const Case cases[] = {
        {u"<img=2 size=(8,8)>",
         "The image index of an image tag is 2, but only 2 image filenames have been specified (max image index = "
         "1)"},
        {u"<img fileId=0 size=(8,8)>", "The image file specified using file ID 0 does not exist"},
        {u"<img=0 size=(0,16)>", "All size parameters must have dimensions greater than zero"},
        {u"<img=0 size=(8,8) artSize=(8,0)>", "All size parameters must have dimensions greater than zero"},
        {u"<img=0>", "The placement size of an image tag must be specified"},
        {u"<img=0 size=(8,8) viewSize=(8,0x7FFFFFFF) artSize=(8,8)>", "Size parameters must not exceed 16384"},
        {u"<img size=(8,8)>", "Either the image index or file ID of an image tag must be specified"},
    };
    for (const Case& c : cases) {
        MlLogCapture log;
        const WalkLog walk = RunWalk(c.text);
        EXPECT_TRUE(walk.images.empty()) << Narrow(c.text);
        EXPECT_TRUE(Contains(log.Take(), c.log)) << Narrow(c.text);
    }
    MlLogCapture log;
    // These two mistakes are reported but do not stop the image. When both an index and a file ID
    // are given, the index decides.
    const WalkLog walk = RunWalk(u"<img=1 fileId=5 viewSize=(4,4) size=(8,8)>");
    ASSERT_EQ(walk.images.size(), 1u);
    EXPECT_EQ(walk.images[0].material, IMAGES[1]);
    const std::vector<std::string> lines = log.Take();
    EXPECT_TRUE(Contains(lines, "specify a view size without also specifying the artwork size"));
    EXPECT_TRUE(Contains(lines, "specify both an image index and a file ID"));
}

TEST(CtlTextMlWalk, ImagesFloatBesideTheText) {
    // A left image narrows the text beside it; when the text reaches the
    // image's bottom the margin comes back and the text goes on below it.
    std::u16string text = u"<img=0 size=(20,30) artSize=(40,60) viewPos=(10,20)>" + std::u16string(200, u'x');
    // The image takes y 200 down to 170. The space beside it is 80 wide and holds (30 + 2) / 12,
    // so two lines or 160 characters. The other 40 go into a second run at the full width.
    WalkLog walk = RunWalk(text.c_str(), 100, 200);
    ASSERT_EQ(walk.images.size(), 1u);
    const Placed& image = walk.images[0];
    EXPECT_EQ(image.pos.x, 0);
    EXPECT_EQ(image.pos.y, 170);
    EXPECT_EQ(image.size.x, 20);
    EXPECT_EQ(image.viewPos.x, 10);
    // Without a viewSize the view is as large as the artwork, even though viewPos is not zero.
    EXPECT_EQ(image.viewSize.x, 40);  // the whole artwork
    ASSERT_EQ(walk.runs.size(), 2u);
    EXPECT_EQ(walk.runs[0].box[0], 20);
    EXPECT_EQ(walk.runs[0].text.size(), 160u);  // two lines of 80 beside it
    EXPECT_EQ(walk.runs[1].box[0], 0);
    EXPECT_LE(walk.runs[1].box[3], 170);  // never over the image
    EXPECT_EQ(walk.runs[1].text.size(), 40u);

    // textFlow=0 keeps the margin for the rest of the text.
    text = u"<img=0 size=(20,30) textFlow=0>" + std::u16string(200, u'x');
    walk = RunWalk(text.c_str(), 100, 200);
    ASSERT_EQ(walk.runs.size(), 2u);
    // The text is still split at the image's bottom, but the second run keeps the left edge of 20.
    EXPECT_EQ(walk.runs[1].box[0], 20);

    // Right and centred images; a centred one and consumeV put the text below.
    walk = RunWalk(u"ab<img=0 size=(20,30) halign=right>c", 100, 200);
    ASSERT_EQ(walk.images.size(), 1u);
    // 100 - 20 puts the image against the right edge, and the text after it gets that x as its
    // right limit.
    EXPECT_EQ(walk.images[0].pos.x, 80);
    EXPECT_EQ(walk.images[0].pos.y, 200 - H - 30);  // the image started a line
    EXPECT_EQ(walk.runs[1].box[2], 80);
    walk = RunWalk(u"<img=0 size=(20,30) halign=center>c", 100, 200);
    // Centred: (100 - 20) / 2 = 40. The text starts under the image, at 200 - 30, with the full
    // width.
    EXPECT_EQ(walk.images[0].pos.x, 40);
    EXPECT_EQ(walk.runs[0].box[3], 170);
    EXPECT_EQ(walk.runs[0].box[0], 0);
    walk = RunWalk(u"<img=0 size=(20,30) consumeV=1>c", 100, 200);
    EXPECT_EQ(walk.runs[0].box[3], 170);
    // The bounds reach down to the bottom of the text line below the image, 170 - 10 = 160.
    EXPECT_EQ(walk.bounds[1], 170 - H);
}

TEST(CtlTextMlWalk, DeepNestingIsCappedAndReported) {
    std::u16string text;
    // Each round opens two tags and closes none, 2000 in all. They alternate, so half of those
    // accepted up to the cap are indents.
    for (int i = 0; i < 1000; ++i)
        text += u"<indent><a=1 text=t>";
    text += u"x";
    MlLogCapture log;
    // The area is this wide so that the "x" still fits to the right of all the accepted indents.
    const WalkLog walk = RunWalk(text.c_str(), 1e6f, 1000);
    ASSERT_EQ(walk.runs.size(), 1u);
    EXPECT_EQ(walk.runs[0].style.indentCount, MAX_OPEN_TAGS / 2);
    // A report for each tag past the cap, but the log gets the first few and
    // a count of the rest.
    LogThrottleFlush();
    const std::vector<std::string> lines = log.Take();
    ASSERT_GE(lines.size(), 2u);
    ASSERT_LE(lines.size(), LOG_THROTTLE_LINES + 1);
    EXPECT_NE(lines[0].find("Too many open tags"), std::string::npos);
    const std::string& count = lines.back();
    ASSERT_EQ(count.find("Log: "), 0u);
    // The number after "Log: " counts the reports held back, and the other lines are reports
    // themselves. Together they must equal the tags refused, so none is lost by the throttling.
    EXPECT_EQ(std::stoul(count.substr(5)) + lines.size() - 1, 2000u - MAX_OPEN_TAGS);
}

}  // namespace
