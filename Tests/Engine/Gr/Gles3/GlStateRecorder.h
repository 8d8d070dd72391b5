// A state sink that records, one line per call, what the shader objects and
// state caches hand to GL; and a device context with scripted front-end
// callbacks for shader objects. The states that live in the fragment
// render-state block raise the dirty flag, as the GL realisation does.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Gr/Gles3/Private/GlShaderObject.h"
#include "Engine/Gr/Gr.h"

class GlStateRecorder final : public IGles3::GlStateSink {
public:
    std::vector<std::string> calls;

    void RenderStateTranslate(IGlDeviceContext*, u32 state, u32 value, bool* dirty) override {
        Add("rs %u = 0x%x", state, value);
        if (state == SHADER_RS_TEXTUREFACTOR || state == SHADER_RS_FOGENABLE || state == SHADER_RS_FOGCOLOR ||
            state == SHADER_RS_ALPHATESTENABLE || state == SHADER_RS_ALPHAREF || state == SHADER_RS_ALPHAFUNC)
            *dirty = true;
    }
    void SamplerStateTranslate(IGlDeviceContext*, u32 sampler, u32 state, const u32* row, bool* dirty) override {
        // The minification filter is made of two states: show both.
        if (state == SHADER_SS_MINFILTER || state == SHADER_SS_MIPFILTER)
            Add("ss %u.%u min %u mip %u", sampler, state, row[SHADER_SS_MINFILTER], row[SHADER_SS_MIPFILTER]);
        else
            Add("ss %u.%u = 0x%x", sampler, state, row[state]);
        if (state == SHADER_SS_MIPMAPLODBIAS)
            *dirty = true;
    }
    void BlockUpload(IGlDeviceContext*) override { Add("upload"); }
    void ResetFrontFace(IGlDeviceContext*) override { Add("front face"); }
    void ResetCreateBlock(IGlDeviceContext*) override { Add("block buffer"); }
    void ResetCreateSamplers(IGlDeviceContext*) override { Add("samplers"); }
    void DestroySamplers(IGlDeviceContext*) override { Add("destroy samplers"); }
    void SelectFragmentShader(IGlDeviceContext*, u32 flipMask, u32 projectionMask, u32 vertexFlags, u32 passFlags,
                              u32 wordCount, const u32* words) override {
        std::string line;
        for (u32 i = 0; i < wordCount; ++i)
            line += (i ? " " : "") + Hex(words[i]);
        Add("fragment flip 0x%x proj 0x%x vertex %u pass 0x%x words {%s}", flipMask, projectionMask, vertexFlags,
            passFlags, line.c_str());
    }

    // Shader data records by content: equal blobs share an id.
    std::vector<std::vector<u8>> shaderData;
    u32 ShaderDataAdd(IGlDeviceContext*, const u8* blob) override {
        const u32 bytes = 8 + ((u32)blob[4] | (u32)blob[5] << 8 | (u32)blob[6] << 16 | (u32)blob[7] << 24);
        const std::vector<u8> content(blob, blob + bytes);
        u32 id = 0;
        while (id < shaderData.size() && shaderData[id] != content)
            ++id;
        if (id == shaderData.size())
            shaderData.push_back(content);
        Add("data add %u", id);
        return id;
    }
    void ShaderDataRelease(IGlDeviceContext*, u32 shaderDataId) override { Add("data release %u", shaderDataId); }
    const u32* SelectPixelShader(IGlDeviceContext*, u32 pixelShaderId, u32 flipMask, u32 projectionMask,
                                 u32* bindingWords) override {
        Add("pixel shader %u flip 0x%x proj 0x%x", pixelShaderId, flipMask, projectionMask);
        static const u32 s_binding[2] = {54, 0x10000};
        *bindingWords = 2;
        return s_binding;
    }

    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }

    static std::string Hex(u32 v) {
        char text[16];
        std::snprintf(text, sizeof(text), "0x%x", v);
        return text;
    }

private:
    __attribute__((format(printf, 2, 3))) void Add(const char* format, ...) {
        char line[512];
        va_list args;
        va_start(args, format);
        std::vsnprintf(line, sizeof(line), format, args);
        va_end(args);
        calls.push_back(line);
    }
};

// The front end as a shader object sees it: scripted passes per material
// shader id, the filter setting, and the ids reported realised.
struct GlShaderFrontEnd {
    struct Pass {
        std::vector<DdiStageDef> stages;  // the texture stages, then the output stage
        u32 shaderFlags;
        u32 renderTargetBits;
    };
    struct Material {
        std::vector<Pass> passes;
    };
    std::vector<Material> materials;
    std::vector<std::string> requests;  // "pass p capacity c"
    std::vector<u32> realised;
    u32 filterMode = 0;  // device setting 12; 0 = not set
    std::vector<float> constants;  // the device's global constants, four floats per id
    GrDdiCallbacks callbacks{};

    static GlShaderFrontEnd*& Current() {
        static GlShaderFrontEnd* s_current;
        return s_current;
    }

    GlShaderFrontEnd() {
        Current() = this;
        callbacks.MaterialIsBinary = [](u32) -> u32 { return 0; };
        callbacks.IdMarkRealised = [](u32, u32 idType, u32 id) {
            EXPECT_EQ(idType, DDI_ID_SHADER);
            Current()->realised.push_back(id);
        };
        callbacks.DeviceGetMetric = [](u32, u32 metric, u32* value) -> u32 {
            if (metric != 12 || !Current()->filterMode)
                return 0;
            *value = Current()->filterMode;
            return 1;
        };
        callbacks.DeviceGetConstants = [](u32, u32* count) -> const float* {
            *count = (u32)Current()->constants.size() / 4;
            return Current()->constants.data();
        };
        callbacks.MatConstRegister = GrMatConstRegister;
        callbacks.MatConstGetName = GrMatConstGetName;
        callbacks.MaterialGetPass = [](u32 shaderId, u32 pass, u32 stageCount[], DdiStageDef stages[],
                                       u32* shaderFlags, u32* renderTargetBits, u32* lastPass) -> u32 {
            GlShaderFrontEnd* fe = Current();
            fe->requests.push_back("pass " + std::to_string(pass) + " capacity " + std::to_string(stageCount[pass]));
            if (shaderId >= fe->materials.size() || pass >= fe->materials[shaderId].passes.size())
                return 0;
            const Material& m = fe->materials[shaderId];
            const Pass& p = m.passes[pass];
            *shaderFlags = p.shaderFlags;
            *renderTargetBits = p.renderTargetBits;
            // A capacity below the pass's entries gets the simpler pass the
            // material offers at that capacity: its first stages and the output.
            const u32 capacity = stageCount[pass];
            u32 count = (u32)p.stages.size();
            if (capacity < count) {
                if (capacity < 2)
                    return 0;
                count = capacity;
            }
            for (u32 i = 0; i + 1 < count; ++i)
                stages[i] = p.stages[i];
            stages[count - 1] = p.stages.back();
            stageCount[pass] = count;
            *lastPass = pass + 1 == m.passes.size();
            return 1;
        };
    }
    ~GlShaderFrontEnd() { Current() = nullptr; }
};

// A texture stage: texture from layer `layer`, coordinates from set `coords`.
inline DdiStageDef GlTestStage(i32 argBits, i32 colorOp, i32 alphaOp, i32 texFlags, i32 layer, i32 coords,
                               i32 transform = -1) {
    return {argBits, colorOp, alphaOp, texFlags, layer, coords, transform, -1, -1};
}
// The pass record: the output stage with its frame-buffer op.
inline DdiStageDef GlTestOutput(i32 bufferOp, i32 texFlags = 0) {
    return {0, bufferOp, 24, texFlags, -1, -1, -1, -1, -1};
}

// A context whose shader objects use the recorder and the scripted front
// end, reset and with the reset's calls taken.
class GlShaderTestBase : public ::testing::Test {
protected:
    void SetUp() override {
        m_context->shaders.sink = &m_sink;
        m_context->shaders.callbacks = &m_frontEnd.callbacks;
        IGles3::ShaderStatesReset(m_context.get());
        m_sink.Take();
    }

    GlStateRecorder m_sink;
    GlShaderFrontEnd m_frontEnd;
    std::unique_ptr<IGlDeviceContext> m_context{new IGlDeviceContext{}};
};
