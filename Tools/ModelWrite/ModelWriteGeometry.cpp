// Placeholder of the geometry chunk's writer: the stub chunk that the
// placeholder reader takes (version, level-2 indices, parts, geosets).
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

std::vector<u8> ModelWriteGeometry(ModelWriteKind kind) {
    switch (kind) {
    case ModelWriteKind::Prop:
        return Dwords({MODEL_GEOMETRY_VERSION, 36, 1, 1});
    case ModelWriteKind::Character:
        return Dwords({MODEL_GEOMETRY_VERSION, 600, 5, 2});
    case ModelWriteKind::Anim:
        break;
    }
    return {};
}

std::vector<u8> ModelWriteGeometryBroken(u32 code) {
    if (code == MODEL_LOAD_SHORT)
        return Dwords({MODEL_GEOMETRY_VERSION});
    return {};
}
