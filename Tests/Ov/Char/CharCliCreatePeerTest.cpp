// Character creation at the loopback game server: a profession request of
// the character client comes back as the creation agent's profession, and
// the server takes a dye colour and the character's record as the client
// encodes them.
#include <gtest/gtest.h>

#include <string>

#include "CharCliUiFixture.h"
#include "CharCliUiFormat.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Frame/FrUiMsgLog.h"
#include "Net/Msg/Msg.h"
#include "Ov/Char/Char.h"
#include "Ov/Item/ItemCli.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Net/Cli/GcPeerGolden.h"
#include "Ov/Net/Cli/GcPeerSession.h"
#include "CharCliCreatePeerInit.h"

namespace {

using namespace GcScenario;

// Drives a live exchange in three stages handed to RunOnPeer: Create starts logging the profession
// UI message, Creation sends three requests, and End stops the log and shuts the client down.
// Creation checks both directions: the answer arrives as a formatted UI line, while the requests
// are read back from what the peer recorded. Client calls run inside OnContext, and a flush
// follows before each wait.
void Create(const EventInfo*, const void*) {
    CreateBase();
    StartOnPeer();
    static constexpr u32 IDS[] = {CHAR_UI_PROFESSION};
    fr_test::UiLogStart(IDS, std::size(IDS), char_format::AttribMsg);
}

void End() {
    fr_test::UiLogStop();
    NetGameClientShutdown();
}

#pragma pack(push, 4)
// Sent as raw memory with sizeof, so field order and packing are the message layout: 12 bytes
// here.
struct ColorRecord {
    u32 msgId;
    u32 equipSlot;
    u32 color;
};
struct CreateRecord {
    u32 msgId;
    wchar name[MISSION_CHAR_NAME_CHARS];
    u32 appearance[2];
    u32 modes;
};
#pragma pack(pop)

void Flush() {
    OnContext([] {
        NetGameClientSetFlushInterval(0);
        NetGameClientFlush();
    });
}

void Creation() {
    ConnectGame();
    OnContext([] { CharCliSendMsg96(2, 7); });
    Flush();
    // The 7 is the request's second argument. Waiting here puts the answer ahead of the next two
    // sends.
    WaitForLastLine(fr_test::UiLogHead(CHAR_UI_PROFESSION) + " {0, 7, 0}");

    OnContext([] {
        const ColorRecord color{132, 4, 9};
        MsgConnSend(GcGameGetConn(), sizeof(color), &color);
        // The empty braces zero the name, so no stray stack contents follow the copied text.
        CreateRecord create{139, {}, {0x12345678, 0}, 5};
        StrCopy(create.name, u"Nova Peer", MISSION_CHAR_NAME_CHARS);
        MsgConnSend(GcGameGetConn(), sizeof(create), &create);
    });
    Flush();
    // At least three ends the wait even on a surplus; the exact count is checked next, before
    // indexing.
    CHECK(s_peer->WaitFor([](const ServerPeerSeen& seen) { return seen.createRequests.size() >= 3; }, WAIT_MS));
    const ServerPeerSeen seen = s_peer->Seen();
    CHECK(seen.createRequests.size() == 3);
    if (seen.createRequests.size() != 3)
        return;
    CHECK(seen.createRequests[0].msgId == 96 && seen.createRequests[0].words == (std::vector<u32>{2, 7}));
    CHECK(seen.createRequests[1].msgId == 132 && seen.createRequests[1].words == (std::vector<u32>{4, 9}));
    CHECK(seen.createRequests[2].msgId == 139 && seen.createRequests[2].name == u"Nova Peer");
    CHECK(seen.createRequests[2].words == (std::vector<u32>{0x12345678, 0, 5}));
}

TEST(CharCliCreatePeer, TheServerAnswersTheCreationRequests) {
    EXPECT_SCENARIO_CHILD(120, RunOnPeer(Create, Creation, End));
}

}  // namespace
