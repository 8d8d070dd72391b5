// The composite data file's tables: the id lists by race, profession and
// type, and the composite records that name each part's geometry and
// texture files. A composite id is an index into the records.
#pragma once

#include "Base/Rtl/RtlTypes.h"
#include "Ov/Composite/Api/Composite.h"

constexpr u32 COMPOSITE_DATA_FILE_ID = 13290;
// Larger files are taken for corrupt: the tables never come near it.
constexpr u32 COMPOSITE_DATA_MAX_BYTES = 16u << 20;

constexpr u32 COMPOSITE_PROFESSIONS = 11;
constexpr u32 COMPOSITE_TYPES = 20;
constexpr u32 COMPOSITE_FILES = 11;
// The component of a record whose type fills none.
constexpr u32 COMPOSITE_COMPONENT_NONE = 8;

// A record's word, from its low bits up.
enum : u32 {
    COMPOSITE_WORD_FILES = 0x7FF,  // bit k: file k follows
    COMPOSITE_WORD_SKIN_DYE_WHOLE = 1u << 11,
    COMPOSITE_WORD_OVERLAY = 1u << 14,
    COMPOSITE_WORD_DEV = 1u << 17,
    COMPOSITE_WORD_PROFESSION_SHIFT = 18,
    COMPOSITE_WORD_PROFESSION_MASK = 0xF,
    COMPOSITE_WORD_TYPE_SHIFT = 22,
};

// The lookups' types (records of COMPOSITE_TYPE_FIRST_ITEM and above are items).
enum : u32 {
    COMPOSITE_TYPE_SKELETON = 1,
    COMPOSITE_TYPE_SKELETON_ALT = 2,
    COMPOSITE_TYPE_BASE_3 = 3,
    COMPOSITE_TYPE_BASE_6 = 4,
    COMPOSITE_TYPE_BASE_4 = 5,
    COMPOSITE_TYPE_BASE_5 = 6,
    COMPOSITE_TYPE_EMBLEM = 9,
    COMPOSITE_TYPE_FACE_SEX1 = 10,
    COMPOSITE_TYPE_FACE_SEX0 = 11,
    COMPOSITE_TYPE_HAIR_SEX1 = 12,
    COMPOSITE_TYPE_HAIR_SEX0 = 13,
};

// A record's files: the geometry and four textures of sex 0, the same of
// sex 1, and a geometry both sexes share.
enum : u32 {
    COMPOSITE_FILE_GEOMETRY_SEX0 = 0,
    COMPOSITE_FILE_ARMOR_SEX0 = 1,
    COMPOSITE_FILE_ARMOR_MASK_SEX0 = 2,
    COMPOSITE_FILE_SKIN_SEX0 = 3,
    COMPOSITE_FILE_SKIN_MASK_SEX0 = 4,
    COMPOSITE_FILE_GEOMETRY_SEX1 = 5,
    COMPOSITE_FILE_ARMOR_SEX1 = 6,
    COMPOSITE_FILE_ARMOR_MASK_SEX1 = 7,
    COMPOSITE_FILE_SKIN_SEX1 = 8,
    COMPOSITE_FILE_SKIN_MASK_SEX1 = 9,
    COMPOSITE_FILE_GEOMETRY_SHARED = 10,
};

struct CompositeRecord {
    u32 word;
    u32 file[COMPOSITE_FILES];  // 0 where the word's bit is clear
};

// Reads the file into fresh tables. A missing file leaves them empty with a
// log line; a corrupt one is also deleted from the archive so that the next
// start fetches it again.
void CompositeDataLoad(u32 fileId);
// Frees the tables.
void CompositeDataDestroy();

// CompositeDataLookup (Composite.h): an empty list of a race falls back to
// the row of the chapter that brought the profession.
// Null for id 0 (the placeholder) and ids past the table.
const CompositeRecord* CompositeDataGetRecord(u32 id);
const CompositeRecord* CompositeDataGetRecords(u32* count);
// path receives the archive name of a file id.
void CompositeDataGetPath(u32 fileId, wchar* path, u32 pathLength);
// No composite file is built into the program: always 0.
u32 CompositeDataIsBuiltIn(u32 fileId);
// 1 for the files that are textures with a half-resolution twin at id + 1.
u32 CompositeDataFileIsTexture(u32 file);

inline u32 CompositeDataRecordType(const CompositeRecord& record) {
    return record.word >> COMPOSITE_WORD_TYPE_SHIFT;
}
inline u32 CompositeDataRecordProfession(const CompositeRecord& record) {
    return record.word >> COMPOSITE_WORD_PROFESSION_SHIFT & COMPOSITE_WORD_PROFESSION_MASK;
}
// The component a type fills; types past the table fill none.
u32 CompositeDataGetComponent(u32 type);
