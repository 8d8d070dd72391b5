// What the whole-map fuzz targets share: the file name the maps load under
// (the town square's archive id name, which keys the map's identity), and a
// progress record whose callback checks that the fraction only grows and
// stays within 0 to 1.
#pragma once

#include <cstdio>
#include <string>

#include "Base/Rtl/RtlFile.h"
#include "Engine/Map/Private/MapRecord.h"

constexpr u32 MAP_FUZZ_FILE_ID = 0x20001;

inline const wchar* MapFuzzName() {
    static const std::u16string s_name = [] {
        wchar name[FILE_ID_PATH_CHARS];
        FileIdToPath(MAP_FUZZ_FILE_ID, name);
        return std::u16string(name);
    }();
    return s_name.c_str();
}

inline float& MapFuzzLastFraction() {
    static float s_last = 0;
    return s_last;
}

inline void MapFuzzProgressInit(MsProgress* progress) {
    MapFuzzLastFraction() = 0;
    MsProgressInit(
        progress,
        [](u32, u32, float fraction) {
            if (!(fraction >= MapFuzzLastFraction()) || fraction > 1.0f) {
                std::fprintf(stderr, "The progress went from %.9g to %.9g\n", MapFuzzLastFraction(), fraction);
                __builtin_trap();
            }
            MapFuzzLastFraction() = fraction;
        },
        0);
}
