// The handlers of the cinematic client's received messages: a script's
// pieces and bindings, its begin, its tracks and its end.
#include "Ov/Cinematic/CinMsgTable.h"
#include "CinScript.h"

#include "Base/Rtl/RtlLog.h"
#include "Engine/Frame/FrameMsg.h"
#include "Ov/Cinematic/CinematicCli.h"

namespace {

// The comma expression logs and then yields 1u, so a handler can drop a message in one return
// statement. The format has to be a string literal, since it is pasted onto the prefix.
#define CIN_DROP(format, id, ...) \
    (LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Cinematic message %#x dropped: " format, id, ##__VA_ARGS__), 1u)

// Stopping only empties the queues and sets the stop flag. The next CinematicCliUpdate finds
// nothing pending, ends the script and tells the UI.
u32 OnStop(CinematicCliContext* context, MsgRecordReader&, u32) {
    if (context->script)
        CinematicScriptStop(context->script);
    return 1;
}

u32 OnPair(CinematicCliContext* context, MsgRecordReader& reader, u32) {
    // A braced list is evaluated left to right, so the two reads keep message order. As arguments
    // of a function call their order would be unspecified.
    const u32 pair[2] = {reader.U32(), reader.U32()};
    if (context->script && (context->script->flags & CIN_SCRIPT_BEGUN))
        FrameBroadcastMessage(CIN_UI_SERVER_PAIR, pair, nullptr);
    return 1;
}

u32 OnStartTrack(CinematicCliContext* context, MsgRecordReader& reader, u32 id) {
    const u32 track = reader.U32();
    if (!context->script)
        return CIN_DROP("track %u without a script", id, track);
    CinematicScriptStartTrack(context->script, track);
    return 1;
}

u32 OnBeginEmpty(CinematicCliContext* context, MsgRecordReader& reader, u32) {
    const u32 flag = reader.U32();
    // The old script must go first. Destroying it clears the sound variable and the speech
    // callback that creating the new one sets.
    CinematicCliEndRunning(context);
    context->script = CinematicScriptCreateEmpty();
    // Pieces of a half-received script are dropped here, or they would become the head of the next
    // one.
    context->received.Clear();
    context->overflow = false;
    CinematicCliBegin(context, 0);
    if (flag)
        FrameBroadcastMessage(CIN_UI_BEGIN_FLAGGED, nullptr, nullptr);
    return 1;
}

// A token can be bound before or after the begin; it only needs a script made by OnPiece or
// OnBeginEmpty.
u32 OnBind(CinematicCliContext* context, MsgRecordReader& reader, u32 id) {
    const u32 token = reader.U32();
    const u32 agent = reader.U32();
    const wchar* name = reader.Str(CIN_NAME_CHARS);
    if (!context->script)
        return CIN_DROP("token %u without a script", id, token);
    CinematicScriptBindToken(context->script, token, agent, name);
    return 1;
}

u32 OnBegin(CinematicCliContext* context, MsgRecordReader&, u32 id) {
    if (!context->script)
        return CIN_DROP("without a script", id);
    // A second begin would save the views' cinematic settings over the ones
    // to restore.
    if (context->script->flags & CIN_SCRIPT_BEGUN)
        return CIN_DROP("the script has begun", id);
    CinematicCliBegin(context, 1);
    return 1;
}

// Collects a script: each piece with bytes is appended, and the empty piece turns the buffer into
// a script that then waits for OnBegin.
u32 OnPiece(CinematicCliContext* context, MsgRecordReader& reader, u32 id) {
    u32 bytes;
    const u8* piece = reader.Array<u8>(CIN_PIECE_BYTES, &bytes);
    // Any piece, even the first, ends the current script, so context->script is null when the new
    // one is stored below.
    CinematicCliEndRunning(context);
    TGrowArray<u8>& received = context->received;
    if (bytes) {
        // The rest of an oversized script is skipped silently, which keeps it to one log line per
        // script.
        if (context->overflow)
            return 1;
        if (received.Count() + bytes > CIN_RECEIVE_MAX) {
            received.Clear();
            context->overflow = true;
            return CIN_DROP("a script past %u bytes", id, CIN_RECEIVE_MAX);
        }
        received.Append(piece, bytes);
        return 1;
    }
    // The empty piece closes the oversized script without creating one, and the next script starts
    // with a clear flag.
    if (context->overflow) {
        context->overflow = false;
        return 1;
    }
    // The parser reads straight from the receive buffer, so the buffer is cleared only afterwards.
    context->script = CinematicScriptCreate(received.Count(), received.Ptr());
    received.Clear();
    return 1;
}

u32 OnEnd(CinematicCliContext* context, MsgRecordReader&, u32 id) {
    if (!context->script)
        return CIN_DROP("without a script", id);
    // Unlike OnStop, this leaves the keys and pending events in place, so the script plays until
    // its last timed event has fired.
    context->script->flags |= CIN_SCRIPT_STOP;
    return 1;
}

// Taking the handler as a template argument gives each one a plain function of the table's
// signature, with the record lookup done in one place.
template <u32 (*HANDLER)(CinematicCliContext*, MsgRecordReader&, u32)>
u32 Handle(const u32* record, void*) {
    CinematicCliContext* context = CinematicCliFindContext();
    if (!context)
        return CIN_DROP("without the cinematic client's record", record[0]);
    MsgRecordReader reader(record);
    return HANDLER(context, reader, record[0]);
}

}  // namespace

constinit const std::array<MsgHandler, CIN_MSG_RECV_SPAN> g_cinMsgHandlers =
    MsgHandlersFromRows<CIN_MSG_RECV_FIRST, CIN_MSG_RECV_SPAN>(nullptr, {
        {CIN_RECV_STOP, Handle<OnStop>},
        {CIN_RECV_PAIR, Handle<OnPair>},
        {CIN_RECV_START_TRACK, Handle<OnStartTrack>},
        {CIN_RECV_BEGIN_EMPTY, Handle<OnBeginEmpty>},
        {CIN_RECV_BIND, Handle<OnBind>},
        {CIN_RECV_BEGIN, Handle<OnBegin>},
        {CIN_RECV_PIECE, Handle<OnPiece>},
        {CIN_RECV_END, Handle<OnEnd>},
    });
