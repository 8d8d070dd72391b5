// What the parser writes: a decoded string with its placeholders filled,
// resolved player parameters, and the failure dump.
#include "TextInt.h"

namespace {

constexpr u32 PLACEHOLDER_NAME_CHARS = 5;

// Placeholder names are the five characters behind the "%", closing "%"
// included; a name that matches none gives no kind.
u32 PlaceholderKind(const wchar* name) {
    struct Names {
        u32 hash[TEXT_PARAM_STR3];
        Names() {
            static const wchar* const s_names[TEXT_PARAM_STR3] = {
                u"num1%", u"num2%", u"num3%", u"num4%", u"num5%", u"num6%", u"str1%", u"str2%", u"str3%"};
            for (u32 i = 0; i < TEXT_PARAM_STR3; ++i)
                hash[i] = StrHashI(s_names[i]);
        }
    };
    static const Names s_names;
    const u32 hash = StrHashI(name, PLACEHOLDER_NAME_CHARS);
    for (u32 i = 0; i < TEXT_PARAM_STR3; ++i) {
        if (s_names.hash[i] == hash)
            return i + 1;
    }
    return TEXT_PARAM_END;
}

inline void AddString(TGrowArray<wchar>* out, const wchar* str) {
    out->Append(str, StrLen(str));
}

// Digits with separator tokens between the groups of three, then the token
// that tells the grammar pass singular or plural.
void WriteNumber(u64 value, TGrowArray<wchar>* out) {
    wchar digits[24];
    u32 count = 0;
    do {
        digits[count++] = (wchar)(u'0' + value % 10);
        value /= 10;
    } while (value);
    const bool one = count == 1 && digits[0] == u'1';
    while (count) {
        out->Add(digits[--count]);
        if (count && count % 3 == 0)
            AddString(out, u"[sep]");
    }
    AddString(out, one ? u"[sing]" : u"[plur]");
}

// A literal parameter is text that a player typed or a server sent. Where it
// holds a "<" it goes behind a mark-up quote of its exact length, so that it
// shows as typed and never opens a tag; its brackets are escaped so that the
// grammar pass cannot change that length. The text runs to TERM_INTERMEDIATE.
void WriteLiteral(const wchar* text, TGrowArray<wchar>* out) {
    const wchar* end = text;
    bool markup = false;
    for (; *end != TERM_INTERMEDIATE; ++end)
        markup |= *end == u'<';
    if (!markup) {
        out->Append(text, (u32)(end - text));
        return;
    }
    u32 shown = 0;
    for (const wchar* c = text; c < end; ++c, ++shown) {
        if (*c == u'\\' && c + 1 < end)
            ++c;
    }
    wchar prefix[32];
    StrPrintf(prefix, (unsigned)(sizeof(prefix) / sizeof(prefix[0])), u"<quote=%u>", shown);
    AddString(out, prefix);
    for (const wchar* c = text; c < end; ++c) {
        if (*c == u'\\') {
            out->Add(u'\\');
            // A backslash at the end would escape what follows the quote.
            out->Add(c + 1 < end ? *++c : u'\\');
        } else {
            if (*c == u'[' || *c == u']')
                out->Add(u'\\');
            out->Add(*c);
        }
    }
}

// Behind the literal run at data (which starts after its lead word).
const wchar* SkipRun(const wchar* data) {
    while (*data != TERM_INTERMEDIATE)
        ++data;
    return data + 1;
}

// Behind the parameter at data. Parameters of a ready part were validated:
// its segments hold literal parts only.
const wchar* SkipParam(const wchar* data) {
    const u32 kind = (u32)*data++ - WORD_VALUE_BASE;
    if (kind >= TEXT_PARAM_STR1 && kind <= TEXT_PARAM_STR3)
        return SkipRun(data);
    if (kind >= TEXT_PARAM_CODED1 && kind <= TEXT_PARAM_CODED3) {
        while (*data != TERM_INTERMEDIATE) {
            ASSERTMSG(*data == CONCAT_LITERAL, "*data == CONCAT_LITERAL");
            data = SkipRun(data + 1);
        }
        return data + 1;
    }
    while (*data & WORD_BIT_MORE)
        ++data;
    return data + 1;
}

void WriteParam(u32 kind, const wchar* params, const wchar* paramsEnd, TGrowArray<wchar>* out) {
    for (const wchar* param = params; param < paramsEnd; param = SkipParam(param)) {
        u32 paramKind = (u32)*param - WORD_VALUE_BASE;
        const bool segment = paramKind >= TEXT_PARAM_CODED1 && paramKind <= TEXT_PARAM_CODED3;
        if (segment)
            paramKind -= TEXT_PARAM_CODED1 - TEXT_PARAM_STR1;
        if (paramKind != kind)
            continue;
        if (segment) {
            for (const wchar* data = param + 1; *data != TERM_INTERMEDIATE; data = SkipRun(data + 1)) {
                ASSERTMSG(*data == CONCAT_LITERAL, "*data == CONCAT_LITERAL");
                const wchar* run = data + 1;
                out->Append(run, (u32)(SkipRun(run) - 1 - run));
            }
        } else if (kind >= TEXT_PARAM_STR1) {
            WriteLiteral(param + 1, out);
        } else {
            u64 value = 0;
            TextReadValue(param + 1, paramsEnd, &value);
            WriteNumber(value, out);
        }
        return;
    }
}

}  // namespace

void TextParserFill(const wchar* decoded, const wchar* params, const wchar* paramsEnd, TGrowArray<wchar>* out) {
    for (const wchar* c = decoded; *c;) {
        if (*c != u'%') {
            // A literal run admits no control word; keep the text refusable.
            out->Add(*c < STRING_CHAR_FIRST ? TEXT_CHAR_SUBSTITUTE : *c);
            ++c;
            continue;
        }
        if (c[1] == u'%') {
            out->Add(u'%');
            c += 2;
            continue;
        }
        const wchar* close = StrChr(c + 1, u'%');
        if (!close)
            return;
        const u32 kind = PlaceholderKind(c + 1);
        if (kind != TEXT_PARAM_END)
            WriteParam(kind, params, paramsEnd, out);
        c = close + 1;
    }
}

void TextParserResolveParam(u32 slot, const wchar* resolved, TGrowArray<wchar>* out) {
    if (resolved) {
        out->Add((wchar)(WORD_VALUE_BASE + TEXT_PARAM_CODED1 + slot));
        out->Append(resolved, StrLen(resolved));
    } else {
        out->Add((wchar)(WORD_VALUE_BASE + TEXT_PARAM_STR1 + slot));
    }
    out->Add(TERM_INTERMEDIATE);
}

void TextLogWords(const wchar* from, const wchar* to, bool throttled) {
    constexpr u32 WORDS_PER_LINE = 8;
    wchar line[WORDS_PER_LINE * 5 + 1];
    while (from < to) {
        u32 used = 0;
        for (u32 i = 0; i < WORDS_PER_LINE && from < to; ++i, ++from)
            used += (u32)StrPrintf(line + used, (unsigned)(sizeof(line) / sizeof(line[0])) - used, u"%04x ", *from);
        if (throttled)
            LogMsgThrottled(LOG_ERROR, __FILE__, __LINE__, u"%s", line);
        else
            LogMsg(LOG_ERROR, u"%s", line);
    }
}

void TextParserDump(const TextContext* context) {
    LogMsg(LOG_ERROR, u"Text parser data string:");
    TextLogWords(context->parserDebugDataStart, context->parserDebugDataTerm, false);
    LogMsg(LOG_ERROR, u"");
    if (context->substituteString) {
        LogMsg(LOG_ERROR, u"Text parser substitute string %u:", context->substituteId);
        const wchar* str = context->substituteString;
        TextLogWords(str, str + StrLen(str), false);
        LogMsg(LOG_ERROR, u"");
    }
}
