// The terrain's block kernels against the established DXT1 encoders on the
// same blocks: composing three tile layers into one block, and halving 2 x 2
// blocks for the next mip level, against libsquish (range fit) and stb_dxt
// encoding the exactly blended or averaged texels. Ours decode, blend or
// average and encode; the libraries are handed the finished texels and only
// encode. Each run gives blocks/s and the RMSE of its blocks (as libsquish
// decodes them) against the exact texels.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#define STB_DXT_IMPLEMENTATION
#include <stb/stb_dxt.h>

#include "BenchRatio.h"
#include "Engine/Map/Terrain/TrnBlockSamples.h"

namespace {

using namespace TrnBlockSamples;

constexpr u32 TILE_BLOCKS = 32;                     // a 128 x 128 tile picture
constexpr u32 CELLS = TILE_BLOCKS * TILE_BLOCKS;    // blocks per pass
constexpr u32 HALVES = CELLS / 4;

struct Inputs {
    std::vector<TrnLayerBlock> layers;  // three per cell
    std::vector<Rgb> blend;             // the exact blend of each cell
    std::vector<TrnColourBlock> colour; // the composed cells, TILE_BLOCKS a row
    std::vector<Rgb> half;              // the exact average of each 2 x 2 group
};

// Three ground tiles; the upper two under masks that always leave blending
// to do, so that no cell is a plain copy.
const Inputs& Data() {
    static const Inputs s_in = [] {
        Inputs in;
        CRandom rnd;
        rnd.Seed(41);
        const GroundImage tiles[3] = {MakeGround(rnd, 4 * TILE_BLOCKS, 4 * TILE_BLOCKS),
                                      MakeGround(rnd, 4 * TILE_BLOCKS, 4 * TILE_BLOCKS),
                                      MakeGround(rnd, 4 * TILE_BLOCKS, 4 * TILE_BLOCKS)};
        const Mask MIDDLE[3] = {MASK_RAMP, MASK_DIAGONAL, MASK_NOISE};
        const Mask TOP[4] = {MASK_EMPTY, MASK_DIAGONAL, MASK_NOISE, MASK_SPOT};
        in.colour.resize(CELLS);
        for (u32 c = 0; c < CELLS; ++c) {
            const u32 bx = c % TILE_BLOCKS, by = c / TILE_BLOCKS;
            const u64 alpha[3] = {0, AlphaMask(rnd, MIDDLE[rnd.Get() % 3]), AlphaMask(rnd, TOP[rnd.Get() % 4])};
            for (u32 l = 0; l < 3; ++l) {
                u8 rgba[64];
                tiles[l].Block(bx, by, rgba);
                in.layers.push_back(MakeLayer(rgba, alpha[l]));
            }
        }
        for (u32 c = 0; c < CELLS; ++c) {
            const TrnLayerBlock* ptrs[3] = {&in.layers[3 * c], &in.layers[3 * c + 1], &in.layers[3 * c + 2]};
            in.blend.push_back(ExactBlend(ptrs, ptrs + 3));
            TrnBlendLayers(ptrs, &in.colour[c]);
        }
        for (u32 y = 0; y < TILE_BLOCKS; y += 2)
            for (u32 x = 0; x < TILE_BLOCKS; x += 2)
                in.half.push_back(ExactHalf(&in.colour[y * TILE_BLOCKS + x], TILE_BLOCKS));
        return in;
    }();
    return s_in;
}

enum Encoder { ENC_OV, ENC_SQUISH, ENC_STB };

std::vector<std::vector<u8>> ToRgba(const std::vector<Rgb>& texels) {
    std::vector<std::vector<u8>> out;
    for (const Rgb& t : texels) {
        std::vector<u8> rgba(64);
        for (u32 i = 0; i < 16; ++i) {
            for (u32 ch = 0; ch < 3; ++ch)
                rgba[4 * i + ch] = (u8)std::lround(t.c[i][ch]);
            rgba[4 * i + 3] = 255;
        }
        out.push_back(std::move(rgba));
    }
    return out;
}

void LibraryEncode(Encoder enc, const u8* rgba, u8* block) {
    if (enc == ENC_SQUISH)
        squish::Compress(rgba, block, squish::kDxt1 | squish::kColourRangeFit);
    else
        stb_compress_dxt_block(block, rgba, 0, STB_DXT_NORMAL);
}

double Rmse(const std::vector<TrnColourBlock>& blocks, const std::vector<Rgb>& exact) {
    Error e;
    for (size_t i = 0; i < blocks.size(); ++i)
        e.Add(DecodeColour(&blocks[i]), exact[i]);
    return e.Rmse();
}

void Compose(benchmark::State& state, Encoder enc) {
    const Inputs& in = Data();
    const std::vector<std::vector<u8>> rgba = ToRgba(in.blend);
    std::vector<TrnColourBlock> out(CELLS);
    for (auto _ : state) {
        for (u32 c = 0; c < CELLS; ++c) {
            if (enc == ENC_OV) {
                const TrnLayerBlock* ptrs[3] = {&in.layers[3 * c], &in.layers[3 * c + 1], &in.layers[3 * c + 2]};
                TrnBlendLayers(ptrs, &out[c]);
            } else {
                LibraryEncode(enc, rgba[c].data(), out[c].bytes);
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed((int64_t)state.iterations() * CELLS);
    state.counters["rmse"] = Rmse(out, in.blend);
}

void Halve(benchmark::State& state, Encoder enc) {
    const Inputs& in = Data();
    const std::vector<std::vector<u8>> rgba = ToRgba(in.half);
    std::vector<TrnColourBlock> out(HALVES);
    for (auto _ : state) {
        u32 h = 0;
        for (u32 y = 0; y < TILE_BLOCKS; y += 2) {
            for (u32 x = 0; x < TILE_BLOCKS; x += 2, ++h) {
                if (enc == ENC_OV)
                    TrnHalveBlocks(&in.colour[y * TILE_BLOCKS + x], TILE_BLOCKS, &out[h]);
                else
                    LibraryEncode(enc, rgba[h].data(), out[h].bytes);
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed((int64_t)state.iterations() * HALVES);
    state.counters["rmse"] = Rmse(out, in.half);
}

}  // namespace

int main(int argc, char** argv) {
    Data();
    benchmark::RegisterBenchmark("Compose3/Ov", Compose, ENC_OV);
    benchmark::RegisterBenchmark("Compose3/squish", Compose, ENC_SQUISH);
    benchmark::RegisterBenchmark("Compose3/stb", Compose, ENC_STB);
    benchmark::RegisterBenchmark("Halve/Ov", Halve, ENC_OV);
    benchmark::RegisterBenchmark("Halve/squish", Halve, ENC_SQUISH);
    benchmark::RegisterBenchmark("Halve/stb", Halve, ENC_STB);
    return BenchRatioMain(argc, argv, BenchRatioReporter({"squish", "stb"}));
}
