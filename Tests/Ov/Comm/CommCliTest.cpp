// The comm client without a server: the notice texts, and the chat lines it
// shows with the player names filled in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Rtl/RtlProp.h"
#include "Engine/Frame/FrUiMsgLog.h"
#include "Engine/Text/Text.h"
#include "Fakes/FakeCharCli.h"
#include "Ov/Comm/CommMsg.h"
#include "TestContext.h"

namespace {

// The table pairs message types that have their own text with types that fall back to 1272. Types
// 22, 119 and 230 sit right beside mapped ones (21 and 23, 118, 231), so a lookup that treats a
// span of types as one block fails here.
TEST(CommCli, NoticeTextIds) {
    struct Case {
        u32 type;
        u32 textId;
    };
    const Case cases[] = {
        {2, 1646},   {118, 1646}, {21, 501},   {23, 501},   {28, 715},   {31, 1275},  {36, 499},
        {37, 500},   {44, 1268},  {52, 1922},  {53, 1920},  {54, 1921},  {55, 1918},  {65, 1924},
        {91, 502},   {117, 1919}, {123, 1294}, {231, 83574}, {0, 1272},  {1, 1272},   {22, 1272},
        {119, 1272}, {230, 1272}, {0xFFFFFFFF, 1272},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.textId, CommGetNoticeTextId(c.type)) << "type " << c.type;
}

std::vector<std::u16string>& Lines() {
    static std::vector<std::u16string> s_lines;
    return s_lines;
}

// Runs for the logged UI message and reads it as a CommLineMsg, which holds only because SetUp
// registers UI_MSG_COMM_LINE alone. The coded text is copied into Lines(), since the returned log
// string carries just the head and the comm type.
std::string FormatLine(u32 msgId, const void* msg) {
    const auto* line = (const CommLineMsg*)msg;
    Lines().push_back(line->codedText);
    return fr_test::UiLogHead(msgId) + " " + std::to_string(line->commType);
}

class CommCliShow : public ::testing::Test {
protected:
    void SetUp() override {
        m_prop.Start(PROP_FLAG_INTERACTIVE);
        static constexpr u32 IDS[] = {UI_MSG_COMM_LINE};
        fr_test::UiLogStart(IDS, arrsize(IDS), FormatLine);
        Lines().clear();
        FakeCharCliGet() = {};
        CommCliSetPlayerNameProc(CharCliPlayerGetName);  // the character client's start-up does it
    }
    void TearDown() override {
        // The name lookup is a process-wide pointer, so it is taken out here and does not carry
        // over into the next test.
        CommCliSetPlayerNameProc(nullptr);
        fr_test::UiLogStop();
        TextReleaseBuffers();
        m_prop.Stop();
    }

private:
    TestContext m_prop;
};

TEST_F(CommCliShow, FillsInPlayerNames) {
    FakeCharCliGet().playerNames[7] = std::u16string(TextFormat(20, TEXT_PARAM_STR1, u"Ana", TEXT_PARAM_END));
    const std::u16string line = TextFormat(1645, TEXT_PARAM_PLAYER1, 7, TEXT_PARAM_STR2, u"hi", TEXT_PARAM_END);
    CommCliDisplayCodedText(14, line.c_str());
    EXPECT_EQ(fr_test::UiLogTake(), std::vector<std::string>{fr_test::UiLogHead(UI_MSG_COMM_LINE) + " 14"});
    ASSERT_EQ(Lines().size(), 1u);
    // The player parameter must come out as a coded parameter holding the name's own coded text,
    // with the rest of the line unchanged.
    const std::u16string want =
        TextFormat(1645, TEXT_PARAM_CODED1, TextFormat(20, TEXT_PARAM_STR1, u"Ana", TEXT_PARAM_END), TEXT_PARAM_STR2,
                   u"hi", TEXT_PARAM_END);
    EXPECT_EQ(Lines()[0], want);
    // A line without players goes out as it came.
    const std::u16string plain = TextFormat(83574, TEXT_PARAM_NUM1, 3, TEXT_PARAM_END);
    CommCliDisplayCodedText(COMM_TYPE_NOTICE, plain.c_str());
    EXPECT_EQ(fr_test::UiLogTake(), std::vector<std::string>{fr_test::UiLogHead(UI_MSG_COMM_LINE) + " 10"});
    EXPECT_EQ(Lines().back(), plain);
    // Without the character client's lookup, a player reads as one it does not know.
    FakeCharCliGet().playerNames.clear();
    // Two ways of not knowing player 7 must read the same: first the lookup is installed but has
    // no name, then the name exists but no lookup is installed.
    CommCliDisplayCodedText(14, line.c_str());
    const std::u16string unknown = Lines().back();
    FakeCharCliGet().playerNames[7] = u"Ana";
    CommCliSetPlayerNameProc(nullptr);
    CommCliDisplayCodedText(14, line.c_str());
    EXPECT_EQ(Lines().back(), unknown);
    EXPECT_EQ(Lines().size(), 4u);
}

using CommCliShowDeathTest = CommCliShow;

// Null fails the same check as malformed text. The death runs in a child process.
TEST_F(CommCliShowDeathTest, TextThatIsNotCodedIsFatal) {
    EXPECT_DEATH(CommCliDisplayCodedText(COMM_TYPE_NOTICE, u"\x0005"), "TextValidateCoded\\(codedText\\)");
    EXPECT_DEATH(CommCliDisplayCodedText(COMM_TYPE_NOTICE, nullptr), "TextValidateCoded\\(codedText\\)");
}

}  // namespace
