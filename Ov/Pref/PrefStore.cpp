// The current value of every preference: getters, limits on setting, the UI
// messages of changes and the marking of unsaved locations.
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsInput.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Frame/FrameInput.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Param/Param.h"
#include "PrefInt.h"

namespace {

// Holds the value of each preference in one static state, with an entry point per kind for reading
// and changing it. The public setters check that PrefInitialize has run and mark the location for
// saving; the IPref setters take markDirty, so loading and resetting can change values without
// scheduling a save. A setter that can mark first compares with the current value and leaves an
// unchanged one unmarked. Enumerations are held as table indexes, and values with a mapping also
// have their stored code in a sorted side map.
constexpr u32 VOLATILITY_DEFAULT = 0;
// Both constants index s_delay in PrefFlush.cpp and must stay below its size.
constexpr u32 VOLATILITY_WINDOW = 1;
// The map holds at most one entry per value id, so one place for each value is enough.
constexpr u32 VALUE_MAP_MAX = PREF_VALUES;

// The key functions take a count of KEYS but copy the size of the state's array, so the two must
// agree.
static_assert(PREF_KEYS == KEYS);

// IPrefTestReset clears this with memset, so its members must stay plain data for which all zero
// bytes are valid.
PrefState s_state;

void CheckInitialized() {
    ASSERTMSG(s_state.initialized, "s_initialized");
}

void Broadcast(u32 msgId, PrefId pref, u32 value) {
    PrefUiMsg body = {pref, value};
    FrameBroadcastMessage(msgId, &body, nullptr);
}

// The message points at the live record, not at a copy, so the record must be updated before this
// is called.
void BroadcastWindow(PrefId pref) {
    PrefUiMsgWindow body = {pref, &s_state.windows[pref]};
    FrameBroadcastMessage(PREF_UI_MSG_WINDOW, &body, nullptr);
}

void Mark(u32 markDirty, u32 location, u32 volatility) {
    if (markDirty)
        PrefMarkDirty(location, volatility);
}

// The first entry whose id is not below id.
u32 ValueMapFind(u32 id) {
    // Binary search over low up to but not including high. With ids 3, 7, 9, looking for 8 gives
    // 2, the place to insert it; looking for 10 gives 3, the count. Callers therefore test the
    // position against the count before they read the entry.
    u32 low = 0, high = s_state.valueMapCount;
    while (low < high) {
        const u32 mid = (low + high) / 2;
        if (s_state.valueMap[mid].id < id)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

// The outputs are cleared before the call, so a callback that fills in nothing fails the
// assertions. Callers rely on at least one pair, as pairs[0] serves as the default.
void GetMapping(PrefId pref, const PrefValueInfo& info, const PrefMapping** pairs, u32* count) {
    ASSERTMSG(info.getMappingProc, "info.getMappingProc");
    *pairs = nullptr;
    *count = 0;
    info.getMappingProc(pref, pairs, count);
    ASSERTMSG(*pairs, "mappingPtr");
    ASSERTMSG(*count, "tableSize");
}

// The map holds only codes that differ from the client value; PrefGetValueStored returns the value
// itself when there is no entry. For a pair of client value 1024 and code 2 the entry holds 2;
// changing to a pair of 5 and 5 removes it.
void UpdateValueMap(PrefId pref, const PrefValueInfo& info, u32 value) {
    const PrefMapping* pairs;
    u32 count;
    GetMapping(pref, info, &pairs, &count);
    u32 i = 0;
    while (i < count && pairs[i].clientValue != value)
        ++i;
    // The value must be one of the mapping's client values; there is no fallback in this
    // direction.
    ASSERTMSG(i < count, "mappingPtr != mappingTerm");
    const u32 code = pairs[i].storedCode;
    const u32 at = ValueMapFind(info.id);
    const bool found = at < s_state.valueMapCount && s_state.valueMap[at].id == info.id;
    if (code != value) {
        if (found) {
            s_state.valueMap[at].code = code;
        } else {
            ASSERTMSG(s_state.valueMapCount < VALUE_MAP_MAX, "s_valueMapCount < VALUE_MAP_MAX");
            // Entries from the insertion point on move up by one to keep the ids sorted for
            // ValueMapFind. With 3 entries and position 1, two of them move. The ranges overlap,
            // hence memmove.
            std::memmove(&s_state.valueMap[at + 1], &s_state.valueMap[at], (s_state.valueMapCount - at) * sizeof(s_state.valueMap[0]));
            s_state.valueMap[at] = {info.id, code};
            ++s_state.valueMapCount;
        }
    } else if (found) {
        // Closes the gap: with 3 entries and position 1, one entry moves down. Removing the last
        // entry moves nothing.
        std::memmove(&s_state.valueMap[at], &s_state.valueMap[at + 1], (s_state.valueMapCount - at - 1) * sizeof(s_state.valueMap[0]));
        --s_state.valueMapCount;
    }
}

// The case rule of the row: only ASCII letters fold.
bool StringsEqual(const PrefStringInfo& info, const wchar* a, const wchar* b) {
    // The limit leaves out the terminator's place. A longer text that agrees in all of these
    // characters counts as unchanged.
    const unsigned limit = PREF_STRING_CHARS - 1;
    return (info.flags & PREF_STRING_FLAG_CASE) ? !StrCmp(a, b, limit) : !StrCmpI(a, b, limit);
}

}  // namespace

// --- lifecycle ---
bool PrefIsInitialized() {
    return s_state.initialized;
}

void PrefInitialize() {
    if (s_state.initialized)
        return;
    // Set before the load, because the getters that PrefDataLoadLocal calls assert it.
    s_state.initialized = true;
    // The delays must be reset before anything can mark a location.
    PrefFlushInit();
    PrefResetWindowDefaults();
    PrefResetAccountDefaults();
    PrefResetCharacterDefaults();
    PrefResetLocalDefaults();
    // Comes after the defaults, which it uses as fallbacks and would otherwise lose to them.
    PrefDataLoadLocal();
    // Applied after the file so that the parameter wins over it. Neither change is marked, so the
    // parameter alone schedules no save.
    if (ParamGetFlag(PARAM_FLAG_UISIZENORMAL)) {
        IPrefSetEnumValue(PREF_ENUM_UI_SCALE, 0, 0);
        IPrefSetValue(PREF_VALUE_MOBILE_UI_SCALE, 2, 0);
    }
}

void PrefResetAccount() {
    CheckInitialized();
    // The old marks and timers go before the values are replaced; otherwise a pending timer could
    // send the defaults as if they were changes. The local location keeps its marks.
    PrefFlushForget(PREF_LOCATION_ACCT);
    PrefFlushForget(PREF_LOCATION_CHAR);
    PrefResetWindowDefaults();
    PrefResetAccountDefaults();
    PrefResetCharacterDefaults();
}

PrefState& IPrefState() {
    return s_state;
}

void IPrefTestReset() {
    // Timers must be killed before the state is cleared, or one could fire with no dirty flags and
    // fail its assertion.
    if (s_state.initialized) {
        for (u32 location = 0; location < PREF_LOCATION_COUNT; ++location)
            PrefFlushForget(location);
    }
    std::memset(&s_state, 0, sizeof(s_state));
    // Needed again after memset, since a zeroed delay would make the next change save at once. The
    // state is left uninitialized, so PrefInitialize can run in full.
    PrefFlushInit();
}

// --- enumerations ---
i32 PrefGetEnum(PrefId pref) {
    CheckInitialized();
    ASSERTMSG(pref < PREF_ENUMS, "pref < PREF_ENUMS");
    // The state holds an index; the row's table turns it into the value.
    return PrConstGetEnumInfo(pref).table[s_state.enums[pref]];
}

u32 PrefGetEnumIndex(PrefId pref) {
    ASSERTMSG(pref < PREF_ENUMS, "pref < PREF_ENUMS");
    return s_state.enums[pref];
}

void PrefSetEnum(PrefId pref, i32 value) {
    CheckInitialized();
    IPrefSetEnumValue(pref, value, 1);
}

void IPrefSetEnumIndex(PrefId pref, u32 index, u32 markDirty) {
    ASSERTMSG(pref < PREF_ENUMS, "pref < PREF_ENUMS");
    const PrefEnumInfo& info = PrConstGetEnumInfo(pref);
    ASSERT(index < info.tableCount);
    if (s_state.enums[pref] == index)
        return;
    s_state.enums[pref] = index;
    Mark(markDirty, info.location, VOLATILITY_DEFAULT);
    // The message carries the index, not the table value.
    Broadcast(PREF_UI_MSG_ENUM, pref, index);
}

void IPrefSetEnumValue(PrefId pref, i32 value, u32 markDirty) {
    ASSERTMSG(pref < PREF_ENUMS, "pref < PREF_ENUMS");
    const PrefEnumInfo& info = PrConstGetEnumInfo(pref);
    ASSERTMSG(info.tableCount, "tableCount");
    // A value missing from the table falls back to entry 0. With a table of 0, 30, 60, value 30
    // gives index 1 and value 45 gives index 0.
    u32 index = 0;
    for (u32 i = 0; i < info.tableCount; ++i) {
        if (info.table[i] == value) {
            index = i;
            break;
        }
    }
    IPrefSetEnumIndex(pref, index, markDirty);
}

// --- flags ---
u32 PrefGetFlag(PrefId pref) {
    CheckInitialized();
    ASSERTMSG(pref < PREF_FLAGS, "pref < PREF_FLAGS");
    return s_state.flags[pref];
}

void PrefSetFlag(PrefId pref, u32 value) {
    CheckInitialized();
    IPrefSetFlag(pref, value, 1);
}

void IPrefSetFlag(PrefId pref, u32 value, u32 markDirty) {
    ASSERTMSG(pref < PREF_FLAGS, "pref < PREF_FLAGS");
    // Compared as true or false: going from 1 to 4 is no change and keeps 1, while going from 0 to
    // 4 stores 4.
    if (!s_state.flags[pref] == !value)
        return;
    s_state.flags[pref] = value;
    Mark(markDirty, PrConstGetFlagInfo(pref).location, VOLATILITY_DEFAULT);
    Broadcast(PREF_UI_MSG_FLAG, pref, value);
}

// --- strings ---
const wchar* PrefGetString(PrefId pref) {
    CheckInitialized();
    ASSERTMSG(pref < PREF_STRINGS, "pref < PREF_STRINGS");
    return s_state.strings[pref];
}

void PrefSetString(PrefId pref, const wchar* text) {
    CheckInitialized();
    IPrefSetString(pref, text, 1);
}

void IPrefSetString(PrefId pref, const wchar* text, u32 markDirty) {
    ASSERTMSG(pref < PREF_STRINGS, "pref < PREF_STRINGS");
    ASSERTMSG(text, "string");
    const PrefStringInfo& info = PrConstGetStringInfo(pref);
    // Room for the filter's result. The text may then point into this buffer, which ends with the
    // call, so it has to be copied into the state.
    wchar scratch[PREF_STRING_CHARS];
    if (info.filterProc)
        text = info.filterProc(text, PREF_STRING_CHARS, scratch);
    // Compared after filtering, so input that filters down to the current text marks nothing.
    if (StringsEqual(info, s_state.strings[pref], text))
        return;
    StrCopy(s_state.strings[pref], text, PREF_STRING_CHARS);
    // Strings are marked but, unlike flags and enumerations, send no message to the UI.
    Mark(markDirty, info.location, VOLATILITY_DEFAULT);
}

// --- values ---
u32 PrefGetValue(PrefId pref) {
    CheckInitialized();
    ASSERTMSG(pref < PREF_VALUES, "pref < PREF_VALUES");
    return s_state.values[pref];
}

void PrefSetValue(PrefId pref, u32 value) {
    CheckInitialized();
    ASSERTMSG(pref < PREF_VALUES, "pref < PREF_VALUES");
    const PrefValueInfo& info = PrConstGetValueInfo(pref);
    // Strict rows report a value out of range here, because IPrefSetValue would clamp it without a
    // word. Other rows are clamped silently.
    if (info.flags & PREF_VALUE_FLAG_STRICT) {
        ASSERTMSG(info.clampProc, "info.clampProc");
        const u32 clamped = info.clampProc(pref, value);
        if (clamped != value) {
            LogMsg(LOG_ERROR, u"Pref: Client value out of range (pref: %u, value: %u, clamped: %u)", pref, value,
                   clamped);
            ASSERTMSG(clamped == value, "clampedValue == clientValue");
        }
    }
    IPrefSetValue(pref, value, 1);
    // Sent even if the value did not change, and read back from the state so that listeners get
    // the clamped number. IPrefSetValue sends nothing itself, so loading values is silent.
    Broadcast(PREF_UI_MSG_VALUE, pref, s_state.values[pref]);
}

u32 PrefGetValueStored(PrefId pref) {
    CheckInitialized();
    ASSERTMSG(pref < PREF_VALUES, "pref < PREF_VALUES");
    const PrefValueInfo& info = PrConstGetValueInfo(pref);
    if (info.getMappingProc) {
        // No entry means that the code equals the value, so the plain value is returned below.
        const u32 at = ValueMapFind(info.id);
        if (at < s_state.valueMapCount && s_state.valueMap[at].id == info.id)
            return s_state.valueMap[at].code;
    }
    return s_state.values[pref];
}

void IPrefSetValue(PrefId pref, u32 value, u32 markDirty) {
    ASSERTMSG(pref < PREF_VALUES, "pref < PREF_VALUES");
    const PrefValueInfo& info = PrConstGetValueInfo(pref);
    // Clamped before the comparison: with an upper limit of 100 and a current value of 100,
    // setting 150 changes and marks nothing.
    if (info.clampProc)
        value = info.clampProc(pref, value);
    if (value == s_state.values[pref])
        return;
    s_state.values[pref] = value;
    // The map has to follow the value, or PrefGetValueStored would go on returning the old code.
    if (info.getMappingProc)
        UpdateValueMap(pref, info, value);
    Mark(markDirty, info.location, VOLATILITY_DEFAULT);
}

// The reverse of PrefGetValueStored. For pairs of client value and code 10/1 and 20/2, code 2 sets
// 20, and the unknown code 7 is logged and sets 10, the first pair's value. Without a mapping the
// code is the value itself.
void IPrefSetValueStored(PrefId pref, u32 code, u32 markDirty) {
    ASSERTMSG(pref < PREF_VALUES, "pref < PREF_VALUES");
    const PrefValueInfo& info = PrConstGetValueInfo(pref);
    u32 value = code;
    if (info.getMappingProc) {
        const PrefMapping* pairs;
        u32 count;
        GetMapping(pref, info, &pairs, &count);
        u32 i = 0;
        while (i < count && pairs[i].storedCode != code)
            ++i;
        if (i == count) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Pref: stored code %u of value %u unknown, default taken",
                             code, pref);
            i = 0;
        }
        value = pairs[i].clientValue;
    } else if (info.clampProc && info.clampProc(pref, value) != value) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Pref: stored value %u of value %u out of range, clamped",
                         value, pref);
    }
    IPrefSetValue(pref, value, markDirty);
}

void IPrefResetMappedValue(PrefId pref, u32 markDirty) {
    ASSERTMSG(pref < PREF_VALUES, "pref < PREF_VALUES");
    const PrefMapping* pairs;
    u32 count;
    GetMapping(pref, PrConstGetValueInfo(pref), &pairs, &count);
    // The first pair is the default, the same one an unknown stored code gets. The row must have a
    // mapping, which GetMapping asserts.
    IPrefSetValue(pref, pairs[0].clientValue, markDirty);
}

// --- windows ---
PrefWindow IPrefDefaultWindow(PrefId pref) {
    const bool open = PrConstGetWindowInfo(pref).flags & PREF_WINDOW_FLAG_DEFAULT_OPEN;
    return {PREF_WINDOW_NO_PLACEMENT | (open ? PREF_WINDOW_OPEN : 0u), {0, 0, 0, 0}};
}

// Numbers are compared rounded, as PrefWindowEncode also rounds them before writing. A move from
// 10.2 to 10.4 is therefore no change and marks nothing, while 10.4 to 10.6 is one. Flags must
// match exactly.
bool IPrefWindowEqual(const PrefWindow& a, const PrefWindow& b) {
    if (a.flags != b.flags)
        return false;
    for (u32 i = 0; i < 4; ++i) {
        if (MathRound(a.number[i]) != MathRound(b.number[i]))
            return false;
    }
    return true;
}

// Writes the records directly, without marks or messages.
void PrefResetWindowDefaults() {
    for (PrefId pref = 0; pref < PREF_WINDOWS; ++pref)
        s_state.windows[pref] = IPrefDefaultWindow(pref);
}

void PrefGetWindow(PrefId pref, PrefWindow* out) {
    CheckInitialized();
    ASSERTMSG(pref < PREF_WINDOWS, "pref < PREF_WINDOWS");
    ASSERT(out);
    *out = s_state.windows[pref];
}

void PrefSetWindow(PrefId pref, const PrefWindow& window) {
    CheckInitialized();
    IPrefSetWindow(pref, window, 1);
}

void IPrefSetWindow(PrefId pref, const PrefWindow& window, u32 markDirty) {
    ASSERTMSG(pref < PREF_WINDOWS, "pref < PREF_WINDOWS");
    if (IPrefWindowEqual(s_state.windows[pref], window))
        return;
    // Stored before the broadcast, which hands out a pointer to this record.
    s_state.windows[pref] = window;
    Mark(markDirty, PrConstGetWindowInfo(pref).location, VOLATILITY_WINDOW);
    BroadcastWindow(pref);
}

u32 PrefGetWindowVisible(PrefId pref) {
    CheckInitialized();
    ASSERTMSG(pref < PREF_WINDOWS, "pref < PREF_WINDOWS");
    // Returns the masked flag itself, so test it for nonzero.
    return s_state.windows[pref].flags & PREF_WINDOW_OPEN;
}

void PrefSetWindowVisible(PrefId pref, u32 visible) {
    CheckInitialized();
    ASSERTMSG(pref < PREF_WINDOWS, "pref < PREF_WINDOWS");
    // Only the open flag changes; the placement stays, so a window shown again keeps its position.
    const u32 flags = visible ? s_state.windows[pref].flags | PREF_WINDOW_OPEN : s_state.windows[pref].flags & ~PREF_WINDOW_OPEN;
    if (flags == s_state.windows[pref].flags)
        return;
    s_state.windows[pref].flags = flags;
    PrefMarkDirty(PrConstGetWindowInfo(pref).location, VOLATILITY_WINDOW);
    BroadcastWindow(pref);
}

// Closes the window and tells the UI but marks nothing, so this alone never schedules a save.
void IPrefCloseWindow(PrefId pref) {
    ASSERTMSG(pref < PREF_WINDOWS, "pref < PREF_WINDOWS");
    if (!(s_state.windows[pref].flags & PREF_WINDOW_OPEN))
        return;
    s_state.windows[pref].flags &= ~PREF_WINDOW_OPEN;
    BroadcastWindow(pref);
}

u32 PrefGetWindowBit6(PrefId pref) {
    CheckInitialized();
    ASSERTMSG(pref < PREF_WINDOWS, "pref < PREF_WINDOWS");
    return (s_state.windows[pref].flags & PREF_WINDOW_UI_BIT6) ? 1 : 0;
}

u32 PrefIsWindowDefault(PrefId pref) {
    CheckInitialized();
    ASSERTMSG(pref < PREF_WINDOWS, "pref < PREF_WINDOWS");
    return IPrefWindowEqual(s_state.windows[pref], IPrefDefaultWindow(pref)) ? 1 : 0;
}

bool PrefWindowEqual(const PrefWindow& a, const PrefWindow& b) {
    return IPrefWindowEqual(a, b);
}

void PrefResetWindow(PrefId pref) {
    CheckInitialized();
    IPrefResetWindow(pref, 1);
}

void IPrefResetWindow(PrefId pref, u32 markDirty) {
    ASSERTMSG(pref < PREF_WINDOWS, "pref < PREF_WINDOWS");
    // Going through IPrefSetWindow means that a window already at its default is neither marked
    // nor announced.
    IPrefSetWindow(pref, IPrefDefaultWindow(pref), markDirty);
}

// --- key bindings ---
const u32* PrefGetKeyBindings() {
    CheckInitialized();
    return s_state.keys;
}

void PrefSetKeyBindings(u32 count, const u32* table) {
    CheckInitialized();
    ASSERTMSG(count == KEYS, "count == KEYS");
    IPrefSetKeyBindings(count, table, 1);
}

void IPrefSetKeyBindings(u32 count, const u32* table, u32 markDirty) {
    ASSERTMSG(count == KEYS, "count == KEYS");
    ASSERT(table);
    if (!std::memcmp(s_state.keys, table, count * sizeof(u32)))
        return;
    std::memcpy(s_state.keys, table, sizeof(s_state.keys));
    Mark(markDirty, PREF_LOCATION_ACCT, VOLATILITY_DEFAULT);
    // The input layer gets the table only after the state holds it, and only when a binding
    // differs.
    FrameSetKeyRemap(KEYS, s_state.keys);
}

// Takes a full table of keys without comparing or marking, so the remap is passed on even when the
// table is unchanged.
void IPrefApplyKeyBindings(const u32* table) {
    std::memcpy(s_state.keys, table, sizeof(s_state.keys));
    FrameSetKeyRemap(KEYS, s_state.keys);
}

// --- derived settings ---
u32 PrefGetChatFilterLevel() {
    CheckInitialized();
    const i32 territory = NetGameClientGetAccountTerritory();
    // These territories override both flags, whatever PrefSetChatFilterLevel has stored.
    if (territory == 5 || territory == 6)
        return 3;
    // The high flag is tested first, so it wins if both flags are set; with neither set the level
    // is 1.
    if (s_state.flags[PREF_FLAG_CHAT_FILTER_HIGH])
        return 2;
    return s_state.flags[PREF_FLAG_CHAT_FILTER_OFF] ? 0 : 1;
}

// Level 2 sets only the high flag and level 0 only the off flag. Any other level, 3 included,
// clears both and reads back as 1 unless the territory decides.
void PrefSetChatFilterLevel(u32 level) {
    CheckInitialized();
    IPrefSetFlag(PREF_FLAG_CHAT_FILTER_HIGH, level == 2, 1);
    IPrefSetFlag(PREF_FLAG_CHAT_FILTER_OFF, level == 0, 1);
}

u32 PrefGetPostProcessMask() {
    CheckInitialized();
    // These bits are on whatever the flags say. Bloom alone gives 0x1F, and all three flags
    // together give 0x7F.
    u32 mask = 0x1D;
    if (s_state.flags[PREF_FLAG_POST_PROC_BLOOM_HD])
        mask |= 0x2;
    if (s_state.flags[PREF_FLAG_POST_PROC_FXAA])
        mask |= 0x20;
    if (s_state.flags[PREF_FLAG_POST_PROC_SSAO])
        mask |= 0x40;
    return mask;
}
