// The hands and the hung models of a character view: stances from the items
// told, weapon-effect codes, links that wait for their files, are shared,
// and fade out on the trigger clock.
#include "AvCharFixture.h"

#include "Fakes/FakeItemCli.h"
#include "Ov/Const/Const.h"

namespace {

using namespace av_char_test;

constexpr u32 SWORD = 101, BOW = 102, SHIELD = 103, WAND = 104, SPEAR = 105, AXE = 106;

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
        CharViews::SetUp();
        // Every link key the tests use is on the body.
        FakeModelGet().skeletonIds = {AV_LINK_KEY_OFFHAND, AV_LINK_KEY_MAINHAND, AV_LINK_KEY_OVERHEAD,
                                      AV_LINK_KEY_OFFHAND_SECOND, 777};
        std::sort(FakeModelGet().skeletonIds.begin(), FakeModelGet().skeletonIds.end());
    }
    void TearDown() override
    {
        CharViews::TearDown();
        FakeItemCliItems().clear();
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

    // A wand keeps its own stance beside a shield.
    AvCharSetWeapons(view, WAND, SHIELD);
    EXPECT_EQ(view->m_stance, 7u);
    EXPECT_EQ(view->m_offhandKind, AV_ITEM_KIND_SHIELD);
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

}  // namespace
