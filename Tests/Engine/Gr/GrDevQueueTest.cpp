// The device's command queues as the recording back end sees them: flush
// order, records written during a flush, flush results, and records that
// carry pointers.
#include <gtest/gtest.h>

#include <string>

#include "Engine/Gr/Private/GrInt.h"
#include "Fakes/FakeGrDdi.h"

namespace {

// Each test writes records into a device's queues, flushes them and compares what the recording
// back end received, either from its log or through a hook. A log line starts with the number of
// the back-end call and the device id, so lines sharing a number travelled in one call. Hooks run
// while a flush is under way, which lets a test record or flush from inside it. Log, hook and
// forced results belong to the fake rather than the device, so they are reset around each test.
class GrDevQueue : public ::testing::Test {
protected:
    void SetUp() override {
        FakeGrDdiReset();
        // Made after the reset. The tests expect their first flush to be call 1, so constructing a
        // device must not reach the back end.
        device = new CIGrDevice(DDI_INTERFACE_NULL);
        id = device->GetId();
    }
    void TearDown() override {
        // The device's destruction goes through the back end too.
        FakeGrDdiSetHook(nullptr);
        // Hooks capture locals of the test body, which are gone by now, so the hook must be
        // dropped before this call. A test may have replaced device; whichever one it holds is
        // deleted here.
        delete device;
        FakeGrDdiReset();
    }

    void Clear(u32 queue, u32 color) {
        // The header is left empty: type is passed separately, and the record arrives with it
        // filled in.
        IGrDeviceQueueRecord(device, queue, DDI_CMD_CLEAR, DdiCmdClear{{}, DDI_CLEAR_COLOR, color});
    }
    std::string Line(u32 call, const char* text) { return "#" + std::to_string(call) + " dev" + std::to_string(id) + " " + text + "\n"; }

    CIGrDevice* device = nullptr;
    u32 id = 0;
};

TEST_F(GrDevQueue, FlushesQueuesInOrderZeroOneTwoEachAsOneCall) {
    // Recorded out of queue order on purpose, so that the log can only come out as 0, 1, 2 if the
    // flush orders it.
    Clear(2, 0xff000002);
    IGrDeviceQueueRecord(device, 1, DDI_CMD_UPDATE_TEXTURE, DdiCmdUpdateTexture{{}, 5, {0, 0, 4, 4}});
    GrDeviceQueueRecord(id, 0, DDI_CMD_DESTROY_ID, DdiCmdDestroyId{{}, DDI_ID_TEXTURE, 7});
    Clear(2, 0xff000003);
    // Texture 9 shows up in the log as bit 9 of the mask: 1 << 9 = 0x200. The preload set goes out
    // in queue 1's call, after the records already there.
    const u32 preload[] = {9};
    GrIdMarkPreload(id, 1, preload, 1, 0);

    EXPECT_EQ(IGrDeviceFlushQueues(device), 1u);
    EXPECT_EQ(FakeGrDdiTakeLog(), Line(1, "DESTROY_ID 10 7") + Line(2, "UPDATE_TEXTURE 5 0 0 4 4") +
                                      Line(2, "PRELOAD_TEXTURES 1 0x200") + Line(3, "CLEAR 1 0xff000002") +
                                      Line(3, "CLEAR 1 0xff000003"));
    // GR_QUEUES, one past the last queue, means that no flush is running.
    EXPECT_EQ(device->m_queueFlushing, (u32)GR_QUEUES);
    // Everything went out, the preload set too.
    EXPECT_EQ(IGrDeviceFlushQueues(device), 1u);
    EXPECT_EQ(FakeGrDdiTakeLog(), "");
}

TEST_F(GrDevQueue, RecordWrittenForTheQueueInTheBackEndGoesToTheNextQueue) {
    // Queue 2 in the back end: the new record leads the next flush from queue
    // 0. Queue 0 in the back end: the new record goes out with this flush in
    // queue 1.
    FakeGrDdiSetHook([this](u32, const DdiCommand* cmd) {
        // Tied to one colour so that the record added here does not trigger the hook again when it
        // is flushed.
        if (cmd->type == DDI_CMD_CLEAR && DdiCommandRead<DdiCmdClear>(cmd).color == 0xff000001)
            Clear(2, 0xff000010);
        // This also matches the record it adds: when DESTROY_ID 4 3 arrives from queue 1, another
        // one goes into queue 0 and stays there, since the test flushes no more.
        if (cmd->type == DDI_CMD_DESTROY_ID)
            GrDeviceQueueRecord(id, 0, DDI_CMD_DESTROY_ID, DdiCmdDestroyId{{}, DDI_ID_GEOSET, 3});
    });
    Clear(2, 0xff000001);
    EXPECT_EQ(IGrDeviceFlushQueues(device), 1u);
    EXPECT_EQ(FakeGrDdiTakeLog(), Line(1, "CLEAR 1 0xff000001"));

    GrDeviceQueueRecord(id, 0, DDI_CMD_DESTROY_ID, DdiCmdDestroyId{{}, DDI_ID_TEXTURE, 4});
    Clear(2, 0xff000002);
    EXPECT_EQ(IGrDeviceFlushQueues(device), 1u);
    // Call 2 is queue 0, led by the clear left over from the first flush because the queue after 2
    // is 0. Call 3 is queue 1 with the record the hook added during call 2, and call 4 is queue 2.
    EXPECT_EQ(FakeGrDdiTakeLog(), Line(2, "CLEAR 1 0xff000010") + Line(2, "DESTROY_ID 10 4") +
                                      Line(3, "DESTROY_ID 4 3") + Line(4, "CLEAR 1 0xff000002"));
}

TEST_F(GrDevQueue, FlushAnswersWhetherTheLastNonEmptyQueueWasAccepted) {
    struct Case {
        const char* name;
        u32 destroyResult;  // queue 0
        u32 clearResult;    // queue 2, first record
        u32 lastResult;     // queue 2, last record
        bool queueTwo;
        u32 success;
    };
    // Only the last record of the last queue that held anything decides. With queue 2 empty, queue
    // 0's failure gives 0; with queue 2 filled, the same failure is hidden and the flush gives 1.
    // A lost device or a pending reset counts as success.
    const Case cases[] = {
        {"all done", 0, 0, 0, true, 1},
        {"last record lost: reported as done", 0, 0, DDI_RESULT_DEVICE_LOST, true, 1},
        {"last record reset pending", 0, 0, DDI_RESULT_RESET_PENDING, true, 1},
        {"first record fails, last succeeds", 0, DDI_RESULT_NO_DEVICE, 0, true, 1},
        {"last record fails", 0, 0, DDI_RESULT_NO_DEVICE, true, 0},
        {"settings not applied", 0, 0, DDI_RESULT_SETTINGS_FAILED, true, 0},
        {"an earlier queue fails, the last succeeds", DDI_RESULT_UNSUPPORTED, 0, 0, true, 1},
        {"the only queue fails", DDI_RESULT_UNSUPPORTED, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Results are forced per command type, which is why the three roles use three different
        // types. All are set in each case, replacing those of the case before.
        FakeGrDdiSetResult(DDI_CMD_DESTROY_ID, c.destroyResult);
        FakeGrDdiSetResult(DDI_CMD_CLEAR, c.clearResult);
        FakeGrDdiSetResult(DDI_CMD_APPLY_SETTINGS, c.lastResult);
        GrDeviceQueueRecord(id, 0, DDI_CMD_DESTROY_ID, DdiCmdDestroyId{{}, DDI_ID_TEXTURE, 1});
        if (c.queueTwo) {
            Clear(2, 0);
            IGrDeviceQueueRecord(device, 2, DDI_CMD_APPLY_SETTINGS, DdiCmdApplySettings{{}, 0xFFF7FFFF});
        }
        EXPECT_EQ(IGrDeviceFlushQueues(device), c.success);
    }
    FakeGrDdiTakeLog();
    EXPECT_EQ(IGrDeviceFlushQueues(device), 1u) << "empty queues";
    EXPECT_EQ(FakeGrDdiTakeLog(), "");
}

TEST_F(GrDevQueue, QueuesGrowPastTheirChunkKeepingEveryRecord) {
    // Fills at least three chunks' worth of clears, so the queue has to grow more than once.
    const u32 count = 3 * GR_QUEUE_CHUNK / sizeof(DdiCmdClear) + 5;
    u32 seen = 0, next = 0;
    bool inOrder = true;
    FakeGrDdiSetHook([&](u32, const DdiCommand* cmd) {
        // After a mismatch the && no longer evaluates next++, so inOrder stays false; seen is
        // counted apart to catch lost or doubled records.
        inOrder = inOrder && DdiCommandRead<DdiCmdClear>(cmd).color == next++;
        ++seen;
    });
    for (u32 i = 0; i < count; ++i)
        Clear(2, i);
    EXPECT_EQ(IGrDeviceFlushQueues(device), 1u);
    EXPECT_EQ(seen, count);
    EXPECT_TRUE(inOrder);
}

TEST_F(GrDevQueue, RecordsWithPointersSurviveFourByteAlignment) {
    static const GrDdiCallbacks callbacks = {};
    u8 pixels[16];
    void* window = nullptr;
    const GrDdiCallbacks* seenCallbacks = nullptr;
    const void* seenPixels = nullptr;
    void** seenWindow = nullptr;
    FakeGrDdiSetHook([&](u32, const DdiCommand* cmd) {
        // Read through DdiCommandRead instead of casting cmd: a record may start on a four-byte
        // boundary, where using its pointer member in place would be misaligned access.
        if (cmd->type == DDI_CMD_CREATE_DEVICE)
            seenCallbacks = DdiCommandRead<DdiCmdCreateDevice>(cmd).callbacks;
        if (cmd->type == DDI_CMD_READ_BACK_BUFFER)
            seenPixels = DdiCommandRead<DdiCmdReadBackBuffer>(cmd).pixels;
        if (cmd->type == DDI_CMD_GET_WINDOW)
            seenWindow = DdiCommandRead<DdiCmdGetWindow>(cmd).window;
    });
    // A 12-byte record first, so that every later pointer sits off an 8-byte boundary.
    IGrDeviceQueueRecord(device, 2, DDI_CMD_PRESENT, DdiCmdPresent{{}, 1});
    IGrDeviceQueueRecord(device, 2, DDI_CMD_CREATE_DEVICE, DdiCmdCreateDevice{{}, 0, &callbacks});
    IGrDeviceQueueRecord(device, 2, DDI_CMD_PRESENT, DdiCmdPresent{{}, 0});
    IGrDeviceQueueRecord(device, 2, DDI_CMD_READ_BACK_BUFFER,
                         DdiCmdReadBackBuffer{{}, nullptr, GR_FORMAT_ARGB8888, 2, 2, pixels});
    IGrDeviceQueueRecord(device, 2, DDI_CMD_PRESENT, DdiCmdPresent{{}, 0});
    IGrDeviceQueueRecord(device, 2, DDI_CMD_GET_WINDOW, DdiCmdGetWindow{{}, &window});
    EXPECT_EQ(IGrDeviceFlushQueues(device), 1u);

    EXPECT_EQ(seenCallbacks, &callbacks);
    // The back end itself took up the callbacks too, not just the hook.
    EXPECT_NE(FakeGrDdiCallbacks(), nullptr);
    EXPECT_EQ(seenPixels, (const void*)pixels);
    EXPECT_EQ(seenWindow, &window);
    EXPECT_EQ(FakeGrDdiTakeLog(), Line(1, "PRESENT skip=1") + Line(1, "CREATE_DEVICE 0") + Line(1, "PRESENT skip=0") +
                                      Line(1, "READ_BACK_BUFFER format=0 2x2") + Line(1, "PRESENT skip=0") +
                                      Line(1, "GET_WINDOW"));
}

TEST_F(GrDevQueue, DefaultDeviceIdFollowsTheDefaultDevice) {
    EXPECT_EQ(GrDeviceGetDefaultId(), (u32)DDI_INVALID_ID);
    IGrDeviceSetDefault(device);
    EXPECT_EQ(GrDeviceGetDefaultId(), id);
    // A second device must neither share the id nor, on deletion, disturb the default.
    CIGrDevice* other = new CIGrDevice(DDI_INTERFACE_NULL);
    EXPECT_NE(other->GetId(), id);
    delete other;
    EXPECT_EQ(GrDeviceGetDefaultId(), id);
    delete device;
    // Gives TearDown a device to delete, and shows that a new device does not become the default
    // by itself.
    device = new CIGrDevice(DDI_INTERFACE_NULL);
    EXPECT_EQ(GrDeviceGetDefaultId(), (u32)DDI_INVALID_ID);
}

using GrDevQueueDeathTest = GrDevQueue;

TEST_F(GrDevQueueDeathTest, MisuseStopsWithItsText) {
    EXPECT_DEATH(GrDeviceQueueCommand(id, GR_QUEUES, 8), "type < GR_QUEUES");
    // The flush needs something to send: empty queues make no back-end call, so the hook would not
    // run.
    GrDeviceQueueRecord(id, 2, DDI_CMD_CLEAR, DdiCmdClear{{}, 0, 0});
    // Flushing again from inside the back end finds m_queueFlushing set to queue 2 instead of
    // GR_QUEUES, which trips the check.
    FakeGrDdiSetHook([this](u32, const DdiCommand*) { IGrDeviceFlushQueues(device); });
    EXPECT_DEATH(IGrDeviceFlushQueues(device), "m_queueFlushing == GR_QUEUES");
}

}  // namespace
