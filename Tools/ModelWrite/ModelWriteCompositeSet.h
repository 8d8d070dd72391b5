// The demo's composite set, made from Tools/ModelWrite/Composite.txt: the
// composite data file (13290) with its id lists and records, and the files
// they name: a skeleton per race and sex, faces, hair, base body parts,
// clothes, armour and hats with their textures (DXT1 skin, DXT5 armour, dye
// masks, half-size twins at F + 1), weapons and a monster.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Base/Rtl/RtlTypes.h"

struct HandleRec;

constexpr u32 MODEL_WRITE_COMPOSITE_DATA = 13290;
constexpr u32 MODEL_WRITE_COMPOSITE_TYPES = 20;
constexpr u32 MODEL_WRITE_COMPOSITE_PROFESSIONS = 11;
constexpr u32 MODEL_WRITE_COMPOSITE_FILES = 11;
// Record word: presence bits of files 0 to 10, then these.
constexpr u32 MODEL_WRITE_COMPOSITE_DYE_SKIN = 1u << 11;
constexpr u32 MODEL_WRITE_COMPOSITE_OVERLAY = 1u << 14;
constexpr u32 MODEL_WRITE_COMPOSITE_PROFESSION_SHIFT = 18;  // 4 bits: who may wear an item
constexpr u32 MODEL_WRITE_COMPOSITE_TYPE_SHIFT = 22;

struct ModelWriteCompositeFile {
    u32 fileId;
    std::vector<u8> bytes;  // stream 0: a packed model, a texture or the data file
    std::vector<u8> expanded;  // models only: the expanded file
    std::vector<u32> depends;  // the files a model names
};

struct ModelWriteCompositeSet {
    std::vector<u8> data;  // file 13290
    std::vector<ModelWriteCompositeFile> files;  // models and textures, data file last
    // Model file ids by name: "skeleton-<race>-<sex>", "sword", "bow",
    // "shield", "troll", "troll-skeleton", "troll-body", "troll-gear".
    std::vector<std::pair<std::string, u32>> models;
    // The blit textures painted with every base part (preview of a default look).
    u32 previewSkin = 0, previewArmour = 0, previewEmblem = 0;
};

// The description built in beside the writer.
const char* ModelWriteCompositeText();
// false with a line-numbered error for a description it cannot read.
bool ModelWriteCompositeSetBuild(const std::string& text, ModelWriteCompositeSet* out, std::string* error);
// Every file at its id: models packed in stream 0 and expanded in stream 2.
bool ModelWriteCompositeSetToArchive(HandleRec* archive, const ModelWriteCompositeSet& set);
