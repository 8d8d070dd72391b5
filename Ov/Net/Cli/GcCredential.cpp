// The saved login credential: the credential file of the settings folder,
// with each result reported as a net event.
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "GcTrans.h"

namespace {

void OnRead(const OsCred* cred, void* userData) {
    auto* event = (NetCredentialEvent*)userData;
    if (!cred)
        return;
    // A name or password longer than the login fields would be cut into
    // another credential; it is not offered.
    if (StrLen(cred->userName) >= arrsize(event->user) || StrLen(cred->secret) >= arrsize(event->password)) {
        LogMsgA(LOG_ERROR, "The saved login credential does not fit the login fields and was ignored");
        return;
    }
    StrCopy(event->user, cred->userName, arrsize(event->user));
    StrCopy(event->password, cred->secret, arrsize(event->password));
    event->result = NET_SUCCESS;
}

void PostResult(u32 type, bool done, u32 error) {
    const u32 result = done ? (u32)NET_SUCCESS : error;
    GcPostNetEvent(type, &result, sizeof(result));
}

}  // namespace

void NetGameClientCredentialRead() {
    NetCredentialEvent event{};
    event.result = NET_ERR_CREDENTIAL_NONE;
    OsCredRead(OnRead, &event);
    // Only a credential read is secret: a recording blanks the whole event,
    // and a replayed "none saved" must still say so.
    if (event.result == NET_SUCCESS)
        GcPostNetEventSecret(NET_EVENT_CREDENTIAL_READ, &event, sizeof(event));
    else
        GcPostNetEvent(NET_EVENT_CREDENTIAL_READ, &event, sizeof(event));
    OsSecureZeroMemory(&event, sizeof(event));
}

void NetGameClientCredentialWrite(const wchar* user, const wchar* password) {
    ASSERT(user);
    ASSERT(password);
    PostResult(NET_EVENT_CREDENTIAL_WRITE, OsCredWrite(user, password, nullptr, nullptr) != 0,
               NET_ERR_CREDENTIAL_WRITE);
}

void NetGameClientCredentialDelete() {
    PostResult(NET_EVENT_CREDENTIAL_DELETE, OsCredDelete(nullptr, nullptr) != 0, NET_ERR_CREDENTIAL_DELETE);
}
