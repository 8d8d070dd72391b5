// The message stream decoder on an enciphered connection: any deciphered
// bytes, cut into pieces where the input says, are decoded or refused without
// harm, and a refused stream stays refused.
#include "Fuzz/MsgFuzzPieces.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MsgTestPipe pipe(TEST_CHANNEL);
    if (pipe.Open() != 1)
        __builtin_trap();
    MsgTestCapture capture;
    MsgFuzzFeedPieces(data, size, false,
                      [&](const uint8_t* bytes, u32 piece) { return pipe.Feed(bytes, piece, &capture); });
    return 0;
}
