// Feat texts kept until a minute after their set completed, and the server's
// tuning values as other modules read them.
#include "MissionPartsFixture.h"

#include "Ov/Mission/MissionFeat.h"
#include "Ov/Mission/MissionMsg.h"

namespace {

using namespace mission_test;

// The hexadecimal id makes its decimal form, 4660, easy to tell apart in the UI log lines.
constexpr u32 FEAT = 0x1234, SUB = 2;

// Each helper plays one server message into the client as an already decoded record, and the tests
// then read the effects from the cache, the UI log, the sent messages and the error log.
class MissionFeatTest : public MissionPartsTest {
protected:
    std::vector<u32> UiIds() const override { return {MISSION_UI_FEAT_READY}; }

    // The words go in message order, with the argument count ahead of the arguments. The constants
    // 40 and 50 are what the tests read back as value and value2.
    static u32 Text(u32 featId, u32 subId, u32 index, const wchar* format, const std::vector<const wchar*>& args) {
        MsgTestRecord record = Record(MISSION_MSG_FEAT_TEXT);
        record.Dword(featId).Dword(40).Dword(subId).Dword(index).Dword(50).Str(format, FEAT_FORMAT_CHARS);
        record.Dword(u32(args.size()));
        for (const wchar* arg : args)
            record.Str(arg, FEAT_ARG_CHARS);
        return Dispatch(record);
    }
    static void Complete(u32 featId, u32 subId) { Dispatch(Record(MISSION_MSG_FEAT_COMPLETE).Dword(featId).Dword(subId)); }
    static void Tuning(u32 id, const wchar* name, u32 value) {
        Dispatch(Record(id).Str(name, TUNING_NAME_BYTES).Dword(value));
    }
    // A missing text reads as "(none)", so a test can compare it directly without checking for
    // null first.
    static std::u16string Format(u32 featId, u32 subId, u32 index) {
        const MissionFeatText* text = MissionCliFeatGet(featId, subId, index);
        return text ? text->format : u"(none)";
    }
};

// The log prints the message's words in decimal, so this line matches only FEAT (0x1234 is 4660)
// with SUB.
const std::string READY = fr_test::UiLogHead(MISSION_UI_FEAT_READY) + " {4660, 2}";

// The minute runs from the completion, not from the last request. The request at 59 s is answered
// from the cache, and the one at 60 s goes to the server again, so the cached answer did not renew
// the set.
TEST_F(MissionFeatTest, ARequestIsAnsweredFromTheCacheForAMinute) {
    MissionCliFeatRequest(FEAT, SUB);  // nothing known yet
    Text(FEAT, SUB, 0, u"%str1% won", {u"Ann"});
    MissionCliFeatRequest(FEAT, SUB);  // collecting: asks again
    Complete(FEAT, SUB);
    const std::vector<Words> ask = {{MISSION_MSG_FEAT_REQUEST, FEAT, SUB}, {MISSION_MSG_FEAT_REQUEST, FEAT, SUB}};
    // Three calls so far give two requests and one ready line: the ready line comes from Complete,
    // not from a text arriving.
    EXPECT_EQ(TakeSent(), ask);
    EXPECT_EQ(TakeUi(), (Lines{READY}));

    TimeContextAdvance(59000);
    MissionCliFeatRequest(FEAT, SUB);
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_EQ(TakeUi(), (Lines{READY}));
    TimeContextAdvance(1000);
    MissionCliFeatRequest(FEAT, SUB);
    // An expired set is only asked for; no ready line is posted for the old texts.
    EXPECT_EQ(TakeSent(), (std::vector<Words>{{MISSION_MSG_FEAT_REQUEST, FEAT, SUB}}));
    EXPECT_TRUE(TakeUi().empty());
}

TEST_F(MissionFeatTest, TextsKeepTheirArgumentsAndANewSetDropsTheOld) {
    Text(FEAT, SUB, 0, u"First", {});
    // Index 3 follows index 0 directly: texts may arrive with gaps, and index 1 then reads as
    // missing below.
    Text(FEAT, SUB, 3, u"%str1% and %str2%", {u"Ann", u"Bo"});
    const MissionFeatText* text = MissionCliFeatGet(FEAT, SUB, 3);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ((std::vector<u32>{text->featId, text->value, text->subId, text->textIndex, text->value2, text->argCount}),
              (std::vector<u32>{FEAT, 40, SUB, 3, 50, 2}));
    EXPECT_EQ(std::u16string(text->args[0]) + u"," + text->args[1], u"Ann,Bo");
    // Argument slots past argCount are null, so a reader must stop at the count.
    EXPECT_EQ(text->args[2], nullptr);
    EXPECT_EQ(Format(FEAT, SUB, 1), u"(none)");
    EXPECT_EQ(Format(FEAT, SUB + 1, 0), u"(none)");

    // Before completion a text replaces the one at its index only.
    Text(FEAT, SUB, 3, u"Again", {});
    EXPECT_EQ(Format(FEAT, SUB, 0), u"First");
    EXPECT_EQ(Format(FEAT, SUB, 3), u"Again");
    // After it, the first text of a new set drops every earlier one.
    Complete(FEAT, SUB);
    // Index 1 was never used by the old set, so the loss of indexes 0 and 3 comes from dropping
    // the set, not from overwriting.
    Text(FEAT, SUB, 1, u"New", {});
    EXPECT_EQ(Format(FEAT, SUB, 0), u"(none)");
    EXPECT_EQ(Format(FEAT, SUB, 3), u"(none)");
    EXPECT_EQ(Format(FEAT, SUB, 1), u"New");

    // A completion for a feat never seen changes and announces nothing.
    TakeUi();
    Complete(FEAT + 1, SUB);
    EXPECT_TRUE(TakeUi().empty());
    EXPECT_EQ(Format(FEAT + 1, SUB, 0), u"(none)");

    MissionFeatReset();
    EXPECT_EQ(Format(FEAT, SUB, 1), u"(none)");
}

// On the wire the feat id takes 16 bits and value, sub id and index 8 bits each, while value2
// takes 32. Three messages share one feed, so a wrong field width in one would also spoil the
// decoding of the next.
TEST_F(MissionFeatTest, TextsAndTuningValuesDecodeFromTheWire) {
    Wire wire;
    wire.U16(MISSION_MSG_FEAT_TEXT).U16(FEAT).U8(40).U8(SUB).U8(5).U32(50).Str(u"%str1% beat %str2%").U8(2)
        .Str(u"Ann").Str(u"Bo");
    wire.U16(MISSION_MSG_FEAT_COMPLETE).U16(FEAT).U8(SUB);
    wire.U16(MISSION_MSG_TUNING_VALUE).Str(u"WireValue").U32(77);
    Feed(wire);
    const MissionFeatText* text = MissionCliFeatGet(FEAT, SUB, 5);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ((std::vector<u32>{text->value, text->value2, text->argCount}), (std::vector<u32>{40, 50, 2}));
    EXPECT_EQ(std::u16string(text->format) + u"|" + text->args[0] + u"|" + text->args[1], u"%str1% beat %str2%|Ann|Bo");
    EXPECT_EQ(TakeUi(), (Lines{READY}));
    EXPECT_EQ(MissionCliConfigGet(u"WireValue", 0), 77u);
}

TEST_F(MissionFeatTest, TheTableHoldsAtMost4096Feats) {
    // An entry is a pair of feat id and sub id. The 4096 steps give ids 0 to 15 with subs 0 to 255
    // each; step 4095, for example, is the pair 15, 255.
    for (u32 i = 0; i < FEAT_MAX_ENTRIES; ++i)
        Text(i >> 8, i & 0xFF, 0, u"t", {});
    // The fill needs every entry free: a feat left over from an earlier test would already cause
    // an error here.
    EXPECT_TRUE(TakeErrors().empty());
    // Id 0x100 lies above the 15 reached by the fill, so this pair is new and needs an entry of
    // its own.
    Text(0x100, 0, 0, u"one too many", {});
    EXPECT_EQ(TakeErrors(), (Lines{"Mission message 0x192 dropped: 4096 feats already"}));
    EXPECT_EQ(Format(0x100, 0, 0), u"(none)");
    // Known feats still take their texts.
    Text(0, 1, 2, u"known", {});
    // The pair 0, 1 got its entry at step 1, so a further text index fits although the table is
    // full.
    EXPECT_EQ(Format(0, 1, 2), u"known");
}

TEST_F(MissionFeatTest, TuningValuesByTheirExactName) {
    // An unknown name gives the caller's default. Values outlive a reset, so this holds only while
    // no earlier test in the process has sent this name.
    EXPECT_EQ(MissionCliConfigGet(u"MsgQueueFlushMs", 16), 16u);
    Tuning(MISSION_MSG_TUNING_VALUE, u"MsgQueueFlushMs", 33);
    Tuning(MISSION_MSG_TUNING_INFO, u"MsgQueueFlushMs", 50);  // taken, not used
    Dispatch(Record(MISSION_MSG_TUNING_TEXT).Str(u"MsgQueueFlushMs", 128).Str(u"70", 256));
    EXPECT_EQ(MissionCliConfigGet(u"MsgQueueFlushMs", 16), 33u);
    EXPECT_EQ(MissionCliConfigGet(u"msgqueueflushms", 16), 16u);
    Tuning(MISSION_MSG_TUNING_VALUE, u"MsgQueueFlushMs", 20);
    EXPECT_EQ(MissionCliConfigGet(u"MsgQueueFlushMs", 16), 20u);

    Tuning(MISSION_MSG_TUNING_VALUE, u"CostumeRefreshFix", 0);
    // A received 0 wins over the default of 1; the default counts only for names the server has
    // not sent.
    EXPECT_FALSE(MissionCliConfigIsSet(u"CostumeRefreshFix", 1));
    EXPECT_TRUE(MissionCliConfigIsSet(u"Unsent", 5));
    EXPECT_FALSE(MissionCliConfigIsSet(u"Unsent", 0));

    // Leaving the game keeps them.
    MissionFeatReset();
    EXPECT_EQ(MissionCliConfigGet(u"MsgQueueFlushMs", 16), 20u);
}

TEST_F(MissionFeatTest, TheTuningTableHoldsAtMost1024Names) {
    // Names of earlier tests stay: the last fillers may find the table full.
    for (u32 i = 0; i < TUNING_MAX_NAMES; ++i) {
        const std::string narrow = "Filler" + std::to_string(i);
        const std::u16string name(narrow.begin(), narrow.end());
        Tuning(MISSION_MSG_TUNING_VALUE, name.c_str(), 1);
    }
    // Discards the errors of fillers that found the table full, so that the check below sees only
    // the one for OneTooMany.
    TakeErrors();
    Tuning(MISSION_MSG_TUNING_VALUE, u"OneTooMany", 1);
    EXPECT_EQ(MissionCliConfigGet(u"OneTooMany", 7), 7u);
    EXPECT_EQ(TakeErrors(), (Lines{"Mission message 0x185 dropped: 1024 tuning names already"}));
    // A known name still takes its new value.
    Tuning(MISSION_MSG_TUNING_VALUE, u"Filler0", 9);
    // Filler0 was the first filler sent, so it has its place even when the last ones were refused.
    EXPECT_EQ(MissionCliConfigGet(u"Filler0", 0), 9u);
}

}  // namespace
