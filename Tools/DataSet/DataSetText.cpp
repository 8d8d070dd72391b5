// The texts of the data set: the string files, so that the demo client
// decodes real text, the third-party licence text, and the UI shell's files.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Base/Rtl/RtlFile.h"
#include "Engine/Model/ModelFile.h"
#include "Ov/Const/Const.h"
#include "Ov/Const/ConstTextId.h"
#include "Ov/Lang/Lang.h"
#include "Ov/Net/Cli/NetCli.h"
#include "Tools/DataSet/DataSet.h"
#include "Tools/DataSet/DataSetTexts.h"
#include "Tools/ModelWrite/ModelWrite.h"
#include "Tools/StringFile/StringFile.h"
#include "Tools/UiData/UiData.h"

namespace {

constexpr u32 STRINGS_PER_FILE = 1024;

// The texts of every language that the code names for one meaning
// (Ov/Const/ConstTextId.h) and the description cannot hold: the breaks, and
// the formats and placeholders kept here beside them.
const std::pair<u32, const char16_t*> ENGLISH_TEXTS[] = {
    {CONST_TEXT_ID_FALLBACK, u"Orvane"}, {CONST_TEXT_ID_EMPTY, u""},
    {CONST_TEXT_ID_LINE_BREAK, u"\n"},  {CONST_TEXT_ID_UNKNOWN, u"-"},
    {CONST_TEXT_ID_NUMBER, u"%num1%"},   {CONST_TEXT_ID_NEGATIVE, u"-%num1%"},
    {CONST_TEXT_ID_PARAGRAPH_BREAK, u"\n\n"},
};

// The languages whose names the options list, each name in its own words,
// as the demo's font draws them (the Korean, Chinese and Japanese ones in
// Latin letters). Language 0's name is the English text.
const std::pair<u32, const char16_t*> NATIVE_NAMES[] = {
    {0, u""},          {1, u"Hangugeo"}, {2, u"Fran\u00e7ais"}, {3, u"Deutsch"},
    {4, u"Italiano"},  {5, u"Espa\u00f1ol"}, {6, u"Zhongwen"}, {7, u"Nihongo"},
    {8, u"Polski"},    {9, u"\u0420\u0443\u0441\u0441\u043a\u0438\u0439"}, {10, u"Portugu\u00eas"},
};

// The description's texts by id.
std::map<u32, std::u16string> DescribedTexts() {
    return DataSetParseTexts(g_dataSetTexts);
}

// The model effects' texture: a warm ramp that the highlights lay along the
// view-space normal, bright at the rim.
constexpr u32 EFFECT_TEXTURE_SIZE = 64;

u32 GlowRamp(u32 x, u32) {
    const float t = ((float)x + 0.5f) / EFFECT_TEXTURE_SIZE;
    const auto channel = [&](float dark, float bright) { return (u32)std::lround(dark + (bright - dark) * t * t); };
    return 0xFF000000 | channel(40, 255) << 16 | channel(24, 216) << 8 | channel(8, 144);
}

// The writer's packed model of the kind, its textures named by the archive
// ids given, in the order of its texture list.
std::vector<u8> PackedWithArchiveTextures(ModelWriteKind kind, const std::vector<u32>& textureIds) {
    std::vector<std::u16string> names;
    for (u32 id : textureIds) {
        wchar path[FILE_ID_PATH_CHARS];
        FileIdToPath(id, path);
        names.push_back(path);
    }
    const std::vector<u8> expanded = ModelWriteRiff(
        MODEL_RIFF_TYPE,
        {
            {MODEL_CHUNK_GEOMETRY, ModelWriteGeometry(kind)},
            {MODEL_CHUNK_SKELETON, ModelWriteSkeleton(kind)},
            {MODEL_CHUNK_TEXTURE_NAMES, ModelWriteStringList(names)},
            {MODEL_CHUNK_SOUND_NAMES, ModelWriteStringList(ModelWriteSoundNames(kind))},
            {MODEL_CHUNK_EFFECT_MATERIAL_NAMES, ModelWriteStringList(ModelWriteEffectMaterialNames(kind))},
            {MODEL_CHUNK_CAMERAS, kind == ModelWriteKind::Character ? ModelWriteCameras() : std::vector<u8>{}},
        });
    return ModelWritePack(expanded, ModelWriteCollisionFile(kind), ModelWriteSkeletonDescOf(kind),
                          ModelWritePackedClothSection(kind));
}

}  // namespace

std::map<u32, std::u16string> DataSetEnglishTexts() {
    std::map<u32, std::u16string> english = DescribedTexts();
    for (const auto& [textId, text] : ENGLISH_TEXTS)
        english[textId] = text;
    return english;
}

void DataSetAddStringFiles(DataSetOptions* options) {
    const std::map<u32, std::u16string> english = DataSetEnglishTexts();
    // The options list each text language by its own name, read from that
    // language's string files. The demo's texts are English in every
    // language; only a language's name is its own.
    for (const auto& [language, name] : NATIVE_NAMES) {
        std::map<u32, std::u16string> texts = english;
        if (language)
            texts[LangGetLabelTextId(language)] = name;
        // File 0 always; any other file that holds a text.
        std::set<u32> files = {0};
        for (const auto& [id, text] : texts)
            if (id / STRINGS_PER_FILE < CONST_TEXT_FILES)
                files.insert(id / STRINGS_PER_FILE);
        for (const u32 fileIndex : files) {
            std::vector<std::string> records;
            for (u32 i = 0; i < STRINGS_PER_FILE; ++i) {
                const auto it = texts.find(fileIndex * STRINGS_PER_FILE + i);
                const std::u16string_view text = it != texts.end() ? std::u16string_view(it->second) : u"";
                // Both forms the client reads: even ids packed, odd ones plain.
                records.push_back(i % 2 ? StringRecordPlain(text) : StringRecordPacked(text));
            }
            const std::string file = StringFileJoin(records);
            options->extraBaseIds.push_back(ConstTextGetFileIds(language)[fileIndex].fileId);
            options->extraContents.resize(options->extraBaseIds.size());
            options->extraContents.back().assign(file.begin(), file.end());
        }
    }
}

void DataSetAddUiFiles(DataSetOptions* options) {
    std::vector<UiDataFile> files = UiDataBuild();
    files.push_back(UiDataMotdFile());
    // The guilds' capes, which the client fetches as it draws one.
    for (UiDataFile& cape : UiDataCapeFiles())
        files.push_back(std::move(cape));
    DataSetAddUiDataFiles(options, files);
}

void DataSetAddUiDataFiles(DataSetOptions* options, const std::vector<UiDataFile>& files) {
    // An item's file is also what lies on the ground when it is dropped: the
    // icons travel inside the items' models, whose textures come with them.
    static_assert(UI_DATA_ITEM_ICON_FIRST == MODEL_WRITE_ITEM_FIRST && UI_DATA_ITEM_ICONS == MODEL_WRITE_ITEM_LOOKS);
    std::vector<std::vector<u8>> icons(UI_DATA_ITEM_ICONS);
    const auto add = [options](u32 fileId, std::vector<u8> contents, std::vector<u32> depends) {
        options->extraBaseIds.push_back(fileId);
        options->extraContents.resize(options->extraBaseIds.size());
        options->extraContents.back() = std::move(contents);
        options->extraDepends.resize(options->extraBaseIds.size());
        options->extraDepends.back() = std::move(depends);
    };
    for (const UiDataFile& file : files) {
        if (file.fileId - UI_DATA_ITEM_ICON_FIRST < UI_DATA_ITEM_ICONS)
            icons[file.fileId - UI_DATA_ITEM_ICON_FIRST].assign(file.bytes.begin(), file.bytes.end());
        else
            add(file.fileId, std::vector<u8>(file.bytes.begin(), file.bytes.end()), {});
    }
    std::vector<u32> textures;
    for (ModelWritePropFile& item : ModelWriteItemModels(icons)) {
        textures.insert(textures.end(), item.textures.begin(), item.textures.end());
        add(item.fileId, std::move(item.model), std::move(item.textures));
    }
    for (auto& [fileId, bytes] : ModelWriteGadgetTextures())
        if (std::count(textures.begin(), textures.end(), fileId))
            add(fileId, std::move(bytes), {});
}

void DataSetAddSceneFiles(DataSetOptions* options) {
    std::vector<std::pair<u32, std::vector<u8>>> files = ModelWriteSceneModels(true);
    for (auto& texture : ModelWriteSceneTextures())
        files.push_back(std::move(texture));
    // The writer's crate and walking figure, packed, beside the scenes, with
    // their textures.
    std::vector<std::vector<u32>> depends(files.size());
    u32 textureId = DATASET_PACKED_TEXTURES_FIRST_ID;
    for (const auto& [fileId, kind] : {std::pair{DATASET_PACKED_PROP_ID, ModelWriteKind::Prop},
                                       std::pair{DATASET_PACKED_CHARACTER_ID, ModelWriteKind::Character}}) {
        std::vector<u32> textureIds;
        for (auto& texture : ModelWriteTextures(kind)) {
            textureIds.push_back(textureId);
            files.push_back({textureId++, std::move(texture.second)});
            depends.emplace_back();
        }
        files.push_back({fileId, PackedWithArchiveTextures(kind, textureIds)});
        depends.push_back(textureIds);
    }
    // The model effects, which the client loads at every start, and their texture.
    files.push_back({DATASET_MODEL_EFFECTS_ID, ModelWriteEffects()});
    files.push_back({MODEL_WRITE_EFFECT_TEX_GLOW, ModelWriteTga(EFFECT_TEXTURE_SIZE, GlowRamp)});
    depends.resize(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        options->extraBaseIds.push_back(files[i].first);
        options->extraContents.resize(options->extraBaseIds.size());
        options->extraContents.back() = std::move(files[i].second);
        options->extraDepends.resize(options->extraBaseIds.size());
        options->extraDepends.back() = std::move(depends[i]);
    }
}

void DataSetAddLicenceFile(DataSetOptions* options) {
    options->extraBaseIds.push_back(GC_LICENCE_FILE_ID);
    options->extraContents.resize(options->extraBaseIds.size());
    options->extraContents.back().assign(g_dataSetLicenceText,
                                         g_dataSetLicenceText + std::char_traits<char>::length(g_dataSetLicenceText));
}
