// Profiles: named sections of named keys, each key an ordered list of string
// values, read from and written to UTF-16 text files:
//   [Section]
//   key = value, "quoted, value" ; comment
// Section and key names match without regard to the case of ASCII letters.
#pragma once

#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlTypes.h"

using HProfile = HandleRec*;
using HProfSectionEnum = HandleRec*;
using HProfKeyEnum = HandleRec*;

// What files can make of one profile, so that a damaged or hostile file costs
// bounded memory (a few tens of megabytes at most). A form file that fills the
// frame system's 65535 controls, each a key of seven values, fits within all
// of them. A larger file is not read; past a count the rest of the file is
// ignored; each with a log line. The setters are not limited.
enum : u32 {
    PROFILE_MAX_FILE_BYTES = 16u << 20,
    PROFILE_MAX_SECTIONS = 65536,
    PROFILE_MAX_KEYS = 131072,      // over all sections
    PROFILE_MAX_VALUES = 1u << 20,  // value slots over all keys
};

// Every handle is closed with HandleClose; the profile lives until its handle
// and all its enumerators are closed.
HProfile ProfileCreate();
// Queues a file (an OS path or an archive id name) to be read before the next
// operation; later files add to and override earlier ones. False when the
// file cannot be opened.
bool ProfileAddFile(HProfile profile, const wchar* path);
// Writes UTF-16 little-endian with a byte-order mark; false when the file
// cannot be opened. Values are not quoted.
bool ProfileSave(HProfile profile, const wchar* path);

// The default when the section, key or slot is missing or the slot is empty.
// The text stays valid until the slot is replaced or the profile deleted.
const wchar* ProfileGetString(HProfile profile, const wchar* section, const wchar* key, const wchar* def,
                              u32 index);
// Numbers with the C prefixes (0x hexadecimal, 0 octal). Text that is not a
// number gives the default and logs an error.
i32 ProfileGetInt(HProfile profile, const wchar* section, const wchar* key, i32 def, u32 index);
u32 ProfileGetUint(HProfile profile, const wchar* section, const wchar* key, u32 def, u32 index);
float ProfileGetFloat(HProfile profile, const wchar* section, const wchar* key, float def, u32 index);
// Slots of the key, empty ones included.
u32 ProfileGetValueCount(HProfile profile, const wchar* section, const wchar* key);

void ProfileSetString(HProfile profile, const wchar* section, const wchar* key, const wchar* value, u32 index);
void ProfileSetUint(HProfile profile, const wchar* section, const wchar* key, u32 value, u32 index);

// Names in creation order; null after the last.
HProfSectionEnum ProfileSectionEnumCreate(HProfile profile);
const wchar* ProfileSectionEnumNext(HProfSectionEnum enumerator);
// Empty at once when the section is missing.
HProfKeyEnum ProfileKeyEnumCreate(HProfile profile, const wchar* section);
const wchar* ProfileKeyEnumNext(HProfKeyEnum enumerator);

