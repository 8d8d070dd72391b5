// Frame decoding: the bit reservoir, requantisation, reordering and stereo
// processing, then the hybrid filter bank into 16-bit PCM.
#include <cmath>
#include <cstring>

#include "Mp3Local.h"
#include "Platform/Mp3/Mp3Kernels.h"

namespace {

// Turns a parsed frame into interleaved PCM. Mp3DecodeParsed first appends the frame's main data
// to the reservoir, since a frame may begin its main data in bytes that earlier frames supplied.
// For each granule it then reads the values, requantises them, undoes joint stereo, and runs
// Hybrid and Synthesise per output channel. The overlap, synth and ring fields carry filter state
// from one granule to the next, so frames have to be decoded in stream order.
constexpr u32 kReservoirHigh = 8188;
// Bytes kept when an append would bring the fill to kReservoirHigh. A frame reaches back at most
// 511 bytes, the largest 9-bit mainDataBegin, so 4096 covers it and leaves at least 4096 bytes of
// room.
constexpr u32 kReservoirKeep = 4096;

// Added to the long scale factors when preflag is set, which ParseSide does for MPEG-1 alone.
const u8 kPretab[22] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 3, 3, 3, 2, 0};
// For each i, cs * cs + ca * ca is 1, so a butterfly in Hybrid is a rotation and keeps the energy
// of its two lines.
const float kAliasCs[8] = {0.85749293f, 0.88174200f, 0.94962865f, 0.98331459f,
                           0.99551782f, 0.99916056f, 0.99989920f, 0.99999316f};
const float kAliasCa[8] = {-0.51449576f, -0.47173197f, -0.31337745f, -0.18191320f,
                           -0.09457419f, -0.04096558f, -0.01419856f, -0.00369997f};

// Splits the gain into a whole exponent and a remainder of 0 to 3 quarters. The shift rounds down,
// so -5 gives exponent -2 and remainder 3, as -2 * 4 + 3 = -5.
inline float Gain(i32 quarters) {
    const i32 exponent = quarters >> 2;
    // The biased exponent built below must lie in 1 to 254 to form a normal float; beyond that
    // ldexp handles underflow and overflow.
    if (exponent < -126 || exponent > 127)
        return std::ldexp(g_mp3.pow2Quarter[quarters & 3], exponent);
    // A normal power of two scales exactly, as ldexp does, without the call.
    const u32 bits = (u32)(exponent + 127) << 23;
    float power;
    std::memcpy(&power, &bits, 4);
    return g_mp3.pow2Quarter[quarters & 3] * power;
}

inline bool IsShort(const Mp3Granule& g) {
    return g.windowSwitching && g.blockType == 2;
}

// Lines coded with long bands: all, none, or the mixed block's low part.
u32 LongLines(const Mp3Stream* s, const Mp3Granule& g) {
    if (!IsShort(g))
        return 576;
    if (!g.mixedBlock)
        return 0;
    // In a mixed block the long bands take the place of short bands 0 to 2, which would span
    // shortBand[3] lines in each of three windows.
    return Mp3Bands(s).shortBand[3] * 3u;
}

// Where line j of short band sfb, window w lands once reordered.
inline u32 ShortLine(u32 f, u32 w) {
    // Puts the three windows of one frequency side by side, so each 18-line subband holds six
    // frequencies of every window. For f = 7 and w = 1 the line is 18 + 3 + 1 = 22.
    return (f / 6) * 18 + (f % 6) * 3 + w;
}

// Requantises one channel in coded order and reorders its short part.
void Requantise(Mp3Stream* s, u32 gr, u32 ch) {
    const Mp3Granule& g = s->granule[gr][ch];
    const Mp3BandTable& bands = Mp3Bands(s);
    float* xr = s->spectrum[ch];
    // Gains count in quarter powers of two, and a globalGain of 210 means unity. With globalGain
    // 200, scalefacScale 0 and a scale factor of 3 the sum is -10 - 2 * 3 = -16, a gain of 1/16.
    const i32 base = (i32)g.globalGain - 210;
    const i32 shift = g.scalefacScale ? 4 : 2;
    const u32 longLines = LongLines(s, g);
    const u32 count = s->decodedCount[ch];
    // Bands that start at or past the decoded count hold zeros from Mp3ReadValues and need no
    // scaling.
    for (u32 sfb = 0; sfb < 22 && bands.longBand[sfb] < longLines && bands.longBand[sfb] < count; ++sfb) {
        const i32 sf = s->scaleLong[ch][sfb] + (g.preflag ? kPretab[sfb] : 0);
        const float gain = Gain(base - shift * sf);
        const u32 end = bands.longBand[sfb + 1] < longLines ? bands.longBand[sfb + 1] : longLines;
        Mp3ScaleLines(xr + bands.longBand[sfb], end - bands.longBand[sfb], gain);
    }
    if (longLines == 576)
        return;
    // Reordering writes to lines whose coded values are still to be read, so it works from a copy.
    float coded[576];
    std::memcpy(coded, xr, sizeof(coded));
    for (u32 i = longLines; i < 576; ++i)
        xr[i] = 0;
    for (u32 sfb = g.mixedBlock ? 3 : 0; sfb < 13; ++sfb) {
        const u32 start = bands.shortBand[sfb];
        const u32 width = bands.shortBand[sfb + 1] - start;
        for (u32 w = 0; w < 3; ++w) {
            const u32 from = 3 * start + w * width;
            if (from >= count)
                break;
            // The last short band has no scale factor in the stream. One step of subblockGain is 8
            // quarters, a factor of 4.
            const i32 sf = sfb < 12 ? s->scaleShort[ch][sfb][w] : 0;
            const float gain = Gain(base - 8 * (i32)g.subblockGain[w] - shift * sf);
            for (u32 j = 0; j < width; ++j)
                xr[ShortLine(start + j, w)] = coded[from + j] * gain;
        }
    }
}

// The intensity position of a band of the right channel, or -1 when the
// band is coded as plain stereo.
i32 IntensityPos(const Mp3Stream* s, u32 sfb, u32 w, bool shortBand) {
    const bool mpeg1 = s->version == 1;
    const u32 last = shortBand ? 12 : 21;
    // The top band has no position of its own and borrows the one below: long band 21 uses 20,
    // short band 12 uses 11.
    const u32 b = sfb < last ? sfb : last - 1;
    const u32 pos = shortBand ? s->scaleShort[1][b][w] : s->scaleLong[1][b];
    if (mpeg1)
        return pos >= 7 ? -1 : (i32)pos;
    const u32 width = shortBand ? s->slenShort[1][b][w] : s->slenLong[1][b];
    // At the lower rates the largest value of the field's width marks plain stereo, such as 7 for
    // 3 bits. A width of 0 is excepted, as its sole value 0 is a real position.
    return width && pos == (1u << width) - 1 ? -1 : (i32)pos;
}

void Intensity(Mp3Stream* s, u32 line, i32 pos, bool* done) {
    float* l = s->spectrum[0];
    float* r = s->spectrum[1];
    const float v = l[line];
    if (s->version == 1) {
        l[line] = v * g_mp3.isRatio[pos][0];
        r[line] = v * g_mp3.isRatio[pos][1];
    } else {
        // Reading granule 0 is enough, because ParseHeader gives frames other than MPEG-1 a single
        // granule.
        const float* powers = g_mp3.isLsf[s->granule[0][1].scalefacCompress & 1];
        // Odd positions attenuate the left channel and even ones the right: 3 scales left by
        // powers[2], 4 scales right by powers[2].
        if (pos & 1) {
            l[line] = v * powers[(pos + 1) >> 1];
            r[line] = v;
        } else {
            r[line] = v * powers[pos >> 1];
        }
    }
    done[line] = true;
}

}  // namespace

// Needs both channels requantised and reordered, since it looks for the right channel's last
// nonzero band to find where intensity stereo begins. The done flags are set up and read only when
// intensity stereo is on.
void Mp3Stereo(Mp3Stream* s, u32 gr) {
    bool done[576];
    const Mp3Granule& g = s->granule[gr][1];
    const Mp3BandTable& bands = Mp3Bands(s);
    const float* r = s->spectrum[1];
    const bool intensity = (s->modeExtension & 1) != 0;
    if (intensity) {
        std::memset(done, 0, sizeof(done));
        const u32 longLines = LongLines(s, g);
        bool highShort = false;
        if (longLines < 576) {
            for (u32 w = 0; w < 3; ++w) {
                // Ends up one past the window's highest band with a nonzero right line. Each
                // window has its own bound, so intensity can start at different bands in the
                // three.
                u32 first = g.mixedBlock ? 3 : 0;
                for (u32 sfb = first; sfb < 13; ++sfb)
                    for (u32 f = bands.shortBand[sfb]; f < bands.shortBand[sfb + 1]; ++f)
                        if (r[ShortLine(f, w)] != 0.0f)
                            first = sfb + 1;
                highShort |= first > (g.mixedBlock ? 3u : 0u);
                for (u32 sfb = first; sfb < 13; ++sfb) {
                    const i32 pos = IntensityPos(s, sfb, w, true);
                    // These lines stay unmarked in done, so middle/side still applies to them when
                    // it is on.
                    if (pos < 0)
                        continue;
                    for (u32 f = bands.shortBand[sfb]; f < bands.shortBand[sfb + 1]; ++f)
                        Intensity(s, ShortLine(f, w), pos, done);
                }
            }
        }
        // In a mixed block, any nonzero short band on the right lies above the long part, which
        // rules out intensity there.
        if (longLines > 0 && !highShort) {
            u32 first = 0;
            for (u32 sfb = 0; sfb < 22 && bands.longBand[sfb] < longLines; ++sfb)
                for (u32 i = bands.longBand[sfb]; i < bands.longBand[sfb + 1]; ++i)
                    if (r[i] != 0.0f)
                        first = sfb + 1;
            for (u32 sfb = first; sfb < 22 && bands.longBand[sfb] < longLines; ++sfb) {
                const i32 pos = IntensityPos(s, sfb, 0, false);
                if (pos < 0)
                    continue;
                for (u32 i = bands.longBand[sfb]; i < bands.longBand[sfb + 1]; ++i)
                    Intensity(s, i, pos, done);
            }
        }
    }
    if (s->modeExtension & 2) {
        float* __restrict l = s->spectrum[0];
        float* __restrict rr = s->spectrum[1];
        const auto middleSide = [l, rr](u32 i) {
            const float m = l[i];
            const float d = rr[i];
            l[i] = (m + d) * 0.70710677f;
            rr[i] = (m - d) * 0.70710677f;
        };
        // Without intensity stereo every line is middle/side: a plain loop,
        // which the compiler vectorises.
        if (!intensity) {
            for (u32 i = 0; i < 576; ++i)
                middleSide(i);
        } else {
            for (u32 i = 0; i < 576; ++i)
                if (!done[i])
                    middleSide(i);
        }
    }
}

namespace {

// Alias reduction, inverse transforms and frequency inversion of one channel;
// `out` is time-major: out[t * 32 + sb].
void Hybrid(Mp3Stream* s, const Mp3Granule& g, u32 ch, u32 limit, float* out) {
    float* xr = s->spectrum[ch];
    const bool isShort = IsShort(g);
    // A mixed block's long part spans 2 subbands, 4 at 8 kHz where the long
    // bands are twice as wide.
    const u32 longSubbands = LongLines(s, g) / 18;
    // A pure short block gets 1, so the loop does nothing; a mixed block smooths only the borders
    // inside its long part.
    const u32 aliasEnd = isShort ? (longSubbands ? longSubbands : 1) : limit;
    for (u32 sb = 1; sb < aliasEnd && sb < 32; ++sb)
        for (u32 i = 0; i < 8; ++i) {
            const float lo = xr[18 * sb - 1 - i];
            const float hi = xr[18 * sb + i];
            xr[18 * sb - 1 - i] = lo * kAliasCs[i] - hi * kAliasCa[i];
            xr[18 * sb + i] = hi * kAliasCs[i] + lo * kAliasCa[i];
        }
    const u32 blockType = g.windowSwitching ? g.blockType : 0;
    float* overlap = s->overlap[ch];
    // Four subbands at a time, transposed into time order by 4 x 4 blocks.
    for (u32 sb0 = 0; sb0 < 32; sb0 += 4) {
        alignas(16) float t[4][20];
        for (u32 k = 0; k < 4; ++k) {
            const u32 sb = sb0 + k;
            // Rows are padded from 18 to 20 entries so that 4 x 4 blocks cover them.
            t[k][18] = t[k][19] = 0;
            // Two long subbands share the loads of the cosines.
            const bool pairLong = (k & 1) == 0 && sb + 1 < limit && (blockType != 2 || sb + 1 < longSubbands);
            if (pairLong) {
                t[k + 1][18] = t[k + 1][19] = 0;
                const u32 window = blockType == 2 ? 0 : blockType;
                Mp3ImdctLong2(xr + 18 * sb, g_mp3.windows[window], overlap + 18 * sb, t[k], t[k + 1]);
                ++k;
            } else if (sb >= limit) {
                // The spectrum is zero here, so the transform would add nothing: the saved overlap
                // is the output, and the next overlap is silence.
                std::memcpy(t[k], overlap + 18 * sb, 18 * sizeof(float));
                std::memset(overlap + 18 * sb, 0, 18 * sizeof(float));
            } else if (blockType == 2 && sb >= longSubbands) {
                Mp3ImdctShort(xr + 18 * sb, overlap + 18 * sb, t[k]);
            } else {
                // The long part of a mixed block uses the normal window, number 0.
                const u32 window = blockType == 2 ? 0 : blockType;
                Mp3ImdctLong(xr + 18 * sb, g_mp3.windows[window], overlap + 18 * sb, t[k]);
            }
        }
        Mp3Transpose18(&t[0][0], out + sb0);
    }
}

void Synthesise(Mp3Stream* s, u32 ch, const float* slots, i16* pcm, u32 stride) {
    float* synth = s->synth[ch];
    u32 ring = s->ring[ch];
    for (u32 t = 0; t < 18; ++t) {
        Mp3Matrix(slots + 32 * t, synth, ring);
        if (g_mp3.useSse)
            Mp3WindowSse(g_mp3.synthWindow, synth, ring, pcm + t * 32 * stride, stride);
        else
            Mp3WindowPortable(g_mp3.synthWindow, synth, ring, pcm + t * 32 * stride, stride);
        // Steps the ring back by one slot modulo 16, so 0 becomes 15. The result must be saved for
        // the next granule, because synth still holds earlier slots.
        ring = (ring + 15) & 15;
    }
    s->ring[ch] = ring;
}

// Decodes one granule's spectra; false: silence it.
bool DecodeGranule(Mp3Stream* s, u32 gr, u32 frameBit) {
    const u32 nch = s->channels;
    Mp3Bits bits{s->reservoir, s->reservoirFill, frameBit};
    bool ok = true;
    for (u32 ch = 0; ch < nch; ++ch) {
        const Mp3Granule& g = s->granule[gr][ch];
        const u32 start = bits.pos;
        // The next channel starts here however many bits this one really used, so a bad channel
        // does not shift what follows.
        const u32 end = start + g.part23Length;
        if (g.windowSwitching && g.blockType == 0)
            ok = false;
        // Once ok is false, later channels are not read, but their lengths still move the position
        // on to the next granule.
        if (ok && !Mp3ReadScaleFactors(s, gr, ch, &bits))
            ok = false;
        if (ok && !Mp3ReadValues(s, gr, ch, &bits, end))
            ok = false;
        bits.pos = end;
    }
    s->mainDataBit = bits.pos;
    return ok;
}

}  // namespace

bool Mp3DecodeParsed(Mp3Stream* s) {
    // Append this frame's main data to the reservoir.
    const u32 before = s->reservoirFill;
    if (s->reservoirFill + s->mainDataBytes >= kReservoirHigh) {
        const u32 drop = s->reservoirFill > kReservoirKeep ? s->reservoirFill - kReservoirKeep : 0;
        std::memmove(s->reservoir, s->reservoir + drop, s->reservoirFill - drop);
        s->reservoirFill -= drop;
        // The reservoir's contents moved down by drop bytes, so the bit position moves with them.
        s->mainDataBit = s->mainDataBit > drop * 8 ? s->mainDataBit - drop * 8 : 0;
    }
    const u32 fillBefore = s->reservoirFill;
    (void)before;
    u32 room = MP3_RESERVOIR_BYTES - s->reservoirFill;
    const u32 take = s->mainDataBytes < room ? s->mainDataBytes : room;
    const u32 avail = s->pos < s->bytes ? s->bytes - s->pos : 0;
    const u32 copy = take < avail ? take : avail;
    std::memcpy(s->reservoir + s->reservoirFill, s->data + s->pos, copy);
    // When the data ends inside the frame, zeros stand in for the lost bytes and the fill still
    // grows by the full amount.
    std::memset(s->reservoir + s->reservoirFill + copy, 0, take - copy);
    s->reservoirFill += take;
    s->pos += copy;
    s->consumed += take;
    // The check comes after the append on purpose: a frame whose earlier bytes are not held, such
    // as the first one after a jump, fails but still supplies data to the frames after it.
    if (!s->bitrate || s->mainDataBegin > fillBefore)
        return false;
    const u32 nch = s->channels;
    const u32 outCh = s->outChannels;
    // With 1000 bytes held and mainDataBegin 200, reading starts at byte 800, bit 6400.
    u32 frameBit = (fillBefore - s->mainDataBegin) * 8;
    alignas(16) float slots[18 * 32];
    for (u32 gr = 0; gr < s->granules; ++gr) {
        if (!DecodeGranule(s, gr, frameBit)) {
            // A failed granule still runs through the filter bank as silence, so the overlap fades
            // out and the frame keeps its length.
            std::memset(s->spectrum, 0, sizeof(s->spectrum));
            s->decodedCount[0] = s->decodedCount[1] = 0;
        } else {
            for (u32 ch = 0; ch < nch; ++ch)
                Requantise(s, gr, ch);
            if (nch == 2 && s->mode == 1)
                Mp3Stereo(s, gr);
        }
        frameBit = s->mainDataBit;
        if (nch == 2 && outCh == 1) {
            for (u32 i = 0; i < 576; ++i)
                s->spectrum[0][i] = (s->spectrum[0][i] + s->spectrum[1][i]) * 0.5f;
        } else if (nch == 1 && outCh == 2) {
            // Both channels then go through the filter bank, which keeps their overlap and synth
            // states current should a later frame be stereo.
            std::memcpy(s->spectrum[1], s->spectrum[0], sizeof(s->spectrum[0]));
        }
        u32 count = s->decodedCount[0];
        if (nch == 2 && s->decodedCount[1] > count)
            count = s->decodedCount[1];
        // The extra subband takes what alias reduction spills upward. A count of 40 gives 57 / 18
        // = 3, plus 1 = 4 subbands.
        u32 limit = (count + 17) / 18 + 1;
        for (u32 ch = 0; ch < nch; ++ch)
            if (IsShort(s->granule[gr][ch]))
                limit = 32;
        if (limit < 2)
            limit = 2;
        if (limit > 32)
            limit = 32;
        // Each channel's samples in a row, then interleaved in one pass: the
        // windowing stores whole vectors.
        alignas(16) i16 rows[2][576];
        i16* pcm = s->pcm + gr * 576 * outCh;
        for (u32 ch = 0; ch < outCh; ++ch) {
            const Mp3Granule& g = s->granule[gr][ch < nch ? ch : 0];
            Hybrid(s, g, ch, limit, slots);
            Synthesise(s, ch, slots, outCh == 1 ? pcm : rows[ch], 1);
        }
        if (outCh == 2)
            Mp3Interleave(rows[0], rows[1], 576, pcm);
        // Adds up across granules, so the caller clears it first, as Mp3DecodeFrame does. A stereo
        // granule is 2304 bytes.
        s->producedBytes += 576 * 2 * outCh;
    }
    return true;
}
