/*
 * Feeds strings with bracketed grammar markers to TextFixupRun and compares the finished text,
 * language by language. The Fixup helper makes the call and checks the state of both arrays
 * afterwards, so the tables hold just inputs and expected text. TextTestLog gathers what is logged
 * meanwhile: the table of known markers must log nothing, while an unknown or misplaced marker
 * must come back unchanged and leave an error. A log has to exist before the call whose lines it
 * is to collect.
 */
#include <gtest/gtest.h>

#include <string>

#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Text/Private/TextInt.h"
#include "TextTestUtil.h"

namespace {

// Turns a source string into UTF-8 so that a failing row can be named in gtest's message. It plays
// no part in the comparisons.
std::string Narrow(const std::u16string& text) {
    char out[512];
    // The limit counts bytes, not characters: a Korean syllable from the table takes three of
    // them.
    StrToUtf8(out, text.c_str(), sizeof(out));
    return out;
}

// Runs one string with new arrays, so no case sees what an earlier one left behind. The default
// sex 0 keeps "hero" in hero[f:"heroine"], while 1 gives "heroine".
std::u16string Fixup(const std::u16string& source, u32 language, u32 sex = 0) {
    TGrowArray<TextSpan> spans(16);
    TGrowArray<wchar> dest;
    TextFixupRun(&spans, &dest, source.c_str(), language, sex);
    // The run has to hand the span array back empty, whatever it put there while working.
    EXPECT_EQ(spans.Count(), 0u);
    // The count includes the terminator, so even an empty result has one element.
    EXPECT_GE(dest.Count(), 1u);
    EXPECT_EQ(dest[dest.Count() - 1], 0);
    // This copy ends at the first zero, so a stray zero inside the result shows up as a text that
    // is too short.
    return std::u16string(dest.Ptr());
}

TEST(TextFixupRun, LanguagesWriteTheirGrammar) {
    TextTestLog log;
    const struct {
        u32 language;
        u32 sex;
        // Markers before a word give its gender or number, those behind it change its form. In
        // [p]sword["swords"] the [p] makes the quoted form replace "sword"; without [p] the quoted
        // form is dropped.
        const char16_t* source;
        // An article that comes out as nothing takes the space behind it along: [the]
        // [proper]Brightwater gives "Brightwater", and the same holds when the two markers sit in
        // separate coded segments.
        const char16_t* expect;
    } cases[] = {
        // Digit separators, and none after [nosep].
        {EN, 0, u"1[sep]234[sep]567", u"1,234,567"},
        {DE, 0, u"1[sep]234[sep]567", u"1.234.567"},
        {KO, 0, u"1[sep]234", u"1,234"},
        {EN, 0, u"[nosep]1[sep]234[sep]567 coins", u"1234567 coins"},
        {EN, 0, u"[nosep] x 1[sep]000", u" x 1,000"},  // a text span ends the search
        // English articles and plurals.
        {EN, 0, u"[an] apple", u"an apple"},
        {EN, 0, u"[an] sword", u"a sword"},
        {EN, 0, u"[an] 8", u"an 8"},
        {EN, 0, u"[an] Orb", u"an Orb"},
        {EN, 0, u"take [an]", u"take a(n)"},
        {EN, 0, u"[the] [proper]Brightwater", u"Brightwater"},
        {EN, 0, u"[an] [u]sun rises", u"sun rises"},
        {EN, 0, u"[the] sword", u"the sword"},
        {EN, 0, u"5[plur] coin[s]", u"5 coins"},
        {EN, 0, u"1[sing] coin[s]", u"1 coin"},
        {EN, 0, u"coin[s]", u"coin"},
        {EN, 0, u"[p]sword[\"swords\"]", u"swords"},
        {EN, 0, u"sword[\"swords\"]", u"sword"},
        {EN, 0, u"[p]ox[pl:\"oxen\"] run", u"oxen run"},
        {EN, 0, u"[p][b]sword[\"swords\"]", u"sword"},  // a boundary ends the search
        // Gender replacement by the player's sex.
        {EN, 1, u"hero[f:\"heroine\"]!", u"heroine!"},
        {EN, 0, u"hero[f:\"heroine\"]!", u"hero!"},
        // French.
        {FR, 0, u"[le] [f]épée", u"l'épée"},
        {FR, 0, u"[un] [pf]épées", u"des épées"},
        {FR, 0, u"[le] [m]chien", u"le chien"},
        {FR, 0, u"[le] [f]maison", u"la maison"},
        {FR, 0, u"[un] [f]maison", u"une maison"},
        {FR, 0, u"[un] [m]chien", u"un chien"},
        {FR, 0, u"[le] chose", u"le(la) chose"},
        {FR, 0, u"[un] chose", u"un(e) chose"},
        {FR, 0, u"[le] [pm]chiens", u"les chiens"},
        {FR, 0, u"[un] [u]Paris", u"Paris"},
        {FR, 0, u"[un] [proper][f]Loire", u"la Loire"},
        {FR, 0, u"[p]chat[s] et [p]cheval[al]", u"chats et chevaux"},
        {FR, 0, u"[p]jeu[x]", u"jeux"},
        // German.
        {DE, 0, u"[einen] [n]Schwert", u"ein Schwert"},
        {DE, 0, u"[einen] [p]Schwert", u"Schwert"},
        {DE, 0, u"[einen] [m]Hund", u"einen Hund"},
        {DE, 0, u"[der] [f]Axt", u"die Axt"},
        {DE, 0, u"[des] [f]Axt", u"der Axt"},
        {DE, 0, u"[dem] [p]Leuten", u"den Leuten"},
        {DE, 0, u"[ein] [proper][m]Rhein", u"der Rhein"},
        {DE, 0, u"[der] [u]Axt", u"Axt"},
        {DE, 0, u"[p]Schwert[er]", u"Schwerter"},
        {DE, 0, u"Schwert[er]", u"Schwert"},
        // Italian.
        {IT, 0, u"[il] [m]zaino", u"lo zaino"},
        {IT, 0, u"[un] [f]ora", u"un'ora"},
        {IT, 0, u"[il] [m]libro", u"il libro"},
        {IT, 0, u"[il] [f]isola", u"l'isola"},
        {IT, 0, u"[il] [pm]amici", u"gli amici"},
        {IT, 0, u"[il] [m][p]libri", u"i libri"},
        {IT, 0, u"[un] [m]psicologo", u"uno psicologo"},
        {IT, 0, u"[un] [m]ieri", u"uno ieri"},
        {IT, 0, u"[il] [pf]case", u"le case"},
        {IT, 0, u"[un] [m]", u" "},  // no next word: nothing, the space stays
        {IT, 0, u"[p]libro[i]", u"libri"},
        {IT, 0, u"[p]casa[e]", u"case"},
        {IT, 0, u"libro[i]", u"libro"},
        // Spanish.
        {ES, 0, u"[el] [f]casa", u"la casa"},
        {ES, 0, u"[un] [pm]libros", u"unos libros"},
        {ES, 0, u"[el] [m][p]perros", u"los perros"},
        {ES, 0, u"[un] [f][p]casas", u"unas casas"},
        {ES, 0, u"[el] [proper][m]Nilo", u"el Nilo"},
        {ES, 0, u"[p]perro[s]", u"perros"},
        {ES, 0, u"[p]flor[es]", u"flores"},
        // Korean particles by the last sound of the word before.
        {KO, 0, u"검[은는]", u"검은"},
        {KO, 0, u"나[은는]", u"나는"},
        {KO, 0, u"3[이가]", u"3이"},
        {KO, 0, u"2[을를]", u"2를"},
        {KO, 0, u"[과와]", u"과(와)"},
        {KO, 0, u"집[으로로]", u"집으로"},
        {KO, 0, u"ab[으로로]", u"ab(으)로"},
        // Escapes, mark-up and the coded string's structure words.
        {EN, 0, u"\\[an] apple", u"[an] apple"},
        {EN, 0, u"a\\\\b", u"a\\b"},
        {EN, 0, u"[lbracket]x[rbracket]", u"[x]"},
        {EN, 0, u"a[null]b", u"ab"},
        {EN, 0, u"<b>[an] apple</b>", u"<b>an apple</b>"},
        {EN, 0, u"\x03[the] \x01\x03 pie\x01", u"the  pie"},
        {EN, 0, u"\x03[the]\x01\x03 [proper]Ann\x01", u"Ann"},
        // A language without rules of its own uses the English ones.
        {7, 0, u"[an] apple", u"an apple"},
    };
    // EXPECT lets the loop go on after a mismatch, so one run reports all failing rows.
    for (const auto& c : cases)
        EXPECT_EQ(Fixup(c.source, c.language, c.sex), std::u16string(c.expect)) << Narrow(c.source);
    // One log spans the whole table, so a complaint about any row fails here and the logged text
    // names its token.
    EXPECT_EQ(log.Text(), u"");
}

// A token the rules do not know, or a marker right after a word, is shown
// as written and logged with the text it stood in.
TEST(TextFixupRun, UnknownTokensStayWithALogLine) {
    {
        // The block ends this log's life before the next one starts, so the lines of the two cases
        // can't mix.
        TextTestLog log;
        EXPECT_EQ(Fixup(u"sword[m]", EN), u"sword[m]");
        // The hash is logged in decimal: 193050466 is 0x0B81B762, the hash of "m".
        EXPECT_EQ(log.Text(), u"Invalid text fixup [m] hash 193050466 language 0 position 0\n"
                              u"in text string \"sword[m]\"\n");
    }
    {
        TextTestLog log;
        EXPECT_EQ(Fixup(u"[a-very-long-token-name] x", DE), u"[a-very-long-token-name] x");
        // The output keeps the long token whole, but the log cuts it to 15 characters, bracket
        // included. The 35 characters compared are 19 of lead-in, those 15 and a space; the hash
        // behind them is left out.
        EXPECT_EQ(log.Text().substr(0, 35), u"Invalid text fixup [a-very-long-to ");
    }
    // Unclosed, empty and doubled brackets are shown as they stand.
    const struct {
        // In "[[an]" the first bracket is plain text and the second opens a real marker, which
        // gives "a(n)" because no word follows.
        const char16_t* source;
        const char16_t* expect;
    } cases[] = {
        {u"x [", u"x ["}, {u"[]", u"[]"}, {u"[\"]", u"[\"]"}, {u"[f:\"]", u"[f:\"]"}, {u"[[an]", u"[a(n)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Fixup(c.source, EN), std::u16string(c.expect)) << Narrow(c.source);
}

}  // namespace
