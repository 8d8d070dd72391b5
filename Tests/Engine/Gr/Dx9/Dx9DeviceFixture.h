// A front-end device on the Direct3D 9 back end over the recording fake: an
// interactive context on the stepped clock, SDL's offscreen video for the
// render window, one capable adapter scripted, and the frame-rate limiter's
// sleeps recorded instead of slept. Steps collect the fake's call log with
// the messages posted to the input queue, for golden texts.
#pragma once

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Engine/Gr/Dx9/Private/Dx9Int.h"
#include "Engine/Gr/GrWindow.h"
#include "Engine/Gr/Gr.h"
#include "Fakes/FakeD3d9.h"
#include "GrTestGolden.h"
#include "TestContext.h"

inline std::vector<u32>& DxTestSleeps() {
    static std::vector<u32> s_sleeps;
    return s_sleeps;
}

inline void DxTestRecordSleep(u32 ms) {
    DxTestSleeps().push_back(ms);
}

class Dx9DeviceFixture : public ::testing::Test {
public:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        FakeD3dReset();
        FakeD3dGet().adapters.push_back(
            FakeD3dCapableAdapter(0x10DE, 0x0400, FakeD3dDriver(6, 14, 10, 7000), "Recording adapter"));
        m_prop.Start(PROP_FLAG_INTERACTIVE | TEST_MANUAL_CLOCK);
        DxTestSleeps().clear();
        IDxSetSleep(DxTestRecordSleep);
        IDxDeviceForgetReport();
        Posted();
    }
    void TearDown() override {
        Close();
        IDxSetSleep(nullptr);
        m_prop.Stop();
        IDxBindDestroy();
        EXPECT_EQ(FakeD3dLiveObjects(), 0u);
        FakeD3dReset();
        SDL_Quit();
        unsetenv("SDL_VIDEODRIVER");
    }

    // A windowed device of 640 x 480 at (10, 20), its settings not yet sent.
    HGrDevice Create() {
        m_device = GrDeviceCreate(DDI_INTERFACE_DX9, 0, nullptr);
        if (!m_device)
            return nullptr;
        GrDeviceSetMode(m_device, GR_MODE_WINDOWED);
        SetSetting(GR_MODE_WINDOWED, GR_METRIC_WINDOW_X, 10);
        SetSetting(GR_MODE_WINDOWED, GR_METRIC_WINDOW_Y, 20);
        SetSetting(GR_MODE_WINDOWED, GR_METRIC_WIDTH, 640);
        SetSetting(GR_MODE_WINDOWED, GR_METRIC_HEIGHT, 480);
        return m_device;
    }
    void Close() {
        if (m_device)
            HandleClose(m_device);
        m_device = nullptr;
    }
    void SetSetting(u32 mode, u32 metric, u32 value) { GrDeviceSetModeMetric(m_device, mode, metric, value); }
    // The device is the only one, so the default.
    u32 Id() const { return GrDeviceGetDefaultId(); }
    DxContext* Context() const { return IDxDeviceGetContext(Id()); }
    // A settings apply of exactly this dirty mask, as the front end sends it; its answer.
    u32 Apply(u32 dirty) {
        const DdiCmdApplySettings apply = {{sizeof apply, DDI_CMD_APPLY_SETTINGS}, dirty};
        return Dx9Ddi(Id(), sizeof apply, &apply);
    }
    void Frame(u32 clearColor = 0xFF203040) {
        GrDeviceClear(m_device, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, &clearColor);
        GrDeviceEndFrame(m_device);
    }
    // One record straight to the back end for this device.
    template <class T>
    u32 Send(u32 type, T record) {
        record.hdr = {(u32)sizeof(T), type};
        return Dx9Ddi(Id(), sizeof record, &record);
    }

    // The private messages posted since the last look.
    static std::vector<u32> Posted() {
        std::vector<u32> posted;
        OsMsg msg;
        while (OsInputGetMessage(&msg)) {
            if (msg.type == OS_MSG_APP_A)
                posted.push_back(0x8000);
            else if (msg.type == OS_MSG_APP_B)
                posted.push_back(0x8001);
            MemFree(msg.payload);
        }
        return posted;
    }
    // A step of a golden text: its title, the fake's calls and what was posted.
    void Step(const std::string& title) {
        m_text += "== " + title + "\n";
        for (const std::string& line : FakeD3dTakeLog())
            m_text += line + "\n";
        for (u32 message : Posted())
            m_text += "posted 0x" + std::string(message == 0x8000 ? "8000" : "8001") + "\n";
    }
    void Note(const std::string& line) { m_text += line + "\n"; }

    HGrDevice m_device = nullptr;
    std::string m_text;

private:
    TestContext m_prop;
};
