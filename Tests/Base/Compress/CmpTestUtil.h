// Shared helpers of the compressor tests: hand-built streams and a log capture.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Base/Compress/Compress.h"
#include "Base/Compress/Private/CmpLocal.h"
#include "Base/Rtl/RtlLog.h"

using Bytes = std::vector<u8>;

// One token at the symbol level, so that tests can also write symbols that
// no encoder would produce.
struct CmpTestToken {
    u32 litLen;                // literal/length symbol
    u32 lengthExtra = 0;       // value of the length's extra bits
    u32 distance = 0;          // distance or delta symbol (matches only)
    u32 distanceExtra = 0;     // value of its extra bits
};

inline CmpTestToken Lit(u8 byte) {
    return {byte};
}

// A window match with the encoder's minimum of 3; distance is 0-based.
inline CmpTestToken Win(u32 length, u32 distance) {
    const u32 value = length - CMP_MATCH_MIN_WINDOW;
    const u32 code = s_codeLength[value];
    const u32 d = CmpDistanceCode(distance);
    return {256 + code, value - s_lengthBase[code], d, distance - s_cmpTables.distBase[d]};
}

// A delta match with the encoder's minimum of 6, offset from the old-copy cursor.
inline CmpTestToken Delta(u32 length, i32 offset) {
    const u32 value = length - CMP_MATCH_MIN_DELTA;
    const u32 code = s_codeLength[value];
    const u32 magnitude = offset < 0 ? (u32)-offset : (u32)offset;
    const u32 d = CmpDistanceCode(magnitude);
    return {CMP_LITLEN_SYMBOLS + code, value - s_lengthBase[code], 2 * d + (offset <= 0 ? 1 : 0),
            magnitude - s_cmpTables.distBase[d]};
}

using CmpTestBlock = std::vector<CmpTestToken>;

// A whole stream: method nibble, header, then each block with its own codes.
// sizeNibble < 0 writes the smallest block size that holds the tokens.
inline Bytes CmpBuildStream(u32 method, const std::vector<CmpTestBlock>& blocks, int sizeNibble = -1) {
    const bool delta = method == CMP_METHOD_DELTA;
    std::vector<u8> buffer(1 << 20);
    CmpBitWriter writer(buffer.data(), (u32)buffer.size());
    writer.Write(method, 4);
    writer.Write(CMP_MATCH_MIN_WINDOW - 1, 4);
    if (delta)
        writer.Write(CMP_MATCH_MIN_DELTA - 1, 4);
    for (const CmpTestBlock& block : blocks) {
        u32 litLenFreq[HUFF_MAX_SYMBOLS] = {}, distFreq[CMP_DIST_SYMBOLS] = {},
            deltaFreq[CMP_DELTA_SYMBOLS] = {};
        for (const CmpTestToken& t : block) {
            ++litLenFreq[t.litLen];
            if (t.litLen >= CMP_LITLEN_SYMBOLS)
                ++deltaFreq[t.distance];
            else if (t.litLen >= 256)
                ++distFreq[t.distance];
        }
        CHuffEncoder litLen, dist, del;
        litLen.Build(HUFF_MAX_SYMBOLS, litLenFreq, &writer);
        dist.Build(CMP_DIST_SYMBOLS, distFreq, &writer);
        if (delta)
            del.Build(CMP_DELTA_SYMBOLS, deltaFreq, &writer);
        writer.Write(sizeNibble >= 0 ? (u32)sizeNibble : ((u32)block.size() + 4095) / 4096 - 1, 4);
        for (const CmpTestToken& t : block) {
            litLen.WriteSymbol(&writer, t.litLen);
            if (t.litLen < 256)
                continue;
            const bool isDelta = t.litLen >= CMP_LITLEN_SYMBOLS;
            if (isDelta && !delta)
                continue;  // the decoder stops at the symbol
            const u32 code = t.litLen - (isDelta ? CMP_LITLEN_SYMBOLS : 256u);
            writer.Write(t.lengthExtra, s_extraBitsLength[code < CMP_LENGTH_CODES ? code : 0]);
            if (isDelta) {
                del.WriteSymbol(&writer, t.distance);
                writer.Write(t.distanceExtra, s_extraBitsDistanceDelta[t.distance]);
            } else {
                dist.WriteSymbol(&writer, t.distance);
                writer.Write(t.distanceExtra, s_extraBitsDistance[t.distance]);
            }
        }
    }
    writer.Flush();
    buffer.resize(writer.BytesWritten());
    return buffer;
}

// Counts the lines that reach the log while it lives.
class CmpLogCapture {
public:
    CmpLogCapture() {
        s_lines.clear();
        LogAddHandler(Handler);
    }
    ~CmpLogCapture() { LogRemoveHandler(Handler); }
    static const std::vector<std::u16string>& Lines() { return s_lines; }
    static size_t Count(const char16_t* text) {
        size_t n = 0;
        for (const auto& line : s_lines)
            n += line.find(text) != std::u16string::npos;
        return n;
    }

private:
    static void Handler(int, const wchar* text) { s_lines.emplace_back(text); }
    static inline std::vector<std::u16string> s_lines;
};

// Decompresses from exactly sized heap copies, so that the sanitizers see
// any read or write past the caller's buffers.
inline bool CmpTestDecompress(const Bytes& compressed, u32 outputBytes, Bytes* output,
                              const Bytes* old = nullptr) {
    auto exact = [](const Bytes& bytes) {
        std::unique_ptr<u8[]> copy(new u8[bytes.size() ? bytes.size() : 1]);
        if (!bytes.empty())
            std::memcpy(copy.get(), bytes.data(), bytes.size());
        return copy;
    };
    const auto in = exact(compressed);
    const bool hasOld = old && !old->empty();
    const auto oldCopy = exact(hasOld ? *old : Bytes());
    output->assign(outputBytes, 0xcd);
    std::unique_ptr<u8[]> out(new u8[outputBytes ? outputBytes : 1]);
    const bool ok = CmpDecompress(out.get(), outputBytes, in.get(), (u32)compressed.size(),
                                  hasOld ? oldCopy.get() : nullptr, hasOld ? (u32)old->size() : 0);
    if (outputBytes)
        std::memcpy(output->data(), out.get(), outputBytes);
    return ok;
}

// Decodes a hand-built stream with the decoders behind CmpDecompress,
// without its rule that compressed data is never larger than the output
// (small outputs need larger streams than themselves).
inline bool CmpTestDecodeRaw(const Bytes& stream, u32 outputBytes, Bytes* output, const Bytes* old = nullptr) {
    std::unique_ptr<u8[]> in(new u8[stream.size() + 1]);
    std::memcpy(in.get(), stream.data(), stream.size());
    std::unique_ptr<u8[]> out(new u8[outputBytes + 1]);
    CmpBitReader reader(in.get(), (u32)stream.size());
    bool ok = false;
    switch (reader.Read(4)) {
        case CMP_METHOD_WINDOW:
            ok = CmpDictDecode(&reader, out.get(), outputBytes);
            break;
        case CMP_METHOD_DELTA:
            ok = CmpDictDecodeDelta(&reader, out.get(), outputBytes, old ? old->data() : nullptr,
                                    old ? (u32)old->size() : 0);
            break;
    }
    output->assign(out.get(), out.get() + outputBytes);
    return ok;
}

inline Bytes CmpTestCompress(const Bytes& source, const Bytes* old = nullptr) {
    Bytes out(source.size());
    u32 outBytes = 0;
    CmpCompress(source.data(), (u32)source.size(), out.data(), &outBytes,
                old && !old->empty() ? old->data() : nullptr, old ? (u32)old->size() : 0, 0);
    out.resize(outBytes);
    return out;
}
