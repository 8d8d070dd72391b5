// An item's name as the inventory windows ask for it: the cached standard
// form (flags 0xFF, quantity 0) against the name built afresh by the item
// name builder for a stack of five. The item is a sword with a prefix, a
// suffix, a damage line, modifier lines with their conditions, a
// requirement and a value line, as message 0x161 brings it. The built run
// releases the text engine's scratch buffers after every name, as a frame
// does after a tooltip. The ratio is the built time over the cached time
// (target: 20 or more).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Base/Os/OsInit.h"
#include "Base/Rtl/RtlProp.h"
#include "BenchRatio.h"
#include "Engine/Text/Text.h"
#include "Ov/Const/Const.h"
#include "Ov/Item/ItemCli.h"
#include "Ov/Item/ItemMsgTable.h"

namespace {

constexpr u32 ITEM = 7;
constexpr u32 TYPE_SWORD = 2;
constexpr u32 BUILT_QUANTITY = 5;

constexpr u32 Mod(u32 id, u32 a, u32 b) {
    return id << 20 | b << 8 | a;
}
constexpr u32 End(u32 word) {
    return word | 0x80000;
}

// The nth item attribute that has a name: the prefix's and the suffix's.
u32 NamedAttribute(u32 nth) {
    for (u32 attribute = 0; attribute < ITEM_ATTRIBUTES; ++attribute) {
        if (ConstItemGetAttributeName(attribute) != CONST_TEXT_ID_NONE && !nth--)
            return attribute;
    }
    return 0;
}

void MakeItem() {
    std::vector<u32> record(MSG_MAX_BUFFER_SIZE / 4, 0);
    u32 n = 0;
    for (u32 word : {u32(ITEM_MSG_FULL), ITEM, 100u, TYPE_SWORD, 0u, 0u, 0u, 0u, 0u, 50u, 0u, 1u})
        record[n++] = word;
    const char16_t name[] = u"Sword";
    std::memcpy(&record[n], name, sizeof(name));
    n += 64 * sizeof(char16_t) / sizeof(u32);
    const u32 code[] = {
        595u << 20 | NamedAttribute(0) << 1,     End(Mod(587, 0, 3)),  End(Mod(584, 8, 16)), Mod(633, 9, 3),
        595u << 20 | NamedAttribute(1) << 1 | 1, End(Mod(542, 2, 7)),  Mod(3, 0, 0),         End(Mod(528, 5, 0)),
        End(Mod(589, 0, 3)),                     End(Mod(635, 0, 40)),
    };
    record[n++] = std::size(code);
    for (u32 word : code)
        record[n++] = word;
    g_itemMsgHandlers[u32(ITEM_MSG_FULL) - ITEM_MSG_RECV_FIRST](record.data(), nullptr);
}

// Both forms are there before they are timed, and the built one is not the
// cached one.
bool Check() {
    const wchar* cached = nullptr;
    const wchar* cachedDescription = nullptr;
    ItemCliGetName(ITEM, 0xFF, 0, 0, &cached, &cachedDescription);
    const wchar* built = nullptr;
    const wchar* builtDescription = nullptr;
    ItemCliGetName(ITEM, 0xFF, BUILT_QUANTITY, 0, &built, &builtDescription);
    const bool ok = cached && *cached && built && *built && builtDescription && *builtDescription &&
                    std::u16string(cached) != built;
    TextReleaseBuffers();
    if (!ok)
        std::fprintf(stderr, "The item's cached or built name is missing\n");
    return ok;
}

void NameOv(benchmark::State& state) {
    for (auto _ : state) {
        const wchar* text = nullptr;
        const wchar* description = nullptr;
        ItemCliGetName(ITEM, 0xFF, 0, 0, &text, &description);
        benchmark::DoNotOptimize(text);
        benchmark::DoNotOptimize(description);
    }
}

void NameBuilt(benchmark::State& state) {
    for (auto _ : state) {
        const wchar* text = nullptr;
        const wchar* description = nullptr;
        ItemCliGetName(ITEM, 0xFF, BUILT_QUANTITY, 0, &text, &description);
        benchmark::DoNotOptimize(text);
        benchmark::DoNotOptimize(description);
        TextReleaseBuffers();
    }
}

}  // namespace

int main(int argc, char** argv) {
    BaseStaticInit();
    TextStaticInit();
    ItemMsgStaticInit();
    PropContext* previous = PropContextGet();
    PropContext* context = PropContextCreate(PROP_FLAG_INTERACTIVE);
    PropContextSet(context);
    MakeItem();
    if (!Check())
        return 1;
    benchmark::RegisterBenchmark("ItemCliGetName/Ov", NameOv);
    benchmark::RegisterBenchmark("ItemCliGetName/built", NameBuilt);
    const int result = BenchRatioMain(argc, argv, BenchRatioReporter({"built"}));
    PropContextSet(previous);
    PropContextDestroy(context);
    return result;
}
