// Decoding 10 minutes of 128 kbit/s joint stereo at 44.1 kHz: ours beside
// libmpg123's portable "generic" decoder and its best SIMD decoder, all
// writing 16-bit PCM. The clip is 30 s of music-like sox synthesis encoded
// by lame and repeated 20 times (each copy starts with an empty reservoir).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mpg123.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "Base/Os/OsInit.h"
#include "Engine/Sound/Mp3/Mp3.h"
#include "Engine/Sound/Device/SndDevice.h"
#include "bench/BenchRatio.h"

namespace {

// Builds one MP3 clip in memory with sox and lame, then times several decoders over the same
// bytes. MakeFile has to fill g_file before any benchmark runs; the decoders only read it. Each
// iteration decodes the whole clip from its first byte, and the PCM MB counter shows how much
// output came of it, so a decoder that stops early can be told from a fast one.
std::vector<u8> g_file;

bool MakeFile() {
    // A writable array, because mkdtemp replaces the X's in place.
    char dir[] = "/tmp/OvMp3BenchXXXXXX";
    if (!mkdtemp(dir))
        return false;
    const std::string d(dir);
    const std::string tone = d + "/tone.wav", noise = d + "/noise.wav", mix = d + "/mix.wav";
    const std::string mp3 = d + "/clip.mp3";
    // The && chain stops at the first step that fails, so the exit status is 0 only if all four
    // worked. lame's -t leaves out the info tag, so the repeated copies hold nothing but audio
    // frames.
    const std::string make = "sox -q -n -r 44100 -c 2 -b 16 '" + tone +
                             "' synth 30 pluck 220 pluck 330 tremolo 3 40 vol 0.5 2>/dev/null && "
                             "sox -q -n -r 44100 -c 2 -b 16 '" + noise + "' synth 30 pinknoise vol 0.1 2>/dev/null && "
                             "sox -q -m '" + tone + "' '" + noise + "' '" + mix + "' 2>/dev/null && "
                             "lame --quiet -t -m j -b 128 '" + mix + "' '" + mp3 + "' 2>/dev/null";
    const bool ok = std::system(make.c_str()) == 0;
    std::ifstream in(mp3, std::ios::binary);
    // The clip must be in memory before the directory is removed. The result is tested only after
    // that, so a failed run cleans up too.
    const std::vector<u8> clip((std::istreambuf_iterator<char>(in)), {});
    std::system(("rm -rf '" + std::string(dir) + "'").c_str());
    if (!ok || clip.empty())
        return false;
    for (int i = 0; i < 20; ++i)
        g_file.insert(g_file.end(), clip.begin(), clip.end());
    return true;
}

void DecodeOv(benchmark::State& state) {
    static Mp3Stream s_stream;
    // One stereo frame of 16-bit PCM: 1152 samples x 2 channels x 2 bytes = 4608.
    std::vector<u8> pcm(4608);
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        if (!Mp3Open(&s_stream, g_file.data(), (u32)g_file.size(), nullptr)) {
            state.SkipWithError("no frame");
            return;
        }
        for (;;) {
            // Reset for each frame, which overwrites the last one. The decoder lowers room by what
            // it writes: 4608 down to 0 counts as 4608 bytes.
            u8* dst = pcm.data();
            u32 room = (u32)pcm.size();
            const int rc = Mp3DecodeFrame(&s_stream, &dst, &room);
            if (rc == 1)
                bytes += pcm.size() - room;
            else if (!s_stream.frameParsed)
                break;
        }
        benchmark::DoNotOptimize(pcm.data());
    }
    state.counters["PCM MB"] = (double)bytes / 1e6;
}

void DecodeMpg123(benchmark::State& state, const char* decoder) {
    mpg123_init();
    int err = 0;
    mpg123_handle* mh = mpg123_new(decoder, &err);
    if (!mh) {
        state.SkipWithError("libmpg123 has no such decoder");
        return;
    }
    mpg123_param(mh, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0);
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Clears the accepted output formats, so that the one set next is the only one left.
    mpg123_format_none(mh);
    mpg123_format(mh, 44100, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    std::vector<unsigned char> out(1 << 16);
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        mpg123_open_feed(mh);
        size_t done = 0;
        // The first call hands over the whole file; later ones pass no input and drain the output,
        // up to 65,536 bytes at a time.
        int rc = mpg123_decode(mh, g_file.data(), g_file.size(), out.data(), out.size(), &done);
        for (;;) {
            // Added before the status is tested, since the call that reports the input used up may
            // still have delivered bytes.
            bytes += done;
            if (rc != MPG123_OK && rc != MPG123_NEW_FORMAT)
                break;
            rc = mpg123_decode(mh, nullptr, 0, out.data(), out.size(), &done);
        }
        mpg123_close(mh);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["PCM MB"] = (double)bytes / 1e6;
    // Read before the handle is deleted; it shows which decoder ran when none was named.
    state.SetLabel(mpg123_current_decoder(mh));
    mpg123_delete(mh);
}

}  // namespace

int main(int argc, char** argv) {
    BaseStaticInit();
    Mp3Startup();
    if (!MakeFile()) {
        std::fprintf(stderr, "sox or lame is missing: the 10-minute clip cannot be made\n");
        return 0;
    }
    benchmark::RegisterBenchmark("Decode10Min128k/Ov", DecodeOv)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Decode10Min128k/Generic", DecodeMpg123, "generic")->Unit(benchmark::kMillisecond);
    // nullptr: libmpg123 picks its fastest decoder for this processor.
    benchmark::RegisterBenchmark("Decode10Min128k/Best", DecodeMpg123, nullptr)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchRatioReporter reporter({"Generic", "Best"});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
