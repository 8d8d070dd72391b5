// The frame system on the fake device and the fake OS input platform, on an
// interactive context of its own with its time context, as the game's context
// starts it.
#pragma once

#include <gtest/gtest.h>

#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Frame/FrameTree.h"
#include "Fakes/FakeGrDevice.h"
#include "Fakes/FakeOsInput.h"
#include "TestContext.h"
#include "Tests/Engine/Event/EvtTestDrive.h"

class UiFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeGrDeviceReset();
        m_input = FakeOsInputInstall();
        m_prop.Start(PROP_FLAG_INTERACTIVE | TEST_CLOCK_NOW);
        ASSERT_TRUE(EventTestHasContext());
        FrameSystemInit(FakeGrDeviceHandle());
    }
    void TearDown() override {
        FrameSystemShutdown();
        EventTestReleaseGrDevice();
        m_prop.Stop();
        FakeOsInputRemove();
    }
    FakeOsInput* m_input = nullptr;
    TestContext m_prop;
};
