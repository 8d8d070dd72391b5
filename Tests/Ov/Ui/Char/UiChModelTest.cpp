// A character's animated model on the model and composite fakes: its
// composite follows the look (in place or anew), the fade and the random
// start, the focus, the linked model, the height at both body scales, and a
// look the composites cannot build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlRandom.h"
#include "Engine/Frame/FrameDraw.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeComposite.h"
#include "Fakes/FakeModel.h"
#include "Ov/Char/Char.h"
#include "Ov/Const/Const.h"
#include "Ov/Ui/Char/UiChar.h"
#include "TestContext.h"

namespace {

constexpr u32 IDLE = UiChModel::DEFAULT_SEQUENCE_IDLE;

std::vector<std::string> s_log;
void OnLog(int, const wchar* text) {
    s_log.push_back(FakeNarrow(text));
}

bool Called(const std::string& line) {
    return std::find(FakeCalls().begin(), FakeCalls().end(), line) != FakeCalls().end();
}

u32 CountPrefix(const std::string& prefix) {
    return (u32)std::count_if(FakeCalls().begin(), FakeCalls().end(),
                              [&](const std::string& call) { return call.rfind(prefix, 0) == 0; });
}

class UiChModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_prop.Start(PROP_FLAG_INTERACTIVE);
        FakeModelGet() = {};
        FakeCompositeGet() = {};
        // Indices by id order: kind 3's two sequences are 0 and 1, the idle 2.
        FakeModelGet().sequences = {{IDLE, {2.0f}}, {0x7F6FAA22, {1.0f, 3.0f}}};
        FakeCalls().clear();
        s_log.clear();
        LogAddHandler(OnLog);
        RandomSeed(5, 7);
    }
    void TearDown() override {
        LogRemoveHandler(OnLog);
        EXPECT_EQ(FakeModelLiveCount(), 0u);
        EXPECT_EQ(FakeCompositeLivePlayers(), 0u);
        m_prop.Stop();
    }
    TestContext m_prop;
};

TEST_F(UiChModelTest, ALookTheCompositeTakesInPlaceKeepsTheModelAndItsAnimation) {
    auto* model = new UiChModel;
    model->SetAppearance(0x123);
    EXPECT_TRUE(Called("CompositeCreatePlayer #1 3 291"));
    // The first model starts its idle plainly.
    EXPECT_TRUE(Called("ModelPlaySequenceIndex #1 2 0"));
    HModel first = model->GetModel();
    ASSERT_NE(first, nullptr);

    FakeCompositeGet().inPlace = true;
    FakeCalls().clear();
    model->SetAppearance(0x124);
    EXPECT_EQ(model->GetModel(), first);
    EXPECT_EQ(CountPrefix("CompositeCreatePlayer"), 0u);
    EXPECT_EQ(CountPrefix("ModelPlaySequenceIndex"), 0u);

    // Otherwise a new composite and model replace them, blending into the idle.
    FakeCompositeGet().inPlace = false;
    FakeCalls().clear();
    model->SetAppearance(0x125);
    EXPECT_NE(model->GetModel(), first);
    EXPECT_TRUE(Called("CompositeCreatePlayer #2 3 293"));
    EXPECT_TRUE(Called("ModelPlaySequenceIndex #2 2 2"));
    EXPECT_TRUE(Called("ModelUpdate #2 0.000 0"));
    EXPECT_EQ(FakeCompositeLivePlayers(), 1u);
    model->Release();
}

TEST_F(UiChModelTest, ReleasingTheLastReferenceOfTheFocusModelClearsTheFocus) {
    auto* model = new UiChModel;
    model->SetAppearance(1);
    model->SetFocus();
    EXPECT_EQ(FakeCompositeFocus(), model->GetComposite());
    model->AddRef();
    model->Release();
    EXPECT_EQ(UiChModel::GetFocus(), model);
    // A new composite follows the focus.
    model->SetAppearance(2);
    EXPECT_EQ(FakeCompositeFocus(), model->GetComposite());
    model->Release();
    EXPECT_EQ(UiChModel::GetFocus(), nullptr);
    EXPECT_EQ(FakeCompositeFocus(), nullptr);
    EXPECT_EQ(FakeCalls().back(), "CompositeSetControlledPlayer none");
}

TEST_F(UiChModelTest, UpdateFadesAnimatesAndHandsOverItsGraphicsModels) {
    auto* model = new UiChModel;
    TGrowArray<HGrModel> drawn;
    model->Update(0.5f, &drawn);  // no model yet: nothing
    EXPECT_EQ(drawn.Count(), 0u);
    model->SetAppearance(1);
    model->Update(0.25f, &drawn);
    ASSERT_EQ(drawn.Count(), 1u);
    TGrowArray<HGrModel> again;
    model->GetModels(&again);
    EXPECT_EQ(again.Count(), 1u);

    // Four opacity a second toward the target; at 0 the model stops advancing.
    model->SetTargetOpacity(0);
    drawn.SetCount(0);
    model->Update(0.125f, &drawn);
    EXPECT_EQ(FakeModelGetState(model->GetModel()).opacity, 128u);
    EXPECT_EQ(drawn.Count(), 1u);
    FakeCalls().clear();
    drawn.SetCount(0);
    model->Update(0.5f, &drawn);
    EXPECT_EQ(FakeModelGetState(model->GetModel()).opacity, 0u);
    EXPECT_EQ(CountPrefix("ModelUpdate"), 0u);
    EXPECT_EQ(drawn.Count(), 0u);
    model->Release();
}

TEST_F(UiChModelTest, ARandomStartAdvancesByUpToHalfTheSequenceOnce) {
    auto* model = new UiChModel;
    model->SetAppearance(1);
    for (int run = 0; run < 8; ++run) {
        model->MarkRandomStart();
        const float before = FakeModelGetState(model->GetModel()).seconds;
        model->Update(0.1f, nullptr);
        const float start = FakeModelGetState(model->GetModel()).seconds - before;
        // Steps of 1% of the 2 s idle, below half of it, and not the frame's time.
        EXPECT_LT(start, 1.0f);
        EXPECT_NEAR(std::fmod(start + 0.0001f, 0.02f), 0.0001f, 0.0002f) << start;
        const float plain = FakeModelGetState(model->GetModel()).seconds;
        model->Update(0.1f, nullptr);
        EXPECT_NEAR(FakeModelGetState(model->GetModel()).seconds - plain, 0.1f, 1e-6f);
    }
    model->Release();
}

TEST_F(UiChModelTest, SequencesFallBackToTheIdleAndKindsAreBounded) {
    auto* model = new UiChModel;
    model->SetAppearance(1);
    // Kind 0 starts empty: the idle plays.
    model->PlaySequence(0, 16);
    EXPECT_EQ(FakeCalls().back(), "ModelPlaySequenceIndex #1 2 16");
    // Kind 3 has two sequences of its id.
    model->PlaySequence(3, 0);
    const std::string played = FakeCalls().back();
    EXPECT_TRUE(played == "ModelPlaySequenceIndex #1 0 0" || played == "ModelPlaySequenceIndex #1 1 0") << played;
    // An id the model lacks plays index 0.
    const u32 unknown = 0xABCDEF;
    model->SetSequences(2, 1, &unknown);
    model->PlaySequence(2, 4);
    EXPECT_EQ(FakeCalls().back(), "ModelPlaySequenceIndex #1 0 4");
    EXPECT_DEATH(model->SetSequences(UiChModel::SEQUENCE_KINDS, 1, &unknown), "sequence < arrsize\\(m_sequence\\)");
    model->Release();
}

// A model without any sequence yet (a composite without parts, a skeleton
// still loading) plays index 0 without asking the model for a length it
// cannot have: nothing is logged, and the random start stays at 0.
TEST_F(UiChModelTest, AModelWithoutSequencesPlaysWithoutALogLine) {
    FakeModelGet().sequences = {};
    auto* model = new UiChModel;
    model->SetAppearance(1);
    model->MarkRandomStart();
    model->PlaySequence(0, 16);
    EXPECT_EQ(FakeCalls().back(), "ModelPlaySequenceIndex #1 0 16");
    EXPECT_TRUE(s_log.empty()) << s_log[0];
    model->Release();
}

TEST_F(UiChModelTest, MeasureHeightReadsTheHeadAtBothBodyScales) {
    auto* model = new UiChModel;
    float heights[2] = {1, 1}, height = 1;
    model->MeasureHeight(heights, &height);  // no model
    EXPECT_EQ(heights[0], 0);
    EXPECT_EQ(height, 0);

    const u32 look = CharCliAppearancePack(CHAR_APPEARANCE_HEIGHT, 3) | 0x5;
    model->SetAppearance(look);
    model->MeasureHeight(heights, &height);  // never updated: nothing gathered
    EXPECT_EQ(height, 0);

    FakeModelGet().boundHalfHeight = 35;
    FakeCompositeGet().scaleOf = [](u32 appearance) {
        const i32 scale = CharCliAppearanceUnpack(CHAR_APPEARANCE_HEIGHT, appearance);
        return 1.0f + 0.0125f * (float)scale;
    };
    model->Update(0, nullptr);
    FakeCalls().clear();
    model->MeasureHeight(heights, &height);
    EXPECT_FLOAT_EQ(height, 70);
    EXPECT_FLOAT_EQ(heights[0], 63);
    EXPECT_FLOAT_EQ(heights[1], 76.125f);
    // The real look is put back last.
    EXPECT_EQ(FakeCalls().back(), "CompositeSetAppearance #1 " + std::to_string(look));

    FakeModelGet().loaded = 0;
    model->MeasureHeight(heights, &height);
    EXPECT_EQ(height, 0);
    model->Release();
}

TEST_F(UiChModelTest, ALinkedModelIsLinkedOnlyWhenLoaded) {
    auto* model = new UiChModel;
    model->SetAppearance(1);
    FakeModelGet().linkKey = 36543;
    model->LinkModel(5000);
    EXPECT_TRUE(Called("ModelLink #1 36543 #2 0"));
    EXPECT_DEATH(model->LinkModel(5001), "!m_linked");

    auto* other = new UiChModel;
    other->SetAppearance(1);
    FakeModelGet().loaded = 0;
    const u32 live = FakeModelLiveCount();
    other->LinkModel(5000);
    EXPECT_EQ(FakeModelLiveCount(), live);
    model->Release();
    other->Release();
    EXPECT_TRUE(Called("ModelUnlink #1 36543 #2"));
}

TEST_F(UiChModelTest, ASlotItemGoesThroughTheEquipmentRule) {
    auto* model = new UiChModel;
    model->SetSlotItem(77, 3);  // no composite yet: only kept
    EXPECT_EQ(model->GetSlotItem(3), 77u);
    EXPECT_EQ(CountPrefix("pregame equipment"), 0u);
    model->SetAppearance(1);
    model->SetSlotItem(88, 0);
    EXPECT_EQ(FakeCalls().back(), "pregame equipment 0 88 0");
    EXPECT_DEATH(model->SetSlotItem(1, UiChModel::SLOT_ITEMS), "slot < SLOT_ITEMS");
    model->Release();
}

TEST_F(UiChModelTest, ALookTheCompositesCannotBuildLeavesNoModelAndALogLine) {
    auto* model = new UiChModel;
    model->SetAppearance(1);
    model->SetFocus();
    FakeCompositeGet().failCreate = true;
    model->SetAppearance(0xFFFFFFFF);
    EXPECT_EQ(model->GetModel(), nullptr);
    EXPECT_EQ(FakeCompositeFocus(), nullptr);
    ASSERT_FALSE(s_log.empty());
    EXPECT_NE(s_log.back().find("no model for appearance 0xFFFFFFFF"), std::string::npos);
    TGrowArray<HGrModel> drawn;
    model->Update(0.1f, &drawn);
    model->ApplyHighlight();
    model->DressStarter(1, 9);
    EXPECT_EQ(drawn.Count(), 0u);
    // A later look that can be built brings the model back.
    FakeCompositeGet().failCreate = false;
    model->SetAppearance(2);
    EXPECT_NE(model->GetModel(), nullptr);
    model->Release();
}

TEST_F(UiChModelTest, StarterItemsTakeTheGivenDyeOrADyeColour) {
    auto* model = new UiChModel;
    model->SetAppearance(CharCliAppearancePack(CHAR_APPEARANCE_PROFESSION, 3));
    FakeCalls().clear();
    model->DressStarter(1, 9);
    // The profession's first-chapter starters, worn in dye 9.
    std::vector<std::string> dressed = {"CompositeClearItems #1"};
    for (u32 type = 0; type < 4; ++type) {
        u32 second = 0;
        if (const u32 item = ConstItemGetStarter(1, 3, type, &second))
            dressed.push_back("CompositeSetItem #1 " + std::to_string(item) + " 9 " + std::to_string(second));
    }
    EXPECT_GT(dressed.size(), 1u);
    EXPECT_EQ(FakeCalls(), dressed);
    model->ClearItems();
    model->AddItem(12, 3, 4);
    EXPECT_EQ(FakeCalls().back(), "CompositeSetItem #1 12 3 4");
    model->Release();
}

}  // namespace
