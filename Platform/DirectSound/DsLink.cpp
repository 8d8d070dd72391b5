// DirectSound as this system has it: not available. The library does not
// load, so the device's start fails before any interface exists.
#include "Base/Os/OsErr.h"
#include "Platform/DirectSound/DirectSound.h"

namespace {

[[noreturn]] void NotLoaded(const char* call) {
    ErrFatal(call, __FILE__, __LINE__);
}

}  // namespace

DsModule* DsLoad() {
    return nullptr;
}

void DsUnload(DsModule*) {
    NotLoaded("DsUnload without DsLoad");
}

DsResult DsCreate8(DsModule*, const DsGuid*, DsDirectSound8**) {
    NotLoaded("DsCreate8 without DsLoad");
}

bool DsHasEnumerate(DsModule*) {
    NotLoaded("DsHasEnumerate without DsLoad");
}

DsResult DsEnumerate(DsModule*, bool (*)(const DsDeviceEntry&, void*), void*) {
    NotLoaded("DsEnumerate without DsLoad");
}

bool DsGetDeviceId(DsModule*, const DsGuid&, DsGuid*) {
    NotLoaded("DsGetDeviceId without DsLoad");
}

bool DsGetDriverVersion(const char*, DsDriverVersion*) {
    return false;
}
