// The OpenAL device's sounds: static buffers, sources and how they play.
#include <cmath>
#include <new>
#include <numbers>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "OpenALCall.h"
#include "OpenALDev.h"

namespace {


// The OpenAL format of a PCM description, or 0 (logged) when it has none.
ALenum FormatOf(const SndFormat& format) {
    // A return of 0 can stand for failure because every real OpenAL format value is nonzero;
    // CreateSound tests for it before it allocates anything, so a refused format leaves nothing to
    // undo.
    if (format.channels != 1 && format.channels != 2) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__,
                         "COpenALDevice::CreateSound() failed (unsupported channel count %d)", (int)format.channels);
        return 0;
    }
    if (format.bitsPerSample != 8 && format.bitsPerSample != 16) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "COpenALDevice::CreateSound() failed (unsupported bitrate %d)",
                         (int)format.bitsPerSample);
        return 0;
    }
    if (format.channels == 1)
        return format.bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    return format.bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

}  // namespace

// Checks a whole group before its caller sets any of it, so one bad value skips the group and the
// source keeps its earlier settings. The isfinite test is needed because NaN compares false with
// min and would pass the range test alone. A min of -INFINITY leaves finiteness as the sole
// condition, as for pan and position.
bool OpenALValuesOk(const char* what, const float* values, u32 count, float min) {
    for (u32 i = 0; i < count; ++i) {
        if (!std::isfinite(values[i]) || values[i] < min) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "COpenALDevice: %s value out of range, ignored", what);
            return false;
        }
    }
    return true;
}

// The handle is the object's own address, cast here and back in HandleOf without any lookup, so it
// is good only until the Release that drops the last reference.
COpenALSource* OpenALSourceOf(SndDeviceSound* sound) {
    ASSERT(sound);
    return reinterpret_cast<COpenALSource*>(sound);
}

static SndDeviceSound* HandleOf(COpenALSource* source) {
    return reinterpret_cast<SndDeviceSound*>(source);
}

// Sources are scarce, so one is made when a sound is first played, written to or adjusted, not
// when it is created. It then stays with the sound until DestroySource. On failure m_alSource
// keeps OPENAL_INVALID_NAME, so the next call tries again. The function takes no lock itself:
// callers hold m_lock.
bool COpenALDevice::GetSource(COpenALSource* source) {
    if (source->m_alSource != OPENAL_INVALID_NAME)
        return true;
    ALuint name = 0;
    alGenSources(1, &name);
    const ALenum result = alGetError();
    if (result != AL_NO_ERROR) {
        // The library's source limit is reachable by playing many sounds.
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "COpenALDevice::CSource::Duplicate() alGenSources failed %#x",
                         (unsigned)result);
        return false;
    }
    source->m_alSource = name;
    // A static sound gets its one buffer attached here, once. A stream's source starts with an
    // empty queue, which Unlock fills.
    if (source->m_bufferType == BUFFER_TYPE_STATIC) {
        alSourcei(name, AL_BUFFER, (ALint)source->m_staticBuffer->m_buffer);
        OPENAL_CHECK();
    }
    if (m_efx)
        AttachSend(name);
    return true;
}

void COpenALDevice::AddRef(SndDeviceSound* sound) {
    ++OpenALSourceOf(sound)->m_refCount;
}

// Non-null data makes a static sound, copied into an OpenAL buffer; null data makes a stream with
// an empty ring of the given size. Either way the handle starts with one reference and no OpenAL
// source, and each failure path frees what was made so far and returns null without touching
// m_soundCount.
SndDeviceSound* COpenALDevice::CreateSound(u32, const SndFormat& format, u32 bytes, const void* data) {
    OpenALGuard guard(m_lock);
    const ALenum alFormat = FormatOf(format);
    if (!alFormat)
        return nullptr;
    // Bytes of one sample across all channels: 16-bit stereo gives 2 * 16 / 8 = 4.
    const u32 frameBytes = format.channels * format.bitsPerSample / 8;
    auto* source = new COpenALSource;
    if (data) {
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        // Read directly instead of through OPENAL_CHECK, since failure here is an expected outcome
        // that is reported to the caller. Reading also clears the error, so it can't be blamed on
        // a later call.
        ALenum result = alGetError();
        if (result != AL_NO_ERROR) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "COpenALDevice::CreateSound() failed %#x", (unsigned)result);
            delete source;
            return nullptr;
        }
        // Sizes and rates come from sound files: the library refuses a size
        // that is not whole frames and a rate of 0; larger than its range
        // they do not reach it.
        if (bytes > 0x7fffffff || format.samplesPerSec > 0x7fffffff) {
            // ALsizei is a signed 32-bit type, so 0x80000000 would turn negative in the cast.
            // Setting the error by hand sends this case through the same cleanup as a refusal by
            // the library.
            result = AL_INVALID_VALUE;
        } else {
            alBufferData(buffer, alFormat, data, (ALsizei)bytes, (ALsizei)format.samplesPerSec);
            result = alGetError();
        }
        if (result != AL_NO_ERROR) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "COpenALDevice::CreateSound() alBufferData failed %#x",
                             (unsigned)result);
            alDeleteBuffers(1, &buffer);
            // Drops any error the delete left behind, so that the next OPENAL_CHECK sees only
            // errors of its own call.
            alGetError();
            delete source;
            return nullptr;
        }
        // The buffer has its own count, apart from the sound's: this first reference is the new
        // source's, and DuplicateSound adds one for each copy.
        source->m_staticBuffer = new COpenALStaticBuffer(buffer);
        source->m_staticBuffer->m_refCount = 1;
    } else {
        // A ring of whole frames, so that every part written is whole frames too.
        const bool valid = bytes && bytes % frameBytes == 0 && format.samplesPerSec &&
                           format.samplesPerSec <= 0x7fffffff && bytes <= 0x7fffffff;
        // An invalid description and a failed allocation both end as a null ring and share one
        // failure path. With 4-byte frames, a ring of 4098 bytes is refused because 2 bytes are
        // left over.
        u8* ring = valid ? new (std::nothrow) u8[bytes] : nullptr;
        if (!ring) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__,
                             "COpenALDevice::CreateSound() failed (stream of %u bytes at %u Hz)", bytes,
                             format.samplesPerSec);
            delete source;
            return nullptr;
        }
        auto* stream = new COpenALStreamBuffer;
        stream->m_source = source;
        stream->m_bufferSize = bytes;
        stream->m_format = alFormat;
        stream->m_frequency = format.samplesPerSec;
        stream->m_frameBytes = frameBytes;
        stream->m_buffer = ring;
        source->m_bufferType = BUFFER_TYPE_STREAMING;
        source->m_stream = stream;
    }
    source->m_refCount = 1;
    ++m_soundCount;
    return HandleOf(source);
}

// The copy shares the sample data but has its own reference count and gets its own source later,
// so both can play at once. Volume, pitch and position are not carried over. Streams are excluded
// because ring, lock and play position belong to a single source.
SndDeviceSound* COpenALDevice::DuplicateSound(SndDeviceSound* sound) {
    OpenALGuard guard(m_lock);
    COpenALSource* original = OpenALSourceOf(sound);
    ASSERTMSG(original->m_bufferType == BUFFER_TYPE_STATIC, "m_bufferType == BUFFER_TYPE_STATIC");
    auto* source = new COpenALSource;
    source->m_staticBuffer = original->m_staticBuffer;
    ++source->m_staticBuffer->m_refCount;
    source->m_refCount = 1;
    ++m_soundCount;
    return HandleOf(source);
}

void COpenALDevice::Release(SndDeviceSound* sound) {
    OpenALGuard guard(m_lock);
    COpenALSource* source = OpenALSourceOf(sound);
    const u32 prevCount = source->m_refCount;
    ASSERT(prevCount);
    // m_soundCount counts sounds, not references, so it drops only with the last one, matching the
    // single increment in CreateSound or DuplicateSound.
    if (prevCount == 1)
        --m_soundCount;
    if (--source->m_refCount == 0)
        DestroySource(source);
}

// The OpenAL source must go first: the library refuses to delete a buffer still attached to a
// source, and a stream's pooled buffers can be refilled only once they have left the queue.
void COpenALDevice::DestroySource(COpenALSource* source) {
    if (source->m_alSource != OPENAL_INVALID_NAME) {
        alDeleteSources(1, &source->m_alSource);
        OPENAL_CHECK();
    }
    if (source->m_bufferType == BUFFER_TYPE_STATIC) {
        COpenALStaticBuffer* buffer = source->m_staticBuffer;
        if (--buffer->m_refCount == 0) {
            alDeleteBuffers(1, &buffer->m_buffer);
            OPENAL_CHECK();
            delete buffer;
        }
    } else {
        COpenALStreamBuffer* stream = source->m_stream;
        // The records and their OpenAL buffers stay in the pool; clearing the owner makes them
        // free for the next Unlock of any stream. It must happen before the stream is deleted, or
        // they would point at freed memory.
        for (COpenALQueuedBuffer* record : m_queuedBuffers) {
            if (record->m_owner == stream) {
                record->m_owner = nullptr;
                record->m_bytes = 0;
            }
        }
        delete[] stream->m_buffer;
        delete stream;
    }
    delete source;
}

bool COpenALDevice::GetPlayPosition(SndDeviceSound* sound, u32* position) {
    OpenALGuard guard(m_lock);
    COpenALSource* source = OpenALSourceOf(sound);
    *position = 0;
    // A sound that never got a source has not started, so position 0 is a valid answer and not a
    // failure.
    if (source->m_alSource == OPENAL_INVALID_NAME)
        return true;
    ALint offset = 0;
    alGetSourcei(source->m_alSource, AL_BYTE_OFFSET, &offset);
    OPENAL_CHECK();
    if (source->m_bufferType == BUFFER_TYPE_STREAMING) {
        // For a stream the library's offset counts from the oldest buffer still queued, so the
        // bytes already unqueued are added, and the modulo maps the total back into the ring. With
        // a ring of 8000, 10000 bytes played and an offset of 500, the position is 10500 % 8000 =
        // 2500.
        const COpenALStreamBuffer* stream = source->m_stream;
        *position = (u32)((stream->m_bytesPlayed + (u64)offset) % stream->m_bufferSize);
    } else {
        *position = (u32)offset;
    }
    return true;
}

bool COpenALDevice::IsPlaying(SndDeviceSound* sound) {
    OpenALGuard guard(m_lock);
    COpenALSource* source = OpenALSourceOf(sound);
    if (source->m_alSource == OPENAL_INVALID_NAME)
        return false;
    ALint state = 0;
    alGetSourcei(source->m_alSource, AL_SOURCE_STATE, &state);
    OPENAL_CHECK();
    ASSERT(alGetError() == AL_NO_ERROR);
    // Paused, stopped and never started all read as false, and so does a stream whose queue ran
    // dry, since the library then stops the source.
    return state == AL_PLAYING;
}

void COpenALDevice::Play(const SndPlayInfo& info, const SndFormat&, SndDeviceSound* sound) {
    OpenALGuard guard(m_lock);
    COpenALSource* source = OpenALSourceOf(sound);
    // Made first because the settings below write to this name directly; without a source nothing
    // is played. SetVolume, SetPan and SetPosition lock again, which the recursive mutex allows.
    if (!GetSource(source))
        return;
    const ALuint name = source->m_alSource;
    SetVolume(sound, info.finalVolume);
    if (info.flags & SND_FLAG_PAN)
        SetPan(sound, info.pan);
    if ((info.flags & SND_FLAG_PITCH) && OpenALValuesOk("pitch", &info.pitch, 1, 0)) {
        alSourcef(name, AL_PITCH, info.pitch);
        OPENAL_CHECK();
    }
    if (info.flags & SND_FLAG_3D) {
        const float base = (info.flags & SND_FLAG_MIN_DISTANCE) ? info.distance : m_defaultDistance;
        // With the default settings a base of 600 gives a reference distance of 600 * 0.15 = 90
        // and a maximum of 600 * 15 = 9000.
        const float distances[3] = {base * m_minDistanceFactor, base * m_maxDistanceFactor, m_rolloff};
        if (OpenALValuesOk("distance", distances, 3, 0)) {
            alSourcef(name, AL_REFERENCE_DISTANCE, distances[0]);
            alSourcef(name, AL_MAX_DISTANCE, distances[1]);
            alSourcef(name, AL_ROLLOFF_FACTOR, distances[2]);
            OPENAL_CHECK();
        }
        SetPosition(sound, info.position);
    } else {
        // The position now counts from the listener, so the point SetPan chose stays put as the
        // listener moves.
        alSourcei(name, AL_SOURCE_RELATIVE, AL_TRUE);
        OPENAL_CHECK();
    }
    // A looping source never reports its buffers as processed, so Unlock could not take any back
    // from a looping stream.
    const bool loop = (info.flags & (SND_FLAG_LOOPING | SND_FLAG_LOOP_TIMED)) && !(info.flags & SND_FLAG_STREAMING);
    alSourcei(name, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    OPENAL_CHECK();
    alSourcePlay(name);
    OPENAL_CHECK();
}

void COpenALDevice::SetFrequency(SndDeviceSound* sound, u32 samplesPerSec) {
    OpenALGuard guard(m_lock);
    COpenALSource* source = OpenALSourceOf(sound);
    ALint base = 0;
    if (source->m_bufferType == BUFFER_TYPE_STATIC) {
        alGetBufferi(source->m_staticBuffer->m_buffer, AL_FREQUENCY, &base);
        OPENAL_CHECK();
    } else {
        base = (ALint)source->m_stream->m_frequency;
    }
    if (!GetSource(source))
        return;
    // Pitch is a ratio to the rate of the data: 22050 on a 44100 Hz sound gives 0.5, half speed
    // and an octave lower. It replaces any pitch that Play set.
    alSourcef(source->m_alSource, AL_PITCH, (float)samplesPerSec / (float)base);
    OPENAL_CHECK();
}

void COpenALDevice::SetPan(SndDeviceSound* sound, float pan) {
    OpenALGuard guard(m_lock);
    if (!OpenALValuesOk("pan", &pan, 1, -INFINITY))
        return;
    const float pi = std::numbers::pi_v<float>;
    // Maps pan -1..1 to an angle of -30 to 30 degrees, placed on a unit circle so the distance
    // stays 1: pan 0 gives (0, 0, 1), pan 1 gives about (0.5, 0, 0.87).
    const float theta = ((pan * 0.5f) + 0.5f) * pi / 3.0f - pi / 6.0f;
    const float x = std::sin(theta);
    const float z = MathFastSqrt(1.0f - x * x);
    COpenALSource* source = OpenALSourceOf(sound);
    if (!GetSource(source))
        return;
    alSource3f(source->m_alSource, AL_POSITION, x, 0, z);
    OPENAL_CHECK();
}

void COpenALDevice::SetPosition(SndDeviceSound* sound, const Vec3& position) {
    OpenALGuard guard(m_lock);
    const float at[3] = {position.x, position.y, position.z};
    COpenALSource* source = OpenALSourceOf(sound);
    if (!OpenALValuesOk("position", at, 3, -INFINITY) || !GetSource(source))
        return;
    alSource3f(source->m_alSource, AL_POSITION, at[0], at[1], at[2]);
    OPENAL_CHECK();
}

void COpenALDevice::SetVolume(SndDeviceSound* sound, i32 millibels) {
    OpenALGuard guard(m_lock);
    COpenALSource* source = OpenALSourceOf(sound);
    const float gain = SndMbToLinear(millibels);
    // The gain is checked before GetSource, so a refused value does not use up a source.
    if (!OpenALValuesOk("volume", &gain, 1, 0) || !GetSource(source))
        return;
    alSourcef(source->m_alSource, AL_GAIN, gain);
    OPENAL_CHECK();
}
