// The header search and the side information of a frame.
#include <cstring>

#include "Mp3Local.h"

namespace {

// Finds the next frame and unpacks what comes before its main data. Mp3FindFrame slides a
// four-byte window over the input until ParseHeader accepts it, then has ParseSide read the side
// information. The first accepted header becomes the reference that later ones must match. On
// success the position rests on the first main data byte, where Mp3DecodeParsed goes on.
constexpr u32 kSearchLimit = 4096;

// Layer III bitrates in kbit/s by index: MPEG-1, then MPEG-2 and 2.5.
const u16 kBitrates[2][15] = {
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
};
const u32 kRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};

// Reads big-endian bits from a bounded byte range.
struct ByteBits {
    const u8* data;
    u32 pos;  // bit position
    // Does not test for the end of the data: Mp3FindFrame checks that all sideBytes are present
    // before ParseSide reads.
    u32 Get(u32 count) {
        u32 value = 0;
        for (u32 i = 0; i < count; ++i, ++pos)
            value = value << 1 | ((data[pos >> 3] >> (7 - (pos & 7))) & 1);
        return value;
    }
};

// Fields of the 32-bit header; false when the header is not acceptable.
bool ParseHeader(Mp3Stream* s, u32 h) {
    const u8 mpeg25 = (h >> 20 & 1) == 0;
    const u8 version = (u8)(h >> 19 & 1);
    const u8 layer = (u8)(h >> 17 & 3);
    const u8 bitrateIndex = (u8)(h >> 12 & 15);
    const u8 samplingIndex = (u8)(h >> 10 & 3);
    // MPEG-2.5 has the version bit clear; the reserved version 01 is refused.
    if (mpeg25 && version)
        return false;
    // Layer value 1 is layer III. Bitrate index 15 and sampling index 3 would run past the tables;
    // bitrate index 0 passes and leaves a bitrate of 0, which Mp3DecodeParsed refuses.
    if (layer != 1 || bitrateIndex == 15 || samplingIndex == 3)
        return false;
    // A change of version or sampling rate is taken for a false sync. Bitrate and mode may change
    // between frames. No field has been written yet, so a refusal leaves the previous header in
    // place.
    if (s->haveReference && (version != s->refVersion || mpeg25 != s->refMpeg25 || layer != s->refLayer ||
                             samplingIndex != s->refSamplingIndex))
        return false;
    s->mpeg25 = mpeg25;
    s->version = version;
    s->layer = layer;
    s->protection = (u8)(h >> 16 & 1);
    s->bitrateIndex = bitrateIndex;
    s->samplingIndex = samplingIndex;
    s->padding = (u8)(h >> 9 & 1);
    s->privateBit = (u8)(h >> 8 & 1);
    s->mode = (u8)(h >> 6 & 3);
    s->modeExtension = (u8)(h >> 4 & 3);
    s->copyright = (u8)(h >> 3 & 1);
    s->original = (u8)(h >> 2 & 1);
    s->emphasis = (u8)(h & 3);
    if (!s->haveReference) {
        s->haveReference = true;
        s->refVersion = version;
        s->refMpeg25 = mpeg25;
        s->refLayer = layer;
        s->refSamplingIndex = samplingIndex;
        s->refProtection = s->protection;
        s->refMode = s->mode;
        s->refCopyright = s->copyright;
        s->refOriginal = s->original;
    }
    const bool mpeg1 = version == 1;
    s->channels = s->mode == 3 ? 1 : 2;
    if (!s->outChannels)
        s->outChannels = s->channels;
    s->granules = mpeg1 ? 2 : 1;
    s->bitrate = kBitrates[mpeg1 ? 0 : 1][bitrateIndex] * 1000u;
    s->samplingRate = kRates[mpeg1 ? 0 : mpeg25 ? 2 : 1][samplingIndex];
    // A clear protection bit means that a 2-byte CRC follows the header.
    s->headerBytes = s->protection ? 4 : 6;
    s->sideBytes = mpeg1 ? (s->channels == 1 ? 17 : 32) : (s->channels == 1 ? 9 : 17);
    // At 128 kbit/s and 44100 Hz this is 18432000 / 44100 = 417, or 418 with padding. Without a
    // CRC, a stereo frame then has 417 - 4 - 32 = 381 bytes of main data.
    s->frameBytes = s->bitrate * (mpeg1 ? 144 : 72) / s->samplingRate + s->padding;
    // Signed, because with a bitrate of 0 the header and side information exceed the frame size.
    const i32 main = (i32)s->frameBytes - (i32)(s->headerBytes + s->sideBytes);
    s->mainDataBytes = main > 0 ? (u32)main : 0;
    return true;
}

void ParseSide(Mp3Stream* s, const u8* side) {
    ByteBits b{side, 0};
    const bool mpeg1 = s->version == 1;
    const u32 nch = s->channels;
    // The reads must follow the stream's bit order, and their total equals sideBytes. For MPEG-1
    // stereo that is 9 + 3 + 8 + 4 * 59 = 256 bits, or 32 bytes.
    s->mainDataBegin = (u16)b.Get(mpeg1 ? 9 : 8);
    s->privateBits = (u8)b.Get(mpeg1 ? (nch == 1 ? 5 : 3) : (nch == 1 ? 1 : 2));
    std::memset(s->scfsi, 0, sizeof(s->scfsi));
    if (mpeg1)
        for (u32 ch = 0; ch < nch; ++ch)
            for (u32 band = 0; band < 4; ++band)
                s->scfsi[ch][band] = (u8)b.Get(1);
    for (u32 gr = 0; gr < s->granules; ++gr)
        for (u32 ch = 0; ch < nch; ++ch) {
            Mp3Granule& g = s->granule[gr][ch];
            g = {};
            g.part23Length = (u16)b.Get(12);
            g.bigValues = (u16)b.Get(9);
            g.globalGain = (u16)b.Get(8);
            g.scalefacCompress = (u16)b.Get(mpeg1 ? 4 : 9);
            g.windowSwitching = (u8)b.Get(1);
            // Both branches take 22 bits. The region counts stay 0 in the first, where
            // Mp3ReadValues uses fixed region bounds.
            if (g.windowSwitching) {
                g.blockType = (u8)b.Get(2);
                g.mixedBlock = (u8)b.Get(1);
                for (u32 r = 0; r < 2; ++r)
                    g.tableSelect[r] = (u8)b.Get(5);
                for (u32 w = 0; w < 3; ++w)
                    g.subblockGain[w] = (u8)b.Get(3);
            } else {
                for (u32 r = 0; r < 3; ++r)
                    g.tableSelect[r] = (u8)b.Get(5);
                g.region0Count = (u8)b.Get(4);
                g.region1Count = (u8)b.Get(3);
            }
            if (mpeg1)
                g.preflag = (u8)b.Get(1);
            g.scalefacScale = (u8)b.Get(1);
            g.count1Table = (u8)b.Get(1);
        }
}

}  // namespace

bool Mp3FindFrame(Mp3Stream* s) {
    s->frameParsed = false;
    if (s->resume >= 0)
        s->pos = (u32)s->resume;
    u32 window = 0;
    u32 read = 0;
    while (s->pos < s->bytes && read < kSearchLimit) {
        window = window << 8 | s->data[s->pos++];
        ++read;
        // The sync is eleven set bits at the top of the window, which holds four real bytes only
        // after the fourth read.
        if (read < 4 || (window & 0xFFE00000u) != 0xFFE00000u)
            continue;
        // A refused header costs one byte: the search goes on from the next position, so a real
        // header overlapping a false sync is still found.
        if (!ParseHeader(s, window))
            continue;
        const u32 start = s->pos;
        const u32 crc = s->protection ? 0 : 2;
        if (s->bytes - start < crc + s->sideBytes)
            return false;  // a short read of the side information
        ParseSide(s, s->data + start + crc);
        s->pos = start + crc + s->sideBytes;
        s->frameParsed = true;
        return true;
    }
    return false;
}
