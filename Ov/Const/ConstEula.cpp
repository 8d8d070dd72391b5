// The user agreement of each territory: its version and its text per language.
#include "Base/Os/OsErr.h"
#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlFile.h"
#include "Ov/Const/Const.h"

namespace {

constexpr u32 EULA_VERSION = 25;
constexpr u32 EULA_FILE_DEFAULT = 381417;

struct EulaLanguageFile {
    u32 language;
    u32 fileId;
};

constexpr EulaLanguageFile s_eulaOwnFiles[] = {
    {OS_LANGUAGE_FRENCH, 381418},
    {OS_LANGUAGE_GERMAN, 381419},
    {OS_LANGUAGE_SPANISH, 381420},
};

struct EulaTable {
    ConstEula rows[CONST_EULA_TERRITORIES];
};

EulaTable EulaMakeTable() {
    EulaTable table{};
    for (u32 territory = 0; territory < CONST_EULA_TERRITORIES; ++territory) {
        ConstEula& row = table.rows[territory];
        row.territory = territory;
        row.version = EULA_VERSION;
        for (u32 language = 0; language < CONST_TXT_EMB_LANGUAGES; ++language) {
            u32 fileId = EULA_FILE_DEFAULT;
            for (const EulaLanguageFile& own : s_eulaOwnFiles) {
                if (own.language == language)
                    fileId = own.fileId;
            }
            FileIdToPath(fileId, row.file[language]);
        }
    }
    return table;
}

}  // namespace

const ConstEula* ConstEulaGet(u32 index) {
    // The names come from the archive's naming, so the table is made on first use.
    static const EulaTable s_table = EulaMakeTable();
    const auto& s_eula = s_table.rows;
    ASSERT(index < arrsize(s_eula));
    ASSERT(s_eula[index].territory == index);
    return &s_eula[index];
}
