// Character card pictures: one pass of the selection screen's card selector
// over eight cards in view -- each picture's camera, render list, target
// switch, depth clear, draw and flush, and the card's new face -- on a
// headless device (llvmpipe), against a plain GLES loop drawing the same
// textured quad into eight 128 x 128 framebuffers with a depth clear each.
// The characters' models are not drawn yet, so both sides draw the place's
// backdrop quad alone. Both end with glFinish. CPU time is the process's
// (llvmpipe's shading threads count on both sides).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Rtl/RtlTime.h"
#include "BenchGlesProgram.h"
#include "BenchRatio.h"
#include "Engine/Event/Event.h"
#include "Engine/Frame/FrameLayout.h"
#include "Engine/Gr/Gles3/GlTestContext.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Text/Text.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Ui/Char/UiChar.h"
#include "Tests/Ov/Ui/UiFrameDeliver.h"

namespace {

// Compares the card selector's own drawing with a hand-written GL loop over the same number of
// pictures. main creates a device and a selector frame with eight named cards, then a second GL
// context in which MakeHand prepares a program, a quad and eight framebuffers. PassOv drives the
// selector by delivering it a prepare message, while PassHand binds and draws each framebuffer
// itself. Both report a draws counter, so the figures can be checked for equal work before the
// times are compared.
constexpr u32 CARDS = 8;
constexpr u32 PICTURE = 128;
constexpr u32 CAPS_RENDER_TARGETS = 0x100000;

void PassOv(benchmark::State& state, FrameId selector) {
    const FrameMsgPrepare prepare{0.016f};
    // The counter is running already, so only its growth over the loop counts: 80 more draws in 10
    // iterations are reported as 8.
    const u32 before = GrPerfGetCounter(GR_COUNTER_DRAW_CALLS, GR_PERIOD_CURRENT);
    for (auto _ : state) {
        UiFrameDeliver(selector, FRAME_MSG_PREPARE, &prepare, nullptr);
        // Waits for the rendering to end, so the work of llvmpipe's threads falls inside the
        // iteration that caused it.
        glFinish();
    }
    state.SetItemsProcessed((int64_t)state.iterations() * CARDS);
    // Shows that every card's picture was drawn.
    state.counters["draws"] = (double)(GrPerfGetCounter(GR_COUNTER_DRAW_CALLS, GR_PERIOD_CURRENT) - before) /
                              (double)state.iterations();
}

// GL names belonging to the context that is current when MakeHand runs; PassHand must use them
// with that same context.
struct Hand {
    GLuint program = 0;
    GLuint vao = 0;
    GLuint buffers[2] = {};
    GLuint texture = 0;
    GLuint targets[CARDS] = {};
    GLuint depth[CARDS] = {};
    GLuint framebuffers[CARDS] = {};
};

// Needs a current context. Gives false when the program cannot be made, a framebuffer is
// incomplete or a GL error was raised on the way.
bool MakeHand(Hand* hand) {
    const char* vs = "#version 300 es\nlayout(location = 0) in vec3 p;\nlayout(location = 1) in vec2 t;\n"
                     "out vec2 uv;\nvoid main() { uv = t; gl_Position = vec4(p, 1.0); }\n";
    const char* fs = "#version 300 es\nprecision mediump float;\nuniform sampler2D s;\nin vec2 uv;\n"
                     "out vec4 o;\nvoid main() { o = texture(s, uv); }\n";
    hand->program = BenchGlesProgram(vs, fs);
    if (!hand->program)
        return false;
    // The backdrop: the whole picture, at the far end of the depth range.
    const float quad[4][5] = {{-1, -1, 0.999f, 0, 1}, {1, -1, 0.999f, 1, 1}, {1, 1, 0.999f, 1, 0}, {-1, 1, 0.999f, 0, 0}};
    // Two triangles that share the diagonal from corner 0 to corner 2.
    const u16 indices[6] = {0, 1, 2, 0, 2, 3};
    glGenVertexArrays(1, &hand->vao);
    // Bound before the buffers because it records the index buffer and the attribute layout;
    // PassHand then binds this one object to get them all back.
    glBindVertexArray(hand->vao);
    glGenBuffers(2, hand->buffers);
    glBindBuffer(GL_ARRAY_BUFFER, hand->buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, hand->buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof quad[0], nullptr);
    glEnableVertexAttribArray(1);
    // A vertex is five floats, 20 bytes, and the texture coordinates start after the three of the
    // position, at byte 12.
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof quad[0], (const void*)(3 * sizeof(float)));
    glGenTextures(1, &hand->texture);
    glBindTexture(GL_TEXTURE_2D, hand->texture);
    const u32 texels[16] = {};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    // Only level 0 exists. The default minifying filter wants mipmaps, and with it the texture
    // would be incomplete and not sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenTextures(CARDS, hand->targets);
    glGenRenderbuffers(CARDS, hand->depth);
    glGenFramebuffers(CARDS, hand->framebuffers);
    for (u32 i = 0; i < CARDS; ++i) {
        // This takes the quad's texture off the texture unit, so PassHand has to bind that one
        // again; otherwise the last target would be sampled while it is drawn to.
        glBindTexture(GL_TEXTURE_2D, hand->targets[i]);
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, PICTURE, PICTURE);
        glBindRenderbuffer(GL_RENDERBUFFER, hand->depth[i]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, PICTURE, PICTURE);
        glBindFramebuffer(GL_FRAMEBUFFER, hand->framebuffers[i]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, hand->targets[i], 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, hand->depth[i]);
        // Checked for each framebuffer, as drawing into an incomplete one only raises an error and
        // would make the loop look fast.
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glEnable(GL_DEPTH_TEST);
    // The quad's z of 0.999 becomes a depth of 0.9995, which passes against the cleared value of
    // 1.
    glDepthFunc(GL_LEQUAL);
    // GL holds an error until it is read, so one check at the end covers the whole setup.
    return glGetError() == GL_NO_ERROR;
}

void PassHand(benchmark::State& state, GlTestContext* context, Hand* hand) {
    // The selector draws with the device's context. Program, vertex array, texture and viewport
    // are set once here, since nothing in the loop changes them.
    context->MakeCurrent();
    glUseProgram(hand->program);
    glBindVertexArray(hand->vao);
    glBindTexture(GL_TEXTURE_2D, hand->texture);
    glViewport(0, 0, PICTURE, PICTURE);
    for (auto _ : state) {
        for (u32 i = 0; i < CARDS; ++i) {
            glBindFramebuffer(GL_FRAMEBUFFER, hand->framebuffers[i]);
            // Acts on the bound framebuffer, so it has to follow the bind. Colour needs no clear
            // because the quad covers the whole picture.
            glClear(GL_DEPTH_BUFFER_BIT);
            glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
            // One flush per picture, to match what the selector does for each card.
            glFlush();
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glFinish();
    }
    state.SetItemsProcessed((int64_t)state.iterations() * CARDS);
    // A fixed 8, to be set beside the draws PassOv really counted.
    state.counters["draws"] = CARDS;
}

}  // namespace

int main(int argc, char** argv) {
    GrStaticInit();
    EventStaticInit();
    TextStaticInit();
    int result = 0;
    {
        // The block ends the device's life before main returns. The context and hand are declared
        // later in it and so go first.
        GlTestDevice device(256, 256);
        if (!device.Ok()) {
            std::fprintf(stderr, "no headless GL device\n");
            return 1;
        }
        if (!(GrDeviceGetMetric(GR_METRIC_CAPS) & CAPS_RENDER_TARGETS)) {
            std::fprintf(stderr, "the device draws into no textures\n");
            return 1;
        }
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
        FrameSystemInit(device.Handle());
        const u32 screen[2] = {1024, 768};
        FrameSetScreenSize(screen, 1);
        FrameRelayoutAll();
        const FrameId selector = FrameCreate(0, FRAME_STYLE_FILL_PARENT, 21, UiChSelectorProc, nullptr, u"Selector");
        FrameSubclass(selector, UiFrameDeliverProc, 0);
        for (u32 i = 0; i < CARDS; ++i) {
            CharacterInfo info{};
            // The names are "Card 0" to "Card 7"; all other fields stay zero.
            StrPrintf(info.characterName, NET_CHARACTER_NAME_CHARS, u"Card %u", i);
            const UiChSelectorAdd add{&info, nullptr};
            FrameSendMessage(selector, UI_CH_SELECTOR_MSG_ADD, &add, nullptr);
        }
        // Runs once, after the last card is added, so layout stays out of the measured loop.
        FrameLayoutPass();

        GlTestContext context(PICTURE, PICTURE);
        Hand hand;
        // The || keeps MakeHand from running without a working context.
        if (!context.Ok() || !MakeHand(&hand)) {
            std::fprintf(stderr, "no GL context for the plain loop\n");
            // Sets the result instead of returning, so that the selector and the frame system
            // below are still shut down.
            result = 1;
        } else {
            // The benchmarks keep the frame id and the two addresses, so selector, context and
            // hand must last until the runs are over.
            auto* ov = benchmark::RegisterBenchmark("Pictures8/Ov", PassOv, selector);
            auto* gles = benchmark::RegisterBenchmark("Pictures8/GLES", PassHand, &context, &hand);
            for (benchmark::internal::Benchmark* b : {ov, gles})
                b->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
            benchmark::Initialize(&argc, argv);
            BenchRatioReporter reporter({"GLES"});
            benchmark::RunSpecifiedBenchmarks(&reporter);
            reporter.PrintRatios();
            benchmark::Shutdown();
        }
        // The order matters: the selector goes while the frame system still runs, and the event
        // module lets go of the device before the end of the block destroys it.
        FrameDestroy(selector);
        FrameSystemShutdown();
        EventReleaseGrDevice();
    }
    return result;
}
