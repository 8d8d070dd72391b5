// The items description to its table source: PvP items and unlocks, item
// attributes, books, descriptions, elements and formulas, dyes, starter
// items, the store, hair and skin colour choices, costumes and composites.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Tools/ConstData/ConstData.h"

namespace {

// Filler tables of ConstDataHash, one per item table.
enum : u32 {
    // These numbers go into the hash, and each later name counts up from this one. A new table
    // belongs at the end, since one put in between would change the filler of all that follow.
    T_PVP_ITEM = 0x4900,
    T_PVP_UNLOCK,
    T_ATTRIBUTE,
    T_BOOK,
    T_DESCRIPTION,
    T_ELEMENT,
    T_FORMULA,
    T_DYE,
    T_STARTER,  // no longer drawn; kept so the later tables keep their picks
    T_STORE,
    T_HAIR,
    T_SKIN,
    T_COSTUME,
};

// Lies above the 99999 that Text can reach, so no filler text id is mistaken for it.
constexpr u32 TEXT_NONE = 100298;
// Counts index 0, which gets no starter items and no hair or skin colours; the descriptions give
// values for indices 1 to 10.
constexpr u32 PROFESSIONS = 11;
constexpr u32 SEXES = 2;
constexpr u32 RACES = 4;
constexpr u32 BLITIDS = 6;
constexpr u32 COMPONENTS = 8;

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "OvConstData: Items.txt: %s\n", what.c_str());
    std::exit(1);
}

// The message is built before the call even when the check passes, so its expression must be valid
// in both cases.
void Expect(bool ok, const std::string& what) {
    if (!ok)
        Fail(what);
}

// A text id of the game's text data.
u32 Text(u32 table, u32 row, u32 field) {
    // The id depends on the three keys alone and not on the order of calls, so tables can be
    // written in any order and keep their text ids.
    return ConstDataPick(table, row, field, 1000, 99999);
}

std::string Row(const std::vector<u32>& values) {
    return "    " + ConstDataList(values) + ",\n";
}

// A long list of numbers, wrapped.
std::string Numbers(const std::vector<u32>& values) {
    std::string text = "{\n    ";
    size_t column = 4;
    for (size_t i = 0; i < values.size(); ++i) {
        const std::string word = std::to_string(values[i]) + (i + 1 < values.size() ? "," : "");
        // The extra 1 is the space before the word. Words of five characters such as "1000," fit
        // 19 to a line: they end at column 117, and a twentieth would reach 123. A wrapped word
        // gets no space in front.
        if (column + word.size() + 1 > 118) {
            text += "\n    ";
            column = 4;
        } else if (i) {
            text += " ";
            ++column;
        }
        text += word;
        column += word.size();
    }
    return text + "\n}";
}

// Takes a signed value so that a colour byte moved below zero ends at 0: 10 - 20 gives 0, and 250
// + 20 gives 255.
u32 Clamp8(i32 value) {
    return (u32)std::clamp(value, 0, 255);
}

// Writes the flat data arrays first and then the rows that point into them, because the written
// C++ must declare an array before its use. The same keys give the same picks, so the separate
// loops over one table agree.
std::string WritePvp(const ConstDataDesc& desc) {
    const u32 items = desc.U32("pvp_items"), unlocks = desc.U32("pvp_unlocks");
    const u32 defaultsMax = desc.U32("pvp_unlock_defaults_max");
    std::string text;

    // Each PvP item points at two words of further data.
    std::vector<u32> itemData;
    // Two words per item in item order, which is why row i below can point at s_pvpItemData + 2 *
    // i.
    for (u32 i = 0; i < items; ++i)
        for (u32 k = 0; k < 2; ++k)
            itemData.push_back(ConstDataPick(T_PVP_ITEM, i, 10 + k, 0, 255));
    text += "namespace {\nconst u32 s_pvpItemData[] = " + Numbers(itemData) + ";\n";

    // The defaults of all unlocks lie end to end in one array. firsts takes the array's size
    // before an unlock adds its own, so counts of 2, 3 and 1 give starts of 0, 2 and 5.
    std::vector<u32> defaults, firsts, counts;
    for (u32 i = 0; i < unlocks; ++i) {
        const u32 count = ConstDataPick(T_PVP_UNLOCK, i, 9, 1, defaultsMax);
        firsts.push_back((u32)defaults.size());
        counts.push_back(count);
        for (u32 k = 0; k < count; ++k)
            defaults.push_back(ConstDataPick(T_PVP_UNLOCK, i, 10 + k, 0, 31));
    }
    text += "const u32 s_pvpUnlockDefaults[] = " + Numbers(defaults) + ";\n}  // namespace\n\n";

    text += "const ConstPvpItem s_pvpItems[ITEM_PVP_ITEM_COUNT] = {\n";
    for (u32 i = 0; i < items; ++i) {
        std::vector<u32> values;
        // The fields 2 to 7 give six values, the first three in 0..10 and the last three in
        // 0..1000. Field 1 is the text id, and for unlocks field 9 is the count.
        for (u32 k = 0; k < 6; ++k)
            values.push_back(ConstDataPick(T_PVP_ITEM, i, 2 + k, 0, k < 3 ? 10 : 1000));
        text += "    {" + std::to_string(i) + ", " + std::to_string(Text(T_PVP_ITEM, i, 1)) + ", " +
                ConstDataList(values) + ", s_pvpItemData + " + std::to_string(2 * i) + "},\n";
    }
    text += "};\n\n";

    text += "const ConstPvpUnlock s_pvpUnlocks[ITEM_PVP_UNLOCK_COUNT] = {\n";
    for (u32 i = 0; i < unlocks; ++i) {
        std::vector<u32> values;
        for (u32 k = 0; k < 6; ++k)
            values.push_back(ConstDataPick(T_PVP_UNLOCK, i, 2 + k, 0, k < 3 ? 10 : 1000));
        text += "    {" + std::to_string(i) + ", " + std::to_string(Text(T_PVP_UNLOCK, i, 1)) + ", " +
                ConstDataList(values) + ", " + std::to_string(counts[i]) + ", s_pvpUnlockDefaults + " +
                std::to_string(firsts[i]) + "},\n";
    }
    return text + "};\n\n";
}

std::string WriteItemTables(const ConstDataDesc& desc) {
    std::string text;
    const u32 attributes = desc.U32("attributes"), unnamed = desc.U32("attributes_unnamed_one_in");
    // A draw of 1 out of 1..unnamed marks an attribute as unnamed, so a setting of 20 leaves about
    // one in twenty without a name. The text id uses a field of its own and is not tied to that
    // draw.
    std::vector<u32> names;
    for (u32 i = 0; i < attributes; ++i)
        names.push_back(ConstDataPick(T_ATTRIBUTE, i, 0, 1, unnamed) == 1 ? TEXT_NONE : Text(T_ATTRIBUTE, i, 1));
    text += "const u32 s_itemAttributes[ITEM_ATTRIBUTES] = " + Numbers(names) + ";\n\n";

    // Books: rows 5 and 16 to 19 are empty; the types by row as the book
    // windows know them; 1 to 18 pages each.
    const u32 books = desc.U32("books");
    std::string pages;
    std::vector<u32> firsts, counts;
    for (u32 i = 0; i < books; ++i) {
        const bool empty = i == 5 || (i >= 16 && i <= 19);
        const u32 count = empty ? 0 : ConstDataPick(T_BOOK, i, 9, 1, 18);
        // Each book starts where the one before it ends. An empty book adds nothing, so rows 5 and
        // 6 share the same start.
        firsts.push_back(firsts.empty() ? 0 : firsts.back() + counts.back());
        counts.push_back(count);
        for (u32 k = 0; k < count; ++k) {
            // About one page in nine has no item and holds 0xFFFFFFFF; below, about one in seven
            // has file 0. Real items start at 1 and real files at 1, so neither marker can be
            // drawn as a value.
            const u32 item = ConstDataPick(T_BOOK, i, 20 + 4 * k, 0, 8) == 0 ? 0xFFFFFFFF
                                                                            : ConstDataPick(T_BOOK, i, 21 + 4 * k, 1, 5000);
            const u32 file = ConstDataPick(T_BOOK, i, 22 + 4 * k, 0, 6) == 0 ? 0
                                                                            : ConstDataPick(T_BOOK, i, 23 + 4 * k, 1, 1000);
            pages += "    {" + std::to_string(item) + "u, " + std::to_string(k) + ", " +
                     std::to_string(ConstDataPick(T_BOOK, i, 24 + 4 * k, 0, 8)) + ", " + std::to_string(file) + "},\n";
        }
    }
    // C++ has no arrays of length zero, so a table without pages still gets one blank entry. No
    // book's range covers it.
    text += "namespace {\nconst ConstItemPage s_itemPages[] = {\n" + (pages.empty() ? "    {}\n" : pages) +
            "};\n}  // namespace\n\n";
    // The rows need firsts and counts complete, as each is written as a pair of pointers: the
    // first page and one past the last. An empty book has two equal pointers.
    text += "const ConstItemBook s_itemBooks[ITEM_BOOKS] = {\n";
    for (u32 i = 0; i < books; ++i) {
        // A count of 0 identifies the empty rows, since the other rows draw at least one page.
        const bool empty = counts[i] == 0;
        u32 type = 0;
        if (empty)
            type = 4;
        else if (i == 3 || i == 12)
            type = 1;
        else if (i == 2 || i == 4 || i == 6)
            type = 2;
        else if (i == 1 || (i >= 13 && i <= 15) || i == 32)
            type = 3;
        // A contents text and a contents file are drawn apart, and each is left out about one time
        // in four. An empty book has neither.
        const u32 tocText = empty || ConstDataPick(T_BOOK, i, 3, 0, 3) == 0 ? TEXT_NONE : Text(T_BOOK, i, 1);
        const u32 tocFile = empty || ConstDataPick(T_BOOK, i, 4, 0, 3) == 0 ? 0 : ConstDataPick(T_BOOK, i, 5, 1, 1000);
        const u32 flags = empty ? 0 : ConstDataPick(T_BOOK, i, 2, 0, 4);
        // An empty book writes the table's size in place of its own row number, a value no filled
        // row can have.
        text += "    {" + std::to_string(empty ? books : i) + ", " + std::to_string(type) + ", " + std::to_string(flags) +
                ", " + std::to_string(tocText) + ", " + std::to_string(tocFile) + ", s_itemPages + " +
                std::to_string(firsts[i]) + ", s_itemPages + " + std::to_string(firsts[i] + counts[i]) + "},\n";
    }
    text += "};\n\n";

    const u32 descriptions = desc.U32("descriptions");
    std::vector<u32> descTexts;
    for (u32 i = 0; i < descriptions; ++i)
        descTexts.push_back(Text(T_DESCRIPTION, i, 0));
    text += "const u32 s_itemDescriptions[ITEM_DESCRIPTIONS] = " + Numbers(descTexts) + ";\n\n";

    const u32 elements = desc.U32("elements");
    text += "const ConstItemElement s_itemElements[ITEM_ELEMENTS] = {\n";
    // Each row is a text id, a value of 1 or 2, and a value from 0 to 100.
    for (u32 i = 0; i < elements; ++i)
        text += Row({Text(T_ELEMENT, i, 0), ConstDataPick(T_ELEMENT, i, 1, 1, 2),
                     ConstDataPick(T_ELEMENT, i, 2, 0, 100)});
    text += "};\n\n";

    const u32 formulas = desc.U32("formulas");
    // One data word per formula, so formula i points at s_itemFormulaData + i. Giving formulas
    // more words would need running starts, as the unlock defaults have.
    std::vector<u32> formulaData;
    for (u32 i = 0; i < formulas; ++i)
        formulaData.push_back(ConstDataPick(T_FORMULA, i, 10, 0, 1000));
    text += "namespace {\nconst u32 s_itemFormulaData[] = " + Numbers(formulaData) + ";\n}  // namespace\n\n";
    text += "const ConstItemFormula s_itemFormulas[ITEM_FORMULAS] = {\n";
    for (u32 i = 0; i < formulas; ++i) {
        // Quarters from 0.25 to 10, which a float holds exactly; a draw of 6 gives 1.5 and is
        // written "1.5f". The number after it is a multiple of ten from 10 to 2500.
        const float value = (float)ConstDataPick(T_FORMULA, i, 0, 1, 40) * 0.25f;
        text += "    {" + ConstDataFloat(value) + ", " + std::to_string(ConstDataPick(T_FORMULA, i, 1, 1, 250) * 10) +
                ", " + ConstDataList({ConstDataPick(T_FORMULA, i, 2, 0, 100), ConstDataPick(T_FORMULA, i, 3, 0, 100)}) +
                ", s_itemFormulaData + " + std::to_string(i) + "},\n";
    }
    return text + "};\n\n";
}

// The outer braces are the record's and the inner ones belong to its first member, which takes the
// whole list.
std::string Record(const std::vector<u32>& bytes) {
    return "{" + ConstDataList(bytes) + "}";
}

// Material 0 takes the colours of the description as they are, and the others vary them. The
// number of colours comes from color_names, and each needs its own color_<n> key, counted from 0.
std::string WriteDyes(const ConstDataDesc& desc) {
    const std::vector<u32> colorNames = desc.U32s("color_names");
    const u32 colors = (u32)colorNames.size(), materials = desc.U32("materials");
    const i32 spread = (i32)desc.U32("material_spread");
    std::string text = "const u32 s_itemColorNames[ITEM_COLORS] = " + ConstDataList(colorNames) + ";\n\n";
    text += "const ColorRecord s_itemColorData[ITEM_MATERIALS][ITEM_COLORS] = {\n";
    for (u32 material = 0; material < materials; ++material) {
        text += "    {";
        for (u32 color = 0; color < colors; ++color) {
            // Read anew for every material, so the offsets apply to the described colour and do
            // not add up from one material to the next.
            std::vector<u32> bytes = desc.U32s("color_" + std::to_string(color));
            Expect(bytes.size() == 5, "a colour record has 5 bytes");
            // The neutral colours stay neutral on every material.
            if (material && color >= 2) {
                // Draws 0..2 * range and takes range away, giving -range..range: with a range of
                // 10, a draw of 3 is -7. The row number is unique to each pair of material and
                // colour.
                auto offset = [&](u32 field, i32 range) {
                    return (i32)ConstDataPick(T_DYE, material * colors + color, field, 0, 2 * range) - range;
                };
                // Byte 2 is left as described, and byte 1 moves by half the spread at most. The
                // clamp is needed because a described value near 0 or 255 can be pushed past the
                // end.
                bytes[0] = Clamp8((i32)bytes[0] + offset(0, spread));
                bytes[1] = Clamp8((i32)bytes[1] + offset(1, spread / 2));
                bytes[3] = Clamp8((i32)bytes[3] + offset(3, spread));
                bytes[4] = Clamp8((i32)bytes[4] + offset(4, spread));
            }
            text += (color ? ", " : "") + Record(bytes);
        }
        text += "},\n";
    }
    return text + "};\n\n";
}

// The composite set's plain clothes by profession and type, from the "item"
// lines of its description: {type, id} pairs. Costumes and hats (ids from
// 1,000) are the store's, not what a new character wears.
std::vector<std::pair<u32, u32>> ReadStarterItems(const std::string& path, u32 profession);

// The item depends on type and profession only, so each chapter repeats the same block.
std::string WriteStarters(const ConstDataDesc& desc) {
    const u32 chapters = desc.U32("starter_chapters"), types = desc.U32("starter_types");
    // Each starter type is a kind of clothing the creation preview wears.
    const std::vector<u32> clothing = desc.U32s("starter_composite_types");
    Expect(clothing.size() == types, "starter_composite_types: one composite type per starter type");
    std::vector<std::vector<std::pair<u32, u32>>> items(PROFESSIONS);
    // The file is read once per profession. Index 0 is skipped and its list stays empty, so its
    // cells become {0, 0}.
    for (u32 profession = 1; profession < PROFESSIONS; ++profession)
        items[profession] = ReadStarterItems(desc.Path("composite_layout"), profession);
    std::string text =
        "const ConstItemStarter s_itemStarter[MISSION_CHAPTER_COUNT][ITEM_STARTER_TYPES][CHAR_PROFESSIONS] = {\n";
    for (u32 chapter = 0; chapter < chapters; ++chapter) {
        text += "    {\n";
        for (u32 type = 0; type < types; ++type) {
            text += "        {";
            for (u32 profession = 0; profession < PROFESSIONS; ++profession) {
                u32 item = 0;
                // The first match in file order wins, as a nonzero item stops later ones from
                // replacing it: pairs {2, 14} and {2, 15} give 14 for type 2. This relies on
                // ReadStarterItems dropping id 0, which here means nothing found yet.
                for (const auto& [itemType, id] : items[profession])
                    if (itemType == clothing[type] && !item)
                        item = id;
                text += (profession ? ", " : "") + ConstDataList({item, 0});
            }
            text += "},\n";
        }
        text += "    },\n";
    }
    return text + "};\n\n";
}

// The description sets the number of rows and how many of them are in category 0; the check keeps
// the ranking loop within the store.
std::string WriteStore(const ConstDataDesc& desc) {
    const u32 count = desc.U32("store"), firstCategory = desc.U32("store_category_0");
    Expect(firstCategory <= count, "store_category_0 past the store");
    // Category 0 goes to the rows whose filler ranks among the lowest, so
    // the two categories interleave by index.
    std::vector<u32> order(count);
    for (u32 i = 0; i < count; ++i)
        order[i] = i;
    // Sorts the row numbers by their hash and leaves the rows alone. With an order of 2, 0, 3, 1
    // and two rows wanted, rows 2 and 0 get category 0 and rows 1 and 3 keep category 1.
    std::sort(order.begin(), order.end(), [](u32 a, u32 b) {
        return ConstDataHash(T_STORE, a, 0) < ConstDataHash(T_STORE, b, 0);
    });
    std::vector<u32> category(count, 1);
    for (u32 i = 0; i < firstCategory; ++i)
        category[order[i]] = 0;
    std::string text = "const ConstStoreItem s_store[CONST_STORE_ITEMS] = {\n";
    for (u32 i = 0; i < count; ++i) {
        // The shift binds before the "or", so the second word is 0x100 or 0x101. The third is a
        // multiple of 25 from 25 to 5000.
        std::vector<u32> words = {i, category[i] | 1u << 8, ConstDataPick(T_STORE, i, 2, 1, 200) * 25};
        for (u32 k = 0; k < 4; ++k)
            words.push_back(Text(T_STORE, i, 3 + k));
        // Adding 0x10000 puts these four words in 0x10000..0xFFFFF.
        for (u32 k = 0; k < 4; ++k)
            words.push_back(0x10000 + ConstDataPick(T_STORE, i, 7 + k, 0, 0xEFFFF));
        text += "    {" + ConstDataList(words) + "},\n";
    }
    return text + "};\n\n";
}

// One of the two colour-choice tables: offsets per race and profession,
// the records of each sex and their flags.
std::string WriteChoices(const ConstDataDesc& desc, const std::string& kind, const std::string& name, u32 table) {
    const u32 total = desc.U32(kind + "_colors");
    std::vector<std::vector<u32>> counts;
    u32 sum = 0;
    for (u32 race = 0; race < RACES; ++race) {
        std::vector<u32> row = desc.U32s(kind + "_race_" + std::to_string(race));
        Expect(row.size() == PROFESSIONS - 1, kind + ": ten professions per race");
        // The description lists ten professions, so a zero is put in front to make the index match
        // the profession number.
        row.insert(row.begin(), 0);
        for (u32 count : row)
            sum += count;
        counts.push_back(row);
    }
    // Besides checking the description, this gives raceOf and slotOf exactly total entries, which
    // the colour loop relies on when it indexes them up to total.
    Expect(sum == total, kind + ": the counts do not add up to " + kind + "_colors");

    std::string text = "const ConstColorInfo s_" + name + "Info[CONST_COLOR_RACES][CHAR_PROFESSIONS] = {\n";
    std::vector<u32> raceOf, slotOf;
    u32 offset = 0;
    for (u32 race = 0; race < RACES; ++race) {
        text += "    {";
        for (u32 profession = 0; profession < PROFESSIONS; ++profession) {
            const u32 count = counts[race][profession];
            // A profession without choices gets offset 0 instead of the running one: counts of 0,
            // 3, 0, 2 become {0, 0}, {0, 3}, {0, 0}, {3, 2}.
            text += (profession ? ", " : "") + ConstDataList({count ? offset : 0, count});
            // Records for each flat index which race it belongs to and its place among its
            // profession's choices, so the step starts again at 0 for each profession.
            for (u32 k = 0; k < count; ++k) {
                raceOf.push_back(race);
                slotOf.push_back(k);
            }
            offset += count;
        }
        text += "},\n";
    }
    text += "};\n\n";

    // Hair runs dark to light through browns and blonds, skin through the
    // warm hues its race's description gives; the fourth race wears pale
    // greys. Each choice steps along.
    const std::string upper = kind == "hair" ? "HAIR" : "SKIN";
    std::vector<std::vector<u32>> skinHues;
    if (kind == "skin") {
        // Stops before the last race, which uses the fixed greys and needs no skin_hue_race_3 key.
        for (u32 race = 0; race + 1 < RACES; ++race) {
            skinHues.push_back(desc.U32s("skin_hue_race_" + std::to_string(race)));
            // The drawn hue is at most the first hue plus the spread, so a sum below 256 keeps it
            // within a byte.
            Expect(skinHues.back().size() == 2 && skinHues.back()[0] + skinHues.back()[1] < 256,
                   "skin_hue_race_*: first hue and spread, within 0 to 255");
        }
    }
    text += "const ColorRecord s_" + name + "Colors[CHAR_APPEARANCE_SEXES][CONST_" + upper + "_COLORS] = {\n";
    for (u32 sex = 0; sex < SEXES; ++sex) {
        text += "    {\n";
        for (u32 i = 0; i < total; ++i) {
            const u32 race = raceOf[i], step = slotOf[i];
            u32 hue, saturation, lightness;
            if (race == 3) {
                hue = 0, saturation = 4, lightness = 150 + 40 * step;
            } else if (kind == "hair") {
                // Race 2 may have hair of any hue; races 0 and 1 stay within 14..30.
                hue = race == 2 ? ConstDataPick(table, i, 0, 0, 255) : 14 + ConstDataPick(table, i, 0, 0, 16);
                saturation = 20 + ConstDataPick(table, i, 1, 0, 40);
                // The step of 14 is larger than the random part of 0..10, so each choice is
                // lighter than the one before until the cap of 240. Step 3 gives 62 to 72.
                lightness = std::min<u32>(240, 20 + 14 * step + ConstDataPick(table, i, 2, 0, 10));
            } else {
                hue = skinHues[race][0] + ConstDataPick(table, i, 0, 0, skinHues[race][1]);
                saturation = 24 + ConstDataPick(table, i, 1, 0, 24);
                // Works as for hair, with a step of 18 over a random part of 0..8: step 2 gives
                // 106 to 114.
                lightness = std::min<u32>(240, 70 + 18 * step + ConstDataPick(table, i, 2, 0, 8));
            }
            // The field number includes the sex, so this byte is the one that can differ between
            // the sexes; the others are drawn from the same fields for both.
            const u32 brightness = 124 + ConstDataPick(table, i, 3 + sex, 0, 8);
            text += "        " + Record({brightness, 64, hue, saturation, lightness}) + ",\n";
        }
        text += "    },\n";
    }
    text += "};\n\n";

    std::vector<u32> flags;
    // About one colour in four is flagged. The sex plays no part, so one list serves both halves
    // of the colour table.
    for (u32 i = 0; i < total; ++i)
        flags.push_back(ConstDataPick(table, i, 6, 0, 3) == 0 ? 1u : 0u);
    return text + "const u32 s_" + name + "Flags[CONST_" + upper + "_COLORS] = " + Numbers(flags) + ";\n\n";
}

// Costume items are composite ids, so they stay below 4,096 and never
// repeat between sets, slots or professions. Sets count up from a first id;
// the pieces the composite set draws take the ids it gives them.
std::string WriteCostumes(const ConstDataDesc& desc) {
    const std::vector<u32> bodyAura = desc.U32s("body_aura"), hatAura = desc.U32s("hat_aura");
    const u32 professions = desc.U32("costume_professions");
    const u32 bodyFirst = desc.U32("costume_body_first"), hatFirst = desc.U32("costume_hat_first");
    // body is flat, with one list of four slots for each set and profession, while hats has one
    // list per set.
    std::vector<std::vector<u32>> body(bodyAura.size() * professions), hats(hatAura.size());
    for (u32 set = 0; set < bodyAura.size(); ++set)
        for (u32 profession = 0; profession < professions; ++profession)
            for (u32 slot = 0; slot < 4; ++slot)
                body[set * professions + profession].push_back(bodyFirst + (set * professions + profession) * 4 + slot);
    for (u32 set = 0; set < hatAura.size(); ++set)
        for (u32 profession = 0; profession < professions; ++profession)
            hats[set].push_back(hatFirst + set * professions + profession);
    // "set slot id" of a body piece, "set id" of a hat, each for profession index 0.
    const std::vector<u32> drawnBody = desc.U32s("costume_drawn_body"), drawnHats = desc.U32s("costume_drawn_hats");
    Expect(drawnBody.size() % 3 == 0 && drawnHats.size() % 2 == 0, "costume_drawn_*: set [slot] id");
    // Sets count from 1 here and slots from 0. With ten professions, "2 3 1500" replaces slot 3 of
    // body[10], which is the second set for profession index 0.
    for (size_t i = 0; i < drawnBody.size(); i += 3) {
        Expect(drawnBody[i] >= 1 && drawnBody[i] <= bodyAura.size() && drawnBody[i + 1] < 4, "costume_drawn_body");
        body[(drawnBody[i] - 1) * professions][drawnBody[i + 1]] = drawnBody[i + 2];
    }
    for (size_t i = 0; i < drawnHats.size(); i += 2) {
        Expect(drawnHats[i] >= 1 && drawnHats[i] <= hatAura.size(), "costume_drawn_hats");
        hats[drawnHats[i] - 1][0] = drawnHats[i + 1];
    }
    // Gathered after the drawn ids are in place, because a replacement may collide with an id that
    // was counted up.
    std::vector<u32> all;
    for (const auto& ids : body)
        all.insert(all.end(), ids.begin(), ids.end());
    for (const auto& ids : hats)
        all.insert(all.end(), ids.begin(), ids.end());
    // Sorting puts the smallest and largest ids at the ends for the range check, and equal ids
    // side by side, the only place adjacent_find looks.
    std::sort(all.begin(), all.end());
    Expect(all.front() != 0 && all.back() < 4096, "costume ids are composite ids, 1 to 4095");
    Expect(std::adjacent_find(all.begin(), all.end()) == all.end(), "a costume id is used twice");

    std::string text = "const u32 s_costumeBodyAura[COSTUME_BODY_COUNT] = " + Numbers(bodyAura) + ";\n\n";
    text += "const u32 s_costumeHatAura[COSTUME_HAT_COUNT] = " + Numbers(hatAura) + ";\n\n";
    text += "const u32 s_costumeBodyItems[COSTUME_BODY_COUNT][COSTUME_PROFESSIONS][COSTUME_BODY_SLOTS] = {\n";
    for (u32 set = 0; set < bodyAura.size(); ++set) {
        text += "    {";
        for (u32 profession = 0; profession < professions; ++profession)
            text += (profession ? ", " : "") + ConstDataList(body[set * professions + profession]);
        text += "},\n";
    }
    text += "};\n\n";
    text += "const u32 s_costumeHatItems[COSTUME_HAT_COUNT][COSTUME_PROFESSIONS] = {\n";
    for (const auto& ids : hats)
        text += Row(ids);
    return text + "};\n\n";
}

// The layout rectangles {x0, y0, x1, y1} of each blit id and component, from
// the "rect" lines of the composite set's description, which paints its
// textures to the same rectangles. Its other lines are the writer's.
struct Layout {
    // Indexed by blit id, then component, with the rectangles in file order. A description can
    // name the first three blit ids only, so the other lists stay empty.
    std::vector<std::vector<u32>> rects[BLITIDS][COMPONENTS];
};

// Reads dims as a width and a height per blit id; the caller must have checked its length. Lines
// of other kinds are skipped, while a faulty rect line ends the tool with its file and line
// number.
Layout ReadLayout(const std::string& path, const std::vector<u32>& dims) {
    std::ifstream in(path);
    if (!in)
        Fail("cannot read the composite layout " + path);
    const char* blits[] = {"skin", "armour", "emblem"};
    Layout layout;
    std::string line;
    u32 count = 0;
    for (u32 number = 1; std::getline(in, line); ++number) {
        const size_t hash = line.find('#');
        std::istringstream words(hash == std::string::npos ? line : line.substr(0, hash));
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        if (w.empty() || w[0] != "rect")
            continue;
        const std::string where = path + ":" + std::to_string(number) + ": ";
        u32 blit = 0;
        // Ends at 3 when the name is unknown, which the check below refuses. A lone "rect" stops
        // the loop at 0 and is refused for its word count.
        while (blit < 3 && w.size() > 1 && w[1] != blits[blit])
            ++blit;
        std::vector<u32> v;
        for (size_t i = 2; i < w.size(); ++i) {
            char* end = nullptr;
            const unsigned long value = std::strtoul(w[i].c_str(), &end, 10);
            Expect(!w[i].empty() && !*end && value <= 0xFFFF, where + "not a number: " + w[i]);
            v.push_back((u32)value);
        }
        // The word count is tested first: seven words mean five numbers in v, so v[0] here and
        // v[1] to v[4] below exist.
        Expect(w.size() == 7 && blit < 3 && v[0] < COMPONENTS,
               where + "rect <skin|armour|emblem> <component 0 to 7> x0 y0 x1 y1");
        // The far edges may equal the texture's size, so "0 0 256 128" fills a texture of 256 by
        // 128. The strict comparisons refuse rectangles without width or height.
        Expect(v[1] < v[3] && v[2] < v[4] && v[3] <= dims[2 * blit] && v[4] <= dims[2 * blit + 1],
               where + "the rectangle lies outside its blit texture");
        layout.rects[blit][v[0]].push_back({v[1], v[2], v[3], v[4]});
        ++count;
    }
    Expect(count != 0, path + " holds no rect lines");
    return layout;
}

// Goes through the whole file and keeps one profession's items, in file order. Lines of another
// form are passed over without a message.
std::vector<std::pair<u32, u32>> ReadStarterItems(const std::string& path, u32 profession) {
    constexpr u32 COSTUME_FIRST = 1000;
    std::ifstream in(path);
    if (!in)
        Fail("cannot read the composite set " + path);
    std::vector<std::pair<u32, u32>> items;
    std::string line;
    while (std::getline(in, line)) {
        const size_t hash = line.find('#');
        std::istringstream words(hash == std::string::npos ? line : line.substr(0, hash));
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        // item <id> <type> ... profession <n>
        if (w.size() < 5 || w[0] != "item" || w[w.size() - 2] != "profession")
            continue;
        const u32 id = (u32)std::strtoul(w[1].c_str(), nullptr, 10);
        const u32 type = (u32)std::strtoul(w[2].c_str(), nullptr, 10);
        // Id 0 is dropped because WriteStarters uses it for "no item". The pair holds the type
        // first: "item 14 2 profession 3" gives {2, 14} for profession 3.
        if (id && id < COSTUME_FIRST && (u32)std::strtoul(w.back().c_str(), nullptr, 10) == profession)
            items.push_back({type, id});
    }
    return items;
}

std::string WriteComposites(const ConstDataDesc& desc) {
    const std::vector<u32> components = desc.U32s("components"), dims = desc.U32s("dims");
    const std::vector<u32> format = desc.U32s("format");
    // Must come before ReadLayout, which indexes dims by blit id without checking its length.
    Expect(dims.size() == 2 * BLITIDS && format.size() == BLITIDS, "dims and format per blit id");
    const Layout layout = ReadLayout(desc.Path("composite_layout"), dims);
    std::string text =
        "const u32 s_compositeComponents[COMPOSITE_COMPONENT_TYPES] = " + ConstDataList(components) + ";\n\n";
    text += "const u32 s_compositeDims[CONST_TEX_BLITIDS][2] = {";
    for (u32 blit = 0; blit < BLITIDS; ++blit)
        text += (blit ? ", " : "") + ConstDataList({dims[2 * blit], dims[2 * blit + 1]});
    text += "};\n\n";
    text += "const u32 s_compositeFormat[CONST_TEX_BLITIDS] = " + ConstDataList(format) + ";\n\n";

    // Every profession and sex paints the same places: the parts' textures
    // fit all of them. So they share one run of entries.
    std::string entries, row;
    // The count runs on through all blit ids, since the rectangles share one array.
    u32 count = 0;
    for (u32 blit = 0; blit < BLITIDS; ++blit) {
        std::vector<u32> starts;
        for (u32 component = 0; component < COMPONENTS; ++component) {
            starts.push_back(count);
            count += (u32)layout.rects[blit][component].size();
        }
        // The ninth number closes the last component, so component c owns the entries from
        // starts[c] up to, but not including, starts[c + 1]. Sizes of 2, 0 and 1 start as 0, 2, 2,
        // 3.
        starts.push_back(count);
        row += (blit ? ", " : "") + ConstDataList(starts);
    }
    // Has to visit blit ids, components and rectangles in the same order as the counting above, or
    // the offsets would point at the wrong entries.
    for (u32 blit = 0; blit < BLITIDS; ++blit)
        for (u32 component = 0; component < COMPONENTS; ++component)
            for (const std::vector<u32>& rect : layout.rects[blit][component])
                entries += "    {" + ConstDataList(rect) + "},\n";
    std::string offsets;
    // The row appears twice per profession, once for each sex.
    for (u32 profession = 0; profession < PROFESSIONS; ++profession)
        offsets += "    {{" + row + "}, {" + row + "}},\n";
    text += "const u32 s_compositeOffsets[CHAR_PROFESSIONS][CHAR_APPEARANCE_SEXES][CONST_TEX_BLITIDS]"
            "[COMPOSITE_COMPONENTS + 1] = {\n" + offsets + "};\n\n";
    return text + "const ConstCompositeEntry s_compositeEntries[] = {\n" + entries + "};\n";
}

}  // namespace

// Checks two fixed counts, then joins the tables in the order they appear in the written file. The
// other counts meet the named array bounds when that file is compiled: too many rows is an error
// there, and missing rows are filled with zeros.
std::string ConstDataWriteItems(const ConstDataDesc& desc) {
    Expect(desc.U32s("color_names").size() == 14, "14 item colours");
    Expect(desc.U32("starter_types") == 6, "6 starter types");
    return ConstDataPreamble("The items tables.", {"ConstItemData.h"}) + WritePvp(desc) + WriteItemTables(desc) +
           WriteDyes(desc) + WriteStarters(desc) + WriteStore(desc) + WriteChoices(desc, "hair", "hair", T_HAIR) +
           WriteChoices(desc, "skin", "skin", T_SKIN) + WriteCostumes(desc) + WriteComposites(desc);
}
