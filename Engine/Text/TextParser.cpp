// CParser: recursive descents over the coded-string grammar. One walker
// serves every pass; the pass decides what a coded part does and what is
// written out.
#include "TextInt.h"

namespace {

enum class Pass { Validate, Collect, FindKey, Substitute, Resolve };

// Lenient passes meet outside strings; strict ones only strings that were
// checked already or built here, which may wrap a checked one a few times.
constexpr u32 PARSE_DEPTH_STRICT_MAX = TEXT_PARSE_DEPTH_MAX * 4;

inline bool IsParamWord(wchar word) {
    return word > WORD_VALUE_BASE && word <= WORD_VALUE_BASE + TEXT_PARAM_PLAYER3;
}
inline u32 ParamKind(wchar word) {
    return (u32)word - WORD_VALUE_BASE;
}
inline bool IsKindSegment(u32 kind) {
    return kind >= TEXT_PARAM_CODED1 && kind <= TEXT_PARAM_CODED3;
}
inline bool IsKindLiteral(u32 kind) {
    return kind >= TEXT_PARAM_STR1 && kind <= TEXT_PARAM_STR3;
}
inline bool IsKindNumeric(u32 kind) {
    return (kind >= TEXT_PARAM_NUM1 && kind <= TEXT_PARAM_NUM6) ||
           (kind >= TEXT_PARAM_PLAYER1 && kind <= TEXT_PARAM_PLAYER3);
}

// What a nested body reports to the part that owns it (Substitute).
struct BodyState {
    bool coded = false;     // a coded part is left in it
    bool replaced = false;  // a part in it was replaced in this pass
};

class Walker {
public:
    Walker(TextContext* context, Pass pass, bool strict, const wchar* term)
        : m_context(context), m_pass(pass), m_strict(strict), m_term(term),
          m_depthMax(strict ? PARSE_DEPTH_STRICT_MAX : TEXT_PARSE_DEPTH_MAX) {}

    // The position behind the body, or null after a lenient fault.
    const wchar* Body(const wchar* data, u32 depth, bool* ownerLeaf, BodyState* state);

    bool m_failed = false;
    TGrowArray<u32>* m_ids = nullptr;
    TGrowArray<wchar>* m_out = nullptr;
    u32 m_textId = 0;
    const wchar* m_decoded = nullptr;
    u64* m_key = nullptr;
    u32 m_firstKind = 0;
    u32 m_lastKind = 0;
    TextResolveFunc m_resolveFunc = nullptr;
    // Set when a coded part that carries a key stays in the output.
    bool* m_keyed = nullptr;

private:
    // Null and the fault's text logged (strict: fatal) when the check fails.
    bool Check(bool ok, const char* expr, int line);
    void Emit(const wchar* from, const wchar* to) {
        if (m_out && to > from)
            m_out->Append(from, (u32)(to - from));
    }
    void EmitWord(wchar word) {
        if (m_out)
            m_out->Add(word);
    }
    const wchar* Value(const wchar* data, u64* value);
    const wchar* LiteralRun(const wchar* data);
    const wchar* CodedPart(const wchar* data, u32 depth, bool* ownerLeaf, BodyState* state);
    const wchar* Params(const wchar* data, u32 depth, bool* leaf, BodyState* partState);
    const wchar* ParamsReady(const wchar* params, u32 depth, bool* ready);
    const wchar* Replace(const wchar* params, const wchar* end, BodyState* state);

    TextContext* m_context;
    Pass m_pass;
    bool m_strict;
    const wchar* m_term;
    u32 m_depthMax;
};

#define PARSE_CHECK(expr, text)              \
    do {                                     \
        if (!Check((expr), text, __LINE__))  \
            return nullptr;                  \
    } while (0)

bool Walker::Check(bool ok, const char* expr, int line) {
    if (ok && !m_failed)
        return true;
    if (m_failed)
        return false;
    m_failed = true;
    if (m_strict) {
        TextParserDump(m_context);
        ErrFatal(expr, __FILE__, line);
    }
    return false;
}

const wchar* Walker::Value(const wchar* data, u64* value) {
    PARSE_CHECK(data < m_term, "data < term");
    const wchar* end = TextReadValue(data, m_term, value);
    PARSE_CHECK(end, "(*data & ~WORD_BIT_MORE) >= WORD_VALUE_BASE");
    return end;
}

const wchar* Walker::LiteralRun(const wchar* data) {
    // The run's characters are skipped in one tight loop; the checks see the
    // word that stops it.
    while (data < m_term && *data >= STRING_CHAR_FIRST)
        ++data;
    PARSE_CHECK(data < m_term, "data < term");
    PARSE_CHECK(*data == TERM_INTERMEDIATE, "(*data == TERM_INTERMEDIATE) || (*data >= STRING_CHAR_FIRST)");
    return data + 1;
}

const wchar* Walker::Body(const wchar* data, u32 depth, bool* ownerLeaf, BodyState* state) {
    PARSE_CHECK(depth <= m_depthMax, "depth <= TEXT_PARSE_DEPTH_MAX");
    for (;;) {
        PARSE_CHECK(data < m_term, "data < term");
        const wchar word = *data;
        if (word == TERM_INTERMEDIATE) {
            PARSE_CHECK(data + 1 < m_term, "data + 1 < term");
            EmitWord(word);
            return data + 1;
        }
        if (word == TERM_FINAL) {
            PARSE_CHECK(data + 1 == m_term, "data + 1 == term");
            EmitWord(word);
            return m_term;
        }
        if (word == CONCAT_LITERAL) {
            const wchar* end = LiteralRun(data + 1);
            if (!end)
                return nullptr;
            Emit(data, end);
            data = end;
            continue;
        }
        data = CodedPart(data, depth, ownerLeaf, state);
        if (!data)
            return nullptr;
    }
}

const wchar* Walker::CodedPart(const wchar* data, u32 depth, bool* ownerLeaf, BodyState* state) {
    const wchar* start = data;
    if (*data == CONCAT_CODED)
        ++data;
    u64 id = 0;
    data = Value(data, &id);
    if (!data)
        return nullptr;
    u64 key = 0;
    const bool keyed = data < m_term && (*data & WORD_BIT_MORE);
    if (keyed) {
        data = Value(data, &key);
        if (!data)
            return nullptr;
    }
    PARSE_CHECK(data <= m_term, "data <= term");
    const wchar* params = data;

    if (ownerLeaf)
        *ownerLeaf = false;
    bool matches = (u64)m_textId == id;
    if (m_pass == Pass::FindKey && matches)
        *m_key = key;

    if (m_pass == Pass::Substitute && matches) {
        bool ready = false;
        const wchar* end = ParamsReady(params, depth, &ready);
        if (ready)
            return Replace(params, end, state);
    }

    if (keyed && m_keyed)
        *m_keyed = true;
    Emit(start, params);
    bool leaf = true;
    BodyState partState;
    const wchar* end = Params(params, depth, &leaf, &partState);
    if (!end)
        return nullptr;
    if (m_pass == Pass::Collect && leaf)
        m_ids->Add((u32)id);
    if (m_pass == Pass::Substitute) {
        // Its segments were freed of their last coded parts in this pass: its
        // own string can be fetched now.
        if (!partState.coded && partState.replaced)
            m_ids->Add((u32)id);
        if (state)
            state->coded = true;
    }
    return end;
}

const wchar* Walker::Params(const wchar* data, u32 depth, bool* leaf, BodyState* partState) {
    for (;;) {
        PARSE_CHECK(data < m_term, "data < term");
        const wchar word = *data;
        if (word <= CONCAT_LITERAL)
            return data;
        PARSE_CHECK(IsParamWord(word), "IsParam(data)");
        const u32 kind = ParamKind(word);
        if (IsKindSegment(kind)) {
            EmitWord(word);
            BodyState segState;
            data = Body(data + 1, depth + 1, leaf, &segState);
            if (!data)
                return nullptr;
            if (partState) {
                partState->coded |= segState.coded;
                partState->replaced |= segState.replaced;
            }
        } else if (IsKindLiteral(kind)) {
            const wchar* end = LiteralRun(data + 1);
            if (!end)
                return nullptr;
            Emit(data, end);
            data = end;
        } else {
            PARSE_CHECK(IsKindNumeric(kind), "IsParamNumeric(data)");
            u64 value = 0;
            const wchar* end = Value(data + 1, &value);
            if (!end)
                return nullptr;
            if (m_pass == Pass::Resolve && kind >= m_firstKind && kind <= m_lastKind) {
                // The resolver may format texts of its own: no pass is open meanwhile.
                const wchar* debugStart = m_context->parserDebugDataStart;
                const wchar* debugTerm = m_context->parserDebugDataTerm;
                m_context->parserDebugDataStart = m_context->parserDebugDataTerm = nullptr;
                const wchar* resolved = m_resolveFunc((u32)value);
                m_context->parserDebugDataStart = debugStart;
                m_context->parserDebugDataTerm = debugTerm;
                TextParserResolveParam(kind - m_firstKind, resolved, m_out);
            } else {
                Emit(data, end);
            }
            data = end;
        }
    }
}

// Ready: none of its segments holds a coded part. Collecting their leaves
// tells, and the collected ids are taken back out at once; the position
// behind the parameters comes back (null after a fault).
const wchar* Walker::ParamsReady(const wchar* params, u32 depth, bool* ready) {
    const Pass pass = m_pass;
    TGrowArray<wchar>* out = m_out;
    const u32 count = m_ids->Count();
    m_pass = Pass::Collect;
    m_out = nullptr;
    bool leaf = true;
    const wchar* end = Params(params, depth, &leaf, nullptr);
    m_pass = pass;
    m_out = out;
    m_ids->Shrink(count);
    *ready = leaf;
    return end;
}

// The ready part whose parameters run from params to end becomes a literal
// holding its decoded string. The rest of the output copies words this
// strict pass checked; only the filled run is new, and it must hold
// characters alone.
const wchar* Walker::Replace(const wchar* params, const wchar* end, BodyState* state) {
    if (!end)
        return nullptr;
    m_out->Add(CONCAT_LITERAL);
    const u32 runStart = m_out->Count();
    TextParserFill(m_decoded, params, end, m_out);
    const wchar* run = m_out->Ptr() + runStart;
    const wchar* runEnd = m_out->Term();
    while (run < runEnd && *run >= STRING_CHAR_FIRST)
        ++run;
    ASSERTMSG(run == runEnd, "a filled run holds characters only");
    m_out->Add(TERM_INTERMEDIATE);
    if (state)
        state->replaced = true;
    return end;
}

// Opens a pass on the context's debug record; the destructor closes it.
class PassScope {
public:
    PassScope(TextContext* context, const wchar* data, const wchar* term) : m_context(context) {
        ASSERTMSG(!context->parserDebugDataStart, "!context->parserDebugDataStart");
        ASSERTMSG(!context->parserDebugDataTerm, "!context->parserDebugDataTerm");
        ASSERTMSG(data, "data");
        ASSERTMSG(term, "term");
        context->parserDebugDataStart = data;
        context->parserDebugDataTerm = term;
    }
    ~PassScope() {
        ASSERTMSG(m_context->parserDebugDataStart, "context->parserDebugDataStart");
        ASSERTMSG(m_context->parserDebugDataTerm, "context->parserDebugDataTerm");
        m_context->parserDebugDataStart = nullptr;
        m_context->parserDebugDataTerm = nullptr;
        m_context->substituteId = 0;
        m_context->substituteString = nullptr;
    }
    PassScope(const PassScope&) = delete;
    PassScope& operator=(const PassScope&) = delete;

private:
    TextContext* m_context;
};

}  // namespace

const wchar* CParser::Validate(const wchar* data, const wchar* term, bool strict) {
    TextContext* context = TextContextGet();
    PassScope scope(context, data, term);
    Walker walker(context, Pass::Validate, strict, term);
    walker.m_textId = ~0u;
    return walker.Body(data, 0, nullptr, nullptr);
}

const wchar* CParser::CollectLeafIds(const wchar* data, const wchar* term, TGrowArray<u32>* ids, bool* keyed) {
    TextContext* context = TextContextGet();
    PassScope scope(context, data, term);
    Walker walker(context, Pass::Collect, true, term);
    walker.m_ids = ids;
    walker.m_keyed = keyed;
    return walker.Body(data, 0, nullptr, nullptr);
}

void CParser::FindKey(const wchar* data, const wchar* term, u32 textId, u64* key) {
    ASSERT(key);
    TextContext* context = TextContextGet();
    PassScope scope(context, data, term);
    Walker walker(context, Pass::FindKey, true, term);
    walker.m_textId = textId;
    walker.m_key = key;
    walker.Body(data, 0, nullptr, nullptr);
}

const wchar* CParser::Substitute(const wchar* data, const wchar* term, u32 textId, const wchar* decoded,
                                 TGrowArray<wchar>* out, TGrowArray<u32>* ids, bool* keyed) {
    ASSERT(decoded && out && ids);
    TextContext* context = TextContextGet();
    PassScope scope(context, data, term);
    context->substituteId = textId;
    context->substituteString = decoded;
    Walker walker(context, Pass::Substitute, true, term);
    walker.m_textId = textId;
    walker.m_decoded = decoded;
    walker.m_out = out;
    walker.m_ids = ids;
    walker.m_keyed = keyed;
    return walker.Body(data, 0, nullptr, nullptr);
}

const wchar* CParser::ResolveParams(const wchar* data, const wchar* term, u32 firstKind, u32 lastKind,
                                    TextResolveFunc resolveFunc, TGrowArray<wchar>* out) {
    ASSERT(resolveFunc && out);
    // Each kind of the range maps onto one of the three segment kinds.
    ASSERT(IsKindNumeric(firstKind) && IsKindNumeric(lastKind) && firstKind <= lastKind &&
           lastKind - firstKind < 3);
    TextContext* context = TextContextGet();
    PassScope scope(context, data, term);
    Walker walker(context, Pass::Resolve, false, term);
    walker.m_textId = ~0u;
    walker.m_firstKind = firstKind;
    walker.m_lastKind = lastKind;
    walker.m_resolveFunc = resolveFunc;
    walker.m_out = out;
    return walker.Body(data, 0, nullptr, nullptr);
}
