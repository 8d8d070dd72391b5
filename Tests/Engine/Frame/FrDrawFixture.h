// A frame tree with hand-set rectangles on the recording graphics fakes, for
// the content and render cache tests. Frame procedures fill the content layers
// a test names for them, with one quad model a layer; draws are read back as
// "<frame><layer>" names.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Fakes/FakeGrDevice.h"
#include "Fakes/FakeGrScene.h"
#include "FrRecorder.h"
#include "TestContext.h"

namespace frtest {

// The size is fixed whatever the frame's rectangle, since the tests tell models apart by serial
// and not by shape. The caller owns the handle.
inline HGrModel Quad() {
    static const float rect[4] = {0, 0, 10, 10};
    static const float texMin[2] = {0, 0};
    static const float texMax[2] = {1, 1};
    return FrameMakeQuadModel(rect, texMin, texMax, nullptr);
}

// Make notes a frame's name and layers, and Pass makes the engine send draw messages, which the
// recorder hands to OnDraw. OnDraw adds the models and notes their serials, and Draws uses those
// to turn the scene log into names. The recorder and the fakes are global, so each test resets
// them.
class FrDraw : public ::testing::Test {
protected:
    void SetUp() override {
        Rec() = Recorder();
        FakeGrDeviceReset();
        FakeGrSceneReset();
        // Taken after the reset and before the root exists, so the comparison in TearDown covers
        // everything the test creates.
        m_liveAtStart = FakeGrScene().liveObjects;
        m_prop.Start(PROP_FLAG_INTERACTIVE);
        const u32 screen[2] = {1024, 768};
        FrameSetScreenSize(screen, 1);
        Frame* root = FrameCreateRoot();
        // No layout runs in these tests, so the root gets its rectangles by hand, matching the
        // screen size above.
        root->rect.frameRect = root->rect.clientRect = root->rect.visibleRect = {0, 0, 1024, 768};
        Rec().action = [this](const char* name, const FrameMsgHdr* hdr, const void* msg, void*) {
            if (hdr->msgId == FRAME_MSG_DRAW)
                OnDraw(name, hdr->frameId, *(const FrameMsgDraw*)msg);
            if (hdr->msgId == FRAME_MSG_DRAW_ELEMENT)
                ++m_elements;
            // Goes into the same list as the scene's own draws, which keeps the order between the
            // two.
            if (hdr->msgId == FRAME_MSG_RENDER_3D)
                FakeGrScene().draws.push_back(std::string("Render3d ") + name);
            // Runs last, so a test's hook sees the models already added and may even destroy the
            // frame.
            if (m_extra)
                m_extra(name, hdr, msg);
        };
    }
    void TearDown() override {
        // Must come first: m_extra may hold references to locals of a test body that has already
        // returned, and freeing the frames can send messages.
        Rec().action = nullptr;
        FrameFreeRoot();
        FrameIdReleasePending();
        FrameBroadcastShutdown();
        FrameFreeArtTextures();
        m_prop.Stop();
        Rec() = Recorder();
        // Every model, material, geoset and texture went back.
        EXPECT_EQ(FakeGrScene().liveObjects, m_liveAtStart);
    }

    // A frame named name whose class fills the given layers.
    FrameId Make(const char* name, FrameId parent, FrameRect rect, std::set<u32> layers = {}, u32 styles = 0) {
        Rec().names[&Proc<0>] = "P";
        // All frames share one procedure, so it is the id that tells them apart. The counter gives
        // each its own child code.
        const FrameId id = FrameCreate(parent, styles, m_nextCode++, &Proc<0>, nullptr, nullptr);
        m_names[id] = name;
        m_layers[id] = std::move(layers);
        SetRect(id, rect);
        return id;
    }
    static Frame* F(FrameId id) { return FrameFromId(id); }
    // Frame, client and visible rectangles as a layout would leave them.
    static void SetRect(FrameId id, FrameRect rect) {
        Frame* frame = F(id);
        frame->rect.frameRect = frame->rect.clientRect = rect;
        // The parent's visible rectangle is read now, so set parents before children; moving a
        // parent later does not update them.
        const FrameRect& pv = frame->Parent()->rect.visibleRect;
        // Top-level frames see the whole screen and clipping frames intersect with the parent. A
        // child spanning 50 to 150 in a parent spanning 0 to 100 keeps 50 to 100; with no overlap
        // the result is inverted, not empty. Other frames inherit the parent's area unchanged.
        if (frame->styles & FRAME_STYLE_TOP_LEVEL)
            frame->rect.visibleRect = {0, 0, 1024, 768};
        else if (frame->styles & FRAME_STYLE_CLIP_CHILDREN)
            frame->rect.visibleRect = {std::max(rect.left, pv.left), std::max(rect.bottom, pv.bottom),
                                       std::min(rect.right, pv.right), std::min(rect.top, pv.top)};
        else
            frame->rect.visibleRect = pv;
    }

    void Pass(float seconds = 0.016f) {
        // Contents come before rendering, so layers rebuilt in this pass are drawn in it too.
        // Passing 0 runs both without moving time.
        FrameUpdateContents(seconds);
        FrameRenderAll(seconds);
    }
    // The draws since the last call, models named by frame and layer.
    std::vector<std::string> Draws() {
        std::vector<std::string> out;
        for (const std::string& line : FakeGrScene().draws) {
            // Viewport and Render3d lines are passed on as they are.
            if (line.rfind("Render #", 0) != 0 && line != "Render") {
                out.push_back(line);
                continue;
            }
            std::string named = "Render";
            // Each number after a # is a model serial: with 7 noted as A0 and 9 as B0, "Render #7
            // #9" becomes "Render A0 B0".
            for (size_t at = line.find('#'); at != std::string::npos; at = line.find('#', at + 1))
                named += " " + m_models[(u32)std::stoul(line.substr(at + 1))];
            out.push_back(named);
        }
        FakeGrScene().draws.clear();
        return out;
    }
    std::vector<std::string> DrawList() {
        u32 count;
        Frame** list = FrameGetDrawList(&count);
        std::vector<std::string> out;
        for (u32 i = 0; i < count; ++i) {
            const auto found = m_names.find(list[i]->Id());
            // The root is not created through Make and has no entry. Using find avoids adding an
            // empty one.
            out.push_back((found == m_names.end() ? std::string("root") : found->second) + ":" +
                          std::to_string(list[i]->cache.order));
        }
        return out;
    }
    static std::vector<HGrModel> Layer(FrameId id, u32 layer) {
        const CContent& content = F(id)->content;
        std::vector<HGrModel> out;
        // A layer beyond the array counts as empty, so tests may ask about layers that were never
        // built.
        if (layer < content.layers.Count())
            out.assign(content.layers[layer].begin(), content.layers[layer].end());
        return out;
    }

    std::map<FrameId, std::string> m_names;
    std::map<FrameId, std::set<u32>> m_layers;
    std::map<u32, std::string> m_models;  // serial -> "<frame><layer>"
    std::vector<std::string> m_drawn;     // "<frame> <layers mask>" per FRAME_MSG_DRAW
    u32 m_elements = 0;
    std::function<void(const char* name, const FrameMsgHdr* hdr, const void* msg)> m_extra;

private:
    // The name passed in belongs to the shared procedure, so the frame's own name is looked up by
    // id.
    void OnDraw(const char*, FrameId id, const FrameMsgDraw& draw) {
        m_drawn.push_back(m_names[id] + " " + std::to_string(draw.layers));
        for (u32 layer : m_layers[id]) {
            // Only layers named in the mask are open for models; AddModels asserts on others.
            if (!(draw.layers & 1u << layer))
                continue;
            HGrModel model = Quad();
            m_models[FakeGrModelOf(model)->serial] = m_names[id] + std::to_string(layer);
            // The handle is not closed here: the content takes it over and releases it with the
            // layer.
            F(id)->content.AddModels(1, &model, layer, true);
        }
    }

    TestContext m_prop;
    u32 m_liveAtStart = 0;
    u32 m_nextCode = 1;
};

}  // namespace frtest
