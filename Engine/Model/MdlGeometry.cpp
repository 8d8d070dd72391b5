// Placeholder of the geometry chunk's reader: reads the stub chunk only.
#include <cstring>

#include "Engine/Model/ModelFile.h"
#include "Engine/Model/Private/MdlGeometryData.h"

u32 MdlGeometryParse(MdlGeometryData* data, const u8* chunk, u32 bytes) {
    if (bytes < 16)
        return MODEL_FILE_LOAD_SHORT;
    std::memcpy(&data->level2IndexCount, chunk + 4, 4);
    std::memcpy(&data->partCount, chunk + 8, 4);
    std::memcpy(&data->geosetCount, chunk + 12, 4);
    return MODEL_FILE_LOAD_OK;
}

void MdlGeometryFree(MdlGeometryData* data) {
    *data = MdlGeometryData{};
}

u32 MdlGeometryLevel2IndexCount(const MdlGeometryData* data) {
    return data->level2IndexCount;
}

u32 MdlGeometryPartCount(const MdlGeometryData* data) {
    return data->partCount;
}

u32 MdlGeometryGeosetCount(const MdlGeometryData* data) {
    return data->geosetCount;
}
