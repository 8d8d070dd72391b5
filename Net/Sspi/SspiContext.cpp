// A security context over the platform's security packages.
#include "Net/Sspi/Sspi.h"

#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlStr.h"
#include "Platform/Sspi/SecPkg.h"

namespace {

// Runs one side of a token exchange through the platform's security packages. Credentials are
// acquired first, then Step takes each token from the other side until it sets done, and after
// that the user name and session key can be asked for. Two flags record which of the two handles
// is open; Step, the queries and the destructor go by them. SEC_REQ_ALLOCATE_MEMORY has the
// package allocate the tokens it returns, so they are copied into the caller's array and handed
// back at once.
constexpr u32 REQUIREMENTS = SEC_REQ_ALLOCATE_MEMORY | SEC_REQ_CONFIDENTIALITY;

// Replaces the output's contents. With zero bytes only the count is set, so a null data pointer
// never reaches memcpy.
void CopyOut(TArray<u8>* output, const void* data, u32 bytes) {
    output->SetCountExact(bytes);
    if (bytes)
        std::memcpy(output->Ptr(), data, bytes);
}

}  // namespace

SspiContext* SspiContext::Create(const char* package, u32 role) {
    ASSERT(package);
    return new SspiContext(package, role);
}

// The package name is duplicated, so the caller's string need not outlive the object.
SspiContext::SspiContext(const char* package, u32 role) : m_package(StrDupA(package)), m_role(role) {}

SspiContext::~SspiContext() {
    MemFree(m_package);
    if (m_credentialsHeld)
        SecPkgFreeCredentials(&m_credentials);
    if (!m_noContextYet)
        SecPkgDeleteContext(&m_context);
}

u32 SspiContext::AcquireCredentials(const char* domain, u32 domainLength, const char* user, u32 userLength,
                                    const char* password, u32 passwordLength) {
    SecIdentity identity{};
    // One non-zero length is enough to send an identity; the absent parts then go as empty strings
    // with length 0, not as null.
    const bool given = domainLength || userLength || passwordLength;
    if (given) {
        identity.user = userLength ? user : "";
        identity.userLength = userLength;
        identity.domain = domainLength ? domain : "";
        identity.domainLength = domainLength;
        identity.password = passwordLength ? password : "";
        identity.passwordLength = passwordLength;
    }
    const u32 use = m_role == SSPI_ROLE_CLIENT ? SEC_CRED_OUTBOUND : SEC_CRED_INBOUND;
    // Acquired into a local handle, so that a failure leaves earlier credentials in place.
    SecHandle credentials{};
    if (SecPkgAcquireCredentials(m_package, use, given ? &identity : nullptr, &credentials) != SEC_OK)
        return SSPI_ERR_FAILED;
    // Credentials acquired twice: the first ones are freed, not lost.
    if (m_credentialsHeld)
        SecPkgFreeCredentials(&m_credentials);
    m_credentials = credentials;
    m_credentialsHeld = true;
    return SSPI_OK;
}

u32 SspiContext::AcquireDefaultCredentials() {
    return AcquireCredentials(nullptr, 0, nullptr, 0, nullptr, 0);
}

u32 SspiContext::Step(const void* input, u32 inputBytes, TArray<u8>* output, bool* done) {
    ASSERT(output);
    ASSERT(done);
    *done = false;
    SecToken in{inputBytes, const_cast<void*>(input)};
    SecToken out{};
    // The first call passes no context, which starts an exchange; later calls pass the stored one
    // to continue it.
    SecHandle* existing = m_noContextYet ? nullptr : &m_context;
    SecHandle next{};
    const SecStatus status =
        m_role == SSPI_ROLE_CLIENT
            ? SecPkgInitializeContext(&m_credentials, existing, REQUIREMENTS, input ? &in : nullptr,
                                      &next, &out)
            : SecPkgAcceptContext(&m_credentials, existing, REQUIREMENTS, input ? &in : nullptr, &next,
                                  &out);
    if (m_noContextYet) {
        m_context = next;
        m_noContextYet = false;
    }
    if (out.data) {
        CopyOut(output, out.data, out.bytes);
        SecPkgFreeBuffer(out.data);
    } else {
        // Emptied so that a caller reusing the array does not send the previous token again.
        output->SetCountExact(0);
    }
    *done = status == SEC_OK;
    // A needed further step is also reported as SSPI_OK; only *done tells the two apart.
    if (status == SEC_OK || status == SEC_CONTINUE_NEEDED)
        return SSPI_OK;
    return status == SEC_LOGON_DENIED ? SSPI_ERR_LOGON_DENIED : SSPI_ERR_FAILED;
}

u32 SspiContext::GetUserName(TArray<u8>* output) {
    ASSERT(output);
    char* name = nullptr;
    if (m_noContextYet || SecPkgQueryUserName(&m_context, &name) != SEC_OK || !name)
        return SSPI_ERR_FAILED;
    // The count includes the terminator: a name of 3 characters gives 4 bytes.
    CopyOut(output, name, StrLenA(name) + 1);
    SecPkgFreeBuffer(name);
    return SSPI_OK;
}

u32 SspiContext::GetSessionKey(TArray<u8>* output) {
    ASSERT(output);
    SecToken key{};
    if (m_noContextYet || SecPkgQuerySessionKey(&m_context, &key) != SEC_OK)
        return SSPI_ERR_NO_SESSION_KEY;
    CopyOut(output, key.data, key.bytes);
    if (key.data) {
        // The key is wiped before the free, since the buffer must not be touched afterwards.
        std::memset(key.data, 0, key.bytes);
        SecPkgFreeBuffer(key.data);
    }
    return SSPI_OK;
}
