// The OpenGL ES 3 side of the Direct3D 9 draw bench: the same records
// prepared and bound by the GL back end's buffers on llvmpipe.
#include "BenchDrawRecords.h"
#include "Engine/Gr/Gles3/GlTestContext.h"
#include "Engine/Gr/Gles3/Private/GlBuffer.h"

namespace {
constexpr u32 GL_DEVICE_INDEX = 5;
}  // namespace

// Make has to succeed before Draw or Free is used. Free makes no context current itself, so it
// relies on the one Make or Draw left current.
struct BenchGlSide {
    GlTestContext* gl = nullptr;
    IGlDeviceContext context{};
    GLuint array = 0;

    bool Make() {
        GlTestPinRasteriser();
        IGlSetSurfaceless(16, 16);
        // Static, so the address placed in the create command stays valid after Make returns.
        static const GrDdiCallbacks s_callbacks = BenchDrawCallbacks();
        DdiCmdCreateDevice create = {{sizeof create, DDI_CMD_CREATE_DEVICE}, 0, &s_callbacks};
        GlDdi(GL_DEVICE_INDEX, sizeof create, &create);
        gl = new GlTestContext(16, 16);
        if (!gl->Ok() || !gl->MakeCurrent())
            return false;
        context.frameNumber = 1;
        context.deviceId = GL_DEVICE_INDEX;
        context.renderTarget = DDI_INVALID_ID;
        context.hardwareBoneLimit = GL_HARDWARE_BONE_LIMIT;
        context.devContext = eglGetCurrentContext();
        glGenVertexArrays(1, &array);
        glBindVertexArray(array);
        // Recorded by hand so that the device context's idea of the bound vertex array agrees with
        // the bind just made.
        context.bufferActiveArray = array;
        return glGetError() == GL_NO_ERROR;
    }
    void Free() {
        // Buffers and the vertex array go while gl still exists, since deleting GL objects needs a
        // context.
        IGlBufferDestroyAll(&context);
        glDeleteVertexArrays(1, &array);
        delete gl;
        DdiCmdBare destroy = {{sizeof destroy, DDI_CMD_DESTROY_DEVICE}};
        GlDdi(GL_DEVICE_INDEX, sizeof destroy, &destroy);
    }
};

BenchGlSide* BenchGlSideMake() {
    auto* side = new BenchGlSide;
    if (side->Make())
        return side;
    delete side;
    return nullptr;
}

void BenchGlSideFree(BenchGlSide* side) {
    side->Free();
    delete side;
}

void BenchGlSideDraw(benchmark::State& state, BenchGlSide* side) {
    side->gl->MakeCurrent();
    IGlDeviceContext* context = &side->context;
    u64 drawn = 0;
    for (auto _ : state) {
        for (const DdiCmdBatchDraw& draw : BenchDrawRecords()) {
            // Cleared for each record, so a pointer left from the record before can't pass the
            // test below.
            IGlBufferDraw prepared{};
            IGlBufferPrepareGeoset(context, 0, draw, &prepared);
            if (!prepared.vertex || !prepared.index)
                continue;
            IGlBufferBindForDraw(context, draw, prepared.vertex, prepared.index);
            u32 start = 0, count = 0;
            IGlBufferGetRange(prepared.index, &start, &count);
            // No draw call is issued; this keeps the range lookup from being optimised away.
            benchmark::DoNotOptimize(start + count);
            ++drawn;
        }
        IGlBufferEndFrame(context);
    }
    // Items count BENCH_DRAWS a pass even if records were skipped; "bound" gives the mean number
    // that reached the bind.
    state.SetItemsProcessed((int64_t)state.iterations() * BENCH_DRAWS);
    state.counters["bound"] = (double)drawn / (double)state.iterations();
}

