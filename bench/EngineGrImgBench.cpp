// The image library against established libraries on the same inputs:
// DXT1/DXT5 block encoding against stb_dxt and libsquish (range fit), with
// the RMSE of each encoder's blocks; DXT decoding against libsquish; mip
// generation and cubic scaling against stb_image_resize; the JPEG writer
// against libjpeg-turbo's tjCompress2. After the table, one line per pair
// gives the speed ratio.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#define STB_DXT_IMPLEMENTATION
#include <stb/stb_dxt.h>
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_image_resize.h>
#include <squish.h>
#include <turbojpeg.h>

#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlRandom.h"
#include "Engine/Gr/Img/Img.h"
#include "Engine/Gr/Img/ImgFile.h"
#include "BenchRatio.h"

namespace {

// A texture-like test image: smooth gradients, soft blobs, hard edges and
// noise of +-noise, with a varying alpha. ARGB 8888 values.
std::vector<u32> MakeImage(u32 w, u32 h, u32 seed, u32 noise = 4) {
    // The seed fixes the whole image, so two benchmarks that pass the same arguments work on the
    // same pixels. Blobs and noise draw from one generator, so adding or reordering a draw changes
    // everything after it.
    CRandom rnd;
    rnd.Seed(seed);
    struct Blob {
        float x, y, r;
        u32 color;
    } blobs[24];
    for (Blob& b : blobs) {
        b.x = rnd.GetFloat() * (float)w;
        b.y = rnd.GetFloat() * (float)h;
        // The radius runs from 8 up to 8 + w / 6, about 50 pixels for a width of 256.
        b.r = 8.0f + rnd.GetFloat() * (float)w / 6.0f;
        b.color = rnd.Get();
    }
    std::vector<u32> img(w * h);
    for (u32 y = 0; y < h; ++y) {
        for (u32 x = 0; x < w; ++x) {
            // Red rises from left to right and green from top to bottom, blue is flat, and alpha
            // swings between 65 and 255 along the diagonals.
            float c[4] = {(float)x * 255.0f / (float)w, (float)y * 255.0f / (float)h, 128.0f,
                          160.0f + 95.0f * std::sin((float)(x + y) * 0.05f)};
            for (const Blob& b : blobs) {
                const float dx = (float)x - b.x, dy = (float)y - b.y;
                const float d2 = dx * dx + dy * dy;
                if (d2 < b.r * b.r) {
                    // The image is split into 16-pixel squares like a chessboard. In odd squares
                    // the blob is solid, which gives the hard edges; in even ones it fades from 1
                    // at the centre to 0 at the rim. Half a radius out, d2 / r² is 0.25, so k is
                    // 0.75.
                    const float k = ((x / 16 + y / 16) & 1) ? 1.0f : 1.0f - d2 / (b.r * b.r);
                    for (u32 ch = 0; ch < 3; ++ch)
                        c[ch] = c[ch] * (1 - k) + (float)((b.color >> (8 * ch)) & 0xFF) * k;
                    c[3] = c[3] * (1 - k) + (float)(b.color >> 24) * k;
                }
            }
            u32 px = 0;
            for (u32 ch = 0; ch < 4; ++ch) {
                // With noise 4 the remainder is 0 to 8, so the offset is -4 to 4. The subtraction
                // is done in float because an unsigned one would wrap below zero.
                float v = c[ch] + (float)(rnd.Get() % (2 * noise + 1)) - (float)noise;
                // Without the clamp a value above 255 would spill into the next channel's bits,
                // and a negative one has no defined conversion to u32.
                v = v < 0 ? 0 : v > 255 ? 255 : v;
                // The shifts come out as 16, 8, 0 and 24 for ch 0 to 3, which gives ARGB.
                px |= (u32)v << (8 * (ch == 3 ? 3 : 2 - ch));  // c: red, green, blue, alpha
            }
            img[y * w + x] = px;
        }
    }
    return img;
}

constexpr u32 DXT_SIDE = 256;  // 4096 blocks per pass

// The same pixels, cut into 4 x 4 blocks in each layout the encoders take, so that no encoder's
// time includes a conversion from the image.
struct DxtInput {
    std::vector<u32> image;
    std::vector<u32> blocksArgb;  // 16 ARGB values per block
    std::vector<u8> blocksRgba;   // 64 bytes per block, red first
    std::vector<u8> opaqueRgba;   // the same with alpha 255, for DXT1
    u32 blockCount;
};

// Texture-like blocks (noise 4) or noisy ones (noise 48).
const DxtInput& Dxt(u32 noise) {
    // Inputs are built once per noise level and kept. A std::map never moves its elements, so a
    // reference handed out earlier stays valid when another level is added.
    static std::map<u32, DxtInput> s_inputs;
    auto found = s_inputs.find(noise);
    if (found != s_inputs.end())
        return found->second;
    DxtInput& in = s_inputs[noise];
    in = [noise] {
        DxtInput d;
        d.image = MakeImage(DXT_SIDE, DXT_SIDE, 5, noise);
        d.blockCount = (DXT_SIDE / 4) * (DXT_SIDE / 4);
        d.blocksArgb.resize(d.blockCount * 16);
        d.blocksRgba.resize(d.blockCount * 64);
        d.opaqueRgba.resize(d.blockCount * 64);
        u32 b = 0;
        for (u32 by = 0; by < DXT_SIDE / 4; ++by) {
            for (u32 bx = 0; bx < DXT_SIDE / 4; ++bx, ++b) {
                for (u32 i = 0; i < 16; ++i) {
                    // Texel i sits in row i / 4 and column i % 4 of its block. For bx 1, by 2 and
                    // i 6 that is row 9, column 6, so index 9 * 256 + 6 = 2310.
                    const u32 px = d.image[(4 * by + i / 4) * DXT_SIDE + 4 * bx + i % 4];
                    d.blocksArgb[16 * b + i] = px;
                    u8* p = &d.blocksRgba[64 * b + 4 * i];
                    p[0] = (u8)(px >> 16);
                    p[1] = (u8)(px >> 8);
                    p[2] = (u8)px;
                    p[3] = (u8)(px >> 24);
                    std::memcpy(&d.opaqueRgba[64 * b + 4 * i], p, 3);
                    d.opaqueRgba[64 * b + 4 * i + 3] = 255;
                }
            }
        }
        return d;
    }();
    return in;
}

enum Encoder { ENC_OV, ENC_STB, ENC_SQUISH };

// Writes the blocks back to back, 8 bytes each for DXT1 and 16 for DXT5: 32,768 or 65,536 bytes in
// all. A caller that passes the same vector again gets no new allocation, as its size is already
// right.
void EncodeAll(Encoder enc, bool dxt5, u32 noise, std::vector<u8>* out) {
    const DxtInput& in = Dxt(noise);
    const u32 blockBytes = dxt5 ? 16 : 8;
    out->resize(in.blockCount * blockBytes);
    u8* dest = out->data();
    for (u32 b = 0; b < in.blockCount; ++b, dest += blockBytes) {
        switch (enc) {
        case ENC_OV: {
            u32 pixels[16], words[4], count;
            // The encoder gets a copy, so the shared input stays the same for every pass and every
            // rival.
            std::memcpy(pixels, &in.blocksArgb[16 * b], 64);
            ImgDxtEncodeBlock(words, &count, pixels, dxt5 ? DXT_COLOR_INTERPOLATED : DXT_COLOR_OPAQUE,
                              DXT_ALPHA_STRAIGHT);
            // For DXT1 only the first two of the four words are kept.
            std::memcpy(dest, words, blockBytes);
            break;
        }
        case ENC_STB:
            stb_compress_dxt_block(dest, &in.blocksRgba[64 * b], dxt5 ? 1 : 0, STB_DXT_NORMAL);
            break;
        case ENC_SQUISH:
            // libsquish's DXT1 would make texels of alpha below 128 transparent.
            squish::Compress(dxt5 ? &in.blocksRgba[64 * b] : &in.opaqueRgba[64 * b], dest,
                             (dxt5 ? squish::kDxt5 : squish::kDxt1) | squish::kColourRangeFit);
            break;
        }
    }
}

// RMSE over red, green, blue (and alpha for DXT5) of the blocks as libsquish
// decodes them.
double Rmse(const std::vector<u8>& blocks, bool dxt5, u32 noise) {
    const DxtInput& in = Dxt(noise);
    const u32 blockBytes = dxt5 ? 16 : 8;
    double sum = 0;
    u32 n = 0;
    for (u32 b = 0; b < in.blockCount; ++b) {
        u8 rgba[64];
        squish::Decompress(rgba, &blocks[b * blockBytes], dxt5 ? squish::kDxt5 : squish::kDxt1);
        for (u32 i = 0; i < 64; ++i) {
            if (!dxt5 && i % 4 == 3)
                continue;
            const double d = (double)rgba[i] - (double)in.blocksRgba[64 * b + i];
            sum += d * d;
            ++n;
        }
    }
    return std::sqrt(sum / n);
}

// range(0): the noise of the input.
void DxtEncode(benchmark::State& state, Encoder enc, bool dxt5) {
    const u32 noise = (u32)state.range(0);
    std::vector<u8> out;
    for (auto _ : state) {
        EncodeAll(enc, dxt5, noise, &out);
        benchmark::DoNotOptimize(out.data());
    }
    const u32 blocks = Dxt(noise).blockCount;
    state.SetItemsProcessed((int64_t)state.iterations() * blocks);
    // The error is worked out after the timed loop, from the blocks of the last pass.
    state.counters["rmse"] = Rmse(out, dxt5, noise);
}

// Both decoders read blocks made by our encoder from the noise 4 input, so they have the same
// work. The encoding is done before the timing starts.
void DxtDecode(benchmark::State& state, bool ours, bool dxt5) {
    std::vector<u8> blocks;
    EncodeAll(ENC_OV, dxt5, 4, &blocks);
    const u32 blockBytes = dxt5 ? 16 : 8, count = Dxt(4).blockCount;
    // Sixteen u32 are 64 bytes, which is also what libsquish writes for a block as RGBA bytes. The
    // decoded values are not compared.
    std::vector<u32> out(count * 16);
    const u32 blockType = dxt5 ? DXT_BLOCK_INTERPOLATED : DXT_BLOCK_COLOR;
    for (auto _ : state) {
        for (u32 b = 0; b < count; ++b) {
            if (ours)
                ImgDxtDecodeBlock(&out[16 * b], &blocks[b * blockBytes], blockType, DXT_ALPHA_STRAIGHT);
            else
                squish::Decompress((u8*)&out[16 * b], &blocks[b * blockBytes], dxt5 ? squish::kDxt5 : squish::kDxt1);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed((int64_t)state.iterations() * count);
}

// RGBA bytes of an ARGB image, for stb_image_resize.
std::vector<u8> ToRgba(const std::vector<u32>& img) {
    std::vector<u8> out(img.size() * 4);
    for (size_t i = 0; i < img.size(); ++i) {
        out[4 * i] = (u8)(img[i] >> 16);
        out[4 * i + 1] = (u8)(img[i] >> 8);
        out[4 * i + 2] = (u8)img[i];
        out[4 * i + 3] = (u8)(img[i] >> 24);
    }
    return out;
}

constexpr u32 MIP_SIDE = 512;

void MipOv(benchmark::State& state) {
    const ImgDims dims = {MIP_SIDE, MIP_SIDE};
    const std::vector<u32> img = MakeImage(MIP_SIDE, MIP_SIDE, 9);
    ImgBits bits = ImgMemAlloc(GR_FORMAT_ARGB8888, dims, 0, nullptr);
    const u32 levels = ImgCalcLevelCount(dims);
    // The top level is filled once, outside the timed loop, so the copy isn't measured.
    std::memcpy(bits[0], img.data(), img.size() * 4);
    for (auto _ : state) {
        ImgMipGenerate(bits, GR_FORMAT_ARGB8888, &dims, nullptr, 1, levels);
        benchmark::DoNotOptimize(bits[levels - 1]);
    }
    // Counts the texels of the top level only, 262,144 a pass. MipStb counts the same way, so the
    // two rates compare.
    state.SetItemsProcessed((int64_t)state.iterations() * MIP_SIDE * MIP_SIDE);
    MemFree(bits);
}

// Each level from the one above with a box filter, alpha-weighted.
void MipStb(benchmark::State& state) {
    const std::vector<u8> img = ToRgba(MakeImage(MIP_SIDE, MIP_SIDE, 9));
    std::vector<std::vector<u8>> levels;
    // Sizes run 512, 256, down to 1, which makes ten levels; halving 1 gives 0 and ends the loop.
    // All are allocated here so that the passes only resize.
    for (u32 s = MIP_SIDE; s; s /= 2)
        levels.emplace_back((size_t)s * s * 4);
    levels[0] = img;
    for (auto _ : state) {
        u32 s = MIP_SIDE;
        // s is the side of the level being read. It starts at 512 for l = 1 and is 2 for l = 9, so
        // the written side s / 2 never falls below 1.
        for (size_t l = 1; l < levels.size(); ++l, s /= 2) {
            // The zero strides mean tightly packed rows. Of the 4 channels, number 3 is named as
            // alpha, and with flags 0 it counts as not premultiplied, which is what makes the
            // filter weight colours by it.
            stbir_resize_uint8_generic(levels[l - 1].data(), (int)s, (int)s, 0, levels[l].data(), (int)s / 2,
                                       (int)s / 2, 0, 4, 3, 0, STBIR_EDGE_WRAP, STBIR_FILTER_BOX,
                                       STBIR_COLORSPACE_LINEAR, nullptr);
        }
        benchmark::DoNotOptimize(levels.back().data());
    }
    state.SetItemsProcessed((int64_t)state.iterations() * MIP_SIDE * MIP_SIDE);
}

constexpr u32 SCALE_SIDE = 512;

// range(0): dest width; the dest keeps the source's aspect.
void ScaleOv(benchmark::State& state) {
    // The source is 512 x 384. The registered widths 256, 384 and 700 give heights 192, 288 and
    // 525, so the first two shrink and the last enlarges. A width that is no multiple of 4 would
    // round the height down.
    const u32 dw = (u32)state.range(0), dh = dw * 3 / 4;
    const std::vector<u32> img = MakeImage(SCALE_SIDE, SCALE_SIDE * 3 / 4, 13);
    std::vector<u32> out((size_t)dw * dh);
    for (auto _ : state) {
        ImgScale(out.data(), {dw, dh}, img.data(), {SCALE_SIDE, SCALE_SIDE * 3 / 4}, 0.5f);
        benchmark::DoNotOptimize(out.data());
    }
    // Counts destination pixels, so rates at different widths are per pixel written.
    state.SetItemsProcessed((int64_t)state.iterations() * dw * dh);
}

// Catmull-Rom (sharpness 0.5), wrapping edges, alpha-weighted colours.
void ScaleStb(benchmark::State& state) {
    const u32 dw = (u32)state.range(0), dh = dw * 3 / 4;
    const std::vector<u8> img = ToRgba(MakeImage(SCALE_SIDE, SCALE_SIDE * 3 / 4, 13));
    std::vector<u8> out((size_t)dw * dh * 4);
    for (auto _ : state) {
        stbir_resize_uint8_generic(img.data(), (int)SCALE_SIDE, (int)(SCALE_SIDE * 3 / 4), 0, out.data(), (int)dw,
                                   (int)dh, 0, 4, 3, 0, STBIR_EDGE_WRAP, STBIR_FILTER_CATMULLROM,
                                   STBIR_COLORSPACE_LINEAR, nullptr);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed((int64_t)state.iterations() * dw * dh);
}

constexpr u32 JPEG_W = 1280, JPEG_H = 720;

// XRGB 8888, as a screenshot is written.
const std::vector<u32>& JpegImage() {
    // Built on the first call and shared, so both writers compress the same pixels.
    static const std::vector<u32> img = MakeImage(JPEG_W, JPEG_H, 21);
    return img;
}

void JpegOv(benchmark::State& state) {
    const u8* level = (const u8*)JpegImage().data();
    ImgFileData file;
    u32 bytes = 0;
    for (auto _ : state) {
        // Emptied before each encode so that the size reported below can't add up over passes.
        file.Clear();
        if (!ImgJpegEncode(&level, nullptr, GR_FORMAT_XRGB8888, {JPEG_W, JPEG_H}, 1, &file)) {
            state.SkipWithError("ImgJpegEncode failed");
            break;
        }
        bytes = file.Count();
    }
    state.SetItemsProcessed((int64_t)state.iterations() * JPEG_W * JPEG_H);
    state.counters["bytes"] = bytes;
}

// The same settings: quality 95, full-resolution chroma, BGRX input.
void JpegTurbo(benchmark::State& state) {
    tjhandle tj = tjInitCompress();
    // The largest size a JPEG of these dimensions can need. TJFLAG_NOREALLOC forbids the library
    // to grow the buffer, so it has to be this big from the start.
    unsigned long cap = tjBufSize(JPEG_W, JPEG_H, TJSAMP_444);
    unsigned char* buf = tjAlloc((int)cap);
    unsigned long bytes = 0;
    for (auto _ : state) {
        // tjCompress2 reads this as the buffer's capacity and overwrites it with the size of the
        // JPEG, so it is set again each pass.
        bytes = cap;
        if (tjCompress2(tj, (const unsigned char*)JpegImage().data(), JPEG_W, JPEG_W * 4, JPEG_H, TJPF_BGRX, &buf,
                        &bytes, TJSAMP_444, 95, TJFLAG_NOREALLOC) != 0) {
            // Leaves the loop rather than the function, so the buffer and the handle are still
            // released.
            state.SkipWithError("tjCompress2 failed");
            break;
        }
    }
    state.SetItemsProcessed((int64_t)state.iterations() * JPEG_W * JPEG_H);
    state.counters["bytes"] = (double)bytes;
    tjFree(buf);
    tjDestroy(tj);
}

}  // namespace

int main(int argc, char** argv) {
    ImgStaticInit();
    // Both inputs are built here because DxtEncode first asks for its input inside the timed loop,
    // where building it would count as encoding time.
    Dxt(4);
    Dxt(48);
    benchmark::RegisterBenchmark("Dxt1Encode/Ov", DxtEncode, ENC_OV, false)->Arg(4)->Arg(48);
    benchmark::RegisterBenchmark("Dxt1Encode/stb", DxtEncode, ENC_STB, false)->Arg(4)->Arg(48);
    benchmark::RegisterBenchmark("Dxt1Encode/squish", DxtEncode, ENC_SQUISH, false)->Arg(4)->Arg(48);
    benchmark::RegisterBenchmark("Dxt5Encode/Ov", DxtEncode, ENC_OV, true)->Arg(4)->Arg(48);
    benchmark::RegisterBenchmark("Dxt5Encode/stb", DxtEncode, ENC_STB, true)->Arg(4)->Arg(48);
    benchmark::RegisterBenchmark("Dxt5Encode/squish", DxtEncode, ENC_SQUISH, true)->Arg(4)->Arg(48);
    benchmark::RegisterBenchmark("Dxt1Decode/Ov", DxtDecode, true, false);
    benchmark::RegisterBenchmark("Dxt1Decode/squish", DxtDecode, false, false);
    benchmark::RegisterBenchmark("Dxt5Decode/Ov", DxtDecode, true, true);
    benchmark::RegisterBenchmark("Dxt5Decode/squish", DxtDecode, false, true);
    benchmark::RegisterBenchmark("MipChain512/Ov", MipOv)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("MipChain512/stb", MipStb)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Scale512/Ov", ScaleOv)->Arg(256)->Arg(384)->Arg(700)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Scale512/stb", ScaleStb)->Arg(256)->Arg(384)->Arg(700)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Jpeg720p/Ov", JpegOv)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Jpeg720p/turbojpeg", JpegTurbo)->Unit(benchmark::kMillisecond);

    // These strings repeat the second part of the rivals' names registered above; keep the two in
    // step.
    return BenchRatioMain(argc, argv, BenchRatioReporter({"stb", "squish", "turbojpeg"}));
}
