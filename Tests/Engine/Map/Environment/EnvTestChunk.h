// Environment chunks for the tests, from the map writer's records, and the
// offsets of their sections for tests that spoil one field.
#pragma once

#include <string>
#include <vector>

#include "Base/Rtl/RtlFile.h"
#include "Engine/Map/Environment/Environment.h"
#include "Tools/MapWrite/MapWriteEnv.h"

struct EnvTestChunk {
    std::vector<u8> bytes;
    std::u16string names;  // the Dependencies list: terminated names, then an empty one

    const wchar* Names() const { return names.empty() ? nullptr : names.c_str(); }
};

inline EnvTestChunk EnvTestWrite(const MapWriteEnvDesc& desc) {
    EnvTestChunk c;
    std::vector<u32> ids;
    c.bytes = MapWriteEnvChunk(desc, &ids);
    for (u32 id : ids) {
        wchar name[FILE_ID_PATH_CHARS];
        FileIdToPath(id, name);
        c.names += name;
        c.names += u'\0';
    }
    if (!ids.empty())
        c.names += u'\0';
    return c;
}

inline u32 EnvTestGet16(const std::vector<u8>& b, size_t at) {
    return (u32)(b[at] | b[at + 1] << 8);
}

// The offset of a section's tag byte (0 to 12, or 255 for the end).
inline size_t EnvTestSection(const std::vector<u8>& b, u32 section) {
    const bool variant = EnvTestGet16(b, 6) != 0;
    const size_t rowSizes[8] = {10, 6, 19, 8, 2, variant ? 16u : 15u, 57, 4};
    size_t at = 8;
    for (u32 s = 0; s < 8; ++s) {
        if (s == section)
            return at;
        at += 3 + EnvTestGet16(b, at + 1) * rowSizes[s];
    }
    if (section == 8)
        return at;
    at += 18;
    if (section == 9)
        return at;
    at += 3 + EnvTestGet16(b, at + 1) * 32;
    if (section == 11)
        return at;
    at += 3 + EnvTestGet16(b, at + 1) * 5;
    if (section == 12 && b[at] == 12)
        return at;
    return b.size() - 1;
}
