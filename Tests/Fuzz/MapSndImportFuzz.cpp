// Sound chunks from any bytes: an import that reads is mixed at every
// emitter and between, with the channels switched off and on, then
// destroyed, leaving no name held; the same bytes go through the version 1
// converter, whose output must be a version 2 chunk.
#include <cstddef>
#include <cstdint>

#include "Base/Os/OsInit.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/Services/MsChunk.h"
#include "Engine/Map/Sound/MapSound.h"
#include "Engine/Map/Sound/Private/MapSndPrivate.h"
#include "Fakes/FakeSound.h"
#include "Fuzz/FuzzInit.h"

namespace {

// Six names for the seeds, and two that leave the data folder.
const wchar NAMES[] = u"Sound/Ambient/Wind.mp3\0Sound/Music/Town.mp3\0Sound/Ambient/Fountain.mp3\0"
                      u"Sound/Ambient/Birds.mp3\0sound/ambient/wind.mp3\0Sound/Music/Market.mp3\0"
                      u"/etc/passwd\0Sound/../x.mp3\0";

void Mix(MapSounds* sounds) {
    const Vec3 origin = {0, 0, 0};
    MapSndUpdate(sounds, &origin);
    const u32 count = sounds->emitters.Count() < 16 ? sounds->emitters.Count() : 16;
    for (u32 i = 0; i < count; ++i) {
        const MapSoundEmitter& e = sounds->emitters[i];
        const Vec3 on = {e.x, e.y, 0};
        const Vec3 off = {e.x + 100, e.y - 50, 0};
        MapSndUpdate(sounds, &on);
        MapSndUpdate(sounds, &off);
        if (i == 1)
            MapSndSetEnabled(sounds, 0, 1);
        if (i == 2)
            MapSndSetEnabled(sounds, 1, 0);
        if (i == 3)
            MapSndSetEnabled(sounds, 1, 1);
        FakeCalls().clear();
    }
    MapSndUpdate(sounds, &origin);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0xFFFFFFFFu)
        return 0;
    FakeSoundResetHandles();
    if (MapSounds* sounds = MapSndImport((u32)size, data, NAMES)) {
        Mix(sounds);
        MapSndDestroy(sounds);
    }
    FakeCalls().clear();
    if (MapSndNameCount())
        __builtin_trap();

    TGrowArray<u8> converted;
    if (MapSndConvertVersion1((u32)size, data, &converted)) {
        if (converted.Count() < 8 || converted[4] != MAP_SOUND_VERSION)
            __builtin_trap();
    }
    return 0;
}
