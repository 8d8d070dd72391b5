// The shared entry walk over a scripted dispatcher and table of operations:
// results, sizes, device contexts and the owning thread.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "Engine/Gr/BackEnd/BackEnd.h"

namespace {

struct TestContext {
    u32 reserved;
    // DdiBackEndCreateContext is expected to set this to the device's index, which the device
    // table test reads back through backEnd.devices.
    u32 deviceId;
};

// The types the dispatcher and the table saw, and the contexts the
// dispatcher was given. Each record's answer is its first argument word; a
// draw batch steps over its batch bytes.
std::vector<u32> s_seen;
std::vector<void*> s_contexts;
// The back end of the walk in progress. The table's functions are given a device index but no back
// end, so this must be set before DdiBackEndRun.
DdiBackEnd* s_walked;

// Answers with the record's third word, so a record sent here needs at least 12 bytes. The 8-byte
// destroy record has no such word, but it goes to the table. The size left in *size is how far the
// walk steps to the next record.
u32 ScriptedDispatch(DdiBackEnd* backEnd, u32, void* context, const DdiCommand* cmd, u32* size) {
    EXPECT_EQ(backEnd, s_walked);
    *size = cmd->bytes;
    s_seen.push_back(cmd->type);
    s_contexts.push_back(context);
    EXPECT_NE(cmd->type, (u32)DDI_CMD_CREATE_DEVICE) << "a device's creation goes to the table";
    EXPECT_NE(cmd->type, (u32)DDI_CMD_DESTROY_DEVICE) << "a device's destruction goes to the table";
    if (cmd->type == DDI_CMD_DRAW_BATCH)
        *size = DdiCommandRead<DdiCmdDrawBatch>(cmd).batchBytes;
    return ((const u32*)cmd)[2];
}

u32 ScriptedCreate(u32 deviceIndex, const DdiCommand* cmd) {
    s_seen.push_back(cmd->type);
    DdiBackEndCreateContext<TestContext>(s_walked, deviceIndex, cmd);
    return DDI_RESULT_OK;
}

u32 ScriptedDestroy(u32 deviceIndex, const DdiCommand* cmd) {
    s_seen.push_back(cmd->type);
    // The context must still be in the table when the destroy function is called; the function
    // itself takes it out.
    EXPECT_NE(DdiBackEndGetContext(s_walked, deviceIndex), nullptr);
    DdiBackEndDestroyContext<TestContext>(s_walked, deviceIndex);
    return DDI_RESULT_OK;
}

const DdiBackEndOps s_ops = {DDI_VERSION, "Scripted", nullptr, ScriptedCreate, ScriptedDestroy, nullptr};

// A buffer of 12-byte records {12, type, answer}.
std::vector<u32> Records(std::initializer_list<std::pair<u32, u32>> records) {
    std::vector<u32> words;
    for (auto [type, answer] : records)
        words.insert(words.end(), {12, type, answer});
    return words;
}

// Clears what the last walk left, so each expectation is about one walk. The size goes over in
// bytes: two records of three words are 6 * 4 = 24.
u32 Walk(DdiBackEnd* backEnd, const std::vector<u32>& words, u32 deviceIndex = 1) {
    s_seen.clear();
    s_contexts.clear();
    s_walked = backEnd;
    return DdiBackEndRun(backEnd, s_ops, deviceIndex, (u32)(words.size() * 4), words.data(), ScriptedDispatch);
}

TEST(BeEntry, AnswersTheLastRecordsResultWithLostAndResetPendingAsDone) {
    struct Case {
        const char* name;
        std::vector<u32> words;
        u32 result;
    };
    const u32 clear = DDI_CMD_CLEAR;
    // The expected results are plain numbers, so the cases also hold DDI_RESULT_NO_DEVICE to 4 and
    // DDI_RESULT_SETTINGS_FAILED to 1.
    const Case cases[] = {
        {"empty buffer", {}, 0},
        {"last record lost", Records({{clear, 0}, {clear, DDI_RESULT_DEVICE_LOST}}), 0},
        {"last record reset pending", Records({{clear, DDI_RESULT_RESET_PENDING}}), 0},
        {"first fails, last succeeds", Records({{clear, DDI_RESULT_NO_DEVICE}, {clear, 0}}), 0},
        {"first succeeds, last fails", Records({{clear, 0}, {clear, DDI_RESULT_NO_DEVICE}}), 4},
        {"settings not applied", Records({{DDI_CMD_APPLY_SETTINGS, DDI_RESULT_SETTINGS_FAILED}}), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DdiBackEnd backEnd{};
        EXPECT_EQ(Walk(&backEnd, c.words), c.result);
        // A record is three words, so six words must give two dispatches and the empty buffer
        // none.
        EXPECT_EQ(s_seen.size(), c.words.size() / 3) << "a failing record does not stop the walk";
    }
}

TEST(BeEntry, StepsOverWholeBatchesAndStopsAtAnOversizedRecord) {
    DdiBackEnd backEnd{};
    // A batch of 16 + 12 bytes, then a record the walk must reach.
    std::vector<u32> words = {16, DDI_CMD_DRAW_BATCH, 0, 28, 12, DDI_CMD_BATCH_DRAW, 0, 12, DDI_CMD_PRESENT, 3};
    EXPECT_EQ(Walk(&backEnd, words), 0u) << "the present's reset-pending answer is reported as done";
    // The batch at byte 0 steps 28 bytes, straight to the present. The batch draw at byte 16 lies
    // inside that step and is not dispatched by itself.
    EXPECT_EQ(s_seen, (std::vector<u32>{DDI_CMD_DRAW_BATCH, DDI_CMD_PRESENT}));
    // A record claiming more than remains ends the walk.
    words = {64, DDI_CMD_CLEAR, 4, 12, DDI_CMD_CLEAR, 0};
    // The first record claims 64 bytes of the 24 there are. It is still dispatched and its answer,
    // 4, stands; the clear behind it, which would answer 0, is not reached.
    EXPECT_EQ(Walk(&backEnd, words), 4u);
    EXPECT_EQ(s_seen.size(), 1u);
}

TEST(BeEntry, DeviceTableShrinksOnlyFromItsEndAndFreesTheThreadWhenEmpty) {
    DdiBackEnd backEnd{};
    static const GrDdiCallbacks callbacks = {};
    auto create = [&](u32 device) {
        const DdiCmdCreateDevice cmd = {{sizeof cmd, DDI_CMD_CREATE_DEVICE}, 0, &callbacks};
        s_seen.clear();
        // This calls DdiBackEndRun without Walk, so it has to set s_walked itself for
        // ScriptedCreate.
        s_walked = &backEnd;
        DdiBackEndRun(&backEnd, s_ops, device, sizeof cmd, &cmd, ScriptedDispatch);
        EXPECT_EQ(static_cast<TestContext*>(backEnd.devices[device])->deviceId, device);
    };
    const std::vector<u32> destroy = {8, DDI_CMD_DESTROY_DEVICE};
    for (u32 device = 1; device <= 3; ++device)
        create(device);
    // The table is indexed by device, so devices 1 to 3 make four entries, with entry 0 unused.
    EXPECT_EQ(backEnd.devices.Count(), 4u);
    Walk(&backEnd, destroy, 3);
    EXPECT_EQ(backEnd.devices.Count(), 3u);
    Walk(&backEnd, destroy, 1);
    EXPECT_EQ(backEnd.devices.Count(), 3u) << "entry 2 is still set";
    EXPECT_NE(backEnd.threadId, 0u);
    Walk(&backEnd, destroy, 2);
    // Entry 1 was emptied earlier, so clearing entry 2 leaves nothing set and the count drops from
    // 3 straight to 0.
    EXPECT_EQ(backEnd.devices.Count(), 0u);
    EXPECT_EQ(backEnd.threadId, 0u);
    // Unowned again: another thread may take it.
    std::thread([&] { EXPECT_EQ(Walk(&backEnd, Records({{DDI_CMD_CLEAR, 0}})), 0u); }).join();
    // The join above has ended the other thread's walk, so this read does not race with it.
    // Ownership must not have returned to this thread.
    EXPECT_NE(backEnd.threadId, DdiThreadGetId());
}

TEST(BeEntry, CreationAndDestructionGoToTheTableAndChangeTheContextWithinOneBuffer) {
    DdiBackEnd backEnd{};
    static const GrDdiCallbacks callbacks = {};
    const DdiCmdCreateDevice create = {{sizeof create, DDI_CMD_CREATE_DEVICE}, 0, &callbacks};
    std::vector<u32> words = {12, DDI_CMD_CLEAR, 0};
    words.resize(words.size() + sizeof create / 4);
    // The command starts at byte 12, which need not suit the alignment of the pointer in it, so it
    // is copied in as bytes.
    std::memcpy(&words[3], &create, sizeof create);
    words.insert(words.end(), {12, DDI_CMD_CLEAR, 0, 8, DDI_CMD_DESTROY_DEVICE, 12, DDI_CMD_CLEAR, 0});
    EXPECT_EQ(Walk(&backEnd, words, 2), 0u);
    EXPECT_EQ(s_seen, (std::vector<u32>{DDI_CMD_CLEAR, DDI_CMD_CREATE_DEVICE, DDI_CMD_CLEAR, DDI_CMD_DESTROY_DEVICE,
                                        DDI_CMD_CLEAR}));
    // The dispatcher notes a context for the three clears alone; creation and destruction go to
    // the table. Index 1 is thus the clear between the two.
    ASSERT_EQ(s_contexts.size(), 3u);
    EXPECT_EQ(s_contexts[0], nullptr);
    EXPECT_NE(s_contexts[1], nullptr) << "the record after the creation sees the new context";
    EXPECT_EQ(s_contexts[2], nullptr);
    EXPECT_EQ(backEnd.devices.Count(), 0u);
}

TEST(BeEntryDeathTest, AnotherThreadStopsTheProgram) {
    DdiBackEnd backEnd{};
    // This walk makes the current thread the owner. Without it the second thread would simply take
    // the unowned back end and nothing would stop.
    Walk(&backEnd, Records({{DDI_CMD_CLEAR, 0}}));
    EXPECT_DEATH(std::thread([&] { Walk(&backEnd, Records({{DDI_CMD_CLEAR, 0}})); }).join(),
                 "s_threadId == threadId");
}

}  // namespace
