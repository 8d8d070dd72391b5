// The auth replies fed as decoded records: what each does to its
// transaction, the account state and the net events.
#include <functional>

#include "Base/Rtl/RtlStr.h"
#include "GcTestFixture.h"
#include "GcTransKinds.h"

namespace {

using GcAuthRecvTest = GcFixture;

const u8 kUser[16] = {1, 2, 3};
const u8 kToken[16] = {9, 9, 9};

// The size is taken from the array type, so the copy is bounded by the field itself, and a bare
// pointer does not compile.
template <size_t N>
void Put(wchar (&dst)[N], const wchar* text) {
    StrCopy(dst, text, N);
}

// Builds a listed character. The first id byte and the value mark which record an entry came from,
// since entries are matched by name.
S2cCharacter Character(u32 transId, const wchar* name, u8 idByte, u32 value) {
    S2cCharacter rec{S2C_CHARACTER, transId, {idByte}, value, {}, 3, {7, 8, 9}};
    Put(rec.name, name);
    return rec;
}

TEST_F(GcAuthRecvTest, LoginFillsTheAccountAndItsEvent) {
    Activate(30);
    Events().clear();
    NetGameClientTokenLogin(kUser, kToken, u"player@example", nullptr, u"Portal");
    Gc::GcTrans* login = GcTransHead();
    ASSERT_TRUE(login);
    // The replies below are matched to this transaction by its id, so it has to be out and waiting
    // first.
    ASSERT_EQ(login->m_state, (u32)GC_TRANS_SENT);
    const u32 id = login->m_transId;

    // The 8 is the length of the upgrade table in bytes: two entries of four bytes, id 2-byte
    // first and then its count, so id 1 with 2 and id 5 with 1.
    S2cAccountInfo info{S2C_ACCOUNT_INFO, id, 4, 0x55, {1}, {2}, {0xAA}, {0xBB}, 6, 8, {1, 0, 2, 0, 5, 0, 1, 0},
                        1, 42};
    Deliver(info);
    Deliver(Character(id, u"Alpha One", 0x11, 77));
    Deliver(Character(id, u"Beta Two", 0x22, 78));
    Deliver(Character(id, u"Alpha One", 0x33, 79));  // the same name updates its entry
    S2cAuthData data{S2C_AUTH_DATA, id, 3, {4, 5, 6}};
    Deliver(data);
    Deliver(S2cTransWord{S2C_EMAIL_STATUS, id, 2});
    // This reply closes the login with success. No separate result record is delivered before the
    // run.
    Deliver(S2cTwoValues{S2C_LOGIN_VALUES, id, 100, 200, 0});
    GcTransRun();

    const GcAccount& account = GcAccountGet();
    // Three records make two entries. The third overwrote the first in place, so index 0 now has
    // id byte 0x33 and value 79.
    ASSERT_EQ(account.characters.size(), 2u);
    EXPECT_EQ(account.characters[0].id[0], 0x33);
    EXPECT_EQ(account.characters[0].lastWord, 79u);
    EXPECT_EQ(account.characters[0].summaryBytes, 3u);
    EXPECT_EQ(StrCmp(account.characterName, u"Alpha One"), 0);  // none asked: the first listed
    EXPECT_EQ(account.territory, 4u);
    EXPECT_EQ(account.accountId[0], 0xAA);
    EXPECT_EQ(account.characterId[0], 0xBB);
    EXPECT_EQ(account.emailStatus, 2u);
    EXPECT_EQ(account.authDataError, 0);
    EXPECT_EQ(account.authData, (std::vector<u8>{4, 5, 6}));
    EXPECT_EQ(account.upgrades.size(), 2u);
    EXPECT_TRUE(GcAuthCmdIsLoggedIn());
    EXPECT_TRUE(NetGameClientIsLoggedIn());

    // The order matters to listeners: the details of the login arrive before the word that the
    // state has changed to logged in.
    ASSERT_EQ(EventTypes(), (std::vector<u32>{NET_EVENT_EMAIL_STATUS, NET_EVENT_LOGIN, NET_EVENT_LOGIN_STATE}));
    const auto event = Events()[1].As<NetLoginEvent>();
    // Pins the size of the event, so a field added to it or widened is noticed here.
    EXPECT_EQ(Events()[1].bytes.size(), 352u);
    EXPECT_EQ(event.result, 0u);
    EXPECT_EQ(StrCmp(event.provider, u"Portal"), 0);
    EXPECT_EQ(StrCmp(event.loginName, u"player@example"), 0);
    EXPECT_EQ(StrCmp(event.characterName, u"Alpha One"), 0);
    EXPECT_EQ(event.territory, 4u);
    EXPECT_EQ(event.emailStatus, 2u);
    EXPECT_EQ(event.word, 0x55u);
    EXPECT_EQ(event.accountType, 6u);
    EXPECT_EQ(event.maskA[0], 1);
    EXPECT_EQ(event.counter, 42u);
    EXPECT_EQ(event.values[0], 100u);
    EXPECT_EQ(event.values[1], 200u);
    EXPECT_EQ(Events()[2].As<u32>(), 1u);
}

TEST_F(GcAuthRecvTest, FailedLoginEmptiesTheList) {
    Activate(31);
    NetGameClientTokenLogin(kUser, kToken, u"p", u"Alpha One", u"Portal");
    const u32 id = GcTransHead()->m_transId;
    Deliver(Character(id, u"Alpha One", 1, 0));
    // A result other than 0 fails the login. The character received before it must go too, or the
    // account would keep a partial list, and the name asked for is cleared with it.
    Deliver(S2cTransWord{S2C_RESULT, id, 17});
    GcTransRun();
    EXPECT_TRUE(GcAccountGet().characters.empty());
    EXPECT_EQ(GcAccountGet().characterName[0], 0);
}

// Replies whose transaction is missing or elsewhere change nothing.
TEST_F(GcAuthRecvTest, RepliesOutOfPlaceAreDropped) {
    Activate(32);
    // A district query gives a live transaction of another kind, so the login replies below find
    // their id but not a login.
    NetGameClientDistrictQuery(1, 2, 3);
    const u32 id = GcTransHead()->m_transId;
    Deliver(Character(id, u"Stray", 1, 0));        // not a login
    Deliver(Character(id + 5, u"Stray", 1, 0));    // no such transaction
    Deliver(S2cTransWord{S2C_EMAIL_STATUS, id, 3});
    S2cCharacter tooLong = Character(id, u"Long", 1, 0);
    // One byte more than the longest summary. Like the records before it, this one must leave the
    // list empty.
    tooLong.summaryBytes = NET_CHARACTER_SUMMARY_MAX + 1;
    Deliver(tooLong);
    EXPECT_TRUE(GcAccountGet().characters.empty());
    EXPECT_EQ(GcAccountGet().emailStatus, 0u);
}

TEST_F(GcAuthRecvTest, DistrictCountsSkipIndexesPastTheTable) {
    Activate(33);
    Events().clear();
    NetGameClientDistrictQuery(1, 2, 3);
    const u32 id = GcTransHead()->m_transId;
    // Three pairs of index and count. Index 10 is the last that fits, so the pair with index 11 is
    // skipped and the total is 5 + 7 = 12, not 112.
    S2cDistricts rec{S2C_DISTRICTS, id, 3, {{0, 5}, {10, 7}, {11, 100}}};
    Deliver(rec);
    S2cDistricts tooMany{S2C_DISTRICTS, id, NET_DISTRICT_COUNTS + 1, {}};
    // A record that claims more pairs than the table has is dropped whole, and the counts of the
    // one before it stay.
    Deliver(tooMany);
    Deliver(S2cTransWord{S2C_RESULT, id, 0});
    GcTransRun();
    ASSERT_EQ(EventTypes(), std::vector<u32>{NET_EVENT_DISTRICT_QUERY});
    const auto event = Events()[0].As<NetDistrictQueryEvent>();
    // The three numbers come from the query itself, kept with its transaction, as the reply does
    // not repeat them.
    EXPECT_EQ(event.first, 1u);
    EXPECT_EQ(event.second, 2u);
    EXPECT_EQ(event.third, 3u);
    EXPECT_EQ(event.total, 12u);
    EXPECT_EQ(event.counts[0], 5u);
    EXPECT_EQ(event.counts[10], 7u);
}

// Replies without a transaction: record in, event out.
TEST_F(GcAuthRecvTest, NoticesBecomeEvents) {
    Activate(34);
    // The records have different types, so each case wraps its delivery in a function that the
    // loop runs after clearing the events. Type 0 stands for no event.
    struct Case {
        const char* name;
        std::function<void()> deliver;
        u32 type;
    };
    // A full list would drop the new message and its event with it, so messages left in the shared
    // account are removed first.
    GcAccountGet().storedMessages.clear();
    const Case cases[] = {
        {"whisper", [&] { Deliver(S2cWhisper{S2C_WHISPER, 3, {u'A'}, {u'h', u'i'}}); }, NET_EVENT_WHISPER},
        {"notice", [&] { Deliver(S2cNotice{S2C_NOTICE, 1, 2, {u'x'}, {u'y'}}); }, NET_EVENT_NOTICE},
        {"friend info", [&] { Deliver(S2cFriendInfo{S2C_FRIEND_INFO, 4, {1}, {u'F'}, {u'G'}}); },
         NET_EVENT_FRIEND_INFO},
        {"friend status", [&] { Deliver(S2cFriendStatus{S2C_FRIEND_STATUS, 1, 2, 3, 4, {u'F'}}); },
         NET_EVENT_FRIEND_STATUS},
        {"friend status 2", [&] { Deliver(S2cFriendStatus{S2C_FRIEND_STATUS_2, 1, 2, 3, 4, {u'F'}}); },
         NET_EVENT_FRIEND_STATUS_2},
        {"stored message", [&] { Deliver(S2cStoredMessage{S2C_STORED_MESSAGE_NEW, 0, 0, {5}, {}, {}, {}}); },
         NET_EVENT_STORED_MESSAGE},
        {"stored messages done", [&] { Deliver(S2cTransWord{S2C_STORED_MESSAGES_DONE, 0, 0}); },
         NET_EVENT_STORED_MESSAGES_DONE},
        {"stored messages error", [&] { Deliver(S2cTransWord{S2C_STORED_MESSAGES_DONE, 9, 0}); },
         NET_EVENT_NOTICE},
        {"rights", [&] { Deliver(S2cRights{S2C_RIGHTS, 0, {1}, {2}, 4, {3, 0, 1, 0}}); },
         NET_EVENT_RIGHTS_CHANGED},
        {"unknown id", [&] { Deliver(S2cTransWord{99, 0, 0}); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Events().clear();
        c.deliver();
        // Exactly one event is expected per known record. The end of the stored messages with a
        // non-zero first value gives a notice instead of the done event.
        EXPECT_EQ(EventTypes(), c.type ? std::vector<u32>{c.type} : std::vector<u32>{});
    }
    // The table bytes 3, 0, 1, 0 are id 3 with count 1, packed with the count in the upper half.
    EXPECT_EQ(GcAccountGet().upgrades, std::vector<u32>{0x00010003});
}

TEST_F(GcAuthRecvTest, DisconnectOfALoggedInConnection) {
    Activate(35);
    NetGameClientTokenLogin(kUser, kToken, u"p", u"Alpha One", u"Portal");
    const u32 id = GcTransHead()->m_transId;
    S2cAccountInfo info{};
    info.id = S2C_ACCOUNT_INFO;
    info.transId = id;
    // No result is delivered after this, so the login transaction is still open when the
    // connection goes.
    Deliver(info);
    Events().clear();
    EXPECT_FALSE(GcAuthCmdOnConnection(GC_CONN_CODE_DISCONNECTED, nullptr, 0, nullptr, &m_slot));
    // The disconnect takes effect at once, before the transactions run: the logged-in state is
    // gone and its event is out.
    EXPECT_FALSE(GcAuthCmdIsLoggedIn());
    EXPECT_EQ(EventTypes(), std::vector<u32>{NET_EVENT_LOGIN_STATE});
    WaitLookupIdle();
    GcTransRun();  // the login waited on that connection
    ASSERT_EQ(EventTypes().size(), 3u);
    EXPECT_EQ(Events()[1].type, (u32)NET_EVENT_LOGIN);
    // Read as a single word, the login event gives its result. The open login ends with this error
    // instead of waiting for a reply that cannot come.
    EXPECT_EQ(Events()[1].As<u32>(), (u32)NET_ERR_AUTH_NOT_FOUND);
}

}  // namespace
