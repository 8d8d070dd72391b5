// The item name builder: name forms, colours, line groups and sections,
// header and footer lines, skill and requirement lines, and modifier data
// from outside that is out of range.
#include "ItemNameFixture.h"

namespace item_name_test {
namespace {

// line t (T(s); n)
std::string Line(u32 text, u32 s, u32 n) {
    // Argument 10 carries a coded text and argument 1 a number, so Line(2436, 2372, 5) reads
    // "#2436[10:#2372][1:5]". The number is unsigned: a negative modifier is expected as its
    // magnitude under a different line text.
    return Id(text) + "[10:" + Id(s) + "][1:" + std::to_string(n) + "]";
}
// Takes text already in Show's form rather than an id, because several conditions share one frame:
// "#2477#2475#2480" becomes "#2472[10:#2477#2475#2480]", where 2475 is the joiner between two
// conditions.
std::string Conds(const std::string& conditions) {
    return "#2472[10:" + conditions + "]";
}

// Works through a table of word lists and compares the name alone. Words such as Mod(528, 5) in
// some rows also produce a description line, which is not looked at here.
TEST_F(ItemNameTest, NameFormsFollowQuantityPrefixSuffixAndDye) {
    // The attributes are looked up in the constant tables, so the expected texts follow the data.
    // ItemAttribute returns 0 when it runs out of matches, so these cases need at least three
    // named attributes and one unnamed one; with fewer, variables would silently share attribute
    // 0.
    const u32 p = ItemAttribute(0), s = ItemAttribute(1), s2 = ItemAttribute(2), unnamed = ItemAttribute(0, false);
    const std::string prefix = Id(ConstItemGetAttributeName(p));
    // A suffix name is wrapped as argument 10 of text 8, while prefix and dye names go into the
    // name form bare.
    const std::string suffix = "#8[10:" + Id(ConstItemGetAttributeName(s)) + "]";
    const std::string dye = Id(ConstItemGetColorName(3));
    // P and S leave the group open and DYE closes it, so {P, S, DYE} is a single group.
    const u32 P = NamePart(Part::Prefix, p), S = NamePart(Part::Suffix, s), DYE = End(Mod(589, 0, 3));
    struct Case {
        const char* label;
        std::vector<u32> words;
        u32 quantity, display, flags;
        std::string name;
    };
    // The forms come in pairs six ids apart: 2352 to 2356 without a count, 2358 to 2362 with the
    // count as argument 1. A prefix alone gives 2352, and two of the same item give 2358. The
    // plain name has just the counted form 2357. Display bit 0x400 asks for the counted form even
    // at quantity 1. The first suffix part decides, even when it has no name, so a named one after
    // it is not used.
    const Case cases[] = {
        {"plain", {}, 1, 0, 0, "#900"},
        {"three", {}, 3, 0, 0, "#2357[1:3][10:#900]"},
        {"quantity form", {}, 1, 0x400, 0, "#2357[1:1][10:#900]"},
        {"prefix", {P, End(Mod(528, 5))}, 1, 0, 0, "#2352[10:#900][11:" + prefix + "]"},
        {"suffix", {S, End(Mod(528, 5))}, 1, 0, 0, "#2355[10:#900][11:" + suffix + "]"},
        {"both", {P, S}, 1, 0, 0, "#2353[10:#900][11:" + prefix + "][12:" + suffix + "]"},
        {"both, two", {P, S}, 2, 0, 0, "#2359[1:2][10:#900][11:" + prefix + "][12:" + suffix + "]"},
        {"prefix, two", {P}, 2, 0, 0, "#2358[1:2][10:#900][11:" + prefix + "]"},
        {"suffix, two", {S}, 2, 0, 0, "#2361[1:2][10:#900][11:" + suffix + "]"},
        {"dye", {DYE}, 1, 0, 0, "#2356[10:#900][11:" + dye + "]"},
        {"dye, four", {DYE}, 4, 0, 0, "#2362[1:4][10:#900][11:" + dye + "]"},
        {"prefix and dye", {P, DYE}, 1, 0, 0, "#2354[10:#900][11:" + prefix + "][12:" + dye + "]"},
        {"prefix and dye, two", {P, DYE}, 2, 0, 0, "#2360[1:2][10:#900][11:" + prefix + "][12:" + dye + "]"},
        {"unique keeps its name", {P, S, DYE}, 1, 0, 0x10, "#900"},
        {"unique PvP takes parts", {P}, 1, 0, 0x10000000 | 0x10, "#2352[10:#900][11:" + prefix + "]"},
        {"a second suffix part", {S, NamePart(Part::Suffix, s2)}, 1, 0, 0, "#2355[10:#900][11:" + suffix + "]"},
        {"an unnamed suffix part takes the place", {NamePart(Part::Suffix, unnamed), S}, 1, 0, 0, "#900"},
        {"parts hidden with the word after", {P, DYE}, 1, 0x100, 0, "#900"},
    };
    // One builder for all: each build starts from nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Args args;
        args.quantity = c.quantity;
        args.display = c.display;
        args.flags = c.flags;
        EXPECT_EQ(Build(c.words, args).name, c.name);
    }
}

TEST_F(ItemNameTest, CountsOfTheUnitValueTypeAndInscriptions) {
    Args args;
    args.type = 20;
    // For type 20 the count comes from the unit value: quantity is still 1 here, yet the name
    // counts 7. The singular form stays without a count.
    args.unitValue = 7;
    Built built = Build({}, args);
    EXPECT_EQ(built.name, "#2357[1:7][10:#900]");
    EXPECT_EQ(built.singular, "#900");

    const u32 inscription = ItemAttribute(3);
    const std::string text = Id(ConstItemGetAttributeName(inscription));
    // Starts again from the defaults; otherwise type 20's unit value of 7 would carry over into
    // the inscription cases.
    args = Args();
    // With type 8 in price mode (display bit 0x8) the inscription replaces the base name 900 and
    // is followed by the mark 71729. The price of 5 is below a thousand, so it uses text 2498 with
    // one number.
    args.type = 8;
    args.display = 0x8;
    args.price = 5;
    built = Build({NamePart(Part::Inscription, inscription)}, args);
    EXPECT_EQ(built.name, "#56261[10:" + text + "]#71729");
    EXPECT_EQ(built.description, "#2442[10:#71728][11:#2498[1:5]]");
    // On type 2 without price mode the name stays as it was and the inscription moves to the
    // description. Of two inscriptions the first is shown.
    args.type = 2;
    args.display = 0;
    built = Build({NamePart(Part::Inscription, inscription), NamePart(Part::Inscription, ItemAttribute(4))}, args);
    EXPECT_EQ(built.name, "#900");
    EXPECT_EQ(built.description, "#56261[10:" + text + "]");
}

// Display bit 0x1 turns colours on. The colour is a text id that wraps the finished line or name
// as its argument 10, so a colour check is a check of the outermost id.
TEST_F(ItemNameTest, ColouredOutputFramesTheNameAndTheLinesByTheItemsFlags) {
    const std::string line = Line(2436, 2372, 5);
    struct Case {
        u32 flags;
        u32 lineColor, frame;
    };
    // Without flags the line and the name use different colours, 2364 and 2367; in the other rows
    // both share one. Flag 0x10 gives 2371, but together with 0x10000000 it gives 65820, so the
    // pair has to be tested ahead of the single flag.
    const Case cases[] = {
        {0, 2364, 2367},        {0x10, 2371, 2371},    {0x10000000 | 0x10, 65820, 65820},
        {0x400000, 2370, 2370}, {0x20000, 2368, 2368},
    };
    Args args;
    args.display = 0x1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        args.flags = c.flags;
        const Built built = Build({End(Mod(528, 5))}, args);
        EXPECT_EQ(built.description, Id(c.lineColor) + "[10:" + line + "]");
        EXPECT_EQ(built.name, Id(c.frame) + "[10:#900]");
    }
    // The loop leaves flags at 0x20000, which would colour the name 2368. With no flags and no
    // modifier line the frame is 2365, against 2367 when the 528 line was present.
    args.flags = 0;
    Built built = Build({}, args);
    EXPECT_EQ(built.name, "#2365[10:#900]");
    EXPECT_EQ(built.description, "(null)");
    // A line of a fixed colour leaves the name unmarked.
    built = Build({End(Mod(572, 0, 4))}, args);
    EXPECT_EQ(built.name, "#2365[10:#900]");
    EXPECT_EQ(built.description, "#2363[10:" + Line(2438, 2372, 4) + "]");
}

TEST_F(ItemNameTest, LineGroupsCarryTheirOwnConditionsAndPendingOnes) {
    // Built without display bit 0x1, so the lines carry no colour frame. Text 2 is the separator
    // between lines, which is why "#2" stands between five and six below.
    const std::string five = Line(2436, 2372, 5), six = Line(2436, 2372, 6);
    // Two groups: two lines of one section, each with its group's conditions.
    EXPECT_EQ(Build({Mod(3), End(Mod(528, 5)), End(Mod(528, 6))}).description,
              five + Conds("#2477") + "#2" + six);
    // A group of conditions alone waits for the next line, ahead of its own.
    EXPECT_EQ(Build({End(Mod(3)), Mod(4), End(Mod(528, 5))}).description, five + Conds("#2477#2475#2480"));
    // The last group needs no end mark.
    EXPECT_EQ(Build({End(Mod(528, 5)), Mod(9), Mod(528, 6)}).description, five + "#2" + six + Conds("#2484"));
    // Conditions that no line follows are not shown.
    EXPECT_EQ(Build({End(Mod(3))}).description, "(null)");
}

TEST_F(ItemNameTest, IgnoredWordsChangeNothingWhereverTheyStand) {
    // The list is chosen to depend on neighbours: the unnamed suffix part gets its text from the
    // word after it and the condition before it, and the conditions depend on where groups end. If
    // an ignored word counted as a neighbour or closed a group, the name or the description would
    // change.
    const std::vector<u32> words = {Mod(3),
                                    End(Mod(528, 5)),
                                    NamePart(Part::Suffix, ItemAttribute(1)),
                                    End(Mod(542, 2, 7)),
                                    Mod(8, 0, 3),
                                    NamePart(Part::Suffix, ItemAttribute(0, false)),
                                    End(Mod(546, 0, 5)),
                                    End(Mod(635, 0, 3)),
                                    Mod(584, 1, 2),
                                    End(Mod(589, 0, 3))};
    // Colours are on so that a change in a line's or the name's colour also shows up in the
    // comparison.
    Args args;
    args.display = 0x1;
    const Built plain = Build(words, args);
    // Several of these also carry the end mark 0x80000, so ignoring a word has to include ignoring
    // its end mark. Otherwise the conditions around it would attach to a different line.
    const u32 ignored[] = {
        End(Mod(528, 9)) | 0x40000,   // bit 18, closing a group
        Mod(633, 4, 3) | 0x40000,     // a restriction
        End(Mod(584, 3, 4)) | 0x40000,  // a later word of the same id
        0xC0000000 | End(Mod(587, 0, 3)),
        0xC0000000 | Mod(633, 4, 3),
        0xC0000000,  // the terminator
    };
    for (u32 word : ignored) {
        // The bound is inclusive so that the word is also tried after the last one. Ten words give
        // eleven places, and with six ignored words that makes 66 builds compared with the plain
        // one.
        for (size_t at = 0; at <= words.size(); ++at) {
            SCOPED_TRACE(testing::Message() << std::hex << word << " at " << at);
            // Inserts into a fresh copy each time, so one build never sees the word left by the
            // build before.
            std::vector<u32> with = words;
            with.insert(with.begin() + (std::ptrdiff_t)at, word);
            const Built built = Build(with, args);
            EXPECT_EQ(built.name, plain.name);
            EXPECT_EQ(built.description, plain.description);
        }
    }
}

TEST_F(ItemNameTest, SectionsJoinHeaderLinesModifierLinesAndFooter) {
    const u32 describe = 5;
    // Stops here if entry 5 has no text, since the expected string below is put together from that
    // entry's id.
    ASSERT_NE(ConstItemGetDescription(describe), CONST_TEXT_ID_NONE);
    Args args;
    args.type = 0;
    args.display = 0x40 | 0x20 | 0x80;
    args.flags = 0x1 | 0x200000;
    // The value line shows unit value times quantity: 30 * 50 = 1500, split into thousands and
    // rest as text 2500 with [1:1][2:500].
    args.unitValue = 30;
    args.quantity = 50;
    const Built built = Build({End(Mod(528, 5)), End(ModW(632, describe))}, args);
    // The order of the sections is part of the expectation: header 2461, the modifier line, 2452,
    // the item's description text, the value and last 2462, with the separator text 2 between
    // neighbours.
    EXPECT_EQ(built.description, "#2461#2" + Line(2436, 2372, 5) + "#2#2452#2" +
                                     Id(ConstItemGetDescription(describe)) +
                                     "#2#2442[10:#2393][11:#2500[1:1][2:500]]#2#2462");

    // Price mode: a price line in the price colour and a mark after the name.
    args = Args();
    args.display = 0x8 | 0x1;
    // An even 2000 uses text 2499 with the thousands alone, [1:2]. A price of 0 gives no line at
    // all.
    args.price = 2000;
    const Built priced = Build({}, args);
    EXPECT_EQ(priced.description, "#71727[10:#2442[10:#71728][11:#2499[1:2]]]");
    // The mark 71729 follows the closed colour frame, so it is not part of the coloured name.
    EXPECT_EQ(priced.name, "#2365[10:#900]#71729");
    args.price = 0;
    EXPECT_EQ(Build({}, args).description, "(null)");
}

TEST_F(ItemNameTest, TypeSeventeenListsNoModifiersAndHeaderLinesTakeTheirSections) {
    Args args;
    args.type = 17;
    args.display = 0x40;
    EXPECT_EQ(Build({End(Mod(528, 5))}, args).description, "#2461");
    args.type = 11;
    args.flags = 0x20;
    EXPECT_EQ(Build({}, args).description, "#2458");
    args.flags = 0x20 | 0x100;
    EXPECT_EQ(Build({}, args).description, "(null)");
    // The same flags are tried on two types where the line depends on the type: 0x200000 gives
    // 2451 on type 32 and nothing on type 5, and 0x2 | 0x4000 gives a line on type 2 but not on
    // type 0.
    const struct {
        u32 type, flags;
        const char* description;
    } cases[] = {
        {5, 0x800000 | (2u << 26), "#2453#2#55327"},
        {2, 0x2 | 0x4000, "#70534"},
        {0, 0x2 | 0x4000, "(null)"},
        {32, 0x200000, "#2451"},
        {5, 0x200000, "(null)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        // Clears the display bit 0x40 left from the builds above, which could add header lines to
        // these cases.
        args = Args();
        args.type = c.type;
        args.flags = c.flags;
        EXPECT_EQ(Build({}, args).description, c.description);
    }
}

TEST_F(ItemNameTest, SignedLinesAndLaterWordsOfTheSameId) {
    struct Case {
        std::vector<u32> words;
        std::string description;
    };
    // B is a signed 10-bit field, so 1024 - 7 = 1017 means -7 and selects the lowering text 2430
    // with 7. An 18-bit value wraps at 0x40000 in the same way. A later word of the same id
    // replaces the value but keeps the first one's place: 572 shows 4, still ahead of 528. Word
    // 585 counts from 100, so 130 shows 30 and 100 shows nothing, while 515 shows what is left of
    // 100, so 40 shows 60.
    const Case cases[] = {
        {{End(Mod(527, 0, 7))}, Line(2436, 2372, 7)},
        {{End(Mod(527, 0, 1024 - 7))}, Line(2430, 2372, 7)},
        {{End(ModW(649, 0x40000 - 20))}, Line(2430, 2069, 20)},
        {{End(ModW(649, 20))}, Line(2436, 2069, 20)},
        {{End(Mod(548, 0, 1024 - 2))}, Line(2431, 2382, 2)},
        {{End(Mod(556, 0, 3)), End(Mod(556, 0, 4))}, Line(2436, 2071, 4)},
        {{End(Mod(572, 0, 3)), End(Mod(528, 1)), End(Mod(572, 0, 4))}, Line(2438, 2372, 4) + "#2" + Line(2436, 2372, 1)},
        {{End(Mod(585, 0, 100))}, "(null)"},
        {{End(Mod(585, 0, 130))}, Line(2437, 2380, 30)},
        {{End(Mod(515, 0, 40))}, Line(2431, 2374, 60)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        EXPECT_EQ(Build(c.words).description, c.description);
    }
    // The damage range on the value scale.
    Args args;
    // An item value of 10 turns the range 10 to 20 into the single number 15. With the default
    // value of 0 the line shows the range itself.
    args.value = 10;
    EXPECT_EQ(Build({End(Mod(573, 10, 20))}, args).description, Line(2438, 2372, 15) + Conds("#51163"));
    EXPECT_EQ(Build({End(Mod(573, 10, 20))}).description, "#2440[10:#2372][1:10][2:20]" + Conds("#51163"));
}

TEST_F(ItemNameTest, MultipliedLinesByItemType) {
    const std::string one = Line(2436, 2383, 4);
    const struct {
        u32 type;
        // Type 7 triples the base amount of 4, type 19 doubles it, and types 4 and 16 leave it
        // alone. Type 2 lists all three amounts, 12, 8 and 4, each with its own condition.
        std::string description;
    } cases[] = {
        {4, one},
        {16, one},
        {7, Line(2436, 2383, 12)},
        {19, Line(2436, 2383, 8)},
        {2, Line(2436, 2383, 12) + Conds("#51815") + "#2" + Line(2436, 2383, 8) + Conds("#51816") + "#2" + one +
                Conds("#51817")},
    };
    Args args;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        args.type = c.type;
        EXPECT_EQ(Build({End(Mod(620, 4))}, args).description, c.description);
    }
}

// SetUp empties the fake skill table, so the test has to enter skill 5 before the first build that
// refers to it.
TEST_F(ItemNameTest, SkillLinesScaleByRankAndNameTheSuffix) {
    SkillData skill{};
    skill.nameText = 700;
    skill.descriptionText = 701;
    skill.flags = 0x10000;
    skill.scale1[0] = 10;
    skill.scale1[1] = 40;
    FakeConstSkills()[5] = skill;
    // The scaled number is argument 1 of the skill's own description text 701, which is itself
    // wrapped in text 8.
    const auto line = [](u32 number) {
        return "#8[10:#701[1:" + std::to_string(number) + "]]" + Conds("#8[10:#2481]");
    };
    // The numbers lie on one straight line through the scale's ends 10 and 40, two per step: 26 is
    // 8 steps up, 40 is 15 and 56 is 23. Rank 4 therefore goes past the upper end instead of
    // stopping at it.
    const u32 numbers[] = {10, 26, 40, 56};
    for (u32 rank = 1; rank <= 4; ++rank) {
        SCOPED_TRACE(rank);
        // The 18-bit value holds the skill in its low 16 bits and the rank less one in the two
        // above, so rank 4 fills the field exactly with 5 | 3 << 16.
        EXPECT_EQ(Build({End(ModW(638, 5 | (rank - 1) << 16))}).description, line(numbers[rank - 1]));
    }
    // The older pair of words splits the same data: 600 names the skill and 601 the rank less one.
    // The value 2 is rank 3 and gives 40; without 601 the skill reads as rank 1 and gives 10.
    EXPECT_EQ(Build({ModW(600, 5), End(ModW(601, 2))}).description, line(40));
    EXPECT_EQ(Build({End(ModW(600, 5))}).description, line(10));

    // A suffix part without a name of its own takes one from the skill word after it: skill name
    // 700 with the rank text 2395 for rank 2.
    const Built named = Build({NamePart(Part::Suffix, ItemAttribute(0, false)), End(ModW(638, 5 | 1 << 16))});
    EXPECT_EQ(named.name, "#2355[10:#900][11:#2443[10:#700][11:#2395]]");
}

TEST_F(ItemNameTest, SuffixesAndPrefixesFromTheWordAfterAPart) {
    // The part must be an unnamed one, because a named part shows its own name and the word after
    // it is not consulted.
    const u32 unnamed = ItemAttribute(0, false);
    // Slaying: the kind of the condition two words back.
    Built built = Build({Mod(8, 0, 3), NamePart(Part::Suffix, unnamed), End(Mod(546, 0, 5))});
    EXPECT_EQ(built.name, "#2355[10:#900][11:#2404]");
    EXPECT_EQ(built.description, Line(2436, 2382, 5) + Conds("#2479[10:#2035]"));
    // The same part and 546 word behind condition 3 instead of 8 have no kind to name, so the item
    // keeps its plain name.
    built = Build({Mod(3), NamePart(Part::Suffix, unnamed), End(Mod(546, 0, 5))});
    EXPECT_EQ(built.name, "#900");
    // An attribute with its rank.
    built = Build({NamePart(Part::Suffix, unnamed), End(Mod(542, 2, 7))});
    const std::string attribute = Id(ConstAttribGetName(7));
    EXPECT_EQ(built.name, "#2355[10:#900][11:#2443[10:" + attribute + "][11:#2395]]");
    EXPECT_EQ(built.description, "#2436[10:" + attribute + "][1:2]" + Conds("#2482"));
    // The attribute's own suffix text.
    built = Build({NamePart(Part::Suffix, unnamed), End(Mod(650, 3, 13))});
    EXPECT_EQ(built.name, "#2355[10:#900][11:#79279]");
    // A damage prefix, and the damage line in the modifier colour.
    Args args;
    // The 587 word supplies both the prefix text 2017 and the damage type text 2004 in the line.
    // Of the two 584 words the later range, 6 to 13, is shown.
    args.display = 0x1;
    built = Build({NamePart(Part::Prefix, unnamed), End(Mod(587, 0, 3)), End(Mod(584, 5, 12)), End(Mod(584, 6, 13))},
                  args);
    EXPECT_EQ(built.name, "#2367[10:#2352[10:#900][11:#2017]]");
    EXPECT_EQ(built.description, "#2364[10:#2441[10:#2382][11:#2004][1:6][2:13]]");
}

TEST_F(ItemNameTest, RequirementLinesNameTheRestrictionAndHighlightUnmetOnes) {
    // In a 634 line the requirement stands as a condition: Mod(633, 9, ...) puts 9 in argument 1
    // and the attribute's text in argument 10.
    const auto damage = [](u32 attributeText) {
        return "#2440[10:#2382][1:5][2:12]" + Conds("#2473[10:" + Id(attributeText) + "][1:9]");
    };
    // Restriction 46 covers four attributes, so the one 634 word repeats its line for 2078, 2080,
    // 2082 and 2084. An ordinary attribute such as 3 gives one line.
    EXPECT_EQ(Build({Mod(633, 9, 46), End(Mod(634, 5, 12))}).description,
              damage(2078) + "#2" + damage(2080) + "#2" + damage(2082) + "#2" + damage(2084));
    // Here the restriction comes after the line and in a later group, and is still found, so a
    // line cannot rely on having passed its 633 word already.
    EXPECT_EQ(Build({End(Mod(634, 5, 12)), Mod(633, 9, 3)}).description, damage(ConstAttribGetName(3)));

    Args args;
    // Bit 0x200 changes the requirement's colour from 2366 to 2369 and leaves the modifier line's
    // own colour 2363 as it is. The expected fragment starts at the bracket so that either colour
    // id can go in front.
    args.display = 0x1 | 0x200;
    const std::string requirement = "[10:#2472[10:#2473[10:" + Id(ConstAttribGetName(3)) + "][1:9]]]";
    EXPECT_EQ(Build({Mod(633, 9, 3), End(Mod(635, 0, 40))}, args).description,
              "#2363[10:" + Line(2438, 2372, 40) + "]#2369" + requirement);
    args.display = 0x1;
    EXPECT_EQ(Build({Mod(633, 9, 3), End(Mod(635, 0, 40))}, args).description,
              "#2363[10:" + Line(2438, 2372, 40) + "]#2366" + requirement);
    // Without a restriction the fixed texts stand in.
    EXPECT_EQ(Build({End(Mod(640, 0, 7))}).description, "#56260[10:#2375]" + Conds("#2439[10:#2376][1:7]"));
    EXPECT_EQ(Build({End(Mod(643, 0, 7))}).description, Line(2436, 56454, 1) + Conds("#2439[10:#2376][1:7]"));
}

TEST_F(ItemNameTest, OutOfRangeModifierDataGivesNoLineAndOneLogLineABuild) {
    const u32 unnamed = ItemAttribute(0, false);
    const std::string five = Line(2436, 2372, 5);
    struct Case {
        const char* label;
        std::vector<u32> words;
        // Type and display are part of the case because some words are read just for certain types
        // or display bits, such as the bundle text on type 5; with other settings a bad value
        // might not be reached and nothing would be logged.
        u32 type;
        u32 display;
        std::string description;
    };
    // Where the expected text is five, a bad word has to drop out alone and leave the valid 528
    // line standing. The unrestricted rows have values in range but no 633 word to name an
    // attribute. Rows using a table size, such as ITEM_DESCRIPTIONS or SKILLS, pass the first
    // index past the end.
    const Case cases[] = {
        {"dye colour 14", {End(Mod(589, 0, 14))}, 2, 0, "(null)"},
        {"character kind 12", {Mod(8, 0, 12), End(Mod(528, 5))}, 2, 0, five},
        {"attribute 51", {Mod(1, 3, 51), End(Mod(528, 5))}, 2, 0, five},
        {"attribute line 60", {End(Mod(542, 2, 60))}, 2, 0, "(null)"},
        {"use text 10", {End(Mod(606, 0, 10))}, 2, 0x20, "(null)"},
        {"bundle text 5", {End(Mod(609, 0, 5))}, 5, 0, "(null)"},
        {"text 2", {End(Mod(611, 0, 2))}, 2, 0, "(null)"},
        {"line text 11", {End(Mod(615, 11, 1))}, 2, 0, "(null)"},
        {"no suffix of attribute 2", {NamePart(Part::Suffix, unnamed), End(Mod(650, 3, 2))}, 2, 0, "(null)"},
        {"634 unrestricted", {End(Mod(634, 5, 12))}, 2, 0, "(null)"},
        {"635 unrestricted", {End(Mod(635, 0, 5))}, 2, 0, "(null)"},
        {"636 unrestricted", {End(Mod(636, 0, 5))}, 2, 0, "(null)"},
        {"637 unrestricted", {End(Mod(637, 0, 5))}, 2, 0, "(null)"},
        {"641 unrestricted", {End(Mod(641, 0, 5))}, 2, 0, "(null)"},
        {"restriction 52, twice", {Mod(633, 9, 52), End(Mod(635, 0, 5))}, 2, 0, "(null)"},
        {"description 356", {End(ModW(632, ITEM_DESCRIPTIONS))}, 2, 0, "(null)"},
        {"skill past the table", {End(ModW(600, SKILLS))}, 2, 0, "(null)"},
        {"damage type 14", {End(Mod(587, 0, 14))}, 8, 0, "(null)"},
        {"damage name 14", {End(Mod(629, 14, 3))}, 4, 0, "(null)"},
        {"condition 10", {End(Mod(631, 10, 0))}, 2, 0, "(null)"},
        {"condition 10 alone", {End(Mod(645, 0, 10))}, 2, 0, "(null)"},
        {"later attribute 60", {End(Mod(644, 3)), End(Mod(542, 2, 60))}, 2, 0, "(null)"},
        {"share above 100", {End(Mod(515, 0, 101))}, 2, 0, "(null)"},
        {"name part past the table", {NamePart(Part::Prefix, ITEM_ATTRIBUTES), End(Mod(528, 5))}, 2, 0, five},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // OnLog appends, so without clearing, the count of one would hold for the first case and
        // fail from the second on.
        LogLines().clear();
        Args args;
        args.type = c.type;
        args.display = c.display;
        const Built built = Build(c.words, args);
        EXPECT_EQ(built.description, c.description);
        EXPECT_EQ(built.name, "#900");
        EXPECT_EQ(LogLines().size(), 1u);
    }
    // In range, the same words are quiet.
    LogLines().clear();
    // These are the highest accepted values next to the rejected ones above: dye 13 against 14,
    // restriction 51 against 52, and condition 9 against 10.
    Build({End(Mod(589, 0, 13)), Mod(633, 9, 51), End(Mod(645, 0, 9)), End(Mod(631, 9, 12))});
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(ItemNameTest, ABaseNameThatIsNotCodedShowsAsTextZero) {
    CodedString name = nullptr;
    // The text lacks the leading 0x100 mark that the fixture's base name starts with. The call
    // also shows that a word count of 0 goes with a null word pointer, and that outputs nobody
    // wants may be null.
    EXPECT_EQ(Show(ItemNameBuild(&builder, u"plain", 1, 2, 0, 0, 0, 0, 0, 0, nullptr, &name, nullptr, nullptr)), "#0");
    EXPECT_EQ(Show(name), "#0");
    EXPECT_EQ(LogLines().size(), 1u);
}

TEST_F(ItemNameTest, TheResultIsTheLastTextAskedFor) {
    const u32 words[] = {End(Mod(528, 5))};
    CodedString name = nullptr, description = nullptr;
    // With both outputs requested and a line to show, the return value is the description, not the
    // name.
    EXPECT_EQ(Show(ItemNameBuild(&builder, base.c_str(), 3, 2, 0, 0, 0, 0, 0, 1, words, &name, nullptr, &description)),
              Line(2436, 2372, 5));
    // The count of 0 hides the same word, so there is no description and the return value falls
    // back to the name.
    EXPECT_EQ(Show(ItemNameBuild(&builder, base.c_str(), 3, 2, 0, 0, 0, 0, 0, 0, words, &name, nullptr, &description)),
              "#2357[1:3][10:#900]");
    // The variable still held the text of the first build, so the builder has to write null when
    // there is no description and not leave the old pointer in place.
    EXPECT_EQ(description, nullptr);
    // With no output requested there is nothing to hand back, even though the word would give a
    // line.
    EXPECT_EQ(ItemNameBuild(&builder, base.c_str(), 3, 2, 0, 0, 0, 0, 0, 1, words, nullptr, nullptr, nullptr), nullptr);
}

}  // namespace
}  // namespace item_name_test
