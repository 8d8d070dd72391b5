// Expansion of fetched files: the kind from the first bytes picks the
// expander registered for it. The bytes come from a file server, so a kind a
// client never expects is logged and the file kept as it came, not fatal:
// refusing it would only fetch the same bytes again.
#include "Net/FileCli/FileCli.h"

#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Services/SvcRiff.h"

namespace {

constexpr u32 SIGNATURE_BYTES = 4;

// Chunk file types as fetched files use them; index = type.
constexpr u32 RIFF_KINDS[RIFF_TYPES] = {
    FILECLI_KIND_NONE,        // 0 not a chunk file
    FILECLI_KIND_SERVER_MAP,  // 1
    FILECLI_KIND_MODEL,       // 2
    FILECLI_KIND_MAP,         // 3
    FILECLI_KINDS,            // 4 never fetched
    FILECLI_KIND_MODEL_5,     // 5
    FILECLI_KINDS,            // 6 never fetched
    FILECLI_KINDS,            // 7 never fetched
    FILECLI_KIND_RIFF_8,      // 8
};

// Set at start-up, before the store starts, and only read afterwards.
FcExpander s_expanders[FILECLI_KINDS];

// The kind, or FILECLI_KINDS for a chunk file of a type never fetched.
u32 GetKindOrInvalid(u32 bytes, const void* data) {
    if (bytes < SIGNATURE_BYTES || !data)
        return FILECLI_KIND_NONE;
    if (!std::memcmp(data, "QTEX", SIGNATURE_BYTES))
        return FILECLI_KIND_QTEX;
    if (!std::memcmp(data, "QTTX", SIGNATURE_BYTES))
        return FILECLI_KIND_QTTX;
    const u32 type = RiffGetType(bytes, data);
    return type < RIFF_TYPES ? RIFF_KINDS[type] : FILECLI_KINDS;
}

}  // namespace

void FcRegisterExpander(u32 kind, const FcExpander& expander) {
    ASSERT(kind < FILECLI_KINDS);
    FcExpander& row = s_expanders[kind];
    if (!expander.expand) {
        row = {};
        return;
    }
    if (row.expand && (row.expand != expander.expand || row.queueClass != expander.queueClass))
        ErrFatal("Two expanders for one file kind", __FILE__, __LINE__);
    row = expander;
}

u32 DnBloatGetKind(u32 bytes, const void* data) {
    const u32 kind = GetKindOrInvalid(bytes, data);
    return kind == FILECLI_KINDS ? FILECLI_KIND_NONE : kind;
}

u32 DnBloatGetQueueClass(u32 bytes, const void* data) {
    const u32 kind = GetKindOrInvalid(bytes, data);
    return kind == FILECLI_KINDS ? 0u : s_expanders[kind].queueClass;
}

void DnBloatFile(u32 fileId, u32 bytes, const void* data, u32* failed, TGrowArray<u8>* expanded, void** state) {
    ASSERT(failed && expanded);
    *failed = 0;
    const u32 kind = GetKindOrInvalid(bytes, data);
    if (kind == FILECLI_KIND_SERVER_MAP) {
        LogMsgThrottled(2, __FILE__, __LINE__, u"Server map %#x", fileId);
    } else if (kind == FILECLI_KINDS) {
        LogMsgThrottled(2, __FILE__, __LINE__, u"Invalid riff type %#x", fileId);
    } else if (const FcExpander& row = s_expanders[kind]; row.expand) {
        const u32 result = row.expand(fileId, bytes, data, expanded, state);
        if (state && *state)
            return;  // under way: checked when it ends
        if (!result) {
            *failed = 1;
        } else if (expanded->Count() &&
                   (expanded->Count() < bytes || std::memcmp(expanded->Ptr(), data, bytes))) {
            LogMsgThrottled(2, __FILE__, __LINE__, u"Bloating mismatch %#x type %u", fileId, kind);
        }
        return;
    }
    if (state)
        *state = nullptr;
}
