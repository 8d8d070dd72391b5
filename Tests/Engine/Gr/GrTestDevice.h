// A device on the recording back end for the length of a scope, on an
// interactive context: what view states and other device-bound scene objects
// need; and the transform stacks put back to their start.
#pragma once

#include <gtest/gtest.h>

#include "Engine/Gr/Private/GrInt.h"
#include "Engine/Gr/Private/GrTrans.h"
#include "Engine/Gr/Private/GrViewState.h"
#include "Fakes/FakeGrDdi.h"
#include "TestContext.h"

// Short names of the transform stacks, for the tests that drive them.
constexpr u32 kProj = GR_TRANSFORM_PROJECTION;
constexpr u32 kView = GR_TRANSFORM_VIEW;
constexpr u32 kWorld = GR_TRANSFORM_WORLD;
constexpr u32 kTex = GR_TRANSFORM_TEXTURE;

// Every stack at level 0 on slot 0 (the identity, never written), and no
// view state cached for the transforms of an earlier test.
inline void GrTestResetTransforms() {
    for (u32 i = 0; i <= GR_TRANSFORMS; ++i) {
        GrTransStack* s = IGrTransGetStack(i);
        s->m_pushIndex = 0;
        s->m_matrixIndex = 0;
    }
    IGrTransDropViewState();
}

class GrTestDevice {
public:
    GrTestDevice() {
        FakeGrDdiReset();
        m_prop.Start(PROP_FLAG_INTERACTIVE);
        m_device = GrDeviceCreate(DDI_INTERFACE_NULL, 0, nullptr);
        EXPECT_NE(m_device, nullptr);
        FakeGrDdiTakeLog();
    }
    ~GrTestDevice() {
        Close();
        m_prop.Stop();
        FakeGrDdiReset();
    }
    GrTestDevice(const GrTestDevice&) = delete;
    GrTestDevice& operator=(const GrTestDevice&) = delete;

    u32 Id() const { return IGrDeviceResolve(m_device)->GetId(); }
    HGrDevice Handle() const { return m_device; }
    // Destroys the device before the scope ends.
    void Close() {
        if (m_device)
            HandleClose(m_device);
        m_device = nullptr;
    }

private:
    TestContext m_prop;
    HGrDevice m_device = nullptr;
};
