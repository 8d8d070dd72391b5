// The item name builder against a plain loop that formats the same text ids
// with the same values in a fixed order, on the real text engine: a coloured
// sword of five with a prefix, a suffix, a dye, a damage line, two modifier
// lines, a requirement and a value line. Both give the same name, singular
// name and description (checked before the runs); the builder's extra work is
// reading the words and choosing the texts. Scratch buffers are released
// after every item, as a frame would after a tooltip.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "BenchRatio.h"
#include "ItemName.h"
#include "Ov/Const/Const.h"

namespace {

// Builds one item's texts in two ways and times both over ITEMS items. Item packs the modifier
// words that BuildOv hands to the builder; Plain never reads those words, only the prefix and
// suffix, and has the other values written into its calls. A change to the word list therefore
// needs the same change in Plain::Build. main compares the two results once and stops with an
// error if they differ, then registers the two loops, which use the same item and the same base
// names.
constexpr u32 ITEMS = 10000;

// The fields are not masked: a has to stay below 256, and b below 2048 to leave bit 19 clear for
// End. Mod(584, 8, 16) gives 0x24801008, and End turns it into 0x24881008.
constexpr u32 Mod(u32 id, u32 a, u32 b) {
    return id << 20 | b << 8 | a;
}
constexpr u32 End(u32 word) {
    return word | 0x80000;
}

// Named item attributes for the prefix and the suffix.
u32 NamedAttribute(u32 nth) {
    for (u32 attribute = 0; attribute < ITEM_ATTRIBUTES; ++attribute) {
        // The && makes nth count down on named attributes only. With nth 1 the first named one
        // lowers it to 0 and the second is returned.
        if (ConstItemGetAttributeName(attribute) != CONST_TEXT_ID_NONE && !nth--)
            return attribute;
    }
    // Reached when there are no more than nth named attributes.
    return 0;
}

// prefix and suffix are declared before words and so are set first; the list in the constructor
// already needs them.
struct Item {
    u32 prefix, suffix;
    u32 words[11];
    Item() : prefix(NamedAttribute(0)), suffix(NamedAttribute(1)) {
        // Prefix and suffix share id 595 and differ in bit 0, with the attribute shifted up by one
        // to make room. Plain repeats the other values by hand: the 8 and 16 of word 584 are its
        // damage numbers, the 40 of word 635 its requirement.
        const u32 list[] = {
            595u << 20 | prefix << 1,      End(Mod(587, 0, 3)), End(Mod(584, 8, 16)), Mod(633, 9, 3),
            595u << 20 | suffix << 1 | 1,  End(Mod(542, 2, 7)), Mod(3, 0, 0),         End(Mod(528, 5, 0)),
            End(Mod(589, 0, 3)),           End(Mod(635, 0, 40)), 0xC0000000,
        };
        // The copy goes by the list's length, so words must be at least as long: 11 now.
        std::copy(std::begin(list), std::end(list), words);
    }
};

// Plain uses QUANTITY and UNIT_VALUE too, for a value line of 5 * 30 = 150. TYPE, DISPLAY and
// FLAGS reach the builder alone, so a change there can make the two sides differ.
constexpr u32 QUANTITY = 5, TYPE = 2, DISPLAY = 0x1 | 0x80, FLAGS = 0x1, UNIT_VALUE = 30;

struct Texts {
    CodedString name, singular, description;
};

Texts BuildOv(ItemName* builder, const Item& item, CodedString base) {
    Texts texts{};
    // The 11 is the length of item.words and has to change with it.
    ItemNameBuild(builder, base, QUANTITY, TYPE, 0, DISPLAY, FLAGS, UNIT_VALUE, 0, 11, item.words, &texts.name,
                  &texts.singular, &texts.description);
    return texts;
}

CodedString T(u32 id) {
    return TextFromId(id);
}

// The same texts, formatted straight in their order.
struct Plain {
    // Section 0 takes the damage line and the requirement, section 1 the two modifier lines,
    // section 2 the value line.
    TGrowArray<wchar> prefix, suffix, sections[3], description;

    Texts Build(const Item& item, CodedString base) {
        // The arrays outlive the item and most calls below append, so text left from the item
        // before would end up in this one.
        for (TGrowArray<wchar>* buffer : {&prefix, &suffix, &sections[0], &sections[1], &sections[2], &description})
            buffer->Shrink(0);
        TextFromIdTo(&prefix, ConstItemGetAttributeName(item.prefix));
        // Each nested format closes its own parameter list, so the outer one needs a
        // TEXT_PARAM_END as well.
        TextAppendFormatTo(&sections[0], 2364, TEXT_PARAM_CODED1,
                           TextFormat(2441, TEXT_PARAM_CODED1, T(2382), TEXT_PARAM_CODED2,
                                      T(ConstCharGetDamageName(3)), TEXT_PARAM_NUM1, 8, TEXT_PARAM_NUM2, 16,
                                      TEXT_PARAM_END),
                           TEXT_PARAM_END);
        TextFormatTo(&suffix, 8, TEXT_PARAM_CODED1, T(ConstItemGetAttributeName(item.suffix)), TEXT_PARAM_END);
        Line(&sections[1], 2364, TextFormat(2436, TEXT_PARAM_CODED1, T(ConstAttribGetName(7)), TEXT_PARAM_NUM1, 2,
                                            TEXT_PARAM_END),
             T(2482));
        // Text 2 separates two lines of one section; the loop further down puts it between
        // sections in the same way.
        TextAppendIdTo(&sections[1], 2);
        Line(&sections[1], 2364, TextFormat(2436, TEXT_PARAM_CODED1, T(2372), TEXT_PARAM_NUM1, 5, TEXT_PARAM_END),
             T(2477));
        // Back to section 0: the requirement is formatted after the modifier lines but stands
        // before them in the description.
        TextAppendIdTo(&sections[0], 2);
        Line(&sections[0], 2363, TextFormat(2438, TEXT_PARAM_CODED1, T(2372), TEXT_PARAM_NUM1, 40, TEXT_PARAM_END),
             TextFormat(2473, TEXT_PARAM_CODED1, T(ConstAttribGetName(3)), TEXT_PARAM_NUM1, 9, TEXT_PARAM_END));
        TextAppendFormatTo(&sections[2], 2366, TEXT_PARAM_CODED1,
                           TextFormat(2442, TEXT_PARAM_CODED1, T(2393), TEXT_PARAM_CODED2,
                                      TextFormat(2498, TEXT_PARAM_NUM1, QUANTITY * UNIT_VALUE, TEXT_PARAM_END),
                                      TEXT_PARAM_END),
                           TEXT_PARAM_END);
        for (const TGrowArray<wchar>& section : sections) {
            // No separator before the first section, so three sections get two. An empty section
            // would still bring one, but all three have text here.
            if (description.Count())
                TextAppendIdTo(&description, 2);
            TextAppendCodedTo(&description, section.Ptr());
        }
        Texts texts;
        // Name and singular share base, prefix and suffix; only the name's inner format, 2360
        // instead of 2354, takes the quantity.
        texts.name = TextFormat(2367, TEXT_PARAM_CODED1,
                                TextFormat(2360, TEXT_PARAM_NUM1, QUANTITY, TEXT_PARAM_CODED1, base, TEXT_PARAM_CODED2,
                                           prefix.Ptr(), TEXT_PARAM_CODED3, suffix.Ptr(), TEXT_PARAM_END),
                                TEXT_PARAM_END);
        texts.singular = TextFormat(2367, TEXT_PARAM_CODED1,
                                    TextFormat(2354, TEXT_PARAM_CODED1, base, TEXT_PARAM_CODED2, prefix.Ptr(),
                                               TEXT_PARAM_CODED3, suffix.Ptr(), TEXT_PARAM_END),
                                    TEXT_PARAM_END);
        // Points into the member array, so the next Build on this object overwrites it.
        texts.description = description.Ptr();
        return texts;
    }
    // A coloured line and its coloured conditions.
    static void Line(TGrowArray<wchar>* section, u32 color, CodedString line, CodedString conditions) {
        // The color given applies to the line alone; the conditions go through 2472 and 2366
        // whatever it is.
        TextAppendFormatTo(section, color, TEXT_PARAM_CODED1, line, TEXT_PARAM_END);
        TextAppendFormatTo(section, 2366, TEXT_PARAM_CODED1,
                           TextFormat(2472, TEXT_PARAM_CODED1, conditions, TEXT_PARAM_END), TEXT_PARAM_END);
    }
};

bool Same(const Texts& a, const Texts& b) {
    // Compares the characters, as the two sides write to different buffers.
    return std::u16string(a.name) == b.name && std::u16string(a.singular) == b.singular &&
           std::u16string(a.description) == b.description;
}

void ItemNameOv(benchmark::State& state) {
    static ItemName builder;
    ItemNameInit(&builder);
    const Item item;
    for (auto _ : state) {
        for (u32 i = 0; i < ITEMS; ++i) {
            // Base ids run from 900 to 963 and start over at i = 64, in the same sequence as in
            // the plain loop.
            const Texts texts = BuildOv(&builder, item, T(900 + i % 64));
            benchmark::DoNotOptimize(texts.description);
            TextReleaseBuffers();
        }
    }
}

void ItemNamePlainLoop(benchmark::State& state) {
    static Plain plain;
    const Item item;
    for (auto _ : state) {
        for (u32 i = 0; i < ITEMS; ++i) {
            const Texts texts = plain.Build(item, T(900 + i % 64));
            benchmark::DoNotOptimize(texts.description);
            TextReleaseBuffers();
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    TextStaticInit();
    {
        static ItemName builder;
        ItemNameInit(&builder);
        static Plain plain;
        const Item item;
        CodedString base = T(900);
        // Both results have to be alive for the comparison, so the scratch buffers are released
        // only after it.
        if (!Same(BuildOv(&builder, item, base), plain.Build(item, base))) {
            std::fprintf(stderr, "The builder and the plain loop give different texts\n");
            return 1;
        }
        TextReleaseBuffers();
    }
    // One iteration is 10000 items, so 1 ms in the report means 100 ns an item.
    benchmark::RegisterBenchmark("ItemName/Ov", ItemNameOv)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ItemName/PlainLoop", ItemNamePlainLoop)->Unit(benchmark::kMillisecond);
    return BenchRatioMain(argc, argv, BenchRatioReporter({"PlainLoop"}));
}
