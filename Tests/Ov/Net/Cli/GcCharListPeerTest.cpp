// The account's character list against the loopback auth server: the
// summaries the login lists, and select, delete, rename and paid rename, each
// with its network event and the list as the client keeps it after.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlLog.h"
#include "Fakes/FakeAgent.h"
#include "GcPeerSession.h"
#include "GcScenario.h"
#include "Ov/Mission/MissionSummary.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Tools/DemoAccount/DemoState.h"
#include "Tools/ServerPeer/ServerPeer.h"

namespace {

using namespace GcScenario;

void CharListCreate(const EventInfo*, const void*) {
    CreateBase();
    StartOnPeer();
}

// The peer is a local that s_peer points to, so scenarios may use s_peer only while Run is active.
// Both ports must be nonzero before the client starts, since it connects to them.
void RunCharList(const ServerPeerScript& script, void (*scenario)()) {
    LogAddHandler(OnLog);
    ExeInitialize();
    ServerPeer peer(script);
    s_peer = &peer;
    CHECK(peer.AuthPort() && peer.GamePort());
    Run(CharListCreate, scenario, +[] { NetGameClientShutdown(); });
}


// Collects on the event context, where the client is called, into a local captured by reference;
// OnContext therefore has to finish the function before it returns. Entries with a nonzero state
// are left out but still use up an index.
std::vector<std::u16string> ListedNames() {
    std::vector<std::u16string> names;
    OnContext([&] {
        CharacterInfo info;
        for (u32 i = 0; NetGameClientGetCharacter(i, &info); ++i)
            if (info.state == 0)
                names.push_back(info.characterName);
    });
    return names;
}

void CharacterRequests() {
    Login();
    CHECK(WaitResult(NET_EVENT_LOGIN) == NET_SUCCESS);
    // Every demo character comes with a summary that decodes as a whole character.
    OnContext([] {
        // The script of this test has three characters, so indices 0 to 2 must all exist.
        for (u32 i = 0; i < 3; ++i) {
            CharacterInfo info;
            CHECK(NetGameClientGetCharacter(i, &info));
            MissionCharSummary summary;
            CHECK(MissionCliUnpackCharSummary(info.summaryBytes, info.summary, &summary, nullptr));
            CHECK(summary.level > 0);
        }
        NetGameClientCharacterSelect(u"Nobody");
        NetGameClientCharacterSelect(u"Tobin Reed");
    });
    CHECK(WaitResult(NET_EVENT_CHARACTER_SELECT) == SERVER_PEER_NO_CHARACTER);
    // Both selects were sent together, so their results are told apart by position: the first
    // belongs to the unknown name, the second to the real one.
    CHECK(WaitResult(NET_EVENT_CHARACTER_SELECT, 2) == NET_SUCCESS);
    OnContext([] {
        CharacterInfo current;
        // A null name asks for the character now selected.
        NetGameClientGetCharacterInfo(nullptr, &current);
        CHECK(std::u16string(current.characterName) == u"Tobin Reed");
        // The order matters: the paid rename uses the name that the first rename has just given,
        // and its target is still taken by another character.
        NetGameClientCharacterRename(u"Aria Quill", u"Aria Brook");
        NetGameClientCharacterPaidRename(u"Aria Brook", u"Tobin Reed");
        NetGameClientCharacterDelete(u"Mira Vell");
    });
    CHECK(WaitResult(NET_EVENT_CHARACTER_RENAME) == NET_SUCCESS);
    CHECK(WaitResult(NET_EVENT_CHARACTER_PAID_RENAME) == SERVER_PEER_NAME_TAKEN);
    CHECK(WaitResult(NET_EVENT_CHARACTER_DELETE) == NET_SUCCESS);
    // The renamed character keeps its place at the front, and the refused paid rename changes
    // nothing.
    CHECK(ListedNames() == (std::vector<std::u16string>{u"Aria Brook", u"Tobin Reed"}));
    CHECK(s_peer->Seen().characterRequests ==
          (std::vector<std::string>{"select Nobody", "select Tobin Reed", "rename Aria Quill Aria Brook",
                                    "paid rename Aria Brook Tobin Reed", "delete Mira Vell"}));
    // The next login lists what the server kept.
    Login();
    // The first login's event is still among those collected, so this waits for the second.
    CHECK(WaitResult(NET_EVENT_LOGIN, 2) == NET_SUCCESS);
    CHECK(ListedNames() == (std::vector<std::u16string>{u"Aria Brook", u"Tobin Reed"}));
}

TEST(GcCharList, LoginListsSummariesAndTheRequestsChangeTheList) {
    ServerPeerScript script;
    script.characters = {{u"Aria Quill", {0xC1}, 0, {}}, {u"Tobin Reed", {0xC2}, 0, {}}, {u"Mira Vell", {0xC3}, 0, {}}};
    EXPECT_SCENARIO_CHILD(120, RunCharList(script, CharacterRequests));
}

// A peer that keeps the account's state: the list as the requests left it,
// the agreement accepted and the preferences saved are in the state file, and
// a new peer serving that state delivers them at the next login.
std::string StatePath() {
    // HOME must be set, because std::string cannot be built from a null pointer. The test process
    // reads the file at this path after the scenario has ended.
    return std::string(std::getenv("HOME")) + "/DemoState.txt";
}

const std::vector<u8> SAVED_PREFS = {8, 0, 'f', 9, 0, 4, 1, 2, 3, 4, 5, 6, 7, 8};

void ChangeTheAccount() {
    Login();
    CHECK(WaitResult(NET_EVENT_LOGIN) == NET_SUCCESS);
    // The login event's flag carries the accepted agreement: 3 from the script here, 25 after the
    // restart.
    CHECK(LastEvent<NetLoginEvent>(NET_EVENT_LOGIN).flag == 3);
    OnContext([] {
        NetGameClientCharacterRename(u"Aria Quill", u"Aria Brook");
        NetGameClientCharacterDelete(u"Mira Vell");
        NetGameClientAcceptEula(25);
        NetGameClientSetFlushInterval(0);
        NetGameClientFlush();
    });
    CHECK(WaitResult(NET_EVENT_CHARACTER_RENAME) == NET_SUCCESS);
    CHECK(WaitResult(NET_EVENT_CHARACTER_DELETE) == NET_SUCCESS);
    OnContext([] {
        CHECK(NetGameClientAuthDataSave(u32(SAVED_PREFS.size()), SAVED_PREFS.data()));
        // The save comes after the first flush, so it needs a flush of its own.
        NetGameClientFlush();
    });
    // No client event is awaited for the agreement or the preferences, so the peer's own record is
    // checked. Without this wait the scenario could shut down before both had arrived.
    CHECK(s_peer->WaitFor(
        [](const ServerPeerSeen& seen) {
            return seen.eulasAccepted == std::vector<u32>{25} && seen.accountPrefsSaved == 1;
        },
        WAIT_MS));
}

void LoginAfterARestart() {
    Login();
    CHECK(WaitResult(NET_EVENT_LOGIN) == NET_SUCCESS);
    CHECK(LastEvent<NetLoginEvent>(NET_EVENT_LOGIN).flag == 25);
    CHECK(ListedNames() == (std::vector<std::u16string>{u"Tobin Reed", u"Aria Brook"}));
    // The getter is given no buffer size, so the buffer starts at the maximum and is then cut to
    // the returned length.
    std::vector<u8> prefs(NET_AUTH_DATA_MAX);
    OnContext([&] { prefs.resize(NetGameClientAuthDataGet(prefs.data())); });
    CHECK(prefs == SAVED_PREFS);
}

TEST(GcCharList, TheListAndTheAgreementOutliveThePeer) {
    ServerPeerScript script;
    // Aria Quill starts with status 5, so the 0 read back below has to come from the rename. Being
    // second in the list, she also shows that a rename keeps the position.
    script.characters = {{u"Tobin Reed", {0xC2}, 0, {}}, {u"Aria Quill", {0xC1}, 5, {}}, {u"Mira Vell", {0xC3}, 0, {}}};
    script.acceptedEula = 3;
    script.statePath = StatePath();
    EXPECT_SCENARIO_CHILD(120, RunCharList(script, ChangeTheAccount));

    DemoState state;
    std::string error;
    ASSERT_EQ(DemoStateRead(StatePath(), script.userId, &state, &error), DemoStateLoad::LOADED) << error;
    EXPECT_EQ(state.acceptedEula, 25u);
    EXPECT_EQ(state.accountPrefs, SAVED_PREFS);
    // Stops the test on a wrong count, since the checks below index the second entry.
    ASSERT_EQ(state.characters.size(), 2u);
    EXPECT_EQ(state.characters[1].name, u"Aria Brook");
    // The id is unchanged under the new name, so this is the same character and not a new one.
    EXPECT_EQ(state.characters[1].id[0], 0xC1);
    EXPECT_EQ(state.characters[1].status, 0u) << "a rename makes the character playable";

    ServerPeerScript restarted;
    // With no scripted characters, the names listed at the next login can come only from the saved
    // state.
    restarted.characters.clear();
    ServerPeerTakeState(state, &restarted);
    EXPECT_SCENARIO_CHILD(120, RunCharList(restarted, LoginAfterARestart));
}

}  // namespace
