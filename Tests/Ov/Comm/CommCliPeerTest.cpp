// The comm client behind the network client, against the loopback game and
// auth servers: the lines it sends as the game server decodes them, and the
// lines the server's forwarding requests make it send to the account
// server, compared with a golden log.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "Base/Os/OsExe.h"
#include "GoldenText.h"
#include "Ov/Comm/CommMsg.h"
#include "Ov/Net/Cli/GcPeerSession.h"

namespace {

using namespace GcScenario;

constexpr u32 S2C_GAME_NOTICE = 14;

void Create(const EventInfo*, const void*) {
    CreateBase();
    StartOnPeer();
}

void End() {
    NetGameClientShutdown();
}

std::string Narrow(const std::u16string& text) {
    std::string out;
    for (const char16_t c : text)
        out += c < 0x80 ? (char)c : '?';
    // A long line as its start and its length.
    return out.size() <= 40 ? out : out.substr(0, 12) + "... (" + std::to_string(out.size()) + " characters)";
}

void Forward(u32 index) {
    CHECK(s_peer->SendGame({COMM_MSG_FORWARD, index}));
}

// Flushes the client's queue between looks, as its timer would.
bool WaitSeen(size_t chatLines, size_t codedTexts) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
    for (;;) {
        OnContext([] {
            NetGameClientSetFlushInterval(0);
            NetGameClientFlush();
        });
        const bool arrived = s_peer->WaitFor(
            [&](const ServerPeerSeen& seen) {
                return seen.chatLines.size() >= chatLines && seen.codedTexts.size() >= codedTexts;
            },
            20);
        if (arrived)
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
    }
}

// A notice from the game server after the requests: once its net event is
// in, the client has handled them all.
void Fence() {
    u32 before = 0;
    {
        std::lock_guard<std::mutex> lock(s_lock);
        before = Count(NET_EVENT_NOTICE);
    }
    CHECK(s_peer->SendGame({S2C_GAME_NOTICE, 0, 0, (uintptr_t)u"", (uintptr_t)u""}));
    CHECK(WaitFor([&] { return Count(NET_EVENT_NOTICE) > before; }));
}

void CheckGolden(const char* name, const std::string& text) {
    CHECK(GoldenTextMatches(name, text));
}

void Lines() {
    ConnectGame();
    // Seventeen lines: the last one takes slot 0 again.
    OnContext([] {
        for (u32 n = 1; n <= 17; ++n) {
            const std::string text = "line " + std::to_string(n);
            CommCliSend(std::u16string(text.begin(), text.end()).c_str(), n == 17 ? 0 : 100 + n);
        }
    });
    CHECK(WaitSeen(17, 0));
    // No slot 16; slot 0 holds the 17th line, slot 1 the 2nd.
    Forward(16);
    Forward(0);
    Forward(1);
    CHECK(WaitSeen(17, 2));
    // 200 characters go out as 137; the ring keeps them all.
    OnContext([] { CommCliSend(std::u16string(200, u'w').c_str(), 5); });
    CHECK(WaitSeen(18, 2));
    Forward(1);
    CHECK(WaitSeen(18, 3));
    // After a reset no slot holds a line.
    OnContext([] { CommCliReset(); });
    Forward(0);
    Forward(2);
    Fence();
    OnContext([] { CommCliSend(u"after the reset", 0); });
    CHECK(WaitSeen(19, 3));
    Forward(0);
    CHECK(WaitSeen(19, 4));

    std::string text;
    const ServerPeerSeen seen = s_peer->Seen();
    for (const ServerPeerChatLine& line : seen.chatLines)
        text += "c2s 100 {" + std::to_string(line.agentId) + ", \"" + Narrow(line.text) + "\"}\n";
    for (const std::u16string& forwarded : seen.codedTexts)
        text += "forwarded \"" + Narrow(forwarded) + "\"\n";
    CheckGolden("Lines", text);
    // What the player wrote stays out of the log.
    CHECK(!Logged(u"line 17") && !Logged(u"line 2") && !Logged(u"after the reset") && !Logged(u"wwww"));
}

void RunScenario(void (*scenario)()) {
    LogAddHandler(OnLog);
    ExeInitialize();
    ServerPeer peer;
    s_peer = &peer;
    CHECK(peer.AuthPort() && peer.GamePort());
    Run(Create, scenario, End);
}

TEST(CommCliPeer, SendsAndForwardsLines) {
    EXPECT_SCENARIO_CHILD(120, RunScenario(Lines));
}

}  // namespace
