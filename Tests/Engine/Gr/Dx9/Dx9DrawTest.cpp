// Draw batches on the recording device with a scripted front end: the draw
// order (groups kept, declarations bucketed), the pass walk over a run of one
// shader with its depth rule, light choice, cached constant uploads, the
// driver's internal error and batches whose records do not fit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Base/Rtl/RtlLog.h"
#include "Engine/Gr/BackEnd/BeStateList.h"
#include "Engine/Gr/Dx9/Private/Dx9Draw.h"
#include "Engine/Gr/Dx9/Private/Dx9Int.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/GrScene.h"
#include "Fakes/FakeD3d9.h"
#include "TestContext.h"

namespace {

using Lines = std::vector<std::string>;

constexpr u32 LIT = DX_SHADER_LIT;
// 8 x 3600 s x 10,000,000 units a second = 288,000,000,000.
constexpr u64 EIGHT_HOURS = 288000000000ull;  // in file-time units
constexpr u32 FVF_A = GR_FVF_POSITION | GR_FVF_NORMAL;  // no diffuse: lights reach it
// The diffuse component is what makes a draw of this format count as unlit, even under a lit
// shader with light bits set.
constexpr u32 FVF_B = GR_FVF_POSITION | GR_FVF_DIFFUSE;
constexpr u32 FVF_C = GR_FVF_POSITION | GR_FVF_TEXCOORDS(1);
constexpr u32 FVF_D = GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_TEXCOORDS(1);
constexpr u32 FVF_E = GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_TEXCOORDS(2);

// The bytes are copied instead of read through a cast pointer, which the aliasing rules forbid.
// Lets a test compare a float with the raw 32 bits the device keeps for a render state.
u32 Bits(float value) {
    u32 bits = 0;
    std::memcpy(&bits, &value, 4);
    return bits;
}

// Records laid out as the front end writes them, and as it must not.
class BatchWriter {
public:
    // The header goes in first with a batch size of 0. Finish writes the real size over it once
    // the records behind it are known, so a batch must go through Finish before it is handed on.
    explicit BatchWriter(u32 ambient = 0) {
        Put(DdiCmdDrawBatch{{sizeof(DdiCmdDrawBatch), DDI_CMD_DRAW_BATCH}, ambient, 0});
    }
    void Shader(u32 id, u32 flags) { Put(DdiCmdBatchShader{{sizeof(DdiCmdBatchShader), DDI_CMD_BATCH_SHADER}, id, flags}); }
    void Textures(u32 set) {
        Put(DdiCmdBatchTextures{{sizeof(DdiCmdBatchTextures), DDI_CMD_BATCH_TEXTURES}, set, 2.0f});
    }
    // Returns the record inside the byte buffer so a test can fill in further fields, such as its
    // own constants. The reference holds until the next record is appended, because growing the
    // vector may move its storage; make changes before any other call that adds a record.
    DdiCmdBatchDraw& Draw(u32 model, u32 geoset, u32 group, u32 drawFlags = 0, u32 lightMask = 0) {
        DdiCmdBatchDraw draw = {};
        draw.hdr = {sizeof draw, DDI_CMD_BATCH_DRAW_GEOSET};
        draw.model = model;
        draw.set = geoset;
        // All draws name the same view, so consecutive draws of a batch share one view state. The
        // camera count in the view state test depends on this.
        draw.view = 1;
        draw.drawFlags = drawFlags;
        draw.color = 0xFF336699;
        draw.group = group;
        draw.lightMask = lightMask;
        // The offset is noted before Put grows the buffer, so it is where the new record begins.
        m_draws.push_back(m_bytes.size());
        Put(draw);
        return *(DdiCmdBatchDraw*)(m_bytes.data() + m_draws.back());
    }
    // Appends words as they are, which lets a test write headers with wrong sizes or types that
    // the typed methods would not produce.
    void Raw(const std::vector<u32>& words) {
        // An empty vector may hand out a null pointer, and memcpy must not be given one even for
        // zero bytes.
        if (words.empty())
            return;
        const size_t at = m_bytes.size();
        m_bytes.resize(at + words.size() * 4);
        std::memcpy(m_bytes.data() + at, words.data(), words.size() * 4);
    }
    // The batch bytes as written, or as given.
    const DdiCommand* Finish(i32 batchBytes = -1) {
        const u32 bytes = batchBytes < 0 ? (u32)m_bytes.size() : (u32)batchBytes;
        std::memcpy(m_bytes.data() + offsetof(DdiCmdDrawBatch, batchBytes), &bytes, 4);
        return (const DdiCommand*)m_bytes.data();
    }

private:
    // Appends the record's bytes directly behind the last one, with no padding in between. The
    // batch walk finds the next record through the size in each header, so the two must agree.
    template <class T>
    void Put(const T& record) {
        const size_t at = m_bytes.size();
        m_bytes.resize(at + sizeof record);
        std::memcpy(m_bytes.data() + at, &record, sizeof record);
    }
    std::vector<u8> m_bytes;
    std::vector<size_t> m_draws;
};

// What the geoset callbacks hand out for one id. inUse is the number of vertices the indices claim
// to reach; setting it above the number of vertices held gives a geoset the draw code has to
// reject.
struct Geoset {
    u32 fvf = FVF_A;
    std::vector<u8> vertices;
    std::vector<u16> indices;
    u32 inUse = 0;
};

// Filled by position in the tests, as in Pass{0, {}, {}, {}, {1, -1, 5}} for a pass with layers
// alone. Adding or moving a field shifts the meaning of those lists.
struct Pass {
    u32 flags = 0;
    std::vector<u32> pixelConstants;  // pairs (id, register)
    // Must have as many entries as xform, or none, since ApplyPass takes the coordinate count from
    // xform.
    std::vector<i32> texGen;          // one per coordinate
    std::vector<i32> xform;
    std::vector<i32> layers;  // one per texture stage
};

// What the scripted front end and the shader stand-in answer, and what they saw.
struct Script {
    // Lets the matrix callback read which pass the batch is in at the moment of a draw.
    DxContext* context = nullptr;
    std::map<u32, Geoset> geosets;
    // An id that is present with an empty list means a shader whose pass cannot be applied, which
    // differs from an absent id.
    std::map<u32, std::vector<Pass>> shaders;  // absent: one plain pass
    std::map<u32, u32> counters;
    std::vector<u32> layerIds;
    std::vector<float> deviceConstants;  // four floats each
    float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float proj[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::map<u32, float> worldX;  // per model: translation x of its first bone
    u32 cameraCalls = 0;
    Lines draws;  // per draw, at its transforms: model, pass and the device's depth state
    Lines errors;
    Lines debug;

    // The one instance that the callbacks and the tests share. The callbacks are plain function
    // pointers and cannot carry a pointer to a fixture, so they find their data here. SetUp
    // assigns a new Script so nothing carries over between tests.
    static Script& Get() {
        static Script s_script;
        return s_script;
    }
};

// Keeps messages whose severity number is at most LOG_ERROR and drops the higher ones. Characters
// are cut to one byte, which is enough for comparing ASCII text.
void OnLog(int severity, const wchar* text) {
    if (severity > LOG_ERROR)
        return;
    std::string line;
    for (const wchar* c = text; *c; ++c)
        line += (char)*c;
    Script::Get().errors.push_back(line);
}

// Stands in for the shader code: copies the scripted pass into the values the draw code reads. The
// pointers it returns lead into the Script's vectors, so a test may replace a shader's passes
// between batches but not during one. Returning 0 reports that no pass was applied.
u32 ApplyPass(DxContext*, u32 shaderId, u32 pass, IDx9::DxPassValues* out, bool* isLastPass) {
    *out = {};
    const auto found = Script::Get().shaders.find(shaderId);
    if (found == Script::Get().shaders.end()) {
        *isLastPass = true;
        return 1;
    }
    const std::vector<Pass>& passes = found->second;
    if (passes.empty())
        return 0;
    // There is no range check here: the caller has to stop at the pass for which isLastPass was
    // set. With two passes, pass 0 gives 0 + 1 == 2, false, and pass 1 gives true.
    const Pass& p = passes[pass];
    out->passFlags = p.flags;
    out->constantBinding = p.pixelConstants.empty() ? nullptr : p.pixelConstants.data();
    // Counts words, not pairs: seven bound constants give 14.
    out->constantBindingWords = (u32)p.pixelConstants.size();
    out->texCoordCount = (u32)p.xform.size();
    out->texGen = p.texGen.empty() ? nullptr : p.texGen.data();
    out->xform = p.xform.empty() ? nullptr : p.xform.data();
    out->textureCount = (u32)p.layers.size();
    out->textureLayers = p.layers.empty() ? nullptr : p.layers.data();
    *isLastPass = pass + 1 == passes.size();
    return 1;
}

// Builds the scripted front end. The lambdas capture nothing, which is what lets them convert to
// the function pointers of the table; their state is in Script or in local statics.
GrDdiCallbacks MakeCallbacks() {
    GrDdiCallbacks c{};
    // Adds the amount instead of storing it, so a counter holds the total since the test began or
    // since it cleared the map.
    c.PerfAddCounter = [](u32 counter, u32 amount) { Script::Get().counters[counter] += amount; };
    c.IdMarkRealised = [](u32, u32, u32) {};
    c.TextureSetGetTextures = [](u32, u32* count, const u32** ids) {
        *count = (u32)Script::Get().layerIds.size();
        *ids = Script::Get().layerIds.data();
    };
    // The list is flat, four floats to a constant, so eight floats are reported as two constants.
    c.DeviceGetConstants = [](u32, u32* count) -> const float* {
        *count = (u32)Script::Get().deviceConstants.size() / 4;
        return Script::Get().deviceConstants.data();
    };
    c.MatConstGetName = [](u32) { return "g_tint"; };
    // Textures the device cannot hold in any format: each gets the placeholder.
    c.TextureGetType = [](u32) -> u32 { return DDI_TEXTURE_2D; };
    c.TextureGetInfo = [](u32, u32 dims[2], u32* levels, u32* flags) {
        dims[0] = dims[1] = 4;
        *levels = 1;
        *flags = 0;
    };
    c.TextureGetFormat = [](u32, u32, GR_FORMAT* format, u32* bits) -> u32 {
        *format = GR_FORMATS;
        *bits = 0;
        return 0;
    };
    c.TextureReleaseBits = [](u32) {};
    c.ModelGetDebugId = [](u32 model) { return model; };
    // Asking for an id that no test added throws from at(), so AddGeoset has to come before the
    // batch that draws the geoset.
    c.GeosetGetIndices = [](u32 id, u32* count, const u16** indices, u32* inUse) {
        const Geoset& set = Script::Get().geosets.at(id);
        *count = (u32)set.indices.size();
        *indices = set.indices.data();
        *inUse = set.inUse;
    };
    // The vertex count follows from the byte size. Position and normal take 24 bytes, so the 72
    // bytes AddGeoset makes for FVF_A are reported as three vertices.
    c.GeosetGetVertices = [](u32 id, u32* count, const void** vertices, u32* fvf) {
        const Geoset& set = Script::Get().geosets.at(id);
        *count = (u32)(set.vertices.size() / GrFvfGetVertexSize(set.fvf));
        *vertices = set.vertices.data();
        *fvf = set.fvf;
    };
    // Copies vertices without converting them, so source and destination formats have to be equal.
    // The assertion catches a draw path that asks for another format.
    c.FvfConvert = [](void* dest, u32 destFvf, const void* source, u32 sourceFvf, u32 count, const GrMatrix*) {
        ASSERT(destFvf == sourceFvf);
        std::memcpy(dest, source, (size_t)count * GrFvfGetVertexSize(sourceFvf));
    };
    // Sorted draws sort their triangles by depth: all at one depth here.
    c.TransGetModelDepthRows = [](u32, u32, u32, const float (**rows)[4]) {
        static const float s_rows[1][4] = {{0, 0, 1, 0}};
        *rows = s_rows;
    };
    c.FvfComputeDepths = [](float* out, const void*, u32, u32 count, const float (*)[4]) {
        for (u32 i = 0; i < count; ++i)
            out[i] = 1.0f;
    };
    // Texture transform i of a model: a translation by i + 1 in 4 x 4 form,
    // and (0.5, -0.25, 0.25, 1) as its bump matrix.
    c.TransGetModelTexTransforms4x4 = [](u32, u32 count, const u32* indices, const u32* is3d,
                                         const float (**out)[16]) {
        // Static because the caller reads the matrices after the callback has returned. The next
        // call overwrites them, and there is room for at most eight.
        static float s_matrices[8][16];
        for (u32 i = 0; i < count; ++i) {
            // The low byte of the index sets the x translation, so index 1 gives 2 and index 2
            // gives 3. The 3-D flag is placed in the y translation, where a test can read back
            // that it was passed on.
            const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, (float)(indices[i] & 0xFF) + 1, (float)is3d[i], 0, 1};
            std::memcpy(s_matrices[i], m, sizeof m);
        }
        *out = s_matrices;
    };
    c.TransGetModelTexTransforms2x2 = [](u32, u32 count, const u32*, const float (**out)[4]) {
        static float s_matrices[8][4];
        for (u32 i = 0; i < count; ++i) {
            const float m[4] = {0.5f, -0.25f, 0.25f, 1.0f};
            std::memcpy(s_matrices[i], m, sizeof m);
        }
        *out = s_matrices;
    };
    // Counts its calls, so a test can tell whether the draw code asked for the camera again or
    // reused what it had.
    c.TransGetViewStateMatrices = [](u32, float view[16], float proj[16], Vec3* eye) {
        Script& s = Script::Get();
        ++s.cameraCalls;
        std::memcpy(view, s.view, sizeof s.view);
        std::memcpy(proj, s.proj, sizeof s.proj);
        *eye = {1, 2, 3};
    };
    // Besides giving the model's one bone, this is where the tests observe a draw: the call comes
    // once for a model in a pass, after the depth state for it has been set, so the line written
    // here shows the state that draw runs with.
    c.TransGetModelMatrices4x4 = [](u32 model, u32, u32* count, const float (**matrices)[16]) {
        Script& s = Script::Get();
        static float s_bone[1][16];
        // The translation sits in elements 12 to 14. A model without an entry in worldX gets 0, so
        // two such models have identical world matrices.
        const float bone[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, s.worldX[model], 0, 0, 1};
        std::memcpy(s_bone[0], bone, sizeof bone);
        *count = 1;
        *matrices = s_bone;
        char line[96];
        // Nine significant digits are enough to tell any two floats apart, so the text comparison
        // of the bias is exact. The device keeps the bias as raw bits, which is why it is copied
        // into a float first.
        std::snprintf(line, sizeof line, "model %u pass %u zfunc %u bias %.9g", model, s.context->batch.pass,
                      FakeD3dRenderState(D3DRS_ZFUNC), [] {
                          float bias;
                          const u32 bits = FakeD3dRenderState(D3DRS_DEPTHBIAS);
                          std::memcpy(&bias, &bits, 4);
                          return bias;
                      }());
        s.draws.push_back(line);
    };
    return c;
}

// Gives each test a fresh recording device, a draw context on it and an empty Script. The helpers
// below read results from three places: the device's call log, its current render states and the
// context's shadow copies of the shader registers.
class Dx9DrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeD3dReset();
        FakeD3dGet().adapters.push_back(
            FakeD3dCapableAdapter(0x10DE, 0x0400, FakeD3dDriver(6, 14, 10, 7000), "Recording adapter"));
        m_module = D3d9Load();
        ASSERT_TRUE(m_module);
        m_d3d = D3d9GetCreate(m_module)(D3D_SDK_VERSION);
        ASSERT_TRUE(m_d3d);
        D3dPresentParams params{};
        params.backBufferWidth = 64;
        params.backBufferHeight = 64;
        params.backBufferFormat = D3DFMT_X8R8G8B8;
        params.backBufferCount = 1;
        params.swapEffect = D3DSWAPEFFECT_DISCARD;
        params.windowed = 1;
        ASSERT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params,
                                      &m_device),
                  D3D_OK);
        // The states a device starts with that the batch state takes as set.
        for (const auto& [state, value] : {std::pair<u32, u32>{D3DRS_ZFUNC, D3DCMP_LESSEQUAL}, {D3DRS_ZWRITEENABLE, 1},
                                           {D3DRS_ZENABLE, 1}, {D3DRS_MULTISAMPLEANTIALIAS, 1}})
            m_device->SetRenderState(state, value);
        ASSERT_EQ(m_device->BeginScene(), D3D_OK);
        // Value-initialised, and the fields set below are the ones that must differ before
        // IDxDrawResetState runs. Tests add lights, clip planes or multisampling on top.
        m_context = new DxContext{};
        m_context->device = m_device;
        m_context->inScene = 1;
        m_context->fogEnabled = 1;
        m_context->clipFrustum = DDI_INVALID_ID;
        // Rules out the device's own clip planes; the clip plane test expects the plane to be
        // folded into the projection matrix instead.
        m_context->adapter.compatFlags = COMPAT_NO_USER_CLIP_PLANES;
        IDxDrawResetState(m_context);
        // The new Script replaces the old one as a whole, so the context pointer has to be stored
        // after this line.
        Script::Get() = Script{};
        Script::Get().context = m_context;
        IDxSetCallbacks(MakeCallbacks());
        IDx9::ShaderSetTestScript(ApplyPass, nullptr);
        LogThrottleFlush();
        // Added late, so messages logged while the device was being set up do not count among a
        // test's errors.
        LogAddHandler(OnLog);
        // grTime stands still unless a test moves it.
        m_clock.Start();
        TimeUseContextClock();
        // 28,799 s is one second short of eight hours, 28,800 s, and the whole multiple of eight
        // hours before it drops out of the wrapped time. The ull suffix keeps the product,
        // 287,990,000,000, from overflowing an int.
        TimeContextSet(EIGHT_HOURS * 1000 + 10000000ull * 28799, 1000);
        // Drops the calls made during set-up, so a test's log begins with its own.
        FakeD3dTakeLog();
    }
    // Runs even when an assertion in SetUp returned early, hence the null checks. The order
    // matters: textures and buffers belong to the device and go first, then the context, the
    // device, the D3D object and last the module that holds their code.
    void TearDown() override {
        if (m_context)
            IDxTextureReleaseAll(m_context, true);
        TimeUseSystemClock();
        m_clock.Stop();
        LogRemoveHandler(OnLog);
        IDx9::ShaderSetTestScript(nullptr, nullptr);
        if (m_context) {
            IDxBufferReleaseAll(m_context);
            delete m_context;
        }
        if (m_device)
            m_device->Release();
        if (m_d3d)
            m_d3d->Release();
        if (m_module)
            D3dUnload(m_module);
        FakeD3dReset();
    }

    // Three vertices of the format, indexed 0 1 2.
    static void AddGeoset(u32 id, u32 fvf, u32 inUse = 3) {
        Geoset& set = Script::Get().geosets[id];
        set.fvf = fvf;
        set.vertices.assign(3 * GrFvfGetVertexSize(fvf), 0);
        set.indices = {0, 1, 2};
        set.inUse = inUse;
    }
    // The writer has to stay alive after this returns if the test goes on to look at the sorted
    // draw list, whose items refer to the batch's draw records.
    u32 Run(BatchWriter& batch, i32 batchBytes = -1) {
        u32 size = 0;
        return IDxDrawBatch(m_context, batch.Finish(batchBytes), &size);
    }
    // The models in draw order.
    static std::vector<u32> Order() {
        std::vector<u32> models;
        for (i32 i = IDxDrawHead(); i >= 0; i = IDxDrawItems()[(u32)i].next)
            models.push_back(DdiCommandRead<DdiCmdBatchDraw>(IDxDrawItems()[(u32)i].draw).model);
        return models;
    }
    static u64 Count(const char* call) { return FakeD3dGet().counts[call]; }
    // Counts attempts: a draw call that the device fails is included.
    static u64 DrawCalls() { return Count("DrawPrimitive") + Count("DrawIndexedPrimitive"); }
    // The four floats the device holds in a vertex register, through the shadow copy.
    std::vector<float> Register(u32 id) const {
        const u32 entry = m_context->batch.registerMap[id];
        EXPECT_NE(entry, DX_REGISTER_UNUSED) << "constant " << id;
        if (entry == DX_REGISTER_UNUSED)
            return {};
        const float* r = m_context->vsShadow[entry & 0xFFFF];
        return {r[0], r[1], r[2], r[3]};
    }
    // Log lines whose call is one of these.
    static Lines Calls(const Lines& log, const std::vector<std::string>& names) {
        Lines out;
        for (const std::string& line : log)
            for (const std::string& name : names) {
                const size_t at = line.find("." + name);
                const size_t end = at + 1 + name.size();
                if (at != std::string::npos && (end == line.size() || line[end] == ' ')) {
                    out.push_back(line);
                    // Leaves the loop over the names, so a line is added once at most.
                    break;
                }
            }
        return out;
    }

    D3dModule* m_module = nullptr;
    D3d9* m_d3d = nullptr;
    D3dDevice* m_device = nullptr;
    DxContext* m_context = nullptr;
    TestContext m_clock;
};

// With no draws there is nothing to bind, so the ambient state is the one call in the log and the
// batch's end adds none.
TEST_F(Dx9DrawTest, EmptyBatchSetsTheAmbientAndDrawsNothing) {
    BatchWriter batch(0xFF202020);
    EXPECT_EQ(Run(batch), DDI_RESULT_OK);
    EXPECT_EQ(DrawCalls(), 0u);
    EXPECT_EQ(FakeD3dRenderState(D3DRS_AMBIENT), 0xFF202020u);
    EXPECT_EQ(FakeD3dTakeLog(), (Lines{"#dev1.SetRenderState AMBIENT 0xff202020"}));
    // The same ambient again: no call at all.
    BatchWriter again(0xFF202020);
    // The value is compared with the one last sent, so a state that has not changed costs no
    // device call.
    EXPECT_EQ(Run(again), DDI_RESULT_OK);
    EXPECT_TRUE(FakeD3dTakeLog().empty());
}

// Within a group the first three vertex declarations get a bucket each in order of appearance, and
// later ones share the fourth. Draws leave the buckets in order and keep their written order
// inside one.
TEST_F(Dx9DrawTest, GroupsKeepTheirOrderAndAFourthDeclarationSharesBucketThree) {
    const u32 formats[] = {FVF_A, FVF_B, FVF_C, FVF_D, FVF_E};
    for (u32 i = 0; i < 5; ++i)
        AddGeoset(i + 1, formats[i]);
    BatchWriter batch;
    batch.Shader(1, 0);
    batch.Draw(10, 4, 1);  // D: bucket 0
    batch.Draw(11, 1, 1);  // A: bucket 1
    batch.Draw(12, 5, 1);  // E: bucket 2
    batch.Draw(13, 2, 1);  // B: no bucket left, bucket 3
    batch.Draw(14, 4, 1);  // D: bucket 0
    batch.Draw(15, 3, 1);  // C: bucket 3 too
    batch.Draw(16, 1, 1);  // A: bucket 1
    // The buckets start over here: B, which found none free in group 1, now takes bucket 0 and A
    // takes bucket 1.
    batch.Draw(20, 2, 2);  // a new group starts after all of group 1
    batch.Draw(21, 1, 2);
    batch.Draw(22, 2, 2);
    EXPECT_EQ(Run(batch), DDI_RESULT_OK);
    // Group 1 gives D 10, 14, then A 11, 16, then E 12, then the shared bucket 13, 15. Group 2
    // gives B 20, 22, then A 21.
    EXPECT_EQ(Order(), (std::vector<u32>{10, 14, 11, 16, 12, 13, 15, 20, 22, 21}));
    EXPECT_EQ(DrawCalls(), 10u);
}

// A run of draws under one shader is walked pass by pass: all models in pass 0, then all in pass
// 1. Later passes test for equal depth, unless the pass or the draw keeps less-equal, and take the
// bias if the shader asks for it.
TEST_F(Dx9DrawTest, TwoPassShaderDrawsTheRunPassByPassWithEqualDepthAndBias) {
    for (u32 set = 1; set <= 3; ++set)
        AddGeoset(set, FVF_A);
    struct Case {
        const char* name;
        u32 passFlags;
        u32 drawFlags;
        u32 secondPassFunc;
    };
    // The equal case has to stay first. It checks the exact depth calls and relies on the device
    // still having its starting states; once a case has run, the bias and depth function it set
    // are still on the device, and the next batch needs extra calls to go back.
    const Case cases[] = {
        {"equal in the second pass", 0, 0, D3DCMP_EQUAL},
        {"pass keeps less-equal", BE_PASS_LATER_LESSEQUAL, 0, D3DCMP_LESSEQUAL},
        {"draw keeps less-equal", 0, BE_DRAW_KEEP_LEQUAL, D3DCMP_LESSEQUAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script::Get().draws.clear();
        Script::Get().counters.clear();
        Script::Get().shaders[7] = {Pass{0, {}}, Pass{c.passFlags, {}}};
        BatchWriter batch;
        batch.Shader(7, BE_SHADER_DEPTH_BIAS);
        for (u32 model = 1; model <= 3; ++model)
            batch.Draw(model, model, 1, c.drawFlags);
        FakeD3dTakeLog();
        EXPECT_EQ(Run(batch), DDI_RESULT_OK);
        if (c.secondPassFunc == D3DCMP_EQUAL) {
            // Each model's vertices start three after the last one's.
            Lines depth;
            for (const std::string& line : FakeD3dTakeLog())
                if (line.find("ZFUNC") != std::string::npos || line.find("DEPTHBIAS") != std::string::npos ||
                    line.find(".DrawIndexedPrimitive") != std::string::npos)
                    depth.push_back(line);
            // The numbers are base vertex, lowest index, vertex count, first index and triangle
            // count. The second model, at "3 0 3 3 1", starts three vertices and three indices in;
            // pass 1 reuses the same offsets. The depth states are sent once, before the first
            // draw of pass 1.
            EXPECT_EQ(depth, (Lines{"#dev1.DrawIndexedPrimitive TRIANGLELIST 0 0 3 0 1",
                                    "#dev1.DrawIndexedPrimitive TRIANGLELIST 3 0 3 3 1",
                                    "#dev1.DrawIndexedPrimitive TRIANGLELIST 6 0 3 6 1",
                                    "#dev1.SetRenderState ZFUNC 0x3",
                                    "#dev1.SetRenderState DEPTHBIAS 0xb7800080",  // -1/65535
                                    "#dev1.DrawIndexedPrimitive TRIANGLELIST 0 0 3 0 1",
                                    "#dev1.DrawIndexedPrimitive TRIANGLELIST 3 0 3 3 1",
                                    "#dev1.DrawIndexedPrimitive TRIANGLELIST 6 0 3 6 1"}));
        }
        const std::string second = " zfunc " + std::to_string(c.secondPassFunc) + " bias -1.52590219e-05";
        EXPECT_EQ(Script::Get().draws, (Lines{"model 1 pass 0 zfunc 4 bias 0", "model 2 pass 0 zfunc 4 bias 0",
                                              "model 3 pass 0 zfunc 4 bias 0", "model 1 pass 1" + second,
                                              "model 2 pass 1" + second, "model 3 pass 1" + second}));
        // Three models in two passes make 6 draw calls, but the shader counts as one material and
        // its passes as two, because a pass is applied once for the whole run and not for each
        // model.
        EXPECT_EQ(Script::Get().counters[GR_COUNTER_DRAW_CALLS], 6u);
        EXPECT_EQ(Script::Get().counters[GR_COUNTER_MATERIALS], 1u);
        EXPECT_EQ(Script::Get().counters[GR_COUNTER_MATERIAL_PASSES], 2u);
    }
    // -1/65535 as the device's float.
    EXPECT_EQ(FakeD3dRenderState(D3DRS_DEPTHBIAS), Bits(-1.0f / 65535.0f));
}

// There are eight directional slots, filled from the highest light index downwards, so light 0 is
// the one left out. Its ambient still counts, as the ambient sum is taken over all the lights in
// the mask.
TEST_F(Dx9DrawTest, NineDirectionalLightsGiveTheHighestEightAndAllNineAmbients) {
    AddGeoset(1, FVF_A);
    for (u32 i = 0; i < 9; ++i) {
        DxLight& light = m_context->lights[i];
        light.type = GR_LIGHT_DIRECTIONAL;
        light.vector[0] = (float)i;
        light.color[0] = 0.1f * (float)i;
        light.ambient[0] = 1.0f;
        light.ambient[1] = (float)i;
    }
    BatchWriter batch;
    batch.Shader(1, LIT);
    // 0x1FF sets bits 0 to 8, one for each of the nine lights.
    batch.Draw(1, 1, 1, 0, 0x1FF);
    EXPECT_EQ(Run(batch), DDI_RESULT_OK);
    const IDxBatchState& b = m_context->batch;
    ASSERT_EQ(b.dirCount, 8u);
    EXPECT_EQ(std::vector<u32>(b.dirLights, b.dirLights + 8), (std::vector<u32>{8, 7, 6, 5, 4, 3, 2, 1}));
    // Red is 9 x 1 = 9 and green is 0 + 1 + ... + 8 = 36. Without light 0 red would be 8, which is
    // how its share shows.
    EXPECT_EQ(Register(BE_CONST_LIGHT_AMBIENT), (std::vector<float>{9, 36, 0, 0}));
    EXPECT_EQ(Register(BE_CONST_LIGHT_DIR_DIR0), (std::vector<float>{8, 0, 0, 0}));
    // The last of the eight slots holds light 1.
    EXPECT_EQ(Register(BE_CONST_LIGHT_DIR_DIR0 + 7), (std::vector<float>{1, 0, 0, 0}));
    EXPECT_FLOAT_EQ(Register(BE_CONST_LIGHT_DIR_DIFFUSE0)[0], 0.8f);

    // Directional lights ignored: the first light's registers go back to zero.
    BatchWriter none;
    none.Shader(1, LIT);
    // The flag drops the lights' directions and colours but not their ambient, which must still
    // read 9 and 36 below.
    none.Draw(1, 1, 1, BE_DRAW_NO_DIRECTIONAL, 0x1FF);
    EXPECT_EQ(Run(none), DDI_RESULT_OK);
    EXPECT_EQ(m_context->batch.dirCount, 0u);
    EXPECT_EQ(Register(BE_CONST_LIGHT_DIR_DIR0), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(Register(BE_CONST_LIGHT_DIR_DIFFUSE0), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(Register(BE_CONST_LIGHT_AMBIENT), (std::vector<float>{9, 36, 0, 0}));
}

// The fourth components carry the falloff: the position's is 1 / rangeFactor, here 1 / 4 = 0.25,
// and the colour's is the range, 128. Light 31 is used because its bit is the top one of the mask.
TEST_F(Dx9DrawTest, PointLightsCarryRangeAndAttenuationAndADiffuseFormatIsUnlit) {
    AddGeoset(1, FVF_A);
    AddGeoset(2, FVF_B);
    DxLight& light = m_context->lights[31];
    light.type = GR_LIGHT_OMNI;
    light.vector[0] = 5;
    light.color[1] = 0.5f;
    light.rangeFactor = 4;
    light.range = 128;
    BatchWriter batch;
    batch.Shader(1, LIT);
    batch.Draw(1, 1, 1, 0, 0x80000000u);
    EXPECT_EQ(Run(batch), DDI_RESULT_OK);
    EXPECT_EQ(m_context->batch.pointCount, 1u);
    EXPECT_EQ(Register(BE_CONST_LIGHT_PT_POS0), (std::vector<float>{5, 0, 0, 0.25f}));
    EXPECT_EQ(Register(BE_CONST_LIGHT_PT_DIFFUSE0), (std::vector<float>{0, 0.5f, 0, 128}));
    BatchWriter diffuse;
    diffuse.Shader(1, LIT);
    // The shader is lit and the mask names the light, yet the geoset's diffuse colour is enough to
    // leave the draw without point lights.
    diffuse.Draw(1, 2, 1, 0, 0x80000000u);
    EXPECT_EQ(Run(diffuse), DDI_RESULT_OK);
    EXPECT_EQ(m_context->batch.pointCount, 0u);
}

TEST_F(Dx9DrawTest, SameViewStateTakesNoCameraAndUploadsOnlyWhatChanged) {
    AddGeoset(1, FVF_A);
    // Element 12 is the x translation, so the view moves points by 4 in x.
    Script::Get().view[12] = 4;  // the camera moved
    Script::Get().worldX[3] = 2;
    BatchWriter batch;
    batch.Shader(1, 0);
    batch.Draw(1, 1, 1);
    batch.Draw(2, 1, 1);  // same world as model 1
    batch.Draw(3, 1, 1);  // another world
    EXPECT_EQ(Run(batch), DDI_RESULT_OK);
    EXPECT_EQ(Script::Get().cameraCalls, 1u);
    // Between the draws: nothing for the second, only the world's products
    // for the third.
    const Lines calls = Calls(FakeD3dTakeLog(), {"SetVertexShaderConstantF", "DrawIndexedPrimitive"});
    std::vector<size_t> draws;
    for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i].find(".DrawIndexedPrimitive ") != std::string::npos)
            draws.push_back(i);
    // Fatal on failure, because the lines below index the three positions.
    ASSERT_EQ(draws.size(), 3u) << ::testing::PrintToString(calls);
    // Neighbouring positions mean that no constant was uploaded between the first two draws.
    EXPECT_EQ(draws[1], draws[0] + 1) << ::testing::PrintToString(calls);
    // Takes the calls strictly between the second and the third draw, leaving out both draw calls.
    const Lines third(calls.begin() + (long)draws[1] + 1, calls.begin() + (long)draws[2]);
    EXPECT_EQ(third.size(), 3u) << ::testing::PrintToString(third);  // grWorld, grWorldView, grWorldViewProj
    // The registers hold the matrix transposed, so the x translation is the fourth float of the
    // first row: 2 + 4 = 6.
    EXPECT_EQ(Register(BE_CONST_WORLD_VIEW)[3], 6.0f);                // world x 2 plus view x 4
    EXPECT_EQ(Register(BE_CONST_CAMERA_POSITION), (std::vector<float>{1, 2, 3, 1}));
    // The batch's end forgets the view state: the next batch asks again.
    BatchWriter next;
    next.Shader(1, 0);
    next.Draw(1, 1, 1);
    EXPECT_EQ(Run(next), DDI_RESULT_OK);
    EXPECT_EQ(Script::Get().cameraCalls, 2u);
}

// Clipping by the plane becomes clipping by the near plane, where D3D cuts points with z below 0.
// For the plane 10 - y, a point at y 4 gets z 6 and stays, while one at y 12 gets -2 and is cut.
TEST_F(Dx9DrawTest, OneClipPlaneGoesIntoTheProjection) {
    AddGeoset(1, FVF_A);
    const float plane[4] = {0, -1, 0, 10};
    // The array counts floats, four to a plane, whereas clipPlaneCount counts planes. Both have to
    // be set to match.
    m_context->clipPlanes.SetCount(4);
    std::memcpy(m_context->clipPlanes.Ptr(), plane, sizeof plane);
    m_context->clipPlaneCount = 1;
    BatchWriter batch;
    batch.Shader(1, 0);
    batch.Draw(1, 1, 1);
    EXPECT_EQ(Run(batch), DDI_RESULT_OK);
    // With identity view and projection the plane is already in clip space:
    // the projection's third column is the plane, so a point on it has z 0.
    const u32 entry = m_context->batch.registerMap[BE_CONST_PROJECTION];
    // Columns of the matrix are stored as registers, so the third column is two registers after
    // the first.
    const float* zRow = m_context->vsShadow[(entry & 0xFFFF) + 2];
    EXPECT_EQ(std::vector<float>(zRow, zRow + 4), (std::vector<float>{0, -1, 0, 10}));
}

TEST_F(Dx9DrawTest, TimeWrapsEveryEightHours) {
    AddGeoset(1, FVF_A);
    // The fixture's clock stands one second before a multiple of eight hours.
    struct Case {
        u32 advanceMs;
        float seconds;
    };
    // The advances add up, so the order of the cases matters. 28,799 s plus 1 s is 28,800 s, which
    // wraps to 0; 1.5 s more gives 1.5, cut to 1.
    const Case cases[] = {{0, 28799.0f}, {1000, 0.0f}, {1500, 1.0f}};  // whole seconds
    for (const Case& c : cases) {
        if (c.advanceMs)
            TimeContextAdvance(c.advanceMs);
        BatchWriter batch;
        batch.Shader(1, 0);
        batch.Draw(1, 1, 1);
        EXPECT_EQ(Run(batch), DDI_RESULT_OK);
        // The same value is expected in all four components.
        EXPECT_EQ(Register(BE_CONST_TIME), (std::vector<float>(4, c.seconds)));
    }
}

TEST_F(Dx9DrawTest, PerDrawRenderStatesFollowPassShaderAndDrawFlags) {
    AddGeoset(1, FVF_A);
    // Any nonzero type lets the draw code set the multisampling state; the part after the loop
    // covers type 0.
    m_context->aaType = 4;
    struct Case {
        const char* name;
        u32 passFlags;
        u32 shaderFlags;
        u32 drawFlags;
        bool fog;
        u32 state;
        u32 value;
    };
    // The cases run one after another on the same device with no reset, so a value left by one is
    // the next one's starting point. Placing "multisample" right after "no multisample", for
    // instance, shows that the state is switched back on.
    const Case cases[] = {
        {"all colour", 0, 0, 0, true, D3DRS_COLORWRITEENABLE, 15},
        {"no colour", DX_PASS_NO_COLOR_WRITE, 0, 0, true, D3DRS_COLORWRITEENABLE, 0},
        {"alpha only", DX_PASS_ALPHA_WRITE_ONLY, 0, 0, true, D3DRS_COLORWRITEENABLE, 8},
        {"factor zero", 0, DX_SHADER_FACTOR_ZERO, 0, true, D3DRS_TEXTUREFACTOR, 0},
        {"factor colour", 0, DX_SHADER_FACTOR_COLOR, 0, true, D3DRS_TEXTUREFACTOR, 0xFF336699},
        {"fog", 0, 0, 0, true, D3DRS_FOGENABLE, 1},
        {"draw without fog", 0, 0, DX_DRAW_NO_FOG, true, D3DRS_FOGENABLE, 0},
        {"device fog off", 0, 0, 0, false, D3DRS_FOGENABLE, 0},
        {"no multisample", 0, 0, DX_DRAW_NO_MULTISAMPLE, true, D3DRS_MULTISAMPLEANTIALIAS, 0},
        {"multisample", 0, 0, 0, true, D3DRS_MULTISAMPLEANTIALIAS, 1},
        {"shader without depth writes", 0, BE_SHADER_NO_DEPTH_WRITE, 0, true, D3DRS_ZWRITEENABLE, 0},
        {"depth writes", 0, 0, 0, true, D3DRS_ZWRITEENABLE, 1},
        {"sorted draw under the write rule", 0, BE_SHADER_WRITE_RULE | BE_SHADER_WRITE_IF_UNSORTED, 0x20000, true,
         D3DRS_ZWRITEENABLE, 0},
        {"unsorted draw under the write rule", 0, BE_SHADER_WRITE_RULE | BE_SHADER_WRITE_IF_UNSORTED, 0, true,
         D3DRS_ZWRITEENABLE, 1},
        {"pass without depth test", BE_PASS_NO_DEPTH_TEST, 0, 0, true, D3DRS_ZENABLE, 0},
        {"draw asks equal", 0, 0, BE_DRAW_DEPTH_EQUAL, true, D3DRS_ZFUNC, D3DCMP_EQUAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_context->fogEnabled = c.fog;
        Script::Get().shaders[2] = {Pass{c.passFlags, {}}};
        BatchWriter batch;
        batch.Shader(2, c.shaderFlags);
        batch.Draw(1, 1, 1, c.drawFlags);
        EXPECT_EQ(Run(batch), DDI_RESULT_OK);
        // Read after the batch has ended, so the states listed above must not be undone by the
        // batch's end.
        EXPECT_EQ(FakeD3dRenderState(c.state), c.value);
    }
    // Multisampling untouched on a device without it.
    m_context->aaType = 0;
    // The loop left multisampling on. With type 0 the draw's flag must not turn it off, so the
    // device still has to read 1.
    BatchWriter batch;
    batch.Shader(2, 0);
    batch.Draw(1, 1, 1, DX_DRAW_NO_MULTISAMPLE);
    EXPECT_EQ(Run(batch), DDI_RESULT_OK);
    EXPECT_EQ(FakeD3dRenderState(D3DRS_MULTISAMPLEANTIALIAS), 1u);
}

// A pass lists pairs of a constant and a pixel register. The seven pairs below fill registers 0 to
// 6, and each register shows where its value came from: the light, the draw's colour, the draw's
// own constants, the device's, or nowhere.
TEST_F(Dx9DrawTest, PixelConstantsFromLightsTheDrawAndTheDevice) {
    AddGeoset(1, FVF_A);
    DxLight& light = m_context->lights[3];
    light.type = GR_LIGHT_DIRECTIONAL;
    light.vector[2] = -1;
    light.color[0] = 0.5f;
    light.ambient[1] = 0.25f;
    // Constant 0 is zero here, so reading 1, 2, 3, 4 in its register can come from nothing but the
    // draw's own list, which goes before the device's.
    Script::Get().deviceConstants = {0, 0, 0, 0, 7, 7, 7, 7};  // constants 0 and 1
    // The record stores a pointer to this array, so it has to live until the batch has run.
    const DdiDrawConstant own[] = {{0, {1, 2, 3, 4}}};
    Script::Get().shaders[3] = {Pass{0,
                                     {BE_CONST_LIGHT_AMBIENT, 0, BE_CONST_LIGHT_DIR_DIFFUSE0, 1, BE_CONST_LIGHT_DIR_DIR0,
                                      2, BE_CONST_MODEL_COLOR, 3, BE_CONST_BUILTINS + 0, 4, BE_CONST_BUILTINS + 1, 5,
                                      BE_CONST_BUILTINS + 9, 6}}};
    BatchWriter batch;
    batch.Shader(3, LIT);
    // Filled in through the returned reference before anything else is appended, as a further
    // record could move it.
    DdiCmdBatchDraw& draw = batch.Draw(1, 1, 1, 0, 1u << 3);
    draw.constants = own;
    draw.constantCount = 1;
    draw.color = 0x80FF0000;
    EXPECT_EQ(Run(batch), DDI_RESULT_OK);
    auto ps = [this](u32 reg) { return std::vector<float>(m_context->psShadow[reg], m_context->psShadow[reg] + 4); };
    EXPECT_EQ(ps(0), (std::vector<float>{0, 0.25f, 0, 0}));
    EXPECT_EQ(ps(1), (std::vector<float>{0.5f, 0, 0, 0}));
    EXPECT_EQ(ps(2), (std::vector<float>{0, 0, -1, 0}));
    EXPECT_FLOAT_EQ(ps(3)[0], 1.0f);
    // The colour is packed with alpha in the top byte and is unpacked to red, green, blue, alpha.
    // In 0x80FF0000 red is 255 / 255 = 1 and alpha is 128 / 255.
    EXPECT_FLOAT_EQ(ps(3)[3], 128.0f / 255.0f);
    EXPECT_EQ(ps(4), (std::vector<float>{1, 2, 3, 4}));  // the draw's own
    EXPECT_EQ(ps(5), (std::vector<float>{7, 7, 7, 7}));  // the device's
    EXPECT_EQ(ps(6), (std::vector<float>{0, 0, 0, 0}));  // set nowhere: zero
}

// An xform entry of -1 means no transform; otherwise its low byte is the transform's index, and
// the 0x100 in 0x102 marks the coordinate as projected. Coordinate 0 uses transform 1, which
// translates by 2, and coordinate 2 uses transform 2, which translates by 3.
TEST_F(Dx9DrawTest, TextureCoordinateAndBumpMatricesOfThePass) {
    AddGeoset(1, FVF_A);
    // Coordinate 0 transformed (3-D), 1 untransformed, 2 projected through transform 2.
    Script::Get().shaders[6] = {Pass{DX_PASS_TEXCOORD_MATRICES | DX_PASS_BUMP_MATRICES, {}, {0x10000, 0, 0}, {1, -1, 0x102}}};
    BatchWriter batch;
    batch.Shader(6, 0);
    batch.Draw(1, 1, 1);
    FakeD3dTakeLog();
    EXPECT_EQ(Run(batch), DDI_RESULT_OK);
    // Transposed: the translation is the last column, so row 0 ends with it.
    EXPECT_EQ(Register(BE_CONST_TEX_TRANS0), (std::vector<float>{1, 0, 0, 2}));
    EXPECT_EQ(Register(BE_CONST_TEX_TRANS0 + 1)[3], 0.0f);  // left as it was
    EXPECT_EQ(Register(BE_CONST_TEX_TRANS0 + 2), (std::vector<float>{1, 0, 0, 3}));
    // A coordinate's matrix takes consecutive registers, so its second row is one after the mapped
    // one. The y translation there is the flag stored by the texture transform callback.
    const float* row1At = m_context->vsShadow[(m_context->batch.registerMap[BE_CONST_TEX_TRANS0] & 0xFFFF) + 1];
    const std::vector<float> row1(row1At, row1At + 4);
    EXPECT_EQ(row1, (std::vector<float>{0, 1, 0, 1}));  // the 3-D flag reached the front end
    // Only the projected coordinate takes a bump matrix.
    EXPECT_EQ(Calls(FakeD3dTakeLog(), {"SetTextureStageState"}),
              (Lines{"#dev1.SetTextureStageState 2 7 0x3f000000", "#dev1.SetTextureStageState 2 8 0xbe800000",
                     "#dev1.SetTextureStageState 2 9 0x3e800000", "#dev1.SetTextureStageState 2 10 0x3f800000"}));
}

// A stage's entry indexes the texture set: 1 picks id 200. A -1 leaves the stage alone, and 5 is
// past the two layers, so it is logged and the stage stays unbound while the draw still goes
// ahead.
TEST_F(Dx9DrawTest, PassLayersPickTheTextureSetsTexturesForItsStages) {
    AddGeoset(1, FVF_A);
    Script::Get().layerIds = {100, 200};
    // Stage 0 the second layer, stage 1 none, stage 2 a layer past the set.
    Script::Get().shaders[8] = {Pass{0, {}, {}, {}, {1, -1, 5}}};
    BatchWriter batch;
    batch.Shader(8, 0);
    batch.Textures(3);
    batch.Draw(1, 1, 1);
    batch.Draw(2, 1, 1);  // same set, same pass: no binding again
    Script::Get().errors.clear();
    FakeD3dTakeLog();
    EXPECT_EQ(Run(batch), DDI_RESULT_OK);
    const Lines binds = Calls(FakeD3dTakeLog(), {"SetTexture"});
    ASSERT_EQ(binds.size(), 2u) << ::testing::PrintToString(binds);
    // Searching backwards from position 0 can match at the start alone, so this tests the prefix
    // and leaves the texture's number open.
    EXPECT_EQ(binds[0].rfind("#dev1.SetTexture 0 #tex", 0), 0u) << binds[0];
    EXPECT_EQ(binds[1], "#dev1.SetTexture 0 null");  // the batch's end
    // The count is tested first, so that entry 200 is read only if the array reaches that far.
    EXPECT_TRUE(m_context->texArray.Count() > 200 && m_context->texArray[200]);
    EXPECT_EQ(Script::Get().counters[GR_COUNTER_MATERIALS], 1u);
    EXPECT_EQ(Script::Get().counters[GR_COUNTER_MATERIAL_PASSES], 1u);
    bool layerLogged = false;
    for (const std::string& line : Script::Get().errors)
        layerLogged |= line.find("material layer 5 is outside the texture set's 2 layers") != std::string::npos;
    EXPECT_TRUE(layerLogged) << ::testing::PrintToString(Script::Get().errors);
}

// The error marks the context as broken, and that mark outlasts the batch: later batches report a
// pending reset and issue no draw.
TEST_F(Dx9DrawTest, DriverInternalErrorStopsTheWalkAndEveryLaterBatch) {
    AddGeoset(1, FVF_A);
    FakeD3dFailNext("DrawIndexedPrimitive", 1, D3DERR_DRIVERINTERNALERROR);
    BatchWriter batch;
    batch.Shader(1, 0);
    for (u32 model = 1; model <= 3; ++model)
        batch.Draw(model, 1, 1);
    EXPECT_EQ(Run(batch), DDI_RESULT_RESET_PENDING);
    EXPECT_EQ(DrawCalls(), 1u);
    // The failed call is still counted, and models 2 and 3 add nothing.
    EXPECT_EQ(Script::Get().counters[GR_COUNTER_DRAW_CALLS], 1u);
    EXPECT_EQ(m_context->broken, 1u);
    EXPECT_EQ(m_context->drawInBatch, 0u);
    // The walk stops at the failed draw; the batch's end still unbinds.
    const Lines log = FakeD3dTakeLog();
    // Fatal on failure, since the next line steps back seven lines from the log's end.
    ASSERT_GE(log.size(), 7u);
    EXPECT_EQ(Lines(log.end() - 7, log.end()),
              (Lines{"#dev1.SetStreamSource 0 #vb1 0 24", "#dev1.SetIndices #ib1",
                     "#dev1.DrawIndexedPrimitive TRIANGLELIST 0 0 3 0 1 = DRIVERINTERNALERROR",
                     "#dev1.SetStreamSource 0 null 0 0", "#dev1.SetIndices null", "#dev1.SetPixelShader null",
                     "#dev1.SetVertexShader null"}));
    BatchWriter later;
    later.Shader(1, 0);
    later.Draw(4, 1, 1);
    EXPECT_EQ(Run(later), DDI_RESULT_RESET_PENDING);
    EXPECT_EQ(DrawCalls(), 1u);
}

// When the pass cannot be applied, the walk drops the draws under that shader and carries on with
// the next shader record. The batch as a whole still succeeds.
TEST_F(Dx9DrawTest, ShaderWithoutPassesSkipsItsDraws) {
    AddGeoset(1, FVF_A);
    Script::Get().shaders[4] = {};
    BatchWriter batch;
    batch.Shader(4, 0);
    batch.Draw(1, 1, 1);
    batch.Draw(2, 1, 1);
    batch.Shader(1, 0);
    batch.Draw(3, 1, 1);
    EXPECT_EQ(Run(batch), DDI_RESULT_OK);
    EXPECT_EQ(Script::Get().draws, (Lines{"model 3 pass 0 zfunc 4 bias 0"}));
}

// The records are checked before anything is drawn, so one bad record drops the whole batch,
// including the good draw in front of it. The call still returns OK; the log line is the sign that
// something went wrong.
TEST_F(Dx9DrawTest, MalformedBatchIsDroppedWithALogLine) {
    AddGeoset(1, FVF_A);
    AddGeoset(2, FVF_A, 4);  // its indices claim four vertices of three
    const u32 draw = DDI_CMD_BATCH_DRAW_GEOSET;
    struct Case {
        const char* name;
        std::vector<u32> tail;  // words after a shader record and one good draw
        i32 extraBatchBytes;    // batch bytes beyond the words written
        u32 badGeoset;
    };
    // Each case breaks one rule and keeps the others. The 48-byte record has 8 bytes behind it,
    // and the 18-byte one has 20, so it fits in the batch and fails on its size alone.
    const Case cases[] = {
        {"record past the batch's end", {48, draw}, 0, 0},
        {"batch bytes cut the last draw", {}, -4, 0},
        {"record smaller than its type", {16, draw, 0, 0}, 0, 0},
        {"size not a multiple of 4", {18, DDI_CMD_BATCH_SHADER, 1, 0, 0}, 0, 0},
        {"unknown record type", {16, DDI_CMD_CLEAR, 0, 0}, 0, 0},
        {"shader record ends the batch", {16, DDI_CMD_BATCH_SHADER, 1, 0}, 0, 0},
        {"a draw's indices reach past its vertices", {}, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script::Get().errors.clear();
        BatchWriter batch;
        batch.Shader(1, 0);
        batch.Draw(1, 1, 1);
        if (c.badGeoset)
            batch.Draw(2, c.badGeoset, 1);
        batch.Raw(c.tail);
        // The same total that Finish would compute, rebuilt from the record sizes so the case's
        // offset can be applied. With -4 the batch ends one word before the end of its last draw.
        const i32 written = (i32)(sizeof(DdiCmdBatchShader) + sizeof(DdiCmdBatchDraw) * (c.badGeoset ? 2 : 1) +
                                  sizeof(DdiCmdDrawBatch) + 4 * c.tail.size());
        EXPECT_EQ(Run(batch, written + c.extraBatchBytes), DDI_RESULT_OK);
        EXPECT_EQ(DrawCalls(), 0u);
        // The draw accepted before the bad record must not be left on the list.
        EXPECT_EQ(IDxDrawHead(), -1);
        // Exactly one line for a dropped batch; fatal, because the next check reads the first
        // entry.
        ASSERT_EQ(Script::Get().errors.size(), 1u);
        EXPECT_NE(Script::Get().errors[0].find("Draw batch dropped"), std::string::npos) << Script::Get().errors[0];
    }
    // A draw before any shader record.
    Script::Get().errors.clear();
    BatchWriter noShader;
    noShader.Draw(1, 1, 1);
    EXPECT_EQ(Run(noShader), DDI_RESULT_OK);
    EXPECT_EQ(DrawCalls(), 0u);
    EXPECT_EQ(Script::Get().errors.size(), 1u);
}

// The simple state is standard alpha blending: source alpha against one minus source alpha. The
// call counts pin how much is sent when no pixel shader is bound.
TEST_F(Dx9DrawTest, ResetSimpleSetsBlendingAndStageZeroAndClearsThePixelShader) {
    ShaderStatesResetSimple(m_context);
    EXPECT_EQ(FakeD3dRenderState(SHADER_RS_SRCBLEND), (u32)SHADER_BLEND_SRCALPHA);
    EXPECT_EQ(FakeD3dRenderState(SHADER_RS_DESTBLEND), (u32)SHADER_BLEND_INVSRCALPHA);
    EXPECT_EQ(FakeD3dRenderState(SHADER_RS_ALPHABLENDENABLE), 1u);
    const Lines log = FakeD3dTakeLog();
    EXPECT_EQ(Calls(log, {"SetPixelShader"}).size(), 0u);  // none was set
    EXPECT_EQ(Calls(log, {"SetRenderState"}).size(), 3u);
    EXPECT_EQ(Calls(log, {"SetSamplerState"}).size(), 2u);
    EXPECT_EQ(Calls(log, {"SetTextureStageState"}).size(), 5u);
    // With a pixel shader set, it goes first.
    const u32 code[] = {0xFFFF0101, 0x0000FFFF};
    D3dPixelShader* shader = nullptr;
    ASSERT_EQ(m_device->CreatePixelShader(code, 2, &shader), D3D_OK);
    // Set in the batch state directly, without a device call. The reset goes by this pointer when
    // it decides whether a shader has to be cleared.
    m_context->batch.pixelShader = shader;
    FakeD3dTakeLog();
    ShaderStatesResetSimple(m_context);
    const Lines again = FakeD3dTakeLog();
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(again[0], "#dev1.SetPixelShader null") << ::testing::PrintToString(again);
    EXPECT_EQ(m_context->batch.pixelShader, nullptr);
    // Gives up the reference from CreatePixelShader, after the batch state has let go of the
    // pointer.
    shader->Release();
}

// The inverse and the transpose work in place, so the original is kept in m to multiply with. The
// matrix scales by 2, 4 and 8 and translates by 1, 2 and 3.
TEST(Dx9Matrix, InverseMultiplyAndTranspose) {
    float m[16] = {2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 1, 2, 3, 1};
    float inverse[16];
    std::memcpy(inverse, m, sizeof m);
    IDxMatrixInverse(inverse);
    float product[16];
    IDxMatrixMultiply(product, m, inverse);
    // Elements 0, 5, 10 and 15 form the diagonal, so i % 5 == 0 picks the ones of the identity
    // matrix.
    for (u32 i = 0; i < 16; ++i)
        EXPECT_NEAR(product[i], i % 5 == 0 ? 1.0f : 0.0f, 1e-6f) << i;
    // The second row is twice the first, so the determinant is 0 and there is no inverse. The
    // function then gives a matrix of zeros instead of dividing by zero.
    float singular[16] = {1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0, 0, 0, 0, 1};
    IDxMatrixInverse(singular);
    for (float value : singular)
        EXPECT_EQ(value, 0.0f);
    IDxMatrixTranspose(m);
    // The x translation has moved from element 12 to element 3, and the 0 that was there has taken
    // its place.
    EXPECT_EQ(m[3], 1.0f);
    EXPECT_EQ(m[12], 0.0f);
}

}  // namespace
