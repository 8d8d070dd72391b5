// The sound core on a stepped clock, with decode passes run by the test, a
// recording device, a decoder of plain test PCM and sound files in the fake
// file layer.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Sound/Device/SndDevice.h"
#include "Fakes/FakeArchive.h"
#include "Fakes/FakeMap.h"
#include "SndInt.h"
#include "TestContext.h"

namespace snd_test {

// A device sound of the recording device: a number, its references and
// whether the test lets it play on.
struct RecSound {
    // Doubles as the handle: the SndDeviceSound pointer given to the sound layer is this number
    // cast, not an address.
    u32 id;
    // Starts at 1 on creation or duplication. At 0 the entry stays in the map, so a test can still
    // look the sound up after its last release.
    u32 refs;
    // Play sets it and EndAll clears it. No clock ends a sound here, and EndPlayback only logs.
    bool playing;
    u32 bytes;
    SndFormat format;
};

// Logs every operation but the per-frame ones as one line, names sounds by
// the order of their creation ("#1"), and answers as a working device would.
class CRecordingDevice final : public CSoundDevice {
public:
    std::vector<std::string> log;
    std::map<u32, RecSound> sounds;
    // What Initialize returns; a test sets 0 before Start to make start-up fail.
    i32 initializeResult = 1;
    bool failed = false;
    bool duplicateFails = false;
    u32 playPosition = 0;
    u32 maxChannels = 64;
    u32 max3dChannels = 32;

    u32 Id(SndDeviceSound* sound) const { return (u32)(uintptr_t)sound; }
    // Throws for a sound this device never made, null included, because at() adds no entry.
    RecSound& Of(SndDeviceSound* sound) { return sounds.at(Id(sound)); }
    u32 Live() const {
        u32 n = 0;
        for (const auto& [id, sound] : sounds)
            n += sound.refs ? 1 : 0;
        return n;
    }
    void EndAll() {
        for (auto& [id, sound] : sounds)
            sound.playing = false;
    }

    void AddRef(SndDeviceSound* sound) override { ++Of(sound).refs; }
    // A call without data is logged as "ring" and one with data as "data", which tells streamed
    // sounds from whole ones in the log.
    SndDeviceSound* CreateSound(u32 flags, const SndFormat& format, u32 bytes, const void* data) override {
        const u32 id = m_next++;
        sounds[id] = {id, 1, false, bytes, format};
        Log("CreateSound #" + std::to_string(id) + " " + std::to_string(bytes) + (data ? " data" : " ring"));
        return (SndDeviceSound*)(uintptr_t)id;
    }
    void Shutdown() override { Log("Shutdown"); }
    // The copy gets its own number and its own single reference, and takes only size and format
    // from the source. It writes no log line, so a duplicate shows up first through its Play line.
    SndDeviceSound* DuplicateSound(SndDeviceSound* sound) override {
        if (duplicateFails)
            return nullptr;
        const u32 id = m_next++;
        sounds[id] = {id, 1, false, Of(sound).bytes, Of(sound).format};
        return (SndDeviceSound*)(uintptr_t)id;
    }
    bool HasFailed() override { return failed; }
    u32 GetSoundCount() override { return 0; }
    const char* GetDeviceName() override { return "Recording"; }
    i32 GetEaxLevel() override { return 0; }
    u32 GetMaxChannels() override { return maxChannels; }
    u32 GetMax3dChannels() override { return max3dChannels; }
    bool GetPlayPosition(SndDeviceSound*, u32* position) override {
        *position = playPosition;
        return true;
    }
    i32 GetSpeakerMode() override { return SND_SPEAKER_STEREO; }
    const char* GetVendorName() override { return "Tests"; }
    i32 Initialize() override {
        Log("Initialize");
        return initializeResult;
    }
    // Gives the whole range as one part, even where a real ring would wrap, so the second part is
    // always empty. One buffer serves every sound: the pointer holds only until the next Lock. The
    // 0xCC fill makes bytes that the caller leaves unwritten differ from silence.
    bool Lock(SndDeviceSound* sound, u32 offset, u32 bytes, void** part1, u32* bytes1, void** part2,
              u32* bytes2) override {
        m_buffer.assign(bytes, 0xCC);
        *part1 = m_buffer.data();
        *bytes1 = bytes;
        // The caller may pass null for the second part and its size when it wants only one part.
        if (part2)
            *part2 = nullptr;
        if (bytes2)
            *bytes2 = 0;
        Log("Lock #" + std::to_string(Id(sound)) + " " + std::to_string(offset) + " " + std::to_string(bytes));
        return true;
    }
    // Logs number, flags in hex and final volume, as in "Play #1 0x0 -193". Plays() counts these
    // lines by their first word.
    void Play(const SndPlayInfo& info, const SndFormat&, SndDeviceSound* sound) override {
        Of(sound).playing = true;
        char text[96];
        std::snprintf(text, sizeof(text), "Play #%u 0x%x %d", Id(sound), info.flags, info.finalVolume);
        Log(text);
    }
    bool IsPlaying(SndDeviceSound* sound) override { return Of(sound).playing; }
    // Only the release that brings the count to 0 is logged, as "Free". Releasing a sound that has
    // no references left fails the test.
    void Release(SndDeviceSound* sound) override {
        RecSound& rec = Of(sound);
        EXPECT_GT(rec.refs, 0u);
        if (--rec.refs == 0)
            Log("Free #" + std::to_string(rec.id));
    }
    void SetMaxEaxLevel(i32) override {}
    void SetMaxHardwareSounds(u32) override {}
    void SetOutputOption(i32 option) override { Log("SetOutputOption " + std::to_string(option)); }
    void Set3dSettings(float, float, float, float) override {}
    void ClearFailure() override {}
    void EndPlayback(SndDeviceSound* sound) override { Log("EndPlayback #" + std::to_string(Id(sound))); }
    void Update() override {}
    void SetFrequency(SndDeviceSound* sound, u32 rate) override {
        Log("SetFrequency #" + std::to_string(Id(sound)) + " " + std::to_string(rate));
    }
    void UpdateListener(const Vec3&, const Vec3&) override {}
    // Keeps the last environment and counts the calls without logging them, so tests can check
    // both apart from the log.
    void SetEnvironment(const SndEnvironment& env) override {
        environment = env;
        ++environmentCalls;
    }
    void SetPan(SndDeviceSound*, float) override {}
    void SetPosition(SndDeviceSound*, const Vec3&) override {}
    void SetSoundEnvironment(SndDeviceSound*, const SndSoundEnvironment& env) override { soundEnvironment = env; }
    void SetVolume(SndDeviceSound* sound, i32 millibels) override { volumes[Id(sound)] = millibels; }
    // Appends at most the size of the first part to streamed, while the log line gives the written
    // count as passed. Data from all sounds lands in the one list, in the order of the calls.
    void Unlock(SndDeviceSound* sound, void* part1, u32 bytes1, void*, u32, u32 written) override {
        const u8* bytes = (const u8*)part1;
        streamed.insert(streamed.end(), bytes, bytes + std::min(written, bytes1));
        Log("Unlock #" + std::to_string(Id(sound)) + " " + std::to_string(written));
    }

    SndEnvironment environment = {};
    u32 environmentCalls = 0;
    SndSoundEnvironment soundEnvironment = {};
    std::map<u32, i32> volumes;
    std::vector<u8> streamed;  // what was written into rings, in order

    // Swaps the log out, so the next Take holds only what was logged since this one.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }

private:
    void Log(const std::string& line) { log.push_back(line); }
    // Starts at 1 because number 0, cast to a pointer, would look like a failed creation.
    u32 m_next = 1;
    std::vector<u8> m_buffer;
};

// Test audio: "PCMT", rate u32, channels u16, kind u16 (0 the PCM that
// follows, 1 silence, 2 a full-scale square wave), output bytes u32.
enum : u16 { WAVE_DATA = 0, WAVE_SILENCE = 1, WAVE_SQUARE = 2 };
// The tag, rate, channels, kind and output size add up: 4 + 4 + 2 + 2 + 4 = 16.
constexpr u32 TEST_HEADER_BYTES = 16;

// Only WAVE_DATA carries samples after the header. The other kinds give a 16-byte file however
// large outBytes is, so a test can ask for long sounds with tiny files.
inline std::vector<u8> TestAudio(u32 rate, u16 channels, u16 kind, u32 outBytes) {
    std::vector<u8> out(TEST_HEADER_BYTES);
    std::memcpy(out.data(), "PCMT", 4);
    std::memcpy(out.data() + 4, &rate, 4);
    std::memcpy(out.data() + 8, &channels, 2);
    std::memcpy(out.data() + 10, &kind, 2);
    std::memcpy(out.data() + 12, &outBytes, 4);
    if (kind == WAVE_DATA) {
        out.resize(TEST_HEADER_BYTES + outBytes);
        // The bytes run 0, 7, 14 and so on modulo 256, so byte 37 is 259 - 256 = 3. As 7 is odd,
        // the pattern repeats only after 256 bytes, and a shifted or lost chunk shows.
        for (u32 i = 0; i < outBytes; ++i)
            out[TEST_HEADER_BYTES + i] = (u8)(i * 7);
    }
    return out;
}

// Prefixes the trim header.
inline std::vector<u8> WithTrims(const std::vector<u8>& audio, i32 leading, i32 trailing) {
    std::vector<u8> out = {'A', 'M', 'P'};
    // Three tag bytes and two 4-byte counts make 11, with the audio's own header straight after
    // them.
    out.resize(11);
    std::memcpy(out.data() + 3, &leading, 4);
    std::memcpy(out.data() + 7, &trailing, 4);
    out.insert(out.end(), audio.begin(), audio.end());
    return out;
}

// A text profile as the profile reader takes it: UTF-16 little-endian with
// a byte-order mark.
inline std::vector<u8> ProfileText(const std::string& text) {
    std::vector<u8> out = {0xFF, 0xFE};
    // Each char becomes one UTF-16 unit with a zero high byte, so "A" gives 41 00. This holds for
    // ASCII text only.
    for (char c : text) {
        out.push_back((u8)c);
        out.push_back(0);
    }
    return out;
}

class CTestDecoder final : public CSndDecoder {
public:
    // Keeps a pointer into data instead of a copy, so the caller's buffer must outlive the
    // decoding. Input that is too short or has another tag is refused before the format is
    // touched.
    bool Open(const void* data, u32 bytes, SndFormat* format) override {
        if (bytes < TEST_HEADER_BYTES || std::memcmp(data, "PCMT", 4))
            return false;
        const u8* p = (const u8*)data;
        u32 rate;
        u16 channels;
        std::memcpy(&rate, p + 4, 4);
        std::memcpy(&channels, p + 8, 2);
        std::memcpy(&m_kind, p + 10, 2);
        std::memcpy(&m_left, p + 12, 4);
        m_data = p + TEST_HEADER_BYTES;
        m_done = 0;
        // A data file cut short yields just the bytes it has; the generated kinds need no input
        // and keep the full size from the header.
        if (m_kind == WAVE_DATA)
            m_left = std::min(m_left, bytes - TEST_HEADER_BYTES);
        *format = {SND_FORMAT_PCM, channels, rate, rate * channels * 2, (u16)(channels * 2), 16, 0};
        m_frame = FrameBytes(*format);
        return true;
    }
    // Returns 1 for a frame, 0 at the end and -2 when the frame does not fit. On success it moves
    // dst on and lowers dstBytes, so repeated calls fill one buffer; on -2 nothing is consumed and
    // the same frame can be asked for again.
    int DecodeFrame(u8** dst, u32* dstBytes) override {
        if (!m_left)
            return 0;
        const u32 n = std::min(m_left, m_frame);
        if (n > *dstBytes)
            return -2;
        // The square wave flips every 64 bytes of output, which is 32 mono samples, or 125 Hz at
        // 8,000 Hz. Counting from m_done keeps the wave unbroken from one frame to the next.
        for (u32 i = 0; i < n; i += 2) {
            i16 sample = 0;
            if (m_kind == WAVE_DATA)
                std::memcpy(&sample, m_data + m_done + i, 2);
            else if (m_kind == WAVE_SQUARE)
                sample = ((m_done + i) / 64) % 2 ? -32768 : 32767;
            std::memcpy(*dst + i, &sample, 2);
        }
        *dst += n;
        *dstBytes -= n;
        m_done += n;
        m_left -= n;
        return 1;
    }
    // 1,152 samples per channel at 16 bits: 2,304 bytes for mono and 4,608 for stereo. A
    // one-second file of 176,400 bytes thus decodes as 38 full frames and a last one of 1,296
    // bytes.
    u32 FrameBytes(const SndFormat& format) override { return 1152u * format.channels * 2; }

private:
    const u8* m_data = nullptr;
    u16 m_kind = 0;
    u32 m_left = 0;
    u32 m_done = 0;
    u32 m_frame = 0;
};

inline CSndDecoder* CreateTestDecoder() {
    return new CTestDecoder;
}

inline std::vector<std::string>& LogLines() {
    // A static inside an inline function is one list for the whole program, shared by every test
    // file that includes this header.
    static std::vector<std::string> s_lines;
    return s_lines;
}

inline void OnLog(int, const wchar* text) {
    char narrow[512];
    StrToUtf8(narrow, text, sizeof(narrow));
    LogLines().push_back(narrow);
}

// Matches any part of a line, so callers need not know the text around it.
inline bool Logged(const std::string& text) {
    for (const std::string& line : LogLines()) {
        if (line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

// Widens char by char, which is right for ASCII names only.
inline std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

class SndTest : public ::testing::Test {
protected:
    static constexpr const char* FOLDER = "SndTestFiles";

    // Prepares everything but does not start the sound layer. A test can therefore still change
    // the device, the choice or the categories before it calls Start.
    void SetUp() override {
        m_props.Start(PROP_FLAG_INTERACTIVE);
        TimeUseContextClock();
        TimeContextSet(1, 1000);
        LogLines().clear();
        LogAddHandler(OnLog);
        SndSetDecoderFactory(CreateTestDecoder);
        SndThreadSetManual(true);
        SndSetChoiceDevice(SND_DEVICE_OPENAL, &device);
        SndSetDeviceChoice(SND_DEVICE_OPENAL);
        SndSetQuality(2);
        SndLoadCategories(nullptr);
    }
    void TearDown() override {
        // Shuts down first, while the recording device is still registered and alive to take the
        // last releases. The settings after it are global and would otherwise carry over into the
        // next test.
        SndShutdown();
        SndSetChoiceDevice(SND_DEVICE_OPENAL, nullptr);
        SndSetDecoderFactory(nullptr);
        SndSetDeviceChoice(SND_DEVICE_DEFAULT);
        for (u32 type = 0; type < SND_NUM_TYPES; ++type)
            SndSetTypeVolume(type, 0.8f);
        SndSetActive(true);
        LogRemoveHandler(OnLog);
        FakeArchiveReset();
        m_props.Stop();
    }

    // Puts a file in the data folder and gives its name as the sound layer takes it.
    std::u16string File(const std::string& name, const std::vector<u8>& bytes) {
        const std::string path = std::string(FOLDER) + "/" + name;
        // The fake layer is keyed by the absolute path, while the sound layer gets the path
        // relative to the current folder. Nothing is written to disk.
        FakeStandalonePut(Wide(std::filesystem::current_path().string() + "/" + path),
                          std::string(bytes.begin(), bytes.end()));
        return Wide(path);
    }
    // A one-second 44,100 Hz 16-bit stereo sound.
    std::u16string Second(const std::string& name) {
        // 44,100 frames of 4 bytes make 176,400 bytes.
        return File(name, TestAudio(44100, 2, WAVE_SILENCE, 176400));
    }

    void Start() {
        SndInitialize(1);
        // Drops the lines logged during start-up, so tests see only what follows.
        device.Take();
    }
    // Passes while whole decodes are left (they ask for the next pass after 1 ms).
    static void Decode() {
        // The cap of 1,000 passes ends the loop even if a pass keeps asking for the next one.
        for (u32 pass = 0; pass < 1000 && SndThreadRunPass() == 1; ++pass) {
        }
    }
    // One frame: decode passes, then the update, then the clock moves on.
    void Frame(u32 ms = 20) {
        // The update sees what this run finished. Whatever the update itself queues is decoded by
        // the second run, still at the same clock time. With ms at 0 the clock stands still.
        Decode();
        SndUpdate();
        Decode();
        TimeContextAdvance(ms);
    }
    void Frames(u32 count, u32 ms = 20) {
        for (u32 i = 0; i < count; ++i)
            Frame(ms);
    }
    u32 Plays() const {
        u32 n = 0;
        // Counts since the last Take. The test is for a prefix, and "Play " with its space keeps
        // other operations out.
        for (const std::string& line : device.log)
            n += line.rfind("Play ", 0) == 0 ? 1 : 0;
        return n;
    }

    CRecordingDevice device;

private:
    TestContext m_props;
};

}  // namespace snd_test
