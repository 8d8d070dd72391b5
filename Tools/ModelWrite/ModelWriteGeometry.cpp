// Placeholder of the geometry chunk's writer: the stub chunk that the
// placeholder reader takes (version, level-2 indices, parts, geosets).
#include "Engine/Model/ModelFile.h"
#include "Tools/ModelWrite/ModelWrite.h"

std::vector<u8> ModelWriteGeometry(ModelWriteKind kind) {
    switch (kind) {
    case ModelWriteKind::Prop:
        return ModelWriteDwords({MODEL_EXPANDED_VERSION, 36, 1, 1});
    case ModelWriteKind::Character:
        return ModelWriteDwords({MODEL_EXPANDED_VERSION, 600, 5, 2});
    case ModelWriteKind::Anim:
        break;
    }
    return {};
}

std::vector<u8> ModelWriteGeometryBroken(u32 code) {
    if (code == MODEL_FILE_LOAD_SHORT)
        return ModelWriteDwords({MODEL_EXPANDED_VERSION});
    return {};
}
