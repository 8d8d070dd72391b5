/*
 * Plays both sides of a login exchange with plain text messages and logs each package call.
 * Acquiring credentials settles whether they are accepted and files them in a table under a new
 * handle number; the initialize and accept steps look that entry up by the handle. Contexts carry
 * no state of their own, so the step is told from the arguments. Buffers handed out are counted
 * until SecPkgFreeBuffer gets them back.
 */
#include "Fakes/FakeSspi.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

struct Credentials {
    std::string user;
    bool password = false;
    bool accepted = false;
};

std::map<u64, Credentials>& CredentialTable() {
    static std::map<u64, Credentials> s_table;
    return s_table;
}

// Credentials and contexts draw from one counter that a reset of FakeSspi leaves running, so a
// number is not reused. It starts at 1, which leaves 0 for a handle that was never filled.
u64 NextHandle() {
    static u64 s_next;
    return ++s_next;
}

// The terminator is allocated but not counted: "NEGOTIATE" reports 9 bytes in a block of 10. This
// lets SecPkgQueryUserName hand the block out as a C string.
void* Buffer(const std::string& text, u32* bytes) {
    ++FakeSspiGet().buffersOut;
    *bytes = (u32)text.size();
    void* data = std::malloc(text.size() + 1);
    std::memcpy(data, text.c_str(), text.size() + 1);
    return data;
}

std::string Text(const SecToken* token) {
    return token ? std::string((const char*)token->data, token->bytes) : std::string();
}

}  // namespace

FakeSspi& FakeSspiGet() {
    static FakeSspi s_fake;
    return s_fake;
}

// Compares whole lines, so "initialize" does not count "initialize CHALLENGE".
unsigned FakeSspiCount(const std::string& call) {
    const auto& calls = FakeSspiGet().calls;
    return (unsigned)std::count(calls.begin(), calls.end(), call);
}

SecStatus SecPkgAcquireCredentials(const char* package, u32 use, const SecIdentity* identity, SecHandle* credentials) {
    FakeSspi& fake = FakeSspiGet();
    std::string call = std::string("acquire ") + package + (use == SEC_CRED_OUTBOUND ? " outbound" : " inbound");
    Credentials entry;
    if (identity) {
        entry.user = std::string(identity->user, identity->userLength);
        entry.password = identity->passwordLength != 0;
        // Decided here once; changing acceptedPassword later does not affect credentials already
        // acquired. The log line tells only whether a password was given.
        entry.accepted = std::string(identity->password, identity->passwordLength) == fake.acceptedPassword;
        call += " domain=" + std::string(identity->domain, identity->domainLength) + " user=" + entry.user +
                " password=" + (entry.password ? "yes" : "no");
    } else {
        entry.user = "current";
        entry.accepted = fake.acceptedPassword.empty();
    }
    // Logged before the package check, so a failed acquire is recorded too.
    fake.calls.push_back(call);
    *credentials = {};
    if (fake.noPackage)
        return SEC_NO_PACKAGE;
    credentials->lower = NextHandle();
    CredentialTable()[credentials->lower] = entry;
    return SEC_OK;
}

SecStatus SecPkgInitializeContext(SecHandle* credentials, SecHandle* context, u32, const SecToken* input,
                                  SecHandle* newContext, SecToken* output) {
    FakeSspi& fake = FakeSspiGet();
    fake.calls.push_back(input ? "initialize " + Text(input) : std::string("initialize"));
    *output = {};
    *newContext = context ? *context : SecHandle{NextHandle(), 0};
    const auto found = CredentialTable().find(credentials->lower);
    if (found == CredentialTable().end())
        return SEC_NO_CREDENTIALS;
    // A null context marks the first step. Credentials that will be refused still get this far;
    // the refusal comes with the challenge, in the second step.
    if (!context) {
        output->data = Buffer("NEGOTIATE", &output->bytes);
        return SEC_CONTINUE_NEEDED;
    }
    if (!input || Text(input) != fake.challenge)
        return SEC_INVALID_TOKEN;
    if (!found->second.accepted)
        return SEC_LOGON_DENIED;
    // For user "bob" and the default challenge this sends "AUTHENTICATE bob CHALLENGE".
    output->data = Buffer("AUTHENTICATE " + found->second.user + " " + fake.challenge, &output->bytes);
    return SEC_OK;
}

SecStatus SecPkgAcceptContext(SecHandle* credentials, SecHandle* context, u32, const SecToken* input,
                              SecHandle* newContext, SecToken* output) {
    FakeSspi& fake = FakeSspiGet();
    const std::string text = Text(input);
    fake.calls.push_back("accept " + text);
    *output = {};
    *newContext = context ? *context : SecHandle{NextHandle(), 0};
    if (CredentialTable().find(credentials->lower) == CredentialTable().end())
        return SEC_NO_CREDENTIALS;
    if (text == "NEGOTIATE") {
        output->data = Buffer(fake.challenge, &output->bytes);
        return SEC_CONTINUE_NEEDED;
    }
    // A search limited to position 0 tests for the prefix, which alone decides the result.
    return text.rfind("AUTHENTICATE ", 0) == 0 ? SEC_OK : SEC_INVALID_TOKEN;
}

SecStatus SecPkgQueryUserName(SecHandle*, char** userName) {
    FakeSspi& fake = FakeSspiGet();
    fake.calls.push_back("query name");
    *userName = nullptr;
    if (fake.refuseQueries)
        return SEC_UNSUPPORTED;
    // Needed by Buffer but not passed on, since the caller reads the name up to its terminator.
    u32 bytes;
    *userName = (char*)Buffer("DOMAIN\\user", &bytes);
    return SEC_OK;
}

SecStatus SecPkgQuerySessionKey(SecHandle*, SecToken* key) {
    FakeSspi& fake = FakeSspiGet();
    fake.calls.push_back("query key");
    *key = {};
    if (fake.refuseQueries)
        return SEC_UNSUPPORTED;
    key->data = Buffer(fake.sessionKey, &key->bytes);
    return SEC_OK;
}

void SecPkgFreeBuffer(void* buffer) {
    // Null must return before the count drops, or buffersOut would no longer match the buffers
    // handed out.
    if (!buffer)
        return;
    --FakeSspiGet().buffersOut;
    std::free(buffer);
}

void SecPkgFreeCredentials(SecHandle* credentials) {
    FakeSspiGet().calls.push_back("free credentials");
    // Once the entry is gone, a further step with this handle answers SEC_NO_CREDENTIALS.
    CredentialTable().erase(credentials->lower);
}

void SecPkgDeleteContext(SecHandle*) {
    FakeSspiGet().calls.push_back("delete context");
}
