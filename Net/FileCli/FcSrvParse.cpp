// The file server connection's receive parser: framing, the sequence echo
// and the assembly of long messages. Everything here comes from the network,
// so every fault is a logged protocol error, never an assertion.
#include "FcCli.h"

#include <algorithm>
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"

// Cuts the received byte stream into messages and passes each one, once its type and minimum
// length are checked, to the sink. Short messages are handed over straight from the caller's
// buffer; longer ones are gathered in msgAlloc over as many calls as they need. The sequence byte
// and the assembly state carry over between calls, so a new stream needs FcSrvParserReset first.
// The caller keeps the bytes beyond *used and feeds them again with what follows them.
struct FcSrvParser {
    FcSrvParserSink sink;
    u8 recvSeq = FILESRV_FIRST_SEQUENCE;
    u8* msgAlloc = nullptr;  // allocated on the first long message
    u32 msgWrite = 0;        // 0: none being assembled
    // Total length, header included. A non-zero value marks an assembly under way, since msgWrite
    // is still 0 when one starts.
    u32 msgEnd = 0;
};

namespace {

// Indexed by message type; 0 marks a type that is refused when received.
constexpr u32 kMinBytes[FILESRV_MSG_TYPES] = {
    0, FILESRV_PING_MIN, FILESRV_SERVER_INFO_MIN, 0, 0, FILESRV_FILE_HEADER_MIN, FILESRV_FILE_DATA_MIN, 0,
    0, FILESRV_IDLE_MIN, 0, 0, 0, 0, 0, FILESRV_CANCEL_REPLY_MIN,
};

bool Dispatch(FcSrvParser* parser, const u8* msg, u32 bytes) {
    const u8 type = msg[1];
    if (!FcSrvTypeValid(type)) {
        LogMsgA(LOG_ERROR, "FileSrv: invalid message type %u", type);
        return false;
    }
    if (bytes < kMinBytes[type]) {
        LogMsgA(LOG_ERROR, "FileSrv: message type %u too short (%u bytes)", type, bytes);
        return false;
    }
    return parser->sink.message(parser->sink.user, type, msg, bytes);
}

}  // namespace

bool FcSrvTypeValid(u32 type) {
    return type < FILESRV_MSG_TYPES && kMinBytes[type] != 0;
}

FcSrvParser* FcSrvParserCreate(const FcSrvParserSink& sink) {
    auto* parser = new FcSrvParser;
    parser->sink = sink;
    return parser;
}

void FcSrvParserDelete(FcSrvParser* parser) {
    if (!parser)
        return;
    delete[] parser->msgAlloc;
    delete parser;
}

void FcSrvParserReset(FcSrvParser* parser) {
    parser->recvSeq = FILESRV_FIRST_SEQUENCE;
    parser->msgWrite = 0;
    parser->msgEnd = 0;
}

u8 FcSrvParserRecvSeq(const FcSrvParser* parser) {
    return parser->recvSeq;
}

bool FcSrvParserFeed(FcSrvParser* parser, const u8* bytes, u32 count, u32* used) {
    u32 pos = 0;
    for (;;) {
        if (parser->msgEnd) {
            const u32 take = std::min(count - pos, parser->msgEnd - parser->msgWrite);
            memcpy(parser->msgAlloc + parser->msgWrite, bytes + pos, take);
            parser->msgWrite += take;
            pos += take;
            if (parser->msgWrite < parser->msgEnd)
                break;
            const u32 length = parser->msgEnd;
            // Cleared before the sink runs, so the assembly is over whatever it returns.
            parser->msgWrite = parser->msgEnd = 0;
            if (!Dispatch(parser, parser->msgAlloc, length)) {
                *used = pos;
                return false;
            }
            continue;
        }
        if (count - pos < FILESRV_HEADER_BYTES)
            break;
        const u8* msg = bytes + pos;
        // The cast wraps 0xFF to 0. With recvSeq 0xF1, 0xF2 advances and echoes, 0xF1 passes
        // without an echo and 0xF3 is an error.
        if (msg[0] == (u8)(parser->recvSeq + 1)) {
            ++parser->recvSeq;
            parser->sink.echo(parser->sink.user);
        } else if (msg[0] != parser->recvSeq) {
            LogMsgA(LOG_ERROR, "FileSrv: bad sequence byte %#x (expected %#x)", msg[0], parser->recvSeq);
            *used = pos;
            return false;
        }
        // Low byte first: B4 05 gives 180 + 1280 = 1460, the longest message handled in place.
        const u32 length = (u32)msg[2] | (u32)msg[3] << 8;
        if (length < FILESRV_HEADER_BYTES || length > FILESRV_MSG_MAX_BYTES) {
            LogMsgA(LOG_ERROR, "FileSrv: bad message length %u", length);
            *used = pos;
            return false;
        }
        if (length > FILESRV_MSG_INPLACE_BYTES) {
            if (!parser->msgAlloc)
                parser->msgAlloc = new u8[FILESRV_MSG_MAX_BYTES];
            // pos stays at the header, so the header is copied too and Dispatch finds the type at
            // msg[1].
            parser->msgEnd = length;
            parser->msgWrite = 0;
            continue;
        }
        // The header is read again on the next call; its sequence byte then equals recvSeq, so no
        // second echo goes out.
        if (count - pos < length)
            break;
        pos += length;
        if (!Dispatch(parser, msg, length)) {
            *used = pos;
            return false;
        }
    }
    *used = pos;
    return true;
}
