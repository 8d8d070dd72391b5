// OvFontRange font cellHeight first term out [maxWidth [pixelSize]]
// Writes the glyph records of the characters first .. term - 1 of a font
// file, placed in a cell of cellHeight rows and at most maxWidth (default
// 256) columns wide, rendered at pixelSize (default: the largest size whose
// ascender and descender fit in the cell). An out path ending in ".cpp"
// gets the records as the program's built-in range.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Tools/FontRange/FontRange.h"

namespace {

// Base 0 lets a number be given as 32, 0x20 or 040 alike. value is written only on success, so an
// argument that fails or is left out keeps the caller's default.
bool ParseNumber(const char* text, u32 low, u32 high, u32* value) {
    char* end = nullptr;
    const unsigned long parsed = std::strtoul(text, &end, 0);
    // Empty text has to be caught by itself: strtoul finds no digits, yet end then points at the
    // terminator, as after a full parse. *end turns down trailing characters, as in "12x".
    if (!*text || *end || parsed < low || parsed > high)
        return false;
    *value = (u32)parsed;
    return true;
}

// The size test comes first because the subtraction is unsigned and would wrap for a text shorter
// than tail.
bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string Source(const std::vector<u8>& bytes, const std::string& command, const std::string& font, u32 first,
                   u32 term, u32 pixelSize) {
    std::string text;
    text += "// The built-in glyph range: records of the characters " + std::to_string(first) + ".." +
            std::to_string(term - 1) + " of\n// " + font + " at " + std::to_string(pixelSize) +
            " pixels. Written by the font range tool:\n//   " + command + "\n";
    text += "#include \"Engine/Gr/Fnt/Private/FntInt.h\"\n\nconst u8 g_fntDefaultRange[] = {\n";
    // Sixteen bytes go on a line, and the last byte closes its line too: 20 bytes give a line of
    // 16 and a line of 4.
    for (size_t i = 0; i < bytes.size(); ++i) {
        char hex[8];
        std::snprintf(hex, sizeof(hex), "0x%02x,", bytes[i]);
        text += (i % 16 == 0 ? "    " : " ") + std::string(hex);
        if (i % 16 == 15 || i + 1 == bytes.size())
            text += "\n";
    }
    text += "};\nconst u32 g_fntDefaultRangeBytes = sizeof(g_fntDefaultRange);\n";
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    u32 cellHeight = 0, first = 0, term = 0, maxWidth = 256, pixelSize = 0;
    // The tests run left to right, so first is already parsed when first + 1 becomes the lower
    // bound of term. The range thus holds at least one character, and a term of 0x10000 lets
    // 0xFFFF be the last.
    const bool parsed = argc >= 6 && argc <= 8 && ParseNumber(argv[2], 1, 256, &cellHeight) &&
                        ParseNumber(argv[3], 1, 0xFFFF, &first) && ParseNumber(argv[4], first + 1, 0x10000, &term) &&
                        (argc <= 6 || ParseNumber(argv[6], 1, 256, &maxWidth)) &&
                        (argc <= 7 || ParseNumber(argv[7], 1, 1024, &pixelSize));
    if (!parsed) {
        std::fprintf(stderr,
                     "usage: OvFontRange font cellHeight(1..256) first term out [maxWidth(1..256) [pixelSize]]\n");
        return 2;
    }
    // 0 can only mean that no size was given, since ParseNumber accepts 1 and up here.
    if (!pixelSize)
        pixelSize = FontRangeFitPixelSize(argv[1], cellHeight);
    // This text stands when no size fits, because FontRangeOpen is then not called to give its own
    // reason.
    std::string error = "no pixel size fits the cell";
    FontRangeFace* face = pixelSize ? FontRangeOpen(argv[1], pixelSize, &error) : nullptr;
    if (!face) {
        std::fprintf(stderr, "OvFontRange: %s\n", error.c_str());
        return 1;
    }
    std::vector<u8> bytes;
    const bool built = FontRangeBuild(face, first, term, cellHeight, maxWidth, &bytes);
    // The face is closed before the result is looked at, so success and failure both release it.
    FontRangeClose(face);
    if (!built) {
        std::fprintf(stderr, "OvFontRange: FreeType cannot render a character of %u..%u\n", first, term - 1);
        return 1;
    }
    const std::string out = argv[5];
    std::string data(bytes.begin(), bytes.end());
    if (EndsWith(out, ".cpp")) {
        std::string command = "OvFontRange";
        for (int i = 1; i < argc; ++i)
            command += std::string(" ") + argv[i];
        data = Source(bytes, command, argv[1], first, term, pixelSize);
    }
    FILE* file = std::fopen(out.c_str(), "wb");
    // fclose belongs to the test because buffered bytes may be written only then, and a full disk
    // would show up there.
    if (!file || std::fwrite(data.data(), 1, data.size(), file) != data.size() || std::fclose(file)) {
        std::fprintf(stderr, "OvFontRange: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("%s: %u characters, %zu bytes, %u pixels\n", out.c_str(), term - first, bytes.size(), pixelSize);
    return 0;
}
