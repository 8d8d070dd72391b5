// The camera's placement on map answers made of any bytes: the map's
// rectangle and ground height grid, the terrain profile, the ground's
// altitude and the line of sight's answer, under any of the placement's
// flags, for frames of plain look-at points and facings and, now and then,
// ones that are not finite. No assertion fails and every eye is finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Base/Os/OsInit.h"
#include "Fakes/FakeMap.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/FuzzLog.h"
#include "Fuzz/FuzzReader.h"
#include "Ov/Ui/Game/Cam/Private/GmCamLocal.h"

namespace {

// Reads the input's fields: past its end every byte is zero.
struct Reader : FuzzReader {
    bool More() const { return Left() > 0; }
    u32 Byte() { return Read(1); }
    u32 Word() { return Read(4); }
    float Bits() {
        float value;
        const u32 bits = Word();
        std::memcpy(&value, &bits, 4);
        return value;
    }
    // Mostly map-sized values, sometimes any bit pattern.
    float Coord() {
        const u32 kind = Byte();
        if (kind < 220)
            return (float)(Word() % 8000) - 4000.0f + (float)(kind & 7) * 0.125f;
        return Bits();
    }
};

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

void ReadMap(Reader& r) {
    FakeMap& fake = FakeMapGet();
    fake = {};
    fake.rect = {r.Coord(), r.Coord(), r.Coord(), r.Coord()};
    fake.heightColumns = r.Byte() % 10;
    fake.heightRows = r.Byte() % 10;
    for (u32 i = 0; i < fake.heightColumns * fake.heightRows; ++i)
        fake.heights.push_back(r.Coord());
    const u32 points = r.Byte() % 12;
    for (u32 i = 0; i < points; ++i)
        fake.terrainLine.push_back({r.Coord(), r.Coord(), r.Coord()});
    fake.terrainLineFails = (r.Byte() & 0xF) == 0;
    fake.terrainLineStep = (float)(r.Byte() % 128);
    fake.altitude = r.Coord();
    fake.slope[0] = (float)(int)(r.Byte() % 9 - 4) * 0.25f;
    fake.sightBlocked = r.Byte() & 1;
    fake.sightFraction = (r.Byte() & 3) ? (float)r.Byte() / 200.0f : r.Bits();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzLogBudget budget;
    Reader r{{data, size}};
    ReadMap(r);
    GmCamState state;
    state.flags = r.Byte() & 0x3F;
    state.pitchMode = r.Byte() & 1;
    state.pitchTarget = (float)(int)(r.Byte() % 120 - 60) * 0.0174533f;
    state.distanceTarget = (float)(r.Byte() * 4);
    for (u32 frame = 0; r.More() && frame < 40; ++frame) {
        if ((r.Byte() & 7) == 0)
            ReadMap(r);
        const bool wild = (r.Byte() & 0x1F) == 0;
        const Vec3 lookAt = {wild ? r.Bits() : r.Coord(), r.Coord(), (float)(r.Word() % 3000) - 2000.0f};
        const Vec2 facing = {wild ? r.Bits() : (float)(int)(r.Byte() % 5) - 2.0f, (float)(int)(r.Byte() % 5) - 2.0f};
        const float seconds = (float)r.Byte() / 100.0f;
        const float tension = (r.Byte() & 1) ? 6.0f : (float)r.Byte() / 8.0f;
        const float fov = 0.2f + (float)r.Byte() / 100.0f;
        if (r.Byte() & 1)
            GmCamChangeDistance(&state, (float)(int)(r.Byte() - 128) * 8, r.Byte() & 1);
        if (!GmCamPlace(&state, seconds, tension, lookAt, facing, fov))
            continue;
        if (!Finite(state.eye.current) || !Finite(state.mirroredEye.current) || !Finite(state.lookAt.current) ||
            !std::isfinite(state.fov))
            __builtin_trap();
    }
    FakeMapGet() = {};
    return 0;
}
