// The transaction list: states, errors, order, ids, cancellation and the
// reply time-out, with test kinds whose connection answers are scripted.
#include "Base/Os/OsExe.h"
#include "GcTestFixture.h"
#include "GcTransKinds.h"

namespace {

struct Seen {
    std::vector<std::string> calls;  // "send <id>", "event <id> <result>"
};
Seen s_seen;

// A kind on the game server's side, whose connection answer is the game
// layer's error; flag 0x1000 optional.
class TestTrans : public Gc::GcTrans {
public:
    explicit TestTrans(u32 type, bool loginState = false, u32 protocol = GC_PROTOCOL_GAME)
        : GcTrans((GC_TRANS_FLAG | GC_TRANS_FLAG_GAME | (loginState ? (u32)GC_TRANS_FLAG_LOGIN_STATE : 0u)) << 16 | type,
                  protocol) {}
    bool Start() override { return true; }
    void Send() override { s_seen.calls.push_back("send " + std::to_string(m_transId)); }
    u32 m_event[2] = {};

protected:
    void EventBlock(u32* type, void** block, u32* bytes) override {
        *type = 900;
        *block = m_event;
        *bytes = sizeof(m_event);
        s_seen.calls.push_back("event " + std::to_string(m_transId) + " " + std::to_string(m_error));
    }
};

class GcTransTest : public GcFixture {
protected:
    void SetUp() override {
        GcFixture::SetUp();
        s_seen = {};
        ExeTimeTestSetManual(true);
    }
    void TearDown() override {
        ExeTimeTestSetManual(false);
        GcFixture::TearDown();
    }
};

// What happens to one transaction between its start and the list run after
// an outside change.
struct RunCase {
    const char* name;
    u32 errorAtStart;  // the game server's error while the request waits to go out
    void (*change)(u32 transId);
    u32 result;
    bool sent;
    u32 gameError;  // the game layer's error afterwards: lost (7) once it was closed at once
};

const RunCase kRunCases[] = {
    {"reply completes it", 0, [](u32 id) { GcTransComplete(id, 0); }, NET_SUCCESS, true, 0},
    {"server result is kept", 0, [](u32 id) { GcTransComplete(id, 34); }, NET_ERR_TRANSACTION_IN_PROGRESS, true, 0},
    {"no server found", NET_ERR_AUTH_NOT_FOUND, nullptr, NET_ERR_AUTH_NOT_FOUND, false, NET_ERR_AUTH_NOT_FOUND},
    {"server not reachable", NET_ERR_AUTH_NOT_REACHABLE, nullptr, NET_ERR_AUTH_NOT_REACHABLE, false,
     NET_ERR_AUTH_NOT_REACHABLE},
    {"connection lost while waiting", 0,
     [](u32) {
         void* other = nullptr;  // a socket the layer did not accept changes nothing
         EXPECT_FALSE(GcGameCmdOnConnection(GC_CONN_CODE_DISCONNECTED, nullptr, 0, nullptr, &other));
         EXPECT_EQ(GcGameCmdGetError(), (u32)GC_GAME_ERR_NONE);
         GcFixture::GameLost();
     },
     NET_ERR_DISCONNECTED, true, GC_GAME_ERR_LOST},
    {"cancelled while waiting", 0, [](u32) { GcTransCancel(900); }, NET_ERR_USER_CANCELED, true, 0},
    {"reply crossing a cancel stays cancelled", 0,
     [](u32 id) {
         GcTransCancel(900);
         GcTransComplete(id, 0);
     },
     NET_ERR_USER_CANCELED, true, 0},
    {"silent server times out", 0, [](u32) { ExeTimeTestStep(GC_TRANS_TIMEOUT_MS_DEFAULT); }, NET_ERR_DISCONNECTED,
     true, GC_GAME_ERR_LOST},
    {"a reply just before the time-out", 0,
     [](u32 id) {
         ExeTimeTestStep(GC_TRANS_TIMEOUT_MS_DEFAULT - 1);
         GcTransComplete(id, 0);
     },
     NET_SUCCESS, true, 0},
};

TEST_F(GcTransTest, OneTransactionRuns) {
    for (const RunCase& c : kRunCases) {
        SCOPED_TRACE(c.name);
        s_seen = {};
        ResetGameLayer();
        GameConnected();
        if (c.errorAtStart)
            GameServerError(c.errorAtStart);
        auto* trans = new TestTrans(900);
        const u32 id = trans->m_transId;
        GcTransAdd(trans);
        if (c.change) {
            ASSERT_EQ(GcTransHead(), trans);
            EXPECT_EQ(trans->m_state, (u32)GC_TRANS_SENT);
            GcTransRun();  // nothing new: it keeps waiting
            ASSERT_EQ(GcTransHead(), trans);
            c.change(id);
            GcTransRun();
        }
        EXPECT_EQ(GcTransCount(), 0u);
        std::vector<std::string> expected;
        if (c.sent)
            expected.push_back("send " + std::to_string(id));
        expected.push_back("event " + std::to_string(id) + " " + std::to_string(c.result));
        EXPECT_EQ(s_seen.calls, expected);
        ASSERT_EQ(EventTypes(), std::vector<u32>{900});
        EXPECT_EQ(Events()[0].As<u32>(), c.result);
        EXPECT_EQ(GcGameCmdGetError(), c.gameError);
        GameClosed();
        Events().clear();
    }
}

TEST_F(GcTransTest, SecondWaitsForTheFirstsResult) {
    auto* first = new TestTrans(900);
    auto* second = new TestTrans(901);
    const u32 a = first->m_transId, b = second->m_transId;
    GcTransAdd(first);
    GcTransAdd(second);
    EXPECT_EQ(s_seen.calls, std::vector<std::string>{"send " + std::to_string(a)});
    GcTransComplete(b, 0);  // a result for a request not yet sent is dropped
    GcTransComplete(a, 0);
    GcTransRun();
    EXPECT_EQ(GcTransHead(), second);
    GcTransComplete(b, 0);
    GcTransRun();
    const std::vector<std::string> expected = {"send " + std::to_string(a), "event " + std::to_string(a) + " 0",
                                               "send " + std::to_string(b), "event " + std::to_string(b) + " 0"};
    EXPECT_EQ(s_seen.calls, expected);
}

TEST_F(GcTransTest, IdsWrapToOneAndUnknownRepliesAreDropped) {
    Activate(5);
    Events().clear();
    GcTransSetLastId(0xFFFFFFFE);
    auto* last = new TestTrans(900);
    auto* wrapped = new TestTrans(900);
    EXPECT_EQ(last->m_transId, 0xFFFFFFFFu);
    EXPECT_EQ(wrapped->m_transId, 1u);
    GcTransAdd(last);
    GcTransComplete(12345, 0);
    S2cTransWord result{S2C_RESULT, 777, 0};
    EXPECT_EQ(Deliver(result), 1u);
    GcTransRun();
    EXPECT_EQ(GcTransHead(), last);
    EXPECT_TRUE(Events().empty());
    delete wrapped;
}

struct CancelCase {
    u32 mask;
    std::vector<bool> cancelled;  // for kinds: login, play (game flag), game connect (game flag), friend
    bool closesGame;
};

TEST_F(GcTransTest, CancelMasksPickKinds) {
    const CancelCase cases[] = {
        {GC_CANCEL_ALL, {true, true, true, true}, true},
        {GC_CANCEL_ALL_KEEP_GAME, {true, true, true, true}, false},
        {GC_CANCEL_GAME_KINDS, {false, true, true, false}, false},
        {GC_CANCEL_GAME_RECONNECT, {false, true, true, false}, true},
        {GC_TRANS_FRIEND, {false, false, false, true}, false},
        {GC_TRANS_LOGIN, {true, false, false, false}, false},
    };
    const u32 kinds[] = {GcTransKind(GC_TRANS_LOGIN), GcTransKind(GC_TRANS_PLAY, true),
                         GcTransKind(GC_TRANS_GAME_CONNECT, true), GcTransKind(GC_TRANS_FRIEND)};
    for (const CancelCase& c : cases) {
        SCOPED_TRACE(c.mask);
        ResetGameLayer();  // the first is sent, the others wait behind it
        std::vector<TestTrans*> list;
        for (u32 kind : kinds) {
            list.push_back(new TestTrans(kind & 0xFFFF));
            list.back()->m_kind = kind;
            GcTransAdd(list.back());
        }
        GcTransCancel(c.mask);
        for (std::size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i]->m_error == NET_ERR_USER_CANCELED, c.cancelled[i]) << i;
            delete list[i];
        }
        // Closing it sends the leave message and waits: error 1, not the loss.
        EXPECT_EQ(GcGameCmdGetError(), c.closesGame ? (u32)GC_GAME_ERR_CLOSED : (u32)GC_GAME_ERR_NONE);
    }
}

TEST_F(GcTransTest, LoginStateEventFollowsFlaggedKinds) {
    GcTransAdd(new TestTrans(900, true));
    GcTransComplete(GcTransHead()->m_transId, 0);
    GcTransRun();
    GcTransAdd(new TestTrans(901));
    GcTransComplete(GcTransHead()->m_transId, 0);
    GcTransRun();
    ASSERT_EQ(EventTypes(), (std::vector<u32>{900, NET_EVENT_LOGIN_STATE, 900}));
    EXPECT_EQ(Events()[1].As<u32>(), 0u);  // no current character, not logged in
}

TEST_F(GcTransTest, AuthTransactionsFollowTheirConnection) {
    // No connection and nothing known: the lookup found nothing.
    GcTransAdd(new TestTrans(900, false, GC_PROTOCOL_AUTH));
    ASSERT_EQ(EventTypes(), std::vector<u32>{900});
    EXPECT_EQ(Events()[0].As<u32>(), (u32)NET_ERR_AUTH_NOT_FOUND);
    Events().clear();

    // Sent on one connection, which is replaced by another: lost.
    GcAuthConn* first = Activate(11);
    GcTransAdd(new TestTrans(900, false, GC_PROTOCOL_AUTH));
    EXPECT_EQ(GcTransHead()->m_connId, 11u);
    EXPECT_EQ(GcAuthCmdOnConnection(GC_CONN_CODE_DISCONNECTED, nullptr, 0, nullptr, &m_slot), false);
    void* slot = first;
    GcAuthCmdOnConnection(GC_CONN_CODE_CLOSED, nullptr, 0, nullptr, &slot);
    Activate(12);
    GcTransRun();
    ASSERT_EQ(EventTypes(), (std::vector<u32>{NET_EVENT_AUTH_READY, NET_EVENT_AUTH_READY, 900}));
    EXPECT_EQ(Events()[2].As<u32>(), (u32)NET_ERR_DISCONNECTED);
}

}  // namespace
