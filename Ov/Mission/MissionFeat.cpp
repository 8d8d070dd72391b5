// The feat texts the server composes, kept by feat until a minute after the
// set completed, and the table of the server's named tuning values.
#include "Ov/Mission/MissionFeat.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "MissionParts.h"
#include "MissionPartsMsg.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Frame/FrameMsg.h"
#include "Net/Msg/Msg.h"
#include "Ov/Net/Cli/NetGameClient.h"

namespace {

// The pointers in text lead into buffer, so the two must stay together. A copied record would
// still point into the buffer of the first; the entries therefore hold records by unique_ptr and
// move only the pointer.
struct FeatTextRecord {
    MissionFeatText text{};
    std::vector<wchar> buffer;  // the format, then each argument, terminated
};

struct FeatEntry {
    u32 featId = 0;
    u32 subId = 0;
    // Texts may come in any order, so a slot is null until the text of its index arrives.
    std::vector<std::unique_ptr<FeatTextRecord>> texts;  // by text index
    u32 completionTime = 0;  // TimeGetMs of the last completion; 0 for none
    bool complete = false;
};

struct FeatState {
    std::unordered_map<u32, FeatEntry> feats;  // by (feat id << 16) | sub id
    // The tuning table lives as long as the thread: leaving a game keeps it.
    std::unordered_map<std::string, u32> tuning;
};

FeatState& FeatStateGet() {
    static FeatState s_state;
    return s_state;
}

// Feat 0x1234 with sub id 5 gives 0x12340005. Higher bits are cut off as in the request, so a
// lookup finds what the server's answer was stored under.
u32 FeatKey(u32 featId, u32 subId) {
    return (featId & 0xFFFF) << 16 | (subId & 0xFF);
}

FeatEntry* FindFeat(u32 featId, u32 subId) {
    auto& feats = FeatStateGet().feats;
    const auto found = feats.find(FeatKey(featId, subId));
    return found == feats.end() ? nullptr : &found->second;
}

// The narrow form the table keys by: at most TUNING_NAME_BYTES - 1 bytes.
std::string TuningKey(const wchar* name) {
    char narrow[TUNING_NAME_BYTES];
    StrToUtf8(narrow, name, TUNING_NAME_BYTES);
    return narrow;
}

// Appends at most chars - 1 characters and a terminator of its own, so a text that fills its field
// still ends. chars must be at least 1, because 0 - 1 would wrap to a huge limit.
void FeatAppend(std::vector<wchar>* buffer, const wchar* text, u32 chars) {
    u32 length = 0;
    while (length < chars - 1 && text[length])
        ++length;
    buffer->insert(buffer->end(), text, text + length);
    buffer->push_back(0);
}

}  // namespace

// Frees every text, so pointers from MissionCliFeatGet end here. The tuning values stay.
void MissionFeatReset() {
    FeatStateGet().feats.clear();
}

// Leaves *value alone when the name isn't found; the caller then uses its own default.
bool MissionTuningFind(const wchar* name, u32* value) {
    const auto& tuning = FeatStateGet().tuning;
    const auto found = tuning.find(TuningKey(name));
    if (found == tuning.end())
        return false;
    *value = found->second;
    return true;
}

// The result belongs to the cache. It lasts until a text with the same index replaces it, a new
// set begins, an empty set completes or the feats are reset.
const MissionFeatText* MissionCliFeatGet(u32 featId, u32 subId, u32 textIndex) {
    const FeatEntry* entry = FindFeat(featId, subId);
    if (!entry || textIndex >= entry->texts.size() || !entry->texts[textIndex])
        return nullptr;
    return &entry->texts[textIndex]->text;
}

void MissionCliFeatRequest(u32 featId, u32 subId) {
    const FeatEntry* entry = FindFeat(featId, subId);
    // The unsigned difference stays right when the millisecond clock wraps: completed at
    // 0xFFFFFF00 and asked at 0x100 gives 512 ms.
    if (entry && entry->completionTime && TimeGetMs() - entry->completionTime < FEAT_FRESH_MS) {
        const u32 ready[] = {featId, subId};
        FrameBroadcastMessage(MISSION_UI_FEAT_READY, ready, nullptr);
        return;
    }
    const u32 request[] = {MISSION_MSG_FEAT_REQUEST, featId & 0xFFFF, subId & 0xFF};
    // Without a game connection the request is dropped silently, and no ready message follows from
    // it.
    if (MsgConn* conn = GcGameGetConn())
        MsgConnSend(conn, sizeof(request), request);
}

// {wstr[128] name, u32 value}
u32 MissionOnTuningValue(const u32* record, void*) {
    MsgRecordReader reader(record);
    std::string key = TuningKey(reader.Str(TUNING_NAME_BYTES));
    const u32 value = reader.U32();
    auto& tuning = FeatStateGet().tuning;
    const auto found = tuning.find(key);
    if (found != tuning.end()) {
        found->second = value;
        return 1;
    }
    // The limit holds for new names only; a known name was updated above even with a full table.
    if (tuning.size() >= TUNING_MAX_NAMES) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Mission message 0x%x dropped: %u tuning names already",
                         MISSION_MSG_TUNING_VALUE, TUNING_MAX_NAMES);
        return 1;
    }
    tuning.emplace(std::move(key), value);
    return 1;
}

// {u16 feat id, byte value, byte sub id, byte text index, u32 value 2, wstr[64] format,
//  struct[8]{wstr[20] argument}}
u32 MissionOnFeatText(const u32* record, void*) {
    MsgRecordReader reader(record);
    // The text is built apart from the cache, so a record dropped below leaves an older text of
    // that index in place.
    auto text = std::make_unique<FeatTextRecord>();
    MissionFeatText& desc = text->text;
    desc.featId = reader.U32() & 0xFFFF;
    desc.value = reader.U32();
    desc.subId = reader.U32() & 0xFF;
    desc.textIndex = reader.U32() & 0xFF;
    desc.value2 = reader.U32();
    FeatAppend(&text->buffer, reader.Str(FEAT_FORMAT_CHARS), FEAT_FORMAT_CHARS);
    const u32 args = reader.U32();
    // Checked before any argument is read, since argAt and desc.args have room for FEAT_ARGS only.
    if (args > FEAT_ARGS) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Mission message 0x%x dropped: %u arguments",
                         MISSION_MSG_FEAT_TEXT, args);
        return 1;
    }
    // Offsets, not pointers, because each append may move the buffer. A format "ab" takes three
    // places with its terminator, so the first argument starts at 3. The addresses are taken after
    // the last append.
    u32 argAt[FEAT_ARGS] = {};
    for (u32 i = 0; i < args; ++i) {
        argAt[i] = u32(text->buffer.size());
        FeatAppend(&text->buffer, reader.Str(FEAT_ARG_CHARS), FEAT_ARG_CHARS);
    }
    desc.argCount = args;
    desc.format = text->buffer.data();
    for (u32 i = 0; i < args; ++i)
        desc.args[i] = text->buffer.data() + argAt[i];

    auto& feats = FeatStateGet().feats;
    const u32 key = FeatKey(desc.featId, desc.subId);
    auto found = feats.find(key);
    if (found == feats.end()) {
        if (feats.size() >= FEAT_MAX_ENTRIES) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Mission message 0x%x dropped: %u feats already",
                             MISSION_MSG_FEAT_TEXT, FEAT_MAX_ENTRIES);
            return 1;
        }
        found = feats.emplace(key, FeatEntry{}).first;
        found->second.featId = desc.featId;
        found->second.subId = desc.subId;
    }
    FeatEntry& entry = found->second;
    if (entry.complete) {
        // A new set begins: the texts of the last one all go.
        entry.texts.clear();
        entry.complete = false;
    }
    // The index is one byte, so there are at most 256 slots. Index 3 on an empty list makes four,
    // the first three null.
    if (entry.texts.size() <= desc.textIndex)
        entry.texts.resize(desc.textIndex + 1);
    entry.texts[desc.textIndex] = std::move(text);
    return 1;
}

// {u16 feat id, byte sub id}
u32 MissionOnFeatComplete(const u32* record, void*) {
    FeatEntry* entry = FindFeat(record[1] & 0xFFFF, record[2] & 0xFF);
    // Completion of a feat that has no entry is ignored and announces nothing.
    if (!entry)
        return 1;
    // Still complete means that no text came since the last completion: the new set is empty, and
    // the old texts must not pass for it.
    if (entry->complete)
        entry->texts.clear();
    entry->complete = true;
    entry->completionTime = TimeGetMs();
    const u32 ready[] = {entry->featId, entry->subId};
    FrameBroadcastMessage(MISSION_UI_FEAT_READY, ready, nullptr);
    return 1;
}
