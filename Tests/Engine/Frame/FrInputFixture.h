// The whole frame system on an interactive test context whose event context is
// driven by hand, on the fake graphics device, controls and OS input: the
// fixture of the key, mouse, gamepad, touch and cursor tests, with their log.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Base/Os/OsExe.h"
// The controls' own tests link the real controls in place of the fake.
#ifndef OV_TEST_REAL_CONTROLS
#include "Fakes/FakeControls.h"
#endif
#include "Fakes/FakeGrDevice.h"
#include "Fakes/FakeOsInput.h"
#include "FrRecorder.h"
#include "FrTimerLocal.h"
#include "TestContext.h"
#include "Tests/Base/Os/Input/SdlTestInput.h"
#include "Tests/Engine/Event/EvtTestDrive.h"

namespace frtest {

constexpr float ROOT_W = 1024, ROOT_H = 768;

inline std::string Num(float v) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", v);
    return text;
}

// The lines the test's frame procedures log.
inline Log& InputLog() {
    static Log log;
    return log;
}

struct FrInputOptions {
    bool manualClock = true;  // the clock moves only by ExeTimeTestStep
    bool sizedRoot = true;    // the window's size record, and a root of ROOT_W x ROOT_H
    // Each OS key bound to its own code; at the end the window goes inactive,
    // so the pump releases whatever keys a test left held.
    bool identityKeys = false;
};

class FrInput : public ::testing::Test {
protected:
    explicit FrInput(FrInputOptions options = {}) : m_options(options) {}

    void SetUp() override {
        InputLog().clear();
        FakeGrDeviceReset();
#ifndef OV_TEST_REAL_CONTROLS
        FakeControlsReset();
#endif
        FakeOsInputInstall();
        m_prop.Start(PROP_FLAG_INTERACTIVE | (m_options.manualClock ? TEST_MANUAL_CLOCK : 0u));
        ASSERT_TRUE(EventTestHasContext());
        FrameSystemInit(FakeGrDeviceHandle());
        if (m_options.sizedRoot) {
            EventTestInput({OS_MSG_SIZE, (i32)ROOT_W, (i32)ROOT_H, 0, 0, nullptr}, true);
            PlaceRoot();
        }
        if (m_options.identityKeys) {
            u32 identity[KEYS];
            for (u32 i = 0; i < KEYS; ++i)
                identity[i] = i;
            FrameSetKeyRemap(KEYS, identity);
        }
    }
    void TearDown() override {
        if (m_options.identityKeys)
            EventTestInput({OS_MSG_ACTIVATE, 0, 0, 0, 0, nullptr}, false);
        // The cursor's show count outlives the frame system, but the mouse
        // part forgets that it hid the cursor: show again what input hid.
        while (!FrameIsCursorShown())
            FrameShowCursor(true);
        FrameSystemShutdown();
        EventTestReleaseGrDevice();
        FrameIdReleasePending();
        m_prop.Stop();
        FakeOsInputRemove();
#ifndef OV_TEST_REAL_CONTROLS
        FakeControlsReset();
#endif
        InputLog().clear();
    }

    // The root at ROOT_W x ROOT_H, whatever the last layout made of it.
    static void PlaceRoot() {
        Frame* root = FrameGetRoot();
        root->rect.frameRect = root->rect.clientRect = root->rect.visibleRect = {0, 0, ROOT_W, ROOT_H};
    }
    // The frame's tip shows as if the pointer rested on it, then closes.
    static void ShowTipOnce(FrameId id) {
        FrToolTipSetActive(FrameFromId(id));
        FrToolTipSetActive(nullptr);
    }
    // A frame of the next child code with hand-set rectangles, out of the layout queue.
    FrameId MakeAt(FrameProc proc, FrameId parent, FrameRect rect, u32 styles = 0) {
        const FrameId id = FrameCreate(parent, styles, m_nextCode++, proc, nullptr, nullptr);
        Frame* frame = FrameFromId(id);
        frame->rect.frameRect = frame->rect.clientRect = frame->rect.visibleRect = rect;
        frame->rect.link.Unlink();
        return id;
    }
    // SDL's queue through the input layer and the input pump into the frame
    // system's handlers; with pads, the pads' states are compared too.
    static void PumpSdl(bool updateState, bool pads = false) {
        SdlTestPump();
        OsMsg msg;
        while (OsInputGetMessage(&msg))
            EventTestInput(msg, updateState);
        if (pads)
            EventTestPumpGamepads(updateState);
    }

    static Log Take() { return TakeLog(InputLog()); }

    // One OS input record through the pump and the frame system's handlers.
    static void Input(OsMsg msg) { EventTestInput(msg, true); }
    // Positions in root units (y upward); the window counts pixels from the top.
    static i32 Cx(float x) { return (i32)x; }
    static i32 Cy(float y) { return (i32)(ROOT_H - 1 - y); }
    // Lets go of whatever buttons a test left held, as the window would.
    static void ReleaseButtons() {
        for (u32 button = 0; button < 3; ++button) {
            if (EventIsButtonDown(button))
                Input({OS_MSG_BUTTON_UP, 0, 0, button, 0, nullptr});
        }
        Input({OS_MSG_CAPTURE_LOST, 0, 0, 0, 0, nullptr});
    }

    TestContext m_prop;
    u32 m_nextCode = 1;

private:
    FrInputOptions m_options;
};

}  // namespace frtest
