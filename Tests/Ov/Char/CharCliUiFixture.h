// A character client context on the test thread with the UI messages of the
// player, text, vendor and statistics receivers caught as text lines.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CharCliContext.h"
#include "CharCliPlayer.h"

#include "Base/Rtl/RtlProp.h"
#include "Engine/Frame/FrUiMsgLog.h"
#include "Engine/Text/Text.h"
#include "Fakes/FakeAgent.h"
#include "Fakes/FakeAgentView.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeDownload.h"
#include "Fakes/FakeFriendCli.h"
#include "Fakes/FakeMissionCli.h"
#include "Ov/Comm/CommMsg.h"
#include "Ov/Mission/MissionClock.h"
#include "TestContext.h"

namespace char_test {

// The quotes keep an empty string apart from a null pointer: the first gives "" and the second the
// bare word null.
inline std::string Text(const wchar* text) {
    return text ? "\"" + fr_test::Narrow(text) + "\"" : "null";
}

// Writes the words in square brackets with single spaces, so 4 and 7 give [4 7]. With a count of 0
// the pointer is not read and the result is [].
inline std::string Words(const u32* words, u32 count) {
    std::string out = "[";
    for (u32 i = 0; i < count; ++i)
        out += (i ? " " : "") + std::to_string(words[i]);
    return out + "]";
}

// The message id alone decides how the untyped payload is read, so each case must name the
// structure that its sender passes. An id without a case falls to the default, which reads two
// words; a payload of another size or with text needs its own case.
inline std::string Format(u32 msgId, const void* msg) {
    const std::string head = fr_test::UiLogHead(msgId);
    switch (msgId) {
        case UI_MSG_COMM_LINE:
        // Both ids carry the same structure, so only the head of the line tells them apart.
        case UI_MSG_CHAR_PLAYER_CHAT_ALT: {
            const auto* m = (const CharPlayerChatMsg*)msg;
            return head + " channel " + std::to_string(m->channel) + " " + Text(m->text) + " player " +
                   std::to_string(m->player);
        }
        case UI_MSG_CHAR_AGENT_CHAT: {
            const auto* m = (const CharAgentChatMsg*)msg;
            return head + " " + std::to_string(m->value) + " " + Text(m->text) + " " + Text(m->sender) + " agent " +
                   std::to_string(m->agent);
        }
        case UI_MSG_CHAR_NAMED_CHAT: {
            const auto* m = (const CharNamedChatMsg*)msg;
            return head + " " + std::to_string(m->value) + " " + Text(m->text) + " " + Text(m->name) + " " +
                   Text(m->tag);
        }
        case UI_MSG_CHAR_HINT: {
            const auto* m = (const UiMsgHint*)msg;
            return head + " hint " + std::to_string(m->hintId) + " " + Text(m->texts[0]) + " " + Text(m->texts[1]) +
                   " " + Text(m->texts[2]) + " " + Words(m->values, 3) + " " + std::to_string(m->displayMs) +
                   " ms " + std::to_string(m->value5);
        }
        case UI_MSG_CHAR_DIALOG_OPEN: {
            const auto* m = (const CharDialogOpenMsg*)msg;
            return head + " " + std::to_string(m->one) + " agent " + std::to_string(m->agent) + " " + Text(m->text);
        }
        // The seconds are cut to a whole number, so 2.5 is logged as 2 and a test can't tell the
        // two apart.
        case MISSION_UI_SCREEN_MESSAGE: {
            const auto* m = (const CharTimedMessageMsg*)msg;
            return head + " " + Text(m->sender) + " " + Text(m->text) + " " + std::to_string(m->style) + " " +
                   std::to_string((int)m->seconds) + " " + std::to_string(m->value);
        }
        case UI_MSG_CHAR_INT_LIST_OFFER: {
            const auto* m = (const CharIntListMsg*)msg;
            return head + " " + std::to_string(m->value) + " " + Words(m->words, m->count);
        }
        // The three offers share one structure with two lists, each with its own count, so the
        // lists may differ in length or be empty.
        case UI_MSG_CHAR_INT_LIST_PAIR_OFFER:
        case UI_MSG_CHAR_SKILL_LIST_OFFER:
        case UI_MSG_CHAR_SKILL_OFFER: {
            const auto* m = (const CharIntListPairMsg*)msg;
            return head + " " + std::to_string(m->value) + " " + Words(m->words[0], m->counts[0]) + " " +
                   Words(m->words[1], m->counts[1]);
        }
        case UI_MSG_CHAR_VENDOR_REPLY: {
            const auto* m = (const CharVendorReply*)msg;
            // For kind 10 each counted entry takes two words, so a count of 3 prints six words;
            // for the other kinds it prints three.
            const u32 words = msgId == UI_MSG_CHAR_VENDOR_REPLY && m->kind == 10 ? m->count * 2 : m->count;
            return head + " {" + std::to_string(m->kind) + ", " + std::to_string(m->agent) + ", " +
                   std::to_string(m->value) + ", " + std::to_string(m->opened) + "} f" +
                   std::to_string((int)m->amount) + " " + Words(m->words, words) + " " + Text(m->text) + " first " +
                   std::to_string(m->first) + " " + Words(m->values, 3);
        }
        case UI_MSG_CHAR_ACCT_NAME_CREATE:
        case UI_MSG_CHAR_ACCT_NAME_NAME:
        case UI_MSG_CHAR_ACCT_NAME_VALUES: {
            const auto* m = (const CharAcctNameData*)msg;
            return head + " " + Text(m->name) + " " + Words(m->values, 6);
        }
        case UI_MSG_CHAR_VIEW_TEXT: return head + " " + Text((const wchar*)msg);
        // These messages put the number in the pointer itself. Reading through it would access a
        // meaningless address such as 2.
        case UI_MSG_CHAR_PLAYER_LINK:
        case UI_MSG_CHAR_STAT: return head + " " + std::to_string((u32)(uintptr_t)msg);
        // Only the head is logged and the payload is left unread, so a test that cares about the
        // value has to ask the matching getter.
        case UI_MSG_CHAR_NOTE_CLEAR:
        case UI_MSG_CHAR_STAT_A:
        case UI_MSG_CHAR_STAT_B:
        case UI_MSG_CHAR_STAT_C:
        case UI_MSG_CHAR_STAT_D: return head;
        // The last argument is the number of words read from the payload and must not exceed what
        // the sender supplies.
        case UI_MSG_CHAR_VENDOR_UNLOCK:
        case UI_MSG_CHAR_PLAYER_FLAGS: return fr_test::UiLogWords(msgId, msg, 3);
        case UI_MSG_CHAR_HINT_CLOSE:
        case UI_MSG_CHAR_VENDOR_CLOSE:
        case UI_MSG_CHAR_HENCHMAN_ADD:
        case UI_MSG_CHAR_HENCHMAN_REMOVE:
        case UI_MSG_CHAR_PARTY_MODE: return fr_test::UiLogWords(msgId, msg, 1);
        case UI_MSG_CHAR_AGENT_NOTICE0: return fr_test::UiLogWords(msgId, msg, 3);
        case UI_MSG_CHAR_AGENT_NOTICE1: return fr_test::UiLogWords(msgId, msg, 1);
        // Three consecutive ids starting at this one are logged without their payload.
        // UI_MSG_CHAR_AGENT_NOTICE2 has no case of its own and takes the two words of the default.
        case UI_MSG_CHAR_AGENT_NOTICE3:
        case UI_MSG_CHAR_AGENT_NOTICE3 + 1:
        case UI_MSG_CHAR_AGENT_NOTICE3 + 2: return head;
        case UI_MSG_CHAR_REWARD_NOTICE: {
            const auto* m = (const CharRewardNoticeMsg*)msg;
            // The reward pointer may be null, which is logged as null instead of reading its four
            // words.
            return head + " " + std::to_string(m->present) + " " + (m->reward ? Words(m->reward, 4) : "null") + " " +
                   std::to_string(m->kind2) + " " + std::to_string(m->kind1);
        }
        case UI_MSG_CHAR_REWARD_LIST: {
            const auto* m = (const CharRewardListMsg*)msg;
            // Prints the eight words of the first record however many there are; the count before
            // them shows the rest. With a count of 0 the records are not read.
            return head + " " + std::to_string(m->kind) + " " + std::to_string(m->count) + " " +
                   Words(m->records, m->count ? 8 : 0) + " " + Text(m->text);
        }
        case UI_MSG_CHAR_SCREEN_EFFECT: {
            const auto* m = (const CharScreenEffectMsg*)msg;
            char fraction[16];
            // The %g format keeps the fraction and drops trailing zeros, so 0.5 is logged as f0.5.
            // Its six significant digits with sign and exponent fit the 16 bytes.
            std::snprintf(fraction, sizeof(fraction), "%g", m->strength);
            return head + " " + std::to_string(m->kind) + " f" + fraction;
        }
        default: return fr_test::UiLogWords(msgId, msg, 2);
    }
}

// Gives each test a started context, a running message log and empty fakes. Tests act through the
// client calls and then take the logged lines; derived fixtures that need other messages replace
// the log after calling this SetUp.
class CharCliUiTest : public ::testing::Test {
protected:
    void SetUp() override {
        CharCliStaticInit();
        m_props.Start(PROP_FLAG_INTERACTIVE);
        m_context = CharCliGetContext();
        // The ids to be caught. A new message needs an entry here, and also a case in Format
        // unless its payload is two plain words.
        static constexpr u32 IDS[] = {
            UI_MSG_CHAR_ACCT_NAME_CREATE,
            UI_MSG_CHAR_ACCT_NAME_NAME,
            UI_MSG_CHAR_ACCT_NAME_VALUES,
            UI_MSG_CHAR_VIEW_TEXT,
            MISSION_UI_SCREEN_MESSAGE,
            UI_MSG_CHAR_PLAYER_FLAGS,
            UI_MSG_CHAR_PARTY_MODE,
            UI_MSG_CHAR_HENCHMAN_ADD,
            UI_MSG_CHAR_HENCHMAN_REMOVE,
            UI_MSG_COMM_LINE,
            UI_MSG_CHAR_AGENT_CHAT,
            UI_MSG_CHAR_NAMED_CHAT,
            UI_MSG_CHAR_PLAYER_CHAT_ALT,
            UI_MSG_CHAR_HINT,
            UI_MSG_CHAR_HINT_CLOSE,
            UI_MSG_CHAR_NPC_DIALOG,
            UI_MSG_CHAR_DIALOG_OPEN,
            UI_MSG_CHAR_INT_LIST_OFFER,
            UI_MSG_CHAR_INT_LIST_PAIR_OFFER,
            UI_MSG_CHAR_SKILL_LIST_OFFER,
            UI_MSG_CHAR_SKILL_OFFER,
            UI_MSG_CHAR_NOTE_ADD,
            UI_MSG_CHAR_NOTE_CLEAR,
            UI_MSG_CHAR_EFFECT_VALUES,
            UI_MSG_CHAR_VENDOR_REPLY,
            UI_MSG_CHAR_VENDOR_RESULT,
            UI_MSG_CHAR_HERO_OFFERS,
            UI_MSG_CHAR_VENDOR_CLOSE,
            UI_MSG_CHAR_VENDOR_UNLOCK,
            UI_MSG_CHAR_VENDOR_BALANCE,
            UI_MSG_CHAR_STAT,
            UI_MSG_CHAR_STAT_A,
            UI_MSG_CHAR_STAT_B,
            UI_MSG_CHAR_STAT_C,
            UI_MSG_CHAR_STAT_D,
            UI_MSG_CHAR_STAT_VISIBILITY,
            UI_MSG_CHAR_AGENT_NOTICE0,
            UI_MSG_CHAR_AGENT_NOTICE1,
            UI_MSG_CHAR_AGENT_NOTICE2,
            UI_MSG_CHAR_AGENT_NOTICE3,
            UI_MSG_CHAR_AGENT_NOTICE3 + 1,
            UI_MSG_CHAR_AGENT_NOTICE3 + 2,
            UI_MSG_CHAR_REWARD_NOTICE,
            UI_MSG_CHAR_REWARD_LIST,
            UI_MSG_CHAR_SCREEN_EFFECT,
            UI_MSG_CHAR_PLAYER_LINK,
        };
        fr_test::UiLogStart(IDS, arrsize(IDS), Format);
        // The fakes live outside the fixture and outlast a test, so leftovers would upset checks
        // such as the one that expects exactly one callback.
        FakeAgentGet() = {};
        FakeAgentViewGet() = {};
        FakeCalls().clear();
        FakeMissionCliGet() = {};
        FakeFriendIgnored().clear();
    }
    // The log stops first, so messages sent during the rest of the teardown are not recorded. The
    // properties started in SetUp are stopped last.
    void TearDown() override {
        fr_test::UiLogStop();
        TextReleaseBuffers();
        m_props.Stop();
    }

    using Lines = std::vector<std::string>;

    TestContext m_props;
    // Borrowed from CharCliGetContext: set in SetUp and not freed here. Tests use it to read or
    // prepare state that has no public call.
    CharCliContext* m_context = nullptr;
};

}  // namespace char_test
