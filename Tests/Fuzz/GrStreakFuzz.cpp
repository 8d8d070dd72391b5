// Streak ribbons driven by any bytes, as model files and the scene code would
// drive them: emitters with any lifetime, period and flags, colours, then
// updates with any time step, points and velocities, each followed by the
// vertex output a back end pulls. Every index must name an output vertex.
#include <cstddef>
#include <cstdint>

#include "Engine/Gr/Gr.h"
#include "Engine/Gr/GrEffect.h"
#include "Fuzz/FuzzEffect.h"
#include "Fuzz/FuzzInit.h"

#include "Engine/Gr/Private/GrStreak.h"

namespace {

void Streak(FuzzReader& in) {
    HGrStreak s = GrStreakCreate(0);
    auto* object = static_cast<CIGrStreak*>(HandleGetObject(s, GR_KEY_DYNASET));
    for (u32 step = 0; step < FUZZ_EFFECT_STEPS && in.Left(); ++step) {
        switch (in.Read(1) % 4) {
            case 0: {
                const float lifeTime = FuzzEffectFloat(in), period = FuzzEffectFloat(in);
                const float textureScale = FuzzEffectFloat(in);
                GrStreakAddEmitter(s, lifeTime, period, textureScale, in.Read(1));
                break;
            }
            case 1: {
                const u32 emitter = in.Read(1) % 10, color = in.Read(4);
                GrStreakSetColor(s, emitter, &color);
                break;
            }
            case 2:
                GrStreakUpdateBound(s);
                break;
            default: {
                const u32 emitter = in.Read(1) % 10;
                const float dt = FuzzEffectFloat(in);
                const Vec3 a = FuzzEffectVec(in), va = FuzzEffectVec(in);
                const Vec3 b = FuzzEffectVec(in), vb = FuzzEffectVec(in);
                GrStreakUpdateEmitter(s, emitter, dt, &a, &va, &b, &vb);
                FuzzEffectDraw(object, in);
                break;
            }
        }
    }
    FuzzEffectDraw(object, in);
    HandleClose(s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzEffectRun(data, size, Streak);
    return 0;
}
