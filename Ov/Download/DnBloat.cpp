// Expansion of fetched files: the kind from the first bytes picks the
// engine's expander. The bytes come from a file server, so a kind a client
// never expects is logged and the file kept as it came, not fatal: refusing
// it would only fetch the same bytes again.
#include "Ov/Download/Download.h"

#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Net/FileCli/FileCli.h"
#include "Base/Services/SvcRiff.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Map/Map.h"
#include "Engine/Model/Model.h"

namespace {

constexpr u32 SIGNATURE_BYTES = 4;

// Chunk file types as fetched files use them; index = type.
constexpr u32 RIFF_KINDS[RIFF_TYPES] = {
    DN_BLOAT_KIND_NONE,        // 0 not a chunk file
    DN_BLOAT_KIND_SERVER_MAP,  // 1
    DN_BLOAT_KIND_MODEL,       // 2
    DN_BLOAT_KIND_MAP,         // 3
    DN_BLOAT_KINDS,            // 4 never fetched
    DN_BLOAT_KIND_MODEL_5,     // 5
    DN_BLOAT_KINDS,            // 6 never fetched
    DN_BLOAT_KINDS,            // 7 never fetched
    DN_BLOAT_KIND_RIFF_8,      // 8
};

// The kind, or DN_BLOAT_KINDS for a chunk file of a type never fetched.
u32 GetKindOrInvalid(u32 bytes, const void* data) {
    if (bytes < SIGNATURE_BYTES || !data)
        return DN_BLOAT_KIND_NONE;
    if (!std::memcmp(data, "QTEX", SIGNATURE_BYTES))
        return DN_BLOAT_KIND_QTEX;
    if (!std::memcmp(data, "QTTX", SIGNATURE_BYTES))
        return DN_BLOAT_KIND_QTTX;
    const u32 type = RiffGetType(bytes, data);
    return type < RIFF_TYPES ? RIFF_KINDS[type] : DN_BLOAT_KINDS;
}

u32 RunExpander(u32 kind, u32 fileId, u32 bytes, const void* data, TGrowArray<u8>* expanded, void** state) {
    switch (kind) {
        case DN_BLOAT_KIND_QTEX:
            return ImageExpandQtex(bytes, data, expanded, state);
        case DN_BLOAT_KIND_QTTX:
            return MapExpandTexture(bytes, data, expanded);
        case DN_BLOAT_KIND_MODEL:
        case DN_BLOAT_KIND_MODEL_5:
            return MdlDecompBloat(fileId, bytes, data, state);
        case DN_BLOAT_KIND_MAP:
            return MapExpandFile(fileId, bytes, data, 0, 0, 0);
        default:
            ErrFatal("No valid case for switch variable 'fileType'", __FILE__, __LINE__);
    }
}

}  // namespace

u32 DnBloatGetKind(u32 bytes, const void* data) {
    const u32 kind = GetKindOrInvalid(bytes, data);
    return kind == DN_BLOAT_KINDS ? DN_BLOAT_KIND_NONE : kind;
}

static_assert((u32)DNBLOAT_CLASS_CLIENT == FILECLI_CLASS_CLIENT && (u32)DNBLOAT_CLASS_LIMITED == FILECLI_CLASS_LIMITED,
              "the file client queues fetched files by these classes");

u32 DnBloatGetQueueClass(u32 bytes, const void* data) {
    return GetKindOrInvalid(bytes, data) == DN_BLOAT_KIND_MAP ? (u32)DNBLOAT_CLASS_MAP : 0u;
}

void DnBloatFile(u32 fileId, u32 bytes, const void* data, u32* failed, TGrowArray<u8>* expanded, void** state) {
    ASSERT(failed && expanded);
    *failed = 0;
    const u32 kind = GetKindOrInvalid(bytes, data);
    switch (kind) {
        case DN_BLOAT_KIND_NONE:
        case DN_BLOAT_KIND_RIFF_8:
            break;
        case DN_BLOAT_KIND_SERVER_MAP:
            LogMsgThrottled(2, __FILE__, __LINE__, u"Server map %#x", fileId);
            break;
        case DN_BLOAT_KINDS:
            LogMsgThrottled(2, __FILE__, __LINE__, u"Invalid riff type %#x", fileId);
            break;
        default: {
            const u32 result = RunExpander(kind, fileId, bytes, data, expanded, state);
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
    }
    if (state)
        *state = nullptr;
}
