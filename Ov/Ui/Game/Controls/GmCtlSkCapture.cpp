// The capture effect: three rings of one art, two shrinking as they turn in
// opposite directions and one wide one turning slowly, that fade in, hold and
// fade out over three seconds before the frame destroys itself.
#include <algorithm>
#include <cmath>

#include "Engine/Gr/Gr.h"
#include "Engine/Gr/GrScene.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Game/Controls/GmControls.h"

namespace {

constexpr float PI = 3.14159265358979f;
constexpr u32 QUADS = 3;
constexpr u32 VERTEX_FORMAT = GR_FVF_POSITION | GR_FVF_GROUP | GR_FVF_TEXCOORDS(1);
constexpr u32 CAPTURE_MATERIAL_FLAGS = 0x20003E0;
constexpr u32 MATERIAL_LAYER = 410;
constexpr u32 MODEL_LAYER = 6;
constexpr u32 CONTENT_LAYER = 4;
// With 0.1 the art fades in until p reaches 0.1, holds until 0.9 and is gone at 1.
constexpr float FADE = 0.1f;  // of the whole time, at each end
constexpr float RING_SCALE = 0.8f;
// {left, top, right, bottom} of each quad's picture in the art.
constexpr float TEX[QUADS][4] = {
    {-0.0078125f, 0.0234375f, 0.3984375f, 0.4296875f},
    {-0.0078125f, 0.0234375f, 0.3984375f, 0.4296875f},
    {0.390625f, 0.375f, 1.015625f, 1.0f},
};

// The field order has to match VERTEX_FORMAT: position, group, then one texture coordinate pair.
// The group is the quad's number and ties its vertices to one matrix.
struct Vertex {
    float x, y, z;
    u32 group;
    float u, v;
};

class SkCapture : public UiCtlInstance {
public:
    void OnFrameCreate(const FrameMsgCreate*) override {
        HGrTexture texture = GrTextureCreateFromFile(UiCtlArtName(GM_CTL_ART_SKILL_CAPTURE).name, 0);
        const u32 op = GR_TEXOP_ADD_ALPHA, flags = 0;
        HGrMaterial material = GrMaterialCreate(1, &texture, &op, &flags, nullptr, nullptr, CAPTURE_MATERIAL_FLAGS,
                                                MATERIAL_LAYER);
        if (texture)
            HandleClose(texture);
        Vertex vertices[QUADS * 4];
        u16 indices[QUADS * 6];
        // Each quad spans -1 to 1 on both axes around the origin, so the matrices from Step can
        // turn and scale it about its own centre. The corners go top left, top right, bottom left,
        // bottom right.
        for (u32 q = 0; q < QUADS; ++q) {
            const float* t = TEX[q];
            // The top edge takes the smaller v.
            vertices[q * 4 + 0] = {-1, 1, 0, q, t[0], t[1]};
            vertices[q * 4 + 1] = {1, 1, 0, q, t[2], t[1]};
            vertices[q * 4 + 2] = {-1, -1, 0, q, t[0], t[3]};
            vertices[q * 4 + 3] = {1, -1, 0, q, t[2], t[3]};
            // Quad 1 has b = 4 and gets the triangles 4, 5, 6 and 5, 7, 6, which share an edge and
            // wind the same way.
            const u16 b = (u16)(q * 4);
            const u16 tri[6] = {b, (u16)(b + 1), (u16)(b + 2), (u16)(b + 1), (u16)(b + 3), (u16)(b + 2)};
            std::copy(tri, tri + 6, indices + q * 6);
        }
        // Group q uses transform q, so the matrix that Step writes at index q moves quad q alone.
        const u32 transforms[QUADS] = {0, 1, 2};
        HGrGeoset geoset = GrGeosetCreateGrouped(QUADS * 4, VERTEX_FORMAT, vertices, QUADS * 6, indices, QUADS,
                                                 nullptr, QUADS, transforms, 0);
        // If either part is missing the model stays null. Drawing then does nothing, but the clock
        // still runs and the frame still ends on time.
        if (geoset && material) {
            m_model = GrModelCreate(1, &geoset, &material, nullptr, nullptr);
            GrModelSetLayer(m_model, MODEL_LAYER);
        }
        if (geoset)
            HandleClose(geoset);
        if (material)
            HandleClose(material);
        FrameSetMouseFlags(m_frameId, 0, ~0u);
        FrameRegisterMessage(m_frameId, FRAME_MSG_PREPARE);
        // Gives the model its first colour and matrices before any draw. At time 0 the alpha is 0,
        // so the art does not flash at full strength.
        Step(0);
    }
    void OnFrameDestroy() override {
        FrameUnregisterMessage(m_frameId, FRAME_MSG_PREPARE);
        if (m_model)
            HandleClose(m_model);
        m_model = nullptr;
    }
    void OnFrameDraw(const FrameMsgDraw* msg) override {
        if (m_model && (msg->layers & 1u << CONTENT_LAYER))
            FrameContentAddModels(m_frameId, 1, &m_model, CONTENT_LAYER);
    }
    void OnFramePrepare(const FrameMsgPrepare* msg) override {
        // The step runs before the time test, and the destroy is the last statement, so nothing
        // here uses the instance after it.
        Step(msg->renderElapsed);
        if (m_time > GM_SK_CAPTURE_SECONDS)
            FrameDestroy(m_frameId);
    }

private:
    void Step(float elapsed) {
        // Time advances before the model test, because the end of the effect depends on it even
        // with nothing to draw.
        m_time += elapsed;
        if (!m_model)
            return;
        const float p = std::min(m_time / GM_SK_CAPTURE_SECONDS, 1.0f);
        // One value goes into all four channels, so the colour fades together with the alpha. Half
        // strength gives 127.5, which rounds to 128 and packs as 0x80808080.
        const u32 a = (u32)std::lround(GmCtlSkCaptureAlpha(m_time) * 255);
        const u32 color = a << 24 | a << 16 | a << 8 | a;
        GrModelSetColor(m_model, &color);
        FramePoint dims = {};
        FrameGetPlacement(m_frameId, nullptr, &dims, nullptr, nullptr);
        // A frame of 100 by 100 gives 80. The quads reach from -1 to 1, so this is a half extent,
        // before the ring's own scale.
        const float size = RING_SCALE * (dims.x + dims.y) / 2;
        const float inner = 1 - p / 4;
        // The first two rings shrink from 1 to 0.75 and the wide one from 1.5 to 0.75, so all
        // three end at the same scale.
        const float scales[QUADS] = {inner, inner, ((1 - p) * 0.5f + 0.5f) * 1.5f};
        // Over the whole time the rings turn by 180, -108 and 90 degrees.
        const float angles[QUADS] = {p * PI, -p * PI * 3 / 5, p * PI / 2};
        GrMatrix matrices[QUADS];
        for (u32 q = 0; q < QUADS; ++q) {
            // A turn about (0, 0, -1): clockwise as seen on the screen.
            const float k = size * scales[q], c = std::cos(angles[q]) * k, s = std::sin(angles[q]) * k;
            // The last column moves the ring's centre to the middle of the frame, read anew at
            // each step so that a resize is followed.
            const float row0[4] = {c, s, 0, dims.x / 2};
            const float row1[4] = {-s, c, 0, dims.y / 2};
            const float row2[4] = {0, 0, 1, 0};
            matrices[q].SetRows(row0, row1, row2);
        }
        GrModelSetTransforms(m_model, 0, QUADS, matrices);
    }

    HGrModel m_model = nullptr;
    float m_time = 0;
};

}  // namespace

float GmCtlSkCaptureAlpha(float t) {
    const float p = std::min(t / GM_SK_CAPTURE_SECONDS, 1.0f);
    // The middle branch is the hold. A p of 0.05 gives 0.5 on the way in and 0.95 gives about 0.5
    // on the way out; the clamp covers a negative time and rounding at the ends.
    const float a = p <= FADE ? p / FADE : p <= 1 - FADE ? 1.0f : 1 - (p - (1 - FADE)) / FADE;
    return std::clamp(a, 0.0f, 1.0f);
}

int GmCtlSkCaptureProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return UiCtlInstanceProc<SkCapture>(hdr, msg, out);
}
