// Built-in texts: shown before the game's text data is there, so they are
// compiled in, one column per language.
#include "Base/Os/OsErr.h"
#include "Base/Os/OsSys.h"
#include "ConstLocal.h"

namespace {

// Holds short interface texts in the program itself and picks one by text id and by the system's
// code page and language. This list fills a table of one row per text at compile time, and a small
// code page list decides which column a system may see. A lookup works out the column afresh on
// each call and returns a pointer to a string literal, which stays valid for the whole run and
// must not be freed. Some entries are printf-style formats, so a change to their placeholders must
// match the arguments that callers pass.
constexpr const wchar* s_english[] = {
    /*  0 */ u"Orvane is currently installed at this location:",
    /*  1 */ u"What would you like to do?",
    /*  2 */ u"Internet Cafe Setup",
    /*  3 */ u"> Run Orvane from its current location",
    /*  4 */ u"> Reinstall Orvane to its current location",
    /*  5 */ u"> Uninstall Orvane",
    /*  6 */ u"> Patch Orvane",
    /*  7 */ u"Repairing data archive...",
    /*  8 */ u"Unable To Connect\n\nOrvane is unable to connect to the Quillfen network. Please "
             u"verify that your Internet connection is working, or try again in a few minutes.",
    /*  9 */ u"Unable To Install\n\nThe installer could not write Orvane to the specified "
             u"directory. Please check that you have administrative access, that you have "
             u"permission to install programs in the specified directory, and that there is "
             u"sufficient space available on the drive.",
    /* 10 */ u"Unable To Open Archive File\n\nOrvane is unable to access its archive file %S. "
             u"Please verify that this file is accessible and writeable, and that no other program "
             u"is currently using it.",
    /* 11 */ u"Already Running\n\nOrvane is unable to start because another copy is already running "
             u"on this computer, or because the application has insufficient rights to successfully "
             u"detect whether another copy is already running on this computer.",
    /* 12 */ u"Change...",
    /* 13 */ u"OK",
    /* 14 */ u"Connecting to Quillfen",
    /* 15 */ u"Connecting to Quillfen...",
    /* 16 */ u"Downloading...",
    /* 17 */ u"Downloading %u.%uMB (%uKB/sec)",
    /* 18 */ u"Downloading %uKB (%uKB/sec)",
    /* 19 */ u"Decompressing",
    /* 20 */ u"Loading",
    /* 21 */ u"Download failed!",
    /* 22 */ u"%u file remaining",
    /* 23 */ u"%u files remaining",
    /* 24 */ u"Installing data archive...",
    /* 25 */ u"Please insert disc %u.",
    /* 26 */ u"Disable virus scanner if you experience installation issues.",
    /* 27 */ u"Orvane",
    /* 28 */ u"&Location",
    /* 29 */ u"&Folders",
    /* 30 */ u"Select installation folder",
    /* 31 */ u"Invalid folder name",
    /* 32 */ u"Error: unable to create folder.",
    /* 33 */ u"OK",
    /* 34 */ u"Cancel",
    /* 35 */ u"C:\\Program Files",
    /* 36 */ u"Orvane Web Site",
    /* 37 */ u"Orvane Support Web Site",
    /* 38 */ u"https://www.orvane.example/",
    /* 39 */ u"https://support.orvane.example/",
    /* 40 */ u"The location you've chosen to install Orvane is on a disk that doesn't have enough "
             u"free space.\n    Required:  %u MB\n    Available: %u MB\n\nPlease choose an "
             u"alternate location or free additional disk space to proceed with installation.",
    /* 41 */ u"Uninstall Successful",
    /* 42 */ u"&Send report to Quillfen",
    /* 43 */ u"Don't send",
    /* 44 */ u"A serious error has occurred that prevents the program from continuing to run; "
             u"however, your help can help prevent this error from occurring in the future by "
             u"reporting the error to Quillfen. Please press the send button to report this error.",
    /* 45 */ u"Your assistance in tracking this error is greatly appreciated, and your email "
             u"address will not be used for any purpose other than in relation to this error "
             u"report.",
    /* 46 */ u"&Please enter any notes you think might be helpful to solving this problem.",
    /* 47 */ u"&Include email reply address",
    /* 48 */ u"Your error log has been sent to Quillfen. Your help is appreciated!",
    /* 49 */ u"An error prevented your email from being sent to Quillfen!",
    /* 50 */ u"Cancel send:%u",
    /* 51 */ u"Sho&w details >>",
    /* 52 */ u"Orvane",
    /* 53 */ u"Yes",
    /* 54 */ u"No",
    /* 55 */ u"OK",
    /* 56 */ u"Do you want to continue?",
    /* 57 */ u"Orvane has detected that your System\u2019s Video Card is an unsupported hardware "
             u"device. Please be certain that your Video Card meets the minimum system requirements "
             u"to play Orvane as intended.",
    /* 58 */ u"Orvane has encountered an unrecoverable graphics driver error and must "
             u"terminate.\n\nClicking on the URL below will open a web page with more information.",
    /* 59 */ u"Unable to initialize 3D output. Please verify that you have installed DirectX 9 and "
             u"an updated video driver.\n\nClick the URL below to open a web page with more "
             u"information.",
    /* 60 */ u"Unable to revert to previous video settings. Please verify that you have installed "
             u"DirectX 9 and an updated video driver.\n\nClick the URL below to open a web page "
             u"with more information.",
    /* 61 */ u"Gathering adapter settings",
    /* 62 */ u"Detecting network connections",
    /* 63 */ u"Discovering external address",
    /* 64 */ u"Checking server connectivity",
    /* 65 */ u"Tracing network routes",
    /* 66 */ u"Running DirectX diagnostic",
    /* 67 */ u"Testing",
    /* 68 */ u"Complete",
    /* 69 */ u"&Cancel",
    /* 70 */ u"Canceling",
    /* 71 */ u"&View results",
};
// Adjacent literals join into one string, so a forgotten comma merges two texts and shifts every
// later one down by an id. The count then comes out one short and the build stops here. Two
// entries in swapped order would still pass, so keep the numbers in the margin true.
static_assert(arrsize(s_english) == TEXTEMBS);

// One text in every language, with the language number as the index into the columns.
struct TxtEmbRow {
    u32 id;
    const wchar* text[CONST_TXT_EMB_LANGUAGES];
};

// The translated columns are game content that this build does not carry: they
// hold the English text, as the rows that are the same in every language do.
struct TxtEmbTable {
    TxtEmbRow rows[TEXTEMBS];
    // The empty initialiser zeroes the rows before the loops fill them. Before C++20 a constexpr
    // constructor may not leave a member uninitialised, so it has to stay.
    constexpr TxtEmbTable() : rows() {
        for (u32 id = 0; id < TEXTEMBS; ++id) {
            // The id always equals the row's own position, which is why ConstTxtEmbGet can index
            // by id without searching.
            rows[id].id = id;
            // The loop variable is a reference to the pointer in the row. As a plain copy, the
            // assignment would change only the copy and every column would stay null.
            for (const wchar*& text : rows[id].text)
                text = s_english[id];
        }
    }
};

// Being constexpr, the table is complete before any code runs, so texts can be fetched even from
// start-up code without regard to the order in which other globals are set up.
constexpr TxtEmbTable s_textEmb;

// Narrow texts in a language's own code page show only on a system of that
// code page; every other system gets English.
struct CodePageColumns {
    u32 codePage;
    // Both ends belong to the range. A code page that serves a single language names it twice.
    u32 firstLanguage;
    u32 lastLanguage;
};

// The first row covers every language numbered from French to Spanish, so it depends on the order
// of the OS_LANGUAGE values: a language renumbered into or out of that run gains or loses its
// column. Each code page may appear only once, because the lookup stops at the first match.
constexpr CodePageColumns s_codePages[] = {
    {1252, OS_LANGUAGE_FRENCH, OS_LANGUAGE_SPANISH},
    {949, OS_LANGUAGE_KOREAN, OS_LANGUAGE_KOREAN},
    {950, OS_LANGUAGE_CHINESE_TRADITIONAL, OS_LANGUAGE_CHINESE_TRADITIONAL},
    {936, OS_LANGUAGE_CHINESE_SIMPLIFIED, OS_LANGUAGE_CHINESE_SIMPLIFIED},
    {932, OS_LANGUAGE_JAPANESE, OS_LANGUAGE_JAPANESE},
    {1250, OS_LANGUAGE_POLISH, OS_LANGUAGE_POLISH},
    {1251, OS_LANGUAGE_RUSSIAN, OS_LANGUAGE_RUSSIAN},
};

}  // namespace

// The result is the language itself or 0, the English column. Code page 949 with Korean gives the
// Korean column, while 949 with French gives 0, as the French range belongs to 1252.
u32 ConstTxtEmbGetColumn(u32 codePage, u32 language) {
    for (const CodePageColumns& entry : s_codePages) {
        // A matching code page settles the answer even when the language is outside its range, and
        // no later row is tried.
        if (entry.codePage == codePage)
            return language >= entry.firstLanguage && language <= entry.lastLanguage ? language : 0;
    }
    // Code pages that are not listed get English, whatever the language.
    return 0;
}

// The language is not a parameter: it comes from the system at each call, so callers need no
// set-up beforehand.
const wchar* ConstTxtEmbGet(u32 textEmb) {
    // TEXTEMBS is both the number of rows and the length the English list is checked against, so
    // an id that passes has a text.
    ASSERT(textEmb < TEXTEMBS);
    const u32 column = ConstTxtEmbGetColumn(OsGetCodePageId(), OsGetDefaultLanguage());
    // The column needs no check here, which holds only while each language listed in s_codePages
    // is numbered below CONST_TXT_EMB_LANGUAGES. Keep that true when adding a language.
    return s_textEmb.rows[textEmb].text[column];
}
