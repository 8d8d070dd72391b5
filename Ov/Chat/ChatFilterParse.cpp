// The one parser of chat filter files: the player's "ChatFilter.ini" and the
// list the account server delivers. Both are outside input, so every line is
// checked and a bad one costs only itself.
#include <unordered_map>

#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "ChatFilterInt.h"

namespace {

// Turns the bytes of a filter file into a suppress list and a censor list of phrases.
// ChatFilterParse empties the lists, checks the size, has Decode make one wide text of the bytes
// and runs a Parser over it: Parse splits the text into lines and collects entries, then Take
// sorts them into the two lists. The entries stay apart from the lists until the whole text is
// read, because a later line may replace the action of an earlier one. A line that cannot be used
// is counted and skipped without ending the run.
constexpr wchar SECTION[] = u"ChatFilter";
constexpr wchar ACTION_CENSOR[] = u"Censor";
constexpr wchar ACTION_SUPPRESS[] = u"Suppress";
constexpr wchar MODE_WORD[] = u"Word";

enum Action { ACTION_IGNORE, ACTION_TO_CENSOR, ACTION_TO_SUPPRESS };

bool IsBlank(wchar ch) {
    return ch == ' ' || ch == '\t';
}

wchar LowerAscii(wchar ch) {
    return ch >= 'A' && ch <= 'Z' ? (wchar)(ch + ('a' - 'A')) : ch;
}

// The text up to its first zero, without byte-order marks in front.
std::u16string Decode(const u8* data, u32 bytes) {
    std::u16string text;
    if (bytes >= 2 && (data[0] == 0) != (data[1] == 0)) {
        // UTF-16 without its mark: a filter file begins with an ASCII unit.
        text.resize(bytes / 2);
        // The place of the zero byte tells the byte order: 5B 00 is "[" with the low byte first,
        // 00 5B with the high byte first. An odd last byte is dropped.
        StrFromUtf16Bytes(text.data(), data, (unsigned)text.size(), data[0] == 0);
    } else {
        unsigned chars = 0;
        wchar* wide = StrTextToWide(data, bytes, &chars);
        text.assign(wide, chars);
        MemFree(wide);
    }
    text.resize(std::char_traits<char16_t>::length(text.c_str()));
    // A mark left in front of "[ChatFilter]" would hide the bracket from ParseLine.
    size_t marks = 0;
    while (marks < text.size() && text[marks] == UNICODE_BOM)
        ++marks;
    return text.substr(marks);
}

struct Line {
    std::u16string key;
    std::vector<std::u16string> values;
};

// A line of a section: key [= value, "quoted, value", ...] [; comment]. A
// semicolon starts a comment only after a blank. Blanks around keys and
// values do not count. Null for a line that cannot be read.
const wchar* ReadLine(std::u16string_view line, Line* out) {
    size_t at = 0;
    auto commentAt = [&](size_t i) { return line[i] == ';' && i > 0 && IsBlank(line[i - 1]); };
    while (at < line.size() && line[at] != '=' && !commentAt(at))
        ++at;
    out->key.assign(line.substr(0, at));
    while (!out->key.empty() && IsBlank(out->key.back()))
        out->key.pop_back();
    if (out->key.empty())
        return u"it has no phrase";
    if (out->key.size() > CHAT_FILTER_PHRASE_MAX)
        return u"its phrase is longer than the most a phrase may have";
    // A phrase alone is a complete line; without values ActionOf chooses to censor it.
    if (at == line.size() || line[at] != '=')
        return nullptr;

    std::u16string value;
    // Counts the unquoted blanks at the end of value, which endValue cuts off, so "a b  ," gives
    // "a b".
    size_t trailing = 0;
    bool quoted = false;
    auto endValue = [&] {
        value.resize(value.size() - trailing);
        out->values.push_back(value);
        value.clear();
        trailing = 0;
    };
    for (++at; at < line.size(); ++at) {
        const wchar ch = line[at];
        if (ch == '"') {
            quoted = !quoted;
            // Blanks taken in before a quotation mark now belong to the value and are not cut off.
            trailing = 0;
        } else if (quoted) {
            value += ch;
        } else if (commentAt(at)) {
            break;
        } else if (ch == ',') {
            // A comma ends a value even when it is empty, so "foo = , Word" has the values "" and
            // "Word": censored, and only as a word.
            endValue();
        } else if (IsBlank(ch)) {
            if (!value.empty()) {
                value += ch;
                ++trailing;
            }
        } else {
            value += ch;
            trailing = 0;
        }
    }
    if (quoted)
        return u"a quotation mark is not closed";
    if (!value.empty())
        endValue();
    return nullptr;
}

Action ActionOf(const Line& line) {
    if (line.values.empty() || line.values[0].empty() || !StrCmpI(line.values[0].c_str(), ACTION_CENSOR))
        return ACTION_TO_CENSOR;
    if (!StrCmpI(line.values[0].c_str(), ACTION_SUPPRESS))
        return ACTION_TO_SUPPRESS;
    // An unknown action is not a bad line: its entry is kept, so it switches off an earlier line
    // for the same phrase.
    return ACTION_IGNORE;
}

struct Entry {
    std::u16string phrase;  // lower case
    Action action;
    u8 kind;
};

class Parser {
public:
    void Parse(std::u16string_view text) {
        size_t start = 0;
        while (start <= text.size()) {
            size_t end = text.find_first_of(u"\r\n", start);
            if (end == std::u16string_view::npos)
                end = text.size();
            ++m_lineNumber;
            ParseLine(text.substr(start, end - start));
            // CR LF is one line end, so that the logged line numbers do not count it twice.
            start = end + (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
        }
        if (m_badLines > CHAT_FILTER_BAD_LINES_LOGGED)
            LogMsg(LOG_ERROR, u"ChatFilter: %u bad lines of the filter file in all were skipped", m_badLines);
    }

    void Take(ChatFilterLists* lists) const {
        for (const Entry& entry : m_entries) {
            if (entry.action == ACTION_IGNORE)
                continue;
            ChatFilterRule rule{entry.kind, 0, entry.phrase};
            // ChatFilterMatch tests this pair before it searches; a phrase of one character has
            // none and keeps 0.
            if (rule.phrase.size() >= 2)
                rule.pairHash = ChatFilterPairHash(rule.phrase[0], rule.phrase[1]);
            (entry.action == ACTION_TO_SUPPRESS ? lists->suppress : lists->censor).push_back(std::move(rule));
        }
    }

private:
    void ParseLine(std::u16string_view line) {
        size_t at = 0;
        while (at < line.size() && IsBlank(line[at]))
            ++at;
        line.remove_prefix(at);
        if (line.empty() || line[0] == ';')
            return;
        if (line[0] == '[') {
            // Without a closing bracket the count runs past the end and substr takes the rest, so
            // "[ChatFilter" opens the section too.
            const std::u16string name(line.substr(1, line.find(']') - 1));
            m_inSection = !StrCmpI(name.c_str(), SECTION);
            return;
        }
        if (!m_inSection)
            return;

        Line read;
        if (const wchar* why = ReadLine(line, &read))
            return Bad(why);
        std::u16string phrase = read.key;
        // The phrase is searched for in a text whose ASCII letters are in lower case, so a capital
        // left here would never match.
        for (wchar& ch : phrase)
            ch = LowerAscii(ch);
        const u8 kind = read.values.size() >= 2 && !StrCmpI(read.values[1].c_str(), MODE_WORD)
                            ? CHAT_FILTER_KIND_WORD
                            : CHAT_FILTER_KIND_ANYWHERE;
        const Entry entry{phrase, ActionOf(read), kind};
        const auto found = m_byPhrase.find(phrase);
        if (found != m_byPhrase.end()) {
            // The later line wins but keeps the place of the first, and this works even when the
            // most phrases are already held.
            m_entries[found->second] = entry;
            return;
        }
        if (m_entries.size() >= CHAT_FILTER_RULES_MAX)
            return Bad(u"the file already holds the most phrases a filter may have");
        m_byPhrase.emplace(phrase, m_entries.size());
        m_entries.push_back(entry);
    }

    void Bad(const wchar* why) {
        // The count goes on past the limit, for the total that Parse logs at the end.
        if (++m_badLines <= CHAT_FILTER_BAD_LINES_LOGGED)
            LogMsg(LOG_ERROR, u"ChatFilter: line %u of the filter file is skipped: %s", m_lineNumber, why);
    }

    std::vector<Entry> m_entries;  // in the order their phrases first appear
    std::unordered_map<std::u16string, size_t> m_byPhrase;
    bool m_inSection = false;
    u32 m_lineNumber = 0;
    u32 m_badLines = 0;
};

}  // namespace

bool ChatFilterParse(const void* data, u32 bytes, ChatFilterLists* lists) {
    // Emptied first, so that a refused or empty file leaves no earlier rules in lists.
    lists->suppress.clear();
    lists->censor.clear();
    if (bytes > CHAT_FILTER_FILE_MAX_BYTES) {
        LogMsg(LOG_ERROR, u"ChatFilter: a filter file of %u bytes is larger than %u bytes; it is not read", bytes,
               (u32)CHAT_FILTER_FILE_MAX_BYTES);
        return false;
    }
    if (!bytes)
        return true;
    Parser parser;
    parser.Parse(Decode((const u8*)data, bytes));
    parser.Take(lists);
    return true;
}
