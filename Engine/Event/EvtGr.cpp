// The graphics device that the interactive context keeps for its life.
#include "EvtLocal.h"

namespace {

HGrDevice s_grDevice;

}  // namespace

void EventSetGrDevice(HGrDevice device) {
    ASSERTMSG(device, "device");
    ASSERTMSG(!s_grDevice, "!s_grDevice");
    s_grDevice = HandleDuplicate(device);
    EventSetEndHook(EventReleaseGrDevice);
    if (!GrDeviceValidate(device))
        ErrFatal("Failed to validate Gr device", __FILE__, __LINE__);
}

bool EventHoldsGrDevice() {
    return s_grDevice != nullptr;
}

void EventReleaseGrDevice() {
    ASSERTMSG(s_grDevice, "s_grDevice");
    HandleClose(s_grDevice);
    s_grDevice = nullptr;
}
