// The queries of the attribute, hero, pet, effect, morale and score windows
// over what the server's messages stored, and the attribute requests as they
// reach the connection.
#include <string>

#include "CharCliEffectsFixture.h"
#include "CharCliPlayer.h"

#include "Net/Msg/Msg.h"
#include "Ov/Char/Char.h"

// GNU ld's --wrap option sends calls of the mangled MsgConnSend to this name, and extern "C" keeps
// the name from being mangled again. The replacement stores the record's words in Sent() and
// ignores the connection, so a test can inspect a request without a network.
extern "C" void __wrap__Z11MsgConnSendP7MsgConnjPKv(MsgConn*, u32 bytes, const void* record) {
    const u32* words = (const u32*)record;
    // MSGCONN_NEW_BATCH is a flag carried inside the byte count, so it is masked off before the
    // division. Left in, it would inflate the length and the copy would run past the record. A
    // 12-byte record gives 3 words.
    charcli_test::Sent().emplace_back(words, words + (bytes & ~MSGCONN_NEW_BATCH) / sizeof(u32));
}

namespace {

using namespace charcli_test;
using QueryTest = CharCliEffectsTest;

constexpr u32 AGENT = 7;
constexpr u32 WARRIOR = 1, RANGER = 2;  // 17 is the warrior's primary attribute

// The values are read straight after each request, with no server message in between, so this also
// fixes that requests change the local store at once.
TEST_F(QueryTest, AttributeRequestsSendTheirMessages) {
    CharCliOnAttribMsg55(AGENT, 10, 3);
    CharCliOnProfession(AGENT, WARRIOR, RANGER, 0);
    CharCliAttribRequestIncrease(AGENT, 17);
    EXPECT_EQ(CharCliAttribGet(AGENT, 17)->baseValue, 1);
    // The increase took one of the 10 points stored above, 10 - 1 = 9, while the extra value 3
    // stayed as it was.
    EXPECT_EQ(CharCliAttribGetAgentValue(AGENT), 9);
    EXPECT_EQ(CharCliAttribGetExtra(AGENT), 3u);
    CharCliAttribRequestDecrease(AGENT, 17);
    EXPECT_EQ(CharCliAttribGet(AGENT, 17)->baseValue, 0);
    const u32 ids[] = {17, 18}, values[] = {1, 2};
    CharCliAttribRequestSet(AGENT, 2, ids, values);
    // The assertion must stop the test here, since the lines below index three records. They
    // expect increase, decrease and set in call order, told apart by the number in word 0.
    ASSERT_EQ(Sent().size(), 3u);
    EXPECT_EQ(Sent()[0][0], 15u);
    EXPECT_EQ(Sent()[1][0], 14u);
    EXPECT_EQ(Sent()[2][0], 16u);
    for (const std::vector<u32>& record : Sent())
        EXPECT_EQ(record[1], AGENT);
    // CHAR_ATTRIBS is the first index out of range. The death test runs the call in a child
    // process, so the failed check does not end this one.
    EXPECT_DEATH(CharCliAttribGet(AGENT, CHAR_ATTRIBS), "attrib < CHAR_ATTRIBS");
}

TEST_F(QueryTest, ProfessionsOfAnUndescribedAgent) {
    // An agent without an entry reads 11, one past the highest profession the store accepts, while
    // its bits read 0.
    EXPECT_EQ(CharCliAgentGetPrimaryProfession(AGENT), 11u);
    EXPECT_EQ(CharCliAgentGetSecondaryProfession(AGENT), 11u);
    EXPECT_EQ(CharCliAgentGetProfessionBits(AGENT), 0u);
    CharCliOnProfession(AGENT, WARRIOR, RANGER, 0);
    // The bits must follow the profession message, because bits for an agent without an entry are
    // dropped. 0x6 sets bits 1 and 2, the numbers of WARRIOR and RANGER.
    CharCliOnProfessionBits(AGENT, 0x6);
    EXPECT_EQ(CharCliAgentGetPrimaryProfession(AGENT), WARRIOR);
    EXPECT_EQ(CharCliAgentGetSecondaryProfession(AGENT), RANGER);
    EXPECT_EQ(CharCliAgentGetProfessionBits(AGENT), 0x6u);
}

TEST_F(QueryTest, HeroIteratorsAndLookups) {
    const u32 values[4] = {};
    // Hero 4 is sent before hero 2 so that the pool enumeration below, which yields 2 and then 4,
    // shows sorting and not arrival order.
    CharCliOnHeroData(4, 10, values, 0, nullptr, 1, 0, nullptr, nullptr, nullptr);
    CharCliOnHeroData(2, 10, values, 0, nullptr, 0, 0, nullptr, nullptr, nullptr);
    // Activation gives hero 4 the agent 40 and adds it to the active heroes, but it stays in the
    // pool: one active, two pooled.
    CharCliOnHeroActivate(4, 40, 0, 0);
    EXPECT_EQ(CharCliHeroCount(), 1u);
    EXPECT_EQ(CharCliHeroPoolCount(), 2u);
    u32 iterator = 0;
    EXPECT_EQ(CharCliHeroEnum(&iterator)->agent, 40u);
    EXPECT_EQ(CharCliHeroEnum(&iterator), nullptr);
    iterator = 0;
    EXPECT_EQ(CharCliHeroPoolEnum(&iterator)->hero, 2u);
    EXPECT_EQ(CharCliHeroPoolEnum(&iterator)->hero, 4u);
    EXPECT_EQ(CharCliHeroPoolEnum(&iterator), nullptr);
    EXPECT_EQ(CharCliHeroFindById(4)->agent, 40u);
    EXPECT_EQ(CharCliHeroFindById(3), nullptr);
    EXPECT_EQ(CharCliHeroFindByAgent(40)->hero, 4u);
    EXPECT_EQ(CharCliHeroFindByAgent(41), nullptr);
    EXPECT_EQ(CharCliHeroTestPoolFlag(4), 1u);
    EXPECT_EQ(CharCliHeroTestPoolFlag(2), 0u);
    // An unknown hero reads 0 just like hero 2, whose flag was sent as 0, so this result alone
    // does not show that a hero exists.
    EXPECT_EQ(CharCliHeroTestPoolFlag(3), 0u);

    CharCliOnHenchmanAdd(9);
    CharCliOnHenchmanAdd(5);
    iterator = 0;
    EXPECT_EQ(CharCliHenchmanEnum(&iterator), 5u);
    EXPECT_EQ(CharCliHenchmanEnum(&iterator), 9u);
    EXPECT_EQ(CharCliHenchmanEnum(&iterator), 0u);
}

// Only a hero sent with its look carries a name of its own; the view falls
// back on the agent's name for the others.
TEST_F(QueryTest, AHeroHasItsOwnNameOnlyWhenSentWithItsLook) {
    const u32 values[4] = {}, parts[5] = {1, 2, 3, 4, 5}, colours[5] = {};
    CharCliOnHeroData(6, 10, values, 0, nullptr, 0, 0x11, parts, colours, u"Mira Vale");
    CharCliOnHeroData(7, 10, values, 0, nullptr, 0, 0x11, parts, colours, u"");
    CharCliOnHeroData(4, 10, values, 0, nullptr, 0, 0, nullptr, nullptr, u"Ignored");
    const struct {
        u32 hero;
        const wchar* name;
    } cases[] = {{6, u"Mira Vale"}, {7, nullptr}, {4, nullptr}, {3, nullptr}};
    for (const auto& c : cases) {
        // The name is checked for null before a string is built from it, as constructing
        // std::u16string from a null pointer is undefined. A missing name then fails the
        // comparison with readable text.
        const wchar* name = CharCliHeroGetOwnName(c.hero);
        if (c.name)
            EXPECT_EQ(std::u16string(name ? name : u"(null)"), c.name) << c.hero;
        else
            EXPECT_EQ(name, nullptr) << c.hero;
    }
}

TEST_F(QueryTest, PetsEffectsAndMorale) {
    u32 iterator = 0;
    EXPECT_EQ(CharCliPetEnum(&iterator), 0u);
    CharCliOnPetAdd(50, 5, u"Rex", 1, 2, 0);
    iterator = 0;
    EXPECT_EQ(CharCliPetEnum(&iterator), 50u);
    EXPECT_EQ(CharCliPetEnum(&iterator), 0u);
    Pet pet{};
    ASSERT_EQ(CharCliPetGetInfo(50, &pet), 1u);
    EXPECT_EQ(pet.owner, 5u);
    EXPECT_EQ(CharCliPetGetInfo(51, &pet), 0u);
    EXPECT_EQ(CharCliPetFindByOwner(5), 50u);
    // The lookup goes from owner to pet. 50 is the pet's own agent and owns nothing, so the result
    // is 0.
    EXPECT_EQ(CharCliPetFindByOwner(50), 0u);

    // The two messages name the same pair of agents but fill separate lists: the source list is
    // read by the second argument, 5, and the target list by the first, 9. The different skills
    // 100 and 101 show which list answered.
    CharCliOnBuffSourceAdd(9, 5, 100, 1, 30);
    CharCliOnBuffTargetAdd(9, 5, 101, 1, 31);
    iterator = 0;
    EXPECT_EQ(CharCliBuffEnumSource(5, &iterator)->skill, 100u);
    EXPECT_EQ(CharCliBuffEnumSource(5, &iterator), nullptr);
    iterator = 0;
    EXPECT_EQ(CharCliBuffEnumTarget(9, &iterator)->skill, 101u);
    EXPECT_EQ(CharCliBuffEnumTarget(9, &iterator), nullptr);
    iterator = 0;
    EXPECT_EQ(CharCliBuffEnumTarget(6, &iterator), nullptr);

    EXPECT_EQ(CharCliAgentGetMorale(8), 0u);
    CharCliOnMorale(8, 5);
    EXPECT_EQ(CharCliAgentGetMorale(8), 5u);
}

TEST_F(QueryTest, ScoreRowsEndAndSeriesAppend) {
    // Two slices of team 2 (bit 2): three values each.
    const u32 words[] = {1, 2, 3, 4, 5, 6};
    CharCliOnScoreListAppend((u32)std::size(words), words);
    CharCliOnScoreHistory(2, 0x4);
    u32 iterator = 0;
    EXPECT_EQ(CharCliScoreEnum(&iterator), 2u);
    // Team 0 and the end of the enumeration both return 0. The iterator tells them apart, as it
    // stands one past the team just returned, here 2 + 1.
    EXPECT_EQ(iterator, 3u);
    EXPECT_EQ(CharCliScoreEnum(&iterator), 0u);
    TGrowArray<u32> series;
    series.Add(99);
    CharCliScoreGetSeries(2, 1, &series);
    // Column 1 is the middle value of each slice, 2 from {1, 2, 3} and 5 from {4, 5, 6}. The 99
    // put in beforehand must survive, because the query appends.
    EXPECT_EQ(std::vector<u32>(series.begin(), series.end()), (std::vector<u32>{99, 2, 5}));
}

}  // namespace
