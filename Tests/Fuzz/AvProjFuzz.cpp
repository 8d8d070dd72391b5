// Projectiles and their streaks driven by any bytes, as the server's launches
// and the map and model files reach them: any start and end points and
// flight times, streak classes, ground heights along the line, trail points
// (finite or not) and frame steps, with streaks made directly for any
// duration. Nothing asserts, and every model is closed at the end.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Base/Os/OsInit.h"
#include "Fuzz/AvViewFuzz.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/FuzzLog.h"
#include "Ov/AgentView/Private/AvProj.h"
#include "Ov/AgentView/Private/AvSound.h"
#include "Ov/AgentView/Private/AvStreak.h"

namespace {

struct Reader : AvFuzzReader {
    // Mostly map-sized coordinates, sometimes any bit pattern.
    float Coord() {
        const u32 kind = Byte();
        return kind < 200 ? (float)((i32)(kind * 37 % 200) - 100) * 40.0f : AnyFloat();
    }
    Vec3 Point() { return {Coord(), Coord(), Coord()}; }
    // Mostly a few seconds, sometimes any bit pattern.
    float Seconds() {
        const u32 kind = Byte();
        return kind < 200 ? (float)kind / 40.0f : AnyFloat();
    }
};

// The ground along a terrain line: heights a table of the input holds.
std::vector<float> s_heights = {0};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzLogBudget budget;
    AvFuzzResetFakes();
    FakeModelGet().soundFiles[0x300F0AA8] = {u"impact"};
    s_heights = {0};
    FakeMapGet().heightField = [](float x, float y, u32, Vec3*) {
        const float key = std::fabs(std::fmod(x + y, 256.0f));
        const u32 at = std::isfinite(key) ? (u32)key : 0;
        return s_heights[at % s_heights.size()];
    };
    AvSoundInit();
    HModel model = FakeModelCreateBare();
    AvProjectile* last = nullptr;
    Reader in = {{data, data + size}};
    while (in.More()) {
        switch (in.Byte() % 7) {
        case 0: {
            const Vec3 start = in.Point(), end = in.Point();
            last = AvProjCreate(u"arrow", &start, &end, in.Seconds(), in.Byte() & 1);
            break;
        }
        case 1:
            if (last)
                AvProjSetStreak(last, in.Byte() % STREAK_CLASSES);
            last = nullptr;
            break;
        case 2: {
            TGrowArray<HGrModel> list;
            // Frame steps are the client's own: up to a few seconds.
            const float seconds = (float)in.Byte() / 64.0f;
            AvProjUpdateAll(seconds, &list);
            AvStreakUpdateAll(seconds, &list);
            break;
        }
        case 3:
            FakeModelGet().linkPoints[STREAK_LINK_KEY] = {{in.Point(), in.Point()}, {}};
            break;
        case 4:
            if (in.Byte() & 1)
                FakeModelGet().linkPoints[0] = {{in.Point()}, {}};
            else
                FakeModelGet().linkPoints.clear();
            break;
        case 5:
            s_heights.push_back(in.Coord());
            FakeMapGet().terrainLineStep = 16.0f + (float)in.Byte() * 4;
            break;
        default:
            HandleCloseSafe(AvStreakCreate(in.Byte() % STREAK_CLASSES, model, in.Seconds(), in.Byte() & 1,
                                           in.Byte() & 1));
            break;
        }
    }
    AvProjShutdown();
    AvStreakShutdown();
    AvSoundShutdown();
    HandleClose(model);
    if (FakeModelLiveCount())
        __builtin_trap();
    return 0;
}
