// The OpenAL device: start-up, shutdown and the device-wide operations.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsSound.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Sound/OpenAL/OpenAL.h"
#include "OpenALCall.h"
#include "OpenALDev.h"
#include "OpenALTest.h"

namespace {

// Holds the single OpenAL device object and runs its life from opening to closing. Initialize
// opens either the default output or a loopback device, makes a context current, and only then
// binds EFX and sets the distance model, since those calls need a current context. Shutdown undoes
// this in reverse. The operations that change the device take m_lock, and m_device being null
// marks it as closed.
COpenALDevice s_device;

}  // namespace

void OpenALTakeName(char (&name)[SND_DEVICE_NAME_CHARS], const char* fromLibrary) {
    // The library may answer no name: the one held stays.
    if (fromLibrary)
        StrCopyA(name, fromLibrary, SND_DEVICE_NAME_CHARS);
}

CSoundDevice* SndGetOpenALDevice() {
    return &s_device;
}

// The row carries the accessor only; nothing is opened until Initialize runs on the object it
// returns.
const SndDeviceOps g_openALDeviceOps = {SND_DEVICE_VERSION, "OpenAL", SndGetOpenALDevice, 0};

COpenALDevice* OpenALGetDevice() {
    return &s_device;
}

void OpenALCheckError(const char* file, int line) {
    // Reading the error also clears it, and it may stem from any earlier unchecked call, not just
    // the one before this line.
    const ALenum result = alGetError();
    if (result == AL_NO_ERROR)
        return;
    char text[64];
    std::snprintf(text, sizeof(text), "result != AL_NO_ERROR, result = 0x%04x", (unsigned)result);
    ErrFatal(text, file, line);
}

void OpenALSetLoopback(bool on) {
    OpenALGuard guard(s_device.m_lock);
    // Only the next Initialize reads this, so set it before opening; a device already open keeps
    // its kind.
    s_device.m_loopback = on;
}

void OpenALRender(float* out, u32 frames) {
    OpenALGuard guard(s_device.m_lock);
    ASSERT(s_device.m_loopback && s_device.m_device);
    // The loopback format is stereo float, so out must hold 2 * frames values.
    alcRenderSamplesSOFT((ALCdevice*)s_device.m_device, out, (ALCsizei)frames);
}

namespace {

// The loopback context's attributes; HRTF and the limiter only where the
// library knows them.
void LoopbackAttributes(ALCdevice* device, ALCint (&attributes)[11]) {
    // Five pairs and the closing 0 fill all 11 entries; another pair needs a larger array here and
    // in Initialize.
    u32 n = 0;
    attributes[n++] = ALC_FORMAT_CHANNELS_SOFT;
    attributes[n++] = ALC_STEREO_SOFT;
    attributes[n++] = ALC_FORMAT_TYPE_SOFT;
    attributes[n++] = ALC_FLOAT_SOFT;
    attributes[n++] = ALC_FREQUENCY;
    attributes[n++] = (ALCint)OPENAL_LOOPBACK_RATE;
    if (alcIsExtensionPresent(device, "ALC_SOFT_HRTF")) {
        attributes[n++] = ALC_HRTF_SOFT;
        attributes[n++] = ALC_FALSE;
    }
    if (alcIsExtensionPresent(device, "ALC_SOFT_output_limiter")) {
        attributes[n++] = ALC_OUTPUT_LIMITER_SOFT;
        attributes[n++] = ALC_FALSE;
    }
    attributes[n] = 0;
}

}  // namespace

i32 COpenALDevice::Initialize() {
    OpenALGuard guard(m_lock);
    m_efx = false;
    auto closeAll = [this] {
        // A context must not be current when destroyed, and must be gone before its device closes.
        alcMakeContextCurrent(nullptr);
        if (m_context)
            alcDestroyContext((ALCcontext*)m_context);
        if (m_device)
            alcCloseDevice((ALCdevice*)m_device);
        m_context = nullptr;
        m_device = nullptr;
    };
    try {
        OsSoundRouteLibraryMessages();
        ALCdevice* device = m_loopback ? alcLoopbackOpenDeviceSOFT(nullptr) : alcOpenDevice(nullptr);
        if (!device) {
            LogMsgA(LOG_ERROR, "OpenAL: failed to open default device");
            return 0;
        }
        // Stored at once so that closeAll can close the device if a later step fails or throws.
        m_device = device;
        // For the default device the list stays all zero, which ends it at once and leaves the
        // choices to the library.
        ALCint attributes[11] = {0};
        if (m_loopback)
            LoopbackAttributes(device, attributes);
        m_context = alcCreateContext(device, attributes);
        if (!m_context || !alcMakeContextCurrent((ALCcontext*)m_context)) {
            LogMsg(LOG_ERROR, u"OpenAL: failed to create and select a context");
            closeAll();
            return 0;
        }
        // Drops any stale error, which the checks below would otherwise blame on their own calls.
        alGetError();
        // Failing to bind EFX does not fail start-up; the device then runs without room effects.
        if (m_maxEaxLevel != 0)
            m_efx = BindEfx();
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        OPENAL_CHECK();
        OpenALTakeName(m_deviceName, alcGetString(device, ALC_DEVICE_SPECIFIER));
        OpenALTakeName(m_vendorName, (const char*)alGetString(AL_VENDOR));
        // The names are informative only, so an error from reading them is dropped.
        alGetError();
        return 1;
    } catch (...) {
        LogMsgA(LOG_ERROR, "OpenAL initialization exception caught");
        LogMsgA(LOG_ERROR, "OpenAL: Exception during initialization");
        closeAll();
        return 0;
    }
}

void COpenALDevice::Shutdown() {
    OpenALGuard guard(m_lock);
    // Makes a second call, or one after a failed Initialize, do nothing.
    if (!m_device)
        return;
    // Buffers and EFX objects are deleted while the context is still current. The library refuses
    // to delete a buffer still attached to a source.
    for (COpenALQueuedBuffer* record : m_queuedBuffers) {
        alDeleteBuffers(1, &record->m_buffer);
        OPENAL_CHECK();
        delete record;
    }
    m_queuedBuffers.clear();
    m_queuedByName.clear();
    UnbindEfx();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext((ALCcontext*)m_context);
    alcCloseDevice((ALCdevice*)m_device);
    m_context = nullptr;
    m_device = nullptr;
}

i32 COpenALDevice::GetEaxLevel() {
    return m_efx ? std::max(m_maxEaxLevel, 3) : 0;
}

void COpenALDevice::Set3dSettings(float rolloff, float minFactor, float maxFactor, float defaultDistance) {
    OpenALGuard guard(m_lock);
    m_rolloff = rolloff;
    m_minDistanceFactor = minFactor;
    m_maxDistanceFactor = maxFactor;
    m_defaultDistance = defaultDistance;
}

void COpenALDevice::UpdateListener(const Vec3& position, const Vec3& forward) {
    OpenALGuard guard(m_lock);
    const float orientation[6] = {forward.x, forward.y, forward.z, 0, 0, 1};
    const float at[3] = {position.x, position.y, position.z};
    // Both arrays are checked before the first call, so a rejected one changes neither position
    // nor orientation. The orientation is forward followed by a fixed up vector, +z.
    if (!OpenALValuesOk("listener", at, 3, -INFINITY) || !OpenALValuesOk("listener", orientation, 6, -INFINITY))
        return;
    alListener3f(AL_POSITION, position.x, position.y, position.z);
    OPENAL_CHECK();
    alListenerfv(AL_ORIENTATION, orientation);
    OPENAL_CHECK();
}
