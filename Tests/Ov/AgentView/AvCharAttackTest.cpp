/*
 * Checks combat as a character view shows it: swings, blows, damage, skills, knock-downs, deaths,
 * postures, trails and party membership. A test registers sequences and their markers first, then
 * makes an attacker and a victim, queues actions on them and runs frames. The swing that comes out
 * of the queue sets triggers for its sound, impact and end, and what is queued on the victim waits
 * for them. Results are read from the trigger list, the visible data, the fakes' records and a
 * text log of interface messages. Most expected times count from the clock that PlayQueued
 * returns.
 */
#include "AvCharAttack.h"

#include <cmath>
#include <cstdio>

#include "AvCharFixture.h"
#include "AvCharStatus.h"
#include "AvMapCache.h"
#include "AvMusic.h"
#include "AvStreak.h"
#include "Fakes/FakeConstTables.h"
#include "Fakes/FakeItemCli.h"
#include "Fakes/FakePartyCli.h"
#include "Fakes/FakeSound.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "FrUiMsgLog.h"

namespace {

using namespace av_char_test;
using IAgentView::CTrigger;

// The expected message texts spell these agent ids out as 5 and 6, so changing the numbers means
// changing those strings too.
constexpr u32 ATTACKER = 5;
constexpr u32 VICTIM = 6;
constexpr u32 OWN_PLAYER = 9;
constexpr u32 SWING_SOUND_ID = 0x3282286F;
constexpr u32 IMPACT_SOUND_ID = 0x371374D6;

// The sequence id of an animation in stance 0.
u32 Seq(u32 animation)
{
    // The id joins the animation's base id with the index of set 0, so a length stored under it is
    // the one a view in that set finds.
    return SequenceId(AvCharAnimGetAnimation(animation)->ids[0], AvCharAnimGetSet(0)->index);
}

// The model's index of a sequence: the fake numbers them in id order.
i32 IndexOf(u32 sequenceId)
{
    // One id can hold several lengths and each takes an index of its own. After an id with two
    // lengths the next id starts at 2. The result changes when a sequence with a lower id is
    // added, so ask only once all are registered; an unknown id gives -1.
    i32 index = 0;
    for (const auto& [id, lengths] : FakeModelGet().sequences) {
        if (id == sequenceId)
            return index;
        index += (i32)lengths.size();
    }
    return -1;
}

u32 CountCalls(const std::string& prefix)
{
    u32 count = 0;
    for (const std::string& call : FakeCalls())
        count += call.rfind(prefix, 0) == 0;
    return count;
}

// The list of created files is not cleared within a test, so a repeated check for 1 means that no
// further file was made since.
u32 CountFiles(u32 fileId)
{
    u32 count = 0;
    for (u32 id : FakeModelGet().createdFiles)
        count += id == fileId;
    return count;
}

u32 CountSounds(const std::u16string& file)
{
    u32 count = 0;
    for (const FakeSound3d& play : FakeSoundGet().plays3d)
        count += play.file == file;
    return count;
}

// Gives null when no trigger of the kind is pending, which many tests use as their condition.
const CTrigger* Find(const CAvChar* view, u32 kind)
{
    return AvCharFindTrigger(view, kind);
}

u32 CountTriggers(const CAvChar* view, u32 kind)
{
    u32 count = 0;
    for (CTrigger* t = view->m_triggerList.Head(); t; t = view->m_triggerList.Next(t))
        count += t->GetType() == kind;
    return count;
}

// Turns a message into the text that the tests compare. The number of words must suit the
// message's size: three for a status, none for a resurrection, two for the rest.
std::string FormatUi(u32 msgId, const void* msg)
{
    // This message holds floats, which would be unreadable as plain words. %g drops trailing
    // zeros, so an impact of 0.5 and a length of 1 read "0.5, 1".
    if (msgId == AV_UI_MSG_CHAR_SKILL_STARTED) {
        const AvCharSkillStartedMsg* m = (const AvCharSkillStartedMsg*)msg;
        char text[96];
        std::snprintf(text, sizeof(text), " {%u, %u, %g, %g}", m->agentId, m->skillId, (double)m->impact,
                      (double)m->animation);
        return fr_test::UiLogHead(msgId) + text;
    }
    if (msgId == AV_UI_MSG_CHAR_STATUS)
        return fr_test::UiLogWords(msgId, msg, 3);
    if (msgId == AV_UI_MSG_CHAR_RESURRECTED)
        return fr_test::UiLogHead(msgId);
    return fr_test::UiLogWords(msgId, msg, 2);
}

// Adds to the base fixture the fakes that combat needs and the interface log, with helpers to make
// a pair and start a queued swing.
class CharAttack : public CharViews {
protected:
    void SetUp() override
    {
        // The base comes first, and the lines after it build on the state it leaves. The fakes are
        // global, so each is emptied here or one test's skills and items would reach the next.
        CharViews::SetUp();
        FakeSoundGet() = {};
        FakeConstSkills().clear();
        FakePartyCliGet() = {};
        FakeItemCliItems().clear();
        FakeMissionCliGet().playerId = OWN_PLAYER;
        FakeCharCliGet().relations[VICTIM] = 1;
        // The fake model turns a sound id into a file name, and that name is what CountSounds
        // looks for.
        FakeModelGet().soundFiles[SWING_SOUND_ID] = {u"swing"};
        FakeModelGet().soundFiles[IMPACT_SOUND_ID] = {u"impact"};
        // Only these messages enter the log. An empty log therefore proves nothing about any other
        // message.
        static const u32 ids[] = {AV_UI_MSG_CHAR_HEALTH_LOST, AV_UI_MSG_CHAR_HURT_UNSEEN,
                                  AV_UI_MSG_CHAR_SKILL_STOPPED, AV_UI_MSG_CHAR_SKILL_STARTED,
                                  AV_UI_MSG_CHAR_STATUS,      AV_UI_MSG_CHAR_RESURRECTED};
        fr_test::UiLogStart(ids, (u32)std::size(ids), FormatUi);
        LogThrottleFlush();
    }
    void TearDown() override
    {
        // The views go first, while the log is still running; the log was started last and stops
        // last.
        CharViews::TearDown();
        fr_test::UiLogStop();
    }

    // Sequences every model has (set before the views are made).
    static void Sequences(std::initializer_list<std::pair<u32, float>> rows)
    {
        // Stored under the id of stance 0 with a single length. Registering an animation again
        // replaces its length.
        for (const auto& [animation, length] : rows)
            FakeModelGet().sequences[Seq(animation)] = {length};
    }
    static void Events(u32 animation, std::vector<ModelSequenceMarker> markers)
    {
        // Markers are kept by model index and not by id, so Sequences must have run with every
        // animation of the test before this looks the index up.
        FakeModelGet().events[(u32)IndexOf(Seq(animation))] = std::move(markers);
    }

    // A non-player attacker and the own player's character beside it.
    void MakePair()
    {
        m_attacker = Make(ATTACKER, 100, 100);
        m_victim = Make(VICTIM, 200, 100, PLAYER_CLASS, OWN_PLAYER);
        ASSERT_TRUE(m_attacker && m_victim);
        // Damage is given as a share of the maximum. With 200 points, -0.25 is a loss of 50.
        AvCharSetStatMax(m_victim, AV_CHAR_STAT_HEALTH, 200);
        Frame();
    }

    // Frames until the attacker's swing has played; the clock then.
    double PlayQueued()
    {
        // Stops at the first pending end trigger. One left over from an earlier swing would stop
        // it at once, so a test that swings again clears the queue first. The limit of ten frames
        // keeps a swing that never starts from hanging the test.
        for (int i = 0; i < 10 && !Find(m_attacker, AV_CHAR_TRIGGER_END); ++i)
            Frame();
        // The clock of the frame in which the swing began, so a trigger's due time minus this is
        // its offset within the swing.
        return AvTriggerGetTime();
    }

    // Both are null until MakePair runs. The views are not owned here: they are destroyed by agent
    // id.
    CAvChar* m_attacker = nullptr;
    CAvChar* m_victim = nullptr;
};

TEST_F(CharAttack, BlowWithDamageSoundsHitsAndFlinchesOnTimeAndShowsTheLossAtTheEnd)
{
    // Swing 41 lasts a second with its blow at half a second: the swing of a
    // 1 s interval plays at its own pace.
    Sequences({{41, 1.0f}, {53, 0.5f}});
    Events(41, {{1, 0.5f}});
    MakePair();
    // The impact and the damage are queued after the attack and belong to it. The damage sits in
    // the victim's queue but waits for the attacker's blow.
    AvCharQueueAttack(m_attacker, VICTIM, 0);
    AvCharQueueImpact(m_attacker);
    AvCharQueueDamage(m_victim, ATTACKER, -0.25f, 0, 0);
    const double start = PlayQueued();
    ASSERT_EQ(m_attacker->m_animation, 41u);
    EXPECT_FLOAT_EQ(m_attacker->m_animScale, 1.0f);
    // t = 1.0 x 0.5 - 0.1; the impact 0.05 later; the end at v = t + 0.1.
    EXPECT_NEAR(Find(m_attacker, AV_CHAR_TRIGGER_SWING_SOUND)->GetDue() - start, 0.4, 1e-5);
    EXPECT_NEAR(Find(m_attacker, AV_CHAR_TRIGGER_IMPACT)->GetDue() - start, 0.45, 1e-5);
    EXPECT_NEAR(Find(m_attacker, AV_CHAR_TRIGGER_END)->GetDue() - start, 0.5, 1e-5);
    // A second strike has its own trigger; a swing with one blow must not set it.
    EXPECT_FALSE(Find(m_attacker, AV_CHAR_TRIGGER_RECOIL));
    // The victim is in stance as soon as the swing starts, well before it is hit.
    EXPECT_TRUE(m_victim->m_charFlags & AV_CHAR_FLAG_COMBAT_STANCE);

    // Built from the victim's model and the index of 53, so it matches neither a flinch of the
    // attacker nor one with another sequence or other blend values.
    const std::string flinch = "ModelBlendSequence #" + std::to_string(FakeModelGetState(m_victim->m_model).serial) +
                               " " + std::to_string(IndexOf(Seq(53))) + " 0 0.25 0.05 0.2 0.5";
    // -1 stands for not seen yet. Each time is taken once, in the first frame that shows the
    // effect.
    double swungAt = -1, hitAt = -1, lostAt = -1;
    // Emptied after the swing has begun, so what is counted below comes from the blow alone.
    FakeCalls().clear();
    fr_test::UiLogTake();
    // Runs to 0.6 s, past the last trigger at 0.5 s.
    while (AvTriggerGetTime() - start < 0.6) {
        Frame();
        const double now = AvTriggerGetTime() - start;
        if (swungAt < 0 && CountSounds(u"swing"))
            swungAt = now;
        if (hitAt < 0 && CountFiles(AV_CHAR_SPARK_FILES[0])) {
            hitAt = now;
            EXPECT_EQ(CountSounds(u"impact"), 1u);
            EXPECT_EQ(CountCalls(flinch), 1u);
            EXPECT_TRUE(fr_test::UiLog().empty());  // the loss shows at the end
            EXPECT_FLOAT_EQ(m_victim->m_dataVisible.stats[AV_CHAR_STAT_HEALTH].value, 1.0f);
        }
        if (lostAt < 0 && !fr_test::UiLog().empty())
            lostAt = now;
    }
    // A trigger fires in the first frame at or after its due time, so each effect may be up to one
    // frame late.
    EXPECT_NEAR(swungAt, 0.4, FRAME + 1e-4);
    EXPECT_NEAR(hitAt, 0.45, FRAME + 1e-4);
    EXPECT_NEAR(lostAt, 0.5, FRAME + 1e-4);
    // A quarter of 200 points is the 50 told here.
    EXPECT_EQ(fr_test::UiLogTake(),
              (std::vector<std::string>{fr_test::UiLogHead(AV_UI_MSG_CHAR_HEALTH_LOST) + " {50, 0}"}));
    EXPECT_FLOAT_EQ(m_victim->m_dataVisible.stats[AV_CHAR_STAT_HEALTH].value, 0.75f);
    // One hit: the end shows the damage without a second spark or flinch.
    EXPECT_EQ(CountFiles(AV_CHAR_SPARK_FILES[0]), 1u);
    EXPECT_EQ(CountCalls("ModelBlendSequence"), 1u);
    EXPECT_FALSE(m_attacker->m_animFlags & AV_ANIM_FLAG_BLOCKED);
    // Once the end has been handled, no sequence of the blow may be left behind.
    EXPECT_EQ(AvCharSequenceCount(), 0u);
}

TEST_F(CharAttack, BlowsBetweenThePartyAndOthersKeepTheCombatMusic)
{
    // Quiet time restarts when exactly one of the two is in the party.
    const std::pair<bool, bool> rows[] = {{true, false}, {false, true}, {true, true}, {false, false}};
    for (const auto& [attackerInParty, victimInParty] : rows) {
        SCOPED_TRACE(std::to_string(attackerInParty) + " " + std::to_string(victimInParty));
        Sequences({{41, 1.0f}});
        Events(41, {{1, 0.5f}});
        MakePair();
        auto party = [](CAvChar* view, bool in) {
            view->m_charFlags = in ? view->m_charFlags | AV_CHAR_FLAG_PARTY_MEMBER
                                   : view->m_charFlags & ~AV_CHAR_FLAG_PARTY_MEMBER;
        };
        // Set by hand after the views are made, so that the row decides the membership and not the
        // party fake.
        party(m_attacker, attackerInParty);
        party(m_victim, victimInParty);
        // Started for each row, so the quiet time begins at its initial value and not where the
        // last row left it.
        AvMusicInit();
        AvCharQueueAttack(m_attacker, VICTIM, 0);
        AvCharQueueImpact(m_attacker);
        AvCharQueueDamage(m_victim, ATTACKER, -0.25f, 0, 0);
        const double start = PlayQueued();
        while (AvTriggerGetTime() - start < 0.6)
            Frame();
        // The frames after the blow count on from it; otherwise the start's quiet 30 s count on.
        if (attackerInParty != victimInParty)
            EXPECT_LT(AvMusicGetCombatTimer(), 0.6f);
        else
            EXPECT_GE(AvMusicGetCombatTimer(), 30.0f);
        AvMusicShutdown();
        // Both views and their agents go, because the next row makes the same ids again.
        AvCharDestroy(ATTACKER);
        AvCharDestroy(VICTIM);
        FakeAgentGet().agents.clear();
    }
}

TEST_F(CharAttack, SwingWithoutAnImpactPointWaitsInTheReadyPose)
{
    Sequences({{35, 2.0f}, {41, 0.8f}});
    MakePair();
    AvCharQueueAttack(m_attacker, VICTIM, 0);
    const double start = PlayQueued();
    EXPECT_EQ(m_attacker->m_animation, AV_CHAR_ANIM_READY);
    const CTrigger* swing = Find(m_attacker, AV_CHAR_TRIGGER_SWING);
    ASSERT_TRUE(swing);
    // Its own impact point counts as 0.001 s: the swing starts so that it
    // lands at 0.5 s.
    EXPECT_NEAR(swing->GetDue() - start, 0.499, 1e-5);
    // The waiting trigger carries the sequence id, so the swing that starts later is the one
    // chosen now.
    EXPECT_EQ(swing->m_data, Seq(41));
    EXPECT_TRUE(m_attacker->m_animFlags & AV_ANIM_FLAG_SWING_PENDING);
    EXPECT_NEAR(Find(m_attacker, AV_CHAR_TRIGGER_END)->GetDue() - start, 0.5, 1e-5);

    // With sixty frames a second the loop leaves the clock between 0.48 and 0.497 s, still before
    // the swing at 0.499. The two frames after it reach at least 0.513.
    while (AvTriggerGetTime() - start < 0.48)
        Frame();
    EXPECT_EQ(m_attacker->m_animation, AV_CHAR_ANIM_READY);
    Frame();
    Frame();
    EXPECT_EQ(m_attacker->m_animation, 41u);
    EXPECT_EQ(m_attacker->m_sequenceIndex, IndexOf(Seq(41)));
    EXPECT_FLOAT_EQ(m_attacker->m_animScale, 1.0f);  // at its own pace
}

// The scale follows from where the blow lies in the sequence: 41 has it at 1 s and must land at
// 0.5 s, so it plays at 2.0. The other rows have it at 0.5 s already and keep 1.0, differing in
// whether and when a second strike follows.
TEST_F(CharAttack, SwingTimingByFlagsEventsAndPace)
{
    Sequences({{41, 2.0f}, {42, 1.0f}, {43, 1.0f}, {44, 1.0f}});
    Events(41, {{1, 1.0f}});
    Events(42, {{1, 0.5f}});
    Events(43, {{1, 0.5f}, {21, 0.7f}});
    Events(44, {{1, 0.5f}});
    MakePair();
    struct Row {
        const char* name;
        bool next;
        u32 variant;
        u32 animation;
        float scale;
        float impact, second;  // seconds after the start; second < 0: none
    };
    const Row rows[] = {
        // A blow at 1 s of a sequence asked to land at 0.5: twice as fast.
        {"fast", false, 0, 41, 2.0f, 0.5f, -1},
        // The next-attack mark: 1.25 s with the blow at 0.4 x 1.25; the
        // second strike 0.3 x 1.25 after the blow.
        {"next", true, 0, 42, 1.0f, 0.5f, 0.875f},
        // A sequence's own second blow.
        {"variant", false, 1, 43, 1.0f, 0.5f, 0.7f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Removes what the last row left pending; otherwise PlayQueued would find the old end
        // trigger and return before the new swing starts.
        AvCharFlushWorldView();
        m_attacker->FlushQueue();
        // The mark is taken up by the next attack queued, so it has to come before that call.
        if (row.next)
            AvCharMarkNextAttack();
        AvCharQueueAttack(m_attacker, VICTIM, row.variant);
        const double start = PlayQueued();
        EXPECT_EQ(m_attacker->m_animation, row.animation);
        EXPECT_NEAR(m_attacker->m_animScale, row.scale, 1e-5);
        EXPECT_NEAR(Find(m_attacker, AV_CHAR_TRIGGER_END)->GetDue() - start, row.impact, 1e-5);
        const CTrigger* second = Find(m_attacker, AV_CHAR_TRIGGER_RECOIL);
        if (row.second < 0) {
            EXPECT_FALSE(second);
        } else {
            ASSERT_TRUE(second);
            EXPECT_NEAR(second->GetDue() - start, row.second, 1e-5);
            // Each of the two strikes has its own swing sound.
            EXPECT_EQ(CountTriggers(m_attacker, AV_CHAR_TRIGGER_SWING_SOUND), 2u);
        }
    }
    // A pair's first swing makes the next plain one its second.
    m_attacker->FlushQueue();
    // Puts the attacker in the state that the first swing of a pair leaves, without having to play
    // one.
    m_attacker->m_animFlags |= AV_ANIM_FLAG_SWING_PAIR;
    AvCharQueueAttack(m_attacker, VICTIM, 0);
    PlayQueued();
    EXPECT_EQ(m_attacker->m_animation, AV_CHAR_ANIM_SWING_SECOND);
}

TEST_F(CharAttack, DeathInTheBatchShowsSparkAndSoundWithoutFlinchAndDiesAfterTheBlow)
{
    Sequences({{41, 1.0f}, {53, 0.5f}, {62, 2.0f}});
    Events(41, {{1, 0.5f}});
    MakePair();
    // The death is queued behind the blow that causes it. That is how the hit can already know
    // that the victim will die and leave out the flinch.
    AvCharQueueAttack(m_attacker, VICTIM, 0);
    AvCharQueueImpact(m_attacker);
    AvCharQueueDamage(m_victim, ATTACKER, -1.0f, 0, 0);
    AvCharQueueStatus(m_victim, CHAR_STATUS_DEAD);
    const double start = PlayQueued();
    FakeCalls().clear();
    // Stops between the impact at 0.45 s and the end at 0.5 s, the only stretch where the spark is
    // seen but the death is not.
    while (AvTriggerGetTime() - start < 0.47)
        Frame();
    EXPECT_EQ(CountFiles(AV_CHAR_SPARK_FILES[0]), 1u);
    EXPECT_EQ(CountSounds(u"impact"), 1u);
    EXPECT_EQ(CountCalls("ModelBlendSequence"), 0u);
    EXPECT_NE(m_victim->m_animation, AV_CHAR_ANIM_DYING);
    EXPECT_FALSE(m_victim->m_dataVisible.TestStatus(CHAR_STATUS_DEAD));

    // The dying starts with the blow's end, not before.
    double diedAt = -1;
    while (diedAt < 0 && AvTriggerGetTime() - start < 1.0) {
        Frame();
        if (m_victim->m_animation == AV_CHAR_ANIM_DYING)
            diedAt = AvTriggerGetTime() - start;
    }
    // The lower bound matters as much as the upper one: dying before the blow's end would show the
    // victim falling too early.
    EXPECT_GE(diedAt, 0.5 - 1e-4);
    EXPECT_LT(diedAt, 0.5 + FRAME);
    EXPECT_TRUE(m_victim->m_charFlags & AV_CHAR_FLAG_SHOWN_DEAD);
    EXPECT_FALSE(m_victim->m_charFlags & AV_CHAR_FLAG_DEATH_PENDING);
    EXPECT_FALSE(m_victim->m_charFlags & AV_CHAR_FLAG_COMBAT_STANCE);
    EXPECT_EQ(m_victim->m_dataVisible.stats[AV_CHAR_STAT_HEALTH].value, 0.0f);
    const std::vector<std::string> ui = fr_test::UiLogTake();
    // The words are the agent, its new status and the bits that changed. The message is searched
    // for, since the health loss is in the same log.
    EXPECT_NE(std::find(ui.begin(), ui.end(),
                        fr_test::UiLogHead(AV_UI_MSG_CHAR_STATUS) + " {6, 16, 16}"),
              ui.end());
}

TEST_F(CharAttack, OutsideValuesAreDroppedWithALogLine)
{
    MakePair();
    // Until the server's timing arrives a swing takes a second.
    EXPECT_FLOAT_EQ(m_attacker->m_attackInterval, 1.0f);
    EXPECT_FLOAT_EQ(m_attacker->m_attackModifier, 1.0f);
    // A valid pair is set first. Each pair in the loop has one bad half, and a rejected call must
    // leave both stored values as they were.
    AvCharSetAttackSpeed(m_attacker, 1.5f, 0.8f);
    for (const auto& [interval, modifier] :
         {std::pair{0.0f, 1.0f}, {1.0f, 0.0f}, {-1.0f, 1.0f}, {std::nanf(""), 1.0f}, {1.0f, __builtin_inff()}})
        AvCharSetAttackSpeed(m_attacker, interval, modifier);
    EXPECT_FLOAT_EQ(m_attacker->m_attackInterval, 1.5f);
    EXPECT_FLOAT_EQ(m_attacker->m_attackModifier, 0.8f);
    EXPECT_GE(CountLines("attack timing"), 1);

    // Damage that heals changes nothing, not even the latest data.
    const float before = m_victim->m_data->stats[AV_CHAR_STAT_HEALTH].value;
    // A positive amount, one that is not a number and an infinite one are each refused before
    // anything is queued, so the latest data and the effect queue both stay untouched.
    AvCharQueueDamage(m_victim, ATTACKER, 0.5f, 0, 0);
    AvCharQueueDamage(m_victim, ATTACKER, std::nanf(""), 0, 0);
    AvCharQueueDamage(m_victim, ATTACKER, -__builtin_inff(), 0, 0);
    EXPECT_FLOAT_EQ(m_victim->m_data->stats[AV_CHAR_STAT_HEALTH].value, before);
    EXPECT_FALSE(m_victim->m_queue.m_effectQueue.Head());
    EXPECT_GE(CountLines("damage"), 1);

    // A knock-down of seconds that are not a number lies down for none.
    AvCharKnockDown(m_victim, std::nanf(""));
    Run(0.1f);
}

// Shares become whole points by rounding halves away from zero: -0.125 of 4 is half a point and
// tells 1, -0.12 is 0.48 and tells 0. A product too large for the message stops at 2147483647.
TEST_F(CharAttack, HealthChangesShowForTheOwnCharacterInWholePoints)
{
    MakePair();
    // The two maxima differ on purpose: 4 brings the rounding to light, while 200 gives the 100
    // expected for the followed attacker.
    m_attacker->m_dataVisible.stats[AV_CHAR_STAT_HEALTH].max = 200;
    m_victim->m_dataVisible.stats[AV_CHAR_STAT_HEALTH].max = 4;
    const std::string lost = fr_test::UiLogHead(AV_UI_MSG_CHAR_HEALTH_LOST);
    struct Row {
        bool own;
        float amount;
        u32 flags;
        std::vector<std::string> ui;
    } rows[] = {
        {true, -0.125f, 0, {lost + " {1, 7}"}},  // half a point away from zero
        {true, -0.12f, 0, {lost + " {0, 7}"}},   // nothing lost still counts
        {true, -1e30f, 0, {lost + " {2147483647, 7}"}},
        {true, 0.0f, 2, {}},                      // blue: not a loss
        {false, -0.5f, 0, {}},                    // between two others: not shown
    };
    for (const Row& row : rows) {
        CAvChar* view = row.own ? m_victim : m_attacker;
        AvCharShowHealthChange(view, 0, row.amount, 0.0f, 7, row.flags);
        EXPECT_EQ(fr_test::UiLogTake(), row.ui) << row.amount;
    }
    // Two others' fight shows to an observer following one of them.
    FakeMissionCliGet().observer = true;
    // Being followed is what lets a character that is not the own one have its loss shown; the
    // observer flag is set along with it.
    m_attacker->m_charFlags |= AV_CHAR_FLAG_FOLLOWED;
    AvCharShowHealthChange(m_attacker, 0, -0.5f, 0.0f, 0, 0);
    EXPECT_EQ(fr_test::UiLogTake(), (std::vector<std::string>{lost + " {100, 0}"}));
    // Reset so that the part below runs for an ordinary player again.
    FakeMissionCliGet().observer = false;

    // Unseen, a loss of the own character is still told.
    m_victim->m_alpha = 0;
    AvCharShowHealthChange(m_victim, 0, -0.5f, 0.0f, 0, 0);
    // Words are printed as unsigned decimals, so the second message's first word, 0xFFFF8080,
    // reads 4294934656.
    EXPECT_EQ(fr_test::UiLogTake(), (std::vector<std::string>{lost + " {2, 0}",
                                                              fr_test::UiLogHead(AV_UI_MSG_CHAR_HURT_UNSEEN) +
                                                                  " {4294934656, 1}"}));
}

TEST_F(CharAttack, TrailsFollowTheWeaponsLinks)
{
    // The first link has two points 40 units apart, the edge that a trail can follow.
    FakeModelGet().linkPoints[STREAK_LINK_KEY] = {{{0, 0, 0}, {0, 0, -40}}, {}};
    FakeCompositeGet().linkedSlots[0] = true;
    MakePair();
    struct Row {
        u32 weaponKind;
        float seconds;
        u32 streaks;
    };
    const Row rows[] = {
        {4, 0.5f, 1},   // the blade's link
        {32, 0.5f, 2},  // a weapon in both hands trails from both links
        {46, 0.5f, 1},  // bare hands: the body
        {4, 0.0f, 0},
    };
    for (const Row& row : rows) {
        // Drops the streaks of the row before, so the count is this row's alone.
        AvStreakShutdown();
        m_attacker->m_weaponKind = (u8)row.weaponKind;
        AvCharStreak(m_attacker, 3, row.seconds);
        EXPECT_EQ(AvStreakCount(), row.streaks) << row.weaponKind << " " << row.seconds;
    }
    // Not drawn this frame: no trail.
    AvStreakShutdown();
    // A trail is laid only by a character that was drawn, so removing the flag gives none with the
    // same weapon and time.
    m_attacker->m_flags &= ~AV_STATE_DREW;
    AvCharStreak(m_attacker, 3, 0.5f);
    EXPECT_EQ(AvStreakCount(), 0u);
}

TEST_F(CharAttack, ProjectileAtItsEndArrivesAfterItsFlight)
{
    MakePair();
    AvCharQueueProjectile(m_attacker, 200, 100, 0, 0.5f, 1, 77);
    // The launch may fall in either of these two frames, which is why the due time below is
    // allowed to be one frame off.
    Frame();
    Frame();
    const double launched = AvTriggerGetTime();
    const CTrigger* arrival = Find(m_attacker, AV_CHAR_TRIGGER_ARRIVAL);
    ASSERT_TRUE(arrival);
    EXPECT_EQ(arrival->m_data, 77u);
    EXPECT_NEAR(arrival->GetDue() - launched, 0.5, FRAME + 1e-4);
    // The flight must not hold up the attacker's queue: the next action can start while the
    // projectile is in the air.
    EXPECT_FALSE(m_attacker->m_animFlags & AV_ANIM_FLAG_BLOCKED);

    // A flight that is not a number arrives at once.
    AvCharQueueProjectile(m_attacker, 200, 100, 0, std::nanf(""), 1, 78);
    Run(0.1f);
    // The one left is 77, still on its 0.5 s flight; 78 has arrived and is gone within the 0.1 s.
    EXPECT_EQ(CountTriggers(m_attacker, AV_CHAR_TRIGGER_ARRIVAL), 1u);
}

TEST_F(CharAttack, InterruptionsCancelTheSwingOrCastAndTellTheSkillBar)
{
    Sequences({{41, 1.0f}, {45, 1.0f}, {48, 2.0f}});
    Events(41, {{1, 0.5f}});
    Events(45, {{1, 0.5f}});
    SkillData attack{};
    // This type is what makes the skill a swing at the victim and not a cast.
    attack.type = 14;
    attack.timeA = 1.0f;
    attack.effects[0] = EFFECT_NONE;
    FakeConstSkills()[20] = attack;
    SkillData cast{};
    cast.timeA = 2.0f;
    cast.effects[0] = EFFECT_NONE;
    FakeConstSkills()[21] = cast;
    MakePair();
    const std::string stopped = fr_test::UiLogHead(AV_UI_MSG_CHAR_SKILL_STOPPED);
    // What a running swing has pending. After an interruption none may be left, or a sound or a
    // hit would come from a blow that never landed.
    const u32 swingKinds[] = {AV_CHAR_TRIGGER_SWING_SOUND, AV_CHAR_TRIGGER_IMPACT, AV_CHAR_TRIGGER_END};

    // An attack skill swings as animation 45 and tells its impact and length.
    AvCharQueueAttackSkill(m_attacker, VICTIM, 20);
    fr_test::UiLogTake();
    PlayQueued();
    EXPECT_EQ(m_attacker->m_animation, AV_CHAR_ANIM_ATTACK_SKILL);
    EXPECT_EQ(m_attacker->m_skillId, 20u);
    // The impact of 0.5 comes from the marker in 45, the length of 1 from the skill's time.
    EXPECT_EQ(fr_test::UiLogTake(),
              (std::vector<std::string>{fr_test::UiLogHead(AV_UI_MSG_CHAR_SKILL_STARTED) + " {5, 20, 0.5, 1}"}));
    AvCharQueueAttackInterrupt(m_attacker);
    Frame();
    for (u32 kind : swingKinds)
        EXPECT_EQ(CountTriggers(m_attacker, kind), 0u) << kind;
    // Only that the swing was left is checked, not which idle took its place.
    EXPECT_NE(m_attacker->m_animation, AV_CHAR_ANIM_ATTACK_SKILL);
    EXPECT_EQ(m_attacker->m_skillId, 0u);
    EXPECT_EQ(fr_test::UiLogTake(), (std::vector<std::string>{stopped + " {5, 20}"}));
    EXPECT_EQ(CountFiles(22223), 1u);  // the interrupt sign

    // A stop ends a plain swing without telling anyone.
    AvCharQueueAttack(m_attacker, VICTIM, 0);
    PlayQueued();
    AvCharQueueAttackStop(m_attacker);
    Frame();
    for (u32 kind : swingKinds)
        EXPECT_EQ(CountTriggers(m_attacker, kind), 0u) << kind;
    EXPECT_NE(m_attacker->m_animation, 41u);
    EXPECT_TRUE(fr_test::UiLogTake().empty());

    // A cast: the end is cancelled, the casting pose left.
    AvCharQueueSkill(m_attacker, 0, 21);
    Frame();
    EXPECT_TRUE(m_attacker->m_animFlags & AV_ANIM_FLAG_CASTING);
    fr_test::UiLogTake();
    AvCharQueueSkillInterrupt(m_attacker);
    Frame();
    EXPECT_FALSE(m_attacker->m_animFlags & AV_ANIM_FLAG_CASTING);
    EXPECT_EQ(CountTriggers(m_attacker, AV_CHAR_TRIGGER_END), 0u);
    EXPECT_EQ(fr_test::UiLogTake(), (std::vector<std::string>{stopped + " {5, 21}"}));
}

TEST_F(CharAttack, AvoidedBlowsAndStatChangesShowTheirSigns)
{
    MakePair();
    const std::string lost = fr_test::UiLogHead(AV_UI_MSG_CHAR_HEALTH_LOST);
    // Blocked by the own character: a spark of the avoided style, both in
    // stance; the attacker followed sees the block's text.
    m_attacker->m_charFlags |= AV_CHAR_FLAG_FOLLOWED;
    // The avoid is queued on the one who blocked, with the attacker as the other party. Outcome 0
    // is the block; the 9 used below is one without a spark.
    AvCharQueueAvoid(m_victim, ATTACKER, 0);
    Frame();
    EXPECT_EQ(CountFiles(AV_CHAR_SPARK_FILES[1]), 1u);
    EXPECT_TRUE(m_attacker->m_charFlags & AV_CHAR_FLAG_COMBAT_STANCE);
    EXPECT_TRUE(m_victim->m_charFlags & AV_CHAR_FLAG_COMBAT_STANCE);
    // Any other outcome: no spark.
    AvCharQueueAvoid(m_victim, ATTACKER, 9);
    Frame();
    EXPECT_EQ(CountFiles(AV_CHAR_SPARK_FILES[1]), 1u);

    // Drops what the avoided blows logged, so that the checks below see only the stat changes.
    fr_test::UiLogTake();
    // From here the share runs 0.5 + 0.25 = 0.75, then 0.75 - 0.5 = 0.25. The second change is
    // told as 100 of 200 points.
    AvCharSetStatValue(m_victim, AV_CHAR_STAT_HEALTH, 0.5f);
    AvCharQueueStatChange(m_victim, 0, AV_CHAR_STAT_HEALTH, 0.25f, 0, 0);
    Frame();
    EXPECT_EQ(CountFiles(9185), 1u);  // healed: no loss told
    EXPECT_TRUE(fr_test::UiLogTake().empty());
    EXPECT_FLOAT_EQ(m_victim->m_dataVisible.stats[AV_CHAR_STAT_HEALTH].value, 0.75f);
    AvCharQueueStatChange(m_victim, 0, AV_CHAR_STAT_HEALTH, -0.5f, 0, 0);
    Frame();
    EXPECT_EQ(CountFiles(9182), 1u);
    EXPECT_TRUE(m_victim->m_charFlags & AV_CHAR_FLAG_HURT_FLASH);
    EXPECT_EQ(fr_test::UiLogTake(), (std::vector<std::string>{lost + " {100, 0}"}));
    EXPECT_FLOAT_EQ(m_victim->m_dataVisible.stats[AV_CHAR_STAT_HEALTH].value, 0.25f);
}

// The codes 6, 14 and 15 at bit 16 decide both numbers whatever the weapon is, and report
// themselves as coded; 5 does not. A 2 at bit 24 picks the streak by weapon kind, and only kind 36
// changes the trail as well. Everything else falls back to 1 and 2.
TEST_F(CharAttack, SwingTrailByWeaponCode)
{
    MakePair();
    struct Row {
        u32 status;
        u32 weaponKind;
        u32 streak, trail;
        bool coded;
    };
    const Row rows[] = {
        {6u << 16, 27, 13, 13, true},   {14u << 16, 0, 21, 21, true},
        {15u << 16, 0, 12, 12, true},   {5u << 16, 27, 1, 2, false},
        {2u << 24, 27, 10, 2, false},   {2u << 24, 36, 10, 10, false},
        {2u << 24, 35, 9, 2, false},    {2u << 24, 15, 11, 2, false},
        {2u << 24, 4, 1, 2, false},     {3u << 24, 27, 1, 2, false},
    };
    for (const Row& row : rows) {
        // Written straight into the visible data, so none of the effects of a status change run.
        m_attacker->m_dataVisible.status = row.status;
        m_attacker->m_weaponKind = (u8)row.weaponKind;
        u32 streak = 0, trail = 0;
        bool coded = false;
        AvCharSwingTrail(m_attacker, &streak, &trail, &coded);
        EXPECT_EQ(streak, row.streak) << std::hex << row.status << " " << std::dec << row.weaponKind;
        EXPECT_EQ(trail, row.trail) << std::hex << row.status << " " << std::dec << row.weaponKind;
        EXPECT_EQ(coded, row.coded);
    }
}

TEST_F(CharAttack, ShortSkillPlaysNoAnimationAndTheOverrideServesOneSkill)
{
    // 0.05 s is too short for a casting animation, yet the skill must still end on time: the
    // trigger is set while the idle goes on.
    SkillData quick{};
    quick.timeA = 0.05f;
    SkillData cast{};
    cast.timeA = 2.0f;
    FakeConstSkills()[10] = quick;
    FakeConstSkills()[11] = cast;
    MakePair();
    // Read before the skill is queued, so the check does not depend on which idle is playing.
    const u32 idle = m_attacker->m_animation;
    AvCharQueueSkill(m_attacker, 0, 10);
    Frame();
    EXPECT_EQ(m_attacker->m_animation, idle);
    const CTrigger* end = Find(m_attacker, AV_CHAR_TRIGGER_END);
    ASSERT_TRUE(end);
    EXPECT_NEAR(end->GetDue() - AvTriggerGetTime(), 0.05, 1e-5);

    // The override replaces the next skill's 2 s activation, then no more.
    AvCharQueueSkillDuration(m_attacker, 0.5f);
    AvCharQueueSkill(m_attacker, VICTIM, 11);
    AvCharQueueSkill(m_attacker, VICTIM, 11);
    fr_test::UiLogTake();
    // Both skills start within this one frame. The first tells 0.5 for impact and length, the
    // second the skill's own 2.
    Frame();
    EXPECT_EQ(fr_test::UiLogTake(),
              (std::vector<std::string>{fr_test::UiLogHead(AV_UI_MSG_CHAR_SKILL_STARTED) + " {5, 11, 0.5, 0.5}",
                                        fr_test::UiLogHead(AV_UI_MSG_CHAR_SKILL_STARTED) + " {5, 11, 2, 2}"}));
    // A value that is not finite stands for no override, so this shows that the first skill has
    // used it up.
    EXPECT_FALSE(std::isfinite(AvCharGetSkillDurationOverride()));
    // A targeted cast over 1.5 s leads in with 37 for its whole length
    // (it has no release point).
    EXPECT_EQ(m_attacker->m_animation, 37u);
}

TEST_F(CharAttack, KnockDownScalesToItsSecondsAndASecondOneMovesTheGetUp)
{
    Sequences({{56, 0.8f}, {58, 0.6f}});
    MakePair();
    AvCharQueueKnockDown(m_victim, 1.0f);
    Frame();
    const double start = AvTriggerGetTime();
    ASSERT_EQ(m_victim->m_animation, AV_CHAR_ANIM_FALLING);
    // 0.8 + 0.6 s in one second: both 1.4 times as fast.
    EXPECT_NEAR(m_victim->m_animScale, 1.4f, 1e-5);
    const CTrigger* getUp = Find(m_victim, AV_CHAR_TRIGGER_GET_UP);
    ASSERT_TRUE(getUp);
    // The get-up must finish at 1.0 s and takes 0.6 / 1.4 = 0.43 s at this pace, so it begins at
    // about 0.57 s.
    EXPECT_NEAR(getUp->GetDue() - start, 1.0 - 0.6 / 1.4, 1e-5);

    // Again while falling: the fall goes on, only the get-up moves.
    AvCharKnockDown(m_victim, 2.0f);
    EXPECT_EQ(m_victim->m_animation, AV_CHAR_ANIM_FALLING);
    EXPECT_NEAR(m_victim->m_animScale, 1.4f, 1e-5);
    ASSERT_EQ(CountTriggers(m_victim, AV_CHAR_TRIGGER_GET_UP), 1u);
    EXPECT_NEAR(Find(m_victim, AV_CHAR_TRIGGER_GET_UP)->GetDue() - start, 2.0 - 0.6, 1e-5);

    // One frame beyond 1.4 s, so that the get-up trigger has had its turn.
    while (AvTriggerGetTime() - start < 1.4 + FRAME)
        Frame();
    EXPECT_EQ(m_victim->m_animation, AV_CHAR_ANIM_GETTING_UP);
    EXPECT_NEAR(m_victim->m_animScale, 1.0f, 1e-5);

}

TEST_F(CharAttack, StatusChangesShowOnceAndResurrectionRisesEvenWithHealthLeft)
{
    Sequences({{34, 1.0f}, {62, 1.0f}});
    MakePair();
    fr_test::UiLogTake();
    AvCharQueueStatus(m_victim, CHAR_STATUS_MODEL_EFFECT);
    Frame();
    EXPECT_TRUE(FakeModelGetState(m_victim->m_model).effects & (1u << 3));
    EXPECT_EQ(m_victim->m_dataVisible.status, CHAR_STATUS_MODEL_EFFECT);
    // The same status again shows nothing and tells nobody.
    AvCharQueueStatus(m_victim, CHAR_STATUS_MODEL_EFFECT);
    Frame();
    // Bit 0x4 is not one the interface follows.
    EXPECT_TRUE(fr_test::UiLogTake().empty());

    m_victim->m_charFlags |= AV_CHAR_FLAG_FOLLOWED;
    AvCharQueueStatus(m_victim, CHAR_STATUS_DEAD);
    Frame();
    Frame();
    EXPECT_EQ(m_victim->m_animation, AV_CHAR_ANIM_DYING);
    // A status replaces the whole word. CHAR_STATUS_DEAD comes without the effect's bit, so the
    // effect goes off as well.
    EXPECT_FALSE(FakeModelGetState(m_victim->m_model).effects & (1u << 3));

    // A fallen monster drops the weapon in its hand, not the empty one.
    m_attacker->m_weaponKind = 4;
    // Emptied so that only the item calls caused by the death are counted.
    FakeCalls().clear();
    AvCharQueueStatus(m_attacker, CHAR_STATUS_DEAD);
    Frame();
    const std::string slot = "CompositeSetSlotItem #" + std::to_string(FakeCompositeSerial(m_attacker->m_composite));
    EXPECT_EQ(CountCalls(slot + " 0 0 0"), 1u);
    // The space after the slot number keeps the prefix from matching a longer number.
    EXPECT_EQ(CountCalls(slot + " 1 "), 0u);

    // It rises with its kind's shield; one the item client never heard of
    // is logged and left out.
    FakeCharCliGet().equipItems[{ATTACKER, 1}] = 200;
    FakeItemCliItems()[200] = {};
    FakeCalls().clear();
    AvCharQueueStatus(m_attacker, 0);
    Frame();
    EXPECT_GE(CountCalls(slot + " 1 200 0"), 1u);
    EXPECT_EQ(CompositeGetSlotItem(m_attacker->m_composite, 1), 200u);
    AvCharQueueStatus(m_attacker, CHAR_STATUS_DEAD);
    Frame();
    // With the item forgotten, the same revival can only log it.
    FakeItemCliItems().clear();
    AvCharQueueStatus(m_attacker, 0);
    Frame();
    EXPECT_EQ(CountLines("(AgentId=5) equipped unreported item #200"), 1);

    // The server revives with health it reports; some left is logged.
    AvCharSetStatValue(m_victim, AV_CHAR_STAT_HEALTH, 0.5f);
    // Drops the messages of the dying, leaving the resurrection's alone for the comparison below.
    fr_test::UiLogTake();
    AvCharQueueStatus(m_victim, 0);
    Frame();
    EXPECT_EQ(CountLines("Health non-zero on resurrect"), 1);
    EXPECT_EQ(m_victim->m_animation, AV_CHAR_ANIM_RISING);
    EXPECT_FALSE(m_victim->m_charFlags & (AV_CHAR_FLAG_SHOWN_DEAD | AV_CHAR_FLAG_DEATH_PENDING));
    // The resurrection is told before the status. The new status is 0 and the changed bit is 16,
    // the one the death had set.
    EXPECT_EQ(fr_test::UiLogTake(),
              (std::vector<std::string>{fr_test::UiLogHead(AV_UI_MSG_CHAR_RESURRECTED),
                                        fr_test::UiLogHead(AV_UI_MSG_CHAR_STATUS) + " {6, 0, 16}"}));
}

TEST_F(CharAttack, PostureBitsPlayTheirTransitionsAndTheSeatedPoseHolds)
{
    constexpr u32 POSE = 0xD5AA4667;  // pose index 2
    FakeModelGet().sequences[POSE] = {2.0f};
    MakePair();
    struct Row {
        u32 status;
        u32 animation;
    };
    // The rows must stay in this order: each bit plays its entry from a status of 0, and the 0
    // that follows plays the exit belonging to the bit just left.
    const Row rows[] = {
        {CHAR_STATUS_SEATED, 14},  {0, 16},
        {CHAR_STATUS_IDLE_1, 10},  {0, 11},
        {CHAR_STATUS_IDLE_0, 8},   {0, 9},
    };
    for (const Row& row : rows) {
        AvCharApplyStatus(m_victim, row.status);
        EXPECT_EQ(m_victim->m_animation, row.animation) << std::hex << row.status;
        EXPECT_EQ(m_victim->m_dataVisible.status, row.status);
    }

    // Seated in pose 2: its own sequence, held; leaving the posture bit keeps it.
    AvCharSetPose(m_victim, 2);
    AvCharApplyStatus(m_victim, CHAR_STATUS_SEATED);
    AvCharSetSeated(m_victim, true);
    EXPECT_EQ(m_victim->m_sequenceId, POSE);
    // The animation number stays that of the leaving posture while the sequence is the pose's own,
    // so the two must be checked apart.
    EXPECT_EQ(m_victim->m_animation, AV_CHAR_ANIM_POSTURE_A_LEAVE);
    // Put to idle by hand, so that any transition started by the next status change would show.
    AvCharChooseAnimation(m_victim, AV_CHAR_ANIM_IDLE);
    AvCharApplyStatus(m_victim, 0);
    EXPECT_EQ(m_victim->m_animation, AV_CHAR_ANIM_IDLE);
    AvCharSetSeated(m_victim, false);
    EXPECT_FALSE(m_victim->m_charFlags & AV_CHAR_FLAG_SEATED);
    EXPECT_EQ(m_victim->m_animation, AV_CHAR_ANIM_POSTURE_A_LEAVE);
    // Standing up when not seated changes nothing.
    AvCharChooseAnimation(m_victim, AV_CHAR_ANIM_IDLE);
    // The flag is already off, so no exit is played a second time.
    AvCharSetSeated(m_victim, false);
    EXPECT_EQ(m_victim->m_animation, AV_CHAR_ANIM_IDLE);
}

// On a game map only the own party counts: 11 is listed as a henchman and 12, of the same class,
// is not. On an outpost the class decides, so every player and henchman here counts but the hero
// does not.
TEST_F(CharAttack, PartyFlagByMapKindAndMembership)
{
    constexpr u32 HENCHMAN_CLASS = 0x20000005, HERO_CLASS = 0x20000006;
    FakeCharCliGet().classes[HENCHMAN_CLASS] = {1000, 0, 0, 0, 0x10, 0, DEFAULT_LEVEL, 0};
    FakeCharCliGet().classes[HERO_CLASS] = {1000, 0, 0, 0, 0x20, 0, DEFAULT_LEVEL, 0};
    // The own player's character is agent 6, agent 11 is a henchman and agent 13 a hero that the
    // player owns.
    FakePartyCliGet().parties[0] = {{OWN_PLAYER, 0, 0, VICTIM}};
    FakePartyCliGet().henchmen[0] = {11};
    FakePartyCliGet().heroOwners[0] = {{13, OWN_PLAYER}};
    struct Row {
        u32 agent, classId, player;
        bool game, outpost;  // the flag on a game map, on an outpost
    };
    const Row rows[] = {
        {VICTIM, PLAYER_CLASS, OWN_PLAYER, true, true},
        {10, PLAYER_CLASS, 77, false, true},  // a player of another party
        {11, HENCHMAN_CLASS, 0, true, true},
        {12, HENCHMAN_CLASS, 0, false, true},
        {13, HERO_CLASS, 0, true, false},
        {14, NPC_CLASS, 0, false, false},
    };
    for (const u32 kind : {MISSION_MAP_GAME, MISSION_MAP_OUTPOST}) {
        FakeMissionCliGet().mapKind = kind;
        AvMapShutdown();
        AvMapInitialize();
        for (const Row& row : rows) {
            CAvChar* view = Make(row.agent, 100, 100, row.classId, row.player);
            ASSERT_TRUE(view);
            // Cleared first, so that a flag found afterwards was set by the update and not when
            // the view was made.
            view->m_charFlags &= ~AV_CHAR_FLAG_PARTY_MEMBER;
            AvCharUpdatePartyFlag(view);
            EXPECT_EQ((view->m_charFlags & AV_CHAR_FLAG_PARTY_MEMBER) != 0,
                      kind == MISSION_MAP_GAME ? row.game : row.outpost)
                << row.agent << " on map kind " << kind;
            // Each agent is made again for the second map kind, so its view must be gone by then.
            AvCharDestroy(row.agent);
        }
    }

    // A member in combat stance keeps the manager alert while it counts.
    FakeMissionCliGet().mapKind = MISSION_MAP_GAME;
    AvMapShutdown();
    AvMapInitialize();
    CAvChar* view = Make(11, 100, 100, HENCHMAN_CLASS);
    AvCharUpdatePartyFlag(view);
    AvCharEnterCombatStance(view);
    EXPECT_TRUE(ManagerIsAlert());
    // Only the membership ends; nothing takes the view out of its stance. The refresh therefore
    // has to take back its share in the manager's alert along with the flag.
    FakePartyCliGet().henchmen.clear();
    AvCharRefreshPartyAll();
    EXPECT_FALSE(view->m_charFlags & AV_CHAR_FLAG_PARTY_MEMBER);
    EXPECT_FALSE(ManagerIsAlert());
}

}  // namespace
