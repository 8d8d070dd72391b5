// Mark-up text: the token tables, tag matching and the readers of tag
// parameters. Everything here reads outside text: a bad value is reported and
// skipped, never trusted.
#include <cstdarg>

#include "Base/Services/SvcTokenTable.h"
#include "CtlTextMlInt.h"
#include "Engine/Frame/FrameText.h"

namespace CtlTextMl {
namespace {

// The keys hold the opening '<' or "</" but no '>', so parameters can follow directly:
// "<c=@Label>" matches "<c" and leaves "=@Label>" for ConvertParamSeries.
const TokenDef TAG_DEFS[] = {
    {u"<brx", (i32)TAG_BRX},
    {u"<br", (i32)TAG_BR},
    {u"<img", (i32)TAG_IMG},
    {u"<p", (i32)TAG_P},
    {u"<quote", (i32)TAG_QUOTE},
    {u"<a", (i32)(TAG_OPEN | TAG_A)},
    {u"</a", (i32)(TAG_CLOSE | TAG_A)},
    {u"<b", (i32)(TAG_OPEN | TAG_B)},
    {u"</b", (i32)(TAG_CLOSE | TAG_B)},
    {u"<c", (i32)(TAG_OPEN | TAG_C)},
    {u"</c", (i32)(TAG_CLOSE | TAG_C)},
    {u"<font", (i32)(TAG_OPEN | TAG_FONT)},
    {u"</font", (i32)(TAG_CLOSE | TAG_FONT)},
    {u"<indent", (i32)(TAG_OPEN | TAG_INDENT)},
    {u"</indent", (i32)(TAG_CLOSE | TAG_INDENT)},
    {u"<li", (i32)(TAG_OPEN | TAG_LI)},
    {u"</li", (i32)(TAG_CLOSE | TAG_LI)},
    {u"<u", (i32)(TAG_OPEN | TAG_U)},
    {u"</u", (i32)(TAG_CLOSE | TAG_U)},
    {u"<s", (i32)(TAG_OPEN | TAG_S)},
    {u"</s", (i32)(TAG_CLOSE | TAG_S)},
};

// The keys include their '='. The bare "=" is the value written straight after the tag name, as in
// "<img=3>".
const TokenDef PARAM_DEFS[] = {
    {u"halign=", PARAM_HALIGN},       {u"artSize=", PARAM_ART_SIZE},   {u"consumeV=", PARAM_CONSUME_V},
    {u"fileId=", PARAM_FILE_ID},      {u"color=", PARAM_COLOR},        {u"size=", PARAM_SIZE},
    {u"hoverColor=", PARAM_HOVER_COLOR}, {u"textFlow=", PARAM_TEXT_FLOW}, {u"viewPos=", PARAM_VIEW_POS},
    {u"viewSize=", PARAM_VIEW_SIZE},  {u"=", PARAM_VALUE},             {u"text=", PARAM_TEXT},
};
// Catches a parameter added without a row, or the reverse. The parameter number is also a bit
// position in the 32-bit present mask, which limits how many there can be.
static_assert(sizeof(PARAM_DEFS) / sizeof(PARAM_DEFS[0]) == TAG_PARAMS);

const TokenDef ALIGN_DEFS[] = {
    {u"center", HALIGN_CENTER},
    {u"left", HALIGN_LEFT},
    {u"right", HALIGN_RIGHT},
};

// Names for use after '@', as ARGB with full alpha. As i32 these values are negative, so the sign
// cannot serve to tell whether a name was found.
const TokenDef COLOR_DEFS[] = {
    {u"CinName", (i32)0xFFFFD373},      {u"ItemBonus", (i32)0xFFA0F5F8},   {u"ItemCommon", (i32)0xFFFFFFFF},
    {u"ItemAssign", (i32)0xFF6CC16D},   {u"ItemEnhance", (i32)0xFFA0F5F8}, {u"ItemCustom", (i32)0xFFA0A0A0},
    {u"ItemUncommon", (i32)0xFFB38AEC}, {u"ItemRestrict", (i32)0xFFF67D4D}, {u"ItemRare", (i32)0xFFFFD24F},
    {u"ItemSell", (i32)0xFFFFFF00},     {u"ItemUnique", (i32)0xFF00FF00},  {u"Label", (i32)0xFFFFEAB8},
    {u"ItemUniquePvp", (i32)0xFFED1C24}, {u"Quest", (i32)0xFF00FF00},      {u"ItemDull", (i32)0xFFA0A0A0},
    {u"SkillDull", (i32)0xFFA0A0A0},    {u"ItemBasic", (i32)0xFFFFFFFF},   {u"Warning", (i32)0xFFED0002},
};

template <std::size_t N>
constexpr u32 Rows(const TokenDef (&)[N]) {
    return (u32)N;
}

// Joins the four lookups so that one static object builds them together, before the first of them
// is used.
struct Tables {
    CTokenTable tags, params, aligns, colors;
    Tables() {
        tags.Init(Rows(TAG_DEFS), TAG_DEFS);
        params.Init(Rows(PARAM_DEFS), PARAM_DEFS);
        aligns.Init(Rows(ALIGN_DEFS), ALIGN_DEFS);
        colors.Init(Rows(COLOR_DEFS), COLOR_DEFS);
    }
};

// Built on first use: the tables are read-only afterwards.
const Tables& T() {
    // A local static is built once by the first caller, so even a call made during static
    // initialisation finds the tables filled.
    static const Tables s_tables;
    return s_tables;
}

constexpr u32 MAX_NAME_CHARS = 80;
constexpr u32 MAX_REPORT_CHARS = 1024;

// Codes 9 to 13 include tab, line feed and carriage return, so the parameters of a tag may be
// spread over several lines.
bool IsSpace(wchar ch) {
    return ch == ' ' || (ch >= 9 && ch <= 13);
}

// Gives -1 for anything else, the terminating zero included, so loops that stop on a negative
// digit cannot run past the end of the text.
int HexValue(wchar ch) {
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

bool IsDigit(wchar ch) {
    return ch >= '0' && ch <= '9';
}

void SkipSpaces(const wchar** text) {
    while (IsSpace(**text))
        ++*text;
}

// Past a token that could not be read: up to the next space or '>'.
void SkipToken(const wchar** text) {
    while (**text && **text != '>' && !IsSpace(**text))
        ++*text;
}

// A name after '@' or '$', up to a space or '>'; false when it is too long.
bool ReadName(const wchar** text, wchar (&name)[MAX_NAME_CHARS + 1]) {
    u32 chars = 0;
    const wchar* p = *text;
    // Works on a copy of the position, so a name that is too long leaves the caller's text where
    // it was. An empty name, as in "@>", also fails.
    while (*p && *p != '>' && !IsSpace(*p)) {
        if (chars == MAX_NAME_CHARS)
            return false;
        name[chars++] = *p++;
    }
    name[chars] = 0;
    *text = p;
    return chars != 0;
}

// Reads a bare word up to a space or '>', or a quoted text that may contain both. An empty value
// is accepted; a missing closing quote or a text of TEXT_PARAM_CHARS or more characters is not. On
// failure out may hold an unterminated piece, so it must not be read.
bool ReadTextParam(const wchar** text, wchar (&out)[TEXT_PARAM_CHARS]) {
    const wchar* p = *text;
    u32 chars = 0;
    out[0] = 0;
    if (*p == '>' || !*p)
        return true;
    const bool quoted = *p == '"';
    if (quoted)
        ++p;
    while (*p && (quoted ? *p != '"' : (*p != '>' && !IsSpace(*p)))) {
        if (chars + 1 == TEXT_PARAM_CHARS)
            return false;
        out[chars++] = *p++;
    }
    if (quoted) {
        if (*p != '"')
            return false;
        ++p;
    }
    out[chars] = 0;
    *text = p;
    return true;
}

bool ConvertPair(const wchar** text, float* out) {
    return ConvertParamCoordinateFloat(text, 2, out);
}

// Reads the value of one parameter into the series; false after a report of
// the kind's error.
bool ConvertValue(u32 param, const wchar** text, ParamSeries* series) {
    // Remembers where the value starts, so that a report quotes it from there wherever the readers
    // have got to.
    const wchar* context = *text;
    switch (param) {
    case PARAM_HALIGN: {
        i32 value;
        if (T().aligns.Match(text, &value)) {
            series->halign = (u32)value;
            return true;
        }
        Report(u"CtlTextMl::ConvertParamSeries() ERROR: Unknown alignment name detected. Context: \"%s\".", context);
        return false;
    }
    case PARAM_COLOR:
    case PARAM_HOVER_COLOR: {
        u32 value;
        if (ConvertParamUnsigned(text, &value, true)) {
            (param == PARAM_COLOR ? series->color : series->hoverColor) = value;
            return true;
        }
        Report(u"CtlTextMl::ConvertParamSeries() ERROR: Invalid color detected. Context: \"%s\".", context);
        return false;
    }
    case PARAM_ART_SIZE:
    case PARAM_SIZE:
    case PARAM_VIEW_POS:
    case PARAM_VIEW_SIZE: {
        // The four pairs share one syntax and one reader; only the target differs.
        float* pair = param == PARAM_ART_SIZE ? series->artSize
                    : param == PARAM_SIZE     ? series->size
                    : param == PARAM_VIEW_POS ? series->viewPos
                                              : series->viewSize;
        if (ConvertPair(text, pair))
            return true;
        Report(u"CtlTextMl::ConvertParamSeries() ERROR: Invalid coordinate format detected. Context: \"%s\".",
               context);
        return false;
    }
    case PARAM_CONSUME_V:
    case PARAM_FILE_ID:
    case PARAM_TEXT_FLOW:
    // One reader covers all the spellings, so the same parameter can be a colour (c=#32F00d), a
    // style name (font=$name) or an index (img=3). What the number means is settled by the tag
    // that uses it.
    case PARAM_VALUE: {
        u32 value;
        if (ConvertParamUnsigned(text, &value, true)) {
            (param == PARAM_CONSUME_V  ? series->consumeV
             : param == PARAM_FILE_ID  ? series->fileId
             : param == PARAM_TEXT_FLOW ? series->textFlow
                                        : series->value) = value;
            return true;
        }
        Report(u"CtlTextMl::ConvertParamSeries() ERROR: Invalid unsigned integer detected. Context: \"%s\".",
               context);
        return false;
    }
    default:
        ASSERTMSG(param == PARAM_TEXT, "tagParam < TAG_PARAMS");
        if (ReadTextParam(text, series->text))
            return true;
        Report(u"CtlTextMl::ConvertParamSeries() ERROR: Invalid text param. Context: \"%s\".", context);
        return false;
    }
}

}  // namespace

// Formats into a fixed buffer, then cuts the message after its first '>'. The context is usually
// the whole remaining text, so "<xyz>bar" is logged as "<xyz>". A message text that itself
// contained '>' would lose its context.
void Report(const wchar* format, ...) {
    ASSERTMSG(format, "format");
    wchar message[MAX_REPORT_CHARS];
    va_list args;
    va_start(args, format);
    StrVPrintf(message, MAX_REPORT_CHARS, format, args);
    va_end(args);
    // The quoted context ends with the tag it is about.
    for (wchar* p = message; *p; ++p) {
        if (*p == '>') {
            p[1] = 0;
            break;
        }
    }
    // The message goes in as an argument, not as the format, because the quoted text may contain
    // percent signs.
    LogMsgThrottled(LOG_ERROR, __FILE__, __LINE__, u"%s", message);
}

bool MatchTag(const wchar** text, u32* value) {
    i32 matched;
    if (!T().tags.Match(text, &matched))
        return false;
    *value = (u32)matched;
    return true;
}

// Accepts #rrggbb, @colour, $style, 0x hex and plain decimal. On failure out is 0xFFFFFFFF and the
// text does not move, which callers rely on when they look at the same character again. strict is
// for single values, where a comma or point cannot belong to the syntax around the number.
bool ConvertParamUnsigned(const wchar** text, u32* out, bool strict) {
    ASSERTMSG(text && *text, "text");
    ASSERTMSG(out, "value");
    const wchar* p = *text;
    *out = (u32)-1;
    if (*p == '#') {
        u32 value = 0;
        // Takes exactly six digits and adds full alpha: "#32F00d" gives 0xFF32F00D. A shorter
        // number fails at its first other character.
        for (u32 i = 1; i <= 6; ++i) {
            const int digit = HexValue(p[i]);
            if (digit < 0) {
                Report(u"CtlTextMl::ConvertParamUnsigned() ERROR: A non-hex character was found in some text that "
                       u"should be a set of six hex digits. Both upper and lower case letters are accepted. Example "
                       u"of a correct number: \"#32F00d\". Context: \"%s\".",
                       p);
                return false;
            }
            value = value << 4 | (u32)digit;
        }
        *out = 0xFF000000 | value;
        *text = p + 7;
        return true;
    }
    if (*p == '@' || *p == '$') {
        const wchar* cursor = p + 1;
        wchar name[MAX_NAME_CHARS + 1];
        if (!ReadName(&cursor, name))
            return false;
        i32 value;
        // The two lookups signal a miss differently: the colour table through its return value,
        // the style search through a negative number.
        if (*p == '@') {
            if (!T().colors.Find(name, &value))
                return false;
        } else {
            value = FrameFindTextStyle(name);
            if (value < 0)
                return false;
        }
        *out = (u32)value;
        *text = cursor;
        return true;
    }
    // Needs at least one digit after the x; otherwise the text falls through to the decimal
    // reader, which takes just the 0. Eight digits fill the 32 bits, and a ninth is left in the
    // text. No alpha is added here, unlike with '#'.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && HexValue(p[2]) >= 0) {
        u32 value = 0;
        p += 2;
        for (u32 i = 0; i < 8 && HexValue(*p) >= 0; ++i)
            value = value << 4 | (u32)HexValue(*p++);
        *out = value;
        *text = p;
        return true;
    }
    if (!IsDigit(*p))
        return false;
    // The sum is unsigned and wraps past 32 bits, so 4294967296 reads as 0.
    u32 value = 0;
    for (;; ++p) {
        if (IsDigit(*p)) {
            value = value * 10 + (u32)(*p - '0');
            continue;
        }
        // The number ends at the separator: a strict "1,234" gives 1, and ",234" is skipped.
        // Coordinates pass strict as false, since there the comma divides the dimensions and has
        // to be left in place.
        if (strict && (*p == ',' || *p == '.')) {
            Report(u"CtlTextMl::ConvertParamUnsigned() WARNING: An unexpected digit separator was found inside of "
                   u"text for an unsigned integer. If this is because of a numerical substitution being made during "
                   u"text decoding, please use \"[nosep]\" to remove these digit serperators. Context: \"%s\".",
                   *text);
            // The rest of the written number is not a parameter of its own.
            while (IsDigit(*p) || *p == ',' || *p == '.')
                ++p;
        }
        break;
    }
    *out = value;
    *text = p;
    return true;
}

// Reads "(200, 100)" into {200, 100} and moves the text past the ')'. Spaces around the numbers
// are allowed, signs are not. The text moves only on success; after a failure out may be partly
// filled or zeroed.
bool ConvertParamCoordinateFloat(const wchar** text, u32 dimensions, float* out) {
    ASSERTMSG(text && *text, "coordinateStart");
    ASSERTMSG(out, "value");
    const wchar* const start = *text;
    const wchar* p = start;
    if (*p != '(') {
        Report(u"CtlTextMl::ConvertParamCoordinateFloat() ERROR: Coordinates must begin with a left parenthesis. "
               u"Example: \"(200, 100)\" Context: \"%s\".",
               start);
        return false;
    }
    ++p;
    for (u32 i = 0; i < dimensions; ++i) {
        SkipSpaces(&p);
        u32 value;
        if (!*p || *p == ')' || *p == '>' || !ConvertParamUnsigned(&p, &value, false)) {
            // The number reader leaves p in place when it fails, so this still tells a missing
            // number, reported here, from an unreadable one, which is left to the caller's report.
            if (!*p || *p == ')' || *p == '>') {
                Report(u"CtlTextMl::ConvertParamCoordinateFloat() ERROR: %u dimensions were expected, but only %u "
                       u"dimension(s) could be parsed out. Context: \"%s\".",
                       dimensions, i, start);
                for (u32 k = 0; k < dimensions; ++k)
                    out[k] = 0;
            }
            return false;
        }
        out[i] = (float)value;
        SkipSpaces(&p);
        // Only a number with another one to come needs a comma behind it. After the last, the
        // check below wants ')', so "(1,2,3)" fails for two dimensions.
        if (i + 1 < dimensions) {
            if (*p == ',') {
                ++p;
                continue;
            }
            if (!*p || *p == ')' || *p == '>') {
                Report(u"CtlTextMl::ConvertParamCoordinateFloat() ERROR: %u dimensions were expected, but only %u "
                       u"dimension(s) could be parsed out. Context: \"%s\".",
                       dimensions, i + 1, start);
                for (u32 k = 0; k < dimensions; ++k)
                    out[k] = 0;
            } else {
                Report(u"CtlTextMl::ConvertParamCoordinateFloat() ERROR: A dimension delimeter was expected, but "
                       u"could not be found. Context: \"%s\".",
                       start);
            }
            return false;
        }
    }
    if (*p != ')') {
        Report(u"CtlTextMl::ConvertParamCoordinateFloat() ERROR: %u dimensions were expected, but the coordinate's "
               u"end was not found after %u dimensions were parsed out. Context: \"%s\".",
               dimensions, dimensions, start);
        return false;
    }
    *text = p + 1;
    return true;
}

// Reads parameters in any order up to the '>' or the end of the text and leaves the '>' for the
// caller. The caller must have cleared present. Errors do not stop the loop: the bad token is
// skipped and the next one is tried.
void ConvertParamSeries(const wchar** text, ParamSeries* paramSeries) {
    ASSERTMSG(text && *text, "text");
    ASSERTMSG(paramSeries, "paramSeries");
    for (;;) {
        SkipSpaces(text);
        if (!**text || **text == '>')
            return;
        const wchar* context = *text;
        i32 param;
        if (!T().params.Match(text, &param)) {
            Report(u"CtlTextMl::ConvertParamSeries() ERROR: Invalid parameter name detected. Context: \"%s\".",
                   context);
            // The loop stands on a character that is neither a space nor '>', so at least one is
            // skipped and the loop cannot hang.
            SkipToken(text);
            continue;
        }
        ASSERTMSG((u32)param < TAG_PARAMS, "tagParam < TAG_PARAMS");
        ParamSeries* target = paramSeries;
        ParamSeries ignored;
        // The first readable value wins. One that failed never set its bit, so in "color=?
        // color=#00FF00" the second is used without a warning.
        if (paramSeries->Has((u32)param)) {
            Report(u"CtlTextMl::ConvertParamSeries() WARNING: Redundant tag parameter found and ignored. Full "
                   u"Context: \"%s\".",
                   context);
            // Read the repeated value so that it is not taken for names.
            ignored.present = 0;
            target = &ignored;
        }
        // The bit is set only after a full read. A failed value may have changed its field, but
        // Has() stays false and the tag code falls back to its default or rejects the tag.
        if (ConvertValue((u32)param, text, target))
            target->present |= 1u << param;
        else
            SkipToken(text);
    }
}

}  // namespace CtlTextMl
