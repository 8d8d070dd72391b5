// The MP3 layer III decoder: frame by frame into 16-bit interleaved PCM.
// Mp3Startup builds the shared tables once; an Mp3Stream is a plain record
// that its owner embeds, used by one thread at a time.
#pragma once

#include "Base/Rtl/RtlTypes.h"

struct SndFormat;

constexpr u32 MP3_RESERVOIR_BYTES = 8192;
constexpr u32 MP3_MAX_FRAME_SAMPLES = 1152;

// Side information of one granule and channel.
struct Mp3Granule {
    u16 part23Length;
    u16 bigValues;
    u16 globalGain;
    u16 scalefacCompress;
    u8 windowSwitching;
    u8 blockType;
    u8 mixedBlock;
    u8 tableSelect[3];
    u8 subblockGain[3];
    u8 region0Count;
    u8 region1Count;
    u8 preflag;
    u8 scalefacScale;
    u8 count1Table;
};

// The record that Mp3Open zeroes: input, headers, side information, bit
// reservoir, spectra, filter-bank state and one frame of PCM.
struct Mp3Stream {
    // input
    const u8* data;
    u32 bytes;
    u32 pos;
    u32 consumed;
    i32 resume;  // where the next header search starts; -1: where the last read ended
    // the current header
    u8 mpeg25;
    u8 version;  // 1: MPEG-1
    u8 layer;
    u8 protection;
    u8 bitrateIndex;
    u8 samplingIndex;
    u8 padding;
    u8 privateBit;
    u8 mode;
    u8 modeExtension;
    u8 copyright;
    u8 original;
    u8 emphasis;
    u32 headerBytes;
    u32 sideBytes;
    // the reference header: the first one accepted after Mp3Open
    bool haveReference;
    u8 refVersion;
    u8 refMpeg25;
    u8 refLayer;
    u8 refSamplingIndex;
    u8 refProtection;
    u8 refMode;
    u8 refCopyright;
    u8 refOriginal;
    // side information
    u16 mainDataBegin;
    u8 privateBits;
    u8 scfsi[2][4];
    Mp3Granule granule[2][2];
    // derived
    u32 channels;
    u32 outChannels;  // the first frame's count; later frames are converted
    u32 granules;
    u32 bitrate;
    u32 samplingRate;
    u32 frameBytes;
    u32 mainDataBytes;
    // bit reservoir
    u8 reservoir[MP3_RESERVOIR_BYTES];
    u32 reservoirFill;
    u32 mainDataBit;
    // scale factors, with their widths for the intensity positions of MPEG-2
    u8 scaleLong[2][22];
    u8 scaleShort[2][13][3];
    u8 slenLong[2][22];
    u8 slenShort[2][13][3];
    // spectra: the count of lines decoded from the stream and the requantised lines
    u32 decodedCount[2];
    alignas(16) float spectrum[2][576];
    // filter bank
    alignas(16) float overlap[2][576];
    alignas(16) float synth[2][16 * 64];
    u32 ring[2];
    // one frame of PCM
    alignas(16) i16 pcm[MP3_MAX_FRAME_SAMPLES * 2];
    u32 producedBytes;
    u32 copiedBytes;
    bool frameParsed;
};

void Mp3Startup();
void Mp3Shutdown();
// False when no acceptable frame starts within 4096 bytes of the data.
bool Mp3Open(Mp3Stream* stream, const void* data, u32 bytes, SndFormat* format);
// 1: a frame's samples were copied to *dst, which advances, and *dstBytes
// shrinks; 0: no frame, a bad frame or one without samples; -2: the frame's
// samples do not fit in *dstBytes and are lost.
int Mp3DecodeFrame(Mp3Stream* stream, u8** dst, u32* dstBytes);
// PCM bytes of one frame.
u32 Mp3GetFrameBytes(u32 samplesPerSec, u32 channels, u32 bytesPerSample);
