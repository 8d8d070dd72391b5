// The OpenAL device's streams: a ring in memory whose written parts are
// queued on the source as buffers from a pool shared by all streams.
#include "Base/Os/OsErr.h"
#include "OpenALCall.h"
#include "OpenALDev.h"

namespace {


// Up to two parts of one write.
constexpr u32 MAX_PARTS = 2;

}  // namespace

// Hands out pointers straight into the ring, without copying and without looking at the play
// position. A region that runs past the end is split in two: with a ring of 8000, offset 6000 and
// 3000 bytes, part1 gets 2000 and part2 gets 1000 from the start of the ring.
bool COpenALDevice::Lock(SndDeviceSound* sound, u32 offset, u32 bytes, void** part1, u32* bytes1, void** part2,
                         u32* bytes2) {
    OpenALGuard guard(m_lock);
    COpenALSource* source = OpenALSourceOf(sound);
    ASSERTMSG(source->m_bufferType == BUFFER_TYPE_STREAMING, "m_bufferType == BUFFER_TYPE_STREAMING");
    COpenALStreamBuffer* stream = source->m_stream;
    const u32 size = bytes;
    const u32 position = offset;
    ASSERTMSG(!stream->m_lock, "!m_lock");
    ASSERTMSG(size <= stream->m_bufferSize, "size <= m_bufferSize");
    ASSERTMSG(position < stream->m_bufferSize, "position < m_bufferSize");
    // Serves both as the flag that a lock is open and as the address Unlock expects back in part1.
    stream->m_lock = stream->m_buffer + position;
    *part1 = stream->m_lock;
    const u32 rest = stream->m_bufferSize - position;
    if (rest < size) {
        *bytes1 = rest;
        if (part2)
            *part2 = stream->m_buffer;
        if (bytes2)
            *bytes2 = size - rest;
    } else {
        *bytes1 = size;
        if (part2)
            *part2 = nullptr;
        if (bytes2)
            *bytes2 = 0;
    }
    return true;
}

// Queues the written bytes, then takes back the buffers the source has finished. Reclaiming
// happens nowhere else, so the pool and m_bytesPlayed advance only as a stream is written.
void COpenALDevice::Unlock(SndDeviceSound* sound, void* part1, u32 bytes1, void* part2, u32 bytes2, u32 written) {
    OpenALGuard guard(m_lock);
    COpenALSource* source = OpenALSourceOf(sound);
    ASSERTMSG(source->m_bufferType == BUFFER_TYPE_STREAMING, "m_bufferType == BUFFER_TYPE_STREAMING");
    COpenALStreamBuffer* stream = source->m_stream;
    const u8* dest1 = (const u8*)part1;
    const u8* dest2 = (const u8*)part2;
    const u32 size1 = bytes1, size2 = bytes2, bytesWritten = written;
    ASSERTMSG(stream->m_lock, "m_lock");
    ASSERTMSG(dest1 == stream->m_lock, "dest1 == m_lock");
    ASSERTMSG(!dest2 || dest2 == stream->m_buffer, "!dest2 || dest2 == m_buffer");
    const u32 offset = (u32)(dest1 - stream->m_buffer);
    ASSERTMSG(offset + size1 <= stream->m_bufferSize, "offset + size1 <= m_bufferSize");
    ASSERTMSG(size2 <= stream->m_bufferSize, "size2 <= m_bufferSize");
    ASSERT(bytesWritten <= size1 + size2);
    // Cleared before the early return, so that a write of 0 bytes still ends the lock.
    stream->m_lock = nullptr;
    if (!bytesWritten)
        return;

    // Free pool records first, in the order they were made; new ones after.
    const u32 count = bytesWritten > size1 ? 2 : 1;
    COpenALQueuedBuffer* buffers[MAX_PARTS] = {};
    u32 taken = 0;
    for (COpenALQueuedBuffer* record : m_queuedBuffers) {
        if (taken == count)
            break;
        if (!record->m_owner) {
            record->m_owner = stream;
            buffers[taken++] = record;
        }
    }
    // The pool grows only when too few records are free. Each new one goes into both the vector,
    // which is searched for free records, and the map, which finds a record by its OpenAL name.
    for (; taken < count; ++taken) {
        auto* record = new COpenALQueuedBuffer;
        alGenBuffers(1, &record->m_buffer);
        OPENAL_CHECK();
        record->m_owner = stream;
        m_queuedBuffers.push_back(record);
        m_queuedByName[record->m_buffer] = record;
        buffers[taken] = record;
    }

    const u8* data[MAX_PARTS] = {dest1, dest2};
    // The written bytes fill part1 first: with size1 2000, size2 1000 and 2500 written, the sizes
    // are 2000 and 500.
    const u32 sizes[MAX_PARTS] = {std::min(size1, bytesWritten), bytesWritten > size1 ? bytesWritten - size1 : 0};
    ALuint names[MAX_PARTS] = {};
    for (u32 i = 0; i < count; ++i) {
        ASSERTMSG(buffers[i] && buffers[i]->m_buffer != AL_NONE && buffers[i]->m_owner == stream,
                  "buffers[i] && buffers[i]->m_buffer != AL_NONE && buffers[i]->m_owner == this");
        // The library copies the data, so the ring can be overwritten as soon as this returns.
        alBufferData(buffers[i]->m_buffer, stream->m_format, data[i], (ALsizei)sizes[i], (ALsizei)stream->m_frequency);
        OPENAL_CHECK();
        buffers[i]->m_bytes = sizes[i];
        names[i] = buffers[i]->m_buffer;
    }
    if (!GetSource(source))
        return;
    // The names go in ring order, so the part at the end of the ring plays before the one that
    // wrapped to its start.
    alSourceQueueBuffers(source->m_alSource, (ALsizei)count, names);
    OPENAL_CHECK();

    ALint processedCount = 0;
    alGetSourcei(source->m_alSource, AL_BUFFERS_PROCESSED, &processedCount);
    OPENAL_CHECK();
    while (processedCount > 0) {
        ALuint processed[16];
        // Works in batches that fit the array: 20 finished buffers go as 16 and then 4.
        const ALsizei n = std::min<ALint>(processedCount, 16);
        alSourceUnqueueBuffers(source->m_alSource, n, processed);
        OPENAL_CHECK();
        for (ALsizei i = 0; i < n; ++i) {
            ALint bytes = 0;
            alGetBufferi(processed[i], AL_SIZE, &bytes);
            OPENAL_CHECK();
            // Unqueueing makes the library's offset restart from the next buffer, so the removed
            // bytes are added here to keep GetPlayPosition from jumping back.
            stream->m_bytesPlayed += (u32)bytes;
            auto found = m_queuedByName.find(processed[i]);
            COpenALQueuedBuffer* buffer = found == m_queuedByName.end() ? nullptr : found->second;
            ASSERTMSG(buffer && buffer->m_buffer == processed[i] && buffer->m_owner == stream,
                      "buffer && buffer->m_buffer == processed[i] && buffer->m_owner == this");
            // From here any stream may take the record.
            buffer->m_owner = nullptr;
            buffer->m_bytes = 0;
        }
        processedCount -= n;
    }
}
