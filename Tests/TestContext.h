// A test's own property context and stepped clock, set up as a fixture needs
// them and undone in reverse order when it stops.
#pragma once

#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlTime.h"

// Start flags beside the PROP_FLAG_* bits of PropContextCreate.
// The stepped clock: both OS clocks stand still until the test moves them
// (ExeTimeTestStep), from before the context is made until after it goes.
constexpr u32 TEST_MANUAL_CLOCK = 1u << 16;
// The context's clock starts at the OS clocks' reading, as a context's own
// start does.
constexpr u32 TEST_CLOCK_NOW = 1u << 17;

// The property context is created by Start, so that the start-up steps that
// register the modules' slot objects run first; it is current until Stop (or
// the end of the holder), and then the context current before comes back.
class TestContext {
public:
    TestContext() = default;
    explicit TestContext(u32 flags) { Start(flags); }
    ~TestContext() { Stop(); }
    TestContext(const TestContext&) = delete;
    TestContext& operator=(const TestContext&) = delete;

    PropContext* Start(u32 flags = PROP_FLAG_INTERACTIVE) {
        Stop();
        m_manualClock = (flags & TEST_MANUAL_CLOCK) != 0;
        if (m_manualClock)
            ExeTimeTestSetManual(true);
        m_previous = PropContextGet();
        m_context = PropContextCreate(flags & (PROP_FLAG_INTERACTIVE | PROP_FLAG_NO_CREATE));
        PropContextSet(m_context);
        if (flags & TEST_CLOCK_NOW)
            TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
        return m_context;
    }
    void Stop() {
        if (m_context) {
            PropContextSet(m_previous);
            PropContextDestroy(m_context);
            m_context = nullptr;
        }
        if (m_manualClock)
            ExeTimeTestSetManual(false);
        m_manualClock = false;
    }
    PropContext* Get() const { return m_context; }

private:
    PropContext* m_context = nullptr;
    PropContext* m_previous = nullptr;
    bool m_manualClock = false;
};

// The stepped clock alone, for a test that needs no context of its own: from
// construction, or from Start, until Stop or the end of the holder.
class TestManualClock {
public:
    TestManualClock() { Start(); }
    ~TestManualClock() { Stop(); }
    TestManualClock(const TestManualClock&) = delete;
    TestManualClock& operator=(const TestManualClock&) = delete;

    void Start() {
        ExeTimeTestSetManual(true);
        m_on = true;
    }
    void Stop() {
        if (m_on)
            ExeTimeTestSetManual(false);
        m_on = false;
    }

private:
    bool m_on = false;
};
