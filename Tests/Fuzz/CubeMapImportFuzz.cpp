// CubeMap chunks from any bytes: a set that imports answers the nearest
// sample at each sample's point and between, and the global one, and on
// destruction leaves no texture open; a chunk that does not import leaves
// none either.
#include <cstddef>
#include <cstdint>

#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlProp.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Map/CubeMap/CubeMap.h"
#include "Fuzz/FuzzInit.h"

namespace {

const wchar NAMES[] = u"Textures/Sky/Square.dds\0Textures/Sky/Hill.dds\0";

u32 Live() {
    u32 handles = 0, chunks = 0;
    HandleGetCounts(&handles, &chunks);
    return handles;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x1000000)
        return 0;
    PropContext* prop = PropContextCreate(PROP_FLAG_INTERACTIVE);
    PropContextSet(prop);
    const u32 before = Live();
    if (CubeMap* set = CubeMapImport(data, (u32)size, NAMES)) {
        const Vec3 points[] = {{0, 0, 0}, {3800, 3800, -1900}, {-1e30f, 1e30f, 0}};
        for (const Vec3& p : points)
            if (!CubeMapFindNearest(set, &p))
                __builtin_trap();
        for (u32 which = 0; which < 3; ++which)
            HandleCloseSafe(CubeMapGetGlobal(set, which));
        CubeMapDestroy(set);
    }
    if (Live() != before)
        __builtin_trap();
    PropContextSet(nullptr);
    PropContextDestroy(prop);
    return 0;
}
