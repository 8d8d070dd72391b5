// Reading the "DX9S" chunk of material data: the whole-chunk check, the
// readers of checked records, the technique choice and the pass entries.
#include "Engine/Gr/BackEnd/BeShaderBin.h"

#include <algorithm>

#include "Engine/Gr/BackEnd/BeShaderTokens.h"
#include "Engine/Gr/BackEnd/BeStateList.h"
#include "Engine/Gr/GrDdi.h"

namespace {

// Checks a chunk of shader data once from its header down to the last name, then serves records
// from it by index. The check fills a BeShaderBin with counts, table positions and a bit per pixel
// shader, and the readers rely on these without testing offsets again; they only assert their
// indices. A BeShaderBin may therefore be read only after the check returned true, and only while
// the chunk's memory stays in place, since it points into it. Blob readers need just the blob's
// start, so they work on a copy as well.
enum : u32 {
    CHUNK_WORDS = 8,
    TECHNIQUE_WORDS = 7,
    PASS_WORDS = 13,
    SAMPLER_WORDS = 3,
    BLOB_WORDS = 7,
    PIXEL_VERSION_MASK = 0xFFFF0000,
};

// Built byte by byte, so the position needs no alignment and the byte order of the machine does
// not matter.
u32 Le32(const u8* p) {
    return (u32)p[0] | (u32)p[1] << 8 | (u32)p[2] << 16 | (u32)p[3] << 24;
}

void ReadWords(const u8* p, u32 count, u32* out) {
    for (u32 i = 0; i < count; ++i)
        out[i] = Le32(p + 4 * i);
}

// Accepts ASCII letters, digits and underscores with no digit in front: "c0" passes, "0c" and the
// empty name do not.
bool IsIdentifier(const char* name, u32 length) {
    auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (!length || !alpha(name[0]))
        return false;
    for (u32 i = 1; i < length; ++i)
        if (!alpha(name[i]) && !(name[i] >= '0' && name[i] <= '9'))
            return false;
    return true;
}

// Positions are checked against a span [lo, hi) of the chunk in 64 bits, so
// no sum of outside words can wrap.
struct Span {
    // Positions count from here even when lo and hi narrow the span to one blob.
    const u8* chunk;
    u64 lo;
    u64 hi;

    // Reads unchecked: the caller must first have shown with Holds or Rel that the four bytes are
    // inside.
    u32 Word(u64 at) const { return Le32(chunk + at); }
    // The target of the offset word at `at`, when `bytes` from it (at least
    // one) lie inside the span.
    bool Rel(u64 at, u64 bytes, u64* target) const {
        // The offset is signed, so a record may point backwards: a word at 100 that holds -20
        // leads to 80.
        const i64 to = (i64)at + (i32)Word(at);
        // The lower bound comes first, as a negative position would turn huge in the unsigned sum.
        // Since at least one byte must fit, even an empty list needs an offset that lands inside
        // the span.
        if (to < (i64)lo || (u64)to + std::max<u64>(bytes, 1) > hi)
            return false;
        *target = (u64)to;
        return true;
    }
    bool Holds(u64 at, u64 bytes) const { return at >= lo && at + bytes <= hi; }
};

// Where a checked record's offset word points; the check made it safe.
u32 Target(u64 at, const u8* chunk) {
    // Both at and the result count from the base passed in: the chunk for its records, the blob
    // itself for the blob readers.
    return (u32)((i64)at + (i32)Le32(chunk + at));
}

// Narrows the span to the blob before following its offsets. This is what lets a blob be copied
// out whole and still be read.
bool CheckBlob(const Span& chunk, u64 at, bool* isPixel) {
    if (!chunk.Holds(at, 4 * BLOB_WORDS))
        return false;
    // The size word leaves out the first 8 bytes: 20 gives a blob of 28 bytes, just its seven
    // header words and so the least that can pass the next test.
    const Span blob{chunk.chunk, at, at + 8 + (u64)chunk.Word(at + 4)};
    if (blob.hi > chunk.hi || !blob.Holds(at, 4 * BLOB_WORDS))
        return false;
    const u32 tokenCount = blob.Word(at + 8);
    u64 tokens;
    if (!tokenCount || !blob.Rel(at + 12, 4 * (u64)tokenCount, &tokens))
        return false;
    *isPixel = (blob.Word(tokens) & PIXEL_VERSION_MASK) == PIXEL_VERSION_MASK;
    const u32 constCount = blob.Word(at + 16);
    if (!constCount)
        return true;
    u64 table, names;
    if (constCount > SHADERBIN_MAX_CONSTANTS || !blob.Rel(at + 20, 4 * (u64)constCount, &table) ||
        !blob.Rel(at + 24, 4 * (u64)constCount, &names))
        return false;
    for (u32 i = 0; i < constCount; ++i) {
        // The high half is the register count, so a smaller word would name no register;
        // 0x00020004 means two registers from 4 on.
        if (blob.Word(table + 4 * i) < 0x10000)
            return false;
        u64 name;
        if (!blob.Rel(names + 4 * i, 1, &name))
            return false;
        // Looks at 128 bytes at most and never past the blob. A search that ends at room found no
        // terminator, so a name of 127 characters passes and one of 128 fails.
        const u64 room = std::min<u64>(blob.hi - name, SHADERBIN_MAX_NAME + 1);
        const char* text = (const char*)chunk.chunk + name;
        const u32 length = (u32)(std::find(text, text + room, '\0') - text);
        if (length == room || !IsIdentifier(text, length))
            return false;
    }
    return true;
}

bool CheckSampler(const Span& chunk, u64 at) {
    if (!chunk.Holds(at, 4 * SAMPLER_WORDS))
        return false;
    const u32 count = chunk.Word(at + 4);
    if (!count)
        return true;
    u64 list;
    // The count is limited before the copy below, which goes into an array of fixed size.
    if (count > SHADERBIN_SS_WORDS || !chunk.Rel(at + 8, 4 * (u64)count, &list))
        return false;
    u32 words[SHADERBIN_SS_WORDS];
    ReadWords(chunk.chunk + list, count, words);
    return SamplerStateListCheck(words, count) == count;
}

bool CheckPass(const Span& chunk, const BeShaderBin& bin, u64 at) {
    if (!chunk.Holds(at, 4 * PASS_WORDS) || chunk.Word(at) != QMAT_DATA_CHUNK_PASS)
        return false;
    const u32 stateCount = chunk.Word(at + 8);
    if (stateCount) {
        u64 list;
        if (stateCount > SHADERBIN_RS_WORDS || !chunk.Rel(at + 12, 4 * (u64)stateCount, &list))
            return false;
        u32 words[SHADERBIN_RS_WORDS];
        ReadWords(chunk.chunk + list, stateCount, words);
        if (RenderStateListCheck(words, stateCount) != stateCount)
            return false;
    }
    const u32 samplerCount = chunk.Word(at + 16);
    if (samplerCount) {
        u64 indices;
        if (samplerCount > SHADERBIN_PASS_SAMPLERS || !chunk.Rel(at + 20, 4 * (u64)samplerCount, &indices))
            return false;
        // Compares with the count in bin, which must be set before any pass is checked.
        for (u32 i = 0; i < samplerCount; ++i)
            if (chunk.Word(indices + 4 * i) >= bin.samplerCount)
                return false;
    }
    // The pixel shader must be one, and a vertex shader, if any, must not.
    auto isPixel = [&](u32 shader) { return (bin.pixelShaders[shader >> 6] >> (shader & 63)) & 1; };
    const u32 pixelShader = chunk.Word(at + 24);
    const u32 vertexShader = chunk.Word(at + 28);
    if (pixelShader >= bin.shaderCount || !isPixel(pixelShader))
        return false;
    // An index at or past shaderCount is no error here: it means the pass has no vertex shader.
    if (vertexShader < bin.shaderCount && isPixel(vertexShader))
        return false;
    const u32 texGenCount = chunk.Word(at + 32);
    if (texGenCount > SHADERBIN_TEXGENS)
        return false;
    // Only the place of both lists is checked; their values reach the caller as stored.
    u64 unused;
    return !texGenCount || (chunk.Rel(at + 36, 4 * (u64)texGenCount, &unused) &&
                            chunk.Rel(at + 40, 4 * (u64)texGenCount, &unused));
}

bool CheckTechnique(const Span& chunk, const BeShaderBin& bin, u64 at) {
    if (!chunk.Holds(at, 4 * TECHNIQUE_WORDS) || chunk.Word(at) != QMAT_DATA_CHUNK_TECHNIQUE)
        return false;
    const u32 passCount = chunk.Word(at + 16);
    u64 name, passes;
    // One byte of the name is enough, as its first character is all that is read later.
    if (!chunk.Rel(at + 8, 1, &name) || passCount > SHADERBIN_MAX_PASSES ||
        !chunk.Rel(at + 20, 4 * (u64)passCount, &passes))
        return false;
    for (u32 i = 0; i < passCount; ++i) {
        u64 pass;
        if (!chunk.Rel(passes + 4 * i, 4 * PASS_WORDS, &pass) || !CheckPass(chunk, bin, pass))
            return false;
    }
    return true;
}

}  // namespace

// The order matters: counts are limited before the tables are walked, and shaders come before
// techniques, because checking a pass looks up the pixel shader bits and the sampler count. After
// false, bin may be partly filled and must not be read.
bool BeShaderBinValidate(const void* data, u64 available, BeShaderBin* bin) {
    *bin = BeShaderBin{};
    const u8* bytes = static_cast<const u8*>(data);
    if (!bytes || available < 4 * CHUNK_WORDS)
        return false;
    // Summed in 64 bits so that a size word near the top of its range cannot wrap to a small end.
    // The smallest size that passes is 24, which gives the 32 bytes of the header.
    const u64 end = 8 + (u64)Le32(bytes + 4);
    if (end > available || end < 4 * CHUNK_WORDS)
        return false;
    const Span chunk{bytes, 0, end};
    bin->chunk = bytes;
    bin->end = (u32)end;
    bin->samplerCount = chunk.Word(8);
    bin->shaderCount = chunk.Word(16);
    bin->techniqueCount = chunk.Word(24);
    if (bin->samplerCount > SHADERBIN_MAX_SAMPLERS || bin->shaderCount > SHADERBIN_MAX_SHADERS ||
        bin->techniqueCount > SHADERBIN_MAX_TECHNIQUES)
        return false;

    u64 table;
    if (!chunk.Rel(12, 4 * (u64)bin->samplerCount, &table))
        return false;
    bin->samplerTable = (u32)table;
    for (u32 i = 0; i < bin->samplerCount; ++i) {
        u64 sampler;
        if (!chunk.Rel(table + 4 * i, 4 * SAMPLER_WORDS, &sampler) || !CheckSampler(chunk, sampler))
            return false;
    }

    // Without shaders the offset of their table is not looked at, unlike those of samplers and
    // techniques, which must point inside even for a count of 0.
    if (bin->shaderCount) {
        if (!chunk.Rel(20, 4 * (u64)bin->shaderCount, &table))
            return false;
        bin->shaderTable = (u32)table;
        for (u32 i = 0; i < bin->shaderCount; ++i) {
            u64 blob;
            bool isPixel = false;
            if (!chunk.Rel(table + 4 * i, 4 * BLOB_WORDS, &blob) || !CheckBlob(chunk, blob, &isPixel))
                return false;
            // 64 shaders to a word: shader 70 sets bit 6 of word 1.
            if (isPixel)
                bin->pixelShaders[i >> 6] |= (u64)1 << (i & 63);
        }
    }

    if (!chunk.Rel(28, 4 * (u64)bin->techniqueCount, &table))
        return false;
    bin->techniqueTable = (u32)table;
    for (u32 i = 0; i < bin->techniqueCount; ++i) {
        u64 technique;
        if (!chunk.Rel(table + 4 * i, 4 * TECHNIQUE_WORDS, &technique) || !CheckTechnique(chunk, *bin, technique))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Readers of a checked chunk

namespace {

u32 TechniqueAt(const BeShaderBin& bin, u32 technique) {
    ASSERT(technique < bin.techniqueCount);
    return Target(bin.techniqueTable + 4 * (u64)technique, bin.chunk);
}

}  // namespace

// One word holds both versions, vertex in the low half and pixel in the high half: 0x03000200
// gives 0x200 and 0x300.
BeShaderBinTechnique BeShaderBinGetTechnique(const BeShaderBin& bin, u32 technique) {
    const u32 at = TechniqueAt(bin, technique);
    const u32 versions = Le32(bin.chunk + at + 24);
    return {(char)bin.chunk[Target(at + 8, bin.chunk)], versions & 0xFFFF, versions >> 16,
            Le32(bin.chunk + at + 16)};
}

void BeShaderBinGetPass(const BeShaderBin& bin, u32 technique, u32 pass, BeShaderBinPass* out) {
    const u32 tech = TechniqueAt(bin, technique);
    ASSERT(pass < Le32(bin.chunk + tech + 16));
    const u8* chunk = bin.chunk;
    // Two steps: word 5 of the technique leads to its pass table, and the entry there holds an
    // offset from its own position to the pass record.
    const u32 at = Target(Target(tech + 20, chunk) + 4 * (u64)pass, chunk);
    auto word = [&](u32 index) { return Le32(chunk + at + 4 * index); };
    *out = BeShaderBinPass{};
    out->renderStateCount = word(2);
    // With no list stored, the count of 2 alone is enough, as the record was cleared just above
    // and its first two words are already zero.
    if (out->renderStateCount)
        ReadWords(chunk + Target(at + 12, chunk), out->renderStateCount, out->renderStates);
    else
        out->renderStateCount = 2;
    out->samplerCount = word(4);
    if (out->samplerCount)
        ReadWords(chunk + Target(at + 20, chunk), out->samplerCount, out->samplers);
    out->pixelShader = word(6);
    // Folds every index out of range into the one value callers test for.
    out->vertexShader = word(7) < bin.shaderCount ? word(7) : SHADERBIN_NONE;
    out->texGenCount = word(8);
    if (out->texGenCount) {
        ReadWords(chunk + Target(at + 36, chunk), out->texGenCount, out->texGen);
        ReadWords(chunk + Target(at + 40, chunk), out->texGenCount, out->xform);
    }
    out->vertexFlags = word(11);
    out->passFlags = word(12);
}

void BeShaderBinGetSampler(const BeShaderBin& bin, u32 sampler, BeShaderBinSampler* out) {
    ASSERT(sampler < bin.samplerCount);
    const u32 at = Target(bin.samplerTable + 4 * (u64)sampler, bin.chunk);
    *out = BeShaderBinSampler{};
    out->layer = Le32(bin.chunk + at);
    out->stateCount = Le32(bin.chunk + at + 4);
    if (out->stateCount)
        ReadWords(bin.chunk + Target(at + 8, bin.chunk), out->stateCount, out->states);
    else
        out->stateCount = 1;
}

// Copies nothing but the header words: the result points into the chunk and lasts no longer than
// it.
BeShaderBlob BeShaderBinGetBlob(const BeShaderBin& bin, u32 shader) {
    ASSERT(shader < bin.shaderCount);
    const u8* blob = bin.chunk + Target(bin.shaderTable + 4 * (u64)shader, bin.chunk);
    return {blob, 8 + Le32(blob + 4), Le32(blob + 8), Le32(blob + 16),
            ((bin.pixelShaders[shader >> 6] >> (shader & 63)) & 1) != 0};
}

u32 BeShaderBlobGetToken(const u8* blob, u32 index) {
    ASSERT(index < Le32(blob + 8));
    // Word 3 of the blob, at byte 12, holds the offset of the tokens.
    return Le32(blob + Target(12, blob) + 4 * (u64)index);
}

void BeShaderBlobGetTokens(const u8* blob, TGrowArray<u32>* tokens) {
    const u32 count = Le32(blob + 8);
    // Sized first, because ReadWords writes through the bare pointer and cannot grow the array.
    tokens->SetCountExact(count);
    ReadWords(blob + Target(12, blob), count, tokens->Ptr());
}

u32 BeShaderBlobGetConstWord(const u8* blob, u32 index) {
    ASSERT(index < Le32(blob + 16));
    return Le32(blob + Target(20, blob) + 4 * (u64)index);
}

BeShaderBlobKind BeShaderBlobGetGlsl(const u8* blob, const char** text, u32* length) {
    *text = nullptr;
    *length = 0;
    const u32 count = Le32(blob + 8);
    const u8* tokens = blob + Target(12, blob);
    // The count is tested first so that the two reads after it stay within the tokens. A blob with
    // an ordinary comment in second place counts as a token program.
    if (count < 3 || (Le32(tokens + 4) & 0xFFFF) != BE_OP_COMMENT || Le32(tokens + 8) != SHADERBIN_GLSL_TAG)
        return SHADERBIN_BLOB_TOKENS;
    // The comment must hold the tag and one word of text at least, and the
    // end token must follow it as the blob's last token.
    const u32 words = BeCommentLength(Le32(tokens + 4));
    // Text of 13 characters and its terminator fills 4 words; with the tag the comment is 5 long
    // and the blob has 8 tokens, the end token at index 7. The count must match before that last
    // read, or it could fall outside the tokens.
    if (words < 2 || (u64)words + 3 != count || Le32(tokens + 4 * (u64)(2 + words)) != BE_TOKEN_END)
        return SHADERBIN_BLOB_GLSL_BAD;
    const char* start = (const char*)tokens + 12;
    // The tag takes one word of the comment, the rest is text: 16 bytes for a comment of 5 words.
    const u32 room = 4 * (words - 1);
    const u32 chars = (u32)(std::find(start, start + room, '\0') - start);
    if (!chars || chars == room)
        return SHADERBIN_BLOB_GLSL_BAD;
    *text = start;
    *length = chars;
    return SHADERBIN_BLOB_GLSL;
}

const char* BeShaderBlobGetConstName(const u8* blob, u32 index) {
    ASSERT(index < Le32(blob + 16));
    // Each name offset counts from its own table entry, not from the start of the table.
    const u32 at = Target(24, blob) + 4 * index;
    return (const char*)blob + Target(at, blob);
}
