// One side of a security-package authentication exchange (NTLM, Negotiate or
// another package): credentials, the steps that turn the other side's token
// into the next one, and the names and session key of the finished context.
// It knows nothing of the transport; tokens come in and go out as bytes.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"
#include "Platform/Sspi/SecPkg.h"

enum : u32 {
    SSPI_ROLE_SERVER = 0,  // accepts
    SSPI_ROLE_CLIENT = 1,  // initiates
};

// Results.
enum : u32 {
    SSPI_OK = 0,                 // success, or a further step is needed
    SSPI_ERR_LOGON_DENIED = 11,  // the credentials were refused
    SSPI_ERR_FAILED = 48,
    SSPI_ERR_NO_SESSION_KEY = 51,
};

class SspiContext {
public:
    // No handle is open until the credentials are acquired.
    static SspiContext* Create(const char* package, u32 role);
    // Frees the credentials and deletes the context when they exist.
    virtual ~SspiContext();
    SspiContext(const SspiContext&) = delete;
    SspiContext& operator=(const SspiContext&) = delete;

    // Narrow texts with their lengths; a text of length 0 is absent. With all
    // three absent, the credentials of the current logon.
    virtual u32 AcquireCredentials(const char* domain, u32 domainLength, const char* user, u32 userLength,
                                   const char* password, u32 passwordLength);
    virtual u32 AcquireDefaultCredentials();
    // input null (a client's first step) or the other side's token; output
    // gets the token to send (empty when there is none); *done is set when
    // the exchange is complete on this side.
    virtual u32 Step(const void* input, u32 inputBytes, TArray<u8>* output, bool* done);
    // The user name with its terminator.
    virtual u32 GetUserName(TArray<u8>* output);
    virtual u32 GetSessionKey(TArray<u8>* output);

protected:
    SspiContext(const char* package, u32 role);

private:
    char* m_package;
    u32 m_role;
    bool m_credentialsHeld = false;
    bool m_noContextYet = true;
    SecHandle m_credentials{};
    SecHandle m_context{};
};
