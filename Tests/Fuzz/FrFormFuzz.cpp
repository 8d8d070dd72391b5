// Form files from any bytes: loading logs what it cannot use and keeps going.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "Engine/Event/Event.h"
#include "Fuzz/FuzzInit.h"
#include "Engine/Frame/Frame.h"

namespace {

std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string input = "/tmp/OvFrFormFuzz." + std::to_string(getpid()) + ".ini";
    std::FILE* file = std::fopen(input.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    FrameLoadFormFile(Wide(input).c_str());
    std::remove(input.c_str());
    return 0;
}
