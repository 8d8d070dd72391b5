// The selection's rings drawn on llvmpipe on the map's flat ground: the
// target's strong ring, the hover's weak one (both of the gadgets' pulsing
// art) and a character's dashed ring, held against a golden picture.
#include <gtest/gtest.h>

#include <cmath>

#include "AvSelect.h"
#include "Tests/Base/Os/GoldenPicture.h"
#include "Tests/Engine/Map/MapOverlayPictureFixture.h"
#include "TestPaths.h"

namespace {

using mapoverlaypicture::MapOverlayPicture;

// White rings on a clear field in place of the data's textures: solid, and
// broken into eight dashes. A wide clear margin keeps the small mip levels
// clear at the texture's edges.
u32 Solid(float u, float v) {
    const float r = std::hypot(u - 0.5f, v - 0.5f) * 2;
    return r > 0.5f && r < 0.7f ? 0xFFFFFFFF : 0x00000000;
}

u32 Dashed(float u, float v) {
    const float dash = std::atan2(v - 0.5f, u - 0.5f) * 8 / 3.14159265f;
    return (int)std::floor(dash) % 2 ? 0x00000000 : Solid(u, v);
}

TEST_F(MapOverlayPicture, SelectionRingsStrongWeakAndDashed) {
    // The data's ring textures give way to the test's own below.
    SelectInitialize();
    HGrTexture solid = mapoverlaypicture::Texture(64, Solid);
    HGrTexture dashed = mapoverlaypicture::Texture(64, Dashed);
    struct Ring {
        u32 art;
        u32 color;
        float x;
        HGrTexture texture;
    };
    const Ring rings[] = {
        {1, 0xFF00FF00, -220, solid},   // a gadget targeted
        {1, 0x6000FF00, 0, solid},      // hovered
        {0, 0xC0E02020, 220, dashed},  // an enemy on a map of team colours
    };
    HMapOverlay overlays[3];
    for (u32 i = 0; i < 3; ++i) {
        const Ring& ring = rings[i];
        overlays[i] = SelectCreateArt(110, ring.art);
        for (u32 layer = 0; layer < (ring.art == 1 ? 2u : 1u); ++layer)
            MapOverlaySetTexture(overlays[i], layer, ring.texture);
        MapOverlaySetColor(overlays[i], &ring.color);
        const MapPoint at = {ring.x, 220, 0, 0};
        const float ahead[2] = {0, 1};
        MapOverlaySetPosition(overlays[i], &at, ahead);
    }
    HandleClose(solid);
    HandleClose(dashed);
    const std::vector<u32> pixels = Draw();
    ExpectGoldenPicture(OvTestSourcePath("Tests/Ov/AgentView/Golden/SelectionRings.ppm"),
                        mapoverlaypicture::Rgb(pixels), mapoverlaypicture::WIDTH, mapoverlaypicture::HEIGHT, 2, 60);
    for (HMapOverlay overlay : overlays)
        HandleClose(overlay);
    SelectShutdown();
}

}  // namespace
