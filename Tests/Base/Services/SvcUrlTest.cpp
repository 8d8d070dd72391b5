/*
 * Checks how web addresses are built, escaped and opened, and how server names are put together.
 * Addresses come from a numeric id plus a language that UrlSetLanguage keeps for the whole
 * process, so tests set it first and usually put 0 back. Opening runs through a launch procedure:
 * the SvcUrlOpen fixture swaps in a recorder, while the opener test starts a real process from a
 * script on PATH. Server names take their base domain from a setting and fall back to a built-in
 * one.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Base/Os/OsReg.h"
#include "Base/Os/OsShell.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Rtl/RtlTestFatal.h"
#include "Base/Services/Services.h"
#include "SvcTestLog.h"

namespace {

const std::string PRODUCT = "https://www.orvane.example";
const std::string ACCOUNT = "https://account.orvane.example";
const std::string HELP = "https://support.orvane.example";
const std::string WIKI = "https://wiki.orvane.example";

// The buffer starts full of '#', so the end of the returned string comes from the terminator
// UrlGetPage wrote and not from zeroed memory.
std::string Page(unsigned urlId, const char* pageName = "", unsigned chars = 256) {
    std::vector<char> dst(chars, '#');
    UrlGetPage(urlId, pageName, chars, dst.data());
    return dst.data();
}

std::string Search(const std::u16string& text) {
    char dst[512];
    EXPECT_TRUE(UrlGetSearch(text.c_str(), sizeof(dst), dst));
    return dst;
}

// chars counts the terminator, so at most chars - 1 characters of output come back.
std::string Encode(const char* src, unsigned chars) {
    std::vector<char> dst(chars, '#');
    UrlEncode(dst.data(), src, chars);
    return dst.data();
}

// Records what the opener would have been given.
std::vector<std::string> s_launched;
bool RecordLaunch(const char* url) {
    s_launched.push_back(url);
    return true;
}

// Keeps opener tests from starting programs. The previous procedure is put back afterwards because
// the replacement is process-wide and the SvcUrlOpener test needs the real one.
class SvcUrlOpen : public ::testing::Test {
protected:
    void SetUp() override {
        s_launched.clear();
        m_previous = OsShellSetLaunchProc(RecordLaunch);
    }
    void TearDown() override { OsShellSetLaunchProc(m_previous); }
    OsShellLaunchProc m_previous = nullptr;
};

TEST(SvcUrl, AddressesByKindAndLanguage) {
    struct Case {
        int language;
        unsigned urlId;
        const char* pageName;
        std::string expected;
    };
    // A page name is used only by some ids. Here ids 4, 11, 18 and 40 accept one and drop it, 5
    // and 20 put it in the address, and TableAsserts shows that 1, 10 and 21 stop on it.
    const Case cases[] = {
        // Product site: the abbreviation maps every language without its own to "en".
        {0, 4, "", PRODUCT + "/en"},
        {2, 4, "", PRODUCT + "/fr"},
        {6, 4, "ignored", PRODUCT + "/en"},
        // Help centre: "en-us" belongs to English only.
        {0, 1, "", HELP + "/hc/en-us/"},
        {6, 1, "", HELP + "/hc/en/"},
        {3, 39, "", HELP + "/hc/de/articles/115015910888-Error-Code-45"},
        {0, 11, "ignored", ACCOUNT + "/password-reset"},
        // Herald and news pages.
        {5, 21, "", PRODUCT + "/herald/default.php?id=2&lang=es"},
        {6, 25, "", PRODUCT + "/herald/default.php?id=3&lang=en"},
        {2, 40, "ignored", PRODUCT + "/herald/default.php?id=11&lang=fr"},
        {0, 51, "", PRODUCT + "/herald/default.php?id=23&lang=en"},
        // Complete addresses.
        {0, 10, "", ACCOUNT + "/"},
        {4, 37, "", ACCOUNT + "/"},
        {0, 48, "", "https://store.orvane.example/"},
        // Wiki: the page name, else the entry, else the main page.
        {0, 3, "", WIKI + "/wiki/List_of_fansites"},
        {0, 5, "Guild:A+B", WIKI + "/wiki/Guild:A+B"},
        {0, 20, "", WIKI + "/wiki/Main_Page"},
        {0, 20, "Game_link:Skill_7", WIKI + "/wiki/Game_link:Skill_7"},
        // Support pages by language.
        {2, 18, "", "https://help.publisher.example/fr/articles/support"},
        {3, 18, "", "https://help.publisher.example/de/articles/support"},
        {4, 18, "", "https://help.publisher.example/it/articles/support"},
        {5, 18, "", "https://help.publisher.example/es/articles/support"},
        {8, 18, "", "https://account.publisher.example/password"},
        {1, 18, "ignored", "https://help.publisher.example/en/articles/support"},
    };
    for (const Case& c : cases) {
        UrlSetLanguage(c.language);
        EXPECT_EQ(Page(c.urlId, c.pageName), c.expected) << "language " << c.language << " id " << c.urlId;
    }
    UrlSetLanguage(0);
}

TEST(SvcUrl, EveryIdGivesAWebAddressInEveryLanguage) {
    for (int language = 0; language < URL_LANGUAGES; ++language) {
        UrlSetLanguage(language);
        for (unsigned id = 1; id < URL_IDS; ++id) {
            char dst[256];
            UrlGet(id, sizeof(dst), dst);
            EXPECT_EQ(std::string(dst).rfind("https://", 0), 0u) << "language " << language << " id " << id;
        }
    }
    UrlSetLanguage(0);
}

TEST(SvcUrl, LanguagesOutsideTheTableSelectEnglish) {
    for (int language : {11, -5, (int)LANGUAGE_INVALID}) {
        // Language 6 goes in first so that a call which ignored the bad value would leave
        // "/hc/en/" behind and fail the check.
        UrlSetLanguage(6);
        UrlSetLanguage(language);
        // Only language 0 gets "en-us", which tells it apart from the other "en" languages.
        EXPECT_EQ(Page(1), HELP + "/hc/en-us/") << language;
    }
}

TEST(SvcUrl, LongAddressIsCutToTheBuffer) {
    UrlSetLanguage(0);
    EXPECT_EQ(Page(4, "", 10), PRODUCT.substr(0, 9));
    EXPECT_EQ(Page(10, "", 1), "");
    EXPECT_EQ(Page(18, "", 10), "https://h");
}

TEST(SvcUrl, EncodeTable) {
    struct Case {
        const char* src;
        unsigned chars;
        const char* expected;
    };
    // An escape takes three characters and is written whole or not at all. "ab/" needs 2 + 3 + 1 =
    // 6, so a size of 5 gives "ab". Output ends at the first piece that does not fit: "/a" in 3
    // gives nothing, although the "a" alone would have fitted.
    const Case cases[] = {
        {"", 1, ""},
        {"", 16, ""},
        {"Az09_", 16, "Az09_"},
        {"a b", 16, "a+b"},
        // Separators of addresses and queries never pass through.
        {"/?#&=%+:@.\\-~", 64, "%2F%3F%23%26%3D%25%2B%3A%40%2E%5C%2D%7E"},
        {"\xC3\xA9\x01\x7F\xFF", 64, "%C3%A9%01%7F%FF"},
        // A piece that does not fit with the terminator ends the output.
        {"abc", 3, "ab"},
        {"ab/", 5, "ab"},
        {"ab/", 6, "ab%2F"},
        {"a b", 3, "a+"},
        {"/a", 3, ""},
        {"abc", 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Encode(c.src, c.chars), c.expected) << c.src << " in " << c.chars;
    EXPECT_EQ(UrlEncodeSize(""), 1u);
    // Sizing assumes that every byte becomes an escape: 4 bytes give 4 * 3 + 1 = 13, although this
    // text needs only 9 with its "+" and plain "x".
    EXPECT_EQ(UrlEncodeSize("\xC3\xA9 x"), 13u);
    // The size is always enough for the whole text.
    const char* worst = "\xC3\xA9/?";
    // All four bytes need escapes here, so the 12 characters and the terminator fill the 13
    // exactly.
    EXPECT_EQ(Encode(worst, UrlEncodeSize(worst)), "%C3%A9%2F%3F");
}

TEST(SvcUrl, SearchEncodesTheTextAsTheWikiQuery) {
    UrlSetLanguage(2);
    // The UTF-16 text is escaped byte by byte as UTF-8, which is why one accented letter gives two
    // escapes. The language set above leaves no trace in a wiki address.
    EXPECT_EQ(Search(u"Fire \u00e9"), WIKI + "/wiki/?search=Fire+%C3%A9");
    // Player text cannot add parameters, a fragment or another host.
    EXPECT_EQ(Search(u"x&lang=en#@evil.example/"),
              WIKI + "/wiki/?search=x%26lang%3Den%23%40evil%2Eexample%2F");
    UrlSetLanguage(0);
}

TEST(SvcUrl, EmptySearchIsAnErrorWithALogLine) {
    UrlSetLanguage(0);
    SvcLogCapture log;
    // A start value other than the empty string proves that the failing call still terminates the
    // buffer.
    char dst[64] = "#";
    EXPECT_FALSE(UrlGetSearch(u"", sizeof(dst), dst));
    EXPECT_STREQ(dst, "");
    EXPECT_EQ(log.Count(u"Url: No text to search for", LOG_ERROR), 1u);
}

TEST(SvcUrl, LongSearchEndsBeforeAnEscape) {
    const std::string base = WIKI + "/wiki/";
    // 300 letters: the page stops at 255 characters.
    std::string page = Search(std::u16string(300, u'a')).substr(base.size());
    // The prefix takes 8 characters, which leaves 255 - 8 = 247 for letters. Search's own buffer
    // holds 512 and the whole address is 288 long, so the limit met here is that of the page, not
    // of the caller's buffer.
    EXPECT_EQ(page, "?search=" + std::string(247, 'a'));
    // Two-byte letters: 41 whole escapes of "%C3%A9" fit, never a part of one.
    page = Search(std::u16string(300, u'\u00e9')).substr(base.size());
    std::string expected = "?search=";
    // The 247 characters left after the prefix hold 82 escapes of three, 246 in all. The last free
    // character stays unused, and the page is 254 long.
    for (int i = 0; i < 82; ++i)
        expected += i % 2 ? "%A9" : "%C3";
    EXPECT_EQ(page, expected);
    EXPECT_LE(page.size(), 255u);
}

TEST(SvcUrlDeathTest, TableAsserts) {
    // With a language set, the language check cannot fire first and hide the assert each line
    // below expects.
    UrlSetLanguage(0);
    char dst[64];
    EXPECT_FATAL(UrlGet(URL_ID_NONE, sizeof(dst), dst), "urlId != URL_ID_NONE");
    EXPECT_FATAL(UrlGet(URL_IDS, sizeof(dst), dst), "urlId < arrsize(s_urls)");
    EXPECT_FATAL(UrlGetPage(20, nullptr, sizeof(dst), dst), "pageName");
    EXPECT_FATAL(UrlGet(20, 0, dst), "chars > 0");
    EXPECT_FATAL(UrlGet(20, sizeof(dst), nullptr), "buffer");
    // Fixed addresses take no page.
    EXPECT_FATAL(UrlGetPage(21, "x", sizeof(dst), dst), "!pageName[0]");
    EXPECT_FATAL(UrlGetPage(10, "x", sizeof(dst), dst), "!pageName[0]");
    EXPECT_FATAL(UrlGetPage(1, "x", sizeof(dst), dst), "!pageName[0]");
    EXPECT_FATAL(UrlGetSearch(nullptr, sizeof(dst), dst), "searchText");
    // The size is checked even for an empty text, because that path writes a terminator and needs
    // room for it. An empty text on its own is an ordinary failure and not fatal.
    EXPECT_FATAL(UrlGetSearch(u"", 0, dst), "chars > 0");
    EXPECT_FATAL(UrlEncode(dst, "x", 0), "chars");
    EXPECT_FATAL(UrlOpenA(""), "url[0]");
    EXPECT_FATAL(UrlOpenW(u""), "url[0]");
}

TEST(SvcUrlDeathTest, LanguageMustBeSetForLanguagePages) {
    // The child of a death test starts afresh, before any language is set.
    char dst[64];
    EXPECT_FATAL(UrlGet(4, sizeof(dst), dst), "LANGUAGE_INVALID != language");
    EXPECT_FATAL(UrlGet(1, sizeof(dst), dst), "LANGUAGE_INVALID != language");
}

TEST_F(SvcUrlOpen, OpensWebAddressesOnly) {
    UrlSetLanguage(3);
    UrlOpen(4);
    UrlOpenA("http://wiki.orvane.example/wiki/X");
    // The scheme is compared without regard to case but passed on as written, and the wide text
    // reaches the opener as UTF-8.
    UrlOpenW(u"HTTPS://wiki.orvane.example/wiki/\u00e9");
    ASSERT_EQ(s_launched.size(), 3u);
    EXPECT_EQ(s_launched[0], PRODUCT + "/de");
    EXPECT_EQ(s_launched[1], "http://wiki.orvane.example/wiki/X");
    EXPECT_EQ(s_launched[2], "HTTPS://wiki.orvane.example/wiki/\xC3\xA9");

    SvcLogCapture log;
    // Besides other schemes, the list holds near misses: one slash, no host, an empty host, a
    // leading space or dash, and control characters. The scheme must be the very first thing in
    // the text.
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "ftp://host/", "mailto:a@b", "httpx://a",
                            "http:/a", "http://", "https:///x", " http://a", "-http://a", "/usr/bin/xterm",
                            "http://a\nb", "http://a\x7F"}) {
        EXPECT_FALSE(OsShellOpenUrl(url)) << url;
        // UrlOpenA gives nothing to check here, so the unchanged count of three launches after the
        // loop stands for both routes.
        UrlOpenA(url);
    }
    EXPECT_EQ(s_launched.size(), 3u);
    EXPECT_GT(log.Count(u"Refused to open"), 0u);
    UrlSetLanguage(0);
}

// A file goes over as one escaped file: address; names that are not whole
// paths or that hold control characters never reach the opener.
TEST_F(SvcUrlOpen, OpensFilesByTheirEscapedAddress) {
    struct Case {
        const char* path;
        const char* url;  // null: refused
    };
    // Paths are escaped differently from queries: "/" and "." stay, and a space becomes "%20"
    // where UrlEncode writes "+". "#" and "?" must be escaped, or the rest of the name would be
    // read as a fragment or a query.
    const Case cases[] = {
        {"/home/p/.local/share/Orvane/NetworkDiag.log", "file:///home/p/.local/share/Orvane/NetworkDiag.log"},
        {"/tmp/a b/%;$(x)&\xC3\xA9#?", "file:///tmp/a%20b/%25%3B%24%28x%29%26%C3%A9%23%3F"},
        {"NetworkDiag.log", nullptr},
        {"", nullptr},
        {"-/x", nullptr},
        {"/tmp/a\nb", nullptr},
        {"/tmp/a\x7F", nullptr},
    };
    SvcLogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        s_launched.clear();
        EXPECT_EQ(OsShellOpenFile(c.path), c.url != nullptr);
        EXPECT_EQ(s_launched, c.url ? std::vector<std::string>{c.url} : std::vector<std::string>{});
    }
    EXPECT_FALSE(OsShellOpenFile(nullptr));
    // Five refused rows and the null path give six log lines, one for each refusal.
    EXPECT_EQ(log.Count(u"Refused to open"), 6u);
}

// The real opener, with a stand-in "xdg-open" on PATH that writes down what it
// was given: its argument, and its blocked and ignored signals.
TEST(SvcUrlOpener, StartsTheOpenerWithTheAddressAndNoBlockedSignals) {
    // XDG_RUNTIME_DIR must be set in the environment, since a std::string cannot be built from a
    // null pointer.
    const std::string dir = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/opener";
    mkdir(dir.c_str(), 0700);
    const std::string out = dir + "/out.txt";
    const std::string script = dir + "/xdg-open";
    {
        // The inner block closes the script before it is started: that flushes its text, and Linux
        // can refuse to execute a file still open for writing.
        std::ofstream file(script);
        // exec: the signal state is read by the process that the opener's
        // start left, not by a shell that may block signals around its forks.
        file << "#!/bin/sh\n"
             << "printf '%s\\n' \"$#\" \"$1\" > '" << out << "'\n"
             << "exec grep -E '^(SigBlk|SigIgn|nonvoluntary_ctxt_switches):' /proc/self/status >> '" << out
             << "'\n";
    }
    chmod(script.c_str(), 0700);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The test's directory comes first so that its xdg-open is the one found; the system
    // directories stay because the script calls grep.
    setenv("PATH", (dir + ":/usr/bin:/bin").c_str(), 1);

    // As in the program's threads: SIGINT and SIGTERM blocked, SIGPIPE ignored.
    sigset_t blocked, old;
    // A blocked mask and ignored signals both survive exec, so unless the start resets them the
    // opener inherits this state and reports it.
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGINT);
    sigaddset(&blocked, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &blocked, &old);
    struct sigaction ignore = {}, oldPipe;
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &oldPipe);

    // The ";" and "$(x)" would split or change the text if a shell ever read it; one unchanged
    // argument in the report shows that none did.
    const char* url = "https://wiki.orvane.example/wiki/?search=a+b%26c;$(x)";
    const bool started = OsShellOpenUrl(url);

    // The signal state goes back before the ASSERT, which leaves the test at once on failure and
    // would carry the mask into later tests.
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    sigaction(SIGPIPE, &oldPipe, nullptr);
    ASSERT_TRUE(started);

    // Wait (up to 10 s) for the last line of the report.
    std::string text;
    for (int i = 0; i < 1000; ++i) {
        std::ifstream file(out);
        std::stringstream s;
        s << file.rdbuf();
        text = s.str();
        // The switch counter is the last of the three matched lines in the status file, so once it
        // has its newline the report is complete. back() is reached only after a match, when the
        // text cannot be empty.
        if (text.find("nonvoluntary_ctxt_switches:") != std::string::npos && text.back() == '\n')
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::istringstream lines(text);
    std::string argc, argument, blockedLine, ignoredLine;
    std::getline(lines, argc);
    std::getline(lines, argument);
    std::getline(lines, blockedLine);
    std::getline(lines, ignoredLine);
    EXPECT_EQ(blockedLine, "SigBlk:\t0000000000000000");
    ASSERT_EQ(ignoredLine.rfind("SigIgn:\t", 0), 0u) << text;
    // "SigIgn:\t" is 8 characters long; a hexadecimal mask follows.
    const unsigned long long ignored = std::strtoull(ignoredLine.c_str() + 8, nullptr, 16);
    // Signal n is bit n - 1 of the mask: SIGPIPE is 13 on Linux, so its bit is 0x1000.
    for (int signal : {SIGINT, SIGTERM, SIGPIPE})
        EXPECT_EQ(ignored & (1ull << (signal - 1)), 0u) << signal;
    EXPECT_EQ(argc, "1");
    EXPECT_EQ(argument, url);

    // Without an opener on PATH the start fails and says so.
    setenv("PATH", dir.c_str(), 1);
    // PATH now names only this directory, and with the script gone there is no opener left to
    // find.
    unlink(script.c_str());
    SvcLogCapture log;
    EXPECT_FALSE(OsShellOpenUrl("https://wiki.orvane.example/"));
    EXPECT_EQ(log.Count(u"Unable to start xdg-open"), 1u);
    setenv("PATH", oldPath.c_str(), 1);
}

TEST(SvcDnsName, BuildsServerNames) {
    struct Case {
        unsigned base;
        u32 number;
        i32 index;
        u32 flags;
        std::u16string expected;
    };
    // Index 1 is left out unless DNS_NAME_ALWAYS_INDEX asks for it, and DNS_NAME_FULLY_QUALIFIED
    // adds the closing dot. Two characters of the index are kept, a minus sign counting as one:
    // 123 gives "12" and -10 gives "-1". The number prints as unsigned, so 4000000000 stays
    // positive.
    const Case cases[] = {
        {DNS_BASE_SERVER, 1, 1, 0, u"auth1.orvane.example"},
        {DNS_BASE_SERVER, 12, 2, 0, u"auth12.2.orvane.example"},
        {DNS_BASE_SERVER, 1, 1, DNS_NAME_ALWAYS_INDEX, u"auth1.1.orvane.example"},
        {DNS_BASE_SERVER, 1, 1, DNS_NAME_FULLY_QUALIFIED, u"auth1.orvane.example."},
        {DNS_BASE_PLATFORM, 4000000000u, 0, DNS_NAME_FULLY_QUALIFIED | DNS_NAME_ALWAYS_INDEX,
         u"auth4000000000.0.platform.orvane.example."},
        // The index has room for two digits and its sign.
        {DNS_BASE_SERVER, 3, 123, 0, u"auth3.12.orvane.example"},
        {DNS_BASE_SERVER, 3, -1, 0, u"auth3.-1.orvane.example"},
        {DNS_BASE_SERVER, 3, -10, 0, u"auth3.-1.orvane.example"},
    };
    for (const Case& c : cases) {
        wchar dst[64];
        const unsigned chars = DnsNameBuild(c.base, u"auth", c.number, c.index, arrsize(dst), dst, c.flags);
        EXPECT_EQ(std::u16string(dst), c.expected);
        EXPECT_EQ(chars, c.expected.size());
    }
    wchar small[8];
    // The result counts the characters written without the terminator, 7 in a buffer of 8, and not
    // the length the full name would have needed.
    EXPECT_EQ(DnsNameBuild(DNS_BASE_SERVER, u"auth", 1, 1, arrsize(small), small, 0), 7u);
    EXPECT_EQ(std::u16string(small), u"auth1.o");
}

TEST(SvcDnsName, BaseDomainsAreSettings) {
    HKEY key = OsRegCreateKey(HKEY_CURRENT_USER, OS_SETTINGS_KEY, KEY_ALL_ACCESS);
    ASSERT_TRUE(key);
    struct Case {
        const wchar* setting;
        const wchar* value;
        unsigned base;
        std::u16string expected;
    };
    const Case cases[] = {
        {DNS_BASE_SERVER_SETTING, u"test.local", DNS_BASE_SERVER, u"auth1.test.local"},
        {DNS_BASE_PLATFORM_SETTING, u"Pf-2.test", DNS_BASE_PLATFORM, u"auth1.Pf-2.test"},
        // Malformed or empty: the built-in domain.
        {DNS_BASE_SERVER_SETTING, u"evil.test/x", DNS_BASE_SERVER, u"auth1.orvane.example"},
        {DNS_BASE_SERVER_SETTING, u"a b", DNS_BASE_SERVER, u"auth1.orvane.example"},
        {DNS_BASE_SERVER_SETTING, u".test", DNS_BASE_SERVER, u"auth1.orvane.example"},
        {DNS_BASE_SERVER_SETTING, u"", DNS_BASE_SERVER, u"auth1.orvane.example"},
    };
    for (const Case& c : cases) {
        // The setting is read when a name is built, so a new value counts at once with no reload.
        // Deleting it after each row keeps one case from deciding the next.
        ASSERT_TRUE(OsRegSetString(key, c.setting, c.value));
        wchar dst[64];
        DnsNameBuild(c.base, u"auth", 1, 1, arrsize(dst), dst, 0);
        EXPECT_EQ(std::u16string(dst), c.expected);
        OsRegDeleteValue(key, c.setting);
    }
    // Only letters, so the characters are not what gets this value refused. The buffer of 160
    // would hold "auth1." and all 101 of them, so the built-in name is not the result of a cut.
    ASSERT_TRUE(OsRegSetString(key, DNS_BASE_SERVER_SETTING, std::u16string(101, u'a').c_str()));
    wchar dst[160];
    DnsNameBuild(DNS_BASE_SERVER, u"auth", 1, 1, arrsize(dst), dst, 0);
    EXPECT_EQ(std::u16string(dst), u"auth1.orvane.example");
    OsRegDeleteValue(key, DNS_BASE_SERVER_SETTING);
    OsRegCloseKey(key);
}

TEST(SvcDnsNameDeathTest, BaseMustExist) {
    wchar dst[64];
    // The check casts to unsigned, so a negative base would turn into a huge number and fail in
    // the same way.
    EXPECT_FATAL(DnsNameBuild(2, u"auth", 1, 1, arrsize(dst), dst, 0), "(unsigned)dnsBase < arrsize(s_dnsBaseNames)");
}

}  // namespace
