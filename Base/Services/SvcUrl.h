// Web addresses of the game's pages, by URL id and the player's language, and
// opening them in the user's browser.
#pragma once

#include "Base/Rtl/RtlTypes.h"

enum : int {
    LANGUAGE_INVALID = -1,
    URL_LANGUAGES = 11,  // language numbers 0 (English) to 10 (Russian)
};

enum : unsigned {
    URL_ID_NONE = 0,
    URL_ID_WIKI = 20,  // the wiki's main page; the base of wiki searches
    URL_IDS = 52,
};

// Stores a language number of 0 to 10; any other value stores 0.
void UrlSetLanguage(int language);

// Writes the address of urlId (1 .. URL_IDS - 1) into dst, cut to chars - 1
// characters. pageName is the wiki page for wiki ids (empty: the row's own
// page) and must be empty for the ids whose address is fixed. Text from
// outside goes into pageName only URL-encoded (UrlEncode); the page always
// follows the site's own path, so it never changes the scheme or the host.
void UrlGetPage(unsigned urlId, const char* pageName, unsigned chars, char* dst);
void UrlGet(unsigned urlId, unsigned chars, char* dst);
// The wiki search for searchText: "?search=" and the UTF-8 text, encoded, as
// the page of URL_ID_WIKI. The page is at most 255 characters; a longer one
// ends before the escape that does not fit. An empty text (typed by the
// player) is no search: false with an empty dst and a log line.
bool UrlGetSearch(const wchar* searchText, unsigned chars, char* dst);

// Form-encodes src (UTF-8): ASCII letters, digits and '_' stay, a space becomes
// '+', every other byte "%XX" (upper-case hex). A character or escape that does
// not fit with the terminator ends the output. chars > 0.
void UrlEncode(char* dst, const char* src, unsigned chars);
// The buffer that UrlEncode needs for all of src: length x 3 + 1.
unsigned UrlEncodeSize(const char* src);

// Opens the address in the user's browser. Only http and https addresses are
// handed on (see OsShellOpenUrl); others are refused with a log line.
// An empty address is fatal.
void UrlOpen(unsigned urlId);
void UrlOpenA(const char* url);
void UrlOpenW(const wchar* url);
