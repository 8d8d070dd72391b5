// This platform has no security package: integrated login fails at its
// credentials, and a context over it reports a plain failure.
#include <gtest/gtest.h>

#include <memory>

#include "Net/Sspi/Sspi.h"
#include "Platform/Sspi/SecPkg.h"

TEST(SecPkgTest, NoPackage) {
    SecHandle credentials{1, 2};
    EXPECT_EQ(SecPkgAcquireCredentials("NTLM", SEC_CRED_OUTBOUND, nullptr, &credentials), SEC_NO_PACKAGE);
    EXPECT_EQ(credentials.lower, 0u);

    std::unique_ptr<SspiContext> context(SspiContext::Create("NTLM", SSPI_ROLE_CLIENT));
    EXPECT_EQ(context->AcquireCredentials("DOM", 3, "user", 4, nullptr, 0), SSPI_ERR_FAILED);
    TArray<u8> token;
    bool done = true;
    EXPECT_EQ(context->Step(nullptr, 0, &token, &done), SSPI_ERR_FAILED);
    EXPECT_FALSE(done);
    EXPECT_EQ(token.Count(), 0u);
}
