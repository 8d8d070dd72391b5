// The hands and the hung models of a character view: stances from the items
// told, weapon-effect codes, links that wait for their files, are shared,
// and fade out on the trigger clock.
#include "AvCharFixture.h"

#include "AvMapCache.h"
#include "AvSound.h"
#include "Base/Os/OsExe.h"
#include "Fakes/FakeConstTables.h"
#include "Fakes/FakeGuildCli.h"
#include "Fakes/FakeItemCli.h"
#include "Ov/Const/Const.h"

namespace {

using namespace av_char_test;

constexpr u32 SWORD = 101, BOW = 102, SHIELD = 103, WAND = 104, SPEAR = 105, AXE = 106, ARMOUR = 107;
constexpr u32 ARMOUR_KIND = 4;
constexpr u32 APPEARANCE = 0x1234;
constexpr u32 TEAM_MAP = 300;

class CharBody : public CharViews {
protected:
    void SetUp() override
    {
        FakeItemCliItems().clear();
        AddItem(SWORD, AV_ITEM_KIND_SWORD);
        AddItem(BOW, AV_ITEM_KIND_BOW);
        AddItem(SHIELD, AV_ITEM_KIND_SHIELD);
        AddItem(WAND, AV_ITEM_KIND_WAND);
        AddItem(SPEAR, AV_ITEM_KIND_SPEAR);
        AddItem(AXE, AV_ITEM_KIND_AXE);
        AddItem(ARMOUR, ARMOUR_KIND);
        CharViews::SetUp();
        FakeCharCliGet().classes[PLAYER_CLASS][CHAR_CLASS_WORD_APPEARANCE] = APPEARANCE;
        FakeGuildCliGet() = {};
        // Every link key the tests use is on the body.
        FakeModelGet().skeletonIds = {AV_LINK_KEY_OFFHAND, AV_LINK_KEY_MAINHAND, AV_LINK_KEY_OVERHEAD,
                                      AV_LINK_KEY_OFFHAND_SECOND, 777};
        std::sort(FakeModelGet().skeletonIds.begin(), FakeModelGet().skeletonIds.end());
    }
    void TearDown() override
    {
        CharViews::TearDown();
        FakeItemCliItems().clear();
        FakeConstMaps().clear();
        FakeGuildCliGet() = {};
    }
    // The views read the map's kind, type and flags when they start on it.
    static void EnterMap(u32 kind, u32 type, u32 flags)
    {
        FakeMissionCliGet().map = TEAM_MAP;
        FakeMissionCliGet().mapKind = kind;
        MissionClientData data = {};
        data.words[2] = type;
        data.words[4] = flags;
        FakeConstMaps()[TEAM_MAP] = data;
        AvMapInitialize();
    }
    static bool Called(const std::string& call)
    {
        return std::find(FakeCalls().begin(), FakeCalls().end(), call) != FakeCalls().end();
    }
    static std::vector<std::string> CallsOf(const std::string& prefix)
    {
        std::vector<std::string> calls;
        for (const std::string& call : FakeCalls())
            if (call.rfind(prefix, 0) == 0)
                calls.push_back(call);
        return calls;
    }
    static void AddItem(u32 id, u32 kind)
    {
        ItemData data = {};
        data.type = (u8)kind;
        FakeItemCliItems()[id] = data;
    }
    static u32 CountCalls(const std::string& part)
    {
        u32 count = 0;
        for (const std::string& call : FakeCalls())
            count += call.find(part) != std::string::npos;
        return count;
    }
};

TEST_F(CharBody, TheMainHandChoosesTheStanceAndAShieldMakesItOne)
{
    CAvChar* view = Make(5);
    ASSERT_TRUE(view);
    struct Case {
        u32 main, off;
        u8 stance, impact;
    };
    const Case cases[] = {
        {0, 0, 0, 0},          {BOW, 0, 4, 1},     {SWORD, 0, 2, 2},   {SWORD, SHIELD, 1, 2},
        {AXE, SHIELD, 1, 7},   {SPEAR, SHIELD, 11, 6}, {0, SHIELD, 1, 0},
        {999, 0, 0, 0},  // an item the client does not know
    };
    for (const Case& c : cases) {
        AvCharSetWeapons(view, c.main, c.off);
        EXPECT_EQ(view->m_stance, c.stance) << c.main << "+" << c.off;
        EXPECT_EQ(view->m_impactSoundClass, c.impact) << c.main << "+" << c.off;
    }
    EXPECT_EQ(view->m_weaponKind, AV_ITEM_KIND_NONE);
    EXPECT_EQ(view->m_weaponItem, 999u);

    // A wand keeps its own stance beside a shield; its sound class is its
    // weapon variant's.
    FakeItemCliWeaponVariants()[WAND] = 5;
    AvCharSetWeapons(view, WAND, SHIELD);
    EXPECT_EQ(view->m_stance, 7u);
    EXPECT_EQ(view->m_impactSoundClass, AvSoundCategoryOfItemType(5));
    EXPECT_EQ(view->m_offhandKind, AV_ITEM_KIND_SHIELD);
    FakeItemCliWeaponVariants().clear();

    // A bundle's stance goes by its variant.
    constexpr u32 BUNDLE = 108, FLAG = 109;
    AddItem(BUNDLE, AV_ITEM_KIND_BUNDLE);
    AddItem(FLAG, AV_ITEM_KIND_BUNDLE);
    FakeItemCliBundleVariants()[FLAG] = 2;
    AvCharSetWeapons(view, BUNDLE, 0);
    EXPECT_EQ(view->m_stance, 6u);
    AvCharSetWeapons(view, FLAG, 0);
    EXPECT_EQ(view->m_stance, 3u);
    FakeItemCliBundleVariants().clear();
}

TEST_F(CharBody, EquippingAnUnreportedItemOnlyLogs)
{
    CAvChar* view = Make(5);
    ASSERT_TRUE(view);
    FakeCharCliGet().agentNames[5] = u"Gwen";
    AvCharEquip(view, 0, 555);
    AvCharEquip(view, 9, SWORD);  // no such slot
    EXPECT_EQ(CountLines("Gwen(AgentId=5) equipped unreported item #555"), 1);
    EXPECT_EQ(CountLines("slot 9"), 1);
    EXPECT_EQ(view->m_weaponItem, 0u);
    EXPECT_EQ(view->m_weaponKind, AV_ITEM_KIND_NONE);
}

TEST_F(CharBody, AWeaponCodeKeepsItsModelsWhileTheHandsChange)
{
    CAvChar* view = Make(5);
    ASSERT_TRUE(view);
    AvCharEquip(view, 0, SWORD);
    EXPECT_EQ(view->m_stance, 2u);
    // Code 4 (main) shows its two models and stance 9.
    view->m_dataVisible.status |= 4u << CHAR_STATUS_WEAPON_CODE_SHIFT;
    AvCharShowWeaponCodes(view);
    EXPECT_EQ(view->m_stance, 9u);
    ASSERT_EQ(AvCharLinkCount(view), 2u);

    // A bow in hand changes the data; the code's models stay.
    AvCharEquip(view, 0, BOW);
    EXPECT_EQ(view->m_weaponKind, AV_ITEM_KIND_BOW);
    EXPECT_EQ(view->m_weaponItem, BOW);
    EXPECT_EQ(view->m_stance, 9u);
    EXPECT_EQ(AvCharLinkCount(view), 2u);

    // Without the code the real weapons come back.
    view->m_dataVisible.status = 0;
    AvCharShowWeaponCodes(view);
    EXPECT_EQ(AvCharLinkCount(view), 0u);
    EXPECT_EQ(view->m_stance, 4u);
}

TEST_F(CharBody, LinksWaitForTheirFileAndAreSharedWhenAsked)
{
    CAvChar* view = Make(5);
    ASSERT_TRUE(view);
    FakeModelGet().preloaded = 0;
    EXPECT_FALSE(AvCharAttachLink(view, AV_LINK_AURA, 7, 5000, 1.0f, 3));
    EXPECT_EQ(AvCharLinkCount(view), 0u);
    // A later request, once the file is there, attaches.
    FakeModelGet().preloaded = 1;
    FakeModelGet().linkKey = 777;
    IAgentView::LinkObject* aura = AvCharAttachLink(view, AV_LINK_AURA, 7, 5000, 1.0f, 3);
    ASSERT_TRUE(aura);
    EXPECT_EQ(aura->linkKeys[0], 777u);
    EXPECT_EQ(AvCharAttachLink(view, AV_LINK_AURA, 7, 5000, 1.0f, 3), aura);
    EXPECT_NE(AvCharAttachLink(view, AV_LINK_AURA, 7, 5000, 1.0f, 1), aura);  // not shared without the bit
    EXPECT_EQ(AvCharLinkCount(view), 2u);

    // Pairs hang in both hands; a key the body lacks goes over the head.
    IAgentView::LinkObject* props = AvCharAttachLink(view, AV_LINK_EMOTE_PROPS, 0, 5001, 1.0f, 3);
    ASSERT_TRUE(props && props->models[0] && props->models[1]);
    EXPECT_EQ(props->linkKeys[0], AV_LINK_KEY_OFFHAND);
    EXPECT_EQ(props->linkKeys[1], AV_LINK_KEY_MAINHAND);
    FakeModelGet().linkKey = 12345;
    IAgentView::LinkObject* status = AvCharAttachLink(view, AV_LINK_STATUS, 0, 5002, 1.0f, 3);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->linkKeys[0], AV_LINK_KEY_OVERHEAD);

    // Nothing hangs on a body shown dead.
    view->m_charFlags |= AV_CHAR_FLAG_SHOWN_DEAD;
    EXPECT_FALSE(AvCharAttachLink(view, AV_LINK_AURA, 8, 5000, 1.0f, 3));
}

TEST_F(CharBody, ALinkStillPlayingFadesAndGoesOnItsTrigger)
{
    CAvChar* view = Make(5);
    ASSERT_TRUE(view);
    FakeModelGet().endTime = 0.5f;
    ASSERT_TRUE(AvCharAttachLink(view, AV_LINK_EMOTE_PROPS, 0, 5001, 1.0f, 3));
    const u32 live = FakeModelLiveCount();
    AvCharRemoveLink(view, AV_LINK_EMOTE_PROPS, 0);
    ASSERT_EQ(AvCharLinkCount(view), 1u);
    EXPECT_TRUE(view->m_linkObjects.Head()->fading);
    EXPECT_TRUE(AvCharFindTrigger(view, AV_CHAR_TRIGGER_LINK_FADE));
    // A fading link is not handed out again.
    EXPECT_NE(AvCharAttachLink(view, AV_LINK_EMOTE_PROPS, 0, 5001, 1.0f, 3), view->m_linkObjects.Head());
    // The new one has nothing left to play: it goes at once.
    FakeModelGet().endTime = 0.0f;
    AvCharRemoveLink(view, AV_LINK_EMOTE_PROPS, 0);
    ASSERT_EQ(AvCharLinkCount(view), 1u);

    Run(0.4f);
    EXPECT_EQ(AvCharLinkCount(view), 1u);
    Run(0.2f);
    EXPECT_EQ(AvCharLinkCount(view), 0u);
    EXPECT_EQ(FakeModelLiveCount(), live - 2);
    EXPECT_EQ(CountCalls("ModelUnlink"), 4u);

    // Removing every link except a kept type goes at once when asked.
    ASSERT_TRUE(AvCharAttachLink(view, AV_LINK_KEEP, 0, 5000, 1.0f, 3));
    FakeModelGet().endTime = 0.5f;
    ASSERT_TRUE(AvCharAttachLink(view, AV_LINK_AURA, 3, 5000, 1.0f, 3));
    AvCharRemoveLinksExcept(view, 1, AV_LINK_KEEP);
    ASSERT_EQ(AvCharLinkCount(view), 1u);
    EXPECT_EQ(view->m_linkObjects.Head()->type, AV_LINK_KEEP);
    FakeModelGet().endTime = 0.0f;
    ASSERT_TRUE(AvCharAttachLink(view, AV_LINK_AURA, 3, 5000, 1.0f, 3));
    AvCharRemoveLink(view, AV_LINK_AURA, 3);
    EXPECT_EQ(AvCharLinkCount(view), 1u);
}

TEST_F(CharBody, AStatusShownAtCreationHangsItsModel)
{
    AvCharDataGet(5)->status = CHAR_STATUS_LINK_STATUS;
    AvCharDataGet(6)->status = (u32)CHAR_STATUS_LINK_STATUS | (u32)CHAR_STATUS_DEAD;
    CAvChar* view = Make(5);
    CAvChar* dead = Make(6, 300);
    ASSERT_TRUE(view && dead);
    ASSERT_EQ(AvCharLinkCount(view), 1u);
    EXPECT_EQ(view->m_linkObjects.Head()->type, AV_LINK_STATUS);
    EXPECT_EQ(AvCharLinkCount(dead), 0u);
}

TEST_F(CharBody, TheNpcMarkerHangsOverTheHeadAndMakesTheViewPickable)
{
    CAvChar* view = Make(5);
    ASSERT_TRUE(view);
    float score = 0.0f;
    EXPECT_EQ(view->MatchFilter(AV_FILTER_NPC_MARKER, &score), 0u);
    AvCharShowNpcMarker(view, 2);
    EXPECT_TRUE(view->m_charFlags & AV_CHAR_FLAG_NPC_MARKER);
    ASSERT_EQ(AvCharLinkCount(view), 1u);
    EXPECT_EQ(view->m_linkObjects.Head()->linkKeys[0], AV_LINK_KEY_OVERHEAD);
    EXPECT_EQ(view->MatchFilter(AV_FILTER_NPC_MARKER, &score), 1u);
    // Another marker replaces it.
    AvCharShowNpcMarker(view, 3);
    ASSERT_EQ(AvCharLinkCount(view), 1u);
    EXPECT_EQ(view->m_linkObjects.Head()->key, 3u);
    AvCharHideNpcMarker(view);
    EXPECT_EQ(AvCharLinkCount(view), 0u);
    EXPECT_FALSE(view->m_charFlags & AV_CHAR_FLAG_NPC_MARKER);
    // A marker id from the server past the table is refused.
    AvCharShowNpcMarker(view, CONST_NPC_BANGS);
    EXPECT_EQ(AvCharLinkCount(view), 0u);
}

TEST_F(CharBody, BodiesComeFromPlayerCompositesOrTheClassOrTheDescribedParts)
{
    FakeMissionCliGet().playerId = 40;
    FakeCharCliGet().agentComposites[8] = 0x99;
    FakeCharCliGet().agentCompositeParts[8] = {0x00050011, 0, 7777, 0x22, 0};
    FakeCharCliGet().agentCompositeColors[8] = {3, 0, 0, 4, 0};
    ASSERT_TRUE(Make(5));
    ASSERT_TRUE(Make(6, 300, 100, PLAYER_CLASS, 41));
    CAvChar* own = Make(7, 500, 100, PLAYER_CLASS, 40);
    CAvChar* described = Make(8, 700, 100, PLAYER_CLASS, 42);
    ASSERT_TRUE(own && described);
    EXPECT_TRUE(Called("CompositeCreateMonster 5 " + std::to_string(NPC_CLASS)));
    EXPECT_TRUE(Called("CompositeCreatePlayer #2 0 " + std::to_string(APPEARANCE)));
    EXPECT_TRUE(Called("CompositeCreatePlayer #3 2 " + std::to_string(APPEARANCE)));
    EXPECT_EQ(FakeCompositeFocus(), own->m_composite);
    EXPECT_EQ(own->m_compositeLod, 0);  // the own body at full detail
    EXPECT_EQ(ManagerFindChar(6)->m_compositeLod, 1);
    // Items with their dye word, the dye byte above the id (43 without);
    // part 2 is a model of its own, loaded, hung at its own key.
    EXPECT_TRUE(Called("CompositeCreatePlayer #4 0 153"));
    EXPECT_EQ(CallsOf("CompositeSetItem"), (std::vector<std::string>{"CompositeSetItem #4 17 3 5",
                                                                      "CompositeSetItem #4 34 4 43"}));
    EXPECT_EQ(CountCalls("ModelLink"), 1u);
    // The own composite stops being the controlled one before it goes.
    ManagerDestroyView(own);
    EXPECT_EQ(FakeCompositeFocus(), nullptr);
}

TEST_F(CharBody, PlayersOnTeamMapsCarryTheTeamModel)
{
    EnterMap(MISSION_MAP_GAME, 3, 0);
    CAvChar* player = Make(6, 300, 100, PLAYER_CLASS, 41);
    CAvChar* npc = Make(5);
    ASSERT_TRUE(player && npc);
    ASSERT_EQ(AvCharLinkCount(player), 1u);
    EXPECT_EQ(player->m_linkObjects.Head()->type, AV_LINK_TEAM);
    EXPECT_EQ(AvCharLinkCount(npc), 0u);
}

TEST_F(CharBody, EquipmentGoesIntoTheCompositeSlots)
{
    CAvChar* view = Make(5);
    ASSERT_TRUE(view);
    FakeCalls().clear();
    AvCharEquip(view, 3, ARMOUR);
    AvCharEquip(view, 0, SWORD);
    AvCharUnequip(view, 3);
    EXPECT_EQ(CallsOf("CompositeSetSlotItem"),
              (std::vector<std::string>{"CompositeSetSlotItem #1 3 " + std::to_string(ARMOUR) + " 0",
                                        "CompositeSetSlotItem #1 0 " + std::to_string(SWORD) + " 0",
                                        "CompositeSetSlotItem #1 3 0 0"}));
    EXPECT_EQ(CompositeGetSlotItem(view->m_composite, 0), SWORD);

    // A weapon code keeps the hands empty; armour still comes and goes.
    view->m_dataVisible.status |= 1u << CHAR_STATUS_WEAPON_CODE_SHIFT;
    AvCharShowWeaponCodes(view);
    EXPECT_EQ(CompositeGetSlotItem(view->m_composite, 0), 0u);
    AvCharEquip(view, 0, AXE);
    AvCharEquip(view, 3, ARMOUR);
    EXPECT_EQ(CompositeGetSlotItem(view->m_composite, 0), 0u);
    EXPECT_EQ(CompositeGetSlotItem(view->m_composite, 3), ARMOUR);
    AvCharUnequip(view, 3);
    EXPECT_EQ(CompositeGetSlotItem(view->m_composite, 3), 0u);
    // Without a main hand the code's model goes too.
    AvCharUnequip(view, 0);
    EXPECT_EQ(view->m_weaponItem, 0u);
    EXPECT_EQ(AvCharLinkCount(view), 0u);

    // The off-hand code: a sword shows its model in place of the blade.
    view->m_dataVisible.status = CHAR_STATUS_OFFHAND_CODE;
    AvCharEquip(view, 0, SWORD);
    EXPECT_EQ(CompositeGetSlotItem(view->m_composite, 0), 0u);
    ASSERT_EQ(AvCharLinkCount(view), 1u);
    EXPECT_EQ(view->m_linkObjects.Head()->type, AV_LINK_MAINHAND_EFFECT);
}

TEST_F(CharBody, ADetailChangeRebuildsOneBodyPerMillisecondAndKeepsItsEquipment)
{
    ExeTimeTestSetManual(true);
    CAvChar* first = Make(6, 300, 100, PLAYER_CLASS, 41);
    CAvChar* second = Make(7, 500, 100, PLAYER_CLASS, 42);
    ASSERT_TRUE(first && second);
    AvCharEquip(first, 3, ARMOUR);
    EXPECT_EQ(first->m_compositeLod, 1);
    HandleRec* before = first->m_composite;
    ExeTimeTestStep(1);
    Frame();
    EXPECT_EQ(first->m_composite, before);  // nothing asks for more detail yet

    EnterMap(MISSION_MAP_GAME, 0, 0);
    ExeTimeTestStep(1);
    Frame();
    const int rebuilt = (first->m_compositeLod == 0) + (second->m_compositeLod == 0);
    EXPECT_EQ(rebuilt, 1);
    ExeTimeTestStep(1);
    Frame();
    EXPECT_EQ(first->m_compositeLod, 0);
    EXPECT_EQ(second->m_compositeLod, 0);
    EXPECT_NE(first->m_composite, before);
    EXPECT_EQ(CompositeGetSlotItem(first->m_composite, 3), ARMOUR);
    EXPECT_EQ(first->m_animation, 6u);
    ExeTimeTestSetManual(false);
}

TEST_F(CharBody, ATransformationSwapsTheBodyAndBack)
{
    constexpr u32 WOLF = 0x20000007, GIANT = 0x20000008;
    FakeCompositeGet().monsterScales[GIANT] = 30.0f;
    CAvChar* view = Make(5);
    ASSERT_TRUE(view);
    AvCharEquip(view, 0, SWORD);
    HModel body = view->m_model;
    AvCharMorph(view, WOLF);
    ASSERT_TRUE(view->m_morphComposite);
    EXPECT_NE(view->m_model, body);
    EXPECT_TRUE(view->m_animSetMorph);
    EXPECT_EQ(CompositeGetSlotItem(view->m_morphComposite, 0), SWORD);
    EXPECT_EQ(view->m_morphClassId, WOLF);

    // A body too big for the view is logged and shown at scale 1.
    AvCharMorph(view, GIANT);
    EXPECT_EQ(CountLines("outside"), 1);
    EXPECT_EQ(view->m_scale, 1.0f);

    AvCharUnmorph(view);
    EXPECT_FALSE(view->m_morphComposite);
    EXPECT_FALSE(view->m_animSetMorph);
    EXPECT_EQ(view->m_morphClassId, 0u);
    HModel model = CompositeGetModel(view->m_composite);
    EXPECT_EQ(FakeModelGetState(view->m_model).serial, FakeModelGetState(model).serial);
    HandleClose(model);

    // A class the composites cannot make leaves the own body.
    FakeCompositeGet().failCreate = true;
    HModel own = view->m_model;
    AvCharMorph(view, WOLF);
    EXPECT_EQ(view->m_model, own);
    EXPECT_EQ(view->m_morphClassId, 0u);
    FakeCompositeGet().failCreate = false;

    // The preview plays its pose on a composite of its own.
    HModel preview = nullptr;
    HandleRec* composite = nullptr;
    AvCharGetPreviewModel(view, &preview, &composite);
    ASSERT_TRUE(preview && composite);
    EXPECT_EQ(FakeModelGetState(preview).sequenceId, 0x8985FC38u);
    HandleClose(preview);
    HandleClose(composite);
}

TEST_F(CharBody, TeamColoursAndCapesReachTheCompositeOrTheModel)
{
    EnterMap(MISSION_MAP_GAME, 0, 0x40000);
    CAvChar* player = Make(6, 300, 100, PLAYER_CLASS, 41);
    CAvChar* npc = Make(5);
    ASSERT_TRUE(player && npc);
    FakeGuildCliGet().capes[9] = {{77}};
    FakeCalls().clear();
    // Only a view drawn this frame changes.
    AvCharSetTeamColor(player, 2);
    EXPECT_TRUE(CallsOf("CompositeSetTeamColor").empty());
    player->m_flags |= AV_STATE_DREW;
    AvCharSetTeamColor(player, 2);
    EXPECT_EQ(CallsOf("Composite"),
              (std::vector<std::string>{"CompositeClearEmblem #1", "CompositeSetTeamColor #1 2"}));
    FakeCalls().clear();
    AvCharSetGuild(player, 9);
    EXPECT_EQ(CallsOf("Composite"),
              (std::vector<std::string>{"CompositeClearEmblem #1", "CompositeSetEmblem #1 2 77"}));

    // Hidden team colours still show on maps that show them.
    FakeCalls().clear();
    AvCharShowTeamAppearance(player, 0);
    EXPECT_EQ(CallsOf("Composite"),
              (std::vector<std::string>{"CompositeClearEmblem #1", "CompositeSetEmblem #1 2 77"}));
    EnterMap(MISSION_MAP_OUTPOST, 0, 0);
    FakeCalls().clear();
    AvCharApplyTeamAppearance(player);
    EXPECT_EQ(CallsOf("Composite"), (std::vector<std::string>{"CompositeClearEmblem #1"}));

    // Other characters take the team colour as a tint, and lose it with it.
    EnterMap(MISSION_MAP_GAME, 0, 0x40000);
    npc->m_flags |= AV_STATE_DREW;
    AvCharSetTeamColor(npc, 1);
    EXPECT_TRUE(npc->m_charFlags & AV_CHAR_FLAG_TINT);
    EXPECT_TRUE(FakeModelGetState(npc->m_model).effects & (1u << 10));
    u32 argb = 0;
    ConstColorGetTeamColor(&argb, 1);
    EXPECT_FLOAT_EQ(FakeModelGetState(npc->m_model).vectors[0][0], ((argb >> 16) & 0xFF) / 255.0f);
    AvCharSetTeamColor(npc, 0);
    EXPECT_FALSE(npc->m_charFlags & AV_CHAR_FLAG_TINT);
    EXPECT_FALSE(FakeModelGetState(npc->m_model).effects & (1u << 10));
    // A glow stays when the team colour goes.
    AvCharSetGlow(npc, 2);
    AvCharSetTeamColor(npc, 0);
    EXPECT_TRUE(FakeModelGetState(npc->m_model).effects & (1u << 10));
    AvCharSetGlow(npc, CONST_GLOWS);  // past the table: refused
    EXPECT_EQ(CountLines("glow"), 1);
}

}  // namespace
