// The mailed crash report's server, domain, sender and recipients from the
// settings file; the built-in defaults stand for the values it lacks.
#include "Base/Os/OsErr.h"
#include "Base/Os/OsPatch.h"
#include "Base/Os/OsReg.h"
#include "Base/Rtl/RtlStr.h"
#include "Ov/Main/Main.h"

namespace {

constexpr unsigned SETTING_CHARS = 256;

void ReadSetting(HKEY key, const wchar* name, char* dest, unsigned bytes) {
    wchar text[SETTING_CHARS] = {};
    OsRegGetString(key, name, arrsize(text), text);
    StrToUtf8(dest, text, bytes);
}

}  // namespace

void MainCliLoadMailSettings() {
    char server[SETTING_CHARS * 3] = {}, domain[SETTING_CHARS * 3] = {}, sender[SETTING_CHARS * 3] = {},
         recipients[SETTING_CHARS * 3] = {};
    if (HKEY key = OsRegOpenKey(HKEY_CURRENT_USER, OS_PATCH_KEY_SETTING_KEY, KEY_READ)) {
        ReadSetting(key, MAIN_MAIL_SERVER_SETTING, server, sizeof(server));
        ReadSetting(key, MAIN_MAIL_DOMAIN_SETTING, domain, sizeof(domain));
        ReadSetting(key, MAIN_MAIL_SENDER_SETTING, sender, sizeof(sender));
        ReadSetting(key, MAIN_MAIL_RECIPIENTS_SETTING, recipients, sizeof(recipients));
        OsRegCloseKey(key);
    }
    // An empty field keeps the value it had; the defaults stand in for it.
    const ErrMailSettings defaults = {ERR_MAIL_DEFAULT_SERVER, ERR_MAIL_DEFAULT_DOMAIN, ERR_MAIL_DEFAULT_SENDER,
                                      ERR_MAIL_DEFAULT_RECIPIENTS};
    ErrSetMailSettings(defaults);
    ErrSetMailSettings({server, domain, sender, recipients});
}
