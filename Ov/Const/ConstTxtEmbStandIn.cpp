// English only; the other languages come with the real table.
#include "Ov/Const/Const.h"

#include "Base/Os/OsErr.h"

// Looks up a built-in English text by id in two tables, each serving an unbroken run of ids that
// begins at its own FIRST constant. A text's position is its id minus that constant, so the order
// of the rows is part of the contract. An id in neither run gives an empty string, not null.
static const wchar* const s_install[] = {
    u"Orvane",
    u"&Location",
    u"&Folders",
    u"Select installation folder",
    u"Invalid folder name",
    u"Error: unable to create folder.",
    u"OK",
    u"Cancel",
    u"C:\\Program Files",
    u"Orvane Web Site",
    u"Orvane Support Web Site",
    u"https://www.orvane.example/",
    u"https://support.orvane.example/",
    u"The location you've chosen to install Orvane is on a disk that doesn't have enough free "
    u"space.\n    Required:  %u MB\n    Available: %u MB\n\nPlease choose an alternate location "
    u"or free additional disk space to proceed with installation.",
    u"Uninstall Successful",
};

static const wchar* const s_crash[] = {
    u"&Send report to Quillfen",
    u"Don't send",
    u"A serious error has occurred that prevents the program from continuing to run; however, "
    u"your help can help prevent this error from occurring in the future by reporting the error "
    u"to Quillfen. Please press the send button to report this error.",
    (u"Your assistance in tracking this error is greatly appreciated, and your email address will "
     u"not be used for any purpose other than in relation to this error report."),
    u"&Please enter any notes you think might be helpful to solving this problem.",
    u"&Include email reply address",
    u"Your error log has been sent to Quillfen. Your help is appreciated!",
    u"An error prevented your email from being sent to Quillfen!",
    u"Cancel send:%u",
    u"Sho&w details >>",
};
// These check only the number of rows; two rows that changed places would still pass and answer to
// each other's ids.
static_assert(arrsize(s_install) == 15);
static_assert(arrsize(s_crash) == 10);

const wchar* ConstTxtEmbGet(u32 id) {
    ASSERT(id < CONST_TXT_EMB_COUNT);
    // The unsigned subtraction tests both ends of the run at once: an id one below the first wraps
    // to 4294967295, which is not below 15.
    if (id - CONST_TXT_EMB_INSTALL_FIRST < arrsize(s_install))
        return s_install[id - CONST_TXT_EMB_INSTALL_FIRST];
    if (id - CONST_TXT_EMB_CRASH_FIRST < arrsize(s_crash))
        return s_crash[id - CONST_TXT_EMB_CRASH_FIRST];
    return u"";
}
