// The compiled-shader chunk writer: tables first, then the records, each
// array placed behind the record that points at it.
#include "Tools/MatWrite/MatWriteShaderBin.h"

namespace {

// A growing byte buffer addressed by position, not by pointer, so a record's start stays usable
// when later appends reallocate the storage. Records are reserved first, their lists appended
// behind them, and the offset words then filled in through Link.
class Out {
public:
    std::vector<u8> bytes;

    u32 At() const { return (u32)bytes.size(); }
    u32 Put(u32 value) {
        const u32 at = At();
        for (u32 i = 0; i < 4; ++i)
            bytes.push_back((u8)(value >> (8 * i)));
        return at;
    }
    u32 Reserve(u32 words) {
        const u32 at = At();
        // The new words are zero, so a record word that nobody sets later reads 0.
        bytes.resize(bytes.size() + 4 * (size_t)words);
        return at;
    }
    // The offset word at `word` points at `target`.
    void Link(u32 word, u32 target) { MatWriteSet32(bytes, word, target - word); }
    // An empty list adds nothing and returns the current end; its offset then points at whatever
    // comes next, and only the count of 0 beside it tells.
    u32 PutWords(const std::vector<u32>& words) {
        const u32 at = At();
        for (u32 w : words)
            Put(w);
        return at;
    }
};

void PutBlob(Out& out, const MatWriteShaderBlob& blob) {
    const u32 at = out.Reserve(7);
    const u32 n = (u32)blob.constants.size();
    MatWriteSet32(out.bytes, at + 8, (u32)blob.tokens.size());
    out.Link(at + 12, out.PutWords(blob.tokens));
    MatWriteSet32(out.bytes, at + 16, n);
    const u32 table = out.Reserve(n);
    const u32 names = out.Reserve(n);
    out.Link(at + 20, table);
    out.Link(at + 24, names);
    // Names vary in length, so each one gets its own offset word, linked just before its
    // characters are appended.
    for (u32 i = 0; i < n; ++i) {
        MatWriteSet32(out.bytes, table + 4 * i, blob.constants[i].first);
        out.Link(names + 4 * i, out.At());
        for (char c : blob.constants[i].second)
            out.bytes.push_back((u8)c);
        out.bytes.push_back(0);
    }
    // Names end at any byte; the padding brings the next record back to a multiple of 4.
    while (out.At() % 4)
        out.bytes.push_back(0);
    // The size leaves out the record's first two words: one token and no constants make 28 + 4
    // bytes, stored as 24.
    MatWriteSet32(out.bytes, at + 4, out.At() - at - 8);
}

u32 PutPass(Out& out, const MatWritePass& pass) {
    const u32 at = out.Reserve(13);
    auto set = [&](u32 word, u32 value) { MatWriteSet32(out.bytes, at + 4 * word, value); };
    set(0, 0x53534150);
    set(2, (u32)pass.renderStates.size());
    out.Link(at + 12, out.PutWords(pass.renderStates));
    set(4, (u32)pass.samplers.size());
    out.Link(at + 20, out.PutWords(pass.samplers));
    set(6, pass.pixelShader);
    set(7, pass.vertexShader);
    set(8, (u32)pass.texGen.size());
    out.Link(at + 36, out.PutWords(pass.texGen));
    // No count is stored for xform; word 8 holds texGen's, so both lists must be equally long.
    out.Link(at + 40, out.PutWords(pass.xform));
    set(11, pass.vertexFlags);
    set(12, pass.passFlags);
    return at;
}

}  // namespace

u32 MatWriteGet32(const std::vector<u8>& bytes, u32 at) {
    // Lowest byte first, whatever the host's byte order; at() throws when the word runs past the
    // end.
    return (u32)bytes.at(at) | (u32)bytes.at(at + 1) << 8 | (u32)bytes.at(at + 2) << 16 |
           (u32)bytes.at(at + 3) << 24;
}

// Overwrites only: the four bytes must already exist.
void MatWriteSet32(std::vector<u8>& bytes, u32 at, u32 value) {
    for (u32 i = 0; i < 4; ++i)
        bytes.at(at + i) = (u8)(value >> (8 * i));
}

std::vector<u8> MatWriteShaderBin(const MatWriteShaderBinDesc& desc, MatWriteShaderBinLayout* layout) {
    MatWriteShaderBinLayout where;
    Out out;
    out.Put(MATWRITE_TAG_SHADERBIN);
    out.Reserve(7);
    MatWriteSet32(out.bytes, 8, (u32)desc.samplers.size());
    MatWriteSet32(out.bytes, 16, (u32)desc.shaders.size());
    MatWriteSet32(out.bytes, 24, (u32)desc.techniques.size());
    const u32 samplerTable = out.Reserve((u32)desc.samplers.size());
    const u32 shaderTable = out.Reserve((u32)desc.shaders.size());
    const u32 techniqueTable = out.Reserve((u32)desc.techniques.size());
    // Offsets count from their own word: the tables start behind the 32-byte header, so word 12
    // stores 32 - 12 = 20.
    out.Link(12, samplerTable);
    out.Link(20, shaderTable);
    out.Link(28, techniqueTable);

    for (u32 i = 0; i < desc.samplers.size(); ++i) {
        const MatWriteSampler& sampler = desc.samplers[i];
        const u32 at = out.Reserve(3);
        MatWriteSet32(out.bytes, at, sampler.layer);
        MatWriteSet32(out.bytes, at + 4, (u32)sampler.states.size());
        out.Link(at + 8, out.PutWords(sampler.states));
        out.Link(samplerTable + 4 * i, at);
        where.samplers.push_back(at);
    }
    for (u32 i = 0; i < desc.shaders.size(); ++i) {
        out.Link(shaderTable + 4 * i, out.At());
        where.shaders.push_back(out.At());
        PutBlob(out, desc.shaders[i]);
    }
    for (u32 i = 0; i < desc.techniques.size(); ++i) {
        const MatWriteTechnique& technique = desc.techniques[i];
        const u32 at = out.Reserve(7);
        out.Link(techniqueTable + 4 * i, at);
        where.techniques.push_back(at);
        MatWriteSet32(out.bytes, at, 0x48434554);
        MatWriteSet32(out.bytes, at + 24, technique.versions);
        out.Link(at + 8, out.At());
        for (char c : technique.name)
            out.bytes.push_back((u8)c);
        out.bytes.push_back(0);
        // The name "high" takes 5 bytes with its terminator and is padded to 8, which keeps the
        // pass table aligned.
        while (out.At() % 4)
            out.bytes.push_back(0);
        MatWriteSet32(out.bytes, at + 16, (u32)technique.passes.size());
        // The table comes before the passes because their lengths differ; each entry is linked
        // once its pass is placed.
        const u32 passTable = out.Reserve((u32)technique.passes.size());
        out.Link(at + 20, passTable);
        where.passes.emplace_back();
        for (u32 p = 0; p < technique.passes.size(); ++p) {
            const u32 pass = PutPass(out, technique.passes[p]);
            out.Link(passTable + 4 * p, pass);
            where.passes.back().push_back(pass);
        }
    }
    // Tag and size words are not counted, so an empty description gives 32 - 8 = 24.
    MatWriteSet32(out.bytes, 4, out.At() - 8);
    if (layout)
        *layout = std::move(where);
    // bytes is a member, not a local variable, so without the move it would be copied.
    return std::move(out.bytes);
}
