/*
 * Reads a line-based text into a description whose sound names are replaced by indices, and packs
 * that description into a tagged little-endian chunk. Parsing feeds each line to one parser, which
 * appends to the description's shared name list, so an index means the same in every record and in
 * the list that is written out. The writer emits signature, version, defaults, emitters and an end
 * tag, with or without tag lengths depending on the stage. A separate path turns a finished raw
 * chunk into the stripped form by copying payloads and dropping the lengths.
 */
#include "Tools/MapSoundChunk/MapSoundChunk.h"

#include <cstdlib>
#include <sstream>

#include "Base/Rtl/RtlArray.h"
#include "Engine/Map/Services/MsChunk.h"
#include "Engine/Map/Sound/MapSound.h"

namespace {

// Borrows the description and the error string, which must outlive it. Names and emitters build up
// in the description across lines, while m_fields holds the current line only.
class CLineParser {
public:
    CLineParser(MapSoundDesc* desc, std::string* error) : m_desc(desc), m_error(error) {}

    // Blank lines and lines whose first word starts with '#' succeed without effect. A '#' further
    // along is read as a field and rejected.
    bool Line(unsigned number, const std::string& line) {
        m_number = number;
        std::istringstream words(line);
        std::string kind;
        if (!(words >> kind) || kind[0] == '#')
            return true;
        // A later default line replaces both values: "default ambient=wind" also sets the layer
        // back to 0xFFFF.
        if (kind == "default")
            return Fields(words, {"ambient", "layer"}) && Name("ambient", &m_desc->defaultAmbient) &&
                   Name("layer", &m_desc->defaultLayer);
        if (kind != "emitter")
            return Error("unknown line '" + kind + "'");
        MapSoundDescEmitter e;
        // The checks run left to right, so ambient gets its index before layer, whatever their
        // order in the line. The emitter is stored only when every field has passed.
        if (!Fields(words, {"x", "y", "r0", "r1", "r2", "ambient", "layer"}) || !Name("ambient", &e.ambient) ||
            !Name("layer", &e.layer) || !Int("x", &e.x) || !Int("y", &e.y) || !Radius("r0", &e.r0) ||
            !Radius("r1", &e.r1) || !Radius("r2", &e.r2))
            return false;
        m_desc->emitters.push_back(e);
        return true;
    }

private:
    MapSoundDesc* m_desc;
    std::string* m_error;
    unsigned m_number = 0;
    std::vector<std::pair<std::string, std::string>> m_fields;

    bool Error(const std::string& text) {
        *m_error = "line " + std::to_string(m_number) + ": " + text;
        return false;
    }

    // Splits at the first '=', so "ambient=a=b" has the value "a=b". Values cannot contain spaces,
    // because the stream has already split the line at them.
    bool Fields(std::istringstream& words, std::initializer_list<const char*> known) {
        m_fields.clear();
        for (std::string word; words >> word;) {
            const size_t eq = word.find('=');
            if (eq == std::string::npos)
                return Error("'" + word + "' is not name=value");
            const std::string key = word.substr(0, eq);
            bool ok = false;
            for (const char* k : known)
                ok |= key == k;
            if (!ok)
                return Error("unknown field '" + key + "'");
            m_fields.emplace_back(key, word.substr(eq + 1));
        }
        return true;
    }

    // The first match wins: "x=1 x=2" gives 1. The pointer is good only until Fields clears the
    // list for another line.
    const std::string* Field(const char* key) const {
        for (const auto& [k, v] : m_fields)
            if (k == key)
                return &v;
        return nullptr;
    }

    bool Name(const char* key, u16* out) {
        const std::string* value = Field(key);
        *out = 0xFFFF;
        if (!value || *value == "-")
            return true;
        std::u16string name;
        for (const char c : *value) {
            if ((unsigned char)c >= 0x80)
                return Error("name '" + *value + "' is not ASCII");
            name += (char16_t)c;
        }
        // A known name keeps its index: with wind and rain listed, rain gives 1 and a new name
        // gets 2.
        std::vector<std::u16string>& names = m_desc->names;
        size_t index = 0;
        while (index < names.size() && names[index] != name)
            ++index;
        if (index == names.size()) {
            // Stops at 65535 names, so the highest index is 0xFFFE and 0xFFFF remains free to mean
            // no sound.
            if (names.size() == 0xFFFF)
                return Error("too many names");
            names.push_back(name);
        }
        *out = (u16)index;
        return true;
    }

    bool Number(const char* key, long long low, long long high, long long* out) {
        const std::string* value = Field(key);
        if (!value)
            return Error(std::string("no ") + key);
        char* end = nullptr;
        *out = std::strtoll(value->c_str(), &end, 10);
        // An empty value would convert to 0, hence its own test. "0x10" stops at the x and is
        // refused, and strtoll clamps an overflowing number to a limit that lies outside both
        // callers' ranges.
        if (value->empty() || *end || *out < low || *out > high)
            return Error(std::string("bad ") + key + " '" + *value + "'");
        return true;
    }

    bool Int(const char* key, i32* out) {
        long long v;
        if (!Number(key, INT32_MIN, INT32_MAX, &v))
            return false;
        *out = (i32)v;
        return true;
    }

    bool Radius(const char* key, u32* out) {
        long long v;
        if (!Number(key, 0, UINT32_MAX, &v))
            return false;
        *out = (u32)v;
        return true;
    }
};

// Low byte first, dropping anything above 16 bits: 0x1234 becomes 34 12. U32 builds on this with
// the low half first.
void U16(TGrowArray<u8>* out, u32 value) {
    const u8 bytes[2] = {(u8)value, (u8)(value >> 8)};
    out->Append(bytes, 2);
}

void U32(TGrowArray<u8>* out, u32 value) {
    U16(out, value & 0xFFFF);
    U16(out, value >> 16);
}

// Opens a tag; in the raw stage its length is patched by Close.
u32 Open(u32 stage, u32 tag, TGrowArray<u8>* out) {
    u32 sizePos = 0;
    MsChunkWriteTag(stage, tag, 0, &sizePos, out);
    return sizePos;
}

// Stripped tags carry no length, so there is nothing to patch. In the raw stage this must follow
// the payload, because Open wrote a length of 0.
void Close(u32 stage, u32 sizePos, TGrowArray<u8>* out) {
    if (stage != MAP_STAGE_STRIP)
        MsChunkEndTag(stage, sizePos, out);
}

}  // namespace

bool MapSoundChunkParse(const std::string& text, MapSoundDesc* out, std::string* error) {
    *out = {};
    CLineParser parser(out, error);
    std::istringstream lines(text);
    unsigned number = 0;
    // Blank and comment lines are counted too, so the number in an error matches a text editor's,
    // starting at 1.
    for (std::string line; std::getline(lines, line);)
        if (!parser.Line(++number, line))
            return false;
    // The writer stores the count in 16 bits, where 65536 would become 0.
    if (out->emitters.size() > 0xFFFF) {
        *error = "too many emitters";
        return false;
    }
    return true;
}

std::vector<u8> MapSoundChunkWrite(const MapSoundDesc& desc, u32 version, u32 stage) {
    TGrowArray<u8> out;
    U32(&out, MAP_SOUND_SIGNATURE);
    U32(&out, version);
    u32 at = Open(stage, MAP_SOUND_TAG_DEFAULTS, &out);
    U16(&out, desc.defaultAmbient);
    U16(&out, desc.defaultLayer);
    Close(stage, at, &out);
    at = Open(stage, MAP_SOUND_TAG_EMITTERS, &out);
    U16(&out, (u32)desc.emitters.size());
    for (const MapSoundDescEmitter& e : desc.emitters) {
        U16(&out, e.ambient);
        U16(&out, e.layer);
        U32(&out, (u32)e.x);
        U32(&out, (u32)e.y);
        U32(&out, e.r0);
        // r2 comes before r1, so a version 1 record is the first 20 bytes of the 24-byte version 2
        // record.
        U32(&out, e.r2);
        if (version != MAP_SOUND_VERSION_1)
            U32(&out, e.r1);
    }
    Close(stage, at, &out);
    at = Open(stage, MS_CHUNK_TAG_END, &out);
    Close(stage, at, &out);
    return std::vector<u8>(out.begin(), out.end());
}

bool MapSoundChunkStrip(const std::vector<u8>& raw, std::vector<u8>* out) {
    if (raw.size() < 8)
        return false;
    // The first 8 bytes are the signature and the version, which have no tag and are copied
    // unchanged.
    out->assign(raw.begin(), raw.begin() + 8);
    const u8* at = raw.data() + 8;
    const u8* end = raw.data() + raw.size();
    for (;;) {
        u32 tag, bytes;
        if (!MsChunkReadAnyTag(MAP_STAGE_RAW, &at, end, &tag, &bytes))
            return false;
        out->push_back((u8)tag);
        if (tag == MS_CHUNK_TAG_END)
            return true;
        // The reader has moved past the tag and its length, so only the payload is copied. When a
        // later tag fails to read, the output keeps what was copied so far.
        out->insert(out->end(), at, at + bytes);
        at += bytes;
    }
}

// Names "a" and "bc" give a, 0, b, c, 0, 0; with no names the list is a single zero.
std::u16string MapSoundChunkNames(const MapSoundDesc& desc) {
    std::u16string list;
    for (const std::u16string& name : desc.names) {
        list += name;
        list += u'\0';
    }
    list += u'\0';
    return list;
}
