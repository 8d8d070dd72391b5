// Lightning and streak ribbons driven by any bytes, as model files and the
// scene code would drive them: creation values, sources, targets and emitters
// with their shapes, sizes, periods and colour ramps, then updates with any
// time step and masks, each followed by the vertex output a back end pulls.
// Every index must name an output vertex.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Engine/Gr/Gr.h"
#include "Engine/Gr/GrEffect.h"
#include "Engine/Gr/GrRand.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/FuzzReader.h"

#include "Engine/Gr/Private/GrLightning.h"
#include "Engine/Gr/Private/GrStreak.h"

namespace {

// Feeds one libFuzzer input to either a lightning or a streak object, chosen by one bit after the
// random seed. Each driver creates its object, then loops over steps, where a byte picks an
// operation and the bytes after it become the arguments. The loop ends after 48 steps or when the
// input is used up, and a last Draw follows. Draw is the shared check: it asks the object for its
// counts, has it fill buffers of that size and traps on an index outside the vertices.
constexpr u32 kMaxSteps = 48;

// Half the time a plain value in steps of 1/8 (a model's usual numbers), else
// raw bits: infinities, NaNs, denormals.
float ReadFloat(FuzzReader& in) {
    // The low bit of this byte picks the form, so a float costs 5 bytes when it is odd and 3 when
    // it is even.
    const u32 kind = in.Read(1);
    if (kind & 1) {
        const u32 bits = in.Read(4);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    // The cast to i16 brings in negative values: 0xFFF8 becomes -8 and gives -1.0. The range is
    // -4096 to 4095.875.
    return (float)(i16)in.Read(2) / 8.0f;
}

Vec3 ReadVec(FuzzReader& in) {
    const float x = ReadFloat(in), y = ReadFloat(in);
    return {x, y, ReadFloat(in)};
}

// Pulls the vertices as a back end does and checks the index list.
void Draw(CIGrDynGeometry* object, FuzzReader& in) {
    const u32 vertexCount = object->GetVertexCount();
    const u32 indexCount = object->GetIndexCount();
    // Sized from counts asked for once, which are also the ones passed to OutputVertices. The
    // extra element gives data() real storage when a count is 0.
    std::vector<GrEffectVertex> vertices(vertexCount + 1);
    std::vector<u16> indices(indexCount + 1);
    GrMatrix transforms, view;
    transforms.SetIdentity();
    view.SetIdentity();
    // Only these two entries differ from identity. They are read even if the view is then not
    // passed, so the bytes that follow keep their place.
    view.m[0][3] = ReadFloat(in);
    view.m[2][3] = ReadFloat(in);
    const bool withView = in.Read(1) & 1;
    u32 outFlag = 7;
    object->OutputVertices(vertexCount, vertices.data(), object->GetVertexFvf(), indexCount, indices.data(),
                           &transforms, withView ? &view : nullptr, &outFlag, in.Read(4));
    // Looks at the indexCount entries only, not the spare one. With 0 vertices any index at all is
    // a failure.
    for (u32 i = 0; i < indexCount; ++i)
        if (indices[i] >= vertexCount)
            __builtin_trap();
}

void Lightning(FuzzReader& in) {
    const float lifetime[2] = {ReadFloat(in), ReadFloat(in)};
    const float flickerRate = ReadFloat(in);
    const u32 numSegments = in.Read(2) % 300;  // past the limit of 256 must be refused
    const float scrollRate = ReadFloat(in), textureLength = ReadFloat(in), halfWidth = ReadFloat(in);
    const float jitter = ReadFloat(in);
    HGrLightning l = GrLightningCreate(0, lifetime, flickerRate, numSegments, scrollRate, textureLength, halfWidth,
                                       jitter, in.Read(1));
    if (!l)
        return;
    auto* object = static_cast<CIGrLightning*>(HandleGetObject(l, GR_KEY_DYNASET));
    for (u32 step = 0; step < kMaxSteps && in.Left(); ++step) {
        // Operations 5 and 6 both fall to the default, so two values in seven update and draw.
        const u32 op = in.Read(1) % 7;
        const u32 shape = in.Read(1) % 5;  // 3 and 4 are unknown shapes
        // Shape and size are read for every operation, including those that ignore them, so each
        // step begins with the same layout.
        const float size[2] = {ReadFloat(in), ReadFloat(in)};
        switch (op) {
            case 0: {
                const float period = ReadFloat(in);
                const Vec3 p = ReadVec(in);
                GrLightningAddSource(l, shape, period, size, &p, in.Read(4));
                break;
            }
            case 1: {
                const Vec3 p = ReadVec(in);
                GrLightningAddTarget(l, shape, size, &p);
                break;
            }
            case 2: {
                // Not tied to how many sources were added, so it can name one that does not exist;
                // before the first add, any index does.
                const u32 index = in.Read(1) % 40;
                const float period = ReadFloat(in);
                const Vec3 p = ReadVec(in);
                GrLightningSetSource(l, index, shape, period, size, &p, in.Read(4));
                break;
            }
            case 3: {
                const u32 index = in.Read(1) % 40;
                const Vec3 p = ReadVec(in);
                GrLightningSetTarget(l, index, shape, size, &p);
                break;
            }
            case 4: {
                const u32 keys = in.Read(1) % 20;
                // The spare element matters for 0 keys, when an empty vector could hand over a
                // null pointer.
                std::vector<float> times(keys + 1);
                std::vector<u32> colors(keys + 1);
                for (u32 k = 0; k < keys; ++k) {
                    times[k] = ReadFloat(in);
                    colors[k] = in.Read(4);
                }
                GrLightningSetColorRamp(l, keys, times.data(), colors.data());
                break;
            }
            default: {
                const float dt = ReadFloat(in);
                // Read before the call because C++ leaves the order of argument evaluation open;
                // with both masks read inside the call, they could swap between compilers.
                const u32 sources = in.Read(4);
                GrLightningUpdate(l, dt, sources, in.Read(4));
                Draw(object, in);
                break;
            }
        }
    }
    Draw(object, in);
    HandleClose(l);
}

void Streak(FuzzReader& in) {
    HGrStreak s = GrStreakCreate(0);
    auto* object = static_cast<CIGrStreak*>(HandleGetObject(s, GR_KEY_DYNASET));
    for (u32 step = 0; step < kMaxSteps && in.Left(); ++step) {
        switch (in.Read(1) % 4) {
            case 0: {
                const float lifeTime = ReadFloat(in), period = ReadFloat(in), textureScale = ReadFloat(in);
                GrStreakAddEmitter(s, lifeTime, period, textureScale, in.Read(1));
                break;
            }
            case 1: {
                // Chosen without regard to how many emitters exist, so a colour can be set before
                // any emitter is added.
                const u32 emitter = in.Read(1) % 10, color = in.Read(4);
                GrStreakSetColor(s, emitter, &color);
                break;
            }
            // Takes nothing more from the input, and may run before any emitter has been added or
            // updated.
            case 2:
                GrStreakUpdateBound(s);
                break;
            default: {
                const u32 emitter = in.Read(1) % 10;
                const float dt = ReadFloat(in);
                // Separate declarators are evaluated left to right, which fixes the order of the
                // twelve floats.
                const Vec3 a = ReadVec(in), va = ReadVec(in), b = ReadVec(in), vb = ReadVec(in);
                GrStreakUpdateEmitter(s, emitter, dt, &a, &va, &b, &vb);
                Draw(object, in);
                break;
            }
        }
    }
    // Draws once even when the input ended before the first step or the last step was not an
    // update.
    Draw(object, in);
    HandleClose(s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x10000)
        return 0;
    FuzzReader in{data, size};
    PropContext* prop = PropContextCreate(PROP_FLAG_INTERACTIVE);
    PropContextSet(prop);
    // The seed comes from the input and is set before either object exists, so a saved input
    // replays with the same random numbers.
    GrRandSeed(in.Read(2));
    if (in.Read(1) & 1)
        Lightning(in);
    else
        Streak(in);
    // The context is unset before it is destroyed, so the current context never points at a
    // destroyed one.
    PropContextSet(nullptr);
    PropContextDestroy(prop);
    return 0;
}
