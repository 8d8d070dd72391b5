// Item names and descriptions from any modifier words: the first 28 bytes
// are the quantity, type, value, display flags, item flags, unit value and
// price (little-endian u32), the rest the words. The builder runs with those
// display flags and with every display flag, and logs out-of-range data at
// most once a build.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Base/Os/OsInit.h"
#include "Fakes/FakeText.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/FuzzLog.h"
#include "Fuzz/FuzzReader.h"
#include "ItemName.h"

namespace {

// Enough words for any item the server sends, and more.
constexpr u32 WORDS_MAX = 1024;

ItemName& Builder() {
    static ItemName* s_builder = [] {
        ItemName* builder = new ItemName();
        ItemNameInit(builder);
        return builder;
    }();
    return *s_builder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzLogBudget budget;
    FuzzReader reader{data, size};
    const u32 quantity = reader.Read(4), type = reader.Read(4), value = reader.Read(4), display = reader.Read(4);
    const u32 flags = reader.Read(4), unitValue = reader.Read(4), price = reader.Read(4);
    const std::vector<u32> words = reader.Take<u32>(WORDS_MAX);
    static const wchar* const s_bases[] = {u"\u0100900", u"", u"plain"};
    for (u32 pass = 0; pass < 2; ++pass) {
        CodedString name = nullptr, singular = nullptr, description = nullptr;
        ItemNameBuild(&Builder(), s_bases[quantity % 3], quantity, type, value, pass ? 0xFFFFFFFF : display, flags,
                      unitValue, price, (u32)words.size(), words.data(), &name, &singular, &description);
        ItemNameBuild(&Builder(), s_bases[0], quantity, type % ITEM_TYPES, value % 21, pass ? 0xFFFFFFFF : display,
                      flags, unitValue, price, (u32)words.size(), words.data(), nullptr, nullptr, &description);
        TextReleaseBuffers();
    }
    return 0;
}
