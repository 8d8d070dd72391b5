// The in-game context: one record made once, cleared in place by a reset so
// that the deck words keep their address, with the observer, guild and
// tournament contexts beside it; and the small API of the in-game windows.
#include <gtest/gtest.h>

#include <string>

#include "Fakes/FakeDownload.h"
#include "Ov/Ui/Game/AutoTourn/GmAutoTourn.h"
#include "Ov/Ui/Game/Controls/GmContext.h"
#include "Ov/Ui/Game/Guild/GmGuild.h"
#include "Ov/Ui/Game/Observe/GmObserve.h"

namespace {

TEST(GmContext, AResetClearsTheRecordInPlaceAndTheNeighboursFollowItsLife) {
    // This has to come before the create, since the getter asserts on s_context while no record
    // exists. A death test runs its statement in a child process, so this process goes on
    // unchanged.
    EXPECT_DEATH(GmContextGet(), "s_context");
    GmContextDestroy();  // safe without a record
    GmContextCreate();
    EXPECT_TRUE(ObContextExists() && GuildContextExists() && AtnContextExists());
    EXPECT_DEATH(GmContextCreate(), "!s_context");
    GmContext* context = GmContextGet();
    // Held across the reset to show that the array is neither moved nor allocated again.
    u32* deck = &context->heroDeckState[3];
    *deck = 9;
    context->playerDeckState = 4;
    context->heroCommanders.Add({1, 2, 30});
    context->commanderHeroIds[6] = 30;
    context->mapZoom = 3.5f;
    context->battleTournament = 2;
    context->battleListA.Add(7);
    // One list grows and the other is emptied, so a reset that only cleared or only kept them
    // would fail the check below.
    context->battleListB.SetCount(0);
    context->partySearchTab = 2;

    GmContextReset();
    EXPECT_EQ(GmContextGet(), context);
    EXPECT_EQ(&context->heroDeckState[3], deck);
    EXPECT_EQ(*deck, 0u);
    EXPECT_EQ(context->playerDeckState, 0u);
    EXPECT_EQ(context->heroCommanders.Count(), 0u);
    // The count drops to zero but the reserved room stays, at least GM_CONTEXT_HEROES entries.
    EXPECT_GE(context->heroCommanders.Alloc(), GM_CONTEXT_HEROES);
    EXPECT_EQ(context->commanderHeroIds[6], 0u);
    EXPECT_EQ(context->mapZoom, 1.0f);
    EXPECT_EQ(context->battleTournament, GM_CONTEXT_TOURNAMENT_NONE);
    for (const TGrowArray<u16>* list : {&context->battleListA, &context->battleListB}) {
        ASSERT_EQ(list->Count(), 1u);
        EXPECT_EQ((*list)[0], 0);
    }
    EXPECT_EQ(context->partySearchTab, 0u);

    // Leaves no record behind, as a second create would assert.
    GmContextDestroy();
    EXPECT_FALSE(ObContextExists() || GuildContextExists() || AtnContextExists());
    EXPECT_DEATH(GmContextReset(), "s_context");
}

TEST(GmApi, TextsStayOnScreenByTheirLength) {
    EXPECT_EQ(GmApiGetTextDisplayTime(u""), 1.0f);
    // Forty characters give 4 seconds while none still give 1, so the time is not simply
    // proportional to the length.
    EXPECT_FLOAT_EQ(GmApiGetTextDisplayTime(std::u16string(40, u'a').c_str()), 4.0f);
    EXPECT_DEATH(GmApiGetTextDisplayTime(nullptr), "text");
}

TEST(GmApi, AnItemKindIsNamedByItsTypeAndFlags) {
    constexpr u32 ANY = 0x4000000, MARKED = 0x10000, UPGRADED = 0x100000;
    struct Case {
        u32 type;
        u32 flags;
        u32 text;
    };
    // ANY gives 39906 even for type 99. Elsewhere the pair decides: type 12 has no text with
    // MARKED alone, but 39659 with UPGRADED added.
    for (const Case& c : {Case{27, ANY, 39906}, Case{99, ANY, 39906}, Case{27, 0, GM_TEXT_NONE}, Case{0, 0, 8629},
                          Case{19, MARKED | UPGRADED, 53717}, Case{16, UPGRADED, 8629}, Case{2, MARKED, 8624},
                          Case{2, UPGRADED, 8636}, Case{36, UPGRADED, 39540}, Case{32, MARKED, 21694},
                          Case{12, MARKED, GM_TEXT_NONE}, Case{12, MARKED | UPGRADED, 39659},
                          Case{24, UPGRADED, 39661}, Case{22, 0, GM_TEXT_NONE}, Case{1, UPGRADED, GM_TEXT_NONE}}) {
        // The type is written before std::hex, which sticks to the stream, so it stays decimal.
        SCOPED_TRACE(testing::Message() << c.type << " 0x" << std::hex << c.flags);
        EXPECT_EQ(GmApiGetItemKindTextId(c.type, c.flags), c.text);
    }
}

TEST(GmApi, TheMobileHudIsOffUnlessTheAccountHasIt) {
    FakeDownloadGet() = {};
    EXPECT_EQ(GmApiIsMobileHudOff(), 1u);
    // The feature constant is a bit index, hence the shift.
    FakeDownloadGet().featureMask = 1u << CLIENT_FEATURE_MOBILE_HUD;
    EXPECT_EQ(GmApiIsMobileHudOff(), 0u);
    // The fake is shared by the whole process, so the feature must not leak into later tests.
    FakeDownloadGet() = {};
}

}  // namespace
