// Text form of GUIDs.
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlStr.h"

// The text is 36 characters long, so buf needs 37 with the terminator.
void GuidToString(const GUID& guid, unsigned chars, wchar* buf) {
    StrPrintf(buf, chars, u"%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", guid.Data1,
              guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3],
              guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
}

bool GuidFromStringA(GUID* guid, const char* text) {
    ASSERT(guid);
    ASSERT(text);
    u8 bytes[16];
    if (!StrHexToBytesA(&text, sizeof(bytes), bytes, "-")) {
        std::memset(guid, 0, sizeof(*guid));
        return false;
    }
    // The digits are read in printed order, high byte first, whatever the host's byte order:
    // 00112233-4455 gives Data1 0x00112233 and Data2 0x4455. Text that does not parse leaves the
    // GUID all zero.
    guid->Data1 = (u32)bytes[0] << 24 | (u32)bytes[1] << 16 | (u32)bytes[2] << 8 | bytes[3];
    guid->Data2 = (u16)(bytes[4] << 8 | bytes[5]);
    guid->Data3 = (u16)(bytes[6] << 8 | bytes[7]);
    std::memcpy(guid->Data4, bytes + 8, 8);
    return true;
}
