// The map road's outside input: the network layer's results (event 36 with
// records 29 to 31, of any size) between the client's own requests, and the
// resume record read back from any bytes. Nothing crashes, and a record is
// only taken whole, of this build, in time.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Base/Os/OsInit.h"
#include "Base/Rtl/RtlProp.h"
#include "Engine/Event/Event.h"
#include "Fakes/FakeNetGameClient.h"
#include "Fuzz/FuzzFrames.h"
#include "Net/Msg/Msg.h"
#include "Fuzz/MissionRoadFuzzInit.h"
#include "Fuzz/FuzzInit.h"
#include "Ov/Account/Cli/AccountCli.h"
#include "Ov/Char/Char.h"
#include "Ov/Comm/CommMsg.h"
#include "Ov/Guild/Cli/GuildCli.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Pref/Pref.h"

void MissionRoadFuzzStaticInit() {
    BaseStaticInit();
    EventStaticInit();
    AccountCliMsgStaticInit();
    CommMsgStaticInit();
    MissionMsgStaticInit();
    MissionCliSetClientResets(CharCliReset, GuildCliReset);
    // After the channel exists, so that it goes first at exit.
    std::atexit(MsgChannelDestroyAll);
}

namespace {

constexpr u32 NOW_MINUTES = 13000000;

void Unpack(const uint8_t* bytes, u32 count) {
    MissionResumeRecord record;
    const bool valid = MissionResumeUnpack(count, bytes, 7, NOW_MINUTES, &record);
    if (valid && (count != MISSION_RESUME_BYTES || record.build != 7 || record.minutes > NOW_MINUTES ||
                  NOW_MINUTES - record.minutes > MISSION_RESUME_MAX_AGE_MINUTES))
        __builtin_trap();
    if (!valid && record.mapId)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool s_started;
    if (!s_started) {
        FuzzFramesStart(1);
        PrefInitialize();
        s_started = true;
    }
    MissionCliRegisterNetHandler();
    size_t at = 0;
    while (at < size) {
        const u8 command = data[at++];
        const u32 rest = (u32)(size - at);
        // The payload's size is the next byte's, at most what is left.
        const u32 bytes = rest ? (data[at] < rest ? data[at] : rest - 1) : 0;
        const uint8_t* payload = rest ? data + at + 1 : data + at;
        switch (command % 8) {
            case 0: MissionCliRedirect(command >> 3, command, -3, 0, 0xFFFFFFFF); break;
            case 1: MissionCliConnectFirst(nullptr); break;
            case 2: MissionCliCancelConnect(); break;
            case 3: MissionCliOnLeave(); break;
            case 4: Unpack(payload, bytes); break;
            default: {
                const u32 types[3] = {NET_EVENT_PLAY, NET_EVENT_GAME_CONNECT, NET_EVENT_GAME_LOST};
                EventTestPost(types[command % 8 - 5], payload, bytes);
                break;
            }
        }
        if (command % 8 >= 4 && rest)
            at += 1 + bytes;
    }
    MissionCliLeaveGame();
    // The fake's call logs would grow with every input.
    std::vector<std::string>().swap(FakeNetGameClientGet().roadCalls);
    std::vector<std::string>().swap(FakeNetGameClientGet().playCalls);
    std::vector<u32>().swap(FakeNetGameClientGet().cancels);
    FuzzFramesEndInput();
    return 0;
}
