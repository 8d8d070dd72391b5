// Placeholder of the skeleton chunk's writer: the stub chunk that the
// placeholder reader takes (version, sequences, flags).
#include "Engine/Model/ModelFile.h"
#include "Tools/ModelWrite/ModelWrite.h"

std::vector<u8> ModelWriteSkeleton(ModelWriteKind kind) {
    switch (kind) {
    case ModelWriteKind::Prop:
        return ModelWriteDwords({MODEL_EXPANDED_VERSION, 1, MODEL_SKELETON_FLAG_IMPOSTOR});
    case ModelWriteKind::Character:
    case ModelWriteKind::Anim:
        return ModelWriteDwords({MODEL_EXPANDED_VERSION, 3, MODEL_SKELETON_FLAG_IMPOSTOR});
    }
    return {};
}

std::vector<u8> ModelWriteSkeletonBroken(u32 code) {
    if (code == MODEL_FILE_LOAD_SHORT)
        return ModelWriteDwords({MODEL_EXPANDED_VERSION});
    return {};
}
