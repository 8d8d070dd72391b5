// The pregame's login of a forwarded account without a login dialog: once the auth server is ready,
// the e-mail and password log in, once; the result is logged with the login
// name and the character count, or the result code.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Event/Event.h"
#include "Fakes/FakeNetGameClient.h"
#include "Ov/Main/Main.h"
#include "Ov/Ui/Pregame/UiPregame.h"
#include "TestContext.h"
#include "Tests/Engine/Event/EvtTestDrive.h"

namespace {

std::vector<std::string> s_lines;
MainCliStartInfo s_record;

void OnLog(int, const wchar* text) {
    s_lines.push_back(FakeNarrow(text));
}

void Post(u32 type, const void* payload, u32 bytes, u32 claimed = 0) {
    EventTestPost(type, payload, bytes, claimed);
}

void AuthReady() {
    const u32 status = 0;
    Post(NET_EVENT_AUTH_READY, &status, sizeof(status));
}

class UiLoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_prop.Start(PROP_FLAG_INTERACTIVE);
        ASSERT_TRUE(EventTestHasContext());
        FakeNetGameClientGet() = {};
        s_lines.clear();
        LogAddHandler(OnLog);
    }
    void TearDown() override {
        UiPregameLoginStop();
        LogRemoveHandler(OnLog);
        m_prop.Stop();
    }
    static void Create(const char16_t* email, const char16_t* password) {
        s_record = {};
        StrCopy(s_record.email, email, arrsize(s_record.email));
        StrCopy(s_record.password, password, arrsize(s_record.password));
        UiPregameLoginStart({s_record.email, s_record.password, (u32)arrsize(s_record.password), u""});
    }
    static bool Logged(const std::string& line) {
        for (const std::string& text : s_lines) {
            if (text == line)
                return true;
        }
        return false;
    }
    TestContext m_prop;
};

TEST_F(UiLoginTest, LogsInOnceWhenTheAuthServerIsReady) {
    Create(u"demo@orvane.example", u"pw-123");
    EXPECT_TRUE(FakeNetGameClientGet().portalCalls.empty());
    // A record that says more than it holds is no event.
    const u32 status = 0;
    Post(NET_EVENT_AUTH_READY, &status, sizeof(status), 64);
    EXPECT_TRUE(FakeNetGameClientGet().portalCalls.empty());
    EXPECT_STREQ((const char*)s_record.password, (const char*)u"pw-123");
    AuthReady();
    // Handed on, the record's password is gone.
    EXPECT_EQ(s_record.password[0], 0);
    AuthReady();  // the auth server again, after a reconnection
    EXPECT_EQ(FakeNetGameClientGet().portalCalls, std::vector<std::string>{"login demo@orvane.example password=yes -"});
}

TEST_F(UiLoginTest, NoLoginWithoutBothEmailAndPassword) {
    for (const auto& [email, password] : {std::pair{u"demo@orvane.example", u""}, std::pair{u"", u"pw-123"}}) {
        Create(email, password);
        AuthReady();
        UiPregameLoginStop();
    }
    EXPECT_TRUE(FakeNetGameClientGet().portalCalls.empty());
}

TEST_F(UiLoginTest, ResultIsLogged) {
    Create(u"", u"");
    CharacterInfo character{};
    FakeNetGameClientGet().characters = {character, character};
    NetLoginEvent event{};
    StrCopy(event.loginName, u"demo@orvane.example", arrsize(event.loginName));
    Post(NET_EVENT_LOGIN, &event, sizeof(event));
    EXPECT_TRUE(Logged("Logged in as demo@orvane.example, 2 characters"));

    const struct {
        u32 result;
        u16 portalError;
        const char* line;
    } failures[] = {
        {58, 58, "Login failed: result 58 (portal error 58)"},
        {227, 0, "Login failed: result 227"},
    };
    for (const auto& f : failures) {
        event.result = f.result;
        event.portalError = f.portalError;
        Post(NET_EVENT_LOGIN, &event, sizeof(event));
        EXPECT_TRUE(Logged(f.line)) << f.line;
    }
    // A record of another size is not a login result.
    s_lines.clear();
    Post(NET_EVENT_LOGIN, &event, sizeof(event) - 4);
    EXPECT_TRUE(s_lines.empty());
}

}  // namespace
