// The UI shell's data files as the client reads them: the profiles parse with
// their forms and keys, every picture decodes at its art id's size with
// something drawn in each cell, the health bar and pointer lie where their
// quads read them, the cape textures lie at the guild tables' ids, and the
// base manifest names every file, the font table's glyph files among them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "Base/Services/SvcProfile.h"
#include "Engine/Gr/Gr.h"
#include "Fakes/FakeArchive.h"
#include "Ov/Const/Const.h"
#include "Ov/Ui/UiShellArt.h"
#include "Tools/UiData/UiData.h"

namespace {

HProfile Load(const std::vector<u8>& bytes) {
    FakeStandalonePut(u"/ui/Profile.txt", std::string(bytes.begin(), bytes.end()));
    HProfile profile = ProfileCreate();
    EXPECT_TRUE(ProfileAddFile(profile, u"/ui/Profile.txt"));
    return profile;
}

TEST(UiData, ProfilesParseWithTheirFormsAndKeys) {
    HProfile forms = Load(UiDataProfile(g_uiDataForms));
    EXPECT_EQ(ProfileGetUint(forms, u"SCREEN", u"DefSize", 0, 0), 1024u);
    EXPECT_EQ(std::u16string(ProfileGetString(forms, u"SCREEN", u"Root", u"", 4)), u"LRTB");
    for (const char16_t* button : {u"BtnExit", u"BtnRestore", u"BtnMin"}) {
        EXPECT_EQ(ProfileGetValueCount(forms, u"UiRoot", button), 5u);
        EXPECT_EQ(ProfileGetUint(forms, u"UiRoot", button, 0, 2), (u32)UI_ART_WINDOW_BUTTON_SIZE);
        EXPECT_EQ(std::u16string(ProfileGetString(forms, u"UiRoot", button, u"", 4)), u"RT");
    }
    HandleClose(forms);
    HProfile tuning = Load(UiDataProfile(g_uiDataTuning));
    EXPECT_EQ(ProfileGetFloat(tuning, u"", u"GamepadCursorSpeeds", 0, 1), 1.0f);
    EXPECT_EQ(ProfileGetValueCount(tuning, u"", u"GameViewSwipeZoneUnitConfig"), 5u);
    HandleClose(tuning);
    FakeArchiveReset();
}

TEST(UiData, PicturesDecodeAtTheirSizeWithEveryCellDrawn) {
    const struct {
        u32 fileId, width, height, cell, cells;
    } art[] = {
        {UI_ART_WINDOW_BUTTONS, UI_ART_WINDOW_BUTTONS_WIDTH, UI_ART_WINDOW_BUTTONS_HEIGHT, UI_ART_WINDOW_BUTTON_SIZE,
         UI_ART_WINDOW_BUTTON_CELLS},
        {UI_ART_DIALOG_ICONS, UI_ART_DIALOG_ICONS_WIDTH, UI_ART_DIALOG_ICONS_HEIGHT, UI_ART_DIALOG_ICON_SIZE, 3},
        {UI_ART_CURSOR_FIRST, UI_ART_CURSOR_SIZE, UI_ART_CURSOR_SIZE, UI_ART_CURSOR_SIZE, 1},
        {UI_ART_CURSOR_FIRST + 5, UI_ART_CURSOR_SIZE, UI_ART_CURSOR_SIZE, UI_ART_CURSOR_SIZE, 1},
        {UI_ART_GAMEPAD_CURSOR, UI_ART_GAMEPAD_CURSOR_SIZE, UI_ART_GAMEPAD_CURSOR_SIZE, UI_ART_GAMEPAD_CURSOR_SIZE, 1},
        // The pad's sixteen buttons; the other cells are spare but the last.
        {UI_ART_PAD_GLYPHS, UI_ART_PAD_GLYPHS_WIDTH, UI_ART_PAD_GLYPHS_HEIGHT, UI_ART_PAD_GLYPH_SIZE, 16},
        // The skill slots' key labels: the digits and F1 to F12.
        {UI_ART_KEY_GLYPHS, UI_ART_KEY_GLYPHS_SIZE, UI_ART_KEY_GLYPHS_SIZE, UI_ART_KEY_GLYPH_SIZE,
         UI_ART_KEY_GLYPH_CELLS},
    };
    const std::vector<UiDataFile> files = UiDataBuild();
    for (const auto& a : art) {
        SCOPED_TRACE(a.fileId);
        const auto file = std::find_if(files.begin(), files.end(), [&](const UiDataFile& f) { return f.fileId == a.fileId; });
        ASSERT_NE(file, files.end());
        void* bits = nullptr;
        GR_FORMAT format;
        u32 dims[2], levels;
        ASSERT_TRUE(GrImageDecode((u32)file->bytes.size(), file->bytes.data(), &bits, nullptr, &format, dims, &levels));
        EXPECT_EQ(dims[0], a.width);
        EXPECT_EQ(dims[1], a.height);
        ASSERT_EQ(format, GR_FORMAT_ARGB8888);
        const u32* pixels = (const u32*)((void**)bits)[0];
        const u32 columns = a.width / a.cell;
        for (u32 cell = 0; cell < a.cells; ++cell) {
            u32 opaque = 0;
            const u32 x0 = cell % columns * a.cell, y0 = cell / columns * a.cell;
            for (u32 y = y0; y < y0 + a.cell; ++y)
                for (u32 x = x0; x < x0 + a.cell; ++x)
                    opaque += pixels[y * a.width + x] >> 24 == 0xFF;
            EXPECT_GT(opaque, a.cell * a.cell / 8) << "cell " << cell;
        }
        GrImageFree(bits);
    }
    // The lit button differs from the idle one.
    const UiDataPicture buttons = UiDataPaint(UI_ART_WINDOW_BUTTONS);
    const u32 s = UI_ART_WINDOW_BUTTON_SIZE;
    EXPECT_NE(buttons.pixels[(s / 2) * buttons.width + 3], buttons.pixels[(s / 2) * buttons.width + s + 3]);
}

// The bar's quads read four rows of 32 pixels, each from 2 to 254 across and
// 2 to 30 down: frame, lit frame, health and lost health, the frames drawn
// over the fill with a clear middle. The pointer's square is two halves, its
// body on the right and its rim, clear inside, on the left.
// A written picture decoded as the client reads it; empty when missing.
UiDataPicture Decode(u32 fileId) {
    UiDataPicture p;
    for (const UiDataFile& file : UiDataBuild()) {
        void* bits = nullptr;
        GR_FORMAT format;
        u32 dims[2], levels;
        if (file.fileId != fileId ||
            !GrImageDecode((u32)file.bytes.size(), file.bytes.data(), &bits, nullptr, &format, dims, &levels))
            continue;
        if (format == GR_FORMAT_ARGB8888) {
            const u32* pixels = (const u32*)((void**)bits)[0];
            p.width = dims[0], p.height = dims[1];
            p.pixels.assign(pixels, pixels + (size_t)dims[0] * dims[1]);
        }
        GrImageFree(bits);
    }
    return p;
}

TEST(UiData, HealthBarAndPointerLieWhereTheirQuadsReadThem) {
    const UiDataPicture bar = Decode(UI_DATA_HEALTH_BAR);
    ASSERT_EQ(bar.width, 256u);
    ASSERT_EQ(bar.height, 128u);
    auto alpha = [](const UiDataPicture& p, u32 x, u32 y) { return p.pixels[y * p.width + x] >> 24; };
    for (u32 row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        const u32 mid = row * 32 + 16;
        EXPECT_EQ(alpha(bar, 0, mid) | alpha(bar, 255, mid) | alpha(bar, 128, row * 32), 0u) << "outside the read area";
        if (row < 2) {
            EXPECT_EQ(alpha(bar, 128, mid), 0u);
            EXPECT_EQ(alpha(bar, 3, mid), 0xFFu);
            EXPECT_EQ(alpha(bar, 252, mid), 0xFFu);
        } else {
            EXPECT_GT(alpha(bar, 128, mid), row == 2 ? 0xFEu : 0x80u);
            EXPECT_GT(alpha(bar, 3, mid), 0u) << "the rounded end still fills its cap";
        }
    }
    EXPECT_NE(bar.pixels[16 * 256 + 3], bar.pixels[48 * 256 + 3]) << "the lit frame differs";
    EXPECT_NE(bar.pixels[80 * 256 + 128], bar.pixels[112 * 256 + 128]) << "health and lost health differ";

    const UiDataPicture pointer = Decode(UI_DATA_TARGET_POINTER);
    ASSERT_EQ(pointer.width, 128u);
    ASSERT_EQ(pointer.height, 64u);
    EXPECT_EQ(alpha(pointer, 64 + 32, 24), 0xFFu);
    EXPECT_EQ(alpha(pointer, 32, 24), 0u);
    EXPECT_EQ(alpha(pointer, 0, 0) | alpha(pointer, 64, 0), 0u);
}

// The rings fill the square the overlay stretches over a ring's diameter:
// clear in the middle and the corners, opaque on the band near the edge, the
// dashed one broken into gaps along that band where the solid one is whole.
TEST(UiData, SelectionRingsLieNearTheEdgeOfTheirSquare) {
    const UiDataPicture solid = Decode(UI_DATA_SELECT_RING), dashed = Decode(UI_DATA_SELECT_RING_DASHED);
    for (const UiDataPicture* p : {&solid, &dashed}) {
        ASSERT_EQ(p->width, 128u);
        ASSERT_EQ(p->height, 128u);
        EXPECT_EQ(p->pixels[64 * 128 + 64] >> 24, 0u);
        EXPECT_EQ(p->pixels[0] >> 24, 0u);
        EXPECT_EQ(p->pixels[127 * 128 + 127] >> 24, 0u);
        // White, to be tinted by the selection's colour.
        EXPECT_EQ(p->pixels[64 * 128 + 118] & 0xFF, (p->pixels[64 * 128 + 118] >> 16) & 0xFF);
    }
    u32 solidGaps = 0, dashedGaps = 0, dashedOn = 0;
    for (u32 step = 0; step < 360; ++step) {
        const float a = 6.2831853f * (float)step / 360;
        const u32 x = (u32)std::lround(63.5f + 53.8f * std::cos(a)), y = (u32)std::lround(63.5f + 53.8f * std::sin(a));
        solidGaps += solid.pixels[y * 128 + x] >> 24 < 0xC0;
        dashedGaps += dashed.pixels[y * 128 + x] >> 24 < 0x60;
        dashedOn += dashed.pixels[y * 128 + x] >> 24 >= 0xC0;
    }
    EXPECT_EQ(solidGaps, 0u);
    EXPECT_GT(dashedGaps, 90u);
    EXPECT_GT(dashedOn, 120u);
}

// The footprints' atlases: four columns by two rows of prints, each drawn
// in its cell and clear along the cell's edges (the quads meet the ground
// there). The plain one doubles the ground's colour: neutral grey where
// clear, darker under the print. The detailed one is the print's depth in
// alpha over an earth colour.
TEST(UiData, FootprintAtlasesHoldAPrintInEachCell) {
    const UiDataPicture plain = Decode(UI_DATA_FOOTPRINTS), detailed = Decode(UI_DATA_FOOTPRINTS_DETAILED);
    // How strongly a texel marks the ground: the plain one by how far it
    // darkens below grey, the detailed one by its alpha.
    auto plainMark = [](u32 argb) { return 0x80u - std::min(0x80u, argb >> 16 & 0xFF); };
    auto detailedMark = [](u32 argb) { return argb >> 24; };
    const struct {
        const UiDataPicture* picture;
        u32 (*mark)(u32);
        u32 strong;
    } atlases[] = {{&plain, plainMark, 0x10}, {&detailed, detailedMark, 0x40}};
    for (const auto& a : atlases) {
        ASSERT_EQ(a.picture->width, 256u);
        ASSERT_EQ(a.picture->height, 256u);
        for (u32 cell = 0; cell < 8; ++cell) {
            SCOPED_TRACE(cell);
            const u32 x0 = cell % 4 * 64, y0 = cell / 4 * 128;
            u32 covered = 0, edge = 0;
            for (u32 y = y0; y < y0 + 128; ++y)
                for (u32 x = x0; x < x0 + 64; ++x) {
                    const u32 mark = a.mark(a.picture->pixels[y * 256 + x]);
                    covered += mark > a.strong;
                    if (x == x0 || x == x0 + 63 || y == y0 || y == y0 + 127)
                        edge = std::max(edge, mark);
                }
            EXPECT_GT(covered, 64u * 128 / 8);
            EXPECT_LT(covered, 64u * 128 / 2);
            EXPECT_EQ(edge, 0u);
        }
    }
    EXPECT_EQ(plain.pixels[0], 0xFF808080u);
    EXPECT_EQ(detailed.pixels[0] >> 24, 0u);
}

// Every cape texture the guild tables name, once, none of the "none" ids:
// shapes 256 x 128 with cloth inside and clear below the hem, patterns that
// mark part of the cape, emblems 128 x 128 and finishes whose masks stay in
// the low half of their alpha, which the painter stretches; each with its
// smaller levels.
TEST(UiData, CapeFilesAtTheGuildTablesIds) {
    std::map<u32, UiDataPicture> files;
    for (const UiDataFile& file : UiDataCapeFiles()) {
        void* bits = nullptr;
        GR_FORMAT format;
        u32 dims[2], levels;
        ASSERT_TRUE(GrImageDecode((u32)file.bytes.size(), file.bytes.data(), &bits, nullptr, &format, dims, &levels));
        ASSERT_EQ(format, GR_FORMAT_ARGB8888);
        // A cape drawn at half size drops the largest level.
        EXPECT_GT(levels, 1u) << file.fileId;
        const u32* pixels = (const u32*)((void**)bits)[0];
        UiDataPicture& p = files[file.fileId];
        EXPECT_TRUE(p.pixels.empty()) << file.fileId << " twice";
        p.width = dims[0], p.height = dims[1];
        p.pixels.assign(pixels, pixels + (size_t)dims[0] * dims[1]);
        GrImageFree(bits);
    }
    EXPECT_EQ(files.count(0), 0u);
    auto alphas = [](const UiDataPicture& p) {
        std::set<u32> seen;
        for (u32 pixel : p.pixels)
            seen.insert(pixel >> 24);
        return seen;
    };
    for (u32 shape = 0; shape < ConstGuildGetImagePairCount(); ++shape) {
        SCOPED_TRACE(shape);
        ASSERT_EQ(files.count(ConstGuildGetImagePair(shape)[0]), 1u);
        const UiDataPicture& cloth = files[ConstGuildGetImagePair(shape)[0]];
        ASSERT_EQ(cloth.width * 2, cloth.height * 4);
        EXPECT_EQ(cloth.pixels[20 * cloth.width + cloth.width / 2] >> 24, 0xFFu);
        EXPECT_EQ(cloth.pixels[(cloth.height - 1) * cloth.width + cloth.width / 2] >> 24, 0u);
        ASSERT_EQ(files.count(ConstGuildGetImagePair(shape)[1]), 1u);
        EXPECT_LE(*alphas(files[ConstGuildGetImagePair(shape)[1]]).rbegin(), 127u);
    }
    for (u32 pattern = 1; pattern < ConstGuildGetImageCount(); ++pattern) {
        ASSERT_EQ(files.count(*ConstGuildGetImage(pattern)), 1u) << pattern;
        const std::set<u32> seen = alphas(files[*ConstGuildGetImage(pattern)]);
        EXPECT_TRUE(seen.count(0) && seen.count(255)) << pattern;
    }
    for (u32 emblem = 1; emblem < ConstGuildGetEmblemCount(); ++emblem) {
        ASSERT_EQ(files.count(*ConstGuildGetEmblemFileId(emblem)), 1u) << emblem;
        const UiDataPicture& p = files[*ConstGuildGetEmblemFileId(emblem)];
        EXPECT_EQ(p.width, 128u);
        EXPECT_EQ(*alphas(p).rbegin(), 127u) << emblem;
    }
    EXPECT_EQ(files.size(), 2 * ConstGuildGetImagePairCount() + ConstGuildGetImageCount() - 1 +
                                ConstGuildGetEmblemCount() - 1);
}

TEST(UiData, TheBaseManifestNamesEveryFile) {
    u32 count = 0;
    const u32* ids = ConstManifestGet(CONST_MANIFEST_BASE, &count);
    std::set<u32> written;
    for (const UiDataFile& file : UiDataBuild()) {
        EXPECT_TRUE(std::binary_search(ids, ids + count, file.fileId)) << file.fileId << " " << file.name;
        if (!file.bytes.empty())
            written.insert(file.fileId);
    }
    // Every glyph file of the font table is among them.
    u32 fontFiles = 0;
    const ConstFontFile* fonts = ConstFontGetFiles(&fontFiles);
    for (u32 i = 0; i < fontFiles; ++i)
        EXPECT_EQ(written.count(fonts[i].fileId), 1u) << fonts[i].fileId;
}

}  // namespace
