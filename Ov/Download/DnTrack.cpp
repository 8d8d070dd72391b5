// Progress tracking: turns the file client's counters into a fraction that
// only grows, a transfer rate over the last samples, and a phase. Its times
// are the platform's: the download loops hold the context's thread, whose
// clock stands still meanwhile.
#include "Ov/Download/Download.h"

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlTime.h"
#include "Ov/Download/Private/DnInt.h"
#include "Ov/Download/Private/DnState.h"

namespace {

constexpr u32 TRACK_INDETERMINATE = 1;
constexpr u32 TRACK_LOADING_SCREEN = 2;

DnTrackState& Track() {
    return IDnState().track;
}

// A quotient rounded up, for a positive divisor.
i64 DivCeil(i64 value, i64 divisor) {
    return value >= 0 ? (value + divisor - 1) / divisor : -(-value / divisor);
}

u64 BytesSinceStart(const FcProgress& p) {
    return p.bytesReceived >= Track().start.bytesReceived ? p.bytesReceived - Track().start.bytesReceived : 0;
}

// The bytes still to come: the files left at the average size seen so far.
i64 EstimateRemaining(const FcProgress& p, i64 bytes) {
    const i64 files = (i64)(p.downloadIndex - p.skippedIndex) -
                      (i64)(Track().start.downloadIndex - Track().start.skippedIndex);
    i64 avg = DOWNLOAD_AVG_FILE_BYTES;
    if (files > 0)
        avg = (bytes - p.fileBytesReceived) / files;
    if (files < DOWNLOAD_AVG_BLEND_FILES)
        avg = ((avg - DOWNLOAD_AVG_FILE_BYTES) * files + (i64)DOWNLOAD_AVG_FILE_BYTES * DOWNLOAD_AVG_BLEND_FILES) /
              DOWNLOAD_AVG_BLEND_FILES;
    const u32 downloadingFile = (p.downloadIndex != p.totalFileCount && p.fileBytesTotal) ? 1 : 0;
    ASSERTMSG(p.downloadIndex + downloadingFile <= p.totalFileCount,
              "progress.downloadIndex + downloadingFile <= progress.totalFileCount");
    const i64 left = (i64)p.totalFileCount - downloadingFile - p.downloadIndex;
    return left * avg + (left ? DOWNLOAD_REMAINING_SLACK_BYTES : 0) - (i64)p.fileBytesReceived + p.fileBytesTotal;
}

// Expansions finished since the start, leaving out those that came faster
// than one per period (files found complete, not worked for).
u32 BloatCap(const FcProgress& p, u32 now) {
    DnTrackState& track = Track();
    const u32 periods = (now - track.lastTime) / DOWNLOAD_BLOAT_PERIOD_MS;
    const u32 expanded = p.bloatIndex - track.lastBloat;
    if (expanded > periods)
        track.bloatCredit += expanded - periods;
    track.lastBloat = p.bloatIndex;
    track.lastTime = now;
    const i64 done = (i64)p.bloatIndex - track.bloatCredit - track.start.bloatIndex;
    const i64 total = ((i64)p.totalFileCount - p.bloatIndex) + done;
    if (total <= 0)
        return DOWNLOAD_FRACTION_ONE;
    return (u32)(((done + 1) * DOWNLOAD_FRACTION_ONE + total / 2) / total);
}

u32 EstimateFraction(const FcProgress& p, u32 now) {
    DnTrackState& track = Track();
    if ((track.flags & TRACK_INDETERMINATE) || p.resolving)
        return track.fraction;
    if (p.bloatIndex == p.totalFileCount)
        return track.fraction = DOWNLOAD_FRACTION_ONE;
    const i64 bytes = (i64)BytesSinceStart(p);
    const i64 remaining = EstimateRemaining(p, bytes);
    const u32 cap = BloatCap(p, now);
    constexpr u32 last = DOWNLOAD_FRACTION_ONE - 1;
    while (track.fraction < last) {
        const i64 available = bytes - track.bytesUsed;
        const i64 step = DivCeil(available + remaining, last - track.fraction);
        if (available < step || track.fraction >= cap)
            break;
        track.bytesUsed += step;
        ++track.fraction;
    }
    return track.fraction;
}

// Bytes per second over the ring of samples; an idle spell longer than twice
// the average interval counts against the rate.
u32 EstimateRate(u64 bytes, u32 now) {
    DnTrackState& track = Track();
    if (bytes > track.samples[track.current].bytes) {
        track.current = track.next;
        track.next = (track.next + 1) % DOWNLOAD_RATE_SAMPLES;
        track.samples[track.current] = {bytes, now};
    }
    u64 byteSum = 0, timeSum = 0;
    u32 n = 0;
    for (u32 i = track.next; i != track.current; i = (i + 1) % DOWNLOAD_RATE_SAMPLES) {
        const DnRateSample& a = track.samples[i];
        const DnRateSample& b = track.samples[(i + 1) % DOWNLOAD_RATE_SAMPLES];
        if (!a.bytes || !b.bytes)
            continue;
        byteSum += b.bytes - a.bytes;
        timeSum += b.time - a.time;
        ++n;
    }
    if (!n)
        return 0;
    const u64 idle = now - track.samples[track.current].time;
    if (idle > 2 * timeSum / n)
        timeSum += idle - 2 * timeSum / n;
    // Samples taken within one millisecond have no interval to divide by.
    if (!timeSum)
        return 0;
    return (u32)((byteSum * 1000 + timeSum / 2) / timeSum);
}

u32 PhaseOf(u32 state, const FcProgress& p, u32 fraction) {
    switch (state) {
        case FILECLI_STATE_LOOKUP:
        case FILECLI_STATE_CONNECTING:
            return DOWNLOAD_PHASE_CONNECTING;
        case FILECLI_STATE_CONNECTED:
        case FILECLI_STATE_COMPLETE:
            if (p.downloadIndex != p.totalFileCount)
                return DOWNLOAD_PHASE_DOWNLOADING;
            if (p.bloatIndex != p.totalFileCount)
                return DOWNLOAD_PHASE_EXPANDING;
            return fraction == DOWNLOAD_FRACTION_ONE ? DOWNLOAD_PHASE_DONE : DOWNLOAD_PHASE_CONNECTING;
        default:
            return DOWNLOAD_PHASE_FAILED;
    }
}

bool IsTransferring(u32 state) {
    return state == FILECLI_STATE_CONNECTED || state == FILECLI_STATE_COMPLETE;
}

}  // namespace

void DnTrackReset() {
    Track() = {};
}

void DnTrackSetDeterminate() {
    Track().flags &= ~TRACK_INDETERMINATE;
}

bool ITrackIsLoadingScreenActive() {
    return (Track().flags & TRACK_LOADING_SCREEN) != 0;
}

bool DownloadIsThrottled() {
    return ITrackIsLoadingScreenActive();
}

namespace {

// From the file client's progress now; the commit clock starts again unless kept.
void StartTracking(u32 flags, bool keepCommitTime) {
    DnTrackState& track = Track();
    FcPoll();
    const u32 now = TimeGetPlatformMs();
    const u32 commitTime = keepCommitTime ? track.commitTime : now;
    Track() = {};
    track.flags = flags;
    FcGetProgress(&track.start);
    track.lastBloat = track.start.bloatIndex;
    track.lastTime = now;
    track.commitTime = commitTime;
}

}  // namespace

void DnTrackRestart(u32 indeterminate) {
    StartTracking(indeterminate ? TRACK_INDETERMINATE : 0u, true);
}

void DownloadTrackBegin(u32 indeterminate, u32 loadingScreen) {
    DownloadFlushPending();
    DnArchiveSetAutoCommit(0);
    StartTracking((indeterminate ? TRACK_INDETERMINATE : 0u) | (loadingScreen ? TRACK_LOADING_SCREEN : 0u), false);
}

void DownloadTrackEnd() {
    DnArchiveSetAutoCommit(1);
    Track().flags = 0;
}

void DownloadGetBytes(u64* bytes) {
    FcProgress p;
    const u32 state = FcGetProgress(&p);
    *bytes = IsTransferring(state) ? BytesSinceStart(p) : 0;
    DnApiRunCallbacks(p, state);
}

void DownloadGetStatus(u32* signature, u32* percent, u32* phase, u64* bytes, u32* rate, u32* filesLeft) {
    DnTrackState& track = Track();
    *bytes = 0;
    *rate = 0;
    *filesLeft = DOWNLOAD_FILES_UNKNOWN;
    if (!DownloadIsEnabled()) {
        const bool none = (track.flags & TRACK_INDETERMINATE) != 0;
        *percent = none ? 0u : 100u;
        track.fraction = none ? 0u : DOWNLOAD_FRACTION_ONE;
        *signature = *percent;
        *phase = DOWNLOAD_PHASE_DONE;
        return;
    }
    const u32 now = TimeGetPlatformMs();
    if (now - track.commitTime >= DOWNLOAD_COMMIT_MS) {
        track.commitTime = now;
        DnArchiveSetAutoCommit(0);
    }
    FcProgress p;
    const u32 state = FcGetProgress(&p);
    const u32 fraction = EstimateFraction(p, now);
    *percent = fraction * 100 / DOWNLOAD_FRACTION_ONE;
    const u64 received = BytesSinceStart(p);
    const u32 sampleRate = EstimateRate(received, now);
    *phase = PhaseOf(state, p, fraction);
    if (IsTransferring(state)) {
        *bytes = received;
        *rate = sampleRate;
        if (!(track.flags & TRACK_INDETERMINATE) && !p.resolving)
            *filesLeft = p.totalFileCount - p.bloatIndex;
    }
    constexpr u32 topBits = 0xFE000000;
    *signature = (u32)(((fraction * 819200u) & topBits) + *phase * 4194304u + *bytes + *rate + *filesLeft);
    DnApiRunCallbacks(p, state);
}
