// The gadget and item views on the stepped trigger clock: a gadget's
// activation lets the items announced for it fall out and land, items are
// picked up, and picking and the cinematic mode see what they should.
#include "AvCharFixture.h"
#include "AvCharEmote.h"
#include "AvGadget.h"
#include "AvProj.h"

#include "Base/Rtl/RtlFile.h"
#include "Fakes/FakeGadgetCli.h"
#include "Fakes/FakeItemCli.h"
#include "Fakes/FakeSound.h"

namespace {

using namespace av_char_test;

constexpr u32 CHEST_FILE = 5000;
constexpr u32 ITEM_FILE = 5100;
constexpr u32 DROP_SEQUENCE = 0x1234;
constexpr float EXECUTE_SECONDS = 0.5f;
constexpr float DROP_SECONDS = 0.75f;
constexpr u32 CHEST = 10, ITEM_A = 20, ITEM_B = 21, PLAYER = 30, OTHER = 31;
constexpr u32 ITEM_NO_ROW = 7, ITEM_TYPE_20 = 8, ITEM_TYPE_6 = 9;

std::u16string FileName(u32 fileId) {
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(fileId, name);
    return name;
}

// The archive file id of a name FileIdToPath made.
u32 FileIdOf(const std::u16string& name) {
    return (u32)(name[0] - FILE_ID_NAME_FIRST) + 1 + (u32)(name[1] - FILE_ID_NAME_FIRST) * FILE_ID_NAME_RANGE;
}

class GadgetViews : public CharViews {
protected:
    void SetUp() override {
        CharViews::SetUp();
        FakeGadgetCliGet() = {};
        FakeItemCliItems().clear();
        FakeSoundGet() = {};
        FakeSoundResetHandles();
        FakeGadgetCliGet().table = {{CHEST_FILE, 0x6, 100, u"Chest"}, {CHEST_FILE, 0x6, 250, u""},
                                    {CHEST_FILE, 0x0, 100, u""}};
        // The chest's activation reaches its execute event after 0.5 s.
        FakeModelFile& chest = FakeModelGet().files[FileName(CHEST_FILE)];
        chest.sequences = {{AV_GADGET_SEQ_ACTIVATION, {2.0f}}, {AV_GADGET_SEQ_ACTIVE, {1.0f}}};
        chest.events = {{0, {{1, EXECUTE_SECONDS}}}};
        FakeModelGet().files[FileName(AV_ITEM_FILE_DROP)].sequences = {{DROP_SEQUENCE, {DROP_SECONDS}}};
        FakeItemCliItems()[ITEM_NO_ROW] = {ITEM_FILE, 99, 0, 0, 0, 0};
        FakeItemCliItems()[ITEM_TYPE_20] = {ITEM_FILE, 20, 0, 0, 0, 0};
        FakeItemCliItems()[ITEM_TYPE_6] = {ITEM_FILE, 6, 0, 0, 0, 0};
    }
    void TearDown() override {
        CharViews::TearDown();
        FakeItemCliItems().clear();
    }

    static void AddAgent(u32 agent, float x = 200, float y = 200) {
        FakeAgentRec rec;
        rec.id = agent;
        rec.position = {x, y};
        rec.point = {x, y, 0, 0};
        FakeAgentGet().agents.push_back(rec);
    }
    static CAvItem* Item(u32 agent) { return static_cast<CAvItem*>(ManagerFindItem(agent)); }
    static CAvGadget* Gadget(u32 agent) { return static_cast<CAvGadget*>(ManagerFindGadget(agent)); }
    // The file ids of the positioned sounds since the last call.
    static std::vector<u32> TakeSounds() {
        std::vector<u32> files;
        for (const FakeSound3d& play : FakeSoundGet().plays3d)
            files.push_back(FileIdOf(play.file));
        FakeSoundGet().plays3d.clear();
        return files;
    }
    static u32 ModelsOf(u32 fileId) {
        u32 count = 0;
        for (u32 created : FakeModelGet().createdFiles)
            count += created == fileId;
        return count;
    }
};

TEST_F(GadgetViews, ActivationLetsTheAnnouncedItemsFallOutAndLand) {
    AddAgent(CHEST);
    AvGadgetCreate(CHEST, 0);
    ASSERT_NE(nullptr, Gadget(CHEST));
    EXPECT_EQ(AV_GADGET_SEQ_ACTIVE, FakeModelGetState(Gadget(CHEST)->m_model).sequenceId);
    // Both items are announced for the chest before their views exist.
    AvAgentItemEvent(ITEM_A, CHEST);
    AvAgentItemEvent(ITEM_B, CHEST);
    AddAgent(ITEM_A);
    AddAgent(ITEM_B);
    AvCreateItemView(ITEM_A, ITEM_NO_ROW);
    AvCreateItemView(ITEM_B, ITEM_TYPE_20);
    ASSERT_NE(nullptr, Item(ITEM_A));
    ASSERT_NE(nullptr, Item(ITEM_B));
    EXPECT_FALSE(Item(ITEM_A)->m_flags & AV_ITEM_STATE_SHOWN);
    EXPECT_FALSE(Item(ITEM_B)->m_flags & AV_ITEM_STATE_SHOWN);
    EXPECT_TRUE(TakeSounds().empty());

    FakeCalls().clear();
    AvGadgetActivate(CHEST, 0x1);
    EXPECT_EQ((std::vector<std::string>{"ModelPlaySequenceIndex #1 0 7"}), FakeCalls());
    EXPECT_TRUE(Gadget(CHEST)->m_flags & AV_GADGET_STATE_ACTIVE_SEQ);
    Run(EXECUTE_SECONDS - 0.1f);
    EXPECT_FALSE(Item(ITEM_A)->m_flags & AV_ITEM_STATE_SHOWN);

    // At the execute event both fall out of drop models that carry them.
    Run(0.2f);
    for (u32 agent : {ITEM_A, ITEM_B}) {
        SCOPED_TRACE(agent);
        const CAvItem* item = Item(agent);
        EXPECT_TRUE(item->m_flags & AV_ITEM_STATE_SHOWN);
        ASSERT_NE(nullptr, item->m_dropModel);
        EXPECT_EQ(item->m_dropModel, FakeModelGetState(item->m_model).linkedTo);
        EXPECT_EQ(nullptr, item->m_markerModel);
    }
    EXPECT_EQ(2u, ModelsOf(AV_ITEM_FILE_DROP));
    EXPECT_TRUE(TakeSounds().empty());

    // Each lands when its drop ends: marker and the drop sound of its type.
    Run(DROP_SECONDS);
    for (u32 agent : {ITEM_A, ITEM_B}) {
        SCOPED_TRACE(agent);
        EXPECT_EQ(nullptr, Item(agent)->m_dropModel);
        EXPECT_NE(nullptr, Item(agent)->m_markerModel);
        EXPECT_EQ(nullptr, FakeModelGetState(Item(agent)->m_model).linkedTo);
    }
    EXPECT_EQ((std::vector<u32>{91607, 91606}), TakeSounds());

    // A second activation has nothing left to let out.
    AvGadgetActivate(CHEST, 0x1);
    Run(1.0f);
    EXPECT_EQ(2u, ModelsOf(AV_ITEM_FILE_DROP));

    // The own character's pick-up plays the pick-up sound; another's is silent.
    Make(PLAYER);
    Make(OTHER);
    ManagerSetViewAgent(PLAYER);
    AvItemPickUp(ITEM_A, PLAYER);
    AvItemPickUp(ITEM_B, OTHER);
    EXPECT_TRUE(Item(ITEM_A)->m_flags & AV_ITEM_STATE_HELD);
    float penalty;
    EXPECT_EQ(0u, Item(ITEM_A)->MatchFilter(AV_FILTER_ITEM, &penalty));
    AvItemRelease(ITEM_A);  // held: stays
    ASSERT_NE(nullptr, Item(ITEM_A));
    AvItemOnPickUpAction(PLAYER);
    AvItemOnPickUpAction(OTHER);
    EXPECT_EQ(nullptr, Item(ITEM_A));
    EXPECT_EQ(nullptr, Item(ITEM_B));
    EXPECT_EQ((std::vector<u32>{91614}), TakeSounds());
}

// Every projectile queued before the launch's execute event flies; an effect
// the tables do not know is dropped with a log line.
TEST_F(GadgetViews, LaunchFiresEveryQueuedProjectile) {
    FakeModelFile& chest = FakeModelGet().files[FileName(CHEST_FILE)];
    chest.sequences[AV_GADGET_SEQ_LAUNCH] = {1.0f};
    chest.events = {{2, {{1, 0.25f}}}};
    AddAgent(CHEST);
    AvGadgetCreate(CHEST, 0);
    LogLines().clear();
    AvGadgetLaunch(CHEST);
    EXPECT_EQ(0, CountLines("Gadget lacks"));
    AvGadgetQueueProjectile(CHEST, 800, 200, 0, 1.0f, 1, 0);
    AvGadgetQueueProjectile(CHEST, 200, 900, 0, 1.0f, 1, 0);
    AvGadgetQueueProjectile(CHEST, 200, 900, 0, 1.0f, 5000, 0);
    Run(0.2f);
    EXPECT_EQ(0u, AvProjCount());
    Run(0.1f);
    EXPECT_EQ(2u, AvProjCount());
    EXPECT_EQ(1, CountLines("no effect 5000"));

    // Without a launch animation or its event the launch goes on at once.
    chest.sequences.erase(AV_GADGET_SEQ_LAUNCH);
    AvGadgetLaunch(CHEST);
    AvGadgetQueueProjectile(CHEST, 800, 200, 0, 1.0f, 1, 0);
    EXPECT_EQ(1, CountLines("Gadget lacks launch animation"));
    EXPECT_EQ(1, CountLines("Gadget launch animation lacks execute trigger"));
    Frame();
    EXPECT_EQ(3u, AvProjCount());
}

TEST_F(GadgetViews, ItemSoundsByType) {
    const struct {
        u32 type, drop, pickUp;
    } cases[] = {
        {0, 91602, 91603},  {19, 91602, 91603}, {24, 91612, 91613}, {32, 91617, 91618}, {26, 91626, 91627},
        {7, 91604, 91605},  {10, 91619, 91620}, {20, 91606, 91611}, {1, 91607, 91614},  {255, 91607, 91614},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        u32 drop = 0, pickUp = 0;
        AvItemGetSounds(c.type, &drop, &pickUp);
        EXPECT_EQ(c.drop, drop);
        EXPECT_EQ(c.pickUp, pickUp);
    }
}

// An item announced for a carrier without a view, or for none, shows at once;
// a view the agent had is replaced.
TEST_F(GadgetViews, ItemsWithoutCarrierLandAtOnce) {
    AddAgent(ITEM_A);
    AvAgentItemEvent(ITEM_A, CHEST);
    AvCreateItemView(ITEM_A, ITEM_NO_ROW);
    EXPECT_TRUE(Item(ITEM_A)->m_flags & AV_ITEM_STATE_SHOWN);
    EXPECT_NE(nullptr, Item(ITEM_A)->m_markerModel);
    EXPECT_EQ((std::vector<u32>{91607}), TakeSounds());

    AddAgent(CHEST);
    AvGadgetCreate(CHEST, 0);
    LogLines().clear();
    AvCreateItemView(CHEST, ITEM_TYPE_20);
    EXPECT_EQ(1, CountLines("Agentview type 512 replaced by item"));
    EXPECT_EQ(nullptr, Gadget(CHEST));
    EXPECT_NE(nullptr, Item(CHEST));
    EXPECT_EQ(ITEM_TYPE_20, AvItemGetItemId(CHEST));
    EXPECT_EQ(0u, AvItemGetItemId(ITEM_B));
    // A picker without a character view releases the item.
    AvItemPickUp(ITEM_A, CHEST);
    EXPECT_EQ(nullptr, Item(ITEM_A));
}

// The server's gadget and item agents may come while the views are shut
// down (no map up): they get no view, and the views start clean afterwards.
TEST_F(GadgetViews, AgentsWhileTheViewsAreShutDownGetNoView) {
    AddAgent(CHEST);
    AddAgent(ITEM_A);
    AvShutdown();
    LogThrottleFlush();
    LogLines().clear();
    AvGadgetCreate(CHEST, 0);
    AvCreateItemView(ITEM_A, ITEM_NO_ROW);
    EXPECT_EQ(1, CountLines("AvGadgetCreate: agent " + std::to_string(CHEST) +
                            " arrived while the views are shut down; no view"));
    EXPECT_EQ(1, CountLines("AvCreateItemView: agent " + std::to_string(ITEM_A) +
                            " arrived while the views are shut down; no view"));
    AvInitialize();
    EXPECT_EQ(nullptr, Gadget(CHEST));
    EXPECT_EQ(nullptr, Item(ITEM_A));
    AvGadgetCreate(CHEST, 0);
    EXPECT_NE(nullptr, Gadget(CHEST));
}

TEST_F(GadgetViews, ScaleTargetingAndCinematicMode) {
    AddAgent(CHEST);
    AddAgent(CHEST + 1);
    AddAgent(CHEST + 2);
    AvGadgetCreate(CHEST, 0);
    AvGadgetCreate(CHEST + 1, 1);
    AvGadgetCreate(CHEST + 2, 2);
    EXPECT_FLOAT_EQ(1.0f, Gadget(CHEST)->m_scale);
    EXPECT_FLOAT_EQ(2.5f, Gadget(CHEST + 1)->m_scale);
    EXPECT_EQ(0x6u, AvGadgetGetFlags(CHEST));
    EXPECT_EQ(0u, AvGadgetGetFlags(ITEM_A));

    float penalty = 1;
    EXPECT_EQ(AV_FILTER_GADGET, Gadget(CHEST)->MatchFilter(0xFFFFFFFF, &penalty));
    EXPECT_EQ(0.0f, penalty);
    // Entry flags without 0x2 or 0x4 are never picked.
    EXPECT_EQ(0u, Gadget(CHEST + 2)->MatchFilter(0xFFFFFFFF, &penalty));
    AvGadgetSetUntargetable(CHEST, 1);
    EXPECT_EQ(0u, Gadget(CHEST)->MatchFilter(0xFFFFFFFF, &penalty));
    AvGadgetSetUntargetable(CHEST, 0);
    EXPECT_EQ(AV_FILTER_GADGET, Gadget(CHEST)->MatchFilter(0xFFFFFFFF, &penalty));
    // Without a view: nothing.
    AvGadgetSetUntargetable(ITEM_A, 1);
    AvGadgetLaunch(ITEM_A);

    // Deactivating goes back to the active sequence.
    FakeCalls().clear();
    AvGadgetActivate(CHEST, 0x1);
    AvGadgetDeactivate(CHEST, 0x4);
    EXPECT_EQ((std::vector<std::string>{"ModelPlaySequenceIndex #1 0 7", "ModelPlaySequenceIndex #1 1 4"}),
              FakeCalls());
    EXPECT_FALSE(Gadget(CHEST)->m_flags & AV_GADGET_STATE_ACTIVE_SEQ);

    // In a cinematic only items of types 6 and 21 are drawn.
    AddAgent(ITEM_A);
    AddAgent(ITEM_B);
    AvCreateItemView(ITEM_A, ITEM_TYPE_6);
    AvCreateItemView(ITEM_B, ITEM_TYPE_20);
    ManagerSetMode(AV_MODE_CINEMATIC);
    // The models are lent to the list, without a reference.
    TGrowArray<HGrModel> models;
    EXPECT_EQ(1, Item(ITEM_A)->CollectModels(0, 0.0f, &models));
    EXPECT_EQ(0, Item(ITEM_B)->CollectModels(0, 0.0f, &models));
    ManagerClearMode(AV_MODE_CINEMATIC);
    EXPECT_EQ(1, Item(ITEM_B)->CollectModels(0, 0.0f, &models));
}

}  // namespace
