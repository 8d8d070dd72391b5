// What each back end's entry answers on this platform: the null back end
// nothing, Direct3D 9 absent, OpenGL ES 3 without a device or a display
// server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Base/Rtl/Rtl.h"
#include "Engine/Gr/GrDdi.h"

namespace {

// Filled by Capture through the log handler. A check that compares or indexes it has to start from
// an empty list, so SetUp clears it for each test and the table loop clears it for each row.
std::vector<std::u16string> s_lines;

// Stores a copy of the text, so a line can be compared after the logging call has returned.
void Capture(int, const wchar* text) {
    s_lines.push_back(text);
}

class BeBackEnds : public ::testing::Test {
protected:
    void SetUp() override {
        s_lines.clear();
        LogAddHandler(Capture);
    }
    void TearDown() override { LogRemoveHandler(Capture); }
};

// A 64-byte record of the type whose arguments do the least: id type 10 for
// a destroy, a batch that spans just itself, null out-pointers.
u32 Send(FDdiEntry entry, u32 type, u32 deviceIndex = 1) {
    // The first word equals the byte count passed to the entry, so the record fills the whole
    // buffer. The fourth word is read as the batch's full length, and the twelve words left out
    // are zero.
    u32 words[16] = {64, type, DDI_ID_TEXTURE, 64};
    return entry(deviceIndex, sizeof words, words);
}

TEST_F(BeBackEnds, AnswersToEveryCommandType) {
    // One row per command type with the result expected from each back end. Types 19 and 31 have
    // no name here and stand for gaps in the numbering.
    struct Case {
        u32 type;
        u32 null, dx9, gles3;
    };
    // unk does double duty: in the gles3 column it also makes the loop expect a log line.
    const u32 no = DDI_RESULT_NO_DEVICE, api = DDI_RESULT_NO_API, unk = DDI_RESULT_UNKNOWN_COMMAND;
    const Case cases[] = {
        {DDI_CMD_CLEAR, 7, no, no},
        {DDI_CMD_SET_CLIP_PLANES, 7, no, no},
        {DDI_CMD_CLOSE_WINDOW, 7, no, no},
        {DDI_CMD_COPY_BACK_BUFFER, 7, no, no},
        {DDI_CMD_SET_CURSOR, 7, no, no},
        {DDI_CMD_DISABLE_CAPS, 7, no, unk},
        {DDI_CMD_GET_DESCRIPTION, 7, no, unk},
        {DDI_CMD_GET_WINDOW, 7, no, api},
        {DDI_CMD_SET_FOG, 7, no, no},
        {DDI_CMD_SET_FOG_HEIGHT, 7, no, no},
        {DDI_CMD_WINDOW_COMMAND, 7, no, no},
        {DDI_CMD_RESET, 7, no, no},
        {DDI_CMD_SHOW_PERF_HUD, 7, no, 0},
        {DDI_CMD_PRESENT, 7, no, no},
        {DDI_CMD_READ_BACK_BUFFER, 7, no, no},
        {DDI_CMD_APPLY_SETTINGS, 7, no, api},
        {DDI_CMD_SET_RENDER_TARGET, 7, no, no},
        {19, 7, unk, unk},
        {DDI_CMD_SET_VIEWPORT, 7, no, no},
        {DDI_CMD_DRAW_BATCH, 7, no, no},
        {DDI_CMD_BATCH_SHADER, 7, unk, unk},
        {DDI_CMD_GET_CAPS, 7, api, 0},
        {DDI_CMD_GET_DISPLAY_MODE, 7, api, DDI_RESULT_NO_MORE},
        {DDI_CMD_DESTROY_ID, 7, 0, 0},
        {DDI_CMD_SET_LIGHT, 7, no, no},
        {DDI_CMD_PERF_GRAPH, 7, no, 0},
        {31, 7, unk, unk},
        {DDI_CMD_VALIDATE_MATERIAL, 7, no, no},
        {DDI_CMD_PRELOAD_TEXTURES, 7, 0, 0},
        {DDI_CMD_UPDATE_TEXTURE, 7, 0, 0},
        {DDI_CMDS, 7, unk, unk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        s_lines.clear();
        EXPECT_EQ(Send(NullDdi, c.type), c.null);
        EXPECT_EQ(Send(Dx9Ddi, c.type), c.dx9);
        // Has to come before the GlDdi call, which may log. It shows that the other two stay
        // silent even for a type they reject, such as 19.
        EXPECT_TRUE(s_lines.empty());
        EXPECT_EQ(Send(GlDdi, c.type), c.gles3);
        // Only the OpenGL ES 3 back end says which type it does not know.
        const std::string number = std::to_string(c.type);
        // The digits are ASCII, so widening them one by one is enough: type 19 ends the line with
        // "19".
        const std::u16string logged = u"GlES DDI command not implemented: " + std::u16string(number.begin(), number.end());
        // Comparing the whole list also fails on an extra or repeated line.
        EXPECT_EQ(s_lines, c.gles3 == unk ? std::vector<std::u16string>{logged} : std::vector<std::u16string>{});
    }
}

TEST_F(BeBackEnds, CapabilityQueryGivesOpenGlEs3sFixedWordAndNothingElse) {
    // memory starts at 5 so that a write to it would show.
    u32 caps = 0, memory = 5;
    DdiCmdGetCaps cmd = {{sizeof cmd, DDI_CMD_GET_CAPS}, 0, 0, nullptr, &caps, &memory};
    EXPECT_EQ(GlDdi(0, sizeof cmd, &cmd), 0u);
    EXPECT_EQ(caps, 0x07F7C1F1u);
    EXPECT_EQ(memory, 5u);
    // Cleared again because GlDdi has just filled it; otherwise the last check could not tell
    // whether Dx9Ddi left it alone.
    caps = 0;
    EXPECT_EQ(Dx9Ddi(0, sizeof cmd, &cmd), (u32)DDI_RESULT_NO_API);
    EXPECT_EQ(caps, 0u);
}

TEST_F(BeBackEnds, DeviceCreationFailsAndTheFailedDeviceCanBeDestroyed) {
    static const GrDdiCallbacks callbacks = {};
    const DdiCmdCreateDevice create = {{sizeof create, DDI_CMD_CREATE_DEVICE}, 0, &callbacks};
    // Windows need an X server; without one the display does not come up.
    unsetenv("DISPLAY");
    EXPECT_EQ(GlDdi(2, sizeof create, &create), (u32)DDI_RESULT_NO_API);
    // Stops the test here if nothing was logged, since the next check reads the first line.
    ASSERT_EQ(s_lines.size(), 1u);
    // rfind from position 0 tests for a prefix, so the particular EGL error name is left open.
    EXPECT_EQ(s_lines[0].rfind(u"eglInitialize failed: EGL_", 0), 0u);
    // Uses index 2 again, the one whose creation just failed. The back ends differ here: OpenGL ES
    // 3 still answers no API, Direct3D 9 answers 0.
    EXPECT_EQ(Send(GlDdi, DDI_CMD_DESTROY_DEVICE, 2), (u32)DDI_RESULT_NO_API);
    EXPECT_EQ(Dx9Ddi(2, sizeof create, &create), (u32)DDI_RESULT_NO_API);
    EXPECT_EQ(Send(Dx9Ddi, DDI_CMD_DESTROY_DEVICE, 2), 0u);
}

TEST_F(BeBackEnds, DrawBatchIsSteppedOverWhole) {
    // A batch holding a draw, then a perf-hud record answering 0 in OpenGL ES 3.
    u32 words[] = {16, DDI_CMD_DRAW_BATCH, 0, 16 + 56, 56, DDI_CMD_BATCH_DRAW, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                   12, DDI_CMD_SHOW_PERF_HUD, 1};
    // The draw's length is written by hand in the words above, so a change to the struct's size
    // must fail the build.
    static_assert(sizeof(DdiCmdBatchDraw) == 56);
    // A batch alone answers no device, so 0 shows that the record at byte 72 (16 + 56) was
    // reached. Stepping only over the 16-byte header would run into the draw and stop the process.
    EXPECT_EQ(GlDdi(1, sizeof words, words), 0u);
    EXPECT_EQ(Dx9Ddi(1, sizeof words, words), (u32)DDI_RESULT_NO_DEVICE);
}

TEST(BeBackEndsDeathTest, DrawRecordsOutsideABatchAndUnknownIdTypesStop) {
    for (FDdiEntry entry : {Dx9Ddi, GlDdi}) {
        for (u32 type : {DDI_CMD_BATCH_TEXTURES, DDI_CMD_BATCH_DRAW, DDI_CMD_BATCH_DRAW_GEOSET})
            EXPECT_DEATH(Send(entry, type), "Encountered draw command outside of draw batch");
        for (u32 idType : {DDI_ID_TEXTURE_SET, DDI_ID_DEVICE, DDI_ID_MODEL, DDI_ID_PROGRAM}) {
            const DdiCmdDestroyId cmd = {{sizeof cmd, DDI_CMD_DESTROY_ID}, idType, 1};
            // DDI_ID_TEXTURE, which Send uses, returns 0 from both entries; these id types end the
            // process instead, so each call runs in a death test's child process.
            EXPECT_DEATH(entry(1, sizeof cmd, &cmd), "No valid case for switch variable 'cmd.type'");
        }
    }
}

}  // namespace
