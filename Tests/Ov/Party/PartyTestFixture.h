// The party client under test: records go straight to its handlers in their
// decoded form (or through the game channel's decoder), requests are caught
// on their way into the connection, UI messages and error lines are
// collected as text, and the neighbours are fakes.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PartyContext.h"

#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Frame/FrUiMsgLog.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeCommCli.h"
#include "Fakes/FakeConstTables.h"
#include "Fakes/FakeMissionCli.h"
#include "Fakes/FakeNetGameClient.h"
#include "Net/Msg/MsgClientTestKit.h"
#include "Net/Msg/Msg.h"
#include "Net/Msg/MsgTestPipe.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Mission/MissionTourn.h"
#include "Ov/Party/PartyMsgTable.h"
#include "TestContext.h"

namespace party_test {

using namespace msg_test;

inline std::string Num(u32 value) {
    return std::to_string(value);
}

// The quotes keep an empty string visible in a log line, as ''.
inline std::string Text(const wchar* text) {
    return "'" + fr_test::Narrow(text) + "'";
}

// The result starts with a space because FormatUi appends it straight to the head. Party 4 with
// player 11, mark 1 and flags 1 gives " {4, player 11 mark 1 flags 1}".
inline std::string Player(const PartyUiPlayer* m) {
    return " {" + Num(m->party) + ", player " + Num(m->row->playerId) + " mark " + Num(m->row->mark) + " flags " +
           Num(m->row->flags) + "}";
}

// One line per UI message: its id and its payload, rows by their contents.
inline std::string FormatUi(u32 msgId, const void* msg) {
    const std::string head = fr_test::UiLogHead(msgId);
    // The grouping follows the payload. Messages made of plain numbers go through UiLogWords with
    // the count of words to print, and messages that carry a row, a text or an array are cast to
    // their own struct. A message put in the wrong group would have its payload read in the wrong
    // layout.
    switch (msgId) {
        case MISSION_UI_TOURN_ENTRIES:
        case PARTY_UI_LEADER:
        case PARTY_UI_SERVER_NOTICE:
        case PARTY_UI_REDIRECT: return head;
        case PARTY_UI_LOCKED:
        case PARTY_UI_MISSION_MODE:
        case PARTY_UI_MEMBERSHIP_LOCK:
        case PARTY_UI_QUEUED:
        case PARTY_UI_HENCHMEN_CLEAR:
        case PARTY_UI_INVITE_IN:
        case PARTY_UI_INVITE_OUT:
        case PARTY_UI_SEARCH_OWN:
        case PARTY_UI_SEARCH_REMOVE:
        case PARTY_UI_SEARCH_INCOMING:
        case PARTY_UI_SEARCH_CLEAR:
        case PARTY_UI_SEARCH_OUTGOING: return fr_test::UiLogWords(msgId, msg, 1);
        case PARTY_UI_OWN_SET:
        case PARTY_UI_HENCHMAN_REMOVE:
        case PARTY_UI_INVITE_UNLINK:
        case PARTY_UI_EXTRA_COUNT:
        case PARTY_UI_MINION_REMOVE:
        case PARTY_UI_PLAYER_REMOVE: return fr_test::UiLogWords(msgId, msg, 2);
        // Three words, such as "{12, 2, 13}" when the mark of player 13 is cleared and player 12
        // holds the newest remaining one.
        case PARTY_UI_MARK: return fr_test::UiLogWords(msgId, msg, 3);
        case PARTY_UI_HERO_REMOVE: return fr_test::UiLogWords(msgId, msg, 4);
        case PARTY_UI_LOCK_RESULT:
        case PARTY_UI_NOTICE:
        case PARTY_UI_STATUS_RESULT: {
            const auto* m = (const PartyUiResult*)msg;
            return head + " {" + Num(m->code) + ", " + Text(m->text) + "}";
        }
        case PARTY_UI_HENCHMAN_ADD: {
            const auto* m = (const PartyUiHenchman*)msg;
            return head + " {" + Num(m->party) + ", agent " + Num(m->row->agentId) + " " + Text(m->row->name) + " " +
                   Num(m->row->valueA) + " " + Num(m->row->valueB) + "}";
        }
        case PARTY_UI_HERO_ADD: {
            const auto* m = (const PartyUiHero*)msg;
            return head + " {" + Num(m->party) + ", agent " + Num(m->row->agentId) + " owner " +
                   Num(m->row->ownerPlayerId) + " hero " + Num(m->row->heroNumber) + " " + Num(m->row->value) + "}";
        }
        case PARTY_UI_PLAYER_ADD:
        case PARTY_UI_PLAYER_PRESENT:
        case PARTY_UI_PLAYER_FLAG2_OFF:
        case PARTY_UI_PLAYER_ABSENT:
        case PARTY_UI_PLAYER_FLAG2_ON:
        case PARTY_UI_PLAYER_FLAG1: return head + Player((const PartyUiPlayer*)msg);
        case PARTY_UI_QUEUE_NOTICE: {
            const auto* m = (const PartyUiQueueNotice*)msg;
            return head + " {" + Text(m->text) + ", " + Num(m->flag) + ", " + Num(m->value) + "}";
        }
        case PARTY_UI_FORMATION: {
            const auto* m = (const PartyUiFormation*)msg;
            std::string line = head + " {";
            // Each value is followed by a space and each triple is preceded by one, so the bar
            // stays readable when either list is empty. Values 1 and 2 with one triple 3, 4, 5
            // give "{1 2 | 3,4,5}", and two empty lists give "{|}".
            for (u32 i = 0; i < m->valueCount; ++i)
                line += Num(m->values[i]) + " ";
            line += "|";
            for (u32 i = 0; i < m->tripleCount; ++i)
                line += " " + Num(m->triples[i].a) + "," + Num(m->triples[i].b) + "," + Num(m->triples[i].c);
            return line + "}";
        }
        case PARTY_UI_SEARCH_ADD:
        case PARTY_UI_SEARCH_CHANGE: {
            const auto* m = (const PartyUiSearchEntry*)msg;
            // The letters in the line are the last letters of the valueX fields, so a mismatch in
            // a long line still shows which field differs.
            const PartySearchEntry& e = *m->entry;
            return head + " {entry " + Num(e.index) + ", " + Num(m->mask) + "} B" + Num(e.valueB) + " D" +
                   Num(e.valueD) + " E" + Num(e.valueE) + " F" + Num(e.valueF) + " G" + Num(e.valueG) + " " +
                   Text(e.text) + " " + Text(e.name) + " K" + Num(e.valueK);
        }
        case PARTY_UI_QUEUE_RESULT: {
            const auto* m = (const PartyUiQueueResult*)msg;
            return head + " {" + Num(m->code) + ", " + Num(m->textIndex) + ", " + Text(m->text) + "}";
        }
        case PARTY_UI_MINION_ADD: {
            const auto* m = (const PartyUiMinion*)msg;
            // The payload holds a pointer to the agent id, not the id itself, hence the
            // dereference.
            return head + " {" + Num(m->party) + ", agent " + Num(*m->agentId) + "}";
        }
        case PARTY_UI_QUEUE_TEXT: {
            const auto* m = (const PartyUiQueueText*)msg;
            return head + " {" + Num(m->textIndex) + ", " + Text(m->text) + "}";
        }
        // The payload is the address of a text pointer, so it is read through once before the text
        // is printed.
        case MISSION_UI_INFO: return head + " " + Text(*(const wchar* const*)msg);
        // An id without a case still leaves a line, so a test that compares the whole log notices
        // the message.
        default: return head;
    }
}

// A received message's record, field by field as the decoder lays it out.
struct Rec {
    // Fields are appended in call order, so the chain of W and S calls must follow the layout the
    // handler expects.
    MsgTestRecord record;
    // The id has to come first, because Dispatch picks the handler by the first word.
    explicit Rec(u32 msgId) { record.Dword(msgId); }
    Rec& W(u32 value) {
        record.Dword(value);
        return *this;
    }
    // Callers pass the size of the field and not the length of the text, as with "Ana" in a field
    // of 20.
    Rec& S(const char16_t* text, u32 chars) {
        record.Str(text, chars);
        return *this;
    }
};

// Each log fills up until it is taken, and a Take call also empties it. Setup steps such as
// OwnParty send UI messages too, so a test takes the log once before the step it wants to check.
class PartyTest : public ::testing::Test {
protected:
    void SetUp() override {
        PartyMsgStaticInit();
        m_props.Start(PROP_FLAG_INTERACTIVE);
        TimeContextSet(1, 1000);
        std::vector<u32> ids = {MISSION_UI_INFO};
        // The loop covers the range by number, with both ends included. A party message numbered
        // outside it would not reach the log unless it is added to ids by hand.
        for (u32 id = PARTY_UI_OWN_SET; id <= PARTY_UI_QUEUE_TEXT; ++id)
            ids.push_back(id);
        fr_test::UiLogStart(ids.data(), u32(ids.size()), FormatUi);
        // The flush runs before OnLog is registered, so lines the throttle still holds from
        // earlier do not count as errors of this test.
        LogThrottleFlush();
        ErrorLines().clear();
        LogAddHandler(OnLog);
        FakeNetGameClientGet() = {};
        // This must follow the reset of the fake, which would wipe it. The connection is only the
        // address of m_props under another type, not a real MsgConn.
        FakeNetGameClientGet().gameConn = (MsgConn*)&m_props;
        FakeCommCliGet() = {};
        FakeMissionCliGet() = {};
        FakeConstMaps().clear();
        FakeCalls().clear();
        Sent().clear();
    }
    void TearDown() override {
        LogRemoveHandler(OnLog);
        fr_test::UiLogStop();
        m_props.Stop();
        // The fake outlives the test while m_props does not, so the connection pointer is dropped
        // here.
        FakeNetGameClientGet() = {};
    }

    static void Dispatch(const Rec& rec) {
        // The vector gives the handler an aligned buffer of full size, with zeros after the
        // record. It is freed on return, so it is valid only during the handler's call.
        std::vector<u32> words(MSG_MAX_BUFFER_SIZE / 4, 0);
        std::memcpy(words.data(), rec.record.bytes.data(), rec.record.bytes.size());
        // The table starts at PARTY_MSG_RECV_FIRST and the index is not checked, so the record's
        // id must belong to the party's received messages.
        g_partyMsgHandlers[words[0] - PARTY_MSG_RECV_FIRST](words.data(), nullptr);
    }
    static void Msg(u32 msgId, std::initializer_list<u32> words) {
        Rec rec(msgId);
        for (u32 word : words)
            rec.W(word);
        Dispatch(rec);
    }

    // The own party of that id, with the player as leader or not, and its
    // players (flags 1).
    static void OwnParty(u32 partyId, bool leader, std::initializer_list<u32> players = {}) {
        // The party comes before its players. They are added in the order given, and the tests
        // rely on that order for the positions in the members view.
        Msg(0x1B2, {partyId, leader});
        for (u32 player : players)
            Msg(0x1CB, {partyId, player, PARTY_PLAYER_PRESENT});
    }
    static void Henchman(u32 party, u32 agent, const char16_t* name = u"Aidan") {
        Dispatch(Rec(0x1BF).W(party).W(agent).S(name, PARTY_NAME_CHARS).W(1).W(2));
    }
    // The message id is a parameter because 0x1B3 and 0x1B5 are sent with the same fields. A
    // tournament of 0 means none.
    static void Battle(u32 msgId, u32 index, u32 type, u32 tournament = 0) {
        Dispatch(Rec(msgId).W(index).W(type).S(u"Arena", PARTY_BATTLE_NAME_CHARS).W(5).W(1).W(tournament));
    }

    static Lines TakeUi() { return fr_test::UiLogTake(); }
    static Lines TakeErrors() {
        // Here the flush runs while OnLog is registered, so lines held back by the throttle are
        // collected before the swap.
        LogThrottleFlush();
        Lines lines;
        lines.swap(ErrorLines());
        return lines;
    }
    static std::vector<Words> TakeSent() {
        std::vector<Words> sent;
        sent.swap(Sent());
        return sent;
    }
    // The calls of the neighbours' fakes since the last take.
    static Lines TakeCalls() {
        Lines calls;
        calls.swap(FakeCalls());
        return calls;
    }
    // The chat lines, as "channel 'text'".
    static Lines TakeChat() {
        Lines lines;
        for (const auto& line : FakeCommCliGet().lines)
            lines.push_back(Num(line.commType) + " " + Text(line.codedText.c_str()));
        FakeCommCliGet().lines.clear();
        return lines;
    }
    static PartyContext* Context() { return PartyCliGetContext(); }
    // A tournament the mission client lists: any record will do, the party
    // client only asks whether there is one.
    static const MissionTourn* Listed() {
        // Only the address matters. It is never null and stays valid for the whole run, but it
        // must not be read as a MissionTourn.
        static const int s_record = 0;
        return reinterpret_cast<const MissionTourn*>(&s_record);
    }

    TestContext m_props;
};

}  // namespace party_test
