// The name builder's tests: coded strings read as the fake text engine's
// tokens ("#2436[10:#2372][1:5]"), modifier words built by their fields, and
// the builder's log lines.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fakes/FakeConstTables.h"
#include "Fakes/FakeText.h"
#include "ItemName.h"
#include "Ov/Const/Const.h"

namespace item_name_test {

// The fake's text id mark becomes '#'.
inline std::string Show(CodedString coded) {
    if (!coded)
        return "(null)";
    std::string out;
    for (const wchar* c = coded; *c; ++c)
        out += *c == 0x100 ? '#' : (char)*c;
    return out;
}

inline std::string Id(u32 textId) {
    return "#" + std::to_string(textId);
}

// A modifier word: id, A (bits 0-7), B (bits 8-17).
constexpr u32 Mod(u32 id, u32 a = 0, u32 b = 0) {
    return id << 20 | (b & 0x3FF) << 8 | (a & 0xFF);
}
// The same word closing its line group.
constexpr u32 End(u32 word) {
    return word | 0x80000;
}
// A word carrying an 18-bit value.
constexpr u32 ModW(u32 id, u32 w) {
    return id << 20 | (w & 0x3FFFF);
}

enum class Part { Prefix, Suffix, Inscription };
constexpr u32 NamePart(Part part, u32 attribute) {
    return 595u << 20 | attribute << 1 | (part == Part::Suffix ? 1 : 0) | (part == Part::Inscription ? 0x20000 : 0);
}

// The nth item attribute (from 0) with a name, or without one.
inline u32 ItemAttribute(u32 nth, bool named = true) {
    for (u32 attribute = 0; attribute < ITEM_ATTRIBUTES; ++attribute) {
        if ((ConstItemGetAttributeName(attribute) != CONST_TEXT_ID_NONE) == named && !nth--)
            return attribute;
    }
    return 0;
}

struct Built {
    std::string name, singular, description;
};

inline std::vector<std::u16string>& LogLines() {
    static std::vector<std::u16string> s_lines;
    return s_lines;
}

class ItemNameTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeTextReset();
        FakeConstSkills().clear();
        ItemNameInit(&builder);
        LogLines().clear();
        LogAddHandler(OnLog);
    }
    void TearDown() override {
        LogRemoveHandler(OnLog);
        TextReleaseBuffers();
    }
    static void OnLog(int, const wchar* text) {
        if (std::u16string(text).find(u"ItemName") != std::u16string::npos)
            LogLines().emplace_back(text);
    }

    struct Args {
        u32 quantity = 1;
        u32 type = 2;
        u32 value = 0;
        u32 display = 0;
        u32 flags = 0;
        u32 unitValue = 0;
        u32 price = 0;
    };
    Built Build(const std::vector<u32>& words, const Args& args) {
        CodedString name = nullptr, singular = nullptr, description = nullptr;
        ItemNameBuild(&builder, base.c_str(), args.quantity, args.type, args.value, args.display, args.flags,
                      args.unitValue, args.price, (u32)words.size(), words.data(), &name, &singular, &description);
        return {Show(name), Show(singular), Show(description)};
    }
    Built Build(const std::vector<u32>& words) { return Build(words, Args()); }

    ItemName builder{};
    const std::u16string base = u"\u0100900";
};

}  // namespace item_name_test
