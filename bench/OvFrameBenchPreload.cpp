// The program's own frames against a plain GLES loop, inside the running
// program: preloaded into Ov (LD_PRELOAD), it waits for SIGUSR1, records the
// GL calls of the next frame (BenchGlFrame.h), times the program's next
// OV_FRAME_BENCH_FRAMES frames (default 300) from present to present, then
// as many replays of the recorded frame each with the same present, and
// last what each call adds to the frame (BenchGlPrintCallTimes) and the
// fragment shaders of its programs. bench/OvFrameBench.sh runs it on the
// demo's login screen, selection and town. The figures go to the file
// OV_FRAME_BENCH names: wall time, the process's CPU time (every thread:
// the program's and llvmpipe's) and the context thread's, a frame. The
// replays leave behind GL state other than what the program's back end
// believes in: the program is for closing once the file is written.
#include <dlfcn.h>
#include <signal.h>
#include <time.h>

#include <EGL/egl.h>
#include <GLES3/gl3.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BenchGlFrame.h"

namespace {

using SwapFn = EGLBoolean (*)(EGLDisplay, EGLSurface);
const SwapFn s_swap = (SwapFn)dlsym(RTLD_NEXT, "eglSwapBuffers");

std::atomic<bool> s_asked;
enum class Stage { WAITING, RECORDING, TIMING, DONE } s_stage;
unsigned s_frames = 300, s_timed;

double Now(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return (double)now.tv_sec + (double)now.tv_nsec * 1e-9;
}

// Wall time, the process's CPU time and the context thread's, in seconds.
struct Clocks {
    double wall, process, thread;
    static Clocks Take() {
        return {Now(CLOCK_MONOTONIC), Now(CLOCK_PROCESS_CPUTIME_ID), Now(CLOCK_THREAD_CPUTIME_ID)};
    }
    // Milliseconds a frame since `start`.
    Clocks PerFrameSince(const Clocks& start, unsigned frames) const {
        const double ms = 1e3 / frames;
        return {(wall - start.wall) * ms, (process - start.process) * ms, (thread - start.thread) * ms};
    }
};

Clocks s_start;

void PrintClocks(FILE* out, const char* what, const Clocks& c) {
    std::fprintf(out, "%s: %.2f ms wall, %.2f ms cpu (%.2f ms on the context's thread) a frame\n", what, c.wall,
                 c.process, c.thread);
}

void OnSignal(int) {
    s_asked = true;
}

[[maybe_unused]] const bool s_installed = [] {
    if (const char* frames = std::getenv("OV_FRAME_BENCH_FRAMES"))
        s_frames = (unsigned)std::strtoul(frames, nullptr, 10);
    signal(SIGUSR1, OnSignal);
    return true;
}();

// The fragment shaders of the programs the frame used, to tell them apart.
void PrintFragmentShaders(FILE* out) {
    for (GLint program = 1; program < 256; ++program) {
        if (!glIsProgram((GLuint)program))
            continue;
        GLuint shaders[4];
        GLsizei count = 0;
        glGetAttachedShaders((GLuint)program, 4, &count, shaders);
        for (GLsizei i = 0; i < count; ++i) {
            GLint type = 0, length = 0;
            glGetShaderiv(shaders[i], GL_SHADER_TYPE, &type);
            glGetShaderiv(shaders[i], GL_SHADER_SOURCE_LENGTH, &length);
            if (type != GL_FRAGMENT_SHADER || length <= 0)
                continue;
            std::vector<char> text((size_t)length);
            glGetShaderSource(shaders[i], length, nullptr, text.data());
            std::fprintf(out, "---- program %d, fragment shader\n%s\n", program, text.data());
        }
    }
}

void Report(EGLDisplay display, EGLSurface surface, const Clocks& program) {
    const Clocks start = Clocks::Take();
    for (unsigned i = 0; i < s_frames; ++i) {
        BenchGlReplay();
        s_swap(display, surface);
    }
    const Clocks loop = Clocks::Take().PerFrameSince(start, s_frames);
    const char* path = std::getenv("OV_FRAME_BENCH");
    FILE* out = path ? std::fopen(path, "w") : stderr;
    if (!out)
        return;
    const BenchGlUploads uploads = BenchGlRecordedUploads();
    std::fprintf(out, "frames %u, gl calls %zu a frame\n", s_frames, BenchGlCallCount());
    std::fprintf(out, "the program's uploads a frame: %zu to buffers (%zu bytes), %zu to textures (%zu texels)\n",
                 uploads.bufferCalls, uploads.bufferBytes, uploads.textureCalls, uploads.texels);
    PrintClocks(out, "program", program);
    PrintClocks(out, "gles loop", loop);
    std::fprintf(out, "ratio (loop / program, wall): %.3fx\n", loop.wall / program.wall);
    BenchGlPrintCallTimes(out, 7);
    PrintFragmentShaders(out);
    if (out != stderr)
        std::fclose(out);
}

}  // namespace

extern "C" EGLBoolean eglSwapBuffers(EGLDisplay display, EGLSurface surface) {
    switch (s_stage) {
        case Stage::WAITING:
            if (s_asked) {
                BenchGlRecordBegin();
                s_stage = Stage::RECORDING;
            }
            return s_swap(display, surface);
        case Stage::RECORDING: {
            BenchGlRecordEnd();
            const EGLBoolean result = s_swap(display, surface);
            s_stage = Stage::TIMING;
            s_timed = 0;
            s_start = Clocks::Take();
            return result;
        }
        case Stage::TIMING: {
            const EGLBoolean result = s_swap(display, surface);
            if (++s_timed == s_frames) {
                const Clocks program = Clocks::Take().PerFrameSince(s_start, s_frames);
                s_stage = Stage::DONE;
                Report(display, surface, program);
            }
            return result;
        }
        case Stage::DONE:
            break;
    }
    return s_swap(display, surface);
}
