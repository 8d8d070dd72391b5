// The vendor dialog's replies: the common four words, the opening flag that
// only the first reply carries, and the word list the replies use up.
#include "CharCliUiFixture.h"
#include "Engine/Frame/FrUiMsgLog.h"
#include "Ov/Char/Char.h"

namespace {

using char_test::CharCliUiTest;

// Drives the vendor handlers as a server would and compares the UI messages they send, as text,
// with the full expected list, so an extra message fails as surely as a missing one.
// CharCliOnVendorOpen sets the number that later replies carry as their second word and arms the
// flag in the fourth. Appended words wait in accumIntList[0] until a quote, list or flags reply
// takes them, so the append has to come first.
TEST_F(CharCliUiTest, VendorReplySequence) {
    const u32 words[3] = {50, 1, 2};
    CharCliOnVendorOpen(31);
    CharCliOnVendorReply(1, 7);
    CharCliOnVendorReply(2, 8);
    // The quote splits this list: 50 is reported after "first", and 1 and 2 stay as the bracketed
    // list.
    CharCliOnIntListAppend(3, words);
    CharCliOnVendorQuote(3, u"deal");
    const u32 items[2] = {100, 101};
    CharCliOnVendorItems(4, 9, 2, items);
    CharCliOnVendorPrice(5, 11, 12);
    CharCliOnVendorState(6, 13);
    CharCliOnIntListAppend(2, words + 1);
    CharCliOnVendorList(7, 3);
    // Each word becomes a pair of value and top bit: 0x80000005 gives 5 1 and 6 gives 6 0, so two
    // words make four.
    const u32 flagged[2] = {0x80000005, 6};
    CharCliOnIntListAppend(2, flagged);
    CharCliOnVendorFlags(10);
    CharCliOnVendorCost(12, 1, 2, 3);
    // Kind 13 leaves out the third cost: the log shows 1 2 0 where kind 12 shows 1 2 3.
    CharCliOnVendorCost(13, 1, 2, 3);
    CharCliOnVendorCost(14, 1, 2, 3);  // no reply of that kind
    // A second open arms the flag again, so the reply for 32 ends in 1.
    CharCliOnVendorOpen(32);
    CharCliOnVendorReply(1, 0);
    EXPECT_EQ(fr_test::UiLogTake(),
              (Lines{
                  fr_test::UiLogHead(UI_MSG_CHAR_VENDOR_REPLY) + " {1, 31, 7, 1} f0 [] null first 0 [0 0 0]",
                  fr_test::UiLogHead(UI_MSG_CHAR_VENDOR_REPLY) + " {2, 31, 8, 0} f0 [] null first 0 [0 0 0]",
                  fr_test::UiLogHead(UI_MSG_CHAR_VENDOR_REPLY) + " {3, 31, 0, 0} f1 [1 2] \"deal\" first 50 [0 0 0]",
                  fr_test::UiLogHead(UI_MSG_CHAR_VENDOR_REPLY) + " {4, 31, 9, 0} f0 [100 101] null first 0 [0 0 0]",
                  fr_test::UiLogHead(UI_MSG_CHAR_VENDOR_REPLY) + " {5, 31, 0, 0} f0 [] null first 0 [11 12 0]",
                  fr_test::UiLogHead(UI_MSG_CHAR_VENDOR_REPLY) + " {6, 31, 0, 0} f0 [] null first 0 [13 0 0]",
                  fr_test::UiLogHead(UI_MSG_CHAR_VENDOR_REPLY) + " {7, 31, 0, 0} f3 [1 2] null first 0 [0 0 0]",
                  fr_test::UiLogHead(UI_MSG_CHAR_VENDOR_REPLY) + " {10, 31, 0, 0} f0 [5 1 6 0] null first 0 [0 0 0]",
                  fr_test::UiLogHead(UI_MSG_CHAR_VENDOR_REPLY) + " {12, 31, 0, 0} f0 [] null first 0 [1 2 3]",
                  fr_test::UiLogHead(UI_MSG_CHAR_VENDOR_REPLY) + " {13, 31, 0, 0} f0 [] null first 0 [1 2 0]",
                  fr_test::UiLogHead(UI_MSG_CHAR_VENDOR_REPLY) + " {1, 32, 0, 1} f0 [] null first 0 [0 0 0]",
              }));
    EXPECT_EQ(m_context->accumIntList[0].Count(), 0u);
}

TEST_F(CharCliUiTest, VendorRepliesThatSendNothing) {
    // A quote without a word list is dropped; flags of another kind only empty the list.
    CharCliOnVendorQuote(3, u"deal");
    const u32 words[2] = {1, 2};
    CharCliOnIntListAppend(2, words);
    CharCliOnVendorFlags(11);
    EXPECT_EQ(m_context->accumIntList[0].Count(), 0u);
    CharCliOnVendorResult(1, 2);
    CharCliOnVendorClose(3);
    // The 15 that leads this message's log line is not an argument; 4 and 5 follow it.
    CharCliOnVendorUnlock(4, 5);
    CharCliOnVendorBalance(6, 7);
    EXPECT_EQ(fr_test::UiLogTake(), (Lines{fr_test::UiLogHead(UI_MSG_CHAR_VENDOR_RESULT) + " {1, 2}",
                                           fr_test::UiLogHead(UI_MSG_CHAR_VENDOR_CLOSE) + " {3}",
                                           fr_test::UiLogHead(UI_MSG_CHAR_VENDOR_UNLOCK) + " {15, 4, 5}",
                                           fr_test::UiLogHead(UI_MSG_CHAR_VENDOR_BALANCE) + " {6, 7}"}));
}

}  // namespace
