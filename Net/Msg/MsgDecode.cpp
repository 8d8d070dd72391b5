// The stream decoder: deciphered bytes become message records for the
// handlers of the channel's receive definitions. It resumes at any byte: a
// message may arrive cut into any number of blocks.
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "MsgConnInt.h"

namespace {

// STEP_SHORT is no error: the window ran out inside a message and decoding resumes at the same
// field with the next one. STEP_FAIL ends the stream.
enum Step { STEP_DONE, STEP_SHORT, STEP_FAIL };

// The connection's decoder state in locals for the length of one call: the
// record is written through byte pointers, which could otherwise alias the
// connection and force every field to be reloaded.
class Decoder {
public:
    explicit Decoder(MsgConn* conn)
        : c(conn),
          cur(conn->inCur),
          end(conn->inEnd),
          out(conn->recvOut),
          cmd(conn->recvCmd),
          cmdEnd(conn->recvCmdEnd),
          offset(conn->recvFieldOffset),
          fieldBytes(conn->recvFieldBytes),
          fieldMaxBytes(conn->recvFieldMaxBytes),
          structCount(conn->recvStructCount) {}

    // Must mirror the constructor: a cursor missing from either list would lose its place between
    // blocks. The accumulator, recvDef and recvStructItem are not listed because they are used
    // directly in the connection.
    void Save() {
        c->inCur = cur;
        c->inEnd = end;
        c->recvOut = out;
        c->recvCmd = cmd;
        c->recvCmdEnd = cmdEnd;
        c->recvFieldOffset = offset;
        c->recvFieldBytes = fieldBytes;
        c->recvFieldMaxBytes = fieldMaxBytes;
        c->recvStructCount = structCount;
    }

    u32 Run(void* context);

private:
    // A little-endian value of 1 to 4 bytes; false when the window ends
    // first, with the bytes gathered so far kept for the next call.
    inline bool Read(u32 bytes, u32* value) {
        // The fast path applies only when no bytes are left over from the last window; otherwise
        // the value has to be completed below.
        if (!c->accumBits && u32(end - cur) >= bytes) {
            u32 v = cur[0];
            if (bytes > 1)
                v |= u32(cur[1]) << 8;
            if (bytes > 2)
                v |= u32(cur[2]) << 16;
            if (bytes > 3)
                v |= u32(cur[3]) << 24;
            cur += bytes;
            *value = v;
            return true;
        }
        // With 0x34 at the end of one window, accumBits stays at 8; the next window's 0x12 is
        // shifted up by 8 and the value becomes 0x1234. Widths above 4 would shift beyond the
        // 32-bit accumulator.
        while (c->accumBits < bytes * 8) {
            if (cur == end)
                return false;
            c->accum |= u32(*cur++) << c->accumBits;
            c->accumBits += 8;
        }
        *value = c->accum;
        c->accum = 0;
        c->accumBits = 0;
        return true;
    }

    // Copies the field's bytes that the window holds; true once all are in.
    inline bool Copy(u32 want) {
        // out stays at the start of the field while offset counts the bytes already in, so a field
        // cut into several windows continues where it stopped. A want of 0 is complete at once.
        u32 n = want - offset;
        if (n > u32(end - cur))
            n = u32(end - cur);
        std::memcpy(out + offset, cur, n);
        cur += n;
        offset += n;
        return offset == want;
    }

    // Each value fills a whole 4-byte word of the record, however few bytes it had on the wire.
    inline void Store(u32 value) {
        std::memcpy(out, &value, 4);
        out += 4;
    }

    Step Refuse(const char* what, u32 value, u32 bound) {
        LogMsgA(LOG_ERROR, "Msg: channel %u, message %u: %s %u above its bound %u; the stream is refused",
                c->channelId, c->currentMsgId, what, value, bound);
        return STEP_FAIL;
    }

    bool StartMessage();
    Step Fields();

    MsgConn* c;
    const u8* cur;
    const u8* end;
    u8* out;
    const u32* cmd;
    const u32* cmdEnd;
    u32 offset;
    u32 fieldBytes;
    u32 fieldMaxBytes;
    u32 structCount;
};

bool Decoder::StartMessage() {
    // Every field has to clear its own progress when it completes; anything left over here would
    // be taken for part of the new message's first field.
    ASSERTMSG(!offset, "!mc->recvFieldOffset");
    ASSERTMSG(!fieldBytes, "!mc->recvFieldBytes");
    ASSERTMSG(!fieldMaxBytes, "!mc->recvFieldMaxBytes");
    ASSERTMSG(!structCount, "!mc->recvStructCount");
    const MsgRecvDef* def = MsgChannelGetRecvDef(c->channel, c->currentMsgId);
    if (!def) {
        LogMsgA(LOG_ERROR, "Msg: channel %u, message %u: no such message; the stream is refused", c->channelId,
                c->currentMsgId);
        return false;
    }
    // A set recvDef means a message is in progress, so after a short read Run goes back to the
    // fields instead of reading another id.
    c->recvDef = def;
    cmd = def->cmds + 1;
    cmdEnd = def->cmds + def->count;
    out = c->record;
    // The first word of the record is the message id, which is why the field commands start at
    // cmds + 1.
    Store(def->cmds[0]);
    return true;
}

// Walks the definition's commands and writes each field at its place in the record. cmd moves on
// only when a field is complete, so a short return repeats the same command on the next call.
Step Decoder::Fields() {
    while (cmd < cmdEnd) {
        const u32 code = *cmd;
        const u32 n = MSG_FIELD_COUNT_GET(code);
        u32 value;
        switch (MSG_FIELD_TYPE_GET(code)) {
        case MSG_FIELD_DWORD:
            if (!Read(4, &value))
                return STEP_SHORT;
            Store(value);
            break;
        case MSG_FIELD_FLOAT:
        case MSG_FIELD_VECTOR2:
        case MSG_FIELD_VECTOR3: {
            // The type value of these three doubles as their number of words. Here offset counts
            // words already stored rather than bytes, and out has moved along with them.
            const u32 words = MSG_FIELD_TYPE_GET(code);
            for (; offset < words; ++offset) {
                if (!Read(4, &value))
                    return STEP_SHORT;
                Store(value);
            }
            offset = 0;
            break;
        }
        case MSG_FIELD_UINT:
        case MSG_FIELD_UINT_ALT:
            // n is the width on the wire in bytes, which Store widens to a word.
            if (!Read(n, &value))
                return STEP_SHORT;
            Store(value);
            break;
        case MSG_FIELD_BYTES:
        case MSG_FIELD_HASH:
            if (!Copy(n))
                return STEP_SHORT;
            out += n;
            offset = 0;
            break;
        case MSG_FIELD_VAR_COUNT:
            if (!Read(2, &value))
                return STEP_SHORT;
            // The bound is checked before any element is copied, since the record reserves room
            // for n elements and no more.
            if (value > n)
                return Refuse("element count", value, n);
            Store(value);
            // The index is the element size as a shift. A count of 3 with a bound of 8 and a shift
            // of 2 gives 12 bytes to copy and 32 reserved.
            fieldBytes = value << MSG_FIELD_INDEX_GET(code);
            fieldMaxBytes = n << MSG_FIELD_INDEX_GET(code);
            break;
        case MSG_FIELD_VAR:
        case MSG_FIELD_VAR_ALT:
            if (!Copy(fieldBytes))
                return STEP_SHORT;
            // Advances by the reserved size, not the copied one, so later fields keep fixed
            // offsets. The unused part is not written and may hold bytes of an earlier message;
            // the stored count tells how much is valid.
            out += fieldMaxBytes;
            offset = fieldBytes = fieldMaxBytes = 0;
            break;
        case MSG_FIELD_WSTRING:
            // A nonzero fieldMaxBytes shows that the length has been read, so a string resumed in
            // a later window does not read it again.
            if (!fieldMaxBytes) {
                if (!Read(2, &value))
                    return STEP_SHORT;
                // Equality is refused as well, to leave room for the terminator: a bound of 16
                // admits at most 15 characters.
                if (value >= n)
                    return Refuse("string length", value, n - 1);
                fieldBytes = value * sizeof(wchar);
                fieldMaxBytes = n * sizeof(wchar);
            }
            if (!Copy(fieldBytes))
                return STEP_SHORT;
            ASSERTMSG(offset + sizeof(wchar) <= fieldMaxBytes,
                      "mc->recvFieldOffset + sizeof(wchar) <= mc->recvFieldMaxBytes");
            // Copy has left offset at the end of the text: for 5 characters the terminator goes to
            // bytes 10 and 11.
            out[offset] = 0;
            out[offset + 1] = 0;
            out += fieldMaxBytes;
            offset = fieldBytes = fieldMaxBytes = 0;
            break;
        case MSG_FIELD_STRUCT:
            if (!Read(1, &value))
                return STEP_SHORT;
            if (value > n)
                return Refuse("repeat count", value, n);
            Store(value);
            if (!value) {
                // With no repeats, the commands after this one are skipped and the message ends
                // here.
                cmd = cmdEnd;
                return STEP_DONE;
            }
            structCount = value;
            // The commands from here to the end of the definition form the repeated group.
            c->recvStructItem = cmd + 1;
            break;
        default:
            // The command comes from the registered definition, not from the stream, so an unknown
            // type is a program error rather than a refused message.
            ErrFatal("No valid case for switch variable 'MsgField'", __FILE__, __LINE__);
        }
        // The count drops only when the end of the commands is reached. A count of 3 goes to 2 and
        // 1, rewinding each time, then to 0, which leaves the loop and structCount clear for the
        // next message.
        if (++cmd == cmdEnd && structCount && --structCount)
            cmd = c->recvStructItem;
    }
    return STEP_DONE;
}

// Returns 1 when the window is used up, whether between messages or inside one, and 0 when the
// stream is refused.
u32 Decoder::Run(void* context) {
    for (;;) {
        if (!c->recvDef) {
            u32 id;
            if (!Read(2, &id))
                return 1;
            // The peer reads the client's ids without their continuation flag.
            c->currentMsgId = c->peer ? id & MSGCONN_ID_MASK : id;
            if (!StartMessage())
                return 0;
        }
        const Step step = Fields();
        if (step == STEP_SHORT)
            return 1;
        if (step == STEP_FAIL)
            return 0;
        const MsgRecvDef* def = c->recvDef;
        // Cleared before the dispatch so that the next pass starts with a new id; the local copy
        // keeps the handler reachable.
        c->recvDef = nullptr;
        // The handler sees up-to-date state in the connection, but the locals are not reloaded
        // afterwards, so any change it made to the saved fields would be overwritten. It must also
        // leave the connection alive, as decoding continues with it.
        Save();
        const u32 handled = def->dispatch(reinterpret_cast<const u32*>(c->record), context);
        if (!handled) {
            LogMsgA(LOG_ERROR, "%S - msgId = {%u}", u"DispatchStream", c->currentMsgId);
            LogMsgA(LOG_ERROR, "Msg: channel %u, message %u: the handler refused it; the stream is refused",
                    c->channelId, c->currentMsgId);
            return 0;
        }
    }
}

}  // namespace

// The caller sets inCur and inEnd to the deciphered bytes first. The state is saved after a
// refusal too, though MsgConnReceive then stops the connection.
u32 MsgDispatchStream(MsgConn* conn, void* context) {
    Decoder decoder(conn);
    const u32 result = decoder.Run(context);
    decoder.Save();
    return result;
}
