// Controls that draw: a font whose characters are 1 unit wide and lines 2
// units high, a white text style, and readers of what the content layers hold.
#pragma once

#include <cstdio>
#include <string>

#include "CtlFixture.h"
#include "Fakes/FakeGrScene.h"
#include "FrTextFixture.h"  // the font table's clearing

namespace ctltest {

inline std::string Fmt(float a, float b, float c, float d) {
    char text[96];
    std::snprintf(text, sizeof(text), "%g %g %g %g", a + 0.0f, b + 0.0f, c + 0.0f, d + 0.0f);
    return text;
}

class CtlDrawTest : public CtlTest {
protected:
    void SetUp() override {
        CtlTest::SetUp();
        if (HasFatalFailure())
            return;
        FakeGrSceneReset();
        FrameFontsClear();
        FrameTextStylesClear();
        const u32 extents[2] = {1, 2};
        const wchar* names[] = {u"Latin.fnt"};
        const FrameFontRange ranges[] = {{0x20, 0x7E}};
        FrameDefineFont(0, 0, 0, 0, extents, 1, names, ranges, 0);
        FrameDefineTextStyle(0, 0, 0, 0xffffffff, nullptr);
    }
    void TearDown() override {
        CtlTest::TearDown();
        FrameFontsClear();
        FrameTextStylesClear();
    }

    // Rebuilds the invalid content.
    static void Draw() { FrameUpdateContents(0); }
    // A frame of the event loop on the stepped clock: the timers run.
    void Step(u32 ms) {
        ExeTimeTestStep(ms);
        EventTestDispatch(EVENT_TICK, sizeof(ms), &ms);
        EventTestDispatch(EVENT_FRAME, sizeof(ms), &ms, m_frameData);
    }
    static u32 Models(FrameId id, u32 layer) {
        const auto& layers = FrameFromId(id)->content.layers;
        return layer < layers.Count() ? layers[layer].Count() : 0;
    }
    static HGrModel Model(FrameId id, u32 layer, u32 index = 0) {
        return FrameFromId(id)->content.layers[layer][index];
    }
    // The one model of a layer as "x0 y0 x1 y1 | u0 v0 u1 v1" (its bounds).
    static std::string Quad(FrameId id, u32 layer) {
        if (Models(id, layer) != 1)
            return "models " + std::to_string(Models(id, layer));
        const FakeGrGeoset* geoset = FakeGrGeosetOf(FakeGrModelOf(Model(id, layer))->geoset);
        float lo[4] = {1e9f, 1e9f, 1e9f, 1e9f};
        float hi[4] = {-1e9f, -1e9f, -1e9f, -1e9f};
        for (size_t v = 0; v + 5 <= geoset->vertices.size(); v += 5) {
            const float values[4] = {geoset->vertices[v], geoset->vertices[v + 1], geoset->vertices[v + 3],
                                     geoset->vertices[v + 4]};
            for (int i = 0; i < 4; ++i) {
                lo[i] = std::min(lo[i], values[i]);
                hi[i] = std::max(hi[i], values[i]);
            }
        }
        return Fmt(lo[0], lo[1], hi[0], hi[1]) + " | " + Fmt(lo[2], lo[3], hi[2], hi[3]);
    }

    u8 m_frameData[8] = {};
};

}  // namespace ctltest
