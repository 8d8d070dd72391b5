// The manager and the base view over the fakes of the simulation, the map
// and the models: a small view kind of the tests' own, scripted agents, and
// the views' UI messages caught as text lines.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "AvManager.h"
#include "AvView.h"
#include "Base/Rtl/RtlHandle.h"
#include "Fakes/FakeAgent.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeCharCli.h"
#include "Fakes/FakeGrDevice.h"
#include "Fakes/FakeGrScene.h"
#include "Fakes/FakeMap.h"
#include "Fakes/FakeMissionCli.h"
#include "Fakes/FakeModel.h"
#include "FrUiMsgLog.h"
#include "Ov/AgentView/Api/AgentView.h"

namespace av_test {

// A view kind that draws its model when its cells are seen and remembers
// how the manager drove it. Made with the character kind it only stands in
// the characters' list and lookups: nothing may take it for a CAvChar.
class TestView : public CAvAgent {
public:
    explicit TestView(u32 agent, u32 kind = AV_TYPE_GADGET) : CAvAgent(agent, kind) { ++Live(); }
    ~TestView() override { --Live(); }

    static int& Live() {
        static int s_live = 0;
        return s_live;
    }

    void GetTextInfo(AvViewLabel* label, AvViewLabel* targetLabel) override {
        if (label)
            *label = m_label;
        if (targetLabel)
            *targetLabel = m_targetLabel;
    }
    int CollectModels(int culled, float elapsed, TGrowArray<HGrModel>* models) override {
        m_culled = culled;
        if (culled || !m_model)
            return 0;
        AvViewUpdateFade(this);
        if (!m_alpha)
            return 0;
        ModelUpdate(m_model, elapsed, models, 0);
        m_flags |= AV_STATE_DREW;
        return 1;
    }
    void FlushQueue() override { ++m_flushes; }

    AvViewLabel m_label = {};
    AvViewLabel m_targetLabel = {};
    int m_culled = -1;
    int m_flushes = 0;
};

// The interest messages with their words; the hide message with its agent.
inline std::string FormatUi(u32 msgId, const void* msg) {
    if (msgId == AV_UI_INTEREST_HIDE)
        return fr_test::UiLogHead(msgId) + " " + std::to_string((u32)(uintptr_t)msg);
    if (msgId == AV_UI_INTEREST_SHOW || msgId == AV_UI_INTEREST_CHANGE) {
        // The texts as their text; null as 0.
        const auto* m = (const AvInterestMsg*)msg;
        auto text = [](const wchar* coded) { return coded ? FakeNarrow(coded) : std::string("0"); };
        std::string line = fr_test::UiLogHead(msgId) + " {";
        const u32 before[3] = {m->agent, m->show, m->showAgain};
        for (u32 word : before)
            line += std::to_string(word) + ", ";
        line += text(m->text);
        for (u32 word : {m->displayState, m->color, m->extra, m->hovered})
            line += ", " + std::to_string(word);
        line += ", " + text(m->targetText) + ", " + std::to_string(m->targetColor) + ", " +
                std::to_string(m->targetExtra);
        return line + "}";
    }
    if (msgId == AV_UI_NUMBER || msgId == AV_UI_EVENT)
        return fr_test::UiLogWords(msgId, msg, 11);
    return fr_test::UiLogHead(msgId);
}

class AvCoreTest : public ::testing::Test {
protected:
    // A map of 128 by 128 tiles around the origin: 16 by 16 cells of 768.
    static constexpr float MAP_HALF = 6144;

    void SetUp() override {
        FakeAgentGet() = {};
        FakeMapGet() = {};
        FakeModelGet() = {};
        FakeCharCliGet() = {};
        FakeMissionCliGet() = {};
        FakeGrScene().transforms.clear();
        FakeGrDevice().calls.clear();
        FakeMapGet().rect = {-MAP_HALF, -MAP_HALF, MAP_HALF, MAP_HALF};
        FakeMapGet().altitude = -50;
        AvCameraReset();
        static const u32 ids[] = {AV_UI_TEXT, AV_UI_NUMBER, AV_UI_EVENT, AV_UI_INTEREST_SHOW, AV_UI_INTEREST_HIDE,
                                  AV_UI_INTEREST_CHANGE};
        fr_test::UiLogStart(ids, (u32)std::size(ids), FormatUi);
        ManagerInitialize();
    }
    void TearDown() override {
        ManagerShutdown();
        for (HModel model : m_models)
            HandleClose(model);
        fr_test::UiLogStop();
        EXPECT_EQ(TestView::Live(), 0);
    }

    // A scripted agent standing at x, y facing along dir.
    void AddAgent(u32 id, float x, float y, Vec2 dir = {1, 0}, u32 plane = 0) {
        FakeAgentRec rec;
        rec.id = id;
        rec.point = {x, y, plane, 0};
        rec.position = {x, y};
        rec.direction = dir;
        FakeAgentGet().agents.push_back(rec);
    }
    FakeAgentRec& Agent(u32 id) { return *FakeAgentFind(id); }

    // A view of a scripted agent, registered.
    TestView* AddView(u32 id, float x = 0, float y = 0, u32 kind = AV_TYPE_GADGET) {
        AddAgent(id, x, y);
        TestView* view = new TestView(id, kind);
        EXPECT_TRUE(ManagerRegisterView(view));
        return view;
    }
    // A model the fixture closes its own handle of at the end.
    HModel NewModel() {
        HModel model = FakeModelCreateBare();
        m_models.push_back(model);
        return model;
    }
    TestView* AddDrawnView(u32 id, float x, float y, u32 kind = AV_TYPE_GADGET) {
        TestView* view = AddView(id, x, y, kind);
        AvViewAttachModel(view, NewModel());
        return view;
    }

    static std::vector<std::string> Ui() { return fr_test::UiLogTake(); }

    std::vector<HModel> m_models;
};

}  // namespace av_test
