// Draw batches on llvmpipe with a scripted front end: the draw order (groups
// kept, formats bucketed), the pass walk over a run of one shader with its
// depth rule, light choice, and layers outside the texture set.
#include <cmath>
#include <memory>
#include <string>

#include "Engine/Gr/Gles3/GlTestScript.h"
#include "Engine/Gr/BackEnd/BeShaderConst.h"
#include "Engine/Gr/Gles3/Private/GlDraw.h"
#include "Engine/Gr/Gles3/Private/GlProgram.h"
#include "Engine/Gr/Gles3/Private/GlProgram.h"
#include "Engine/Gr/Gles3/Private/GlShaderCache.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/GrScene.h"
#include "GlStateRecorder.h"

namespace {

using Lines = std::vector<std::string>;

// Records laid out as the front end writes them.
class BatchWriter {
public:
    BatchWriter() { Put(DdiCmdDrawBatch{{sizeof(DdiCmdDrawBatch), DDI_CMD_DRAW_BATCH}, 0, 0}); }
    void Shader(u32 id, u32 flags) { Put(DdiCmdBatchShader{{sizeof(DdiCmdBatchShader), DDI_CMD_BATCH_SHADER}, id, flags}); }
    void Textures(u32 set) { Put(DdiCmdBatchTextures{{sizeof(DdiCmdBatchTextures), DDI_CMD_BATCH_TEXTURES}, set, 1.0f}); }
    void Draw(u32 model, u32 set, u32 group, u32 drawFlags = 0, u32 lightMask = 0) {
        DdiCmdBatchDraw draw = {};
        draw.hdr = {sizeof draw, DDI_CMD_BATCH_DRAW_GEOSET};
        draw.model = model;
        draw.set = set;
        draw.view = 1;
        draw.drawFlags = drawFlags;
        draw.color = 0xFFFFFFFF;
        draw.group = group;
        draw.lightMask = lightMask;
        Put(draw);
    }
    const DdiCommand* Finish() {
        const u32 bytes = (u32)m_bytes.size();
        std::memcpy(m_bytes.data() + offsetof(DdiCmdDrawBatch, batchBytes), &bytes, 4);
        return (const DdiCommand*)m_bytes.data();
    }

private:
    template <class T>
    void Put(const T& record) {
        const size_t at = m_bytes.size();
        m_bytes.resize(at + sizeof record);
        std::memcpy(m_bytes.data() + at, &record, sizeof record);
    }
    std::vector<u8> m_bytes;
};

// Every draw reaches the bone matrices once: the log line shows what the
// draw's state is at that point.
struct DrawLog {
    IGlDeviceContext* context = nullptr;
    Lines lines;
    std::map<u32, u32> counters;
    std::vector<u32> layerIds;  // of the texture set
    static DrawLog& Get() {
        static DrawLog s_log;
        return s_log;
    }
};

class GlDrawTest : public GlScriptFixture {
protected:
    void SetUp() override {
        GlScriptFixture::SetUp();
        DrawLog::Get() = DrawLog{};
        DrawLog::Get().context = &m_context;
        m_callbacks = m_frontEnd.callbacks;
        m_callbacks.PerfAddCounter = [](u32 counter, u32 amount) { DrawLog::Get().counters[counter] += amount; };
        m_callbacks.TextureSetGetTextures = [](u32, u32* count, const u32** ids) {
            *count = (u32)DrawLog::Get().layerIds.size();
            *ids = DrawLog::Get().layerIds.data();
        };
        m_callbacks.TransGetViewStateMatrices = [](u32, float view[16], float proj[16], Vec3* eye) {
            for (u32 i = 0; i < 16; ++i)
                view[i] = proj[i] = (i % 5 == 0) ? 1.0f : 0.0f;
            *eye = {};
        };
        m_callbacks.TransGetModelMatrices4x4 = [](u32 model, u32, u32* count, const float (**matrices)[16]) {
            static const float s_identity[1][16] = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
            *count = 1;
            *matrices = s_identity;
            const IGlBatchState& b = DrawLog::Get().context->batch;
            GLfloat units = 0;
            glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
            const bool offset = glIsEnabled(GL_POLYGON_OFFSET_FILL);
            char line[96];
            std::snprintf(line, sizeof line, "model %u pass %u %s offset %g", model, b.pass,
                          b.depthFunc == GL_EQUAL ? "equal" : "lequal", offset ? units : 0.0f);
            DrawLog::Get().lines.push_back(line);
        };
        // Real programs under the recorded states: the recorder selects no
        // fragment shader, so the default one stands for every pass.
        IGlProgramInit(&m_context);
        m_context.shaders.sink = &m_sink;
        m_context.shaders.callbacks = &m_callbacks;
        IGles3::ShaderStatesReset(&m_context);
        IGlDrawResetState(&m_context);
        m_context.programState->fragmentShader =
            IGles3::ShaderCacheGetDefaultFragmentShader(m_context.shaders.shaderCache);
    }
    void TearDown() override {
        IGles3::ShaderDestroyAll(&m_context);
        IGlProgramFree(&m_context);
        GlScriptFixture::TearDown();
    }
    // Geometry set id with three vertices of the format.
    static void Geoset(u32 id, u32 fvf) {
        GlScriptGeoset& set = GlScriptGet().geosets[id];
        set.fvf = fvf;
        set.vertices.assign(3 * GrFvfGetVertexSize(fvf), 0);
        set.indices = {0, 1, 2};
    }
    u32 AddMaterial(u32 passes, i32 layer = 0) {
        GlShaderFrontEnd::Material material;
        for (u32 p = 0; p < passes; ++p)
            material.passes.push_back(
                {{GlTestStage(0xC03, GR_TEXOP_MODULATE, GR_TEXOP_MODULATE, 0, layer, 0), GlTestOutput(0)}, 0, 0});
        m_frontEnd.materials.push_back(material);
        return (u32)m_frontEnd.materials.size() - 1;
    }
    u32 Run(BatchWriter& batch) {
        u32 size = 0;
        const u32 result = IGlDrawBatch(&m_context, batch.Finish(), &size);
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
        return result;
    }

    GlStateRecorder m_sink;
    GlShaderFrontEnd m_frontEnd;
    GrDdiCallbacks m_callbacks{};
};

TEST_F(GlDrawTest, OrderKeepsGroupsAndBucketsThreeFormats) {
    // Five formats in group 1: the fourth and fifth share the last bucket.
    for (u32 n = 0; n < 5; ++n)
        Geoset(10 + n, GR_FVF_POSITION | GR_FVF_TEXCOORDS(n));
    BatchWriter batch;
    batch.Shader(0, 0);
    const u32 group1[] = {10, 11, 10, 12, 13, 14, 13, 11};
    for (u32 set : group1)
        batch.Draw(0, set, 1);
    batch.Draw(0, 11, 2);  // a new group comes after all of group 1
    batch.Draw(0, 10, 2);
    IGlDrawBuildList(&m_context, batch.Finish());

    std::vector<u32> order;
    for (i32 at = IGlDrawHead(); at >= 0; at = IGlDrawItems()[(u32)at].next)
        order.push_back((u32)at);
    EXPECT_EQ(order, (std::vector<u32>{0, 2, 1, 7, 3, 4, 5, 6, 8, 9}));
    for (const IGlDrawItem& item : IGlDrawItems())
        EXPECT_NE(item.vertex, nullptr);
}

TEST_F(GlDrawTest, EmptyBatchDrawsNothing) {
    BatchWriter batch;
    EXPECT_EQ(Run(batch), DDI_RESULT_OK);
    EXPECT_TRUE(DrawLog::Get().lines.empty());
}

TEST_F(GlDrawTest, RunOfOneShaderIsDrawnPassByPass) {
    // Two passes over three draws, with the per-pass depth bias; a second
    // shader's run follows only after the first run's last pass.
    Geoset(10, GR_FVF_POSITION | GR_FVF_TEXCOORDS(1));
    DrawLog::Get().layerIds = {};
    const u32 twoPass = AddMaterial(2, -1);
    const u32 onePass = AddMaterial(1, -1);
    BatchWriter batch;
    batch.Shader(twoPass, GL_SHADER_DEPTH_BIAS);
    for (u32 model = 1; model <= 3; ++model)
        batch.Draw(model, 10, 1);
    batch.Shader(onePass, 0);
    batch.Draw(4, 10, 1);
    batch.Draw(5, 10, 1, GL_DRAW_DEPTH_EQUAL);
    EXPECT_EQ(Run(batch), DDI_RESULT_OK);
    EXPECT_EQ(DrawLog::Get().lines, (Lines{
                                        "model 1 pass 0 lequal offset 0",
                                        "model 2 pass 0 lequal offset 0",
                                        "model 3 pass 0 lequal offset 0",
                                        "model 1 pass 1 equal offset -1",
                                        "model 2 pass 1 equal offset -1",
                                        "model 3 pass 1 equal offset -1",
                                        "model 4 pass 0 lequal offset 0",
                                        "model 5 pass 0 equal offset 0",
                                    }));
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
    EXPECT_EQ(DrawLog::Get().counters[GR_COUNTER_DRAW_CALLS], 8u);
    EXPECT_EQ(DrawLog::Get().counters[GR_COUNTER_MATERIALS], 2u);
    EXPECT_EQ(DrawLog::Get().counters[GR_COUNTER_MATERIAL_PASSES], 3u);
    EXPECT_FALSE(m_context.drawInBatch);
    EXPECT_EQ(m_context.batch.viewState, (u32)-1);
}

TEST_F(GlDrawTest, LightsChosenHighestFirstAndAllAddTheirAmbient) {
    Geoset(10, GR_FVF_POSITION | GR_FVF_NORMAL);
    for (u32 i = 0; i < 10; ++i) {
        IGlLight& light = m_context.lights[i];
        light = {};
        light.type = i == 9 ? GR_LIGHT_OMNI : GR_LIGHT_DIRECTIONAL;
        light.ambient[0] = (float)(1u << i);
        light.range = 1.0f;
    }
    struct Case {
        u32 drawFlags;
        std::vector<i32> dir;
    };
    const Case cases[] = {{0, {8, 7, 6, 5, 4, 3, 2, 1}}, {GL_DRAW_NO_DIRECTIONAL, {}}};
    const u32 shader = AddMaterial(1, -1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawFlags);
        BatchWriter batch;
        batch.Shader(shader, GL_SHADER_LIT);
        batch.Draw(1, 10, 1, c.drawFlags, 0x3FF);
        EXPECT_EQ(Run(batch), DDI_RESULT_OK);
        const IGlBatchState& b = m_context.batch;
        EXPECT_EQ(std::vector<i32>(b.dirLights, b.dirLights + b.dirCount), c.dir);
        ASSERT_EQ(b.pointCount, 1u);
        EXPECT_EQ(b.pointLights[0], 9);
        EXPECT_EQ(b.lightAccum[0], 1023.0f);
    }
}

TEST_F(GlDrawTest, LayerOutsideTheTextureSetDrawsUntextured) {
    Geoset(10, GR_FVF_POSITION | GR_FVF_TEXCOORDS(1));
    GlScriptGet().textures[7] = GlScriptTexture{};
    DrawLog::Get().layerIds = {7};
    for (i32 layer : {0, 3}) {
        SCOPED_TRACE(layer);
        const u32 shader = AddMaterial(1, layer);
        BatchWriter batch;
        batch.Shader(shader, 0);
        batch.Textures(1);
        batch.Draw(1, 10, 1);
        m_callbacks.TransGetModelMatrices4x4 = [](u32, u32, u32* count, const float (**matrices)[16]) {
            static const float s_identity[1][16] = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
            *count = 1;
            *matrices = s_identity;
            DrawLog::Get().lines.push_back(std::to_string(IGlTextureStateOf(DrawLog::Get().context)->unitIds[0]));
        };
        DrawLog::Get().lines.clear();
        EXPECT_EQ(Run(batch), DDI_RESULT_OK);
        EXPECT_EQ(DrawLog::Get().lines, (Lines{layer == 0 ? "7" : std::to_string(DDI_INVALID_ID)}));
    }
}

TEST_F(GlDrawTest, ClipPlaneGoesIntoTheProjectionInClipSpace) {
    // The camera 5 behind the origin, the projection the identity; the world
    // plane z >= 7 is z >= 12 from the camera. That plane becomes the third
    // column, then D3D depth 0..1 becomes GL's -1..1 (2 z - w).
    m_callbacks.TransGetViewStateMatrices = [](u32, float view[16], float proj[16], Vec3* eye) {
        for (u32 i = 0; i < 16; ++i)
            view[i] = proj[i] = (i % 5 == 0) ? 1.0f : 0.0f;
        view[14] = 5.0f;
        *eye = {};
    };
    m_context.clipPlanes = 1;
    const float plane[4] = {0, 0, 1, -7};
    m_context.clipPlaneArray.Append(plane, 4);
    DdiCmdBatchDraw draw = {};
    draw.view = 1;
    IGlDrawItem item = {};
    item.softwareTransformed = true;
    IGlDrawSetTransforms(&m_context, item, draw);
    const float* p = m_context.batch.projection;
    EXPECT_EQ((std::vector<float>(p, p + 16)),
              (std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 0, 0, -25, 1}));
}

TEST_F(GlDrawTest, PixelConstantsByNameFromTheDrawAndTheLights) {
    // A program declaring the ambient sum and one material constant; the
    // binding also names a constant it lacks, which is skipped.
    const char* vs = "#version 300 es\nvoid main() { gl_Position = vec4(0.0); }\n";
    const char* fs = "#version 300 es\nprecision highp float;\nuniform vec4 grLightAmbient;\nuniform vec4 tint;\n"
                     "out vec4 o;\nvoid main() { o = grLightAmbient + tint; }\n";
    GLuint name = glCreateProgram();
    for (auto [kind, text] : {std::pair{GL_VERTEX_SHADER, vs}, std::pair{GL_FRAGMENT_SHADER, fs}}) {
        GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        glAttachShader(name, shader);
        glDeleteShader(shader);
    }
    glLinkProgram(name);
    glUseProgram(name);
    auto program = std::make_unique<IGles3::GlProgram>();
    program->program = name;
    IGlProgramState state{};
    state.program = program.get();
    m_context.programState = &state;
    m_callbacks.MatConstGetName = [](u32 id) { return id == 3 ? "tint" : "absent"; };
    m_callbacks.DeviceGetConstants = [](u32, u32* count) -> const float* {
        *count = 0;
        return nullptr;
    };
    m_context.batch.lightAccum[0] = 0.25f;
    const DdiDrawConstant own = {3, {1, 2, 3, 4}};
    DdiCmdBatchDraw draw = {};
    draw.constants = &own;
    draw.constantCount = 1;
    const u32 binding[] = {BE_CONST_LIGHT_AMBIENT, 0x10000, BE_CONST_BUILTINS + 3, 0x10001,
                           BE_CONST_BUILTINS + 7, 0x10002};
    IGles3::GlPassValues pass = {};
    pass.constantBinding = binding;
    pass.constantBindingWords = 6;
    IGlDrawSetPixelConstants(&m_context, pass, draw);
    float ambient[4] = {};
    float tint[4] = {};
    glGetUniformfv(name, glGetUniformLocation(name, "grLightAmbient"), ambient);
    glGetUniformfv(name, glGetUniformLocation(name, "tint"), tint);
    EXPECT_EQ(std::vector<float>(ambient, ambient + 4), (std::vector<float>{0.25f, 0, 0, 0}));
    EXPECT_EQ(std::vector<float>(tint, tint + 4), (std::vector<float>{1, 2, 3, 4}));
    glUseProgram(0);
    glDeleteProgram(name);
    m_context.programState = nullptr;
}

// A triangle in the middle of a 16 x 16 headless screen, its material one
// texture of one colour with the op and sort group given, over a grey clear.
// The triangle winds clockwise as the screen shows it.
class GlDrawDevice : public ::testing::Test {
protected:
    static constexpr u32 GREY = 0xFF808080;

    void SetUp() override {
        ASSERT_TRUE(m_device.Ok());
        GrTransIdentity(GR_TRANSFORM_PROJECTION);
        GrTransPerspective(GR_TRANSFORM_PROJECTION, 1.0f, 1000.0f, 1.0f, GR_PERSPECTIVE_HORIZONTAL);
        GrTransIdentity(GR_TRANSFORM_VIEW);
        GrTransIdentity(GR_TRANSFORM_WORLD);
    }
    std::vector<u32> Render(u32 color, u32 op, u32 sort) {
        const float vertices[3][3] = {{-1, -1, 5}, {1, -1, 5}, {0, 1, 5}};
        const u16 indices[3] = {0, 2, 1};
        HGrGeoset geoset = GrGeosetCreate(3, GR_FVF_POSITION, vertices, 3, indices, 0);
        HGrTexture texture = GrTextureCreateColor(&color);
        const u32 flags = 0;
        HGrMaterial material = GrMaterialCreate(1, &texture, &op, &flags, nullptr, nullptr, 0, sort);
        const u32 modelColor = 0xFFFFFFFF;
        HGrModel model = GrModelCreate(1, &geoset, &material, nullptr, &modelColor);
        GrModelSetTransform(model, 0);
        GrModelAttachViewState(model);
        const u32 grey = GREY;
        GrDeviceClear(m_device.Handle(), DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, &grey);
        GrDeviceRenderModels(m_device.Handle(), 1, &model, 0);
        GrDeviceFlush(m_device.Handle());
        std::vector<u32> pixels = m_device.Capture();
        GrDeviceFlush(m_device.Handle());
        for (HHandle handle : {(HHandle)model, (HHandle)material, (HHandle)texture, (HHandle)geoset})
            HandleClose(handle);
        return pixels;
    }
    // Pixels inside the triangle, each channel within 1 of expected; the
    // corners keep the clear colour.
    static void ExpectTriangle(const std::vector<u32>& pixels, u32 expected) {
        EXPECT_EQ(pixels[0], GREY);
        EXPECT_EQ(pixels[15 * 16 + 15], GREY);
        for (u32 at : {8u * 16 + 7, 8u * 16 + 8, 10u * 16 + 5, 10u * 16 + 10}) {
            SCOPED_TRACE(at);
            for (u32 shift : {0u, 8u, 16u, 24u})
                EXPECT_NEAR((double)((pixels[at] >> shift) & 0xFF), (double)((expected >> shift) & 0xFF), 1.0);
        }
    }

    GlTestDevice m_device{16, 16};
};

// The front end's own batch for one model reaches the draw: one item with its
// vertices written, drawn once, and the batch state left as a batch ends.
TEST_F(GlDrawDevice, FrontEndBatchIsDecodedAndDrawn) {
    const u32 before = GrPerfGetCounter(GR_COUNTER_DRAW_CALLS, GR_PERIOD_CURRENT);
    const std::vector<u32> pixels = Render(0xFF336699, GR_TEXOP_LOAD, 1);
    ASSERT_EQ(IGlDrawItems().Count(), 1u);
    EXPECT_EQ(IGlDrawHead(), 0);
    EXPECT_NE(IGlDrawItems()[0].vertex, nullptr);
    EXPECT_EQ(IGlDrawItems()[0].draw->type, (u32)DDI_CMD_BATCH_DRAW_GEOSET);
    EXPECT_EQ(GrPerfGetCounter(GR_COUNTER_DRAW_CALLS, GR_PERIOD_CURRENT), before + 1);
    const IGlBatchState& batch = m_device.Context()->batch;
    EXPECT_EQ(batch.viewState, (u32)-1);
    EXPECT_EQ(batch.textureSet, nullptr);
    EXPECT_FALSE(m_device.Context()->drawInBatch);
    ExpectTriangle(pixels, 0xFF336699);
}

TEST_F(GlDrawDevice, HalfTransparentTextureBlendsHalfWithTheScreen) {
    // Red at alpha a = 128 over grey 128 with alpha 255, every channel
    // (alpha too) source x a + destination x (1 - a).
    const double a = 128.0 / 255.0;
    const u32 alpha = (u32)std::lround(128 * a + 255 * (1 - a));
    const u32 red = (u32)std::lround(255 * a + 128 * (1 - a));
    const u32 rest = (u32)std::lround(128 * (1 - a));
    ExpectTriangle(Render(0x80FF0000, GR_TEXOP_BLEND, 4), alpha << 24 | red << 16 | rest << 8 | rest);
}

TEST_F(GlDrawDevice, LinearFogHalfWayMixesHalfTheFogColour) {
    // The triangle lies at depth 5, half way from fog start 0 to fog end 10;
    // the first draw with fog turns it on.
    const u32 blue = 0xFF0000FF;
    GrDeviceSetFog(m_device.Handle(), &blue, 0.0f, 10.0f);
    const std::vector<u32> pixels = Render(0xFFFF0000, GR_TEXOP_LOAD, 1);
    // Fog factor (end - depth) / (end - start) = 0.5 of the texture's red,
    // the rest the fog's blue.
    const u32 half = (u32)std::lround(255 * 0.5);
    ExpectTriangle(pixels, 0xFF000000 | half << 16 | half);
}

}  // namespace
