// The account state that the login and the rights update leave, read through
// the network client's getters, and what logout clears.
#include <algorithm>

#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlStr.h"
#include "GcTestFixture.h"
#include "GcTransKinds.h"

namespace {

// Packs an entry as the table holds it, the count in the upper 16 bits and the id in the lower:
// Upgrade(3, 1) is 0x00010003. The id must fit 16 bits, or it would run into the count.
constexpr u32 Upgrade(u32 id, u32 count) {
    return count << 16 | id;
}

class GcAccountTest : public GcFixture {
protected:
    void Login(const wchar* provider, u32 accountType, u64 maskA);
};

// A successful login with the given provider, account type and first mask.
void GcAccountTest::Login(const wchar* provider, u32 accountType, u64 maskA) {
    const u8 user[16] = {1};
    const u8 token[16] = {2};
    NetGameClientTokenLogin(user, token, u"player@example", nullptr, provider);
    // The replies must carry the id of the login just started, which is read from the head of the
    // transaction list.
    const u32 id = GcTransHead()->m_transId;
    S2cAccountInfo info{};
    info.id = S2C_ACCOUNT_INFO;
    info.transId = id;
    info.territory = 2;
    info.accountType = accountType;
    // The mask goes out lowest byte first, so 0x4000000000000000 sets maskA[7] to 0x40 and leaves
    // the rest 0.
    for (u32 i = 0; i < 8; ++i)
        info.maskA[i] = (u8)(maskA >> (8 * i));
    info.maskB[0] = 0x80;
    info.counter = 41;
    Deliver(info);
    const S2cAuthData data{S2C_AUTH_DATA, id, 2, {7, 8}};
    Deliver(data);
    // A result of 0 means success. It follows the account record and the auth data, so both are in
    // place when the login is completed by the run below.
    Deliver(S2cTransWord{S2C_RESULT, id, 0});
    GcTransRun();
}

TEST_F(GcAccountTest, UpgradeSortOrdersByIdAndKeepsEveryEntry) {
    struct Case {
        const char* name;
        std::vector<u32> ids;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"one", {7}},
        {"two reversed", {9, 3}},
        {"sorted", {1, 2, 3, 4, 5, 6, 7, 8}},
        {"reversed", {50, 40, 30, 20, 10, 5, 1, 0}},
        {"all equal", {4, 4, 4, 4, 4, 4}},
        {"extremes", {0xFFFF, 0, 0xFFFF, 0, 1}},
    };
    // Ids rise from 0 to 24 and fall back to 0, since i = 25 gives 49 - 25 = 24. Each id occurs
    // twice, the equal ones far apart.
    Case organPipe{"organ pipe", {}};
    for (u32 i = 0; i < 50; ++i)
        organPipe.ids.push_back(i < 25 ? i : 49 - i);
    cases.push_back(organPipe);
    // Far more than a server sends: the pending ranges stay within the stack.
    for (u32 count : {50u, 100000u}) {
        Case random{"random", {}};
        u32 seed = count;
        for (u32 i = 0; i < count; ++i) {
            // A fixed seed gives the same sequence on every run, with the u32 overflow as part of
            // the generator. The ids stay below count / 4, so there are many duplicates: below 12
            // for 50 entries, below 25000 for 100000.
            seed = seed * 1103515245 + 12345;
            random.ids.push_back((seed >> 16) % (count / 4));
        }
        cases.push_back(random);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<u32> entries;
        // From index 65536 on, the shift drops the count's upper bits and counts repeat. The check
        // below still holds, because it compares the two tables as collections with repeats.
        for (u32 i = 0; i < c.ids.size(); ++i)
            entries.push_back(Upgrade(c.ids[i], i));  // counts tell the entries apart
        std::vector<u32> sorted = entries;
        GcUpgradeSort(sorted.data(), (u32)sorted.size());
        // Only the id in the low 16 bits is compared, so entries with equal ids may end up in any
        // order.
        EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(),
                                   [](u32 a, u32 b) { return (a & 0xFFFF) < (b & 0xFFFF); }));
        // Ordering both tables by the whole word makes them comparable entry by entry. A lost,
        // doubled or altered entry would show.
        std::sort(entries.begin(), entries.end());
        std::vector<u32> kept = sorted;
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(kept, entries);
    }
}

// The rights update replaces the masks and the table, which the getters read.
TEST_F(GcAccountTest, RightsUpdateFeedsTheGetters) {
    Activate(40);
    // No login runs in this test, so the account type is set by hand.
    GcAccountGet().accountType = 6;
    // Unsorted on the wire; the first mask marks a special account.
    const S2cRights rights{S2C_RIGHTS,
                           0,
                           {0x01, 0, 0, 0, 0, 0, 0, 0x40},
                           {0x02},
                           12,
                           {9, 0, 2, 0, 1, 0, 5, 0, 4, 0, 7, 0}};
    Events().clear();
    Deliver(rights);
    EXPECT_EQ(EventTypes(), std::vector<u32>{NET_EVENT_RIGHTS_CHANGED});

    // The 12 table bytes are three entries of two 16-bit numbers, low byte first: id 9 with 2, id
    // 1 with 5, id 4 with 7. Id 0x10004 must give 0: a lookup that cut it to 16 bits would find id
    // 4.
    const struct {
        u32 id, count;
    } counts[] = {{1, 5}, {4, 7}, {9, 2}, {0, 0}, {2, 0}, {5, 0}, {10, 0}, {0x10004, 0}};
    for (const auto& c : counts)
        EXPECT_EQ(NetGameClientGetUpgradeCount(c.id), c.count) << c.id;

    // The first byte on the wire is the lowest, so 0x01 in front and 0x40 in the eighth place make
    // 0x4000000000000001.
    EXPECT_EQ(NetGameClientGetAccessBits(NET_ACCESS_RECEIVED), 0x4000000000000001ull);
    EXPECT_EQ(NetGameClientGetAccessBitsEx(NET_ACCESS_RECEIVED), 0x2ull);
    // Widened for the special account, the received masks untouched.
    EXPECT_EQ(NetGameClientGetAccessBits(NET_ACCESS_EFFECTIVE), 0x400000000000003Full);
    // The second mask gains bits 17 and 32 on top of the received 0x2, as the first gains bits 1
    // to 5 on top of bit 0.
    EXPECT_EQ(NetGameClientGetAccessBitsEx(NET_ACCESS_EFFECTIVE), 0x100020002ull);

    // An ordinary account's masks are in effect as received.
    const S2cRights plain{S2C_RIGHTS, 0, {0x01}, {0x02}, 0, {}};
    // The account type is still 6, but the 0x40 in the eighth byte is gone, so nothing is widened.
    Deliver(plain);
    EXPECT_EQ(NetGameClientGetAccessBits(NET_ACCESS_EFFECTIVE), 0x1ull);
    EXPECT_EQ(NetGameClientGetAccessBitsEx(NET_ACCESS_EFFECTIVE), 0x2ull);
    // The update came with an empty table, which replaces the old one instead of adding to it.
    EXPECT_EQ(NetGameClientGetUpgradeCount(1), 0u);
}

TEST_F(GcAccountTest, LoginProviderAccountAndLogout) {
    const struct {
        const wchar* provider;
        u32 kind;
    } cases[] = {{u"Portal", NET_LOGIN_PROVIDER_PORTAL}, {u"Steam", NET_LOGIN_PROVIDER_OTHER}};
    Activate(41);
    for (const auto& c : cases) {
        // The second login runs without a logout between, so its provider has to replace the first
        // one's.
        Login(c.provider, 6, 0x4000000000000000ull);
        EXPECT_EQ(NetGameClientGetLoginProvider(), c.kind);
    }
    EXPECT_EQ(NetGameClientGetAccountType(), 6u);
    EXPECT_EQ(NetGameClientGetCounter(), 41u);
    NetGameClientIncrementCounter();
    EXPECT_EQ(NetGameClientGetCounter(), 42u);
    EXPECT_NE(NetGameClientGetAccessBits(NET_ACCESS_EFFECTIVE), NetGameClientGetAccessBits(NET_ACCESS_RECEIVED));
    wchar name[4];
    // Four characters of room hold three and the terminator, so a longer login name is cut, not
    // refused.
    NetGameClientGetLoginName(name, arrsize(name));
    EXPECT_EQ(std::u16string(name), u"pla");
    u8 data[NET_AUTH_DATA_MAX];
    ASSERT_EQ(NetGameClientAuthDataGet(data), 2u);
    EXPECT_EQ(data[1], 8);

    Events().clear();
    NetGameClientLogout();
    EXPECT_EQ(EventTypes(), std::vector<u32>{NET_EVENT_LOGIN_STATE});
    EXPECT_EQ(Events()[0].As<u32>(), 0u);
    EXPECT_EQ(NetGameClientGetLoginProvider(), (u32)NET_LOGIN_PROVIDER_NONE);
    for (u32 flag : {NET_ACCESS_RECEIVED, NET_ACCESS_EFFECTIVE}) {
        EXPECT_EQ(NetGameClientGetAccessBits(flag), 0u);
        EXPECT_EQ(NetGameClientGetAccessBitsEx(flag), 0u);
    }
    CharacterInfo info;
    EXPECT_FALSE(NetGameClientGetCharacter(0, &info));
    // Logout sets the auth data back to pending, and asking for it in that state stops the program
    // on an assert. Callers have to wait for the next login's data.
    EXPECT_DEATH(NetGameClientAuthDataGet(data), "s_authDataError != NET_PENDING");
}

TEST_F(GcAccountTest, TerritoryKeepsItsValueForMinusThree) {
    GcAccountGet().territory = 3;
    // The steps build on each other: 5 is stored, then -3 leaves it at 5. Of the two negative
    // values, -2 is stored like an ordinary one.
    const struct {
        i32 set, expected;
    } steps[] = {{-3, 3}, {-2, -2}, {5, 5}, {-3, 5}, {0, 0}};
    for (const auto& step : steps) {
        NetGameClientSetTerritory(step.set);
        EXPECT_EQ(NetGameClientGetTerritory(), step.expected) << step.set;
    }
    // The account's own territory is a separate value that the setter does not touch.
    EXPECT_EQ(NetGameClientGetAccountTerritory(), 0);
}

TEST_F(GcAccountTest, StoredMessagesAreKeptByKeyUpToTheirLimit) {
    Activate(42);
    S2cStoredMessage rec{S2C_STORED_MESSAGE, 11, 1u | 60u << 16, {0x5A, 1}, {u'A', u'n'}, {u'B'}, {u'h', u'i'}};
    Deliver(rec);
    NetStoredMessage message{};
    const u8 key[16] = {0x5A, 1};
    ASSERT_TRUE(NetGameClientGetStoredMessage(key, &message));
    EXPECT_EQ(message.word, 11u);
    EXPECT_EQ(message.fileTime, OsTimePackedToFileTime(1u | 60u << 16));
    EXPECT_EQ(std::u16string(message.name), u"An");
    EXPECT_EQ(std::u16string(message.name2), u"B");
    EXPECT_EQ(std::u16string(message.text), u"hi");
    // Differs from the stored key in the second byte, so a lookup comparing just the first byte
    // would wrongly find the message.
    const u8 other[16] = {0x5A, 2};
    EXPECT_FALSE(NetGameClientGetStoredMessage(other, &message));

    // Beyond the limit a message is dropped, and so is its announcement.
    Events().clear();
    rec.id = S2C_STORED_MESSAGE_NEW;
    for (u32 i = 0; i < GC_ACCOUNT_STORED_MESSAGES_MAX + 5; ++i)
        Deliver(rec);
    // The message stored above already takes one place, so one fewer than the limit is announced
    // and the last 6 are dropped. The repeated key does not merge them: each takes a place of its
    // own.
    EXPECT_EQ(Events().size(), GC_ACCOUNT_STORED_MESSAGES_MAX - 1);
    EXPECT_EQ(GcAccountGet().storedMessages.size(), GC_ACCOUNT_STORED_MESSAGES_MAX);
    EXPECT_TRUE(Logged(u"stored messages count"));
}

TEST_F(GcAccountTest, ServerLoadIsWhatTheMissionClientSet) {
    NetGameClientSetServerLoad(0.75f, 9);
    float load = 0;
    u32 word = 0;
    NetGameClientGetServerLoad(&load, &word);
    // 0.75 has an exact binary form, so comparing for equality is sound here.
    EXPECT_EQ(load, 0.75f);
    EXPECT_EQ(word, 9u);
}

}  // namespace
