// The game's own fonts drawn for real on the OpenGL ES 3 device (Mesa's
// surfaceless llvmpipe): the font table registered as the UI's start does it,
// its glyph files from the data set in the test archive, lines of body text,
// emphasis, a header and the banner with Latin-1, Greek, Cyrillic and
// punctuation, at size levels 0 and 2; held against golden pictures
// (OV_WRITE_GOLDEN=1 writes them); every glyph file of the table loads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Ov/Ui/UiShellArt.h"
#include "Tests/Engine/Controls/CtlPictureFixture.h"
#include "Tests/Ov/Ui/UiPictureBackdrop.h"
#include "Tests/Ov/Ui/UiPictureScene.h"
#include "UiLocal.h"

namespace {

using namespace ctlpicture;

enum : u32 { CODE_BACKDROP = 1, CODE_LINES, CODE_CAPTURE = 9000 };
constexpr u32 STYLE_FIRST = 100;  // one style a line, after the game's
constexpr u32 PART_W = 520, PART_H = 160;

const struct Line {
    u32 variant;
    const char16_t* text;
} LINES[] = {
    {0, u"Body text: the harbour of Vell lies quiet \u2014 \u201Cthe last ferry left at dusk\u201D."},
    {1, u"Emphasis: Ærøskøbing, Málaga, Łódź, Çeşme \u2022 12 \u00BD gold \u2026"},
    {3, u"Header: \u0395\u03BB\u03BB\u03AC\u03B4\u03B1 \u00B7 \u041C\u043E\u0441\u043A\u0432\u0430"},
    {7, u"Orvane"},
};

int LinesProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_DRAW && (((const FrameMsgDraw*)msg)->layers & 1u << 6)) {
        const auto& draw = *(const FrameMsgDraw*)msg;
        float top = draw.height - 8;
        for (u32 i = 0; i < std::size(LINES); ++i) {
            const float height = FrameGetStyleFontHeight(STYLE_FIRST + i);
            const float rect[4] = {8, top - height, draw.width - 8, top};
            FrameContentAddText(hdr->frameId, LINES[i].text, (u32)-1, rect, FRAME_TEXT_SINGLE_LINE,
                                STYLE_FIRST + i, 0, 0xFFF0E6D2, nullptr, nullptr, 6);
            top -= height + 6;
        }
        return 1;
    }
    return FrameDefProc(hdr, msg, out);
}

// The table's glyph files whose sample character the font module cannot
// measure: a file that is missing or fails the loader's checks.
std::vector<u32> UnreadableGlyphFiles() {
    // Æ, Ł, Ж and € stand for the ranges after Basic Latin.
    const wchar SAMPLES[] = {u'W', 0xC6, 0x141, 0x416, 0x20AC};
    const ConstGlyphRange* ranges = ConstFontGetGlyphRanges();
    u32 count = 0;
    const ConstFontFile* files = ConstFontGetFiles(&count);
    std::vector<u32> unreadable;
    for (u32 i = 0; i < count; ++i) {
        const ConstFontFile& file = files[i];
        const u32 metrics[2] = {file.width, file.height};
        HGrFont font = GrFontCreate(false, metrics);
        wchar name[FILE_ID_PATH_CHARS];
        FileIdToPath(file.fileId, name);
        GrFontAddRange(font, (u16)ranges[file.range].first, (u16)ranges[file.range].end, name);
        // A character without a glyph advances a space; the samples are wider.
        const wchar none = 0xE000;
        float width = 0, space = 0;
        GrFontMeasureText(font, &SAMPLES[file.range], 1, 1000, (float)file.height, 0, nullptr, &width);
        GrFontMeasureText(font, &none, 1, 1000, (float)file.height, 0, nullptr, &space);
        if (!(width > space && width <= file.width))
            unreadable.push_back(file.fileId);
        HandleClose(font);
    }
    return unreadable;
}

TEST(UiFontPicture, RegisteredFontsAtTwoLevelsMatchTheGoldenPictures) {
    uipicture::Scene scene;
    ASSERT_TRUE(scene.Start());
    UiDefineFonts();
    for (u32 i = 0; i < std::size(LINES); ++i)
        FrameDefineTextStyle(STYLE_FIRST + i, LINES[i].variant, 0, 0xFFFFFFFF, nullptr);
    UiPictureBackdrop(CODE_BACKDROP, 0xFF1A1E26);
    const FrameId lines = FrameCreate(0, 0, CODE_LINES, LinesProc, nullptr, nullptr);
    FramePlace(lines, {0, (float)(HEIGHT - PART_H)}, {(float)PART_W, (float)PART_H});
    MakeCaptureFrame(CODE_CAPTURE);
    auto heights = [] {
        std::vector<float> out;
        for (u32 i = 0; i < std::size(LINES); ++i)
            out.push_back(FrameGetStyleFontHeight(STYLE_FIRST + i) / FrameGetPixelSize());
        return out;
    };
    FrameSetFontExtraLevel(0);
    DrawAndCapture();
    const std::vector<u32> level0 = DrawAndCapture();
    const std::vector<float> heights0 = heights();
    FrameSetFontExtraLevel(2);
    FrameInvalidate(lines);
    DrawAndCapture();
    const std::vector<u32> level2 = DrawAndCapture();
    const std::vector<float> heights2 = heights();
    // A Latin language without a set of its own is served set 0.
    FrameSetFontSet(3);
    const std::vector<float> latinHeights = heights();
    FrameSetFontSet(0);
    FrameSetFontExtraLevel(0);
    const std::vector<u32> unreadable = UnreadableGlyphFiles();
    scene.Close();

    // The cells of the table's variants 0, 1, 3 and 7 at levels 0 and 2.
    EXPECT_EQ(heights0, (std::vector<float>{12, 12, 16, 52}));
    EXPECT_EQ(heights2, (std::vector<float>{16, 16, 22, 68}));
    EXPECT_EQ(latinHeights, heights2);
    EXPECT_EQ(unreadable, std::vector<u32>{});
    ExpectGoldenPart(level0, 0, HEIGHT - PART_H, PART_W, PART_H, "UiFontLevel0.ppm");
    ExpectGoldenPart(level2, 0, HEIGHT - PART_H, PART_W, PART_H, "UiFontLevel2.ppm");
}

}  // namespace
