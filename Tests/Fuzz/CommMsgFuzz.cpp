// The comm client's server messages fed through the game channel's decoder:
// any deciphered bytes, cut in two where the first byte says, are decoded and
// handled or refused without harm, and a forwarding request only ever sends
// a line of the ring.
#include "Fuzz/CommMsgFuzzInit.h"

#include "Fuzz/FuzzInit.h"

#include <string>

#include "Fakes/FakeNetGameClient.h"
#include "Net/Msg/MsgTestPipe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!size || size > 1u << 16)
        return 0;
    MsgTestPipe pipe(MSG_CHANNEL_GAME);
    if (pipe.Open() != 1)
        __builtin_trap();
    FakeNetGameClientGet() = {};
    FakeNetGameClientGet().gameConn = pipe.conn;
    CommCliReset();
    CommCliSend(u"first", 0);
    CommCliSend(u"second", 7);
    const u32 bytes = u32(size - 1);
    const u32 cut = data[0] < bytes ? data[0] : bytes;
    if (pipe.Feed(data + 1, cut) || !cut)
        pipe.Feed(data + 1 + cut, bytes - cut);
    for (const std::u16string& text : FakeNetGameClientGet().codedTexts) {
        if (text != u"first" && text != u"second")
            __builtin_trap();
    }
    return 0;
}
