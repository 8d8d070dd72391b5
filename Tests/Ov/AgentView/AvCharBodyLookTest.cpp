// How a character view looks apart from its animation: display colours by
// map, team and state, filters, picking, fade and the health bar's quads.
#include "AvCharFixture.h"
#include "AvMapCache.h"

#include "Fakes/FakeConstTables.h"
#include "Fakes/FakeGrScene.h"
#include "Fakes/FakeGuildCli.h"

namespace {

using namespace av_char_test;

constexpr u32 GAME_MAP = 300;
constexpr u32 CHAR_KIND = AV_TYPE_CHAR;
constexpr u32 MAP_FLAG_TEAM_COLORS = 0x40000;

class CharLook : public CharViews {
protected:
    void TearDown() override
    {
        CharViews::TearDown();
        FakeConstMaps().clear();
        FakeGuildCliGet() = {};
    }
    // The views read the map's kind and flags when they start on it.
    static void EnterMap(u32 kind, u32 flags)
    {
        FakeMissionCliGet().map = GAME_MAP;
        FakeMissionCliGet().mapKind = kind;
        MissionClientData data = {};
        data.words[4] = flags;
        FakeConstMaps()[GAME_MAP] = data;
        AvMapInitialize();
    }
};

TEST_F(CharLook, DisplayColoursFollowMapTeamAndState)
{
    FakeCharCliGet().relations = {{5, 3}, {6, 6}, {7, 1}};
    CAvChar* enemy = Make(5);
    CAvChar* neutral = Make(6, 300);
    CAvChar* friendly = Make(7, 500);
    ASSERT_TRUE(enemy && neutral && friendly);
    FakeMissionCliGet().playerId = 40;
    CAvChar* own = Make(8, 700, 100, PLAYER_CLASS, 40);
    CAvChar* other = Make(9, 900, 100, PLAYER_CLASS, 41);
    CAvChar* veteran = Make(10, 1100, 100, PLAYER_CLASS, 42);
    ASSERT_TRUE(own && other && veteran);
    FakeCharCliGet().playerData[41] = {0, 1};
    FakeCharCliGet().playerData[42] = {0, 2};

    // An outpost: players by whose they are, the rest by allegiance.
    EnterMap(MISSION_MAP_OUTPOST, 0);
    EXPECT_EQ(AvCharGetColor(enemy, 0), 0xFFFF0000u);
    EXPECT_EQ(AvCharGetColor(neutral, 0), 0xFFA0FF00u);
    EXPECT_EQ(AvCharGetColor(friendly, 0), 0xFF00FF00u);
    EXPECT_EQ(AvCharGetColor(own, 0), 0xFF40FF40u);
    EXPECT_EQ(AvCharGetColor(other, 0), 0xFF9BBEFFu);
    EXPECT_EQ(AvCharGetColor(veteran, 0), 0xFF6060FFu);
    enemy->m_charFlags |= AV_CHAR_FLAG_SHOWN_DEAD;
    EXPECT_EQ(AvCharGetColor(enemy, 0), 0xFFA0A0A0u);

    // A game map with team colours: a team colour wins, at three quarters
    // when dead; with two teams a living enemy without one is grey.
    EnterMap(MISSION_MAP_GAME, MAP_FLAG_TEAM_COLORS);
    enemy->m_data->teamColor = 1;
    u32 red = 0, pale = 0;
    ConstColorGetTeamColor(&red, 1);
    ConstColorGetTeamColorLight(&pale, 1);
    const u32 dim = (red & 0xFF000000) | ((red >> 16 & 0xFF) * 3 / 4) << 16 | ((red >> 8 & 0xFF) * 3 / 4) << 8 |
                    (red & 0xFF) * 3 / 4;
    EXPECT_EQ(AvCharGetColor(enemy, 0), dim);
    enemy->m_charFlags &= ~AV_CHAR_FLAG_SHOWN_DEAD;
    EXPECT_EQ(AvCharGetColor(enemy, 0), red);
    EXPECT_EQ(AvCharGetColor(enemy, 1), pale);
    enemy->m_data->teamColor = 0;
    EXPECT_EQ(AvCharGetColor(enemy, 0), 0xFFFF0000u);
    FakeMissionCliGet().teamCount = 2;
    EXPECT_EQ(AvCharGetColor(enemy, 0), 0xFFA0A0A0u);
    EXPECT_EQ(AvCharGetColor(other, 0), 0xFFA0A0A0u);  // players follow the rules of the rest off outposts

    AvSelectStyle style = {};
    enemy->GetSelectStyle(1, &style);
    EXPECT_EQ(style.color, 0xC0A0A0A0u);
    EXPECT_EQ(style.art, 0u);
    friendly->GetSelectStyle(0, &style);
    EXPECT_EQ(style.color, 0x6000FF00u);
    EXPECT_EQ(style.art, 1u);
}

TEST_F(CharLook, FilterOfTheCharacterKindMatchesEveryLivingCharacter)
{
    constexpr u32 HIDDEN_CLASS = 0x20000009, DEAD_PICK_CLASS = 0x2000000A;
    FakeCharCliGet().classes[HIDDEN_CLASS] = {1000, 0, 0, 0, 0x10000, 0, 1, 0};
    FakeCharCliGet().classes[DEAD_PICK_CLASS] = {1000, 0, 0, 0, 0x8, 0, 1, 0};
    std::vector<CAvChar*> views;
    for (u32 allegiance = 1; allegiance <= 6; ++allegiance) {
        FakeCharCliGet().relations[10 + allegiance] = allegiance;
        views.push_back(Make(10 + allegiance, 100.0f * allegiance));
    }
    views.push_back(Make(20, 900, 100, PLAYER_CLASS, 41));
    float score = 1.0f;
    for (CAvChar* view : views) {
        ASSERT_TRUE(view);
        EXPECT_EQ(view->MatchFilter(AV_TYPE_CHAR, &score), 1u) << view->m_agent;
        EXPECT_EQ(score, 0.0f);
    }
    CAvChar* hidden = Make(30, 1200, 100, HIDDEN_CLASS);
    ASSERT_TRUE(hidden);
    EXPECT_EQ(hidden->MatchFilter(AV_TYPE_CHAR, &score), 0u);

    // Masks that leave some out.
    CAvChar* enemy = views[2];
    struct Case {
        u32 mask;
        u32 match;
        float score;
    };
    const Case living[] = {
        {AV_FILTER_ALLEGIANCE_1, 0, 0},
        {CHAR_KIND | (AV_FILTER_NO_LIVING_1 << 2), 0, 0},
        {CHAR_KIND | (AV_FILTER_NO_LIVING_1 << 1), 1, 0},
        {CHAR_KIND | AV_FILTER_PENALTY_DEAD, 1, 0},
    };
    for (const Case& c : living) {
        EXPECT_EQ(enemy->MatchFilter(c.mask, &score), c.match) << std::hex << c.mask;
        EXPECT_EQ(score, c.score) << std::hex << c.mask;
    }
    EXPECT_EQ(views[5]->MatchFilter(CHAR_KIND | AV_FILTER_PENALTY_ALLEGIANCE_6, &score), 1u);
    EXPECT_EQ(score, 1.0f);
    views[0]->m_charFlags |= AV_CHAR_FLAG_FOLLOWED;
    EXPECT_EQ(views[0]->MatchFilter(CHAR_KIND | AV_FILTER_NO_FOLLOWED, &score), 0u);
    // Players answer the player bit whatever their allegiance bit.
    EXPECT_EQ(views[6]->MatchFilter(AV_FILTER_PLAYER, &score), 1u);

    // The dead only for classes picked when dead.
    enemy->m_charFlags |= AV_CHAR_FLAG_SHOWN_DEAD;
    EXPECT_EQ(enemy->MatchFilter(AV_TYPE_CHAR, &score), 0u);
    CAvChar* corpse = Make(31, 1300, 100, DEAD_PICK_CLASS);
    ASSERT_TRUE(corpse);
    corpse->m_charFlags |= AV_CHAR_FLAG_SHOWN_DEAD;
    const u32 allegianceBit = AV_FILTER_NO_DEAD_1 << (corpse->m_allegiance - 1);
    const Case dead[] = {
        {AV_TYPE_CHAR, 1, 0},
        {CHAR_KIND | AV_FILTER_PENALTY_DEAD, 1, 1},
        {CHAR_KIND | allegianceBit, 0, 0},
        {CHAR_KIND | (AV_FILTER_NO_LIVING_1 << (corpse->m_allegiance - 1)), 1, 0},
    };
    for (const Case& c : dead) {
        EXPECT_EQ(corpse->MatchFilter(c.mask, &score), c.match) << std::hex << c.mask;
        EXPECT_EQ(score, c.score) << std::hex << c.mask;
    }
    corpse->m_dataVisible.status |= CHAR_STATUS_MODEL_EFFECT;
    EXPECT_EQ(corpse->MatchFilter(CHAR_KIND | AV_FILTER_NO_DEAD_STATUS_4, &score), 0u);
}

TEST_F(CharLook, ThePickCylinderCoversTheBodyAndLiesDownWhenDead)
{
    CAvChar* view = Make(5, 100, 100);
    ASSERT_TRUE(view);
    const float h = view->Height();
    ASSERT_GT(h, 0.0f);
    const float across[3] = {0, 1, 0};
    auto hits = [&](float z) {
        const float origin[3] = {100, 0, view->m_position.z + z};
        float distance = 10000.0f;
        return view->HitTestRay(origin, across, &distance);
    };
    EXPECT_TRUE(hits(-0.5f * h));
    EXPECT_FALSE(hits(-0.1f * h));  // the feet
    EXPECT_FALSE(hits(-0.9f * h));  // over the head
    view->m_charFlags |= AV_CHAR_FLAG_SHOWN_DEAD;
    EXPECT_TRUE(hits(-0.1f * h));
    EXPECT_FALSE(hits(-0.5f * h));
    view->m_alpha = 0;
    EXPECT_FALSE(hits(-0.1f * h));
}

TEST_F(CharLook, AFadeSetsTheOpacityAtOnceOrOverItsTime)
{
    CAvChar* view = Make(5);
    ASSERT_TRUE(view);
    AvCharSetFade(view, 0.5f, 0);
    EXPECT_EQ(view->m_fadeAlpha, 0.5f);
    EXPECT_EQ(view->m_opacity, 127u);
    EXPECT_TRUE(view->m_flags & AV_STATE_KEEP_OPACITY);
    AvCharSetFade(view, 1.0f, 500);
    EXPECT_FLOAT_EQ(view->m_fadeRate, 1.0f);
    Run(0.6f);
    EXPECT_EQ(view->m_fadeAlpha, 1.0f);
    EXPECT_EQ(view->m_opacity, 255u);
    EXPECT_FALSE(view->m_flags & AV_STATE_KEEP_OPACITY);
}

// The quads in bar units: start and width of each along the bar.
void Span(const AvHealthBarVertex* quad, float* start, float* width)
{
    *start = (quad[0].y + 13.5f) / 27.0f;
    *width = (quad[2].y - quad[0].y) / 27.0f;
}

TEST_F(CharLook, HealthBarQuadsSplitTheFraction)
{
    AvHealthBarVertex v[AV_HEALTH_BAR_VERTICES];
    struct Case {
        float fraction, cap;
    };
    // Below two caps' width the caps take half the fraction each and the body none.
    for (const Case& c : {Case{0.02f, 0.01f}, Case{0.5f, 1.0f / 63}, Case{1.0f, 1.0f / 63}, Case{0.0f, 0.0f}}) {
        AvCharHealthBarGeometry(c.fraction, 0, v);
        float start, width;
        Span(v + 0, &start, &width);
        EXPECT_NEAR(start, 0.0f, 1e-5f);
        EXPECT_NEAR(width, c.cap, 1e-5f) << c.fraction;
        Span(v + 4, &start, &width);
        EXPECT_NEAR(start, c.cap, 1e-5f) << c.fraction;
        EXPECT_NEAR(width, c.fraction - 2 * c.cap, 1e-5f) << c.fraction;
        Span(v + 8, &start, &width);
        EXPECT_NEAR(start, c.fraction - c.cap, 1e-5f) << c.fraction;
        Span(v + 12, &start, &width);
        EXPECT_NEAR(start, c.fraction, 1e-5f) << c.fraction;
        EXPECT_NEAR(width, 1.0f - c.fraction, 1e-5f) << c.fraction;
    }
    // Texture rows: fill row 2, empty row 3; the frame's row 1 when highlighted.
    AvCharHealthBarGeometry(0.5f, 1, v);
    EXPECT_FLOAT_EQ(v[4].v0, (2 * 32 + 2) / 128.0f);
    EXPECT_FLOAT_EQ(v[12].v0, (3 * 32 + 2) / 128.0f);
    EXPECT_FLOAT_EQ(v[12].v1, (1 * 32 + 2) / 128.0f);
    EXPECT_FLOAT_EQ(v[13].v1 - v[12].v1, 0.21875f);
    EXPECT_FLOAT_EQ(v[8].u0, ((1 - 1.0f / 63) * 252 + 2) / 256);  // the right cap's fill from the right end
    EXPECT_FLOAT_EQ(v[12].u1, (0.5f * 252 + 2) / 256);
    EXPECT_FLOAT_EQ(v[14].u1 - v[12].u1, 0.5f * 252 / 256);
    EXPECT_FLOAT_EQ(v[0].z, 1.5f);
    EXPECT_FLOAT_EQ(v[1].z, -1.5f);
}

TEST_F(CharLook, TheBarIsDrawnForTheDamagedOrHighlightedAndThePointerOverTheTarget)
{
    EnterMap(MISSION_MAP_GAME, 0);
    float eye[3] = {100, -500, -300}, target[3] = {100, 100, 0};
    AvSetCamera(eye, target);
    CAvChar* view = Make(5, 100, 100);
    ASSERT_TRUE(view);
    auto collect = [&]() {
        TGrowArray<HGrModel> models;
        view->CollectModels(0, FRAME, &models);
        const u32 count = models.Count();
        return count;
    };
    const FakeGrDynaset* quads = FakeGrDynasetOf(view->m_healthBar.quads);
    ASSERT_TRUE(quads);
    const std::vector<u8> full = quads->vertices;
    EXPECT_EQ(collect(), 1u);  // the body only: full health

    // Health drops: the bar follows and is drawn.
    view->m_data->stats[0].value = view->m_dataVisible.stats[0].value = 0.4f;
    Frame();
    EXPECT_NE(quads->vertices, full);
    EXPECT_FLOAT_EQ(view->m_healthBar.fraction, 0.4f);
    EXPECT_EQ(collect(), 2u);
    // Small moves leave the quads alone.
    view->m_data->stats[0].value = view->m_dataVisible.stats[0].value = 0.403f;
    Frame();
    EXPECT_FLOAT_EQ(view->m_healthBar.fraction, 0.4f);

    // The target gets the pointer too, unless a gamepad plays.
    AvViewSetTargetRing(view, 1);
    EXPECT_EQ(collect(), 3u);
    EXPECT_EQ(view->m_healthBar.highlighted, 1u);

    // The own character never shows its bar.
    view->m_charFlags |= AV_CHAR_FLAG_OWN_PLAYER;
    EXPECT_EQ(collect(), 1u);
}

}  // namespace

namespace {

TEST_F(CharLook, TheOverheadNameCarriesTheGuildTagOrTheDeathMark)
{
    FakeCharCliGet().agentNames = {{5, u"\x100name5"}, {6, u"\x100name6"}, {7, u"\x100name7"}};
    FakeGuildCliGet().tags[9] = u"TAG";
    FakeGuildCliGet().playerGuild = 9;
    FakeMissionCliGet().playerId = 40;
    CAvChar* npc = Make(5);
    CAvChar* player = Make(6, 300, 100, PLAYER_CLASS, 41);
    CAvChar* own = Make(7, 500, 100, PLAYER_CLASS, 40);
    ASSERT_TRUE(npc && player && own);
    player->m_data->guildId = 9;
    own->m_data->guildId = 9;
    auto name = [](CAvChar* view) {
        CodedString text = AvCharGetDisplayName(view);
        return text ? std::u16string(text) : std::u16string(u"null");
    };
    auto starts = [](const std::u16string& text, u32 id) {
        const std::string digits = std::to_string(id);
        return text.rfind(u"\x100" + std::u16string(digits.begin(), digits.end()), 0) == 0;
    };
    EnterMap(MISSION_MAP_GAME, 0);
    EXPECT_EQ(name(npc), u"\x100name5");
    EXPECT_TRUE(starts(name(player), 2067)) << FakeNarrow(name(player).c_str());
    EXPECT_NE(name(player).find(u"TAG"), std::u16string::npos);
    // In an outpost the own guild reads differently.
    EnterMap(MISSION_MAP_OUTPOST, 0);
    EXPECT_TRUE(starts(name(player), 2068));
    // A substitute name of the own character shows no tag.
    FakeCharCliGet().playerNameOverride = u"Someone";
    EXPECT_EQ(name(own), u"\x100name7");
    // A guild without a tag, and a dead NPC.
    player->m_data->guildId = 10;
    EXPECT_EQ(name(player), u"\x100name6");
    npc->m_charFlags |= AV_CHAR_FLAG_SHOWN_DEAD;
    EXPECT_TRUE(starts(name(npc), 2027));

    // The overhead texts take the name in the pale colour.
    AvViewLabel label = {}, second = {u"x", 1, 1, 1, 1};
    player->GetTextInfo(&label, &second);
    ASSERT_TRUE(label.text);
    EXPECT_EQ(std::u16string(label.text), u"\x100name6");
    EXPECT_EQ(label.color, AvCharGetColor(player, 1));
    EXPECT_EQ(label.colorNear, (label.color & 0x00FFFFFFu) | 0xC0000000u);
    EXPECT_FALSE(second.text);
}

}  // namespace
