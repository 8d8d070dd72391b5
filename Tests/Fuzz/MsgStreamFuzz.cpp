// The message stream decoder on an enciphered connection: any deciphered
// bytes, cut into pieces where the input says, are decoded or refused without
// harm, and a refused stream stays refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Base/Os/OsInit.h"
#include "Net/Msg/MsgTestChannel.h"
#include "Net/Msg/MsgTestPipe.h"

// The program's start-up, then the test channel, once before the first input;
// the channel goes at exit, before the registry it lives in.
static void MsgFuzzInit() {
    BaseStaticInit();
    MsgTestRegisterChannel();
    std::atexit(MsgChannelDestroyAll);
}

#include "Fuzz/FuzzInit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!size || size > 1u << 16)
        return 0;
    // Byte 0: the number of cuts; the next bytes: the length of each piece.
    const u32 cuts = data[0] % 8;
    if (size < 1 + cuts)
        return 0;
    const uint8_t* lengths = data + 1;
    const uint8_t* stream = data + 1 + cuts;
    u32 left = u32(size - 1 - cuts);

    MsgTestPipe pipe(TEST_CHANNEL);
    if (pipe.Open() != 1)
        __builtin_trap();
    MsgTestCapture capture;
    bool refused = false;
    for (u32 k = 0; k <= cuts && (left || k == 0); ++k) {
        u32 piece = k < cuts ? lengths[k] : left;
        if (piece > left)
            piece = left;
        const u32 taken = pipe.Feed(stream, piece, &capture);
        if (refused && taken)
            __builtin_trap();
        refused = refused || !taken;
        stream += piece;
        left -= piece;
    }
    return 0;
}
