// The GL realisation of the Direct3D-9-numbered states (recorded GL calls and
// the fragment render-state block), the state lists at the GL level, the
// programs a shader object links, and the lights.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Tests/Engine/Gr/Gles3/GlApiRecorder.h"
#include "Tests/Engine/Gr/Gles3/GlTestContext.h"

#include "Engine/Gr/Gles3/Private/GlShaderCache.h"
#include "Engine/Gr/Gles3/Private/GlShaderText.h"

using namespace IGles3;
using Lines = std::vector<std::string>;

namespace {

// A device context with the program state, GL calls recorded, reset.
class GlProgramStates : public ::testing::Test {
protected:
    // IGlProgramInit runs before the first use of State(), which dereferences programState. The
    // recorder's table goes in before the reset, so the names in State() for the block buffer and
    // the samplers come from the recorder and the tests can compare them with recorded lines.
    void SetUp() override {
        IGlProgramInit(Ctx());
        State().gl = m_gl.Api();
        ShaderStatesReset(Ctx());
        // What the reset's translations left in the block goes with the next
        // upload: send it, so that each test sees only its own.
        ASSERT_TRUE(m_context->shaders.blockDirty);
        // The upload goes straight to the sink, so the dirty flag has to be cleared by hand. Left
        // set, it could put an upload into the first test step that expects no GL call. Take()
        // then drops the lines recorded so far.
        m_context->shaders.sink->BlockUpload(Ctx());
        m_context->shaders.blockDirty = false;
        m_gl.Take();
    }
    // Shader objects go first, because deleting one clears the current program in programState,
    // and IGlProgramFree ends the life of that state.
    void TearDown() override {
        ShaderDestroyAll(Ctx());
        IGlProgramFree(Ctx());
    }
    IGlDeviceContext* Ctx() { return m_context.get(); }
    IGlProgramState& State() { return *m_context->programState; }
    GlFragmentRenderState& Block() { return State().block; }
    static std::vector<float> Vec(const float* v) { return {v[0], v[1], v[2], v[3]}; }
    // The block's upload as the recorder shows it.
    static std::string Upload() {
        // 208 bytes are thirteen vec4s of 16 bytes: one for the texture factor, one for the fog
        // colour, two for the biases of eight samplers, eight for the bump matrices and one for
        // the discard settings. A new member in the block changes this number.
        return GlApiLine("BufferData 0x%x %d 0x%x", GL_UNIFORM_BUFFER, 208, GL_DYNAMIC_DRAW);
    }

    // Declared before the context, so it is destroyed after it; the program state uses the
    // recorder's calls until TearDown.
    GlApiRecorder m_gl;
    std::unique_ptr<IGlDeviceContext> m_context{new IGlDeviceContext{}};
};

// Calls the translation directly, one state at a time, with no list and no comparison against a
// stored value in between.
TEST_F(GlProgramStates, RenderStatesBecomeGlCalls) {
    const std::string cullFront = GlApiLine("CullFace 0x%x", GL_FRONT);
    const std::string enableCull = GlApiLine("Enable 0x%x", GL_CULL_FACE);
    // Rows with a bare number mostly pin the fallback for a value that has no translation of its
    // own: blend factor 0 or 12 gives GL_ONE, cull mode 7 culls front faces, stencil operation 9
    // keeps, comparison 0 passes. For the blend switch, 3 shows that a nonzero value other than 1
    // also enables.
    struct Case {
        u32 state;
        u32 value;
        Lines calls;
    } cases[] = {
        // The other blend factor is the default's: ONE for the source, ZERO for the destination.
        {SHADER_RS_SRCBLEND, SHADER_BLEND_SRCALPHA, {GlApiLine("BlendFunc 0x%x 0x%x", GL_SRC_ALPHA, GL_ZERO)}},
        {SHADER_RS_SRCBLEND, SHADER_BLEND_SRCALPHASAT,
         {GlApiLine("BlendFunc 0x%x 0x%x", GL_SRC_ALPHA_SATURATE, GL_ZERO)}},
        {SHADER_RS_DESTBLEND, SHADER_BLEND_INVSRCALPHA,
         {GlApiLine("BlendFunc 0x%x 0x%x", GL_ONE, GL_ONE_MINUS_SRC_ALPHA)}},
        {SHADER_RS_DESTBLEND, 12, {GlApiLine("BlendFunc 0x%x 0x%x", GL_ONE, GL_ONE)}},
        {SHADER_RS_DESTBLEND, 0, {GlApiLine("BlendFunc 0x%x 0x%x", GL_ONE, GL_ONE)}},
        {SHADER_RS_CULLMODE, SHADER_CULL_NONE, {GlApiLine("Disable 0x%x", GL_CULL_FACE)}},
        // Under the clockwise front face, culling counter-clockwise faces culls the back ones.
        {SHADER_RS_CULLMODE, SHADER_CULL_CW, {enableCull, cullFront}},
        {SHADER_RS_CULLMODE, SHADER_CULL_CCW, {enableCull, GlApiLine("CullFace 0x%x", GL_BACK)}},
        {SHADER_RS_CULLMODE, 7, {enableCull, cullFront}},
        {SHADER_RS_ALPHABLENDENABLE, 0, {GlApiLine("Disable 0x%x", GL_BLEND)}},
        {SHADER_RS_ALPHABLENDENABLE, 3, {GlApiLine("Enable 0x%x", GL_BLEND)}},
        {SHADER_RS_STENCILPASS, SHADER_STENCILOP_KEEP,
         {GlApiLine("StencilOp 0x%x 0x%x 0x%x", GL_KEEP, GL_KEEP, GL_KEEP)}},
        {SHADER_RS_STENCILPASS, SHADER_STENCILOP_INCRSAT,
         {GlApiLine("StencilOp 0x%x 0x%x 0x%x", GL_KEEP, GL_KEEP, GL_INCR)}},
        {SHADER_RS_STENCILPASS, SHADER_STENCILOP_INCR,
         {GlApiLine("StencilOp 0x%x 0x%x 0x%x", GL_KEEP, GL_KEEP, GL_INCR_WRAP)}},
        {SHADER_RS_STENCILPASS, SHADER_STENCILOP_DECR,
         {GlApiLine("StencilOp 0x%x 0x%x 0x%x", GL_KEEP, GL_KEEP, GL_DECR_WRAP)}},
        {SHADER_RS_STENCILPASS, 9, {GlApiLine("StencilOp 0x%x 0x%x 0x%x", GL_KEEP, GL_KEEP, GL_KEEP)}},
        {SHADER_RS_STENCILFUNC, SHADER_CMP_NEVER, {GlApiLine("StencilFunc 0x%x 0 0xffffffff", GL_NEVER)}},
        {SHADER_RS_STENCILFUNC, SHADER_CMP_LESSEQUAL, {GlApiLine("StencilFunc 0x%x 0 0xffffffff", GL_LEQUAL)}},
        {SHADER_RS_STENCILFUNC, SHADER_CMP_GREATEREQUAL, {GlApiLine("StencilFunc 0x%x 0 0xffffffff", GL_GEQUAL)}},
        {SHADER_RS_STENCILFUNC, 0, {GlApiLine("StencilFunc 0x%x 0 0xffffffff", GL_ALWAYS)}},
        // Wireframe is logged and drawn solid.
        {SHADER_RS_FILLMODE, SHADER_FILL_WIREFRAME, {}},
        {SHADER_RS_FILLMODE, SHADER_FILL_SOLID, {}},
    };
    for (const Case& c : cases) {
        bool dirty = false;
        // The translation does not store the value it is handed. The first two rows set the source
        // factor, yet the INVSRCALPHA row still expects GL_ONE as source, because the other factor
        // is read from the stored states, which hold the defaults. The rows therefore do not
        // depend on their order.
        RenderStateTranslate(Ctx(), c.state, c.value, &dirty);
        EXPECT_EQ(m_gl.Take(), c.calls) << "state " << c.state << " = " << c.value;
        // The flag reports a change to the uniform block. These states end in GL calls or in
        // nothing, so setting it would cost a needless upload.
        EXPECT_FALSE(dirty) << "state " << c.state;
    }
}

// The block holds on, the reference and the sides of the reference that
// pass (1 below, 2 equal, 4 above) for each comparison.
TEST_F(GlProgramStates, AlphaTestLivesInTheBlockAndUploadsOnlyOnChange) {
    const float ref80 = 128.0f / 255.0f;
    // The order of the rows matters: upload says whether the block differs from what the row above
    // left. The row with 0x180 gives 0x180 & 0xFF = 0x80, the same block as before, so nothing is
    // sent. The sides are sums, such as 2 + 4 = 6 for greater-or-equal and 1 + 4 = 5 for
    // not-equal.
    struct Case {
        u32 enable, ref, func;
        float on, reference, sides;
        bool upload;
    } cases[] = {
        {1, 0x80, SHADER_CMP_ALWAYS, 0.0f, -1.0f, 0.0f, false},  // always passes: off, as after the reset
        {1, 0x80, SHADER_CMP_GREATEREQUAL, 1.0f, ref80, 6.0f, true},
        {1, 0x180, SHADER_CMP_GREATEREQUAL, 1.0f, ref80, 6.0f, false},  // only the low byte counts
        {1, 0x80, SHADER_CMP_GREATER, 1.0f, ref80, 4.0f, true},
        {1, 0x80, SHADER_CMP_LESSEQUAL, 1.0f, ref80, 3.0f, true},
        {1, 0x80, SHADER_CMP_LESS, 1.0f, ref80, 1.0f, true},
        {1, 0x80, SHADER_CMP_EQUAL, 1.0f, ref80, 2.0f, true},
        {1, 0x80, SHADER_CMP_NOTEQUAL, 1.0f, ref80, 5.0f, true},
        {1, 0x80, SHADER_CMP_NEVER, 1.0f, ref80, 0.0f, true},
        {0, 0x80, SHADER_CMP_GREATER, 0.0f, -1.0f, 0.0f, true},
        {0, 0x40, SHADER_CMP_GREATER, 0.0f, -1.0f, 0.0f, false},  // the reference of a test that is off
        {1, 0x40, SHADER_CMP_LESS, 1.0f, 64.0f / 255.0f, 1.0f, true},
        {1, 0x40, 0, 0.0f, -1.0f, 0.0f, true},  // no such comparison: logged, not tested
        {1, 0x40, 9, 0.0f, -1.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        // Each of the three sets can upload by itself, so one row may record two lines. Going from
        // NEVER to the first row with the test off, the comparison changes the sides from 0 to 4
        // while the test is still on, and the enable then switches it off.
        ShaderSetRenderState(Ctx(), SHADER_RS_ALPHAFUNC, c.func);
        ShaderSetRenderState(Ctx(), SHADER_RS_ALPHAREF, c.ref);
        ShaderSetRenderState(Ctx(), SHADER_RS_ALPHATESTENABLE, c.enable);
        const Lines calls = m_gl.Take();
        SCOPED_TRACE(testing::Message() << c.enable << " " << c.ref << " " << c.func);
        // A test that is off has one fixed form, 0, -1 and 0, whatever its reference and
        // comparison are. That is why changing the reference from 0x80 to 0x40 while it is off
        // leaves the block equal and uploads nothing.
        EXPECT_EQ(Block().discardSettings[0], c.on);
        EXPECT_EQ(Block().discardSettings[1], c.reference);
        EXPECT_EQ(Block().discardSettings[3], c.sides);
        // An upload per changing set at most, none without a change.
        EXPECT_EQ(!calls.empty(), c.upload);
        for (const std::string& line : calls)
            EXPECT_EQ(line, Upload());
    }
}

TEST_F(GlProgramStates, FogColourAndTextureFactorInTheBlock) {
    // Minus one marks fog as off. A real colour cannot be mistaken for it, since bytes divided by
    // 255 lie between 0 and 1.
    const std::vector<float> off = {-1.0f, -1.0f, -1.0f, -1.0f};
    EXPECT_EQ(Vec(Block().fogColor), off);
    EXPECT_EQ(Vec(Block().textureFactor), (std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f}));

    // A colour set while fog is off stays out of the block until fog comes on.
    ShaderSetRenderState(Ctx(), SHADER_RS_FOGCOLOR, 0x80336699);
    // The colour is kept among the render states all the same: switching fog on below brings it
    // into the block without a second set.
    EXPECT_EQ(Vec(Block().fogColor), off);
    EXPECT_EQ(m_gl.Take(), Lines{});
    ShaderSetRenderState(Ctx(), SHADER_RS_FOGENABLE, 1);
    // The state packs alpha in the top byte, then red, green and blue, while the block wants red
    // first and alpha last. 0x80336699 becomes 0.2, 0.4, 0.6 and about 0.502.
    const std::vector<float> fog = {0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 0x80 / 255.0f};
    EXPECT_EQ(Vec(Block().fogColor), fog);
    EXPECT_EQ(m_gl.Take(), Lines{Upload()});
    ShaderSetRenderState(Ctx(), SHADER_RS_FOGENABLE, 0);
    EXPECT_EQ(Vec(Block().fogColor), off);
    EXPECT_EQ(m_gl.Take(), Lines{Upload()});

    ShaderSetRenderState(Ctx(), SHADER_RS_TEXTUREFACTOR, 0x80402010);
    EXPECT_EQ(Vec(Block().textureFactor),
              (std::vector<float>{0x40 / 255.0f, 0x20 / 255.0f, 0x10 / 255.0f, 0x80 / 255.0f}));
    // Zero is an ordinary value here, transparent black, and not a switch as it is for fog, so it
    // reaches the block as four zeros.
    ShaderSetRenderState(Ctx(), SHADER_RS_TEXTUREFACTOR, 0);
    EXPECT_EQ(Vec(Block().textureFactor), (std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f}));
    // Nothing was taken between the two sets, so both uploads show here: a direct set uploads at
    // once and does not wait for a draw.
    EXPECT_EQ(m_gl.Take(), (Lines{Upload(), Upload()}));
}

TEST_F(GlProgramStates, SamplerStatesBecomeSamplerSettings) {
    // The names come from the reset in SetUp. Zero would mean that no sampler object was made, and
    // the expected lines below would be built on it.
    const GLuint sampler2 = State().samplers[2];
    ASSERT_NE(sampler2, 0u);
    auto param = [sampler2](GLenum name, GLenum value) {
        return GlApiLine("SamplerParameteri %u 0x%x 0x%x", sampler2, name, value);
    };
    // The minification rows combine two states into one GL enum: min 2 with mip 1 is linear within
    // a level and nearest between levels. Without a minification filter (0) or with an unknown one
    // (9) the result is plain GL_NEAREST, even though a mip filter is set.
    struct Case {
        u32 state;
        u32 min, mip, value;  // value goes into the row at state, after min and mip
        std::string call;
    } cases[] = {
        {SHADER_SS_ADDRESSU, 0, 0, SHADER_TADDRESS_WRAP, param(GL_TEXTURE_WRAP_S, GL_REPEAT)},
        {SHADER_SS_ADDRESSV, 0, 0, SHADER_TADDRESS_MIRROR, param(GL_TEXTURE_WRAP_T, GL_MIRRORED_REPEAT)},
        {SHADER_SS_ADDRESSW, 0, 0, SHADER_TADDRESS_CLAMP, param(GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE)},
        // Border and mirror-once from material data: logged, clamped.
        {SHADER_SS_ADDRESSU, 0, 0, 4, param(GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE)},
        {SHADER_SS_ADDRESSV, 0, 0, 5, param(GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE)},
        {SHADER_SS_MAGFILTER, 0, 0, SHADER_TEXF_POINT, param(GL_TEXTURE_MAG_FILTER, GL_NEAREST)},
        {SHADER_SS_MAGFILTER, 0, 0, SHADER_TEXF_LINEAR, param(GL_TEXTURE_MAG_FILTER, GL_LINEAR)},
        {SHADER_SS_MAGFILTER, 0, 0, SHADER_TEXF_ANISOTROPIC, param(GL_TEXTURE_MAG_FILTER, GL_LINEAR)},
        {SHADER_SS_MAGFILTER, 0, 0, 4, param(GL_TEXTURE_MAG_FILTER, GL_NEAREST)},
        // Minification from both states, whichever of the two changed.
        {SHADER_SS_MINFILTER, 2, 0, 2, param(GL_TEXTURE_MIN_FILTER, GL_LINEAR)},
        {SHADER_SS_MIPFILTER, 2, 1, 1, param(GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST)},
        {SHADER_SS_MIPFILTER, 3, 2, 2, param(GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR)},
        {SHADER_SS_MINFILTER, 1, 0, 1, param(GL_TEXTURE_MIN_FILTER, GL_NEAREST)},
        {SHADER_SS_MINFILTER, 1, 1, 1, param(GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST)},
        {SHADER_SS_MINFILTER, 1, 2, 1, param(GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_LINEAR)},
        {SHADER_SS_MINFILTER, 0, 2, 0, param(GL_TEXTURE_MIN_FILTER, GL_NEAREST)},
        {SHADER_SS_MINFILTER, 9, 1, 9, param(GL_TEXTURE_MIN_FILTER, GL_NEAREST)},
    };
    for (const Case& c : cases) {
        // The translation gets the sampler's whole row of states and picks what it needs, so both
        // filters must be in place before the call. The value is written last; in the filter rows
        // it repeats min or mip, so it does not disturb the pair.
        u32 row[SHADER_SAMPLER_STATE_COUNT] = {};
        row[SHADER_SS_MINFILTER] = c.min;
        row[SHADER_SS_MIPFILTER] = c.mip;
        row[c.state] = c.value;
        bool dirty = false;
        SamplerStateTranslate(Ctx(), 2, c.state, row, &dirty);
        EXPECT_EQ(m_gl.Take(), Lines{c.call}) << "state " << c.state << " = " << c.value;
        EXPECT_FALSE(dirty);
    }
}

// The value sent is the smaller of the request and the device's maximum, but at least 1: 16 on a
// device with 8 gives 8, and 0 gives 1, since GL rejects an anisotropy below 1. A device maximum
// of 1 leaves nothing to choose, and no call is made.
TEST_F(GlProgramStates, AnisotropyIsCappedByTheDevice) {
    const GLuint sampler0 = State().samplers[0];
    struct Case {
        float deviceMax;
        u32 value;
        Lines calls;
    } cases[] = {
        {8.0f, 16, {GlApiLine("SamplerParameterf %u 0x%x 8", sampler0, GL_TEXTURE_MAX_ANISOTROPY_EXT)}},
        {8.0f, 4, {GlApiLine("SamplerParameterf %u 0x%x 4", sampler0, GL_TEXTURE_MAX_ANISOTROPY_EXT)}},
        {8.0f, 0, {GlApiLine("SamplerParameterf %u 0x%x 1", sampler0, GL_TEXTURE_MAX_ANISOTROPY_EXT)}},
        {1.0f, 16, {}},
    };
    for (const Case& c : cases) {
        m_context->maxAnisotropy = c.deviceMax;
        u32 row[SHADER_SAMPLER_STATE_COUNT] = {};
        row[SHADER_SS_MAXANISOTROPY] = c.value;
        bool dirty = false;
        SamplerStateTranslate(Ctx(), 0, SHADER_SS_MAXANISOTROPY, row, &dirty);
        EXPECT_EQ(m_gl.Take(), c.calls) << c.deviceMax << " " << c.value;
    }
}

TEST_F(GlProgramStates, LodBiasGoesToItsSamplersEntry) {
    u32 row[SHADER_SAMPLER_STATE_COUNT] = {};
    const float bias = -0.5f;
    // The row holds the float's bits in a u32. A plain assignment would convert the number instead
    // and lose the fraction and the sign.
    std::memcpy(&row[SHADER_SS_MIPMAPLODBIAS], &bias, sizeof(bias));
    bool dirty = false;
    SamplerStateTranslate(Ctx(), 5, SHADER_SS_MIPMAPLODBIAS, row, &dirty);
    // GL ES 3.0 has no LOD bias among its sampler parameters, so the bias travels in the block.
    // The translation only raises the flag here; the upload is left to the caller, and no GL call
    // is recorded.
    EXPECT_TRUE(dirty);
    // Four samplers share one vec4: sampler 5 lands in vector 5 / 4 = 1, component 5 % 4 = 1. The
    // neighbour at component 0 belongs to sampler 4 and must stay 0.
    EXPECT_EQ(Block().samplerBiases[1][1], -0.5f);
    EXPECT_EQ(Block().samplerBiases[1][0], 0.0f);
    // The flag is only raised, not cleared, by the translation, so it is reset here to show that
    // the same bias a second time is no change.
    dirty = false;
    SamplerStateTranslate(Ctx(), 5, SHADER_SS_MIPMAPLODBIAS, row, &dirty);
    EXPECT_FALSE(dirty);
    EXPECT_EQ(m_gl.Take(), Lines{});
}

// What GL sees of the list appliers: nothing for a list it already holds,
// the defaults of what a list leaves out, never the direct states.
TEST_F(GlProgramStates, ListsReachGlOnlyWithChanges) {
    // Fog has to be on first: with fog off, the list's fog colour would stay out of the block and
    // the expected upload would be missing. FOGENABLE is set directly and no list here names it,
    // yet it survives them.
    ShaderSetRenderState(Ctx(), SHADER_RS_FOGENABLE, 1);
    m_gl.Take();
    const u32 mask0 = 1u << SHADER_RS_SRCBLEND | 1u << SHADER_RS_DESTBLEND | 1u << SHADER_RS_ALPHABLENDENABLE;
    // Two mask words come first, one bit per state number, then one value per set bit in ascending
    // order: source blend 5, destination blend 6, blending on, fog colour. That makes the six
    // words passed as the count. States from 32 up use the second mask, hence the subtraction.
    const u32 list[] = {mask0, 1u << (SHADER_RS_FOGCOLOR - 32), 5, 6, 1, 0xFF102030};
    ApplyRenderStates(Ctx(), 6, list);
    // Both factors share one GL call, so applying them in turn sends an intermediate pair: the new
    // source with the old GL_ZERO, then both new ones.
    EXPECT_EQ(m_gl.Take(), (Lines{GlApiLine("BlendFunc 0x%x 0x%x", GL_SRC_ALPHA, GL_ZERO),
                                  GlApiLine("BlendFunc 0x%x 0x%x", GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA),
                                  GlApiLine("Enable 0x%x", GL_BLEND), Upload()}));
    ApplyRenderStates(Ctx(), 6, list);
    EXPECT_EQ(m_gl.Take(), Lines{});

    const u32 empty[] = {0, 0};
    ApplyRenderStates(Ctx(), 2, empty);
    // The three states the last list set and this one leaves out go back to their defaults in the
    // same ascending order, again with an intermediate blend pair. No upload appears, because the
    // block is untouched.
    EXPECT_EQ(m_gl.Take(), (Lines{GlApiLine("BlendFunc 0x%x 0x%x", GL_ONE, GL_ONE_MINUS_SRC_ALPHA),
                                  GlApiLine("BlendFunc 0x%x 0x%x", GL_ONE, GL_ZERO),
                                  GlApiLine("Disable 0x%x", GL_BLEND)}));
    EXPECT_EQ(Block().fogColor[0], 0x10 / 255.0f);  // the fog colour is not reverted
    ApplyRenderStates(Ctx(), 2, empty);
    EXPECT_EQ(m_gl.Take(), Lines{});

    const GLuint sampler1 = State().samplers[1];
    // A sampler list has a single mask word. 0xE0 sets bits 5, 6 and 7, the magnification,
    // minification and mip filters. The last two both send GL_TEXTURE_MIN_FILTER, which makes
    // three calls in all.
    const u32 filters[] = {0xE0, SHADER_TEXF_LINEAR, SHADER_TEXF_LINEAR, SHADER_TEXF_LINEAR};
    ApplySamplerStates(Ctx(), 1, 4, filters);
    EXPECT_EQ(m_gl.Take().size(), 3u);
    ApplySamplerStates(Ctx(), 1, 4, filters);
    EXPECT_EQ(m_gl.Take(), Lines{});
    // Leaving out both minification states reverts them one after the other.
    const u32 magOnly[] = {0x20, SHADER_TEXF_LINEAR};
    // Mask 0x20 keeps only the magnification filter, which already holds this value and sends
    // nothing. Minification falls back to point while the mip filter is still linear, giving
    // GL_NEAREST_MIPMAP_LINEAR; then the mip filter goes to none, giving GL_NEAREST.
    ApplySamplerStates(Ctx(), 1, 2, magOnly);
    EXPECT_EQ(m_gl.Take(),
              (Lines{GlApiLine("SamplerParameteri %u 0x%x 0x%x", sampler1, GL_TEXTURE_MIN_FILTER,
                               GL_NEAREST_MIPMAP_LINEAR),
                     GlApiLine("SamplerParameteri %u 0x%x 0x%x", sampler1, GL_TEXTURE_MIN_FILTER, GL_NEAREST)}));
}

// Surface rebuilds reset on the same GL context: the last reset's buffer and
// samplers go before new ones are made.
TEST_F(GlProgramStates, ResetReplacesTheBlockBufferAndSamplers) {
    // The old names are read before the second reset, which overwrites them in the state.
    const GLuint buffer = State().blockBuffer;
    const GLuint sampler0 = State().samplers[0];
    const GLuint depth = State().depthSampler;
    ShaderStatesReset(Ctx());
    const Lines calls = m_gl.Take();
    auto has = [&calls](const std::string& line) {
        return std::find(calls.begin(), calls.end(), line) != calls.end();
    };
    // The front face is set first. Clockwise winding is what the cull mode translation builds on:
    // without it, GL_FRONT and GL_BACK would mean the opposite sides. The other calls are looked
    // up without regard to their order.
    EXPECT_EQ(calls.front(), GlApiLine("FrontFace 0x%x", GL_CW));
    EXPECT_TRUE(has(GlApiLine("DeleteBuffers 1 %u", buffer)));
    EXPECT_TRUE(has(GlApiLine("DeleteSamplers 8 %u", sampler0)));
    EXPECT_TRUE(has(GlApiLine("DeleteSamplers 1 %u", depth)));
    EXPECT_TRUE(has(GlApiLine("BindBufferBase 0x%x 0 %u", GL_UNIFORM_BUFFER, State().blockBuffer)));
    // Units 0 to 7 belong to the eight texture samplers, so the depth sampler takes unit 8. The
    // linked programs must point s_fragmentDepth at the same number. Its compare mode makes a
    // lookup return the result of a comparison and not the depth itself.
    EXPECT_TRUE(has(GlApiLine("BindSampler 8 %u", State().depthSampler)));
    EXPECT_TRUE(has(GlApiLine("SamplerParameteri %u 0x%x 0x%x", State().depthSampler, GL_TEXTURE_COMPARE_MODE,
                              GL_COMPARE_REF_TO_TEXTURE)));
    // This relies on the recorder handing out new names; GL itself may reuse a deleted one.
    EXPECT_NE(State().blockBuffer, buffer);
}

// ---------------------------------------------------------------------------
// The block as GL lays it out

TEST(GlProgram, BlockLayoutMatchesGl) {
    // This needs a real GL context, because the offsets compared below come from the driver's
    // linker and not from recorded calls.
    GlTestContext gl(4, 4);
    ASSERT_TRUE(gl.Ok());
    std::string text = "#version 300 es\nprecision highp float;\n";
    text += IGlGlslFragmentHeader();
    text +=
        "out vec4 o;\nvoid main () {\n"
        "    o = gr_fragmentRenderState.textureFactor + gr_fragmentRenderState.fogColor +\n"
        "        gr_fragmentRenderState.samplerBiases[1] + gr_fragmentRenderState.bumpEnvMat[7] +\n"
        "        gr_fragmentRenderState.discardSettings;\n}\n";
    const char* vertex = "#version 300 es\nvoid main () { gl_Position = vec4(0.0); }\n";
    GLuint vs = IGlShaderCompile(GL_VERTEX_SHADER, (u32)std::strlen(vertex), vertex);
    GLuint fs = IGlShaderCompile(GL_FRAGMENT_SHADER, (u32)text.size(), text.c_str());
    GLuint program = IGlProgramLink(vs, fs);
    ASSERT_NE(program, 0u);
    // GL names a member of a uniform block after the block, not after the instance the shader text
    // uses, and an array by its first element. With the instance name gr_fragmentRenderState the
    // lookup would find nothing.
    struct Member {
        const char* name;
        size_t offset;
    } members[] = {
        {"GlFragmentRenderState.textureFactor", offsetof(GlFragmentRenderState, textureFactor)},
        {"GlFragmentRenderState.fogColor", offsetof(GlFragmentRenderState, fogColor)},
        {"GlFragmentRenderState.samplerBiases[0]", offsetof(GlFragmentRenderState, samplerBiases)},
        {"GlFragmentRenderState.bumpEnvMat[0]", offsetof(GlFragmentRenderState, bumpEnvMat)},
        {"GlFragmentRenderState.discardSettings", offsetof(GlFragmentRenderState, discardSettings)},
    };
    for (const Member& m : members) {
        GLuint index = GL_INVALID_INDEX;
        glGetUniformIndices(program, 1, &m.name, &index);
        // Checked before the offset query, since an invalid index makes that query fail and leaves
        // the offset at -1.
        ASSERT_NE(index, GL_INVALID_INDEX) << m.name;
        GLint offset = -1;
        glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_OFFSET, &offset);
        EXPECT_EQ((size_t)offset, m.offset) << m.name;
    }
    glDeleteProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
}

// ---------------------------------------------------------------------------
// Programs

// A shader object whose passes use n samplers.
class GlTestProgramShader final : public GlShader {
public:
    GlTestProgramShader(IGlDeviceContext* context, u32 samplers) : GlShader(context, 0), m_samplers(samplers) {}
    u32 ApplyPass(u32, GlPassValues*) override { return 1; }
    u32 GetPassCount() override { return 1; }
    // The sampler count is the one property the tests vary: it decides how many of the s_tex
    // uniforms get a unit of their own.
    void GetPassTextureInfo(u32, i32* pixelShaderId, u32* samplerCount) override {
        *pixelShaderId = -1;
        *samplerCount = m_samplers;
    }
    void GetVertexShaderKey(u32, i32* vertexShaderId, u32* vertexFlags, u32* texGenCount,
                            const i32** texGen) override {
        *vertexShaderId = -1;
        *vertexFlags = 0;
        *texGenCount = 0;
        *texGen = nullptr;
    }
    bool IsValid() override { return true; }

private:
    u32 m_samplers;
};

// Links real programs, so unlike the fixture above it keeps GL's own entry points and checks by
// asking GL what it holds.
class GlProgramLinks : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_gl.Ok());
        m_context->shaders.shaderArray.SetCount(1);
        IGlProgramInit(Ctx());
        ShaderStatesReset(Ctx());
        m_vertex = Compile(GL_VERTEX_SHADER,
                           "#version 300 es\nin vec4 a;\nout vec2 v;\n"
                           "void main () { gl_Position = a; v = a.xy; }\n");
        std::string fragment = "#version 300 es\nprecision highp float;\n";
        fragment += IGlGlslFragmentHeader();
        // The text samples all four textures and the depth sampler on purpose. A linker may drop
        // an unused uniform, and its location would then be -1. The header supplies
        // s_fragmentDepth and the block; the third coordinate, 0.5, is the depth to compare with.
        fragment +=
            "uniform sampler2D s_tex0;\nuniform sampler2D s_tex1;\nuniform sampler2D s_tex2;\n"
            "uniform sampler2D s_tex3;\nin vec2 v;\nout vec4 o;\n"
            "void main () {\n"
            "    o = texture(s_tex0, v) + texture(s_tex1, v) + texture(s_tex2, v) + texture(s_tex3, v) +\n"
            "        gr_fragmentRenderState.textureFactor * texture(s_fragmentDepth, vec3(v, 0.5));\n}\n";
        m_fragment = Compile(GL_FRAGMENT_SHADER, fragment);
        ASSERT_NE(m_vertex, 0u);
        ASSERT_NE(m_fragment, 0u);
    }
    void TearDown() override {
        ShaderDestroyAll(Ctx());
        IGlProgramFree(Ctx());
        // The shader objects are the fixture's own and are not deleted with the programs linked
        // from them. GL ignores the name 0, so a failed compile needs no check here.
        glDeleteShader(m_vertex);
        glDeleteShader(m_fragment);
    }
    IGlDeviceContext* Ctx() { return m_context.get(); }
    static GLuint Compile(GLenum type, const std::string& text) {
        return IGlShaderCompile(type, (u32)text.size(), text.c_str());
    }
    // Returns -1 when the uniform is missing, because the query then fails and leaves the value
    // alone. No expected unit is -1, so a missing uniform cannot pass for a right one.
    static GLint Uniform(GLuint program, const char* name) {
        GLint value = -1;
        glGetUniformiv(program, glGetUniformLocation(program, name), &value);
        return value;
    }
    // ShaderGetProgram takes only the shader object; the pair it looks up or links is the one
    // selected here.
    void Select(GLuint fragment, GLuint vertex) {
        m_context->programState->fragmentShader = fragment;
        m_context->programState->vertexShader = vertex;
    }

    // Declared before the device context, so the GL context exists first and is destroyed last.
    GlTestContext m_gl{4, 4};
    std::unique_ptr<IGlDeviceContext> m_context{new IGlDeviceContext{}};
    GLuint m_vertex = 0;
    GLuint m_fragment = 0;
};

TEST_F(GlProgramLinks, ProgramPerPairWithItsSamplersAndBlock) {
    auto* shader = new GlTestProgramShader(Ctx(), 3);
    Select(m_fragment, m_vertex);
    GlProgram* program = ShaderGetProgram(shader);
    ASSERT_NE(program, nullptr);
    ASSERT_NE(program->program, 0u);
    EXPECT_EQ(program->fragmentShader, m_fragment);
    EXPECT_EQ(program->vertexShader, m_vertex);
    // One call does three things: it links the pair, makes the program current in GL and notes the
    // record in the program state. The state and GL must agree on the current program.
    EXPECT_EQ(m_context->programState->program, program);
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ((GLuint)current, program->program);

    // Three samplers: units 0..2; the fourth stays at GL's 0 whatever its
    // use; the depth sampler on its unit; the block on binding 0.
    EXPECT_EQ(Uniform(program->program, "s_tex0"), 0);
    EXPECT_EQ(Uniform(program->program, "s_tex1"), 1);
    EXPECT_EQ(Uniform(program->program, "s_tex2"), 2);
    EXPECT_EQ(Uniform(program->program, "s_tex3"), 0);
    EXPECT_EQ(Uniform(program->program, "s_fragmentDepth"), 8);
    const GLuint block = glGetUniformBlockIndex(program->program, "GlFragmentRenderState");
    GLint binding = -1;
    glGetActiveUniformBlockiv(program->program, block, GL_UNIFORM_BLOCK_BINDING, &binding);
    EXPECT_EQ(binding, 0);
    // The record's uniform values start at zero, as GL's own uniforms do after a link, so the two
    // agree before anything is set.
    for (u32 i = 0; i < GL_PROGRAM_UNIFORMS; ++i)
        ASSERT_EQ(program->uniformsA[i][0] + program->uniformsB[i][3], 0.0f);

    // The same pair finds the record; another pair links its own.
    EXPECT_EQ(ShaderGetProgram(shader), program);
    // The GL name is copied because deleting the shader object also ends the life of its program
    // records.
    const GLuint linked = program->program;
    delete shader;
    GLint deleted = GL_FALSE;
    glGetProgramiv(linked, GL_DELETE_STATUS, &deleted);  // GL keeps it while it is in use
    EXPECT_EQ(deleted, GL_TRUE);
    // The state must let go of the record, or it would point at freed memory.
    EXPECT_EQ(m_context->programState->program, nullptr);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST_F(GlProgramLinks, FailedLinkKeepsTheDefaultProgramUnderThePair) {
    auto* shader = new GlTestProgramShader(Ctx(), 1);
    // A fragment shader reading what the vertex shader does not write.
    const GLuint unmatched = Compile(GL_FRAGMENT_SHADER,
                                     "#version 300 es\nprecision highp float;\nin vec3 w;\nout vec4 o;\n"
                                     "void main () { o = vec4(w, 1.0); }\n");
    // The shader is valid by itself; only linking brings out that the vertex shader has no output
    // w. A zero here would test a failed compile instead.
    ASSERT_NE(unmatched, 0u);
    Select(unmatched, m_vertex);
    GlProgram* program = ShaderGetProgram(shader);
    const GLuint defaultProgram = ShaderCacheGetDefaultProgram(m_context->shaders.shaderCache);
    ASSERT_NE(defaultProgram, 0u);
    EXPECT_EQ(program->program, defaultProgram);
    // The failure is remembered: the second lookup finds the same record for this pair. The good
    // pair below still gets a record and a program of its own.
    EXPECT_EQ(ShaderGetProgram(shader), program);

    Select(m_fragment, m_vertex);
    GlProgram* good = ShaderGetProgram(shader);
    EXPECT_NE(good, program);
    EXPECT_NE(good->program, defaultProgram);
    // The default program is the cache's: it outlives the shader object.
    delete shader;
    // The good pair was selected last, so the default program is not current. Had it been deleted
    // with the shader object, it would be gone at once and GL would no longer know the name.
    EXPECT_TRUE(glIsProgram(defaultProgram));
    glDeleteShader(unmatched);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// ---------------------------------------------------------------------------
// Lights

u32 Bits(float value) {
    // Copies the bit pattern, as light commands carry floats in u32 words: 1.0f becomes
    // 0x3F800000.
    u32 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

TEST(GlProgram, SetLightStoresTheRecordAsTheDrawReadsIt) {
    std::unique_ptr<IGlDeviceContext> context{new IGlDeviceContext{}};
    DdiCmdSetLight cmd{};
    cmd.hdr.bytes = sizeof(cmd);
    cmd.hdr.type = DDI_CMD_SET_LIGHT;
    cmd.slot = 31;
    // Words 3..14: type, diffuse r g b, ambient r g b, position x y z, unused, range.
    const float words[12] = {0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 7.0f, 8.0f, 9.0f, 0, 64.0f};
    for (u32 i = 0; i < 12; ++i)
        cmd.light[i] = Bits(words[i]);
    // The type is an integer, not a float's bits, so it replaces the word the loop wrote.
    // Bits(2.0f) would have been 0x40000000.
    cmd.light[0] = 2;
    EXPECT_EQ(IGlSetLight(context.get(), &cmd.hdr), (u32)DDI_RESULT_OK);
    const IGlLight& light = context->lights[31];
    EXPECT_EQ(light.type, 2u);
    EXPECT_EQ(std::vector<float>(light.vector, light.vector + 3), (std::vector<float>{7.0f, 8.0f, 9.0f}));
    // Light words 1 to 3 become the colour and 4 to 6 the ambient colour. The command has no
    // alpha, and the fourth component is stored as 0.
    EXPECT_EQ(std::vector<float>(light.color, light.color + 4), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.0f}));
    EXPECT_EQ(std::vector<float>(light.ambient, light.ambient + 4), (std::vector<float>{0.4f, 0.5f, 0.6f, 0.0f}));
    // The factor is 32 divided by the range: 32 / 64 = 0.5.
    EXPECT_EQ(light.rangeFactor, 0.5f);
    EXPECT_EQ(light.range, 64.0f);
    // The neighbouring slot is still empty, so the command wrote to its own slot only.
    EXPECT_EQ(context->lights[30].type, 0u);

    // A range beyond 1e19 is stored as 1e19; its factor from the range sent.
    cmd.slot = 0;
    cmd.light[11] = Bits(1e30f);
    IGlSetLight(context.get(), &cmd.hdr);
    EXPECT_EQ(context->lights[0].range, 1e19f);
    // Taken from the range sent, the factor is 3.2e-29; from the stored 1e19 it would be 3.2e-18.
    // The square of 1e19 still fits in a float, that of 1e30 does not.
    EXPECT_EQ(context->lights[0].rangeFactor, 32.0f / 1e30f);
}

}  // namespace
