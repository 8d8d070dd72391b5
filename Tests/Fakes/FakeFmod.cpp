/*
 * Imitates the audio kit with one global record that serves as both script and log. The system
 * calls check their handle, store or report fields of that record, and go through Call, which logs
 * the text and looks up the scripted result. Sounds and channels are real objects owned by the
 * record, and the pointers given to the caller stay valid until the record is reset, even after a
 * release or stop. Most setters store their values before asking for the result, so a scripted
 * failure does not undo them.
 */
#include "Fakes/FakeFmod.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Base/Os/OsErr.h"

namespace {

FakeFmod& F() {
    return FakeFmodGet();
}

// Records the call and answers its scripted result.
FmodResult Call(const char* name, const char* format = "", ...) {
    // Arguments beyond 255 characters are cut off in the log.
    char args[256] = "";
    va_list list;
    va_start(list, format);
    std::vsnprintf(args, sizeof(args), format, list);
    va_end(list);
    // Logged before the result is looked up, so refused calls appear too. A call without arguments
    // is logged as its bare name, with no trailing space.
    F().calls.push_back(*args ? std::string(name) + " " + args : std::string(name));
    // Looked up by name alone: a scripted result applies to every call of that name until the test
    // changes it.
    const auto it = F().results.find(name);
    return it == F().results.end() ? FMOD_OK : it->second;
}

// An opaque non-null handle made from a function's address. It is only compared, and must not be
// dereferenced.
FmodSystem* const SYSTEM = reinterpret_cast<FmodSystem*>(&F);

// Every system call but the create goes through this, so using the system after its release, or
// after a failed create, trips the assert.
void CheckSystem(FmodSystem* system) {
    ASSERTMSG(system == SYSTEM && F().created, "fake kit: call on no system");
}

}  // namespace

FakeFmod& FakeFmodGet() {
    static FakeFmod s_fake;
    return s_fake;
}

// Matches plain text, not whole names: "FmodSystemGetDriver" also returns the GetDriverInfo and
// GetDriverCaps calls. Add the following space to select a single call that has arguments.
std::vector<std::string> FakeFmodCalls(const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& call : F().calls)
        if (call.compare(0, prefix.size(), prefix) == 0)
            out.push_back(call);
    return out;
}

FmodResult FmodSystemCreate(FmodSystem** system) {
    const FmodResult result = Call("FmodSystemCreate");
    *system = result == FMOD_OK ? SYSTEM : nullptr;
    F().created = result == FMOD_OK;
    return result;
}

FmodResult FmodSystemRelease(FmodSystem* system) {
    CheckSystem(system);
    // The system counts as gone even when the release is scripted to fail.
    F().created = false;
    return Call("FmodSystemRelease");
}

FmodResult FmodSystemGetNumDrivers(FmodSystem* system, i32* count) {
    CheckSystem(system);
    *count = (i32)F().drivers.size();
    return Call("FmodSystemGetNumDrivers");
}

FmodResult FmodSystemGetDriverInfo(FmodSystem* system, i32 driver, char* name, i32 chars) {
    CheckSystem(system);
    ASSERT(driver >= 0 && driver < (i32)F().drivers.size() && chars > 0);
    // Cuts the name to chars - 1 characters and terminates it.
    std::snprintf(name, (size_t)chars, "%s", F().drivers[(size_t)driver].name.c_str());
    return Call("FmodSystemGetDriverInfo", "%d", driver);
}

FmodResult FmodSystemGetDriverCaps(FmodSystem* system, i32 driver, u32* caps, i32* minFrequency, i32* maxFrequency,
                                   i32* speakerMode) {
    CheckSystem(system);
    const FmodResult result = Call("FmodSystemGetDriverCaps", "%d", driver);
    // A scripted failure takes precedence; otherwise an index outside the list answers
    // FMOD_ERR_FAILED. Either way the outputs are left untouched. FmodSystemGetDriverInfo asserts
    // on such an index instead.
    if (result != FMOD_OK || driver < 0 || driver >= (i32)F().drivers.size())
        return result != FMOD_OK ? result : FMOD_ERR_FAILED;
    const FakeFmodDriver& d = F().drivers[(size_t)driver];
    *caps = d.caps;
    *minFrequency = d.minFrequency;
    *maxFrequency = d.maxFrequency;
    *speakerMode = d.speakerMode;
    return FMOD_OK;
}

// Reports driver 0 whatever the list holds, even when it is empty.
FmodResult FmodSystemGetDriver(FmodSystem* system, i32* driver) {
    CheckSystem(system);
    *driver = 0;
    return Call("FmodSystemGetDriver");
}

FmodResult FmodSystemSetSoftwareChannels(FmodSystem* system, i32 channels) {
    CheckSystem(system);
    F().softwareChannels = channels;
    return Call("FmodSystemSetSoftwareChannels", "%d", channels);
}

FmodResult FmodSystemSetSpeakerMode(FmodSystem* system, i32 mode) {
    CheckSystem(system);
    F().speakerMode = mode;
    return Call("FmodSystemSetSpeakerMode", "%d", mode);
}

FmodResult FmodSystemSetDspBufferSize(FmodSystem* system, u32 samples, i32 buffers) {
    CheckSystem(system);
    F().dspSamples = samples;
    F().dspBuffers = buffers;
    return Call("FmodSystemSetDspBufferSize", "%u %d", samples, buffers);
}

FmodResult FmodSystemSetOutput(FmodSystem* system, i32 output) {
    CheckSystem(system);
    F().output = output;
    return Call("FmodSystemSetOutput", "%d", output);
}

FmodResult FmodSystemInit(FmodSystem* system, i32 channels, u32 flags, void*) {
    CheckSystem(system);
    F().initChannels = channels;
    return Call("FmodSystemInit", "%d %u", channels, flags);
}

// The total is the sum of both scripted counts: 32 and 16 give 48. The outputs are filled even
// when the scripted result is a failure.
FmodResult FmodSystemGetHardwareChannels(FmodSystem* system, i32* channels2d, i32* channels3d, i32* total) {
    CheckSystem(system);
    *channels2d = F().hardware2d;
    *channels3d = F().hardware3d;
    *total = F().hardware2d + F().hardware3d;
    return Call("FmodSystemGetHardwareChannels");
}

FmodResult FmodSystemUpdate(FmodSystem* system) {
    CheckSystem(system);
    ++F().updates;
    return Call("FmodSystemUpdate");
}

FmodResult FmodSystemSet3dSettings(FmodSystem* system, float dopplerScale, float distanceFactor, float rolloffScale) {
    CheckSystem(system);
    F().dopplerScale = dopplerScale;
    F().distanceFactor = distanceFactor;
    F().rolloffScale = rolloffScale;
    return Call("FmodSystemSet3dSettings", "%g %g %g", dopplerScale, distanceFactor, rolloffScale);
}

FmodResult FmodSystemSet3dListenerAttributes(FmodSystem* system, i32 listener, const FmodVector* position,
                                             const FmodVector* velocity, const FmodVector* forward,
                                             const FmodVector* up) {
    CheckSystem(system);
    const FmodVector* v[4] = {position, velocity, forward, up};
    // A null vector is stored as zero, replacing the earlier value. There is one set of vectors,
    // so the listener index shows only in the log.
    for (int i = 0; i < 4; ++i)
        F().listener[i] = v[i] ? *v[i] : FmodVector{};
    return Call("FmodSystemSet3dListenerAttributes", "%d", listener);
}

FmodResult FmodSystemCreateSound(FmodSystem* system, const void* data, u32 mode, FmodCreateSoundInfo* info,
                                 FmodSound** sound) {
    CheckSystem(system);
    // A null info is logged as length 0, but a successful create needs info and at least
    // info->length bytes of data.
    const FmodResult result = Call("FmodSystemCreateSound", "%#x %u", mode, info ? info->length : 0);
    *sound = nullptr;
    if (result != FMOD_OK)
        return result;
    auto made = std::make_unique<FmodSound>();
    made->mode = mode;
    made->info = *info;
    const u8* bytes = static_cast<const u8*>(data);
    // The bytes are copied, so later locks work on the sound's own data and leave the caller's
    // buffer alone.
    made->data.assign(bytes, bytes + info->length);
    *sound = made.get();
    // The sound is held by pointer, so its address stays the same when the list grows.
    F().sounds.push_back(std::move(made));
    return FMOD_OK;
}

FmodResult FmodSystemPlaySound(FmodSystem* system, i32 channelId, FmodSound* sound, bool paused,
                               FmodChannel** channel) {
    CheckSystem(system);
    ASSERT(sound && !sound->released);
    const FmodResult result = Call("FmodSystemPlaySound", "%d %d", channelId, paused ? 1 : 0);
    *channel = nullptr;
    if (result != FMOD_OK)
        return result;
    // Each successful play makes a new channel; channelId is only logged. The channel reports
    // playing from the start, even when it begins paused.
    auto made = std::make_unique<FmodChannel>();
    made->sound = sound;
    made->paused = paused;
    *channel = made.get();
    F().channels.push_back(std::move(made));
    return FMOD_OK;
}

FmodResult FmodSoundRelease(FmodSound* sound) {
    ASSERT(sound && !sound->released);
    // Only marks the sound. The object stays in the list, so channels that point to it remain
    // readable and a second release trips the assert.
    sound->released = true;
    return Call("FmodSoundRelease");
}

// Treats the data as a ring and hands out direct pointers into it. With 1000 bytes of data,
// locking 300 at offset 800 gives part1 200 bytes at 800 and part2 100 bytes at the start.
FmodResult FmodSoundLock(FmodSound* sound, u32 offset, u32 bytes, void** part1, void** part2, u32* bytes1,
                         u32* bytes2) {
    ASSERT(sound && !sound->released);
    const FmodResult result = Call("FmodSoundLock", "%u %u", offset, bytes);
    if (result != FMOD_OK)
        return result;
    const u32 size = (u32)sound->data.size();
    // An offset equal to the size is refused, as is every lock of an empty sound. The outputs are
    // not written then.
    if (offset >= size || bytes > size)
        return FMOD_ERR_FAILED;
    const u32 first = std::min(bytes, size - offset);
    *part1 = sound->data.data() + offset;
    *bytes1 = first;
    *part2 = first < bytes ? sound->data.data() : nullptr;
    *bytes2 = bytes - first;
    return FMOD_OK;
}

// There is nothing to copy back, because the caller wrote straight into the sound's data. Only the
// sizes are logged.
FmodResult FmodSoundUnlock(FmodSound* sound, void*, void*, u32 bytes1, u32 bytes2) {
    ASSERT(sound && !sound->released);
    return Call("FmodSoundUnlock", "%u %u", bytes1, bytes2);
}

// The channel stays in the list with its settings, and FmodChannelIsPlaying then answers false.
FmodResult FmodChannelStop(FmodChannel* channel) {
    channel->stopped = true;
    channel->playing = false;
    return Call("FmodChannelStop");
}

FmodResult FmodChannelSetPaused(FmodChannel* channel, bool paused) {
    channel->paused = paused;
    return Call("FmodChannelSetPaused", "%d", paused ? 1 : 0);
}

FmodResult FmodChannelSetVolume(FmodChannel* channel, float volume) {
    channel->volume = volume;
    return Call("FmodChannelSetVolume", "%g", volume);
}

FmodResult FmodChannelSetFrequency(FmodChannel* channel, float hertz) {
    channel->frequency = hertz;
    // %g keeps six significant digits: 44100 is logged as "44100", but 1000000 as "1e+06". The
    // channel's field holds the unrounded value.
    return Call("FmodChannelSetFrequency", "%g", hertz);
}

FmodResult FmodChannelSetPan(FmodChannel* channel, float pan) {
    channel->pan = pan;
    return Call("FmodChannelSetPan", "%g", pan);
}

// Answers playPosition as the test set it; timeUnit is logged but causes no conversion, and the
// position does not advance by itself.
FmodResult FmodChannelGetPosition(FmodChannel* channel, u32* position, u32 timeUnit) {
    const FmodResult result = Call("FmodChannelGetPosition", "%u", timeUnit);
    *position = channel->playPosition;
    return result;
}

FmodResult FmodChannelSet3dAttributes(FmodChannel* channel, const FmodVector* position, const FmodVector* velocity) {
    channel->position = position ? *position : FmodVector{};
    channel->velocity = velocity ? *velocity : FmodVector{};
    // Only the position is logged; the velocity has to be read from the channel.
    return Call("FmodChannelSet3dAttributes", "%g %g %g", channel->position.x, channel->position.y,
                channel->position.z);
}

FmodResult FmodChannelSet3dMinMaxDistance(FmodChannel* channel, float minDistance, float maxDistance) {
    channel->minDistance = minDistance;
    channel->maxDistance = maxDistance;
    return Call("FmodChannelSet3dMinMaxDistance", "%g %g", minDistance, maxDistance);
}

FmodResult FmodChannelIsPlaying(FmodChannel* channel, bool* playing) {
    *playing = channel->playing;
    return Call("FmodChannelIsPlaying");
}

FmodResult FmodChannelSetLoopCount(FmodChannel* channel, i32 count) {
    channel->loopCount = count;
    return Call("FmodChannelSetLoopCount", "%d", count);
}
