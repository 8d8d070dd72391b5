// A plain PNG writer: 8-bit RGB, filter 0 on every row, the image data in
// stored (uncompressed) deflate blocks. Viewer pictures are small enough.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "Tools/ModelView/ModelView.h"

namespace {

// Builds the whole PNG in memory and writes it in one go. ModelViewWritePng packs the pixels into
// rows, wraps them as a zlib stream, and passes header, data and end to PutChunk, which adds
// length and CRC. The CRC table is built on first use; table[1] serves as the flag because
// table[0] is 0 even when built.
u32 Crc32(const u8* data, size_t size, u32 crc = 0) {
    static u32 table[256];
    if (!table[1]) {
        for (u32 n = 0; n < 256; ++n) {
            u32 c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
    }
    crc = ~crc;
    for (size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void PutBe32(std::vector<u8>* out, u32 value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out->push_back((u8)(value >> shift));
}

void PutChunk(std::vector<u8>* out, const char type[4], const std::vector<u8>& data) {
    PutBe32(out, (u32)data.size());
    // Marks the spot after the length: the CRC covers type and data only.
    const size_t start = out->size();
    out->insert(out->end(), type, type + 4);
    out->insert(out->end(), data.begin(), data.end());
    PutBe32(out, Crc32(out->data() + start, out->size() - start));
}

}  // namespace

bool ModelViewWritePng(const char* path, const u32* argb, u32 width, u32 height) {
    std::vector<u8> raw;
    raw.reserve((size_t)(width * 3 + 1) * height);
    for (u32 y = 0; y < height; ++y) {
        raw.push_back(0);
        for (u32 x = 0; x < width; ++x) {
            // Alpha is dropped: 0xFF102030 gives 10 20 30.
            const u32 p = argb[(size_t)y * width + x];
            raw.insert(raw.end(), {(u8)(p >> 16), (u8)(p >> 8), (u8)p});
        }
    }
    std::vector<u8> z = {0x78, 0x01};
    // A stored block holds at most 65535 bytes. A 640x480 picture has 1921 * 480 = 922080 raw
    // bytes, so 14 full blocks and a final one of 4590.
    for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        z.push_back(at + n >= raw.size() ? 1 : 0);
        z.insert(z.end(), {(u8)n, (u8)(n >> 8), (u8)~n, (u8)(~n >> 8)});
        z.insert(z.end(), raw.begin() + (std::ptrdiff_t)at, raw.begin() + (std::ptrdiff_t)(at + n));
        if (!n)
            break;
    }
    // Adler-32 of the uncompressed rows, which ends the zlib stream.
    u32 a = 1, b = 0;
    for (u8 byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBe32(&z, b << 16 | a);

    std::vector<u8> header;
    PutBe32(&header, width);
    PutBe32(&header, height);
    header.insert(header.end(), {8, 2, 0, 0, 0});
    std::vector<u8> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PutChunk(&png, "IHDR", header);
    PutChunk(&png, "IDAT", z);
    PutChunk(&png, "IEND", {});
    FILE* file = std::fopen(path, "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // Closing comes first so the file is closed even after a short write; its result counts
    // because buffered bytes may fail only then.
    return std::fclose(file) == 0 && written;
}
