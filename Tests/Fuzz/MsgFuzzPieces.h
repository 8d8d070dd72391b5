// The message fuzz targets' start-up and input: byte 0 the number of cuts
// (0 to 7), the next bytes the length of each piece, the rest the stream,
// fed to a connection piece by piece. A refused stream must stay refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Base/Os/OsInit.h"
#include "Base/Rtl/RtlProp.h"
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

// The property context the handlers' modules keep their state in, made
// before the first input and current until exit; true the first time.
inline bool MsgFuzzPropContext() {
    static PropContext* s_context = nullptr;
    if (s_context)
        return false;
    s_context = PropContextCreate(0);
    PropContextSet(s_context);
    std::atexit([] {
        PropContextSet(nullptr);
        PropContextDestroy(s_context);
    });
    return true;
}

// Feeds the input's pieces to feed(bytes, size), which returns the bytes it
// took; with emptyPieces the pieces past the stream's end are fed too, empty.
// False for an input too short or too long to cut.
template <class Feed>
bool MsgFuzzFeedPieces(const uint8_t* data, size_t size, bool emptyPieces, Feed feed) {
    if (!size || size > 1u << 16)
        return false;
    const u32 cuts = data[0] % 8;
    if (size < 1 + cuts)
        return false;
    const uint8_t* lengths = data + 1;
    const uint8_t* stream = data + 1 + cuts;
    u32 left = u32(size - 1 - cuts);
    bool refused = false;
    for (u32 k = 0; k <= cuts && (emptyPieces || left || k == 0); ++k) {
        u32 piece = k < cuts ? lengths[k] : left;
        if (piece > left)
            piece = left;
        const u32 taken = feed(stream, piece);
        if (refused && taken)
            __builtin_trap();
        refused = refused || !taken;
        stream += piece;
        left -= piece;
    }
    return true;
}

// The input's pieces fed to a fresh, keyed connection on the game channel.
inline void MsgFuzzFeedGameChannel(const uint8_t* data, size_t size) {
    MsgTestPipe pipe(MSG_CHANNEL_GAME);
    if (pipe.Open() != 1)
        __builtin_trap();
    MsgFuzzFeedPieces(data, size, false, [&](const uint8_t* bytes, u32 piece) { return pipe.Feed(bytes, piece); });
}
