// The creation context on a stepped clock: the pacing of profession and
// colour requests (one outstanding at a time, professions after 50 ms,
// colours 500 ms after the last change), the profession a chapter asks for,
// the mode options, Create's availability, and appearance choices against
// the constant tables.
#include <gtest/gtest.h>

#include "CrTestFixture.h"
#include "Ov/Char/Char.h"
#include "Ov/Const/Const.h"

namespace crcontext {

using crtest::Heard;
using crtest::Requests;

// An item id the fixture ties to the equip slot below, so that OnItemEquipped(HEAD_ITEM) counts as
// an answer for creation slot 0.
constexpr u32 HEAD_ITEM = 500;
constexpr u32 HEAD_EQUIP_SLOT = 4;

// The profession request and the colours of the seven mapped creation slots.
std::vector<std::string> ProfessionRequest(u32 chapter, u32 profession, const CrContext& context) {
    // One profession line comes first, then seven colour lines in creation slot order. The colours
    // are read from the context when this is called, so call it while they still are what was
    // sent.
    std::vector<std::string> lines = {"char profession " + std::to_string(chapter) + " " + std::to_string(profession)};
    for (u32 slot = 0; slot < 7; ++slot)
        lines.push_back("item slot colour " + std::to_string(CrCreationSlotToEquipSlot(slot)) + " " +
                        std::to_string(context.GetSlotColor(slot)));
    return lines;
}

// Holds the context by raw pointer because one test deletes and remakes it under another clock.
// TearDown deletes whichever is current.
class CrContextTest : public crtest::CrTest {
protected:
    void SetUp() override {
        CrTest::SetUp();
        context = new CrContext(0);
        context->Start(false);
        // The starting colour is not fixed, so it is remembered and tests derive a different one
        // from it.
        color = context->GetSlotColor(0);
        FakeItemCliEquipSlots()[HEAD_ITEM] = HEAD_EQUIP_SLOT;
        // Start may already have broadcast. Clearing here lets tests count messages from zero.
        Heard().clear();
    }
    void TearDown() override {
        delete context;
        CrTest::TearDown();
    }
    // The server confirms a profession for the creation agent.
    void Confirm(u32 profession) {
        // The log is cleared after the confirmation, so later checks see only requests sent from
        // then on.
        context->OnProfessionChanged(profession);
        FakeCalls().clear();
    }
    CrContext* context = nullptr;
    u32 color = 0;
};

TEST_F(CrContextTest, StartsAtTheChapterStepWithOneDyeColourEverywhere) {
    EXPECT_EQ(context->GetState(), (u32)CR_STATE_CHAPTER);
    EXPECT_EQ(context->GetProfession(), 1u);
    // Chapter 0 means that none has been chosen yet.
    EXPECT_EQ(context->GetChapter(), 0u);
    EXPECT_FALSE(context->IsPvp());
    EXPECT_GE(color, 2u);
    EXPECT_LE(color, 9u);
    for (u32 slot = 0; slot < EQUIPMENT_SLOTS; ++slot)
        EXPECT_EQ(context->GetSlotColor(slot), color);
    EXPECT_EQ(PrefGetFlag(13), 1u);
    EXPECT_EQ(PrefGetFlag(14), 0u);
    EXPECT_TRUE(Requests().empty());
}

TEST_F(CrContextTest, TwoColourChangesWithin500MsSendOneRequest500MsAfterTheLast) {
    // Picks a colour that surely differs from the current one: 9 becomes 2, anything else becomes
    // 9. Setting the same colour would not be a change.
    const u32 other = color == 9 ? 2 : 9;
    context->SetSlotColor(0, other);  // the first goes at once
    EXPECT_EQ(Requests(), std::vector<std::string>{"item slot colour 4 " + std::to_string(other)});
    // This answers the first request. Without it the later changes would be held back by the
    // outstanding request and not by the 500 ms wait under test.
    context->OnItemEquipped(HEAD_ITEM);
    EXPECT_EQ(context->GetEquippedItem(0), HEAD_ITEM);
    FakeCalls().clear();

    Step(100);
    context->SetSlotColor(0, 3);
    Step(200);
    context->SetSlotColor(0, 4);
    EXPECT_TRUE(context->IsSlotBusy(0));
    // Pumps at each of the 499 ms after the last change and expects silence. The next millisecond
    // makes 500, and then one request goes out with colour 4; colour 3 is never sent.
    for (u32 ms = 0; ms < 499; ++ms) {
        Step(1);
        context->Pump();
    }
    EXPECT_TRUE(Requests().empty());
    Step(1);
    context->Pump();
    EXPECT_EQ(Requests(), std::vector<std::string>{"item slot colour 4 4"});
    Step(1000);
    context->Pump();
    EXPECT_EQ(Requests().size(), 1u);  // outstanding: nothing more
}

TEST_F(CrContextTest, TheFirstColourGoesAtOnceJustAfterTheClockWraps) {
    const u32 offset = ExeTimeTestSetOffset(0);
    // Puts the clock at about 100 ms, as just after a wrap. A context that took time 0 for its
    // last request would find less than 500 ms gone and wait.
    ExeTimeTestSetOffset(100 - ExeTimeGetMs());
    // The context must be remade after the clock was moved, so that any time it notes at its start
    // comes from the new clock.
    delete context;
    context = new CrContext(0);
    context->Start(false);
    FakeCalls().clear();
    const u32 other = context->GetSlotColor(0) == 9 ? 2 : 9;
    context->SetSlotColor(0, other);
    EXPECT_EQ(Requests(), std::vector<std::string>{"item slot colour 4 " + std::to_string(other)});
    // The clock offset is shared with other tests, so the earlier value is put back.
    ExeTimeTestSetOffset(offset);
}

TEST_F(CrContextTest, AProfessionRequestWaits50MsAfterTheLast) {
    context->SetChapter(2);
    EXPECT_EQ(Requests(), ProfessionRequest(2, 1, *context));
    Confirm(1);

    Step(10);
    // The wait counts from this request, made 10 ms after the first one. At 59 ms nothing has gone
    // out, although more than 50 ms have passed since the first, and at 60 ms it does.
    context->RequestProfession(7);
    context->Pump();
    EXPECT_TRUE(Requests().empty());
    Step(49);
    context->Pump();
    EXPECT_TRUE(Requests().empty());
    Step(1);
    context->Pump();
    EXPECT_EQ(Requests(), ProfessionRequest(2, 7, *context));
}

TEST_F(CrContextTest, NeverTwoRequestsOutstanding) {
    context->SetChapter(1);
    ASSERT_TRUE(context->IsRequestPending());
    FakeCalls().clear();
    Step(1000);
    context->RequestProfession(3);
    context->SetSlotColor(1, color == 9 ? 2 : 9);
    // Ten steps of 100 ms outlast both the 50 ms and the 500 ms wait, so only the unanswered
    // request can be holding these two back.
    for (u32 i = 0; i < 10; ++i) {
        Step(100);
        context->Pump();
    }
    EXPECT_TRUE(Requests().empty());

    Confirm(1);
    context->Pump();  // the profession first, then nothing until it is answered
    EXPECT_EQ(Requests(), ProfessionRequest(1, 3, *context));
    FakeCalls().clear();
    Step(1000);
    context->Pump();
    EXPECT_TRUE(Requests().empty());
    Confirm(3);
    context->Pump();
    // The colour of creation slot 1, worn in equip slot 2, still gets its own request once the
    // profession is answered, although the profession request carried the slot colours too.
    EXPECT_EQ(Requests(), std::vector<std::string>{"item slot colour 2 " + std::to_string(context->GetSlotColor(1))});
}

TEST_F(CrContextTest, AChapterKeepsItsOwnProfessionElseAsksForProfessionOne) {
    const struct {
        u32 confirmed;
        u32 chapter;
        u32 asked;
    } cases[] = {
        {7, 2, 7},   // introduced by chapter 2 itself
        {9, 3, 9},
        {7, 3, 1},   // introduced by another chapter
        {10, 2, 1},
        {3, 2, 1},   // offered in every chapter: the card the page selects
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.confirmed << " chapter " << c.chapter);
        // Puts the profession in a chapter that offers it before confirming it. Chapter 0 from the
        // table means offered everywhere, and chapter 1 serves for that. In the first case the
        // same chapter is then set twice, and the second call must still ask.
        context->SetChapter(ConstCharGetProfessionChapter(c.confirmed) ? ConstCharGetProfessionChapter(c.confirmed) : 1);
        Confirm(c.confirmed);
        Step(100);
        context->SetChapter(c.chapter);
        ASSERT_FALSE(Requests().empty());
        EXPECT_EQ(Requests()[0], "char profession " + std::to_string(c.chapter) + " " + std::to_string(c.asked));
        // Races count from 0, so chapter 2 is race 1, and the packed appearance must agree with
        // GetRace().
        EXPECT_EQ(context->GetRace(), c.chapter - 1);
        EXPECT_EQ((u32)CharCliAppearanceUnpack(CHAR_APPEARANCE_RACE, context->GetAppearance()), c.chapter - 1);
        // Answers the request and lets time pass, so the next case starts with nothing
        // outstanding.
        Confirm(c.asked);
        Step(100);
    }
}

TEST_F(CrContextTest, APvpStartClearsTheModeOptionsAndAnotherChapterClearsOption2) {
    context->SetFlags(CR_FLAG_MODES | CR_FLAG_SHOW_HEADGEAR);
    context->Start(true);
    EXPECT_TRUE(context->IsPvp());
    EXPECT_EQ(context->TestFlags(CR_FLAG_MODES), 0u);
    EXPECT_EQ(context->TestFlags(CR_FLAG_SHOW_HEADGEAR), (u32)CR_FLAG_SHOW_HEADGEAR);
    EXPECT_EQ(PrefGetFlag(14), 1u);
    context->SetChapter(2);  // a PvP character's profession goes with chapter 0
    EXPECT_EQ(Requests()[0], "char profession 0 1");

    CrContext pve(0);
    pve.Start(false);
    pve.SetFlags(CR_FLAG_MODES);
    pve.SetChapter(1);
    EXPECT_EQ(pve.TestFlags(CR_FLAG_MODES), (u32)CR_FLAG_MODES);
    // Answers the request that SetChapter(1) sent, so that chapter 3 is set with nothing
    // outstanding.
    pve.OnProfessionChanged(1);
    pve.SetChapter(3);
    EXPECT_EQ(pve.TestFlags(CR_FLAG_MODES), (u32)(CR_FLAG_MODE_0 | CR_FLAG_MODE_1));
}

TEST_F(CrContextTest, CreateWaitsForAValidNameAndNoOutstandingRequest) {
    EXPECT_FALSE(context->CanCreate());
    context->SetNameValid(true);
    EXPECT_TRUE(context->CanCreate());
    // Counts broadcasts: one when Create becomes available, and a second when the chapter's
    // request takes it away again.
    EXPECT_EQ(Heard()[CR_MSG_CAN_CREATE], 1u);

    context->SetChapter(1);  // a profession request goes out
    EXPECT_FALSE(context->CanCreate());
    EXPECT_EQ(Heard()[CR_MSG_CAN_CREATE], 2u);
    context->RequestProfession(2);  // waits behind it
    Confirm(1);
    EXPECT_FALSE(context->CanCreate());  // the waiting profession
    Step(50);
    context->Pump();
    Confirm(2);
    EXPECT_TRUE(context->CanCreate());

    context->SetSlotColor(0, color == 9 ? 2 : 9);  // outstanding
    EXPECT_FALSE(context->CanCreate());
    context->SetNameValid(false);
    Step(500);
    context->Pump();
    // With the request answered, the invalid name alone keeps Create unavailable, which the next
    // check shows by making the name valid.
    context->OnItemRemoved(0);
    EXPECT_FALSE(context->CanCreate());
    context->SetNameValid(true);
    EXPECT_TRUE(context->CanCreate());
    // A slot no equip slot wears keeps its colour and asks the server nothing.
    FakeCalls().clear();
    Step(1000);
    // Only creation slots 0 to 6 map to an equip slot, so the new colour of slot 7 is kept locally
    // and cannot hold up Create.
    context->SetSlotColor(7, color == 9 ? 2 : 9);
    EXPECT_TRUE(Requests().empty());
    EXPECT_TRUE(context->CanCreate());
    EXPECT_EQ(context->GetSlotColor(7), color == 9 ? 2u : 9u);
}

TEST_F(CrContextTest, StepsAndSexBroadcastOnlyChanges) {
    context->SetState(CR_STATE_CHAPTER);
    EXPECT_EQ(Heard()[CR_MSG_STATE], 0u);
    context->SetState(CR_STATE_PROFESSION);
    EXPECT_EQ(Heard()[CR_MSG_STATE], 1u);
    EXPECT_EQ(FakeCalls().back(), "SndSetMusicState 4 0xBD8403A2");
    const u32 sex = context->GetSex();
    context->SetSex(sex);
    EXPECT_EQ(Heard()[CR_MSG_SEX], 0u);
    // The sex is 0 or 1, so 1 - sex is always a real change. The text system has to be told as
    // well, or its texts would keep addressing the old sex.
    context->SetSex(1 - sex);
    EXPECT_EQ(Heard()[CR_MSG_SEX], 1u);
    EXPECT_EQ(FakeText().playerSex, 1 - sex);
}

// A choice of every grid slot, race and profession goes into the appearance
// as the tables store it and reads back as the same choice.
TEST_F(CrContextTest, AppearanceChoicesReadBackFromTheirStoredValues) {
    for (u32 chapter = 1; chapter <= 3; ++chapter) {
        context->SetChapter(chapter);
        Confirm(chapter == 1 ? 1 : 10 - (3 - chapter));
        for (u32 sex = 0; sex < CR_SEXES; ++sex) {
            context->SetSex(sex);
            const u32 race = context->GetRace(), profession = context->GetProfession();
            for (u32 slot : {CHAR_APPEARANCE_FACE, CHAR_APPEARANCE_HAIR_COLOR, CHAR_APPEARANCE_HAIR_STYLE,
                             CHAR_APPEARANCE_SKIN_COLOR}) {
                // Takes the smaller of the two counts, because a choice beyond either one has no
                // grid entry or no stored value to compare.
                const u32 count = std::min(CrAppearanceChoiceCount(slot, race, sex, profession),
                                           ConstCharGetAppearanceCount(slot, race, profession, sex));
                for (u32 choice = 0; choice < count; ++choice) {
                    SCOPED_TRACE(testing::Message() << "race " << race << " sex " << sex << " slot " << slot
                                                    << " choice " << choice);
                    context->SetAppearanceSlot(slot, choice);
                    // The stored value need not equal the choice. Turning it back needs the same
                    // race, sex and profession that were current when it was stored.
                    const u32 value = (u32)context->GetAppearanceSlot(slot);
                    EXPECT_EQ(CrAppearanceValueToChoice(slot, value, race, sex, profession), choice);
                }
            }
        }
        Step(100);
    }
}

}  // namespace crcontext
