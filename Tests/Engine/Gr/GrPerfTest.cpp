// Performance counters read over the frame-end snapshots on a stepped clock,
// and performance graphs as the back end sees them.
#include <gtest/gtest.h>

#include <string>

#include "Base/Os/OsExe.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/Private/GrInt.h"
#include "Fakes/FakeGrDdi.h"
#include "TestContext.h"

namespace {

// Drives the counters and graphs through their public calls and compares what comes back with
// hand-computed numbers. The counter tests add to the open frame, step the manual clock, close the
// frame and then read the periods, so a period's value depends on when frames were closed. The
// graph tests queue samples on a default device and flush it, and a hook in the fake back end
// inspects each command during the flush. Both fixtures reset global state before a test, because
// the counters and the fake back end outlive a single test.
class GrPerf : public ::testing::Test {
protected:
    // A member is built before SetUp runs, so the reset already happens on the stepped clock
    // rather than on real time.
    TestManualClock m_clock;
    void SetUp() override { IGrPerfReset(); }
};

TEST_F(GrPerf, RightAfterStartEveryTotalAndLastFrameIsZero) {
    for (u32 counter = 0; counter < GR_COUNTERS; ++counter) {
        EXPECT_EQ(GrPerfGetCounter(counter, GR_PERIOD_TOTAL), 0u) << counter;
        EXPECT_EQ(GrPerfGetCounter(counter, GR_PERIOD_LAST_FRAME), 0u) << counter;
        EXPECT_EQ(GrPerfGetCounter(counter, GR_PERIOD_WINDOW), 0u) << counter;
    }
    // An added amount shows up only in the current period until a frame is closed; the total stays
    // at 0 here because no frame has ended.
    GrPerfAdd(GR_COUNTER_TRIANGLES, 12);
    EXPECT_EQ(GrPerfGetCounter(GR_COUNTER_TRIANGLES, GR_PERIOD_CURRENT), 12u);
    EXPECT_EQ(GrPerfGetCounter(GR_COUNTER_TRIANGLES, GR_PERIOD_TOTAL), 0u) << "totals count closed frames";
}

// With frames closing at 400, 800, 1200, 1600 and 2000 ms, the window after the fourth starts at
// the 400 ms snapshot, which is 1200 ms old, and covers 2 + 4 + 5 = 11 draws. After the fifth it
// starts at 800 ms and covers 4 + 5 + 7 = 16, an average of 5.33 that rounds to 5.
TEST_F(GrPerf, FramesEvery400MsKeepAboutOneSecondOfSnapshots) {
    struct Case {
        u32 drawCalls;  // added during the frame
        u32 windowFrames, windowDraws, average, lastFrame, total;
    };
    // From the fourth frame the window starts at the newest snapshot that is
    // at least a second old: four snapshots, three frames. Averages round
    // half up (3 / 2 = 2, 11 / 3 = 4).
    const Case cases[] = {
        {1, 1, 1, 1, 1, 1},   {2, 2, 3, 2, 2, 3},    {4, 3, 7, 2, 4, 7},
        {5, 3, 11, 4, 5, 12}, {7, 3, 16, 5, 7, 19},
    };
    u32 frame = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("frame " + std::to_string(++frame));
        GrPerfAddCounter(GR_COUNTER_DRAW_CALLS, c.drawCalls);
        EXPECT_EQ(GrPerfGetCounter(GR_COUNTER_DRAW_CALLS, GR_PERIOD_CURRENT), c.drawCalls);
        // The clock moves before the frame ends, so each closing snapshot lies 400 ms after the
        // one before it.
        ExeTimeTestStep(400);
        GrPerfEndFrame();
        EXPECT_EQ(GrPerfGetCounter(GR_COUNTER_FRAMES, GR_PERIOD_WINDOW), c.windowFrames);
        EXPECT_EQ(GrPerfGetCounter(GR_COUNTER_DRAW_CALLS, GR_PERIOD_WINDOW), c.windowDraws);
        EXPECT_EQ(GrPerfGetCounter(GR_COUNTER_DRAW_CALLS, GR_PERIOD_AVERAGE), c.average);
        EXPECT_EQ(GrPerfGetCounter(GR_COUNTER_DRAW_CALLS, GR_PERIOD_LAST_FRAME), c.lastFrame);
        EXPECT_EQ(GrPerfGetCounter(GR_COUNTER_DRAW_CALLS, GR_PERIOD_TOTAL), c.total);
        EXPECT_EQ(GrPerfGetCounter(GR_COUNTER_DRAW_CALLS, GR_PERIOD_CURRENT), 0u);
        EXPECT_EQ(GrPerfGetCounter(GR_COUNTER_FRAMES, GR_PERIOD_TOTAL), frame);
    }
}

TEST_F(GrPerf, ManyFramesWithinASecondAllStayInTheWindow) {
    // More snapshots than the first storage holds, then a pause drops all but
    // the newest one that is a second old.
    for (u32 i = 0; i < 100; ++i) {
        ExeTimeTestStep(5);
        GrPerfEndFrame();
    }
    EXPECT_EQ(GrPerfGetCounter(GR_COUNTER_FRAMES, GR_PERIOD_WINDOW), 100u);
    // The hundred frames took 500 ms in all. At 2500 ms the last of their snapshots is 2000 ms old
    // and becomes the window's start, which leaves only the frame being closed inside it.
    ExeTimeTestStep(2000);
    GrPerfEndFrame();
    EXPECT_EQ(GrPerfGetCounter(GR_COUNTER_FRAMES, GR_PERIOD_WINDOW), 1u);
    EXPECT_EQ(GrPerfGetCounter(GR_COUNTER_FRAMES, GR_PERIOD_TOTAL), 101u);
}

using GrPerfDeathTest = GrPerf;

// googletest runs suites whose name ends in DeathTest before the others, which is why the fixture
// has a second name. The expected texts are regular expressions, hence the escaped brackets and
// bars.
TEST_F(GrPerfDeathTest, MisuseStopsWithItsText) {
    EXPECT_DEATH(GrPerfAddCounter(GR_COUNTER_RENDER_CALLS, 1), "\\(counter == GR_COUNTER_DRAW_CALLS\\) \\|\\|");
    EXPECT_DEATH(GrPerfAddCounter(GR_COUNTER_FRAMES, 1), "GR_COUNTER_VIDMEM_TOTAL\\)");
    EXPECT_DEATH(GrPerfGetCounter(GR_COUNTERS, 0), "counter < GR_COUNTERS");
    EXPECT_DEATH(GrPerfGetCounter(0, GR_PERIODS), "period < GR_PERIODS");
    // SetUp has just reset the counters and no frame has been closed, so an average would have
    // zero frames to divide by.
    EXPECT_DEATH(GrPerfGetCounter(0, GR_PERIOD_AVERAGE), "frames");
}

// ---------------------------------------------------------------------------
// Graphs

class GrPerfGraphs : public ::testing::Test {
protected:
    // The fake is reset before the device exists and again after it is deleted, so neither the log
    // nor the state of one test reaches the next. The graph calls take no device, which is why
    // this one is made the default.
    void SetUp() override {
        FakeGrDdiReset();
        prop.Start(PROP_FLAG_INTERACTIVE);
        device = new CIGrDevice(DDI_INTERFACE_NULL);
        IGrDeviceSetDefault(device);
    }
    void TearDown() override {
        delete device;
        prop.Stop();
        FakeGrDdiReset();
    }
    // The name array holds 33 entries so that the misuse test can ask for one toggle more than the
    // limit of 32 without reading past its end. Static storage keeps every name and colour valid
    // after this returns.
    HGrPerfGraph Create(u32 toggleCount) {
        static const wchar* const series[] = {u"Fill", u"Wait"};
        static const u32 colors[] = {0xFF0000FF, 0xFF00FF00};
        static const wchar* toggles[33];
        for (const wchar*& name : toggles)
            name = u"Toggle";
        const GrPerfRange range = {-1, 50};
        return GrPerfGraphCreate(u"Load", 2, series, colors, &range, toggleCount, toggles);
    }

    TestContext prop;
    CIGrDevice* device = nullptr;
};

TEST_F(GrPerfGraphs, BackEndReadsTheGraphByIdAndItsSamplesWhereTheGraphKeepsThem) {
    HGrPerfGraph graph = Create(1);
    // The number is fetched while the handle is open, since the last part of the test needs it
    // after the graph has been closed.
    const u32 id = IGrIdResolve(graph, GR_KEY_PERF_GRAPH, DDI_ID_PERF_GRAPH)->GetId();
    std::string seen;
    FakeGrDdiSetHook([&](u32, const DdiCommand* cmd) {
        if (cmd->type != DDI_CMD_PERF_GRAPH)
            return;
        const auto record = DdiCommandRead<DdiCmdPerfGraph>(cmd);
        const wchar* title;
        const wchar* const* names;
        const wchar* const* toggles;
        const u32* colors;
        float range[2];
        u32 count, toggleCount, mask;
        DdiPerfGraphGetInfo(record.graph, &title, &names, &count, &colors, range, &toggleCount, &toggles, &mask);
        // Copies exactly four characters of the title, which fits "Load"; another title length in
        // Create would need a change here. Narrowing each character works because the names are
        // plain ASCII.
        seen = std::string(title, title + 4) + " " + std::to_string(count) + " " + (char)names[1][0] + " " +
               std::to_string(colors[1]) + " " + std::to_string((int)range[0]) + ".." +
               std::to_string((int)range[1]) + " toggles " + std::to_string(toggleCount) + " mask " +
               std::to_string(mask) + " sample " + std::to_string((int)record.sample[0]) + "," +
               std::to_string((int)record.sample[1]);
        // Set after the mask has been read, so the first flush still reports the initial mask and
        // only the second one reports 5.
        DdiPerfGraphSetToggleMask(record.graph, 5);
    });
    const float values[2] = {7, 9};
    GrPerfGraphAddSample(graph, values);
    IGrDeviceFlushQueues(device);
    EXPECT_EQ(FakeGrDdiTakeLog(), "#1 dev" + std::to_string(device->GetId()) + " PERF_GRAPH " + std::to_string(id) + "\n");
    // The colour is 0xFF00FF00 in decimal, the second series' entry, and the mask is 0xFFFFFFFF:
    // every toggle starts switched on.
    EXPECT_EQ(seen, "Load 2 W 4278255360 -1..50 toggles 1 mask 4294967295 sample 7,9");
    GrPerfGraphAddSample(graph, values);
    IGrDeviceFlushQueues(device);
    EXPECT_NE(seen.find("mask 5 "), std::string::npos) << seen;
    HandleClose(graph);
    // The hook refers to locals of this test, so it is removed while they still exist.
    FakeGrDdiSetHook(nullptr);

    // A graph that is gone answers nothing, without stopping.
    const wchar* title = u"x";
    const wchar* const* names = nullptr;
    const wchar* const* toggles = nullptr;
    const u32* colors = nullptr;
    float range[2] = {1, 1};
    // The outputs start with values that differ from the expected answer, so the checks can tell
    // that the call really overwrote them.
    u32 count = 9, toggleCount = 9, mask = 9;
    DdiPerfGraphGetInfo(id, &title, &names, &count, &colors, range, &toggleCount, &toggles, &mask);
    EXPECT_EQ(title, nullptr);
    EXPECT_EQ(names, nullptr);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(toggleCount, 0u);
}

// The command reads the sample from the graph's own memory, so closing the handle must not free
// the graph while a queued command still needs it. The device keeps it among its retired objects
// until the flush has sent the command.
TEST_F(GrPerfGraphs, SampleOfAGraphClosedBeforeTheFlushStillReachesTheBackEnd) {
    HGrPerfGraph graph = Create(0);
    const float values[2] = {3, 4};
    GrPerfGraphAddSample(graph, values);
    HandleClose(graph);
    float seen[2] = {};
    FakeGrDdiSetHook([&](u32, const DdiCommand* cmd) {
        if (cmd->type == DDI_CMD_PERF_GRAPH)
            std::memcpy(seen, DdiCommandRead<DdiCmdPerfGraph>(cmd).sample, sizeof seen);
    });
    IGrDeviceFlushQueues(device);
    EXPECT_EQ(seen[0], 3.0f);
    EXPECT_EQ(seen[1], 4.0f);
    EXPECT_EQ(device->m_retired.Count(), 0u) << "freed once sent";
}

using GrPerfGraphsDeathTest = GrPerfGraphs;

TEST_F(GrPerfGraphsDeathTest, MisuseStopsWithItsText) {
    EXPECT_DEATH(Create(33), "toggleCount <= 32");
    const u32 color = 0;
    const wchar* name = u"a";
    const GrPerfRange range = {0, 1};
    // Each call from here on spoils one argument and keeps the others valid, so the text that
    // appears belongs to that argument's own check.
    EXPECT_DEATH(GrPerfGraphCreate(nullptr, 1, &name, &color, &range, 0, nullptr), "title");
    EXPECT_DEATH(GrPerfGraphCreate(u"t", 0, &name, &color, &range, 0, nullptr), "seriesCount");
    EXPECT_DEATH(GrPerfGraphCreate(u"t", 1, nullptr, &color, &range, 0, nullptr), "seriesName");
    EXPECT_DEATH(GrPerfGraphCreate(u"t", 1, &name, nullptr, &range, 0, nullptr), "seriesColor");
    const float value = 0;
    EXPECT_DEATH(GrPerfGraphAddSample(nullptr, &value), "ptr");
}

}  // namespace
