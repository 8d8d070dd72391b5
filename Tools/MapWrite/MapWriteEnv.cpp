// The Environment chunk: each group's distinct rows once in its table (entry
// 0 the global record's), the records as rows of indices into them.
#include "Tools/MapWrite/MapWriteEnv.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "Tools/MapWrite/MapWriteText.h"

namespace {

// Turns environment lines into records and a list of records into the chunk's bytes. Parsing one
// line builds a record, with placement fields tried first and group fields after, and appends it
// to the description only when the whole line passes. Building the chunk turns each record's
// groups into byte rows, pools equal local rows in one table per group and writes the records as
// indices into those tables. Texture ids become positions in a name list that grows as rows are
// made, so the list and the chunk belong together.
constexpr u32 ENV_SIGNATURE = 0x92991030;
constexpr u32 ENV_VERSION = 16;
constexpr u32 ENV_TABLES = 8;
// Tags 0 to 7 are the tables themselves, written from the loop counter, so the first tag here
// follows on from ENV_TABLES.
constexpr u8 ENV_TAG_GLOBAL = 8, ENV_TAG_RECORDS = 9, ENV_TAG_TAGS = 11, ENV_TAG_POLYGONS = 12, ENV_TAG_END = 255;
// Marks an absent texture in a 16-bit name field, so a real name index has to stay below it.
constexpr u16 NO_NAME = 0xFFFF;
constexpr u16 GLOBAL_RECORD = 0xFFFF;
constexpr u32 MAX_OUTLINE = 255;
constexpr double COORD = 1e6;

// The order is part of the format: a value here is the tag of its table and also the position of
// its index in a record's block of eight.
enum : u32 { T_CLOUDS, T_POST, T_FOG, T_LIGHT, T_AUX, T_SKY, T_WATER, T_WIND };

const std::pair<const char*, u32> SKY_TEXTURES[] = {
    {"SkyRampDay", 386990},   {"SkyCloudsHigh", 386991}, {"SkyCloudsLow", 386992},
    {"CloudsNoise1", 386993}, {"CloudsNoise2", 386994},
};

using Row = std::vector<u8>;

void Put8(Row* out, u32 v) {
    out->push_back((u8)v);
}
void Put16(Row* out, u32 v) {
    Put8(out, v);
    Put8(out, v >> 8);
}
void Put32(Row* out, u32 v) {
    Put16(out, v);
    Put16(out, v >> 16);
}
void PutF32(Row* out, float f) {
    u32 bits;
    std::memcpy(&bits, &f, 4);
    Put32(out, bits);
}
// 0xRRGGBB stored blue, green, red.
void PutColor(Row* out, u32 rgb) {
    Put8(out, rgb);
    Put8(out, rgb >> 8);
    Put8(out, rgb >> 16);
}
// A fraction in 256ths.
u8 Fraction(float v) {
    // 0.5 gives 128. A full 1.0 gives 256, which a byte would wrap to 0, so the clamp holds it at
    // 255.
    return (u8)std::clamp(std::lround(v * 256.0f), 0L, 255L);
}
// A full turn is 256 steps and the mask wraps: 90 gives 64, -90 gives 192, and 360 comes back to
// 0.
u8 AngleByte(float degrees) {
    return (u8)(std::lround(degrees * 256.0f / 360.0f) & 0xFF);
}

// Makes the rows of one chunk. It appends to the caller's name list, so the order in which rows
// are made decides the name indices.
struct Writer {
    std::vector<u32>* names;
    u16 variant;

    // Gives the position of a file id in the list, adding it at the end on first use. With 386990
    // and 386993 already listed, 386993 gives 1 and a new id gives 2. File id 0 gives the no-name
    // mark and adds nothing.
    u16 Name(u32 fileId) {
        if (!fileId)
            return NO_NAME;
        const auto it = std::find(names->begin(), names->end(), fileId);
        if (it != names->end())
            return (u16)(it - names->begin());
        names->push_back(fileId);
        return (u16)(names->size() - 1);
    }

    Row Clouds(const MapWriteEnvClouds& c) {
        Row r;
        Put8(&r, Fraction(c.opacity));
        Put8(&r, Fraction(c.band));
        Put32(&r, c.altitude);
        // The scale's range 1 to 16 is spread over the byte: 1 gives 0, 4 gives 51, and 16 gives
        // 256, held at 255.
        Put8(&r, (u8)std::clamp(std::lround((c.texScale - 1) * 256.0f / 15.0f), 0L, 255L));
        Put8(&r, Fraction(c.speed));
        Put16(&r, Name(c.texture));
        return r;
    }
    Row Post(const MapWriteEnvPost& p) {
        Row r;
        Put8(&r, Fraction(p.bloom));
        Put8(&r, Fraction(p.saturation));
        Put8(&r, Fraction(p.tintAmount));
        PutColor(&r, p.tint);
        return r;
    }
    Row Fog(const MapWriteEnvFog& f) {
        Row r;
        PutColor(&r, f.color);
        Put32(&r, f.start);
        Put32(&r, f.end);
        Put32(&r, (u32)f.low);
        Put32(&r, (u32)f.high);
        return r;
    }
    Row Light(const MapWriteEnvLight& l) {
        Row r;
        PutColor(&r, l.ambient);
        Put8(&r, Fraction(l.ambientIntensity));
        PutColor(&r, l.sun);
        Put8(&r, Fraction(l.sunIntensity));
        return r;
    }
    // No record carries this group, so its one row names no texture and serves as entry 0 alone.
    Row Aux() {
        Row r;
        Put16(&r, NO_NAME);
        return r;
    }
    Row Sky(const MapWriteEnvSky& s) {
        Row r;
        Put8(&r, Fraction(s.domeScale));
        Put16(&r, Name(s.ramp));
        Put16(&r, Name(s.cloud1));
        Put16(&r, Name(s.cloud2));
        Put16(&r, Name(s.sunTexture));
        Put8(&r, Fraction(s.hazeDistance));
        // Maps -1 to 1 onto 16 bits with 0 in the middle: -1 gives 0, 0 gives 32768, and 1 gives
        // 65536, held at 65535.
        Put16(&r, (u32)std::clamp(std::lround((s.scroll1 + 1) * 32768.0f), 0L, 65535L));
        Put16(&r, (u32)std::clamp(std::lround((s.scroll2 + 1) * 32768.0f), 0L, 65535L));
        Put8(&r, Fraction(s.sunSize));
        // The row is 16 bytes with this one and 15 without. Rows carry no length of their own, so
        // the chunk's header states the variant.
        if (variant)
            Put8(&r, Fraction(s.hazeBias));
        return r;
    }
    // The surface's tuning is the water's own default.
    Row Water(const MapWriteEnvWater& w) {
        Row r;
        Put8(&r, w.kind);
        Put8(&r, 7);
        for (u32 i = 0; i < 3; ++i)
            Put8(&r, 0);
        const float floats[10] = {-w.z, 1, 1, 1, 1, 1, 1, 0.5f, 0, 0.5f};
        for (float f : floats)
            PutF32(&r, f);
        for (u8 b : {0xD0, 0xB0, 0x80, 0xC0, 0x80, 0x80, 0x80, 0x60})
            Put8(&r, b);
        Put16(&r, NO_NAME);
        Put16(&r, NO_NAME);
        return r;
    }
    Row Wind(const MapWriteEnvWind& w) {
        Row r;
        Put8(&r, AngleByte(w.azimuth));
        Put8(&r, AngleByte(w.elevation));
        Put8(&r, Fraction(w.gust));
        Put8(&r, (u8)std::clamp(std::lround(w.strength * 256.0f / 1000.0f), 0L, 255L));
        return r;
    }

    // The rows of the groups a record sets; empty where it sets none.
    void Rows(const MapWriteEnvRecord& rec, Row out[ENV_TABLES]) {
        // A group that is set writes at least four bytes, so an empty row can only mean unset.
        // T_AUX stays empty here; MapWriteEnvChunk fills it for entry 0.
        for (u32 t = 0; t < ENV_TABLES; ++t)
            out[t].clear();
        if (rec.clouds)
            out[T_CLOUDS] = Clouds(*rec.clouds);
        if (rec.post)
            out[T_POST] = Post(*rec.post);
        if (rec.fog)
            out[T_FOG] = Fog(*rec.fog);
        if (rec.light)
            out[T_LIGHT] = Light(*rec.light);
        if (rec.sky)
            out[T_SKY] = Sky(*rec.sky);
        if (rec.water)
            out[T_WATER] = Water(*rec.water);
        if (rec.wind)
            out[T_WIND] = Wind(*rec.wind);
    }
};

// --- parsing ---

bool Num(const std::string& text, double low, double high, float* out) {
    double v;
    if (!MapWriteNumber(text, low, high, &v))
        return false;
    *out = (float)v;
    return true;
}

// Reads through float, which holds whole numbers exactly up to 2 to the 24th. The widest limit
// passed here is COORD, well below that; a much larger one would need a double.
template <typename T>
bool Whole(const std::string& text, double low, double high, T* out) {
    float v;
    if (!Num(text, low, high, &v) || v != std::floor(v))
        return false;
    *out = (T)v;
    return true;
}

// Wants exactly 0x and six more characters. compare gives 0 on a match, and the end check turns
// down text where strtoul stopped early, such as 0xFF80zz.
bool Color(const std::string& text, u32* out) {
    if (text.size() != 8 || text.compare(0, 2, "0x"))
        return false;
    char* end = nullptr;
    *out = (u32)std::strtoul(text.c_str() + 2, &end, 16);
    return !*end;
}

// Tries "-" first, then the sky's names, then a number, decimal or 0x hex. A typed 0 is refused,
// which leaves "-" as the way to ask for no texture.
bool Texture(const std::string& text, u32* out) {
    if (text == "-") {
        *out = 0;
        return true;
    }
    if (const u32 id = MapWriteEnvTextureId(text)) {
        *out = id;
        return true;
    }
    char* end = nullptr;
    const unsigned long id = std::strtoul(text.c_str(), &end, 0);
    if (text.empty() || *end || !id || id > 0xFFFFFF)
        return false;
    *out = (u32)id;
    return true;
}

// Reads one group into a local struct and stores it in the record only when all its values pass.
// The count test stands first in each condition because the later tests index v unchecked. A group
// named twice on a line keeps the last one.
bool Group(const std::string& key, const std::string& value, MapWriteEnvRecord* r, std::string* why) {
    const std::vector<std::string> v = MapWriteSplit(value, ',');
    auto bad = [&]() {
        *why = key + "='" + value + "' is not as the environment lines want";
        return false;
    };
    if (key == "clouds") {
        MapWriteEnvClouds c;
        if (v.size() != 6 || !Num(v[0], 0, 1, &c.opacity) || !Num(v[1], 0, 1, &c.band) ||
            !Whole(v[2], 0, COORD, &c.altitude) || !Num(v[3], 1, 16, &c.texScale) || !Num(v[4], 0, 1, &c.speed) ||
            !Texture(v[5], &c.texture))
            return bad();
        r->clouds = c;
        return true;
    }
    if (key == "post") {
        MapWriteEnvPost p;
        if (v.size() != 4 || !Num(v[0], 0, 1, &p.bloom) || !Num(v[1], 0, 1, &p.saturation) ||
            !Num(v[2], 0, 1, &p.tintAmount) || !Color(v[3], &p.tint))
            return bad();
        r->post = p;
        return true;
    }
    if (key == "fog") {
        MapWriteEnvFog f;
        if ((v.size() != 3 && v.size() != 5) || !Color(v[0], &f.color) || !Whole(v[1], 0, COORD, &f.start) ||
            !Whole(v[2], 0, COORD, &f.end) ||
            (v.size() == 5 && (!Whole(v[3], -COORD, COORD, &f.low) || !Whole(v[4], -COORD, COORD, &f.high))))
            return bad();
        r->fog = f;
        return true;
    }
    if (key == "light") {
        MapWriteEnvLight l;
        if (v.size() != 4 || !Color(v[0], &l.ambient) || !Num(v[1], 0, 1, &l.ambientIntensity) ||
            !Color(v[2], &l.sun) || !Num(v[3], 0, 1, &l.sunIntensity))
            return bad();
        r->light = l;
        return true;
    }
    if (key == "sky") {
        MapWriteEnvSky s;
        // The text's order differs from the row's: the dome scale is eighth here and the first
        // byte there. The tenth value, the sun's texture, may be left out and then stays 0.
        if ((v.size() != 9 && v.size() != 10) || !Texture(v[0], &s.ramp) || !Texture(v[1], &s.cloud1) ||
            !Texture(v[2], &s.cloud2) || !Num(v[3], -1, 1, &s.scroll1) || !Num(v[4], -1, 1, &s.scroll2) ||
            !Num(v[5], 0, 1, &s.hazeDistance) || !Num(v[6], 0, 1, &s.hazeBias) || !Num(v[7], 0, 1, &s.domeScale) ||
            !Num(v[8], 0, 1, &s.sunSize) || (v.size() == 10 && !Texture(v[9], &s.sunTexture)))
            return bad();
        r->sky = s;
        return true;
    }
    if (key == "water") {
        MapWriteEnvWater w;
        if (v.size() != 2 || !Whole(v[0], 0, 3, &w.kind) || !Num(v[1], -COORD, COORD, &w.z))
            return bad();
        r->water = w;
        return true;
    }
    if (key == "wind") {
        MapWriteEnvWind w;
        if (v.size() != 4 || !Num(v[0], -360, 360, &w.azimuth) || !Num(v[1], -90, 90, &w.elevation) ||
            !Num(v[2], 0, 1, &w.gust) || !Num(v[3], 0, 1000, &w.strength))
            return bad();
        r->wind = w;
        return true;
    }
    *why = "unknown field '" + key + "'";
    return false;
}

// Takes the fields that belong to the record's shape and passes others to Group. A field of
// another shape, such as x on a polygon, therefore ends there as an unknown field.
bool Place(const std::string& key, const std::string& value, MapWriteEnvRecord* r, std::string* why) {
    bool ok = true;
    if (key == "sun-angle" && r->shape == MapWriteEnvRecord::GLOBAL)
        ok = Num(value, 0, 360, &r->sunAngle);
    else if (key == "x" && r->shape == MapWriteEnvRecord::CIRCLE)
        ok = Whole(value, -COORD, COORD, &r->x);
    else if (key == "y" && r->shape == MapWriteEnvRecord::CIRCLE)
        ok = Whole(value, -COORD, COORD, &r->y);
    else if (key == "inner" && r->shape == MapWriteEnvRecord::CIRCLE)
        ok = Whole(value, 0, COORD, &r->inner);
    else if (key == "outer" && r->shape == MapWriteEnvRecord::CIRCLE)
        ok = Whole(value, 0, COORD, &r->outer);
    else if (key == "fade" && r->shape == MapWriteEnvRecord::POLYGON)
        ok = Whole(value, 0, COORD, &r->inner);
    else if (key == "outline" && r->shape == MapWriteEnvRecord::POLYGON) {
        for (const std::string& point : MapWriteSplit(value, ';')) {
            const std::vector<std::string> xy = MapWriteSplit(point, ',');
            std::pair<float, float> p;
            // ok is carried along, so one bad point fails the whole outline though the loop runs
            // on.
            ok = ok && xy.size() == 2 && Num(xy[0], -COORD, COORD, &p.first) && Num(xy[1], -COORD, COORD, &p.second);
            r->outline.push_back(p);
        }
        // Fewer than three points enclose no area, and more than 255 would not fit the chunk's
        // count byte.
        ok = ok && r->outline.size() >= 3 && r->outline.size() <= MAX_OUTLINE;
    } else if (key == "tag" && r->shape != MapWriteEnvRecord::GLOBAL) {
        ok = Whole(value, 0, 0xFFFF, &r->tag);
        r->tagged = true;
    } else if (key == "dormant" && r->shape != MapWriteEnvRecord::GLOBAL) {
        ok = value == "1";
        r->dormant = true;
    } else {
        return Group(key, value, r, why);
    }
    if (!ok)
        *why = key + "='" + value + "' is not as the environment lines want";
    return ok;
}

}  // namespace

u32 MapWriteEnvTextureId(const std::string& name) {
    for (const auto& [n, id] : SKY_TEXTURES)
        if (name == n)
            return id;
    return 0;
}

bool MapWriteEnvParse(const std::string& value, MapWriteEnvDesc* env, std::string* why) {
    std::istringstream in(value);
    std::string kind;
    in >> kind;
    MapWriteEnvRecord r;
    if (kind == "global")
        r.shape = MapWriteEnvRecord::GLOBAL;
    else if (kind == "circle")
        r.shape = MapWriteEnvRecord::CIRCLE;
    else if (kind == "polygon")
        r.shape = MapWriteEnvRecord::POLYGON;
    else {
        *why = "environment wants global, circle or polygon first";
        return false;
    }
    // One comparison covers both mistakes: a local line while the list is empty, and a global line
    // when it is not. The chunk writer relies on records[0] being the global one.
    if ((r.shape == MapWriteEnvRecord::GLOBAL) != env->records.empty()) {
        *why = "the environment's global line comes first, once";
        return false;
    }
    for (std::string word; in >> word;) {
        const size_t eq = word.find('=');
        if (eq == std::string::npos) {
            *why = "environment wants name=value fields after its kind";
            return false;
        }
        if (!Place(word.substr(0, eq), word.substr(eq + 1), &r, why))
            return false;
    }
    // Place has already refused outlines of one or two points, so only a missing field is left to
    // catch.
    if (r.shape == MapWriteEnvRecord::POLYGON && r.outline.empty()) {
        *why = "a polygon wants its outline";
        return false;
    }
    if (r.shape == MapWriteEnvRecord::CIRCLE && r.outer < r.inner) {
        *why = "a circle's outer radius is below its inner one";
        return false;
    }
    // Added last, so a refused line leaves the description as it was.
    env->records.push_back(r);
    return true;
}

std::vector<u8> MapWriteEnvChunk(const MapWriteEnvDesc& env, std::vector<u32>* names) {
    names->clear();
    Writer w{names, env.variant};
    const MapWriteEnvRecord global = env.records.empty() ? MapWriteEnvRecord{} : env.records[0];
    std::vector<Row> tables[ENV_TABLES];
    {
        // Entry 0 is the global record's, its defaults where it names none.
        MapWriteEnvRecord full = global;
        if (!full.clouds)
            full.clouds = MapWriteEnvClouds{};
        if (!full.post)
            full.post = MapWriteEnvPost{};
        if (!full.fog)
            full.fog = MapWriteEnvFog{};
        if (!full.light)
            full.light = MapWriteEnvLight{};
        if (!full.sky)
            full.sky = MapWriteEnvSky{};
        if (!full.water)
            full.water = MapWriteEnvWater{};
        if (!full.wind)
            full.wind = MapWriteEnvWind{};
        Row rows[ENV_TABLES];
        w.Rows(full, rows);
        // Rows leaves this one empty, and an empty entry 0 would be counted in the table with no
        // bytes behind it.
        rows[T_AUX] = w.Aux();
        for (u32 t = 0; t < ENV_TABLES; ++t)
            tables[t].push_back(rows[t]);
    }
    std::vector<std::vector<u16>> blocks;
    for (size_t i = 1; i < env.records.size(); ++i) {
        Row rows[ENV_TABLES];
        w.Rows(env.records[i], rows);
        std::vector<u16> block(ENV_TABLES, 0);
        for (u32 t = 0; t < ENV_TABLES; ++t) {
            if (rows[t].empty())
                continue;
            // The search skips entry 0, because index 0 is kept for a group the record leaves
            // unset. A local row equal to the global one thus gets an entry of its own: with
            // global fog A and local fogs A, B, A the table is A, A, B and the indices are 1, 2,
            // 1.
            const auto begin = tables[t].begin() + 1;
            const auto it = std::find(begin, tables[t].end(), rows[t]);
            // Taken before the push below, which may move the table and invalidate the iterators.
            block[t] = (u16)(it == tables[t].end() ? tables[t].size() : it - tables[t].begin());
            if (it == tables[t].end())
                tables[t].push_back(rows[t]);
        }
        blocks.push_back(block);
    }

    Row out;
    Put32(&out, ENV_SIGNATURE);
    // Variant in the high half, version in the low: variant 1 gives 0x00010010.
    Put32(&out, (u32)env.variant << 16 | ENV_VERSION);
    for (u32 t = 0; t < ENV_TABLES; ++t) {
        Put8(&out, t);
        Put16(&out, (u32)tables[t].size());
        for (const Row& row : tables[t])
            out.insert(out.end(), row.begin(), row.end());
    }
    Put8(&out, ENV_TAG_GLOBAL);
    for (u32 t = 0; t < ENV_TABLES; ++t)
        Put16(&out, 0);
    Put8(&out, AngleByte(global.sunAngle));

    Put8(&out, ENV_TAG_RECORDS);
    Put16(&out, (u32)blocks.size());
    for (size_t i = 0; i < blocks.size(); ++i) {
        // blocks has no entry for the global record, so block i belongs to records[i + 1].
        const MapWriteEnvRecord& r = env.records[i + 1];
        for (u16 index : blocks[i])
            Put16(&out, index);
        // For a parsed polygon x, y and outer are 0 and inner is the fade width; its outline
        // follows in the polygon list.
        Put32(&out, (u32)r.x);
        Put32(&out, (u32)r.y);
        Put32(&out, r.inner);
        Put32(&out, r.outer);
    }

    Put8(&out, ENV_TAG_TAGS);
    u32 tags = 0;
    for (const MapWriteEnvRecord& r : env.records)
        tags += r.tagged;
    Put16(&out, tags);
    for (size_t i = 0; i < env.records.size(); ++i) {
        const MapWriteEnvRecord& r = env.records[i];
        if (!r.tagged)
            continue;
        Put16(&out, r.tag);
        // Local records are counted from 0 without the global one, so records[3] is written as 2.
        Put16(&out, i ? (u32)(i - 1) : GLOBAL_RECORD);
        Put8(&out, r.dormant ? 1 : 0);
    }

    u32 polygons = 0;
    for (const MapWriteEnvRecord& r : env.records)
        polygons += r.shape == MapWriteEnvRecord::POLYGON;
    // The tag list is written even with a count of 0; this list is left out when it has no
    // entries.
    if (polygons) {
        Put8(&out, ENV_TAG_POLYGONS);
        Put16(&out, polygons);
        for (size_t i = 1; i < env.records.size(); ++i) {
            const MapWriteEnvRecord& r = env.records[i];
            if (r.shape != MapWriteEnvRecord::POLYGON)
                continue;
            Put8(&out, (u32)r.outline.size());
            Put16(&out, (u32)(i - 1));
            for (const auto& [x, y] : r.outline) {
                PutF32(&out, x);
                PutF32(&out, y);
            }
        }
    }
    Put8(&out, ENV_TAG_END);
    return out;
}
