// The item name builder: an item's name with quantity, prefix, suffix and a
// colour frame, and the lines of its description, as coded text.
#include "ItemName.h"

#include <iterator>

#include "Base/Os/OsErr.h"
#include "Ov/Const/Const.h"
#include "Ov/Const/ConstTextId.h"

namespace {

// Colour texts by colour index; colour 2 (the modifier colour) is replaced
// when its line is written.
constexpr u32 s_colorText[ITEM_NAME_COLORS] = {2366, 2363, ITEM_NAME_TEXT_NONE, 2364, 2370, 2368, 2371, 65820, 71727};

constexpr u32 TEXT_COND_SEPARATOR = 2475;
constexpr u32 TEXT_CONDITIONS = 2472;
constexpr u32 TEXT_COND_COLOR = 2366;
constexpr u32 TEXT_COND_COLOR_UNMET = 2369;
constexpr u32 TEXT_INSCRIPTION = 56261;
constexpr u32 TEXT_PRICE_MARK = 71729;

// RunGroups treats these two ids alike, as words that name a part; they do not reach
// ItemNameRunWord.
constexpr u32 ID_NAME_PART = 7;
constexpr u32 ID_NAME_PART_2 = 595;
// Read by Header in a pass of its own, ahead of the groups.
constexpr u32 ID_RESTRICTION = 633;

// Puts the builder back to its start for each build, so nothing gathered for one item shows up on
// the next. The description handed out by an earlier build lies in one of these buffers and must
// not be used after this.
void Reset(ItemName* b) {
    b->attribRank = 0;
    b->m_attribRestrict = ITEM_NAME_RESTRICT_NONE;
    b->m_baseName = nullptr;
    b->m_colorCurr = 1;
    b->damageType = ITEM_NAME_DAMAGE_NONE;
    b->buildFlags = 0;
    b->inscription = ITEM_NAME_TEXT_NONE;
    b->itemFlags = 0;
    b->itemType = 0;
    b->value = 0;
    b->rememberedNumber = 0;
    b->rememberedAttrib = 0;
    b->charKind = 0;
    b->rememberedSkill = 0;
    b->section = 2;
    b->condition.Shrink(0);
    b->prefix.Shrink(0);
    b->line.Shrink(0);
    for (TGrowArray<wchar>& section : b->sections)
        section.Shrink(0);
    b->suffix.Shrink(0);
    b->description.Shrink(0);
    b->rejectLogged = false;
}

// A whole line of its own: written and flushed at once.
void LineFlushed(ItemName* b, u32 section, u32 color, CodedString text) {
    // Sets section and colour for whatever is in the line buffer, so text still pending there
    // would be written together with this line.
    ItemNameSetLine(b, section, color);
    TextAppendCodedTo(&b->line, text);
    ItemNameFlush(b);
}

// Runs before the groups and does more than write lines: it sets the build flags that Footer and
// NameOf read later, and finds the attribute restriction. A price of 0 sets no flag, so neither
// price line nor price mark appears.
void Header(ItemName* b, u32 displayFlags, u32 price, u32 count, const u32* words) {
    if ((displayFlags & ITEM_NAME_DISPLAY_PRICE) && price)
        b->buildFlags |= ITEM_NAME_BUILD_PRICE;
    if (displayFlags & ITEM_NAME_DISPLAY_TYPE_FOOTER)
        b->buildFlags |= ITEM_NAME_BUILD_TYPE_FOOTER;

    const u32 flags = b->itemFlags;
    if (flags & ITEM_NAME_FLAG_HEADER_LINE)
        LineFlushed(b, 1, 2, TextFromId(2453));
    // Reads bits 26 and 27 as one number, and only 2 matches: 0x08000000 gives 2 and writes the
    // line, 0x0C000000 gives 3 and does not.
    if (((flags >> 26) & 3) == 2)
        LineFlushed(b, 2, 2, TextFromId(55327));
    if ((flags & 0x2) && (flags & 0x4000) && b->itemType)
        LineFlushed(b, 2, 1, TextFromId(70534));

    if (displayFlags & ITEM_NAME_DISPLAY_TYPE_HEADER) {
        u32 text = ITEM_NAME_TEXT_NONE;
        switch (b->itemType) {
        case 0:
        case 17:
            text = 2461;
            break;
        case 8:
            text = 2454;
            break;
        case 21:
            text = 2460;
            break;
        case 11:
            // Either bit of 0x20100 suppresses the text. Otherwise bit 0x20 chooses: flags 0x20
            // give 2458, flags 0 give 2457, flags 0x120 give no line.
            if (!(flags & 0x20100))
                text = flags & 0x20 ? 2458 : 2457;
            break;
        }
        // Makes ItemNameBuild skip RunGroups, so such an item also gets no prefix, suffix or
        // inscription. This happens only when the type header is asked for.
        if (b->itemType == 17)
            b->buildFlags |= ITEM_NAME_BUILD_NO_MODIFIERS;
        if (text != ITEM_NAME_TEXT_NONE)
            LineFlushed(b, 0, 1, TextFromId(text));
    }

    if ((flags & ITEM_NAME_FLAG_TWO_HANDED) && b->itemType != 5)
        LineFlushed(b, 2, 0, TextFromId(b->itemType == 32 ? 2451 : 2452));

    // The last restriction word wins; a restriction past the attribute
    // groups is outside data and leaves none.
    for (u32 i = 0; i < count; ++i) {
        // The scan covers all the words before the first group runs, so rank and restriction are
        // set even when their word comes last.
        const u32 word = words[i];
        if (ItemWordIgnored(word) || ItemWordId(word) != ID_RESTRICTION)
            continue;
        if (ItemWordB(word) > ITEM_NAME_RESTRICT_NONE) {
            ItemNameReject(b, word);
            continue;
        }
        b->attribRank = ItemWordA(word);
        b->m_attribRestrict = ItemWordB(word);
    }
}

// A name-part word: an inscription, a prefix or a suffix from the item
// attribute names. Returns the marker that the next word reads.
u32 TakeNamePart(ItemName* b, u32 word) {
    // Bit 0 marks a suffix, bits 1 to 16 hold the attribute and bit 17 marks an inscription. Word
    // 0x2000B gives attribute 5 and is an inscription, although bit 0 is set too, because bit 17
    // is tested first.
    const u32 attribute = (word >> 1) & 0xFFFF;
    if (attribute >= ITEM_ATTRIBUTES) {
        ItemNameReject(b, word);
        return 0;
    }
    const u32 text = ConstItemGetAttributeName(attribute);
    if (word & 0x20000) {
        // The first inscription counts. The flag is set even when there is no text, so a later one
        // does not take its place. Type 8 gets no line, because NameOf uses the inscription as its
        // whole name.
        if (!(b->buildFlags & ITEM_NAME_BUILD_INSCRIPTION)) {
            b->inscription = text;
            if (b->itemType != 8 && text != ITEM_NAME_TEXT_NONE)
                LineFlushed(b, 1, 2, TextFormat(TEXT_INSCRIPTION, TEXT_PARAM_CODED1, TextFromId(text), TEXT_PARAM_END));
            b->buildFlags |= ITEM_NAME_BUILD_INSCRIPTION;
        }
        return ITEM_NAME_MARKER_INSCRIPTION;
    }
    if (word & 1) {
        // A repeated suffix word changes nothing but still returns its marker, so the word behind
        // it is run as part of a suffix.
        if (!(b->buildFlags & ITEM_NAME_BUILD_SUFFIX)) {
            if (text != ITEM_NAME_TEXT_NONE)
                ItemNameSetSuffix(
                    b, TextFormat(CONST_TEXT_ID_LITERAL, TEXT_PARAM_CODED1, TextFromId(text), TEXT_PARAM_END));
            b->buildFlags |= ITEM_NAME_BUILD_SUFFIX;
        }
        return ITEM_NAME_MARKER_SUFFIX;
    }
    // A prefix already in the buffer is kept, and ItemNameMaySetAffix can refuse one. The flag is
    // set either way, so later prefix words are passed over.
    if (!(b->buildFlags & ITEM_NAME_BUILD_PREFIX)) {
        if (text != ITEM_NAME_TEXT_NONE && !b->prefix.Count() && ItemNameMaySetAffix(b))
            TextFromIdTo(&b->prefix, text);
        b->buildFlags |= ITEM_NAME_BUILD_PREFIX;
    }
    return ITEM_NAME_MARKER_PREFIX;
}

// Walks the words group by group. groupStart is the index of the first word of the current group,
// and marker hands the result of a name part to the next word that is run, after which it is 0
// again.
void RunGroups(ItemName* b, u32 count, const u32* words) {
    u32 groupStart = 0;
    u32 marker = 0;
    bool skipNext = false;
    for (u32 i = 0; i < count; ++i) {
        const u32 word = words[i];
        // Ignored words take no part at all, not even in ending a group.
        if (ItemWordIgnored(word))
            continue;
        const u32 id = ItemWordId(word);
        // With hidden parts, the name part and the next word not ignored are both left out, but
        // the end of a group still counts. For a part followed by a word that ends its group, the
        // second word clears skipNext, flushes and moves groupStart to 2.
        if (skipNext) {
            skipNext = false;
        } else if (id == ID_NAME_PART || id == ID_NAME_PART_2) {
            if (b->buildFlags & ITEM_NAME_BUILD_HIDE_PARTS)
                skipNext = true;
            else
                marker = TakeNamePart(b, word);
            if (!ItemWordEndsGroup(word))
                continue;
        } else {
            ItemNameRunWord(b, count, words, i, groupStart, marker);
            marker = 0;
        }
        if (ItemWordEndsGroup(word)) {
            ItemNameFlush(b);
            groupStart = i + 1;
        }
    }
    // Writes out a last group whose final word does not carry the end mark.
    ItemNameFlush(b);
}

void Footer(ItemName* b, u32 quantity, u32 displayFlags, u32 unitValue, u32 price) {
    if ((displayFlags & ITEM_NAME_DISPLAY_VALUE) && unitValue && b->itemType != 20 && b->itemType != 3 &&
        (b->itemFlags & ITEM_NAME_FLAG_VALUE)) {
        // A stack's worth past the counter's range shows the largest amount.
        const u64 worth = (u64)quantity * unitValue;
        // The cast above makes the product 64 bits wide, so it does not wrap: 250 pieces at
        // 20,000,000 are worth 5,000,000,000, and the line shows 4,294,967,295.
        const u32 amount = worth > 0xFFFFFFFFu ? 0xFFFFFFFFu : (u32)worth;
        LineFlushed(b, 2, 0,
                    TextFormat(2442, TEXT_PARAM_CODED1, TextFromId(2393), TEXT_PARAM_CODED2,
                               ItemNameFormatGold(amount, 1), TEXT_PARAM_END));
    }
    if (b->buildFlags & ITEM_NAME_BUILD_PRICE) {
        LineFlushed(b, 2, 8,
                    TextFormat(2442, TEXT_PARAM_CODED1, TextFromId(71728), TEXT_PARAM_CODED2,
                               ItemNameFormatGold(price, 1), TEXT_PARAM_END));
    }
    // Type and text are matched here apart from the header's switch, and a type without a case
    // gets no line.
    if (b->buildFlags & ITEM_NAME_BUILD_TYPE_FOOTER) {
        u32 text = ITEM_NAME_TEXT_NONE;
        switch (b->itemType) {
        case 0:
        case 17:
            text = 2462;
            break;
        case 8:
            text = 2455;
            break;
        case 10:
            text = 2456;
            break;
        case 14:
            text = 2459;
            break;
        case 31:
            text = 2463;
            break;
        case 33:
            text = 771;
            break;
        case 34:
            text = 770;
            break;
        }
        if (text != ITEM_NAME_TEXT_NONE)
            LineFlushed(b, 2, 0, TextFromId(text));
    }
}

// Puts the name together from what the groups left in the builder, so it has to run after them. It
// can return the base name pointer itself, when there is no affix, count, colour or price.
CodedString NameOf(const ItemName* b, u32 count) {
    // The inscription replaces base name and affixes, and neither count nor colour frame is
    // applied; only the price mark can still follow.
    if (b->itemType == 8 && b->inscription != ITEM_NAME_TEXT_NONE) {
        CodedString name = TextFormat(TEXT_INSCRIPTION, TEXT_PARAM_CODED1, TextFromId(b->inscription), TEXT_PARAM_END);
        if (b->buildFlags & ITEM_NAME_BUILD_PRICE)
            name = TextConcat(name, TextFromId(TEXT_PRICE_MARK));
        return name;
    }
    CodedString base = b->m_baseName;
    CodedString p = b->prefix.Count() ? b->prefix.Ptr() : nullptr;
    CodedString x = b->suffix.Count() ? b->suffix.Ptr() : nullptr;
    const bool dye = b->buildFlags & ITEM_NAME_BUILD_DYE;
    CodedString name;
    // The text is chosen by count, prefix, suffix and dye. Three pieces with prefix, suffix and
    // dye give 2360; one piece with a suffix alone gives 2355. Dye changes the text only where
    // there is a suffix. A count of 0 or 1 takes the forms without a number, unless the quantity
    // form is asked for.
    if (count > 1 || (b->buildFlags & ITEM_NAME_BUILD_QUANTITY_FORM)) {
        if (p && x)
            name = TextFormat(dye ? 2360 : 2359, TEXT_PARAM_NUM1, count, TEXT_PARAM_CODED1, base, TEXT_PARAM_CODED2, p,
                              TEXT_PARAM_CODED3, x, TEXT_PARAM_END);
        else if (p)
            name = TextFormat(2358, TEXT_PARAM_NUM1, count, TEXT_PARAM_CODED1, base, TEXT_PARAM_CODED2, p,
                              TEXT_PARAM_END);
        else if (x)
            name = TextFormat(dye ? 2362 : 2361, TEXT_PARAM_NUM1, count, TEXT_PARAM_CODED1, base, TEXT_PARAM_CODED2, x,
                              TEXT_PARAM_END);
        else
            name = TextFormat(2357, TEXT_PARAM_NUM1, count, TEXT_PARAM_CODED1, base, TEXT_PARAM_END);
    } else {
        if (p && x)
            name = TextFormat(dye ? 2354 : 2353, TEXT_PARAM_CODED1, base, TEXT_PARAM_CODED2, p, TEXT_PARAM_CODED3, x,
                              TEXT_PARAM_END);
        else if (p)
            name = TextFormat(2352, TEXT_PARAM_CODED1, base, TEXT_PARAM_CODED2, p, TEXT_PARAM_END);
        else if (x)
            name = TextFormat(dye ? 2356 : 2355, TEXT_PARAM_CODED1, base, TEXT_PARAM_CODED2, x, TEXT_PARAM_END);
        else
            name = base;
    }
    // The first matching flag sets the frame. The modifier colour comes last and depends on
    // ItemNameFlush having written a line in colour 2.
    if (b->buildFlags & ITEM_NAME_BUILD_COLORED) {
        const u32 flags = b->itemFlags;
        u32 frame = 2365;
        if ((flags & ITEM_NAME_FLAG_UNIQUE) && (flags & ITEM_NAME_FLAG_PVP))
            frame = 65820;
        else if (flags & ITEM_NAME_FLAG_UNIQUE)
            frame = 2371;
        else if (flags & ITEM_NAME_FLAG_RARE)
            frame = 2368;
        else if (flags & ITEM_NAME_FLAG_GOLD)
            frame = 2370;
        else if (b->buildFlags & ITEM_NAME_BUILD_MODIFIER_COLOR)
            frame = 2367;
        name = TextFormat(frame, TEXT_PARAM_CODED1, name, TEXT_PARAM_END);
    }
    // Added outside the colour frame, so the mark does not take on the item's colour.
    if (b->buildFlags & ITEM_NAME_BUILD_PRICE)
        name = TextConcat(name, TextFromId(TEXT_PRICE_MARK));
    return name;
}

// Joins the sections in index order, whatever order they were written in, with a break only
// between filled ones: with sections 0 and 2 filled there is one break. The result points into the
// builder and lasts until its next reset; null means that there is no description.
CodedString JoinDescription(ItemName* b) {
    for (const TGrowArray<wchar>& section : b->sections) {
        if (!section.Count())
            continue;
        if (b->description.Count())
            TextAppendIdTo(&b->description, CONST_TEXT_ID_LINE_BREAK);
        TextAppendCodedTo(&b->description, section.Ptr());
    }
    return b->description.Count() ? b->description.Ptr() : nullptr;
}

}  // namespace

void ItemNameInit(ItemName* builder) {
    ASSERT(builder);
    Reset(builder);
    constexpr u32 PREALLOC = 256;
    for (TGrowArray<wchar>* buffer : {&builder->condition, &builder->prefix, &builder->line, &builder->suffix,
                                      &builder->description}) {
        // Growing each buffer to 256 and then emptying it lets the first builds start with room
        // already made.
        buffer->SetCount(PREALLOC);
        buffer->Shrink(0);
    }
    for (TGrowArray<wchar>& section : builder->sections) {
        section.SetCount(PREALLOC);
        section.Shrink(0);
    }
}

// Applies to the line when it is flushed, not when its text is added. The section is checked here,
// the colour only in ItemNameFlush.
void ItemNameSetLine(ItemName* b, u32 section, u32 color) {
    ASSERT(section < ITEM_NAME_SECTIONS);
    b->section = section;
    b->m_colorCurr = color;
}

// Gathers conditions until a flush finds a line to attach them to; a separator goes in from the
// second one on.
void ItemNameCond(ItemName* b, CodedString condition) {
    if (b->condition.Count())
        TextAppendIdTo(&b->condition, TEXT_COND_SEPARATOR);
    TextAppendCodedTo(&b->condition, condition);
}

// A unique item takes no prefix or suffix, unless it is a PvP item as well.
bool ItemNameMaySetAffix(const ItemName* b) {
    return !((b->itemFlags & ITEM_NAME_FLAG_UNIQUE) && !(b->itemFlags & ITEM_NAME_FLAG_PVP));
}

// The first suffix stays; later ones are ignored without a log line.
void ItemNameSetSuffix(ItemName* b, CodedString suffix) {
    if (b->suffix.Count() || !ItemNameMaySetAffix(b))
        return;
    TextAppendCodedTo(&b->suffix, suffix);
}

// Logs the first bad word of a build and keeps quiet about the others, as Reset clears the mark
// for the next build.
void ItemNameReject(ItemName* b, u32 word) {
    if (b->rejectLogged)
        return;
    b->rejectLogged = true;
    LogMsg(LOG_ERROR, u"ItemName: modifier %u holds data out of range (word 0x%08X); its line is left out",
           ItemWordId(word), word);
}

// Conditions gathered without a line of their own wait for the next line.
void ItemNameFlush(ItemName* b) {
    if (!b->line.Count())
        return;
    TGrowArray<wchar>& section = b->sections[b->section];
    if (section.Count())
        TextAppendIdTo(&section, CONST_TEXT_ID_LINE_BREAK);
    // Colour 2 has no text of its own in the table and must be replaced before the checks below.
    // The replacement is stored in m_colorCurr, so a further line written without ItemNameSetLine
    // keeps the resolved colour, such as 3, and does not pass through here again.
    if (b->m_colorCurr == 2) {
        b->buildFlags |= ITEM_NAME_BUILD_MODIFIER_COLOR;
        const u32 flags = b->itemFlags;
        if (flags & ITEM_NAME_FLAG_UNIQUE)
            b->m_colorCurr = flags & ITEM_NAME_FLAG_PVP ? 7 : 6;
        else if (flags & ITEM_NAME_FLAG_GOLD)
            b->m_colorCurr = 4;
        else if (flags & ITEM_NAME_FLAG_RARE)
            b->m_colorCurr = 5;
        else
            b->m_colorCurr = 3;
    }
    ASSERTMSG(b->m_colorCurr < std::size(s_colorText), "m_colorCurr < arrsize(s_colorText)");
    ASSERTMSG(s_colorText[b->m_colorCurr] != ITEM_NAME_TEXT_NONE, "s_colorText[m_colorCurr] != TEXTSTRS");
    if (b->buildFlags & ITEM_NAME_BUILD_COLORED)
        TextAppendFormatTo(&section, s_colorText[b->m_colorCurr], TEXT_PARAM_CODED1, b->line.Ptr(), TEXT_PARAM_END);
    else
        TextAppendCodedTo(&section, b->line.Ptr());
    if (b->condition.Count()) {
        CodedString c = TextFormat(TEXT_CONDITIONS, TEXT_PARAM_CODED1, b->condition.Ptr(), TEXT_PARAM_END);
        if (b->buildFlags & ITEM_NAME_BUILD_COLORED) {
            // Both bits are needed for the unmet colour: the one that asks for requirements to be
            // shown and the one set for this line. The second is cleared below, so it does not
            // colour the conditions of the next line.
            const u32 unmet = ITEM_NAME_BUILD_REQUIREMENTS | ITEM_NAME_BUILD_REQUIREMENT;
            const u32 color = (b->buildFlags & unmet) == unmet ? TEXT_COND_COLOR_UNMET : TEXT_COND_COLOR;
            TextAppendFormatTo(&section, color, TEXT_PARAM_CODED1, c, TEXT_PARAM_END);
        } else {
            TextAppendCodedTo(&section, c);
        }
        b->buildFlags &= ~ITEM_NAME_BUILD_REQUIREMENT;
        b->condition.Shrink(0);
    }
    b->line.Shrink(0);
}

// Resets the builder, then runs header, groups and footer before it forms the names, because the
// names depend on flags and affixes set on the way. Each output pointer may be null and is then
// skipped. The return value is the last text made: a description that is not empty, else the
// singular name, else the name, else null.
CodedString ItemNameBuild(ItemName* b, CodedString baseName, u32 quantity, u32 type, u32 value, u32 displayFlags,
                          u32 itemFlags, u32 unitValue, u32 price, u32 wordCount, const u32* words, CodedString* name,
                          CodedString* singularName, CodedString* description) {
    ASSERT(b);
    ASSERT(words || !wordCount);
    Reset(b);
    // The base name comes from the server: one that is not a coded string
    // shows as text 0 rather than reaching the text engine's checks.
    if (!baseName || !TextValidateCoded(baseName)) {
        LogMsg(LOG_ERROR, u"ItemName: the base name is not a coded string");
        baseName = TextFromId(CONST_TEXT_ID_FALLBACK);
    }
    b->m_baseName = baseName;
    b->itemFlags = itemFlags;
    b->itemType = type;
    b->value = value;
    if (displayFlags & ITEM_NAME_DISPLAY_COLORED)
        b->buildFlags |= ITEM_NAME_BUILD_COLORED;
    if (displayFlags & ITEM_NAME_DISPLAY_REQUIREMENTS)
        b->buildFlags |= ITEM_NAME_BUILD_REQUIREMENTS;
    if (displayFlags & ITEM_NAME_DISPLAY_QUANTITY_FORM)
        b->buildFlags |= ITEM_NAME_BUILD_QUANTITY_FORM;
    if (displayFlags & ITEM_NAME_DISPLAY_HIDE_PARTS)
        b->buildFlags |= ITEM_NAME_BUILD_HIDE_PARTS;

    Header(b, displayFlags, price, wordCount, words);
    if (!(b->buildFlags & ITEM_NAME_BUILD_NO_MODIFIERS))
        RunGroups(b, wordCount, words);
    Footer(b, quantity, displayFlags, unitValue, price);

    CodedString last = nullptr;
    // For type 20 the unit value takes the place of the quantity: one piece with a unit value of
    // 500 is named with the count 500. Footer accordingly writes no value line for that type.
    if (name)
        last = *name = NameOf(b, type == 20 ? unitValue : quantity);
    if (singularName)
        last = *singularName = NameOf(b, 1);
    if (description) {
        *description = JoinDescription(b);
        if (*description)
            last = *description;
    }
    return last;
}

// Splits the amount at a thousand and leaves out a part that is zero: 12,345 gives 12 and 345,
// 5,000 gives only 5 with text 2499, and 0 gives 0 with text 2498. longForm matters only when both
// parts are present.
CodedString ItemNameFormatGold(u32 amount, u32 longForm) {
    const u32 thousands = amount / 1000;
    const u32 rest = amount % 1000;
    if (!thousands)
        return TextFormat(2498, TEXT_PARAM_NUM1, rest, TEXT_PARAM_END);
    if (!rest)
        return TextFormat(2499, TEXT_PARAM_NUM1, thousands, TEXT_PARAM_END);
    return TextFormat(longForm ? 2500 : 2501, TEXT_PARAM_NUM1, thousands, TEXT_PARAM_NUM2, rest, TEXT_PARAM_END);
}
