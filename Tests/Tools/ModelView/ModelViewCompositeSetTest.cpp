// Composites of the demo's composite set, made by the real composite module
// from an archive and drawn on llvmpipe, held against golden pictures
// (OV_WRITE_GOLDEN=1 writes them): a troll whose agent's look shifts its
// skin's hue, and players of two appearances in the knight's dyed armour
// and their capes; and where a player's head point stands.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <vector>

#include "Tests/Tools/ModelView/ModelViewCompositeSetFixture.h"

namespace {

constexpr u32 TROLL_CLASS = 0x20000007;
constexpr u32 TROLL_AGENT = 31;
constexpr u32 LOOK_SIZE_FULL = 0x64000000;
// The head, at which the sex previews and the dolls' head close-ups aim, and the face.
constexpr u32 LINK_HEAD = 36543;
constexpr u32 LINK_FACE = 0x9A20;

// The class's skin shifted by the agent's look: a marsh troll turned the
// blue-grey of a cave troll. The same class without a look keeps its green.
TEST_F(ModelViewCompositeSet, TrollSkinShiftedByItsLook) {
    std::array<u32, 8> words = {};
    words[CHAR_CLASS_WORD_MODEL_FILE] = ModelId("troll");
    words[CHAR_CLASS_WORD_LEVEL] = 12;
    FakeCharCliGet().classes[TROLL_CLASS] = words;
    FakeCharCliGet().agentClasses[TROLL_AGENT] = TROLL_CLASS;
    // Hue +40 steps, saturation -30%, lightness -10%.
    FakeCharCliGet().modelValues[TROLL_AGENT] = LOOK_SIZE_FULL | (u32)(u8)-10 << 16 | (u32)(u8)-30 << 8 | 40;
    ModelViewCompositeOrder order;
    order.monster = true;
    order.classId = TROLL_CLASS;
    order.agent = TROLL_AGENT;
    Expect("CompositeTrollShifted.ppm", Picture(order));
}

// Two knights: a bearded man of the first race in the kettle hat and red
// surcoat the items come in, and a woman of the second race with her
// surcoat, boots and hat dyed blue, seen from behind too. From behind, each
// in a cape: his in the red of his team, hers a guild's tabard (green, a
// gold band, a white emblem and a trim at the hem) drawn from the cape files.
TEST_F(ModelViewCompositeSet, KnightsInDyedArmour) {
    const std::vector<ModelViewCompositeItem> red = {{40, 0, 1}, {41, 0, 1}, {42, 0, 1}, {43, 0, 1}, {44, 0, 1}};
    const std::vector<ModelViewCompositeItem> blue = {{40, 2, 1}, {41, 0, 1}, {42, 0, 1}, {43, 2, 1}, {44, 2, 1}};
    const GuildCape guild = {{7 * 16 + 6, 6 * 16 + 10, 15 * 16 + 12, 3, 7, 1, 2}};
    constexpr u32 TEAM_RED = 2;
    struct Case {
        const char* golden;
        u32 appearance;
        std::vector<ModelViewCompositeItem> items;
        Vec3 forward;
        u32 teamColor;
        const GuildCape* tabard;
    } cases[] = {
        {"CompositeKnightRed.ppm", Appearance(0, 0, 3, 1, 0, 3, 2), red, {0, 1, 0}, 0, nullptr},
        {"CompositeKnightBlue.ppm", Appearance(1, 1, 3, 0, 1, 5, 4), blue, {0, 1, 0}, 0, nullptr},
        {"CompositeKnightBlueBack.ppm", Appearance(1, 1, 3, 0, 1, 5, 4), blue, {0, -1, 0}, 0, nullptr},
        {"CompositeKnightRedTeamCape.ppm", Appearance(0, 0, 3, 1, 0, 3, 2), red, {0, -1, 0}, TEAM_RED, nullptr},
        {"CompositeKnightBlueGuildCape.ppm", Appearance(1, 1, 3, 0, 1, 5, 4), blue, {0, -1, 0}, 0, &guild},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        ModelViewCompositeOrder order;
        order.appearance = c.appearance;
        order.items = c.items;
        Expect(c.golden, Picture(order, c.forward, c.teamColor, c.tabard));
    }
}

// The hair colour dyes the hair, and only the hair: a man's and a woman's
// of the first race in two of the colours their profession offers differ on
// the head and nowhere from the chest down.
TEST_F(ModelViewCompositeSet, TheHairColourDyesTheHair) {
    constexpr u32 PROFESSION = 3, AUBURN = 0, CHESTNUT = 2, CHEST = 90;
    for (u32 sex : {0u, 1u}) {
        SCOPED_TRACE(testing::Message() << "sex " << sex);
        ModelViewCompositeOrder order;
        order.appearance = Appearance(0, sex, PROFESSION, 0, 0, AUBURN, 2);
        const std::vector<std::uint8_t> auburn = Picture(order);
        order.appearance = Appearance(0, sex, PROFESSION, 0, 0, CHESTNUT, 2);
        const std::vector<std::uint8_t> chestnut = Picture(order);
        ASSERT_EQ(auburn.size(), chestnut.size());
        u32 changed = 0, below = 0;
        for (u32 i = 0; i < auburn.size() / 3; ++i) {
            u32 apart = 0;
            for (u32 c = 0; c < 3; ++c)
                apart += (u32)std::abs((int)auburn[3 * i + c] - (int)chestnut[3 * i + c]);
            if (apart <= 3 * MODEL_VIEW_TEST_TOLERANCE)
                continue;
            ++changed;
            below += i / MODEL_VIEW_TEST_WIDTH >= CHEST;
        }
        EXPECT_GT(changed, 100u) << "the hair";
        EXPECT_EQ(below, 0u) << "the body";
    }
}

// The guilds' cape views and the far players draw tabards at half size: the
// cape files, plain ARGB here, lose their largest level and still find their
// way into the emblem's format for every step (shape, pattern, finish, emblem).
TEST_F(ModelViewCompositeSet, TabardAtHalfSizeDrawsFromPlainCapeFiles) {
    const GuildCape guild = {{7 * 16 + 6, 6 * 16 + 10, 15 * 16 + 12, 3, 7, 1, 2}};
    HModel model = nullptr;
    m_composite = ModelViewCompositeMake({}, &model);
    HandleCloseSafe(model);
    for (u32 resolution : {COMPOSITE_RESOLUTION_FULL, COMPOSITE_RESOLUTION_HALF}) {
        HGrTexture texture = CompositeCreateTabardTexture(resolution);
        ASSERT_TRUE(texture);
        CompositeDrawTabard(texture, resolution, 0, &guild);
        GrTextureLimitModifications(0);
        for (u32 frame = 0; frame < MODEL_VIEW_CAPE_FRAMES; ++frame)
            GrDeviceEndFrame(nullptr);
        GrTextureLimitModifications(1);
        HandleClose(texture);
    }
}

// The head point stands on the head itself, below the face and no lower
// than the chin, for men and women, the shortest and the tallest: a point
// over the head leaves the previews aimed there looking at the sky.
TEST_F(ModelViewCompositeSet, HeadPointStandsOnTheHead) {
    for (u32 sex : {0u, 1u})
        for (i32 height : {-8, 7}) {
            SCOPED_TRACE(testing::Message() << "sex " << sex << " height " << height);
            ModelViewCompositeOrder order;
            order.appearance = Appearance(0, sex, 3, 0, 0, 1, 1) | CharCliAppearancePack(CHAR_APPEARANCE_HEIGHT, height);
            HModel model = nullptr;
            HandleCloseSafe(m_composite);
            m_composite = ModelViewCompositeMake(order, &model);
            ASSERT_TRUE(m_composite && model);
            TGrowArray<HGrModel> drawn;
            ModelUpdate(model, 0, &drawn, 0);
            GrBound bound;
            ModelGetBound(model, &bound);
            TGrowArray<Vec3> head, face;
            ModelGetLinkPoints(model, LINK_HEAD, &head, nullptr);
            ModelGetLinkPoints(model, LINK_FACE, &face, nullptr);
            HandleClose(model);
            ASSERT_EQ(head.Count(), 1u);
            ASSERT_EQ(face.Count(), 1u);
            // Altitudes above the feet; z grows downward.
            const float top = -(bound.m_center.z - bound.m_boxExtent.z), tall = 2 * bound.m_boxExtent.z;
            const float headAt = -head[0].z, faceAt = -face[0].z;
            EXPECT_LE(headAt, faceAt);
            EXPECT_GE(headAt, faceAt - 0.1f * tall);
            EXPECT_LT(headAt, top - 0.1f * tall);
        }
}

}  // namespace
