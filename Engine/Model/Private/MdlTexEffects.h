// The model effects tables: the effects file loaded with its textures, and
// the look-ups that the material sets make by effect key.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Gr/Gr.h"

// Layers of one layered material, effect layers included.
constexpr u32 MDLEXP_MAX_MTL_SHADERS = 16;
// The data archive's effects file, loaded at start-up into the first table.
constexpr u32 MODEL_EFFECTS_FILE_ID = 206255;
// Geometry flag of a model loaded from a plain path: it takes the second table.
constexpr u32 MDL_EFFECTS_GEOMETRY_FLAG_SECOND_TABLE = 0x40;
// Instance flags an effect's layer record gives the model.
enum : u32 {
    MDL_EFFECTS_INST_FLAG_ENV_TRANSFORM = 0x800,  // record flag 0x2
    MDL_EFFECTS_INST_FLAG_TINT = 0x1000,          // record flag 0x1
};

struct MdlEffectTable {
    TGrowArray<u8> buffer;       // the whole file
    const u8* header = nullptr;  // the checked file in the buffer; null: nothing loaded
    TArray<HGrTexture> textures;       // one per entry of the texture list
    TArray<HGrTexture> colorTextures;  // one per entry of the colour list
};

// Clears both tables, then loads the archive file fileId (0: none) into the
// first and the file at path (null: none) into the second.
void ModelEffectsLoad(u32 fileId, const wchar* path);
// Loads one table; a failure is logged and leaves the table empty.
void ModelEffectsInitialize(MdlEffectTable* table, const wchar* fileName);
void ModelEffectsClear(MdlEffectTable* table);
// Clears both tables (the model textures' shutdown and the exit).
void MdlTexEffectsShutdown();
// The table of a geometry by its flag word.
MdlEffectTable* MdlTexEffectTable(u32 geometryFlags);
// The art root of the last successful load: "ArtRoot" from the environment,
// else $XDG_DATA_HOME/Orvane/Art/.
const wchar* MdlTexArtRoot();
// The effect textures of a loaded table.
HGrTexture MdlTexEffectTexture(const MdlEffectTable* table, u32 index);
HGrTexture MdlTexEffectColorTexture(const MdlEffectTable* table, u32 index);
// The name (archive id name, or path under the art root) the effect texture
// at index loads from.
void MdlTexEffectTextureName(const MdlEffectTable* table, u32 index, wchar* dst, unsigned dstChars);


// The layers of one layered material as the recipes pass them on.
struct MdlTexLayers {
    u32 count = 0;
    HGrTexture textures[MDLEXP_MAX_MTL_SHADERS] = {};
    u32 texOps[MDLEXP_MAX_MTL_SHADERS] = {};
    u32 flags[MDLEXP_MAX_MTL_SHADERS] = {};
    int texArray[MDLEXP_MAX_MTL_SHADERS] = {};
    int transforms[MDLEXP_MAX_MTL_SHADERS] = {};
};
// Appends the key's effect layers up to MDLEXP_MAX_MTL_SHADERS in all, the
// record's transform layers taking effectTransformIndex, and ORs the record's
// instance flags into *instanceFlags. The layer record, or null with the log
// line "no effect found" when the table lacks the key.
const u8* MdlTexAppendEffectLayers(const MdlEffectTable* table, u32 key, u32 effectTransformIndex,
                                   MdlTexLayers* layers, u32* instanceFlags);
// The binary table entry that replaces a binary material (its file name as the
// model names it, relative to the model file's folder) under key, with the
// replacement's file name in materialFile. Null, with a log line, when the
// key or the material has no entry; the caller then uses the error material.
const u8* MdlTexFindBinaryEffect(const MdlEffectTable* table, u32 key, const wchar* modelFileName,
                                 const wchar* materialName, wchar* materialFile, unsigned materialChars);
