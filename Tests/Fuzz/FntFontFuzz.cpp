// A font over any range file: the range is taken as a file range is, then
// text of every character it holds is measured and built into text models,
// with cell sizes and text flags from the input's first bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Engine/Gr/Gr.h"
#include "Fuzz/FuzzInit.h"

#include "Engine/Gr/Fnt/Private/FntFont.h"

namespace {

constexpr u16 FIRST = 33;
constexpr u32 MAX_CHARS = 512;
constexpr u32 HEADER = 4;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < HEADER || size - HEADER > FNT_RANGE_MAX_BYTES)
        return 0;
    PropContext* prop = PropContextCreate(PROP_FLAG_INTERACTIVE);
    PropContextSet(prop);
    const u32 metrics[2] = {1u + data[0] % 32, 1u + data[1] % 300};
    const u32 flags = data[2] | (u32)(data[3] & 1) << 8;
    HGrFont font = GrFontCreate(false, metrics);
    auto* ptr = static_cast<CIGrFont*>(HandleGetObject(font, GR_KEY_FONT));
    ptr->AddFileRange(FIRST, FIRST + MAX_CHARS, u"fuzz");
    // The data in a block of its own size, so that any read past it is seen.
    const std::basic_string<u8> bytes(data + HEADER, data + size);
    if (ptr->TakeRangeData(ptr->m_ranges[0], bytes.data(), (u32)bytes.size())) {
        std::u16string text;
        for (u32 c = FIRST; c < FIRST + MAX_CHARS && ptr->FindGlyph((wchar)c); ++c)
            text += (char16_t)c;
        text.insert(text.size() / 2, u" _");
        u32 chars = 0;
        GrFontMeasureText(font, text.data(), (u32)text.size(), 100, 12, flags, &chars, nullptr);
        const float origin[3] = {-5, 0, 0};
        const float clip[4] = {0, 2, 300, 30};
        const u32 color = 0xFF808080;
        HandleClose(GrFontBuildModel(font, text.data(), (u32)text.size(), 20, origin, clip, &color, flags));
    }
    HandleClose(font);
    PropContextSet(nullptr);
    PropContextDestroy(prop);
    return 0;
}
