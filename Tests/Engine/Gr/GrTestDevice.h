// A device on the recording back end for the length of a scope, on an
// interactive context: what view states and other device-bound scene objects need.
#pragma once

#include <gtest/gtest.h>

#include "Engine/Gr/Private/GrInt.h"
#include "Fakes/FakeGrDdi.h"

class GrTestDevice {
public:
    GrTestDevice() {
        FakeGrDdiReset();
        m_prop = PropContextCreate(PROP_FLAG_INTERACTIVE);
        PropContextSet(m_prop);
        m_device = GrDeviceCreate(DDI_INTERFACE_NULL, 0, nullptr);
        EXPECT_NE(m_device, nullptr);
        FakeGrDdiTakeLog();
    }
    ~GrTestDevice() {
        Close();
        PropContextSet(nullptr);
        PropContextDestroy(m_prop);
        FakeGrDdiReset();
    }
    GrTestDevice(const GrTestDevice&) = delete;
    GrTestDevice& operator=(const GrTestDevice&) = delete;

    u32 Id() const { return IGrDeviceResolve(m_device)->GetId(); }
    // Destroys the device before the scope ends.
    void Close() {
        if (m_device)
            HandleClose(m_device);
        m_device = nullptr;
    }

private:
    PropContext* m_prop = nullptr;
    HGrDevice m_device = nullptr;
};
