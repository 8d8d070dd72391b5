// File server messages: any bytes, cut into reads anywhere, are framed or
// refused without harm; what is dispatched is whole, of a valid type and of
// at least its type's length.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Base/Os/OsInit.h"
#include "FcCli.h"
#include "Fuzz/FuzzInit.h"

namespace {

void OnEcho(void*) {}

bool OnMessage(void*, u8 type, const u8* msg, u32 bytes) {
    if (!FcSrvTypeValid(type) || msg[1] != type || bytes < FILESRV_HEADER_BYTES ||
        bytes > FILESRV_MSG_MAX_BYTES || (u32)(msg[2] | msg[3] << 8) != bytes)
        __builtin_trap();
    // A handler may refuse what it reads.
    return msg[bytes - 1] != 0xEE;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 1u << 18)
        return 0;
    // The first byte sets the read size.
    const u32 step = 1 + data[0] * 37u;
    FcSrvParser* parser = FcSrvParserCreate(FcSrvParserSink{nullptr, OnEcho, OnMessage});
    std::vector<u8> pending;
    for (size_t pos = 1; pos < size;) {
        const size_t take = std::min<size_t>(step, size - pos);
        pending.insert(pending.end(), data + pos, data + pos + take);
        pos += take;
        u32 used = 0;
        const bool ok = FcSrvParserFeed(parser, pending.data(), (u32)pending.size(), &used);
        if (used > pending.size())
            __builtin_trap();
        pending.erase(pending.begin(), pending.begin() + used);
        if (!ok)
            break;
    }
    FcSrvParserDelete(parser);
    return 0;
}
