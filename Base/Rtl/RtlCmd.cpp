#include "Base/Rtl/RtlCmd.h"

#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Os/OsPath.h"
#include "Base/Os/OsSafeFile.h"
#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlStr.h"

namespace {

constexpr u32 CMD_ACCESS_KEY = 0x636D64;  // 'cmd'

// Top-level arguments; a double quote starts a quoted argument that may hold blanks.
constexpr wchar s_separators[] = u" \"\t\r\n\x1A";
// Inside an option argument the name parts are also split on these.
constexpr wchar s_nameSeparators[] = u" \"\t\r\n\x1A-/=:+";

// Arguments may hold a password: their copies are wiped before they go.
void CmdWipeFree(wchar* text) {
    if (text)
        OsSecureZeroMemory(text, StrLen(text) * sizeof(wchar));
    MemFree(text);
}

struct CmdArg {
    u32 flags;
    const wchar* name;
    u32 id;
    u32 value;
    const wchar* text;  // a string row's value: owned, or the empty string
    wchar* owned;
    u32 nameLength;
    u32 given;
};

class CCmdParser : public CHandleObject {
public:
    ~CCmdParser() override {
        // Values may hold a password.
        for (u32 i = 0; i < m_count; ++i)
            CmdWipeFree(m_args[i].owned);
        MemFree(m_args);
        MemFree(m_idMap);
        MemFree(m_positional);
    }

    CmdArg* m_args = nullptr;
    u32 m_count = 0;
    u32* m_idMap = nullptr;  // id -> row index + 1; 0 where no row has the id
    u32 m_idMapCount = 0;
    u32 m_requiredCount = 0;
    u32* m_positional = nullptr;  // required rows first, then optional, each in table order
    u32 m_positionalCount = 0;
};

struct CmdContext {
    CCmdParser* parser;
    CmdExtraArgProc extraArgProc;
    CmdErrorProc errorProc;
    void* userData;
    int pending;  // row waiting for its value in the next argument, or -1
    u32 positional;
    bool result;
    u32 depth;  // response files being read
};

const wchar* s_processCommandLine;

bool IsNameSeparator(wchar ch) {
    return ch && StrChr(s_nameSeparators, ch, arrsize(s_nameSeparators) - 1) != nullptr;
}

CCmdParser* CmdGetParser(HCmdParser handle) {
    CCmdParser* parser = static_cast<CCmdParser*>(HandleGetObject(handle, CMD_ACCESS_KEY));
    ASSERTMSG(parser, "ptr");
    return parser;
}

// wchar copy of [text, text + chars) in a MemAlloc block.
wchar* CmdDupRange(const wchar* text, std::size_t chars) {
    wchar* copy = static_cast<wchar*>(MEMALLOC((chars + 1) * sizeof(wchar), 0));
    std::memcpy(copy, text, chars * sizeof(wchar));
    copy[chars] = 0;
    return copy;
}

void CmdReport(CmdContext* ctx, u32 code, const wchar* name, const wchar* value) {
    if (!ctx->errorProc)
        return;
    static const wchar* const s_formats[] = {
        u"Invalid argument: %s",
        u"Invalid file: %s",
        u"Argument %s invalid value: %s",
        u"Too few arguments",
        u"Too many arguments: %s",
    };
    ASSERT(code < arrsize(s_formats));
    const wchar* first = name ? name : u"";
    const wchar* second = value ? value : u"";
    const unsigned chars = StrLen(first) + StrLen(second) + 256;
    wchar* message = static_cast<wchar*>(MEMALLOC(chars * sizeof(wchar), 0));
    StrPrintf(message, chars, s_formats[code], first, second);
    ctx->errorProc(message, code, name, value, ctx->userData);
    CmdWipeFree(message);
}

int CmdCompare(const CmdArg& arg, const wchar* a, const wchar* b, unsigned chars) {
    return (arg.flags & CMD_NAME_CASE_SENSITIVE) ? StrCmp(a, b, chars) : StrCmpI(a, b, chars);
}

bool IsNamed(const CmdArg& arg) {
    return (arg.flags & CMD_KIND_MASK) == CMD_KIND_FLAGGED && arg.name && arg.nameLength;
}

// Finds the longest option name that begins text (textChars characters, no
// terminator among them). *index -1 starts afresh; otherwise it names the flag
// matched just before in the same name part, and a name that extends that one
// is preferred (after the flag "lod", the text "full" finds "lodfull").
// On success *matched is the number of characters of text used.
bool CmdMatchName(const CCmdParser* parser, const wchar* text, u32 textChars, int* index, u32* matched) {
    const u32 previousLength = *index < 0 ? 0 : parser->m_args[*index].nameLength;
    const wchar* previous = *index < 0 ? nullptr : parser->m_args[*index].name;
    for (u32 shared = previousLength;; --shared) {
        int best = -1;
        u32 bestChars = 0;
        for (u32 i = 0; i < parser->m_count; ++i) {
            const CmdArg& arg = parser->m_args[i];
            if (!IsNamed(arg) || arg.nameLength <= shared)
                continue;
            const u32 rest = arg.nameLength - shared;
            if (rest > textChars || rest <= bestChars)
                continue;
            if (shared && CmdCompare(arg, arg.name, previous, shared))
                continue;
            if (CmdCompare(arg, arg.name + shared, text, rest))
                continue;
            best = (int)i;
            bestChars = rest;
            if (rest == textChars)
                break;
        }
        if (best >= 0) {
            *index = best;
            *matched = bestChars;
            return true;
        }
        if (!shared)
            return false;
    }
}

void CmdSetArg(CmdContext* ctx, u32 index, const wchar* text) {
    CmdArg& arg = ctx->parser->m_args[index];
    arg.given = 1;
    const wchar* end = text;
    switch (arg.flags & CMD_TYPE_MASK) {
    case CMD_TYPE_FLAG:
        if (text[0] == u'+' && !text[1])
            arg.value = 1;
        else if (text[0] == u'-' && !text[1])
            arg.value = 0;
        else if (!text[0])
            arg.value = (arg.flags & CMD_FLAG_DEFAULT_ON) ? 0 : 1;
        else
            CmdReport(ctx, CMD_ERROR_INVALID_VALUE, arg.name, text);
        return;
    case CMD_TYPE_FLOAT: {
        const float value = StrToFloat(text, &end);
        std::memcpy(&arg.value, &value, sizeof(value));
        break;
    }
    case CMD_TYPE_INT:
        arg.value = (u32)StrToInt(text, &end, 0);
        break;
    case CMD_TYPE_UNSIGNED:
        arg.value = StrToUnsigned(text, &end, 0);
        break;
    case CMD_TYPE_STRING:
        CmdWipeFree(arg.owned);
        arg.owned = StrDup(text);
        arg.text = arg.owned;
        return;
    default:
        ErrFatal("No valid case for switch variable 'argType'", __FILE__, __LINE__);
    }
    if (*end)
        CmdReport(ctx, CMD_ERROR_INVALID_VALUE, arg.name, text);
}

bool CmdParse(CmdContext* ctx, const wchar* text);

// Reads a response file as wide text that starts with the byte-order mark:
// UTF-16 with FF FE as it is, FE FF swapped, anything else taken as UTF-8.
// Null when the file cannot be read, is too large or is not a regular file (a
// FIFO would block the start-up). Read here and not through
// the file layer: the name comes from the user, so it is always an OS path
// (never an archive id name) and its size is capped before anything is kept.
wchar* CmdReadResponseFile(const wchar* path) {
    if (!path[0] || StrUtf8Bytes(path) > MAX_PATH * 3)
        return nullptr;  // a name cut short would name another file
    OsFileData file;
    if (OsReadFileWhole(path, 0, CMD_MAX_RESPONSE_BYTES, &file) != OS_READ_OK)
        return nullptr;
    u8* data = file.data;
    unsigned chars;
    wchar* text = StrTextToWide(data, file.bytes, &chars);
    OsSecureZeroMemory(data, file.bytes);
    MemFree(data);
    return text;
}

void CmdParseResponseFile(CmdContext* ctx, const wchar* path) {
    wchar* data = ctx->depth < CMD_MAX_RESPONSE_DEPTH ? CmdReadResponseFile(path) : nullptr;
    if (!data) {
        CmdReport(ctx, CMD_ERROR_INVALID_FILE, path, nullptr);
        ctx->result = false;
        return;
    }
    ASSERTMSG(*data == UNICODE_BOM, "*data == UNICODE_BOM");
    ++ctx->depth;
    CmdParse(ctx, data + 1);
    --ctx->depth;
    CmdWipeFree(data);
}

void CmdParsePositional(CmdContext* ctx, const wchar* token) {
    CCmdParser* parser = ctx->parser;
    if (ctx->positional < parser->m_positionalCount) {
        CmdSetArg(ctx, parser->m_positional[ctx->positional], token);
        ++ctx->positional;
        return;
    }
    if (ctx->extraArgProc && ctx->extraArgProc(token, ctx->userData))
        return;
    CmdReport(ctx, CMD_ERROR_TOO_MANY, token, nullptr);
    ctx->result = false;
}

// One option that an argument names, as the parser reads it.
struct CmdOptionPart {
    u32 index;         // the row
    u32 begin, end;    // its characters in the argument: the name with an inline value or a flag's sign
    const wchar* value;  // the value text; null when the next argument holds it
};

// Walks one argument that starts with "-" or "/" and hands visit every option
// it names, in order. False (reported) when a name part matched no option:
// the caller then takes the whole argument as a positional one.
template <class Visit>
bool CmdScanOption(CmdContext* ctx, const wchar* token, Visit&& visit) {
    CCmdParser* parser = ctx->parser;
    const wchar* cursor = token;
    for (;;) {
        while (IsNameSeparator(*cursor))
            ++cursor;
        if (!*cursor)
            return true;
        const wchar* partEnd = cursor;
        while (*partEnd && !IsNameSeparator(*partEnd))
            ++partEnd;

        int index = -1;
        for (;;) {
            u32 matched = 0;
            const wchar* nameBegin = cursor;
            if (!CmdMatchName(parser, cursor, (u32)(partEnd - cursor), &index, &matched)) {
                wchar* unmatched = CmdDupRange(cursor, partEnd - cursor);
                CmdReport(ctx, CMD_ERROR_INVALID_ARG, unmatched, nullptr);
                CmdWipeFree(unmatched);
                return false;
            }
            cursor += matched;
            const auto hit = [&](const wchar* value, const wchar* end) {
                visit(CmdOptionPart{(u32)index, (u32)(nameBegin - token), (u32)(end - token), value});
            };
            const bool isFlag = (parser->m_args[index].flags & CMD_TYPE_MASK) == CMD_TYPE_FLAG;
            if (isFlag && cursor < partEnd) {
                // A run of flags (-abc): this one is set, the rest is matched again.
                hit(u"", cursor);
                continue;
            }
            if (cursor == partEnd && (*partEnd == u'=' || *partEnd == u':')) {
                hit(partEnd + 1, partEnd + StrLen(partEnd));
                return true;
            }
            if (!isFlag) {
                if (cursor < partEnd)
                    hit(cursor, cursor + StrLen(cursor));  // -port6112
                else
                    hit(nullptr, cursor);
                return true;
            }
            if (*partEnd == u'+' || *partEnd == u'-') {
                hit(*partEnd == u'+' ? u"+" : u"-", partEnd + 1);
                cursor = partEnd + 1;
            } else {
                hit(u"", partEnd);
                cursor = partEnd;
            }
            break;
        }
    }
}

bool CmdParseOption(CmdContext* ctx, const wchar* token) {
    return CmdScanOption(ctx, token, [ctx](const CmdOptionPart& part) {
        if (part.value)
            CmdSetArg(ctx, part.index, part.value);
        else
            ctx->pending = (int)part.index;
    });
}

// Cuts the options of row `row` out of one option argument: each one from the
// end of the option before it (a flag's sign stays with its flag). True when
// nothing of the argument is left; *pending is the row whose value comes next.
bool CmdCutOption(CmdContext* ctx, u32 row, wchar* arg, int* pending) {
    constexpr u32 MAX_PARTS = 64;
    CmdOptionPart parts[MAX_PARTS];
    u32 count = 0, kept = 0;
    bool overflow = false;
    const bool known = CmdScanOption(ctx, arg, [&](const CmdOptionPart& part) {
        if (count == MAX_PARTS) {
            overflow = true;
            return;
        }
        parts[count++] = part;
        if (part.index != row)
            ++kept;
    });
    *pending = known && count && !parts[count - 1].value ? (int)parts[count - 1].index : -1;
    if (overflow || !kept)
        return count != 0 || overflow;
    u32 length = StrLen(arg);
    for (u32 i = count; i-- > 0;) {
        if (parts[i].index != row)
            continue;
        const u32 begin = i ? parts[i - 1].end : parts[i].begin, end = parts[i].end;
        std::memmove(arg + begin, arg + end, (length - end + 1) * sizeof(wchar));
        OsSecureZeroMemory(arg + length - (end - begin) + 1, (end - begin) * sizeof(wchar));
        length -= end - begin;
    }
    return false;
}

bool CmdParse(CmdContext* ctx, const wchar* text) {
    // No argument is longer than the text it comes from.
    const unsigned chars = StrLen(text) + 1;
    wchar* token = static_cast<wchar*>(MEMALLOC(chars * sizeof(wchar), 0));
    const wchar* cursor = text;
    while (ctx->result && StrToken(&cursor, token, chars, s_separators)) {
        if (ctx->pending >= 0) {
            const u32 index = (u32)ctx->pending;
            ctx->pending = -1;
            CmdSetArg(ctx, index, token);
            continue;
        }
        if ((token[0] == u'-' || token[0] == u'/') && CmdParseOption(ctx, token))
            continue;
        if (token[0] == u'@')
            CmdParseResponseFile(ctx, token + 1);
        else
            CmdParsePositional(ctx, token);
    }
    OsSecureZeroMemory(token, chars * sizeof(wchar));
    MemFree(token);
    return ctx->result;
}

CmdArg* CmdFindArg(CCmdParser* parser, u32 id) {
    if (id < parser->m_idMapCount) {
        const u32 entry = parser->m_idMap[id];
        return entry ? &parser->m_args[entry - 1] : nullptr;
    }
    for (u32 i = 0; i < parser->m_count; ++i) {
        if (parser->m_args[i].id == id)
            return &parser->m_args[i];
    }
    return nullptr;
}

}  // namespace

HCmdParser HCmdParserCreate(const CmdArgDef* def, u32 count) {
    ASSERT(def || !count);
    CCmdParser* parser = new CCmdParser;
    parser->m_count = count;
    parser->m_args = static_cast<CmdArg*>(MEMALLOC(sizeof(CmdArg) * (count ? count : 1), MEM_FLAG_ZERO));
    parser->m_positional = static_cast<u32*>(MEMALLOC(sizeof(u32) * (count ? count : 1), 0));

    u64 largestId = 0;
    for (u32 loop = 0; loop < count; ++loop) {
        const u32 kind = def[loop].flags & CMD_KIND_MASK;
        const bool flagged = kind == CMD_KIND_FLAGGED;
        ASSERTMSG(flagged || !def[loop].name, "flagged || !def[loop].name");
        CmdArg& arg = parser->m_args[loop];
        arg.flags = def[loop].flags;
        arg.name = def[loop].name;
        arg.id = def[loop].id;
        arg.nameLength = arg.name ? StrLen(arg.name) : 0;
        arg.text = u"";
        switch (arg.flags & CMD_TYPE_MASK) {
        case CMD_TYPE_FLAG:
            arg.value = (arg.flags & CMD_FLAG_DEFAULT_ON) ? 1 : 0;
            break;
        case CMD_TYPE_FLOAT:
        case CMD_TYPE_INT:
        case CMD_TYPE_STRING:
        case CMD_TYPE_UNSIGNED:
            break;
        default:
            ErrFatal("No valid case for switch variable 'argType'", __FILE__, __LINE__);
        }
        if (kind == CMD_KIND_REQUIRED)
            ++parser->m_requiredCount;
        if (arg.id > largestId)
            largestId = arg.id;
    }

    for (u32 loop = 0; loop < count; ++loop) {
        if ((def[loop].flags & CMD_KIND_MASK) == CMD_KIND_REQUIRED)
            parser->m_positional[parser->m_positionalCount++] = loop;
    }
    for (u32 loop = 0; loop < count; ++loop) {
        const u32 kind = def[loop].flags & CMD_KIND_MASK;
        if (kind != CMD_KIND_FLAGGED && kind != CMD_KIND_REQUIRED)
            parser->m_positional[parser->m_positionalCount++] = loop;
    }

    // Ids beyond the map are found by a linear search.
    const u64 mapCount = count ? (largestId + 1 < 2ull * count ? largestId + 1 : 2ull * count) : 0;
    parser->m_idMapCount = (u32)mapCount;
    parser->m_idMap = static_cast<u32*>(MEMALLOC(sizeof(u32) * (mapCount ? mapCount : 1), MEM_FLAG_ZERO));
    for (u32 loop = count; loop-- > 0;) {
        const u32 id = parser->m_args[loop].id;
        if (id < parser->m_idMapCount)
            parser->m_idMap[id] = loop + 1;  // the first row with the id wins
    }

    return HandleCreate(parser, "HCmdParser", CMD_ACCESS_KEY, nullptr, nullptr);
}

bool HCmdParserParse(HCmdParser handle, CmdExtraArgProc extraArgProc, CmdErrorProc errorProc,
                     const wchar* commandLine, void* userData) {
    CmdContext ctx{};
    ctx.parser = CmdGetParser(handle);
    ctx.extraArgProc = extraArgProc;
    ctx.errorProc = errorProc;
    ctx.userData = userData;
    ctx.pending = -1;
    ctx.result = true;

    if (commandLine) {
        CmdParse(&ctx, commandLine);
    } else {
        // Skip the program, then the blanks after it.
        const wchar* cursor = s_processCommandLine ? s_processCommandLine : u"";
        const unsigned chars = StrLen(cursor) + 1;
        wchar* program = static_cast<wchar*>(MEMALLOC(chars * sizeof(wchar), 0));
        StrToken(&cursor, program, chars, s_separators);
        MemFree(program);
        while (*cursor == u' ' || *cursor == u'\t')
            ++cursor;
        CmdParse(&ctx, cursor);
    }

    if (ctx.positional < ctx.parser->m_requiredCount) {
        CmdReport(&ctx, CMD_ERROR_TOO_FEW, nullptr, nullptr);
        return false;
    }
    return ctx.result;
}

u32 HCmdParserGetValue(HCmdParser handle, u32 id) {
    CmdArg* arg = CmdFindArg(CmdGetParser(handle), id);
    ASSERTMSG(arg, "arg");
    ASSERTMSG((arg->flags & CMD_TYPE_MASK) != CMD_TYPE_STRING, "argType != CMD_TYPE_STRING");
    return arg->value;
}

const wchar* HCmdParserGetString(HCmdParser handle, u32 id) {
    CmdArg* arg = CmdFindArg(CmdGetParser(handle), id);
    ASSERTMSG(arg, "arg");
    ASSERTMSG((arg->flags & CMD_TYPE_MASK) == CMD_TYPE_STRING, "argType == CMD_TYPE_STRING");
    return arg->text;
}

u32 HCmdParserRemoveOption(HCmdParser handle, u32 id, wchar** args, u32 count) {
    CmdContext ctx{};
    ctx.parser = CmdGetParser(handle);
    ctx.pending = -1;
    ctx.result = true;
    const CmdArg* drop = CmdFindArg(ctx.parser, id);
    ASSERTMSG(drop, "arg");
    const u32 row = (u32)(drop - ctx.parser->m_args);
    u32 kept = 0;
    for (u32 i = 0; i < count; ++i) {
        wchar* arg = args[i];
        if (ctx.pending >= 0) {
            const bool value = (u32)ctx.pending == row;
            ctx.pending = -1;
            if (!value)
                args[kept++] = arg;
            continue;
        }
        if ((arg[0] == u'-' || arg[0] == u'/') && CmdCutOption(&ctx, row, arg, &ctx.pending))
            continue;
        args[kept++] = arg;
    }
    return kept;
}

void CmdSetProcessCommandLine(const wchar* commandLine) {
    s_processCommandLine = commandLine;
}

const wchar* CmdGetProcessCommandLine() {
    return s_processCommandLine;
}
