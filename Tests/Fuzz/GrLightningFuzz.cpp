// Lightning driven by any bytes, as model files and the scene code would
// drive it: creation values, sources and targets with their shapes, sizes,
// periods and masks, colour ramps, then updates with any time step and masks,
// each followed by the vertex output a back end pulls. Every index must name
// an output vertex.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Engine/Gr/Gr.h"
#include "Engine/Gr/GrEffect.h"
#include "Fuzz/FuzzEffect.h"
#include "Fuzz/FuzzInit.h"

#include "Engine/Gr/Private/GrLightning.h"

namespace {

void Lightning(FuzzReader& in) {
    const float lifetime[2] = {FuzzEffectFloat(in), FuzzEffectFloat(in)};
    const float flickerRate = FuzzEffectFloat(in);
    const u32 numSegments = in.Read(2) % 300;  // past the limit of 256 must be refused
    const float scrollRate = FuzzEffectFloat(in), textureLength = FuzzEffectFloat(in), halfWidth = FuzzEffectFloat(in);
    const float jitter = FuzzEffectFloat(in);
    HGrLightning l = GrLightningCreate(0, lifetime, flickerRate, numSegments, scrollRate, textureLength, halfWidth,
                                       jitter, in.Read(1));
    if (!l)
        return;
    auto* object = static_cast<CIGrLightning*>(HandleGetObject(l, GR_KEY_DYNASET));
    for (u32 step = 0; step < FUZZ_EFFECT_STEPS && in.Left(); ++step) {
        const u32 op = in.Read(1) % 7;
        const u32 shape = in.Read(1) % 5;  // 3 and 4 are unknown shapes
        const float size[2] = {FuzzEffectFloat(in), FuzzEffectFloat(in)};
        switch (op) {
            case 0: {
                const float period = FuzzEffectFloat(in);
                const Vec3 p = FuzzEffectVec(in);
                GrLightningAddSource(l, shape, period, size, &p, in.Read(4));
                break;
            }
            case 1: {
                const Vec3 p = FuzzEffectVec(in);
                GrLightningAddTarget(l, shape, size, &p);
                break;
            }
            case 2: {
                const u32 index = in.Read(1) % 40;
                const float period = FuzzEffectFloat(in);
                const Vec3 p = FuzzEffectVec(in);
                GrLightningSetSource(l, index, shape, period, size, &p, in.Read(4));
                break;
            }
            case 3: {
                const u32 index = in.Read(1) % 40;
                const Vec3 p = FuzzEffectVec(in);
                GrLightningSetTarget(l, index, shape, size, &p);
                break;
            }
            case 4: {
                const u32 keys = in.Read(1) % 20;
                std::vector<float> times(keys + 1);
                std::vector<u32> colors(keys + 1);
                for (u32 k = 0; k < keys; ++k) {
                    times[k] = FuzzEffectFloat(in);
                    colors[k] = in.Read(4);
                }
                GrLightningSetColorRamp(l, keys, times.data(), colors.data());
                break;
            }
            default: {
                const float dt = FuzzEffectFloat(in);
                const u32 sources = in.Read(4);
                GrLightningUpdate(l, dt, sources, in.Read(4));
                FuzzEffectDraw(object, in);
                break;
            }
        }
    }
    FuzzEffectDraw(object, in);
    HandleClose(l);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzEffectRun(data, size, Lightning);
    return 0;
}
