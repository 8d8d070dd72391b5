// The model effects file. The whole file is checked when it is read, so that
// the look-ups, which run while materials are built, can follow its offsets
// without a test each.
#include "Engine/Model/Qmet/Qmet.h"

#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"

namespace {

// The effects file opens read-only.
constexpr u32 QMET_OPEN_FLAGS = FILE_OPEN_READ | FILE_OPEN_READ_ONLY;

// Built from single bytes, so neither the alignment of the word nor the byte order of the machine
// matters.
u32 Le32(const u8* at) {
    return (u32)at[0] | (u32)at[1] << 8 | (u32)at[2] << 16 | (u32)at[3] << 24;
}

// The target of a rel word of checked data.
const u8* Rel(const u8* word) {
    // The distance is signed and counts from the word itself, not from the start of the file: a
    // word at offset 40 holding -8 leads to offset 32.
    return word + (i32)Le32(word);
}

// Follows relWord to its array and reads one element. Nothing is bounded here: the caller keeps
// index below the count that the checker tested the array with.
u32 ArrayWord(const u8* relWord, u32 index) {
    return Le32(Rel(relWord) + 4 * (u64)index);
}

// A wide name of checked data, copied: it need not be aligned.
void CopyName(const u8* at, wchar* dst, unsigned dstChars) {
    // A name longer than the buffer is cut to dstChars - 1 characters, and the terminator is
    // written either way.
    ASSERT(dst && dstChars);
    unsigned i = 0;
    for (; i + 1 < dstChars; ++i, at += 2) {
        const wchar ch = (wchar)(at[0] | at[1] << 8);
        if (!ch)
            break;
        dst[i] = ch;
    }
    dst[i] = 0;
}

// Every position is a 64-bit offset from the start of the file, so no sum of
// file words can wrap.
class QmetChecker {
public:
    QmetChecker(const u8* data, u32 bytes) : m_data(data), m_bytes(bytes) {}

    const char* Run();

private:
    // The order of the tests matters: m_bytes - at cannot wrap once at is known to be no greater
    // than m_bytes. In a file of 100 bytes, 4 bytes fit at 96 but not at 97.
    bool Fits(i64 at, u64 length) const { return at >= 0 && (u64)at <= m_bytes && length <= m_bytes - (u64)at; }
    u32 Word(i64 at) const { return Le32(m_data + at); }
    // Where the rel word at `at` points, when count elements of size bytes fit
    // there; -1 when they do not.
    i64 Target(i64 at, u64 count, u64 size) const {
        // The word at `at` is read without a test, so the caller must have shown that it lies in
        // the file. A count of 0 tests only the position, which is how names, whose length is not
        // yet known, are reached.
        const i64 target = at + (i32)Word(at);
        return Fits(target, count * size) ? target : -1;
    }
    bool WideName(i64 at, bool* empty) const;
    bool NarrowName(i64 at) const;
    bool FileId(u32 id) const { return id && id <= FILE_ID_MAX; }

    const char* Layers();
    const char* Textures();
    const char* BinaryTables();
    const char* Entry(i64 entry);

    // The bytes are borrowed, not copied. The flag and the counts below are set by Run before it
    // starts the passes, which bound their indices with them.
    const u8* m_data;
    u64 m_bytes;
    bool m_fileIds = false;
    u32 m_effectCount = 0;
    u32 m_texCount = 0;
    u32 m_colorCount = 0;
};

// Looks for the terminator one unit at a time, testing each unit before it is read. A -1 from a
// failed Target is refused by the first Fits, so callers pass it straight in. empty may be null,
// and is written only on success.
bool QmetChecker::WideName(i64 at, bool* empty) const {
    // The bound is inclusive to leave room for the terminator: a name of 259 characters ends at i
    // = 259 and passes, one of 260 is refused.
    for (u64 i = 0; i <= QMET_NAME_MAX_CHARS; ++i) {
        const i64 unit = at + 2 * (i64)i;
        if (!Fits(unit, 2))
            return false;
        if (!m_data[unit] && !m_data[unit + 1]) {
            if (empty)
                *empty = i == 0;
            return true;
        }
    }
    return false;
}

// Unlike a wide name it has no length limit, because readers hand out a pointer to it instead of
// copying it into a fixed buffer. Only the end of the file stops the search.
bool QmetChecker::NarrowName(i64 at) const {
    for (i64 i = at; Fits(i, 1); ++i)
        if (!m_data[i])
            return true;
    return false;
}

const char* QmetChecker::Run() {
    // The loader's own acceptance first, then everything it goes on to read.
    if (m_bytes <= 12)
        return "shorter than its header";
    if (Word(QMET_HEADER_MAGIC) != QMET_MAGIC)
        return "not an effects file";
    if (Word(QMET_HEADER_VERSION) != QMET_VERSION)
        return "unknown version";
    if (Word(QMET_HEADER_SIZE_CHECK) >= m_bytes)
        return "size word not below the file's length";
    if (m_bytes < QMET_HEADER_BYTES)
        return "shorter than its header";
    // From here on the whole header is known to be present, so the passes may read its words
    // freely.
    m_fileIds = (Word(QMET_HEADER_FLAGS) & QMET_FLAG_FILE_IDS) != 0;
    m_effectCount = Word(QMET_HEADER_EFFECT_COUNT);
    m_texCount = Word(QMET_HEADER_TEX_COUNT);
    m_colorCount = Word(QMET_HEADER_COLOR_COUNT);
    // With a count of 0 the rel word is not followed and may hold anything; the look-ups then have
    // no valid index to reach it with.
    if (m_effectCount && Target(QMET_HEADER_EFFECT_KEYS, m_effectCount, 4) < 0)
        return "effect keys past the end";
    if (m_colorCount && Target(QMET_HEADER_COLORS, m_colorCount, 4) < 0)
        return "colours past the end";
    if (const char* error = Textures())
        return error;
    if (const char* error = Layers())
        return error;
    return BinaryTables();
}

const char* QmetChecker::Textures() {
    if (!m_texCount)
        return nullptr;
    const i64 list = Target(QMET_HEADER_TEXTURES, m_texCount, 4);
    if (list < 0)
        return "texture list past the end";
    for (u32 i = 0; i < m_texCount; ++i) {
        const i64 at = list + 4 * (i64)i;
        // The same list word has two readings: with file ids it is the id itself, without them it
        // is a rel word leading to a name.
        if (m_fileIds ? !FileId(Word(at)) : !WideName(Target(at, 0, 0), nullptr))
            return m_fileIds ? "texture file id out of range" : "texture name past the end or too long";
    }
    return nullptr;
}

const char* QmetChecker::Layers() {
    if (!m_effectCount)
        return nullptr;
    const i64 records = Target(QMET_HEADER_LAYER_RECORDS, m_effectCount, 4);
    if (records < 0)
        return "layer record list past the end";
    for (u32 e = 0; e < m_effectCount; ++e) {
        // Two steps: the header leads to a list of rel words, one for each effect, and each of
        // those leads to a record.
        const i64 record = Target(records + 4 * (i64)e, 1, QMET_RECORD_BYTES);
        if (record < 0)
            return "layer record past the end";
        // A record without layers may have unusable array words, so they are read only below a
        // nonzero count.
        const u32 count = Word(record + QMET_RECORD_LAYER_COUNT);
        if (!count)
            continue;
        i64 arrays[5];
        // The order here fixes the meaning of arrays[] below: 1 is the type, 2 the index, 4 the
        // texture coordinates.
        const u32 offsets[5] = {QMET_RECORD_TEX_OP, QMET_RECORD_TEX_TYPE, QMET_RECORD_TEX_INDEX,
                                QMET_RECORD_LAYER_FLAGS, QMET_RECORD_TEX_ARRAY};
        for (u32 a = 0; a < 5; ++a)
            if ((arrays[a] = Target(record + offsets[a], count, 4)) < 0)
                return "layer array past the end";
        for (u32 l = 0; l < count; ++l) {
            const u32 type = Word(arrays[1] + 4 * (i64)l);
            const u32 index = Word(arrays[2] + 4 * (i64)l);
            if (type == QMET_TEX_TYPE_COLOR && index >= m_colorCount)
                return "layer colour index past the colour list";
            if (type == QMET_TEX_TYPE_TEXTURE && index >= m_texCount)
                return "layer texture index past the texture list";
            // This relies on QMET_TEX_TYPE_NONE being the highest known type. A type that passes
            // without being a colour or a texture has its index left untested.
            if (type > QMET_TEX_TYPE_NONE)
                return "layer texture type unknown";
            if ((i32)Word(arrays[4] + 4 * (i64)l) < QMET_TEX_ARRAY_MIN)
                return "layer texture coordinates below -3";
        }
    }
    return nullptr;
}

const char* QmetChecker::BinaryTables() {
    const u32 keyCount = Word(QMET_HEADER_BINARY_KEY_COUNT);
    // Without effects the keys are not checked even when there are some, which is why
    // QmetFindBinaryId and QmetFindBinaryName give up early on an effect count of 0.
    if (!keyCount || !m_effectCount)
        return nullptr;
    const i64 keys = Target(QMET_HEADER_BINARY_KEYS, keyCount, 4);
    if (keys < 0)
        return "binary keys past the end";
    // File id keys are only compared, never followed, so their values need no test.
    if (!m_fileIds)
        for (u32 k = 0; k < keyCount; ++k)
            if (!WideName(Target(keys + 4 * (i64)k, 0, 0), nullptr))
                return "binary key name past the end or too long";
    const i64 tables = Target(QMET_HEADER_BINARY_TABLES, m_effectCount, 4);
    if (tables < 0)
        return "binary table list past the end";
    for (u32 e = 0; e < m_effectCount; ++e) {
        // Each effect has a table of its own with one entry for each key: 3 effects and 5 keys
        // make three tables of five entries.
        const i64 table = Target(tables + 4 * (i64)e, keyCount, QMET_ENTRY_BYTES);
        if (table < 0)
            return "binary table past the end";
        for (u32 k = 0; k < keyCount; ++k)
            if (const char* error = Entry(table + (i64)k * QMET_ENTRY_BYTES))
                return error;
    }
    return nullptr;
}

// The entry's own bytes were tested with its table. An empty entry is accepted without a look at
// its other words, so readers must rule that case out before they ask for textures or constants.
const char* QmetChecker::Entry(i64 entry) {
    const u32 material = Word(entry + QMET_ENTRY_MATERIAL);
    if (!material)
        return nullptr;
    if (m_fileIds && !FileId(material))
        return "binary material file id out of range";
    if (!m_fileIds) {
        // A nonzero word can still lead to an empty name, and that too marks an empty entry.
        // Testing the material word alone is therefore not enough in a file with names.
        bool empty = false;
        if (!WideName(Target(entry + QMET_ENTRY_MATERIAL, 0, 0), &empty))
            return "binary material name past the end or too long";
        if (empty)
            return nullptr;  // no entry: nothing else is read
    }
    const u32 texCount = Word(entry + QMET_ENTRY_TEX_COUNT);
    if (texCount) {
        const i64 types = Target(entry + QMET_ENTRY_TEX_TYPE, texCount, 4);
        const i64 indices = Target(entry + QMET_ENTRY_TEX_INDEX, texCount, 4);
        if (types < 0 || indices < 0)
            return "binary texture array past the end";
        for (u32 t = 0; t < texCount; ++t) {
            const u32 type = Word(types + 4 * (i64)t);
            if (type != QMET_ENTRY_TEX_EFFECT && type != QMET_ENTRY_TEX_MODEL)
                return "binary texture type unknown";
            // Only an effect texture indexes a list in this file. The index of the other type goes
            // unbounded here and is left to whoever uses it.
            if (type == QMET_ENTRY_TEX_EFFECT && Word(indices + 4 * (i64)t) >= m_texCount)
                return "binary texture index past the texture list";
        }
    }
    const u32 constCount = Word(entry + QMET_ENTRY_CONST_COUNT);
    if (!constCount)
        return nullptr;
    const i64 names = Target(entry + QMET_ENTRY_CONST_NAME, constCount, 4);
    const i64 types = Target(entry + QMET_ENTRY_CONST_TYPE, constCount, 4);
    const i64 values = Target(entry + QMET_ENTRY_CONST_VALUE, constCount, 4);
    if (names < 0 || types < 0 || values < 0)
        return "binary constant array past the end";
    // The name and value lists have no count: each index must land inside.
    const i64 nameList = QMET_HEADER_CONST_NAMES + (i32)Word(QMET_HEADER_CONST_NAMES);
    const i64 valueList = QMET_HEADER_CONST_VALUES + (i32)Word(QMET_HEADER_CONST_VALUES);
    for (u32 c = 0; c < constCount; ++c) {
        const i64 nameWord = nameList + 4 * (i64)Word(names + 4 * (i64)c);
        if (!Fits(nameWord, 4) || !NarrowName(Target(nameWord, 0, 0)))
            return "constant name past the end";
        // Other types do not use the value list, so their value word is not held against it.
        if (Word(types + 4 * (i64)c) == QMET_CONST_FIXED &&
            !Fits(valueList + (i64)QMET_CONST_VALUE_BYTES * Word(values + 4 * (i64)c), QMET_CONST_VALUE_BYTES))
            return "constant value past the end";
    }
    return nullptr;
}

template <class Compare>
bool Search(u32 count, u32* index, Compare compare) {
    // The range searched is [low, high). compare gives the order of the key at mid against the one
    // sought, negative when that key is lower, so the keys must ascend in the same order. Among
    // 10, 20, 30, 40, 50 a search for 40 probes 30, 50, then 40. *index is written only on a hit.
    u32 low = 0;
    u32 high = count;
    while (low < high) {
        const u32 mid = low + (high - low) / 2;
        const int order = compare(mid);
        if (!order) {
            *index = mid;
            return true;
        }
        if (order < 0)
            low = mid + 1;
        else
            high = mid;
    }
    return false;
}

}  // namespace

u32 QmetLoadFile(const wchar* fileName, TGrowArray<u8>* buffer, const u8** data) {
    ASSERTMSG(fileName, "filename");
    ASSERTMSG(buffer, "dataBuffer");
    ASSERTMSG(data, "data");
    *data = nullptr;
    // Both outputs are emptied before the first step that can fail, so a return of 0 never leaves
    // old contents behind.
    buffer->Clear();
    HFile file = FileOpen(fileName, QMET_OPEN_FLAGS, nullptr);
    if (!file)
        return 0;
    u32 bytes = 0;
    // When no contents come back the buffer stays empty, and the check below refuses it as shorter
    // than a header.
    const void* contents = FileLockData(file, &bytes);
    if (contents)
        buffer->Append((const u8*)contents, bytes);
    FileUnlockData(file, contents);
    HandleClose(file);
    // The check runs on the copy, after the file is closed, so a refusal has no handle left to
    // release. On success *data points into the buffer and holds only until the buffer is changed.
    if (const char* error = QmetCheck(buffer->Ptr(), buffer->Count())) {
        wchar name[PATH_MAX_CHARS];
        FileDisplayName(fileName, name, arrsize(name));
        LogMsgA(LOG_ERROR, "Qmet: '%S' refused: %s", name, error);
        buffer->Clear();
        return 0;
    }
    *data = buffer->Ptr();
    return 1;
}

const char* QmetCheck(const u8* data, u32 bytes) {
    // Null is accepted for an empty file, because Run returns on the length before it reads a
    // byte. The answer is a string literal that nobody frees.
    ASSERT(data || !bytes);
    return QmetChecker(data, bytes).Run();
}

u32 QmetFlags(const u8* data) {
    return Le32(data + QMET_HEADER_FLAGS);
}

u32 QmetEffectCount(const u8* data) {
    return Le32(data + QMET_HEADER_EFFECT_COUNT);
}

u32 QmetEffectKey(const u8* data, u32 index) {
    ASSERT(index < QmetEffectCount(data));
    return ArrayWord(data + QMET_HEADER_EFFECT_KEYS, index);
}

bool QmetFindEffect(const u8* data, u32 key, u32* index) {
    return Search(QmetEffectCount(data), index, [&](u32 i) {
        const u32 at = QmetEffectKey(data, i);
        // Compared rather than subtracted: the u32 difference 1 - 0xFFFFFFFF wraps to 2 and would
        // put the lower key above the higher one.
        return at < key ? -1 : at > key ? 1 : 0;
    });
}

u32 QmetTexCount(const u8* data) {
    return Le32(data + QMET_HEADER_TEX_COUNT);
}

u32 QmetTexId(const u8* data, u32 index) {
    ASSERT(index < QmetTexCount(data));
    return ArrayWord(data + QMET_HEADER_TEXTURES, index);
}

void QmetTexName(const u8* data, u32 index, wchar* dst, unsigned dstChars) {
    ASSERT(index < QmetTexCount(data));
    // Only for a file without QMET_FLAG_FILE_IDS, where the list word is a rel word. The inner Rel
    // finds the list, the outer one goes from the entry to its name.
    CopyName(Rel(Rel(data + QMET_HEADER_TEXTURES) + 4 * (u64)index), dst, dstChars);
}

u32 QmetColorCount(const u8* data) {
    return Le32(data + QMET_HEADER_COLOR_COUNT);
}

u32 QmetColor(const u8* data, u32 index) {
    ASSERT(index < QmetColorCount(data));
    return ArrayWord(data + QMET_HEADER_COLORS, index);
}

const u8* QmetLayerRecord(const u8* data, u32 effectIndex) {
    ASSERT(effectIndex < QmetEffectCount(data));
    return Rel(Rel(data + QMET_HEADER_LAYER_RECORDS) + 4 * (u64)effectIndex);
}

u32 QmetRecordFlags(const u8* record) {
    return Le32(record + QMET_RECORD_FLAGS);
}

u32 QmetRecordLayerCount(const u8* record) {
    return Le32(record + QMET_RECORD_LAYER_COUNT);
}

QmetLayer QmetRecordLayer(const u8* record, u32 layer) {
    // The assert also covers a record of 0 layers, whose arrays the checker did not look at.
    ASSERT(layer < QmetRecordLayerCount(record));
    QmetLayer out;
    out.texOp = ArrayWord(record + QMET_RECORD_TEX_OP, layer);
    out.texType = ArrayWord(record + QMET_RECORD_TEX_TYPE, layer);
    out.texIndex = ArrayWord(record + QMET_RECORD_TEX_INDEX, layer);
    out.flags = ArrayWord(record + QMET_RECORD_LAYER_FLAGS, layer);
    out.texArray = (i32)ArrayWord(record + QMET_RECORD_TEX_ARRAY, layer);
    return out;
}

u32 QmetBinaryKeyCount(const u8* data) {
    return Le32(data + QMET_HEADER_BINARY_KEY_COUNT);
}

bool QmetFindBinaryId(const u8* data, u32 fileId, u32* index) {
    ASSERT(QmetFlags(data) & QMET_FLAG_FILE_IDS);
    if (!QmetEffectCount(data))
        return false;  // no tables to give an entry from
    return Search(QmetBinaryKeyCount(data), index, [&](u32 i) {
        const u32 at = ArrayWord(data + QMET_HEADER_BINARY_KEYS, i);
        return at < fileId ? -1 : at > fileId ? 1 : 0;
    });
}

bool QmetFindBinaryName(const u8* data, const wchar* name, u32* index) {
    ASSERT(!(QmetFlags(data) & QMET_FLAG_FILE_IDS));
    if (!QmetEffectCount(data))
        return false;
    // Sized for the longest name the checker lets through, so a key is never cut short before it
    // is compared.
    wchar key[QMET_NAME_MAX_CHARS + 1];
    u32 found = 0;
    if (!Search(QmetBinaryKeyCount(data), &found, [&](u32 i) {
            CopyName(Rel(Rel(data + QMET_HEADER_BINARY_KEYS) + 4 * (u64)i), key, arrsize(key));
            return StrCmpI(key, name);
        }))
        return false;
    CopyName(Rel(Rel(data + QMET_HEADER_BINARY_KEYS) + 4 * (u64)found), key, arrsize(key));
    // A key "Stone" sought as "stone" gets this far and is turned down here. The position is kept
    // in found until then, so *index is untouched on failure.
    if (StrCmp(key, name))
        return false;
    *index = found;
    return true;
}

const u8* QmetBinaryEntry(const u8* data, u32 effectIndex, u32 keyIndex) {
    ASSERT(effectIndex < QmetEffectCount(data));
    ASSERT(keyIndex < QmetBinaryKeyCount(data));
    const u8* table = Rel(Rel(data + QMET_HEADER_BINARY_TABLES) + 4 * (u64)effectIndex);
    return table + (u64)keyIndex * QMET_ENTRY_BYTES;
}

u32 QmetEntryMaterial(const u8* entry) {
    return Le32(entry + QMET_ENTRY_MATERIAL);
}

void QmetEntryMaterialName(const u8* entry, wchar* dst, unsigned dstChars) {
    ASSERT(dst && dstChars);
    // Zero is the mark of an empty entry, not a distance to follow.
    if (!QmetEntryMaterial(entry)) {
        dst[0] = 0;
        return;
    }
    CopyName(Rel(entry + QMET_ENTRY_MATERIAL), dst, dstChars);
}

u32 QmetEntryTexCount(const u8* entry) {
    return Le32(entry + QMET_ENTRY_TEX_COUNT);
}

QmetEntryTex QmetEntryTexture(const u8* entry, u32 slot) {
    ASSERT(slot < QmetEntryTexCount(entry));
    return {ArrayWord(entry + QMET_ENTRY_TEX_TYPE, slot), ArrayWord(entry + QMET_ENTRY_TEX_INDEX, slot)};
}

u32 QmetEntryConstCount(const u8* entry) {
    return Le32(entry + QMET_ENTRY_CONST_COUNT);
}

QmetEntryConst QmetEntryConstant(const u8* data, const u8* entry, u32 index) {
    ASSERT(index < QmetEntryConstCount(entry));
    QmetEntryConst out;
    const u32 nameIndex = ArrayWord(entry + QMET_ENTRY_CONST_NAME, index);
    // The name stays in the file's memory, so it lives only as long as data does.
    out.name = (const char*)Rel(Rel(data + QMET_HEADER_CONST_NAMES) + 4 * (u64)nameIndex);
    out.type = ArrayWord(entry + QMET_ENTRY_CONST_TYPE, index);
    out.valueIndex = ArrayWord(entry + QMET_ENTRY_CONST_VALUE, index);
    out.value = out.type == QMET_CONST_FIXED
                    ? Rel(data + QMET_HEADER_CONST_VALUES) + (u64)out.valueIndex * QMET_CONST_VALUE_BYTES
                    : nullptr;
    return out;
}

void QmetConstValue(const u8* value, float out[4]) {
    for (u32 i = 0; i < 4; ++i) {
        const u32 bits = Le32(value + 4 * i);
        // Copied as bits, since the value may be unaligned and a float pointer into the file would
        // not be allowed.
        std::memcpy(&out[i], &bits, 4);
    }
}
