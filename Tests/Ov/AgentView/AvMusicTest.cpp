#include "AvMusic.h"

#include <cstdio>
#include <string>
#include <vector>

#include "AvAnimData.h"
#include "AvCharFixture.h"
#include "AvMapCache.h"
#include "Fakes/FakeSound.h"

namespace {

using namespace av_char_test;

constexpr u32 OWN = 1;
constexpr u32 OWN_PLAYER = 9;
constexpr u32 FIRST_FOE = 20;
constexpr u32 ALLEGIANCE_FOE = 3;
constexpr u32 ALLEGIANCE_ALLY = 1;
constexpr float STEP = 0.1f;

// Sound ids of the event kinds 0 and 2 (two ids share kind 2).
constexpr u32 SOUND_KIND_0 = 0x363540B9;
constexpr u32 SOUND_KIND_2 = 0x31939CBB;
constexpr u32 SOUND_KIND_2B = 0x43394F1D;
constexpr u32 SOUND_KIND_6 = 0x9D210D0E;

std::string Var(u32 key, i32 value)
{
    char text[48];
    std::snprintf(text, sizeof(text), "SndSetVar 0x%08x %d", key, value);
    return text;
}

const std::string COMBAT_MUSIC = "SndSetMusicState 2 0x00000000";
const std::string MAP_MUSIC = "SndSetMusicState 0 0x00000000";

struct Foe {
    float distance;
    u32 level;
    bool elite;
};

// The camera's eye at the origin; the own party's character beside it and
// foes along +x.
class Music : public CharViews {
protected:
    void SetUp() override
    {
        CharViews::SetUp();
        FakeSoundGet() = {};
        Map(MISSION_MAP_GAME);
        const float eye[3] = {0, 0, 0}, target[3] = {1, 0, 0};
        AvSetCamera(eye, target);
        AvMusicInit();
    }
    void TearDown() override
    {
        AvMusicShutdown();
        CharViews::TearDown();
    }

    static void Map(u32 kind)
    {
        FakeMissionCliGet().mapKind = kind;
        AvMapInitialize();
    }

    static CAvChar* MakeAs(u32 agent, float x, u32 classId, u32 player, u32 allegiance)
    {
        FakeAgentRec rec;
        rec.id = agent;
        rec.position = {x, 0};
        rec.point = {x, 0, 0, 0};
        FakeAgentGet().agents.push_back(rec);
        AvCharCreateAs(agent, classId, player, allegiance);
        return ManagerFindChar(agent);
    }

    // The own character (a party member of the level) and the foes; the
    // views are placed by one frame.
    void Scene(u32 ownLevel, const std::vector<Foe>& foes)
    {
        m_own = MakeAs(OWN, 10, PLAYER_CLASS, OWN_PLAYER, ALLEGIANCE_ALLY);
        std::vector<CAvChar*> made;
        for (u32 i = 0; i < foes.size(); ++i)
            made.push_back(MakeAs(FIRST_FOE + i, foes[i].distance, NPC_CLASS, 0, ALLEGIANCE_FOE));
        Frame();
        ASSERT_TRUE(m_own);
        m_own->m_charFlags |= AV_CHAR_FLAG_PARTY_MEMBER;
        m_own->m_dataVisible.level = (u8)ownLevel;
        for (u32 i = 0; i < foes.size(); ++i) {
            ASSERT_TRUE(made[i]);
            made[i]->m_dataVisible.level = (u8)foes[i].level;
            made[i]->m_charFlags &= ~AV_CHAR_FLAG_PARTY_MEMBER;
            if (foes[i].elite)
                made[i]->m_charFlags |= AV_CHAR_FLAG_TINT_GLOW;
        }
    }

    // The last blow: the seconds since are counted from here.
    void Blow()
    {
        AvMusicResetCombatTimer();
        m_sinceBlow = 0;
    }
    // Updates in steps until the combat flag is the one wanted: the seconds
    // since the last blow then (-1 when not within the limit).
    double RunUntil(bool inCombat, float limit)
    {
        for (float t = 0; t < limit; t += STEP) {
            AvMusicUpdate(STEP);
            m_sinceBlow += STEP;
            if (AvMusicIsInCombat() == inCombat)
                return m_sinceBlow;
        }
        return -1;
    }
    void Run(float seconds)
    {
        for (float t = 0; t < seconds - STEP / 2; t += STEP) {
            AvMusicUpdate(STEP);
            m_sinceBlow += STEP;
        }
    }
    // Enters combat against the scene's foes: a fresh fight with the alert on.
    void EnterCombat()
    {
        ManagerAlertAdd();
        Blow();
        ASSERT_GT(RunUntil(true, 1.5f), 0.0f);
    }

    CAvChar* m_own = nullptr;
    double m_sinceBlow = 0;
};

TEST_F(Music, DangerWeighsTheFoesNearTheEyeAgainstThePartysLevels)
{
    // Elites count four-fold, foes beyond 1200 a third (whole numbers), past
    // 2400 nothing; a party weaker than 2 counts as 1. The scripts hear
    // whether an elite was counted and whether the danger passed 1.5.
    struct Case {
        const char* name;
        u32 ownLevel;
        std::vector<Foe> foes;
        float danger;
        i32 elite;
    };
    const Case cases[] = {
        {"near", 20, {{500, 12, false}}, 0.6f, 0},
        {"far, a third rounded down", 20, {{1500, 14, false}}, 0.2f, 0},
        {"beyond reach", 20, {{2500, 12, false}}, 0.0f, 0},
        {"two foes", 20, {{500, 10, false}, {1300, 9, false}}, 0.65f, 0},
        {"elite near", 20, {{500, 12, true}}, 2.4f, 1},
        {"elite far", 20, {{1500, 12, true}}, 0.8f, 1},
        {"elite beyond reach", 20, {{2500, 12, true}}, 0.0f, 0},
        {"weak party", 1, {{500, 3, false}}, 3.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene(c.ownLevel, c.foes);
        // Combat music playing and no alert: leaving it reports the estimate.
        FakeSoundGet().musicMode = AV_MUSIC_MODE_COMBAT;
        FakeCalls().clear();
        AvMusicUpdate(1.01f);
        EXPECT_FLOAT_EQ(AvMusicGetDanger(), c.danger);
        EXPECT_EQ(FakeCalls(),
                  (std::vector<std::string>{Var(AV_MUSIC_VAR_ELITE, c.elite),
                                            Var(AV_MUSIC_VAR_HIGH_DANGER, c.danger > 1.5f), MAP_MUSIC,
                                            Var(AV_MUSIC_VAR_IN_COMBAT, 0)}));
        AvCharDestroy(OWN);
        for (u32 i = 0; i < c.foes.size(); ++i)
            AvCharDestroy(FIRST_FOE + i);
        FakeAgentGet().agents.clear();
        AvMusicShutdown();
        AvMusicInit();
    }
}

TEST_F(Music, CombatMusicStartsWithTheFightAndEndsThirtySecondsAfterTheLastBlow)
{
    Scene(20, {{500, 12, false}});
    ManagerAlertAdd();
    Blow();
    FakeCalls().clear();
    // The first estimate comes after a second.
    EXPECT_NEAR(RunUntil(true, 3), 1.0, STEP + 1e-3);
    const std::vector<std::string> entered = {Var(AV_MUSIC_VAR_ELITE, 0), Var(AV_MUSIC_VAR_HIGH_DANGER, 0),
                                              COMBAT_MUSIC, Var(AV_MUSIC_VAR_IN_COMBAT, 1)};
    EXPECT_EQ(std::vector<std::string>(FakeCalls().end() - 4, FakeCalls().end()), entered);
    EXPECT_EQ(FakeSoundGet().musicMode, (i32)AV_MUSIC_MODE_COMBAT);

    // The alert holds it past the quiet time; once it is gone, the quiet
    // time since the last blow ends it.
    Run(40);
    EXPECT_TRUE(AvMusicIsInCombat());
    Blow();
    Run(10);
    ManagerAlertRemove();
    FakeCalls().clear();
    EXPECT_NEAR(RunUntil(false, 30), 30.0, STEP + 1e-3);
    EXPECT_EQ(std::vector<std::string>(FakeCalls().end() - 4, FakeCalls().end()),
              (std::vector<std::string>{Var(AV_MUSIC_VAR_ELITE, 0), Var(AV_MUSIC_VAR_HIGH_DANGER, 0), MAP_MUSIC,
                                        Var(AV_MUSIC_VAR_IN_COMBAT, 0)}));

    // Quiet for 30 s, the alert alone does not start it again.
    ManagerAlertAdd();
    EXPECT_LT(RunUntil(true, 5), 0.0);
    ManagerAlertRemove();
}

TEST_F(Music, LowDangerEndsCombatFiveSecondsAfterTheLastBlow)
{
    Scene(20, {{500, 12, false}});
    EnterCombat();
    // The foe falls: the next estimate finds no danger, and the music holds
    // only while the last blow is less than 5 s old.
    AvCharDestroy(FIRST_FOE);
    EXPECT_NEAR(RunUntil(false, 10), 5.0, STEP + 1e-3);
    ManagerAlertRemove();
}

TEST_F(Music, OutpostsHaveNoDangerButTheTimersStillEndCombat)
{
    Scene(20, {{500, 12, false}});
    Map(MISSION_MAP_OUTPOST);
    ManagerAlertAdd();
    Blow();
    EXPECT_LT(RunUntil(true, 3), 0.0);
    EXPECT_EQ(AvMusicGetDanger(), 0.0f);

    // Combat from before the map turned: the low danger ends it after 5 s.
    Map(MISSION_MAP_GAME);
    Blow();
    ASSERT_GT(RunUntil(true, 2), 0.0);
    Map(MISSION_MAP_OUTPOST);
    EXPECT_NEAR(RunUntil(false, 10), 5.0, STEP + 1e-3);
    ManagerAlertRemove();
}

TEST_F(Music, CombatMusicAlreadyPlayingIsLeftAlone)
{
    Scene(20, {{500, 12, false}});
    FakeSoundGet().musicMode = AV_MUSIC_MODE_COMBAT;
    ManagerAlertAdd();
    Blow();
    Run(1.0f);
    FakeCalls().clear();
    AvMusicUpdate(STEP);
    ASSERT_TRUE(AvMusicIsInCombat());
    EXPECT_EQ(FakeCalls(), (std::vector<std::string>{Var(AV_MUSIC_VAR_IN_COMBAT, 1)}));
    ManagerAlertRemove();
}

TEST_F(Music, TheScriptsCalmEventEndsCombatOnlyAtLowDanger)
{
    Scene(20, {{500, 12, false}});
    EnterCombat();
    FakeCalls().clear();
    ASSERT_TRUE(FakeSoundInvokeCallback(AV_MUSIC_SCRIPT_EVENT_CALM));
    EXPECT_TRUE(AvMusicIsInCombat());
    EXPECT_TRUE(FakeCalls().empty());

    // No foe left, still within 5 s of the blow: the scripts may end it.
    AvCharDestroy(FIRST_FOE);
    Run(1.2f);
    ASSERT_TRUE(AvMusicIsInCombat());
    ASSERT_EQ(AvMusicGetDanger(), 0.0f);
    FakeCalls().clear();
    FakeSoundInvokeCallback(AV_MUSIC_SCRIPT_EVENT_CALM);
    EXPECT_FALSE(AvMusicIsInCombat());
    EXPECT_EQ(FakeCalls(), (std::vector<std::string>{MAP_MUSIC}));

    AvMusicShutdown();
    EXPECT_FALSE(FakeSoundInvokeCallback(AV_MUSIC_SCRIPT_EVENT_CALM));
    AvMusicInit();
    ManagerAlertRemove();
}

TEST_F(Music, ScriptedTracksComeFromTheMusicTable)
{
    const std::pair<u32, const char*> rows[] = {
        {0, "SndSetMusicState 4 0x00000001"},
        {21, "SndSetMusicState 4 0x00000016"},
        {22, "SndSetMusicState 0 0x00000000"},
    };
    for (const auto& [index, call] : rows) {
        FakeCalls().clear();
        AvMusicSetTrack(index);
        EXPECT_EQ(FakeCalls(), (std::vector<std::string>{call})) << index;
    }
    FakeCalls().clear();
    AvMusicSetTrack(23);
    AvMusicSetTrack(0xFFFF);
    EXPECT_TRUE(FakeCalls().empty());
}

TEST_F(Music, AFifthEventOfAKindPushesOutTheOldestAndAKeyIsKeptOnce)
{
    FakeSoundGet().musicMode = AV_MUSIC_MODE_TO_COMBAT;
    const float near[3] = {100, 0, 0};
    for (u32 key = 1; key <= 5; ++key)
        AvMusicAddEvent(key, near, key % 2 ? SOUND_KIND_2 : SOUND_KIND_2B);
    EXPECT_EQ(AvMusicGetEventCount(2), 4u);
    EXPECT_FALSE(AvMusicHasEvent(1));
    for (u32 key = 2; key <= 5; ++key)
        EXPECT_TRUE(AvMusicHasEvent(key)) << key;

    // The same key again moves to the kind it sounds now.
    AvMusicAddEvent(3, near, SOUND_KIND_0);
    EXPECT_EQ(AvMusicGetEventCount(2), 3u);
    EXPECT_EQ(AvMusicGetEventCount(0), 1u);
    AvMusicRemoveEvent(3);
    AvMusicRemoveEvent(3);
    EXPECT_EQ(AvMusicGetEventCount(0), 0u);
    EXPECT_FALSE(AvMusicHasEvent(3));

    // Only sounds of the table, near the eye, while the music changes over.
    const float edge[3] = {1800, 0, 0}, far[3] = {1800.5f, 0, 0};
    AvMusicAddEvent(10, far, SOUND_KIND_6);
    AvMusicAddEvent(11, near, 0x12345678);
    FakeSoundGet().musicMode = AV_MUSIC_MODE_COMBAT;
    AvMusicAddEvent(12, near, SOUND_KIND_6);
    FakeSoundGet().musicMode = AV_MUSIC_MODE_FROM_COMBAT;
    AvMusicAddEvent(13, edge, SOUND_KIND_6);
    EXPECT_FALSE(AvMusicHasEvent(10));
    EXPECT_FALSE(AvMusicHasEvent(11));
    EXPECT_FALSE(AvMusicHasEvent(12));
    EXPECT_TRUE(AvMusicHasEvent(13));
}

TEST_F(Music, EventsLastTwelveSecondsAndGoWhenTheMusicSettles)
{
    const float near[3] = {100, 0, 0};
    FakeSoundGet().musicMode = AV_MUSIC_MODE_TO_COMBAT;
    AvMusicAddEvent(1, near, SOUND_KIND_0);
    Run(6);
    AvMusicAddEvent(2, near, SOUND_KIND_0);
    Run(6.05f);
    EXPECT_FALSE(AvMusicHasEvent(1));
    EXPECT_TRUE(AvMusicHasEvent(2));

    // Settled music keeps kinds 0 and 1 alone, and its time does not count.
    FakeSoundGet().musicMode = AV_MUSIC_MODE_NORMAL;
    Run(20);
    EXPECT_TRUE(AvMusicHasEvent(2));
    FakeSoundGet().musicMode = AV_MUSIC_MODE_FROM_COMBAT;
    AvMusicAddEvent(3, near, SOUND_KIND_6);
    FakeSoundGet().musicMode = AV_MUSIC_MODE_NORMAL;
    AvMusicUpdate(STEP);
    EXPECT_FALSE(AvMusicHasEvent(2));
    EXPECT_FALSE(AvMusicHasEvent(3));
}

TEST_F(Music, APlayersDanceIsAnEventWhileItLasts)
{
    u32 dance = CHAR_ANIMATIONS;
    for (u32 a = 0; a < CHAR_ANIMATIONS && dance == CHAR_ANIMATIONS; ++a) {
        u32 set = 0, clear = 0;
        AvCharAnimFlags(CHAR_ANIMATIONS, a, &set, &clear);
        if (set & AV_ANIM_FLAG_DANCE)
            dance = a;
    }
    ASSERT_LT(dance, CHAR_ANIMATIONS);
    FakeSoundGet().musicMode = AV_MUSIC_MODE_TO_COMBAT;
    CAvChar* player = MakeAs(OWN, 100, PLAYER_CLASS, OWN_PLAYER, ALLEGIANCE_ALLY);
    CAvChar* npc = MakeAs(FIRST_FOE, 100, NPC_CLASS, 0, ALLEGIANCE_FOE);
    ASSERT_TRUE(player && npc);
    AvCharPlayAnimation(npc, {dance, SOUND_KIND_0, -1, AV_CHAR_DURATION_ENDLESS});
    EXPECT_FALSE(AvMusicHasEvent(FIRST_FOE));
    AvCharPlayAnimation(player, {dance, SOUND_KIND_0, -1, AV_CHAR_DURATION_ENDLESS});
    EXPECT_TRUE(AvMusicHasEvent(OWN));
    AvCharChooseAnimation(player, 0);
    EXPECT_FALSE(AvMusicHasEvent(OWN));
    AvCharPlayAnimation(player, {dance, SOUND_KIND_0, -1, AV_CHAR_DURATION_ENDLESS});
    AvCharDestroy(OWN);
    EXPECT_FALSE(AvMusicHasEvent(OWN));
}

}  // namespace
