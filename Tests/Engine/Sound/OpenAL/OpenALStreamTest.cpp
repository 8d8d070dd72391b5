// Streams: the ring's Lock and Unlock, the queue of pooled buffers, the play
// position modulo the ring, and gap-free output across the ring's wrap.
#include "OpenALTestUtil.h"

#include <cstring>
#include <thread>

namespace {

// Drives streaming sounds on the loopback device and checks the ring, the buffer queue and the
// rendered mix together. Write locks a region at m_cursor, fills it with the next stretch of one
// sine and unlocks it, which queues AL buffers on the stream's source; Render then consumes them.
// Because the sine's phase follows m_written, a lost, repeated or misplaced part shows up as a
// break in the mix. m_cursor and m_written describe one stream at a time, so a test that moves on
// to another stream must reset both.
class OpenALStreamTest : public OpenALLoopTest {
protected:
    // Writes bytes of the continuous sine into the ring at the stream's write
    // cursor, as the decode thread does.
    void Write(SndDeviceSound* stream, u32 ring, u32 bytes) {
        void *part1 = nullptr, *part2 = nullptr;
        u32 size1 = 0, size2 = 0;
        // A failed ASSERT here leaves only Write, not the test that called it.
        ASSERT_TRUE(m_dev->Lock(stream, m_cursor, bytes, &part1, &size1, &part2, &size2));
        // Byte counts are halved to get frames, as the PCM is 16-bit mono. Skipping the frames
        // already written keeps the phase continuous from one write to the next.
        const std::vector<i16> pcm = OaSine(440, bytes / 2, 1, 0.5, OA_RATE, m_written / 2);
        std::memcpy(part1, pcm.data(), size1);
        if (size2)
            std::memcpy(part2, (const u8*)pcm.data() + size1, size2);
        m_dev->Unlock(stream, part1, size1, part2, size2, bytes);
        m_cursor = (m_cursor + bytes) % ring;
        m_written += bytes;
    }
    // AL counts played buffers as queued until they are unqueued, so this can exceed what is left
    // to play.
    static ALint Queued(SndDeviceSound* stream) {
        ALint queued = 0;
        alGetSourcei(AlSource(stream), AL_BUFFERS_QUEUED, &queued);
        return queued;
    }
    // A record without an owner is free for any stream to take.
    u32 FreeRecords() const {
        u32 free = 0;
        for (const COpenALQueuedBuffer* record : m_dev->m_queuedBuffers)
            free += !record->m_owner;
        return free;
    }

    u32 m_cursor = 0;
    // Total bytes, never reduced modulo the ring, unlike m_cursor.
    u64 m_written = 0;
};

TEST_F(OpenALStreamTest, LockSplitsARegionAtTheRingsEnd) {
    const u32 ring = 8000;
    SndDeviceSound* stream = MakeStream(ring);
    // In the third case 6000 + 3000 passes the end by 1000, giving parts of 2000 and 1000 bytes.
    // The last locks a whole ring from 2 bytes before the end, so its parts are 2 and 7998.
    const struct {
        u32 offset, bytes;
        u32 size1, size2;
    } cases[] = {{0, 8000, 8000, 0}, {6000, 2000, 2000, 0}, {6000, 3000, 2000, 1000}, {7998, 8000, 2, 7998}};
    u8* start = OpenALSourceOf(stream)->m_stream->m_buffer;
    for (const auto& c : cases) {
        // The second part starts with junk values, so the checks fail unless Lock overwrites them
        // when the region fits in one part.
        void *part1 = nullptr, *part2 = (void*)1;
        u32 size1 = 0, size2 = 99;
        EXPECT_TRUE(m_dev->Lock(stream, c.offset, c.bytes, &part1, &size1, &part2, &size2));
        EXPECT_EQ(part1, start + c.offset);
        EXPECT_EQ(size1, c.size1);
        EXPECT_EQ(part2, c.size2 ? start : nullptr);
        EXPECT_EQ(size2, c.size2);
        // Writing 0 bytes gives up the lock without queueing, which lets the next case lock the
        // same stream.
        m_dev->Unlock(stream, part1, size1, part2, size2, 0);
    }
    // Without outputs for the second part, a region that fits needs none.
    void* part1 = nullptr;
    u32 size1 = 0;
    EXPECT_TRUE(m_dev->Lock(stream, 100, 200, &part1, &size1, nullptr, nullptr));
    EXPECT_EQ(size1, 200u);
    m_dev->Unlock(stream, part1, size1, nullptr, 0, 0);
}

TEST_F(OpenALStreamTest, AWriteQueuesOneBufferPerPartWritten) {
    const u32 ring = 8000;
    const struct {
        u32 offset, bytes, written;
        ALint queued;
    } cases[] = {
        {0, 4000, 4000, 1},     // one part
        {6000, 4000, 4000, 2},  // wraps: two buffers
        {6000, 4000, 2000, 1},  // only the first part written
        {6000, 4000, 0, 0},     // nothing: only the lock is cleared
    };
    for (const auto& c : cases) {
        // A new stream per case starts with no source and an empty queue.
        SndDeviceSound* stream = MakeStream(ring);
        void *part1 = nullptr, *part2 = nullptr;
        u32 size1 = 0, size2 = 0;
        ASSERT_TRUE(m_dev->Lock(stream, c.offset, c.bytes, &part1, &size1, &part2, &size2));
        // 4000 bytes at 6000 lock as 2000 + 2000, so a written count of 2000 covers just the first
        // part.
        m_dev->Unlock(stream, part1, size1, part2, size2, c.written);
        EXPECT_EQ(OpenALSourceOf(stream)->m_stream->m_lock, nullptr);
        if (c.queued) {
            EXPECT_EQ(Queued(stream), c.queued) << c.written;
        } else {
            // There is no source name yet, so Queued can't be asked here.
            EXPECT_EQ(AlSource(stream), OPENAL_INVALID_NAME) << "no source for an empty write";
        }
        // The lock can be taken again.
        ASSERT_TRUE(m_dev->Lock(stream, 0, 2, &part1, &size1, &part2, &size2));
        m_dev->Unlock(stream, part1, size1, part2, size2, 0);
        Drop(stream);
    }
}

TEST_F(OpenALStreamTest, StreamPlaysGapFreeAcrossTheRingsWrap) {
    // A ring of 0.25 s written 2,940 bytes at a time (not a divisor of the
    // ring, so that writes wrap), kept one write ahead of the play cursor.
    const u32 ring = 22050, chunk = 2940;
    SndDeviceSound* stream = MakeStream(ring);
    // Four writes put 11,760 bytes, or 5,880 frames, in the queue before playback starts.
    for (u32 i = 0; i < 4; ++i)
        Write(stream, ring, chunk);
    Play(stream, SND_FLAG_STREAMING);
    std::vector<float> left;
    u64 rendered = 0;
    bool wrapped = false;
    while (rendered < OA_RATE * 2) {
        // 735 frames are 1,470 bytes, half a chunk, so the position is also checked in the middle
        // of buffers.
        const std::vector<float> mix = Render(735);
        rendered += 735;
        const std::vector<float> channel = OaChannel(mix, 0);
        left.insert(left.end(), channel.begin(), channel.end());
        u32 position = 0;
        ASSERT_TRUE(m_dev->GetPlayPosition(stream, &position));
        // The play cursor is the bytes played, modulo the ring.
        EXPECT_EQ(position, (u32)((rendered * 2) % ring)) << rendered;
        // Tops up to at least two chunks, 5,880 bytes, past what has been rendered, so the queue
        // can't run dry during the next 735 frames.
        while (m_written < rendered * 2 + 2 * chunk) {
            const u32 before = m_cursor;
            const ALint queuedBefore = Queued(stream);
            // Read before the write, because Write unqueues the played buffers and the expected
            // count must subtract them.
            const ALint processed = [&] {
                ALint n = 0;
                alGetSourcei(AlSource(stream), AL_BUFFERS_PROCESSED, &n);
                return n;
            }();
            Write(stream, ring, chunk);
            if (m_cursor < before) {
                wrapped = true;
                // A cursor of 0 means the chunk ended exactly at the ring's end and was one part.
                // This happens at the 15th write: 15 * 2940 is 44,100, two full rings. The 8th
                // write instead splits into 1470 + 1470.
                if (m_cursor) {
                    EXPECT_EQ(Queued(stream), queuedBefore + 2 - processed) << "a wrapped write queues 2 buffers";
                }
            }
        }
        ASSERT_TRUE(m_dev->IsPlaying(stream)) << rendered;
    }
    EXPECT_TRUE(wrapped);
    EXPECT_LT(OaSineResidual(left, 440), 0.01);
    EXPECT_NEAR(OaPeak(left, 400, 480), 440, 2);
}

TEST_F(OpenALStreamTest, EndPlaybackPlaysWhatIsQueuedThenStops) {
    const u32 ring = 8820;
    SndDeviceSound* stream = MakeStream(ring);
    Write(stream, ring, 4410);
    Write(stream, ring, 4410);
    // The looping flag is set on purpose: the stream must still stop once its playback is ended.
    Play(stream, SND_FLAG_STREAMING | SND_FLAG_LOOPING);
    m_dev->EndPlayback(stream);
    // Two buffers of 2,205 frames: the second plays after the first.
    const std::vector<float> mix = Render(2205 + 1000);
    EXPECT_TRUE(m_dev->IsPlaying(stream));
    EXPECT_GT(OaRms(OaChannel(mix, 0, 2205)), 0.05);
    // 3,205 of the 4,410 queued frames are rendered, so 1,205 remain. The checks below expect
    // sound up to frame 1,100 and exact silence from 1,300, leaving a margin around the end.
    const std::vector<float> after = Render(2205);
    EXPECT_FALSE(m_dev->IsPlaying(stream));
    EXPECT_GT(OaRms(OaChannel(after, 0, 0, 1100)), 0.05);
    EXPECT_EQ(OaRms(OaChannel(after, 0, 1300)), 0);
}

TEST_F(OpenALStreamTest, PooledBuffersAreReclaimedAndReused) {
    const u32 ring = 8820;
    SndDeviceSound* first = MakeStream(ring);
    Write(first, ring, 4410);
    Write(first, ring, 4410);
    Play(first, SND_FLAG_STREAMING);
    EXPECT_EQ(m_dev->m_queuedBuffers.size(), 2u);
    EXPECT_EQ(FreeRecords(), 0u);
    Render(3000);  // past the first buffer's 2,205 frames
    // The next write unqueues the played buffer and frees its record.
    Write(first, ring, 4410);
    // The write found no free record and added a third; the played buffer's record was freed but
    // did not serve this same write.
    EXPECT_EQ(m_dev->m_queuedBuffers.size(), 3u);
    EXPECT_EQ(FreeRecords(), 1u);
    // Counts whole unqueued buffers: 2,205 frames of 2 bytes, although 3,000 frames were rendered.
    EXPECT_EQ(OpenALSourceOf(first)->m_stream->m_bytesPlayed, 4410u);
    Write(first, ring, 2000);
    EXPECT_EQ(m_dev->m_queuedBuffers.size(), 3u) << "the freed record was taken again";

    std::vector<u32> names;
    for (const COpenALQueuedBuffer* record : m_dev->m_queuedBuffers)
        names.push_back(record->m_buffer);
    Drop(first);
    EXPECT_EQ(FreeRecords(), 3u) << "the released stream's records are free";
    for (u32 name : names)
        EXPECT_TRUE(alIsBuffer(name)) << "pooled buffers outlive their stream";

    // A later stream takes the free records in order and makes no new buffer.
    m_cursor = 0;
    m_written = 0;
    SndDeviceSound* second = MakeStream(ring);
    Write(second, ring, 4410);
    Write(second, ring, 4410);
    // The two writes before it filled the ring and brought the cursor back to 0, so these 8,800
    // bytes fit in one part and take the third record.
    Write(second, ring, 8820 - 20);
    Play(second, SND_FLAG_STREAMING);
    EXPECT_EQ(m_dev->m_queuedBuffers.size(), 3u);
    EXPECT_EQ(FreeRecords(), 0u);
    const std::vector<float> mix = Render(4410);
    EXPECT_NEAR(OaPeak(OaChannel(mix, 0), 400, 480), 440, 2);
}

TEST_F(OpenALStreamTest, StereoStreamPositionCountsBothChannels) {
    const u32 ring = 4 * 4410;
    SndDeviceSound* stream = MakeStream(ring, 2);
    const std::vector<i16> pcm = OaSine(440, 4410, 2);
    void *part1 = nullptr, *part2 = nullptr;
    u32 size1 = 0, size2 = 0;
    ASSERT_TRUE(m_dev->Lock(stream, 0, 4 * 4410, &part1, &size1, &part2, &size2));
    std::memcpy(part1, pcm.data(), size1);
    m_dev->Unlock(stream, part1, size1, part2, size2, size1);
    Play(stream, SND_FLAG_STREAMING);
    Render(1000);
    u32 position = 0;
    EXPECT_TRUE(m_dev->GetPlayPosition(stream, &position));
    // 1,000 frames of two 16-bit channels are 4,000 bytes.
    EXPECT_EQ(position, 4000u);
}

TEST_F(OpenALStreamTest, StreamRingsOfBrokenSizesAreRefused) {
    SvcLogCapture log;
    // The sizes are an empty ring, 4,001 bytes that split a 2-byte frame, 4,002 that split a
    // 4-byte frame, and a rate of 0.
    const struct {
        u16 channels;
        u32 bytes, rate;
    } cases[] = {{1, 0, OA_RATE}, {1, 4001, OA_RATE}, {2, 4002, OA_RATE}, {1, 4000, 0}};
    for (const auto& c : cases) {
        // Flushed before each case, since the count at the end expects one error line from every
        // case.
        LogThrottleFlush();
        EXPECT_EQ(m_dev->CreateSound(SND_FLAG_STREAMING, OaFormat(c.channels, 16, c.rate), c.bytes, nullptr), nullptr)
            << c.bytes;
    }
    EXPECT_EQ(m_dev->GetSoundCount(), 0u);
    EXPECT_EQ(log.Count(u"COpenALDevice::CreateSound() failed (stream of", LOG_ERROR), 4u);
}

TEST_F(OpenALStreamTest, DecodeThreadCallsRunBesideTheGameThread) {
    // The decode thread feeds one stream while the game thread plays sounds,
    // feeds and drops other streams (sharing the pool) and renders.
    const u32 ring = 17640, chunk = 1764;
    SndDeviceSound* fed = MakeStream(ring);
    Play(fed, SND_FLAG_STREAMING);
    std::thread decode([&] {
        u32 cursor = 0;
        const std::vector<u8> pcm(chunk, 0);
        for (u32 i = 0; i < 20000; ++i) {
            void *part1 = nullptr, *part2 = nullptr;
            u32 size1 = 0, size2 = 0, position = 0;
            m_dev->Lock(fed, cursor, chunk, &part1, &size1, &part2, &size2);
            std::memcpy(part1, pcm.data(), size1);
            m_dev->Unlock(fed, part1, size1, part2, size2, size1);
            cursor = (cursor + size1) % ring;
            m_dev->GetPlayPosition(fed, &position);
            m_dev->SetVolume(fed, -(i32)(i % 100));
            m_dev->HasFailed();
        }
        m_dev->EndPlayback(fed);
    });
    const std::vector<i16> pcm = OaSine(440, 441);
    for (u32 i = 0; i < 3000; ++i) {
        SndDeviceSound* sound = m_dev->CreateSound(0, OaFormat(1, 16), 882, pcm.data());
        Play(sound, SND_FLAG_3D);
        SndDeviceSound* other = m_dev->CreateSound(SND_FLAG_STREAMING, OaFormat(1, 16), 8820, nullptr);
        void *part1 = nullptr, *part2 = nullptr;
        u32 size1 = 0, size2 = 0;
        // 8000 + 1764 passes the 8,820-byte ring by 944, so each pass queues two buffers and takes
        // two pool records.
        m_dev->Lock(other, 8000, 1764, &part1, &size1, &part2, &size2);
        m_dev->Unlock(other, part1, size1, part2, size2, 1764);
        Play(other, SND_FLAG_STREAMING);
        Render(256);
        // These sounds bypass Make*, so TearDown doesn't know them and they must be released here.
        m_dev->Release(other);
        m_dev->Release(sound);
    }
    // The pool is read without a lock below, so the decode thread must have ended first.
    decode.join();
    EXPECT_EQ(m_dev->GetSoundCount(), 1u);
    for (const COpenALQueuedBuffer* record : m_dev->m_queuedBuffers)
        EXPECT_TRUE(!record->m_owner || record->m_owner == OpenALSourceOf(fed)->m_stream);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

using OpenALStreamDeathTest = OpenALStreamTest;

TEST_F(OpenALStreamDeathTest, MisusedLocksAreBrokenInvariants) {
    const u32 ring = 8000;
    SndDeviceSound* stream = MakeStream(ring);
    SndDeviceSound* still = MakeStatic(OaSine(440, 100));
    void *part1 = nullptr, *part2 = nullptr;
    u32 size1 = 0, size2 = 0;
    // EXPECT_DEATH runs its statement in a child process, so the parent's stream stays unlocked
    // after each of these.
    EXPECT_DEATH(m_dev->Lock(stream, 0, ring + 2, &part1, &size1, &part2, &size2), "size <= m_bufferSize");
    EXPECT_DEATH(m_dev->Lock(stream, ring, 2, &part1, &size1, &part2, &size2), "position < m_bufferSize");
    EXPECT_DEATH(m_dev->Lock(still, 0, 2, &part1, &size1, &part2, &size2), "BUFFER_TYPE_STREAMING");
    EXPECT_DEATH(m_dev->DuplicateSound(stream), "m_bufferType == BUFFER_TYPE_STATIC");
    // Taken in the test process itself, so the children below inherit a held lock.
    ASSERT_TRUE(m_dev->Lock(stream, 0, 100, &part1, &size1, &part2, &size2));
    EXPECT_DEATH(m_dev->Lock(stream, 0, 100, &part1, &size1, &part2, &size2), "!m_lock");
    EXPECT_DEATH(m_dev->Unlock(stream, part1, size1, part2, size2, 101), "bytesWritten <= size1 \\+ size2");
    // Releases the real lock, so that the next Unlock finds none.
    m_dev->Unlock(stream, part1, size1, part2, size2, 0);
    EXPECT_DEATH(m_dev->Unlock(stream, part1, size1, part2, size2, 0), "m_lock");
}

}  // namespace
