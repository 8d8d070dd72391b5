// A scripted security package (Platform/Sspi/SecPkg.h) for tests of
// integrated login: the three-message exchange of a client and a server, a
// refused logon when the credentials' password is not the accepted one, and
// a record of every call, so that a test sees whether credentials were freed
// and contexts deleted.
//
// Client: first step (no input) sends "NEGOTIATE" and wants more; a step with
// the challenge sends "AUTHENTICATE <user> <challenge>" and is done. Server:
// "NEGOTIATE" is answered with the challenge; "AUTHENTICATE ..." completes it.
#pragma once

#include <string>
#include <vector>

#include "Platform/Sspi/SecPkg.h"

struct FakeSspi {
    bool noPackage = false;           // acquiring fails, as in this build
    std::string acceptedPassword;     // "" accepts the credentials of the current logon
    std::string challenge = "CHALLENGE";
    std::string sessionKey = "session-key-0001";
    bool refuseQueries = false;       // the name and key queries fail
    // "acquire <package> outbound|inbound [domain=<d> user=<u> password=yes|no]",
    // "initialize [<input>]", "accept <input>", "query name", "query key",
    // "free credentials", "delete context".
    std::vector<std::string> calls;
    int buffersOut = 0;  // package buffers handed out and not yet freed
};
// The script every call reads; reset it with FakeSspiGet() = {}.
FakeSspi& FakeSspiGet();
// How often a call was made.
unsigned FakeSspiCount(const std::string& call);
