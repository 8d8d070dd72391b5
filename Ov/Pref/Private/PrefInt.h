// The store's internal setters, which the loaders and the default appliers
// call without marking, and the blob coding that the data files share.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Ov/Pref/Pref.h"

// --- state (PrefStore.cpp) ---
// Mapped values whose stored code differs from the client value.
struct PrefValueMapEntry {
    u32 id;
    u32 code;
};

// The unsaved marks of the flush, by location.
struct PrefFlushState {
    u32 dirtyFlags;
    u32 firstChangeValid;
    u32 firstChange[PREF_LOCATION_COUNT];
    u32 flushDelay[PREF_LOCATION_COUNT];
};

// All the module keeps between calls but the character sender, which start-up
// hands it; IPrefTestReset clears it.
struct PrefState {
    bool initialized;
    u32 enums[PREF_ENUMS];
    u32 flags[PREF_FLAGS];
    wchar strings[PREF_STRINGS][PREF_STRING_CHARS];
    u32 values[PREF_VALUES];
    PrefWindow windows[PREF_WINDOWS];
    u32 keys[PREF_KEYS];
    PrefValueMapEntry valueMap[PREF_VALUES];  // sorted by id
    u32 valueMapCount;
    PrefFlushState flush;
};
PrefState& IPrefState();

// --- store (PrefStore.cpp) ---
bool PrefIsInitialized();
// Each marks the row's location dirty only when markDirty is set and
// something changed; enumerations, flags and windows broadcast as their
// public setters do, values and strings never.
u32 PrefGetEnumIndex(PrefId pref);
void IPrefSetEnumIndex(PrefId pref, u32 index, u32 markDirty);
void IPrefSetEnumValue(PrefId pref, i32 value, u32 markDirty);
void IPrefSetFlag(PrefId pref, u32 value, u32 markDirty);
void IPrefSetString(PrefId pref, const wchar* text, u32 markDirty);
void IPrefSetValue(PrefId pref, u32 value, u32 markDirty);
void IPrefSetValueStored(PrefId pref, u32 code, u32 markDirty);
void IPrefSetWindow(PrefId pref, const PrefWindow& window, u32 markDirty);
void IPrefSetKeyBindings(u32 count, const u32* table, u32 markDirty);
void IPrefResetWindow(PrefId pref, u32 markDirty);
void IPrefResetMappedValue(PrefId pref, u32 markDirty);
// Copies the table and hands it to the frame system even when unchanged.
void IPrefApplyKeyBindings(const u32* table);
// Clears the open bit with its message, without marking.
void IPrefCloseWindow(PrefId pref);
bool IPrefWindowEqual(const PrefWindow& a, const PrefWindow& b);
PrefWindow IPrefDefaultWindow(PrefId pref);

// Every window record back to its default, without messages.
void PrefResetWindowDefaults();

// --- defaults (PrefDefaults.cpp) ---
void PrefResetAccountDefaults();
void PrefResetCharacterDefaults();
void PrefResetLocalDefaults();

// --- flush (PrefFlush.cpp) ---
void PrefMarkDirty(u32 location, u32 volatility);
void PrefFlushInit();
// Forgets the unsaved changes of the location and stops its flush timer.
void PrefFlushForget(u32 location);
u32 PrefGetDirtyFlags();

// --- blobs (PrefBlob.cpp, PrefUpgrade.cpp) ---
// Runs the location's upgrade chain from the blob's version: true with the
// current version's blob in out.
bool PrefDataFilterAcct(u32 bytes, const void* data, TGrowArray<u8>* out);
bool PrefDataFilterChar(u32 bytes, const void* data, TGrowArray<u8>* out);
// Builds the location's current blob.
void PrefDataBuild(u32 location, TGrowArray<u8>* out);

// Appends a little-endian 16-bit word.
inline void PrefPutU16(TGrowArray<u8>* out, u32 value) {
    out->Add((u8)value);
    out->Add((u8)(value >> 8));
}

// Reads little-endian numbers; every read checks the end.
class PrefCursor {
public:
    PrefCursor(const u8* data, u32 bytes, u32 pos) : m_data(data), m_bytes(bytes), m_pos(pos) {}
    bool U8(u32* value) {
        if (m_bytes - m_pos < 1)
            return false;
        *value = m_data[m_pos++];
        return true;
    }
    bool U16(u32* value) {
        if (m_bytes - m_pos < 2)
            return false;
        *value = m_data[m_pos] | (u32)m_data[m_pos + 1] << 8;
        m_pos += 2;
        return true;
    }
    // The next count bytes, or null when fewer are left.
    const u8* Take(u32 count) {
        if (m_bytes - m_pos < count)
            return nullptr;
        const u8* at = m_data + m_pos;
        m_pos += count;
        return at;
    }
    u32 Pos() const { return m_pos; }
    u32 Left() const { return m_bytes - m_pos; }

private:
    const u8* m_data;
    u32 m_bytes;
    u32 m_pos;
};

// Window records in the blobs: 1 flag byte and two pairs of 2 or 4 bytes.
constexpr u32 PREF_WINDOW_SMALL_H = 0x20;
constexpr u32 PREF_WINDOW_SMALL_V = 0x40;
void PrefWindowEncode(const PrefWindow& window, TGrowArray<u8>* out);
// Bytes of the record that begins with the flag byte.
inline u32 PrefWindowEncodedBytes(u8 flagByte) {
    return 1 + ((flagByte & PREF_WINDOW_SMALL_H) ? 2 : 4) + ((flagByte & PREF_WINDOW_SMALL_V) ? 2 : 4);
}
// False when the record runs past the end.
bool PrefWindowDecode(const u8* data, u32 bytes, u32* used, PrefWindow* window);

// --- tests ---
// Back to the state before PrefInitialize (timers killed when a context runs):
// the whole PrefState.
void IPrefTestReset();
