// The decoder's calls: start-up, opening a stream and decoding frame by frame.
#include <cstring>

#include "Engine/Sound/Mp3/Mp3.h"
#include "Engine/Sound/Device/SndDevice.h"
#include "Mp3Local.h"
#include "Base/Os/OsErr.h"

void Mp3Startup() {
    if (s_mp3Started)
        return;
    Mp3BuildTables();
    s_mp3Started = true;
}

void Mp3Shutdown() {
    if (!s_mp3Started)
        return;
    Mp3FreeTables();
    s_mp3Started = false;
}

namespace {

bool TagAt(const Mp3Stream* s, u32 pos) {
    const u8* tag = s->data + pos;
    return pos + 4 <= s->bytes && (!std::memcmp(tag, "Xing", 4) || !std::memcmp(tag, "Info", 4));
}

// Where decoding starts: past the first frame when it is an encoder's info
// frame (a "Xing" or "Info" tag where its main data would be), which players
// skip rather than play as a frame of silence. An encoder that protects its
// frames puts the tag either after the CRC word or where it would be without.
u32 FirstFramePos(const Mp3Stream* s) {
    const u32 frameStart = s->pos - s->sideBytes - s->headerBytes;
    const bool tagged = TagAt(s, s->pos) || (!s->protection && TagAt(s, s->pos - 2));
    if (!tagged || !s->bitrate || s->frameBytes > s->bytes - frameStart)
        return 0;
    return frameStart + s->frameBytes;
}

}  // namespace

bool Mp3Open(Mp3Stream* stream, const void* data, u32 bytes, SndFormat* format) {
    ASSERT(s_mp3Started);
    std::memset(stream, 0, sizeof(*stream));
    stream->data = (const u8*)data;
    stream->bytes = data ? bytes : 0;
    if (!Mp3FindFrame(stream))
        return false;
    stream->resume = (i32)FirstFramePos(stream);
    if (format) {
        format->formatTag = SND_FORMAT_PCM;
        format->channels = (u16)stream->outChannels;
        format->samplesPerSec = stream->samplingRate;
        format->avgBytesPerSec = stream->outChannels * stream->samplingRate * 2;
        format->blockAlign = (u16)(stream->outChannels * 2);
        format->bitsPerSample = 16;
        format->extraSize = 0;
    }
    return true;
}

int Mp3DecodeFrame(Mp3Stream* stream, u8** dstPtr, u32* dstBytes) {
    ASSERT(s_mp3Started);
    ASSERT(stream);
    ASSERT(dstPtr);
    ASSERT(dstBytes);
    stream->producedBytes = 0;
    stream->copiedBytes = 0;
    const bool found = Mp3FindFrame(stream);
    stream->resume = -1;
    if (!found || !Mp3DecodeParsed(stream) || !stream->producedBytes)
        return 0;
    const u32 bytes = stream->producedBytes - stream->copiedBytes;
    if (bytes > *dstBytes)
        return -2;
    std::memcpy(*dstPtr, (const u8*)stream->pcm + stream->copiedBytes, bytes);
    stream->copiedBytes += bytes;
    *dstPtr += bytes;
    *dstBytes -= bytes;
    return 1;
}

u32 Mp3GetFrameBytes(u32 samplesPerSec, u32 channels, u32 bytesPerSample) {
    ASSERT(channels == 1 || channels == 2);
    ASSERT(bytesPerSample == 2);
    return (samplesPerSec < 32000 ? 576 : 1152) * channels * bytesPerSample;
}
