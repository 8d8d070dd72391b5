// Sound as the other modules use it. So far: the names of the OpenAL device.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// Narrow characters of a device's name and vendor buffers, terminator included.
constexpr unsigned SND_DEVICE_NAME_CHARS = 48;

// The sound device interface; the operations the other modules call so far.
class CSoundDevice {
public:
    virtual const char* GetDeviceName() = 0;
    virtual const char* GetVendorName() = 0;

protected:
    ~CSoundDevice() = default;
};

// The OpenAL device singleton. Until it has opened a device it reports
// "Unknown Device" and "Unknown Vendor".
class COpenALDevice final : public CSoundDevice {
public:
    const char* GetDeviceName() override { return m_deviceName; }
    const char* GetVendorName() override { return m_vendorName; }
    // What the sound library reports for the opened device, each cut to 47
    // characters; called when the device has initialised.
    void SetNames(const char* device, const char* vendor);

    char m_deviceName[SND_DEVICE_NAME_CHARS];
    char m_vendorName[SND_DEVICE_NAME_CHARS];
};

COpenALDevice* SndGetOpenALDevice();

// The module's start-up step: the default device names.
void SndStaticInit();
