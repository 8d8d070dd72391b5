// GL draws: 5,000 one-quad models over 50 one-texture materials rendered
// through the front end (GrDeviceRenderModels, then a flush) onto a headless
// device on llvmpipe, against a hand-written GLES loop making the same binds
// and draws (a texture bind a material, a matrix upload and one indexed draw
// a model; also a bind a model, in model order) over the same quad in one
// buffer, textures of the same colours, size, levels and filters as the
// device's, and a single textured program. Like the device, the plain loop
// uploads the matrix only when it differs from the one the program holds.
// Both end with glFinish so the same work is done. CPU time is the process's
// (llvmpipe's shading threads count on both sides), then the calling
// thread's alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BenchGlesProgram.h"
#include "BenchRatio.h"
#include "Engine/Gr/Gles3/GlTestContext.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/GrScene.h"

namespace {

constexpr u32 MODELS = 5000;
constexpr u32 MATERIALS = 50;
constexpr u32 SIZE = 64;

// x, y, z, u, v: a square under identity transforms, its triangles wound
// clockwise on the screen, the device's front face. The device draws it 32 x 32 pixels on the 64 x 64 screen; the
// plain loop scales it by 2 to cover the same (checked before the runs).
const float s_quad[4][5] = {
    {-0.25f, -0.25f, 0.5f, 0, 1}, {0.25f, -0.25f, 0.5f, 1, 1}, {0.25f, 0.25f, 0.5f, 1, 0}, {-0.25f, 0.25f, 0.5f, 0, 0}};
const u16 s_indices[6] = {0, 2, 1, 0, 3, 2};
const float s_handMatrix[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
const u32 GREY = 0xFF808080;

u32 Colour(u32 material) {
    return 0xFF000000 | (material * 0x050301u * 5 & 0xFFFFFF);
}

struct Scene {
    HGrGeoset geoset = nullptr;
    std::vector<HGrTexture> textures;
    std::vector<HGrMaterial> materials;
    std::vector<HGrModel> models;
};

void MakeScene(Scene* scene) {
    GrTransIdentity(GR_TRANSFORM_PROJECTION);
    GrTransIdentity(GR_TRANSFORM_VIEW);
    GrTransIdentity(GR_TRANSFORM_WORLD);
    scene->geoset = GrGeosetCreate(4, GR_FVF_POSITION | GR_FVF_TEXCOORDS(1), s_quad, 6, s_indices, 0);
    for (u32 m = 0; m < MATERIALS; ++m) {
        const u32 colour = Colour(m);
        HGrTexture texture = GrTextureCreateColor(&colour);
        const u32 op = GR_TEXOP_LOAD;
        const u32 flags = 0;
        scene->textures.push_back(texture);
        scene->materials.push_back(GrMaterialCreate(1, &texture, &op, &flags, nullptr, nullptr, 0, 1));
    }
    const u32 white = 0xFFFFFFFF;
    for (u32 n = 0; n < MODELS; ++n) {
        HGrModel model = GrModelCreate(1, &scene->geoset, &scene->materials[n % MATERIALS], nullptr, &white);
        GrModelSetTransform(model, 0);
        GrModelAttachViewState(model);
        scene->models.push_back(model);
    }
}

void FreeScene(Scene* scene) {
    for (HGrModel model : scene->models)
        HandleClose(model);
    for (HGrMaterial material : scene->materials)
        HandleClose(material);
    for (HGrTexture texture : scene->textures)
        HandleClose(texture);
    HandleClose(scene->geoset);
    *scene = Scene{};
}

void DrawOv(benchmark::State& state, GlTestDevice* device, Scene* scene) {
    const u32 grey = GREY;
    const u32 before = GrPerfGetCounter(GR_COUNTER_DRAW_CALLS, GR_PERIOD_CURRENT);
    for (auto _ : state) {
        GrDeviceClear(device->Handle(), DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, &grey);
        GrDeviceRenderModels(device->Handle(), MODELS, scene->models.data(), 0);
        GrDeviceFlush(device->Handle());
        glFinish();
    }
    state.SetItemsProcessed((int64_t)state.iterations() * MODELS);
    // Shows that every model became a draw of its own.
    state.counters["draws"] = (double)(GrPerfGetCounter(GR_COUNTER_DRAW_CALLS, GR_PERIOD_CURRENT) - before) /
                              (double)state.iterations();
}

// The plain loop's GL objects, in a context of its own.

u32 CountCovered(const std::vector<u32>& pixels) {
    u32 n = 0;
    for (u32 p : pixels)
        n += p != GREY;
    return n;
}

struct Hand {
    GLuint program = 0;
    GLint matrix = -1;
    GLuint vao = 0;
    GLuint buffers[2] = {};
    GLuint textures[MATERIALS] = {};
    float uploaded[16] = {};
    bool matrixSet = false;
};

bool MakeHand(Hand* hand) {
    const char* vs = "#version 300 es\nlayout(location = 0) in vec3 p;\nlayout(location = 1) in vec2 t;\n"
                     "uniform mat4 m;\nout vec2 uv;\nvoid main() { uv = t; gl_Position = m * vec4(p, 1.0); }\n";
    const char* fs = "#version 300 es\nprecision mediump float;\nuniform sampler2D s;\nin vec2 uv;\n"
                     "out vec4 o;\nvoid main() { o = texture(s, uv); }\n";
    hand->program = BenchGlesProgram(vs, fs);
    if (!hand->program)
        return false;
    hand->matrix = glGetUniformLocation(hand->program, "m");
    glGenVertexArrays(1, &hand->vao);
    glBindVertexArray(hand->vao);
    glGenBuffers(2, hand->buffers);
    glBindBuffer(GL_ARRAY_BUFFER, hand->buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, sizeof s_quad, s_quad, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, hand->buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof s_indices, s_indices, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof s_quad[0], nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof s_quad[0], (const void*)(3 * sizeof(float)));
    // The device's colour textures: 4 x 4 with three levels, sampled
    // linearly with the nearest level, so both sides shade the same lookups.
    glGenTextures(MATERIALS, hand->textures);
    for (u32 m = 0; m < MATERIALS; ++m) {
        const u32 c = Colour(m);
        u8 rgba[16 * 4];
        for (u32 i = 0; i < 16; ++i) {
            rgba[4 * i] = (u8)(c >> 16);
            rgba[4 * i + 1] = (u8)(c >> 8);
            rgba[4 * i + 2] = (u8)c;
            rgba[4 * i + 3] = (u8)(c >> 24);
        }
        glBindTexture(GL_TEXTURE_2D, hand->textures[m]);
        glTexStorage2D(GL_TEXTURE_2D, 3, GL_RGBA8, 4, 4);
        for (GLint level = 0; level < 3; ++level)
            glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, 4 >> level, 4 >> level, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    return glGetError() == GL_NO_ERROR;
}

// Uploads a model's matrix unless the program holds it already, as the
// device's uniform cache does.
void SetMatrix(Hand* hand, const float* matrix) {
    if (hand->matrixSet && !std::memcmp(hand->uploaded, matrix, sizeof hand->uploaded))
        return;
    std::memcpy(hand->uploaded, matrix, sizeof hand->uploaded);
    hand->matrixSet = true;
    glUniformMatrix4fv(hand->matrix, 1, GL_FALSE, matrix);
}

// byMaterial: the models grouped by material as the device's batch orders
// them, one bind a material (the same binds as ours); else a bind a model.
void DrawHand(benchmark::State& state, GlTestContext* context, Hand* hand, bool byMaterial) {
    context->MakeCurrent();
    glUseProgram(hand->program);
    glBindVertexArray(hand->vao);
    for (auto _ : state) {
        glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (byMaterial) {
            for (u32 m = 0; m < MATERIALS; ++m) {
                glBindTexture(GL_TEXTURE_2D, hand->textures[m]);
                for (u32 i = m; i < MODELS; i += MATERIALS) {
                    SetMatrix(hand, s_handMatrix);
                    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
                }
            }
        } else {
            for (u32 i = 0; i < MODELS; ++i) {
                glBindTexture(GL_TEXTURE_2D, hand->textures[i % MATERIALS]);
                SetMatrix(hand, s_handMatrix);
                glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
            }
        }
        glFinish();
    }
    state.SetItemsProcessed((int64_t)state.iterations() * MODELS);
    state.counters["draws"] = MODELS;
}

}  // namespace

int main(int argc, char** argv) {
    GrStaticInit();
    GlTestDevice device(SIZE, SIZE);
    if (!device.Ok()) {
        std::fprintf(stderr, "no headless GL device\n");
        return 1;
    }
    Scene scene;
    MakeScene(&scene);
    // The plain loop draws into a context of its own so that neither side
    // finds the other's bindings; the device's runs all come first.
    GlTestContext context(SIZE, SIZE);
    Hand hand;
    if (!context.Ok() || !MakeHand(&hand)) {
        std::fprintf(stderr, "no GL context for the plain loop\n");
        return 1;
    }
    // One model each way must cover the same pixels, or the two would not
    // shade the same work.
    const u32 grey = GREY;
    GrDeviceClear(device.Handle(), DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, &grey);
    GrDeviceRenderModels(device.Handle(), 1, scene.models.data(), 0);
    GrDeviceFlush(device.Handle());
    const u32 ours = CountCovered(device.Capture());
    context.MakeCurrent();
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(hand.program);
    glBindVertexArray(hand.vao);
    glUniformMatrix4fv(hand.matrix, 1, GL_FALSE, s_handMatrix);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    const u32 plain = CountCovered(context.ReadPixels());
    std::printf("pixels covered by one quad: Ov %u, GLES %u\n", ours, plain);
    if (ours != plain || ours == 0)
        return 1;
    // Process CPU time (llvmpipe's shading threads too), then the calling
    // thread's alone: what the front end and back end add over plain calls.
    for (bool process : {true, false}) {
        const char* job = process ? "Draw5000" : "Draw5000CallingThread";
        auto* ov = benchmark::RegisterBenchmark((std::string(job) + "/Ov").c_str(), DrawOv, &device, &scene);
        auto* gles = benchmark::RegisterBenchmark((std::string(job) + "/GLES").c_str(), DrawHand, &context, &hand, true);
        auto* modelOrder = benchmark::RegisterBenchmark((std::string(job) + "/GLESModelOrder").c_str(), DrawHand,
                                                        &context, &hand, false);
        for (benchmark::internal::Benchmark* b : {ov, gles, modelOrder}) {
            b->Unit(benchmark::kMillisecond);
            if (process)
                b->MeasureProcessCPUTime();
        }
    }
    benchmark::Initialize(&argc, argv);
    BenchRatioReporter reporter({"GLES", "GLESModelOrder"});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    FreeScene(&scene);
    return 0;
}
