// Writes QMAT material blobs from a description: the container, a header
// chunk, a layer chunk and any raw chunks, with knobs to break each of them
// on purpose. The tests and the fuzz corpus are made with it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "Base/Rtl/RtlTypes.h"

enum : u32 {
    MATWRITE_SIGNATURE = 0x54414D51,  // "QMAT"
    MATWRITE_VERSION = 4,
    MATWRITE_TAG_HEADER = 0x544D5247,  // "GRMT"
    MATWRITE_TAG_LAYERS = 0x4E535247,  // "GRSN"
    MATWRITE_LAYER_ARRAYS = 5,
};

// One layer in the file's own numbering of ops and flags.
struct MatWriteLayer {
    u32 op = 0;
    u32 flags = 0;
    i32 texArray = 0;
    i32 texTransform = -1;
    i32 texture = 0;
};

struct MatWriteChunk {
    u32 tag = 0;
    std::vector<u8> data;
};

struct MatWriteDesc {
    u32 signature = MATWRITE_SIGNATURE;
    u32 version = MATWRITE_VERSION;

    bool header = true;  // write the header chunk
    u8 texArrayRange = 1;
    u8 textureCount = 1;
    u8 texTransformRange = 0;
    u8 sortCode = 1;
    u16 headerFlags = 0;
    u16 texTypes = 0;
    u32 values[4] = {0, 0, 0, 0};
    // Bytes of the header chunk's data kept (24 hold every field).
    std::optional<u32> headerDataBytes;

    bool layerChunk = false;  // write the layer chunk
    std::vector<MatWriteLayer> layers;
    std::optional<u32> layerCount;  // stored instead of layers.size()
    // Stored instead of the computed array offsets (op, texArray, transform,
    // flags, texture), each counted from its own field.
    std::optional<std::array<i32, MATWRITE_LAYER_ARRAYS>> layerOffsets;

    std::vector<MatWriteChunk> before;  // raw chunks ahead of the header chunk
    std::vector<MatWriteChunk> after;   // and behind the layer chunk
};

std::vector<u8> MatWrite(const MatWriteDesc& desc);
// Reads a description from command-line style arguments (see OvMatWrite's
// usage); false with the reason on a bad argument.
bool MatWriteParseArgs(const std::vector<std::string>& args, MatWriteDesc* desc, std::string* error);
