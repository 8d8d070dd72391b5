// Text data per language: the archive files that hold each language's texts,
// and the flag bit of every text id.
#include "Base/Os/OsErr.h"
#include "Ov/Const/Const.h"

namespace {

constexpr u32 TEXT_FILE_FIRST = 0x10034AD;
constexpr u32 TEXT_FILE_REST = 0x102D74F;
constexpr u32 TEXT_LANGUAGE_EMPTY_FIRST = 11;
constexpr u32 TEXT_LANGUAGE_EMPTY_LAST = 16;

// Row 0 is the game's; the other languages' files are synthetic, laid out as
// row 0 is: one file of their own first, then a run of consecutive ids.
struct TextFileTable {
    ConstFileRef rows[CONST_TEXT_LANGUAGES][CONST_TEXT_FILES];
    constexpr TextFileTable() : rows() {
        for (u32 language = 0; language < CONST_TEXT_LANGUAGES; ++language) {
            const bool empty = language >= TEXT_LANGUAGE_EMPTY_FIRST && language <= TEXT_LANGUAGE_EMPTY_LAST;
            ConstFileRef* row = rows[language];
            row[0] = {empty ? 0 : TEXT_FILE_FIRST + language, 0};
            for (u32 file = 1; file < CONST_TEXT_FILES; ++file)
                row[file] = {empty ? 0 : TEXT_FILE_REST + language * CONST_TEXT_FILES + file - 1, 0};
        }
    }
};

constexpr TextFileTable s_textFiles;
constexpr const auto& s_fileId = s_textFiles.rows;

// No text carries the flag until the text data sets some.
constexpr u32 s_textFlags[CONST_TEXT_FLAG_WORDS] = {};

}  // namespace

const ConstFileRef* ConstTextGetFileIds(u32 index) {
    ASSERT(index < arrsize(s_fileId));
    return s_fileId[index];
}

const u32* ConstTextGetFlagSet() {
    return s_textFlags;
}
