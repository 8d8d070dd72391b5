// The account state.
#include "GcAccount.h"

#include <cstring>

#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"

namespace {

GcAccount s_account = [] {
    GcAccount account{};
    account.authDataError = NET_PENDING;
    return account;
}();

}  // namespace

GcAccount& GcAccountGet() {
    return s_account;
}

void GcAccountReset() {
    s_account.characterName[0] = 0;
    std::memset(s_account.characterId, 0, sizeof(s_account.characterId));
    s_account.storedMessages = 0;
    s_account.authData.clear();
    s_account.authDataError = NET_PENDING;
    s_account.upgrades.clear();
}

void GcAccountClear() {
    s_account.characters.clear();
    s_account.upgrades.clear();
    s_account.authData.clear();
    s_account = GcAccount{};
    s_account.authDataError = NET_PENDING;
}

CharacterInfo* GcAccountFindCharacter(const wchar* name, bool create) {
    for (CharacterInfo& info : s_account.characters) {
        if (!StrCmp(info.characterName, name, arrsize(info.characterName)))
            return &info;
    }
    if (!create)
        return nullptr;
    if (s_account.characters.size() >= GC_ACCOUNT_CHARACTERS_MAX) {
        LogMsgThrottled(LOG_ERROR, __FILE__, __LINE__, u"GcAccount: character list full (%u); '%s' dropped",
                        GC_ACCOUNT_CHARACTERS_MAX, name);
        return nullptr;
    }
    CharacterInfo& info = s_account.characters.emplace_back();
    std::memset(&info, 0, sizeof(info));
    StrCopy(info.characterName, name, arrsize(info.characterName));
    return &info;
}
