// The model effects file: loading, the check of the whole file, and reading a
// checked file. Every reader below takes data that QmetLoadFile or QmetCheck
// accepted and stays inside it; the words are read without regard to their
// alignment. The layout is in ModelFile.h.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Model/ModelFile.h"

// Names in the file (textures, binary keys and materials) are kept to a path's
// length: at most this many characters before the terminator.
constexpr unsigned QMET_NAME_MAX_CHARS = 259;

// Reads the file (FileOpen flags 9) into the emptied buffer and checks all of
// it. 1 with *data at the buffer's start; 0 with the buffer empty and a log
// line naming what was wrong when the file was read but refused.
u32 QmetLoadFile(const wchar* fileName, TGrowArray<u8>* buffer, const u8** data);
// The check QmetLoadFile makes: null when the bytes are a sound effects file,
// else what is wrong with them.
const char* QmetCheck(const u8* data, u32 bytes);

// --- the header ---
u32 QmetFlags(const u8* data);
u32 QmetEffectCount(const u8* data);
u32 QmetEffectKey(const u8* data, u32 index);
// Binary search among the effect keys (unsigned order), exact match only.
bool QmetFindEffect(const u8* data, u32 key, u32* index);
u32 QmetTexCount(const u8* data);
// An entry of the texture list: its file id (QMET_FLAG_FILE_IDS), or its name.
u32 QmetTexId(const u8* data, u32 index);
void QmetTexName(const u8* data, u32 index, wchar* dst, unsigned dstChars);
u32 QmetColorCount(const u8* data);
u32 QmetColor(const u8* data, u32 index);

// --- layer records ---
// A layer as the file stores it (texture operation and flags not yet converted).
struct QmetLayer {
    u32 texOp;
    u32 texType;  // QMET_TEX_TYPE_*; the index fits its list
    u32 texIndex;
    u32 flags;
    i32 texArray;  // QMET_TEX_ARRAY_MIN or above
};
// The layer record of the effect at an index.
const u8* QmetLayerRecord(const u8* data, u32 effectIndex);
u32 QmetRecordFlags(const u8* record);
u32 QmetRecordLayerCount(const u8* record);
QmetLayer QmetRecordLayer(const u8* record, u32 layer);

// --- binary materials ---
u32 QmetBinaryKeyCount(const u8* data);
// Binary search among the keys by file id (QMET_FLAG_FILE_IDS), unsigned order.
bool QmetFindBinaryId(const u8* data, u32 fileId, u32* index);
// Binary search among the keys by name (without the file ids flag): compared
// without ASCII case, then taken only when the found key is equal as it stands.
bool QmetFindBinaryName(const u8* data, const wchar* name, u32* index);
// The entry of binary key keyIndex in the table of the effect at effectIndex.
const u8* QmetBinaryEntry(const u8* data, u32 effectIndex, u32 keyIndex);
// The entry's material word: a file id (QMET_FLAG_FILE_IDS), else nonzero
// when a name follows. 0: the entry is empty.
u32 QmetEntryMaterial(const u8* entry);
// The entry's material name (without the file ids flag); empty when the
// entry is empty.
void QmetEntryMaterialName(const u8* entry, wchar* dst, unsigned dstChars);
struct QmetEntryTex {
    u32 type;   // QMET_ENTRY_TEX_*; an effect texture's index fits the texture list
    u32 index;
};
u32 QmetEntryTexCount(const u8* entry);
QmetEntryTex QmetEntryTexture(const u8* entry, u32 slot);
struct QmetEntryConst {
    const char* name;  // inside the file
    u32 type;          // QMET_CONST_*, or another that callers pass over
    u32 valueIndex;    // the model's animated constant for QMET_CONST_ANIMATED
    const u8* value;   // four floats for QMET_CONST_FIXED, else null
};
u32 QmetEntryConstCount(const u8* entry);
// data: the file the entry belongs to (the names and values are its lists).
QmetEntryConst QmetEntryConstant(const u8* data, const u8* entry, u32 index);
// The four floats of a fixed constant's value.
void QmetConstValue(const u8* value, float out[4]);
