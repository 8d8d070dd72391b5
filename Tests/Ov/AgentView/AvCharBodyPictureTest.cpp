// The health bar and the target pointer drawn on llvmpipe over a point in
// front of the camera, with bar and pointer textures painted here in plain
// bands (green fill, dark empty part, light frame rows), so that the split
// at the fraction and the pointer above the bar show in the pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "AvChar.h"
#include "AvCharLook.h"
#include "Base/Rtl/RtlHandle.h"
#include "Engine/Gr/Gles3/GlTestContext.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTestArchive.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Tools/UiData/UiData.h"

namespace avcharbodypicture {

constexpr u32 WIDTH = 160, HEIGHT = 96;
constexpr u32 BAR_TEXTURE = 95099, POINTER_TEXTURE = 104587;
constexpr u32 BACKGROUND = 0xFF1C2430;
constexpr u32 FILL = 0xFF20C040, EMPTY = 0xFF402020, FRAME_PLAIN = 0xFFFFFFFF, FRAME_LIT = 0xFFFFFF00;
constexpr u32 POINTER = 0xFFE0A000;
const Vec3 EYE = {0, -100, -20}, TARGET = {0, 0, -20}, UP = {0, 0, -1};

// Rows of 32 pixels: frame, lit frame, fill, empty. The frames are a
// border, clear inside, laid over the fill.
UiDataPicture BarTexture()
{
    UiDataPicture picture{256, 128, std::vector<u32>(256 * 128)};
    const u32 rows[4] = {FRAME_PLAIN, FRAME_LIT, FILL, EMPTY};
    for (u32 y = 0; y < 128; ++y) {
        for (u32 x = 0; x < 256; ++x) {
            const u32 row = y / 32, inRow = y % 32;
            const bool border = x < 8 || x >= 248 || inRow < 8 || inRow >= 26;
            picture.pixels[y * 256 + x] = row >= 2 || border ? rows[row] : 0;
        }
    }
    return picture;
}

UiDataPicture PointerTexture()
{
    return {16, 16, std::vector<u32>(16 * 16, POINTER)};
}

std::vector<u8> Dds(const UiDataPicture& picture)
{
    return UiDataDds(picture);
}

u32 At(const std::vector<u32>& pixels, u32 x, u32 y)
{
    return pixels[y * WIDTH + x];
}

bool Near(u32 a, u32 b)
{
    for (u32 shift = 0; shift < 24; shift += 8) {
        const int d = (int)((a >> shift) & 0xFF) - (int)((b >> shift) & 0xFF);
        if (d > 20 || d < -20)
            return false;
    }
    return true;
}

// Counts the pixels of a row near a colour.
u32 CountRow(const std::vector<u32>& pixels, u32 y, u32 color)
{
    u32 count = 0;
    for (u32 x = 0; x < WIDTH; ++x)
        count += Near(At(pixels, x, y), color);
    return count;
}

TEST(AvCharBodyPicture, BarAndPointerOverATarget)
{
    GrTestArchive archive;
    archive.Open();
    const std::vector<u8> bar = Dds(BarTexture()), pointer = Dds(PointerTexture());
    archive.Put(BAR_TEXTURE, std::string(bar.begin(), bar.end()));
    archive.Put(POINTER_TEXTURE, std::string(pointer.begin(), pointer.end()));
    {
        GlTestDevice device(WIDTH, HEIGHT);
        ASSERT_TRUE(device.Ok());
        const float eye[3] = {EYE.x, EYE.y, EYE.z}, target[3] = {TARGET.x, TARGET.y, TARGET.z};
        AvSetCamera(eye, target);
        GrTransIdentity(GR_TRANSFORM_PROJECTION);
        GrTransPerspectiveDevice(GR_TRANSFORM_PROJECTION, 1.0f, 60000, GR_PERSPECTIVE_HORIZONTAL);
        GrTransIdentity(GR_TRANSFORM_VIEW);
        GrTransLookAt(GR_TRANSFORM_VIEW, &EYE, &TARGET, &UP);

        AvCharLookInitialize();
        AvCharHealthBar healthBar;
        AvCharHealthBarCreate(&healthBar);
        healthBar.fraction = 0.5f;
        AvCharBuildHealthBar(&healthBar);
        // The head of a character standing at the origin, 30 units tall:
        // the bar hangs 16 over it, the pointer 29.
        const float head[3] = {0, 0, 0};
        TGrowArray<HGrModel> models;
        AvCharDrawHealthBar(&healthBar, head, AV_STATE_TARGET, &models);
        ASSERT_EQ(models.Count(), 2u);

        GrDeviceClear(device.Handle(), GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &BACKGROUND);
        GrDeviceRenderModels(device.Handle(), models.Count(), models.Ptr(), 0);
        GrDeviceFlush(device.Handle());
        const std::vector<u32> pixels = device.Capture();
        GrDeviceEndFrame(device.Handle());

        // Somewhere a row shows the fill on the left half and the empty part
        // on the right, and the pointer lies above it.
        u32 barRow = HEIGHT, pointerRow = HEIGHT;
        for (u32 y = 0; y < HEIGHT; ++y) {
            if (barRow == HEIGHT && CountRow(pixels, y, FILL) > 10 && CountRow(pixels, y, EMPTY) > 10)
                barRow = y;
            if (pointerRow == HEIGHT && CountRow(pixels, y, POINTER) > 3)
                pointerRow = y;
        }
        ASSERT_LT(barRow, HEIGHT);
        ASSERT_LT(pointerRow, barRow);
        u32 firstFill = WIDTH, lastEmpty = 0;
        for (u32 x = 0; x < WIDTH; ++x) {
            if (firstFill == WIDTH && Near(At(pixels, x, barRow), FILL))
                firstFill = x;
            if (Near(At(pixels, x, barRow), EMPTY))
                lastEmpty = x;
        }
        // Fill on the left, as long as the empty part (fraction 0.5).
        const u32 fill = CountRow(pixels, barRow, FILL), empty = CountRow(pixels, barRow, EMPTY);
        EXPECT_LT(firstFill, lastEmpty);
        EXPECT_NEAR((double)fill, (double)empty, 0.2 * (fill + empty));
        AvCharHealthBarDestroy(&healthBar);
        AvCharLookShutdown();
    }
    archive.Close();
}

}  // namespace avcharbodypicture
