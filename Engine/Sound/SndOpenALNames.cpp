// The OpenAL device's name buffers: defaults from start-up until the device
// opens, then what the sound library reports.
#include "Base/Os/OsInit.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Sound/Sound.h"

static COpenALDevice s_openAL;

COpenALDevice* SndGetOpenALDevice() {
    return &s_openAL;
}

void COpenALDevice::SetNames(const char* device, const char* vendor) {
    StrCopyA(m_deviceName, device ? device : "", SND_DEVICE_NAME_CHARS);
    StrCopyA(m_vendorName, vendor ? vendor : "", SND_DEVICE_NAME_CHARS);
}

void SndStaticInit() {
    BaseStaticInit();
    StrCopyA(s_openAL.m_deviceName, "Unknown Device", SND_DEVICE_NAME_CHARS);
    StrCopyA(s_openAL.m_vendorName, "Unknown Vendor", SND_DEVICE_NAME_CHARS);
}
