// Visibility data chunks built in the tests: a header, the offset table and
// each chunk's block of base, scale and run-coded bytes.
#pragma once

#include <cstring>
#include <vector>

#include "Engine/Map/Private/MapVis.h"

struct VisChunkBytes {
    float base = 0, scale = 1;
    std::vector<u8> runs;  // the coded bytes as they are stored
};

// Codes 256 values the way the format wants: a repeated byte is followed by
// the count of further repeats.
inline std::vector<u8> VisRuns(const u8 (&values)[BLOCKS_PER_CHUNK]) {
    std::vector<u8> runs;
    u32 i = 0;
    while (i < BLOCKS_PER_CHUNK) {
        const u8 value = values[i];
        runs.push_back(value);
        if (i + 1 < BLOCKS_PER_CHUNK && values[i + 1] == value) {
            runs.push_back(value);
            u32 more = 0;
            i += 2;
            while (i < BLOCKS_PER_CHUNK && values[i] == value && more < 255) {
                ++more;
                ++i;
            }
            runs.push_back((u8)more);
        } else {
            ++i;
        }
    }
    return runs;
}

inline void VisPutU32(std::vector<u8>* out, u32 value) {
    for (int i = 0; i < 4; ++i)
        out->push_back((u8)(value >> (8 * i)));
}
inline void VisPutF32(std::vector<u8>* out, float value) {
    u32 bits;
    std::memcpy(&bits, &value, 4);
    VisPutU32(out, bits);
}

// chunks: chunksX * chunksY entries row by row; a null entry has no heights.
inline std::vector<u8> VisDataBytes(float margin, const std::vector<const VisChunkBytes*>& chunks) {
    std::vector<u8> heights;
    const u32 table = 4 * (u32)chunks.size();
    std::vector<u8> blocks;
    for (const VisChunkBytes* chunk : chunks) {
        if (!chunk) {
            VisPutU32(&heights, MAP_VIS_NO_HEIGHTS);
            continue;
        }
        VisPutU32(&heights, table + (u32)blocks.size());
        VisPutF32(&blocks, chunk->base);
        VisPutF32(&blocks, chunk->scale);
        blocks.insert(blocks.end(), chunk->runs.begin(), chunk->runs.end());
    }
    heights.insert(heights.end(), blocks.begin(), blocks.end());
    std::vector<u8> bytes;
    VisPutU32(&bytes, MAP_VIS_SIGNATURE);
    VisPutU32(&bytes, MAP_VIS_VERSION);
    VisPutF32(&bytes, margin);
    VisPutU32(&bytes, (u32)heights.size());
    bytes.insert(bytes.end(), heights.begin(), heights.end());
    return bytes;
}
