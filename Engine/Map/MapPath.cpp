// Dependencies chunks: the names a map chunk refers to. The names come from
// a file, so every one is bounded by the chunk's end and checked in length.
#include "Engine/Map/Private/MapNames.h"

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Services/SvcStrList.h"
#include "Engine/Map/Services/MsRead.h"

// A nonzero archive file id is shown as a number, anything else as the name itself. The width of 8
// counts the 0x prefix, so id 0x1234 prints as 0x001234.
void MapDisplayName(const wchar* name, wchar (&out)[260]) {
    ASSERT(name);
    const u32 fileId = ExtractArchiveFileId(name, nullptr);
    if (fileId)
        StrPrintf(out, 260, u"%#08x", fileId);
    else
        StrCopy(out, name, 260);
}

// Appends the chunk's names to the list, each with its terminator, and returns 1, or 0 on failure.
// Names already in the list from earlier calls survive a failure, as the count is put back to
// entryCount. A chunk with nothing after its header succeeds and adds no names. No closing empty
// string is added, though MapPathWrite needs one to find the end of its list.
u32 MapPathRead(u32 bytes, const u8* data, TGrowArray<wchar>* names) {
    ASSERT(data || !bytes);
    ASSERT(names);
    MsReader in(data, bytes);
    const u32 signature = in.U32();
    const u32 version = in.U8();
    if (!in.ok) {
        LogMsg(LOG_ERROR, u"MapPath: Invalid size");
        return 0;
    }
    // Both signatures are read alike, but MapPathWrite writes only MAP_PATH_SIGNATURE.
    if (signature != MAP_PATH_SIGNATURE && signature != MAP_PATH_SIGNATURE_OLD) {
        LogMsg(LOG_ERROR, u"MapPath: Invalid signature (expected %x, found %x)", MAP_PATH_SIGNATURE, signature);
        return 0;
    }
    if (version != MAP_PATH_VERSION) {
        LogMsg(LOG_ERROR, u"MapPath: Invalid version (found %u, expected %u)", version, MAP_PATH_VERSION);
        return 0;
    }
    const u32 entryCount = names->Count();
    // The names are not aligned in the chunk: copy the characters out before
    // walking them.
    const u32 chars = (u32)(in.Left() / 2);
    TGrowArray<wchar> text(chars + 1);
    text.SetCount(chars);
    // Characters are stored low byte first: bytes 41 00 become 0x0041. An odd byte at the end was
    // dropped by the division, so 7 bytes give 3 characters.
    for (u32 i = 0; i < chars; ++i)
        text[i] = (wchar)(in.at[2 * i] | in.at[2 * i + 1] << 8);
    const wchar* cursor = text.Ptr();
    const wchar* end = text.Ptr() + chars;
    u32 nameCount = 0;
    while (cursor < end) {
        // Counted before the name is read, so exactly MAP_PATH_MAX_NAMES names pass and one more
        // fails the whole chunk.
        if (++nameCount > MAP_PATH_MAX_NAMES) {
            LogMsg(LOG_ERROR, u"MapPath: Too many names (more than %u)", MAP_PATH_MAX_NAMES);
            names->SetCount(entryCount);
            return 0;
        }
        const wchar* name = StrListNext(&cursor, end);
        if (!name) {
            // A last name without its terminator.
            LogMsg(LOG_ERROR, u"MapPath: Invalid filename '%s'", u"(unterminated)");
            names->SetCount(entryCount);
            return 0;
        }
        const u32 length = StrLen(name);
        if (!length || length > MAP_PATH_MAX_CHARS) {
            wchar shown[260];
            // A name that is too long is copied within the buffer's size for the message; only an
            // empty one goes through MapDisplayName.
            if (length > MAP_PATH_MAX_CHARS) {
                StrCopy(shown, name, 260);
            } else {
                MapDisplayName(name, shown);
            }
            LogMsg(LOG_ERROR, u"MapPath: Invalid filename '%s'", shown);
            names->SetCount(entryCount);
            return 0;
        }
        names->Append(name, length + 1);
    }
    return 1;
}

// The reverse of MapPathRead. The input is a run of terminated names closed by an empty one, and
// the closing empty string is not written, since the reader would reject it as a name of length 0.
void MapPathWrite(const wchar* names, TGrowArray<u8>* out) {
    ASSERT(names);
    ASSERT(out);
    MsWriteU32(out, MAP_PATH_SIGNATURE);
    MsWriteU8(out, (u8)MAP_PATH_VERSION);
    for (const wchar* name = names; *name; name += StrLen(name) + 1) {
        const u32 length = StrLen(name);
        if (length > MAP_PATH_MAX_CHARS) {
            LogMsg(LOG_ERROR, u"MapPath: Invalid filename '%s'", name);
            ASSERTMSG(false, "pathValid");
        }
        // Runs to length inclusive so that the terminator is written too; the reader fails on a
        // last name without it.
        for (u32 i = 0; i <= length; ++i) {
            const u8 bytes[2] = {(u8)name[i], (u8)(name[i] >> 8)};
            out->Append(bytes, 2);
        }
    }
}
