// The login through the account portal: session and login, the second
// factor, the game account, the token, then the login transaction with the
// auth server. Each step runs on the game context's thread; the web gate's
// notifications reach it there as posted net events.
#include "GcPortalLogin.h"

#include <cstdint>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsLock.h"
#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Event/Event.h"
#include "GcAccount.h"
#include "GcPlatform.h"
#include "GcTrans.h"
#include "GcTransKinds.h"
#include "GcState.h"
#include "Ov/Net/Cli/NetCli.h"

namespace {

constexpr u32 ALIAS_UNITS = NET_PORTAL_ALIAS_CHARS + 1;

// A notification as it travels to the game context; an account list's
// aliases follow it, ALIAS_UNITS characters each. The token waits beside it
// (TakeToken), never in an event: a recording of the events then holds no
// credential, and a replay of the token's notification still says whose
// login it ends.
struct Posted {
    u32 code;
    u32 generation;
    GcPortalResult hdr;
    u32 authType;
    u32 count;
};

struct TokenHolder {
    CCritSect lock;
    u8 token[NET_ID_BYTES] = {};
};

TokenHolder& Token() {
    static TokenHolder s_holder;
    return s_holder;
}

void KeepToken(const u8 (&token)[NET_ID_BYTES]) {
    std::lock_guard<CCritSect> lock(Token().lock);
    std::memcpy(Token().token, token, sizeof(Token().token));
}

void TakeToken(u8 (&token)[NET_ID_BYTES]) {
    std::lock_guard<CCritSect> lock(Token().lock);
    std::memcpy(token, Token().token, sizeof(token));
    OsSecureZeroMemory(Token().token, sizeof(Token().token));
}

GcPortalLoginState& Login() {
    return IGcState().portalLogin;
}

// The names of notification codes 5 to 16 (6 is not reported).
const char* const kNotifyNames[] = {
    "PORTAL_NOTIFY_MIGRATE_ACCOUNT",       nullptr,
    "PORTAL_NOTIFY_AUTH_ASSOCIATE_DEVICE", "PORTAL_NOTIFY_AUTH_DISASSOCIATE_DEVICE",
    "PORTAL_NOTIFY_AUTH_PORTAL_ID",        "PORTAL_NOTIFY_REGISTER_PHONE",
    "PORTAL_NOTIFY_AUTHZ_REQUEST",         "PORTAL_NOTIFY_GRANT_AUTHZ",
    "PORTAL_NOTIFY_DENY_AUTHZ",            "PORTAL_NOTIFY_WHITELIST_IP",
    "PORTAL_NOTIFY_PRESENCE_WHISPER",      "PORTAL_NOTIFY_PRESENCE_CHANNEL_TALK",
};
constexpr u32 NOTIFY_NAMED_FIRST = 5;
constexpr u32 NOTIFY_IGNORED = 6;
static_assert(NOTIFY_NAMED_FIRST + std::size(kNotifyNames) == 17);

// Event 14 of a portal failure: the result and the portal's four values.
void PostFailure(u32 result, const GcPortalResult& portal) {
    NetLoginEvent event{};
    event.result = result;
    event.portalError = portal.result;
    event.portalServer = portal.server;
    event.portalModule = portal.module;
    event.portalLine = portal.line;
    GcPostNetEvent(NET_EVENT_LOGIN, &event, sizeof(event));
}

void PostPortalFailure(const GcPortalResult& portal) {
    PostFailure(portal.result == 42 ? (u32)NET_ERR_PORTAL_CODE_42 : portal.result, portal);
}

void RequestToken() {
    Login().busy = true;
    GcPortalWebGetToken(ProgramGetCode(), Login().alias);
}

void OnAccounts(const Posted& posted, const wchar* aliases) {
    GcPortalLoginState& s = Login();
    s.accounts.clear();
    s.accountPointers.clear();
    for (u32 i = 0; i < posted.count; ++i)
        s.accounts.emplace_back(aliases + i * ALIAS_UNITS);
    for (const std::u16string& alias : s.accounts)
        s.accountPointers.push_back(alias.c_str());
    if (posted.hdr.result == PORTAL_RESULT_CANCELED) {
        PostFailure(NET_ERR_USER_CANCELED, posted.hdr);
        return;
    }
    if (!posted.count) {
        LogMsgA(LOG_ERROR, "No Ov1 account associated with this portal account");
        PostFailure(posted.hdr.result ? NET_ERR_PORTAL_ACCOUNTS_FAILED : NET_ERR_PORTAL_NO_ACCOUNT, posted.hdr);
    } else if (posted.count > 1) {
        LogMsgA(LOG_ERROR, "Too many Ov1 accounts associated with this portal account (n=%u)", posted.count);
        PostFailure(NET_ERR_PORTAL_TOO_MANY_ACCOUNTS, posted.hdr);
    } else {
        StrCopy(s.alias, s.accounts[0].c_str(), arrsize(s.alias));
        RequestToken();
    }
}

void OnToken(const Posted& posted) {
    GcPortalLoginState& s = Login();
    if (posted.hdr.result) {
        LogMsgA(LOG_PERF, "Portal login failure");
        PostPortalFailure(posted.hdr);
        return;
    }
    u8 userId[NET_ID_BYTES];
    GcPortalWebGetUserId(userId);
    u8 token[NET_ID_BYTES];
    TakeToken(token);
    auto* trans = new Gc::GcTransLogin(userId, token, s.portalLoginName, s.characterName, s.provider);
    OsSecureZeroMemory(token, sizeof(token));
    trans->m_noCharacter = s.noCharacter;
    GcTransAdd(trans);
}

void OnNotify(const Posted& posted, const wchar* aliases) {
    GcPortalLoginState& s = Login();
    if (posted.generation != s.generation) {
        LogMsgA(LOG_DEBUG, "Portal: notification %u of an earlier login dropped", posted.code);
        return;
    }
    s.busy = false;
    switch (posted.code) {
        case PORTAL_NOTIFY_SESSION:
            if (posted.hdr.result) {
                PostPortalFailure(posted.hdr);
            } else {
                s.busy = true;
                GcPortalWebGetAccounts(ProgramGetCode());
            }
            return;
        case PORTAL_NOTIFY_OTP:
            if (posted.hdr.result)
                PostPortalFailure(posted.hdr);
            else
                GcPostNetEvent(NET_EVENT_PORTAL_OTP, &posted.authType, sizeof(posted.authType));
            return;
        case PORTAL_NOTIFY_ACCOUNTS:
            OnAccounts(posted, aliases);
            return;
        case PORTAL_NOTIFY_TOKEN:
            OnToken(posted);
            return;
        case NOTIFY_IGNORED:
            return;
        default:
            break;
    }
    const u32 code = posted.code;
    const bool named = code >= NOTIFY_NAMED_FIRST && code < NOTIFY_NAMED_FIRST + std::size(kNotifyNames);
    LogMsgA(LOG_ERROR, "Unknown PortalNotify code = %s",
            named ? kNotifyNames[code - NOTIFY_NAMED_FIRST] : "PORTAL_NOTIFY_UNKNOWN_CODE");
    PostFailure(NET_ERR_PORTAL_FAILED, posted.hdr);
}

bool OnGameThread() {
    EventContext* context = GcNetGetContext();
    return !context || (PropContextGet() && EventContextGetActive() == context);
}

}  // namespace

void GcPortalLoginNotify(u32 code, const GcPortalResult* payload, void* arg) {
    ASSERT(payload);
    std::vector<u8> record(sizeof(Posted));
    Posted posted{code, (u32)(std::uintptr_t)arg, *payload, 0, 0};
    if (code == PORTAL_NOTIFY_OTP) {
        posted.authType = ((const GcPortalOtpNotify*)payload)->authType;
    } else if (code == PORTAL_NOTIFY_TOKEN) {
        KeepToken(((const GcPortalTokenNotify*)payload)->token);
    } else if (code == PORTAL_NOTIFY_ACCOUNTS) {
        const auto* accounts = (const GcPortalAccountsNotify*)payload;
        posted.count = accounts->count < PORTAL_ALIASES_MAX ? accounts->count : PORTAL_ALIASES_MAX;
        record.resize(sizeof(Posted) + posted.count * ALIAS_UNITS * sizeof(wchar));
        auto* aliases = (wchar*)(record.data() + sizeof(Posted));
        for (u32 i = 0; i < posted.count; ++i)
            StrCopy(aliases + i * ALIAS_UNITS, accounts->aliases[i], ALIAS_UNITS);
    }
    std::memcpy(record.data(), &posted, sizeof(posted));
    if (OnGameThread())
        GcPortalLoginOnPosted(record.data(), (u32)record.size());
    else
        EventPost(GcNetGetContext(), 0, NET_EVENT_PORTAL_NOTIFY, record.data(), (u32)record.size());
}

void GcPortalLoginOnPosted(const void* data, u32 bytes) {
    Posted posted;
    if (bytes < sizeof(posted)) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Portal: notification of %u bytes dropped", bytes);
        return;
    }
    std::memcpy(&posted, data, sizeof(posted));
    // A recorded event may hold anything: the aliases must be all there.
    const u32 aliasBytes = ALIAS_UNITS * sizeof(wchar);
    if (posted.count > PORTAL_ALIASES_MAX || bytes - sizeof(posted) != posted.count * aliasBytes) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Portal: notification of %u bytes dropped", bytes);
        return;
    }
    std::vector<wchar> aliases(posted.count * ALIAS_UNITS + 1);
    std::memcpy(aliases.data(), (const u8*)data + sizeof(posted), posted.count * aliasBytes);
    for (u32 i = 0; i < posted.count; ++i)
        aliases[i * ALIAS_UNITS + ALIAS_UNITS - 1] = 0;
    OnNotify(posted, aliases.data());
}

void GcPortalLoginCancel() {
    GcPortalWebAbort();
    if (!Login().busy)
        return;
    // The notification on its way belongs to the login that ends here.
    ++Login().generation;
    Login().busy = false;
    PostFailure(NET_ERR_USER_CANCELED, {PORTAL_RESULT_CANCELED, 0, 0, 0});
}

namespace {

// The steps every login takes before its first request: what runs is
// cancelled, the login's character is chosen and a new generation of
// notifications begins. False (event 14 posted) without a web gate.
bool BeginLogin(const wchar* characterName) {
    GcTransCancel(GC_CANCEL_ALL_KEEP_GAME);
    if (!GcPortalWebIsSetUp()) {
        PostFailure(NET_ERR_PORTAL_NOT_SET_UP, {});
        return false;
    }
    GcPortalLoginState& s = Login();
    GcAccount& account = GcAccountGet();
    wchar name[NET_CHARACTER_NAME_CHARS];
    StrCopy(name, characterName ? characterName : account.characterName, arrsize(name));
    StrCopy(s.characterName, name, arrsize(s.characterName));
    s.noCharacter = !characterName;
    // A login still on its way ends, as cancelled, before this one starts.
    if (s.busy || GcPortalWebIsBusy())
        GcPortalLoginCancel();
    ++s.generation;
    GcPortalWebSetNotify(GcPortalLoginNotify, (void*)(std::uintptr_t)s.generation);
    return true;
}

// The login's own names from here on: provider, portal login name, and the
// character as the current one.
void SetLoginNames(const wchar* provider, const wchar* loginName) {
    GcPortalLoginState& s = Login();
    GcAccount& account = GcAccountGet();
    StrCopy(s.provider, provider, arrsize(s.provider));
    StrCopy(s.portalLoginName, loginName, arrsize(s.portalLoginName));
    StrCopy(account.characterName, s.characterName, arrsize(account.characterName));
}

}  // namespace

void NetGameClientPortalLogin(const wchar* user, const wchar* password, const wchar* characterName) {
    if (!BeginLogin(characterName))
        return;
    if (!user || !password) {
        RequestToken();
        return;
    }
    SetLoginNames(u"Portal", user);
    Login().busy = true;
    GcPortalWebLogin(user, password);
}

void NetGameClientSteamLogin(bool allowCreate, const wchar* loginName) {
    const char* ticket = GcPlatformIsRunning() ? GcPlatformGetTicket() : nullptr;
    ASSERTMSG(ticket, "authToken");
    if (!BeginLogin(nullptr))
        return;
    wchar provider[NET_PROVIDER_CHARS];
    StrFromUtf8(provider, GcPlatformGetProviderName(), arrsize(provider));
    wchar steamId[NET_LOGIN_NAME_CHARS];
    if (!loginName) {
        StrFromUtf8(steamId, GcPlatformGetSteamIdText(), arrsize(steamId));
        loginName = steamId;
    }
    SetLoginNames(provider, loginName);
    Login().busy = true;
    GcPortalWebLoginPlatform(GcPlatformGetProviderName(), loginName, ticket, allowCreate);
}

void NetGameClientPortalSubmitOtp(const wchar* otp, bool allowThisAddress) {
    ASSERT(otp);
    Login().busy = true;
    GcPortalWebSubmitOtp(otp, allowThisAddress);
}

void NetGameClientPortalSelectAlias(const wchar* alias) {
    ASSERT(alias);
    StrCopy(Login().alias, alias, arrsize(Login().alias));
    RequestToken();
}

void NetGameClientPortalGetAccounts(NetPortalAccounts* out) {
    ASSERT(out);
    out->aliases = Login().accountPointers.data();
    out->count = (u32)Login().accountPointers.size();
}
