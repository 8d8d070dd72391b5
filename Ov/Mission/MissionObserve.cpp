// The list of matches that can be observed: the server sends it match by
// match and ends it; the visible list changes only at the end, all at once.
#include "Ov/Mission/MissionObserve.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include "MissionParts.h"
#include "MissionPartsMsg.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Frame/FrameMsg.h"
#include "Net/Msg/Msg.h"
#include "Ov/Net/Cli/NetGameClient.h"

namespace {

constexpr u32 SIDE_BYTES = 7;

struct MatchRecord {
    MissionObserveMatch desc{};
    std::vector<wchar> names;  // the sides' names one after the other, terminated
};

struct ObserveState {
    std::vector<std::unique_ptr<MatchRecord>> visible;  // in the order of the list
    std::unordered_map<u32, const MatchRecord*> byKey;  // the first match of each key
    std::vector<std::unique_ptr<MatchRecord>> pending;  // since the last list end
    u32 refreshTime = 0;  // TimeGetMs of the last list request; 0 for none
};

ObserveState& ObserveStateGet() {
    static ObserveState s_state;
    return s_state;
}

void ObserveSend(const u32* record, u32 bytes) {
    if (MsgConn* conn = GcGameGetConn())
        MsgConnSend(conn, bytes, record);
}

}  // namespace

void MissionObserveReset() {
    ObserveState& state = ObserveStateGet();
    state.visible.clear();
    state.byKey.clear();
    state.pending.clear();
    state.refreshTime = 0;
}

u32 MissionCliObserveCount() {
    return u32(ObserveStateGet().visible.size());
}

const MissionObserveMatch* MissionCliObserveFind(u32 index) {
    const ObserveState& state = ObserveStateGet();
    return index < state.visible.size() ? &state.visible[index]->desc : nullptr;
}

const MissionObserveMatch* MissionCliObserveFindByKey(u32 gameKey) {
    const ObserveState& state = ObserveStateGet();
    const auto found = state.byKey.find(gameKey);
    return found == state.byKey.end() ? nullptr : &found->second->desc;
}

void MissionCliObserveRequest(u32 gameKey) {
    // The list may have changed under the window that offered the key.
    if (!MissionCliObserveFindByKey(gameKey)) {
        LogMsgA(LOG_ERROR, "MissionCli: match 0x%x is no longer in the observe list; nothing is sent", gameKey);
        return;
    }
    const u32 request[] = {MISSION_MSG_OBSERVE_REQUEST, gameKey};
    ObserveSend(request, sizeof(request));
}

void MissionCliObserveRefresh() {
    ObserveState& state = ObserveStateGet();
    const u32 now = TimeGetMs();
    if (state.refreshTime && now - state.refreshTime < OBSERVE_REFRESH_MS) {
        FrameBroadcastMessage(MISSION_UI_OBSERVE_LIST, nullptr, nullptr);
        return;
    }
    const u32 request[] = {MISSION_MSG_OBSERVE_LIST};
    ObserveSend(request, sizeof(request));
    state.refreshTime = now;
}

// {u32 key, u16, u16, byte, byte, byte, struct[2]{7 x byte, u16, byte, wstr[48]}}
u32 MissionOnObserveMatch(const u32* record, void*) {
    MsgRecordReader reader(record);
    auto match = std::make_unique<MatchRecord>();
    MissionObserveMatch& desc = match->desc;
    desc.gameKey = reader.U32();
    desc.value1 = reader.U32();
    desc.value2 = reader.U32();
    desc.value3 = reader.U32();
    desc.value4 = reader.U32();
    desc.value5 = reader.U32();
    const u32 sides = reader.U32();
    if (sides > OBSERVE_SIDES) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Mission message 0x%x dropped: %u sides", MISSION_MSG_OBSERVE_MATCH,
                         sides);
        return 1;
    }
    desc.sideCount = sides;
    u32 nameAt[OBSERVE_SIDES] = {};
    for (u32 i = 0; i < sides; ++i) {
        MissionObserveSide& side = desc.sides[i];
        u32 bytes[SIDE_BYTES];
        for (u32& byte : bytes)
            byte = reader.U32();
        side.flag1 = bytes[0] & 1;
        side.flag2 = bytes[0] >> 1 & 1;
        side.value = bytes[1];
        for (u32 k = 0; k < 5; ++k)
            side.bytes[k] = bytes[2 + k];
        side.value16 = reader.U32();
        side.last = reader.U32();
        const wchar* name = reader.Str(OBSERVE_SIDE_NAME_CHARS);
        nameAt[i] = u32(match->names.size());
        u32 length = 0;
        while (length < OBSERVE_SIDE_NAME_CHARS - 1 && name[length])
            ++length;
        match->names.insert(match->names.end(), name, name + length);
        match->names.push_back(0);
    }
    // The buffer moves while it grows: the pointers come after the last name.
    for (u32 i = 0; i < sides; ++i)
        desc.sides[i].name = match->names.data() + nameAt[i];
    ObserveStateGet().pending.push_back(std::move(match));
    return 1;
}

u32 MissionOnObserveEnd(const u32*, void*) {
    ObserveState& state = ObserveStateGet();
    state.visible.clear();
    state.byKey.clear();
    for (auto& match : state.pending) {
        state.byKey.emplace(match->desc.gameKey, match.get());
        state.visible.push_back(std::move(match));
    }
    state.pending.clear();
    FrameBroadcastMessage(MISSION_UI_OBSERVE_LIST, nullptr, nullptr);
    return 1;
}
