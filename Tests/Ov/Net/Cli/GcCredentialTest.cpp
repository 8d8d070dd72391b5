// The saved login credential through the network client: each request ends
// in its net event, over the credential file in the test's settings folder.
#include <sys/stat.h>

#include <string>

#include "Base/Os/OsPath.h"
#include "GcTestFixture.h"

namespace {

std::string ConfigFolder() {
    wchar folder[MAX_PATH];
    PathGetConfigDir(folder, MAX_PATH);
    const std::u16string wide(folder);
    return std::string(wide.begin(), wide.end());
}

class GcCredentialTest : public GcFixture {
protected:
    // The one event the request posted, of its type.
    NetEvent Only(u32 type) {
        EXPECT_EQ(Events().size(), 1u);
        const NetEvent event = Events().empty() ? NetEvent{} : Events().back();
        EXPECT_EQ(event.type, type);
        Events().clear();
        return event;
    }
    NetCredentialEvent Read() {
        Events().clear();
        NetGameClientCredentialRead();
        const NetEvent event = Only(NET_EVENT_CREDENTIAL_READ);
        EXPECT_EQ(event.bytes.size(), sizeof(NetCredentialEvent));
        return event.As<NetCredentialEvent>();
    }
    u32 Write(const wchar* user, const wchar* password) {
        Events().clear();
        NetGameClientCredentialWrite(user, password);
        return Only(NET_EVENT_CREDENTIAL_WRITE).As<u32>();
    }
    u32 Delete() {
        Events().clear();
        NetGameClientCredentialDelete();
        return Only(NET_EVENT_CREDENTIAL_DELETE).As<u32>();
    }
};

TEST_F(GcCredentialTest, WriteReadAndDeleteReportTheirEvents) {
    NetGameClientCredentialDelete();
    NetCredentialEvent read = Read();
    EXPECT_EQ(read.result, (u32)NET_ERR_CREDENTIAL_NONE);
    EXPECT_EQ(read.user[0], 0);
    EXPECT_EQ(read.password[0], 0);

    EXPECT_EQ(Write(u"player@example.org", u"p\u00e4ss w\u20acrd"), (u32)NET_SUCCESS);
    read = Read();
    EXPECT_EQ(read.result, (u32)NET_SUCCESS);
    EXPECT_EQ(std::u16string(read.user), u"player@example.org");
    EXPECT_EQ(std::u16string(read.password), u"p\u00e4ss w\u20acrd");

    EXPECT_EQ(Delete(), (u32)NET_SUCCESS);
    EXPECT_EQ(Delete(), (u32)NET_ERR_CREDENTIAL_DELETE);
    EXPECT_EQ(Read().result, (u32)NET_ERR_CREDENTIAL_NONE);
}

// A saved password longer than the login's field would reach the login cut
// short: it is not offered at all.
TEST_F(GcCredentialTest, CredentialLongerThanTheFieldsIsNotOffered) {
    const std::u16string longest(NET_PASSWORD_CHARS - 1, u'x');
    EXPECT_EQ(Write(u"player", longest.c_str()), (u32)NET_SUCCESS);
    EXPECT_EQ(std::u16string(Read().password), longest);

    const std::u16string tooLong(NET_PASSWORD_CHARS, u'x');
    EXPECT_EQ(Write(u"player", tooLong.c_str()), (u32)NET_SUCCESS);
    const NetCredentialEvent read = Read();
    EXPECT_EQ(read.result, (u32)NET_ERR_CREDENTIAL_NONE);
    EXPECT_EQ(read.password[0], 0);
    EXPECT_TRUE(Logged(u"does not fit the login fields"));
    NetGameClientCredentialDelete();
}

// A settings folder that others may write to holds no secret.
TEST_F(GcCredentialTest, SharedFolderRefusesTheWrite) {
    const std::string folder = ConfigFolder();
    ASSERT_EQ(Write(u"player", u"secret"), (u32)NET_SUCCESS);
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    EXPECT_EQ(Write(u"player", u"other"), (u32)NET_ERR_CREDENTIAL_WRITE);
    EXPECT_EQ(Read().result, (u32)NET_ERR_CREDENTIAL_NONE);
    ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
    EXPECT_EQ(std::u16string(Read().password), u"secret");
    NetGameClientCredentialDelete();
}

}  // namespace
