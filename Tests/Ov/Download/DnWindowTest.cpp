// The download windows on SDL's offscreen video driver: controls drawn into a
// canvas of any size, the dialog's controls and the splash's pages as golden
// pictures, the splash's status texts, and the error dialog.
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "DnFixture.h"
#include "DnTestWindow.h"
#include "Fakes/FakeInstall.h"

#include "Base/Os/GoldenPicture.h"
#include "Ov/Const/Const.h"
#include "Ov/Download/Private/DnDlg.h"
#include "Ov/Download/Private/DnInt.h"
#include "Ov/Download/Private/DnSplash.h"
#include "TestPaths.h"

namespace {

constexpr DnArgb RED = 0xFFFF0000;

// A window that is never opened: controls without text draw into any buffer.
class Canvas {
public:
    Canvas(u32 designWidth, u32 designHeight, u32 pixelWidth, u32 pixelHeight)
        : size{pixelWidth, pixelHeight}, pixels((size_t)pixelWidth * pixelHeight * 3, 0) {
        dlg.m_designWidth = designWidth;
        dlg.m_designHeight = designHeight;
    }
    void Draw(std::unique_ptr<DnCtl> ctl) {
        std::vector<std::unique_ptr<DnCtl>> controls;
        controls.push_back(std::move(ctl));
        dlg.DnDlgAddControls(std::move(controls));
        dlg.OnDraw(pixels.data(), size);
    }
    // Red channel of a pixel.
    u8 Red(u32 x, u32 y) const { return pixels[((size_t)y * size.width + x) * 3 + 2]; }
    u32 RedRun(u32 y) const {
        u32 n = 0;
        while (n < size.width && Red(n, y) == 0xFF)
            ++n;
        return n;
    }

    DnDlg dlg;
    OsSize size;
    std::vector<u8> pixels;
};

TEST(DnCtl, BarsFillTheirShareCappedAtFull) {
    struct Case {
        u32 value;   // 0..4096
        u32 filled;  // of 100 pixels
    };
    const Case cases[] = {{2048, 50}, {4096, 100}, {9000, 100}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Canvas canvas(100, 10, 100, 10);
        canvas.Draw(DnCtlBar(1, {0, 0, 100, 10}, RED));
        canvas.dlg.DnDlgSetValue(1, &c.value, sizeof(c.value));
        canvas.dlg.OnDraw(canvas.pixels.data(), canvas.size);
        EXPECT_EQ(canvas.RedRun(5), c.filled);
    }
}

// A PNG of top-down rows of 0xAARRGGBB texels.
std::vector<u8> Png(u32 width, u32 height, const std::vector<DnArgb>& texels) {
    std::vector<u8> rgba;
    for (DnArgb t : texels)
        rgba.insert(rgba.end(), {(u8)(t >> 16), (u8)(t >> 8), (u8)t, (u8)(t >> 24)});
    std::vector<u8> png;
    const auto append = [](void* out, void* data, int size) {
        auto* bytes = static_cast<std::vector<u8>*>(out);
        bytes->insert(bytes->end(), (u8*)data, (u8*)data + size);
    };
    EXPECT_TRUE(stbi_write_png_to_func(append, &png, (int)width, (int)height, 4, rgba.data(), (int)width * 4));
    return png;
}

constexpr DnArgb BLUE = 0xFF0000FF;

TEST(DnCtl, ImageBarUncoversTheFillStretchedOverTheWholeBar) {
    const std::vector<u8> fill = Png(2, 1, {RED, BLUE});
    const DnImage image = {fill.data(), (u32)fill.size()};
    const auto row = [&](u32 value) {
        Canvas canvas(100, 10, 100, 10);
        canvas.Draw(DnCtlImageBar(1, {0, 0, 100, 10}, 0xFF000000, image));
        canvas.dlg.DnDlgSetValue(1, &value, sizeof(value));
        canvas.dlg.OnDraw(canvas.pixels.data(), canvas.size);
        return std::vector<u8>(canvas.pixels.begin() + 5 * 100 * 3, canvas.pixels.begin() + 6 * 100 * 3);
    };
    const std::vector<u8> full = row(100);
    EXPECT_EQ(full[2], 0xFF);   // red at the left end
    EXPECT_EQ(full[0], 0x00);
    EXPECT_EQ(full[297], 0xFF);  // blue at the right end
    EXPECT_EQ(full[299], 0x00);
    struct Case {
        u32 value;
        u32 filled;  // of 100 pixels
    };
    const Case cases[] = {{0, 0}, {1, 1}, {50, 50}, {100, 100}, {150, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const std::vector<u8> part = row(c.value);
        // The filled part shows the same pixels as a full bar, the rest the bar's colour.
        EXPECT_TRUE(std::equal(part.begin(), part.begin() + c.filled * 3, full.begin()));
        EXPECT_TRUE(std::all_of(part.begin() + c.filled * 3, part.end(), [](u8 b) { return b == 0; }));
    }
}

TEST(DnCtl, ImagesCoverTheirRectangleCentredAndCropped) {
    // Two red columns, then two blue ones.
    const std::vector<u8> stripes = Png(4, 2, {RED, RED, BLUE, BLUE, RED, RED, BLUE, BLUE});
    // Red beside a transparent texel whose colour must not show.
    const std::vector<u8> edge = Png(2, 1, {RED, 0x000000FF});
    struct Pixel {
        u32 x;
        u8 red;
        u8 blue;
    };
    struct Case {
        const char* name;
        const std::vector<u8>* image;
        OsRect rect;
        OsSize canvas;
        std::vector<Pixel> row;  // the middle row
    };
    const Case cases[] = {
        {"same size", &stripes, {0, 0, 4, 2}, {4, 2}, {{0, 255, 0}, {1, 255, 0}, {2, 0, 255}, {3, 0, 255}}},
        {"narrower: sides cropped", &stripes, {0, 0, 2, 2}, {2, 2}, {{0, 255, 0}, {1, 0, 255}}},
        {"twice: filtered", &stripes, {0, 0, 8, 4}, {8, 4}, {{0, 255, 0}, {3, 191, 64}, {4, 64, 191}, {7, 0, 255}}},
        {"taller: sides cropped, filtered", &stripes, {0, 0, 4, 8}, {4, 8}, {{0, 223, 32}, {3, 32, 223}}},
        {"placed", &stripes, {2, 1, 6, 3}, {8, 4}, {{1, 0, 0}, {2, 255, 0}, {5, 0, 255}, {6, 0, 0}}},
        {"transparent edge", &edge, {0, 0, 4, 2}, {4, 2}, {{0, 255, 0}, {1, 191, 0}, {2, 64, 0}, {3, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(c.canvas.width, c.canvas.height, c.canvas.width, c.canvas.height);
        canvas.Draw(DnCtlImage(0, c.rect, {c.image->data(), (u32)c.image->size()}));
        const u32 y = c.canvas.height / 2;
        for (const Pixel& p : c.row) {
            const u8* bgr = &canvas.pixels[((size_t)y * c.canvas.width + p.x) * 3];
            EXPECT_EQ(bgr[2], p.red) << p.x;
            EXPECT_EQ(bgr[0], p.blue) << p.x;
        }
    }
}

// A window that changes size paints its images and bars as one made at the
// new size does, and back again.
TEST(DnCtl, ImagesFollowTheWindowsSize) {
    const std::vector<u8> stripes = Png(4, 2, {RED, RED, BLUE, BLUE, RED, BLUE, RED, BLUE});
    const DnImage image = {stripes.data(), (u32)stripes.size()};
    const u32 full = 100;
    const auto make = [&](bool bar) {
        return bar ? DnCtlImageBar(1, {0, 0, 8, 4}, 0xFF000000, image) : DnCtlImage(1, {0, 0, 8, 4}, image);
    };
    const auto paint = [&](Canvas& canvas, OsSize size) {
        canvas.size = size;
        canvas.pixels.assign((size_t)size.width * size.height * 3, 0);
        canvas.dlg.OnDraw(canvas.pixels.data(), canvas.size);
        return canvas.pixels;
    };
    for (bool bar : {false, true}) {
        SCOPED_TRACE(bar ? "bar" : "image");
        const auto fresh = [&](OsSize size) {
            Canvas canvas(8, 4, size.width, size.height);
            canvas.Draw(make(bar));
            canvas.dlg.DnDlgSetValue(1, &full, sizeof(full));
            return paint(canvas, size);
        };
        Canvas resized(8, 4, 8, 4);
        resized.Draw(make(bar));
        resized.dlg.DnDlgSetValue(1, &full, sizeof(full));
        const std::vector<u8> small = paint(resized, {8, 4});
        EXPECT_EQ(paint(resized, {20, 6}), fresh({20, 6}));
        EXPECT_EQ(paint(resized, {8, 4}), small);
        EXPECT_EQ(small, fresh({8, 4}));
    }
}

TEST(DnCtlDeathTest, AnImageThatDoesNotDecodeIsFatal) {
    const u8 junk[8] = {0x89, 'P', 'N', 'G', 0, 0, 0, 0};
    EXPECT_DEATH(DnCtlImage(0, {0, 0, 4, 4}, {junk, sizeof(junk)}), "pixels");
}

TEST(DnCtl, PictureTexelsScaleWithTheCanvasAndRepeat) {
    // A 64 x 32 control in a window drawn at twice its design size; the
    // picture is 32 x 32 texels, so it appears twice side by side.
    std::vector<u8> blocks(8 * 8 * 8);
    for (size_t b = 0; b < 64; ++b) {
        const bool red = b % 8 == 0;  // the first column of blocks is red, the rest green
        const u16 c = red ? 0xF800 : 0x07E0;
        blocks[b * 8] = (u8)c;
        blocks[b * 8 + 1] = (u8)(c >> 8);
        blocks[b * 8 + 2] = (u8)c;
        blocks[b * 8 + 3] = (u8)(c >> 8);
    }
    const DnPicture picture = {32, 32, (u32)blocks.size(), blocks.data(), (u32)blocks.size()};
    Canvas canvas(64, 32, 128, 64);
    canvas.Draw(DnCtlPicture(0, {0, 0, 64, 32}, picture));
    // 4 texels of red are 8 pixels; the copy starts 64 pixels on.
    for (u32 x : {0u, 7u, 64u, 71u})
        EXPECT_EQ(canvas.Red(x, 10), 0xFF) << x;
    for (u32 x : {8u, 63u, 72u, 127u})
        EXPECT_EQ(canvas.Red(x, 10), 0x00) << x;
}

TEST(DnCtl, MalformedPicturesDecodeToNothing) {
    std::vector<u8> blocks(8, 0);
    const DnPicture cases[] = {
        {4, 4, 8, blocks.data(), 16},     // expanded size disagrees with the sides
        {6, 4, 8, blocks.data(), 8},      // not a multiple of 4
        {0, 0, 0, blocks.data(), 0},      // empty
        {4096, 4, 8, blocks.data(), 8192},  // past the side limit
        {4, 4, 4, blocks.data(), 8},      // compressed data too short
    };
    for (const DnPicture& p : cases)
        EXPECT_TRUE(DnPictureDecode(p).empty()) << p.width << " x " << p.height;
    EXPECT_EQ(DnPictureDecode({4, 4, 8, blocks.data(), 8}).size(), 16u);
}

TEST(DnDlg, FitRectCentresAndStaysInsideTheBounds) {
    const OsRect bounds = {0, 0, 1000, 800};
    EXPECT_EQ(DnDlgFitRect({100, 100, 300, 300}, {100, 50}, bounds).left, 150);
    const OsRect edge = DnDlgFitRect({900, 700, 1000, 800}, {300, 200}, bounds);
    EXPECT_EQ(edge.right, 1000);
    EXPECT_EQ(edge.bottom, 800);
    const OsRect corner = DnDlgFitRect({-100, -100, 0, 0}, {50, 50}, bounds);
    EXPECT_EQ(corner.left, 0);
    EXPECT_EQ(corner.top, 0);
}

// ---------------------------------------------------------------------------
// Splash
// ---------------------------------------------------------------------------
TEST(DnSplash, StatusTextsByPhase) {
    struct Case {
        u32 phase;
        u64 bytes;
        u32 rate;
        const char16_t* text;
    };
    const Case cases[] = {
        {DOWNLOAD_PHASE_DOWNLOADING, 1500 * 1024, 300000, u"Downloading 1.5MB (293KB/sec)"},
        {DOWNLOAD_PHASE_DOWNLOADING, 999 * 1024, 511, u"Downloading 999KB (0KB/sec)"},
        {DOWNLOAD_PHASE_DOWNLOADING, 1000 * 1024, 512, u"Downloading 1.0MB (1KB/sec)"},
        {DOWNLOAD_PHASE_EXPANDING, 0, 0, u"Decompressing"},
        {DOWNLOAD_PHASE_DONE, 0, 0, u"Loading"},
        {DOWNLOAD_PHASE_FAILED, 0, 0, u"Download failed!"},
        {DOWNLOAD_PHASE_CONNECTING, 0, 0, u"Connecting to Quillfen"},
    };
    for (const Case& c : cases) {
        wchar line[256];
        DnSplashStatusText(line, 256, c.phase, c.bytes, c.rate);
        EXPECT_EQ(std::u16string(line), std::u16string(c.text));
    }
}

TEST(DnSplash, LargeSplashIsHalvedOnSmallScreens) {
    EXPECT_TRUE(DnLargeSplash::NeedsHalfSize({1024, 768}, 1.0f));
    EXPECT_FALSE(DnLargeSplash::NeedsHalfSize({1280, 800}, 1.0f));
    EXPECT_TRUE(DnLargeSplash::NeedsHalfSize({1920, 1080}, 1.5f));
    EXPECT_FALSE(DnLargeSplash::NeedsHalfSize({2560, 1600}, 2.0f));
}

std::vector<u8> s_canvas;
OsSize s_canvasSize;
void KeepCanvas(const DnDlg*, const u8* pixels, const OsSize& size) {
    s_canvasSize = size;
    s_canvas.assign(pixels, pixels + (size_t)size.width * size.height * 3);
}

class DnWindowTest : public DnFixture {
protected:
    void SetUp() override {
        DnFixture::SetUp();
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("LC_ALL", "en_US.UTF-8", 1);
        s_canvas.clear();
        DnDlgSetCanvasHookForTests(KeepCanvas);
    }
    void TearDown() override {
        DnDlgSetCanvasHookForTests(nullptr);
        unsetenv("LC_ALL");
        DnFixture::TearDown();
    }
    static void ExpectGolden(const char* name) {
        std::vector<u8> rgb(s_canvas.size());
        for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
            rgb[i] = s_canvas[i + 2];
            rgb[i + 1] = s_canvas[i + 1];
            rgb[i + 2] = s_canvas[i];
        }
        ExpectGoldenPicture(OvTestSourcePath(OV_GOLDEN_DIR) + "/" + name, rgb, s_canvasSize.width, s_canvasSize.height);
    }
};

// The pages at the progress states the splash names, at half size.
TEST_F(DnWindowTest, SplashPagesMatchTheGoldenPictures) {
    struct Case {
        const char* golden;
        u32 percent;
        u32 phase;
        u64 bytes;
        u32 rate;
        u32 filesLeft;
    };
    const Case cases[] = {
        {"SplashConnecting.ppm", 0, DOWNLOAD_PHASE_CONNECTING, 0, 0, DOWNLOAD_FILES_UNKNOWN},
        {"SplashDownloading.ppm", 37, DOWNLOAD_PHASE_DOWNLOADING, 1500 * 1024, 300000, 23},
        {"SplashDecompressing.ppm", 99, DOWNLOAD_PHASE_EXPANDING, 0, 0, 1},
        {"SplashLoading.ppm", 100, DOWNLOAD_PHASE_DONE, 0, 0, 0},
    };
    DnLargeSplash splash(true);
    ASSERT_EQ(splash.Update(FILECLI_STATE_CONNECTING), 1u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        splash.DnLargeSplashShowStatus(c.percent, c.phase, c.bytes, c.rate, c.filesLeft);
        splash.DnDlgRepaint();
        ASSERT_EQ(s_canvasSize.width, DN_SPLASH_WIDTH / 2);
        ExpectGolden(c.golden);
    }
    // A connect failure replaces the page; its OK button closes the splash.
    EXPECT_EQ(splash.Update(FILECLI_STATE_CONNECT_FAILURE), 1u);
    EXPECT_EQ(splash.m_phase, DN_LARGE_FAILED);
    splash.DnDlgRepaint();
    ExpectGolden("SplashConnectFailure.ppm");
    const OsRect ok = {280, 320, 360, 348};  // the button, in window units
    splash.OnInput({OS_MSG_BUTTON_DOWN, (ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2, 0, 0, nullptr});
    splash.OnInput({OS_MSG_BUTTON_UP, (ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2, 0, 0, nullptr});
    EXPECT_EQ(splash.Update(FILECLI_STATE_CONNECT_FAILURE), 0u);
}

// The bars the splash painted.
std::vector<u32> s_bars;
void KeepBar(const DnDlg* dlg, const u8*, const OsSize&) {
    for (const auto& ctl : dlg->m_controls)
        if (ctl->m_id == DN_SPLASH_BAR)
            s_bars.push_back(ctl->Value());
}

// The bar shows the base manifest's download: empty from the first frame,
// where the server has answered but nothing is asked for yet, and while the
// request is resolved; then growing with the files, full only once all of
// them are in. With the install discs' step (no discs here) the window goes
// and comes back before the request, empty again. The file client moves on a
// step each time the splash polls it after the request, the clock past the
// splash's pause between redraws. The bar leaves the archive's commits as
// they were: the game does not start on a commit of the whole download.
TEST_F(DnWindowTest, SplashBarShowsTheManifestsDownloadFromEmptyToFull) {
    constexpr u32 FILES = 8, FILE_BYTES = 20000;
    const u32 buildProgram = DnGetBuildProgramFileId();
    ExeFileArchive* archive = FakeArchiveGet(DnTestArchivePath(u".dat"));
    FakeInstallGet() = {};
    for (const u32 fromDiscs : {0u, 1u}) {
        SCOPED_TRACE(fromDiscs ? "install discs" : "download only");
        DnTrackReset();
        FakeFileCliGet() = {};
        DnSetBuildProgramFileIdForTests(0x3001);
        FakeFileCliGet().programFileId = 0x3001;  // current: no update
        SetProgress({}, FILECLI_STATE_COMPLETE);  // nothing asked for yet
        const u32 manifest = FakeFileCliGet().nextSequence;
        std::vector<FcProgress> steps = {{.resolving = 1}, {.totalFileCount = FILES}};
        for (u32 done = 2; done <= FILES; done += 2)
            steps.push_back({.downloadIndex = done, .bloatIndex = done, .totalFileCount = FILES,
                             .bytesReceived = (u64)done * FILE_BYTES});
        size_t next = 0;
        FakeFileCliGet().onPoll = [&] {
            ExeTimeTestStep(DN_SPLASH_REDRAW_MS);
            if (FakeFileCliGet().nextSequence == manifest || next == steps.size())
                return;
            const bool last = next + 1 == steps.size();
            SetProgress(steps[next++], last ? FILECLI_STATE_COMPLETE : FILECLI_STATE_CONNECTED);
            if (last)
                FakeFileCliGet().requestStates[manifest] = FILECLI_STATE_COMPLETE;
        };
        s_bars.clear();
        DnDlgSetCanvasHookForTests(KeepBar);
        ExeTimeTestStep(1000);
        DnArchiveSetAutoCommit(0);
        EXPECT_EQ(DnSplashRun(0, 0, fromDiscs, 0), 1u);
        EXPECT_EQ(FakeArchiveCommit(archive), 0u);
        DnSplashCloseWindow();
        FakeFileCliGet().onPoll = nullptr;
        DnSetBuildProgramFileIdForTests(buildProgram);
        ASSERT_FALSE(s_bars.empty());
        const std::string painted = testing::PrintToString(s_bars);
        EXPECT_EQ(s_bars.front(), 0u) << painted;
        EXPECT_TRUE(std::is_sorted(s_bars.begin(), s_bars.end())) << painted;
        EXPECT_EQ(s_bars.back(), 100u) << painted;
        EXPECT_EQ(std::count(s_bars.begin(), s_bars.end(), 100u), 1) << painted;
        EXPECT_GE(std::count_if(s_bars.begin(), s_bars.end(), [](u32 bar) { return bar > 0 && bar < 100; }), 2)
            << painted;
    }
}

// ---------------------------------------------------------------------------
// Dialog
// ---------------------------------------------------------------------------
class SheetDlg final : public DnDlg {
public:
    std::vector<u32> pressed;
    void ButtonPressed(u32 id) override { pressed.push_back(id); }
};

enum : u32 {
    SHEET_BUTTON_OK = 1,
    SHEET_BUTTON_CANCEL = 2,
    SHEET_LINK_FIRST = 3,
    SHEET_LINK_SECOND = 4,
    SHEET_BAR = 10,
    SHEET_PERCENT = 11,
    SHEET_SHINE = 12,
};

// Every kind of control but the images, on a 512 x 360 dialog.
void BuildSheet(SheetDlg& dlg) {
    constexpr DnArgb WHITE = 0xFFFFFFFF;
    constexpr DnArgb FACE = 0xFFD4D0C8;
    constexpr DnArgb BLACK = 0xFF000000;
    dlg.DnDlgCreate(u"Orvane Lumeric", 512, 360, 1);
    std::vector<std::unique_ptr<DnCtl>> c;
    c.push_back(DnCtlPattern({0, 0, 512, 360}, DN_BACKGROUND_PATTERN, 4));
    c.push_back(DnCtlPicture(0, {192, 16, 320, 48}, DnPictureGet(DN_PICTURE_LOGO)));
    // Lights the badge's blue, not its white rim.
    c.push_back(DnCtlShine(SHEET_SHINE, {192, 16, 320, 48}, 0xFF000000, 0xFF8080FF));
    c.push_back(DnCtlFill({16, 60, 496, 200}, 0x80000000));
    c.push_back(DnCtlFrame({16, 60, 496, 200}, WHITE));
    c.push_back(DnCtlText(0, {28, 68, 484, 96}, WHITE, DN_TEXT_BOLD | DN_TEXT_HEIGHT_22, u"Downloading"));
    c.push_back(DnCtlText(0, {28, 68, 484, 96}, 0xFFFFE080, DN_TEXT_RIGHT | DN_TEXT_VCENTER, u"right"));
    c.push_back(DnCtlText(0, {28, 100, 484, 160}, WHITE, DN_TEXT_LINES,
                          u"Several lines, broken at the spaces between the words, so that no word is cut at "
                          u"the right edge of the panel."));
    c.push_back(DnCtlText(0, {28, 160, 484, 192}, WHITE, DN_TEXT_CENTER | DN_TEXT_BOTTOM | DN_TEXT_UNDERLINE,
                          u"centred at the bottom, underlined"));
    c.push_back(DnCtlBar(SHEET_BAR, {16, 212, 496, 228}, 0xFF40C040));
    c.push_back(DnCtlPercentBar(SHEET_PERCENT, {16, 236, 496, 260}, WHITE, 0xFF202080));
    c.push_back(DnCtlButton(SHEET_BUTTON_OK, {16, 276, 136, 308}, FACE, BLACK, u"OK"));
    c.push_back(DnCtlButton(SHEET_BUTTON_CANCEL, {152, 276, 272, 308}, FACE, BLACK, u"Cancel"));
    c.push_back(DnCtlLink(SHEET_LINK_FIRST, {296, 270, 496, 290}, WHITE, 0xFFFFE080, DN_TEXT_VCENTER, u"> First"));
    c.push_back(DnCtlLink(SHEET_LINK_SECOND, {296, 294, 496, 314}, WHITE, 0xFFFFE080, DN_TEXT_VCENTER,
                          u"> Second"));
    c.push_back(DnCtlFill({0, 328, 512, 360}, 0x40FF0000));
    dlg.DnDlgAddControls(std::move(c));
}

// The controls at the bar values the toolkit names (none, half, past full)
// and in their states: focused and drawn as default, pressed, hovered, and
// the focus moved by the keyboard.
TEST_F(DnWindowTest, DialogControlsMatchTheGoldenPictures) {
    struct Case {
        const char* golden;
        u32 bar;
        u32 percent;
        u32 shine;
        std::vector<OsMsg> input;
    };
    const OsMsg overSecondLink = {OS_MSG_MOUSE_MOVE, 400, 304, 0, 0, nullptr};
    const OsMsg downOnCancel = {OS_MSG_BUTTON_DOWN, 212, 292, 0, 0, nullptr};
    const OsMsg upOnCancel = {OS_MSG_BUTTON_UP, 212, 292, 0, 0, nullptr};
    const OsMsg tab = {OS_MSG_KEY_DOWN, 0, 0, OS_KEY_TAB, 0, nullptr};
    const OsMsg away = {OS_MSG_MOUSE_MOVE, 8, 8, 0, 0, nullptr};
    const Case cases[] = {
        {"DialogEmpty.ppm", 0, 0, 0, {}},
        {"DialogHalf.ppm", DN_BAR_ONE / 2, 50, 100, {overSecondLink, downOnCancel}},
        {"DialogFull.ppm", 9000, 150, 200, {upOnCancel, away, tab, tab}},
    };
    SheetDlg dlg;
    BuildSheet(dlg);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        dlg.DnDlgSetValue(SHEET_BAR, &c.bar, sizeof(c.bar));
        dlg.DnDlgSetValue(SHEET_PERCENT, &c.percent, sizeof(c.percent));
        dlg.DnDlgSetValue(SHEET_SHINE, &c.shine, sizeof(c.shine));
        for (const OsMsg& msg : c.input)
            dlg.OnInput(msg);
        dlg.DnDlgRepaint();
        ASSERT_EQ(s_canvasSize.width, 512u);
        ExpectGolden(c.golden);
    }
    // Released over it, the pressed button reports its id once.
    EXPECT_EQ(dlg.pressed, std::vector<u32>{SHEET_BUTTON_CANCEL});
}

// ---------------------------------------------------------------------------
// Error dialog
// ---------------------------------------------------------------------------
std::vector<std::u16string> s_texts;
bool s_useCloseBox;

void Dismiss(const DnDlg* dlg, const u8* pixels, const OsSize& size) {
    KeepCanvas(dlg, pixels, size);
    s_texts.clear();
    DnDlg* window = const_cast<DnDlg*>(dlg);
    for (const auto& ctl : window->m_controls) {
        // Texts end in a terminator; other data (pattern colours, values) does not.
        const std::vector<u8>& d = ctl->m_data;
        if (d.size() >= 2 * sizeof(char16_t) && d.size() % 2 == 0 && !d[d.size() - 1] && !d[d.size() - 2])
            s_texts.emplace_back((const char16_t*)ctl->m_data.data());
    }
    if (s_useCloseBox) {
        DnTestCloseLastWindow();
        return;
    }
    // OK: the button's centre, pressed and released.
    window->OnInput({OS_MSG_BUTTON_DOWN, 256, 320, 0, 0, nullptr});
    window->OnInput({OS_MSG_BUTTON_UP, 256, 320, 0, 0, nullptr});
}

TEST_F(DnWindowTest, ErrorDialogShowsItsTextAndReturnsOnOkOrTheCloseBox) {
    DnDlgSetCanvasHookForTests(Dismiss);
    for (bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "OK");
        s_useCloseBox = closeBox;
        s_texts.clear();
        DnErrorShow(u"The archive could not be opened.");
        const std::vector<std::u16string> expected = {u"The archive could not be opened.", u"OK"};
        EXPECT_EQ(s_texts, expected);
        ExpectGolden("ErrorDialog.ppm");
    }
}

// ---------------------------------------------------------------------------
// Installer choice
// ---------------------------------------------------------------------------
i32 s_clickY;

void ReadAndClick(const DnDlg* dlg, const u8* pixels, const OsSize& size) {
    Dismiss(dlg, pixels, size);  // records the texts; the OK point hits nothing here
    DnDlg* window = const_cast<DnDlg*>(dlg);
    window->OnInput({OS_MSG_BUTTON_DOWN, 200, s_clickY, 0, 0, nullptr});
    window->OnInput({OS_MSG_BUTTON_UP, 200, s_clickY, 0, 0, nullptr});
}

TEST_F(DnWindowTest, InstallerChoiceOffersItsLinksByFlags) {
    DnDlgSetCanvasHookForTests(ReadAndClick);
    s_useCloseBox = false;
    struct Case {
        const char* name;
        u32 noRun;
        u32 cafe;
        i32 clickY;  // a link's row
        u32 result;
        const char16_t* question;
        const char16_t* first;  // the first link
    };
    const Case cases[] = {
        {"run", 0, 0, 200, DN_CHOOSE_RUN, u"What would you like to do?", u"> Run Orvane from its current location"},
        {"cafe", 0, 1, 200, DN_CHOOSE_RUN, u"Internet Cafe Setup", u"> Patch Orvane"},
        {"no run", 1, 0, 240, DN_CHOOSE_REINSTALL, u"What would you like to do?",
         u"> Reinstall Orvane to its current location"},
        {"uninstall", 1, 1, 280, DN_CHOOSE_UNINSTALL, u"What would you like to do?",
         u"> Reinstall Orvane to its current location"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s_clickY = c.clickY;
        EXPECT_EQ(DnSplashChoose(u"/home/player/Orvane", c.noRun, c.cafe), c.result);
        const std::vector<std::u16string> expected = {
            u"Orvane is currently installed at this location:", u"/home/player/Orvane", c.question, c.first};
        ASSERT_GE(s_texts.size(), expected.size());
        EXPECT_EQ(std::vector<std::u16string>(s_texts.begin(), s_texts.begin() + 4), expected);
        EXPECT_EQ(s_texts.back(), u"> Uninstall Orvane");
    }
}

}  // namespace
