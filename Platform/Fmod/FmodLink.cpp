// The kit as this system has it: not available. The sound device's start
// fails on FmodSystemCreate, so nothing else is ever reached.
#include "Platform/Fmod/Fmod.h"

#include "Base/Os/OsErr.h"

namespace {

// Answers the creation of a sound system with an error and a null system, and stops the program on
// every other call of the kit. Those others share NotCreated, which hands their text to ErrFatal.
// Control is meant to end at FmodSystemCreate: a caller that heeds its result has no system, sound
// or channel to pass on. The file and line reported are those of this helper, so the text alone
// tells which call was made. Being noreturn, it lets the callers end without a return value, and
// so ErrFatal must not come back.
[[noreturn]] void NotCreated(const char* call) {
    ErrFatal(call, __FILE__, __LINE__);
}

}  // namespace

// The one call here that returns. It writes through system without a test, so the caller must pass
// a valid address.
FmodResult FmodSystemCreate(FmodSystem** system) {
    *system = nullptr;
    // The null is stored before this, so a caller that looks at the pointer instead of the result
    // also sees that there is no system.
    return FMOD_ERR_NOT_AVAILABLE;
}

FmodResult FmodSystemRelease(FmodSystem*) {
    // The argument is not looked at, so even a null system is fatal here: cleanup after a failed
    // creation has to skip the release.
    NotCreated("FmodSystemRelease without FmodSystemCreate");
}

// Does not report zero drivers: the count is left unwritten and the call does not return.
FmodResult FmodSystemGetNumDrivers(FmodSystem*, i32*) {
    NotCreated("FmodSystemGetNumDrivers without FmodSystemCreate");
}

FmodResult FmodSystemGetDriverInfo(FmodSystem*, i32, char*, i32) {
    NotCreated("FmodSystemGetDriverInfo without FmodSystemCreate");
}

FmodResult FmodSystemGetDriverCaps(FmodSystem*, i32, u32*, i32*, i32*, i32*) {
    NotCreated("FmodSystemGetDriverCaps without FmodSystemCreate");
}

FmodResult FmodSystemGetDriver(FmodSystem*, i32*) {
    NotCreated("FmodSystemGetDriver without FmodSystemCreate");
}

FmodResult FmodSystemSetSoftwareChannels(FmodSystem*, i32) {
    NotCreated("FmodSystemSetSoftwareChannels without FmodSystemCreate");
}

FmodResult FmodSystemSetSpeakerMode(FmodSystem*, i32) {
    NotCreated("FmodSystemSetSpeakerMode without FmodSystemCreate");
}

FmodResult FmodSystemSetDspBufferSize(FmodSystem*, u32, i32) {
    NotCreated("FmodSystemSetDspBufferSize without FmodSystemCreate");
}

FmodResult FmodSystemSetOutput(FmodSystem*, i32) {
    NotCreated("FmodSystemSetOutput without FmodSystemCreate");
}

FmodResult FmodSystemInit(FmodSystem*, i32, u32, void*) {
    NotCreated("FmodSystemInit without FmodSystemCreate");
}

FmodResult FmodSystemGetHardwareChannels(FmodSystem*, i32*, i32*, i32*) {
    NotCreated("FmodSystemGetHardwareChannels without FmodSystemCreate");
}

// A regular update must depend on a created system, since a single call ends the program.
FmodResult FmodSystemUpdate(FmodSystem*) {
    NotCreated("FmodSystemUpdate without FmodSystemCreate");
}

FmodResult FmodSystemSet3dSettings(FmodSystem*, float, float, float) {
    NotCreated("FmodSystemSet3dSettings without FmodSystemCreate");
}

FmodResult FmodSystemSet3dListenerAttributes(FmodSystem*, i32, const FmodVector*, const FmodVector*, const FmodVector*, const FmodVector*) {
    NotCreated("FmodSystemSet3dListenerAttributes without FmodSystemCreate");
}

FmodResult FmodSystemCreateSound(FmodSystem*, const void*, u32, FmodCreateSoundInfo*, FmodSound**) {
    NotCreated("FmodSystemCreateSound without FmodSystemCreate");
}

FmodResult FmodSystemPlaySound(FmodSystem*, i32, FmodSound*, bool, FmodChannel**) {
    NotCreated("FmodSystemPlaySound without FmodSystemCreate");
}

// Sounds come from FmodSystemCreateSound, which does not return either, so no sound can exist to
// be released.
FmodResult FmodSoundRelease(FmodSound*) {
    NotCreated("FmodSoundRelease without FmodSystemCreate");
}

FmodResult FmodSoundLock(FmodSound*, u32, u32, void**, void**, u32*, u32*) {
    NotCreated("FmodSoundLock without FmodSystemCreate");
}

FmodResult FmodSoundUnlock(FmodSound*, void*, void*, u32, u32) {
    NotCreated("FmodSoundUnlock without FmodSystemCreate");
}

FmodResult FmodChannelStop(FmodChannel*) {
    NotCreated("FmodChannelStop without FmodSystemCreate");
}

FmodResult FmodChannelSetPaused(FmodChannel*, bool) {
    NotCreated("FmodChannelSetPaused without FmodSystemCreate");
}

FmodResult FmodChannelSetVolume(FmodChannel*, float) {
    NotCreated("FmodChannelSetVolume without FmodSystemCreate");
}

FmodResult FmodChannelSetFrequency(FmodChannel*, float) {
    NotCreated("FmodChannelSetFrequency without FmodSystemCreate");
}

FmodResult FmodChannelSetPan(FmodChannel*, float) {
    NotCreated("FmodChannelSetPan without FmodSystemCreate");
}

FmodResult FmodChannelGetPosition(FmodChannel*, u32*, u32) {
    NotCreated("FmodChannelGetPosition without FmodSystemCreate");
}

FmodResult FmodChannelSet3dAttributes(FmodChannel*, const FmodVector*, const FmodVector*) {
    NotCreated("FmodChannelSet3dAttributes without FmodSystemCreate");
}

FmodResult FmodChannelSet3dMinMaxDistance(FmodChannel*, float, float) {
    NotCreated("FmodChannelSet3dMinMaxDistance without FmodSystemCreate");
}

// Gives no answer of false for a silent channel; code that polls has to know beforehand that it
// holds a channel.
FmodResult FmodChannelIsPlaying(FmodChannel*, bool*) {
    NotCreated("FmodChannelIsPlaying without FmodSystemCreate");
}

FmodResult FmodChannelSetLoopCount(FmodChannel*, i32) {
    NotCreated("FmodChannelSetLoopCount without FmodSystemCreate");
}
