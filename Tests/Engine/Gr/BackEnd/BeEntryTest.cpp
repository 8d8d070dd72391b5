// The shared entry walk over a scripted dispatcher: results, sizes, device
// contexts and the owning thread.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Engine/Gr/BackEnd/BackEnd.h"

namespace {

struct TestContext {
    u32 reserved;
    u32 deviceId;
};

// Each record's answer is its first argument word; a draw batch steps over
// its batch bytes.
std::vector<u32> s_seen;

u32 ScriptedDispatch(DdiBackEnd* backEnd, u32 deviceIndex, void* context, const DdiCommand* cmd, u32* size) {
    *size = cmd->bytes;
    s_seen.push_back(cmd->type);
    if (cmd->type == DDI_CMD_CREATE_DEVICE) {
        DdiBackEndCreateContext<TestContext>(backEnd, deviceIndex, cmd);
        return DDI_RESULT_OK;
    }
    if (cmd->type == DDI_CMD_DESTROY_DEVICE) {
        EXPECT_NE(context, nullptr);
        DdiBackEndDestroyContext<TestContext>(backEnd, deviceIndex);
        return DDI_RESULT_OK;
    }
    if (cmd->type == DDI_CMD_DRAW_BATCH)
        *size = DdiCommandRead<DdiCmdDrawBatch>(cmd).batchBytes;
    return ((const u32*)cmd)[2];
}

// A buffer of 12-byte records {12, type, answer}.
std::vector<u32> Records(std::initializer_list<std::pair<u32, u32>> records) {
    std::vector<u32> words;
    for (auto [type, answer] : records)
        words.insert(words.end(), {12, type, answer});
    return words;
}

u32 Walk(DdiBackEnd* backEnd, const std::vector<u32>& words, u32 deviceIndex = 1) {
    s_seen.clear();
    return DdiBackEndRun(backEnd, deviceIndex, (u32)(words.size() * 4), words.data(), ScriptedDispatch);
}

TEST(BeEntry, AnswersTheLastRecordsResultWithLostAndResetPendingAsDone) {
    struct Case {
        const char* name;
        std::vector<u32> words;
        u32 result;
    };
    const u32 clear = DDI_CMD_CLEAR;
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
        EXPECT_EQ(s_seen.size(), c.words.size() / 3) << "a failing record does not stop the walk";
    }
}

TEST(BeEntry, StepsOverWholeBatchesAndStopsAtAnOversizedRecord) {
    DdiBackEnd backEnd{};
    // A batch of 16 + 12 bytes, then a record the walk must reach.
    std::vector<u32> words = {16, DDI_CMD_DRAW_BATCH, 0, 28, 12, DDI_CMD_BATCH_DRAW, 0, 12, DDI_CMD_PRESENT, 3};
    EXPECT_EQ(Walk(&backEnd, words), 0u) << "the present's reset-pending answer is reported as done";
    EXPECT_EQ(s_seen, (std::vector<u32>{DDI_CMD_DRAW_BATCH, DDI_CMD_PRESENT}));
    // A record claiming more than remains ends the walk.
    words = {64, DDI_CMD_CLEAR, 4, 12, DDI_CMD_CLEAR, 0};
    EXPECT_EQ(Walk(&backEnd, words), 4u);
    EXPECT_EQ(s_seen.size(), 1u);
}

TEST(BeEntry, DeviceTableShrinksOnlyFromItsEndAndFreesTheThreadWhenEmpty) {
    DdiBackEnd backEnd{};
    static const GrDdiCallbacks callbacks = {};
    auto create = [&](u32 device) {
        const DdiCmdCreateDevice cmd = {{sizeof cmd, DDI_CMD_CREATE_DEVICE}, 0, &callbacks};
        s_seen.clear();
        DdiBackEndRun(&backEnd, device, sizeof cmd, &cmd, ScriptedDispatch);
        EXPECT_EQ(static_cast<TestContext*>(backEnd.devices[device])->deviceId, device);
    };
    const std::vector<u32> destroy = {8, DDI_CMD_DESTROY_DEVICE};
    for (u32 device = 1; device <= 3; ++device)
        create(device);
    EXPECT_EQ(backEnd.devices.Count(), 4u);
    Walk(&backEnd, destroy, 3);
    EXPECT_EQ(backEnd.devices.Count(), 3u);
    Walk(&backEnd, destroy, 1);
    EXPECT_EQ(backEnd.devices.Count(), 3u) << "entry 2 is still set";
    EXPECT_NE(backEnd.threadId, 0u);
    Walk(&backEnd, destroy, 2);
    EXPECT_EQ(backEnd.devices.Count(), 0u);
    EXPECT_EQ(backEnd.threadId, 0u);
    // Unowned again: another thread may take it.
    std::thread([&] { EXPECT_EQ(Walk(&backEnd, Records({{DDI_CMD_CLEAR, 0}})), 0u); }).join();
    EXPECT_NE(backEnd.threadId, DdiThreadGetId());
}

TEST(BeEntryDeathTest, AnotherThreadStopsTheProgram) {
    DdiBackEnd backEnd{};
    Walk(&backEnd, Records({{DDI_CMD_CLEAR, 0}}));
    EXPECT_DEATH(std::thread([&] { Walk(&backEnd, Records({{DDI_CMD_CLEAR, 0}})); }).join(),
                 "s_threadId == threadId");
}

}  // namespace
