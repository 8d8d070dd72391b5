// Helpers of the text engine's tests: short names of the languages, coded
// strings as word vectors, and the error lines logged meanwhile.
#pragma once

#include <string>
#include <vector>

#include "Base/Rtl/Rtl.h"
#include "Engine/Text/Text.h"
#include "TestContext.h"

// Short names of the languages, for tables of cases.
constexpr u32 EN = TEXT_LANGUAGE_ENGLISH, FR = TEXT_LANGUAGE_FRENCH, DE = TEXT_LANGUAGE_GERMAN;
constexpr u32 IT = TEXT_LANGUAGE_ITALIAN, ES = TEXT_LANGUAGE_SPANISH, KO = TEXT_LANGUAGE_KOREAN;

// The words up to and including the terminator.
inline std::vector<u16> TextTestWords(const wchar* coded) {
    std::vector<u16> words;
    do
        words.push_back(*coded);
    while (*coded++);
    return words;
}

inline std::u16string TextTestString(const wchar* text) {
    return text;
}

inline std::string TextTestHex(const std::u16string& words) {
    std::string hex;
    char word[8];
    for (char16_t c : words) {
        StrPrintfA(word, sizeof(word), "%04x ", (unsigned)c);
        hex += word;
    }
    return hex;
}

// Collects every line logged while it lives, one line each.
class TextTestLog {
public:
    TextTestLog() : m_queue(LogQueueCreate(0)) {}
    ~TextTestLog() { LogQueueDestroy(m_queue); }
    TextTestLog(const TextTestLog&) = delete;
    TextTestLog& operator=(const TextTestLog&) = delete;

    const std::u16string& Text() {
        int severity = 0;
        while (const wchar* line = LogQueueGet(m_queue, &severity)) {
            m_text += line;
            m_text += u'\n';
        }
        return m_text;
    }

private:
    LogQueue* m_queue;
    std::u16string m_text;
};

// A property context of its own for each test, so that every test starts
// with a new text context.
class TextTestContext : public TestContext {
public:
    TextTestContext() : TestContext(0) {}
};
