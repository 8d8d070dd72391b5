// The decode thread: whole decodes, MP3 streams and voice fades, run away
// from the game thread; the game thread queues, polls and sweeps them.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "SndInt.h"

namespace {

constexpr u32 HANDLE_KEY_TASK = HANDLE_KEY('s', 'd', 'e', 'c');
// Stands for "no task needs another step": ThreadProc then sleeps until Queue or SndThreadStop
// signals it.
constexpr u32 NO_TIMEOUT = 0xFFFFFFFFu;
constexpr u32 FADE_INTERVAL_MS = 50;
constexpr u32 WHOLE_INTERVAL_MS = 1;
constexpr u32 STREAM_INTERVAL_MS = 166;
constexpr u32 REFILL_SLACK = 32;
constexpr u8 TRIM_MAGIC[3] = {'A', 'M', 'P'};
constexpr u32 TRIM_HEADER_BYTES = 11;

class CTaskHandle;

// A task belongs to this file from Queue until SndThreadSweepFinished or SndThreadStop deletes it.
// It goes back to s_queue while Step returns true and moves to s_finished after that.
struct SndDecodeTask {
    virtual ~SndDecodeTask();
    // True while the task has more to do.
    virtual bool Step() = 0;
    virtual u32 Interval() const = 0;
    virtual bool IsStream() const { return false; }

    // Cleared by ~CTaskHandle while CStreamTask::Step may be reading it without the lock, hence
    // atomic. Stays null for fades, which have no handle.
    std::atomic<CTaskHandle*> owner{nullptr};
    u32 flags = 0;
    SndDeviceSound* sound = nullptr;
    // Tells SndPollDecodeTask that sound, bufferBytes and format can be read, so it is set after
    // them. A stream sets it after its first Step, while it is still running.
    std::atomic<bool> done{false};
    u32 bufferBytes = 0;
    SndFormat format = {};
    CSndFilter* meter = nullptr;
    SndFinishProc finish = nullptr;
    void* finishParam = nullptr;
    HandleRec* file = nullptr;  // the task's own handle on the file
};

class CTaskHandle final : public CHandleObject {
public:
    ~CTaskHandle() override;
    SndDecodeTask* task = nullptr;
};

// Guards s_signaled, s_queue and s_finished. It is not recursive and ~CTaskHandle takes it, so
// handles are closed and tasks deleted only while it is not held.
std::mutex s_lock;
std::condition_variable s_wake;
// Remembers a wake-up sent while the thread is inside a pass, when the notification would find
// nobody waiting and be lost.
bool s_signaled = false;
std::deque<SndDecodeTask*> s_queue;
std::deque<SndDecodeTask*> s_finished;
std::atomic<bool> s_running{false};
bool s_manual = false;
ExeThreadHandle s_thread = 0;
u32 s_lastSweep = 0;
// Counts from Queue to the destructor, so finished tasks that are not swept yet are included.
std::atomic<u32> s_liveTasks{0};
SndDecoderFactory s_decoderFactory = SndCreateMp3Decoder;

CTaskHandle::~CTaskHandle() {
    std::lock_guard<std::mutex> guard(s_lock);
    if (task)
        task->owner = nullptr;
}

void Queue(SndDecodeTask* task) {
    ++s_liveTasks;
    {
        std::lock_guard<std::mutex> guard(s_lock);
        s_queue.push_back(task);
        s_signaled = true;
    }
    s_wake.notify_one();
}

HDecodeTask MakeHandle(SndDecodeTask* task) {
    auto* object = new CTaskHandle;
    // The links go both ways, so whichever of handle and task dies first can clear the other's
    // pointer.
    object->task = task;
    task->owner = object;
    return HandleCreate(object, "HDecodeTask", HANDLE_KEY_TASK, nullptr, nullptr);
}

u32 ThreadProc(ExeThreadRecord*) {
    u32 wait = NO_TIMEOUT;
    // A failed device ends the thread too; tasks still queued then stay in s_queue until
    // SndThreadStop deletes them.
    while (s_running && !SndGetDevice()->HasFailed()) {
        {
            std::unique_lock<std::mutex> lock(s_lock);
            auto ready = [] { return s_signaled || !s_running; };
            if (wait == NO_TIMEOUT)
                s_wake.wait(lock, ready);
            else
                s_wake.wait_for(lock, std::chrono::milliseconds(wait), ready);
            // Reset before the pass, not after it: a task queued during the pass sets it again,
            // and the next wait returns at once.
            s_signaled = false;
        }
        if (!s_running)
            break;
        wait = SndThreadRunPass();
    }
    return 0;
}

void DeleteAll(std::deque<SndDecodeTask*>& list) {
    while (!list.empty()) {
        SndDecodeTask* task = list.front();
        list.pop_front();
        delete task;
    }
}

// Bytes of 16-bit samples, rounded down to the format's block.
u32 TrimBytes(u32 samples, const SndFormat& format) {
    // The count covers the samples of all channels together. With 16-bit stereo (block of 4), 1105
    // samples give 2210 bytes, rounded down to 2208. 64 bits keep the product from overflowing
    // before the cap.
    const u64 bytes = (u64)samples * (format.bitsPerSample / 8);
    const u32 align = std::max<u32>(format.blockAlign, 1);
    return (u32)std::min<u64>(bytes - bytes % align, 0xFFFFFFFFu);
}

// ---------------------------------------------------------------------------

class CFadeTask final : public SndDecodeTask {
public:
    // A length of 0 becomes 1 ms, as Step divides by it.
    CFadeTask(u32 ms, i32 millibels) : m_start(SndGetNow()), m_ms(std::max<u32>(ms, 1)), m_millibels(millibels) {}
    bool Step() override {
        // Falls in a line from 1 to 0: 50 ms into a 200 ms fade it is 0.75. At 200 ms or later it
        // is 0, the volume is set one last time and the task ends.
        const float g = std::max(1.0f - (float)(SndGetNow() - m_start) / (float)m_ms, 0.0f);
        const i32 volume = std::max(SndLinearToMb(std::min(g, 1.0f)) + m_millibels, SND_VOLUME_SILENT);
        SndGetDevice()->SetVolume(sound, volume);
        return g > 0;
    }
    u32 Interval() const override { return FADE_INTERVAL_MS; }

private:
    u32 m_start;
    u32 m_ms;
    i32 m_millibels;
};

// The constructor reads the header and opens the decoder on the creating thread; Step decodes on
// the decode thread, and Finish makes the device sound from the complete output.
class CWholeDecodeTask final : public SndDecodeTask {
public:
    CWholeDecodeTask(const void* data, u32 bytes) {
        SndTrim trim = {};
        // The result can be ignored: without a header the trims and audioOffset are 0, so the data
        // is opened from its first byte.
        SndReadTrimHeader(data, bytes, &trim);
        m_trim = trim;
        m_decoder.reset(SndCreateDecoder());
        const u8* audio = (const u8*)data + trim.audioOffset;
        const u32 audioBytes = bytes - trim.audioOffset;
        m_ok = m_decoder && m_decoder->Open(audio, audioBytes, &format);
        m_audioBytes = audioBytes;
    }
    bool Step() override {
        // Data that did not open still counts as done, so the poll ends, with a null sound.
        if (!m_ok) {
            done = true;
            return false;
        }
        const u32 steps = SndGetDecodeSteps();
        // A limit of 0 pauses the decode; the task stays queued and asks again at its next step.
        if (!steps)
            return true;
        for (u32 i = 0; i < steps; ++i) {
            if (!DecodeStep()) {
                Finish();
                return false;
            }
        }
        return true;
    }
    u32 Interval() const override { return WHOLE_INTERVAL_MS; }
    void InitMeter() {
        if (m_ok && meter)
            SndFilterInit(meter, format, m_audioBytes);
    }

private:
    bool DecodeStep() {
        // The output grows by a full step, the decoder lowers room by what it wrote, and the
        // unused end is cut off again. If 100 bytes of room are left, the last 100 are dropped.
        const size_t size = m_output.size();
        m_output.resize(size + SND_DECODE_STEP_BYTES);
        u8* dst = m_output.data() + size;
        u32 room = SND_DECODE_STEP_BYTES;
        const int result = m_decoder->DecodeFrame(&dst, &room);
        m_output.resize(m_output.size() - room);
        return result == 1;
    }
    void Finish() {
        const u32 lead = TrimBytes(m_trim.leading, format);
        const u32 trail = TrimBytes(m_trim.trailing, format);
        const u64 size = m_output.size();
        // Trims longer than the sound leave nothing to play.
        if ((u64)lead + trail >= size && (lead || trail))
            LogMsgA(LOG_ERROR, "Sound not played: trims of %u and %u samples are longer than its %u bytes",
                    m_trim.leading, m_trim.trailing, (u32)size);
        if ((u64)lead + trail < size) {
            bufferBytes = (u32)(size - lead - trail);
            const u8* pcm = m_output.data() + lead;
            sound = SndGetDevice()->CreateSound(flags, format, bufferBytes, pcm);
            if (meter) {
                // The ring needs one entry per millisecond window of the sound.
                const u32 window = std::max<u32>(format.samplesPerSec / 1000, 1);
                // bufferBytes / 2 is the number of 16-bit samples. At 44100 Hz a window is 44
                // samples, so 88200 bytes give 44100 / 44 = 1002 windows, plus one for the
                // remainder.
                const u32 windows = bufferBytes / 2 / window + 1;
                SndFilterInit(meter, format, std::max(m_audioBytes, windows));
                SndFilterProcess(meter, pcm, bufferBytes);
            }
        }
        done = true;
    }

    std::unique_ptr<CSndDecoder> m_decoder;
    std::vector<u8> m_output;
    SndTrim m_trim = {};
    u32 m_audioBytes = 0;
    bool m_ok = false;
};

// Keeps a device ring filled from a source: MP3 data or the music plug-in.
class CStreamTask : public SndDecodeTask {
public:
    bool Step() override {
        bool ok;
        if (!sound) {
            // The first Step opens the source and fills the ring; done is set even if that failed,
            // so that the poll gets its answer.
            ok = Start();
            done = true;
        } else {
            ok = Refill();
        }
        // The stream ends with its source, when its handle is closed, or once a finish callback is
        // set.
        return ok && owner.load() && !finish;
    }
    u32 Interval() const override { return STREAM_INTERVAL_MS; }
    bool IsStream() const override { return true; }

protected:
    // Sets the format, the buffer bytes and the chunk; false when there is nothing to play.
    virtual bool Open() = 0;
    // Fills dst (the meter sees what it wrote); false once the source ended.
    virtual bool Read(void* dst, u32 bytes, u32* written) = 0;

    u32 m_chunk = 0;

private:
    bool Start() {
        if (!Open())
            return false;
        flags |= SND_FLAG_STREAMING;
        // Refill takes remainders by both values, so neither may be 0.
        if (!m_chunk || !bufferBytes)
            return false;
        CSoundDevice* device = SndGetDevice();
        sound = device->CreateSound(flags, format, bufferBytes, nullptr);
        if (!sound)
            return false;
        if (meter)
            SndFilterInit(meter, format, bufferBytes);
        void* part = nullptr;
        u32 partBytes = 0;
        if (!device->Lock(sound, 0, bufferBytes, &part, &partBytes, nullptr, nullptr)) {
            device->Release(sound);
            sound = nullptr;
            return false;
        }
        u32 written = 0;
        Read(part, partBytes, &written);
        device->Unlock(sound, part, partBytes, nullptr, 0, written);
        // The whole ring was filled, so the next write starts at its beginning. Equal play and
        // write positions therefore mean a full ring, with nothing free.
        m_write = 0;
        return true;
    }
    bool Refill() {
        CSoundDevice* device = SndGetDevice();
        u32 play = 0;
        // An unknown position is no reason to end the stream; the next interval tries again.
        if (!device->GetPlayPosition(sound, &play))
            return true;
        // Bytes already played since the last write. When the play position has wrapped, as with
        // play 1000, write 6000 and a ring of 8000, it is 1000 + 8000 - 6000 = 3000.
        u32 free = play - m_write;
        if (play < m_write)
            free = play + bufferBytes - m_write;
        if (free <= m_chunk + REFILL_SLACK)
            return true;
        // Whole chunks only, with at least REFILL_SLACK bytes left before the play position. With
        // 10000 free and chunks of 4608, 9968 % 4608 = 752, so n = 10000 - 752 - 32 = 9216, two
        // chunks.
        const u32 n = free - ((free - REFILL_SLACK) % m_chunk) - REFILL_SLACK;
        if (n > bufferBytes)
            return true;
        void *part1 = nullptr, *part2 = nullptr;
        u32 bytes1 = 0, bytes2 = 0;
        if (!device->Lock(sound, m_write, n, &part1, &bytes1, &part2, &bytes2))
            return false;
        u32 written = 0;
        bool more = Read(part1, bytes1, &written);
        // The lock yields a second part when the range runs past the ring's end and goes on at its
        // start.
        if (part2 && bytes2 && more) {
            u32 second = 0;
            more = Read(part2, bytes2, &second);
            written += second;
        }
        device->Unlock(sound, part1, bytes1, part2, bytes2, written);
        // After the source ended, refills go on with silence until a write reaches the ring's end;
        // only then is playback ended.
        if (more || m_write + n < bufferBytes) {
            m_write = (m_write + written) % bufferBytes;
            return true;
        }
        device->EndPlayback(sound);
        return false;
    }

    u32 m_write = 0;
};

// Decodes frame by frame into m_pending, from which Read copies to the ring. m_audio points into
// the caller's data without copying it, so the data must outlive the task.
class CMp3StreamTask final : public CStreamTask {
public:
    CMp3StreamTask(const void* data, u32 bytes) {
        SndReadTrimHeader(data, bytes, &m_trim);
        m_audio = (const u8*)data + m_trim.audioOffset;
        m_audioBytes = bytes - m_trim.audioOffset;
    }

private:
    // Every pass over the data, the first of a loop and each one after it,
    // loses the trims, so that a trimmed loop plays without a gap.
    bool OpenDecoder() {
        m_decoder.reset(SndCreateDecoder());
        // Drops the trailing bytes still held back from the previous pass, which is how the
        // trailing trim is lost at each loop.
        m_pending.clear();
        m_pendingUsed = 0;
        m_skip = m_lead;
        m_passBytes = m_passOut = 0;
        return m_decoder && m_decoder->Open(m_audio, m_audioBytes, &format);
    }
    bool Open() override {
        if (!OpenDecoder())
            return false;
        m_chunk = m_decoder->FrameBytes(format);
        bufferBytes = m_chunk * SND_STREAM_CHUNKS;
        m_lead = TrimBytes(m_trim.leading, format);
        m_trail = TrimBytes(m_trim.trailing, format);
        // The trailing trim is held back until the data ends: a file could
        // claim any trim, and so any amount of memory, past the ring's size.
        if (m_trail > bufferBytes) {
            LogMsgA(LOG_ERROR,
                    "Sound stream not played: its trailing trim of %u samples is longer than its %u-byte buffer",
                    m_trim.trailing, bufferBytes);
            return false;
        }
        // OpenDecoder set this while m_lead was still 0: the trim in bytes is known only after the
        // decoder has given the format.
        m_skip = m_lead;
        return true;
    }
    // Always writes all of dst; the rest is silence once the data ended.
    bool Read(void* dst, u32 bytes, u32* written) override {
        u8* out = (u8*)dst;
        u32 left = bytes;
        bool restarted = false;
        while (left) {
            const u32 ready = (u32)m_pending.size() - m_pendingUsed;
            // The last m_trail bytes stay pending, as they may be the end of the data. With a
            // trail of 100 and 4608 ready, 4508 can be read now.
            if (ready > m_trail) {
                const u32 take = std::min(left, ready - m_trail);
                std::memcpy(out, m_pending.data() + m_pendingUsed, take);
                m_pendingUsed += take;
                m_passOut += take;
                out += take;
                left -= take;
                restarted = false;
                continue;
            }
            if (DecodeFrame())
                continue;
            // Must come before OpenDecoder, which resets the counts that it reports.
            ReportTrimmedAway();
            const bool loops = (flags & (SND_FLAG_LOOPING | SND_FLAG_LOOP_TIMED)) != 0;
            // A loop that gives no samples at all would never fill the buffer.
            if (!loops || restarted || !OpenDecoder())
                break;
            // Stays true until some bytes are copied; a second end of data before that breaks the
            // loop.
            restarted = true;
        }
        if (meter)
            SndFilterProcess(meter, dst, bytes - left);
        std::memset(out, 0, left);
        *written = bytes;
        return left == 0;
    }
    // Adds one frame, less what is left of the leading trim, to the pending
    // bytes; false at the end of the data.
    bool DecodeFrame() {
        u8* frame = m_frame;
        u32 room = sizeof(m_frame);
        if (m_decoder->DecodeFrame(&frame, &room) != 1)
            return false;
        const u32 fill = (u32)sizeof(m_frame) - room;
        m_passBytes += fill;
        // The leading trim may span frames: with 5000 bytes to skip and frames of 4608, the first
        // is dropped whole and the second loses 392.
        const u32 skip = std::min(m_skip, fill);
        m_skip -= skip;
        // Read bytes are erased only once they make up half of the buffer, so the rest is not
        // moved for every frame.
        if (m_pendingUsed && m_pendingUsed >= m_pending.size() / 2) {
            m_pending.erase(m_pending.begin(), m_pending.begin() + m_pendingUsed);
            m_pendingUsed = 0;
        }
        m_pending.insert(m_pending.end(), m_frame + skip, m_frame + fill);
        return true;
    }
    void ReportTrimmedAway() {
        // Reported once per stream, or a loop would log it on every pass.
        if (m_passOut || m_reported || (!m_lead && !m_trail))
            return;
        m_reported = true;
        LogMsgA(LOG_ERROR, "Sound stream plays nothing: trims of %u and %u samples are longer than its %u bytes",
                m_trim.leading, m_trim.trailing, m_passBytes);
    }

    std::unique_ptr<CSndDecoder> m_decoder;
    const u8* m_audio = nullptr;
    u32 m_audioBytes = 0;
    SndTrim m_trim = {};
    u32 m_lead = 0;  // trims in bytes of the format
    u32 m_trail = 0;
    u8 m_frame[SND_DECODE_STEP_BYTES] = {};
    // Decoded bytes not yet read; the last m_trail of them wait for more data.
    std::vector<u8> m_pending;
    u32 m_pendingUsed = 0;
    u32 m_skip = 0;       // bytes of the leading trim still to drop
    u32 m_passBytes = 0;  // decoded in this pass over the data
    u32 m_passOut = 0;    // read out in this pass
    bool m_reported = false;
};

constexpr u32 PLUGIN_BUFFER_MS = 4000;
constexpr u32 PLUGIN_CHUNKS = 100;

class CPluginStreamTask final : public CStreamTask {
public:
    explicit CPluginStreamTask(u32 instance) : m_instance(instance) {}
    ~CPluginStreamTask() override { SndPluginStop(m_instance); }

private:
    bool Open() override {
        if (!SndPluginGetFormat(m_instance, &format) || !format.blockAlign)
            return false;
        // Four seconds of sound in 100 chunks: 176400 bytes per second give 705600 bytes and
        // chunks of 7056. The product is taken in 64 bits, as rates above 1073741 would overflow
        // 32.
        bufferBytes = (u32)((u64)format.avgBytesPerSec * PLUGIN_BUFFER_MS / 1000);
        bufferBytes -= bufferBytes % format.blockAlign;
        m_chunk = bufferBytes / PLUGIN_CHUNKS;
        return true;
    }
    bool Read(void* dst, u32 bytes, u32* written) override {
        // Fewer bytes than asked for do not end the stream; only an answer of 0 does.
        const u32 got = SndPluginGetData(m_instance, dst, bytes);
        if (meter && got)
            SndFilterProcess(meter, dst, got);
        if (got) {
            *written = got;
            return true;
        }
        std::memset(dst, 0, bytes);
        *written = bytes;
        return false;
    }

    u32 m_instance;
};

}  // namespace

// Runs after the derived destructor, so a plug-in stream has already stopped its instance. The
// finish callback comes after the sound is released and the handle detached, on the thread that
// deletes the task.
SndDecodeTask::~SndDecodeTask() {
    if (meter)
        SndFilterRelease(meter);
    if (sound)
        SndGetDevice()->Release(sound);
    if (CTaskHandle* handle = owner.load())
        handle->task = nullptr;
    if (finish)
        finish(finishParam);
    if (file)
        HandleClose(file);
    --s_liveTasks;
}

bool SndReadTrimHeader(const void* data, u32 bytes, SndTrim* trim) {
    *trim = {};
    const u8* p = (const u8*)data;
    // The header takes 11 bytes: the magic at 0, the leading trim at 3 and the trailing trim at 7,
    // each trim four bytes, low byte first.
    if (bytes <= 10 || std::memcmp(p, TRIM_MAGIC, sizeof(TRIM_MAGIC)) != 0)
        return false;
    auto read = [p](u32 at) {
        // Bytes 50 02 00 00 (hex) read as 0x250 = 592. Values with the top bit set are negative
        // and count as no trim.
        const i32 value = (i32)((u32)p[at] | (u32)p[at + 1] << 8 | (u32)p[at + 2] << 16 | (u32)p[at + 3] << 24);
        return value < 0 ? 0u : (u32)value;
    };
    trim->leading = read(3);
    trim->trailing = read(7);
    trim->audioOffset = TRIM_HEADER_BYTES;
    return true;
}

bool SndShouldStream(const void* data, u32 bytes, u32 flags) {
    if (bytes <= SND_WHOLE_DECODE_MAX_BYTES)
        return false;
    SndTrim trim;
    // A large looping sound with a trim is decoded whole; a header whose trims are both 0 is
    // treated like no header.
    if (SndReadTrimHeader(data, bytes, &trim) && (trim.leading || trim.trailing))
        return !(flags & (SND_FLAG_LOOPING | SND_FLAG_LOOP_TIMED));
    return true;
}

void SndSetDecoderFactory(SndDecoderFactory factory) {
    s_decoderFactory = factory ? factory : SndCreateMp3Decoder;
}

// The caller owns the result. Whole decodes call it on the creating thread, MP3 streams on the
// thread that runs the passes, again for each loop.
CSndDecoder* SndCreateDecoder() {
    return s_decoderFactory();
}

// Takes effect at SndThreadStart, which then makes no thread; tasks advance only when
// SndThreadRunPass is called.
void SndThreadSetManual(bool manual) {
    s_manual = manual;
}

bool SndThreadStart() {
    ASSERTMSG(!s_thread, "!s_decodeThread");
    SndMp3Startup();
    SndPluginLoad();
    // Set before the thread is made, as ThreadProc would otherwise return at once.
    s_running = true;
    s_lastSweep = SndGetNow();
    if (!s_manual)
        s_thread = ExeThreadCreate(ThreadProc, nullptr, u"DsDecodeThread");
    return true;
}

void SndThreadStop() {
    s_running = false;
    {
        // Taking the lock ensures that the thread is either not yet waiting, and will see the
        // signal, or already waiting, and gets the notification.
        std::lock_guard<std::mutex> guard(s_lock);
        s_signaled = true;
    }
    s_wake.notify_all();
    if (s_thread) {
        ExeThreadWaitClose(s_thread);
        s_thread = 0;
    }
    std::deque<SndDecodeTask*> queue, finished;
    {
        std::lock_guard<std::mutex> guard(s_lock);
        queue.swap(s_queue);
        finished.swap(s_finished);
    }
    // No pass is running on the thread by now, so every task is in one of the two lists.
    DeleteAll(queue);
    DeleteAll(finished);
    // Comes after the deletes, as the destructor of a plug-in stream still calls the plug-in.
    SndPluginUnload();
}

bool SndThreadIsRunning() {
    return s_running;
}

u32 SndThreadRunPass() {
    std::deque<SndDecodeTask*> local;
    std::unique_lock<std::mutex> lock(s_lock);
    // Each task gets one step per pass: those that go on are put into the emptied s_queue, not
    // into the list being walked.
    local.swap(s_queue);
    u32 wait = NO_TIMEOUT;
    for (SndDecodeTask* task : local) {
        // Step runs without the lock, so the game thread can queue and poll during a long decode.
        lock.unlock();
        const bool more = task->Step();
        lock.lock();
        if (more) {
            s_queue.push_back(task);
            // The shortest interval wins: with a fade (50) and a stream (166) the next pass comes
            // after 50 ms, and the stream is stepped then too.
            wait = std::min(wait, task->Interval());
        } else {
            task->done = true;
            s_finished.push_back(task);
        }
    }
    return wait;
}

void SndThreadSweepFinished() {
    if (SndGetNow() - s_lastSweep < SND_SWEEP_PERIOD_MS)
        return;
    s_lastSweep = SndGetNow();
    std::vector<SndDecodeTask*> taken;
    {
        std::lock_guard<std::mutex> guard(s_lock);
        while (!s_finished.empty()) {
            SndDecodeTask* task = s_finished.front();
            s_finished.pop_front();
            // A task whose handle is still open is kept. It goes to the back and ends the sweep,
            // so the next sweep starts with another one: A (kept), B becomes B, A, and B is taken
            // next time.
            if (task->owner.load() && !task->finish) {
                s_finished.push_back(task);
                break;
            }
            taken.push_back(task);
        }
    }
    // Deleted outside the lock, as a finish callback may close a handle or call a function here
    // that takes it.
    for (SndDecodeTask* task : taken)
        delete task;
}

u32 SndThreadCountTasks() {
    return s_liveTasks;
}

HDecodeTask SndCreatePluginStream(u32 instance) {
    ASSERTMSG(instance, "m_context");
    SndDecodeTask* task = new CPluginStreamTask(instance);
    task->flags = SND_FLAG_STREAMING;
    HDecodeTask handle = MakeHandle(task);
    Queue(task);
    return handle;
}

HDecodeTask SndCreateDecodeTask(HandleRec* file, const void* data, u32 bytes, u32 flags, CSndFilter* meter) {
    SndDecodeTask* task;
    if (flags & SND_FLAG_STREAMING) {
        task = new CMp3StreamTask(data, bytes);
    } else {
        auto* whole = new CWholeDecodeTask(data, bytes);
        task = whole;
        task->meter = meter;
        // Needs the meter set and the task not yet queued, as Finish initializes the same meter on
        // the decode thread.
        whole->InitMeter();
    }
    task->flags = flags;
    if (meter && !task->meter)
        task->meter = meter;
    // The task's own reference, released by its destructor.
    if (task->meter)
        SndFilterAddRef(task->meter);
    // A duplicate lets the caller close its handle while the task still runs.
    task->file = file ? HandleDuplicate(file) : nullptr;
    // The handle must exist before Queue: a stream stepped without an owner would end after its
    // first step.
    HDecodeTask handle = MakeHandle(task);
    Queue(task);
    return handle;
}

// False while the decode is pending. True closes and clears the handle, except for a stream that
// has its sound: there the open handle keeps the refills going.
bool SndPollDecodeTask(HDecodeTask* handle, SndDeviceSound** sound, u32* bytes, SndFormat* format) {
    auto* object = static_cast<CTaskHandle*>(HandleGetObject(*handle, HANDLE_KEY_TASK));
    *sound = nullptr;
    *bytes = 0;
    SndDecodeTask* task;
    {
        std::lock_guard<std::mutex> guard(s_lock);
        task = object->task;
    }
    // The task was already deleted: the answer is true with a null sound.
    if (!task) {
        HandleClose(*handle);
        *handle = nullptr;
        return true;
    }
    if (!task->done)
        return false;
    if (task->sound) {
        ASSERTMSG(format, "wfx");
        // The caller gets its own reference, since the task releases the one it holds when it is
        // swept.
        SndGetDevice()->AddRef(task->sound);
        *sound = task->sound;
        *bytes = task->bufferBytes;
        *format = task->format;
    }
    if (!(task->IsStream() && task->sound)) {
        HandleClose(*handle);
        *handle = nullptr;
    }
    return true;
}

void SndSetFinishCallback(HDecodeTask handle, SndFinishProc proc, void* param) {
    auto* object = static_cast<CTaskHandle*>(HandleGetObject(handle, HANDLE_KEY_TASK));
    std::unique_lock<std::mutex> lock(s_lock);
    if (!object->task) {
        // Unlocked first, so that the callback may use functions that take the lock.
        lock.unlock();
        proc(param);
        return;
    }
    // From here on the sweep no longer waits for the handle to close; the callback runs when the
    // finished task is deleted.
    object->task->finish = proc;
    object->task->finishParam = param;
}

void SndStartFade(SndDeviceSound* sound, u32 ms, i32 millibels) {
    auto* task = new CFadeTask(ms, millibels);
    // Keeps the sound alive for the length of the fade; ~SndDecodeTask releases it. There is no
    // handle, so the first sweep that reaches the finished fade deletes it.
    SndGetDevice()->AddRef(sound);
    task->sound = sound;
    Queue(task);
}
