// The compiled-shader chunk of material data: a written chunk read back,
// broken chunks refused, the technique choice and the pass entries.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "Engine/Gr/BackEnd/BeShaderBin.h"
#include "Engine/Gr/BackEnd/BeStateList.h"
#include "Engine/Gr/GrDdi.h"
#include "Engine/Gr/GrTestLog.h"
#include "TestFile.h"
#include "Tools/MatWrite/MatWriteShaderBin.h"
#include "TestPaths.h"

namespace {

constexpr u32 PS_VERSION = 0xFFFF0200;
constexpr u32 VS_VERSION = 0xFFFE0200;

// The description that most tests here start from. The broken-chunk cases patch it by position and
// count on its shape: two samplers, a pixel shader with two constants at index 0, a vertex shader
// at index 1, and one technique of two passes. Changing it means going through those cases and the
// seed files again.
MatWriteShaderBinDesc TwoPassDesc() {
    MatWriteShaderBinDesc desc;
    // A sampler is its layer and a state list: a mask word, then one value for each set bit. 0x60
    // has two bits set, so two values follow. The second sampler has no list at all.
    desc.samplers = {{3, {0x60, 2, 2}}, {1, {}}};
    desc.shaders = {{{PS_VERSION, 0x0000FFFF}, {{0x00020004, "g_tint"}, {0x00010000, "_a1"}}},
                    {{VS_VERSION, 0x0000FFFF}, {}}};
    MatWritePass first;
    // Render states have two mask words before the values. Two bits are set in the first and none
    // in the second, so the list is 2 + 2 = 4 words.
    first.renderStates = {1u << SHADER_RS_SRCBLEND | 1u << SHADER_RS_DESTBLEND, 0, 5, 6};
    // These are indices into desc.samplers, in swapped order, so a reader that mixed up position
    // and index would show.
    first.samplers = {1, 0};
    first.pixelShader = 0;
    first.vertexShader = 1;
    first.texGen = {0, 0x100};
    first.xform = {1, 0x101};
    first.vertexFlags = 0x300;
    first.passFlags = 0x82;
    MatWritePass second;
    second.pixelShader = 0;
    second.vertexShader = 2;  // the shader count: none
    // The version word holds the least vertex version in its low half, 0x100, and the least pixel
    // version in its high half, 0x200.
    desc.techniques = {{"high", 0x02000100, {first, second}}};
    return desc;
}

// When a layout is given, it receives the byte offsets of the records written, which the tests use
// to patch single words.
std::vector<u8> Write(const MatWriteShaderBinDesc& desc, MatWriteShaderBinLayout* layout = nullptr) {
    return MatWriteShaderBin(desc, layout);
}

// The bin reads from the chunk's bytes, so a caller that asks for it must keep the vector alive
// and unchanged while using it.
bool Valid(const std::vector<u8>& chunk, BeShaderBin* bin = nullptr) {
    BeShaderBin local;
    return BeShaderBinValidate(chunk.data(), chunk.size(), bin ? bin : &local);
}

TEST(BeShaderBin, AWrittenChunkReadsBack) {
    // Misaligned on purpose: the readers copy words out.
    std::vector<u8> bytes = Write(TwoPassDesc());
    // One byte in front moves the chunk to an odd address; the pointer and the size below both
    // leave that byte out.
    bytes.insert(bytes.begin(), 1);
    BeShaderBin bin;
    ASSERT_TRUE(BeShaderBinValidate(bytes.data() + 1, bytes.size() - 1, &bin));
    EXPECT_EQ(2u, bin.samplerCount);
    EXPECT_EQ(2u, bin.shaderCount);
    ASSERT_EQ(1u, bin.techniqueCount);

    const BeShaderBinTechnique technique = BeShaderBinGetTechnique(bin, 0);
    // A technique's quality is the first letter of its name, here "high".
    EXPECT_EQ('h', technique.quality);
    EXPECT_EQ(0x100u, technique.minVertexVersion);
    EXPECT_EQ(0x200u, technique.minPixelVersion);
    ASSERT_EQ(2u, technique.passCount);

    BeShaderBinPass pass;
    BeShaderBinGetPass(bin, 0, 0, &pass);
    EXPECT_EQ(4u, pass.renderStateCount);
    EXPECT_EQ(6u, pass.renderStates[3]);
    ASSERT_EQ(2u, pass.samplerCount);
    EXPECT_EQ(1u, pass.samplers[0]);
    EXPECT_EQ(0u, pass.pixelShader);
    EXPECT_EQ(1u, pass.vertexShader);
    ASSERT_EQ(2u, pass.texGenCount);
    EXPECT_EQ(0x100u, pass.texGen[1]);
    EXPECT_EQ(0x101u, pass.xform[1]);
    EXPECT_EQ(0x300u, pass.vertexFlags);
    EXPECT_EQ(0x82u, pass.passFlags);

    // No lists stand for the empty lists; a vertex index of the shader count is none.
    BeShaderBinGetPass(bin, 0, 1, &pass);
    // An empty render-state list reads as its two mask words, both zero, so code that walks lists
    // needs no special case.
    EXPECT_EQ(2u, pass.renderStateCount);
    EXPECT_EQ(0u, pass.renderStates[0] | pass.renderStates[1]);
    // The stored index 2 equals the shader count and is turned into SHADERBIN_NONE on reading.
    EXPECT_EQ(SHADERBIN_NONE, pass.vertexShader);
    BeShaderBinSampler sampler;
    BeShaderBinGetSampler(bin, 1, &sampler);
    EXPECT_EQ(1u, sampler.layer);
    // Sampler lists have a single mask word, so the empty one reads as one zero word.
    EXPECT_EQ(1u, sampler.stateCount);
    EXPECT_EQ(0u, sampler.states[0]);

    const BeShaderBlob pixel = BeShaderBinGetBlob(bin, 0);
    EXPECT_TRUE(pixel.isPixelShader);
    EXPECT_FALSE(BeShaderBinGetBlob(bin, 1).isPixelShader);
    ASSERT_EQ(2u, pixel.tokenCount);
    ASSERT_EQ(2u, pixel.constCount);
    // A copy of the blob alone reads the same: nothing in it points outside.
    const std::vector<u8> copy(pixel.blob, pixel.blob + pixel.bytes);
    TGrowArray<u32> tokens;
    BeShaderBlobGetTokens(copy.data(), &tokens);
    ASSERT_EQ(2u, tokens.Count());
    EXPECT_EQ(PS_VERSION, tokens[0]);
    EXPECT_EQ(0x0000FFFFu, BeShaderBlobGetToken(copy.data(), 1));
    EXPECT_EQ(0x00020004u, BeShaderBlobGetConstWord(copy.data(), 0));
    EXPECT_STREQ("g_tint", BeShaderBlobGetConstName(copy.data(), 0));
    EXPECT_STREQ("_a1", BeShaderBlobGetConstName(copy.data(), 1));
}

TEST(BeShaderBin, EveryTruncationIsRefused) {
    const std::vector<u8> bytes = Write(TwoPassDesc());
    ASSERT_TRUE(Valid(bytes));
    for (size_t length = 0; length < bytes.size(); ++length) {
        // The cut gets a vector of its own, so reading past its length also leaves the allocation
        // instead of finding the old bytes.
        std::vector<u8> cut(bytes.begin(), bytes.begin() + (std::ptrdiff_t)length);
        EXPECT_FALSE(Valid(cut)) << length;
        // The same bytes with a size word that admits the cut are refused too
        // once a record or array crosses the end.
        if (length >= 32 && length % 4 == 0) {
            // The size word does not count the chunk's first 8 bytes: a cut of 40 bytes is given
            // size 32. Below 32 bytes the header itself is incomplete, which the check above
            // covers.
            MatWriteSet32(cut, 4, (u32)length - 8);
            BeShaderBin bin;
            if (BeShaderBinValidate(cut.data(), cut.size(), &bin))
                ADD_FAILURE() << "accepted a chunk cut at " << length;
        }
    }
}

struct Breakage {
    const char* what;
    std::function<void(std::vector<u8>&, const MatWriteShaderBinLayout&)> apply;
};

TEST(BeShaderBin, BrokenChunksAreRefused) {
    using L = MatWriteShaderBinLayout;
    // The offset of the first technique's first pass, which the pass cases patch.
    auto pass = [](const L& l) { return l.passes[0][0]; };
    // Offsets in a chunk count from the word that holds them. This follows two: the word at 24 in
    // the first shader leads to the name table, and entry i of the table leads to the name. A word
    // at 100 holding 20 means byte 120.
    auto nameAt = [](const std::vector<u8>& b, const L& l, u32 i) {
        const u32 names = l.shaders[0] + 24 + MatWriteGet32(b, l.shaders[0] + 24);
        return names + 4 * i + MatWriteGet32(b, names + 4 * i);
    };
    // Each case breaks one rule in a chunk that is otherwise valid. Header words come in pairs of
    // count and table offset: samplers at 8 and 12, shaders at 16 and 20, techniques at 24 and 28.
    // A size word of b.size() claims 8 bytes too many, as it leaves out the first 8. In the
    // transform case the offset leads to the chunk's last word, where two are needed.
    const Breakage cases[] = {
        {"size beyond the bytes", [](auto& b, const L&) { MatWriteSet32(b, 4, (u32)b.size()); }},
        {"huge sampler count", [](auto& b, const L&) { MatWriteSet32(b, 8, 0x40000000); }},
        {"huge shader count", [](auto& b, const L&) { MatWriteSet32(b, 16, 0xFFFFFFFF); }},
        {"huge technique count", [](auto& b, const L&) { MatWriteSet32(b, 24, 0x10000); }},
        {"sampler table past the end", [](auto& b, const L&) { MatWriteSet32(b, 12, (u32)b.size()); }},
        {"offset before the chunk", [](auto& b, const L&) { MatWriteSet32(b, 28, (u32)-32); }},
        {"offset that wraps", [](auto& b, const L&) { MatWriteSet32(b, 20, 0x7FFFFFFF); }},
        {"technique id", [](auto& b, const L& l) { MatWriteSet32(b, l.techniques[0], 0x48434555); }},
        {"huge pass count", [](auto& b, const L& l) { MatWriteSet32(b, l.techniques[0] + 16, 0x3FFFFFFF); }},
        {"pass id", [&](auto& b, const L& l) { MatWriteSet32(b, pass(l), 0); }},
        {"render-state list too long for its mask", [&](auto& b, const L& l) { MatWriteSet32(b, pass(l) + 8, 5); }},
        {"render state without a default",
         [&](auto& b, const L& l) {
             const u32 list = pass(l) + 12 + MatWriteGet32(b, pass(l) + 12);
             // Two bits stay set, so the list length of 4 is still right and only the state at bit
             // 7 can cause the refusal.
             MatWriteSet32(b, list, 1u << 7 | 1u << SHADER_RS_DESTBLEND);
         }},
        {"eight samplers in a pass", [&](auto& b, const L& l) { MatWriteSet32(b, pass(l) + 16, 8); }},
        {"sampler index past the table",
         [&](auto& b, const L& l) {
             const u32 indices = pass(l) + 20 + MatWriteGet32(b, pass(l) + 20);
             // Changes the second index. The table has two samplers, so 2 is the first value past
             // it.
             MatWriteSet32(b, indices + 4, 2);
         }},
        {"pixel shader index past the table", [&](auto& b, const L& l) { MatWriteSet32(b, pass(l) + 24, 2); }},
        {"pixel shader that is a vertex shader", [&](auto& b, const L& l) { MatWriteSet32(b, pass(l) + 24, 1); }},
        {"vertex shader that is a pixel shader", [&](auto& b, const L& l) { MatWriteSet32(b, pass(l) + 28, 0); }},
        {"eight texture-coordinate sets", [&](auto& b, const L& l) { MatWriteSet32(b, pass(l) + 32, 8); }},
        {"transform words past the end",
         [&](auto& b, const L& l) { MatWriteSet32(b, pass(l) + 40, (u32)b.size() - pass(l) - 44); }},
        {"sampler list too short for its mask",
         [](auto& b, const L& l) { MatWriteSet32(b, l.samplers[0] + 4, 2); }},
        {"sampler state without a default",
         [](auto& b, const L& l) {
             const u32 list = l.samplers[0] + 8 + MatWriteGet32(b, l.samplers[0] + 8);
             // Again two bits, as in 0x60, so the length still fits its mask and the state at bit
             // 3 is what gets refused.
             MatWriteSet32(b, list, 1u << 3 | 1u << 5);
         }},
        {"no version token", [](auto& b, const L& l) { MatWriteSet32(b, l.shaders[0] + 8, 0); }},
        {"tokens outside their blob", [](auto& b, const L& l) { MatWriteSet32(b, l.shaders[0] + 4, 20); }},
        {"blob past the end", [](auto& b, const L& l) { MatWriteSet32(b, l.shaders[1] + 4, 0x7FFFFFF0); }},
        {"huge constant count", [](auto& b, const L& l) { MatWriteSet32(b, l.shaders[0] + 16, 0x20000000); }},
        {"constant without registers",
         [](auto& b, const L& l) {
             // The high half of a constant word is its register count, here zero.
             MatWriteSet32(b, l.shaders[0] + 20 + MatWriteGet32(b, l.shaders[0] + 20), 0x0000FFFF);
         }},
        {"constant name that is not an identifier",
         [&](auto& b, const L& l) { std::memcpy(&b[nameAt(b, l, 0)], "x;\n#err", 7); }},
        {"constant name starting with a digit", [&](auto& b, const L& l) { b[nameAt(b, l, 1)] = '1'; }},
        {"empty constant name", [&](auto& b, const L& l) { b[nameAt(b, l, 1)] = 0; }},
        {"constant name without its end",
         [&](auto& b, const L& l) {
             // The last name runs to the blob's end.
             for (u32 at = nameAt(b, l, 1); at < l.shaders[1]; ++at)
                 b[at] = 'z';
         }},
        {"tokens in another blob",
         [](auto& b, const L& l) {
             // The vertex shader's one token is the pixel shader's second.
             const u32 word = l.shaders[1] + 12;
             MatWriteSet32(b, l.shaders[1] + 8, 1);
             // The stored offset is the target less the offset word's own position. The pixel
             // shader's blob comes first, so the difference is negative and wraps in the unsigned
             // word. It leads to bytes inside the chunk but outside the vertex shader's blob, so a
             // check against the chunk's end alone would let it through.
             MatWriteSet32(b, word, l.shaders[0] + 12 + MatWriteGet32(b, l.shaders[0] + 12) + 4 - word);
         }},
    };
    for (const Breakage& c : cases) {
        MatWriteShaderBinLayout layout;
        std::vector<u8> bytes = Write(TwoPassDesc(), &layout);
        // Checking the chunk before the edit ties the refusal to the edit and not to the
        // description.
        ASSERT_TRUE(Valid(bytes));
        c.apply(bytes, layout);
        EXPECT_FALSE(Valid(bytes)) << c.what;
    }
}

TEST(BeShaderBin, ConstantNamesArePlainIdentifiersWithinTheLimits) {
    MatWriteShaderBinDesc desc = TwoPassDesc();
    for (const char* name : {"x;\n#error", "a b", "a.b", "g[0]", "\xC3\xA9"}) {
        // The writer passes a name through unchecked; it is the validation of the finished chunk
        // that refuses it.
        desc.shaders[0].constants[0].second = name;
        EXPECT_FALSE(Valid(Write(desc))) << name;
    }
    // Covers a leading underscore, both letter cases, and digits after the first character.
    desc.shaders[0].constants[0].second = "_Zz09";
    EXPECT_TRUE(Valid(Write(desc)));
    // The limit counts characters without the terminator: a name of exactly SHADERBIN_MAX_NAME
    // passes, and one more is refused.
    desc.shaders[0].constants[0].second = std::string(SHADERBIN_MAX_NAME, 'n');
    EXPECT_TRUE(Valid(Write(desc)));
    desc.shaders[0].constants[0].second += 'n';
    EXPECT_FALSE(Valid(Write(desc)));
    // Seven samplers and texture sets fill a pass.
    desc = TwoPassDesc();
    // Refers into desc, so it has to be taken after desc was assigned anew above.
    MatWritePass& pass = desc.techniques[0].passes[0];
    // A sampler index may repeat within a pass; each entry here names sampler 0.
    pass.samplers.assign(SHADERBIN_PASS_SAMPLERS, 0);
    pass.texGen.assign(SHADERBIN_TEXGENS, 0);
    pass.xform.assign(SHADERBIN_TEXGENS, 0xFFFFFFFF);
    EXPECT_TRUE(Valid(Write(desc)));
}

// Techniques named by their first letters.
BeShaderBin Techniques(std::vector<u8>* bytes, std::initializer_list<std::pair<const char*, u32>> techniques) {
    MatWriteShaderBinDesc desc = TwoPassDesc();
    // Copied by value, because the clear below destroys the technique it comes from. This is the
    // pass without lists, which leaves name and versions as the only differences between
    // techniques.
    const MatWritePass pass = desc.techniques[0].passes[1];
    desc.techniques.clear();
    for (const auto& [name, versions] : techniques)
        desc.techniques.push_back({name, versions, {pass}});
    *bytes = Write(desc);
    // The returned bin reads from *bytes, so the caller has to keep that vector and use a separate
    // one for each bin still in use.
    BeShaderBin bin;
    EXPECT_TRUE(Valid(*bytes, &bin));
    return bin;
}

TEST(BeShaderBin, TheQualityChoosesTheTechnique) {
    std::vector<u8> bytes;
    LogLines log;
    const BeShaderBin hml = Techniques(&bytes, {{"high", 0}, {"medium", 0}, {"low", 0}});
    // Qualities 3, 2 and 1 take the techniques whose names start with h, m and l, and quality 0
    // takes none.
    EXPECT_EQ(0u, BeShaderBinChooseTechnique(hml, 3, 7, nullptr));
    EXPECT_EQ(1u, BeShaderBinChooseTechnique(hml, 2, 7, nullptr));
    EXPECT_EQ(2u, BeShaderBinChooseTechnique(hml, 1, 7, nullptr));
    EXPECT_EQ(SHADERBIN_NONE, BeShaderBinChooseTechnique(hml, 0, 7, nullptr));
    // Known names log nothing. With the log empty here, the lines checked further down come from
    // the odd name alone.
    EXPECT_TRUE(log.Take().empty());

    std::vector<u8> other;
    const BeShaderBin odd = Techniques(&other, {{"xtra", 0}});
    for (u32 quality : {1u, 2u, 3u})
        EXPECT_EQ(0u, BeShaderBinChooseTechnique(odd, quality, 9, nullptr));
    // An unknown first letter does not stop the choice: the technique is taken at each quality,
    // with one line per call that carries the third argument, 9.
    EXPECT_EQ(std::vector<std::u16string>(3, u"2: Invalid shader technique name for 9."), log.Take());

    // With the device's versions: none fits, or only a high one that a low
    // quality takes as the last eligible.
    const u32 device[2] = {0x200, 0x200};
    std::vector<u8> versioned;
    // On that device "high" fails on its pixel version, 0x300, and "low" on its vertex version,
    // 0x300, so none is eligible. The second call gives no versions, and quality 1 simply takes
    // "low".
    const BeShaderBin needs = Techniques(&versioned, {{"high", 0x03000200}, {"low", 0x00000300}});
    EXPECT_EQ(SHADERBIN_NONE, BeShaderBinChooseTechnique(needs, 3, 1, device));
    EXPECT_EQ(1u, BeShaderBinChooseTechnique(needs, 1, 1, nullptr));
    std::vector<u8> fits;
    const BeShaderBin onlyHigh = Techniques(&fits, {{"high", 0x02000200}, {"low", 0x00000300}});
    // "low" is ruled out by its vertex version, so quality 1 falls back to the only technique
    // left, "high".
    EXPECT_EQ(0u, BeShaderBinChooseTechnique(onlyHigh, 1, 1, device));
    // A chunk without techniques chooses none.
    std::vector<u8> none;
    EXPECT_EQ(SHADERBIN_NONE, BeShaderBinChooseTechnique(Techniques(&none, {}), 3, 1, nullptr));
}

BeShaderBinEntry Entry(const MatWriteShaderBinDesc& desc, u32 shaderFlags, u32 anisotropy,
                       std::vector<int> transforms = {}) {
    // The chunk is gone once this function returns, so the entry must hold its own copy of what
    // callers read, such as the sampler words.
    const std::vector<u8> bytes = Write(desc);
    BeShaderBin bin;
    EXPECT_TRUE(Valid(bytes, &bin));
    BeShaderBinPass pass;
    BeShaderBinGetPass(bin, 0, 0, &pass);
    BeShaderBinEntry entry;
    // Without transforms the count is 0 and the pointer may be null, so the table must not be read
    // then.
    BeShaderBinBuildEntry(bin, pass, shaderFlags, (u32)transforms.size(), transforms.data(), anisotropy, &entry);
    return entry;
}

TEST(BeShaderBin, PassEntriesTakeCullModeLayersTransformsAndFlags) {
    MatWriteShaderBinDesc desc = TwoPassDesc();
    struct Cull {
        u32 shaderFlags, passFlags, cullMode;
    };
    // Shader flags come before pass flags: 0x4 gives 3, else 0x8 gives 2, else 0x10 gives 1. With
    // none of these set, pass flag 0x1 gives 3, else 0x2 gives 2, else the mode is 1. The second
    // case has 0x8 and 0x10 with pass flag 0x1, and 0x8 decides: 2.
    for (const Cull& c : {Cull{0x4 | 0x8, 0x2, 3}, Cull{0x8 | 0x10, 0x1, 2}, Cull{0x10, 0x1, 1}, Cull{0, 0x3, 3},
                          Cull{0, 0x2, 2}, Cull{0, 0x80, 1}}) {
        desc.techniques[0].passes[0].passFlags = c.passFlags;
        EXPECT_EQ(c.cullMode, Entry(desc, c.shaderFlags, 0).cullMode) << c.shaderFlags << " " << c.passFlags;
    }
    desc.techniques[0].passes[0].texGen = {0, 0, 0, 0};
    // The low byte picks from the material's transforms and bit 0x100 is carried over: 0x101 picks
    // entry 1, which is 11, and gives 11 | 0x100. 0x1FF asks for entry 255 of three and becomes
    // 0xFFFFFFFF, the same as no transform.
    desc.techniques[0].passes[0].xform = {0xFFFFFFFF, 0x101, 0x002, 0x1FF};
    const BeShaderBinEntry entry = Entry(desc, 0x1000, 0, {10, 11, 12});
    // Layers follow the pass's sampler order {1, 0}, so sampler 1's layer 1 comes before sampler
    // 0's layer 3.
    EXPECT_EQ(1u, entry.layers[0]);
    EXPECT_EQ(3u, entry.layers[1]);
    EXPECT_EQ(0xFFFFFFFFu, entry.xform[0]);
    EXPECT_EQ(11u | 0x100, entry.xform[1]);
    EXPECT_EQ(12u, entry.xform[2]);
    EXPECT_EQ(0xFFFFFFFFu, entry.xform[3]);  // past the material's table
    // Shader flag 0x1000 adds 0x10 to the pass's 0x300; without it, as the last check shows, the
    // flags stay as they were.
    EXPECT_EQ(0x310u, entry.vertexFlags);
    EXPECT_EQ(0x300u, Entry(desc, 0, 0, {10, 11, 12}).vertexFlags);
}

TEST(BeShaderBin, SamplerListsWidenForAnisotropyUnlessTheyForbidIt) {
    // Values in a list follow the order of their bits, which is why ADDRU's value stands before
    // MAG's in the cases, and MAXA's comes last.
    constexpr u32 MIN = 1u << SHADER_SS_MINFILTER, MIP = 1u << SHADER_SS_MIPFILTER,
                  MAXA = 1u << SHADER_SS_MAXANISOTROPY, MAG = 1u << SHADER_SS_MAGFILTER,
                  ADDRU = 1u << SHADER_SS_ADDRESSU;
    struct Case {
        const char* what;
        std::vector<u32> list;
        u32 anisotropy;
        std::vector<u32> expected;
        // Can be more than the list's length. With anisotropy on, room is kept for the min, mip
        // and maximum states even if the list then stays as it was: {MIP, 1} is two words but
        // takes four.
        u32 space;  // words the list takes in the entry
    };
    // Widening sets min to 3, mip to 2 and the maximum to the level. A list is left alone if it
    // asks for min point, mip point or mip none, or if its own maximum is higher than the level.
    const Case cases[] = {
        {"no anisotropy", {MAG, 2}, 0, {MAG, 2}, 2},
        {"no filter states gains all three", {ADDRU | MAG, 3, 2}, 8, {ADDRU | MAG | MIN | MIP | MAXA, 3, 2, 3, 2, 8}, 6},
        {"linear filters are raised", {MIN | MIP, 2, 2}, 16, {MIN | MIP | MAXA, 3, 2, 16}, 4},
        {"a lower maximum is raised", {MAXA, 2}, 4, {MIN | MIP | MAXA, 3, 2, 4}, 4},
        {"mip point stays", {MIP, 1}, 16, {MIP, 1}, 4},
        {"mip none stays", {MIP, 0}, 16, {MIP, 0}, 4},
        {"min point stays", {MIN, 1}, 16, {MIN, 1}, 4},
        {"a higher maximum stays", {MAXA, 8}, 4, {MAXA, 8}, 4},
        {"the empty list", {}, 4, {MIN | MIP | MAXA, 3, 2, 4}, 4},
    };
    for (const Case& c : cases) {
        MatWriteShaderBinDesc desc = TwoPassDesc();
        desc.samplers[0].states = c.list;
        desc.techniques[0].passes[0].samplers = {1, 0};  // the empty one first, then this one
        // The list ahead of the tested one is widened as well when anisotropy is on, so the tested
        // list has no fixed start and is found through its offset.
        desc.samplers[1].states = {MAG, 2};
        const BeShaderBinEntry entry = Entry(desc, 0, c.anisotropy);
        const u32* w = entry.samplerWords.Ptr();
        // The entry's sampler words open with the count and then one offset per list. For two
        // samplers that is three words, so the first list starts at word 3, as checked below.
        ASSERT_EQ(2u, w[0]) << c.what;
        const u32 second = w[2];
        // The tested list is the last one, so its reserved space must run exactly to the end of
        // the words.
        EXPECT_EQ(second + c.space, entry.samplerWords.Count()) << c.what;
        // Compares the words in use, as counted from the list's mask, and not the spare room
        // behind them.
        const std::vector<u32> got(w + second, w + second + StageStateListLength(w + second));
        EXPECT_EQ(c.expected, got) << c.what;
        EXPECT_EQ(3u, w[1]) << c.what;
    }
}

TEST(BeShaderBin, AnisotropyLevelAndFogColour) {
    EXPECT_EQ(0u, BeShaderBinAnisotropy(0, GR_DEVCAP_ANISOTROPY_16X));
    // Of several supported levels the highest is taken. A setting of 0, or a device with none of
    // these capabilities, gives 0.
    EXPECT_EQ(16u, BeShaderBinAnisotropy(1, GR_DEVCAP_ANISOTROPY_16X | GR_DEVCAP_ANISOTROPY_4X));
    EXPECT_EQ(8u, BeShaderBinAnisotropy(1, GR_DEVCAP_ANISOTROPY_8X | GR_DEVCAP_ANISOTROPY_4X));
    EXPECT_EQ(4u, BeShaderBinAnisotropy(1, GR_DEVCAP_ANISOTROPY_4X));
    EXPECT_EQ(0u, BeShaderBinAnisotropy(1, GR_DEVCAP_REFERENCE));
    // Three of these flag values replace the fog colour with black, grey or white; the last one,
    // 0x3, lets the given colour through.
    EXPECT_EQ(0u, BeShaderBinFogColor(0x380, 0x123));
    EXPECT_EQ(0xFF7F7F7Fu, BeShaderBinFogColor(0x300, 0x123));
    EXPECT_EQ(0xFFFFFFFFu, BeShaderBinFogColor(0x200, 0x123));
    EXPECT_EQ(0x123u, BeShaderBinFogColor(0x3, 0x123));
}

// The fuzz target's seeds are the chunks these tests read, each a valid
// chunk as the writer makes it today, so that fuzzing starts past the
// header checks; with OV_WRITE_GOLDEN=1 they are written anew.
TEST(BeShaderBin, SeedCorpus) {
    const char* write = std::getenv("OV_WRITE_GOLDEN");
    // Any value other than exactly "1" leaves the test in its comparing mode.
    const bool writing = write && std::string(write) == "1";
    const std::filesystem::path dir = std::filesystem::path(OvTestSourcePath(OV_CORPUS_DIR));
    if (writing)
        std::filesystem::create_directories(dir);
    // Four parameter bytes (quality 3 with the device's versions, shader
    // flags, anisotropy and transforms) ahead of each chunk.
    auto save = [&](const char* name, const std::vector<u8>& chunk) {
        // The seed must be valid in both modes, so a broken chunk is reported even while writing.
        EXPECT_TRUE(Valid(chunk)) << name;
        std::vector<u8> bytes = {0x07, 0x30, 0x00, 0xC3};
        bytes.insert(bytes.end(), chunk.begin(), chunk.end());
        if (writing) {
            std::ofstream(dir / name, std::ios::binary).write((const char*)bytes.data(), (std::streamsize)bytes.size());
            return;
        }
        // A failed ASSERT leaves just this lambda, so the remaining seeds are still checked.
        ASSERT_TRUE(std::ifstream(dir / name, std::ios::binary)) << name;
        const std::vector<u8> held = TestReadFile<std::vector<u8>>(dir / name);
        // The comparison is byte for byte, so any change in the writer's output fails here until
        // the seeds are written again.
        EXPECT_EQ(bytes, held) << name << ": write the seeds anew with OV_WRITE_GOLDEN=1";
    };
    save("two-passes", Write(TwoPassDesc()));
    std::vector<u8> bytes;
    // Called for the bytes it writes and for its own validity check; the returned bin is not
    // needed.
    Techniques(&bytes, {{"high", 0}, {"medium", 0}, {"low", 0}});
    save("three-techniques", bytes);
    MatWriteShaderBinDesc desc = TwoPassDesc();
    desc.samplers[0].states = {1u << SHADER_SS_ADDRESSU, 3};
    // Names sampler 0 seven times, which fills the pass to its limit without needing more samplers
    // in the table.
    desc.techniques[0].passes[0].samplers.assign(SHADERBIN_PASS_SAMPLERS, 0);
    save("seven-samplers", Write(desc));
}

}  // namespace
