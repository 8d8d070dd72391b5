// Playback: the record file reader that feeds a context's stream queue, and
// the stream step that replays it one frame a pass. The file is outside
// input: whatever it holds ends in a log line and an error result.
#include <atomic>
#include <cstring>

#include "Base/Os/OsSafeFile.h"
#include "EvtLocal.h"

namespace {

// Shared by all playbacks in the process and not cleared once set. It is atomic so that any thread
// may ask.
std::atomic<bool> s_playbackFailed{false};

// Builds the value byte by byte, lowest first, so src needs no alignment and the host's byte order
// does not matter.
u32 GetU32(const u8* src) {
    return (u32)src[0] | (u32)src[1] << 8 | (u32)src[2] << 16 | (u32)src[3] << 24;
}

const u8* Invalid() {
    LogMsg(LOG_ERROR, u"Event log file invalid");
    return nullptr;
}

// EventSignalWaitBit compares its bit with this field under the same lock, possibly on another
// thread.
void SetWaitBit(EventContext* context, u32 bit) {
    std::lock_guard<CCritSect> guard(context->lock);
    context->waitBit = bit;
}

// Owns the file's bytes and feeds them to the context's stream queue in pieces. m_curr moves from
// m_data towards m_term, and reaching m_term ends the feeding.
class EvtFile : public EvtStreamSource {
public:
    EvtFile(const wchar* path, u8* data, u32 bytes) : m_data(data), m_curr(data), m_term(data + bytes) {
        StrCopy(m_path, path, arrsize(m_path));
    }
    ~EvtFile() override { MemFree(m_data); }

    bool CheckHeader() {
        u32 buildId = 0;
        if (EventRecCheckHeader(&m_curr, m_term, &buildId))
            return true;
        // The read position stays at the start only if the file is shorter than a header. That is
        // tested first, so GetU32 does not read past the end of a tiny file.
        if (m_curr == m_data || GetU32(m_data) != EVENT_FILE_MAGIC)
            LogMsgA(LOG_ERROR, "Invalid playback file '%S'", m_path);
        else
            LogMsgA(LOG_ERROR, "Incorrect build id for playback file '%S': found %u, expected %u", m_path, buildId,
                    ProgramGetBuild());
        return false;
    }

    void Attach(EventContext* context) override {
        ASSERTMSG(!m_context, "!m_context");
        m_context = context;
        context->flags |= EVT_FLAG_UNPACED;
    }

    int Feed(u32) override {
        if (m_curr >= m_term)
            return 0;
        // Goes in as the bytes left and comes back as the bytes used, which cover whole records.
        u32 bytes = (u32)(m_term - m_curr);
        bool invalid = false;
        const int wrote = EventPostStream(m_context, m_curr, &bytes, &invalid);
        m_curr += bytes;
        ASSERTMSG(m_curr <= m_term, "m_curr <= m_term");
        if (invalid) {
            // The playback ends where the file stops making sense.
            EventSetPlaybackFailed();
            // Skipping to the end makes the next Feed return 0. Records queued before the bad one
            // are still replayed.
            m_curr = m_term;
        }
        return wrote;
    }

private:
    EventContext* m_context = nullptr;
    u8* m_data;
    const u8* m_curr;
    const u8* m_term;
    wchar m_path[EVENT_PATH_CHARS];
};

}  // namespace

// Returns the payload inside the caller's buffer and moves *ptr behind it. On failure *ptr and the
// outputs keep their values, so null with *ptr at term is the normal end, and null with bytes left
// is a bad record. EventPostStream relies on this.
const u8* EventRecParse(const u8** ptr, const u8* term, u32* id, u32* bytes, bool* source) {
    ASSERT(ptr);
    ASSERT(term);
    ASSERT(id);
    ASSERT(bytes);
    const u8* p = *ptr;
    if (p >= term)
        return nullptr;
    // One byte holds both the id and the source flag. The id must be checked before it indexes the
    // size table.
    const u32 header = *p++;
    const u32 recordId = header & ~EVENT_HDR_ID_FLAG_SOURCE;
    if (recordId >= arrsize(s_sizeof))
        return Invalid();
    // Fixed sizes come from the table. A variable one follows the header byte as two bytes, low
    // byte first: 0x2C 0x01 is 300.
    u32 size = s_sizeof[recordId];
    if (size == EVENT_SIZE_VARIABLE) {
        if (term - p < 2)
            return Invalid();
        size = (u32)p[0] | (u32)p[1] << 8;
        p += 2;
    }
    // A record that runs past the end is a cut file, not a quiet end.
    if ((u32)(term - p) < size)
        return Invalid();
    // An empty payload skips this check, so EventRunStream has to deal with variable records of
    // zero bytes.
    const EvtRecLayout* layout = EventRecLayoutOf(recordId);
    if (layout && size && !EventRecHoldsItsTail(*layout, p, size))
        return Invalid();
    *id = recordId;
    *bytes = size;
    if (source)
        *source = (header & EVENT_HDR_ID_FLAG_SOURCE) != 0;
    *ptr = p + size;
    return p;
}

// Checks that the lengths inside a payload agree with its real size. With a 16-byte header,
// lengthWord 3 and 40 bytes in all, the tail is 24 and word 3 must say 24. If partMask is 6, words
// 1 and 2 must add up to it, for example 10 and 14.
bool EventRecHoldsItsTail(const EvtRecLayout& layout, const u8* payload, u32 bytes) {
    if (bytes < layout.headerBytes)
        return false;
    const u32 tail = bytes - layout.headerBytes;
    if (GetU32(payload + layout.lengthWord * 4) != tail)
        return false;
    // A 64-bit sum cannot wrap here: in 32 bits, parts of 0xFFFFFFFF and 25 would pass for 24.
    u64 parts = 0;
    for (u32 word = 0; word < layout.headerBytes / 4; ++word) {
        if (layout.partMask & (1u << word))
            parts += GetU32(payload + word * 4);
    }
    return !layout.partMask || parts == tail;
}

// A short header gives build id 0 and leaves *ptr alone. A full one moves *ptr on even when the
// magic or the build is wrong, and CheckHeader uses that to tell the cases apart. The build must
// match exactly.
int EventRecCheckHeader(const u8** ptr, const u8* term, u32* buildId) {
    ASSERTMSG(buildId, "buildId");
    const u8* p = *ptr;
    if (term - p < (ptrdiff_t)EVENT_FILE_HEADER_BYTES) {
        *buildId = 0;
        return 0;
    }
    const u32 magic = GetU32(p);
    *buildId = GetU32(p + 4);
    *ptr = p + EVENT_FILE_HEADER_BYTES;
    return magic == EVENT_FILE_MAGIC && *buildId == ProgramGetBuild();
}

int EventPostStream(EventContext* context, const u8* data, u32* bytes, bool* invalid) {
    ASSERT(context);
    ASSERTMSG(data, "streamData");
    ASSERTMSG(bytes, "streamBytes");
    const u8* cursor = data;
    const u8* term = data + *bytes;
    bool wrote = false;
    bool bad = false;
    for (;;) {
        const u8* record = cursor;
        u32 id;
        u32 size;
        bool source = false;
        const u8* payload = EventRecParse(&cursor, term, &id, &size, &source);
        if (!payload) {
            // The failed parse left the cursor where it was, so anything short of the end is a
            // malformed record.
            bad = cursor != term;
            break;
        }
        if (!context->stream.Write(id, size, payload, 0, nullptr, source ? 1 : 0)) {
            // The queue did not take the record, so it is not counted as used and the next call
            // starts with it again.
            cursor = record;
            break;
        }
        wrote = true;
    }
    *bytes = (u32)(cursor - data);
    if (invalid)
        *invalid = bad;
    if (wrote)
        EventWake(context, ExeTimeGetMs());
    return wrote ? 1 : 0;
}

// Takes over data in either case: the source frees it in its destructor, also when the header is
// refused and null is returned.
EvtStreamSource* EventFileCreateFromData(const wchar* path, u8* data, u32 bytes) {
    EvtFile* file = new EvtFile(path, data, bytes);
    if (file->CheckHeader())
        return file;
    delete file;
    return nullptr;
}

EvtStreamSource* EventFileCreate(const wchar* path) {
    OsFileData file;
    const u32 result = OsReadFileWhole(path, 0, EVENT_FILE_MAX_BYTES, &file);
    if (result == OS_READ_TOO_LARGE) {
        // More than a recording ever holds.
        LogMsgA(LOG_ERROR, "Invalid playback file '%S'", path);
        return nullptr;
    }
    if (result != OS_READ_OK) {
        LogMsgA(LOG_ERROR, "Failed to open playback file '%S'", path);
        return nullptr;
    }
    return EventFileCreateFromData(path, file.data, file.bytes);
}

void EventSetPlaybackFailed() {
    s_playbackFailed = true;
}

bool EventPlaybackFailed() {
    return s_playbackFailed;
}

// Replays records up to and including one frame, then tops up the queue from the source. The first
// pass of a playback finds the queue empty and just fills it.
void EventRunStream(EventContext* context) {
    EvtQueue* queue = &context->stream;
    EvtQueueReader reader;
    EvtRecord record;
    queue->Attach(&reader);
    while (queue->Read(&reader, &record)) {
        const u32 mode = EVENT_MODE_STREAM | (record.source ? (u32)EVENT_MODE_SOURCE : 0u);
        if (record.id == EVENT_FRAME) {
            // Posted events, such as a quit from the live window, go out before the recorded
            // frame. If they stop the context, the frame is put back undelivered.
            EventDeliverQueue(context, &context->posted);
            if (context->flags & EVT_FLAG_STOPPING) {
                queue->Unread(&reader);
                break;
            }
            EventDeliver(context, mode, record.id, record.bytes, record.payload);
            break;  // one frame a pass
        }
        // A recorded quit is not replayed; EventRunPass sends the quit itself when the stream has
        // run out.
        if (record.id == EVENT_QUIT || record.id == EVENT_UNUSED_25 || record.id == EVENT_UNUSED_40)
            continue;
        // A valid record, but no handler could read a header that is not there.
        if (!record.bytes && s_sizeof[record.id] == EVENT_SIZE_VARIABLE) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Event: empty record %u skipped", record.id);
            continue;
        }
        if (record.id == EVENT_WAIT_POINT) {
            u32 bit;
            std::memcpy(&bit, record.payload, sizeof(bit));
            // Set before the check, so that a signal arriving right after the check finds the bit
            // and wakes the context. In the other order that wake would be lost.
            SetWaitBit(context, bit);
            // Until the load it marks has completed here too.
            if (!EventIsWaitBitReady(context)) {
                // The wait point goes back to the queue and is tested again in the next pass, so
                // nothing behind it overtakes it.
                queue->Unread(&reader);
                break;
            }
            // Ends the wait; the wait point is then delivered like other records.
            SetWaitBit(context, 0);
        }
        EventDeliver(context, mode, record.id, record.bytes, record.payload);
    }
    queue->Detach(&reader);

    if (context->streamSource && !context->streamSource->Feed(0)) {
        delete context->streamSource;
        // With the pointer null and the stream empty, EventRunPass takes the playback as finished.
        context->streamSource = nullptr;
    }
}
