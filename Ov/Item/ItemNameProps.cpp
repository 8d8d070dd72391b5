// The item name builder's words: conditions, property lines, skill lines and
// the suffixes that a suffix part gives the word after it.
#include <iterator>

#include "ItemName.h"
#include "Ov/Const/Const.h"

namespace {

// Entry 0 is a placeholder, so that a rank indexes this directly. Ranked reads only entries 1 to
// 3.
constexpr u32 s_rankText[] = {0, 2394, 2395, 2396};

// Attribute name texts of the restriction groups 45 to 50.
constexpr u32 GROUP_FIRST = 45;
constexpr u32 s_group45[] = {2104, 2078, 2092, 2098, 2146};
constexpr u32 s_group46[] = {2078, 2080, 2082, 2084};
constexpr u32 s_group47[] = {2092, 2086, 2090, 2088};
constexpr u32 s_group48[] = {2098, 2094, 2096, 2100, 2102};
constexpr u32 s_group49[] = {2104, 2106, 2110, 2108};
constexpr u32 s_group50[] = {2144, 2148, 2150, 2146};
struct TextList {
    const u32* texts;
    u32 count;
};
// Indexed by restriction minus GROUP_FIRST, so the rows must stay in the order 45 to 50:
// restriction 47 gives row 2, the four texts of s_group47. The counts are written by hand and must
// change together with the arrays above.
constexpr TextList s_groups[] = {
    {s_group45, 5}, {s_group46, 4}, {s_group47, 4}, {s_group48, 5}, {s_group49, 4}, {s_group50, 4},
};

constexpr u32 s_list1[] = {1, 3, 5};
constexpr u32 s_list2[] = {1, 2, 3};
constexpr u32 s_list3[] = {1, 2, 3, 4};
constexpr u32 s_list4[] = {80, 60, 40, 20};
// Unlike the four lists before it, which hold plain numbers, this one holds text ids. Id 624 turns
// each into the name of a condition.
constexpr u32 s_list5[] = {2094, 2096, 2100, 2102};

constexpr u32 NONE = ITEM_NAME_TEXT_NONE;
// Ids 606 and 615 share this table but index it differently: 606 looks up B + 1 and 615 looks up A
// itself. Inserting an entry moves the meaning of both. A NONE entry is a valid index that prints
// nothing.
constexpr u32 s_t101[] = {2445, 2446, 2448, 2449, 2450, 2447, 74690, 74699, NONE, 84431, 84432};
constexpr u32 s_t95[] = {69416, 69417, 69418, 69419, 69420};
constexpr u32 s_t97[] = {NONE, 2444};

struct SuffixRow {
    u32 attribute;
    u32 text;
};
// Attributes 0 and 1 share a suffix. Id 650 searches the rows by attribute, so gaps are fine here,
// but an attribute with no row makes a suffix word of that id fail.
constexpr SuffixRow s_attribSuffix[] = {
    {0, 79276},  {1, 79276},  {7, 79277},  {13, 79279}, {17, 79278}, {18, 79280},
    {24, 79281}, {35, 79282}, {36, 79283}, {40, 79284}, {44, 79285},
};

// Equal to the count below, so 9 is both the "no condition" value and the first index out of
// range. Code that accepts it must test for CONDITION_NONE before the range check, or a valid
// empty slot would be rejected.
constexpr u32 CONDITION_NONE = 9;
constexpr u32 CONDITIONS = 9;

// Types without a text, such as 0, 13, 17, 18 and 22, give NONE. The caller, id 625, must test for
// that before it formats anything, and then prints no lines at all.
u32 ItemKindText(u32 type) {
    switch (type) {
    case 1: return 34036;
    case 2: return 931;
    case 3: return 956;
    case 4: return 948;
    case 5: return 946;
    case 6: return 950;
    case 7: return 936;
    case 8: return 940;
    case 9: return 32224;
    case 10: return 960;
    case 11: return 32222;
    case 12: return 952;
    case 14: return 911;
    case 15: return 944;
    case 16: return 942;
    case 19: return 923;
    case 20: return 938;
    case 21: return 958;
    case 23: return 32219;
    case 24: return 32220;
    case 25: return 954;
    case 26: return 38863;
    case 27: return 36382;
    case 28: return 18450;
    case 29: return 51773;
    default: return NONE;
    }
}

CodedString T(u32 textId) {
    return TextFromId(textId);
}

// Makes no range check of its own. Callers first compare the attribute with CHAR_ATTRIBS, or use
// HasRestriction for the item's own attribute.
CodedString Attrib(u32 attrib) {
    return T(ConstAttribGetName(attrib));
}

// text (10: s, 1: n)
CodedString Fmt(u32 text, CodedString s, u32 n) {
    return TextFormat(text, TEXT_PARAM_CODED1, s, TEXT_PARAM_NUM1, n, TEXT_PARAM_END);
}

CodedString Fmt(u32 text, CodedString s) {
    return TextFormat(text, TEXT_PARAM_CODED1, s, TEXT_PARAM_END);
}

CodedString Fmt(u32 text, CodedString s1, CodedString s2) {
    return TextFormat(text, TEXT_PARAM_CODED1, s1, TEXT_PARAM_CODED2, s2, TEXT_PARAM_END);
}

CodedString Num(u32 text, u32 n) {
    return TextFormat(text, TEXT_PARAM_NUM1, n, TEXT_PARAM_END);
}

// One word together with its place in the word list, passed to every handler. A, B, W and S are
// four readings of the same word, and each id uses those that fit it. The methods are const since
// they change only the builder behind b, which is also where anything that must last until a later
// word is kept.
struct Word {
    ItemName* b;
    u32 count;
    const u32* words;
    u32 index;
    // Lower bound for looking back: TwoBackIs never reads a word before this index. LaterHas has
    // no matching upper bound in the group and runs to the end of the list.
    u32 groupStart;
    u32 marker;
    u32 word;
    u32 A, B, W;
    i32 S;

    // The type of the first argument decides what follows it. After a CodedString come section and
    // colour; after a text id come the name's text id and the number, and only then section and
    // colour. So Line(2438, 2377, W, 1, 0) means section 1 and colour 0.
    void Line(CodedString text, u32 section = 1, u32 color = 2) const {
        ItemNameSetLine(b, section, color);
        TextAppendCodedTo(&b->line, text);
    }
    // line t (T(s); n)
    void Line(u32 text, u32 s, u32 n, u32 section = 1, u32 color = 2) const { Line(Fmt(text, T(s), n), section, color); }
    void Cond(CodedString condition) const { ItemNameCond(b, condition); }
    void Cond(u32 text) const { ItemNameCond(b, T(text)); }
    // cond 2439 (10: T(2376), 1: n)
    void CondLevel(u32 n) const { Cond(Fmt(2439, T(2376), n)); }
    // Set beside conditions that state a requirement. It only raises a flag in the builder, so it
    // can be called many times, as the loops of ids 634 and 636 do.
    void Requirement() const { b->buildFlags |= ITEM_NAME_BUILD_REQUIREMENT; }
    // sgn(s): 2436 for S >= 0, 2430 with -S below.
    void Signed(CodedString s, i32 value, u32 section = 1, u32 color = 2) const {
        // The direction is carried by the choice of text and the number slot is unsigned, so -3
        // goes out as text 2430 with 3. Zero takes the first branch.
        if (value >= 0)
            Line(Fmt(2436, s, (u32)value), section, color);
        else
            Line(Fmt(2430, s, (u32)-value), section, color);
    }
    // Lets a word give way to a later one. Ids 556, 572 and 584 print only at their last
    // occurrence, and 600 uses it to learn whether a 601 follows. The search covers all remaining
    // words, beyond the current group too.
    bool LaterHas(u32 id) const {
        for (u32 i = index + 1; i < count; ++i) {
            if (!ItemWordIgnored(words[i]) && ItemWordId(words[i]) == id)
                return true;
        }
        return false;
    }
    // The word two places back in the group, not counting ignored ones.
    bool TwoBackIs(u32 id) const {
        // Ignored words do not raise the count, because the first test fails before seen is
        // incremented. With index 5 and groupStart 3 only words 4 and 3 are looked at, and if
        // either is ignored the answer is false.
        u32 seen = 0;
        for (u32 i = index; i-- > groupStart;) {
            if (!ItemWordIgnored(words[i]) && ++seen == 2)
                return ItemWordId(words[i]) == id;
        }
        return false;
    }
    // Returns false so that a handler can reject and leave in one statement. ItemNameRunWord does
    // not look at that result, so the call to ItemNameReject is what records the failure. Handlers
    // reject before they add a line, condition or affix, and a new case should keep to that order.
    bool Reject() const {
        ItemNameReject(b, word);
        return false;
    }
    // Must hold before m_attribRestrict is used as an attribute or as an index into s_groups.
    bool HasRestriction() const { return b->m_attribRestrict < ITEM_NAME_RESTRICT_NONE; }
    void RequirementCond() const {
        Cond(Fmt(2473, Attrib(b->m_attribRestrict), b->attribRank));
        Requirement();
    }
};

bool Flushed(const Word& w) {
    ItemNameFlush(w.b);
    return true;
}

void DamageLine(const Word& w, u32 low, u32 high) {
    ItemName* b = w.b;
    // The type is whatever an earlier id 587 stored in the builder, so that word has to run before
    // the damage word for the type to be named. Without one the line has only the two numbers.
    if (b->damageType >= ITEM_NAME_DAMAGE_NONE) {
        w.Line(TextFormat(2440, TEXT_PARAM_CODED1, T(2382), TEXT_PARAM_NUM1, low, TEXT_PARAM_NUM2, high, TEXT_PARAM_END),
               0, 1);
        return;
    }
    // Colour 2 marks a damage type that came from a prefix part. The flag is only read here; the
    // callers clear it once they have printed their last damage line.
    w.Line(TextFormat(2441, TEXT_PARAM_CODED1, T(2382), TEXT_PARAM_CODED2, T(ConstCharGetDamageName(b->damageType)),
                      TEXT_PARAM_NUM1, low, TEXT_PARAM_NUM2, high, TEXT_PARAM_END),
           0, b->buildFlags & ITEM_NAME_BUILD_DAMAGE_PREFIX ? 2 : 1);
}

// The same line by item type: once for armour, else at three strengths, each
// with the condition that names it.
void Multiplied(const Word& w, u32 text, CodedString s, u32 n) {
    // With n = 5, types 4, 13 and 16 show 5, type 7 shows 15 and type 19 shows 10. Any other type
    // gets three lines, 15, 10 and 5. The single lines are left unflushed, while the three are
    // flushed one by one so that each keeps its own condition.
    switch (w.b->itemType) {
    case 4:
    case 13:
    case 16:
        w.Line(Fmt(text, s, n));
        return;
    case 7:
        w.Line(Fmt(text, s, n * 3));
        return;
    case 19:
        w.Line(Fmt(text, s, n * 2));
        return;
    }
    constexpr u32 conditions[] = {51815, 51816, 51817};
    for (u32 i = 0; i < 3; ++i) {
        w.Line(Fmt(text, s, n * (3 - i)));
        w.Cond(conditions[i]);
        ItemNameFlush(w.b);
    }
}

// One flushed line of T(2372) with B per entry of a list, each with its own
// condition.
template <class CondFunc>
void ListLines(const Word& w, const u32* list, u32 listCount, CondFunc cond) {
    // Without the flush inside the loop, the next entry's line and condition would run into the
    // ones just set. Only the condition varies: the number is B on every line.
    for (u32 i = 0; i < listCount; ++i) {
        w.Line(2436, 2372, w.B);
        w.Cond(cond(list[i]));
        ItemNameFlush(w.b);
    }
}

// A rank 1 to 3 wraps a name as "name of rank".
CodedString Ranked(CodedString name, u32 rank) {
    // Other ranks leave the name as it is. Id 638 can produce rank 4, for example, which gives the
    // plain name.
    if (rank >= 1 && rank <= 3)
        return Fmt(2443, name, T(s_rankText[rank]));
    return name;
}

// Shared by ids 600, 601 and 638. The suffix follows the marker of the word that makes this call,
// so for a 600 and 601 pair it is the marker of the 601 that counts.
bool SkillLine(const Word& w, u32 skill, u32 rank) {
    const SkillData* data = ConstSkillGet(skill);
    if (!data)
        return w.Reject();
    if (w.marker == ITEM_NAME_MARKER_SUFFIX)
        ItemNameSetSuffix(w.b, Ranked(T(data->nameText), rank));
    // The two flags exclude each other here: if both are set, 0x10000 wins and one condition is
    // added.
    if (data->flags & 0x10000)
        w.Cond(Fmt(8, T(2481)));
    else if (data->flags & 0x20000)
        w.Cond(Fmt(8, T(2482)));
    // Rank 0 counts as rank 1. The integer division gives level 0 for rank 1, 8 for rank 2, 15 for
    // rank 3 and 23 for rank 4. The level then picks a number between or beyond the skill's two
    // scale values.
    const u32 level = (15 * (rank ? rank : 1) - 14) / 2;
    const i32 number = ConstSkillScale(level, data->scale1[0], data->scale1[1]);
    w.Line(Fmt(8, Num(data->descriptionText, (u32)number)));
    return Flushed(w);
}

// On an unknown skill *name is left untouched, so callers must test the result before they use it.
bool SkillName(u32 skill, CodedString* name) {
    const SkillData* data = ConstSkillGet(skill);
    if (!data)
        return false;
    *name = T(data->nameText);
    return true;
}

// Handles the words that say when a property applies. Most add a condition only; the exceptions
// are the second form of id 6, which is a line of its own, and id 8, which also leaves a value
// behind for later words.
bool Condition(const Word& w) {
    const u32 A = w.A, B = w.B;
    switch (ItemWordId(w.word)) {
    case 1:
    case 14:
        if (B >= CHAR_ATTRIBS)
            return w.Reject();
        w.Cond(Fmt(ItemWordId(w.word) == 1 ? 2473 : 2483, Attrib(B), A));
        w.Requirement();
        return true;
    case 3: w.Cond(2477); return true;
    case 4: w.Cond(2480); return true;
    case 5:
        // A damage type out of range falls back to text 3 here, whereas ids 529 and 587 reject it.
        w.Cond(Fmt(2476, B < ITEM_NAME_DAMAGE_NONE ? T(ConstCharGetDamageName(B)) : T(3)));
        return true;
    case 6:
        // The same id has two forms, chosen by the word's kind: kind 2 is a requirement attached
        // to a line, any other kind is a separate line in section 2.
        if (ItemWordKind(w.word) == 2) {
            w.Cond(Fmt(2473, T(2390), B));
            w.Requirement();
        } else {
            w.Line(2474, 2389, B, 2, 0);
        }
        return true;
    case 8:
        if (B >= ITEM_NAME_CHAR_KINDS)
            return w.Reject();
        w.Cond(Fmt(2479, T(ConstCharGetKindName(B))));
        // Kept for the slaying suffix of ids 546 and 548, which run later and have no character
        // kind in their own word.
        w.b->charKind = B;
        return true;
    case 9: w.Cond(2484); return true;
    case 10: w.Cond(2496); return true;
    case 11:
    case 20: {
        const u32 text = ItemNameGetTypeText(B);
        // A type without a text adds neither the condition nor the requirement flag, and the word
        // still counts as handled.
        if (text != NONE) {
            w.Cond(Fmt(ItemWordId(w.word) == 11 ? 52124 : 52125, T(text)));
            w.Requirement();
        }
        return true;
    }
    case 12: w.Cond(2489); return true;
    case 13: w.Cond(2495); return true;
    case 15: w.Cond(Num(27726, B)); return true;
    case 16: w.Cond(Num(31874, B)); return true;
    case 17: w.Cond(2490); return true;
    case 18: w.Cond(52062); return true;
    case 19: w.Cond(52064); return true;
    default: return true;  // 2, and the name parts' 7
    }
}

// Ids 513 to 574.
bool PropertyLow(const Word& w) {
    const u32 A = w.A, B = w.B;
    const u32 id = ItemWordId(w.word);
    switch (id) {
    case 513: w.Cond(2484); w.Line(2430, 2372, A); return true;
    case 514: w.Cond(2485); w.Line(2430, 2372, A); return true;
    case 515:
    case 516:
        // A share above the whole is outside data.
        if (B > 100)
            return w.Reject();
        // The word stores the share that remains and the line shows the part taken away: B = 75
        // prints 25. B = 100 is accepted and prints 0, and the check above keeps the unsigned
        // subtraction from wrapping.
        w.Line(2431, id == 515 ? 2374 : 2375, 100 - B);
        return true;
    case 517: w.Line(2431, 2379, A); return true;
    case 518: w.Line(2431, 2380, A); return true;
    case 519: w.CondLevel(B); w.Line(2430, 56143, A); return true;
    case 520: w.Cond(2487); w.Line(2430, 56143, A); return true;
    case 521: w.Cond(2488); w.Line(2430, 56143, A); return true;
    case 522: w.Cond(2490); w.Line(2430, 56143, A); return true;
    case 523: w.Line(2430, 2383, A); return true;
    case 524: w.Line(2430, 2385, A); return true;
    case 525: w.Line(2430, 2386, A); return true;
    case 526: w.Line(2430, 2387, A); return true;
    case 527: w.Signed(T(2372), w.S); return true;
    case 528: w.Line(2436, 2372, A); return true;
    case 529:
        if (B >= ITEM_NAME_DAMAGE_NONE)
            return w.Reject();
        w.Cond(Fmt(2476, T(ConstCharGetDamageName(B))));
        w.Line(2436, 2372, A);
        return true;
    case 530:
    case 531: w.Cond(2477); w.Line(2436, 2372, A); return true;
    case 532:
        if (B >= ITEM_NAME_CHAR_KINDS)
            return w.Reject();
        w.Cond(Fmt(2479, T(ConstCharGetKindName(B))));
        w.Line(2436, 2372, A);
        return true;
    case 533:
    case 534: w.Cond(2480); w.Line(2436, 2372, A); return true;
    case 535: w.Cond(2484); w.Line(2436, 2372, A); return true;
    case 536: w.Cond(2485); w.Line(2436, 2372, A); return true;
    case 537: w.Cond(2487); w.Line(2436, 2372, A); return true;
    case 538: w.Cond(Fmt(2492, T(2386), B)); w.Line(2436, 2372, A); return true;
    case 539: w.Cond(Fmt(2491, T(2386), B)); w.Line(2436, 2372, A); return true;
    case 540: w.Cond(2488); w.Line(2436, 2372, A); return true;
    case 541: w.Line(2437, 2374, B); return true;
    case 542:
    case 543:
        if (B >= CHAR_ATTRIBS)
            return w.Reject();
        // The suffix carries the rank from A, as in "name of rank", when A is 1 to 3. The line
        // below shows A as a plain number in any case.
        if (w.marker == ITEM_NAME_MARKER_SUFFIX)
            ItemNameSetSuffix(w.b, Ranked(Attrib(B), A));
        w.Cond(id == 542 ? 2482 : 2481);
        w.Line(Fmt(2436, Attrib(B), A));
        return true;
    case 544: w.CondLevel(B); w.Line(Fmt(2432, T(2375))); return true;
    case 545:
    case 569:
        if (A >= CHAR_ATTRIBS)
            return w.Reject();
        w.CondLevel(B);
        w.Line(Fmt(2433, T(id == 545 ? 2375 : 2392), Attrib(A)));
        return true;
    case 546:
    case 548:
        // The slaying suffix names the kind of a condition two words back.
        if (w.marker == ITEM_NAME_MARKER_SUFFIX && w.TwoBackIs(8) && ItemNameMaySetAffix(w.b) && !w.b->suffix.Count())
            TextFromIdTo(&w.b->suffix, ConstCharGetKindSlayingName(w.b->charKind));
        // Both ids split on the sign of S, but with different pairs of texts: 2436 and 2430
        // through Signed, or 2437 and 2431 here.
        if (id == 546)
            w.Signed(T(2382), w.S);
        else if (w.S >= 0)
            w.Line(2437, 2382, (u32)w.S);
        else
            w.Line(2431, 2382, (u32)-w.S);
        return true;
    case 547: w.Line(2437, 2380, A); return true;
    case 549: w.Cond(2478); w.Line(2437, 2380, A); return true;
    case 550: w.Cond(2487); w.Line(2437, 2380, A); return true;
    case 551: w.Cond(Fmt(2492, T(2386), B)); w.Line(2437, 2380, A); return true;
    case 552: w.Cond(Fmt(2491, T(2386), B)); w.Line(2437, 2380, A); return true;
    case 553: w.Cond(2488); w.Line(2437, 2380, A); return true;
    case 554: w.Cond(2490); w.Line(2437, 2380, A); return true;
    case 555: w.Line(Num(2466, A)); return true;
    case 556:
        // Only the last 556 in the list prints, so a later word replaces an earlier one. Id 613
        // uses the same name text without this rule, and in the default section.
        if (!w.LaterHas(556))
            w.Signed(T(2071), w.S, 0, 1);
        return true;
    case 557: w.Line(2436, 2383, A); return true;
    case 558: w.Signed(T(2072), w.S); return true;
    case 559: w.Cond(2487); w.Line(2436, 2383, A); return true;
    case 560: w.Cond(Fmt(2492, T(2386), B)); w.Line(2436, 2383, A); return true;
    case 561: w.Cond(Fmt(2491, T(2386), B)); w.Line(2436, 2383, A); return true;
    case 562: w.Cond(2488); w.Line(2436, 2383, A); return true;
    case 563: w.Signed(T(2069), w.S); return true;
    case 564: w.Line(2436, 2386, B); return true;
    case 565: w.Signed(T(2070), w.S); return true;
    case 566: w.Cond(2487); w.Line(2436, 2386, B); return true;
    case 567: w.Cond(2488); w.Line(2436, 2386, B); return true;
    case 568: w.Cond(2490); w.Line(2436, 2386, B); return true;
    case 570:
        w.CondLevel(B);
        if (A == 1)
            w.Line(Fmt(2432, T(2392)), 0, 1);
        else
            w.Line(Fmt(2432, T(2392)));
        return true;
    case 571: w.CondLevel(A); w.Line(T(2465)); return true;
    case 572:
        if (!w.LaterHas(572))
            w.Line(2438, 2372, B, 0, 1);
        return true;
    case 573: {
        // The builder's value picks a point between A and B in twentieths; zero means no value is
        // set, and the whole range is shown instead.
        const u32 v = w.b->value;
        if (v) {
            // With A = 3, B = 15 and v = 10 this is 3 + 12 * 10 / 20 = 9, and v = 20 gives B
            // itself. The signed 64-bit arithmetic matters when B is below A, where an unsigned
            // difference would wrap; a result below zero is shown as 0.
            i64 number = (i64)A + ((i64)B - (i64)A) * (i64)v / 20;
            w.Line(2438, 2372, number < 0 ? 0 : (u32)number, 0, 1);
        } else {
            w.Line(TextFormat(2440, TEXT_PARAM_CODED1, T(2372), TEXT_PARAM_NUM1, A, TEXT_PARAM_NUM2, B, TEXT_PARAM_END),
                   0, 1);
        }
        w.Cond(51163);
        return true;
    }
    case 574: w.Line(2437, 2373, A); return true;
    default: return true;
    }
}

// Ids 575 to 650.
bool PropertyHigh(const Word& w) {
    ItemName* b = w.b;
    const u32 A = w.A, B = w.B, W = w.W;
    const u32 id = ItemWordId(w.word);
    switch (id) {
    case 575: w.CondLevel(B); w.Line(2437, 2373, A); return true;
    case 577:
        if (B >= CHAR_ATTRIBS)
            return w.Reject();
        if (w.marker == ITEM_NAME_MARKER_SUFFIX)
            ItemNameSetSuffix(b, Attrib(B));
        // A goes into the condition, while the bonus in the line is fixed at 1. The suffix is the
        // bare attribute name, without a rank.
        w.Cond(Num(2497, A));
        w.Line(Fmt(2436, Attrib(B), 1));
        return true;
    case 578: {
        CodedString name;
        // The attribute and number come from an earlier id 579, which stores them unchecked. The
        // range test is therefore made here, and it also catches a 578 with no usable 579 before
        // it.
        if (!SkillName(W, &name) || b->rememberedAttrib >= CHAR_ATTRIBS)
            return w.Reject();
        if (w.marker == ITEM_NAME_MARKER_SUFFIX)
            ItemNameSetSuffix(b, name);
        w.Cond(Fmt(2494, name));
        w.Line(Fmt(2436, Attrib(b->rememberedAttrib), b->rememberedNumber));
        return true;
    }
    case 579:
        b->rememberedNumber = A;
        b->rememberedAttrib = B;
        return true;
    case 580: w.Line(Num(2464, B), 0, 1); return true;
    case 581: w.Line(2438, 2377, W, 1, 0); return true;
    case 582:
    case 583: {
        CodedString name;
        if (!SkillName(W, &name))
            return w.Reject();
        w.Cond(2481);
        w.Line(Fmt(id == 582 ? 2468 : 2471, name));
        return true;
    }
    case 584:
        // Earlier 584 words print nothing and also leave the prefix flag alone, so the last one
        // still gets its colour from it.
        if (!w.LaterHas(584)) {
            DamageLine(w, A, B);
            b->buildFlags &= ~ITEM_NAME_BUILD_DAMAGE_PREFIX;
        }
        return true;
    case 585:
        // Only the part above 100 is shown: B = 125 prints 25, and 100 or less prints nothing.
        if (B >= 101)
            w.Line(2437, 2380, B - 100, 1, 1);
        return true;
    case 587:
        if (B >= ITEM_NAME_DAMAGE_NONE)
            return w.Reject();
        // Stored for every marker, since DamageLine needs the type whether or not it gives a
        // prefix.
        b->damageType = B;
        if (w.marker == ITEM_NAME_MARKER_PREFIX) {
            // The first prefix stays: a prefix already present is not replaced. The flag below is
            // set even then, as it concerns the colour of the damage line and not the name.
            if (!b->prefix.Count() && ItemNameMaySetAffix(b))
                TextFromIdTo(&b->prefix, ConstCharGetDamageText(B));
            b->buildFlags |= ITEM_NAME_BUILD_DAMAGE_PREFIX;
        }
        if (b->itemType == 8)
            w.Line(Fmt(2443, T(2380), T(ConstCharGetDamageName(B))));
        return true;
    case 589: {
        if (B >= ITEM_COLORS)
            return w.Reject();
        // Colour 0 is valid and means there is nothing to show. Colour 1 gets a line as well as
        // the suffix, the remaining ones the suffix alone. The suffix is set here without asking
        // for a suffix marker.
        if (!B)
            return true;
        const u32 colorName = ConstItemGetColorName(B);
        if (B == 1)
            w.Line(Fmt(2442, T(2378), T(colorName)), 0, 1);
        ItemNameSetSuffix(b, T(colorName));
        b->buildFlags |= ITEM_NAME_BUILD_DYE;
        return true;
    }
    case 593: w.Line(2438, 2384, A); return true;
    case 594: w.Line(2438, 2388, B); return true;
    case 596: w.Line(2439, 2391, A); return true;
    case 600:
        // A 600 followed by a 601 is printed by the 601, which supplies the rank as W + 1. Here
        // the skill is only stored, because printing now would show it twice. On its own, a 600
        // prints at rank 1.
        if (w.LaterHas(601)) {
            b->rememberedSkill = W;
            return true;
        }
        return SkillLine(w, W, 1);
    case 601: return SkillLine(w, b->rememberedSkill, W + 1);
    case 602: w.CondLevel(A); w.Line(T(2467)); return true;
    case 603: {
        const u32 text = ItemNameGetTypeText(B);
        if (text == NONE)
            return true;
        if (b->itemType == 8 && (b->itemFlags & ITEM_NAME_FLAG_COMPONENT_ALT))
            w.Line(Fmt(37404, Fmt(56363, T(text))), 2, 0);
        else
            w.Line(Fmt(37404, T(text)), 2, 0);
        return true;
    }
    case 606:
        if (!(b->buildFlags & ITEM_NAME_BUILD_TYPE_FOOTER))
            return true;
        // The table is read one place further on, so B runs from 0 to 9. B = 7 lands on the NONE
        // entry and prints nothing; B = 10 is rejected.
        if (B + 1 >= std::size(s_t101))
            return w.Reject();
        if (s_t101[B + 1] != NONE)
            w.Line(T(s_t101[B + 1]), 2, 0);
        return true;
    case 607: w.Line(T(2470)); return true;
    case 608: w.Line(T(2469)); return true;
    case 609:
        if (b->itemType != 5)
            return true;
        if (B >= std::size(s_t95))
            return w.Reject();
        w.Line(Fmt(69415, T(s_t95[B])), 2, 0);
        return true;
    case 610: w.Line(T(2505), 1, 1); return true;
    case 611:
        if (B >= std::size(s_t97))
            return w.Reject();
        if (s_t97[B] != NONE)
            w.Line(T(s_t97[B]), 2, 0);
        return true;
    case 613: w.Signed(T(2071), w.S); return true;
    case 615:
        if (A >= std::size(s_t101))
            return w.Reject();
        if (s_t101[A] != NONE)
            w.Line(Num(s_t101[A], B), 2, 1);
        return true;
    case 619: w.Signed(T(56143), w.S); return true;
    case 620: Multiplied(w, 2436, T(2383), A); return true;
    case 621: Multiplied(w, 2436, T(2386), B); return true;
    case 622: ListLines(w, s_list1, 3, [](u32 n) { return Num(27726, n); }); return true;
    case 623: ListLines(w, s_list2, 3, [](u32 n) { return Num(31874, n); }); return true;
    // Here A is the attribute rank that all four conditions share and B is the number in the
    // lines.
    case 624: ListLines(w, s_list5, 4, [&w](u32 t) { return Fmt(2473, T(t), w.A); }); return true;
    case 625: {
        const u32 kindText = ItemKindText(A);
        if (kindText != NONE)
            ListLines(w, s_list3, 4, [kindText](u32 n) { return Fmt(52126, T(kindText), n); });
        return true;
    }
    case 626: ListLines(w, s_list1, 3, [](u32 n) { return Num(52063, n); }); return true;
    case 627: ListLines(w, s_list4, 4, [](u32 n) { return Fmt(2491, T(2386), n); }); return true;
    case 628: w.Cond(53730); w.Line(2436, 2372, B); return true;
    case 629:
    case 646:
        if (A >= ITEM_NAME_DAMAGE_NONE)
            return w.Reject();
        Multiplied(w, 53729, T(ConstCharGetDamageName(A)), B);
        return true;
    case 631:
        // One empty slot drops the whole word, so the other slot's condition is not printed
        // either. Id 645 is the form with a single condition.
        if (A == CONDITION_NONE || B == CONDITION_NONE)
            return true;
        if (A >= CONDITIONS || B >= CONDITIONS)
            return w.Reject();
        w.Cond(2482);
        w.Line(Fmt(2471, T(ConstCharGetConditionName(A))));
        // Ends the first line and its condition before the second pair starts. The second is left
        // unflushed, like an ordinary property.
        ItemNameFlush(b);
        w.Cond(2482);
        w.Line(Fmt(2471, T(ConstCharGetConditionName(B))));
        return true;
    case 632: {
        if (W >= ITEM_DESCRIPTIONS)
            return w.Reject();
        const u32 text = ConstItemGetDescription(W);
        if (text != NONE)
            w.Line(T(text), 2, 0);
        return true;
    }
    case 634: {
        if (!w.HasRestriction())
            return w.Reject();
        const u32 restrict = b->m_attribRestrict;
        // The single-entry list below points at this local, so it has to stay in scope for as long
        // as the loop runs.
        const u32 single = ConstAttribGetName(restrict);
        // A restriction below 45 is a single attribute and gives one line. Group 46 gives four
        // lines with the same damage, each requiring another attribute of the group at the same
        // rank.
        const TextList list = restrict >= GROUP_FIRST ? s_groups[restrict - GROUP_FIRST] : TextList{&single, 1};
        for (u32 i = 0; i < list.count; ++i) {
            DamageLine(w, A, B);
            w.Cond(Fmt(2473, T(list.texts[i]), b->attribRank));
            w.Requirement();
            ItemNameFlush(b);
        }
        // Cleared only after the loop, because DamageLine reads the flag for the colour of every
        // line.
        b->buildFlags &= ~ITEM_NAME_BUILD_DAMAGE_PREFIX;
        return true;
    }
    case 635:
        if (!w.HasRestriction())
            return w.Reject();
        w.Line(2438, 2372, B, 0, 1);
        w.RequirementCond();
        return true;
    case 636:
        if (!w.HasRestriction())
            return w.Reject();
        // Only group 45 is spread over its attributes, as five lines. The other groups get one
        // line whose condition names the restriction itself.
        if (b->m_attribRestrict == GROUP_FIRST) {
            for (u32 text : s_group45) {
                w.Signed(T(2071), w.S, 0, 1);
                w.Cond(Fmt(2473, T(text), b->attribRank));
                w.Requirement();
                ItemNameFlush(b);
            }
            return true;
        }
        w.Signed(T(2071), w.S, 0, 1);
        w.RequirementCond();
        return true;
    case 637:
        if (!w.HasRestriction())
            return w.Reject();
        w.Signed(T(2069), w.S, 0, 1);
        w.RequirementCond();
        return true;
    // Skill and rank share one number: the low 16 bits are the skill and the next two bits the
    // rank less one. W = 0x2001E is skill 30 at rank 3.
    case 638: return SkillLine(w, W & 0xFFFF, ((W >> 16) & 3) + 1);
    case 639: w.Line(2430, 56143, B); return true;
    case 640:
    case 642: {
        const u32 what = id == 640 ? 2375 : 2392;
        w.CondLevel(B);
        // Unlike ids 634 to 637, a missing restriction is no error here. The line then uses a text
        // that needs no attribute.
        if (w.HasRestriction())
            w.Line(Fmt(2433, T(what), Attrib(b->m_attribRestrict)));
        else
            w.Line(Fmt(56260, T(what)));
        return true;
    }
    case 641:
        if (!w.HasRestriction())
            return w.Reject();
        w.Signed(T(2372), w.S);
        w.RequirementCond();
        return true;
    case 643:
        w.CondLevel(B);
        w.Line(Fmt(2436, w.HasRestriction() ? Attrib(b->m_attribRestrict) : T(56454), 1));
        return true;
    case 644: {
        CodedString name = T(56454);
        // Borrows the attribute of the first 542 word that follows, which has not run yet, so it
        // is read straight from the list. Without one the general text above stands. An attribute
        // out of range there rejects this word.
        for (u32 i = w.index + 1; i < w.count; ++i) {
            const u32 later = w.words[i];
            if (ItemWordIgnored(later) || ItemWordId(later) != 542)
                continue;
            if (ItemWordB(later) >= CHAR_ATTRIBS)
                return w.Reject();
            name = Attrib(ItemWordB(later));
            break;
        }
        w.Cond(2481);
        w.Line(Fmt(2436, name, A));
        return true;
    }
    case 645:
        if (B == CONDITION_NONE)
            return true;
        if (B >= CONDITIONS)
            return w.Reject();
        w.Cond(2481);
        w.Line(Fmt(2471, T(ConstCharGetConditionName(B))));
        return true;
    // Reads W as a signed 18-bit number whose top bit is 0x20000: 0x3FFFF becomes -1 and 0x20000
    // becomes -131072, while smaller values stay positive.
    case 649: w.Signed(T(2069), W & 0x20000 ? (i32)W - 0x40000 : (i32)W); return true;
    case 650: {
        if (B >= CHAR_ATTRIBS)
            return w.Reject();
        if (w.marker == ITEM_NAME_MARKER_SUFFIX) {
            u32 suffix = NONE;
            for (const SuffixRow& row : s_attribSuffix) {
                if (row.attribute == B)
                    suffix = row.text;
            }
            // Fails before the condition and the line are added. Without a suffix marker the table
            // is not consulted, so attributes missing from it still print.
            if (suffix == NONE)
                return w.Reject();
            ItemNameSetSuffix(b, T(suffix));
        }
        w.Cond(79272);
        w.Line(Fmt(2438, Attrib(B), A));
        return true;
    }
    default: return true;  // 576, 586, 588, 590 to 592, 597 to 599, 604, 605 and the rest
    }
}

}  // namespace

// Runs one word and reports nothing back. Words depend on what earlier ones left in the builder,
// so they must run in list order: 579 before 578, 600 before 601, 587 before the damage words.
// index must be below count.
void ItemNameRunWord(ItemName* b, u32 count, const u32* words, u32 index, u32 groupStart, u32 marker) {
    const u32 word = words[index];
    // Filled by position. Most members are u32, so a change in the order of Word's fields that is
    // not repeated here would still compile and mix up the values.
    const Word w{b,
                 count,
                 words,
                 index,
                 groupStart,
                 marker,
                 word,
                 ItemWordA(word),
                 ItemWordB(word),
                 ItemWordW(word),
                 ItemWordS(word)};
    const u32 id = ItemWordId(word);
    // The three ranges do not overlap, and an id outside them is passed over without a rejection.
    if (id >= 1 && id <= 20)
        Condition(w);
    else if (id >= 513 && id <= 574)
        PropertyLow(w);
    else if (id >= 575 && id <= 650)
        PropertyHigh(w);
}
