// The game's glyph files: each file of the font table's list rendered from
// the DejaVu cut of its weight. The files are independent, so they are
// rendered on a few threads; the order of the list stays.
#include <algorithm>
#include <atomic>
#include <string>
#include <thread>

#include "Ov/Const/Const.h"
#include "Tools/FontRange/FontRange.h"
#include "Tools/UiData/UiDataPaint.h"

namespace {

constexpr const char* FACE_OF_WEIGHT[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
};
constexpr u32 MAX_THREADS = 4;

}  // namespace

bool UiDataAddFonts(std::vector<UiDataFile>* files, std::string* error) {
    u32 count = 0;
    const ConstFontFile* list = ConstFontGetFiles(&count);
    const ConstGlyphRange* ranges = ConstFontGetGlyphRanges();
    std::vector<std::vector<u8>> bytes(count);
    std::vector<std::string> errors(count);
    std::atomic<u32> next = 0;
    auto work = [&] {
        for (u32 i = next++; i < count; i = next++) {
            const ConstFontFile& file = list[i];
            const ConstGlyphRange& range = ranges[file.range];
            FontRangeMake(FACE_OF_WEIGHT[file.weight], file.height, file.width, range.first, range.end, &bytes[i],
                          &errors[i]);
        }
    };
    std::vector<std::thread> threads(std::clamp(std::thread::hardware_concurrency(), 1u, MAX_THREADS) - 1);
    for (std::thread& thread : threads)
        thread = std::thread(work);
    work();
    for (std::thread& thread : threads)
        thread.join();
    for (u32 i = 0; i < count; ++i) {
        if (!errors[i].empty()) {
            *error = errors[i];
            return false;
        }
        files->push_back({list[i].fileId, "glyph range", std::move(bytes[i])});
    }
    return true;
}
