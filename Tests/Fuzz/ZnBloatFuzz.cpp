// Stored Zones chunks from any bytes: an expansion that fails leaves the
// output as it was; one that reads gives the expanded header, and the import
// of the result neither crashes nor reads past it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Base/Os/OsInit.h"
#include "Engine/Map/Services/MsRead.h"
#include "Engine/Map/Zones/Zones.h"
#include "Fuzz/FuzzInit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x100000)
        return 0;
    MapBloatState state = {};
    state.params.x0 = state.params.y0 = -6144;
    state.params.x1 = state.params.y1 = 6144;
    TGrowArray<u8> out;
    out.Add(0x5A);
    if (!ZnBloat(&state, 0, (u32)size, data, &out)) {
        if (out.Count() != 1)
            __builtin_trap();
        return 0;
    }
    MsReader in(out.Ptr() + 1, out.Count() - 1);
    if (in.U32() != ZONE_SIGNATURE || in.U32() != ZONE_VERSION)
        __builtin_trap();
    // Names enough for a few definitions: the same model over and over.
    std::u16string names;
    for (u32 i = 0; i < 64; ++i)
        names += u"Models/Pine.mdl" + std::u16string(1, u'\0');
    names += u'\0';
    if (Zones* zones = ZnImport(&state.params, 0, out.Count() - 1, out.Ptr() + 1, names.c_str()))
        ZnDestroy(zones);
    return 0;
}
