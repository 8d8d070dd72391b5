// The overlays' texture projection on the graphics front end's own transform
// stack: where points of the ground, as the camera sees them, land in the
// texture.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Gr/GrScene.h"
#include "Engine/Map/Private/MapOverlay.h"

namespace {

struct Overlay : CMapOverlay {
    // A circle of the radius, or a rectangle, at (x, y) turned to (dx, dy).
    Overlay(float x, float y, float dx, float dy, float r, const MapRect* box = nullptr) {
        position = {x, y, 0, 0};
        direction[0] = dx;
        direction[1] = dy;
        if (box) {
            rect = *box;
            texScale[0] = 1 / (box->x1 - box->x0);
            texScale[1] = -1 / (box->y1 - box->y0);
        } else {
            rect = {-r, -r, r, r};
            texScale[0] = texScale[1] = 0.5f / r;
        }
        layers.SetCount(1);
        layers[0] = {nullptr, 0, {0.5f, 0, 0.5f, 0.1f, 0, 2, 0.7853982f}};
    }
};

// Where the world point (x, y) on the ground lands in the layer's texture
// at a time, seen from a camera as the layers see it: in view space.
Vec3 TexCoord(const CMapOverlay& overlay, float x, float y, float time = 0) {
    const Vec3 eye = {-400, -2500, -1500}, target = {300, 200, -100}, up = {0, 0, -1};
    GrTransIdentity(GR_TRANSFORM_VIEW);
    GrTransLookAt(GR_TRANSFORM_VIEW, &eye, &target, &up);
    Vec3 point = {x, y, -100};
    GrTransTransformPoints(GR_TRANSFORM_VIEW, false, 1, &point);
    GrTransPush(GR_TRANSFORM_TEXTURE);
    MapOverlayComposeTexMatrix(&overlay, 0, time);
    GrTransTransformPoints(GR_TRANSFORM_TEXTURE, false, 1, &point);
    GrTransPop(GR_TRANSFORM_TEXTURE, 1);
    return point;
}

// Within a texel of a 1024 texture: the view's round trip costs some bits.
void ExpectAt(const Vec3& uv, float u, float v) {
    EXPECT_NEAR(uv.x, u, 1e-3f);
    EXPECT_NEAR(uv.y, v, 1e-3f);
}

TEST(MapOverlayTex, CentreMapsToTheTexturesMiddle) {
    struct Case {
        const char* name;
        float x, y, dx, dy, radius;
    };
    const Case cases[] = {
        {"unturned", 0, 0, 0, 1, 1},
        {"far off the origin", 5000, -3000, 0, 1, 60},
        {"turned", -1234.5f, 777, 0.6f, -0.8f, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Overlay overlay(c.x, c.y, c.dx, c.dy, c.radius);
        ExpectAt(TexCoord(overlay, c.x, c.y), 0.5f, 0.5f);
        // A circle's whole width is one texture width.
        const Vec3 side = {c.dy * c.radius, c.dx * c.radius, 0};  // its local +x
        ExpectAt(TexCoord(overlay, c.x + side.x, c.y + side.y), 1, 0.5f);
        ExpectAt(TexCoord(overlay, c.x - side.x, c.y - side.y), 0, 0.5f);
    }
}

// The texture lies on the quad the ground is cut from: each corner, placed
// as the ground query places it, lands on a corner of the texture, also for
// a turned rectangle whose middle is off its centre.
TEST(MapOverlayTex, RectangleCornersMapToTheTexturesCorners) {
    const MapRect rect = {-10, -20, 30, 40};
    const float dx = 0.8f, dy = 0.6f, x = 200, y = -50;
    const Overlay overlay(x, y, dx, dy, 0, &rect);
    const float local[4][2] = {{rect.x0, rect.y0}, {rect.x0, rect.y1}, {rect.x1, rect.y1}, {rect.x1, rect.y0}};
    const float uv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    for (u32 i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const float lx = local[i][0], ly = local[i][1];
        ExpectAt(TexCoord(overlay, x + dy * lx - dx * ly, y + dx * lx + dy * ly), uv[i][0], uv[i][1]);
    }
}

TEST(MapOverlayTex, SpinAndSizePulseKeepTheCentre) {
    Overlay overlay(300, 400, 0, 1, 50);
    overlay.layers[0].flags = MAP_OVERLAY_LAYER_SPIN | MAP_OVERLAY_LAYER_PULSE_SIZE;
    overlay.sizeFactor = 2;
    for (float time : {0.0f, 0.3f, 1.7f}) {
        SCOPED_TRACE(time);
        ExpectAt(TexCoord(overlay, 300, 400, time), 0.5f, 0.5f);
    }
    // Spinning: a point on the rim turns about the middle, at its distance.
    const Vec3 a = TexCoord(overlay, 350, 400, 0), b = TexCoord(overlay, 350, 400, 1);
    EXPECT_NEAR(std::hypot(a.x - 0.5f, a.y - 0.5f), std::hypot(b.x - 0.5f, b.y - 0.5f), 1e-3f);
    EXPECT_GT(std::hypot(a.x - b.x, a.y - b.y), 0.1f);
}

}  // namespace
