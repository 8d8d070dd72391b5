// Screenshots: the numbering of the files in the "Screens" folder, and shots
// of a scene drawn on the OpenGL ES 3 device (llvmpipe), written as JPEG that
// libjpeg-turbo decodes close to the back buffer, or as BMP, with the
// settings raised for the shot and restored after it.
#include <gtest/gtest.h>

#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Base/Os/OsPath.h"
#include "Base/Rtl/RtlRandom.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Frame/FrameInput.h"
#include "Engine/Frame/FrameTree.h"
#include "Engine/Gr/Gles3/GlTestContext.h"
#include "Engine/Text/Text.h"
#include "Fakes/FakeAgentView.h"
#include "Fakes/FakeAgent.h"
#include "Fakes/FakeCommCli.h"
#include "Fakes/FakeMap.h"
#include "Ov/Param/Param.h"
#include "Ov/Ui/UiScreen.h"
#include "TestFile.h"
#include "Tests/Engine/Event/EvtTestDrive.h"
#include "UiScreenScene.h"

namespace {

namespace fs = std::filesystem;

// Checks screenshot naming, preparation and capture against a real back buffer, while fakes of the
// map, the agent view and the chat record what a shot changes and says. The fixture empties the
// shot folder and resets the fakes before each test, so numbers start at 1 and the call log starts
// empty. A picture test prepares, draws, reads the back buffer itself and then captures, since a
// capture reads what was drawn and ends the prepared state. File contents arrive later, so the
// tests poll for them.
constexpr u32 W = 320, H = 240;

// The tests delete this folder, and one deletes its parent too, so XDG_DATA_HOME has to be set and
// has to point at a scratch directory.
fs::path ScreensFolder() {
    return fs::path(std::getenv("XDG_DATA_HOME")) / "Orvane" / "Screens";
}

std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// Leaves exactly one byte, which the link test relies on to see that its target was not written.
// The folder must already exist.
void Touch(const fs::path& path) {
    std::ofstream(path).put('x');
}

// The path UiScreenMakePath gives, "" when it fails.
std::string MakePath() {
    wchar path[MAX_PATH];
    if (!UiScreenMakePath(MAX_PATH, path))
        return "";
    return std::string(path, path + std::char_traits<char16_t>::length(path));
}

class UiScreen : public ::testing::Test {
protected:
    // The BMP flag, the fakes and the call log outlive a test, so they are reset here; otherwise a
    // BMP test would change the extension that the next one expects. The frame system takes the
    // device, so that is checked first.
    void SetUp() override {
        ASSERT_TRUE(m_device.Ok());
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());  // as the context's start does
        fs::remove_all(ScreensFolder());
        ParamSetFlag(PARAM_FLAG_BMP, 0);
        FakeMapGet() = {};
        FakeAgentGet() = {};
        FakeAgentViewGet() = {};
        FakeCommCliGet() = {};
        FakeCalls().clear();
        FrameSystemInit(m_device.Handle());
    }
    // The frame system goes down while the device it was given still exists: m_device is destroyed
    // only after TearDown, with the fixture.
    void TearDown() override {
        FrameSystemShutdown();
        EventTestReleaseGrDevice();
    }

    // A picture of panels, gradients and soft noise stretched over the whole
    // screen, drawn and flushed: the back buffer a shot reads.
    void DrawScene() {
        constexpr u32 TW = 512, TH = 256;  // textures are powers of two
        std::vector<u32> texels(TW * TH);
        CRandom random;
        random.Seed(31);
        for (u32 y = 0; y < TH; ++y)
            for (u32 x = 0; x < TW; ++x) {
                const bool panel = x > 60 && x < 320 && y > 30 && y < 160;
                const float dx = (float)x - 390, dy = (float)y - 180;
                const bool disc = dx * dx + dy * dy < 50 * 50;
                u32 r = 255 * x / TW, g = 255 * y / TH, b = 96 + (x + y) / 8;
                if (panel)
                    r = 30 + r / 4, g = 40 + g / 4, b = 70;
                // Inside the disc dx runs from -49 to 49, so dx + 50 is 1 to 99, never negative at
                // the cast, and b spans 61 to 159.
                if (disc)
                    r = 230, g = 190, b = 60 + (u32)(dx + 50);
                // Works in int and clamps because r is 0 at x = 0: a value of -1 kept as u32 would
                // set bits of other channels when shifted and ORed into the texel.
                auto noisy = [&](u32 v) {
                    const int n = (int)v + (int)(random.Get() % 5) - 2;
                    return (u32)(n < 0 ? 0 : n > 255 ? 255 : n);
                };
                texels[y * TW + x] = 0xFF000000u | noisy(r) << 16 | noisy(g) << 8 | noisy(b);
            }
        UiScreenDrawPicture(m_device.Handle(), texels, TW, TH);
    }

    GlTestDevice m_device{W, H};
};

// 19.108's names: one past the highest, then the first gap, never 0.
TEST_F(UiScreen, NamesTakeTheNextNumber) {
    struct Case {
        const char* name;
        std::vector<std::string> present;
        const char* next;  // null: no name
        bool fillAllBut = false;  // present are the only numbers 1 to 999 missing
    } cases[] = {
        {"empty", {}, "ov001.jpg"},
        {"after the highest", {"ov001.jpg", "ov004.jpg"}, "ov005.jpg"},
        {"BMP files count", {"ov003.jpg", "ov007.bmp"}, "ov008.jpg"},
        {"998 present", {"ov998.jpg"}, "ov999.jpg"},
        {"999 present: the first gap", {"ov999.jpg"}, "ov001.jpg"},
        {"999 present: the only gap", {"ov005.jpg"}, "ov005.jpg", true},
        {"0 present: never chosen", {"ov000.jpg", "ov999.bmp"}, "ov001.jpg"},
        {"every number taken", {}, nullptr, true},
        {"other names", {"ov1000.jpg", "ovabc.jpg", "OV004.JPG", "ov004.jpeg", "xov010.jpg", "ov010", "ov-12.jpg"},
         "ov001.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(ScreensFolder());
        fs::create_directories(ScreensFolder());
        // Here the list is inverted: numbers 1 to 999 get a file except those in present, so an
        // empty list leaves no number free and MakePath must fail.
        if (c.fillAllBut) {
            for (u32 n = 1; n < 1000; ++n) {
                char name[16];
                std::snprintf(name, sizeof(name), "ov%03u.jpg", n);
                if (std::find(c.present.begin(), c.present.end(), name) == c.present.end())
                    Touch(ScreensFolder() / name);
            }
        } else {
            for (const std::string& name : c.present)
                Touch(ScreensFolder() / name);
        }
        EXPECT_EQ(MakePath(), c.next ? (ScreensFolder() / c.next).string() : "");
    }

    // The folder is made, private, with its parents.
    fs::remove_all(ScreensFolder().parent_path());
    EXPECT_EQ(MakePath(), (ScreensFolder() / "ov001.jpg").string());
    struct stat st;
    ASSERT_EQ(stat(ScreensFolder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A file where the folder should be: no name.
    fs::remove_all(ScreensFolder());
    Touch(ScreensFolder());
    EXPECT_EQ(MakePath(), "");
    fs::remove(ScreensFolder());
}

// Peak signal-to-noise ratio in decibels over the three colour channels, without alpha. rgb holds
// R, G, B bytes, so c = 0 pairs with a shift of 16 and c = 2 with 0. A mean squared error of
// 6.5025 gives 10 * log10(65025 / 6.5025) = 40, the least the JPEG test accepts. Identical
// pictures give 99, as the division would be by zero.
double Psnr(const std::vector<u8>& rgb, const std::vector<u32>& argb) {
    double sse = 0;
    for (size_t i = 0; i < argb.size(); ++i)
        for (u32 c = 0; c < 3; ++c) {
            const double d = (double)rgb[3 * i + c] - (double)((argb[i] >> (16 - 8 * c)) & 0xFF);
            sse += d * d;
        }
    return sse ? 10.0 * std::log10(255.0 * 255.0 / (sse / ((double)argb.size() * 3))) : 99.0;
}

std::vector<u8> ReadFile(const fs::path& path) {
    return TestReadFile<std::vector<u8>>(path);
}

// The file layer writes on its I/O threads after the close: the file once it
// is whole, by its end marker (JPEG) or the size in its header (BMP).
std::vector<u8> ReadWhenWritten(const fs::path& path) {
    std::vector<u8> bytes;
    // Gives up after 5000 tries, at least a millisecond apart, and then returns the last bytes
    // read, whole or not, leaving the caller's checks to fail on them.
    for (int i = 0; i < 5000; ++i, usleep(1000)) {
        bytes = ReadFile(path);
        const size_t n = bytes.size();
        if (n >= 4 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[n - 2] == 0xFF && bytes[n - 1] == 0xD9)
            break;
        // Bytes 2 to 5 hold the size, low byte first: 36 84 03 00 in hex is 230454. While the file
        // is still growing, n is smaller.
        if (n >= 6 && bytes[0] == 'B' && bytes[1] == 'M' &&
            (bytes[2] | bytes[3] << 8 | bytes[4] << 16 | (size_t)bytes[5] << 24) == n)
            break;
    }
    return bytes;
}

TEST_F(UiScreen, AShotIsAJpegOfTheBackBufferTakenAtFullDetail) {
    // None of these starting values equals what the shot sets for the maps (3) or the texture
    // level (0), so the checks at the end can tell restored from raised.
    FakeMapGet().prefs[MAP_PREF_REFLECTIONS] = 1;
    FakeMapGet().prefs[MAP_PREF_TERRAIN_QUALITY] = 2;
    FakeAgentViewGet().shadowQuality = 4;
    for (u32 mode : {GR_MODE_FULLSCREEN, GR_MODE_WINDOWED})
        GrDeviceSetModeMetric(m_device.Handle(), mode, GR_METRIC_TEXTURE_LOD, 2);

    UiScreenPrepare(false);
    // Both map preferences rise to 3, but the shadow quality keeps its 4: the shot does not lower
    // it. From 0, as in the BMP test, it becomes 3.
    EXPECT_EQ(FakeCalls(), (std::vector<std::string>{"AvDisable", "MapSetPref 2 3", "MapSetPref 1 3",
                                                     "AvPrefsSet 0 4", "MapApplyTerrainPrefs"}));
    EXPECT_FALSE(FrameIsCursorShown());
    for (u32 mode : {GR_MODE_FULLSCREEN, GR_MODE_WINDOWED})
        EXPECT_EQ(GrDeviceGetModeMetric(m_device.Handle(), mode, GR_METRIC_TEXTURE_LOD), 0u);
    UiScreenPrepare(false);  // the key again before the shot: nothing
    UiScreenPrepare(true);
    EXPECT_EQ(FakeCalls().size(), 5u);

    DrawScene();
    // The reference is read before the capture runs. Clearing the log next leaves only the calls
    // that put the settings back.
    const std::vector<u32> backBuffer = m_device.Capture();
    FakeCalls().clear();
    UiScreenCapture();

    const fs::path file = ScreensFolder() / "ov001.jpg";
    ASSERT_TRUE(fs::exists(file));
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::vector<u8> jpeg = ReadWhenWritten(file);
    tjhandle tj = tjInitDecompress();
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    ASSERT_EQ(tjDecompressHeader3(tj, jpeg.data(), jpeg.size(), &width, &height, &subsampling, &colorspace), 0);
    EXPECT_EQ((u32)width, W);
    EXPECT_EQ((u32)height, H);
    std::vector<u8> rgb((size_t)W * H * 3);
    // A pitch of 0 means rows packed at W * 3 bytes, the layout that Psnr indexes.
    ASSERT_EQ(tjDecompress2(tj, jpeg.data(), jpeg.size(), rgb.data(), (int)W, 0, (int)H, TJPF_RGB, 0), 0);
    tjDestroy(tj);
    const double psnr = Psnr(rgb, backBuffer);
    EXPECT_GE(psnr, 40.0);
    RecordProperty("psnr", std::to_string(psnr));

    ASSERT_EQ(FakeCommCliGet().lines.size(), 1u);
    EXPECT_EQ(FakeCommCliGet().lines[0].commType, (u32)COMM_TYPE_NOTICE);
    const std::u16string path = Wide(file.string());
    EXPECT_EQ(FakeCommCliGet().lines[0].codedText,
              std::u16string(TextFormat(1862, TEXT_PARAM_STR1, path.c_str(), TEXT_PARAM_END)));

    // Everything as it was.
    EXPECT_EQ(FakeCalls(), (std::vector<std::string>{"AvEnable", "MapSetPref 2 2", "MapSetPref 1 1",
                                                     "AvPrefsSet 0 4", "MapApplyTerrainPrefs"}));
    EXPECT_TRUE(FrameIsCursorShown());
    for (u32 mode : {GR_MODE_FULLSCREEN, GR_MODE_WINDOWED})
        EXPECT_EQ(GrDeviceGetModeMetric(m_device.Handle(), mode, GR_METRIC_TEXTURE_LOD), 2u);
}

TEST_F(UiScreen, WithTheBmpOptionTheNextNumberIsABmp) {
    fs::create_directories(ScreensFolder());
    // A JPEG holds number 1, yet the BMP must become 2: both extensions share one sequence.
    Touch(ScreensFolder() / "ov001.jpg");
    ParamSetFlag(PARAM_FLAG_BMP, 1);
    UiScreenPrepare(true);  // the interface stays
    // No AvDisable here, and the shadow quality rises from the 0 that SetUp left to 3.
    EXPECT_EQ(FakeCalls(), (std::vector<std::string>{"MapSetPref 2 3", "MapSetPref 1 3", "AvPrefsSet 0 3",
                                                     "MapApplyTerrainPrefs"}));
    DrawScene();
    const std::vector<u32> backBuffer = m_device.Capture();
    UiScreenCapture();
    EXPECT_FALSE(fs::exists(ScreensFolder() / "ov002.jpg"));
    const fs::path file = ScreensFolder() / "ov002.bmp";
    ASSERT_TRUE(fs::exists(file));
    const std::vector<u8> bmp = ReadWhenWritten(file);
    void* bits = nullptr;
    GR_FORMAT format;
    u32 dims[2] = {}, levels = 0;
    ASSERT_EQ(GrImageDecode((u32)bmp.size(), bmp.data(), &bits, nullptr, &format, dims, &levels), 1u);
    EXPECT_EQ(format, GR_FORMAT_RGB888);
    ASSERT_EQ(dims[0], W);
    ASSERT_EQ(dims[1], H);
    const u8* pixels = ((u8**)bits)[0];
    // BMP is lossless, so the colours must match exactly. The decoded bytes run B, G, R, and the
    // mask drops the capture's alpha. A mismatch at i = 645 is reported as pixel 5, 2.
    for (u32 i = 0; i < W * H; ++i) {
        const u32 rgb = (u32)pixels[3 * i + 2] << 16 | (u32)pixels[3 * i + 1] << 8 | pixels[3 * i];
        ASSERT_EQ(rgb, backBuffer[i] & 0xFFFFFF) << "pixel " << i % W << ", " << i / W;
    }
    GrImageFree(bits);
    ASSERT_EQ(FakeCommCliGet().lines.size(), 1u);
    EXPECT_EQ(FakeCommCliGet().lines[0].codedText,
              std::u16string(TextFormat(1862, TEXT_PARAM_STR1, Wide(file.string()).c_str(), TEXT_PARAM_END)));
}

// Links planted in the folder, to a file and to nowhere, hold their numbers
// and are never written through.
TEST_F(UiScreen, PlantedLinksAreLeftAlone) {
    fs::create_directories(ScreensFolder());
    const fs::path target = ScreensFolder().parent_path() / "elsewhere.jpg";
    Touch(target);
    fs::create_symlink(target, ScreensFolder() / "ov001.jpg");
    // fs::exists follows links and reports this dangling one as absent, so the numbering has to
    // count the link itself or it would choose 2.
    fs::create_symlink(ScreensFolder().parent_path() / "nowhere.jpg", ScreensFolder() / "ov002.jpg");
    UiScreenPrepare(true);
    DrawScene();
    UiScreenCapture();
    const std::vector<u8> jpeg = ReadWhenWritten(ScreensFolder() / "ov003.jpg");
    EXPECT_GT(jpeg.size(), 1000u);
    EXPECT_EQ(fs::file_size(target), 1u);
    EXPECT_FALSE(fs::exists(ScreensFolder().parent_path() / "nowhere.jpg"));
    // is_symlink looks at the entry itself, so this also catches a link that was replaced by a
    // regular file.
    EXPECT_TRUE(fs::is_symlink(ScreensFolder() / "ov001.jpg"));
    EXPECT_TRUE(fs::is_symlink(ScreensFolder() / "ov002.jpg"));
}

TEST_F(UiScreen, WithoutANameTheChatSaysSoAndTheSettingsComeBack) {
    fs::create_directories(ScreensFolder().parent_path());
    Touch(ScreensFolder());
    UiScreenPrepare(false);
    FakeCalls().clear();
    UiScreenCapture();
    ASSERT_EQ(FakeCommCliGet().lines.size(), 1u);
    EXPECT_EQ(FakeCommCliGet().lines[0].codedText, std::u16string(TextFromId(1863)));
    EXPECT_EQ(FakeCalls(), (std::vector<std::string>{"AvEnable", "MapSetPref 2 0", "MapSetPref 1 0",
                                                     "AvPrefsSet 0 0", "MapApplyTerrainPrefs"}));
    fs::remove(ScreensFolder());
    // The next key press prepares a shot again.
    FakeCalls().clear();
    UiScreenPrepare(true);
    // Four calls show that the failed shot ended the prepared state; had it lasted, this prepare
    // would have been ignored and logged nothing.
    EXPECT_EQ(FakeCalls().size(), 4u);
    UiScreenCapture();
    // The capture above used up the preparation, so another without a new prepare trips the
    // assertion. The death check runs in a child process.
    EXPECT_DEATH(UiScreenCapture(), "s_waitComplete");
}

}  // namespace
