// Security packages: the small interface that integrated login runs its
// authentication exchange over (credentials, one side of a context, the names
// and session key of an established context). This build has no package to
// offer, as there are no logon credentials to reach; tests script one.
#pragma once

#include "Base/Rtl/RtlTypes.h"

enum SecStatus : i32 {
    SEC_OK = 0,
    SEC_CONTINUE_NEEDED = 1,  // a further token is expected from the other side
    SEC_LOGON_DENIED = 2,     // the credentials were refused
    SEC_NO_PACKAGE = 3,       // no such security package here
    SEC_NO_CREDENTIALS = 4,
    SEC_INVALID_TOKEN = 5,
    SEC_UNSUPPORTED = 6,      // the attribute is not available
    SEC_FAILED = 7,
};

// How the credentials are used: the client side sends the first token.
enum : u32 {
    SEC_CRED_INBOUND = 1,
    SEC_CRED_OUTBOUND = 2,
};

// Context requirements.
enum : u32 {
    SEC_REQ_CONFIDENTIALITY = 0x10,
    SEC_REQ_ALLOCATE_MEMORY = 0x100,  // output tokens are the package's, freed with SecPkgFreeBuffer
};

// An opaque handle of the package; {0, 0} is none.
struct SecHandle {
    u64 lower;
    u64 upper;
};

// Narrow text with its length; a part with length 0 is absent.
struct SecIdentity {
    const char* user;
    u32 userLength;
    const char* domain;
    u32 domainLength;
    const char* password;
    u32 passwordLength;
};

struct SecToken {
    u32 bytes;
    void* data;
};

// identity null: the credentials of the current logon.
SecStatus SecPkgAcquireCredentials(const char* package, u32 use, const SecIdentity* identity, SecHandle* credentials);
// context null on the first call; newContext receives the context (the same
// handle afterwards). input null on a client's first call. output->data is
// the package's buffer, or null with 0 bytes when there is nothing to send.
SecStatus SecPkgInitializeContext(SecHandle* credentials, SecHandle* context, u32 requirements, const SecToken* input,
                                  SecHandle* newContext, SecToken* output);
SecStatus SecPkgAcceptContext(SecHandle* credentials, SecHandle* context, u32 requirements, const SecToken* input,
                              SecHandle* newContext, SecToken* output);
// The user name of an established context, terminated, in a package buffer.
SecStatus SecPkgQueryUserName(SecHandle* context, char** userName);
// The session key of an established context, in a package buffer.
SecStatus SecPkgQuerySessionKey(SecHandle* context, SecToken* key);
void SecPkgFreeBuffer(void* buffer);
void SecPkgFreeCredentials(SecHandle* credentials);
void SecPkgDeleteContext(SecHandle* context);
