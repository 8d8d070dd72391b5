// GL shaders: making a shader's GLSL text from its key (a vertex shader
// generated and translated, a fragment shader generated from its texture
// stages) against Mesa compiling that same text (glShaderSource and
// glCompileShader on a surfaceless llvmpipe context). The keys cycle through
// every 8th servable key of the test spread and a set of stage passes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "Engine/Gr/BackEnd/BeStateList.h"
#include "Engine/Gr/Gles3/GlTestContext.h"
#include "Engine/Gr/Gles3/GlTestShaderKey.h"
#include "Engine/Gr/Gles3/Private/GlShaderGenTss.h"
#include "Engine/Gr/Gr.h"

namespace {

// Filled by MakeTexts before the benchmarks run. Text i of each list was made from key or pass i,
// so the generator and the compiler walk the same shaders in the same order.
std::vector<BeShaderGenKey> s_keys;
std::vector<TGrowArray<u32>> s_passes;
std::vector<std::string> s_vertexTexts, s_fragmentTexts;

// Appends one stage's four states and a closing 0. The alpha arguments are not set.
void AppendStage(TGrowArray<u32>* words, u32 op, u32 arg1, u32 arg2, u32 alphaOp) {
    ShaderStateSet set{};
    set.Set(SHADER_TSS_COLOROP, op);
    set.Set(SHADER_TSS_COLORARG1, arg1);
    set.Set(SHADER_TSS_COLORARG2, arg2);
    set.Set(SHADER_TSS_ALPHAOP, alphaOp);
    set.AppendTo(words, 1);
    words->Add(0);
}

// Passes of one to three stages over the operations and argument sources.
void MakePasses() {
    const u32 sources[] = {SHADER_TA_DIFFUSE, SHADER_TA_CURRENT, SHADER_TA_TEXTURE, SHADER_TA_TFACTOR};
    u32 walk = 0;
    for (u32 op = SHADER_TOP_SELECTARG1; op <= SHADER_TOP_MODULATEALPHA_ADDCOLOR; ++op) {
        TGrowArray<u32> words;
        // Cycles through 1, 2, 3 stages from one operation to the next.
        const u32 stages = 1 + walk % 3;
        // All stages of a pass share the colour operation. For walk = 1 there are two: stage 0
        // takes CURRENT and TEXTURE, stage 1 the complement of TEXTURE and DIFFUSE. The two
        // positions lie stage + 1 apart, 1 to 3, so a stage does not get the same source twice.
        for (u32 stage = 0; stage < stages; ++stage)
            AppendStage(&words, op, sources[(walk + stage) % 4] | SHADER_TA_COMPLEMENT * (stage & 1),
                        sources[(walk + 2 * stage + 1) % 4], stage ? SHADER_TOP_MODULATE : SHADER_TOP_SELECTARG1);
        words.Add(0);
        words.Add(0);
        s_passes.push_back(std::move(words));
        ++walk;
    }
}

// Makes each text once ahead of the timing and gives up at the first that fails, so the benchmarks
// can rely on every key and pass.
bool MakeTexts() {
    u32 n = 0;
    BeShaderGenEnumerateKeys([&](const BeShaderGenKey& key) {
        // The count moves only for keys that fit the format, so this takes servable keys 0, 8, 16
        // and so on.
        if (BeShaderGenKeyFitsFormat(key) && n++ % 8 == 0)
            s_keys.push_back(key);
    });
    for (const BeShaderGenKey& key : s_keys) {
        IGlText text;
        if (GlTestShaderKeyText(key, &text) != GL_TEST_KEY_TEXT)
            return false;
        // Copied into a string, as the text object goes away at the end of each round.
        s_vertexTexts.push_back(IGlTextPtr(&text));
    }
    MakePasses();
    for (const TGrowArray<u32>& words : s_passes) {
        IGlText text;
        // The key only points at the pass's words, which s_passes keeps alive. FragmentOv has to
        // build the same key, or it would time other text than Mesa compiles.
        if (!IGlShaderGenFragmentText(&text, IGlFragmentKey{0, 0, IGL_FRAGMENT_FLAG_DIFFUSE, 0, words.Count(), words.Ptr()}))
            return false;
        s_fragmentTexts.push_back(IGlTextPtr(&text));
    }
    return true;
}

void VertexOv(benchmark::State& state) {
    size_t i = 0;
    // One text object serves all iterations. The result of the call is not checked, since
    // MakeTexts has already been through these keys.
    IGlText text;
    for (auto _ : state) {
        GlTestShaderKeyText(s_keys[i++ % s_keys.size()], &text);
        benchmark::DoNotOptimize(IGlTextPtr(&text));
    }
}

void FragmentOv(benchmark::State& state) {
    size_t i = 0;
    IGlText text;
    for (auto _ : state) {
        const TGrowArray<u32>& words = s_passes[i++ % s_passes.size()];
        IGlShaderGenFragmentText(&text, IGlFragmentKey{0, 0, IGL_FRAGMENT_FLAG_DIFFUSE, 0, words.Count(), words.Ptr()});
        benchmark::DoNotOptimize(IGlTextPtr(&text));
    }
}

// Needs a current GL context. The time also includes creating and deleting the shader object, so
// shaders do not pile up.
void Compile(benchmark::State& state, GLenum type, const std::vector<std::string>* texts) {
    size_t i = 0;
    for (auto _ : state) {
        const std::string& text = (*texts)[i++ % texts->size()];
        const GLuint shader = glCreateShader(type);
        const char* source = text.c_str();
        const GLint length = (GLint)text.size();
        glShaderSource(shader, 1, &source, &length);
        glCompileShader(shader);
        GLint ok = 0;
        // Asking for the status also makes the driver finish a compile it may have put off, so the
        // work falls inside the timed loop.
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok)
            state.SkipWithError("Mesa refused a text");
        glDeleteShader(shader);
    }
}

}  // namespace

int main(int argc, char** argv) {
    GrStaticInit();
    // Mesa skips compiling a text its shader cache has met: measure compiles.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    // Lives until main returns, so the context is there for all the compile benchmarks.
    GlTestContext context(4, 4);
    if (!context.Ok() || !MakeTexts()) {
        std::fprintf(stderr, "no surfaceless GL context, or a key that did not make a text\n");
        return 1;
    }
    benchmark::RegisterBenchmark("VertexShader/Ov", VertexOv)->Unit(benchmark::kMicrosecond);
    // The list is passed by address, which spares a copy of all the texts; it is a static and
    // outlives the run.
    benchmark::RegisterBenchmark("VertexShader/Mesa", Compile, (GLenum)GL_VERTEX_SHADER, &s_vertexTexts)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("FragmentShader/Ov", FragmentOv)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("FragmentShader/Mesa", Compile, (GLenum)GL_FRAGMENT_SHADER, &s_fragmentTexts)
        ->Unit(benchmark::kMicrosecond);
    return BenchRatioMain(argc, argv, BenchRatioReporter({"Mesa"}));
}
