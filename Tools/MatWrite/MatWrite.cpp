// The QMAT writer: little-endian fields, chunks one after another.
#include "Tools/MatWrite/MatWrite.h"

#include <cstdlib>

namespace {

void Put32(std::vector<u8>& out, u32 value) {
    for (u32 i = 0; i < 4; ++i)
        out.push_back((u8)(value >> (8 * i)));
}
void Put16(std::vector<u8>& out, u32 value) {
    out.push_back((u8)value);
    out.push_back((u8)(value >> 8));
}
// The stored size counts the data alone, not the eight bytes of tag and size. It comes from the
// vector itself, so data cut short beforehand still gets a matching size.
void PutChunk(std::vector<u8>& out, u32 tag, const std::vector<u8>& data) {
    Put32(out, tag);
    Put32(out, (u32)data.size());
    out.insert(out.end(), data.begin(), data.end());
}

std::vector<u8> HeaderData(const MatWriteDesc& desc) {
    std::vector<u8> data;
    data.push_back(desc.texArrayRange);
    data.push_back(desc.textureCount);
    data.push_back(desc.texTransformRange);
    data.push_back(desc.sortCode);
    Put16(data, desc.headerFlags);
    Put16(data, desc.texTypes);
    for (u32 value : desc.values)
        Put32(data, value);
    // This can only shorten: a count of 24 or more leaves the data whole. With 10, the four single
    // bytes and both 16-bit words stay, and half of values[0].
    if (desc.headerDataBytes && *desc.headerDataBytes < data.size())
        data.resize(*desc.headerDataBytes);
    return data;
}

// The count and five offsets, then the arrays in field order.
std::vector<u8> LayerData(const MatWriteDesc& desc) {
    const u32 n = (u32)desc.layers.size();
    std::vector<u8> data;
    // An overriding count changes this word alone; the arrays below still hold n entries each, and
    // the computed offsets still follow n.
    Put32(data, desc.layerCount ? *desc.layerCount : n);
    // Each offset counts from its own field, not from the chunk. The first field lies at 12,
    // behind tag, size and count, and the arrays begin at 32, behind the five offsets. With two
    // layers, array 1 starts at 40 and its field is at 16, so 24 is stored.
    for (u32 a = 0; a < MATWRITE_LAYER_ARRAYS; ++a) {
        const u32 field = 12 + 4 * a;  // from the chunk's start
        const u32 array = 32 + 4 * n * a;
        Put32(data, desc.layerOffsets ? (u32)(*desc.layerOffsets)[a] : array - field);
    }
    // The loops must stay in the order of the offsets: op, texArray, texTransform, flags, texture.
    // That is not the member order of MatWriteLayer.
    for (const MatWriteLayer& layer : desc.layers)
        Put32(data, layer.op);
    for (const MatWriteLayer& layer : desc.layers)
        Put32(data, (u32)layer.texArray);
    for (const MatWriteLayer& layer : desc.layers)
        Put32(data, (u32)layer.texTransform);
    for (const MatWriteLayer& layer : desc.layers)
        Put32(data, layer.flags);
    for (const MatWriteLayer& layer : desc.layers)
        Put32(data, (u32)layer.texture);
    return data;
}

// Base 0 lets strtoll take decimal, 0x hexadecimal and, after a leading 0, octal: 010 reads as 8.
// Anything left behind the digits fails the whole text.
bool Number(const std::string& text, long long* value) {
    if (text.empty())
        return false;
    char* end = nullptr;
    *value = std::strtoll(text.c_str(), &end, 0);
    return *end == 0;
}

// "a,b,c" into numbers.
bool Numbers(const std::string& text, std::vector<long long>* values) {
    values->clear();
    size_t at = 0;
    // Success leaves at least one value, since Number refuses an empty piece, as in "1,,2" or
    // "1,". MatWriteParseArgs relies on this when it reads v[0].
    for (;;) {
        const size_t comma = text.find(',', at);
        long long value;
        if (!Number(text.substr(at, comma == std::string::npos ? std::string::npos : comma - at), &value))
            return false;
        values->push_back(value);
        if (comma == std::string::npos)
            return true;
        at = comma + 1;
    }
}

// The first character goes into the lowest byte, so that Put32 writes the tag in reading order:
// GRMT becomes 0x544D5247. A shorter text leaves the upper bytes zero.
u32 Tag(const std::string& text) {
    u32 tag = 0;
    for (size_t i = 0; i < 4 && i < text.size(); ++i)
        tag |= (u32)(u8)text[i] << (8 * i);
    return tag;
}

}  // namespace

std::vector<u8> MatWrite(const MatWriteDesc& desc) {
    std::vector<u8> out;
    Put32(out, desc.signature);
    Put32(out, desc.version);
    for (const MatWriteChunk& chunk : desc.before)
        PutChunk(out, chunk.tag, chunk.data);
    if (desc.header)
        PutChunk(out, MATWRITE_TAG_HEADER, HeaderData(desc));
    if (desc.layerChunk)
        PutChunk(out, MATWRITE_TAG_LAYERS, LayerData(desc));
    for (const MatWriteChunk& chunk : desc.after)
        PutChunk(out, chunk.tag, chunk.data);
    return out;
}

// Arguments are taken in pairs of name and value. Options are applied as they are met, so on
// failure desc keeps those ahead of the bad one.
bool MatWriteParseArgs(const std::vector<std::string>& args, MatWriteDesc* desc, std::string* error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (i + 1 >= args.size()) {
            *error = "missing value after " + name;
            return false;
        }
        const std::string& text = args[++i];
        std::vector<long long> v;
        if (name == "--raw" || name == "--raw-first") {
            // TAG:hex bytes
            const size_t colon = text.find(':');
            MatWriteChunk chunk;
            chunk.tag = Tag(text.substr(0, colon));
            // Without a colon the whole text serves as the tag and the chunk is empty.
            const std::string hex = colon == std::string::npos ? "" : text.substr(colon + 1);
            for (size_t h = 0; h + 1 < hex.size(); h += 2)
                chunk.data.push_back((u8)std::strtoul(hex.substr(h, 2).c_str(), nullptr, 16));
            (name == "--raw" ? desc->after : desc->before).push_back(chunk);
            continue;
        }
        if (!Numbers(text, &v)) {
            *error = "bad number in " + name + " " + text;
            return false;
        }
        if (name == "--signature") {
            desc->signature = (u32)v[0];
        } else if (name == "--version") {
            desc->version = (u32)v[0];
        } else if (name == "--no-header") {
            desc->header = v[0] == 0;
        } else if (name == "--arrays") {
            desc->texArrayRange = (u8)v[0];
        } else if (name == "--textures") {
            desc->textureCount = (u8)v[0];
        } else if (name == "--transforms") {
            desc->texTransformRange = (u8)v[0];
        } else if (name == "--sort") {
            desc->sortCode = (u8)v[0];
        } else if (name == "--flags") {
            desc->headerFlags = (u16)v[0];
        } else if (name == "--types") {
            desc->texTypes = (u16)v[0];
        } else if (name == "--values" && v.size() <= 4) {
            // Fewer than four values replace only the first ones: 7,9 leaves values[2] and
            // values[3] as they were. More than four fail the condition above and end as a
            // malformed option.
            for (size_t k = 0; k < v.size(); ++k)
                desc->values[k] = (u32)v[k];
        } else if (name == "--header-bytes") {
            desc->headerDataBytes = (u32)v[0];
        } else if (name == "--layer" && v.size() == 5) {
            // op,flags,texArray,transform,texture
            desc->layerChunk = true;
            desc->layers.push_back({(u32)v[0], (u32)v[1], (i32)v[2], (i32)v[3], (i32)v[4]});
        } else if (name == "--layer-count") {
            desc->layerChunk = true;
            desc->layerCount = (u32)v[0];
        } else if (name == "--layer-offsets" && v.size() == MATWRITE_LAYER_ARRAYS) {
            desc->layerChunk = true;
            std::array<i32, MATWRITE_LAYER_ARRAYS> offsets;
            for (u32 k = 0; k < MATWRITE_LAYER_ARRAYS; ++k)
                offsets[k] = (i32)v[k];
            desc->layerOffsets = offsets;
        } else {
            *error = "unknown or malformed option " + name;
            return false;
        }
    }
    return true;
}
