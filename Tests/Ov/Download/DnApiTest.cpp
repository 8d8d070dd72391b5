// Download requests: flags, batching, the cancelable lists, pausing and the
// idle callbacks, on a scripted file client.
#include "DnFixture.h"

#include <algorithm>

namespace {

using Calls = std::vector<std::string>;
using DnApiTest = DnFixture;

// The usual pair of ids. Tests that need to tell requests apart add others, such as 9 or 5.
const u32 IDS[] = {7, 8};

// The call is the line that the fake client records: the function, the ids, a slash and the client
// flags.
struct FlagCase {
    u32 flags;
    const char* call;
};

TEST_F(DnApiTest, FlagsMapToFileClientFlags) {
    // The priority gives the base value: 0x1 with no priority flag, 0x2 for high and 0 for low,
    // and high wins when both are set. DOWNLOAD_FLAG_NO_DEPENDS adds 0x20, so 0x1 becomes 0x21,
    // and DOWNLOAD_FLAG_ALL_FILES adds 0x40, so 0x2 becomes 0x42. The cancelable flags add no bit.
    const FlagCase cases[] = {
        {0, "FcRequestFiles 7 8 / 0x1"},
        {DOWNLOAD_FLAG_HIGH_PRIORITY, "FcRequestFiles 7 8 / 0x2"},
        {DOWNLOAD_FLAG_LOW_PRIORITY | DOWNLOAD_FLAG_CANCELABLE, "FcRequestFiles 7 8 / 0"},
        {DOWNLOAD_FLAG_LOW_PRIORITY | DOWNLOAD_FLAG_CANCELABLE_EXTRA, "FcRequestFiles 7 8 / 0"},
        {DOWNLOAD_FLAG_HIGH_PRIORITY | DOWNLOAD_FLAG_LOW_PRIORITY | DOWNLOAD_FLAG_CANCELABLE,
         "FcRequestFiles 7 8 / 0x2"},
        {DOWNLOAD_FLAG_NO_DEPENDS, "FcRequestFiles 7 8 / 0x21"},
        {DOWNLOAD_FLAG_ALL_FILES | DOWNLOAD_FLAG_HIGH_PRIORITY, "FcRequestFiles 7 8 / 0x42"},
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.flags);
        DownloadRequest(2, IDS, c.flags);
        EXPECT_EQ(TakeCalls(), Calls{c.call});
        EXPECT_TRUE(DownloadIsBusy());
    }
}

// A low-priority request made while the loading screen shows queues at the
// normal priority.
TEST_F(DnApiTest, LowPriorityWaitsForTheLoadingScreen) {
    // Between DownloadTrackBegin and DownloadTrackEnd the same flags give 0x1 in place of 0. The
    // second request shows that the change ends with the tracking.
    DownloadTrackBegin(0, 1);
    DownloadRequestFiles(2, IDS, DOWNLOAD_FLAG_LOW_PRIORITY | DOWNLOAD_FLAG_CANCELABLE);
    EXPECT_EQ(TakeCalls(), Calls{"FcRequestFiles 7 8 / 0x1"});
    DownloadTrackEnd();
    DownloadRequestFiles(2, IDS, DOWNLOAD_FLAG_LOW_PRIORITY | DOWNLOAD_FLAG_CANCELABLE);
    EXPECT_EQ(TakeCalls(), Calls{"FcRequestFiles 7 8 / 0"});
}

// Low priority is accepted only with one of the cancelable flags, which is why the low rows of the
// flag table carry one. The brackets are escaped because the expected message is a regular
// expression.
TEST_F(DnApiTest, MisusedFlagsAreFatal) {
    EXPECT_DEATH(DownloadRequestFiles(2, IDS, DOWNLOAD_FLAG_LOW_PRIORITY), "DOWNLOAD_FLAG_LOW_PRIORITY");
    EXPECT_DEATH(DownloadRequestFiles(0, IDS, 0), "count && DownloadIsEnabled\\(\\)");
    EXPECT_DEATH(DownloadSetMode(DOWNLOAD_MODES), "No valid case for switch variable 'mode'");
}

// DownloadRequest may be called while downloads are off, even with a count of 0, and does nothing.
// DownloadRequestFiles makes the enabled state a precondition and dies without it.
TEST_F(DnApiTest, DisabledRequestsDoNothing) {
    DownloadSetEnabled(0);
    EXPECT_FALSE(DownloadIsEnabled());
    DownloadRequest(2, IDS, DOWNLOAD_FLAG_CANCELABLE);
    DownloadRequest(0, IDS, 0);
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_DEATH(DownloadRequestFiles(2, IDS, 0), "count && DownloadIsEnabled\\(\\)");
}

TEST_F(DnApiTest, ModesSetFileClientModes) {
    // Modes 0 and 3 set the same client modes, as do 1 and 2. Mode 4 is the value of modes 1 and 2
    // with the top bit added: 0x40000002 becomes 0xc0000002.
    const char* expected[DOWNLOAD_MODES] = {"FcSetModes 0x1", "FcSetModes 0x40000002", "FcSetModes 0x40000002",
                                            "FcSetModes 0x1", "FcSetModes 0xc0000002"};
    for (u32 mode = 0; mode < DOWNLOAD_MODES; ++mode)
        DownloadSetMode(mode);
    EXPECT_EQ(TakeCalls(), Calls(expected, expected + DOWNLOAD_MODES));
}

TEST_F(DnApiTest, BatchGathersUntilFlagsOrModeChange) {
    DownloadSetMode(1);
    // Drops the mode change from the record, so that the checks below see just the requests.
    TakeCalls();
    const u32 more[] = {9};
    // Two requests with equal flags join one batch, the ids 7 and 8 followed by 9, and nothing
    // reaches the client yet.
    DownloadRequest(2, IDS, DOWNLOAD_FLAG_CANCELABLE);
    DownloadRequest(1, more, DOWNLOAD_FLAG_CANCELABLE);
    EXPECT_TRUE(TakeCalls().empty());
    // Other flags send the batch and start a new one.
    DownloadRequest(1, more, 0);
    // What was sent is the first batch, with its three ids in the order of the requests. The new
    // request for 9 alone now waits with flags 0.
    EXPECT_EQ(TakeCalls(), Calls{"FcRequestFiles 7 8 9 / 0x1"});
    // Back in mode 0 the next request sends the batch first.
    DownloadSetMode(0);
    DownloadRequest(2, IDS, DOWNLOAD_FLAG_HIGH_PRIORITY);
    // The order matters: the waiting 9 goes out before the mode change, and the new pair after it.
    EXPECT_EQ(TakeCalls(), (Calls{"FcRequestFiles 9 / 0x1", "FcSetModes 0x1", "FcRequestFiles 7 8 / 0x2"}));
    // The batched cancelable request was remembered like a direct one.
    DownloadCancelAll();
    // The batch of 7, 8 and 9 was sequence 1. The two later sends had no cancelable flag, so they
    // are left alone.
    EXPECT_EQ(TakeCalls(), Calls{"FcCancelRequest 1"});
}

// The numbers beside the requests are the sequences that the client hands out, counted up from 1.
// Sequence 2 was not cancelable and 4 is complete, so just 1 and 3 are cancelled, across both
// lists.
TEST_F(DnApiTest, CancelAllCancelsOnlyIncompleteRemembered) {
    DownloadRequest(2, IDS, DOWNLOAD_FLAG_CANCELABLE);        // 1
    DownloadRequest(2, IDS, 0);                               // 2, not remembered
    DownloadRequest(2, IDS, DOWNLOAD_FLAG_CANCELABLE_EXTRA);  // 3
    DownloadRequest(2, IDS, DOWNLOAD_FLAG_CANCELABLE);        // 4
    FakeFileCliGet().requestStates[4] = FILECLI_STATE_COMPLETE;
    TakeCalls();
    DownloadCancelAll();
    EXPECT_EQ(TakeCalls(), (Calls{"FcCancelRequest 1", "FcCancelRequest 3"}));
    // The first call emptied the lists, so a second one has nothing to cancel.
    DownloadCancelAll();
    EXPECT_TRUE(TakeCalls().empty());
}

// Sequences run through the whole test: 1 and 2 before the pause, 3 for the request that is sent
// while paused, then 4 and 5 for the two that the resume sends.
TEST_F(DnApiTest, PauseCancelsAndResumeRequestsAgain) {
    DownloadRequest(2, IDS, DOWNLOAD_FLAG_CANCELABLE);        // 1
    DownloadRequest(2, IDS, DOWNLOAD_FLAG_CANCELABLE_EXTRA);  // 2, complete: forgotten
    FakeFileCliGet().requestStates[2] = FILECLI_STATE_COMPLETE;
    TakeCalls();
    DownloadSetPaused(1);
    EXPECT_EQ(TakeCalls(), Calls{"FcCancelRequest 1"});
    const u32 paused[] = {5};
    // While paused, a direct cancelable request reaches no client and returns no sequence. It is
    // not kept either: the resume below sends id 5 once, for the DownloadRequest call that
    // follows.
    EXPECT_EQ(DownloadRequestFiles(1, paused, DOWNLOAD_FLAG_CANCELABLE), DOWNLOAD_SEQUENCE_NONE);
    DownloadRequest(1, paused, DOWNLOAD_FLAG_CANCELABLE);  // remembered with no sequence
    DownloadRequest(1, paused, 0);                         // not cancelable: sent
    EXPECT_EQ(TakeCalls(), Calls{"FcRequestFiles 5 / 0x1"});
    DownloadSetPaused(0);
    // Request 2 was complete at the pause and does not come back. The remembered ids go out again
    // in the order in which they were first asked for.
    EXPECT_EQ(TakeCalls(), (Calls{"FcRequestFiles 7 8 / 0x1", "FcRequestFiles 5 / 0x1"}));
    // The new sequences are the ones cancelled now.
    DownloadCancelAll();
    EXPECT_EQ(TakeCalls(), (Calls{"FcCancelRequest 4", "FcCancelRequest 5"}));
}

// "FcRequestFiles" with the id count and the flags of each call.
Calls Shapes(const Calls& calls) {
    Calls shapes;
    for (const std::string& call : calls) {
        // One space follows the function name and one follows the slash, and the others follow an
        // id. "FcRequestFiles 7 8 / 0x1" has four spaces, but the one before the slash belongs to
        // id 8, so 4 - 2 gives 2 ids.
        const auto ids = std::count(call.begin(), call.end(), ' ') - 2;
        // The example becomes "FcRequestFiles 2 / 0x1". A call without " /" would make substr
        // throw, so cancel calls must not be passed in.
        shapes.push_back(call.substr(0, call.find(' ')) + " " + std::to_string(ids) + call.substr(call.find(" /")));
    }
    return shapes;
}

TEST_F(DnApiTest, UiManifestsReplaceTheSecondList) {
    DownloadRequest(2, IDS, DOWNLOAD_FLAG_CANCELABLE_EXTRA);  // 1
    DownloadRequest(2, IDS, DOWNLOAD_FLAG_CANCELABLE);        // 2
    TakeCalls();
    // The manifests take over the list of DOWNLOAD_FLAG_CANCELABLE_EXTRA: what it held, sequence
    // 1, is cancelled before the new requests. Sequence 2 is in the other list and stays.
    DownloadRequestUiManifests();  // 3, 4
    Calls calls = TakeCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], "FcCancelRequest 1");
    EXPECT_EQ(Shapes({calls[1], calls[2]}), (Calls{"FcRequestFiles 5642 / 0x1", "FcRequestFiles 110 / 0"}));
    // The single form cancels both manifest requests and sends the larger one again. As it is not
    // remembered, the DownloadCancelAll below finds only sequence 2.
    DownloadRequestUiManifest();  // 5, not remembered
    calls = TakeCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], "FcCancelRequest 3");
    EXPECT_EQ(calls[1], "FcCancelRequest 4");
    EXPECT_EQ(Shapes({calls[2]}), Calls{"FcRequestFiles 5642 / 0x1"});
    DownloadCancelAll();
    EXPECT_EQ(TakeCalls(), Calls{"FcCancelRequest 2"});
}

// The callbacks take no argument, so they record their runs here. The list outlives a test, and
// each test that uses it clears it first.
std::vector<std::string> s_ran;
void CallbackA() {
    s_ran.push_back("A");
}
void CallbackB() {
    s_ran.push_back("B");
}

TEST_F(DnApiTest, WhenIdleRunsAtOnceOrOnceDone) {
    s_ran.clear();
    // Nothing has been requested yet, so the callback runs inside the call.
    DownloadWhenIdle(CallbackA, 0);
    EXPECT_EQ(s_ran, Calls{"A"});

    DownloadRequest(2, IDS, DOWNLOAD_FLAG_CANCELABLE);
    // Registering the same callback twice in one set counts once: after the download a single "A"
    // is added.
    DownloadWhenIdle(CallbackA, 0);
    DownloadWhenIdle(CallbackA, 0);
    // The second argument picks the set: 0 runs once the files are downloaded, 1 waits until the
    // request is complete.
    DownloadWhenIdle(CallbackB, 1);
    u64 bytes = 0;
    SetProgress({.downloadIndex = 1, .totalFileCount = 2});
    // The new progress takes effect through this call, which is also where callbacks that are due
    // run. One file of two is not enough for either set.
    DownloadGetBytes(&bytes);
    EXPECT_EQ(s_ran, Calls{"A"});
    EXPECT_TRUE(DownloadIsBusy());

    // Downloaded but not complete: only the after-download set, once.
    SetProgress({.downloadIndex = 2, .totalFileCount = 2});
    DownloadGetBytes(&bytes);
    EXPECT_EQ(s_ran, (Calls{"A", "A"}));
    // Busy ends with the download: downloadIndex has reached totalFileCount although bloatIndex is
    // still 0.
    EXPECT_FALSE(DownloadIsBusy());

    SetProgress({.downloadIndex = 2, .bloatIndex = 2, .totalFileCount = 2}, FILECLI_STATE_COMPLETE);
    DownloadGetBytes(&bytes);
    EXPECT_EQ(s_ran, (Calls{"A", "A", "B"}));
    // Completion forgot the remembered request.
    TakeCalls();
    DownloadCancelAll();
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(DnApiTest, CancelWhenIdleRemovesFromBothSets) {
    s_ran.clear();
    DownloadRequest(2, IDS, 0);
    DownloadWhenIdle(CallbackA, 0);
    DownloadWhenIdle(CallbackB, 1);
    // No set is named, so the callback is found in set 0 here and in set 1 on the next line.
    DownloadCancelWhenIdle(CallbackA);
    DownloadCancelWhenIdle(CallbackB);
    u64 bytes = 0;
    SetProgress({.downloadIndex = 2, .bloatIndex = 2, .totalFileCount = 2}, FILECLI_STATE_COMPLETE);
    DownloadGetBytes(&bytes);
    EXPECT_TRUE(s_ran.empty());
}

// The modules' completion callbacks: removing takes a callback out of list 1
// only.
TEST_F(DnApiTest, RemoveCompletionCallbackLeavesListZero) {
    s_ran.clear();
    DownloadRequest(2, IDS, 0);
    DownloadAddCompletionCallback(CallbackA, 0);
    DownloadAddCompletionCallback(CallbackB, 1);
    // This has no effect, because CallbackA sits in list 0, so it still runs below.
    // DownloadCancelWhenIdle would have removed it.
    DownloadRemoveCompletionCallback(CallbackA);
    DownloadRemoveCompletionCallback(CallbackB);
    u64 bytes = 0;
    SetProgress({.downloadIndex = 2, .bloatIndex = 2, .totalFileCount = 2}, FILECLI_STATE_COMPLETE);
    DownloadGetBytes(&bytes);
    EXPECT_EQ(s_ran, Calls{"A"});
}

TEST_F(DnApiTest, PollFlushesAndDrivesTheFileClient) {
    // Mode 2 gathers requests, so this one stays in the batch until DownloadPoll sends it.
    DownloadSetMode(2);
    DownloadRequest(2, IDS, 0);
    TakeCalls();
    DownloadPoll();
    EXPECT_EQ(TakeCalls(), Calls{"FcRequestFiles 7 8 / 0x1"});
    DownloadPollFiles();
    // DownloadPoll and DownloadPollFiles both reach the client's poll, which makes two.
    EXPECT_EQ(FakeFileCliGet().polls, 2u);
}

}  // namespace
