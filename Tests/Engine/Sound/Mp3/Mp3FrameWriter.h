// Layer III streams written from a string of bytes: valid frames of every
// version and rate whose side information picks intensity and middle/side
// stereo, long, start, short, stop and mixed blocks, scale factors and any
// code tables, which lame never writes together; and their comparison with
// libmpg123, which decodes such frames cleanly, so that every sample must
// agree within 2 LSB (more for loud frames), leaving out clamped ones. Where
// libmpg123 parts from the standard the writer steers clear, and
// Mp3StereoTest holds this decoder to the standard instead.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Engine/Sound/Mp3/Mp3.h"
#include "Engine/Sound/Device/SndDevice.h"
#include "Mp3Local.h"
#include "Tests/Engine/Sound/Mp3/Mp3TestUtil.h"

namespace mp3test {

enum WrittenResult {
    WRITTEN_AGREES,
    WRITTEN_NOT_COMPARED,  // a case where the decoders are known to part
    WRITTEN_DIFFERS,
    WRITTEN_BROKEN,  // not opened, or sample counts differ
};


struct Mp3Bytes {
    const u8* data;
    size_t size;
    size_t pos = 0;
    u32 Byte() { return pos < size ? data[pos++] : 0; }
    u32 Below(u32 n) { return n ? Byte() % n : 0; }
};

struct BitWriter {
    std::vector<u8> bytes;
    u32 bits = 0;
    void Put(u32 value, u32 count) {
        for (u32 i = count; i-- > 0; ++bits) {
            if ((bits & 7) == 0)
                bytes.push_back(0);
            if (value >> i & 1)
                bytes.back() |= (u8)(0x80 >> (bits & 7));
        }
    }
    void Append(const BitWriter& other) {
        for (u32 i = 0; i < other.bits; ++i)
            Put(other.bytes[i >> 3] >> (7 - (i & 7)) & 1, 1);
    }
};

inline bool s_comparable;

inline const u8 kSlen[2][16] = {{0, 0, 0, 0, 3, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4},
                         {0, 1, 2, 3, 0, 1, 2, 3, 1, 2, 3, 1, 2, 3, 2, 3}};
inline const u8 kPartitions[6][3][4] = {
    {{6, 5, 5, 5}, {9, 9, 9, 9}, {6, 9, 9, 9}},   {{6, 5, 7, 3}, {9, 9, 12, 6}, {6, 9, 12, 6}},
    {{11, 10, 0, 0}, {18, 18, 0, 0}, {15, 18, 0, 0}}, {{7, 7, 7, 0}, {12, 12, 12, 0}, {6, 15, 12, 0}},
    {{6, 6, 6, 3}, {12, 9, 9, 6}, {6, 12, 9, 6}}, {{8, 8, 5, 0}, {15, 12, 9, 0}, {6, 18, 9, 0}}};
inline const u8 kTables[] = {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 19, 20, 21, 22, 23,
                      24, 25, 26, 27, 28, 29, 30, 31};

// Scale factor widths of the lower-rate layout for scalefac_compress.
inline void LsfSlen(u32 sfc, bool intensityRight, u32 slen[4], u32* table) {
    slen[0] = slen[1] = slen[2] = slen[3] = 0;
    if (!intensityRight) {
        if (sfc < 400) {
            slen[0] = (sfc >> 4) / 5, slen[1] = (sfc >> 4) % 5, slen[2] = (sfc & 15) >> 2, slen[3] = sfc & 3;
            *table = 0;
        } else {
            const u32 c = sfc - 400;
            slen[0] = (c >> 2) / 5, slen[1] = (c >> 2) % 5, slen[2] = c & 3;
            *table = 1;
        }
        return;
    }
    const u32 c = sfc >> 1;
    if (c < 180) {
        slen[0] = c / 36, slen[1] = c % 36 / 6, slen[2] = c % 36 % 6;
        *table = 3;
    } else if (c < 244) {
        const u32 d = c - 180;
        slen[0] = (d & 63) >> 4, slen[1] = (d & 15) >> 2, slen[2] = d & 3;
        *table = 4;
    } else {
        slen[0] = (c - 244) / 3, slen[1] = (c - 244) % 3;
        *table = 5;
    }
}

// One granule and channel: fills the side information and writes its main data.
inline void Granule(Mp3Bytes& f, bool mpeg1, bool intensity, bool intensityRight, const Mp3BandTable& bands, u32 budget,
             Mp3Granule& g, u32* shared, BitWriter& out) {
    g = {};
    u32 kind = *shared < 6 ? *shared : f.Below(6);  // 0..1 long, 2 start, 3 short, 4 mixed, 5 stop
    // At the lower rates libmpg123 lays a mixed block's long part over eight
    // long bands, where the standard has six long scale factors and short
    // bands from line 36 on: those blocks hold values in their long part
    // only, and neither go with intensity stereo nor come at 8 kHz, whose
    // long part spans four subbands.
    const u32 longPart = bands.shortBand[3] * 3u;
    if (kind == 4 && !mpeg1 && (intensity || longPart != 36))
        kind = 3;
    *shared = *shared == 6 ? kind : *shared;
    g.windowSwitching = kind >= 2;
    g.blockType = kind == 2 ? 1 : kind == 3 || kind == 4 ? 2 : kind == 5 ? 3 : 0;
    g.mixedBlock = kind == 4;
    g.globalGain = (u16)(120 + f.Below(60));
    g.scalefacScale = (u8)(f.Byte() & 1);
    g.count1Table = (u8)(f.Byte() & 1);
    for (u32 r = 0; r < 3; ++r)
        g.tableSelect[r] = kTables[f.Below(sizeof(kTables))];
    for (u32 w = 0; w < 3; ++w)
        g.subblockGain[w] = (u8)f.Below(4);
    const bool isShort = g.blockType == 2;
    // libmpg123 puts the top short band under intensity even where the right
    // channel holds values in it; the standard leaves such a band alone.
    u32 lineEnd = 576;
    if (intensityRight && isShort)
        lineEnd = bands.shortBand[12] * 3u;
    if (g.mixedBlock && !mpeg1)
        lineEnd = longPart;
    // Scale factors.
    if (mpeg1) {
        g.scalefacCompress = (u16)f.Below(16);
        g.preflag = !isShort && (f.Byte() & 1);
        const u32 s1 = kSlen[0][g.scalefacCompress], s2 = kSlen[1][g.scalefacCompress];
        // libmpg123 gives the positions past 7 of 4-bit scale factors the
        // ratio of their angle, which divides by zero at 9; this decoder
        // leaves such bands alone, as it does 7. The right channel holds
        // none (Mp3StereoTest).
        const auto put = [&](u32 width) { out.Put(f.Below(1u << width) & (intensityRight ? 7 : 15), width); };
        if (isShort) {
            if (g.mixedBlock)
                for (u32 b = 0; b < 8; ++b)
                    put(s1);
            for (u32 sfb = g.mixedBlock ? 3 : 0; sfb < 12; ++sfb)
                for (u32 w = 0; w < 3; ++w)
                    put(sfb < 6 ? s1 : s2);
        } else {
            for (u32 b = 0; b < 21; ++b)
                put(b < 11 ? s1 : s2);
        }
    } else {
        g.scalefacCompress = (u16)(intensityRight ? f.Below(512) : f.Below(500));
        u32 slen[4], table = 0;
        LsfSlen(g.scalefacCompress, intensityRight, slen, &table);
        const u32 block = isShort ? (g.mixedBlock ? 2 : 1) : 0;
        for (u32 part = 0; part < 4; ++part)
            for (u32 i = 0; i < kPartitions[table][block][part]; ++i) {
                const u32 width = slen[part];
                u32 value = f.Below(1u << width);
                // libmpg123 takes MPEG-1's 7 as the illegal intensity
                // position at the lower rates too, where the standard takes
                // the largest value of the position's width: the right
                // channel holds neither, but for a 7 of width 3, illegal to
                // both. Mp3StereoTest holds this decoder to the standard.
                if (intensityRight && width && (value == (1u << width) - 1 || value == 7) && width != 3)
                    --value;
                out.Put(value, width);
            }
    }
    if (!g.windowSwitching) {
        g.region0Count = (u8)f.Below(16);
        g.region1Count = (u8)f.Below(8);
        while (g.region0Count + g.region1Count + 2 > 22)
            --g.region1Count;
    }
    const u32 region1 = g.windowSwitching ? (isShort ? bands.shortBand[3] * 3u : bands.longBand[8])
                                          : bands.longBand[g.region0Count + 1];
    const u32 region2 = g.windowSwitching ? 576 : bands.longBand[g.region0Count + g.region1Count + 2];
    // Big values, pair by pair while the bits last.
    const u32 pairs = f.Below(289);
    u32 line = 0;
    bool anyValue = false;
    for (; line < pairs * 2 && line + 2 <= lineEnd; line += 2) {
        const u32 t = g.tableSelect[line < region1 ? 0 : line < region2 ? 1 : 2];
        const Mp3CodeBook& book = g_mp3CodeBooks[t];
        BitWriter pair;
        bool nonZero = false;
        if (book.codes) {
            const u32 x = f.Below(book.size), y = f.Below(book.size);
            nonZero = x || y;
            pair.Put(book.codes[x * book.size + y], book.lengths[x * book.size + y]);
            for (u32 v : {x, y}) {
                if (v == 15 && book.linbits)
                    pair.Put(f.Below(1u << book.linbits), book.linbits);
                if (v)
                    pair.Put(f.Byte() & 1, 1);
            }
        }
        if (out.bits + pair.bits > budget)
            break;
        out.Append(pair);
        anyValue |= nonZero;
    }
    g.bigValues = (u16)(line / 2);
    // count1 quadruples.
    const Mp3CodeBook& quad = g_mp3CodeBooks[32 + g.count1Table];
    for (u32 n = f.Below(64); n > 0 && line + 4 <= lineEnd; --n, line += 4) {
        const u32 q = f.Below(16);
        BitWriter bits;
        bits.Put(quad.codes[q], quad.lengths[q]);
        for (u32 k = 0; k < 4; ++k)
            if (q >> (3 - k) & 1)
                bits.Put(f.Byte() & 1, 1);
        if (out.bits + bits.bits > budget)
            break;
        out.Append(bits);
        anyValue |= q != 0;
    }
    g.part23Length = (u16)out.bits;
    // A right channel without values puts every band under intensity;
    // libmpg123 leaves the first band out there, where the standard does not.
    if (intensityRight && !anyValue)
        s_comparable = false;
}

// One frame: header, side information and main data.
inline std::vector<u8> Frame(Mp3Bytes& f, u32 version, u32 sampling, u32 mode, u32 modeExt) {
    static const u32 kRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
    const bool mpeg1 = version == 1;
    const u32 group = mpeg1 ? 0 : version == 2 ? 1 : 2;
    const u32 bytes = (mpeg1 ? 320000 * 144 : 160000 * 72) / kRates[group][sampling];
    const u32 nch = mode == 3 ? 1 : 2;
    const u32 granules = mpeg1 ? 2 : 1;
    const u32 sideBytes = mpeg1 ? (nch == 1 ? 17 : 32) : (nch == 1 ? 9 : 17);
    const u32 budget = std::min(4095u, (bytes - 4 - sideBytes) * 8 / (granules * nch));
    const Mp3BandTable& bands = g_mp3.bands[group * 3 + sampling];
    Mp3Granule side[2][2];
    BitWriter main;
    for (u32 gr = 0; gr < granules; ++gr)
        for (u32 ch = 0, kind = 7; ch < nch; ++ch) {
            // Joint stereo keeps both channels on one block type, as encoders do.
            if (mode == 1 && kind == 7)
                kind = 6;
            BitWriter bits;
            const bool intensity = mode == 1 && (modeExt & 1);
            Granule(f, mpeg1, intensity, ch == 1 && intensity, bands, budget, side[gr][ch], &kind, bits);
            main.Append(bits);
        }
    BitWriter head;
    head.Put(0x7FF, 11);
    head.Put(version == 1 ? 3 : version == 2 ? 2 : 0, 2);
    head.Put(1, 2);  // layer III
    head.Put(1, 1);  // no CRC
    head.Put(14, 4);
    head.Put(sampling, 2);
    head.Put(0, 2);
    head.Put(mode, 2);
    head.Put(modeExt, 2);
    head.Put(0, 4);
    head.Put(0, mpeg1 ? 9 : 8);  // main_data_begin
    head.Put(0, mpeg1 ? (nch == 1 ? 5 : 3) : (nch == 1 ? 1 : 2));
    if (mpeg1)
        head.Put(0, 4 * nch);
    for (u32 gr = 0; gr < granules; ++gr)
        for (u32 ch = 0; ch < nch; ++ch) {
            const Mp3Granule& g = side[gr][ch];
            head.Put(g.part23Length, 12);
            head.Put(g.bigValues, 9);
            head.Put(g.globalGain, 8);
            head.Put(g.scalefacCompress, mpeg1 ? 4 : 9);
            head.Put(g.windowSwitching, 1);
            if (g.windowSwitching) {
                head.Put(g.blockType, 2);
                head.Put(g.mixedBlock, 1);
                head.Put(g.tableSelect[0], 5);
                head.Put(g.tableSelect[1], 5);
                for (u32 w = 0; w < 3; ++w)
                    head.Put(g.subblockGain[w], 3);
            } else {
                for (u32 r = 0; r < 3; ++r)
                    head.Put(g.tableSelect[r], 5);
                head.Put(g.region0Count, 4);
                head.Put(g.region1Count, 3);
            }
            if (mpeg1)
                head.Put(g.preflag, 1);
            head.Put(g.scalefacScale, 1);
            head.Put(g.count1Table, 1);
        }
    head.Append(main);
    std::vector<u8> frame = head.bytes;
    frame.resize(bytes, 0);
    return frame;
}

// Writes a stream from the bytes and decodes it with both decoders.
inline WrittenResult CompareWritten(const u8* data, size_t size) {
    Mp3Bytes f{data, size};
    const u32 v = f.Below(3);
    const u32 version = v == 0 ? 1 : v == 1 ? 2 : 25;
    const u32 sampling = f.Below(3);
    const u32 mode = f.Below(4);
    const u32 modeExt = f.Below(4);
    s_comparable = true;
    std::vector<u8> stream;
    const u32 frames = 2 + f.Below(3);
    // A second frame follows the first so that the overlap and the
    // synthesis ring carry state across frames; two more close the stream.
    for (u32 n = 0; n < frames; ++n) {
        const std::vector<u8> frame = Frame(f, version, sampling, mode, modeExt);
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    static Mp3Stream s_stream;
    SndFormat format{};
    if (!Mp3Open(&s_stream, stream.data(), (u32)stream.size(), &format))
        return WRITTEN_BROKEN;
    std::vector<float> ours;
    std::vector<u8> out(4608);
    for (;;) {
        u8* dst = out.data();
        u32 left = (u32)out.size();
        if (Mp3DecodeFrame(&s_stream, &dst, &left) != 1)
            break;
        for (u32 i = 0; i < (out.size() - left) / 2; ++i)
            ours.push_back(((const i16*)out.data())[i]);
    }
    const mp3test::Pcm reference = mp3test::Reference(stream);
    const std::vector<float>& ref = reference.samples;
    const u32 channels = reference.channels;
    if (ref.size() != ours.size() || channels != format.channels || ref.size() % frames)
        return WRITTEN_BROKEN;
    if (!s_comparable)
        return WRITTEN_NOT_COMPARED;
    // Single-precision sums of loud frames differ by their rounding: the
    // tolerance grows by 1e-4 of each frame's peak.
    const size_t frameSamples = ref.size() / frames;
    for (size_t start = 0; start < ref.size(); start += frameSamples) {
        float peak = 0;
        for (size_t i = start; i < start + frameSamples; ++i)
            peak = std::max(peak, std::fabs(ref[i]));
        const float tolerance = 2.0f + 1e-4f * peak;
        for (size_t i = start; i < start + frameSamples; ++i) {
            if (ref[i] >= 32767.0f || ref[i] <= -32768.0f)
                continue;
            if (std::fabs(ref[i] - ours[i]) > tolerance)
                return WRITTEN_DIFFERS;
        }
    }
    return WRITTEN_AGREES;
}

}  // namespace mp3test
