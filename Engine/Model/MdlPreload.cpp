// Models the game will show soon: their expanded files are read in the
// background and one instance of each is kept, so that the shared geometry
// and skeleton stay cached. The most recently asked-for are kept; pending
// reads are never dropped by the frame step.
#include "Engine/Model/Private/MdlPreload.h"

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlHash.h"
#include "Base/Rtl/RtlList.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/Private/MdlFile.h"
#include "Engine/Model/Private/MdlShared.h"

namespace {

struct PreloadEntry : THashKeyVal<u32> {
    explicit PreloadEntry(u32 fileId) : THashKeyVal<u32>(fileId) {}
    HFile file = nullptr;
    HModel model = nullptr;
    THashLink<PreloadEntry> hashLink;
    TLink<PreloadEntry> recentLink;
    TLink<PreloadEntry> pendingLink;
};

using EntryTable = HASH_DECLARE(PreloadEntry, THashKeyVal<u32>, hashLink);
using RecentList = LIST_DECLARE(PreloadEntry, recentLink);
using PendingList = LIST_DECLARE(PreloadEntry, pendingLink);

struct PreloadState {
    EntryTable table;
    RecentList recent;  // least recently asked-for at the head
    PendingList pending;
    u32 count = 0;
};

// Built on first use: nothing here depends on static construction order.
PreloadState& State() {
    static PreloadState* state = new PreloadState;
    return *state;
}

void Finish(PreloadEntry* entry) {
    if (entry->model || !entry->file || !FileIsLoaded(entry->file))
        return;
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(entry->GetValue(), name);
    const Vec3 origin = {0, 0, 0};
    entry->model = ModelCreateAt(name, &origin);
    State().pending.Unlink(entry);
    HandleClose(entry->file);
    entry->file = nullptr;
}

void Free(PreloadEntry* entry) {
    PreloadState& state = State();
    HandleCloseSafe(entry->file);
    HandleCloseSafe(entry->model);
    --state.count;
    state.table.Remove(entry);
    delete entry;  // the links unlink themselves
}

}  // namespace

u32 ModelPreload(const wchar* fileName) {
    ASSERTMSG(fileName, "fileName");
    const u32 fileId = ExtractArchiveFileId(fileName, nullptr);
    if (!fileId)
        return 1;
    PreloadState& state = State();
    if (PreloadEntry* entry = state.table.Find(fileId)) {
        Finish(entry);
        state.recent.Link(entry);
        return entry->model != nullptr;
    }
    // Nothing to read ahead: the normal load handles it.
    if (ModelFileCacheHas(MDL_SHARED_KIND_GEOMETRY, fileName) ||
        !FileIdExists(nullptr, fileId, MODEL_STREAM_EXPANDED))
        return 1;
    HFile file = FileOpenIdEx(nullptr, fileId, MODEL_STREAM_EXPANDED, FILE_OPEN_READ, nullptr);
    if (!file)
        return 1;
    auto* entry = new PreloadEntry(fileId);
    entry->file = file;
    state.table.Add(entry);
    state.recent.Link(entry);
    state.pending.Link(entry);
    ++state.count;
    Finish(entry);
    return entry->model != nullptr;
}

u32 ModelFileExists(const wchar* fileName) {
    ASSERTMSG(fileName, "fileName");
    const u32 fileId = ExtractArchiveFileId(fileName, nullptr);
    return !fileId || FileIdExists(nullptr, fileId, MODEL_STREAM_EXPANDED) ||
           FileIdExists(nullptr, fileId, MODEL_STREAM_PACKED);
}

void ModelPreloadUpdate() {
    PreloadState& state = State();
    for (PreloadEntry *entry = state.pending.Head(), *next; entry; entry = next) {
        next = state.pending.Next(entry);
        Finish(entry);
    }
    for (PreloadEntry *entry = state.recent.Head(), *next; entry && state.count > MDL_PRELOAD_KEEP; entry = next) {
        next = state.recent.Next(entry);
        if (!entry->model)
            continue;
        Free(entry);
    }
}

void ModelPreloadShutdown() {
    PreloadState& state = State();
    while (PreloadEntry* entry = state.recent.Head())
        Free(entry);
}

u32 MdlPreloadEntryCount() {
    return State().count;
}

bool MdlPreloadHas(u32 fileId, bool* modelExists) {
    const PreloadEntry* entry = State().table.Find(fileId);
    if (modelExists)
        *modelExists = entry && entry->model;
    return entry != nullptr;
}
