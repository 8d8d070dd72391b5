// Stripped map files from any bytes, expanded to the bloated stage with the
// props' models in the archive: the progress only grows; a failed expansion
// leaves the buffer as it was; a successful one loads as a client map, or
// fails only on a chunk that the expansion copies without reading it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Base/Rtl/RtlLog.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Map/Private/MapRecord.h"
#include "Fakes/FakeCalls.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/FuzzLog.h"
#include "Fuzz/MapFuzzShared.h"
#include "Tests/Engine/Map/MapPropsArchive.h"

namespace {

// The chunk of the last "Map '...' <problem> chunk '<name> <stage> <kind>'"
// line, as "<name> <stage> <kind>".
std::u16string& LastChunk() {
    static std::u16string s_chunk;
    return s_chunk;
}

void Listen(int, const wchar* line) {
    const std::u16string text = line;
    const size_t at = text.find(u" chunk '");
    const size_t end = text.rfind(u'\'');
    if (at != std::u16string::npos && end > at + 8 && text.find(u"Map '") < at)
        LastChunk() = text.substr(at + 8, end - at - 8);
}

// The chunks whose expansion reads them into the state it builds: what they
// give must load. The rest are copied as they are (the parameters are read,
// but a chunk that does not read is copied all the same).
bool ExpansionReads(const std::u16string& chunk) {
    for (const char16_t* name : {u"Terrain ", u"Zones ", u"Props ", u"Path ", u"Locations ", u"Collision ",
                                 u"Sight "})
        if (chunk.rfind(name, 0) == 0)
            return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0xFFFFFFFFu)
        return 0;
    static const bool s_listening = (LogAddHandler(Listen), true);
    (void)s_listening;
    FuzzLogBudget budget;
    MapPropsArchiveInstall();
    TGrowArray<u8> out;
    out.Add(0x5A);
    MsProgress progress;
    MapFuzzProgressInit(&progress);
    const u32 bloated = MapDataBloat(MapFuzzName(), (u32)size, data, MAP_TYPE_CLIENT, MAP_STAGE_BLOAT, &progress,
                                     &out, nullptr, 0);
    FakeCalls().clear();
    if (!bloated) {
        if (out.Count() != 1 || out[0] != 0x5A)
            __builtin_trap();
        return 0;
    }
    LastChunk().clear();
    MapFuzzProgressInit(&progress);
    if (Map* map = MapDataLoad(MAP_TYPE_CLIENT, MapFuzzName(), 0, out.Count() - 1, out.Ptr() + 1, &progress))
        MapDataDestroy(map);
    else if (LastChunk().empty() || ExpansionReads(LastChunk()))
        __builtin_trap();
    FakeCalls().clear();
    if (FakeModelLiveCount())
        __builtin_trap();
    return 0;
}
