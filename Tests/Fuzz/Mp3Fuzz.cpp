// Mp3Open and Mp3DecodeFrame over any bytes, with a destination that is
// sometimes too small.
//
// Input: byte 0 picks the room given per frame; the rest is the stream.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Base/Os/OsInit.h"
#include "Engine/Sound/Mp3/Mp3.h"
#include "Engine/Sound/Device/SndDevice.h"
#include "Fuzz/FuzzInit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    Mp3Startup();
    const u32 room = data[0] < 16 ? data[0] * 300u : 4608;
    // An exact copy, so that any read past the input is caught.
    const size_t bytes = size - 1;
    std::unique_ptr<u8[]> input(new u8[bytes ? bytes : 1]);
    if (bytes)
        std::memcpy(input.get(), data + 1, bytes);
    static Mp3Stream s_stream;
    SndFormat format{};
    if (!Mp3Open(&s_stream, input.get(), (u32)bytes, &format))
        return 0;
    if (format.channels != 1 && format.channels != 2)
        __builtin_trap();
    std::vector<u8> out(room ? room : 1);
    for (u32 frames = 0; frames < 4096; ++frames) {
        u8* dst = out.data();
        u32 left = room;
        const int rc = Mp3DecodeFrame(&s_stream, &dst, &left);
        if (rc == 1 && room - left != Mp3GetFrameBytes(format.samplesPerSec, format.channels, 2))
            __builtin_trap();
        if (rc == 0 && !s_stream.frameParsed)
            break;
    }
    return 0;
}
