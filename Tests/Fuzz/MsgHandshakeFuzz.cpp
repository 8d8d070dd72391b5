// A new connection fed any bytes in any pieces: handshake records are taken
// or refused without harm, whatever follows them.
#include "Fuzz/MsgFuzzPieces.h"

namespace {

u32 Notify(void*, u32 code) {
    return code == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MsgTestPipe pipe(TEST_CHANNEL, Notify);
    MsgTestCapture capture;
    if (!MsgFuzzFeedPieces(data, size, true, [&](const uint8_t* bytes, u32 piece) {
            return MsgConnReceive(pipe.conn, bytes, piece, &capture);
        }))
        return 0;
    // Sending works whatever state the handshake left.
    const u32 empty = 3;
    MsgConnSend(pipe.conn, 4, &empty);
    MsgConnFlushIfPending(pipe.conn);
    return 0;
}
