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
#include "Ov/Download/Private/DnState.h"

namespace {

// Carries file requests to the file client and tells waiting callers when the downloads end.
// DownloadRequest sends ids on at once in mode 0 and otherwise adds them to a batch, which
// DownloadFlushPending sends later. Both paths meet in Send, which calls DownloadRequestFiles and
// records cancelable requests for pausing and replay. Progress comes back through
// DnApiRunCallbacks, which clears the busy mark and runs the waiting callbacks. All of them share
// this state.
DnState s_state;

// File client modes by download mode.
constexpr u32 FC_MODES[DOWNLOAD_MODES] = {
    1,
    FILECLI_MODE_EXPANSION_LIMIT | 2,
    FILECLI_MODE_EXPANSION_LIMIT | 2,
    1,
    FILECLI_MODE_WINDOW | FILECLI_MODE_EXPANSION_LIMIT | 2,
};

// Forgets the records without canceling anything; callers that want the transfers stopped run
// CancelIncomplete first.
void FreeLists() {
    for (DnRequestList& list : s_state.api.lists)
        list.clear();
}

// The records stay in the list, so the caller decides whether to clear them. A request without a
// sequence never reached the file client and has nothing to cancel.
void CancelIncomplete(DnRequestList& list) {
    for (const auto& request : list) {
        if (request->sequence != DOWNLOAD_SEQUENCE_NONE &&
            FcGetRequestState(request->sequence) < FILECLI_STATE_COMPLETE)
            FcCancelRequest(request->sequence);
    }
}

// Steps 4 and 5 of a request: to the file client, remembered when cancelable.
void Send(u32 count, const u32* baseIds, u32 flags) {
    // While paused, a cancelable request gets DOWNLOAD_SEQUENCE_NONE here but is still recorded
    // below, so that unpausing sends it.
    const u32 sequence = DownloadRequestFiles(count, baseIds, flags);
    // The extra list wins when both cancelable flags are set; DN_LISTS means that the request is
    // not recorded.
    const u32 list = (flags & DOWNLOAD_FLAG_CANCELABLE_EXTRA) ? DN_LIST_EXTRA
                     : (flags & DOWNLOAD_FLAG_CANCELABLE)     ? DN_LIST_CANCELABLE
                                                              : DN_LISTS;
    if (list < DN_LISTS) {
        auto request = std::make_unique<DnRequest>();
        // The ids are copied because the caller's array, such as the local batch of
        // DownloadFlushPending, may be gone by the time of a replay.
        request->baseIds.assign(baseIds, baseIds + count);
        request->flags = flags;
        request->sequence = sequence;
        s_state.api.lists[list].push_back(std::move(request));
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
        // Copied before the erase, which invalidates the iterator.
        const DownloadCallback callback = *last;
        callbacks.erase(last);
        callback();
    }
}

}  // namespace

DnState& IDnState() {
    return s_state;
}

// The archives part of the state is left alone, so open archives and their user count survive.
void DnTestReset() {
    s_state.api = {};
    s_state.track = {};
}

void DownloadSetEnabled(u32 enabled) {
    s_state.api.enabled = enabled != 0;
    if (!enabled)
        FreeLists();
}

bool DownloadIsEnabled() {
    return s_state.api.enabled;
}

bool DownloadIsBusy() {
    return s_state.api.busy;
}

// Returns the file client's sequence, or DOWNLOAD_SEQUENCE_NONE when a pause holds the request
// back. Unlike DownloadRequest, which ignores them, this asserts on an empty request or disabled
// downloads.
u32 DownloadRequestFiles(u32 count, const u32* baseIds, u32 flags) {
    ASSERTMSG(count && DownloadIsEnabled(), "count && DownloadIsEnabled()");
    constexpr u32 cancelable = DOWNLOAD_FLAG_CANCELABLE | DOWNLOAD_FLAG_CANCELABLE_EXTRA;
    ASSERTMSG(!(flags & DOWNLOAD_FLAG_LOW_PRIORITY) || (flags & cancelable),
              "!(flags & DOWNLOAD_FLAG_LOW_PRIORITY) || (flags & DOWNLOAD_FLAG_CANCELABLE)");
    // What the server sends as a map loads (a skill bar's icons) may ask
    // for files at low priority; the map shows them at once, so they queue
    // at the normal one.
    if ((flags & DOWNLOAD_FLAG_LOW_PRIORITY) && ITrackIsLoadingScreenActive())
        flags &= ~DOWNLOAD_FLAG_LOW_PRIORITY;
    // A pause holds back only cancelable requests; the others still go out.
    if (s_state.api.paused && (flags & cancelable))
        return DOWNLOAD_SEQUENCE_NONE;
    // High priority wins over low: 2 for high, 0 for low, 1 for neither. A low request made during
    // the loading screen has lost its flag above and so gets 1.
    u32 fcFlags = (flags & DOWNLOAD_FLAG_HIGH_PRIORITY) ? 2 : (flags & DOWNLOAD_FLAG_LOW_PRIORITY) ? 0 : 1;
    if (flags & DOWNLOAD_FLAG_NO_DEPENDS)
        fcFlags |= FILECLI_FLAG_NO_DEPENDS;
    if (flags & DOWNLOAD_FLAG_ALL_FILES)
        fcFlags |= FILECLI_FLAG_ALL_FILES;
    s_state.api.busy = true;
    return FcRequestFiles(baseIds, count, fcFlags);
}

void DownloadRequest(u32 count, const u32* baseIds, u32 flags) {
    DnApiState& api = s_state.api;
    if (!count || !api.enabled)
        return;
    // A batch has one set of flags for all its ids. If two requests with flags 0 are waiting and a
    // cancelable one arrives, the two go out together first and the third starts a new batch.
    if (!api.batch.empty() && (api.mode == 0 || flags != api.batchFlags))
        DownloadFlushPending();
    if (api.mode != 0) {
        api.batch.insert(api.batch.end(), baseIds, baseIds + count);
        api.batchFlags = flags;
        return;
    }
    Send(count, baseIds, flags);
}

void DownloadFlushPending() {
    DnApiState& api = s_state.api;
    if (api.batch.empty())
        return;
    // Taken out first: the request may run callbacks that request again.
    const std::vector<u32> batch = std::move(api.batch);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    api.batch.clear();
    // A batch gathered before downloads were disabled is dropped here.
    if (api.enabled)
        Send((u32)batch.size(), batch.data(), api.batchFlags);
}

void DownloadCancelAll() {
    // Batched ids have no record yet; sending them first lets the cancelable ones be canceled with
    // the rest.
    DownloadFlushPending();
    for (DnRequestList& list : s_state.api.lists)
        CancelIncomplete(list);
    FreeLists();
}

void DownloadRequestUiManifests() {
    CancelIncomplete(s_state.api.lists[DN_LIST_EXTRA]);
    s_state.api.lists[DN_LIST_EXTRA].clear();
    RequestManifest(CONST_MANIFEST_UI, DOWNLOAD_FLAG_CANCELABLE_EXTRA);
    RequestManifest(CONST_MANIFEST_UI_EXTRA, DOWNLOAD_FLAG_CANCELABLE_EXTRA | DOWNLOAD_FLAG_LOW_PRIORITY);
}

void DownloadRequestUiManifest() {
    CancelIncomplete(s_state.api.lists[DN_LIST_EXTRA]);
    s_state.api.lists[DN_LIST_EXTRA].clear();
    // Without a cancelable flag the request is not recorded, so a later pause or cancel does not
    // touch it.
    RequestManifest(CONST_MANIFEST_UI, 0);
}

void DownloadSetPaused(u32 paused) {
    DnApiState& api = s_state.api;
    if (paused) {
        DownloadFlushPending();
        api.paused = true;
        for (DnRequestList& list : api.lists) {
            std::erase_if(list, [](const std::unique_ptr<DnRequest>& request) {
                // Recorded during a pause and never sent, so there is no state to ask for; it
                // stays for the replay.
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
    // Cleared before the loop, or DownloadRequestFiles would turn the cancelable requests away
    // again. The loop calls it directly because Send would append new records to the list being
    // walked.
    api.paused = false;
    for (DnRequestList& list : api.lists) {
        for (const auto& request : list)
            request->sequence = DownloadRequestFiles((u32)request->baseIds.size(), request->baseIds.data(),
                                                     request->flags);
    }
}

void DownloadSetMode(u32 mode) {
    if (mode >= DOWNLOAD_MODES)
        ErrFatal("No valid case for switch variable 'mode'", __FILE__, __LINE__);
    s_state.api.mode = mode;
    // Ids gathered under the old mode reach the file client before its own modes change.
    DownloadFlushPending();
    FcSetModes(FC_MODES[mode]);
}

// Flushing first makes batched files count as busy. When nothing is under way the callback runs
// before this returns; otherwise it waits in a set, where adding it twice still gives one call.
void DownloadWhenIdle(DownloadCallback callback, u32 afterComplete) {
    DnApiState& api = s_state.api;
    ASSERT(callback);
    DownloadFlushPending();
    if (!api.busy) {
        callback();
        return;
    }
    (afterComplete ? api.afterComplete : api.afterDownload).insert(callback);
}

void DownloadCancelWhenIdle(DownloadCallback callback) {
    s_state.api.afterDownload.erase(callback);
    s_state.api.afterComplete.erase(callback);
}

void DownloadAddCompletionCallback(DownloadCallback callback, u32 list) {
    DownloadWhenIdle(callback, list);
}

void DownloadRemoveCompletionCallback(DownloadCallback callback) {
    s_state.api.afterComplete.erase(callback);
}

// Nothing happens until every file is downloaded: at 3 of 5 it returns, at 5 of 5 the
// afterDownload callbacks run. The afterComplete callbacks also need the complete state, so they
// may wait for a later call.
void DnApiRunCallbacks(const FcProgress& progress, u32 state) {
    DnApiState& api = s_state.api;
    if (progress.downloadIndex != progress.totalFileCount)
        return;
    // Cleared before the callbacks, so that a DownloadWhenIdle made inside one sees the idle
    // state.
    api.busy = false;
    RunSet(api.afterDownload);
    if (state != FILECLI_STATE_COMPLETE)
        return;
    // During a pause the lists hold what unpausing must request again.
    if (!api.paused)
        FreeLists();
    RunSet(api.afterComplete);
}

void DownloadPoll() {
    ASSERT(PropIsInteractive());
    DownloadFlushPending();
    FcPoll();
}

// Unlike DownloadPoll, this leaves a waiting batch unsent and does not require an interactive
// program.
void DownloadPollFiles() {
    FcPoll();
}
