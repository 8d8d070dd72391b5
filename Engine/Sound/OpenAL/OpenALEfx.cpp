// Room acoustics through EFX: the listener's EAX reverb record becomes the
// EAX reverb effect of auxiliary slot 0, a sound's record becomes low-pass
// filters on its direct path and on its send to that slot. Each field maps
// as OpenAL Soft's own EAX emulation maps it: millibels to gain, times and
// ratios as they are.
#include <algorithm>
#include <cmath>

#include "Base/Rtl/RtlLog.h"
#include "OpenALCall.h"
#include "OpenALDev.h"


namespace {


// Turns EAX-style reverb and occlusion records into EFX effect and filter settings. BindEfx loads
// the entry points into s_efx and makes one effect slot, one effect and two filters, which all
// sounds share; UnbindEfx deletes them and clears m_efx. SetEnvironment rewrites the shared effect
// and loads it into the slot, while SetSoundEnvironment computes a direct and a send filter for
// one source. Sharing the filters works because a source takes a copy of a filter's values when it
// is attached. Without m_efx both setters return and change nothing.
OpenALEfxFunctions s_efx;

// Looks up one entry point; the first missing one is logged by name.
template <class F>
bool Bind(F& to, const char* name) {
    // On failure the target pointer is left untouched, and the caller's && chain stops at this
    // name.
    void* address = alGetProcAddress(name);
    if (!address) {
        LogMsgA(LOG_ERROR, "OpenAL: failed to bind EFX function %s", name);
        return false;
    }
    to = reinterpret_cast<F>(address);
    return true;
}

// The device's eight entry points in their order, then the filters'.
bool BindAll() {
    OpenALEfxFunctions& f = s_efx;
    return Bind(f.alAuxiliaryEffectSloti, "alAuxiliaryEffectSloti") &&
           Bind(f.alDeleteAuxiliaryEffectSlots, "alDeleteAuxiliaryEffectSlots") &&
           Bind(f.alDeleteEffects, "alDeleteEffects") && Bind(f.alEffectf, "alEffectf") &&
           Bind(f.alEffectfv, "alEffectfv") && Bind(f.alEffecti, "alEffecti") &&
           Bind(f.alGenAuxiliaryEffectSlots, "alGenAuxiliaryEffectSlots") && Bind(f.alGenEffects, "alGenEffects") &&
           Bind(f.alGenFilters, "alGenFilters") && Bind(f.alDeleteFilters, "alDeleteFilters") &&
           Bind(f.alFilteri, "alFilteri") && Bind(f.alFilterf, "alFilterf");
}

// The EAX record's constants that the sound record does not carry.
constexpr float EAX_HF_REFERENCE = 5000.0f;
// In hertz, like the high reference: the two frequencies at which the reverb's LF and HF gains and
// decay ratios apply.
constexpr float EAX_LF_REFERENCE = 250.0f;
// Used only to choose the reverb density; the size itself is not sent to the library.
constexpr float EAX_ENVIRONMENT_SIZE = 7.5f;
// Applied after SndClampEnvironment, so a ratio of 2.0 that passes there still becomes 1.9.
constexpr float EAX_DECAY_LF_RATIO_MAX = 1.9f;
// Occlusion weighs half as much again on the room path: -1000 millibels lower its high frequencies
// by 1500, but those of the direct path by 1000.
constexpr float EAX_OCCLUSION_ROOM_RATIO = 1.5f;
constexpr float EAX_OCCLUSION_DIRECT_RATIO = 1.0f;

// 2000 millibels are 20 dB, a factor of ten in amplitude: 0 gives 1, -2000 gives 0.1 and -1000
// about 0.316.
float MbToGain(float millibels) {
    return std::pow(10.0f, millibels / 2000.0f);
}

// Sets one effect parameter inside the EFX range (the EAX ranges are a
// little wider at some ends).
void SetEffect(ALuint effect, ALenum param, float value, float lo, float hi) {
    // The library rejects a value outside its range and keeps the old one, so a small excess is
    // clipped instead: 1000 millibels of reflections make 3.162, just above the limit of 3.16.
    s_efx.alEffectf(effect, param, std::clamp(value, lo, hi));
    OPENAL_CHECK();
}

void SetEffectPan(ALuint effect, ALenum param, const float (&pan)[3]) {
    // The pan vector is passed on without clamping here, unlike the scalar parameters.
    s_efx.alEffectfv(effect, param, pan);
    OPENAL_CHECK();
}

// The occlusion of one path in millibels at low frequencies.
float OcclusionLf(float occlusion, float pathRatio, float lfRatio) {
    // With a path ratio of 1 both terms equal lfRatio. With path 1.5 and lfRatio 0.25 they are
    // 0.75 and 0.375, so -1000 becomes -750. The product is the larger one only when both ratios
    // lie above 1 or both below 1.
    return occlusion * std::max(lfRatio + pathRatio - 1.0f, pathRatio * lfRatio);
}

void SetLowPass(ALuint filter, float gainMb, float gainHfMb) {
    // The gain covers the whole band and the HF gain lowers the high frequencies further on top of
    // it. A low-pass filter can only attenuate, so positive millibels end at gain 1.
    s_efx.alFilterf(filter, AL_LOWPASS_GAIN, std::clamp(MbToGain(gainMb), AL_LOWPASS_MIN_GAIN, AL_LOWPASS_MAX_GAIN));
    OPENAL_CHECK();
    s_efx.alFilterf(filter, AL_LOWPASS_GAINHF,
                    std::clamp(MbToGain(gainHfMb), AL_LOWPASS_MIN_GAINHF, AL_LOWPASS_MAX_GAINHF));
    OPENAL_CHECK();
}

}  // namespace

bool COpenALDevice::BindEfx() {
    ALCdevice* device = (ALCdevice*)m_device;
    // BindAll runs only if the extension is present. If either fails, sends stays 0 and no EFX
    // object is made.
    const bool bound = alcIsExtensionPresent(device, "ALC_EXT_EFX") && BindAll();
    // The room effect needs one send per source and the EAX reverb effect.
    ALCint sends = 0;
    if (bound)
        alcGetIntegerv(device, ALC_MAX_AUXILIARY_SENDS, 1, &sends);
    if (bound && sends >= 1) {
        alGetError();
        s_efx.alGenAuxiliaryEffectSlots(1, &m_effectSlot);
        s_efx.alGenEffects(1, &m_effect);
        s_efx.alGenFilters(1, &m_directFilter);
        s_efx.alGenFilters(1, &m_sendFilter);
        if (alGetError() == AL_NO_ERROR) {
            // A library without the EAX reverb answers this type with an error, which the check at
            // the end finds.
            s_efx.alEffecti(m_effect, AL_EFFECT_TYPE, AL_EFFECT_EAXREVERB);
            s_efx.alFilteri(m_directFilter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
            s_efx.alFilteri(m_sendFilter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
        }
        // UnbindEfx returns at once while this pointer is null, so it must be set before that call
        // can clean up.
        m_efxFunctions = &s_efx;
        if (alGetError() == AL_NO_ERROR)
            return true;
        UnbindEfx();
    }
    LogMsg(LOG_ERROR, u"OpenAL: EFX not supported on this device");
    return false;
}

void COpenALDevice::UnbindEfx() {
    if (!m_efxFunctions)
        return;
    // Names that were never made are 0, which the delete calls skip.
    s_efx.alDeleteFilters(1, &m_sendFilter);
    s_efx.alDeleteFilters(1, &m_directFilter);
    s_efx.alDeleteAuxiliaryEffectSlots(1, &m_effectSlot);
    s_efx.alDeleteEffects(1, &m_effect);
    // Errors from deleting are dropped so that the next OPENAL_CHECK does not report them as its
    // own.
    alGetError();
    m_effectSlot = m_effect = m_directFilter = m_sendFilter = 0;
    m_efxFunctions = nullptr;
    m_efx = false;
}

void COpenALDevice::AttachSend(u32 alSource) {
    // Connects send 0 to the shared slot with no filter, so the room hears the source at full
    // level until SetSoundEnvironment attaches one. It tests neither m_efx nor the lock itself.
    alSource3i(alSource, AL_AUXILIARY_SEND_FILTER, (ALint)m_effectSlot, 0, AL_FILTER_NULL);
    OPENAL_CHECK();
}

void COpenALDevice::SetEnvironment(const SndEnvironment& environment) {
    OpenALGuard guard(m_lock);
    if (!m_efx)
        return;
    // Clamping works in place, so it is done on a copy and the caller's record stays as given.
    SndEnvironment env = environment;
    SndClampEnvironment(&env);
    env.decayLFRatio = std::min(env.decayLFRatio, EAX_DECAY_LF_RATIO_MAX);
    const ALuint e = m_effect;
    // Environment size 7.5 is past the size (2) below which density drops.
    const float density = EAX_ENVIRONMENT_SIZE < 2.0f ? EAX_ENVIRONMENT_SIZE - 1.0f : 1.0f;
    SetEffect(e, AL_EAXREVERB_DENSITY, density, AL_EAXREVERB_MIN_DENSITY, AL_EAXREVERB_MAX_DENSITY);
    SetEffect(e, AL_EAXREVERB_DIFFUSION, env.environmentDiffusion, AL_EAXREVERB_MIN_DIFFUSION,
              AL_EAXREVERB_MAX_DIFFUSION);
    // Gains arrive in millibels and are converted first, because the limits are linear gains.
    // Times, ratios and depths go through unconverted.
    SetEffect(e, AL_EAXREVERB_GAIN, MbToGain((float)env.roomEffect), AL_EAXREVERB_MIN_GAIN, AL_EAXREVERB_MAX_GAIN);
    SetEffect(e, AL_EAXREVERB_GAINHF, MbToGain((float)env.roomEffectHF), AL_EAXREVERB_MIN_GAINHF,
              AL_EAXREVERB_MAX_GAINHF);
    SetEffect(e, AL_EAXREVERB_GAINLF, MbToGain((float)env.roomEffectLF), AL_EAXREVERB_MIN_GAINLF,
              AL_EAXREVERB_MAX_GAINLF);
    SetEffect(e, AL_EAXREVERB_DECAY_TIME, env.decayTime, AL_EAXREVERB_MIN_DECAY_TIME, AL_EAXREVERB_MAX_DECAY_TIME);
    SetEffect(e, AL_EAXREVERB_DECAY_HFRATIO, env.decayHFRatio, AL_EAXREVERB_MIN_DECAY_HFRATIO,
              AL_EAXREVERB_MAX_DECAY_HFRATIO);
    SetEffect(e, AL_EAXREVERB_DECAY_LFRATIO, env.decayLFRatio, AL_EAXREVERB_MIN_DECAY_LFRATIO,
              AL_EAXREVERB_MAX_DECAY_LFRATIO);
    SetEffect(e, AL_EAXREVERB_REFLECTIONS_GAIN, MbToGain((float)env.reflections), AL_EAXREVERB_MIN_REFLECTIONS_GAIN,
              AL_EAXREVERB_MAX_REFLECTIONS_GAIN);
    SetEffect(e, AL_EAXREVERB_REFLECTIONS_DELAY, env.reflectionsDelay, AL_EAXREVERB_MIN_REFLECTIONS_DELAY,
              AL_EAXREVERB_MAX_REFLECTIONS_DELAY);
    SetEffectPan(e, AL_EAXREVERB_REFLECTIONS_PAN, env.reflectionsPan);
    SetEffect(e, AL_EAXREVERB_LATE_REVERB_GAIN, MbToGain((float)env.reverb), AL_EAXREVERB_MIN_LATE_REVERB_GAIN,
              AL_EAXREVERB_MAX_LATE_REVERB_GAIN);
    SetEffect(e, AL_EAXREVERB_LATE_REVERB_DELAY, env.reverbDelay, AL_EAXREVERB_MIN_LATE_REVERB_DELAY,
              AL_EAXREVERB_MAX_LATE_REVERB_DELAY);
    SetEffectPan(e, AL_EAXREVERB_LATE_REVERB_PAN, env.reverbPan);
    SetEffect(e, AL_EAXREVERB_ECHO_TIME, env.echoTime, AL_EAXREVERB_MIN_ECHO_TIME, AL_EAXREVERB_MAX_ECHO_TIME);
    SetEffect(e, AL_EAXREVERB_ECHO_DEPTH, env.echoDepth, AL_EAXREVERB_MIN_ECHO_DEPTH, AL_EAXREVERB_MAX_ECHO_DEPTH);
    SetEffect(e, AL_EAXREVERB_MODULATION_TIME, env.modulationTime, AL_EAXREVERB_MIN_MODULATION_TIME,
              AL_EAXREVERB_MAX_MODULATION_TIME);
    SetEffect(e, AL_EAXREVERB_MODULATION_DEPTH, env.modulationDepth, AL_EAXREVERB_MIN_MODULATION_DEPTH,
              AL_EAXREVERB_MAX_MODULATION_DEPTH);
    // The small range of this field keeps it near 1: -5 millibels give about 0.994.
    SetEffect(e, AL_EAXREVERB_AIR_ABSORPTION_GAINHF, MbToGain(env.airAbsorptionHF),
              AL_EAXREVERB_MIN_AIR_ABSORPTION_GAINHF, AL_EAXREVERB_MAX_AIR_ABSORPTION_GAINHF);
    SetEffect(e, AL_EAXREVERB_HFREFERENCE, EAX_HF_REFERENCE, AL_EAXREVERB_MIN_HFREFERENCE,
              AL_EAXREVERB_MAX_HFREFERENCE);
    SetEffect(e, AL_EAXREVERB_LFREFERENCE, EAX_LF_REFERENCE, AL_EAXREVERB_MIN_LFREFERENCE,
              AL_EAXREVERB_MAX_LFREFERENCE);
    SetEffect(e, AL_EAXREVERB_ROOM_ROLLOFF_FACTOR, env.roomRolloffFactor, AL_EAXREVERB_MIN_ROOM_ROLLOFF_FACTOR,
              AL_EAXREVERB_MAX_ROOM_ROLLOFF_FACTOR);
    // Flags 0x20: the decay HF limit is on.
    s_efx.alEffecti(e, AL_EAXREVERB_DECAY_HFLIMIT, AL_TRUE);
    OPENAL_CHECK();
    // A slot copies the effect's parameters when the effect is loaded.
    s_efx.alAuxiliaryEffectSloti(m_effectSlot, AL_EFFECTSLOT_EFFECT, (ALint)e);
    OPENAL_CHECK();
    // Resumes processing if the context was suspended; on a running context it changes nothing.
    alcProcessContext((ALCcontext*)m_context);
}

void COpenALDevice::SetSoundEnvironment(SndDeviceSound* sound, const SndSoundEnvironment& environment) {
    OpenALGuard guard(m_lock);
    if (!m_efx)
        return;
    COpenALSource* source = OpenALSourceOf(sound);
    if (!GetSource(source))
        return;
    ALint relative = AL_FALSE;
    alGetSourcei(source->m_alSource, AL_SOURCE_RELATIVE, &relative);
    OPENAL_CHECK();
    // A source placed relative to the listener keeps the filters it has, as occlusion between the
    // two has no meaning for it.
    if (relative)
        return;
    SndSoundEnvironment env = environment;
    SndClampSoundEnvironment(&env);
    const float occlusion = (float)env.occlusion;
    const float exclusion = (float)env.exclusion;
    // Obstruction acts on the direct path only. With obstruction -1000 at LF ratio 0.2 and
    // occlusion -500 at LF ratio 0.5, this is -200 - 250 = -450, a gain of about 0.596; the HF sum
    // is -1500, about 0.178.
    const float directMb = (float)env.direct + (float)env.obstruction * env.obstructionLFRatio +
                           OcclusionLf(occlusion, EAX_OCCLUSION_DIRECT_RATIO, env.occlusionLFRatio);
    const float directHfMb = (float)env.directHF + (float)env.obstruction + occlusion * EAX_OCCLUSION_DIRECT_RATIO;
    // Exclusion acts on the room path only. The same occlusion of -500 at LF ratio 0.5 gives -500
    // here and -750 in the HF sum.
    const float roomMb = (float)env.room + OcclusionLf(occlusion, EAX_OCCLUSION_ROOM_RATIO, env.occlusionLFRatio) +
                         exclusion * env.exclusionLFRatio;
    const float roomHfMb = (float)env.roomHF + occlusion * EAX_OCCLUSION_ROOM_RATIO + exclusion;
    SetLowPass(m_directFilter, directMb, directHfMb);
    // Attaching copies the filter's values into the source, so the filter must be set first and
    // attached again after every change.
    alSourcei(source->m_alSource, AL_DIRECT_FILTER, (ALint)m_directFilter);
    OPENAL_CHECK();
    SetLowPass(m_sendFilter, roomMb, roomHfMb);
    // Same slot and send number as AttachSend, now with the filter in place of AL_FILTER_NULL.
    alSource3i(source->m_alSource, AL_AUXILIARY_SEND_FILTER, (ALint)m_effectSlot, 0, (ALint)m_sendFilter);
    OPENAL_CHECK();
    alcProcessContext((ALCcontext*)m_context);
}
