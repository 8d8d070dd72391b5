// The loopback portal over TLS: the five endpoints with a demo account, the
// second factor, the session header check and the scripted faults.
#include <gtest/gtest.h>
#include <curl/curl.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Base/Services/SvcBase64.h"
#include "Tools/PortalPeer/PortalPeer.h"

namespace {

// A transfer that ends before any response leaves status 0, so a caller that checks the status
// fails as well.
struct Http {
    long status = 0;
    std::string body;
};

// libcurl may deliver one response in several pieces, none of them null-terminated, so each is
// appended by its length. Returning fewer bytes than were handed over would abort the transfer.
size_t Collect(char* bytes, size_t size, size_t count, void* out) {
    ((std::string*)out)->append(bytes, size * count);
    return size * count;
}

// Each call uses a new handle, so nothing carries over between requests except what the caller
// passes: the session lives only in the authorization string. A null body makes a GET, a given one
// a POST. An empty authorization sends no such header at all, which differs from sending it with
// an empty value.
Http Send(const PortalPeer& peer, const std::string& path, const std::string& authorization,
          const std::string* body = nullptr) {
    Http http;
    CURL* curl = curl_easy_init();
    const std::string url = "https://" + peer.Address() + path;
    const std::string header = "Authorization: " + authorization;
    curl_slist* headers = authorization.empty() ? nullptr : curl_slist_append(nullptr, header.c_str());
    const std::string ca = PortalPeer::CaFile();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CAINFO, ca.c_str());
    // The asterisk matches every host, so a proxy set in the environment cannot take requests
    // meant for the loopback peer.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &http.body);
    if (body) {
        // libcurl keeps this pointer rather than a copy, so the caller's string must live until
        // the transfer is done.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->c_str());
        // The option is read as a long through a variadic call, hence the cast.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, (long)body->size());
    }
    // An expectation rather than an assertion, since the function returns a value and must still
    // reach the cleanup below.
    EXPECT_EQ(curl_easy_perform(curl), CURLE_OK) << path;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &http.status);
    // The handle refers to the list without copying it, so it is freed only after the transfer. A
    // null list is fine here.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return http;
}

// The text of <name>...</name> in a reply, as the peer wrote it.
std::string Element(const std::string& body, const std::string& name) {
    // Finds the first element of that name and only a tag without attributes. Entities stay as
    // they are, so an escaped alias comes back escaped.
    const size_t start = body.find("<" + name + ">");
    const size_t end = body.find("</" + name + ">");
    if (start == std::string::npos || end == std::string::npos)
        return "<none>";
    // The 2 stands for the angle brackets of the opening tag. With "<Token>ab</Token>", start is 0
    // and end is 9, so the text begins at 0 + 5 + 2 = 7 and runs 9 - 0 - 5 - 2 = 2 characters:
    // "ab".
    return body.substr(start + name.size() + 2, end - start - name.size() - 2);
}

size_t Count(const std::string& body, const std::string& what) {
    size_t n = 0;
    for (size_t at = body.find(what); at != std::string::npos; at = body.find(what, at + 1))
        ++n;
    return n;
}

std::string Base64(const std::string& text) {
    std::string out(Base64EncodeSize(u32(text.size())), '\0');
    // The encoder's count is one more than the characters kept, so the string is cut to one less.
    out.resize(Base64Encode(u32(text.size()), text.data(), u32(out.size()), out.data()) - 1);
    return out;
}

// The name goes in unescaped, so it must hold no markup characters. The password may, because
// Base64 uses none of them.
std::string LoginBody(const std::string& name, const std::string& password, const char* provider = "Portal") {
    return "<Request>\n\t<GameCode>Ov</GameCode>\n\t<LoginName>" + name + "</LoginName>\n\t<Provider>" + provider +
           "</Provider>\n\t<Password>" + Base64(password) + "</Password>\n</Request>\n";
}

const std::string ACCOUNTS_BODY = "<Request>\n\t<GameCode>Ov</GameCode>\n</Request>\n";

// The alias is inserted as given, so a caller whose alias holds & or < must escape it first.
std::string TokenBody(const std::string& alias) {
    return "<Request>\n\t<GameCode>Ov</GameCode>\n\t<AccountAlias>" + alias + "</AccountAlias>\n</Request>\n";
}

// The extra lines follow the fixed ones in the same "key = value" form. The password and alias
// hold markup characters on purpose, so a reply that failed to escape them would show.
DemoAccount Account(const std::string& extra) {
    DemoAccount account;
    std::string error;
    EXPECT_TRUE(DemoAccountParse("email = demo@orvane.example\npassword = a <secret> & more\nalias = Main & <Alt>\n"
                                 "user id = 6F3C2A10-5B7D-4E21-9A3B-2C4D5E6F7081\n"
                                 "token = 0D9E8F7A-6B5C-4D3E-8F1A-2B3C4D5E6F70\n" +
                                     extra,
                                 &account, &error))
        << error;
    return account;
}

// A session, and its header for the requests after it.
std::string OpenSession(const PortalPeer& peer) {
    const Http http = Send(peer, PORTAL_PATH_SESSION, "Quill 0");
    EXPECT_EQ(http.status, 200);
    return "Quill " + Element(http.body, "Session");
}

// The status is repeated in the line attribute. Tests compare whole bodies with this, so the final
// newline counts.
std::string ErrorDoc(u32 code, u32 status) {
    return "<Error code=\"" + std::to_string(code) + "\" server=\"7\" module=\"3\" line=\"" + std::to_string(status) +
           "\" />\n";
}

class PortalPeerTest : public ::testing::Test {
protected:
    // libcurl's global state is set up once, before the first handle of the suite, and released
    // after the last test.
    static void SetUpTestSuite() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    static void TearDownTestSuite() { curl_global_cleanup(); }
};

TEST_F(PortalPeerTest, LoginAccountsAndToken) {
    const DemoAccount account = Account("");
    PortalPeer peer({}, account);
    ASSERT_TRUE(peer.Port());
    const std::string session = OpenSession(peer);
    // 6 is the length of "Quill ", which leaves at most 128 characters for the session itself.
    EXPECT_LE(session.size(), 6u + 128u);
    // The login name's case does not matter; the alias travels escaped.
    const std::string login = LoginBody("Demo@Orvane.Example", account.password);
    Http http = Send(peer, PORTAL_PATH_LOGIN, session, &login);
    EXPECT_EQ(http.status, 200);
    EXPECT_EQ(Element(http.body, "UserId"), "6F3C2A10-5B7D-4E21-9A3B-2C4D5E6F7081");
    http = Send(peer, PORTAL_PATH_ACCOUNTS, session, &ACCOUNTS_BODY);
    EXPECT_EQ(http.status, 200);
    EXPECT_EQ(http.body, "<Reply>\n\t<Row>\n\t\t<Alias>Main &amp; &lt;Alt&gt;</Alias>\n\t</Row>\n</Reply>\n");
    const std::string token = TokenBody("Main &amp; &lt;Alt&gt;");
    http = Send(peer, PORTAL_PATH_TOKEN, session, &token);
    EXPECT_EQ(http.status, 200);
    EXPECT_EQ(Element(http.body, "Token"), "0D9E8F7A-6B5C-4D3E-8F1A-2B3C4D5E6F70");
    // Checked before the second session is opened, whose request would add another path.
    EXPECT_EQ(peer.Seen().Paths(), (std::vector<std::string>{PORTAL_PATH_SESSION, PORTAL_PATH_LOGIN,
                                                              PORTAL_PATH_ACCOUNTS, PORTAL_PATH_TOKEN}));
    // Another session of the same peer is a session of its own.
    const std::string other = OpenSession(peer);
    EXPECT_NE(other, session);
    // Logging in belongs to one session: the first may list accounts by now, while this one has
    // not logged in and gets 403.
    EXPECT_EQ(Send(peer, PORTAL_PATH_ACCOUNTS, other, &ACCOUNTS_BODY).status, 403);
}

TEST_F(PortalPeerTest, SecondFactor) {
    const DemoAccount account = Account("second factor = Totp\notp = 246810\n");
    PortalPeer peer({}, account);
    ASSERT_TRUE(peer.Port());
    const std::string session = OpenSession(peer);
    const std::string login = LoginBody(account.email, account.password);
    Http http = Send(peer, PORTAL_PATH_LOGIN, session, &login);
    // The right password alone brings the kind of second factor, not the user id.
    EXPECT_EQ(http.body, "<Reply>\n\t<AuthType>Totp</AuthType>\n</Reply>\n");
    // Not logged in until the one-time password.
    http = Send(peer, PORTAL_PATH_ACCOUNTS, session, &ACCOUNTS_BODY);
    EXPECT_EQ(http.status, 403);
    EXPECT_EQ(http.body, ErrorDoc(PORTAL_PEER_ERROR_ACCOUNT, 403));
    const std::string wrong = "<Request>\n\t<Otp>135790</Otp>\n\t\n</Request>\n";
    http = Send(peer, PORTAL_PATH_UPGRADE, session, &wrong);
    EXPECT_EQ(http.body, ErrorDoc(PORTAL_PEER_ERROR_CREDENTIALS, 403));
    const std::string right = "<Request>\n\t<Otp>246810</Otp>\n\t<AllowlistIp/>\n</Request>\n";
    // Sent on the same session as the wrong password before it, so one failed attempt does not end
    // the session.
    http = Send(peer, PORTAL_PATH_UPGRADE, session, &right);
    EXPECT_EQ(http.status, 200);
    EXPECT_EQ(Element(http.body, "UserId"), "6F3C2A10-5B7D-4E21-9A3B-2C4D5E6F7081");
    EXPECT_EQ(Send(peer, PORTAL_PATH_ACCOUNTS, session, &ACCOUNTS_BODY).status, 200);
}

TEST_F(PortalPeerTest, SessionHeaderIsChecked) {
    PortalPeer peer;
    ASSERT_TRUE(peer.Port());
    const std::string login = LoginBody("demo@orvane.example", DemoAccountDefault().password);
    const struct {
        const char* name;
        const char* path;
        const char* authorization;
        bool post;
    } cases[] = {
        {"session request without the header", PORTAL_PATH_SESSION, "", false},
        {"session request with a session", PORTAL_PATH_SESSION, "Quill 1", false},
        {"login with the session request's header", PORTAL_PATH_LOGIN, "Quill 0", true},
        {"login with an unknown session", PORTAL_PATH_LOGIN, "Quill 0001ABCDEF", true},
        {"token without the scheme", PORTAL_PATH_TOKEN, "0001ABCDEF", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every POST carries a login with the default account's password, even to the token path,
        // so that the 401 comes from the header and not from wrong credentials.
        const Http http = Send(peer, c.path, c.authorization, c.post ? &login : nullptr);
        EXPECT_EQ(http.status, 401);
        EXPECT_EQ(http.body, ErrorDoc(PORTAL_PEER_ERROR_SESSION, 401));
    }
    // Each case adds one refusal. The request below has an accepted header form but an unknown
    // path, and is answered with 404.
    EXPECT_EQ(peer.Seen().authRefused, std::size(cases));
    EXPECT_EQ(Send(peer, "/nowhere.xml", "Quill 0").status, 404);
}

TEST_F(PortalPeerTest, ScriptedFaults) {
    const DemoAccount account = DemoAccountDefault();
    const std::string login = LoginBody(account.email, account.password);
    const struct {
        const char* name;
        PortalPeerScript script;
        const char* path;  // the request after session and login
        std::string body;
        long status;
        std::string reply;  // the whole reply, or "" to count rows
        size_t rows;
    } cases[] = {
        {"wrong password", {.wrongPassword = true}, PORTAL_PATH_LOGIN, login, 403,
         ErrorDoc(PORTAL_PEER_ERROR_CREDENTIALS, 403), 0},
        {"no game account", {.aliases = 0}, PORTAL_PATH_ACCOUNTS, ACCOUNTS_BODY, 200, "<Reply>\n</Reply>\n", 0},
        {"two game accounts", {.aliases = 2}, PORTAL_PATH_ACCOUNTS, ACCOUNTS_BODY, 200, "", 2},
        {"200 game accounts", {.aliases = 200}, PORTAL_PATH_ACCOUNTS, ACCOUNTS_BODY, 200, "", 200},
        {"token of an alias not listed", {}, PORTAL_PATH_TOKEN, TokenBody("Other"), 403,
         ErrorDoc(PORTAL_PEER_ERROR_ACCOUNT, 403), 0},
        {"scripted reply", {.replies = {{PORTAL_PATH_TOKEN, 502, "gateway"}}}, PORTAL_PATH_TOKEN, TokenBody("Demo"),
         502, "gateway", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new peer for each case, as the script is given at construction and no session should
        // carry over.
        PortalPeer peer(c.script, account);
        ASSERT_TRUE(peer.Port());
        const std::string session = OpenSession(peer);
        // The login case makes its own login as the request under test; the others need one first.
        // Converting to std::string compares the text rather than the pointers.
        if (c.path != std::string(PORTAL_PATH_LOGIN)) {
            EXPECT_EQ(Send(peer, PORTAL_PATH_LOGIN, session, &login).status, 200);
        }
        const Http http = Send(peer, c.path, session, &c.body);
        EXPECT_EQ(http.status, c.status);
        // An empty reply selects the row count. The case without accounts gives its whole reply
        // instead, so its 0 rows are not counted here.
        if (!c.reply.empty()) {
            EXPECT_EQ(http.body, c.reply);
        } else {
            EXPECT_EQ(Count(http.body, "<Alias>"), c.rows);
        }
        if (c.rows == 2) {
            EXPECT_NE(http.body.find("<Alias>Demo 2</Alias>"), std::string::npos);
        }
    }
}

}  // namespace
