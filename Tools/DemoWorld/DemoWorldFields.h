// The demo world reader's own: a line's fields as its parsers take them,
// and the parsers of the character's lines and a map's partner, clock and
// bars (DemoWorldBelongings.cpp).
#pragma once

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "DemoWorld.h"
#include "Tools/DemoAccount/DemoAccount.h"

namespace demo_world {

inline bool Fail(std::string* error, const std::string& text) {
    if (error)
        *error = text;
    return false;
}

struct Token {
    std::string text;
    bool quoted;
};

// A line's fields, read in order; each failure names the line and the field.
class Fields {
public:
    Fields(const std::string& where, std::string* error) : m_where(where), m_error(error) {}

    bool Split(const std::string& value) {
        size_t i = 0;
        while (i < value.size()) {
            if (value[i] == ' ' || value[i] == '\t') {
                ++i;
                continue;
            }
            if (value[i] == '"') {
                const size_t close = value.find('"', i + 1);
                if (close == std::string::npos)
                    return Bad("a text without its closing quote");
                m_tokens.push_back({value.substr(i + 1, close - i - 1), true});
                i = close + 1;
                if (i < value.size() && value[i] != ' ' && value[i] != '\t')
                    return Bad("a closing quote not followed by a space");
                continue;
            }
            size_t end = i;
            while (end < value.size() && value[end] != ' ' && value[end] != '\t')
                ++end;
            m_tokens.push_back({value.substr(i, end - i), false});
            i = end;
        }
        return true;
    }

    bool Done() const { return m_at == m_tokens.size(); }
    // The next token when it is this word, taken; else false and nothing taken.
    bool Word(const char* word) {
        if (Done() || m_tokens[m_at].quoted || m_tokens[m_at].text != word)
            return false;
        ++m_at;
        return true;
    }
    std::string Next() const { return Done() ? std::string() : m_tokens[m_at].text; }

    bool Number(const char* what, u32 max, u32* out) {
        if (Done())
            return Bad(std::string("no ") + what);
        const Token& token = m_tokens[m_at];
        const char* text = token.text.c_str();
        char* rest = nullptr;
        errno = 0;
        const unsigned long long value = std::strtoull(text, &rest, 0);
        if (token.quoted || !*text || *text == '-' || *text == '+' || *rest || errno || value > max)
            return Bad(std::string("the ") + what + " is not a number from 0 to " + std::to_string(max));
        ++m_at;
        *out = (u32)value;
        return true;
    }

    // A whole number that may be below 0.
    bool Int(const char* what, i32 low, i32 high, i32* out) {
        if (Done())
            return Bad(std::string("no ") + what);
        const Token& token = m_tokens[m_at];
        const char* text = token.text.c_str();
        char* rest = nullptr;
        errno = 0;
        const long long value = std::strtoll(text, &rest, 10);
        if (token.quoted || !*text || *rest || errno || value < low || value > high)
            return Bad(std::string("the ") + what + " is not a number from " + std::to_string(low) + " to " +
                       std::to_string(high));
        ++m_at;
        *out = (i32)value;
        return true;
    }

    bool Float(const char* what, float low, float high, float* out) {
        if (Done())
            return Bad(std::string("no ") + what);
        const Token& token = m_tokens[m_at];
        const char* text = token.text.c_str();
        char* rest = nullptr;
        errno = 0;
        const float value = std::strtof(text, &rest);
        if (token.quoted || !*text || *rest || errno || !std::isfinite(value) || value < low || value > high) {
            char range[64];
            std::snprintf(range, sizeof(range), " is not a number from %g to %g", low, high);
            return Bad(std::string("the ") + what + range);
        }
        ++m_at;
        *out = value;
        return true;
    }

    // A quoted text, or one word.
    bool Text(const char* what, u32 maxChars, std::u16string* out) {
        if (Done())
            return Bad(std::string("no ") + what);
        std::u16string wide;
        if (!DemoTextFromUtf8(m_tokens[m_at].text, &wide))
            return Bad(std::string("the ") + what + " is not UTF-8 text");
        if (wide.size() > maxChars)
            return Bad(std::string("the ") + what + " is longer than " + std::to_string(maxChars) + " characters");
        ++m_at;
        *out = wide;
        return true;
    }

    bool Bad(const std::string& why) { return Fail(m_error, m_where + why); }
    bool Unknown() { return Bad("unknown field \"" + Next() + "\""); }

private:
    std::string m_where;
    std::string* m_error;
    std::vector<Token> m_tokens;
    size_t m_at = 0;
};

// The next field's name, or an error naming what stands there instead.
inline bool Expect(Fields& f, const char* word) {
    return f.Word(word) || f.Bad(std::string("expected \"") + word + "\", not \"" + f.Next() + "\"");
}


// The character's lines, on no map: *known is false for a key of none of them.
bool ParseBelonging(const std::string& key, Fields& f, DemoWorld* world, bool* known);
// A map's lines of the belongings' kind.
bool ParsePartner(Fields& f, const DemoWorld& world, DemoWorldMap* map);
bool ParseClock(Fields& f, DemoWorldMap* map);
bool ParseBar(Fields& f, DemoWorldMap* map, DemoWorldBar* bar);

// The character's skill bar, skills, attributes and heroes, and a map's
// gates (DemoWorldSkills.cpp); *known is false for a key of none of them.
bool ParseSkills(const std::string& key, Fields& f, DemoWorld* world, bool* known);
bool ParseGate(Fields& f, DemoWorldMap* map);
// The checks that need the whole world: the maps the gates lead to.
bool CheckGates(const DemoWorld& world, std::string* error);

// A map's timed event (DemoWorldEvents.cpp): its time and its action's
// words, the heroes and placed items it names described above it.
bool ParseEvent(Fields& f, const DemoWorld& world, DemoWorldMap* map);

// A map's lines of the scene: its manifest and versions, archers, chests,
// the cinematic and its shots (DemoWorldScene.cpp); *known is false for a
// key of none of them.
bool ParseScene(const std::string& key, Fields& f, const DemoWorld& world, DemoWorldMap* map, bool* known);
// The checks that need the whole world: the archers' foes, the chests'
// items and the maps the versions name.
bool CheckScene(const DemoWorld& world, std::string* error);

}  // namespace demo_world
