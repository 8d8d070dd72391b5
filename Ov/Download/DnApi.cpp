// Requests for data files: they go to the file client at once or, in the
// batching modes, gather until the next flush; cancelable ones are kept so
// that a pause or a new UI manifest can cancel and replay them.
#include "Ov/Download/Download.h"

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlProp.h"
#include "Ov/Const/Const.h"
#include "Ov/Download/Private/DnInt.h"

namespace {

struct DnRequest {
    std::vector<u32> baseIds;
    u32 flags = 0;
    u32 sequence = DOWNLOAD_SEQUENCE_NONE;
};
using DnRequestList = std::vector<std::unique_ptr<DnRequest>>;

enum : u32 {
    LIST_CANCELABLE = 0,
    LIST_EXTRA = 1,
    LISTS = 2,
};

struct DnApi {
    bool enabled = true;
    bool busy = false;
    bool paused = false;
    u32 mode = 0;
    DnRequestList lists[LISTS];
    // Gathered while the mode is not 0, with the flags all of them share.
    std::vector<u32> batch;
    u32 batchFlags = 0;
    std::set<DownloadCallback> afterDownload;
    std::set<DownloadCallback> afterComplete;
};
DnApi s_api;

// File client modes by download mode.
constexpr u32 FC_MODES[DOWNLOAD_MODES] = {
    1,
    FILECLI_MODE_EXPANSION_LIMIT | 2,
    FILECLI_MODE_EXPANSION_LIMIT | 2,
    1,
    FILECLI_MODE_WINDOW | FILECLI_MODE_EXPANSION_LIMIT | 2,
};

void FreeLists() {
    for (DnRequestList& list : s_api.lists)
        list.clear();
}

void CancelIncomplete(DnRequestList& list) {
    for (const auto& request : list) {
        if (request->sequence != DOWNLOAD_SEQUENCE_NONE &&
            FcGetRequestState(request->sequence) < FILECLI_STATE_COMPLETE)
            FcCancelRequest(request->sequence);
    }
}

// Steps 4 and 5 of a request: to the file client, remembered when cancelable.
void Send(u32 count, const u32* baseIds, u32 flags) {
    const u32 sequence = DownloadRequestFiles(count, baseIds, flags);
    const u32 list = (flags & DOWNLOAD_FLAG_CANCELABLE_EXTRA) ? LIST_EXTRA
                     : (flags & DOWNLOAD_FLAG_CANCELABLE)     ? LIST_CANCELABLE
                                                              : LISTS;
    if (list < LISTS) {
        auto request = std::make_unique<DnRequest>();
        request->baseIds.assign(baseIds, baseIds + count);
        request->flags = flags;
        request->sequence = sequence;
        s_api.lists[list].push_back(std::move(request));
    }
    if (flags & DOWNLOAD_FLAG_SHOW_PROGRESS)
        DnTrackSetDeterminate();
}

void RequestManifest(u32 manifest, u32 flags) {
    u32 count = 0;
    const u32* ids = ConstManifestGet(manifest, &count);
    DownloadRequest(count, ids, flags);
}

// The sets are popped from their last element, so a callback may add or
// cancel callbacks while they run.
void RunSet(std::set<DownloadCallback>& callbacks) {
    while (!callbacks.empty()) {
        const auto last = std::prev(callbacks.end());
        const DownloadCallback callback = *last;
        callbacks.erase(last);
        callback();
    }
}

}  // namespace

void DnApiReset() {
    s_api = {};
}

void DownloadSetEnabled(u32 enabled) {
    s_api.enabled = enabled != 0;
    if (!enabled)
        FreeLists();
}

bool DownloadIsEnabled() {
    return s_api.enabled;
}

bool DownloadIsBusy() {
    return s_api.busy;
}

u32 DownloadRequestFiles(u32 count, const u32* baseIds, u32 flags) {
    ASSERTMSG(count && DownloadIsEnabled(), "count && DownloadIsEnabled()");
    constexpr u32 cancelable = DOWNLOAD_FLAG_CANCELABLE | DOWNLOAD_FLAG_CANCELABLE_EXTRA;
    ASSERTMSG(!(flags & DOWNLOAD_FLAG_LOW_PRIORITY) || (flags & cancelable),
              "!(flags & DOWNLOAD_FLAG_LOW_PRIORITY) || (flags & DOWNLOAD_FLAG_CANCELABLE)");
    ASSERTMSG(!(flags & DOWNLOAD_FLAG_LOW_PRIORITY) || !ITrackIsLoadingScreenActive(),
              "!(flags & DOWNLOAD_FLAG_LOW_PRIORITY) || !ITrackIsLoadingScreenActive()");
    if (s_api.paused && (flags & cancelable))
        return DOWNLOAD_SEQUENCE_NONE;
    u32 fcFlags = (flags & DOWNLOAD_FLAG_HIGH_PRIORITY) ? 2 : (flags & DOWNLOAD_FLAG_LOW_PRIORITY) ? 0 : 1;
    if (flags & DOWNLOAD_FLAG_NO_DEPENDS)
        fcFlags |= FILECLI_FLAG_NO_DEPENDS;
    if (flags & DOWNLOAD_FLAG_ALL_FILES)
        fcFlags |= FILECLI_FLAG_ALL_FILES;
    s_api.busy = true;
    return FcRequestFiles(baseIds, count, fcFlags);
}

void DownloadRequest(u32 count, const u32* baseIds, u32 flags) {
    if (!count || !s_api.enabled)
        return;
    if (!s_api.batch.empty() && (s_api.mode == 0 || flags != s_api.batchFlags))
        DownloadFlushPending();
    if (s_api.mode != 0) {
        s_api.batch.insert(s_api.batch.end(), baseIds, baseIds + count);
        s_api.batchFlags = flags;
        return;
    }
    Send(count, baseIds, flags);
}

void DownloadFlushPending() {
    if (s_api.batch.empty())
        return;
    // Taken out first: the request may run callbacks that request again.
    const std::vector<u32> batch = std::move(s_api.batch);
    s_api.batch.clear();
    if (s_api.enabled)
        Send((u32)batch.size(), batch.data(), s_api.batchFlags);
}

void DownloadCancelAll() {
    DownloadFlushPending();
    for (DnRequestList& list : s_api.lists)
        CancelIncomplete(list);
    FreeLists();
}

void DownloadRequestUiManifests() {
    CancelIncomplete(s_api.lists[LIST_EXTRA]);
    s_api.lists[LIST_EXTRA].clear();
    RequestManifest(CONST_MANIFEST_UI, DOWNLOAD_FLAG_CANCELABLE_EXTRA);
    RequestManifest(CONST_MANIFEST_UI_EXTRA, DOWNLOAD_FLAG_CANCELABLE_EXTRA | DOWNLOAD_FLAG_LOW_PRIORITY);
}

void DownloadRequestUiManifest() {
    CancelIncomplete(s_api.lists[LIST_EXTRA]);
    s_api.lists[LIST_EXTRA].clear();
    RequestManifest(CONST_MANIFEST_UI, 0);
}

void DownloadSetPaused(u32 paused) {
    if (paused) {
        DownloadFlushPending();
        s_api.paused = true;
        for (DnRequestList& list : s_api.lists) {
            std::erase_if(list, [](const std::unique_ptr<DnRequest>& request) {
                if (request->sequence == DOWNLOAD_SEQUENCE_NONE)
                    return false;
                if (FcGetRequestState(request->sequence) >= FILECLI_STATE_COMPLETE)
                    return true;
                FcCancelRequest(request->sequence);
                return false;
            });
        }
        return;
    }
    s_api.paused = false;
    for (DnRequestList& list : s_api.lists) {
        for (const auto& request : list)
            request->sequence = DownloadRequestFiles((u32)request->baseIds.size(), request->baseIds.data(),
                                                     request->flags);
    }
}

void DownloadSetMode(u32 mode) {
    if (mode >= DOWNLOAD_MODES)
        ErrFatal("No valid case for switch variable 'mode'", __FILE__, __LINE__);
    s_api.mode = mode;
    DownloadFlushPending();
    FcSetModes(FC_MODES[mode]);
}

void DownloadWhenIdle(DownloadCallback callback, u32 afterComplete) {
    ASSERT(callback);
    DownloadFlushPending();
    if (!s_api.busy) {
        callback();
        return;
    }
    (afterComplete ? s_api.afterComplete : s_api.afterDownload).insert(callback);
}

void DownloadCancelWhenIdle(DownloadCallback callback) {
    s_api.afterDownload.erase(callback);
    s_api.afterComplete.erase(callback);
}

void DownloadAddCompletionCallback(DownloadCallback callback, u32 list) {
    DownloadWhenIdle(callback, list);
}

void DownloadRemoveCompletionCallback(DownloadCallback callback) {
    s_api.afterComplete.erase(callback);
}

void DnApiRunCallbacks(const FcProgress& progress, u32 state) {
    if (progress.downloadIndex != progress.totalFileCount)
        return;
    s_api.busy = false;
    RunSet(s_api.afterDownload);
    if (state != FILECLI_STATE_COMPLETE)
        return;
    if (!s_api.paused)
        FreeLists();
    RunSet(s_api.afterComplete);
}

void DownloadPoll() {
    ASSERT(PropIsInteractive());
    DownloadFlushPending();
    FcPoll();
}

void DownloadPollFiles() {
    FcPoll();
}
