// The security context on the scripted package: the three-message exchange
// of a client against a server, a refused logon, the failures each operation
// maps to, and which handles a destroyed context gives back.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Fakes/FakeSspi.h"
#include "Net/Sspi/Sspi.h"

namespace {

// The length comes from Count, so the bytes need no terminator and a zero among them stays in the
// string.
std::string Text(const TArray<u8>& bytes) {
    return std::string((const char*)bytes.Ptr(), bytes.Count());
}

class SspiContextTest : public ::testing::Test {
protected:
    // The fake is one object shared by all tests, so each starts by assigning it a default state.
    // Whatever a test scripts has to be set after this.
    void SetUp() override { FakeSspiGet() = {}; }
    // Checked after the test body, when its local contexts and arrays are gone.
    void TearDown() override { EXPECT_EQ(FakeSspiGet().buffersOut, 0); }
};

TEST_F(SspiContextTest, ClientAndServerCompleteThreeMessages) {
    FakeSspiGet().acceptedPassword = "secret";
    std::unique_ptr<SspiContext> client(SspiContext::Create("NTLM", SSPI_ROLE_CLIENT));
    std::unique_ptr<SspiContext> server(SspiContext::Create("NTLM", SSPI_ROLE_SERVER));
    ASSERT_EQ(client->AcquireCredentials("DOM", 3, "user", 4, "secret", 6), SSPI_OK);
    ASSERT_EQ(server->AcquireDefaultCredentials(), SSPI_OK);

    TArray<u8> token;
    // Starts true so that the false expected after the first step must have been written by Step.
    bool done = true;
    ASSERT_EQ(client->Step(nullptr, 0, &token, &done), SSPI_OK);
    EXPECT_FALSE(done);
    EXPECT_EQ(Text(token), "NEGOTIATE");

    // Token and challenge take turns as input and output, so no step writes into the array it is
    // reading from.
    TArray<u8> challenge;
    ASSERT_EQ(server->Step(token.Ptr(), token.Count(), &challenge, &done), SSPI_OK);
    EXPECT_FALSE(done);
    EXPECT_EQ(Text(challenge), "CHALLENGE");

    ASSERT_EQ(client->Step(challenge.Ptr(), challenge.Count(), &token, &done), SSPI_OK);
    EXPECT_TRUE(done);
    EXPECT_EQ(Text(token), "AUTHENTICATE user CHALLENGE");

    // Three elements are put in first, so the count of 0 below shows that Step empties the output
    // when it has nothing to send.
    TArray<u8> last;
    last.SetCountExact(3);
    ASSERT_EQ(server->Step(token.Ptr(), token.Count(), &last, &done), SSPI_OK);
    EXPECT_TRUE(done);
    EXPECT_EQ(last.Count(), 0u);

    TArray<u8> name, key;
    ASSERT_EQ(server->GetUserName(&name), SSPI_OK);
    // The count takes in the terminator: 11 characters and the zero make 12 bytes, so the expected
    // string needs its own '\0'.
    EXPECT_EQ(std::string((const char*)name.Ptr(), name.Count()), std::string("DOMAIN\\user") + '\0');
    ASSERT_EQ(server->GetSessionKey(&key), SSPI_OK);
    EXPECT_EQ(Text(key), "session-key-0001");

    EXPECT_EQ(FakeSspiGet().calls.front(), "acquire NTLM outbound domain=DOM user=user password=yes");
    EXPECT_EQ(FakeSspiGet().calls[1], "acquire NTLM inbound");
    client.reset();
    server.reset();
    // Both contexts are destroyed before the counts are read. Each gives back one credentials
    // handle and one context handle, which makes 2 of each.
    EXPECT_EQ(FakeSspiCount("free credentials"), 2u);
    EXPECT_EQ(FakeSspiCount("delete context"), 2u);
}

TEST_F(SspiContextTest, WrongPasswordIsRefusedLogon) {
    FakeSspiGet().acceptedPassword = "secret";
    std::unique_ptr<SspiContext> client(SspiContext::Create("NTLM", SSPI_ROLE_CLIENT));
    ASSERT_EQ(client->AcquireCredentials("DOM", 3, "user", 4, "wrong", 5), SSPI_OK);
    TArray<u8> token;
    bool done;
    ASSERT_EQ(client->Step(nullptr, 0, &token, &done), SSPI_OK);
    // No server context takes part here; the fake's own challenge text is fed straight to the
    // client. The first step still succeeds, so the refusal comes only with the answer to the
    // challenge.
    const std::string challenge = FakeSspiGet().challenge;
    EXPECT_EQ(client->Step(challenge.data(), (u32)challenge.size(), &token, &done), SSPI_ERR_LOGON_DENIED);
    EXPECT_FALSE(done);
    // The array still held the first message, so a refused step must clear it as well as leave
    // done false.
    EXPECT_EQ(token.Count(), 0u);
}

TEST_F(SspiContextTest, AbsentPartsOfTheIdentity) {
    std::unique_ptr<SspiContext> client(SspiContext::Create("NTLM", SSPI_ROLE_CLIENT));
    ASSERT_EQ(client->AcquireCredentials("DOM", 3, "user", 4, nullptr, 0), SSPI_OK);
    ASSERT_EQ(client->AcquireCredentials(nullptr, 0, "user", 4, nullptr, 0), SSPI_OK);
    ASSERT_EQ(client->AcquireCredentials(nullptr, 0, nullptr, 0, nullptr, 0), SSPI_OK);
    const auto& calls = FakeSspiGet().calls;
    // Three acquires and two frees make 5. Each free comes after the acquire that replaces it, and
    // the third credentials are still held here because the client is alive.
    ASSERT_EQ(calls.size(), 5u);  // the two replaced credentials were freed
    EXPECT_EQ(calls[0], "acquire NTLM outbound domain=DOM user=user password=no");
    EXPECT_EQ(calls[1], "acquire NTLM outbound domain= user=user password=no");
    EXPECT_EQ(calls[2], "free credentials");
    // With neither user, domain nor password no identity is passed at all, unlike the call before,
    // where a user alone gives an identity with an empty domain.
    EXPECT_EQ(calls[3], "acquire NTLM outbound");
    EXPECT_EQ(calls[4], "free credentials");
}

TEST_F(SspiContextTest, FailuresAndWhatADestroyedContextFrees) {
    FakeSspiGet().noPackage = true;
    std::unique_ptr<SspiContext> context(SspiContext::Create("NTLM", SSPI_ROLE_CLIENT));
    EXPECT_EQ(context->AcquireDefaultCredentials(), SSPI_ERR_FAILED);
    TArray<u8> out;
    EXPECT_EQ(context->GetUserName(&out), SSPI_ERR_FAILED);
    EXPECT_EQ(context->GetSessionKey(&out), SSPI_ERR_NO_SESSION_KEY);
    context.reset();
    // The acquire failed and no step ran, so the context holds no handle and must not free one.
    EXPECT_EQ(FakeSspiCount("free credentials"), 0u);
    EXPECT_EQ(FakeSspiCount("delete context"), 0u);

    // A context whose queries fail after a completed step.
    FakeSspiGet() = {};
    FakeSspiGet().refuseQueries = true;
    context.reset(SspiContext::Create("NTLM", SSPI_ROLE_CLIENT));
    ASSERT_EQ(context->AcquireDefaultCredentials(), SSPI_OK);
    bool done;
    ASSERT_EQ(context->Step(nullptr, 0, &out, &done), SSPI_OK);
    EXPECT_EQ(context->Step("bad", 3, &out, &done), SSPI_ERR_FAILED);
    EXPECT_EQ(context->GetUserName(&out), SSPI_ERR_FAILED);
    EXPECT_EQ(context->GetSessionKey(&out), SSPI_ERR_NO_SESSION_KEY);
    context.reset();
    // The failed step and the refused queries change nothing in what is owed: one credentials
    // handle and one context handle, each given back once.
    EXPECT_EQ(FakeSspiCount("free credentials"), 1u);
    EXPECT_EQ(FakeSspiCount("delete context"), 1u);
}

}  // namespace
