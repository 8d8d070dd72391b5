// The model effects tables. The file is checked whole when it is loaded
// (Qmet), so the look-ups index it freely; its layer words are converted as
// they are read rather than in place, since records may share their arrays.
#include "Engine/Model/Private/MdlTexEffects.h"

#include <cstdlib>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsPath.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Model/Private/MdlGeometryData.h"
#include "Engine/Model/Qmet/Qmet.h"

namespace {

// Holds two effect tables and answers two questions from them: which extra layers an effect key
// adds to a layered material, and which material file replaces a material named by a model.
// ModelEffectsLoad empties both slots, then fills the first by file id and the second by path.
// MdlTexEffectTable picks a slot from geometry flags, and the caller hands that slot to the
// look-ups. A null header stands for a table with no effects, so an unloaded slot gives null
// results. The tables own their textures, and the accessors return the stored handles without
// duplicating them.
MdlEffectTable s_tables[2];
// Shared by both tables. It stays empty until a table first loads, because SetArtRoot runs only
// after a file has been read.
wchar s_artRoot[PATH_MAX_CHARS];

// The environment variable replaces the default outright, with nothing joined to it. Without it
// the root is a fixed folder under the user's personal directory.
void SetArtRoot() {
    if (const char* root = std::getenv("ArtRoot")) {
        StrFromUtf8(s_artRoot, root, arrsize(s_artRoot));
        return;
    }
    wchar data[PATH_MAX_CHARS];
    PathGetPersonalDir(data, arrsize(data));
    PathJoin(s_artRoot, data, u"Orvane/Art/", arrsize(s_artRoot));
}

void CloseAll(TArray<HGrTexture>* textures) {
    for (HGrTexture texture : *textures)
        HandleCloseSafe(texture);
    textures->Clear();
}

}  // namespace

// The handles are closed before their arrays are emptied, and the header is reset together with
// the buffer. It works equally on a table that never loaded.
void ModelEffectsClear(MdlEffectTable* table) {
    ASSERT(table);
    CloseAll(&table->textures);
    CloseAll(&table->colorTextures);
    table->header = nullptr;
    table->buffer.Clear();
}

void ModelEffectsInitialize(MdlEffectTable* table, const wchar* fileName) {
    ASSERT(table);
    ASSERT(fileName);
    // A table loaded before keeps no textures past its new file.
    ModelEffectsClear(table);
    // The second clear on failure drops whatever the load left in the buffer or header, so later
    // look-ups find a null header rather than half a table.
    if (!QmetLoadFile(fileName, &table->buffer, &table->header)) {
        wchar name[PATH_MAX_CHARS];
        FileDisplayName(fileName, name, arrsize(name));
        LogMsgA(LOG_ERROR, "ModelEffectsInitialize() failed on file '%S'", name);
        ModelEffectsClear(table);
        return;
    }
    // This has to come before the texture loop: names that are not file ids are joined to the art
    // root there.
    SetArtRoot();
    const u8* data = table->header;
    // Texture i of the file goes to slot i, so the texture index in a layer can be used directly
    // as an array index.
    table->textures.SetCountExact(QmetTexCount(data));
    for (u32 i = 0; i < QmetTexCount(data); ++i) {
        wchar name[PATH_MAX_CHARS];
        MdlTexEffectTextureName(table, i, name, arrsize(name));
        table->textures[i] = GrTextureCreateFromFile(name, 0);
    }
    table->colorTextures.SetCountExact(QmetColorCount(data));
    for (u32 i = 0; i < QmetColorCount(data); ++i) {
        const u32 color = QmetColor(data, i);
        table->colorTextures[i] = GrTextureCreateColor(&color);
    }
}

void ModelEffectsLoad(u32 fileId, const wchar* path) {
    // Both slots are emptied whatever the arguments, so a call with id 0 and a null path just
    // unloads the tables.
    MdlTexEffectsShutdown();
    if (fileId) {
        wchar name[FILE_ID_PATH_CHARS];
        FileIdToPath(fileId, name);
        ModelEffectsInitialize(&s_tables[0], name);
    }
    if (path)
        ModelEffectsInitialize(&s_tables[1], path);
}

void MdlTexEffectsShutdown() {
    for (MdlEffectTable& table : s_tables)
        ModelEffectsClear(&table);
}

MdlEffectTable* MdlTexEffectTable(u32 geometryFlags) {
    // The flag leads to the table loaded by path; without it the caller gets the one loaded by
    // file id.
    return &s_tables[(geometryFlags & MDL_EFFECTS_GEOMETRY_FLAG_SECOND_TABLE) ? 1 : 0];
}

const wchar* MdlTexArtRoot() {
    return s_artRoot;
}

HGrTexture MdlTexEffectTexture(const MdlEffectTable* table, u32 index) {
    ASSERT(index < table->textures.Count());
    return table->textures[index];
}

HGrTexture MdlTexEffectColorTexture(const MdlEffectTable* table, u32 index) {
    ASSERT(index < table->colorTextures.Count());
    return table->colorTextures[index];
}

void MdlTexEffectTextureName(const MdlEffectTable* table, u32 index, wchar* dst, unsigned dstChars) {
    ASSERT(table->header);
    // The file names its textures either by id or by name, one way for the whole file. An id
    // becomes a path without the art root, and needs a buffer of at least FILE_ID_PATH_CHARS.
    if (QmetFlags(table->header) & QMET_FLAG_FILE_IDS) {
        ASSERT(dstChars >= FILE_ID_PATH_CHARS);
        FileIdToPath(QmetTexId(table->header, index), dst);
        return;
    }
    wchar name[QMET_NAME_MAX_CHARS + 1];
    QmetTexName(table->header, index, name, arrsize(name));
    PathJoin(dst, s_artRoot, name, dstChars);
}

// Adds the layers of the effect under this key after those already in the list and returns its
// record. On a miss it returns null with the layers and flags untouched. Flags are only ever added
// to instanceFlags.
const u8* MdlTexAppendEffectLayers(const MdlEffectTable* table, u32 key, u32 effectTransformIndex,
                                   MdlTexLayers* layers, u32* instanceFlags) {
    ASSERT(table && layers && instanceFlags);
    u32 index = 0;
    if (!table->header || !QmetFindEffect(table->header, key, &index)) {
        LogMsg(LOG_PERF, u"no effect found for 0x%x", key);
        return nullptr;
    }
    const u8* record = QmetLayerRecord(table->header, index);
    const u32 recordFlags = QmetRecordFlags(record);
    // Layers that no longer fit are dropped: with one free slot, a record of three layers adds
    // just its first.
    for (u32 l = 0; l < QmetRecordLayerCount(record) && layers->count < MDLEXP_MAX_MTL_SHADERS; ++l) {
        const QmetLayer layer = QmetRecordLayer(record, l);
        const u32 at = layers->count++;
        switch (layer.texType) {
        case QMET_TEX_TYPE_COLOR:
            layers->textures[at] = MdlTexEffectColorTexture(table, layer.texIndex);
            break;
        case QMET_TEX_TYPE_TEXTURE:
            layers->textures[at] = MdlTexEffectTexture(table, layer.texIndex);
            break;
        default:
            // A layer of another type still takes its slot, with a null texture, so its ops and
            // flags stay aligned.
            layers->textures[at] = nullptr;
            break;
        }
        layers->texOps[at] = ModelConvertBlendOp(layer.texOp);
        layers->flags[at] = ModelConvertStageFlags(layer.flags);
        layers->texArray[at] = layer.texArray;
        // The flag belongs to the record, not the layer: all layers added here share one transform
        // slot, or all use 0.
        layers->transforms[at] = (recordFlags & QMET_RECORD_FLAG_ENV_TRANSFORM) ? (int)effectTransformIndex : 0;
    }
    if (recordFlags & QMET_RECORD_FLAG_TINT)
        *instanceFlags |= MDL_EFFECTS_INST_FLAG_TINT;
    if (recordFlags & QMET_RECORD_FLAG_ENV_TRANSFORM)
        *instanceFlags |= MDL_EFFECTS_INST_FLAG_ENV_TRANSFORM;
    return record;
}

namespace {

// The binary key of a material named by a path: relative to the art root,
// lower case. False when the path cannot be put that way.
bool BinaryNameKey(const wchar* modelFileName, const wchar* materialName, wchar* key, unsigned keyChars) {
    wchar dir[PATH_MAX_CHARS];
    wchar joined[PATH_MAX_CHARS];
    wchar full[PATH_MAX_CHARS];
    PathRemoveFilename(dir, modelFileName, arrsize(dir));
    PathJoin(joined, dir, materialName, arrsize(joined));
    if (!PathFromString(full, joined, arrsize(full)) ||
        !PathMakeRelative(key, PATH_RELATIVE_FROM_IS_DIR, s_artRoot, full, keyChars))
        return false;
    // Lowered last, so the case used in the model's path or the material name makes no difference
    // to the look-up.
    StrLower(key);
    return true;
}

}  // namespace

const u8* MdlTexFindBinaryEffect(const MdlEffectTable* table, u32 key, const wchar* modelFileName,
                                 const wchar* materialName, wchar* materialFile, unsigned materialChars) {
    ASSERT(table && modelFileName && materialName && materialFile);
    ASSERT(materialChars >= PATH_MAX_CHARS);
    // Emptied before any early return, so a null result comes with an empty path.
    materialFile[0] = 0;
    const u8* data = table->header;
    u32 effect = 0;
    if (!data || !QmetFindEffect(data, key, &effect)) {
        LogMsg(LOG_ERROR, u"no effect found for 0x%x", key);
        return nullptr;
    }
    u32 index = 0;
    if (QmetFlags(data) & QMET_FLAG_FILE_IDS) {
        const u32 fileId = ExtractArchiveFileId(materialName, nullptr);
        // The entry is read only once the index is known to be valid. A material id of 0 means the
        // effect has no replacement for this binary.
        if (!QmetFindBinaryId(data, fileId, &index) || !QmetEntryMaterial(QmetBinaryEntry(data, effect, index))) {
            LogMsg(LOG_PERF, u"binary material 0x%x lacks effect entry for for 0x%x", fileId, key);
            return nullptr;
        }
        const u8* entry = QmetBinaryEntry(data, effect, index);
        FileIdToPath(QmetEntryMaterial(entry), materialFile);
        return entry;
    }
    wchar relative[PATH_MAX_CHARS];
    if (!BinaryNameKey(modelFileName, materialName, relative, arrsize(relative))) {
        wchar model[PATH_MAX_CHARS];
        FileDisplayName(modelFileName, model, arrsize(model));
        LogMsg(LOG_PERF, u"unable to create effect key for model %s", model);
        return nullptr;
    }
    // Starting from zeros lets one test below catch both a binary that was not found and an entry
    // whose name is empty.
    wchar name[QMET_NAME_MAX_CHARS + 1] = {};
    const u8* entry = QmetFindBinaryName(data, relative, &index) ? QmetBinaryEntry(data, effect, index) : nullptr;
    if (entry)
        QmetEntryMaterialName(entry, name, arrsize(name));
    if (!name[0]) {
        LogMsg(LOG_PERF, u"binary material '%s' lacks effect entry for 0x%x", relative, key);
        return nullptr;
    }
    PathJoin(materialFile, s_artRoot, name, materialChars);
    return entry;
}
