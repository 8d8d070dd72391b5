/*
 * Fakes DirectSound for tests, without playing any sound. Everything runs on one shared state from
 * FakeDsGet, which holds both the script (results to return, failures to count down, abilities to
 * offer) and what the code under test did (call texts, descriptions, buffers, property sets).
 * DsLoad hands out a token that DsCreate8 and DsUnload assert, the one static device follows from
 * it, and the device adds buffers to the shared state. Buffers stay there at zero references, so a
 * test can still inspect them until FakeDsReset clears everything.
 */
#include "Fakes/FakeDirectSound.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Base/Os/OsErr.h"

namespace {

FakeDirectSound& F() {
    return FakeDsGet();
}

void Record(const char* format, ...) {
    // Text beyond 255 characters is cut off by vsnprintf, which still ends it with a null.
    char text[256];
    va_list list;
    va_start(list, format);
    std::vsnprintf(text, sizeof(text), format, list);
    va_end(list);
    F().calls.emplace_back(text);
    // Throws when the text begins with throwOn: "SetVolume" matches "SetVolume -100". The call is
    // already in the list by then, and whatever the caller did before Record stays done.
    const std::string& throwOn = F().throwOn;
    if (!throwOn.empty() && F().calls.back().compare(0, throwOn.size(), throwOn) == 0)
        throw DsException{0xC0000005};
}

DsResult Result(const char* name) {
    // A name without an entry means success. Looking up with find keeps the map free of entries
    // the test did not make.
    const auto it = F().results.find(name);
    return it == F().results.end() ? DS_OK : it->second;
}

// A single static listener, so Release only counts and deletes nothing. The setters store their
// value before Record, which means that a scripted throw still leaves the new value behind.
class FakeDsListener final : public Ds3dListener {
public:
    u32 refs = 0;
    u32 AddRef() override { return ++refs; }
    u32 Release() override {
        ASSERT(refs > 0);
        return --refs;
    }
    DsResult SetDistanceFactor(float metres, u32 apply) override {
        F().distanceFactor = metres;
        Record("Listener.SetDistanceFactor %g %u", metres, apply);
        return DS_OK;
    }
    DsResult SetRolloffFactor(float rolloff, u32 apply) override {
        F().rolloff = rolloff;
        Record("Listener.SetRolloffFactor %g %u", rolloff, apply);
        return DS_OK;
    }
    DsResult SetPosition(float x, float y, float z, u32 apply) override {
        F().listener[0] = x, F().listener[1] = y, F().listener[2] = z;
        Record("Listener.SetPosition %g %g %g %u", x, y, z, apply);
        return DS_OK;
    }
    DsResult SetOrientation(float fx, float fy, float fz, float tx, float ty, float tz, u32 apply) override {
        const float v[6] = {fx, fy, fz, tx, ty, tz};
        // The shared array holds nine floats: position in 0 to 2, then the front and top vectors
        // in 3 to 8.
        std::copy(v, v + 6, F().listener + 3);
        Record("Listener.SetOrientation %g %g %g %g %g %g %u", fx, fy, fz, tx, ty, tz, apply);
        return DS_OK;
    }
    DsResult CommitDeferredSettings() override {
        Record("Listener.CommitDeferredSettings");
        // A countdown: set to 2, the next two commits throw and the third succeeds. It drops
        // before the throw, as nothing after the throw would run.
        if (F().commitThrows) {
            --F().commitThrows;
            throw DsException{0xC0000005};
        }
        return DS_OK;
    }
};

FakeDsListener s_listener;

u32 HardwareAlive(bool with3d) {
    // Counts live secondary buffers in hardware, either those with 3D control or those without,
    // because the two kinds have separate limits.
    u32 count = 0;
    for (const auto& b : F().buffers)
        if (b->alive() && !b->primary && (b->flags & DSBCAPS_LOCHARDWARE) &&
            ((b->flags & DSBCAPS_CTRL3D) != 0) == with3d)
            ++count;
    return count;
}

FakeDsBuffer* NewBuffer(u32 flags, u32 bytes, const DsWaveFormat* format) {
    // The shared state owns the buffer. The raw pointer returned stays valid when the vector
    // grows, since only the unique_ptr moves, and ends with FakeDsReset.
    auto made = std::make_unique<FakeDsBuffer>();
    made->flags = flags;
    made->data.assign(bytes, 0);
    if (format)
        made->format = *format;
    FakeDsBuffer* b = made.get();
    F().buffers.push_back(std::move(made));
    return b;
}

class FakeDsDevice final : public DsDirectSound8 {
public:
    u32 AddRef() override { return ++F().deviceRefs; }
    u32 Release() override {
        ASSERT(F().deviceRefs > 0);
        // Recorded before the count drops, so a scripted throw leaves the reference in place.
        Record("DirectSound.Release");
        return --F().deviceRefs;
    }
    DsResult CreateSoundBuffer(const DsBufferDesc* desc, DsBuffer** out) override {
        // The copied description still holds the caller's format pointer, so the format itself is
        // copied next to it. Both lists gain one entry per call, refused calls included, and their
        // indices match.
        F().descs.push_back(*desc);
        F().descFormats.push_back(desc->format ? *desc->format : DsWaveFormat{});
        Record("CreateSoundBuffer %u %#x %u", desc->size, desc->flags, desc->bufferBytes);
        *out = nullptr;
        // The short description is always accepted, the long one only when the test allows it.
        // Callers can thus be driven to fall back from long to short.
        if (desc->size != DS_BUFFER_DESC_SHORT_BYTES && !(desc->size == DS_BUFFER_DESC_BYTES && F().acceptsLongDesc))
            return DSERR_GENERIC;
        // Primary buffers ignore the scripted result and the voice limits; the primary and
        // primary3d switches decide instead. They have no data of their own.
        if (desc->flags & DSBCAPS_PRIMARYBUFFER) {
            if (!F().primary || ((desc->flags & DSBCAPS_CTRL3D) && !F().primary3d))
                return DSERR_GENERIC;
            FakeDsBuffer* b = NewBuffer(desc->flags, 0, nullptr);
            b->primary = true;
            F().primaryBuffer = b;
            *out = b;
            return DS_OK;
        }
        const DsResult result = Result("CreateSoundBuffer");
        if (DsFailed(result))
            return result;
        if (desc->flags & DSBCAPS_LOCHARDWARE) {
            const bool with3d = (desc->flags & DSBCAPS_CTRL3D) != 0;
            // With a limit of 2 and two such buffers alive, the third is refused; a limit of 0
            // refuses them all.
            if (HardwareAlive(with3d) >= (with3d ? F().voices3d : F().voices2d))
                return DSERR_GENERIC;
        }
        FakeDsBuffer* b = NewBuffer(desc->flags, desc->bufferBytes, desc->format);
        b->algorithm = desc->algorithm3d;
        *out = b;
        return DS_OK;
    }
    DsResult DuplicateSoundBuffer(DsBuffer* source, DsBuffer** out) override {
        Record("DuplicateSoundBuffer");
        *out = nullptr;
        const DsResult result = Result("DuplicateSoundBuffer");
        if (DsFailed(result))
            return result;
        auto* src = static_cast<FakeDsBuffer*>(source);
        // The duplicate gets no bytes of its own; GetCaps and Lock go through sharedWith to the
        // source's data. It inherits the flags, so a hardware duplicate counts in HardwareAlive,
        // though no limit is checked here.
        FakeDsBuffer* b = NewBuffer(src->flags, 0, &src->format);
        b->sharedWith = src;
        *out = b;
        return DS_OK;
    }
    DsResult GetSpeakerConfig(u32* config) override {
        Record("GetSpeakerConfig");
        *config = F().speakerConfig;
        return DS_OK;
    }
    DsResult SetSpeakerConfig(u32 config) override {
        Record("SetSpeakerConfig %u", config);
        // Kept apart from speakerConfig, so GetSpeakerConfig goes on returning the scripted value.
        F().setSpeakerConfig = config;
        return DS_OK;
    }
    DsResult SetCooperativeLevel(void* window, u32 level) override {
        Record("SetCooperativeLevel %u", level);
        // Only the priority level can be refused, and a refusal leaves the stored window and level
        // unchanged.
        if (level == DSSCL_PRIORITY && DsFailed(F().priorityResult))
            return F().priorityResult;
        F().window = window;
        F().cooperativeLevel = level;
        return DS_OK;
    }
};

FakeDsDevice s_device;
// An opaque token: it is compared and passed around, never used as a DsModule.
DsModule* const MODULE = reinterpret_cast<DsModule*>(&s_device);

}  // namespace

FakeDirectSound& FakeDsGet() {
    static FakeDirectSound s_fake;
    return s_fake;
}

void FakeDsReset() {
    // Frees every buffer, so pointers from before the reset are dead. The listener lives outside
    // the shared state, hence its separate reset.
    F() = {};
    s_listener.refs = 0;
}

void FakeDsSupportEax(i32 level) {
    // The levels add up: 3 adds the sets of 2 and of 3, four entries in all, and anything below 2
    // adds none. Entries are appended, so a second call repeats them.
    auto add = [](const DsGuid& set, u32 id) {
        F().support.push_back({set, id, KSPROPERTY_SUPPORT_GET | KSPROPERTY_SUPPORT_SET});
    };
    if (level >= 2) {
        add(EAX20_LISTENER_PROPERTIES, EAX_PROPERTY_ALL);
        add(EAX20_BUFFER_PROPERTIES, EAX_PROPERTY_ALL);
    }
    if (level >= 3) {
        add(EAX30_LISTENER_PROPERTIES, EAX_PROPERTY_ALL);
        add(EAX30_BUFFER_PROPERTIES, EAX_PROPERTY_ALL);
    }
    if (level >= 4) {
        add(EAX40_CONTEXT, EAX_PROPERTY_ALL);
        for (const DsGuid& slot : EAX40_FX_SLOTS)
            add(slot, EAX_FX_SLOT_PROPERTY_ALL);
        add(EAX40_SOURCE, EAX_PROPERTY_ALL);
    }
    if (level >= 5) {
        add(EAX50_CONTEXT, EAX_PROPERTY_ALL);
        for (const DsGuid& slot : EAX50_FX_SLOTS)
            add(slot, EAX_FX_SLOT_PROPERTY_ALL);
        add(EAX50_SOURCE, EAX_PROPERTY_ALL);
    }
}

std::vector<std::string> FakeDsCalls(const std::string& prefix) {
    // Returns copies in call order. An empty prefix matches every call.
    std::vector<std::string> out;
    for (const auto& call : F().calls)
        if (call.compare(0, prefix.size(), prefix) == 0)
            out.push_back(call);
    return out;
}

FakeDsBuffer* FakeDsBufferOf(const void* handle) {
    // Compared as DsBuffer pointers, because another interface of the same buffer can have a
    // different address. Released buffers are found too.
    for (const auto& b : F().buffers)
        if (static_cast<const DsBuffer*>(b.get()) == handle)
            return b.get();
    return nullptr;
}

u32 FakeDsBuffer::AddRef() {
    ASSERT(refs > 0);
    return ++refs;
}

u32 FakeDsBuffer::Release() {
    ASSERT(refs > 0);
    // Reaching zero frees nothing; the asserts catch any use of the count after that.
    return --refs;
}

DsResult FakeDsBuffer::GetCaps(DsBufferCaps* caps) {
    caps->flags = flags;
    caps->bufferBytes = sharedWith ? (u32)sharedWith->data.size() : (u32)data.size();
    return DS_OK;
}

DsResult FakeDsBuffer::GetFormat(DsWaveFormat* out, u32 bytes, u32* written) {
    ASSERT(bytes >= DS_WAVE_FORMAT_BYTES);
    *out = format;
    if (written)
        *written = DS_WAVE_FORMAT_BYTES;
    return DS_OK;
}

DsResult FakeDsBuffer::GetCurrentPosition(u32* play, u32* write) {
    *play = playCursor;
    // Both cursors report the same position, and they are filled in even when the scripted result
    // is a failure.
    if (write)
        *write = playCursor;
    return Result("GetCurrentPosition");
}

DsResult FakeDsBuffer::GetStatus(u32* status) {
    *status = playing ? u32(DSBSTATUS_PLAYING) : 0u;
    return Result("GetStatus");
}

DsResult FakeDsBuffer::Lock(u32 offset, u32 bytes, void** part1, u32* bytes1, void** part2, u32* bytes2, u32) {
    Record("Lock %u %u", offset, bytes);
    // Counts down lost buffers ahead of everything else, for primary buffers too: set to 1, the
    // next lock fails and the one after it runs normally.
    if (F().lostLocks) {
        --F().lostLocks;
        return DSERR_BUFFERLOST;
    }
    const DsResult result = primary ? DsResult(DS_OK) : Result("Lock");
    if (DsFailed(result))
        return result;
    std::vector<u8>& bytesOf = sharedWith ? sharedWith->data : data;
    const u32 size = (u32)bytesOf.size();
    // An offset equal to the size is refused. A primary buffer has no data, so its locks end here.
    if (offset >= size || bytes > size)
        return DSERR_GENERIC;
    // A range past the end wraps to the start. With 100 bytes, a lock of 50 at 80 gives 20 in the
    // first part and 30 in the second, which begins at byte 0.
    const u32 first = std::min(bytes, size - offset);
    *part1 = bytesOf.data() + offset;
    *bytes1 = first;
    if (part2)
        *part2 = first < bytes ? bytesOf.data() : nullptr;
    if (bytes2)
        *bytes2 = bytes - first;
    return DS_OK;
}

DsResult FakeDsBuffer::Unlock(void*, u32 bytes1, void*, u32 bytes2) {
    // Nothing to copy back: Lock handed out pointers straight into the data.
    Record("Unlock %u %u", bytes1, bytes2);
    return Result("Unlock");
}

DsResult FakeDsBuffer::Play(u32, u32, u32 playFlagsIn) {
    Record("Play %u", playFlagsIn);
    const DsResult result = primary ? DsResult(DS_OK) : Result("Play");
    // A failed Play leaves playing and playFlags as they were.
    if (DsFailed(result))
        return result;
    playFlags = playFlagsIn;
    playing = true;
    return DS_OK;
}

DsResult FakeDsBuffer::Restore() {
    Record("Restore");
    return DS_OK;
}

DsResult FakeDsBuffer::SetFormat(const DsWaveFormat* in) {
    format = *in;
    Record("SetFormat %u %u %u", in->channels, in->samplesPerSec, in->bitsPerSample);
    return DS_OK;
}

DsResult FakeDsBuffer::SetVolume(i32 value) {
    volume = value;
    Record("SetVolume %d", value);
    return DS_OK;
}

DsResult FakeDsBuffer::SetPan(i32 value) {
    pan = value;
    Record("SetPan %d", value);
    return DS_OK;
}

DsResult FakeDsBuffer::SetFrequency(u32 hertz) {
    frequency = hertz;
    Record("SetFrequency %u", hertz);
    return DS_OK;
}

DsResult FakeDsBuffer::QueryBuffer8(DsBuffer** out) {
    const DsResult result = primary ? DsResult(DS_OK) : Result("QueryBuffer8");
    *out = DsFailed(result) ? nullptr : this;
    // The same object serves as the newer interface, so success costs one more reference on this
    // buffer.
    if (*out)
        AddRef();
    return result;
}

DsResult FakeDsBuffer::Query3dBuffer(Ds3dBuffer** out) {
    *out = (flags & DSBCAPS_CTRL3D) && !primary ? this : nullptr;
    // Only secondary buffers made with 3D control offer this interface.
    if (!*out)
        return DSERR_NOINTERFACE;
    AddRef();
    return DS_OK;
}

DsResult FakeDsBuffer::QueryListener(Ds3dListener** out) {
    *out = primary && (flags & DSBCAPS_CTRL3D) && F().hasListener ? &s_listener : nullptr;
    if (!*out)
        return DSERR_NOINTERFACE;
    // The reference goes to the shared listener, not to this buffer. Getting here takes a primary
    // buffer with 3D control and a test that allows the listener.
    s_listener.AddRef();
    return DS_OK;
}

DsResult FakeDsBuffer::QueryPropertySet(DsPropertySet** out) {
    *out = !primary && (flags & DSBCAPS_LOCHARDWARE) && F().hardwarePropertySets ? this : nullptr;
    // Offered only by secondary hardware buffers, and only when the test turns it on.
    if (!*out)
        return DSERR_NOINTERFACE;
    AddRef();
    return DS_OK;
}

DsResult FakeDsBuffer::SetMinDistance(float distance, u32 apply) {
    minDistance = distance;
    Record("SetMinDistance %g %u", distance, apply);
    return DS_OK;
}

DsResult FakeDsBuffer::SetMaxDistance(float distance, u32 apply) {
    maxDistance = distance;
    Record("SetMaxDistance %g %u", distance, apply);
    return DS_OK;
}

DsResult FakeDsBuffer::SetPosition(float x, float y, float z, u32 apply) {
    position[0] = x, position[1] = y, position[2] = z;
    Record("SetPosition %g %g %g %u", x, y, z, apply);
    return DS_OK;
}

DsResult FakeDsBuffer::QuerySupport(const DsGuid& set, u32 id, u32* support) {
    *support = 0;
    // Set and id must both match exactly, and the first match wins. Without one, support stays
    // zero and the call fails.
    for (const FakeDsSupport& s : F().support)
        if (s.set == set && s.id == id) {
            *support = s.bits;
            return DS_OK;
        }
    return DSERR_GENERIC;
}

DsResult FakeDsBuffer::Set(const DsGuid& set, u32 id, void*, u32, void* in, u32 bytes) {
    Record("PropertySet.Set %u %u", id, bytes);
    const DsResult result = Result("Set");
    if (DsFailed(result))
        return result;
    const u8* p = static_cast<const u8*>(in);
    // The bytes are copied, as the caller's memory may not last. A Set that was made to fail shows
    // in the call list but not here.
    F().propertySets.push_back({set, id, std::vector<u8>(p, p + bytes)});
    return DS_OK;
}

DsModule* DsLoad() {
    Record("DsLoad");
    // A refused load also clears loaded, so DsCreate8 and DsUnload would then assert.
    F().loaded = F().loads;
    return F().loads ? MODULE : nullptr;
}

void DsUnload(DsModule* module) {
    ASSERT(module == MODULE && F().loaded);
    Record("DsUnload");
    F().loaded = false;
}

DsResult DsCreate8(DsModule* module, const DsGuid* device, DsDirectSound8** out) {
    ASSERT(module == MODULE && F().loaded);
    Record("DsCreate8 %s", device ? "device" : "default");
    *out = nullptr;
    if (DsFailed(F().createResult))
        return F().createResult;
    // The same static device is handed out each time, with its count starting at 1 for the
    // caller's reference.
    F().deviceRefs = 1;
    *out = &s_device;
    return DS_OK;
}

bool DsHasEnumerate(DsModule* module) {
    ASSERT(module == MODULE);
    return F().hasEnumerate;
}

DsResult DsEnumerate(DsModule* module, bool (*proc)(const DsDeviceEntry& entry, void* arg), void* arg) {
    ASSERT(module == MODULE && F().hasEnumerate);
    Record("DsEnumerate");
    // The callback ends the walk by returning false, which still counts as success.
    for (const DsDeviceEntry& entry : F().devices)
        if (!proc(entry, arg))
            break;
    return DS_OK;
}

bool DsGetDeviceId(DsModule* module, const DsGuid& in, DsGuid* out) {
    ASSERT(module == MODULE);
    // Only the default playback id can be resolved; for others the output is left untouched.
    if (!(in == DSDEVID_DEFAULT_PLAYBACK))
        return false;
    *out = F().defaultDevice;
    return true;
}

bool DsGetDriverVersion(const char* moduleName, DsDriverVersion* out) {
    // A module without an entry returns false and leaves the output alone. The query is not
    // recorded.
    const auto it = F().driverVersions.find(moduleName);
    if (it == F().driverVersions.end())
        return false;
    *out = it->second;
    return true;
}
