// The demo maps in the data set, with the models and textures they name,
// and the composite set.
#include <algorithm>

#include "Base/Rtl/RtlStr.h"
#include "Tools/DataSet/DataSet.h"
#include "Tools/MapWrite/MapWrite.h"
#include "Engine/Map/Map.h"
#include "Tools/MapWrite/MapWriteCube.h"
#include "Tools/MapWrite/MapWriteShore.h"
#include "Tools/MapWrite/MapWriteTile.h"
#include "Tools/ModelWrite/ModelWrite.h"
#include "Tools/ModelWrite/ModelWriteCompositeSet.h"
#include "Tools/SkyWrite/SkyWrite.h"

namespace {

// A sound name of a map description is its file's id in decimal; 0 for
// any other name.
u32 SoundFileId(const std::u16string& name) {
    const wchar* end = nullptr;
    const u32 id = StrToUnsigned(name.c_str(), &end, 10);
    return !name.empty() && end == name.c_str() + name.size() ? id : 0;
}

void Add(DataSetOptions* options, u32 baseId, std::vector<u8> contents, std::vector<u32> depends) {
    options->extraBaseIds.push_back(baseId);
    options->extraContents.resize(options->extraBaseIds.size());
    options->extraContents.back() = std::move(contents);
    options->extraDepends.resize(options->extraBaseIds.size());
    options->extraDepends.back() = std::move(depends);
}

}  // namespace

void DataSetAddCompositeFiles(DataSetOptions* options) {
    // The figure's textures, which the composite weapons borrow.
    for (auto& [fileId, bytes] : ModelWriteFigureTextures())
        Add(options, fileId, std::move(bytes), {});
    ModelWriteCompositeSet composites;
    std::string error;
    if (ModelWriteCompositeSetBuild(ModelWriteCompositeText(), &composites, &error))
        for (ModelWriteCompositeFile& file : composites.files)
            Add(options, file.fileId, std::move(file.bytes), std::move(file.depends));
}

void DataSetAddMapFiles(DataSetOptions* options) {
    const auto add = [&](u32 baseId, std::vector<u8> contents, std::vector<u32> depends) {
        Add(options, baseId, std::move(contents), std::move(depends));
    };
    for (auto& [fileId, bytes] : ModelWritePropTextures())
        add(fileId, std::move(bytes), {});
    for (auto& [fileId, bytes] : MapWriteCubeTextures())
        add(fileId, std::move(bytes), {});
    for (auto& [fileId, bytes] : SkyWriteTextures())
        add(fileId, std::move(bytes), {});
    add(MAP_WRITE_SHORE_FOAM, MapWriteFoamFile(), {});
    // The tiles ship converted, as a file server holds them: one as drawn
    // would be converted again at every fetch, with a log line each time.
    for (u32 t = 0; t < MAP_WRITE_TILE_COUNT; ++t) {
        std::vector<u8> file = MapWriteTileFile(t);
        TGrowArray<u8> converted;
        if (MapConvertTerrainTexture((u32)file.size(), file.data(), &converted) && converted.Count())
            file.assign(converted.Ptr(), converted.Ptr() + converted.Count());
        add(MAP_WRITE_TILE_FIRST + t, std::move(file), {});
    }
    for (ModelWritePropFile& model : ModelWritePropModels(true))
        add(model.fileId, std::move(model.model), std::move(model.textures));
    for (ModelWritePropFile& model : ModelWriteZoneModels(true))
        add(model.fileId, std::move(model.model), std::move(model.textures));
    // The townsfolk's figure and what the agent views hang on it (its
    // textures come with the composites), and the chest, the dropped items'
    // pouch and marker, the target cursor and the compass's flags: every map
    // can show them, so each map brings them.
    // The sounds their lists name and those the agent views play by their
    // own ids come with each map too: a sound is played from the archive as
    // it is, and one that is not there yet is not found.
    std::vector<u32> shown(std::begin(DATASET_AGENT_SOUNDS), std::end(DATASET_AGENT_SOUNDS));
    for (ModelWritePropFile& model : ModelWriteFigureModels(true)) {
        shown.push_back(model.fileId);
        for (const u32 sound : model.sounds)
            if (std::find(shown.begin(), shown.end(), sound) == shown.end())
                shown.push_back(sound);
        add(model.fileId, std::move(model.model), std::move(model.textures));
    }
    for (auto& [fileId, bytes] : ModelWriteGadgetTextures())
        add(fileId, std::move(bytes), {});
    for (ModelWritePropFile& model : ModelWriteGadgetModels(true)) {
        shown.push_back(model.fileId);
        add(model.fileId, std::move(model.model), std::move(model.textures));
    }
    for (const char* name : {"TownSquare.txt", "Harbour.txt"}) {
        MapWriteDesc desc;
        std::string error;
        if (!MapWriteBuiltIn(name, &desc, &error))
            continue;  // the writer's own test reads them
        std::vector<u32> depends;
        for (const MapWriteProp& prop : desc.props)
            if (std::find(depends.begin(), depends.end(), prop.model) == depends.end())
                depends.push_back(prop.model);
        // The zones scatter the pine and the tussock.
        for (u32 model : {MODEL_WRITE_ZONE_PINE, MODEL_WRITE_ZONE_TUSSOCK})
            if (!desc.zones.empty())
                depends.push_back(model);
        for (u32 i = 0; desc.water && i < MAP_WRITE_NOISE_NAMES; ++i)
            depends.push_back(desc.noiseFirst + i);
        for (u32 t = 0; !desc.terrain.empty() && t < MAP_WRITE_TILE_COUNT; ++t)
            depends.push_back(MAP_WRITE_TILE_FIRST + t);
        if (!desc.shores.empty())
            depends.push_back(MAP_WRITE_SHORE_FOAM);
        depends.insert(depends.end(), shown.begin(), shown.end());
        // The sky's ramp and clouds that its environment names.
        std::vector<u32> sky;
        MapWriteEnvChunk(desc.environment, &sky);
        for (const u32 id : sky)
            if (std::find(depends.begin(), depends.end(), id) == depends.end())
                depends.push_back(id);
        // The sounds its emitters play, named by their file ids.
        for (const std::u16string& sound : desc.soundDesc.names)
            if (const u32 id = SoundFileId(sound); desc.sound && id &&
                std::find(depends.begin(), depends.end(), id) == depends.end())
                depends.push_back(id);
        std::vector<MapWriteCubeSample> cubes;
        if (MapWriteCubeSamples(desc, &cubes, &error))
            for (const MapWriteCubeSample& cube : cubes)
                if (std::find(depends.begin(), depends.end(), cube.texture) == depends.end())
                    depends.push_back(cube.texture);
        add(MAP_WRITE_FILE_BASE + desc.map, MapWriteBuild(desc), std::move(depends));
    }
}
