// Emotes, dances, cheers, sequence effects and pick-ups played from the
// character views' action queues, against the model and character fakes.
#include "AvCharFixture.h"

#include "AvCharEmote.h"
#include "AvCharVoice.h"
#include "AvGhost.h"
#include "Base/Rtl/RtlFile.h"
#include "Ov/Char/Char.h"

namespace {

using namespace av_char_test;

// SetUp gives the fake model these two ids. 0x51000003, used further down, is left out on purpose
// to act as a sequence the model lacks.
constexpr u32 EMOTE = 0x51000001;
constexpr u32 LOOP_EMOTE = 0x51000002;
// A class whose record carries the profession byte (flag 0x20 gives it).
constexpr u32 DANCER_CLASS = 0x20000010;

// Cases queue an action, process the queue at once, then compare the view's animation, sequence
// and flags, and the files the fake model was asked to create.
class CharEmote : public CharViews {
protected:
    void SetUp() override
    {
        CharViews::SetUp();
        // Assigning replaces the whole table, so a test that sets its own sequences loses these
        // four.
        FakeModelGet().sequences = {{EMOTE, {2.0f}},
                                    {LOOP_EMOTE, {2.0f}},
                                    {AV_SEQ_DANCE, {2.0f}},
                                    {AV_SEQ_DANCE_REFUSED, {2.0f}}};
    }

    // A character of the class profession byte, its shown primary
    // profession and appearance field 6.
    CAvChar* MakeOf(u32 agent, u32 classProfession, u32 shown, u32 field6 = 0)
    {
        // Each agent gets a class id of its own, 0x20000015 for agent 5, so several characters
        // with different professions can exist in one test without overwriting each other's class
        // record.
        const u32 classId = DANCER_CLASS + agent;
        FakeCharCliGet().classes[classId] = {1000, 0, 0, CharDataAppearancePack(CHAR_APPEARANCE_SEX, (i32)field6),
                                             0x20, classProfession, DEFAULT_LEVEL, 0};
        CAvChar* view = Make(agent, 100, 100, classId);
        // The shown profession is written over what Make left, so it can differ from the class's.
        // 0 means none is shown.
        if (view)
            view->m_dataVisible.primaryProfession = (u8)shown;
        return view;
    }

    // Flags come before the variant here, the reverse of AvCharQueueEmote, because nearly every
    // caller leaves the variant at 0.
    static void Emote(CAvChar* view, u32 sequence, u32 flags, u32 variant = 0)
    {
        AvCharQueueEmote(view, sequence, variant, flags);
        AvCharProcessActions(view);
    }

    // Returns 0 when nothing was created. Tests that expect 0 have to clear createdFiles first, or
    // they would see the file of an earlier step.
    static u32 LastCreated()
    {
        const std::vector<u32>& files = FakeModelGet().createdFiles;
        return files.empty() ? 0 : files.back();
    }
};

TEST_F(CharEmote, AnEmotePlaysInItsSlotOrFallsBackToTheBaseAnimation)
{
    CAvChar* view = Make(5);
    ASSERT_TRUE(view);
    Emote(view, EMOTE, 0);
    EXPECT_EQ(view->m_animation, AV_CHAR_ANIM_EMOTE);
    EXPECT_EQ(view->m_sequenceId, EMOTE);
    EXPECT_TRUE(view->m_queue.m_actionQueue.Empty());

    // The loop flag moves the emote from the emote slot to the dance slot, though the sequence is
    // no dance.
    Emote(view, LOOP_EMOTE, AV_EMOTE_FLAG_LOOP);
    EXPECT_EQ(view->m_animation, AV_CHAR_ANIM_DANCE);
    EXPECT_EQ(view->m_sequenceId, LOOP_EMOTE);

    // A sequence the model lacks: the idle of a standing character.
    Emote(view, 0x51000003, 0);
    EXPECT_EQ(view->m_animation, AV_CHAR_ANIM_IDLE);
    EXPECT_TRUE(view->m_queue.m_actionQueue.Empty());
}

TEST_F(CharEmote, AnEmoteOverAnAttackIsDroppedWithoutEffect)
{
    CAvChar* view = Make(5);
    ASSERT_TRUE(view);
    u32 attack = 0;
    // The attack is found by its priority of 288 and not by number, so the test survives a
    // reordered table. The search ends only because the table holds such an entry.
    while (AvCharAnimPriority(attack) != 288)
        ++attack;
    AvCharChooseAnimation(view, attack);
    const u32 sequence = view->m_sequenceId;
    // The prop flag is passed so that the check below can show that a dropped emote leaves no
    // props behind. The action itself still leaves the queue.
    Emote(view, EMOTE, AV_EMOTE_FLAG_PROP);
    EXPECT_EQ(view->m_animation, attack);
    EXPECT_EQ(view->m_sequenceId, sequence);
    EXPECT_FALSE(view->m_charFlags & AV_CHAR_FLAG_EMOTE_PROPS);
    EXPECT_TRUE(view->m_queue.m_actionQueue.Empty());
}

TEST_F(CharEmote, ALoopingEmoteRestartsUnlessItContinuesTheSameSequence)
{
    CAvChar* view = Make(5);
    ASSERT_TRUE(view);
    Emote(view, LOOP_EMOTE, AV_EMOTE_FLAG_LOOP);
    TGrowArray<HGrModel> models;
    // Collecting the models uses up the start flag raised by the first emote. Without this step
    // the flag would still be set, and the checks below could not tell whether the next emote
    // raised it.
    view->CollectModels(0, 0.0f, &models);
    ASSERT_FALSE(view->m_charFlags & AV_CHAR_FLAG_SEQ_START);

    Emote(view, LOOP_EMOTE, AV_EMOTE_FLAG_LOOP | AV_EMOTE_FLAG_CONTINUE);
    EXPECT_FALSE(view->m_charFlags & AV_CHAR_FLAG_SEQ_START);
    EXPECT_TRUE(view->m_queue.m_actionQueue.Empty());

    // The same sequence without AV_EMOTE_FLAG_CONTINUE counts as a new emote and restarts.
    Emote(view, LOOP_EMOTE, AV_EMOTE_FLAG_LOOP);
    EXPECT_TRUE(view->m_charFlags & AV_CHAR_FLAG_SEQ_RESTART);
}

TEST_F(CharEmote, ADancerDancesBesideProfessionsSevenAndEightUntilTheDanceEnds)
{
    // The two characters differ in profession and in appearance field 6, and each gets a dancer
    // file of its own.
    CAvChar* a = MakeOf(5, 7, 7);
    CAvChar* b = MakeOf(6, 8, 8, 1);
    ASSERT_TRUE(a && b);
    Emote(a, AV_SEQ_DANCE, AV_EMOTE_FLAG_DANCER | AV_EMOTE_FLAG_LOOP);
    EXPECT_EQ(LastCreated(), 193187u);
    Emote(b, AV_SEQ_DANCE, AV_EMOTE_FLAG_DANCER | AV_EMOTE_FLAG_LOOP);
    EXPECT_EQ(LastCreated(), 193194u);
    EXPECT_EQ(a->m_sequenceId, AV_SEQ_DANCE);
    EXPECT_TRUE(a->m_charFlags & AV_CHAR_FLAG_DANCER);
    AvGhost* first = AvCharFindDancer(5);
    ASSERT_TRUE(first);
    EXPECT_EQ(AvCharDancerCount(), 2u);

    // Continuing keeps the dancer; a new dance replaces it.
    const size_t made = FakeModelGet().createdFiles.size();
    Emote(a, AV_SEQ_DANCE, AV_EMOTE_FLAG_DANCER | AV_EMOTE_FLAG_LOOP | AV_EMOTE_FLAG_CONTINUE);
    EXPECT_EQ(AvCharFindDancer(5), first);
    EXPECT_EQ(FakeModelGet().createdFiles.size(), made);
    // The live count must come out unchanged after the new dance: one file more is created, but
    // the old dancer has to go as its successor arrives, or ghosts would pile up.
    const u32 live = AvGhostLiveCount();
    Emote(a, AV_SEQ_DANCE, AV_EMOTE_FLAG_DANCER | AV_EMOTE_FLAG_LOOP);
    EXPECT_EQ(FakeModelGet().createdFiles.size(), made + 1);
    EXPECT_TRUE(AvCharFindDancer(5));
    EXPECT_EQ(AvGhostLiveCount(), live);

    // The dance ends: its dancer goes at the next update; a destroyed view
    // takes its own along.
    AvCharChooseAnimation(a, AV_CHAR_ANIM_IDLE);
    // The dancer is removed by the update, so a frame has to run after the animation changes
    // before it can be missed.
    Frame();
    EXPECT_FALSE(AvCharFindDancer(5));
    EXPECT_FALSE(a->m_charFlags & AV_CHAR_FLAG_DANCER);
    // No frame runs after this, so the view's destruction has to remove the dancer itself. With
    // the one removed above, the live count is down by two.
    AvCharDestroy(6);
    EXPECT_EQ(AvCharDancerCount(), 0u);
    EXPECT_EQ(AvGhostLiveCount(), live - 2);
}

TEST_F(CharEmote, ADanceNoRuleAllowsPlaysTheRefusal)
{
    struct Row {
        u32 classProfession, shown, flags;
        bool morphed;
        u32 sequence;
        bool dancer, prop;
    };
    // A dance needs a flag that suits the profession: the dancer flag for 7, the dance prop flag
    // for 9 and 10. The class and the shown profession both count, so class 3 showing 7 is
    // refused, as is class 7 showing 9. For 10 with both flags, the prop wins and no dancer
    // appears.
    const Row rows[] = {
        {7, 7, AV_EMOTE_FLAG_DANCER, false, AV_SEQ_DANCE, true, false},
        {7, 7, 0, false, AV_SEQ_DANCE_REFUSED, false, false},                   // not asked for
        {7, 7, AV_EMOTE_FLAG_DANCER, true, AV_SEQ_DANCE_REFUSED, false, false}, // transformed
        {3, 7, AV_EMOTE_FLAG_DANCER, false, AV_SEQ_DANCE_REFUSED, false, false},// the class has none
        {7, 0, AV_EMOTE_FLAG_DANCER, false, AV_SEQ_DANCE, true, false},         // the class's stands in
        {9, 9, AV_EMOTE_FLAG_DANCE_PROP, false, AV_SEQ_DANCE, false, true},
        {10, 10, AV_EMOTE_FLAG_DANCE_PROP | AV_EMOTE_FLAG_DANCER, false, AV_SEQ_DANCE, false, true},
        {9, 9, AV_EMOTE_FLAG_DANCER, false, AV_SEQ_DANCE_REFUSED, false, false},
        {7, 9, AV_EMOTE_FLAG_DANCE_PROP, false, AV_SEQ_DANCE_REFUSED, false, false},
    };
    u32 agent = 5;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.classProfession << " " << row.shown << " " << row.flags);
        // A new agent for each row gives a fresh view, and since dancers are looked up by agent,
        // one from an earlier row cannot be mistaken for this one's.
        CAvChar* view = MakeOf(agent++, row.classProfession, row.shown);
        ASSERT_TRUE(view);
        // Any handle marks a replacement model; the fake composite makes one.
        HandleRec* morph = row.morphed ? view->m_composite : nullptr;
        view->m_morphComposite = morph;
        Emote(view, AV_SEQ_DANCE, row.flags | AV_EMOTE_FLAG_LOOP);
        EXPECT_EQ(view->m_sequenceId, row.sequence);
        EXPECT_EQ(AvCharFindDancer(view->m_agent) != nullptr, row.dancer);
        EXPECT_EQ((view->m_charFlags & AV_CHAR_FLAG_EMOTE_PROPS) != 0, row.prop);
        // The handle is only borrowed from m_composite, so it is taken out again before the view
        // is destroyed.
        view->m_morphComposite = nullptr;
    }
}

TEST_F(CharEmote, ADancerThatCannotBeMadeIsLeftOut)
{
    CAvChar* view = MakeOf(5, 7, 7);
    ASSERT_TRUE(view);
    // Set after the view is made, so the failure hits just the dancer. The dance still plays; what
    // is missing is the dancer and its flag, with one log line to tell of it.
    FakeModelGet().failCreate = true;
    Emote(view, AV_SEQ_DANCE, AV_EMOTE_FLAG_DANCER | AV_EMOTE_FLAG_LOOP);
    EXPECT_EQ(view->m_sequenceId, AV_SEQ_DANCE);
    EXPECT_EQ(view->m_animation, AV_CHAR_ANIM_DANCE);
    EXPECT_FALSE(view->m_charFlags & AV_CHAR_FLAG_DANCER);
    EXPECT_EQ(AvCharDancerCount(), 0u);
    EXPECT_EQ(CountLines("no dancer effect"), 1);
}

TEST_F(CharEmote, PropsStayWhileAnEmoteSlotPlays)
{
    CAvChar* view = MakeOf(5, 7, 7);
    ASSERT_TRUE(view);
    Emote(view, EMOTE, AV_EMOTE_FLAG_PROP);
    EXPECT_TRUE(view->m_charFlags & AV_CHAR_FLAG_EMOTE_PROPS);
    // An update during the emote must leave the props alone; they go at the update after the view
    // has left the emote slot.
    Frame();
    EXPECT_TRUE(view->m_charFlags & AV_CHAR_FLAG_EMOTE_PROPS);
    AvCharChooseAnimation(view, AV_CHAR_ANIM_IDLE);
    Frame();
    EXPECT_FALSE(view->m_charFlags & AV_CHAR_FLAG_EMOTE_PROPS);
    // No emote prop for a dance that plays; a refused one is an emote.
    Emote(view, AV_SEQ_DANCE, AV_EMOTE_FLAG_PROP | AV_EMOTE_FLAG_DANCER | AV_EMOTE_FLAG_LOOP);
    EXPECT_FALSE(view->m_charFlags & AV_CHAR_FLAG_EMOTE_PROPS);
    // Without the dancer flag no dance rule matches, so the refusal plays as an ordinary emote and
    // the prop flag takes effect.
    Emote(view, AV_SEQ_DANCE, AV_EMOTE_FLAG_PROP | AV_EMOTE_FLAG_LOOP);
    EXPECT_EQ(view->m_sequenceId, AV_SEQ_DANCE_REFUSED);
    EXPECT_TRUE(view->m_charFlags & AV_CHAR_FLAG_EMOTE_PROPS);
}

TEST_F(CharEmote, BurstAndCountEffectsByTheAmount)
{
    CAvChar* view = Make(5);
    ASSERT_TRUE(view);
    struct Row {
        bool burst;
        i32 amount;
        u32 file;  // 0: none
    };
    // Burst amounts fall into bands: 3 and 5 share a file and 6 starts the next, while 0 and
    // negative amounts use the lowest. Counts pick a file by number, with 12 and 20 sharing one; 0
    // creates none and -3 acts like 1.
    const Row rows[] = {
        {true, 3, 143808},   {true, 5, 143808},    {true, 9, 151825},   {true, 100, 345363},
        {true, 0, 143808},   {true, 6, 143811},    {true, 12, 157995},  {true, -40, 143808},
        {false, 20, 344825}, {false, 0, 0},        {false, 1, 344776},  {false, 2, 344787},
        {false, 11, 344822}, {false, 12, 344825},  {false, -3, 344776},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.burst << " " << row.amount);
        FakeModelGet().createdFiles.clear();
        if (row.burst)
            AvCharQueueSequenceBurst(view, EMOTE, (u32)row.amount);
        else
            AvCharQueueSequenceCount(view, EMOTE, (u32)row.amount);
        // Amounts are queued as u32 but have to be judged as signed. Read as unsigned, -40 would
        // be 4294967256 and land in the highest band.
        AvCharProcessActions(view);
        EXPECT_EQ(view->m_animation, AV_CHAR_ANIM_EMOTE);
        EXPECT_EQ(LastCreated(), row.file);
        // Back to idle, so that the next row's animation check cannot pass on what this row left.
        AvCharChooseAnimation(view, AV_CHAR_ANIM_IDLE);
    }
}

TEST_F(CharEmote, CheersBySequenceTableAndCount)
{
    constexpr u32 CHEER_3_FIELD_6 = 0x4EF90442;
    constexpr u32 CHEER_3 = 0x51A96BA6;
    // Just the two cheers are known, so picking another sequence could not play. Both characters
    // have profession 3, and appearance field 6 decides between them: 1 gives CHEER_3_FIELD_6 and
    // 0 gives CHEER_3.
    FakeModelGet().sequences = {{CHEER_3_FIELD_6, {1.0f}}, {CHEER_3, {1.0f}}};
    CAvChar* a = MakeOf(5, 3, 3, 1);
    CAvChar* b = MakeOf(6, 3, 3, 0);
    ASSERT_TRUE(a && b);
    // The count chooses the effect independently of the sequence: 1 and -1 give 352171, 5 gives
    // 352174, and 0 plays the cheer with no effect.
    const struct {
        CAvChar* view;
        i32 count;
        u32 sequence;
        u32 file;
    } rows[] = {
        {a, 1, CHEER_3_FIELD_6, 352171}, {b, 5, CHEER_3, 352174}, {b, 0, CHEER_3, 0}, {a, -1, CHEER_3_FIELD_6, 352171},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.count);
        FakeModelGet().createdFiles.clear();
        AvCharQueueCheer(row.view, 0, (u32)row.count);
        AvCharProcessActions(row.view);
        EXPECT_EQ(row.view->m_animation, AV_CHAR_ANIM_EMOTE);
        EXPECT_EQ(row.view->m_sequenceId, row.sequence);
        EXPECT_EQ(LastCreated(), row.file);
    }
    // A model without the cheer keeps its animation; the effect shows.
    FakeModelGet().sequences.clear();
    AvCharChooseAnimation(a, AV_CHAR_ANIM_IDLE);
    AvCharQueueCheer(a, 0, 2);
    AvCharProcessActions(a);
    EXPECT_EQ(a->m_animation, AV_CHAR_ANIM_IDLE);
    // The list still ended with 352171 from the last row, so 352174 can only come from this cheer.
    EXPECT_EQ(LastCreated(), 352174u);
}

TEST_F(CharEmote, APickUpLetsTheItemGoAtTheGrab)
{
    const u32 pickUp = SequenceId(AvCharAnimGetAnimation(33)->ids[0], 19);
    FakeModelGet().sequences = {{pickUp, {2.0f}}};
    FakeModelGet().events[0] = {{1, 0.5f}};
    CAvChar* view = Make(5);
    ASSERT_TRUE(view);
    AvCharQueuePickUp(view, 0);
    AvCharProcessActions(view);
    EXPECT_EQ(view->m_animation, 33u);
    IAgentView::CTrigger* grab = AvCharFindTrigger(view, AV_CHAR_TRIGGER_PICK_UP);
    ASSERT_TRUE(grab);
    // The event lies 0.5 into the sequence, and the animation runs at m_animScale, so the wait is
    // 0.5 divided by that scale.
    EXPECT_NEAR(grab->GetDue() - AvTriggerGetTime(), 0.5f / view->m_animScale, 1e-4);
    // The two runs stop on either side of the grab, at 0.45 and 0.55.
    Run(0.45f);
    EXPECT_TRUE(AvCharFindTrigger(view, AV_CHAR_TRIGGER_PICK_UP));
    Run(0.1f);
    EXPECT_FALSE(AvCharFindTrigger(view, AV_CHAR_TRIGGER_PICK_UP));

    // Without the grab event the item goes at the next advance; over a more
    // important animation the animation stays.
    FakeModelGet().events.clear();
    // Animation 35 outranks the pick-up's 33, so it keeps playing, yet the item must still be let
    // go. That is why the trigger is set whether or not the pick-up animation starts.
    AvCharChooseAnimation(view, 35);
    AvCharQueuePickUp(view, 0);
    AvCharProcessActions(view);
    EXPECT_EQ(view->m_animation, 35u);
    ASSERT_TRUE(AvCharFindTrigger(view, AV_CHAR_TRIGGER_PICK_UP));
    Frame();
    EXPECT_FALSE(AvCharFindTrigger(view, AV_CHAR_TRIGGER_PICK_UP));
}

}  // namespace
