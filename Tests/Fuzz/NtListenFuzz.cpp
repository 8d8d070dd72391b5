// The first bytes of an accepted connection against the listener registry,
// as the socket read dispatch matches them: a handler found takes a header
// from within the bytes received and is offered the rest; a miss leaves
// nothing behind.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "Base/Os/OsInit.h"
#include "Base/Os/OsSocket.h"
#include "Base/Private/NtSocketInt.h"
#include "Fuzz/FuzzInit.h"

namespace {

u32 s_sum;

// Reads every byte it is offered, so that the sanitizer sees the range.
u32 Handler(ExeSocketHandle, u32 code, void* record, u32*) {
    if (code != IO_SOCKET_NOTIFY_ACCEPTED)
        __builtin_trap();
    auto* rec = (IoSocketAcceptRec*)record;
    for (u32 i = 0; i < rec->bytes; ++i)
        s_sum += rec->data[i];
    rec->used = rec->bytes;
    return 1;
}

// One entry of each kind the matcher tells apart: a one-byte preamble, a
// long header with any first key word or with an exact one, and an entry
// without a handler.
struct Entry {
    u32 protocol, key1, key2;
    IoSocketNotifyProc handler;
};
const Entry kEntries[] = {
    {0x07, 0, 0, Handler},
    {0x03, 0, 0x99, Handler},
    {0x05, 0x1234, 0x99, Handler},
    {0x09, 0, 0, nullptr},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One read fills at most the socket's buffer; an exact copy catches a
    // read past the bytes received.
    const u32 bytes = size < NT_SOCKET_BUFFER_BYTES ? (u32)size : NT_SOCKET_BUFFER_BYTES;
    std::unique_ptr<u8[]> copy(new u8[bytes ? bytes : 1]);
    if (bytes)
        std::memcpy(copy.get(), data, bytes);
    // Registered per input: the registry must be empty when the process ends.
    for (const Entry& e : kEntries)
        IoListenRegister(e.protocol, e.key1, e.key2, e.handler, CONNHASH_FLAGS_IGNORE);
    u32 header = 77, protocol = 77, key1 = 77, key2 = 77;
    const IoSocketNotifyProc handler = IoListenMatch(bytes, copy.get(), &header, &protocol, &key1, &key2);
    if (handler) {
        bool known = false;
        for (const Entry& e : kEntries)
            known |= e.handler == handler && e.protocol == protocol && e.key2 == key2 && (!e.key1 || e.key1 == key1);
        if (!known || !header || header > bytes)
            __builtin_trap();
        IoSocketAcceptRec accept{};
        accept.protocolId = protocol;
        accept.headerWord1 = key1;
        accept.headerWord2 = key2;
        accept.data = copy.get() + header;
        accept.bytes = bytes - header;
        handler(nullptr, IO_SOCKET_NOTIFY_ACCEPTED, &accept, nullptr);
    } else if (header || protocol || key1 || key2) {
        __builtin_trap();
    }
    for (const Entry& e : kEntries)
        IoListenUnregister(e.protocol, e.key1, e.key2);
    if (!IoListenIsEmpty())
        __builtin_trap();
    return 0;
}
