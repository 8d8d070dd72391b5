// State lists as material data carries them: every list the checks accept
// must go through the caches' appliers without tripping an assertion, one
// after another as passes apply them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Base/Os/OsInit.h"
#include "Engine/Gr/Gles3/Private/GlShaderObject.h"
#include "Fuzz/FuzzInit.h"

namespace {

// Stands in for the GL side of the state caches: its methods make no GL call, and the only answers
// it gives are a dirty flag, a zero handle and a null shader.
class NullSink final : public IGles3::GlStateSink {
public:
    void RenderStateTranslate(IGlDeviceContext*, u32, u32, bool* dirty) override { *dirty = true; }
    void SamplerStateTranslate(IGlDeviceContext*, u32, u32, const u32*, bool*) override {}
    void BlockUpload(IGlDeviceContext*) override {}
    void ResetFrontFace(IGlDeviceContext*) override {}
    void ResetCreateBlock(IGlDeviceContext*) override {}
    void ResetCreateSamplers(IGlDeviceContext*) override {}
    void DestroySamplers(IGlDeviceContext*) override {}
    void SelectFragmentShader(IGlDeviceContext*, u32, u32, u32, u32, u32, const u32*) override {}
    u32 ShaderDataAdd(IGlDeviceContext*, const u8*) override { return 0; }
    void ShaderDataRelease(IGlDeviceContext*, u32) override {}
    // Sets the word count to 0 along with the null result, so the caller never reads an unset
    // count.
    const u32* SelectPixelShader(IGlDeviceContext*, u32, u32, u32, u32* words) override {
        *words = 0;
        return nullptr;
    }
};

}  // namespace

// The input: a selector word (0 render, 1 texture stage, 2.. sampler) before
// each list, little-endian words.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One to three trailing bytes are dropped: 10 bytes give two words.
    std::vector<u32> words(size / 4);
    if (!words.empty())
        std::memcpy(words.data(), data, words.size() * 4);
    static NullSink s_sink;
    static IGlDeviceContext* s_context = [] {
        auto* context = new IGlDeviceContext{};
        context->shaders.sink = &s_sink;
        return context;
    }();
    // The context is built once and outlives the input, so its states are reset here; otherwise a
    // result would depend on the inputs run before.
    IGles3::ShaderStatesReset(s_context);
    const u32* at = words.data();
    u32 left = (u32)words.size();
    while (left > 1) {
        const u32 selector = *at++;
        --left;
        u32 length;
        // The remainder picks the kind: selector 13 gives 4, which is sampler 4 - 2 = 2, so
        // samplers 0 to 6 can be reached.
        if (selector % 9 == 0) {
            length = RenderStateListCheck(at, left);
            if (length)
                IGles3::ApplyRenderStates(s_context, length, at);
        } else if (selector % 9 == 1) {
            // Stage lists are only checked; their length serves to find the next selector.
            length = TextureStageStateListCheck(at, left);
        } else {
            length = SamplerStateListCheck(at, left);
            if (length)
                IGles3::ApplySamplerStates(s_context, selector % 9 - 2, length, at);
        }
        // A refused list has no length, so the start of the next one is unknown and the input ends
        // here.
        if (!length)
            break;
        at += length;
        left -= length;
    }
    return 0;
}
