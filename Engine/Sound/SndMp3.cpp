// The MP3 decoder behind the decode tasks.
#include "Base/Rtl/RtlLog.h"
#include "Engine/Sound/Mp3/Mp3.h"
#include "SndInt.h"

namespace {

// Adapts the Mp3 functions to CSndDecoder: Open reads the caller's bytes into m_stream and
// DecodeFrame carries on from that state, so Open must succeed first and each object serves one
// stream.
class CMp3Decoder final : public CSndDecoder {
public:
    bool Open(const void* data, u32 bytes, SndFormat* format) override {
        if (Mp3Open(&m_stream, data, bytes, format))
            return true;
        LogMsgA(LOG_ERROR, "Sound not played: the MP3 decoder finds no frame it takes in its %u bytes", bytes);
        return false;
    }
    int DecodeFrame(u8** dst, u32* dstBytes) override { return Mp3DecodeFrame(&m_stream, dst, dstBytes); }
    u32 FrameBytes(const SndFormat& format) override {
        // Mp3GetFrameBytes is given bytes per sample, so 16-bit audio passes 2.
        return Mp3GetFrameBytes(format.samplesPerSec, format.channels, format.bitsPerSample / 8);
    }

private:
    Mp3Stream m_stream;
};

}  // namespace

CSndDecoder* SndCreateMp3Decoder() {
    return new CMp3Decoder;
}

void SndMp3Startup() {
    Mp3Startup();
}
