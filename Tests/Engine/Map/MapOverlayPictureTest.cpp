// Overlays drawn on llvmpipe on the stand-in's flat ground: a selection
// circle and a turned target marker on a meadow, held against a golden
// picture; the circle's centre shows the middle of its texture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "MapOverlayPictureFixture.h"
#include "TestPaths.h"
#include "Tests/Base/Os/GoldenPicture.h"

namespace mapoverlaypicture {

constexpr u32 CENTRE_COLOUR = 0xFFE03020;

// A golden ring with a faint fill and a red dot in the middle.
u32 Ring(float u, float v) {
    const float r = std::hypot(u - 0.5f, v - 0.5f) * 2;
    if (r < 0.08f)
        return CENTRE_COLOUR;
    if (r > 0.78f && r < 0.95f)
        return 0xF0F8D048;
    return r < 0.78f ? 0x40F8E080 : 0x00000000;
}

// An arrow along +v on a clear field: the marker's heading.
u32 Arrow(float u, float v) {
    const float x = std::fabs(u - 0.5f);
    const bool head = v < 0.45f && x < (0.45f - v) * 0.8f && v > 0.1f;
    const bool shaft = v >= 0.45f && v < 0.9f && x < 0.08f;
    return head || shaft ? 0xE040A0F0 : 0x00000000;
}

TEST_F(MapOverlayPicture, SelectionCircleAndMarkerOnTheGround) {
    HGrTexture ring = Texture(64, Ring);
    HGrTexture arrow = Texture(64, Arrow);
    HMapOverlay circle = MapOverlayCreateCircle(160, 1, &ring, nullptr);
    const MapRect box = {-80, -110, 80, 110};
    HMapOverlay marker = MapOverlayCreate(&box, 1, &arrow, nullptr);
    HandleClose(ring);
    HandleClose(arrow);
    const MapPoint at = {-150, 130, 0, 0};
    const float ahead[2] = {0, 1};
    MapOverlaySetPosition(circle, &at, ahead);
    const MapPoint there = {190, 300, 0, 0};
    const float turned[2] = {-0.5f, 0.8660254f};  // the arrow 30 degrees right of ahead
    MapOverlaySetPosition(marker, &there, turned);
    const std::vector<u32> pixels = Draw();
    // The circle's centre on the screen shows the middle of its texture.
    const Vec3 centre = {at.x, at.y, GROUND_Z};
    Vec2 ndc;
    GrTransProjectPoint(&ndc, &centre);
    const u32 px = (u32)std::lround((ndc.x + 1) / 2 * WIDTH), py = (u32)std::lround((1 - ndc.y) / 2 * HEIGHT);
    ASSERT_LT(px, WIDTH);
    ASSERT_LT(py, HEIGHT);
    const u32 seen = pixels[py * WIDTH + px];
    EXPECT_GT(seen >> 16 & 0xFF, 0xA0u) << std::hex << seen;
    EXPECT_LT(seen >> 8 & 0xFF, 0x80u) << std::hex << seen;
    ExpectGoldenPicture(OvTestSourcePath("Tests/Engine/Map/Golden/OverlaySelection.ppm"), Rgb(pixels), WIDTH, HEIGHT,
                        2, 60);
    HandleClose(circle);
    HandleClose(marker);
}

}  // namespace mapoverlaypicture
