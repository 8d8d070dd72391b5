// A small window drawn for real: the frame system on the OpenGL ES 3 device
// (Mesa's surfaceless llvmpipe) through the graphics front end, with DejaVu
// Sans glyphs from a range file and coded strings decoded by the text engine
// from a string file, both served by the test archive. The screen is read back and held against a golden
// picture (OV_WRITE_GOLDEN=1 writes it).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlSlider.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Gr/Gles3/GlTestContext.h"
#include "Engine/Gr/GrTestArchive.h"
#include "Engine/Text/Text.h"
#include "Tools/FontRange/FontRange.h"
#include "Tools/StringFile/StringFile.h"
#include "CtlPictureFixture.h"
#include "CtlPictureFont.h"

namespace {

using namespace ctlpicture;

constexpr u32 PICTURE_WIDTH = 256;
constexpr u32 PICTURE_HEIGHT = 144;

constexpr u32 FONT_FILE_ID = 7001;
constexpr u32 STRING_FILE_ID = 7002;
constexpr u32 STRINGS_PER_FILE = 1024;

constexpr u32 WINDOW_COLOUR = 0xFF283040;
constexpr u32 TEXT_COLOUR = 0xFFFFFFFF;
constexpr float PADDING = 8;
constexpr u32 PERCENT = 37;

enum : u32 { CODE_WINDOW = 1, CODE_CAPTURE = 2, CODE_LABEL = 1, CODE_BUTTON = 2, CODE_BAR = 3 };

// Text ids of the string file.
enum : TextId { TEXT_CARGO = 1, TEXT_SET_SAIL = 2 };
constexpr u32 CRATES = 412;

// The window: label, button and bar from the top down, each the full width,
// laid out by the layout builder.
class PictureWindow : public CtlInstance {
public:
    void OnCreate(const FrameMsgCreate*) {
        const FrameId label = FrameCreate(frameId, CTLTEXT_STYLE_CENTER_V | CTLTEXT_STYLE_SINGLELINE, CODE_LABEL,
                                          &CtlTextProc, nullptr, nullptr);
        CtlTextSetCoded(label, TextFormat(TEXT_CARGO, TEXT_PARAM_NUM1, CRATES, TEXT_PARAM_END));
        const FrameId button = FrameCreate(frameId, CTL_STYLE_TABSTOP, CODE_BUTTON, &CtlBtnProc, nullptr, nullptr);
        CtlBtnSetText(button, TextFromId(TEXT_SET_SAIL));
        const FrameId bar = FrameCreate(frameId, CTL_PROGRESS_STYLE_PERCENT, CODE_BAR, &CtlProgressProc, nullptr, nullptr);
        CtlSendValue<CTL_PROGRESS_MSG_SET_CURR>(bar, PERCENT);
    }
    void BuildLayout(Ui::CLayout& layout) override {
        using L = Ui::CLayout;
        using Node = L::SizeNode;
        layout.BeginColumn(L::PLACE_FILL, L::PLACE_NEAR, 1)->SetMargins({PADDING, PADDING, PADDING, PADDING});
        layout.AddFrame(CODE_LABEL, L::PLACE_FILL, L::PLACE_NEAR, 1)->SetDims({0, 24}, Node::DIMS_TYPE_MIN);
        layout.AddSpace(PADDING, L::PLACE_NEAR, L::PLACE_NEAR);
        layout.AddFrame(CODE_BUTTON, L::PLACE_FILL, L::PLACE_NEAR, 1)->SetDims({0, 28}, Node::DIMS_TYPE_MIN);
        layout.AddSpace(PADDING, L::PLACE_NEAR, L::PLACE_NEAR);
        layout.AddFrame(CODE_BAR, L::PLACE_FILL, L::PLACE_NEAR, 1);
        layout.End();
    }
    // A flat background in layer 0.
    void OnMessage(const FrameMsgHdr* hdr, const void* msg, void*) {
        const auto* draw = (const FrameMsgDraw*)msg;
        if (hdr->msgId != FRAME_MSG_DRAW || !(draw->layers & 1u))
            return;
        HGrMaterial material = GrMaterialCreateColor(&WINDOW_COLOUR, 0x20003E0, 0);
        FrameContentAddQuad(frameId, {0, 0, draw->width, draw->height}, material, {1, 1}, {0, 0}, 0, nullptr);
        HandleClose(material);
    }
};

// The string file of the window's texts: a packed record with a number's
// placeholder and a plain one, after the unused id 0; the file's other ids
// hold empty texts, as a file must hold a record for each of its ids.
std::string StringFile() {
    std::vector<std::string> records(STRINGS_PER_FILE, StringRecordPlain(u""));
    records[TEXT_CARGO] = StringRecordPacked(u"Cargo loaded: %num1% crates");
    records[TEXT_SET_SAIL] = StringRecordPlain(u"Set sail");
    return StringFileJoin(records);
}

void DownloadNothing(u32) {}  // the test archive holds every file already

TEST(CtlPicture, AWindowOfLabelButtonAndBarMatchesTheGoldenPicture) {
    const std::string range = DejaVuRange();
    ASSERT_FALSE(range.empty()) << "no DejaVu Sans at " << DEJAVU;
    // The default archive belongs to the default context: set up before the
    // device's interactive context and closed after it.
    GrTestArchive archive;
    archive.Open();
    const std::u16string fontName = archive.Put(FONT_FILE_ID, range);
    const std::u16string stringName = archive.Put(STRING_FILE_ID, StringFile());
    std::vector<u32> pixels(WIDTH * HEIGHT);
    FrameRect barRect = {};
    {
        GlTestDevice device(WIDTH, HEIGHT);
        ASSERT_TRUE(device.Ok());
        ASSERT_TRUE(EventTestHasContext());
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());  // as the context's start does
        TextSetDownloadFunc(&DownloadNothing, STRINGS_PER_FILE);
        const wchar* stringNames[1] = {stringName.c_str()};
        TextRegisterLanguageFiles(TEXT_LANGUAGE_ENGLISH, 1, stringNames);

        const u32 extents[2] = {MAX_GLYPH_WIDTH, CELL};
        const wchar* fontNames[1] = {fontName.c_str()};
        FrameDefineFont(0, 0, 0, 0, extents, 1, fontNames, &LATIN, 0);
        FrameDefineTextStyle(0, 0, 0, TEXT_COLOUR, nullptr);

        FrameSystemInit(device.Handle());
        const u32 size[2] = {WIDTH, HEIGHT};
        EventTestDispatch(EVENT_SIZE, sizeof(size), size);
        const FrameId window = FrameCreate(0, 0, CODE_WINDOW, &CtlInstanceProc<PictureWindow>, nullptr, nullptr);
        FramePlace(window, {8, 8}, {PICTURE_WIDTH - 16.0f, PICTURE_HEIGHT - 16.0f});
        MakeCaptureFrame(CODE_CAPTURE);

        // The string file was read whole as the first decode asked for it.
        TGrowArray<wchar> decoded;
        CtlTextGetDecoded(FrameGetChild(window, CODE_LABEL), &decoded);
        EXPECT_EQ(std::u16string(decoded.Ptr()), u"Cargo loaded: 412 crates");
        TextReleaseBuffers();

        pixels = DrawAndCapture();
        barRect = FrameGetFrameRect(FrameGetChild(window, CODE_BAR));

        FrameSystemShutdown();
        EventTestReleaseGrDevice();
    }
    archive.Close();

    // The layout by hand: the bar spans the window's width less the padding,
    // below label and button; its fill is 37% of its 224 pixels.
    EXPECT_EQ(barRect.left, 16);
    EXPECT_EQ(barRect.right, 240);
    EXPECT_EQ(barRect.top, PICTURE_HEIGHT - 8 - PADDING - 24 - PADDING - 28 - PADDING);
    const u32 barRow = HEIGHT - 1 - (u32)barRect.bottom;  // its lowest row, below its text
    const u32 fill = pixels[barRow * WIDTH + 16];
    EXPECT_FALSE(Near(fill, WINDOW_COLOUR));
    u32 filled = 0;
    while (filled < PICTURE_WIDTH && Near(pixels[barRow * WIDTH + 16 + filled], fill))
        ++filled;
    EXPECT_EQ(filled, 83u);

    ExpectGolden(pixels, PICTURE_WIDTH, PICTURE_HEIGHT, "CtlPicture.ppm");
}

}  // namespace
