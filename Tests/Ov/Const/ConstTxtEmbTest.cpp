// Built-in texts: the column that code page and language choose, and the
// texts that the installer, updater, crash report and diagnostic show.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Base/Os/OsSys.h"
#include "ConstLocal.h"

namespace {

// One row of the lookup: the code page and language go in, and column is what ConstTxtEmbGetColumn
// must return for that pair.
struct ColumnCase {
    u32 codePage;
    u32 language;
    u32 column;
};

// A language gets a column of its own only together with its code page. Polish gives 9 under 1250
// but 0 under 1252 and 1251. Column 0 is also the answer for code pages without a match (0, 437)
// and for language values without one (11, 0xFFFFFFFF), so an unknown pair falls back and does not
// fail.
const ColumnCase COLUMN_CASES[] = {
    {1252, OS_LANGUAGE_POLISH, 0},  // a Western code page shows no Polish
    {1252, OS_LANGUAGE_DEFAULT, 0},
    {1252, OS_LANGUAGE_KOREAN, 0},
    {1252, OS_LANGUAGE_FRENCH, 2},
    {1252, OS_LANGUAGE_GERMAN, 3},
    {1252, OS_LANGUAGE_ITALIAN, 4},
    {1252, OS_LANGUAGE_SPANISH, 5},
    {1252, OS_LANGUAGE_CHINESE_TRADITIONAL, 0},
    {949, OS_LANGUAGE_KOREAN, 1},
    {949, OS_LANGUAGE_JAPANESE, 0},
    {950, OS_LANGUAGE_CHINESE_TRADITIONAL, 6},
    {950, OS_LANGUAGE_CHINESE_SIMPLIFIED, 0},
    {936, OS_LANGUAGE_CHINESE_SIMPLIFIED, 7},
    {936, OS_LANGUAGE_CHINESE_TRADITIONAL, 0},
    {932, OS_LANGUAGE_JAPANESE, 8},
    {1250, OS_LANGUAGE_POLISH, 9},
    {1250, OS_LANGUAGE_FRENCH, 0},
    {1251, OS_LANGUAGE_RUSSIAN, 10},
    {1251, OS_LANGUAGE_POLISH, 0},
    {0, OS_LANGUAGE_GERMAN, 0},
    {437, OS_LANGUAGE_FRENCH, 0},
    {1252, 11, 0},
    {1251, 0xFFFFFFFF, 0},
};

TEST(ConstTxtEmb, CodePageAndLanguageChooseTheColumn) {
    // The streamed pair names the failing row, since the loop reports the same source line for
    // each of them.
    for (const ColumnCase& c : COLUMN_CASES)
        EXPECT_EQ(ConstTxtEmbGetColumn(c.codePage, c.language), c.column) << c.codePage << " " << c.language;
}

// The text is compared whole, with its line breaks and its %u and %S places, because
// ConstTxtEmbGet returns it unformatted.
struct TextCase {
    u32 id;
    const char16_t* text;
};

// The first and last text of each caller's run, and texts with escapes.
const TextCase TEXT_CASES[] = {
    {CONST_TXT_EMB_INSTALLED_AT, u"Orvane is currently installed at this location:"},
    {CONST_TXT_EMB_CHOICE_PATCH, u"> Patch Orvane"},
    {CONST_TXT_EMB_ERR_ARCHIVE,
     u"Unable To Open Archive File\n\nOrvane is unable to access its archive file %S. Please verify that this "
     u"file is accessible and writeable, and that no other program is currently using it."},
    {CONST_TXT_EMB_DOWNLOADING_MB, u"Downloading %u.%uMB (%uKB/sec)"},
    {CONST_TXT_EMB_FILES_REMAINING, u"%u files remaining"},
    {CONST_TXT_EMB_VIRUS_SCANNER, u"Disable virus scanner if you experience installation issues."},
    {CONST_TXT_EMB_INSTALL_FIRST, u"Orvane"},
    {35, u"C:\\Program Files"},
    {40,
     u"The location you've chosen to install Orvane is on a disk that doesn't have enough free space.\n"
     u"    Required:  %u MB\n    Available: %u MB\n\nPlease choose an alternate location or free "
     u"additional disk space to proceed with installation."},
    {41, u"Uninstall Successful"},
    {CONST_TXT_EMB_CRASH_FIRST, u"&Send report to Quillfen"},
    {51, u"Sho&w details >>"},
    {CONST_TXT_EMB_MSGBOX_TITLE, u"Orvane"},
    {CONST_TXT_EMB_CONTINUE, u"Do you want to continue?"},
    {CONST_TXT_EMB_VIDEO_UNSUPPORTED,
     u"Orvane has detected that your System\u2019s Video Card is an unsupported hardware device. Please be "
     u"certain that your Video Card meets the minimum system requirements to play Orvane as intended."},
    {CONST_TXT_EMB_DIAG_FIRST, u"Gathering adapter settings"},
    {TEXTEMBS - 1, u"&View results"},
};

// Narrow text is UTF-8 here, which has no code page of the table: every
// language gets the English column.
TEST(ConstTxtEmb, TextsAreEnglishWhateverTheLanguage) {
    // The pointer from getenv may stop being valid once setenv changes the variable, so the value
    // is copied before the loop. After that, saved serves only as a flag for whether the variable
    // was set.
    const char* saved = std::getenv("LC_ALL");
    const std::string restore = saved ? saved : "";
    for (const char* locale : {"en_US.UTF-8", "pl_PL.UTF-8", "fr_FR.UTF-8", "ko_KR.UTF-8"}) {
        setenv("LC_ALL", locale, 1);
        for (const TextCase& c : TEXT_CASES)
            EXPECT_EQ(std::u16string(ConstTxtEmbGet(c.id)), c.text) << locale << " " << c.id;
    }
    // A variable that was not set has to be removed again, as an empty LC_ALL is not the same as
    // none. Later tests in this process see the same environment.
    if (saved)
        setenv("LC_ALL", restore.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

TEST(ConstTxtEmb, EveryTextIsThereAndTheWebAddressesAreWebAddresses) {
    // A first unit other than 0 means that the text is not empty. The loop covers the ids from 0
    // to TEXTEMBS - 1.
    for (u32 id = 0; id < TEXTEMBS; ++id)
        EXPECT_NE(ConstTxtEmbGet(id)[0], 0) << id;
    // Searching backwards from position 0 can match only at the start, so the result is 0 for a
    // text with this prefix and npos for others.
    for (u32 id : {38u, 39u})
        EXPECT_EQ(std::u16string(ConstTxtEmbGet(id)).rfind(u"https://", 0), 0u) << id;
}

// TEXTEMBS itself is the first id out of range, while TEXTEMBS - 1 is still a text in the table
// above. The pattern is matched against what the dying child process prints.
TEST(ConstTxtEmbDeathTest, IdPastTheTableIsFatal) {
    EXPECT_DEATH(ConstTxtEmbGet(TEXTEMBS), "textEmb < TEXTEMBS");
}

}  // namespace
