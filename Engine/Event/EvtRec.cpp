// The recorder of a context: delivered events appended to memory blocks in
// the record file's layout, written out when the context ends.
#include <cstring>

#include "Base/Os/OsPath.h"
#include "EvtLocal.h"

namespace {

void PutU32(u8* dst, u32 value) {
    for (u32 i = 0; i < 4; ++i)
        dst[i] = (u8)(value >> (8 * i));
}

u8* Reserve(EvtRec* recorder, u32 bytes) {
    EvtRecBlock* block = recorder->blocks.Tail();
    if (!block || block->capacity - block->used < bytes) {
        const u32 capacity = EvtBlockBytes(bytes);
        block = new (MEMALLOC(sizeof(EvtRecBlock) + capacity, 0)) EvtRecBlock;
        block->used = 0;
        block->capacity = capacity;
        recorder->blocks.Link(block);
    }
    u8* dst = block->Data() + block->used;
    block->used += bytes;
    return dst;
}

bool IsTextOfInputMethod(u32 id) {
    return id == EVENT_IME_CANDIDATES_CHANGED || id == EVENT_IME_CANDIDATES_OPENED || id == EVENT_IME_READING ||
           id == EVENT_IME_COMPOSITION;
}

void SetBlanked(EvtRec* recorder, u32 key, bool blanked) {
    u32& word = recorder->blankedKeys[key / 32];
    word = blanked ? word | 1u << (key % 32) : word & ~(1u << (key % 32));
}

bool IsBlanked(const EvtRec* recorder, u32 key) {
    return (recorder->blankedKeys[key / 32] >> (key % 32)) & 1;
}

// Zeroes an input-method record but the header words that give its tail's
// length, so that the blanked record still holds what its header says.
void BlankKeepingLengths(u32 id, u8* payload, u32 bytes) {
    const EvtRecLayout* layout = EventRecLayoutOf(id);
    u32 words = 0;
    if (layout && bytes >= layout->headerBytes)
        words = layout->headerBytes / 4;
    for (u32 word = 0; word < words; ++word) {
        if (word != layout->lengthWord && !(layout->partMask & (1u << word)))
            std::memset(payload + word * 4, 0, 4);
    }
    std::memset(payload + words * 4, 0, bytes - words * 4);
}

// Blanks in the recorded copy of the payload what may be a credential: the
// start record's extra bytes, a secret post's bytes and secret typing.
void BlankSecrets(EvtRec* recorder, u32 id, u32 bytes, u8* payload, bool secret) {
    const bool typing = (recorder->flags & EVT_REC_FLAG_SECRET_INPUT) != 0;
    switch (id) {
        case EVENT_START:
            if (bytes > sizeof(EventStartRecord))
                std::memset(payload + sizeof(EventStartRecord), 0, bytes - sizeof(EventStartRecord));
            break;
        case EVENT_POSTED:
            if (secret && bytes > sizeof(EventPostHeader))
                std::memset(payload + sizeof(EventPostHeader), 0, bytes - sizeof(EventPostHeader));
            break;
        case EVENT_CHAR:
        case EVENT_IME_CHAR:
            if (typing)
                PutU32(payload, EVENT_SECRET_CHAR);
            break;
        case EVENT_KEY_DOWN:
        case EVENT_KEY_UP: {
            u32 key = 0;
            std::memcpy(&key, payload, sizeof(key));
            const bool inTable = key < KEYS;
            bool blank = typing || (inTable && IsBlanked(recorder, key));
            if (id == EVENT_KEY_UP) {
                // Blank exactly when the key's press was, so no key stays held in a replay.
                blank = inTable ? IsBlanked(recorder, key) : typing;
                if (inTable)
                    SetBlanked(recorder, key, false);
            } else if (inTable && blank) {
                SetBlanked(recorder, key, true);
            }
            if (blank)
                PutU32(payload, EVENT_SECRET_KEY);
            break;
        }
        default:
            if (typing && IsTextOfInputMethod(id))
                BlankKeepingLengths(id, payload, bytes);
            break;
    }
}

}  // namespace

EvtRec::EvtRec() : blocks(LINK_OFFSET(EvtRecBlock, link)) {}

EvtRec::~EvtRec() {
    EventRecFree(this);
}

int EventRecAppend(EvtRec* recorder, u32 id, u32 bytes, const void* data, bool source, bool secret) {
    ASSERTMSG(id < arrsize(s_sizeof), "id < arrsize(s_sizeof)");
    ASSERTMSG(s_sizeof[id] == (unsigned)-1 || s_sizeof[id] == bytes,
              "s_sizeof[id] == (unsigned)-1 || s_sizeof[id] == bytes");
    ASSERTMSG(id < EVENT_HDR_ID_FLAG_SOURCE, "id < HDR_ID_FLAG_SOURCE");
    const bool variable = s_sizeof[id] == EVENT_SIZE_VARIABLE;
    // Queue records keep their size in 16 bits, so every event fits a u16 count.
    ASSERT(bytes <= 0xFFFF);
    const u32 recordBytes = 1 + (variable ? 2 : 0) + bytes;
    if (recorder->limit && (u64)recorder->bytes + recordBytes > recorder->limit)
        return 0;

    u8* dst = Reserve(recorder, recordBytes);
    *dst++ = (u8)(id | (source ? EVENT_HDR_ID_FLAG_SOURCE : 0));
    if (variable) {
        *dst++ = (u8)bytes;
        *dst++ = (u8)(bytes >> 8);
    }
    if (bytes)
        std::memcpy(dst, data, bytes);
    BlankSecrets(recorder, id, bytes, dst, secret);
    recorder->bytes += recordBytes;
    return 1;
}

int EventRecWriteFile(EvtRec* recorder, const wchar* filename) {
    ASSERTMSG(filename, "filename");
    const u32 fileBytes = EVENT_FILE_HEADER_BYTES + recorder->bytes;
    u8* image = (u8*)MEMALLOC(fileBytes, 0);
    PutU32(image, EVENT_FILE_MAGIC);
    PutU32(image + 4, ProgramGetBuild());
    u8* dst = image + EVENT_FILE_HEADER_BYTES;
    for (EvtRecBlock* block = recorder->blocks.Head(); block; block = recorder->blocks.Next(block)) {
        std::memcpy(dst, block->Data(), block->used);
        dst += block->used;
    }
    ASSERT(dst == image + fileBytes);
    // Private to the user, and never a half-written file in place of an older one.
    const bool written = OsWriteWholeFile(filename, image, fileBytes);
    MemFree(image);
    if (!written)
        LogMsgA(LOG_ERROR, "Event: record file '%S' not written", filename);
    return written ? 1 : 0;
}

void EventRecFree(EvtRec* recorder) {
    while (EvtRecBlock* block = recorder->blocks.Head()) {
        recorder->blocks.Unlink(block);
        block->~EvtRecBlock();
        MemFree(block);
    }
    recorder->bytes = 0;
}

void EventSetSecretInput(bool on) {
    EvtRec& recorder = EventGetContext()->recorder;
    recorder.flags = on ? recorder.flags | EVT_REC_FLAG_SECRET_INPUT : recorder.flags & ~EVT_REC_FLAG_SECRET_INPUT;
}
