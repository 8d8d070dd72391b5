// The grammar pass that ends every decode: bracket tokens become articles,
// plural suffixes, particles and digit separators, escapes lose their
// backslash and the coded string's structure words drop out.
#include "Engine/Text/Private/TextInt.h"

#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"

namespace {

constexpr wchar BACKSLASH = u'\\';
constexpr wchar QUOTE = u'"';

// The token hashes the pass tells apart; computed from the names once, so
// that a name and its row in the rule table can never disagree.
struct FixupTokens {
    u32 boundary, lbracket, rbracket, sep, null;
    u32 gender, quote, plural2;
    u32 m, f, n, pm, pf, pn, p, u, proper, nosep, plur, sing;
    u32 s, al, x, e, en, er, i, a, hi, underscore, es;
    u32 an, the, un, le, il, el;
    u32 der, den, dem, des, ein, einen, einem, eines;
    // Same order as s_particleName and s_particleText; WriteKorean uses one index for both the
    // hash and its text.
    u32 particle[5];
};

// The referents of a gender replacement have no printable name.
constexpr u32 HASH_REFERENT_NOT_FEMALE = 74965018;
// In hex the two values are 0x0477E01A and 0x7E23DCAA, the form in which the rule table lists
// them. A change on one side must be made on the other.
constexpr u32 HASH_REFERENT_FEMALE = 2116279466;

// Korean particles and what follows a consonant, a vowel, or either.
const wchar* const s_particleName[5] = {u"이가", u"은는", u"을를", u"과와", u"으로로"};
const wchar* const s_particleText[5][3] = {
    {u"이", u"가", u"이(가)"},
    {u"은", u"는", u"은(는)"},
    {u"을", u"를", u"을(를)"},
    {u"과", u"와", u"과(와)"},
    {u"으로", u"로", u"(으)로"},
};

// Built on the first call and shared from then on; C++ guards the initialisation of a local static
// against concurrent first calls.
const FixupTokens& Tokens() {
    static const FixupTokens s_tokens = [] {
        auto h = [](const wchar* name) { return StrHashI(name); };
        FixupTokens t{};
        t.boundary = h(u"b");
        t.lbracket = h(u"lbracket");
        t.rbracket = h(u"rbracket");
        t.sep = h(u"sep");
        t.null = h(u"null");
        // The opening quote is part of the hashed name, because Resolve cuts a quoted token's name
        // just behind that quote.
        t.gender = h(u"f:\"");
        t.quote = h(u"\"");
        t.plural2 = h(u"pl:\"");
        t.m = h(u"m");
        t.f = h(u"f");
        t.n = h(u"n");
        t.pm = h(u"pm");
        t.pf = h(u"pf");
        t.pn = h(u"pn");
        t.p = h(u"p");
        t.u = h(u"u");
        t.proper = h(u"proper");
        t.nosep = h(u"nosep");
        t.plur = h(u"plur");
        t.sing = h(u"sing");
        t.s = h(u"s");
        t.al = h(u"al");
        t.x = h(u"x");
        t.e = h(u"e");
        t.en = h(u"en");
        t.er = h(u"er");
        t.i = h(u"i");
        t.a = h(u"a");
        t.hi = h(u"hi");
        t.underscore = h(u"_");
        t.es = h(u"es");
        t.an = h(u"an");
        t.the = h(u"the");
        t.un = h(u"un");
        t.le = h(u"le");
        t.il = h(u"il");
        t.el = h(u"el");
        t.der = h(u"der");
        t.den = h(u"den");
        t.dem = h(u"dem");
        t.des = h(u"des");
        t.ein = h(u"ein");
        t.einen = h(u"einen");
        t.einem = h(u"einem");
        t.eines = h(u"eines");
        for (u32 k = 0; k < 5; ++k)
            t.particle[k] = h(s_particleName[k]);
        return t;
    }();
    return s_tokens;
}

// From 0xC0 up everything counts, which takes in accented letters and Hangul. A space, hyphen or
// apostrophe ends a word.
bool IsWordChar(wchar ch) {
    return (ch >= u'0' && ch <= u'9') || (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') || ch >= 0xC0;
}

bool IsStructureWord(wchar ch) {
    return ch == TERM_INTERMEDIATE || ch == CONCAT_LITERAL;
}

// A word that is no number: "plur" behind it speaks for it, not for an article.
bool IsNonDigitWord(const TextSpan& span) {
    // The first character decides, so "3rd" counts as a number.
    return span.spanType == SPAN_TYPE_WORD && !(*span.start >= u'0' && *span.start <= u'9');
}

// The vowels of the Italian rules (lower case).
bool IsItalianVowel(wchar ch) {
    switch (ch) {
    case u'a': case u'e': case u'i': case u'o': case u'u':
    case 0xE0: case 0xE4: case 0xE8: case 0xEB: case 0xEC: case 0xEF: case 0xF2: case 0xF6: case 0xF9: case 0xFC:
        return true;
    // Zero lands here too: LastOutput gives it when nothing was written, and ItalianSound uses it
    // for a missing second letter.
    default:
        return false;
    }
}

// French elision also before an accented vowel: l'épée, l'île.
bool IsFrenchVowel(wchar ch) {
    switch (ch) {
    case u'a': case u'e': case u'i': case u'o': case u'u': case u'y':
    case 0xE0: case 0xE1: case 0xE2: case 0xE4: case 0xE8: case 0xE9: case 0xEA: case 0xEB:
    case 0xEC: case 0xED: case 0xEE: case 0xEF: case 0xF2: case 0xF3: case 0xF4: case 0xF6:
    case 0xF9: case 0xFA: case 0xFB: case 0xFC: case 0xFF:
        return true;
    default:
        return false;
    }
}

// The first six values match the order of the array in GenderNumberAfter, which casts an array
// index to this type.
enum Gender : u32 { GENDER_M, GENDER_F, GENDER_N, GENDER_PM, GENDER_PF, GENDER_PN, GENDER_NONE };
enum NoArticle : u32 { NO_ARTICLE_NONE, NO_ARTICLE_U, NO_ARTICLE_PROPER };
// The first three values are column numbers of the Italian article tables; SOUND_NONE must be
// sorted out before a lookup.
enum Sound : u32 { SOUND_CONSONANT, SOUND_VOWEL, SOUND_IMPURE, SOUND_NONE };

// One pass over one text. Split cuts the source into spans, Resolve ties each bracket token to its
// rule and Write produces the output span by span; they must run once each in that order. Spans
// point into the source, so it has to stay unchanged meanwhile and must not share storage with
// dest.
class CFixupRun {
public:
    CFixupRun(TGrowArray<TextSpan>* spans, TGrowArray<wchar>* dest, const wchar* source, u32 language, u32 sex)
        : m_spans(*spans), m_dest(*dest), m_source(source), m_language(language), m_sex(sex), m_t(Tokens()) {
        // Marks where this run's output begins, so that looking back or removing a word does not
        // touch what dest held before.
        m_destStart = m_dest.Count();
    }

    void Split();
    void Resolve();
    void Write();

private:
    TextSpan& Span(u32 index) {
        ASSERTMSG(index < m_spans.Count(), "spanIndex < m_spanArray.Count()");
        return m_spans.Ptr()[index];
    }
    // end is the span's last character, not one past it, hence the 1.
    u32 SpanChars(const TextSpan& span) const { return (u32)(span.end - span.start) + 1; }
    // Works only after Resolve: until then a token span has no fixupData. Later a span that is
    // still SPAN_TYPE_FIXUP has a rule, since unknown tokens were turned into text.
    bool IsMarker(const TextSpan& span, u32 hash) const {
        return span.spanType == SPAN_TYPE_FIXUP && span.fixupData->type == FIXUP_TYPE_MARKER &&
               span.fixupData->fixup == hash;
    }
    // Boundary tokens and articles end every search for markers.
    bool EndsSearch(const TextSpan& span) const {
        return span.spanType == SPAN_TYPE_FIXUP &&
               (span.fixupData->type == FIXUP_TYPE_BOUNDARY || span.fixupData->type == FIXUP_TYPE_ARTICLE);
    }

    void Put(const wchar* text) { m_dest.Append(text, StrLen(text)); }
    void Put(const wchar* text, u32 count) { m_dest.Append(text, count); }
    void PutChar(wchar ch) { m_dest.Add(ch); }
    // The last character written by this run in lower case, or 0 when there is none yet.
    wchar LastOutput() const {
        return m_dest.Count() > m_destStart ? StrCharLower(m_dest.Ptr()[m_dest.Count() - 1]) : 0;
    }
    void DropLastOutput() { m_dest.Shrink(m_dest.Count() - 1); }
    // Only notes the span. CopySpan removes the space when it gets there, and does nothing if that
    // span is no text or starts with another character.
    void DropSpaceAfter(u32 index) { m_dropSpaceSpan = index + 1; }

    void CopySpan(u32 index);
    void WriteFixup(u32 index);
    void WriteSeparator(u32 index);
    void ReplaceWord(const TextSpan& span);
    void WriteLanguageRule(u32 index);
    void WriteEnglish(u32 index, u32 hash);
    void WriteFrench(u32 index, u32 hash);
    void WriteGerman(u32 index, u32 hash);
    void WriteItalian(u32 index, u32 hash);
    void WriteSpanish(u32 index, u32 hash);
    void WriteKorean(u32 index, u32 hash);
    void WriteSuffixWhenPlural(u32 index, const wchar* suffix);
    bool ArticleStays(u32 index, bool isDefinite, bool* definite);

    bool PluralBefore(u32 index);
    bool PluralAfter(u32 index);
    Gender GenderAfter(u32 index);
    Gender GenderNumberAfter(u32 index);
    NoArticle NoArticleAfter(u32 index);
    const TextSpan* NextWord(u32 index);
    const TextSpan* PrevWord(u32 index);
    Sound ItalianSound(u32 index);

    TGrowArray<TextSpan>& m_spans;
    TGrowArray<wchar>& m_dest;
    const wchar* m_source;
    u32 m_language;
    u32 m_sex;
    const FixupTokens& m_t;
    u32 m_destStart = 0;
    // No span has this index, so nothing is dropped until an article asks for it.
    u32 m_dropSpaceSpan = ~0u;
};

// Sorts characters into runs of one type. Bracket and tag remember an open "[" or "<", so
// everything up to the closing character stays in that span, letters and spaces included.
void CFixupRun::Split() {
    // Counts down over two characters. In \[x the backslash sets 2, "[" lowers it to 1 and becomes
    // plain text, and x lowers it to 0 and is sorted as usual.
    u32 escape = 0;
    bool bracket = false, tag = false;
    TextSpan* span = nullptr;
    for (const wchar* at = m_source; *at; ++at) {
        const wchar ch = *at;
        u32 type;
        bool startNew = false;
        bool special = false;  // a word or character the copy leaves out
        // Handled before the escape count, so a structure word between a backslash and its
        // character does not use up the escape.
        if (IsStructureWord(ch)) {
            type = SPAN_TYPE_TEXT;
            special = true;
        } else {
            special = ch < STRING_CHAR_FIRST;  // for the copy's check
            if (escape)
                --escape;
            if (escape) {
                type = SPAN_TYPE_TEXT;
            } else if (ch == BACKSLASH) {
                escape = 2;
                type = SPAN_TYPE_TEXT;
                special = true;
            } else if (bracket || ch == u'[') {
                type = SPAN_TYPE_FIXUP;
                // Neighbouring tokens have the same type; without a forced start, [f][p] would
                // become one span with an unknown name. Neighbouring markup may merge, as it is
                // copied unchanged.
                startNew = ch == u'[';
                bracket = ch != u']';
            } else if (tag || ch == u'<') {
                type = SPAN_TYPE_MARKUP;
                tag = ch != u'>';
            } else {
                type = IsWordChar(ch) ? SPAN_TYPE_WORD : SPAN_TYPE_TEXT;
            }
        }
        if (span && !startNew && span->spanType == type) {
            span->end = at;
        } else {
            span = m_spans.New();
            *span = TextSpan{at, at, type, nullptr, false};
        }
        // One such character marks the whole span, which sends CopySpan down its slow path.
        span->special |= special;
    }
}

// Finds the rule for each token by name, language and position. Position matters because names
// repeat: in German [n] behind a word is a plural suffix, while at a word's start it is a marker.
// Token spans leave the position alone, so several tokens in a row are all judged by what stands
// before the first.
void CFixupRun::Resolve() {
    u32 position = FIXUP_POSITION_WORD_START;
    for (TextSpan& span : m_spans) {
        if (span.spanType == SPAN_TYPE_WORD) {
            position = FIXUP_POSITION_AFTER_WORD;
            continue;
        }
        if (span.spanType != SPAN_TYPE_FIXUP) {
            position = FIXUP_POSITION_WORD_START;
            continue;
        }
        const u32 chars = SpanChars(span);
        const wchar* name = span.start + 1;
        u32 nameChars;
        // A quoted token carries its replacement text, which must stay out of the hash. For
        // [pl:"men"] the name is pl:" with 4 characters. The search stops at the closing quote at
        // the latest, as the test has just found one there.
        if (chars > 3 && span.end[-1] == QUOTE) {
            const wchar* quote = name;
            while (*quote != QUOTE)
                ++quote;
            nameChars = (u32)(quote - name) + 1;
        } else {
            // An unclosed token at the end of the text has no "]" to leave out.
            nameChars = chars >= 2 ? chars - 2 : 0;
        }
        const u32 hash = StrHashI(name, nameChars);
        span.fixupData = TextFixupFind(hash, m_language, position);
        // Rows for any language already fit in the first lookup, so this adds the English ones.
        // WriteLanguageRule goes by the row's language: an [an] found this way in a French text is
        // written by WriteEnglish.
        if (!span.fixupData && m_language != TEXT_LANGUAGE_ENGLISH)
            span.fixupData = TextFixupFind(hash, TEXT_LANGUAGE_ENGLISH, position);
        if (!span.fixupData) {
            wchar shown[16];
            // At most 15 characters are shown, which leaves room for the zero.
            const u32 shownChars = chars < 15 ? chars : 15;
            MemCopy(shown, span.start, shownChars * sizeof(wchar));
            shown[shownChars] = 0;
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Invalid text fixup %S hash %u language %u position %u",
                             shown, hash, m_language, position);
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "in text string \"%S\"", m_source);
            // The unknown token is then copied to the output as it stands, and later steps need no
            // test for a missing rule.
            span.spanType = SPAN_TYPE_TEXT;
        }
    }
}

// Spans are written strictly forwards: rules look ahead in the span list but look back partly in
// the output, where suffixes and replacements change the word just written.
void CFixupRun::Write() {
    for (u32 index = 0; index < m_spans.Count(); ++index) {
        if (Span(index).spanType == SPAN_TYPE_FIXUP)
            WriteFixup(index);
        else
            CopySpan(index);
    }
    // The decoder expects the zero as the last element of dest.
    PutChar(0);
}

void CFixupRun::CopySpan(u32 index) {
    const TextSpan& span = Span(index);
    bool dropSpace = m_dropSpaceSpan == index && span.spanType == SPAN_TYPE_TEXT;
    // A span with nothing to leave out is copied in one piece.
    if (!span.special && !dropSpace) {
        Put(span.start, SpanChars(span));
        return;
    }
    // A local flag is enough: Split gives a backslash and the character it escapes the same type,
    // so both lie in one span.
    bool escaped = false;
    for (const wchar* at = span.start; at <= span.end; ++at) {
        const wchar ch = *at;
        if (IsStructureWord(ch))
            continue;
        ASSERTMSG(ch >= STRING_CHAR_FIRST, "ch >= STRING_CHAR_FIRST");
        // Structure words were skipped above, so the first visible character is the one tested. A
        // second space would stay.
        if (dropSpace) {
            dropSpace = false;
            if (ch == u' ')
                continue;
        }
        // The backslash goes and the next character is kept whatever it is, so two backslashes
        // give one.
        if (!escaped && ch == BACKSLASH) {
            escaped = true;
            continue;
        }
        escaped = false;
        PutChar(ch);
    }
}

// Writes what a token stands for. Markers fall to the default case and leave no output; they
// matter only to the searches of other tokens.
void CFixupRun::WriteFixup(u32 index) {
    const TextSpan& span = Span(index);
    ASSERTMSG(span.spanType == SPAN_TYPE_FIXUP, "currSpan->spanType == SPAN_TYPE_FIXUP");
    const TextFixupData& data = *span.fixupData;
    switch (data.type) {
    // The "null" token matches none of these and vanishes.
    case FIXUP_TYPE_ESCAPE:
        if (data.fixup == m_t.lbracket)
            PutChar(u'[');
        else if (data.fixup == m_t.rbracket)
            PutChar(u']');
        else if (data.fixup == m_t.sep)
            WriteSeparator(index);
        break;
    case FIXUP_TYPE_GENDER: {
        // The player's sex is the default; the first referent marker in the text overrides it,
        // wherever it stands. When not female, the word already written stays.
        bool female = m_sex == 1;
        for (const TextSpan& other : m_spans) {
            if (IsMarker(other, HASH_REFERENT_NOT_FEMALE) || IsMarker(other, HASH_REFERENT_FEMALE)) {
                female = other.fixupData->fixup == HASH_REFERENT_FEMALE;
                break;
            }
        }
        if (female)
            ReplaceWord(span);
        break;
    }
    case FIXUP_TYPE_PLURAL:
        // A plural row for any language carries a whole replacement, as in man[pl:"men"]. Rows
        // tied to one language are suffixes and go through WriteLanguageRule below.
        if (data.language == TEXT_LANGUAGE_ANY && PluralBefore(index))
            ReplaceWord(span);
        break;
    default:
        break;
    }
    if (data.language != TEXT_LANGUAGE_ANY)
        WriteLanguageRule(index);
}

void CFixupRun::WriteSeparator(u32 index) {
    ASSERTMSG(Span(index).fixupData->type == FIXUP_TYPE_ESCAPE,
              "currSpan->fixupData->type == FIXUP_TYPE_ESCAPE");
    ASSERTMSG(Span(index).fixupData->fixup == FIXUP_ESCAPE_AUTO_DIGIT_SEPARATOR,
              "currSpan->fixupData->fixup == FIXUP_ESCAPE_AUTO_DIGIT_SEPARATOR");
    // Walks back over the digit groups of this number. In [nosep]1[sep]234[sep]567 both separators
    // reach the marker and the result is 1234567; a space or boundary token ends the number. The
    // condition also counts down, so index 0 is visited without wrapping.
    for (u32 back = index; back-- > 0;) {
        const TextSpan& span = Span(back);
        if (span.spanType == SPAN_TYPE_TEXT || (span.spanType == SPAN_TYPE_FIXUP &&
                                                span.fixupData->type == FIXUP_TYPE_BOUNDARY))
            break;
        if (IsMarker(span, m_t.nosep))
            return;
    }
    switch (m_language) {
    case TEXT_LANGUAGE_FRENCH:
    case TEXT_LANGUAGE_GERMAN:
    case TEXT_LANGUAGE_ITALIAN:
    case TEXT_LANGUAGE_SPANISH:
        PutChar(u'.');
        break;
    default:
        PutChar(u',');
        break;
    }
}

// The replacement text stands between the name's quote and the closing one.
void CFixupRun::ReplaceWord(const TextSpan& span) {
    // Without a quote before the "]" there is no replacement to write.
    if (SpanChars(span) <= 3 || span.end[-1] != QUOTE)
        return;
    const wchar* text = span.start + 1;
    while (*text != QUOTE)
        ++text;
    ++text;
    const wchar* textEnd = span.end - 1;
    // Takes the word back out of the output: with "the man" written and "men" as replacement, n, a
    // and m go, the space stops the loop and "the men" results.
    while (m_dest.Count() > m_destStart && IsWordChar(m_dest.Ptr()[m_dest.Count() - 1]))
        DropLastOutput();
    // Empty for "", where the word is just removed. With a single quote in the token, text has
    // already passed textEnd, which this test covers as well.
    if (text < textEnd)
        Put(text, (u32)(textEnd - text));
}

void CFixupRun::WriteSuffixWhenPlural(u32 index, const wchar* suffix) {
    ASSERTMSG(Span(index).fixupData->type == FIXUP_TYPE_PLURAL, "currSpan->fixupData->type == FIXUP_TYPE_PLURAL");
    if (PluralBefore(index))
        Put(suffix);
}

void CFixupRun::WriteLanguageRule(u32 index) {
    // By language: English, Korean, French, German, Italian, Spanish.
    static constexpr void (CFixupRun::*s_rules[])(u32, u32) = {
        &CFixupRun::WriteEnglish, &CFixupRun::WriteKorean,  &CFixupRun::WriteFrench,
        &CFixupRun::WriteGerman,  &CFixupRun::WriteItalian, &CFixupRun::WriteSpanish,
    };
    const TextFixupData& data = *Span(index).fixupData;
    // A language without a rule function writes nothing.
    if (data.language < sizeof(s_rules) / sizeof(s_rules[0]))
        (this->*s_rules[data.language])(index, data.fixup);
}

// A "u" marker drops the article with its space; a proper name makes the
// indefinite one act as the definite.
bool CFixupRun::ArticleStays(u32 index, bool isDefinite, bool* definite) {
    // On false the article is gone and *definite is left unset, so the callers return at once.
    const NoArticle none = NoArticleAfter(index);
    if (none == NO_ARTICLE_U) {
        DropSpaceAfter(index);
        return false;
    }
    *definite = isDefinite || none == NO_ARTICLE_PROPER;
    return true;
}

void CFixupRun::WriteEnglish(u32 index, u32 hash) {
    if (hash == m_t.s) {
        WriteSuffixWhenPlural(index, u"s");
        return;
    }
    ASSERTMSG(Span(index).fixupData->type == FIXUP_TYPE_ARTICLE, "currSpan->fixupData->type == FIXUP_TYPE_ARTICLE");
    // Unlike the other languages, English drops the article before a proper name too, together
    // with its space: "[the] [proper]Anna" gives "Anna".
    if (NoArticleAfter(index) != NO_ARTICLE_NONE) {
        DropSpaceAfter(index);
        return;
    }
    if (hash == m_t.the) {
        Put(u"the");
        return;
    }
    // Markers and spaces between the article and the word are passed over. With no word to go by,
    // both forms are shown.
    const TextSpan* word = NextWord(index);
    if (!word) {
        Put(u"a(n)");
        return;
    }
    switch (StrCharLower(*word->start)) {
    // 8 is listed because it is read as "eight".
    case u'a': case u'e': case u'i': case u'o': case u'u': case u'8':
        Put(u"an");
        break;
    default:
        Put(u"a");
        break;
    }
}

void CFixupRun::WriteFrench(u32 index, u32 hash) {
    if (hash == m_t.s || hash == m_t.x) {
        WriteSuffixWhenPlural(index, hash == m_t.s ? u"s" : u"x");
        return;
    }
    if (hash == m_t.al) {
        // -al takes -aux in the plural: "cheval" gives "chevaux".
        if (PluralBefore(index) && LastOutput() == u'l') {
            DropLastOutput();
            Put(u"ux");
        }
        return;
    }
    bool definite;
    if (!ArticleStays(index, hash == m_t.le, &definite))
        return;
    // Comes before the elision, which the plural forms do not take: "les épées" but "l'épée".
    if (PluralAfter(index)) {
        Put(definite ? u"les" : u"des");
        return;
    }
    if (definite) {
        const TextSpan* word = NextWord(index);
        if (word && IsFrenchVowel(StrCharLower(*word->start))) {
            Put(u"l'");
            DropSpaceAfter(index);
            return;
        }
    }
    // Columns: masculine, feminine, neuter.
    static const wchar* const s_forms[2][3] = {{u"un", u"une", u"un(e)"}, {u"le", u"la", u"le(la)"}};
    // Without a gender marker GenderAfter answers neuter, so the form that shows both genders is
    // chosen.
    const Gender gender = GenderAfter(index);
    Put(s_forms[definite][gender == GENDER_M ? 0 : gender == GENDER_F ? 1 : 2]);
}

void CFixupRun::WriteGerman(u32 index, u32 hash) {
    if (Span(index).fixupData->type == FIXUP_TYPE_PLURAL) {
        // The chain names four of the five German suffix rows; the remaining one is "n".
        const wchar* suffix = hash == m_t.e ? u"e" : hash == m_t.s ? u"s" : hash == m_t.en ? u"en"
                            : hash == m_t.er ? u"er" : u"n";
        WriteSuffixWhenPlural(index, suffix);
        return;
    }
    // Rows: masculine, feminine, neuter, plural (none for the indefinite).
    static const struct {
        u32 FixupTokens::*token;
        u32 FixupTokens::*definite;
        const wchar* forms[4];
    } s_articles[] = {
        {&FixupTokens::der, nullptr, {u"der", u"die", u"das", u"die"}},
        {&FixupTokens::den, nullptr, {u"den", u"die", u"das", u"die"}},
        {&FixupTokens::dem, nullptr, {u"dem", u"der", u"dem", u"den"}},
        {&FixupTokens::des, nullptr, {u"des", u"der", u"des", u"der"}},
        {&FixupTokens::ein, &FixupTokens::der, {u"ein", u"eine", u"ein", nullptr}},
        {&FixupTokens::einen, &FixupTokens::den, {u"einen", u"eine", u"ein", nullptr}},
        {&FixupTokens::einem, &FixupTokens::dem, {u"einem", u"einer", u"einem", nullptr}},
        {&FixupTokens::eines, &FixupTokens::des, {u"eines", u"einer", u"eines", nullptr}},
    };
    const NoArticle none = NoArticleAfter(index);
    if (none == NO_ARTICLE_U) {
        DropSpaceAfter(index);
        return;
    }
    // Swaps the token for its definite partner, such as einem for dem, and keeps the case.
    // Definite rows have no partner, so a swapped hash is not swapped again.
    if (none == NO_ARTICLE_PROPER) {
        for (const auto& row : s_articles) {
            if (row.definite && m_t.*row.token == hash)
                hash = m_t.*row.definite;
        }
    }
    for (const auto& row : s_articles) {
        if (m_t.*row.token != hash)
            continue;
        const wchar* form;
        if (PluralAfter(index)) {
            // Null for the indefinite articles, which have no plural: "[ein] [pn]Schwerter" gives
            // "Schwerter", its leading space dropped.
            form = row.forms[3];
        } else {
            const Gender gender = GenderAfter(index);
            form = row.forms[gender == GENDER_M ? 0 : gender == GENDER_F ? 1 : 2];
        }
        if (form)
            Put(form);
        else
            DropSpaceAfter(index);
        return;
    }
}

void CFixupRun::WriteItalian(u32 index, u32 hash) {
    if (Span(index).fixupData->type == FIXUP_TYPE_PLURAL) {
        // The plural ending replaces the singular's last vowel: "spada" with [e] loses the a and
        // gives "spade", "banco" with [hi] gives "banchi". The "_" token removes the vowel and
        // adds nothing, so "figlio" gives "figli". A word ending otherwise stays.
        if (!PluralBefore(index) || !IsItalianVowel(LastOutput()))
            return;
        DropLastOutput();
        if (hash != m_t.underscore)
            Put(hash == m_t.e ? u"e" : hash == m_t.i ? u"i" : hash == m_t.a ? u"a" : u"hi");
        return;
    }
    bool definite;
    if (!ArticleStays(index, hash == m_t.il, &definite))
        return;
    const Sound sound = ItalianSound(index);
    // The form depends on the next word's first letters; without a word no article is written.
    if (sound == SOUND_NONE)
        return;
    // Rows: m/n/pn, f, pm, pf; columns: consonant, vowel, impure. A null
    // form is the elided one that takes the next space with it.
    static const wchar* const s_un[4][3] = {
        {u"un", u"un", u"uno"}, {u"una", nullptr, u"una"}, {u"dei", u"degli", u"degli"}, {u"delle", u"delle", u"delle"}};
    static const wchar* const s_il[4][3] = {
        {u"il", nullptr, u"lo"}, {u"la", nullptr, u"la"}, {u"i", u"gli", u"gli"}, {u"le", u"le", u"le"}};
    const Gender gender = GenderNumberAfter(index);
    const u32 row = gender == GENDER_F ? 1 : gender == GENDER_PM ? 2 : gender == GENDER_PF ? 3 : 0;
    // "scudo" is impure, so a masculine definite article is "lo". For the feminine "arma" the
    // entry is null, and "l'arma" is written with the space dropped.
    const wchar* form = (definite ? s_il : s_un)[row][sound];
    if (form) {
        Put(form);
    } else {
        Put(definite ? u"l'" : u"un'");
        DropSpaceAfter(index);
    }
}

void CFixupRun::WriteSpanish(u32 index, u32 hash) {
    if (Span(index).fixupData->type == FIXUP_TYPE_PLURAL) {
        WriteSuffixWhenPlural(index, hash == m_t.s ? u"s" : u"es");
        return;
    }
    bool definite;
    if (!ArticleStays(index, hash == m_t.el, &definite))
        return;
    // Columns: feminine plural, feminine, masculine plural, any other.
    static const wchar* const s_forms[2][4] = {{u"unas", u"una", u"unos", u"un"}, {u"las", u"la", u"los", u"el"}};
    const Gender gender = GenderNumberAfter(index);
    // For "[un] [pf]espadas" the row is indefinite and the column 0, which gives "unas espadas".
    Put(s_forms[definite][gender == GENDER_PF ? 0 : gender == GENDER_F ? 1 : gender == GENDER_PM ? 2 : 3]);
}

void CFixupRun::WriteKorean(u32 index, u32 hash) {
    u32 column = 2;  // undetermined
    if (const TextSpan* word = PrevWord(index)) {
        const wchar last = *word->end;
        // Hangul syllables come in blocks of 28 that share their opening and vowel, and the first
        // of a block has no final consonant. U+AC80 is 128 above the start; 128 % 28 is 16, so it
        // ends in a consonant.
        if (last >= 0xAC00 && last <= 0xD7A3)
            column = (last - 0xAC00) % 28 ? 0 : 1;
        else if (last >= u'0' && last <= u'9')
            column = (last == u'2' || last == u'4' || last == u'5' || last == u'9') ? 1 : 0;
    }
    for (u32 k = 0; k < 5; ++k) {
        if (m_t.particle[k] == hash) {
            Put(s_particleText[k][column]);
            return;
        }
    }
}

// The nearest number marker before the token decides, and with none the word is singular. "3[plur]
// sword[s]" finds plur and gives "swords"; "1[sing] sword[s]" stays "sword". Plain text in between
// does not end the search.
bool CFixupRun::PluralBefore(u32 index) {
    for (u32 back = index; back-- > 0;) {
        const TextSpan& span = Span(back);
        if (EndsSearch(span))
            break;
        if (IsMarker(span, m_t.pm) || IsMarker(span, m_t.pf) || IsMarker(span, m_t.pn) || IsMarker(span, m_t.p) ||
            IsMarker(span, m_t.plur))
            return true;
        if (IsMarker(span, m_t.sing))
            return false;
    }
    return false;
}

// "plur" stands behind a number; it speaks for the article only while no
// other word came between them.
bool CFixupRun::PluralAfter(u32 index) {
    bool wordBetween = false;
    for (u32 next = index + 1; next < m_spans.Count(); ++next) {
        const TextSpan& span = Span(next);
        // In "[the] 3[plur]" the 3 is a number and plur counts. In "[the] chest of 3[plur]" the
        // word "chest" comes first, so plur is passed over.
        wordBetween |= IsNonDigitWord(span);
        if (EndsSearch(span))
            break;
        if (IsMarker(span, m_t.pm) || IsMarker(span, m_t.pf) || IsMarker(span, m_t.pn) || IsMarker(span, m_t.p))
            return true;
        if (IsMarker(span, m_t.sing))
            return false;
        if (IsMarker(span, m_t.plur) && !wordBetween)
            return true;
    }
    return false;
}

// Folds number away: pm counts as masculine, since French and German ask PluralAfter first. Neuter
// is also the answer when no marker is found.
Gender CFixupRun::GenderAfter(u32 index) {
    for (u32 next = index + 1; next < m_spans.Count(); ++next) {
        const TextSpan& span = Span(next);
        if (EndsSearch(span))
            break;
        if (IsMarker(span, m_t.m) || IsMarker(span, m_t.pm))
            return GENDER_M;
        if (IsMarker(span, m_t.f) || IsMarker(span, m_t.pf))
            return GENDER_F;
        if (IsMarker(span, m_t.n) || IsMarker(span, m_t.pn))
            return GENDER_N;
    }
    return GENDER_N;
}

// Gender and number may come from different markers, so the loop goes on after finding one. The
// first of each kind wins: [f] followed by [p] gives GENDER_PF.
Gender CFixupRun::GenderNumberAfter(u32 index) {
    Gender gender = GENDER_NONE;
    // -1 stands for undecided, so that a "sing" found first shuts out a later "p".
    int plural = -1;
    bool wordBetween = false;
    const u32 genders[6] = {m_t.m, m_t.f, m_t.n, m_t.pm, m_t.pf, m_t.pn};
    for (u32 next = index + 1; next < m_spans.Count(); ++next) {
        const TextSpan& span = Span(next);
        wordBetween |= IsNonDigitWord(span);
        if (EndsSearch(span))
            break;
        for (u32 g = 0; g < 6 && gender == GENDER_NONE; ++g) {
            if (IsMarker(span, genders[g]))
                gender = (Gender)g;
        }
        if (plural < 0) {
            if (IsMarker(span, m_t.p) || (IsMarker(span, m_t.plur) && !wordBetween))
                plural = 1;
            else if (IsMarker(span, m_t.sing))
                plural = 0;
        }
    }
    // A gender that already includes the plural, such as GENDER_PM, passes these tests and is
    // returned below.
    if (plural == 1) {
        if (gender == GENDER_M)
            return GENDER_PM;
        if (gender == GENDER_F)
            return GENDER_PF;
        if (gender == GENDER_N || gender == GENDER_NONE)
            return GENDER_PN;
    }
    return gender == GENDER_NONE ? GENDER_N : gender;
}

// The search ends at the next article or boundary token, so the marker of a later noun is not
// taken for this one.
NoArticle CFixupRun::NoArticleAfter(u32 index) {
    ASSERTMSG(Span(index).fixupData->type == FIXUP_TYPE_ARTICLE, "currSpan->fixupData->type == FIXUP_TYPE_ARTICLE");
    for (u32 next = index + 1; next < m_spans.Count(); ++next) {
        const TextSpan& span = Span(next);
        if (EndsSearch(span))
            break;
        if (IsMarker(span, m_t.u))
            return NO_ARTICLE_U;
        if (IsMarker(span, m_t.proper))
            return NO_ARTICLE_PROPER;
    }
    return NO_ARTICLE_NONE;
}

// Boundary tokens do not stop this search, unlike the marker searches. The pointer refers into the
// span array, which Write does not change.
const TextSpan* CFixupRun::NextWord(u32 index) {
    for (u32 next = index + 1; next < m_spans.Count(); ++next) {
        if (Span(next).spanType == SPAN_TYPE_WORD)
            return &Span(next);
    }
    return nullptr;
}

const TextSpan* CFixupRun::PrevWord(u32 index) {
    for (u32 back = index; back-- > 0;) {
        if (Span(back).spanType == SPAN_TYPE_WORD)
            return &Span(back);
    }
    return nullptr;
}

Sound CFixupRun::ItalianSound(u32 index) {
    const TextSpan* word = NextWord(index);
    if (!word)
        return SOUND_NONE;
    const wchar c0 = StrCharLower(word->start[0]);
    // end is the last letter, so start equals end for a one-letter word and no second letter is
    // read.
    const wchar c1 = word->start < word->end ? StrCharLower(word->start[1]) : 0;
    // Must come before the vowel test, which would take the i for itself: i before another vowel,
    // as in "iato", counts as impure.
    if ((c0 == u'i' || c0 == 0xEC || c0 == 0xEF) && IsItalianVowel(c1))
        return SOUND_IMPURE;
    if (IsItalianVowel(c0) || c0 == u'h' || c0 == u'y')
        return SOUND_VOWEL;
    // Covers s before a consonant, z, x, gn, pn and ps. The test of c1 keeps a lone "s" out, as 0
    // would pass for a consonant.
    if ((c0 == u's' && c1 && !IsItalianVowel(c1)) || c0 == u'z' || c0 == u'x' ||
        (c1 == u'n' && (c0 == u'g' || c0 == u'p')) || (c0 == u'p' && c1 == u's'))
        return SOUND_IMPURE;
    return SOUND_CONSONANT;
}

}  // namespace

// Appends the display text and its zero to dest. The span array is borrowed from the context and
// must come in empty.
void TextFixupRun(TGrowArray<TextSpan>* spans, TGrowArray<wchar>* dest, const wchar* source, u32 language,
                  u32 playerSex) {
    ASSERTMSG(!spans->Count(), "!m_spanArray.Count()");
    CFixupRun run(spans, dest, source, language, playerSex);
    run.Split();
    run.Resolve();
    run.Write();
    // The spans point into this source, so they must not remain for the next run, which asserts an
    // empty array.
    spans->Shrink(0);
}
