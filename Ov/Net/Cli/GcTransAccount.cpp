// Transactions of the account: the login, name and password changes, the
// e-mail requests and the account's auth data.
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlStr.h"
#include "GcAccount.h"
#include "GcAuthCmd.h"
#include "GcConn.h"
#include "GcTransKinds.h"

namespace Gc {

//============================================================================
// Login
//============================================================================
GcTransLogin::GcTransLogin(const u8* userId, const u8* token, const wchar* loginName, const wchar* characterName,
                           const wchar* provider)
    : GcTransEvent(GcTransKind(GC_TRANS_LOGIN), GC_PROTOCOL_AUTH), m_noCharacter(!characterName) {
    // Both copies read the full member size whatever the caller passed, so neither pointer may be
    // null or point to a shorter buffer.
    std::memcpy(m_userId, userId, sizeof(m_userId));
    std::memcpy(m_token, token, sizeof(m_token));
    // The login name waits in a member of its own and enters the event only in Send.
    StrCopy(m_portalLoginName, loginName ? loginName : u"", arrsize(m_portalLoginName));
    StrCopy(m_event.characterName, characterName ? characterName : u"", arrsize(m_event.characterName));
    StrCopy(m_event.provider, provider ? provider : u"", arrsize(m_event.provider));
}

// A plain memset on an object about to die may be optimised away, hence the secure call for the
// token.
GcTransLogin::~GcTransLogin() {
    OsSecureZeroMemory(m_token, sizeof(m_token));
}

// Replaces the default Start: the auth server is selected again with a lookup instead of going on
// with the remembered one.
bool GcTransLogin::Start() {
    GcAuthCmdReselect(GC_CONN_LOOKUP_AUTH);
    return true;
}

void GcTransLogin::Send() {
    StrCopy(m_event.loginName, m_portalLoginName, arrsize(m_event.loginName));
    GcAuthCmdSendLogin(m_transId, m_userId, m_token, m_event.characterName, m_event.provider);
    // The old account's state is dropped only once the login has gone out; a login that fails
    // while connecting does not reach this reset.
    GcAccountReset();
    // From here on, Finish posts the login state after the result, whether the login succeeds or
    // fails.
    m_kind |= GC_TRANS_FLAG_LOGIN_STATE << 16;
}

// Stores the address and territory in the event ahead of the result; Apply later copies the
// territory to the account.
void GcTransLogin::OnRecvAddress(const ExeAddress& address, u32 value) {
    static_assert(sizeof(address) == sizeof(m_event.address));
    std::memcpy(m_event.address, &address, sizeof(m_event.address));
    m_event.territory = value;
}

void GcTransLogin::OnPostEvent() {
    GcTrans::OnPostEvent();
    // The result is posted first. The connection is then closed, because the server may already
    // have taken the login that the user gave up.
    if (m_error == NET_ERR_USER_CANCELED)
        GcConnClose(GC_PROTOCOL_AUTH);
}

void GcTransLogin::Apply() {
    GcAccount& account = GcAccountGet();
    // A failed login leaves no characters and no current one, so the login state posted afterwards
    // is 0.
    if (m_error) {
        account.characters.clear();
        account.characterName[0] = 0;
        std::memset(account.characterId, 0, sizeof(account.characterId));
        return;
    }
    // Both territories start out equal. A later play request changes only the one in effect, and
    // the account's home territory stays.
    account.accountTerritory = account.territory = m_event.territory;
    std::memcpy(account.accountId, m_event.accountId, sizeof(account.accountId));
    std::memcpy(account.characterId, m_event.characterId, sizeof(account.characterId));
    account.accountType = m_event.accountType;
    GcAccountSetMasks(m_event.maskA, m_event.maskB);
    account.counter = m_event.counter;
    StrCopy(account.loginProvider, m_event.provider, arrsize(account.loginProvider));
    // StrCmp gives 0 for equal texts, so the provider "Portal" yields the portal kind and any
    // other text, even an empty one, yields the other kind.
    account.loginProviderKind =
        StrCmp(m_event.provider, u"Portal") ? NET_LOGIN_PROVIDER_OTHER : NET_LOGIN_PROVIDER_PORTAL;
    StrCopy(account.loginName, m_event.loginName, arrsize(account.loginName));
    StrCopy(account.characterName, m_event.characterName, arrsize(account.characterName));
    // Without a character name in the event, the first of the list becomes current. The name is
    // written to the event too, which still works because OnPostEvent posts the block after Apply.
    if (!account.characterName[0] && !account.characters.empty()) {
        StrCopy(account.characterName, account.characters[0].characterName, arrsize(account.characterName));
        StrCopy(m_event.characterName, account.characterName, arrsize(m_event.characterName));
    }
    // The flag records a null name given to the constructor; an empty string does not set it.
    if (m_noCharacter && GcAuthCmdGetActive())
        GcAuthCmdSendPlayerStatus(1);
}

//============================================================================
// Account changes
//============================================================================
namespace {

// A fresh nonce and the proof of the old password's digest for the active
// connection.
void MakeProof(const u8* oldDigest, u32* nonce, u8* proof) {
    // The proof depends on the active connection's word, so it has to be made in Send, once the
    // connection stands, and not in a constructor. Without an active connection the word counts as
    // 0.
    const GcAuthConn* active = GcAuthCmdGetActive();
    GmEntropyFill32(nonce);
    GmLoginProof(*nonce, active ? active->serverWord : 0, oldDigest, proof);
}

}  // namespace

GcTransAccountChangeName::GcTransAccountChangeName(const wchar* password, const wchar* newName)
    : GcTransEvent(GcTransKind(GC_TRANS_ACCOUNT_CHANGE_NAME), GC_PROTOCOL_AUTH) {
    ASSERT(password);
    ASSERT(newName);
    const GcAccount& account = GcAccountGet();
    StrCopy(m_event.loginName, account.loginName, arrsize(m_event.loginName));
    StrCopy(m_event.newName, newName, arrsize(m_event.newName));
    // The login name goes into the digest together with the password, so a new name needs a new
    // digest although the password stays the same. Only the digests are kept, not the password.
    GmLoginDigest(account.loginName, password, m_oldDigest);
    GmLoginDigest(newName, password, m_newDigest);
}

GcTransAccountChangeName::~GcTransAccountChangeName() {
    OsSecureZeroMemory(m_oldDigest, sizeof(m_oldDigest));
    OsSecureZeroMemory(m_newDigest, sizeof(m_newDigest));
}

void GcTransAccountChangeName::Send() {
    u32 nonce;
    u8 proof[GM_LOGIN_DIGEST_BYTES];
    MakeProof(m_oldDigest, &nonce, proof);
    // An unchanged name is sent as an empty string, while the event still reports the full name.
    const bool same = !StrCmp(m_event.newName, m_event.loginName);
    GcAuthCmdSendAccountChangeName(m_transId, nonce, proof, m_newDigest, same ? u"" : m_event.newName);
    OsSecureZeroMemory(proof, sizeof(proof));
}

// The stored login name changes only on success and with e-mail status 2 or 3. In other cases it
// stays, though the event carries the requested name.
void GcTransAccountChangeName::Apply() {
    GcAccount& account = GcAccountGet();
    if (!m_error && (account.emailStatus == 2 || account.emailStatus == 3))
        StrCopy(account.loginName, m_event.newName, arrsize(account.loginName));
}

GcTransAccountChangePass::GcTransAccountChangePass(const wchar* oldPassword, const wchar* newPassword)
    : GcTransEvent(GcTransKind(GC_TRANS_ACCOUNT_CHANGE_PASS), GC_PROTOCOL_AUTH) {
    ASSERT(oldPassword);
    ASSERT(newPassword);
    const GcAccount& account = GcAccountGet();
    StrCopy(m_event.loginName, account.loginName, arrsize(m_event.loginName));
    GmLoginDigest(account.loginName, oldPassword, m_oldDigest);
    // Both digests use the current login name, read when the request is made and not when it is
    // sent.
    GmLoginDigest(account.loginName, newPassword, m_newDigest);
}

GcTransAccountChangePass::~GcTransAccountChangePass() {
    OsSecureZeroMemory(m_oldDigest, sizeof(m_oldDigest));
    OsSecureZeroMemory(m_newDigest, sizeof(m_newDigest));
}

void GcTransAccountChangePass::Send() {
    u32 nonce;
    u8 proof[GM_LOGIN_DIGEST_BYTES];
    MakeProof(m_oldDigest, &nonce, proof);
    GcAuthCmdSendAccountChangePass(m_transId, nonce, proof, m_newDigest);
    OsSecureZeroMemory(proof, sizeof(proof));
}

GcTransAccountResendEmail::GcTransAccountResendEmail()
    : GcTransEvent(GcTransKind(GC_TRANS_ACCOUNT_RESEND_EMAIL), GC_PROTOCOL_AUTH) {}

void GcTransAccountResendEmail::Send() {
    GcAuthCmdSendAccountResendEmail(m_transId);
}

GcTransAccountResetPass::GcTransAccountResetPass(const wchar* email)
    : GcTransEvent(GcTransKind(GC_TRANS_ACCOUNT_RESET_PASS), GC_PROTOCOL_AUTH) {
    ASSERT(email);
    StrCopy(m_event.email, email, arrsize(m_event.email));
}

void GcTransAccountResetPass::Send() {
    GcAuthCmdSendAccountResetPass(m_transId, m_event.email);
}

GcTransAccountCreate::GcTransAccountCreate(const wchar* email, const wchar* password)
    : GcTransEvent(GcTransKind(GC_TRANS_ACCOUNT_CREATE), GC_PROTOCOL_AUTH) {
    ASSERT(email);
    ASSERT(password);
    StrCopy(m_event.email, email, arrsize(m_event.email));
    // The digest is taken from the event's copy of the address, the same text that Send passes on,
    // so the two agree even if the copy was cut to its buffer.
    GmLoginDigest(m_event.email, password, m_digest);
}

GcTransAccountCreate::~GcTransAccountCreate() {
    OsSecureZeroMemory(m_digest, sizeof(m_digest));
}

// Unlike the account changes, this needs no nonce or proof, as there is no old password to prove.
void GcTransAccountCreate::Send() {
    GcAuthCmdSendAccountCreate(m_transId, m_event.email, m_digest);
}

//============================================================================
// Auth data
//============================================================================
GcTransAuthData::GcTransAuthData(u32 bytes, const void* data)
    : GcTransEvent(GcTransKind(GC_TRANS_AUTH_DATA), GC_PROTOCOL_AUTH), m_bytes(bytes) {
    ASSERTMSG(bytes <= sizeof(m_authData), "bytes <= sizeof(trans->m_authData)");
    ASSERT(data || !bytes);
    // With 0 bytes the pointer may be null, and memcpy must not be given a null pointer even for a
    // length of 0.
    if (bytes)
        std::memcpy(m_authData, data, bytes);
}

void GcTransAuthData::Send() {
    GcAuthCmdSendAuthData(m_transId, m_bytes, m_authData);
}

// Stores the result in either case: 0 after success, or the error, such as 7 when the connection
// was lost.
void GcTransAuthData::Apply() {
    GcAccountGet().authDataError = (i32)m_error;
}

}  // namespace Gc
