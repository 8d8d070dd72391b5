// The players of each district language of a map and territory, as the
// server reports them: cached so that the district selector asks at most
// every 31 s.
#include "Ov/Ui/UiAccountFeature.h"

#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Event/Event.h"
#include "Engine/Frame/FrameMsg.h"
#include "Net/GameLib/GmRules.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Net/Cli/NetGameClient.h"

namespace DistrictCounts {

// Keeps one record per pair of map and territory in an array and fills it from posted network
// events. UiDistrictCountsRequest finds or adds the record and sends the query;
// UiDistrictCountsOnNetEvent matches the reply by the same two keys, stores the counts and
// broadcasts, and readers then fetch them. All of this works on one context, which
// UiDistrictCountsCreate must allocate first.
struct QueryRecord {
    u32 mapKey;
    u32 districtKey;
    u32 districtCounts[NET_DISTRICT_COUNTS];
    // Stays true while a later query is under way, so the old counts remain readable.
    bool answered;
    // Set when a query is sent and cleared by its reply; it holds back a second query for the same
    // pair.
    bool pending;
    u32 answerTime;  // ms tick; NO_ANSWER before the first answer
};

struct Context {
    TGrowArray<QueryRecord> records;
};

Context* s_context;

}  // namespace DistrictCounts

namespace {

using DistrictCounts::QueryRecord;
using DistrictCounts::s_context;

constexpr u32 NO_ANSWER = 0xFFFFFFFF;
constexpr u32 FRESH_MS = 31000;
constexpr u32 PURGE_AGE_MS = 300999;
// Map ids are below this; it stands for no map.
constexpr u32 MAPS = 880;

DistrictCounts::Context& Context() {
    ASSERTMSG(s_context, "DistrictCounts::s_context");
    return *s_context;
}

// Returns the record count when nothing matches, so callers must compare before they index.
u32 FindIndex(u32 mapKey, u32 districtKey) {
    const TGrowArray<QueryRecord>& records = Context().records;
    for (u32 i = 0; i < records.Count(); ++i) {
        if (records[i].mapKey == mapKey && records[i].districtKey == districtKey)
            return i;
    }
    return records.Count();
}

// The pointer leads into the growable array: don't keep it across an added or removed record.
QueryRecord* UiDistrictCountsFind(u32 mapKey, u32 districtKey) {
    const u32 index = FindIndex(mapKey, districtKey);
    return index < Context().records.Count() ? &Context().records[index] : nullptr;
}

// Moves the last record into the gap, so order is not kept: removing index 0 of A, B, C leaves C,
// B.
void RemoveAt(u32 index) {
    TGrowArray<QueryRecord>& records = Context().records;
    records[index] = records[records.Count() - 1];
    records.SetCount(records.Count() - 1);
}

bool IsFresh(const QueryRecord& record) {
    // A record still waiting for its first answer counts as fresh. The unsigned difference
    // survives a wrap of the tick: answered at 0xFFFFFF00 and read at 0x100 gives 512 ms.
    return !record.answered || TimeGetMs() - record.answerTime < FRESH_MS;
}

void Broadcast(u32 mapKey, u32 districtKey) {
    UiMsgDistrictCounts msg = {mapKey, districtKey};
    FrameBroadcastMessage(UI_MSG_DISTRICT_COUNTS, &msg, nullptr);
}

void UiDistrictCountsOnNetEvent(const EventInfo* info, const void* data) {
    EventPostHeader header;
    if (info->bytes < sizeof(header))
        return;
    std::memcpy(&header, data, sizeof(header));
    if (header.type != NET_EVENT_DISTRICT_QUERY)
        return;
    NetDistrictQueryEvent event;
    // The event bytes are at least a header long by now, so the subtraction cannot wrap.
    if (header.bytes != sizeof(event) || info->bytes - sizeof(header) < sizeof(event)) {
        LogMsgA(LOG_ERROR, "District counts: reply of %u bytes dropped", header.bytes);
        return;
    }
    // Copied out, so the data need not be aligned for the event type.
    std::memcpy(&event, (const u8*)data + sizeof(header), sizeof(event));
    const u32 index = FindIndex(event.second, event.third);
    if (index == Context().records.Count()) {
        LogMsgA(LOG_PERF, "District counts: reply for map %u, district %u that was not asked for, dropped",
                event.second, event.third);
        return;
    }
    if (event.result != NET_SUCCESS) {
        // Kept pending, the record would never be asked for again; gone, the
        // next request asks again, and whoever waits hears that it ended.
        LogMsgA(LOG_PERF, "District counts: query for map %u, district %u failed with %u", event.second,
                event.third, event.result);
        RemoveAt(index);
        // Sent after the removal, so a listener that asks for the status finds no record and can
        // request again. The keys come from the event because the record is gone.
        Broadcast(event.second, event.third);
        return;
    }
    QueryRecord& record = Context().records[index];
    std::memcpy(record.districtCounts, event.counts, sizeof(record.districtCounts));
    record.answered = true;
    record.pending = false;
    record.answerTime = TimeGetMs();
    Broadcast(record.mapKey, record.districtKey);
}

}  // namespace

void UiDistrictCountsCreate() {
    ASSERTMSG(!s_context, "!DistrictCounts::s_context");
    s_context = new DistrictCounts::Context;
    // Registered last, because the handler asserts that the context exists.
    EventRegisterHandler(EVENT_POSTED, UiDistrictCountsOnNetEvent, 0);
}

void UiDistrictCountsDestroy() {
    if (!s_context)
        return;
    // Unregistered before the context goes, for the same reason.
    EventUnregisterHandler(EVENT_POSTED, UiDistrictCountsOnNetEvent);
    delete s_context;
    s_context = nullptr;
}

void UiDistrictCountsRequest(u32 mapKey, u32 districtKey) {
    // Both keys reach the server and the map's tables: an id from outside
    // that has no map or territory goes no further.
    const i32 territory = (i32)districtKey;
    // The territory is tested as a signed number; a negative one passes only if it equals
    // TERRITORY_INTERNATIONAL.
    if (mapKey >= MAPS || ((territory < 0 || territory >= TERRITORIES) && territory != TERRITORY_INTERNATIONAL)) {
        LogMsgA(LOG_ERROR, "District counts: map %u, territory %d dropped", mapKey, territory);
        return;
    }
    QueryRecord* record = UiDistrictCountsFind(mapKey, districtKey);
    if (!record) {
        record = Context().records.New();
        *record = {mapKey, districtKey, {}, false, false, NO_ANSWER};
    }
    // IsFresh is also true for an unanswered record, so answered must be tested with it, or a new
    // record would never be queried.
    if (record->pending || (record->answered && IsFresh(*record)))
        return;
    if (!NetGameClientIsLoggedIn())
        NetGameClientPortalLogin(nullptr, nullptr, nullptr);
    NetGameClientDistrictQuery(MissionCliGetMapConnectKind(mapKey, 0), mapKey, districtKey);
    record->pending = true;
}

u32 UiDistrictCountsGetStatus(u32 mapKey, u32 districtKey) {
    const QueryRecord* record = UiDistrictCountsFind(mapKey, districtKey);
    if (!record)
        return UI_DISTRICT_COUNTS_NONE;
    return IsFresh(*record) ? UI_DISTRICT_COUNTS_FRESH : UI_DISTRICT_COUNTS_STALE;
}

// The record must exist, so check the status first. Until the first answer the counts are zero.
u32 UiDistrictCountsGet(u32 mapKey, u32 districtKey, u32 language) {
    const QueryRecord* record = UiDistrictCountsFind(mapKey, districtKey);
    ASSERTMSG(record, "queryRecord");
    // The district's language may come from the server: one without a count
    // has no players here.
    if (language >= NET_DISTRICT_COUNTS) {
        LogMsgA(LOG_PERF, "District counts: no count of language %u", language);
        return 0;
    }
    return record->districtCounts[language];
}

void UiDistrictCountsClear() {
    // Pending records go too; a reply that then finds no record is dropped.
    Context().records.SetCount(0);
}

void UiDistrictCountsPurge() {
    const u32 now = TimeGetMs();
    TGrowArray<QueryRecord>& records = Context().records;
    // Runs from the end because RemoveAt fills the gap with the last record, which this order has
    // already checked. Records without an answer are dropped whatever their age.
    for (u32 i = records.Count(); i-- > 0;) {
        if (!records[i].answered || now - records[i].answerTime > PURGE_AGE_MS)
            RemoveAt(i);
    }
}
