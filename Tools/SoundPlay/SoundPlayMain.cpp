// OvSoundPlay: plays one sound or script of a data folder or archive through
// the sound layer on OpenAL until it ends, or renders the mix into a WAV file
// through the loopback device with --capture.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Base/Os/OsInit.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Sound/Device/SndDevice.h"
#include "Engine/Sound/OpenAL/OpenALLoopback.h"
#include "Engine/Sound/SndPasses.h"
#include "Engine/Sound/Sound.h"
#include "Tools/ToolSource.h"

namespace {

constexpr u32 FRAME_MS = 20;
// A capture without --seconds stops here, since a looping sound never ends.
constexpr double CAPTURE_LIMIT_SECONDS = 600;

const char HELP[] =
    "usage: OvSoundPlay <folder|archive> <file> [--seconds N] [--capture out.wav]\n"
    "\n"
    "Plays a sound or script of the data set through the sound layer on OpenAL:\n"
    "<file> is a file in <folder>, or a file id (decimal or 0x hex) in <archive>.\n"
    "It plays until the sound ends, or for N seconds. --capture renders the mix\n"
    "(stereo float, 44,100 Hz) into a WAV file instead of the speakers.\n";

struct Options {
    std::string source, file, capture;
    double seconds = -1;
};

std::u16string Wide(const std::string& text) {
    std::vector<wchar> out(text.size() + 1);
    StrFromUtf8(out.data(), text.c_str(), (unsigned)out.size());
    return out.data();
}

bool ParseArgs(int argc, char** argv, Options* options) {
    std::vector<std::string> plain;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--seconds" && hasValue) {
            char* end = nullptr;
            options->seconds = std::strtod(argv[++i], &end);
            if (*end || !(options->seconds >= 0 && options->seconds <= 86400))
                return false;
        } else if (arg == "--capture" && hasValue) {
            options->capture = argv[++i];
        } else if (arg.size() > 1 && arg[0] == '-') {
            return false;
        } else {
            plain.push_back(arg);
        }
    }
    if (plain.size() != 2)
        return false;
    options->source = plain[0];
    options->file = plain[1];
    return true;
}

// The name the sound layer takes: a folder becomes the working folder, whose
// files the layer resolves; an archive becomes the default archive.
std::u16string OpenSource(const Options& options, HArchive* archive, std::string* error) {
    std::u16string name;
    if (!ToolOpenSource(options.source.c_str(), options.file.c_str(), "a file", archive, &name, error))
        return {};
    if (*archive)
        return name;
    if (chdir(options.source.c_str()) != 0) {
        *error = "cannot enter the folder " + options.source;
        return {};
    }
    return Wide(options.file);
}

void PutU16(std::vector<u8>* out, u32 v) {
    out->push_back((u8)v);
    out->push_back((u8)(v >> 8));
}
void PutU32(std::vector<u8>* out, u32 v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

// IEEE float stereo WAV, little-endian; float formats carry the extension size.
bool WriteWav(const std::string& path, const std::vector<float>& mix) {
    const u32 dataBytes = (u32)(mix.size() * 4);
    std::vector<u8> out;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    PutU32(&out, 38 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutU32(&out, 18);
    PutU16(&out, 3);
    PutU16(&out, 2);
    PutU32(&out, OPENAL_LOOPBACK_RATE);
    PutU32(&out, OPENAL_LOOPBACK_RATE * 8);
    PutU16(&out, 8);
    PutU16(&out, 32);
    PutU16(&out, 0);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutU32(&out, dataBytes);
    for (float v : mix) {
        u32 bits;
        std::memcpy(&bits, &v, 4);
        PutU32(&out, bits);
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    return std::fclose(file) == 0 && ok;
}

void OnLog(int, const wchar* text) {
    char line[1024];
    StrToUtf8(line, text, sizeof(line));
    std::fprintf(stderr, "%s\n", line);
}

void RunDecodePasses() {
    for (u32 pass = 0; pass < 1000 && SndThreadRunPass() == 1; ++pass) {
    }
}

volatile bool s_quit = false;
void OnQuit() {
    s_quit = true;
}

// A sound plays once the device holds a voice for it; one whose data the
// decoder refuses ends without ever getting one.
bool DeviceHasSound() {
    return SndGetDevice()->GetSoundCount() > 0;
}

// On the stepped clock, with the decode passes run here, so that the mix is
// the same on every run and never waits for the decode thread.
bool Capture(const std::u16string& name, const Options& options) {
    TimeUseContextClock();
    TimeContextSet(ExeTimeGetFileTime(), 0);
    SndThreadSetManual(true);
    OpenALSetLoopback(true);
    SndSetDeviceChoice(SND_DEVICE_OPENAL);
    SndInitialize(0);
    const double limit = options.seconds >= 0 ? options.seconds : CAPTURE_LIMIT_SECONDS;
    const u32 frameSamples = OPENAL_LOOPBACK_RATE * FRAME_MS / 1000;
    std::vector<float> mix;
    // The stepped clock never waits for the disk, so the file is read here
    // first: the sound layer's open of it shares what was read.
    u32 error = 0;
    HFile held = FileOpen(name.c_str(), FILE_OPEN_READ, &error);
    if (held) {
        u32 bytes = 0;
        if (void* data = FileLockData(held, &bytes))
            FileUnlockData(held, data);
    }
    HSound sound = SndPlay(name.c_str(), 0);
    bool played = false;
    for (u32 ms = 0; sound; ms += FRAME_MS) {
        RunDecodePasses();
        SndUpdate();
        RunDecodePasses();
        played |= DeviceHasSound();
        if (!SndIsActive(sound))
            break;
        if (ms >= limit * 1000)
            break;
        mix.resize(mix.size() + frameSamples * 2);
        OpenALRender(mix.data() + mix.size() - frameSamples * 2, frameSamples);
        TimeContextAdvance(FRAME_MS);
    }
    // A capture cut before the voice came still tells whether it comes.
    for (u32 ms = 0; sound && !played && SndIsActive(sound) && ms < CAPTURE_LIMIT_SECONDS * 1000; ms += FRAME_MS) {
        TimeContextAdvance(FRAME_MS);
        RunDecodePasses();
        SndUpdate();
        RunDecodePasses();
        played |= DeviceHasSound();
    }
    HandleCloseSafe(sound);
    HandleCloseSafe(held);
    SndShutdown();
    OpenALSetLoopback(false);
    if (!played)
        return false;
    if (!WriteWav(options.capture, mix)) {
        std::fprintf(stderr, "OvSoundPlay: cannot write %s\n", options.capture.c_str());
        return false;
    }
    return true;
}

bool PlayAloud(const std::u16string& name, const Options& options) {
    ExeQuitSignalsWatch(&OnQuit);
    SndSetDeviceChoice(SND_DEVICE_OPENAL);
    SndInitialize(0);
    HSound sound = SndPlay(name.c_str(), 0);
    bool played = false;
    const auto start = std::chrono::steady_clock::now();
    auto next = start;
    while (sound && !s_quit && SndIsActive(sound)) {
        if (options.seconds >= 0 && std::chrono::duration<double>(next - start).count() >= options.seconds)
            break;
        SndUpdate();
        played |= DeviceHasSound();
        next += std::chrono::milliseconds(FRAME_MS);
        std::this_thread::sleep_until(next);
    }
    HandleCloseSafe(sound);
    SndShutdown();
    return played;
}

}  // namespace

int main(int argc, char** argv) {
    ExeQuitSignalsBlock();
    BaseStaticInit();
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "-help") || !std::strcmp(argv[i], "--help")) {
            std::fputs(HELP, stdout);
            return 0;
        }
    }
    Options options;
    if (!ParseArgs(argc, argv, &options)) {
        std::fputs(HELP, stderr);
        return 2;
    }
    // The capture is written where the tool was started, not in the folder.
    if (!options.capture.empty() && options.capture[0] != '/') {
        char cwd[4096];
        if (getcwd(cwd, sizeof(cwd)))
            options.capture = std::string(cwd) + "/" + options.capture;
    }
    LogAddHandler(OnLog);
    HArchive archive = nullptr;
    std::string error;
    const std::u16string name = OpenSource(options, &archive, &error);
    if (name.empty()) {
        std::fprintf(stderr, "OvSoundPlay: %s\n", error.c_str());
        return 1;
    }
    PropContext* props = PropContextCreate(PROP_FLAG_INTERACTIVE);
    PropContextSet(props);
    for (u32 type = 0; type < SND_NUM_TYPES; ++type)
        SndSetTypeVolume(type, 1.0f);
    const bool played = options.capture.empty() ? PlayAloud(name, options) : Capture(name, options);
    if (!played)
        std::fprintf(stderr, "OvSoundPlay: %s gives no sound (see the log)\n", options.file.c_str());
    PropContextSet(nullptr);
    PropContextDestroy(props);
    if (archive) {
        FileArchiveSetDefault(nullptr);
        HandleClose(archive);
    }
    return played ? 0 : 1;
}
