// The clock sweep over recharging skills.
#include <cmath>

#include "Engine/Gr/Gr.h"
#include "Ov/Ui/Game/AgentText/GmAgentText.h"

namespace {

constexpr float TURN = 6.2831855f;
constexpr u32 UI_RENDER_LAYER = 6;
// Blended over the UI, as its other flat colours are.
constexpr u32 CLOCK_MATERIAL_FLAGS = 0x20003E0;

HGrMaterial s_material;
u32 s_materialUsers;

// Where the ray from the centre at angle (clockwise from straight up) leaves the rectangle.
FramePoint EdgePoint(const FrameRect& rect, float angle) {
    const float cx = (rect.left + rect.right) * 0.5f, cy = (rect.bottom + rect.top) * 0.5f;
    const float hw = (rect.right - rect.left) * 0.5f, hh = (rect.top - rect.bottom) * 0.5f;
    const float dx = std::sin(angle), dy = std::cos(angle);
    float t = INFINITY;
    if (std::fabs(dx) > 1e-6f)
        t = hw / std::fabs(dx);
    if (std::fabs(dy) > 1e-6f)
        t = std::fmin(t, hh / std::fabs(dy));
    return {cx + dx * t, cy + dy * t};
}

}  // namespace

u32 GmClockSweepOutline(float fraction, const FrameRect& rect, FramePoint points[GM_CLOCK_MAX_POINTS]) {
    if (!(fraction > 0))
        return 0;
    fraction = std::fmin(fraction, 1.0f);
    const float hw = (rect.right - rect.left) * 0.5f, hh = (rect.top - rect.bottom) * 0.5f;
    const float end = fraction * TURN;
    // The corners' angles, clockwise from twelve o'clock: top right first.
    const float corner = std::atan2(hw, hh);
    const float corners[4] = {corner, TURN * 0.5f - corner, TURN * 0.5f + corner, TURN - corner};
    u32 count = 0;
    points[count++] = EdgePoint(rect, 0);
    for (float angle : corners)
        if (angle < end)
            points[count++] = EdgePoint(rect, angle);
    points[count++] = EdgePoint(rect, end);
    return count;
}

GmClock::GmClock() {
    if (!s_materialUsers++) {
        const u32 color = GM_CLOCK_COLOR;
        s_material = GrMaterialCreateColor(&color, CLOCK_MATERIAL_FLAGS, 0);
    }
}

GmClock::~GmClock() {
    if (m_geoset)
        HandleClose(m_geoset);
    ASSERTMSG(s_materialUsers, "s_materialUsers");
    if (!--s_materialUsers && s_material) {
        HandleClose(s_material);
        s_material = nullptr;
    }
}

void GmClock::Start(float elapsed, float total) {
    ASSERTMSG(elapsed <= total, "elapsed <= total");
    m_elapsed = elapsed;
    m_total = total;
}

bool GmClock::Update(float delta) {
    m_elapsed = std::fmin(m_total, m_elapsed + delta);
    return m_total > m_elapsed;
}

float GmClock::Fraction() const {
    return m_total > 0 ? m_elapsed / m_total : 1.0f;
}

HGrModel GmClock::CreateModel(const FrameRect& rect) {
    m_rect = rect;
    if (m_geoset) {
        HandleClose(m_geoset);
        m_geoset = nullptr;
    }
    FramePoint outline[GM_CLOCK_MAX_POINTS];
    const u32 count = GmClockSweepOutline(Fraction(), rect, outline);
    if (count < 2 || !s_material)
        return nullptr;
    // A fan from the centre: vertex 0 the centre, then the outline.
    float vertices[(GM_CLOCK_MAX_POINTS + 1) * 5] = {};
    vertices[0] = (rect.left + rect.right) * 0.5f;
    vertices[1] = (rect.bottom + rect.top) * 0.5f;
    for (u32 i = 0; i < count; ++i) {
        vertices[(i + 1) * 5] = outline[i].x;
        vertices[(i + 1) * 5 + 1] = outline[i].y;
    }
    u16 indices[(GM_CLOCK_MAX_POINTS - 1) * 3];
    for (u32 i = 0; i + 1 < count; ++i) {
        indices[i * 3] = 0;
        // Clockwise with y up, as the UI's quads wind.
        indices[i * 3 + 1] = (u16)(i + 1);
        indices[i * 3 + 2] = (u16)(i + 2);
    }
    m_geoset = GrGeosetCreate(count + 1, GR_FVF_XYZ_TEX1, vertices, (count - 1) * 3, indices, 0);
    if (!m_geoset)
        return nullptr;
    HGrModel model = GrModelCreate(1, &m_geoset, &s_material, nullptr, nullptr);
    if (model) {
        // Placed as the frame system's own models are.
        GrModelSetLayer(model, UI_RENDER_LAYER);
        GrTransIdentity(GR_TRANS_WORLD);
        GrModelSetTransform(model, 0);
    }
    return model;
}
