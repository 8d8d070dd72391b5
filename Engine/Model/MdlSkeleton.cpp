// Placeholder of the skeleton chunk's reader: reads the stub chunk only.
#include <cstring>

#include "Engine/Model/ModelFile.h"
#include "Engine/Model/Private/MdlSkeletonData.h"

u32 MdlSkeletonParse(MdlSkeletonData* data, const u8* chunk, u32 bytes) {
    if (bytes < 12)
        return MODEL_FILE_LOAD_SHORT;
    std::memcpy(&data->sequenceCount, chunk + 4, 4);
    std::memcpy(&data->flags, chunk + 8, 4);
    return MODEL_FILE_LOAD_OK;
}

void MdlSkeletonFree(MdlSkeletonData* data, const MdlSkeletonData*) {
    *data = MdlSkeletonData{};
}

u32 MdlSkeletonSequenceCount(const MdlSkeletonData* data) {
    return data->sequenceCount;
}

u32 MdlSkeletonFlags(const MdlSkeletonData* data) {
    return data->flags;
}

void MdlSkeletonSetFlags(MdlSkeletonData* data, u32 flags) {
    data->flags = flags;
}
