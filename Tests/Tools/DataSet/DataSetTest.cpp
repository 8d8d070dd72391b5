// The synthetic data set: the forms it serves decode to its files and carry
// their checksums, the mix of stored, compressed and delta forms, the
// manifest option, and its file written, read back and refused when damaged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <unistd.h>

#include "Base/Compress/Compress.h"
#include "Base/Rtl/RtlCrc.h"
#include "Base/Rtl/RtlFile.h"
#include "Engine/Model/ModelFile.h"
#include "Net/FileCli/FileCli.h"
#include "Ov/Const/Const.h"
#include "Ov/Lang/Lang.h"
#include "Ov/Net/Cli/NetCli.h"
#include "Tools/DataSet/DataSet.h"
#include "Tools/DemoWorld/DemoWorld.h"
#include "Tools/MapWrite/MapWrite.h"
#include "Tools/MapWrite/MapWriteCube.h"
#include "Tools/MapWrite/MapWriteTile.h"
#include "Tools/ModelWrite/ModelWrite.h"
#include "Tools/ModelWrite/ModelWriteCompositeSet.h"
#include "Tools/SkyWrite/SkyWrite.h"
#include "Tools/UiData/UiDataShared.h"

namespace {

constexpr u32 ITEM_FLAG_COMPOSITE = 0x4;
constexpr u32 AGENT_VIEW_FILES[] = {23098, 84584, 9097, 9167, 74041, 43043, 42631};

u32 Checksum(u32 fileId, const std::vector<u8>& contents) {
    const u8 id[4] = {(u8)fileId, (u8)(fileId >> 8), (u8)(fileId >> 16), (u8)(fileId >> 24)};
    return CrcCompute(CrcCompute(0, contents.data(), contents.size()), id, sizeof(id));
}

TEST(DataSet, FormsDecodeToTheirFiles) {
    const DataSet set = DataSetBuild({});
    ASSERT_EQ(u32(DATASET_FILES_DEFAULT), set.entries.size());
    std::map<u32, const std::vector<u8>*> contents;
    for (const DataSetEntry& e : set.entries) {
        contents[e.fileId] = &e.contents;
        if (e.oldFileId)
            contents[e.oldFileId] = &e.oldContents;
    }
    for (const DataSetEntry& e : set.left)
        contents[e.oldFileId] = &e.oldContents;
    const std::vector<u8> table = DataSetTable(set, false), oldTable = DataSetTable(set, true);
    contents[set.depTableId] = &table;
    contents[set.oldDepTableId] = &oldTable;

    u32 stored = 0, compressed = 0, deltas = 0, changed = 0;
    for (const FileServerFile& f : set.files) {
        SCOPED_TRACE(f.fileId);
        if (f.fileId == set.programFileId)
            continue;
        ASSERT_TRUE(contents.count(f.fileId));
        const std::vector<u8>& want = *contents[f.fileId];
        const std::vector<u8>* old = f.deltaBaseId ? contents[f.deltaBaseId] : nullptr;
        std::vector<u8> out(f.outputBytes);
        ASSERT_TRUE(CmpDecompress(out.data(), f.outputBytes, f.data.data(), (u32)f.data.size(),
                                  old ? old->data() : nullptr, old ? (u32)old->size() : 0));
        EXPECT_EQ(want, out);
        EXPECT_EQ(Checksum(f.fileId, want), f.crc);
        deltas += f.deltaBaseId != 0;
        stored += !f.deltaBaseId && f.data.size() == f.outputBytes;
        compressed += !f.deltaBaseId && f.data.size() < f.outputBytes;
    }
    for (const DataSetEntry& e : set.entries)
        changed += e.oldFileId && e.oldFileId != e.fileId;
    EXPECT_GE(stored, 5u);
    EXPECT_GE(compressed, 20u);
    EXPECT_EQ(changed + 1, deltas);  // and the table's
    EXPECT_FALSE(set.left.empty());
    // Every file id lies above every base id, the manifests' included.
    EXPECT_GT(u32(DATASET_FIRST_FILE_ID), ConstManifestGetFileIdBound());
}

TEST(DataSet, ManifestGetsAFileForEachId) {
    u32 count = 0;
    const u32* ids = ConstManifestGet(CONST_MANIFEST_BASE, &count);
    DataSetOptions options;
    options.fileCount = 3;
    options.extraBaseIds.assign(ids, ids + count);
    options.extraBaseIds.push_back(ids[0]);  // named twice: one file
    const DataSet set = DataSetBuild(options);
    std::map<u32, u32> fileOf;
    for (const DataSetEntry& e : set.entries) {
        EXPECT_TRUE(fileOf.emplace(e.baseId, e.fileId).second) << e.baseId;
        EXPECT_GE(e.fileId, u32(DATASET_FIRST_FILE_ID));
    }
    for (u32 i = 0; i < count; ++i)
        EXPECT_TRUE(fileOf.count(ids[i])) << ids[i];
    EXPECT_EQ(3 + count, set.entries.size());
}

// A client that holds a file under its base and file id keeps it, so an added
// file's id follows its contents: changed bytes get a new id, and so does the
// dependency table that names it; the same bytes keep theirs, and every id
// stays an archive id.
TEST(DataSet, AddedFileIdFollowsItsContents) {
    auto fileIdOf = [](const std::vector<std::vector<u8>>& contents, u32 fileCount) {
        DataSetOptions options;
        options.fileCount = fileCount;
        options.extraBaseIds = {96337, 382125};
        options.extraContents = contents;
        const DataSet set = DataSetBuild(options);
        std::map<u32, u32> ids;
        ids[FILECLI_BASE_DEPEND_TABLE] = set.depTableId;
        for (const DataSetEntry& e : set.entries) {
            EXPECT_LE(e.fileId, FILE_ID_MAX);
            EXPECT_NE(e.fileId, set.programFileId);
            EXPECT_NE(e.fileId, set.depTableId);
            ids[e.baseId] = e.fileId;
        }
        return ids;
    };
    const std::vector<u8> form{'F', 'o', 'r', 'm'}, changed{'F', 'o', 'r', 'n'}, tuning{'T'};
    const auto first = fileIdOf({form, tuning}, 5);
    const auto again = fileIdOf({form, tuning}, 5);
    const auto edited = fileIdOf({changed, tuning}, 5);
    EXPECT_EQ(first, again);
    EXPECT_NE(first.at(96337), edited.at(96337));
    // The table that names the new id is a new table.
    EXPECT_NE(first.at(FILECLI_BASE_DEPEND_TABLE), edited.at(FILECLI_BASE_DEPEND_TABLE));
    EXPECT_EQ(first.at(382125), edited.at(382125));
    EXPECT_NE(first.at(96337), first.at(382125));
    // Identical bytes under two bases still make two files.
    const auto twins = fileIdOf({form, form}, 5);
    EXPECT_NE(twins.at(96337), twins.at(382125));
}

// A client expands a file once, when its version arrives, and a map's
// expansion reads its props' models: a map whose model (or the model's
// texture) changed is a new map, though its own bytes are the same; a change
// elsewhere leaves it, and a cycle of dependencies still names every file.
TEST(DataSet, AddedFileIdFollowsWhatItDependsOn) {
    constexpr u32 MAP = 0x20001, MODEL = 386870, TEXTURE = 386872, OTHER = 96337, CYCLE = 382125;
    const std::vector<u8> map{'M'}, model{'D', 'm'}, texture{'T'}, other{'O'};
    auto idsOf = [&](const std::vector<u8>& modelBytes, const std::vector<u8>& textureBytes,
                     const std::vector<u8>& otherBytes) {
        DataSetOptions options;
        options.fileCount = 2;
        options.extraBaseIds = {MAP, MODEL, TEXTURE, OTHER, CYCLE};
        options.extraContents = {map, modelBytes, textureBytes, otherBytes, {'C'}};
        options.extraDepends = {{MODEL, 0x9999}, {TEXTURE, CYCLE}, {}, {}, {MODEL}};
        std::map<u32, u32> ids;
        for (const DataSetEntry& e : DataSetBuild(options).entries)
            ids[e.baseId] = e.fileId;
        return ids;
    };
    const auto first = idsOf(model, texture, other);
    EXPECT_EQ(first, idsOf(model, texture, other));
    for (const u32 id : {MAP, MODEL, TEXTURE, OTHER, CYCLE})
        EXPECT_NE(0u, first.at(id)) << id;
    struct Case {
        const char* what;
        std::map<u32, u32> ids;
        bool mapChanges;
    };
    const Case cases[] = {
        {"the model changed", idsOf({'D', 'n'}, texture, other), true},
        {"the model's texture changed", idsOf(model, {'U'}, other), true},
        {"a file it does not depend on changed", idsOf(model, texture, {'P'}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.mapChanges, first.at(MAP) != c.ids.at(MAP));
    }
}

// The base download brings the licence text, which the client writes beside
// itself: the data set carries the text there, not the manifest's tiny file.
TEST(DataSet, BaseManifestBringsTheLicenceText) {
    u32 count = 0;
    const u32* ids = ConstManifestGet(CONST_MANIFEST_BASE, &count);
    EXPECT_TRUE(std::binary_search(ids, ids + count, u32(GC_LICENCE_FILE_ID)));
    DataSetOptions options;
    options.fileCount = 1;
    DataSetAddLicenceFile(&options);
    options.extraBaseIds.insert(options.extraBaseIds.end(), ids, ids + count);
    const DataSet set = DataSetBuild(options);
    const auto licence = std::find_if(set.entries.begin(), set.entries.end(),
                                      [](const DataSetEntry& e) { return e.baseId == GC_LICENCE_FILE_ID; });
    ASSERT_NE(licence, set.entries.end());
    const std::string text(licence->contents.begin(), licence->contents.end());
    EXPECT_EQ(text.rfind("# Third-party software in Orvane\n", 0), 0u);
    for (const char* library : {"SDL2", "OpenAL Soft", "libcurl", "FreeType", "DejaVu", "libjpeg-turbo", "stb",
                                "OpenSSL", "Mesa"})
        EXPECT_NE(text.find(library), std::string::npos) << library;
}

// The client loads its model effects from file 206255 at every start: the
// data set holds the writer's effects file there, and a picture for every
// texture id the file names.
TEST(DataSet, CarriesTheModelEffectsAndTheirTextures) {
    DataSetOptions options;
    options.fileCount = 1;
    DataSetAddSceneFiles(&options);
    const DataSet set = DataSetBuild(options);
    const auto contents = [&](u32 baseId) -> const std::vector<u8>* {
        for (const DataSetEntry& e : set.entries)
            if (e.baseId == baseId)
                return &e.contents;
        return nullptr;
    };
    const std::vector<u8>* effects = contents(206255);
    ASSERT_TRUE(effects);
    EXPECT_EQ(*effects, ModelWriteEffects());
    const auto word = [&](size_t at) {
        return (u32)((*effects)[at] | (*effects)[at + 1] << 8 | (*effects)[at + 2] << 16 | (*effects)[at + 3] << 24);
    };
    ASSERT_TRUE(word(QMET_HEADER_FLAGS) & QMET_FLAG_FILE_IDS);
    const u32 texCount = word(QMET_HEADER_TEX_COUNT);
    EXPECT_GT(texCount, 0u);
    const size_t textures = QMET_HEADER_TEXTURES + (size_t)(i32)word(QMET_HEADER_TEXTURES);
    for (u32 i = 0; i < texCount; ++i) {
        const u32 id = word(textures + 4 * i);
        SCOPED_TRACE(id);
        const std::vector<u8>* texture = contents(id);
        ASSERT_TRUE(texture);
        // An uncompressed true-colour TGA.
        ASSERT_GT(texture->size(), 18u);
        EXPECT_EQ((*texture)[2], 2);
    }
}

// Every effect the client puts on a model has its look in the file: the
// game's views add the translucent look (3), the hover (5), the hurt flash
// (8) and the tint (10) in any combination, the selection its highlight (4)
// alone. A key missing would draw the model in the error material.
TEST(DataSet, EffectsFileHoldsEveryEffectTheClientAdds) {
    const std::vector<u8> file = ModelWriteEffects();
    const auto word = [&](size_t at) {
        return (u32)(file[at] | file[at + 1] << 8 | file[at + 2] << 16 | file[at + 3] << 24);
    };
    const auto target = [&](size_t at) { return at + (size_t)(i32)word(at); };
    const u32 count = word(QMET_HEADER_EFFECT_COUNT);
    std::map<u32, size_t> records;  // key: its layer record
    for (u32 i = 0; i < count; ++i)
        records[word(target(QMET_HEADER_EFFECT_KEYS) + 4 * i)] = target(target(QMET_HEADER_LAYER_RECORDS) + 4 * i);
    // A model keeps its effect ids largest first, from the key's low byte.
    const u32 views[] = {3, 5, 8, 10};
    std::set<u32> asked = {4};
    for (u32 mask = 1; mask < 16; ++mask) {
        u32 key = 0;
        for (u32 i = 0; i < 4; ++i) {
            if (mask >> i & 1)
                key = key << 8 | views[i];
        }
        asked.insert(key);
    }
    for (u32 key : asked)
        EXPECT_EQ(records.count(key), 1u) << std::hex << key;
    EXPECT_EQ(count, asked.size());

    // Each look as it stands alone: {flags, then op, type and colour of each layer}.
    const auto look = [&](u32 key) {
        std::vector<u32> out;
        if (!records.count(key))
            return out;
        const size_t record = records[key];
        out.push_back(word(record + QMET_RECORD_FLAGS));
        for (u32 l = 0; l < word(record + QMET_RECORD_LAYER_COUNT); ++l) {
            out.push_back(word(target(record + QMET_RECORD_TEX_OP) + 4 * l));
            const u32 type = word(target(record + QMET_RECORD_TEX_TYPE) + 4 * l);
            const u32 index = word(target(record + QMET_RECORD_TEX_INDEX) + 4 * l);
            out.push_back(type);
            out.push_back(type == QMET_TEX_TYPE_COLOR ? word(target(QMET_HEADER_COLORS) + 4 * index) : index);
        }
        return out;
    };
    constexpr u32 ADD = 1, BLEND = 4, MODULATE_2X = 7, COLOR = QMET_TEX_TYPE_COLOR, RAMP = QMET_TEX_TYPE_TEXTURE;
    // The translucent look blends a half-clear pale colour over the model.
    EXPECT_EQ(look(3), (std::vector<u32>{QMET_RECORD_FLAG_ENV_TRANSFORM, BLEND, COLOR, 0x8090FFC0}));
    // Both highlights add light and lay the rim's ramp, the hover the lighter;
    // neither tints the model.
    EXPECT_EQ(look(4), (std::vector<u32>{0, ADD, COLOR, 0xFFFFD890, MODULATE_2X, RAMP, 0}));
    EXPECT_EQ(look(5), (std::vector<u32>{0, ADD, COLOR, 0xFF706850, MODULATE_2X, RAMP, 0}));
    // The hurt flash adds red; the tint is the model's own tint colour.
    EXPECT_EQ(look(8), (std::vector<u32>{0, ADD, COLOR, 0xFFC02818}));
    EXPECT_EQ(look(10), (std::vector<u32>{QMET_RECORD_FLAG_TINT}));
    // A combination lays its effects' layers in the order of their ids.
    EXPECT_EQ(look(0x0508), (std::vector<u32>{0, ADD, COLOR, 0xFF706850, MODULATE_2X, RAMP, 0, ADD, COLOR, 0xFFC02818}));
    EXPECT_EQ(look(0x030A)[0], QMET_RECORD_FLAG_ENV_TRANSFORM | QMET_RECORD_FLAG_TINT);
}

const DataSetEntry* EntryOf(const DataSet& set, u32 baseId) {
    for (const DataSetEntry& e : set.entries)
        if (e.baseId == baseId)
            return &e;
    return nullptr;
}

// No two files the writers add share a base id: the set keeps the first
// file of an id, so a second, different file would silently go missing.
TEST(DataSet, WritersNeverShareABaseId) {
    DataSetOptions options;
    DataSetAddLicenceFile(&options);
    DataSetAddSceneFiles(&options);
    DataSetAddMapFiles(&options);
    DataSetAddSoundFiles(&options);
    DataSetAddStringFiles(&options);
    // The UI's files as DataSetAddUiFiles adds them, painted once a test run.
    std::vector<UiDataFile> ui = UiDataShared();
    ui.push_back(UiDataMotdFile());
    DataSetAddUiDataFiles(&options, ui);
    options.extraContents.resize(options.extraBaseIds.size());
    std::map<u32, const std::vector<u8>*> seen;
    for (size_t i = 0; i < options.extraBaseIds.size(); ++i) {
        const auto [at, added] = seen.emplace(options.extraBaseIds[i], &options.extraContents[i]);
        EXPECT_TRUE(added || *at->second == options.extraContents[i]) << "base id " << options.extraBaseIds[i];
    }
}

// The demo maps travel as their stream 0 at their file ids; a download of a
// map brings every model its props name, the water's noise and the sky's
// ramp and clouds, and each model its textures.
TEST(DataSet, CarriesTheDemoMapsWithWhatTheyName) {
    DataSetOptions options;
    options.fileCount = 1;
    DataSetAddMapFiles(&options);
    const DataSet set = DataSetBuild(options);
    const auto entry = [&](u32 baseId) { return EntryOf(set, baseId); };
    MapWriteDesc town;
    std::string error;
    ASSERT_TRUE(MapWriteBuiltIn("TownSquare.txt", &town, &error)) << error;
    const DataSetEntry* map = entry(0x20001);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->contents, MapWriteBuild(town));
    ASSERT_TRUE(entry(0x20002));
    std::set<u32> wanted;
    for (const MapWriteProp& prop : town.props)
        wanted.insert(prop.model);
    wanted.insert(town.noiseFirst + MAP_WRITE_NOISE_NAMES - 1);
    std::vector<MapWriteCubeSample> cubes;
    ASSERT_TRUE(MapWriteCubeSamples(town, &cubes, &error)) << error;
    ASSERT_FALSE(cubes.empty());
    for (const MapWriteCubeSample& cube : cubes)
        wanted.insert(cube.texture);
    for (u32 t = 0; t < MAP_WRITE_TILE_COUNT; ++t)
        wanted.insert(MAP_WRITE_TILE_FIRST + t);
    // Without them the sky is drawn white.
    std::vector<u32> sky;
    MapWriteEnvChunk(town.environment, &sky);
    EXPECT_TRUE(std::count(sky.begin(), sky.end(), (u32)SKY_WRITE_RAMP_DAY));
    wanted.insert(sky.begin(), sky.end());
    for (const u32 id : wanted) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(std::count(map->depends.begin(), map->depends.end(), id));
        const DataSetEntry* file = entry(id);
        ASSERT_TRUE(file);
        for (const u32 texture : file->depends)
            EXPECT_TRUE(entry(texture)) << texture;
    }
    // The sounds its emitters play come with it too (the fountain among them).
    ASSERT_TRUE(town.sound);
    EXPECT_TRUE(std::count(map->depends.begin(), map->depends.end(), 175348u));
    for (const std::u16string& name : town.soundDesc.names)
        EXPECT_TRUE(std::count(map->depends.begin(), map->depends.end(), (u32)std::stoul(std::string(name.begin(), name.end()))));
}

// The townsfolk's figure and the models hung on it come with the maps, each
// depending on textures the set holds (the figure's come with the
// composites), and so do the chest, the dropped item's pouch and marker, the
// cursor and the flags: both maps bring them all, or a walker would stand as
// the placeholder's white box; the sounds their lists name are among the
// set's sounds whenever it has any.
TEST(DataSet, CarriesTheFigureWithItsTexturesAndSounds) {
    DataSetOptions options;
    options.fileCount = 1;
    DataSetAddCompositeFiles(&options);
    DataSetAddMapFiles(&options);
    DataSetAddSoundFiles(&options);
    const DataSet set = DataSetBuild(options);
    std::vector<u32> gadgets;
    for (const ModelWritePropFile& file : ModelWriteGadgetModels(true))
        gadgets.push_back(file.fileId);
    std::vector<u32> models = {MODEL_WRITE_FIGURE,      MODEL_WRITE_ARROW,       MODEL_WRITE_SPARK_HIT,
                               MODEL_WRITE_SPARK_BLOCK, MODEL_WRITE_SPARK_SPELL, MODEL_WRITE_LEVEL_UP};
    models.insert(models.end(), gadgets.begin(), gadgets.end());
    for (const u32 model : models) {
        SCOPED_TRACE(model);
        const DataSetEntry* file = EntryOf(set, model);
        ASSERT_TRUE(file);
        EXPECT_FALSE(file->depends.empty());
        for (const u32 texture : file->depends)
            EXPECT_TRUE(EntryOf(set, texture)) << texture;
    }
    for (const u32 map : {0x20001u, 0x20002u}) {
        const DataSetEntry* file = EntryOf(set, map);
        ASSERT_TRUE(file);
        for (const u32 model : models)
            EXPECT_TRUE(std::count(file->depends.begin(), file->depends.end(), model)) << map << " " << model;
    }
    if (!g_dataSetSoundCount)
        GTEST_SKIP() << "built without sox and lame";
    for (const u32 sound : {MODEL_WRITE_SOUND_HIT, MODEL_WRITE_SOUND_STEP_SOFT, MODEL_WRITE_SOUND_SWISH})
        EXPECT_TRUE(EntryOf(set, sound)) << sound;
    // A sound is played from the archive as it is: each map brings every
    // sound the figures list and those the agent views play by their ids, so
    // that none is missing when the townsfolk first walk, strike or drop.
    std::vector<u32> sounds(std::begin(DATASET_AGENT_SOUNDS), std::end(DATASET_AGENT_SOUNDS));
    for (const ModelWritePropFile& file : ModelWriteFigureModels(true))
        sounds.insert(sounds.end(), file.sounds.begin(), file.sounds.end());
    EXPECT_TRUE(std::count(sounds.begin(), sounds.end(), MODEL_WRITE_SOUND_STEP_SOFT));
    for (const u32 sound : sounds) {
        EXPECT_TRUE(EntryOf(set, sound)) << sound;
        for (const u32 map : {0x20001u, 0x20002u}) {
            const DataSetEntry* file = EntryOf(set, map);
            EXPECT_TRUE(std::count(file->depends.begin(), file->depends.end(), sound)) << map << " " << sound;
        }
    }
}

// The composite set comes with or without the maps (the base manifest
// names its data file): the composite data file and every model and texture
// it names, as the writer made them, each model
// depending on textures the set holds.
TEST(DataSet, CarriesTheCompositeSet) {
    DataSetOptions options;
    options.fileCount = 1;
    DataSetAddCompositeFiles(&options);
    const DataSet set = DataSetBuild(options);
    ModelWriteCompositeSet composites;
    std::string error;
    ASSERT_TRUE(ModelWriteCompositeSetBuild(ModelWriteCompositeText(), &composites, &error)) << error;
    ASSERT_TRUE(EntryOf(set, MODEL_WRITE_COMPOSITE_DATA));
    for (const ModelWriteCompositeFile& file : composites.files) {
        SCOPED_TRACE(file.fileId);
        const DataSetEntry* entry = EntryOf(set, file.fileId);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->contents, file.bytes);
        EXPECT_EQ(entry->depends, file.depends);
        for (const u32 texture : entry->depends)
            EXPECT_TRUE(EntryOf(set, texture)) << texture;
    }
}

// In an archive no folder lies beside a model: the writer's packed crate and
// figure name each texture by an archive id whose picture the data set holds,
// and depend on it, so that a download of the model brings its textures.
TEST(DataSet, PackedModelsNameTexturesTheDataSetHolds) {
    DataSetOptions options;
    options.fileCount = 1;
    DataSetAddSceneFiles(&options);
    const DataSet set = DataSetBuild(options);
    const auto entry = [&](u32 baseId) { return EntryOf(set, baseId); };
    for (const u32 model : {u32(DATASET_PACKED_PROP_ID), u32(DATASET_PACKED_CHARACTER_ID)}) {
        SCOPED_TRACE(model);
        const DataSetEntry* packed = entry(model);
        ASSERT_TRUE(packed);
        EXPECT_FALSE(packed->depends.empty());
        for (const u32 texture : packed->depends) {
            SCOPED_TRACE(texture);
            const DataSetEntry* picture = entry(texture);
            ASSERT_TRUE(picture);
            ASSERT_GT(picture->contents.size(), 18u);
            EXPECT_EQ(picture->contents[2], 2);  // an uncompressed true-colour TGA
            // The model's texture list names the id as the client opens it.
            wchar path[FILE_ID_PATH_CHARS];
            FileIdToPath(texture, path);
            std::vector<u8> name;
            for (const wchar* c = path; *c; ++c)
                name.insert(name.end(), {(u8)*c, (u8)(*c >> 8)});
            EXPECT_NE(std::search(packed->contents.begin(), packed->contents.end(), name.begin(), name.end()),
                      packed->contents.end());
        }
    }
}

// A file the client asks for that the set lacks never arrives: the model or
// sound waits for good, and the agent views log that it is in no archive.
// Every reference is walked: the files' dependencies, the demo world's maps,
// chests, items and manifests, and the files the agent views ask for by
// their own ids; a download of a map brings the latter. An item's file is a
// model that carries its icon, since the same file lies on the ground.
TEST(DataSet, EveryFileTheClientAsksForIsInIt) {
    DataSetOptions options;
    options.fileCount = 1;
    std::vector<UiDataFile> ui = UiDataShared();
    DataSetAddUiDataFiles(&options, ui);
    DataSetAddSceneFiles(&options);
    DataSetAddCompositeFiles(&options);
    DataSetAddMapFiles(&options);
    DataSetAddSoundFiles(&options);
    const DataSet set = DataSetBuild(options);
    std::map<u32, const DataSetEntry*> entries;
    for (const DataSetEntry& e : set.entries)
        entries[e.baseId] = &e;
    for (const DataSetEntry& e : set.entries)
        for (const u32 depend : e.depends)
            EXPECT_TRUE(entries.count(depend)) << e.baseId << " depends on " << depend;

    DemoWorld world;
    std::string error;
    ASSERT_TRUE(DemoWorldRead(OV_SOURCE_DIR "/Tools/DemoWorld/DemoWorld.txt", &world, &error)) << error;
    std::vector<std::pair<std::string, u32>> named;
    for (const DemoWorldMap& map : world.maps) {
        named.push_back({"map " + std::to_string(map.id), map.fileId});
        for (const DemoWorldChest& chest : map.chests)
            named.push_back({"chest " + std::to_string(chest.agent), chest.model});
        for (const u32 file : map.manifest.files)
            named.push_back({"manifest of map " + std::to_string(map.id), file});
    }
    std::set<u32> itemFiles;
    for (const DemoWorldItem& item : world.items)
        if (!(item.flags & ITEM_FLAG_COMPOSITE))
            itemFiles.insert(item.fileId);
    for (const u32 file : itemFiles)
        named.push_back({"an item", file});
    // The agent views' own: the dropped item's beacon and pouch, the ground
    // cursor, a step's dust and sand and the water a wading character stirs.
    for (const u32 file : AGENT_VIEW_FILES)
        named.push_back({"the agent views", file});
    if (g_dataSetSoundCount)
        for (const u32 sound : DATASET_AGENT_SOUNDS)
            named.push_back({"the agent views' sounds", sound});
    for (const auto& [what, file] : named)
        EXPECT_TRUE(entries.count(file)) << what << " names file " << file;
    for (const u32 map : {0x20001u, 0x20002u}) {
        ASSERT_TRUE(entries.count(map));
        const std::vector<u32>& depends = entries[map]->depends;
        for (const u32 file : AGENT_VIEW_FILES)
            EXPECT_TRUE(std::count(depends.begin(), depends.end(), file)) << map << " " << file;
    }

    // Each item file holds its ground model and, as its UI image, the icon.
    ASSERT_FALSE(itemFiles.empty());
    for (const u32 file : itemFiles) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(entries.count(file));
        const std::vector<u8>& bytes = entries[file]->contents;
        ASSERT_GT(bytes.size(), 8u);
        EXPECT_EQ(bytes[4], MODEL_RIFF_TYPE_UI_IMAGES);
        EXPECT_FALSE(entries[file]->depends.empty());
        const auto icon = std::find_if(ui.begin(), ui.end(), [&](const UiDataFile& f) { return f.fileId == file; });
        ASSERT_NE(icon, ui.end());
        const std::vector<u8> record = ModelWriteUiImageOf(std::vector<u8>(icon->bytes.begin(), icon->bytes.end()));
        EXPECT_NE(std::search(bytes.begin(), bytes.end(), record.begin(), record.end()), bytes.end());
    }
}

// The program takes the id it is given, and no other file takes that id,
// even where the ids handed out run across it; without one it gets the
// next free id.
TEST(DataSet, ProgramTakesTheIdItIsGiven) {
    const struct {
        const char* name;
        u32 programFileId;
        u32 extraBaseId;  // the ids handed out start above it
    } cases[] = {
        {"none given", 0, 0},
        {"among the files' ids", DATASET_FIRST_FILE_ID + 3, 0},
        {"where the ids start", DATASET_FIRST_FILE_ID + 0x100, DATASET_FIRST_FILE_ID + 0xFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataSetOptions options;
        options.fileCount = 5;
        options.programFileId = c.programFileId;
        if (c.extraBaseId)
            options.extraBaseIds = {c.extraBaseId};
        const DataSet set = DataSetBuild(options);
        if (c.programFileId) {
            EXPECT_EQ(c.programFileId, set.programFileId);
        }
        ASSERT_NE(0u, set.programFileId);
        u32 forms = 0;
        for (const FileServerFile& f : set.files)
            forms += f.fileId == set.programFileId;
        EXPECT_EQ(1u, forms);
        for (const DataSetEntry& e : set.entries) {
            EXPECT_NE(set.programFileId, e.fileId);
            EXPECT_NE(set.programFileId, e.oldFileId);
        }
        EXPECT_NE(set.programFileId, set.depTableId);
        EXPECT_NE(set.programFileId, set.oldDepTableId);
    }
}

// Language 0's string file 0 at its table id: one record for each of its
// 1024 strings, packed and plain, its texts readable.
TEST(DataSet, CarriesStringFileOfLanguageZero) {
    DataSetOptions options;
    options.fileCount = 3;
    DataSetAddStringFiles(&options);
    const DataSet set = DataSetBuild(options);
    const u32 baseId = ConstTextGetFileIds(0)[0].fileId;
    const DataSetEntry* entry = nullptr;
    for (const DataSetEntry& e : set.entries) {
        if (e.baseId == baseId)
            entry = &e;
        EXPECT_GT(e.fileId, baseId);
    }
    ASSERT_TRUE(entry);
    const std::vector<u8>& data = entry->contents;
    size_t offset = 0;
    u32 records = 0, packed = 0, plain = 0;
    std::u16string second;
    while (offset + 6 <= data.size()) {
        const u32 length = data[offset] | data[offset + 1] << 8;
        const u32 bits = data[offset + 4];
        ASSERT_GE(length, 6u);
        ASSERT_LE(offset + length, data.size());
        if (length > 6) {
            packed += bits < 16;
            plain += bits == 16;
        }
        if (records == 451) {  // the selection screen's Play, a plain record
            for (size_t i = offset + 6; i + 1 < offset + length; i += 2)
                second.push_back((char16_t)(data[i] | data[i + 1] << 8));
        }
        offset += length;
        ++records;
    }
    EXPECT_EQ(offset, data.size());
    EXPECT_EQ(records, 1024u);
    EXPECT_GT(packed, 0u);
    EXPECT_GT(plain, 0u);
    EXPECT_EQ(second, u"Play");
}

// The description's texts land in the files that hold their ids: the
// options dialog's "General" tab, text 38697, in file 37.
TEST(DataSet, CarriesTheDescribedTextsInTheirFiles) {
    DataSetOptions options;
    DataSetAddStringFiles(&options);
    const ConstFileRef* files = ConstTextGetFileIds(0);
    const auto index = [&](u32 file) {
        const auto it = std::find(options.extraBaseIds.begin(), options.extraBaseIds.end(), files[file].fileId);
        return it == options.extraBaseIds.end() ? -1 : (int)(it - options.extraBaseIds.begin());
    };
    EXPECT_EQ(index(0), 0);
    const int general = index(38697 / 1024);
    ASSERT_GE(general, 0);
    const std::vector<u8>& data = options.extraContents[(size_t)general];
    size_t offset = 0;
    for (u32 record = 0; record < 38697 % 1024; ++record)
        offset += data[offset] | data[offset + 1] << 8;
    const u32 length = data[offset] | data[offset + 1] << 8;
    ASSERT_EQ(data[offset + 4], 16u);  // odd ids are plain
    std::u16string text;
    for (size_t i = offset + 6; i + 1 < offset + length; i += 2)
        text.push_back((char16_t)(data[i] | data[i + 1] << 8));
    EXPECT_EQ(text, u"General");
}

// The options list every text language by its name read from that
// language's own string file: the data set holds that file for languages 0
// to 10, whole, with the name at the language's label id, and the same
// English texts besides.
TEST(DataSet, CarriesEachListedLanguageItsName) {
    DataSetOptions options;
    DataSetAddStringFiles(&options);
    const auto file = [&](u32 language, u32 textId) -> const std::vector<u8>* {
        const u32 baseId = ConstTextGetFileIds(language)[textId / 1024].fileId;
        const auto it = std::find(options.extraBaseIds.begin(), options.extraBaseIds.end(), baseId);
        return it == options.extraBaseIds.end() ? nullptr : &options.extraContents[(size_t)(it - options.extraBaseIds.begin())];
    };
    // The record of the id as text; a plain record is read as it is, a
    // packed one only for being there.
    const auto record = [](const std::vector<u8>& data, u32 index, std::u16string* plain) {
        size_t offset = 0;
        for (u32 r = 0; r < index; ++r)
            offset += data[offset] | data[offset + 1] << 8;
        const u32 length = data[offset] | data[offset + 1] << 8;
        if (data[offset + 4] == 16)
            for (size_t i = offset + 6; i + 1 < offset + length; i += 2)
                plain->push_back((char16_t)(data[i] | data[i + 1] << 8));
        return length;
    };
    std::set<u32> baseIds(options.extraBaseIds.begin(), options.extraBaseIds.end());
    EXPECT_EQ(baseIds.size(), options.extraBaseIds.size()) << "two files at one base id";
    for (u32 language = 0; language <= 10; ++language) {
        SCOPED_TRACE(language);
        const u32 label = LangGetLabelTextId(language);
        const std::vector<u8>* data = file(language, label);
        ASSERT_TRUE(data);
        size_t offset = 0;
        u32 records = 0;
        while (offset + 6 <= data->size()) {
            const u32 length = (*data)[offset] | (*data)[offset + 1] << 8;
            ASSERT_GE(length, 6u);
            offset += length;
            ++records;
        }
        EXPECT_EQ(offset, data->size());
        EXPECT_EQ(records, 1024u);
        std::u16string name;
        EXPECT_GT(record(*data, label % 1024, &name), 6u) << "no name";
        // Text 38697 (odd: plain) is the English "General" in every language.
        const std::vector<u8>* general = file(language, 38697);
        ASSERT_TRUE(general);
        std::u16string text;
        record(*general, 38697 % 1024, &text);
        EXPECT_EQ(text, u"General");
    }
}

class DataSetFile : public ::testing::Test {
protected:
    void SetUp() override {
        const char* root = std::getenv("OV_TEST_ROOT");
        std::string tmpl = std::string(root ? root : "/tmp") + "/DataSetXXXXXX";
        ASSERT_TRUE(mkdtemp(tmpl.data()));
        m_dir = tmpl + "/set";
    }
    std::string Path() const { return m_dir + "/" DATASET_FILE_NAME; }
    std::string m_dir;
};

TEST_F(DataSetFile, WrittenAndReadBack) {
    const DataSet set = DataSetBuild({});
    std::string error;
    ASSERT_TRUE(DataSetWrite(set, m_dir, &error)) << error;
    DataSet back;
    ASSERT_TRUE(DataSetRead(m_dir, &back, &error)) << error;
    const FileServerScript a = DataSetScript(set), b = DataSetScript(back);
    EXPECT_EQ(a.depTableId, b.depTableId);
    EXPECT_EQ(a.programFileId, b.programFileId);
    EXPECT_EQ(a.serverValue, b.serverValue);
    EXPECT_EQ(set.oldDepTableId, DataSetScript(back, true).depTableId);
    ASSERT_EQ(a.files.size(), b.files.size());
    for (size_t i = 0; i < a.files.size(); ++i) {
        EXPECT_EQ(a.files[i].fileId, b.files[i].fileId);
        EXPECT_EQ(a.files[i].deltaBaseId, b.files[i].deltaBaseId);
        EXPECT_EQ(a.files[i].outputBytes, b.files[i].outputBytes);
        EXPECT_EQ(a.files[i].crc, b.files[i].crc);
        EXPECT_EQ(a.files[i].data, b.files[i].data);
    }
}

TEST_F(DataSetFile, DamagedFilesAreRefused) {
    DataSetOptions options;
    options.fileCount = 2;
    ASSERT_TRUE(DataSetWrite(DataSetBuild(options), m_dir, nullptr));
    std::stringstream text;
    text << std::ifstream(Path(), std::ios::binary).rdbuf();
    const std::string good = text.str();
    auto word = [](u32 value) { return std::string{(char)value, (char)(value >> 8), (char)(value >> 16), (char)(value >> 24)}; };
    auto with = [&](size_t at, const std::string& bytes) { return good.substr(0, at) + bytes + good.substr(at + bytes.size()); };
    constexpr size_t HEADER = 28;
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"short header", good.substr(0, 27)},
        {"other magic", with(0, "OVDT")},
        {"other version", with(4, word(2))},
        {"count past the cap", with(24, word(0xFFFFFFFF))},
        {"count past the records", with(24, word(1000))},
        {"truncated record", good.substr(0, HEADER + 10)},
        {"file id 0", with(HEADER, word(0))},
        {"output size 0", with(HEADER + 8, word(0))},
        {"data size 0", with(HEADER + 16, word(0))},
        {"data size past the end", with(HEADER + 16, word(0x100000))},
        {"data size past the cap", with(HEADER + 16, word(FILESRV_FILE_MAX_BYTES + 1))},
        {"bytes after the last file", good + "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(Path(), std::ios::binary | std::ios::trunc) << c.bytes;
        DataSet set;
        set.depTableId = 77;
        std::string error;
        EXPECT_FALSE(DataSetRead(m_dir, &set, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(77u, set.depTableId);  // left as it was
    }
    std::string error;
    unlink(Path().c_str());
    ASSERT_EQ(0, symlink("/dev/zero", Path().c_str()));
    DataSet set;
    EXPECT_FALSE(DataSetRead(m_dir, &set, &error));
    EXPECT_FALSE(DataSetRead(m_dir + "/missing", &set, &error));
}

}  // namespace
