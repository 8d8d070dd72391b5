// Placeholder of the skeleton chunk's writer: the stub chunk that the
// placeholder reader takes (version, sequences, flags).
#include <cstring>

#include "Engine/Model/ModelFile.h"
#include "Tools/ModelWrite/ModelWrite.h"

namespace {

std::vector<u8> Dwords(std::initializer_list<u32> values) {
    std::vector<u8> bytes(values.size() * 4);
    u32 at = 0;
    for (u32 value : values) {
        std::memcpy(&bytes[at], &value, 4);
        at += 4;
    }
    return bytes;
}

}  // namespace

std::vector<u8> ModelWriteSkeleton(ModelWriteKind kind) {
    switch (kind) {
    case ModelWriteKind::Prop:
        return Dwords({MODEL_SKELETON_VERSION, 1, MODEL_SKELETON_FLAG_IMPOSTOR});
    case ModelWriteKind::Character:
    case ModelWriteKind::Anim:
        return Dwords({MODEL_SKELETON_VERSION, 3, MODEL_SKELETON_FLAG_IMPOSTOR});
    }
    return {};
}

std::vector<u8> ModelWriteSkeletonBroken(u32 code) {
    if (code == MODEL_LOAD_SHORT)
        return Dwords({MODEL_SKELETON_VERSION});
    return {};
}
