// OpenAL headers and the error check that follows every call of the device.
#pragma once

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include "Base/Rtl/RtlTypes.h"

// An error after a call whose failure the device does not expect is a broken
// invariant of the device.
void OpenALCheckError(const char* file, int line);
#define OPENAL_CHECK() OpenALCheckError(__FILE__, __LINE__)

// True when every value is finite and at least min; else logs (throttled)
// that the call was skipped: positions and distances come from data.
bool OpenALValuesOk(const char* what, const float* values, u32 count, float min);

// EFX entry points of OpenAL Soft, looked up with alGetProcAddress.
struct OpenALEfxFunctions {
    LPALAUXILIARYEFFECTSLOTI alAuxiliaryEffectSloti;
    LPALDELETEAUXILIARYEFFECTSLOTS alDeleteAuxiliaryEffectSlots;
    LPALDELETEEFFECTS alDeleteEffects;
    LPALEFFECTF alEffectf;
    LPALEFFECTFV alEffectfv;
    LPALEFFECTI alEffecti;
    LPALGENAUXILIARYEFFECTSLOTS alGenAuxiliaryEffectSlots;
    LPALGENEFFECTS alGenEffects;
    LPALGENFILTERS alGenFilters;
    LPALDELETEFILTERS alDeleteFilters;
    LPALFILTERI alFilteri;
    LPALFILTERF alFilterf;
};
