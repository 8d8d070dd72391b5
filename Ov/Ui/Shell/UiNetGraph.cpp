// The network graph of the root: the traffic of the message layer, for game
// masters the ping, for accounts of type 1 the server's load, drawn by the
// device's performance display and fed once a second from the first time it
// is shown until the root goes.
#include "Base/Rtl/RtlHandle.h"
#include "Engine/Event/Event.h"
#include "Net/Msg/Msg.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "UiShellLocal.h"

namespace {

constexpr float TICK_SECONDS = 1;

struct GraphDef {
    const wchar* title;
    const wchar* names[2];
    u32 colors[2];
    GrPerfRange range;
};
constexpr GraphDef TRAFFIC = {u"Network Traffic", {u"Bytes in", u"Bytes out"}, {0xFFCDCD00, 0xFF00CDCD}, {0, 2000}};
constexpr GraphDef PING = {u"Ping (ms)", {u"Current", u"Average"}, {0xFF00CDCD, 0xFFFFFF00}, {0, 1000}};
constexpr GraphDef SERVER = {
    u"Srv Context Cpu", {u"Last CPU", u"Last Tick Rate"}, {0xFFCDCD00, 0xFF00C8E1}, {0, 100}};
// Only accounts of this type see the server's load.
constexpr u32 ACCOUNT_TYPE_SERVER_GRAPH = 1;

bool s_shown;
HGrPerfGraph s_traffic;
HGrPerfGraph s_ping;
HGrPerfGraph s_server;

HGrPerfGraph Create(const GraphDef& def) {
    return GrPerfGraphCreate(def.title, 2, def.names, def.colors, &def.range, 0, nullptr);
}

void Close(HGrPerfGraph* graph) {
    if (*graph)
        HandleClose(*graph);
    *graph = nullptr;
}

void UiRootNetGraphTick(const EventInfo*, const void*) {
    const float traffic[2] = {(float)MsgTrafficGetRate(MSG_TRAFFIC_RECV), (float)MsgTrafficGetRate(MSG_TRAFFIC_SEND)};
    GrPerfGraphAddSample(s_traffic, traffic);
    if (s_ping) {
        u32 latest = 0, average = 0;
        NetGameClientGetLatency(&latest, &average);
        const float ping[2] = {(float)latest, (float)average};
        GrPerfGraphAddSample(s_ping, ping);
    }
    if (s_server) {
        // The server context's load as the mission client last reported it:
        // its CPU share and its tick rate.
        float cpu = 0;
        u32 tickRate = 0;
        NetGameClientGetServerLoad(&cpu, &tickRate);
        const float server[2] = {cpu * 100, (float)tickRate};
        GrPerfGraphAddSample(s_server, server);
    }
    EventSetTimer(TICK_SECONDS, UiRootNetGraphTick, 0);
}

}  // namespace

void UiNetGraphToggle() {
    s_shown = !s_shown;
    if (GrDeviceIsCreated())
        GrDeviceShowPerf(nullptr, s_shown);
    if (!s_shown || s_traffic)
        return;
    s_traffic = Create(TRAFFIC);
    if (MissionCliIsGameMaster())
        s_ping = Create(PING);
    if (NetGameClientGetAccountType() == ACCOUNT_TYPE_SERVER_GRAPH)
        s_server = Create(SERVER);
    EventSetTimer(TICK_SECONDS, UiRootNetGraphTick, 0);
}

bool UiNetGraphIsShown() {
    return s_shown;
}

void UiNetGraphDestroy() {
    s_shown = false;
    if (!s_traffic)
        return;
    EventKillTimer(UiRootNetGraphTick, 0);
    Close(&s_traffic);
    Close(&s_ping);
    Close(&s_server);
}
