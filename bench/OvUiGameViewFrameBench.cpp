// The game view's frame of the arrival on the demo world's town square at
// 1280 x 720 on llvmpipe, in process against the loopback game server on the
// stepped clock (Tests/Ov/Ui/Game/View/GmViewWorld.h): the frame system's
// tick and frame (camera, walking, agent views, map update and render,
// post-processing, the device's drawing), 300 of them. Against it, a plain
// GLES loop drawing what one such frame drew: the GL calls of the frame are
// recorded where the back end makes them (the draws, clears and blits, each
// with the program, vertex array, textures, samplers, changed uniforms and
// fixed-function state it ran with) and replayed with raw GL calls on the
// same objects, setting only what changed from the call before. Both end
// with glFinish; times are wall-clock on the context's thread (llvmpipe's
// threads do the shading). The counters give the camera's (GmCamUpdate) and
// walking's (GmWalkUpdate) CPU time per frame on the context's thread, at
// the arrival, measured apart from the frames.
#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <GLES3/gl3.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Base/Os/OsInit.h"
#include "BenchRatio.h"
#include "Ov/Ui/Game/Cam/GmCam.h"
#include "Ov/Ui/Game/View/GmViewWorld.h"
#include "Ov/Ui/Game/View/GmViewWorldInit.h"
#include "Ov/Ui/Game/Walk/GmWalk.h"

namespace {

using namespace GcScenario;

// Frames of each run; the test run's start of every benchmark asks for three.
u32 Frames() {
    static const u32 s_frames = std::getenv("OV_BENCH_SMOKE") ? 3 : 300;
    return s_frames;
}
constexpr u32 FRAME_MS = 16;
constexpr u32 UNITS = 8;

// ---- The recording, at the GL calls the back end makes.

struct Uniform {
    GLint location;
    GLenum type;
    std::vector<GLfloat> floats;
    std::vector<GLint> ints;
    bool operator==(const Uniform& o) const {
        return location == o.location && type == o.type && floats == o.floats && ints == o.ints;
    }
};

constexpr GLenum CAPS[] = {GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE, GL_STENCIL_TEST, GL_SCISSOR_TEST,
                           GL_POLYGON_OFFSET_FILL};
constexpr u32 CAP_COUNT = sizeof(CAPS) / sizeof(CAPS[0]);

struct Fixed {
    GLboolean enabled[CAP_COUNT];
    GLint blend[4];  // src rgb, dst rgb, src alpha, dst alpha
    GLint blendEquation[2];
    GLint depthFunc, cullFace, frontFace;
    GLboolean depthMask, colorMask[4];
    GLint viewport[4], scissor[4];
    GLfloat offset[2];
    GLint stencil[7];  // func, ref, value mask, fail, depth fail, pass, write mask
};

struct Binding {
    GLint framebuffer, program, array;
    GLint textures[UNITS], cubes[UNITS], samplers[UNITS];
};

enum class CallKind { ELEMENTS, ARRAYS, CLEAR, BLIT };

struct Call {
    CallKind kind;
    Binding binding;
    Fixed fixed;
    std::vector<Uniform> uniforms;  // changed since the program's last draw
    GLenum mode = 0, type = 0;
    GLsizei count = 0;
    GLint first = 0;
    uintptr_t offset = 0;
    GLbitfield mask = 0;
    GLfloat clearColor[4] = {};
    GLfloat clearDepth = 0;
    GLint clearStencil = 0;
    GLint blit[8] = {};
    GLint readFramebuffer = 0;
    GLenum filter = 0;
};

bool s_recording;
std::vector<Call> s_calls;
std::map<GLint, std::vector<Uniform>> s_programUniforms;

template <class F>
F Real(const char* name) {
    return (F)dlsym(RTLD_NEXT, name);
}
using DrawElementsFn = void (*)(GLenum, GLsizei, GLenum, const void*);
using DrawArraysFn = void (*)(GLenum, GLint, GLsizei);
using ClearFn = void (*)(GLbitfield);
using BlitFn = void (*)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum);
DrawElementsFn s_drawElements = Real<DrawElementsFn>("glDrawElements");
DrawArraysFn s_drawArrays = Real<DrawArraysFn>("glDrawArrays");
ClearFn s_clear = Real<ClearFn>("glClear");
BlitFn s_blit = Real<BlitFn>("glBlitFramebuffer");

GLint Get(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

Binding ReadBinding() {
    Binding b{};
    b.framebuffer = Get(GL_DRAW_FRAMEBUFFER_BINDING);
    b.program = Get(GL_CURRENT_PROGRAM);
    b.array = Get(GL_VERTEX_ARRAY_BINDING);
    const GLint active = Get(GL_ACTIVE_TEXTURE);
    for (u32 u = 0; u < UNITS; ++u) {
        glActiveTexture(GL_TEXTURE0 + u);
        b.textures[u] = Get(GL_TEXTURE_BINDING_2D);
        b.cubes[u] = Get(GL_TEXTURE_BINDING_CUBE_MAP);
        b.samplers[u] = Get(GL_SAMPLER_BINDING);
    }
    glActiveTexture((GLenum)active);
    return b;
}

Fixed ReadFixed() {
    Fixed f{};
    for (u32 i = 0; i < CAP_COUNT; ++i)
        f.enabled[i] = glIsEnabled(CAPS[i]);
    f.blend[0] = Get(GL_BLEND_SRC_RGB);
    f.blend[1] = Get(GL_BLEND_DST_RGB);
    f.blend[2] = Get(GL_BLEND_SRC_ALPHA);
    f.blend[3] = Get(GL_BLEND_DST_ALPHA);
    f.blendEquation[0] = Get(GL_BLEND_EQUATION_RGB);
    f.blendEquation[1] = Get(GL_BLEND_EQUATION_ALPHA);
    f.depthFunc = Get(GL_DEPTH_FUNC);
    f.cullFace = Get(GL_CULL_FACE_MODE);
    f.frontFace = Get(GL_FRONT_FACE);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &f.depthMask);
    glGetBooleanv(GL_COLOR_WRITEMASK, f.colorMask);
    glGetIntegerv(GL_VIEWPORT, f.viewport);
    glGetIntegerv(GL_SCISSOR_BOX, f.scissor);
    glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &f.offset[0]);
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &f.offset[1]);
    const GLenum stencil[7] = {GL_STENCIL_FUNC, GL_STENCIL_REF, GL_STENCIL_VALUE_MASK, GL_STENCIL_FAIL,
                               GL_STENCIL_PASS_DEPTH_FAIL, GL_STENCIL_PASS_DEPTH_PASS, GL_STENCIL_WRITEMASK};
    for (u32 i = 0; i < 7; ++i)
        f.stencil[i] = Get(stencil[i]);
    return f;
}

bool IsFloat(GLenum type) {
    switch (type) {
        case GL_FLOAT:
        case GL_FLOAT_VEC2:
        case GL_FLOAT_VEC3:
        case GL_FLOAT_VEC4:
        case GL_FLOAT_MAT2:
        case GL_FLOAT_MAT3:
        case GL_FLOAT_MAT4:
            return true;
        default:
            return false;
    }
}

u32 Components(GLenum type) {
    switch (type) {
        case GL_FLOAT_VEC2:
        case GL_INT_VEC2:
        case GL_BOOL_VEC2:
            return 2;
        case GL_FLOAT_VEC3:
        case GL_INT_VEC3:
        case GL_BOOL_VEC3:
            return 3;
        case GL_FLOAT_VEC4:
        case GL_INT_VEC4:
        case GL_BOOL_VEC4:
        case GL_FLOAT_MAT2:
            return 4;
        case GL_FLOAT_MAT3:
            return 9;
        case GL_FLOAT_MAT4:
            return 16;
        default:
            return 1;
    }
}

// The program's uniforms that differ from what its last draw had.
std::vector<Uniform> ReadChangedUniforms(GLint program) {
    std::vector<Uniform> now;
    if (!program)
        return now;
    const GLint active = [&] {
        GLint n = 0;
        glGetProgramiv((GLuint)program, GL_ACTIVE_UNIFORMS, &n);
        return n;
    }();
    for (GLint i = 0; i < active; ++i) {
        char name[256];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform((GLuint)program, (GLuint)i, sizeof(name), &length, &size, &type, name);
        std::string base(name, (size_t)length);
        if (base.size() > 3 && base.compare(base.size() - 3, 3, "[0]") == 0)
            base.resize(base.size() - 3);
        for (GLint e = 0; e < size; ++e) {
            const std::string element = size > 1 ? base + "[" + std::to_string(e) + "]" : base;
            const GLint location = glGetUniformLocation((GLuint)program, element.c_str());
            if (location < 0)
                continue;
            Uniform u{location, type, {}, {}};
            if (IsFloat(type)) {
                u.floats.resize(Components(type));
                glGetUniformfv((GLuint)program, location, u.floats.data());
            } else {
                u.ints.resize(Components(type));
                glGetUniformiv((GLuint)program, location, u.ints.data());
            }
            now.push_back(std::move(u));
        }
    }
    std::vector<Uniform>& last = s_programUniforms[program];
    std::vector<Uniform> changed;
    for (const Uniform& u : now) {
        bool same = false;
        for (const Uniform& l : last)
            same = same || l == u;
        if (!same)
            changed.push_back(u);
    }
    last = std::move(now);
    return changed;
}

Call Record(CallKind kind) {
    Call call;
    call.kind = kind;
    call.binding = ReadBinding();
    call.fixed = ReadFixed();
    if (kind == CallKind::ELEMENTS || kind == CallKind::ARRAYS)
        call.uniforms = ReadChangedUniforms(call.binding.program);
    return call;
}

}  // namespace

// The back end's GL calls come here first (the program's own definitions
// take the place of the library's); each goes on to the library's.
extern "C" {

GL_APICALL void GL_APIENTRY glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    if (s_recording) {
        Call call = Record(CallKind::ELEMENTS);
        call.mode = mode;
        call.count = count;
        call.type = type;
        call.offset = (uintptr_t)indices;
        s_calls.push_back(std::move(call));
    }
    s_drawElements(mode, count, type, indices);
}

GL_APICALL void GL_APIENTRY glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    if (s_recording) {
        Call call = Record(CallKind::ARRAYS);
        call.mode = mode;
        call.first = first;
        call.count = count;
        s_calls.push_back(std::move(call));
    }
    s_drawArrays(mode, first, count);
}

GL_APICALL void GL_APIENTRY glClear(GLbitfield mask) {
    if (s_recording) {
        Call call = Record(CallKind::CLEAR);
        call.mask = mask;
        glGetFloatv(GL_COLOR_CLEAR_VALUE, call.clearColor);
        glGetFloatv(GL_DEPTH_CLEAR_VALUE, &call.clearDepth);
        call.clearStencil = Get(GL_STENCIL_CLEAR_VALUE);
        s_calls.push_back(std::move(call));
    }
    s_clear(mask);
}

GL_APICALL void GL_APIENTRY glBlitFramebuffer(GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0,
                                              GLint dstY0, GLint dstX1, GLint dstY1, GLbitfield mask,
                                              GLenum filter) {
    if (s_recording) {
        Call call = Record(CallKind::BLIT);
        const GLint box[8] = {srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1};
        std::memcpy(call.blit, box, sizeof(box));
        call.mask = mask;
        call.filter = filter;
        call.readFramebuffer = Get(GL_READ_FRAMEBUFFER_BINDING);
        s_calls.push_back(std::move(call));
    }
    s_blit(srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1, mask, filter);
}

}  // extern "C"

namespace {

// ---- The plain loop.

void SetUniform(const Uniform& u) {
    const GLsizei one = 1;
    switch (u.type) {
        case GL_FLOAT:
            glUniform1fv(u.location, one, u.floats.data());
            break;
        case GL_FLOAT_VEC2:
            glUniform2fv(u.location, one, u.floats.data());
            break;
        case GL_FLOAT_VEC3:
            glUniform3fv(u.location, one, u.floats.data());
            break;
        case GL_FLOAT_VEC4:
            glUniform4fv(u.location, one, u.floats.data());
            break;
        case GL_FLOAT_MAT2:
            glUniformMatrix2fv(u.location, one, GL_FALSE, u.floats.data());
            break;
        case GL_FLOAT_MAT3:
            glUniformMatrix3fv(u.location, one, GL_FALSE, u.floats.data());
            break;
        case GL_FLOAT_MAT4:
            glUniformMatrix4fv(u.location, one, GL_FALSE, u.floats.data());
            break;
        case GL_INT_VEC2:
        case GL_BOOL_VEC2:
            glUniform2iv(u.location, one, u.ints.data());
            break;
        case GL_INT_VEC3:
        case GL_BOOL_VEC3:
            glUniform3iv(u.location, one, u.ints.data());
            break;
        case GL_INT_VEC4:
        case GL_BOOL_VEC4:
            glUniform4iv(u.location, one, u.ints.data());
            break;
        default:  // ints, booleans and samplers
            glUniform1iv(u.location, one, u.ints.data());
            break;
    }
}

void ApplyFixed(const Fixed& f, const Fixed* was) {
    for (u32 i = 0; i < CAP_COUNT; ++i) {
        if (!was || was->enabled[i] != f.enabled[i])
            (f.enabled[i] ? glEnable : glDisable)(CAPS[i]);
    }
    if (!was || std::memcmp(was->blend, f.blend, sizeof(f.blend)))
        glBlendFuncSeparate((GLenum)f.blend[0], (GLenum)f.blend[1], (GLenum)f.blend[2], (GLenum)f.blend[3]);
    if (!was || std::memcmp(was->blendEquation, f.blendEquation, sizeof(f.blendEquation)))
        glBlendEquationSeparate((GLenum)f.blendEquation[0], (GLenum)f.blendEquation[1]);
    if (!was || was->depthFunc != f.depthFunc)
        glDepthFunc((GLenum)f.depthFunc);
    if (!was || was->cullFace != f.cullFace)
        glCullFace((GLenum)f.cullFace);
    if (!was || was->frontFace != f.frontFace)
        glFrontFace((GLenum)f.frontFace);
    if (!was || was->depthMask != f.depthMask)
        glDepthMask(f.depthMask);
    if (!was || std::memcmp(was->colorMask, f.colorMask, sizeof(f.colorMask)))
        glColorMask(f.colorMask[0], f.colorMask[1], f.colorMask[2], f.colorMask[3]);
    if (!was || std::memcmp(was->viewport, f.viewport, sizeof(f.viewport)))
        glViewport(f.viewport[0], f.viewport[1], f.viewport[2], f.viewport[3]);
    if (!was || std::memcmp(was->scissor, f.scissor, sizeof(f.scissor)))
        glScissor(f.scissor[0], f.scissor[1], f.scissor[2], f.scissor[3]);
    if (!was || std::memcmp(was->offset, f.offset, sizeof(f.offset)))
        glPolygonOffset(f.offset[0], f.offset[1]);
    if (!was || std::memcmp(was->stencil, f.stencil, sizeof(f.stencil))) {
        glStencilFunc((GLenum)f.stencil[0], f.stencil[1], (GLuint)f.stencil[2]);
        glStencilOp((GLenum)f.stencil[3], (GLenum)f.stencil[4], (GLenum)f.stencil[5]);
        glStencilMask((GLuint)f.stencil[6]);
    }
}

void ApplyBinding(const Binding& b, const Binding* was) {
    if (!was || was->framebuffer != b.framebuffer)
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, (GLuint)b.framebuffer);
    if (!was || was->program != b.program)
        glUseProgram((GLuint)b.program);
    if (!was || was->array != b.array)
        glBindVertexArray((GLuint)b.array);
    for (u32 u = 0; u < UNITS; ++u) {
        const bool texture = !was || was->textures[u] != b.textures[u];
        const bool cube = !was || was->cubes[u] != b.cubes[u];
        if (texture || cube)
            glActiveTexture(GL_TEXTURE0 + u);
        if (texture)
            glBindTexture(GL_TEXTURE_2D, (GLuint)b.textures[u]);
        if (cube)
            glBindTexture(GL_TEXTURE_CUBE_MAP, (GLuint)b.cubes[u]);
        if (!was || was->samplers[u] != b.samplers[u])
            glBindSampler(u, (GLuint)b.samplers[u]);
    }
}

// One recorded frame through raw GL, then glFinish.
void Replay() {
    const Call* was = nullptr;
    for (const Call& call : s_calls) {
        ApplyBinding(call.binding, was ? &was->binding : nullptr);
        ApplyFixed(call.fixed, was ? &was->fixed : nullptr);
        for (const Uniform& u : call.uniforms)
            SetUniform(u);
        switch (call.kind) {
            case CallKind::ELEMENTS:
                s_drawElements(call.mode, call.count, call.type, (const void*)call.offset);
                break;
            case CallKind::ARRAYS:
                s_drawArrays(call.mode, call.first, call.count);
                break;
            case CallKind::CLEAR:
                glClearColor(call.clearColor[0], call.clearColor[1], call.clearColor[2], call.clearColor[3]);
                glClearDepthf(call.clearDepth);
                glClearStencil(call.clearStencil);
                s_clear(call.mask);
                break;
            case CallKind::BLIT:
                glBindFramebuffer(GL_READ_FRAMEBUFFER, (GLuint)call.readFramebuffer);
                s_blit(call.blit[0], call.blit[1], call.blit[2], call.blit[3], call.blit[4], call.blit[5],
                       call.blit[6], call.blit[7], call.mask, call.filter);
                break;
        }
        was = &call;
    }
    glFinish();
}

// ---- The frames.

// One frame of the program on the context: the tick and the frame pass, as
// a pass of the event loop hands them out, then glFinish.
void ProgramFrame() {
    u8 frameData[8] = {};
    const u32 ms = FRAME_MS;
    EventTestDispatch(EVENT_TICK, sizeof(ms), &ms);
    EventTestDispatch(EVENT_FRAME, sizeof(ms), &ms, frameData);
    glFinish();
}

double SecondsOf(const std::function<void()>& fn) {
    const auto start = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return (double)now.tv_sec + (double)now.tv_nsec * 1e-9;
}

void ArrivalOv(benchmark::State& state) {
    for (auto _ : state) {
        double seconds = 0;
        OnContext([&] { seconds = SecondsOf(ProgramFrame); });
        state.SetIterationTime(seconds);
    }
    // The camera's and walking's own time a frame, apart from the frames.
    double camera = 0, walking = 0;
    OnContext([&] {
        Vec3 eye{}, target{};
        float fov = 0;
        double start = ThreadCpuSeconds();
        for (u32 i = 0; i < Frames(); ++i)
            GmCamUpdate(FRAME_MS / 1000.0f, &eye, &target, &fov);
        camera = (ThreadCpuSeconds() - start) / Frames();
        start = ThreadCpuSeconds();
        for (u32 i = 0; i < Frames(); ++i)
            GmWalkUpdate(FRAME_MS / 1000.0f);
        walking = (ThreadCpuSeconds() - start) / Frames();
    });
    state.counters["camera_us"] = camera * 1e6;
    state.counters["walking_us"] = walking * 1e6;
    state.counters["gl_calls"] = (double)s_calls.size();
}

void ArrivalGles(benchmark::State& state) {
    for (auto _ : state) {
        double seconds = 0;
        OnContext([&] { seconds = SecondsOf(Replay); });
        state.SetIterationTime(seconds);
    }
    state.counters["gl_calls"] = (double)s_calls.size();
}

BENCHMARK(ArrivalOv)->Name("Arrival/Ov")->Iterations(Frames())->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ArrivalGles)->Name("Arrival/Gles")->Iterations(Frames())->UseManualTime()->Unit(benchmark::kMillisecond);

int s_argc;
char** s_argv;
int s_result = 1;

// Arrives, records one frame, then runs the benchmarks on the driver thread.
void Scenario() {
    if (!GmWorldArrive())
        return;
    StepPeerClocks(500, GM_WORLD_TOWN, GM_WORLD_STEP_MS);
    OnContext([] {
        // A frame first, so that the recorded one has every program built.
        ProgramFrame();
        s_recording = true;
        ProgramFrame();
        s_recording = false;
    });
    if (s_calls.empty()) {
        std::fprintf(stderr, "the frame drew nothing\n");
        return;
    }
    s_result = BenchRatioMain(s_argc, s_argv, BenchRatioReporter({"Gles"}, true));
}

}  // namespace

int main(int argc, char** argv) {
    setenv("LP_NATIVE_VECTOR_WIDTH", "128", 0);
    // The user folders in a private folder, as the tests have them.
    const char* base = std::getenv("OV_BENCH_DIR");
    const std::filesystem::path root =
        std::filesystem::path(base ? base : "/tmp") / ("OvUiGameViewFrameBench-" + std::to_string(getpid()));
    for (const char* dir : {"", "/home", "/data", "/config", "/run"})
        std::filesystem::create_directories(root.string() + dir);
    setenv("OV_TEST_ROOT", root.c_str(), 1);
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
    BaseStaticInit();
    GmViewWorldStaticInit();
    s_argc = argc;
    s_argv = argv;
    GcPeerRunOnWorld(GmWorldCreate, Scenario, GmWorldEnd, GmWorldUseArchive);
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return s_result || g_scenarioFailed ? 1 : 0;
}
