// A new connection fed any bytes in any pieces: handshake records are taken
// or refused without harm, whatever follows them.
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

namespace {

u32 Notify(void*, u32 code) {
    return code == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!size || size > 1u << 16)
        return 0;
    const u32 cuts = data[0] % 8;
    if (size < 1 + cuts)
        return 0;
    const uint8_t* lengths = data + 1;
    const uint8_t* bytes = data + 1 + cuts;
    u32 left = u32(size - 1 - cuts);

    MsgTestPipe pipe(TEST_CHANNEL, Notify);
    MsgTestCapture capture;
    bool refused = false;
    for (u32 k = 0; k <= cuts; ++k) {
        u32 piece = k < cuts ? lengths[k] : left;
        if (piece > left)
            piece = left;
        const u32 taken = MsgConnReceive(pipe.conn, bytes, piece, &capture);
        if (refused && taken)
            __builtin_trap();
        refused = refused || !taken;
        bytes += piece;
        left -= piece;
    }
    // Sending works whatever state the handshake left.
    const u32 empty = 3;
    MsgConnSend(pipe.conn, 4, &empty);
    MsgConnFlushIfPending(pipe.conn);
    return 0;
}
