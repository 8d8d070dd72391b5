// An item's name as the inventory windows ask for it: the cached standard
// form (flags 0xFF, quantity 0) against the name built afresh for a stack of
// five. The ratio is the built time over the cached time (target: 20 or more).
#include <cstring>
#include <vector>

#include "Base/Os/OsInit.h"
#include "Base/Rtl/RtlProp.h"
#include "BenchRatio.h"
#include "Ov/Item/ItemCli.h"
#include "Ov/Item/ItemMsgTable.h"

namespace {

constexpr u32 ITEM = 7;
constexpr u32 TYPE_SWORD = 2;

// A sword with a few modifiers, as message 0x161 brings it.
void MakeItem() {
    std::vector<u32> record(MSG_MAX_BUFFER_SIZE / 4, 0);
    u32 n = 0;
    for (u32 word : {u32(ITEM_MSG_FULL), ITEM, 100u, TYPE_SWORD, 0u, 0u, 0u, 0u, 0u, 50u, 0u, 1u})
        record[n++] = word;
    const char16_t name[] = u"Sword";
    std::memcpy(&record[n], name, sizeof(name));
    n += 64 * sizeof(char16_t) / sizeof(u32);
    const u32 code[] = {ItemCodeMake(590, 3), ItemCodeMake(592, 7 << 8), ItemCodeMake(587, 2 << 8)};
    record[n++] = 3;
    for (u32 word : code)
        record[n++] = word;
    g_itemMsgHandlers[u32(ITEM_MSG_FULL) - ITEM_MSG_RECV_FIRST](record.data(), nullptr);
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
        ItemCliGetName(ITEM, 0xFF, 5, 0, &text, &description);
        benchmark::DoNotOptimize(text);
        benchmark::DoNotOptimize(description);
    }
}

}  // namespace

int main(int argc, char** argv) {
    BaseStaticInit();
    ItemMsgStaticInit();
    PropContext* previous = PropContextGet();
    PropContext* context = PropContextCreate(PROP_FLAG_INTERACTIVE);
    PropContextSet(context);
    MakeItem();
    benchmark::RegisterBenchmark("ItemCliGetName/Ov", NameOv);
    benchmark::RegisterBenchmark("ItemCliGetName/built", NameBuilt);
    const int result = BenchRatioMain(argc, argv, BenchRatioReporter({"built"}));
    PropContextSet(previous);
    PropContextDestroy(context);
    return result;
}
