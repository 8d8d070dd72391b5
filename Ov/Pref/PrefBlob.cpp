// The account and character blobs: chunks of flags, key bindings, strings,
// values and windows after a version word, all little-endian.
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsInput.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Services/SvcBitIo.h"
#include "Engine/Frame/FrameInput.h"
#include "Ov/Const/Const.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "PrefInt.h"

namespace {

// EndChunk subtracts these bytes, so the stored length counts the payload alone and not the tag or
// the length itself.
constexpr u32 CHUNK_HEADER_BYTES = 3;  // tag, u16 payload length
constexpr PrefId WINDOW_CLOSED_BY_CHARACTER = 96;

// Null until PrefSetCharacterSender is called; while it is null, PrefDataSend returns 0 for the
// character location.
PrefSendProc s_sendCharacter = nullptr;

// Mask bytes that cover every id up to highest, in whole 32-bit words.
u32 MaskBytes(u32 highest) {
    // A highest id of 31 gives 4 bytes and 32 gives 8. A highest of 0 still gives 4, so callers
    // with no ids at all must handle that case themselves.
    return 4 * (highest / 32 + 1);
}

// Bit 10 is bit 2 of byte 1. There is no bounds check, so the caller keeps bit below eight times
// the mask size.
bool MaskBit(const u8* mask, u32 bit) {
    return (mask[bit / 8] >> (bit % 8)) & 1;
}

void SetMaskBit(u8* mask, u32 bit) {
    mask[bit / 8] |= (u8)(1u << (bit % 8));
}

// Writes the tag and a zero length, then returns the chunk's offset. An offset stays valid when
// later appends move the array's storage, which a pointer would not. Each call is paired with an
// EndChunk on the same offset once the payload is complete.
u32 BeginChunk(TGrowArray<u8>* out, char tag) {
    const u32 at = out->Count();
    out->Add((u8)tag);
    PrefPutU16(out, 0);
    return at;
}

void EndChunk(TGrowArray<u8>* out, u32 at) {
    // Everything appended since BeginChunk counts as payload, so nested chunks are not possible
    // without being counted too. The length must fit in 16 bits.
    const u32 length = out->Count() - at - CHUNK_HEADER_BYTES;
    (*out)[at + 1] = (u8)length;
    (*out)[at + 2] = (u8)(length >> 8);
}

// Appends B, then B mask bytes for each mask.
void PutMasks(TGrowArray<u8>* out, u32 maskBytes, const u8* first, const u8* second) {
    // The size goes out as a single byte, so a mask can be at most 255 bytes long.
    out->Add((u8)maskBytes);
    out->Append(first, maskBytes);
    if (second)
        out->Append(second, maskBytes);
}

void BuildFlags(u32 location, TGrowArray<u8>* out) {
    // The 8 spare bytes cover the rounding to whole words: for ids below PREF_FLAGS, MaskBytes
    // gives at most PREF_FLAGS / 8 + 4.
    u8 present[PREF_FLAGS / 8 + 8] = {};
    u8 values[sizeof(present)] = {};
    u32 highest = 0;
    PrefFlagInfo info;
    // Two numberings are in play: pref indexes the preference in memory, info.id is its position
    // in the blob. Masks are built from info.id, and the reader maps it back with
    // PrConstFindFlagById.
    for (PrefId pref = 0; PrConstNextFlag(location, &pref, &info); ++pref) {
        ASSERT(info.id / 8 < sizeof(present));
        highest = info.id > highest ? info.id : highest;
        SetMaskBit(present, info.id);
        // A flag that is off still has its present bit set. That differs from an absent flag,
        // which ReadFlags leaves as it is.
        if (PrefGetFlag(pref))
            SetMaskBit(values, info.id);
    }
    const u32 at = BeginChunk(out, 'f');
    PutMasks(out, MaskBytes(highest), present, values);
    EndChunk(out, at);
}

void BuildKeys(TGrowArray<u8>* out) {
    const u32 at = BeginChunk(out, 'K');
    // Placeholder for the pair count. It sits right after the 3 header bytes, at + 3 and + 4, and
    // is filled in once the loop knows the number.
    PrefPutU16(out, 0);
    const u32* keys = PrefGetKeyBindings();
    const u32* defaults = ConstKeyGetDefaultBindings();
    u32 count = 0;
    // Bindings equal to the default are left out. ReadKeys lays the listed pairs over the current
    // table, so an omitted key keeps whatever binding is in force when the blob is read.
    for (u32 key = 0; key < KEYS; ++key) {
        if (keys[key] == defaults[key])
            continue;
        ASSERTMSG(keys[key] <= (u16)-1, "*keyPtr <= (word)-1");
        PrefPutU16(out, key);
        PrefPutU16(out, keys[key]);
        ++count;
    }
    (*out)[at + 3] = (u8)count;
    (*out)[at + 4] = (u8)(count >> 8);
    EndChunk(out, at);
}

// The count byte includes the terminator, so a blob carries at most 254
// characters of a string.
constexpr u32 BLOB_STRING_CHARS = 254;

// The entries carry no ids: ReadStrings matches them purely by the order in which
// PrConstNextString walks the rows. Adding, removing or moving a row shifts every later string, so
// it needs a new blob version. "Hi" is written as the byte 3 and then three 16-bit units, the last
// one zero.
void BuildStrings(u32 location, TGrowArray<u8>* out) {
    const u32 at = BeginChunk(out, 's');
    PrefStringInfo info;
    for (PrefId pref = 0; PrConstNextString(location, &pref, &info); ++pref) {
        const wchar* text = PrefGetString(pref);
        u32 chars = 0;
        while (chars < BLOB_STRING_CHARS && text[chars])
            ++chars;
        out->Add((u8)(chars + 1));
        for (u32 i = 0; i < chars; ++i)
            PrefPutU16(out, text[i]);
        PrefPutU16(out, 0);
    }
    EndChunk(out, at);
}

// Picks the field width 4 << result from the number of significant bits. The comparisons are
// strict, so the top bit of a 4, 8 or 16 bit field stays clear: 7 needs 3 bits and gives 0, 8
// needs 4 bits and already gives 1, 32768 needs 16 bits and gives 3. The bound of 32 avoids an
// undefined shift by the full width.
u32 SizeCode(u32 code) {
    u32 length = 1;
    while (length < 32 && (code >> length))
        ++length;
    return length < 4 ? 0 : length < 8 ? 1 : length < 16 ? 2 : 3;
}

void BuildValues(u32 location, TGrowArray<u8>* out) {
    u8 present[PREF_VALUES / 8 + 8] = {};
    // Left uninitialised; an entry may be read only if its bit in present is set.
    u32 codes[PREF_VALUES * 2];  // by id
    bool any = false;
    u32 highest = 0;
    PrefValueInfo info;
    for (PrefId pref = 0; PrConstNextValue(location, &pref, &info); ++pref) {
        ASSERT(info.id < arrsize(codes));
        highest = info.id > highest ? info.id : highest;
        SetMaskBit(present, info.id);
        codes[info.id] = PrefGetValueStored(pref);
        any = true;
    }
    const u32 at = BeginChunk(out, 'v');
    // A lone zero byte stands for no values. ReadValues returns on it before setting up its bit
    // reader.
    if (!any) {
        out->Add(0);
        EndChunk(out, at);
        return;
    }
    const u32 maskBytes = MaskBytes(highest);
    PutMasks(out, maskBytes, present, nullptr);
    CBitWriter writer;
    writer.Attach(out);
    // Writes in ascending id order, not in row order, because the stream holds no ids and the
    // reader pairs codes with the set mask bits in turn.
    for (u32 id = 0; id <= highest; ++id) {
        if (!MaskBit(present, id))
            continue;
        const u32 size = SizeCode(codes[id]);
        writer.Write(2, size);
        // The code 100 has 7 significant bits, so its size is 1 and it takes 2 + 8 bits.
        writer.Write(4u << size, codes[id]);
    }
    // Must come before EndChunk, which measures the bytes already in the array.
    writer.Flush();
    EndChunk(out, at);
}

bool WindowIsWritten(const PrefWindow& window) {
    constexpr u32 SKIPPED = PREF_WINDOW_OPEN | PREF_WINDOW_NO_PLACEMENT | PREF_WINDOW_UI_BIT6;
    // False just for a window that is open, has no placement and has bit 6 clear. A closed window
    // without placement is written, and so is any window with bit 6 set.
    return (window.flags & SKIPPED) != (PREF_WINDOW_OPEN | PREF_WINDOW_NO_PLACEMENT);
}

void BuildWindows(u32 location, TGrowArray<u8>* out) {
    u8 present[PREF_WINDOWS / 8 + 8] = {};
    PrefWindow windows[PREF_WINDOWS + 8];  // by id
    u32 highest = 0;
    bool any = false;
    PrefWindowInfo info;
    for (PrefId pref = 0; PrConstNextWindow(location, &pref, &info); ++pref) {
        ASSERT(info.id < arrsize(windows));
        PrefWindow window;
        PrefGetWindow(pref, &window);
        // A skipped window leaves its mask bit clear, and ReadWindows then does not touch that
        // window.
        if (!WindowIsWritten(window))
            continue;
        windows[info.id] = window;
        SetMaskBit(present, info.id);
        highest = info.id > highest ? info.id : highest;
        any = true;
    }
    const u32 at = BeginChunk(out, 'w');
    const u32 maskBytes = any ? MaskBytes(highest) : 0;
    PutMasks(out, maskBytes, present, nullptr);
    // With no windows the mask is 0 bytes long and highest is still 0, so the any test keeps the
    // loop from running.
    for (u32 id = 0; any && id <= highest; ++id) {
        if (MaskBit(present, id))
            PrefWindowEncode(windows[id], out);
    }
    EndChunk(out, at);
}

// --- reading ---
struct ReadPass {
    // Rows of another location are parsed like the rest but not set.
    u32 location;
    bool apply;  // false: only check that the blob reads to its end
};

// Ids that no longer exist or belong to another location are passed over without error; both masks
// are consumed in either case.
bool ReadFlags(const ReadPass& pass, PrefCursor* in) {
    u32 maskBytes;
    if (!in->U8(&maskBytes))
        return false;
    const u8* present = in->Take(maskBytes);
    const u8* values = in->Take(maskBytes);
    if (!present || !values)
        return false;
    for (u32 id = 0; id < maskBytes * 8; ++id) {
        PrefId pref;
        PrefFlagInfo info;
        if (MaskBit(present, id) && PrConstFindFlagById(id, &pref, &info) && info.location == pass.location &&
            pass.apply)
            IPrefSetFlag(pref, MaskBit(values, id), 0);
    }
    return true;
}

// The 'K' chunk uses 16-bit fields for count, key and code, the 'k' chunk 8-bit ones.
bool ReadKeys(const ReadPass& pass, PrefCursor* in, bool wide) {
    u32 keys[KEYS];
    // Starting from the current table keeps the keys that the chunk does not list. If a key is
    // listed twice, the later pair wins.
    std::memcpy(keys, PrefGetKeyBindings(), sizeof(keys));
    u32 count;
    if (!(wide ? in->U16(&count) : in->U8(&count)))
        return false;
    for (u32 i = 0; i < count; ++i) {
        u32 key, code;
        if (!(wide ? in->U16(&key) && in->U16(&code) : in->U8(&key) && in->U8(&code)))
            return false;
        // The key is an index into the local table, so one out of range fails the whole blob.
        if (key >= KEYS) {
            LogMsgA(LOG_ERROR, "Pref: key binding of OS key %u out of range", key);
            return false;
        }
        keys[key] = code;
    }
    if (pass.apply && pass.location == PREF_LOCATION_ACCT)
        IPrefSetKeyBindings(KEYS, keys, 0);
    return true;
}

bool ReadStrings(const ReadPass& pass, PrefCursor* in) {
    PrefStringInfo info;
    for (PrefId pref = 0; PrConstNextString(pass.location, &pref, &info); ++pref) {
        u32 units;
        if (!in->U8(&units))
            return false;
        // A count of 0 keeps the current string, while a count of 1 with a zero unit sets an empty
        // one.
        if (!units)
            continue;
        const u8* data = in->Take(units * 2);
        if (!data)
            return false;
        wchar text[PREF_STRING_CHARS];
        u32 chars = 0;
        // Text is cut at the first zero unit or to the space in the buffer. The cursor has already
        // moved past all units, so the next entry still starts in the right place.
        for (; chars < units && chars < PREF_STRING_CHARS - 1; ++chars) {
            text[chars] = (wchar)(data[2 * chars] | data[2 * chars + 1] << 8);
            if (!text[chars])
                break;
        }
        text[chars] = 0;
        if (pass.apply)
            IPrefSetString(pref, text, 0);
    }
    return true;
}

bool ReadValues(const ReadPass& pass, PrefCursor* in) {
    u32 maskBytes;
    if (!in->U8(&maskBytes))
        return false;
    if (!maskBytes)
        return true;
    const u8* present = in->Take(maskBytes);
    if (!present)
        return false;
    CBitReader reader;
    // The bit reader works straight on the rest of the blob from the cursor's position; the cursor
    // itself moves only after the loop, by the bytes read.
    reader.Init(in->Take(0), in->Left());
    for (u32 id = 0; id < maskBytes * 8; ++id) {
        if (!MaskBit(present, id))
            continue;
        // Read even for ids that will not be applied, since skipping the bits would misalign every
        // later value.
        const u32 size = reader.Read(2);
        const u32 code = reader.Read(4u << size);
        if (reader.Error())
            return false;
        PrefId pref;
        PrefValueInfo info;
        if (PrConstFindValueById(id, &pref, &info) && info.location == pass.location && pass.apply)
            IPrefSetValueStored(pref, code, 0);
    }
    in->Take(reader.BytesRead());
    return true;
}

bool ReadWindows(const ReadPass& pass, PrefCursor* in) {
    u32 maskBytes;
    if (!in->U8(&maskBytes))
        return false;
    const u8* present = in->Take(maskBytes);
    if (!present)
        return false;
    for (u32 id = 0; id < maskBytes * 8; ++id) {
        if (!MaskBit(present, id))
            continue;
        PrefWindow window;
        u32 used;
        // An encoded window has no length of its own; decoding it is what tells how far to
        // advance, also for unknown ids.
        if (!PrefWindowDecode(in->Take(0), in->Left(), &used, &window))
            return false;
        in->Take(used);
        PrefId pref;
        PrefWindowInfo info;
        if (PrConstFindWindowById(id, &pref, &info) && info.location == pass.location && pass.apply)
            IPrefSetWindow(pref, window, 0);
    }
    return true;
}

// Reads every chunk; false at the first that is malformed or runs short.
bool ReadChunks(const ReadPass& pass, const u8* data, u32 bytes) {
    // Starts at offset 2, past the version word.
    PrefCursor in(data, bytes, 2);
    while (in.Left()) {
        u32 tag, length;
        if (!in.U8(&tag) || !in.U16(&length)) {
            LogMsgA(LOG_ERROR, "Pref: blob ends inside a chunk header");
            return false;
        }
        bool ok;
        // Chunks may come in any order. The length serves only to skip unknown tags; the known
        // readers find their end from their own counts and masks.
        switch (tag) {
            case 'f': ok = ReadFlags(pass, &in); break;
            case 'K': ok = ReadKeys(pass, &in, true); break;
            case 'k': ok = ReadKeys(pass, &in, false); break;
            case 's': ok = ReadStrings(pass, &in); break;
            case 'v': ok = ReadValues(pass, &in); break;
            case 'w': ok = ReadWindows(pass, &in); break;
            default: ok = in.Take(length) != nullptr; break;
        }
        if (!ok) {
            LogMsgA(LOG_ERROR, "Pref: malformed chunk '%c' at offset %u", (char)tag, in.Pos());
            return false;
        }
    }
    return true;
}

// Windows whose default changed with the version the blob was written at.
void AccountFixUps(u32 receivedVersion) {
    // Cases do not accumulate: version 5 resets window 7 and nothing else.
    switch (receivedVersion) {
        case 4:
            IPrefResetWindow(19, 0);
            IPrefResetWindow(59, 0);
            break;
        case 5: IPrefResetWindow(7, 0); break;
        case 6: IPrefResetWindow(76, 0); break;
        case 7: IPrefResetWindow(58, 0); break;
        default: break;
    }
}

}  // namespace

void PrefDataBuild(u32 location, TGrowArray<u8>* out) {
    ASSERTMSG(location == PREF_LOCATION_ACCT || location == PREF_LOCATION_CHAR,
              "location == PREF_LOCATION_ACCT || location == PREF_LOCATION_CHAR");
    out->Shrink(0);
    PrefPutU16(out, location == PREF_LOCATION_ACCT ? PREF_BLOB_VERSION_ACCT : PREF_BLOB_VERSION_CHAR);
    BuildFlags(location, out);
    if (location == PREF_LOCATION_ACCT)
        BuildKeys(out);
    BuildStrings(location, out);
    BuildValues(location, out);
    BuildWindows(location, out);
}

// Returns 0 without sending if the blob is too large or no character sender is set, otherwise what
// the sender returns.
int PrefDataSend(u32 location) {
    ASSERTMSG(location == PREF_LOCATION_ACCT || location == PREF_LOCATION_CHAR,
              "location == PREF_LOCATION_ACCT || location == PREF_LOCATION_CHAR");
    TGrowArray<u8> blob(256);
    PrefDataBuild(location, &blob);
    if (blob.Count() > PREF_BLOB_MAX_BYTES) {
        LogMsgA(LOG_ERROR, "Pref: blob of location %u too large to send (%u bytes)", location, blob.Count());
        return 0;
    }
    if (location == PREF_LOCATION_ACCT)
        return NetGameClientSendAccountPrefs(blob.Count(), blob.Ptr());
    return s_sendCharacter ? s_sendCharacter(blob.Count(), blob.Ptr()) : 0;
}

void PrefSetCharacterSender(PrefSendProc send) {
    s_sendCharacter = send;
}

void PrefDataApply(u32 location, u32 bytes, const void* data) {
    u32 version;
    switch (location) {
        case PREF_LOCATION_ACCT: version = PREF_BLOB_VERSION_ACCT; break;
        case PREF_LOCATION_CHAR: version = PREF_BLOB_VERSION_CHAR; break;
        default: ErrFatal("No valid case for switch variable 'location'", __FILE__, __LINE__);
    }
    // No data is not an error: preferences stay as they are and no fix-ups run.
    if (!data || !bytes)
        return;
    const u8* blob = (const u8*)data;
    if (bytes < 2) {
        LogMsgA(LOG_ERROR, "Pref: blob of location %u too short (%u bytes)", location, bytes);
        return;
    }
    const u32 received = blob[0] | (u32)blob[1] << 8;
    if (received > version) {
        LogMsgA(LOG_ERROR, "Pref: blob of location %u has version %u, newer than %u", location, received, version);
        return;
    }
    // Declared outside the branch because blob may point into it until the end of the function.
    TGrowArray<u8> filtered(256);
    if (received < version) {
        const bool upgraded = location == PREF_LOCATION_ACCT ? PrefDataFilterAcct(bytes, data, &filtered)
                                                             : PrefDataFilterChar(bytes, data, &filtered);
        if (!upgraded) {
            LogMsgA(LOG_ERROR, "Pref: blob of location %u version %u cannot be upgraded", location, received);
            return;
        }
        ASSERTMSG(filtered.Count() >= 2, "filteredVersionPtr");
        ASSERTMSG((filtered[0] | (u32)filtered[1] << 8) == version, "*filteredVersionPtr == version");
        blob = filtered.Ptr();
        bytes = filtered.Count();
    }
    // A blob that is malformed anywhere changes nothing.
    if (!ReadChunks({location, false}, blob, bytes)) {
        LogMsgA(LOG_ERROR, "Pref: blob of location %u refused", location);
        return;
    }
    // The result can be ignored: the first pass ran the same checks over the same bytes.
    ReadChunks({location, true}, blob, bytes);
    // Uses the version as received, not the upgraded one, and runs last so that the resets
    // override windows just set from the blob.
    if (location == PREF_LOCATION_ACCT)
        AccountFixUps(received);
}

void PrefLoadAccount(u32 bytes, const void* data) {
    ASSERTMSG(bytes || !data, "bytes || !data");
    PrefDataApply(PREF_LOCATION_ACCT, bytes, data);
    // Runs even if the blob was empty or refused, so the frame code gets the bindings now in
    // force.
    FrameSetKeyRemap(KEYS, PrefGetKeyBindings());
}

void PrefLoadCharacter(u32 bytes, const void* data) {
    ASSERTMSG(bytes || !data, "bytes || !data");
    // Closed before the blob is applied, so a blob that carries this window can still set it.
    IPrefCloseWindow(WINDOW_CLOSED_BY_CHARACTER);
    PrefDataApply(PREF_LOCATION_CHAR, bytes, data);
}
