// The URL table: each id is a kind of site plus an entry; the address is
// built for the current language.
#include "Base/Services/SvcUrl.h"

#include <atomic>
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Os/OsShell.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"

// Sites of this deployment.
#define URL_SITE_PRODUCT "https://www.orvane.example"
#define URL_SITE_ACCOUNT "https://account.orvane.example"
#define URL_SITE_HELP "https://support.orvane.example"
#define URL_SITE_WIKI "https://wiki.orvane.example"
#define URL_SITE_STORE "https://store.orvane.example"
#define URL_SITE_MAKER "https://studio.orvane.example"
#define URL_SITE_PUBLISHER_HELP "https://help.publisher.example"
#define URL_SITE_PUBLISHER_ACCOUNT "https://account.publisher.example"

enum : u32 {
    URL_KIND_PRODUCT = 0,
    URL_KIND_ACCOUNT = 1,
    URL_KIND_HERALD = 2,
    URL_KIND_ADDRESS = 3,
    URL_KIND_HELP = 4,
    URL_KIND_WIKI = 5,
    URL_KIND_SUPPORT = 6,
    URL_KIND_NEWS = 7,
    URL_KIND_NONE = 0xFFFFFFFF,
};

struct UrlData {
    u32 type;
    const char* entry;
};

static const char* const s_languageAbbrev[] = {"en", "en", "fr", "de", "en", "es", "en", "en", "en", "en", "en"};
static_assert(arrsize(s_languageAbbrev) == URL_LANGUAGES);

#define URL_ACCOUNT_HOME {URL_KIND_ADDRESS, URL_SITE_ACCOUNT "/"}

static const UrlData s_urls[] = {
    /*  0 */ {URL_KIND_NONE, ""},
    /*  1 */ {URL_KIND_HELP, ""},
    /*  2 */ {URL_KIND_HELP, ""},
    /*  3 */ {URL_KIND_WIKI, "List_of_fansites"},
    /*  4 */ {URL_KIND_PRODUCT, ""},
    /*  5 */ {URL_KIND_WIKI, "Category:Guides"},
    /*  6 */ {URL_KIND_HELP, ""},
    /*  7 */ {URL_KIND_HELP, ""},
    /*  8 */ {URL_KIND_HELP, ""},
    /*  9 */ {URL_KIND_HELP, ""},
    /* 10 */ URL_ACCOUNT_HOME,
    /* 11 */ {URL_KIND_ACCOUNT, "password-reset"},
    /* 12 */ URL_ACCOUNT_HOME,
    /* 13 */ {URL_KIND_HELP, ""},
    /* 14 */ {URL_KIND_HELP, ""},
    /* 15 */ {URL_KIND_ADDRESS, URL_SITE_HELP "/hc/en-us/articles/account-security"},
    /* 16 */ {URL_KIND_HELP, ""},
    /* 17 */ {URL_KIND_ADDRESS, URL_SITE_HELP "/"},
    /* 18 */ {URL_KIND_SUPPORT, ""},
    /* 19 */ {URL_KIND_WIKI, "Game_updates"},
    /* 20 */ {URL_KIND_WIKI, ""},
    /* 21 */ {URL_KIND_HERALD, "2"},
    /* 22 */ {URL_KIND_HERALD, "4"},
    /* 23 */ {URL_KIND_HERALD, "5"},
    /* 24 */ {URL_KIND_HERALD, "1"},
    /* 25 */ {URL_KIND_HERALD, "3"},
    /* 26 */ URL_ACCOUNT_HOME,
    /* 27 */ URL_ACCOUNT_HOME,
    /* 28 */ URL_ACCOUNT_HOME,
    /* 29 */ URL_ACCOUNT_HOME,
    /* 30 */ URL_ACCOUNT_HOME,
    /* 31 */ URL_ACCOUNT_HOME,
    /* 32 */ URL_ACCOUNT_HOME,
    /* 33 */ URL_ACCOUNT_HOME,
    /* 34 */ URL_ACCOUNT_HOME,
    /* 35 */ URL_ACCOUNT_HOME,
    /* 36 */ URL_ACCOUNT_HOME,
    /* 37 */ URL_ACCOUNT_HOME,
    /* 38 */ {URL_KIND_ADDRESS, URL_SITE_MAKER "/"},
    /* 39 */ {URL_KIND_HELP, "articles/115015910888-Error-Code-45"},
    /* 40 */ {URL_KIND_NEWS, "11"},
    /* 41 */ {URL_KIND_NEWS, "12"},
    /* 42 */ {URL_KIND_NEWS, "13"},
    /* 43 */ {URL_KIND_NEWS, "14"},
    /* 44 */ {URL_KIND_NEWS, "15"},
    /* 45 */ {URL_KIND_NEWS, "16"},
    /* 46 */ {URL_KIND_NEWS, "17"},
    /* 47 */ {URL_KIND_NEWS, "18"},
    /* 48 */ {URL_KIND_ADDRESS, URL_SITE_STORE "/"},
    /* 49 */ {URL_KIND_NEWS, "20"},
    /* 50 */ {URL_KIND_NEWS, "21"},
    /* 51 */ {URL_KIND_NEWS, "23"},
};
static_assert(arrsize(s_urls) == URL_IDS);

static std::atomic<int> s_language{LANGUAGE_INVALID};

void UrlSetLanguage(int language) {
    s_language.store(language >= 0 && language < URL_LANGUAGES ? language : 0);
}

static const char* UrlLanguageAbbrev(int language) {
    ASSERT(LANGUAGE_INVALID != language);
    ASSERT((unsigned)language < arrsize(s_languageAbbrev));
    return s_languageAbbrev[language];
}

static const char* UrlSupportPage(int language) {
    switch (language) {
        case 2:
            return URL_SITE_PUBLISHER_HELP "/fr/articles/support";
        case 3:
            return URL_SITE_PUBLISHER_HELP "/de/articles/support";
        case 4:
            return URL_SITE_PUBLISHER_HELP "/it/articles/support";
        case 5:
            return URL_SITE_PUBLISHER_HELP "/es/articles/support";
        case 8:
            return URL_SITE_PUBLISHER_ACCOUNT "/password";
        default:
            return URL_SITE_PUBLISHER_HELP "/en/articles/support";
    }
}

void UrlGetPage(unsigned urlId, const char* pageName, unsigned chars, char* dst) {
    ASSERT(urlId != URL_ID_NONE);
    ASSERT(urlId < arrsize(s_urls));
    ASSERT(pageName);
    ASSERT(chars > 0);
    ASSERTMSG(dst, "buffer");

    const UrlData& urlData = s_urls[urlId];
    const int language = s_language.load();
    switch (urlData.type) {
        case URL_KIND_PRODUCT:
            if (urlData.entry[0])
                StrPrintfA(dst, chars, "%s/%s/%s", URL_SITE_PRODUCT, urlData.entry, UrlLanguageAbbrev(language));
            else
                StrPrintfA(dst, chars, "%s/%s", URL_SITE_PRODUCT, UrlLanguageAbbrev(language));
            break;

        case URL_KIND_ACCOUNT:
            StrPrintfA(dst, chars, "%s/%s", URL_SITE_ACCOUNT, urlData.entry);
            break;

        case URL_KIND_HERALD:
            ASSERT(!pageName[0]);
            [[fallthrough]];
        case URL_KIND_NEWS:
            StrPrintfA(dst, chars, "%s/herald/default.php?id=%s&lang=%s", URL_SITE_PRODUCT, urlData.entry,
                       UrlLanguageAbbrev(language));
            break;

        case URL_KIND_ADDRESS:
            ASSERT(!pageName[0]);
            StrCopyA(dst, urlData.entry, chars);
            break;

        case URL_KIND_HELP: {
            ASSERT(!pageName[0]);
            const char* code = UrlLanguageAbbrev(language);
            StrPrintfA(dst, chars, "%s/hc/%s/%s", URL_SITE_HELP, language == 0 ? "en-us" : code, urlData.entry);
            break;
        }

        case URL_KIND_WIKI: {
            const char* page = pageName[0] ? pageName : urlData.entry[0] ? urlData.entry : "Main_Page";
            StrPrintfA(dst, chars, "%s/wiki/%s", URL_SITE_WIKI, page);
            break;
        }

        case URL_KIND_SUPPORT:
            StrCopyA(dst, UrlSupportPage(language), chars);
            break;

        default:
            ErrFatal("No valid case for switch variable 'urlData.type'", __FILE__, __LINE__);
    }
}

void UrlGet(unsigned urlId, unsigned chars, char* dst) {
    UrlGetPage(urlId, "", chars, dst);
}

void UrlEncode(char* dst, const char* src, unsigned chars) {
    ASSERT(chars);
    static const char s_hex[] = "0123456789ABCDEF";
    unsigned used = 0;
    for (const unsigned char* p = (const unsigned char*)src; *p; ++p) {
        const unsigned char c = *p;
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        const unsigned need = (plain || c == ' ') ? 1 : 3;
        if (used + need + 1 > chars)
            break;
        if (plain) {
            dst[used++] = (char)c;
        } else if (c == ' ') {
            dst[used++] = '+';
        } else {
            dst[used++] = '%';
            dst[used++] = s_hex[c >> 4];
            dst[used++] = s_hex[c & 15];
        }
    }
    dst[used] = 0;
}

unsigned UrlEncodeSize(const char* src) {
    return StrLenA(src) * 3 + 1;
}

bool UrlGetSearch(const wchar* searchText, unsigned chars, char* dst) {
    ASSERT(searchText);
    if (!searchText[0]) {
        ASSERT(chars > 0);
        ASSERTMSG(dst, "buffer");
        dst[0] = 0;
        LogMsg(LOG_ERROR, u"Url: No text to search for");
        return false;
    }
    static const char s_query[] = "?search=";
    constexpr unsigned PAGE_CHARS = 256;
    constexpr unsigned QUERY_CHARS = sizeof(s_query) - 1;
    // Every byte encodes to at least one character, so this much of the text
    // already fills the page.
    char utf8[PAGE_CHARS];
    StrToUtf8(utf8, searchText, sizeof(utf8));
    // Encoding straight into the page's room cuts a long text before an
    // escape, never inside one.
    char page[PAGE_CHARS];
    std::memcpy(page, s_query, QUERY_CHARS);
    UrlEncode(page + QUERY_CHARS, utf8, PAGE_CHARS - QUERY_CHARS);
    UrlGetPage(URL_ID_WIKI, page, chars, dst);
    return true;
}

void UrlOpenA(const char* url) {
    ASSERT(url[0]);
    OsShellOpenUrl(url);
}

void UrlOpenW(const wchar* url) {
    ASSERT(url[0]);
    const unsigned bytes = StrUtf8Bytes(url);
    char* utf8 = (char*)MEMALLOC(bytes, 0);
    StrToUtf8(utf8, url, bytes);
    OsShellOpenUrl(utf8);
    MemFree(utf8);
}

void UrlOpen(unsigned urlId) {
    char url[256];
    UrlGet(urlId, arrsize(url), url);
    UrlOpenA(url);
}
