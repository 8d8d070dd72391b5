// The draw transforms of a frame rectangle and its perspective projection,
// read back from the recording graphics fakes.
#include <cmath>

#include "FrDrawFixture.h"

namespace frtest {
namespace {

using Lines = std::vector<std::string>;

// Where a point in the frame's client coordinates lands in device
// coordinates under the view and projection a model was given.
FramePoint DeviceOf(const FakeGrMatrix& view, const FakeGrMatrix& projection, float x, float y, float* z = nullptr) {
    float out[3];
    FakeGrTransformPoint(FakeGrMultiply(view, projection), x, y, 0, out);
    if (z)
        *z = out[2];
    return {out[0], out[1]};
}

FramePoint DeviceOf(const FakeGrModel* model, float x, float y, float* z = nullptr) {
    return DeviceOf(model->view, model->projection, x, y, z);
}

FramePoint DeviceOfCurrent(float x, float y) {
    return DeviceOf(FakeGrScene().matrices[GR_TRANS_VIEW], FakeGrScene().matrices[GR_TRANS_PROJECTION], x, y);
}

// Just the operation and transform of each logged call.
Lines Ops() {
    Lines out;
    for (const std::string& line : FakeGrScene().transforms) {
        const size_t first = line.find(' ');
        out.push_back(line.substr(0, line.find(' ', first + 1)));
    }
    FakeGrScene().transforms.clear();
    return out;
}

#define EXPECT_POINT(p, ex, ey)             \
    do {                                    \
        const FramePoint p_ = (p);          \
        EXPECT_NEAR(p_.x, (ex), 1e-5f);     \
        EXPECT_NEAR(p_.y, (ey), 1e-5f);     \
    } while (0)

// A clipping parent with fractional edges and a child reaching past it whose
// client rectangle is inset from its frame rectangle:
//   parent visible {99.5, 100.2, 400.7, 300}  -> clip rectangle {99, 100, 401, 300}
//   child visible {150.4, 120.6, 400.7, 250.2} -> rounded out {150, 120, 401, 251}
//   child client {152.4, 122.6, ...}          -> snapped origin (152, 123)
class FrRectDraw : public FrDraw {
protected:
    void SetUp() override {
        FrDraw::SetUp();
        m_parent = Make("P", 0, {99.5f, 100.2f, 400.7f, 300}, {}, FRAME_STYLE_CLIP_CHILDREN);
        m_child = Make("C", m_parent, {150.4f, 120.6f, 450.3f, 250.2f}, {1, 5}, FRAME_STYLE_CLIP_CHILDREN);
        F(m_child)->rect.clientRect = {152.4f, 122.6f, 440.3f, 240.2f};
        FakeGrScene().transforms.clear();
    }

    FrameId m_parent = 0;
    FrameId m_child = 0;
};

TEST_F(FrRectDraw, OwnAndClippedTransformsMapTheirSnappedAreasOntoTheViewport) {
    // The own transform spans the frame's visible rectangle rounded outward to
    // whole pixels; the clipped one the parent's; both place the origin at
    // the snapped client bottom-left.
    F(m_child)->rect.BeginDraw();
    EXPECT_EQ(FakeGrScene().transforms.back(), "Translate 1 152.0000 123.0000 1.0000");
    EXPECT_EQ(Ops(), (Lines{"Identity 0", "Identity 1", "ScaleTranslate 0", "Identity 1", "Translate 1"}));
    EXPECT_POINT(DeviceOfCurrent(150 - 152, 120 - 123), -1, -1);
    EXPECT_POINT(DeviceOfCurrent(401 - 152, 251 - 123), 1, 1);

    F(m_child)->rect.BeginDrawClipped();
    EXPECT_EQ(FakeGrScene().transforms.back(), "Translate 1 152.0000 123.0000 1.0000");
    EXPECT_POINT(DeviceOfCurrent(99 - 152, 100 - 123), -1, -1);
    EXPECT_POINT(DeviceOfCurrent(401 - 152, 300 - 123), 1, 1);
}

TEST_F(FrRectDraw, ContentLayersGetTheClippedOrTheOwnTransform) {
    Pass();
    // Layers 0-3 and 9 draw in the parent's area, 4-8 in the frame's own.
    const FakeGrModel* clipped = FakeGrModelOf(Layer(m_child, 1)[0]);
    const FakeGrModel* own = FakeGrModelOf(Layer(m_child, 5)[0]);
    ASSERT_GE(clipped->viewStates, 1u);
    ASSERT_GE(own->viewStates, 1u);
    EXPECT_POINT(DeviceOf(clipped, 99 - 152, 100 - 123), -1, -1);
    EXPECT_POINT(DeviceOf(clipped, 401 - 152, 300 - 123), 1, 1);
    EXPECT_POINT(DeviceOf(own, 150 - 152, 120 - 123), -1, -1);
    EXPECT_POINT(DeviceOf(own, 401 - 152, 251 - 123), 1, 1);
}

TEST_F(FrRectDraw, TheOrthographicScaleFollowsTheNearPlaneDepth) {
    FakeGrScene().unprojectZ = 0.25f;
    Pass();
    const FakeGrModel* own = FakeGrModelOf(Layer(m_child, 5)[0]);
    float z = 0;
    EXPECT_POINT(DeviceOf(own, 150 - 152, 120 - 123, &z), -0.25f, -0.25f);
    EXPECT_POINT(DeviceOf(own, 401 - 152, 251 - 123), 0.25f, 0.25f);
    // The view puts content at z = 1, the projection scales it to the near plane.
    EXPECT_NEAR(z, 0.25f, 1e-6f);
}

TEST_F(FrRectDraw, AnEmptyAreaLeavesIdentityProjectionsButKeepsTheOrigin) {
    // A child wholly outside its clipping parent has an empty visible
    // rectangle; a frame of an empty parent has an empty clip rectangle.
    const FrameId out = Make("O", m_parent, {500, 500, 600, 600}, {}, FRAME_STYLE_CLIP_CHILDREN);
    F(out)->rect.visibleRect = {500, 500, 500, 500};
    const FrameId inner = Make("I", out, {500.6f, 510, 520, 530});
    for (const bool clipped : {false, true}) {
        SCOPED_TRACE(clipped);
        const CRect& rect = clipped ? F(inner)->rect : F(out)->rect;
        clipped ? rect.BeginDrawClipped() : rect.BeginDraw();
        EXPECT_EQ(FakeGrScene().transforms.back(),
                  clipped ? "Translate 1 501.0000 510.0000 1.0000" : "Translate 1 500.0000 500.0000 1.0000");
        EXPECT_EQ(Ops(), (Lines{"Identity 0", "Identity 1", "Identity 1", "Translate 1"}));
    }
}

struct ProjectionCase {
    const char* name;
    FrameRect visible;
    float fov;
    float zFar;
    u32 type;
    Lines expected;
};

TEST_F(FrDraw, ProjectionsTakeTheVisibleAspectAndConvertTheFieldOfView) {
    const ProjectionCase cases[] = {
        {"type 0 keeps the field of view", {0, 0, 800, 600}, 1.0f, 10, 0,
         {"Identity 0", "Perspective 0 1.0000 10.0000 1.3333 0"}},
        // The conversion always starts from type 0 at 4:3, whatever the aspect.
        {"type 1 converts", {100, 100, 300, 200}, 0.5f, 5, 1,
         {"Identity 0", "ConvertFov 0.5000 1.3333 0 1", "Perspective 0 1.0000 5.0000 2.0000 1"}},
        {"type 2 converts", {10, 20, 110, 420}, 1.5f, 2.5f, 2,
         {"Identity 0", "ConvertFov 1.5000 1.3333 0 2", "Perspective 0 3.0000 2.5000 0.2500 2"}},
        {"no width", {50, 50, 50, 80}, 1.0f, 10, 1, {"Identity 0"}},
        {"no height", {0, 40, 100, 40}, 1.0f, 10, 0, {"Identity 0"}},
    };
    const FrameId id = Make("V", 0, {0, 0, 10, 10});
    for (const ProjectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        F(id)->rect.visibleRect = c.visible;
        FakeGrScene().transforms.clear();
        FrameSetProjection(id, c.fov, c.zFar, c.type);
        EXPECT_EQ(FakeGrScene().transforms, c.expected);
    }
}

TEST_F(FrDraw, ProjectionOfNoFrameIsFatal) {
    EXPECT_DEATH(FrameSetProjection(0, 1, 10, 0), "frameId");
}

}  // namespace
}  // namespace frtest

#undef EXPECT_POINT
