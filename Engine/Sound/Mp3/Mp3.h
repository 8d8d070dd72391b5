// The MP3 layer III decoder: frame by frame into 16-bit interleaved PCM.
// Mp3Startup builds the shared tables once; an Mp3Stream is a plain record
// that its owner embeds, used by one thread at a time.
#pragma once

#include "Base/Rtl/RtlTypes.h"

struct SndFormat;

// The record that Mp3Open zeroes: input, headers, side information, bit
// reservoir, spectra, filter-bank state and one frame of PCM.
struct Mp3Stream;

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
