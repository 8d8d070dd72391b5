// Shared by the image file tests: test pictures, probe-then-decode, the
// conversion of decoded images to ARGB, PAM files as the exchange format
// with the reference tools, and running those tools.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlRandom.h"
#include "Engine/Gr/Img/Img.h"

extern char** environ;

namespace imgtest {

using Bytes = std::vector<u8>;
using Argb = std::vector<u32>;
using ProbeFn = u32 (*)(const void*, u32, GR_FORMAT*, ImgDims*, u32*);
using DecodeFn = u32 (*)(const void*, u32, GR_FORMAT, const ImgDims&, u32, u8* const*, u32*);
using EncodeFn = u32 (*)(const u8* const*, const u32*, GR_FORMAT, const ImgDims&, u32, ImgFileData*);

constexpr const char* kConvert = "/usr/bin/convert";

// Gradients with noise; alpha varies when withAlpha, else 255.
inline Argb MakePicture(u32 w, u32 h, u32 seed, bool withAlpha, u32 noise = 24) {
    CRandom random;
    random.Seed(seed);
    Argb px(w * h);
    for (u32 y = 0; y < h; ++y) {
        for (u32 x = 0; x < w; ++x) {
            auto ch = [&](u32 base) {
                const int v = (int)base + (int)(random.Get() % (2 * noise + 1)) - (int)noise;
                return (u32)(v < 0 ? 0 : v > 255 ? 255 : v);
            };
            const u32 r = ch(255 * x / (w > 1 ? w - 1 : 1));
            const u32 g = ch(255 * y / (h > 1 ? h - 1 : 1));
            const u32 b = ch(128 + 100 * ((x / 4 + y / 4) & 1) - 50);
            const u32 a = withAlpha ? ch(255 * (x + y) / (w + h)) : 255;
            px[y * w + x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    return px;
}

// An image of the library holding one level converted from ARGB pixels.
struct Image {
    GR_FORMAT format = GR_FORMATS;
    ImgDims dims = {0, 0};
    u32 levels = 0;
    ImgBits bits = nullptr;
    u32* palette = nullptr;
    Image() = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    ~Image() { MemFree(bits); }
    void Alloc(GR_FORMAT f, ImgDims d, u32 l) {
        MemFree(bits);
        format = f;
        dims = d;
        levels = l;
        bits = ImgMemAlloc(f, d, 0, &palette);
    }
};

// Level `level` of an image as ARGB 8888.
inline Argb ToArgb(const Image& image, u32 level = 0) {
    const ImgDims d = {image.dims.x >> level ? image.dims.x >> level : 1, image.dims.y >> level ? image.dims.y >> level : 1};
    ImgBits out = ImgMemAlloc(GR_FORMAT_ARGB8888, d, 1, nullptr);
    const u8* src[2] = {image.bits[level], nullptr};
    ImgBlt(out, nullptr, GR_FORMAT_ARGB8888, nullptr, src, image.palette, image.format, nullptr, d, 1, 0, nullptr);
    Argb px(d.x * d.y);
    std::memcpy(px.data(), out[0], px.size() * 4);
    MemFree(out);
    return px;
}

// Converts ARGB pixels into a one-level image of format (with palette for P8).
inline void FromArgb(Image* image, GR_FORMAT format, ImgDims dims, const Argb& px, const u32* palette = nullptr) {
    image->Alloc(format, dims, 1);
    if (palette && image->palette)
        std::memcpy(image->palette, palette, 1024);
    const u8* src[2] = {(const u8*)px.data(), nullptr};
    ImgBlt(image->bits, image->palette, format, nullptr, src, nullptr, GR_FORMAT_ARGB8888, nullptr, dims, 1, 0,
           nullptr);
}

// Probe, allocation with the full chain, decode: as the image loader does.
inline bool Decode(ProbeFn probe, DecodeFn decode, const Bytes& file, Image* image, u32* decodeResult = nullptr) {
    GR_FORMAT format;
    ImgDims dims;
    u32 levels;
    if (!probe(file.data(), (u32)file.size(), &format, &dims, &levels))
        return false;
    image->Alloc(format, dims, levels);
    const u32 r = decode(file.data(), (u32)file.size(), format, dims, levels, image->bits, image->palette);
    if (decodeResult)
        *decodeResult = r;
    return true;
}

inline Bytes Encode(EncodeFn encode, const Image& image, u32 levels = 1, u32* result = nullptr) {
    ImgFileData file(0x10000);
    const u32 r = encode(image.bits, image.palette, image.format, image.dims, levels, &file);
    if (result)
        *result = r;
    return Bytes(file.Ptr(), file.Ptr() + file.Count());
}

// Counts the log lines that contain a text while it lives.
class LogCapture {
public:
    explicit LogCapture(const char16_t* text) {
        s_text = text;
        s_count = 0;
        LogAddHandler(Handler);
    }
    ~LogCapture() { LogRemoveHandler(Handler); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    u32 Count() const { return s_count; }

private:
    static void Handler(int, const wchar* text) {
        if (std::u16string_view(text).find(s_text) != std::u16string_view::npos)
            ++s_count;
    }
    static inline std::u16string_view s_text;
    static inline u32 s_count;
};

// A little-endian word of file bytes (at any alignment).
inline u32 Le32(const Bytes& b, std::size_t offset) {
    u32 v;
    std::memcpy(&v, &b[offset], 4);
    return v;
}

// --- files and tools ---

inline std::string TempPath(const std::string& name) {
    const char* root = std::getenv("OV_TEST_ROOT");
    return std::string(root ? root : "/tmp") + "/" + name;
}

inline bool WriteFile(const std::string& path, const Bytes& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

inline Bytes ReadFile(const std::string& path) {
    Bytes bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return bytes;
    u8 buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
    return bytes;
}

inline bool HaveTool(const char* path) {
    return access(path, X_OK) == 0;
}

// Runs a tool with a fixed argument vector (no shell), its standard output
// going to stdoutPath when given; its exit code.
inline int RunTool(const std::vector<std::string>& argv, const std::string& stdoutPath = {}) {
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!stdoutPath.empty())
        posix_spawn_file_actions_addopen(&actions, 1, stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// PAM (P7) with RGB_ALPHA, RGB, GRAYSCALE or GRAYSCALE_ALPHA tuples.
inline Bytes MakePam(const Argb& px, u32 w, u32 h, bool withAlpha) {
    const std::string header = "P7\nWIDTH " + std::to_string(w) + "\nHEIGHT " + std::to_string(h) + "\nDEPTH " +
                               (withAlpha ? "4" : "3") + "\nMAXVAL 255\nTUPLTYPE " +
                               (withAlpha ? "RGB_ALPHA" : "RGB") + "\nENDHDR\n";
    Bytes out(header.begin(), header.end());
    for (u32 v : px) {
        out.push_back((u8)(v >> 16));
        out.push_back((u8)(v >> 8));
        out.push_back((u8)v);
        if (withAlpha)
            out.push_back((u8)(v >> 24));
    }
    return out;
}

inline bool ParsePam(const Bytes& file, u32* w, u32* h, Argb* px) {
    std::size_t pos = 0;
    u32 depth = 0, maxval = 0;
    *w = *h = 0;
    auto line = [&]() {
        std::string s;
        while (pos < file.size() && file[pos] != '\n')
            s += (char)file[pos++];
        ++pos;
        return s;
    };
    if (line() != "P7")
        return false;
    for (;;) {
        if (pos >= file.size())
            return false;
        const std::string s = line();
        if (s == "ENDHDR")
            break;
        unsigned v;
        if (std::sscanf(s.c_str(), "WIDTH %u", &v) == 1)
            *w = v;
        else if (std::sscanf(s.c_str(), "HEIGHT %u", &v) == 1)
            *h = v;
        else if (std::sscanf(s.c_str(), "DEPTH %u", &v) == 1)
            depth = v;
        else if (std::sscanf(s.c_str(), "MAXVAL %u", &v) == 1)
            maxval = v;
    }
    if (maxval != 255 || !depth || depth > 4 || file.size() - pos < (std::size_t)*w * *h * depth)
        return false;
    px->resize((std::size_t)*w * *h);
    for (std::size_t i = 0; i < px->size(); ++i) {
        const u8* t = &file[pos + i * depth];
        u32 r, g, b, a = 255;
        if (depth <= 2) {
            r = g = b = t[0];
            if (depth == 2)
                a = t[1];
        } else {
            r = t[0];
            g = t[1];
            b = t[2];
            if (depth == 4)
                a = t[3];
        }
        (*px)[i] = (a << 24) | (r << 16) | (g << 8) | b;
    }
    return true;
}

// Has ImageMagick write the pixels as the file `target` (a path, with a
// "FORMAT:" prefix when its name does not say), converting from a PAM file
// beside it with the options given.
inline bool ToolWrite(const Argb& px, u32 w, u32 h, bool withAlpha, const std::string& pamPath,
                      const std::vector<std::string>& options, const std::string& target) {
    if (!WriteFile(pamPath, MakePam(px, w, h, withAlpha)))
        return false;
    std::vector<std::string> argv = {kConvert, pamPath};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(target);
    return RunTool(argv) == 0;
}

// Has ImageMagick decode a file into ARGB pixels (first image).
inline bool ToolDecode(const std::string& path, u32* w, u32* h, Argb* px) {
    const std::string out = path + ".out.pam";
    // Orientation recorded in the file (TGA) is applied, as a viewer shows it.
    if (RunTool({kConvert, path + "[0]", "-auto-orient", "-depth", "8", "PAM:" + out}) != 0)
        return false;
    return ParsePam(ReadFile(out), w, h, px);
}

// Largest channel difference between two pictures (alpha included when asked).
inline u32 MaxDiff(const Argb& a, const Argb& b, bool alpha = true) {
    if (a.size() != b.size())
        return 1000;
    u32 worst = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (u32 shift = 0; shift < (alpha ? 32u : 24u); shift += 8) {
            const int d = (int)((a[i] >> shift) & 0xFF) - (int)((b[i] >> shift) & 0xFF);
            worst = std::max<u32>(worst, (u32)(d < 0 ? -d : d));
        }
    }
    return worst;
}

#define REQUIRE_TOOL(path)                                   \
    do {                                                     \
        if (!imgtest::HaveTool(path))                        \
            GTEST_SKIP() << path << " is not installed";     \
    } while (0)

}  // namespace imgtest
