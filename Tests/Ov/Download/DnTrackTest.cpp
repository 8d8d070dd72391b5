// Progress tracking: the fraction, the rate, the phase and the files left.
#include "DnFixture.h"

#include "Base/Os/OsExe.h"

namespace {

struct Status {
    u32 signature = 0, percent = 0, phase = 0, rate = 0, filesLeft = 0;
    u64 bytes = 0;
};

// A query is not a plain read: it also takes the rate's samples and makes the timed commit, so
// tests count on when and how often it is called.
Status Query() {
    Status s;
    DownloadGetStatus(&s.signature, &s.percent, &s.phase, &s.bytes, &s.rate, &s.filesLeft);
    return s;
}

using DnTrackTest = DnFixture;

// 10 files of 30000 bytes among 20: the average is blended toward 15360
// (19935 bytes), so 300000 of an estimated 630422 bytes show as 47 percent
// (30000 bytes would give 41, 15360 bytes 51).
TEST_F(DnTrackTest, FewFilesBlendTheAverageTowardTheGuess) {
    DownloadTrackBegin(0, 0);
    ExeTimeTestStep(1000);
    SetProgress({.downloadIndex = 10, .bloatIndex = 10, .totalFileCount = 20, .bytesReceived = 300000});
    const Status s = Query();
    EXPECT_EQ(s.percent, 47u);
    EXPECT_EQ(s.phase, DOWNLOAD_PHASE_DOWNLOADING);
    EXPECT_EQ(s.bytes, 300000u);
    // Files left are counted by expansion, not by download: 20 wanted - 10 expanded = 10.
    EXPECT_EQ(s.filesLeft, 10u);
}

TEST_F(DnTrackTest, FractionNeverMovesBackAndEndsOnlyWhenAllExpanded) {
    DownloadTrackBegin(0, 0);
    ExeTimeTestStep(1000);
    SetProgress({.downloadIndex = 10, .bloatIndex = 10, .totalFileCount = 20, .bytesReceived = 300000});
    // This is 47, as worked out above. Ten files out of 200 would show far less if the fraction
    // were taken afresh.
    const u32 first = Query().percent;
    // More files wanted: the estimate drops, the display does not.
    SetProgress({.downloadIndex = 10, .bloatIndex = 10, .totalFileCount = 200, .bytesReceived = 300000});
    EXPECT_EQ(Query().percent, first);
    // Every byte in but files still expanding: below 100.
    ExeTimeTestStep(1000);
    // All 20 files are downloaded but one is not yet expanded, which is what separates the
    // expanding phase from done.
    SetProgress({.downloadIndex = 20, .bloatIndex = 19, .totalFileCount = 20, .bytesReceived = 9000000});
    const Status expanding = Query();
    EXPECT_LT(expanding.percent, 100u);
    EXPECT_EQ(expanding.phase, DOWNLOAD_PHASE_EXPANDING);
    EXPECT_EQ(expanding.filesLeft, 1u);
    // Only bloatIndex differs from the record before, so the last expansion alone takes the
    // display to 100.
    SetProgress({.downloadIndex = 20, .bloatIndex = 20, .totalFileCount = 20, .bytesReceived = 9000000});
    const Status done = Query();
    EXPECT_EQ(done.percent, 100u);
    EXPECT_EQ(done.phase, DOWNLOAD_PHASE_DONE);
    EXPECT_EQ(done.filesLeft, 0u);
}

TEST_F(DnTrackTest, ExpansionsFasterThanTheirPeriodAreNotProgress) {
    DownloadTrackBegin(0, 0);
    // 90 of 100 files found complete within 10 ms, no bytes: one counts.
    ExeTimeTestStep(10);
    SetProgress({.downloadIndex = 90, .skippedIndex = 90, .bloatIndex = 90, .totalFileCount = 100,
                 .bytesReceived = 0});
    EXPECT_EQ(Query().percent, 0u);
    // The same 90 found over a second count as progress.
    SetProgress({});
    // Clears what the first half left behind, such as the fraction that never moves back. The
    // progress record is emptied before this, so the new tracking starts from zero counts.
    DnTrackReset();
    DownloadTrackBegin(0, 0);
    ExeTimeTestStep(1000);
    SetProgress({.downloadIndex = 90, .skippedIndex = 90, .bloatIndex = 90, .totalFileCount = 100,
                 .bytesReceived = 10000000});
    EXPECT_GT(Query().percent, 80u);
}

TEST_F(DnTrackTest, RateNeedsTwoSamplesAndCountsIdleTime) {
    DownloadTrackBegin(0, 0);
    ExeTimeTestStep(1000);
    SetProgress({.downloadIndex = 0, .totalFileCount = 10, .bytesReceived = 1000});
    // A single sample has nothing to be measured against, so the rate is 0 although bytes have
    // arrived.
    EXPECT_EQ(Query().rate, 0u);
    ExeTimeTestStep(1000);
    SetProgress({.downloadIndex = 0, .totalFileCount = 10, .bytesReceived = 3000});
    // 3000 - 1000 = 2000 bytes between two samples one second apart.
    EXPECT_EQ(Query().rate, 2000u);
    // 3000 ms without bytes: the 1000 ms past twice the interval count.
    ExeTimeTestStep(3000);
    // The 2000 bytes are now spread over the 1000 ms between the samples plus 1000 ms of idle
    // time, which halves the rate.
    EXPECT_EQ(Query().rate, 1000u);
    // Two samples in one millisecond divide by nothing.
    SetProgress({});
    DnTrackReset();
    DownloadTrackBegin(0, 0);
    SetProgress({.downloadIndex = 0, .totalFileCount = 10, .bytesReceived = 1000});
    // The result is dropped on purpose: the call takes the first sample, and the clock does not
    // move before the second.
    Query();
    SetProgress({.downloadIndex = 0, .totalFileCount = 10, .bytesReceived = 2000});
    EXPECT_EQ(Query().rate, 0u);
}

struct PhaseCase {
    u32 state;
    FcProgress progress;
    u32 phase;
    bool reportsBytes;
};

TEST_F(DnTrackTest, PhaseFollowsTheFileClientState) {
    const FcProgress busy = {.downloadIndex = 1, .bloatIndex = 1, .totalFileCount = 3, .bytesReceived = 500};
    const PhaseCase cases[] = {
        {FILECLI_STATE_LOOKUP, busy, DOWNLOAD_PHASE_CONNECTING, false},
        {FILECLI_STATE_CONNECTING, busy, DOWNLOAD_PHASE_CONNECTING, false},
        {FILECLI_STATE_CONNECTED, busy, DOWNLOAD_PHASE_DOWNLOADING, true},
        {FILECLI_STATE_COMPLETE, busy, DOWNLOAD_PHASE_DOWNLOADING, true},
        {FILECLI_STATE_CONNECTED, {.downloadIndex = 3, .bloatIndex = 2, .totalFileCount = 3, .bytesReceived = 500},
         DOWNLOAD_PHASE_EXPANDING, true},
        {FILECLI_STATE_CONNECT_FAILURE, busy, DOWNLOAD_PHASE_FAILED, false},
    };
    for (const PhaseCase& c : cases) {
        SCOPED_TRACE(c.state);
        // Each case starts its tracking anew, so no fraction or sample from the previous case can
        // affect the next.
        SetProgress({});
        DnTrackReset();
        DownloadTrackBegin(0, 0);
        SetProgress(c.progress, c.state);
        const Status s = Query();
        EXPECT_EQ(s.phase, c.phase);
        EXPECT_EQ(s.bytes, c.reportsBytes ? 500u : 0u);
        // With three files wanted, the busy record leaves 3 - 1 = 2 and the expanding one 3 - 2 =
        // 1. Phases that hide the bytes report the count as unknown.
        EXPECT_EQ(s.filesLeft, c.reportsBytes ? 3u - c.progress.bloatIndex : DOWNLOAD_FILES_UNKNOWN);
    }
}

TEST_F(DnTrackTest, IndeterminateHoldsTheFractionAndHidesFilesLeft) {
    DownloadTrackBegin(1, 1);
    EXPECT_TRUE(ITrackIsLoadingScreenActive());
    ExeTimeTestStep(1000);
    SetProgress({.downloadIndex = 10, .bloatIndex = 10, .totalFileCount = 20, .bytesReceived = 300000});
    Status s = Query();
    EXPECT_EQ(s.percent, 0u);
    EXPECT_EQ(s.filesLeft, DOWNLOAD_FILES_UNKNOWN);
    // A request that shows progress makes it determinate.
    const u32 id = 1;
    // Neither the clock nor the progress record changes here, so the step from 0 to 47 percent
    // comes from the request's flag alone.
    DownloadRequest(1, &id, DOWNLOAD_FLAG_SHOW_PROGRESS);
    s = Query();
    EXPECT_EQ(s.percent, 47u);
    EXPECT_EQ(s.filesLeft, 10u);
    DownloadTrackEnd();
    EXPECT_FALSE(ITrackIsLoadingScreenActive());
}

TEST_F(DnTrackTest, SignatureChangesWithWhatIsShown) {
    DownloadTrackBegin(0, 0);
    SetProgress({.downloadIndex = 0, .totalFileCount = 10, .bytesReceived = 0});
    const u32 first = Query().signature;
    // Asking again with nothing changed must give the same signature, so that a caller can compare
    // two of them to decide whether to redraw.
    EXPECT_EQ(Query().signature, first);
    // Only the byte count changes, so a signature made from the file counts alone would fail here.
    SetProgress({.downloadIndex = 0, .totalFileCount = 10, .bytesReceived = 100});
    EXPECT_NE(Query().signature, first);
}

TEST_F(DnTrackTest, DisabledReportsDone) {
    DownloadSetEnabled(0);
    Status s = Query();
    EXPECT_EQ(s.percent, 100u);
    EXPECT_EQ(s.signature, 100u);
    EXPECT_EQ(s.phase, DOWNLOAD_PHASE_DONE);
    EXPECT_EQ(s.filesLeft, DOWNLOAD_FILES_UNKNOWN);
    // Beginning to track while downloads are disabled puts the percentage back to 0, yet the phase
    // stays done because there is nothing to wait for.
    DownloadTrackBegin(1, 0);
    s = Query();
    EXPECT_EQ(s.percent, 0u);
    EXPECT_EQ(s.phase, DOWNLOAD_PHASE_DONE);
}

TEST_F(DnTrackTest, TrackedDownloadCommitsTheArchiveEveryFiveSeconds) {
    ExeFileArchive* archive = FakeArchiveGet(DnTestArchivePath(u".dat"));
    DownloadTrackBegin(0, 0);
    // Counted after tracking has begun, so a commit made by the start itself is not mistaken for a
    // timed one.
    const u32 commits = FakeArchiveCommitCalls(archive);
    // The two steps test both sides of the limit: nothing at 4999 ms, one commit at exactly 5000
    // ms. The commit is made by the query, not by the clock's step.
    ExeTimeTestStep(4999);
    Query();
    EXPECT_EQ(FakeArchiveCommitCalls(archive), commits);
    ExeTimeTestStep(1);
    Query();
    EXPECT_EQ(FakeArchiveCommitCalls(archive), commits + 1);
    EXPECT_EQ(FakeArchiveCommit(archive), 0u);  // auto-commit stays off
    DownloadTrackEnd();
    // Ending the tracking hands the commits back to the archive by switching its auto-commit on
    // again.
    EXPECT_EQ(FakeArchiveCommit(archive), 1u);
}

}  // namespace
