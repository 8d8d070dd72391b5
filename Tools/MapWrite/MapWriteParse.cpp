// The map description reader: one record a line, each checked as it is read
// so that an error names its line.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Tools/DemoAccount/DemoAccount.h"
#include "Tools/MapWrite/MapWrite.h"
#include "Tools/MapWrite/MapWriteCube.h"
#include "Tools/MapWrite/MapWriteShore.h"
#include "Tools/MapWrite/MapWriteTerrain.h"
#include "Tools/MapWrite/MapWriteText.h"
#include "Tools/ModelWrite/ModelWrite.h"

namespace {

// Reads a description's text into one MapWriteDesc. Each line is split into words and name=value
// fields, then handed by its key to a handler that checks the values, converts them to their
// stored form, such as angles to bytes, and appends the result. Checks that need more than one
// line run after the last line. Handlers return false with the error text already set, and the
// conditions chain on that, so a bad value skips the checks after it. The description is built
// aside and reaches the caller only when everything passes.
constexpr float PI = 3.14159265f;

// MapWritePropModel returns 0 for no match, so an id listed here must not be 0.
const std::pair<const char*, u32> PROP_MODELS[] = {
    {"fountain", MODEL_WRITE_PROP_FOUNTAIN}, {"stall", MODEL_WRITE_PROP_STALL},
    {"tree", MODEL_WRITE_PROP_TREE},         {"house", MODEL_WRITE_PROP_HOUSE},
    {"roof-house", MODEL_WRITE_PROP_ROOF_HOUSE}, {"lantern", MODEL_WRITE_PROP_LANTERN},
    {"bridge", MODEL_WRITE_PROP_BRIDGE},     {"tower", MODEL_WRITE_PROP_TOWER},
    {"quay", MODEL_WRITE_PROP_QUAY},         {"jetty", MODEL_WRITE_PROP_JETTY},
    {"boat", MODEL_WRITE_PROP_BOAT},         {"crates", MODEL_WRITE_PROP_CRATES}};

// Take keeps these lines as text without reading their fields; Finish has the cube lines checked.
const char* const LATER[] = {"terrain", "cube"};

// Only a failed open returns false; an empty file is a success with empty text.
bool ReadFile(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::stringstream all;
    all << in.rdbuf();
    *text = all.str();
    return true;
}

// Returns false every time, so a caller can set the error and leave in one statement.
bool Fail(std::string* error, const std::string& text) {
    *error = text;
    return false;
}

// Decimal or 0x hex, up to high.
bool Whole(const std::string& text, u64 high, u64* out) {
    // strtoull accepts a minus sign and wraps the value, so signs are refused up front.
    if (text.empty() || text[0] == '-' || text[0] == '+')
        return false;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 0);
    // Text without digits, or with anything after the number, leaves end on a character. A number
    // too large for 64 bits comes back as the largest value, which is above the limits used here.
    if (*end || value > high)
        return false;
    *out = value;
    return true;
}

// One line's words: positional ones first, then name=value fields.
class CRecord {
public:
    // Words and fields are told apart by the presence of an equals sign, so they may be mixed in
    // any order. The first one splits, so a field's value may hold more of them.
    CRecord(const std::string& value, const std::string& where, std::string* error)
        : m_where(where), m_error(error) {
        std::istringstream in(value);
        for (std::string word; in >> word;) {
            const size_t eq = word.find('=');
            if (eq == std::string::npos)
                m_words.push_back(word);
            else
                m_fields.emplace_back(word.substr(0, eq), word.substr(eq + 1));
        }
    }

    // Replaces any error already there. A handler that reports after a failed Float or Int
    // therefore gives its own wider message instead of theirs.
    bool Error(const std::string& text) const { return Fail(m_error, m_where + text); }
    size_t Count() const { return m_words.size(); }
    // The index is not checked: call Words or test Count first.
    const std::string& Word(size_t i) const { return m_words[i]; }
    bool Words(size_t low, size_t high) const {
        if (m_words.size() < low || m_words.size() > high)
            return Error(low == high ? "wants " + std::to_string(low) + " values"
                                     : "wants " + std::to_string(low) + " to " + std::to_string(high) + " values");
        return true;
    }
    // An empty list means the record takes no fields. A field given twice is not refused here.
    bool Fields(std::initializer_list<const char*> known) const {
        for (const auto& [key, value] : m_fields) {
            bool ok = false;
            for (const char* k : known)
                ok |= key == k;
            if (!ok)
                return Error("unknown field '" + key + "'");
        }
        return true;
    }
    // Gives the first field of that name, or null where the line has none; a field with an empty
    // value is still found. The pointer reaches into this record and lasts as long as it does.
    const std::string* Field(const char* key) const {
        for (const auto& [k, v] : m_fields)
            if (k == key)
                return &v;
        return nullptr;
    }
    bool Float(const std::string& text, const char* what, double low, double high, float* out) const {
        double value;
        if (!MapWriteNumber(text, low, high, &value))
            return Error(std::string(what) + " '" + text + "' is not a number in range");
        *out = (float)value;
        return true;
    }
    // Checks and converts through double, which holds every 32-bit whole number exactly, so a
    // limit such as 0xFFFFFFFF works. The limits must fit T, since the cast does not check.
    template <typename T>
    bool Int(const std::string& text, const char* what, double low, double high, T* out) const {
        double value;
        if (!MapWriteNumber(text, low, high, &value) || value != std::floor(value))
            return Error(std::string(what) + " '" + text + "' is not a whole number in range");
        *out = (T)value;
        return true;
    }
    bool Id(const std::string& text, const char* what, u64 high, u32* out) const {
        u64 value;
        if (!Whole(text, high, &value))
            return Error(std::string(what) + " '" + text + "' is not a number in range");
        *out = (u32)value;
        return true;
    }
    // A file id an archive can name.
    bool FileId(const std::string& text, const char* what, u32* out) const {
        if (!Id(text, what, 0xFFFFFF, out))
            return false;
        return *out ? true : Error(std::string(what) + " must not be 0");
    }

private:
    std::string m_where;
    std::string* m_error;
    std::vector<std::string> m_words;
    std::vector<std::pair<std::string, std::string>> m_fields;
};

// World coordinates fit the widest map with room to spare.
constexpr double COORD = 1e6;

// steps is the code for half a turn. With 128, 90 degrees gives 64, -90 gives 192, and both 180
// and -180 give 128.
u8 AngleByte(float degrees, float steps) {
    const long code = std::lround(degrees / 180.0f * steps);
    return (u8)(code & 0xFF);
}

// Fills one description line by line through Take, then closes it with Finish. It holds the
// description, the reader and the error text by pointer or reference, so all three must outlive
// it.
class CParser {
public:
    CParser(MapWriteDesc* desc, const MapWriteReader& read, std::string* error)
        : m_desc(desc), m_read(read), m_error(error) {}

    // Picks the handler by key. The chained conditions rely on running left to right: the word
    // count is checked before a Word(i) is taken.
    bool Take(const std::string& key, const std::string& value, const std::string& where) {
        const CRecord r(value, where, m_error);
        if (key == "map")
            return r.Words(1, 1) && r.Fields({}) && r.Id(r.Word(0), "the map id", 0xFFFF, &m_desc->map) && Once(r, 0);
        if (key == "chunks")
            return r.Words(2, 2) && r.Fields({}) && r.Int(r.Word(0), "x", 1, 128, &m_desc->chunksX) &&
                   r.Int(r.Word(1), "y", 1, 128, &m_desc->chunksY) && Once(r, 1);
        // This record and the guid, camera, pathchecksum and vismargin ones do not pass through
        // Once, so a later line replaces an earlier one.
        if (key == "version")
            return r.Words(1, 1) && r.Fields({}) && r.Int(r.Word(0), "the version", 0, 255, &m_desc->version);
        if (key == "guid") {
            if (!r.Words(4, 4) || !r.Fields({}))
                return false;
            for (u32 i = 0; i < 4; ++i)
                if (!r.Id(r.Word(i), "a guid word", 0xFFFFFFFF, &m_desc->guid[i]))
                    return false;
            return true;
        }
        if (key == "camera") {
            if (!r.Words(6, 6) || !r.Fields({}))
                return false;
            for (u32 i = 0; i < 6; ++i)
                if (!r.Float(r.Word(i), "a camera value", -COORD, COORD, &m_desc->camera[i]))
                    return false;
            return true;
        }
        if (key == "pathchecksum")
            return r.Words(1, 1) && r.Fields({}) &&
                   r.Id(r.Word(0), "the path checksum", 0xFFFFFFFF, &m_desc->pathChecksum);
        if (key == "start")
            return Start(r);
        if (key == "prop")
            return Prop(r);
        if (key == "light")
            return Light(r);
        if (key == "water")
            return Water(r);
        if (key == "vismargin")
            return r.Words(1, 1) && r.Fields({}) && r.Float(r.Word(0), "the margin", 0, COORD, &m_desc->visMargin);
        if (key == "vis") {
            MapWriteVis v{};
            // The comma expression at the end stores the entry only after all checks have passed,
            // and makes the condition true.
            return r.Words(4, 4) && r.Fields({}) && r.Float(r.Word(0), "x", -COORD, COORD, &v.x) &&
                   r.Float(r.Word(1), "y", -COORD, COORD, &v.y) && r.Float(r.Word(2), "the radius", 1, COORD, &v.radius) &&
                   r.Float(r.Word(3), "the height", 1, COORD, &v.height) && (m_desc->vis.push_back(v), true);
        }
        if (key == "occluder")
            return Occluder(r);
        if (key == "shore")
            return Shore(r);
        if (key == "zone")
            return Zone(r);
        if (key == "chain")
            return Chain(r);
        if (key == "lane")
            return Lane(r);
        if (key == "spot")
            return Spot(r);
        if (key == "sound")
            return Sound(r);
        // The raw value goes on, since the environment reader splits its own words and keeps its
        // own rule on order. Error puts this line's place in front of the reader's message.
        if (key == "environment") {
            std::string why;
            return MapWriteEnvParse(value, &m_desc->environment, &why) || r.Error(why);
        }
        // Checked now so that an error names this line, but stored as text, in the order given.
        if (MapTerrainIsRecord(key)) {
            std::string why;
            if (!MapTerrainCheckRecord(key, value, &why))
                return r.Error(why);
            m_desc->terrain.emplace_back(key, value);
            return true;
        }
        for (const char* later : LATER)
            if (key == later) {
                // Only the single positional word is counted; the fields are not looked at here.
                if (r.Count() != 1)
                    return r.Error(key + " wants a kind and name=value fields");
                m_desc->later.push_back(key + " = " + value);
                return true;
            }
        return r.Error("unknown record '" + key + "'");
    }

    // Runs once, after the last line. The water level has to wait until then because a shore may
    // stand before the environment line it depends on.
    bool Finish() {
        if (!m_seen[0])
            return Fail(m_error, "no map line");
        if (!m_seen[1])
            return Fail(m_error, "no chunks line");
        float level = 0;
        for (const MapWriteShore& shore : m_desc->shores)
            if (shore.pond && !MapWriteWaterLevel(*m_desc, &level))
                return Fail(m_error, "a pond's shore wants the environment's water level");
        // The samples are thrown away: the call is made for its check of the kept cube lines.
        std::vector<MapWriteCubeSample> cubes;
        return MapWriteCubeSamples(*m_desc, &cubes, m_error);
    }

private:
    MapWriteDesc* m_desc;
    const MapWriteReader& m_read;
    std::string* m_error;
    // Index 0 is the map line, 1 the chunks line.
    bool m_seen[2] = {};

    bool Once(const CRecord& r, u32 which) {
        if (m_seen[which])
            return r.Error("a second line of this record");
        m_seen[which] = true;
        return true;
    }

    bool Start(const CRecord& r) {
        u32 list = 0;
        float degrees = 0;
        MapWriteStart s;
        if (!r.Words(5, 5) || !r.Fields({}) || !r.Int(r.Word(0), "the list", 0, 2, &list) ||
            !r.Int(r.Word(1), "x", -COORD, COORD, &s.x) || !r.Int(r.Word(2), "y", -COORD, COORD, &s.y) ||
            !r.Float(r.Word(3), "the angle", -180, 180, &degrees) ||
            !r.Int(r.Word(4), "the value", 0, 0xFFFFFFFF, &s.value))
            return false;
        // Half a turn is 127 here, not 128 as in AngleByte's callers, so that both ends fit a
        // signed byte: 180 gives 127, -180 gives -127 and 90 gives 64.
        s.angle = (i8)std::lround(degrees / 180.0f * 127.0f);
        m_desc->starts[list].push_back(s);
        return true;
    }

    bool Prop(const CRecord& r) {
        MapWriteProp p;
        if (!r.Words(4, 4) || !r.Fields({"rot", "scale", "flags", "id", "texture", "outline"}))
            return false;
        // 0 means the word is no prop name, and then it must itself be a file id.
        p.model = MapWritePropModel(r.Word(0));
        u64 fileId = 0;
        if (!p.model && (!Whole(r.Word(0), 0xFFFFFF, &fileId) || !fileId))
            return r.Error("the model '" + r.Word(0) + "' is no prop name or file id");
        if (!p.model)
            p.model = (u32)fileId;
        if (!r.Float(r.Word(1), "x", -COORD, COORD, &p.x) || !r.Float(r.Word(2), "y", -COORD, COORD, &p.y) ||
            !r.Float(r.Word(3), "z", -COORD, COORD, &p.z))
            return false;
        if (const std::string* rot = r.Field("rot")) {
            const std::vector<std::string> parts = MapWriteSplit(*rot, ',');
            if (parts.size() != 1 && parts.size() != 3)
                return r.Error("rot wants one angle (about z) or three");
            for (size_t i = 0; i < parts.size(); ++i) {
                float degrees;
                if (!r.Float(parts[i], "an angle", -360, 360, &degrees))
                    return false;
                // A single angle goes to slot 2, about z; three fill slots 0 to 2. rot=90 sets
                // rot[2] to 64 and leaves the other two alone.
                p.rot[parts.size() == 1 ? 2 : i] = AngleByte(degrees, 128);
            }
        }
        if (const std::string* scale = r.Field("scale")) {
            float value;
            if (!r.Float(*scale, "the scale", 0.0078125, 1.99, &value))
                return false;
            // The byte counts steps above the smallest scale: 0.0078125 gives 0, 1 gives 127 and
            // 1.99 gives 255, so the range checked above keeps the result within a byte.
            p.scale = (u8)std::lround((value - 0.0078125f) / 0.007781982421875f);
        }
        // Id writes a u32, so the flags and the id are read into this first; their limits make the
        // casts below exact.
        u32 word = 0;
        if (const std::string* flags = r.Field("flags")) {
            if (!r.Id(*flags, "the flags", 0xFF, &word))
                return false;
            p.flags = (u8)word;
        }
        if (const std::string* id = r.Field("id")) {
            if (!r.Id(*id, "the id", 0xFFFF, &word))
                return false;
            p.id = (i32)word;
        }
        if (const std::string* texture = r.Field("texture"))
            if (!r.FileId(*texture, "the texture", &p.texture))
                return false;
        if (const std::string* outline = r.Field("outline")) {
            for (const std::string& point : MapWriteSplit(*outline, ';')) {
                const std::vector<std::string> xy = MapWriteSplit(point, ',');
                i16 dx = 0, dy = 0;
                if (xy.size() != 2 || !r.Int(xy[0], "an outline x", -32768, 32767, &dx) ||
                    !r.Int(xy[1], "an outline y", -32768, 32767, &dy))
                    return r.Error("outline wants dx,dy;dx,dy... of whole numbers");
                p.outline.emplace_back(dx, dy);
            }
            if (p.outline.size() > 255)
                return r.Error("more than 255 outline points");
        }
        // Tested before the push, so the 65,535th prop is accepted and the next one refused.
        if (m_desc->props.size() == 65535)
            return r.Error("more than 65,535 props");
        m_desc->props.push_back(std::move(p));
        return true;
    }

    bool Occluder(const CRecord& r) {
        if (!r.Words(1, 1) || !r.Fields({"x", "y", "z", "width", "height", "rot"}))
            return false;
        if (r.Word(0) != "wall")
            return r.Error("an occluder is a wall");
        const std::string *x = r.Field("x"), *y = r.Field("y"), *z = r.Field("z"), *width = r.Field("width"),
                          *height = r.Field("height"), *rot = r.Field("rot");
        if (!x || !y || !z || !width || !height)
            return r.Error("an occluder wants x, y, z, width and height");
        MapWriteOccluder o{};
        float degrees = 0;
        if (!r.Float(*x, "x", -COORD, COORD, &o.x) || !r.Float(*y, "y", -COORD, COORD, &o.y) ||
            !r.Float(*z, "z", -COORD, COORD, &o.z) || !r.Float(*width, "the width", 1, COORD, &o.width) ||
            !r.Float(*height, "the height", 1, COORD, &o.height) ||
            (rot && !r.Float(*rot, "rot", -360, 360, &degrees)))
            return false;
        // Kept in radians, unlike the byte angles of props and spots: rot=90 gives about 1.571,
        // and a missing rot gives 0.
        o.angle = degrees * PI / 180;
        m_desc->occluders.push_back(o);
        return true;
    }

    bool Shore(const CRecord& r) {
        // The count must be at least 1 before Word(0) is read below. An unknown field gets this
        // same message in place of its own.
        if (!r.Fields({"x", "y", "rx", "ry", "rate", "alpha"}) || r.Count() < 1)
            return r.Error("a shore is a pond or a stretch");
        MapWriteShore s;
        const std::string *rate = r.Field("rate"), *alpha = r.Field("alpha");
        // Both are optional; the struct's defaults stand where a field is left out.
        if ((rate && !r.Float(*rate, "the rate", 0, 10, &s.rate)) ||
            (alpha && !r.Float(*alpha, "the alpha", 0, 1, &s.alpha)))
            return false;
        if (r.Word(0) == "pond") {
            const std::string *x = r.Field("x"), *y = r.Field("y"), *rx = r.Field("rx"), *ry = r.Field("ry");
            if (r.Count() != 1 || !x || !y || !rx || !ry)
                return r.Error("a pond's shore wants x, y, rx and ry");
            s.pond = true;
            if (!r.Float(*x, "x", -COORD, COORD, &s.x) || !r.Float(*y, "y", -COORD, COORD, &s.y) ||
                !r.Float(*rx, "rx", 1, COORD, &s.rx) || !r.Float(*ry, "ry", 1, COORD, &s.ry))
                return false;
        } else if (r.Word(0) == "stretch") {
            // The count includes the word stretch itself, so 3 to 1001 words are 2 to 1000 points.
            if (r.Count() < 3 || r.Count() > 1001)
                return r.Error("a stretch of shore wants 2 to 1000 points");
            for (size_t i = 1; i < r.Count(); ++i) {
                const std::vector<std::string> parts = MapWriteSplit(r.Word(i), ',');
                float x = 0, y = 0;
                if (parts.size() != 2 || !r.Float(parts[0], "x", -COORD, COORD, &x) ||
                    !r.Float(parts[1], "y", -COORD, COORD, &y))
                    return r.Error("a shore point is x,y");
                s.points.emplace_back(x, y);
            }
        } else {
            return r.Error("a shore is a pond or a stretch");
        }
        m_desc->shores.push_back(std::move(s));
        return true;
    }

    bool Zone(const CRecord& r) {
        if (!r.Words(2, 2) ||
            !r.Fields({"x", "y", "inner", "outer", "x0", "y0", "x1", "y1", "hole", "width", "z"}))
            return false;
        MapWriteZone zone;
        const std::string& kind = r.Word(0);
        if (kind == "pines")
            zone.kind = MapWriteZoneKind::Pines;
        else if (kind == "grass")
            zone.kind = MapWriteZoneKind::Grass;
        else if (kind == "avenue")
            zone.kind = MapWriteZoneKind::Avenue;
        else
            return r.Error("a zone is pines, grass or avenue");
        // Fetches a number the chosen shape requires and fails with the field's name when it is
        // missing. The Fields call above admits the names of all shapes together, so this is where
        // a shape's own needs are enforced.
        auto need = [&](const char* name, float lo, float hi, float* out) {
            const std::string* field = r.Field(name);
            if (!field)
                return r.Error(std::string("the zone wants ") + name);
            return r.Float(*field, name, lo, hi, out);
        };
        if (const std::string* z = r.Field("z"); z && !r.Float(*z, "z", -COORD, COORD, &zone.z))
            return false;
        auto& poly = zone.polygon;
        const std::string& shape = r.Word(1);
        if (shape == "ring") {
            float x, y, inner, outer;
            if (!need("x", -COORD, COORD, &x) || !need("y", -COORD, COORD, &y) || !need("inner", 1, COORD, &inner) ||
                !need("outer", 1, COORD, &outer))
                return false;
            if (inner >= outer)
                return r.Error("a ring's inner radius is below its outer one");
            // Counter-clockwise round the outside, back round the inside; a
            // thin slit to the east joins them.
            constexpr u32 OUTER = 40, INNER = 16;
            // Half the slit's opening in radians, so its width grows with the radius: about 40
            // across at radius 1000.
            constexpr float SLIT = 0.02f;
            // 41 points, from just past the eastern axis round to just short of it. The last has
            // the same angle as the first inner point, so the joining edge runs straight along the
            // radius.
            for (u32 k = 0; k <= OUTER; ++k) {
                const float a = SLIT + (2 * PI - 2 * SLIT) * (float)k / OUTER;
                poly.push_back({x + outer * std::cos(a), y + outer * std::sin(a)});
            }
            // 17 points the other way round, ending at the angle where the outer ring began. The
            // closing edge runs from there out to the first point, for 58 points in all.
            for (u32 k = 0; k <= INNER; ++k) {
                const float a = 2 * PI - SLIT - (2 * PI - 2 * SLIT) * (float)k / INNER;
                poly.push_back({x + inner * std::cos(a), y + inner * std::sin(a)});
            }
        } else if (shape == "frame") {
            float x0, y0, x1, y1, h[4];
            const std::string* hole = r.Field("hole");
            if (!need("x0", -COORD, COORD, &x0) || !need("y0", -COORD, COORD, &y0) ||
                !need("x1", -COORD, COORD, &x1) || !need("y1", -COORD, COORD, &y1))
                return false;
            // The pointer is tested first, and the count of 4 before h is read, since a short list
            // leaves part of h unset. The strict comparisons keep the hole off the frame's edges
            // and its corners in order.
            if (!hole || std::sscanf(hole->c_str(), "%f,%f,%f,%f", &h[0], &h[1], &h[2], &h[3]) != 4 ||
                !(x0 < h[0] && h[0] < h[2] && h[2] < x1 && y0 < h[1] && h[1] < h[3] && h[3] < y1))
                return r.Error("a frame wants a hole x0,y0,x1,y1 inside it");
            // Counter-clockwise round the outside from a slit in the south
            // side, clockwise round the hole.
            const float mid = (h[0] + h[2]) / 2, gap = 10;
            // Twelve corners. With a frame from -500 to 500 and a hole from -100 to 100 both ways,
            // the slit runs from y -500 up to -100 between x -10 and 10.
            poly = {{mid + gap, y0}, {x1, y0},     {x1, y1},     {x0, y1},        {x0, y0},       {mid - gap, y0},
                    {mid - gap, h[1]}, {h[0], h[1]}, {h[0], h[3]}, {h[2], h[3]}, {h[2], h[1]}, {mid + gap, h[1]}};
        } else if (shape == "strip") {
            float x, y0, y1, width;
            if (!need("x", -COORD, COORD, &x) || !need("y0", -COORD, COORD, &y0) ||
                !need("y1", -COORD, COORD, &y1) || !need("width", 1, COORD, &width))
                return false;
            if (y0 >= y1)
                return r.Error("a strip runs from y0 up to y1");
            // x is the strip's middle line: x=0 with width=40 spans -20 to 20.
            poly = {{x - width / 2, y0}, {x + width / 2, y0}, {x + width / 2, y1}, {x - width / 2, y1}};
        } else {
            return r.Error("a zone's shape is ring, frame or strip");
        }
        // Stored clockwise: the inside lies to the right of each edge.
        double area = 0;
        // The shoelace sum, twice the signed area, is positive for a counter-clockwise outline
        // with y up. A strip 40 wide and 100 long gives 8000. The modulo joins the last point to
        // the first, and double keeps precision where coordinates reach a million.
        for (size_t i = 0; i < poly.size(); ++i) {
            const auto& a = poly[i];
            const auto& b = poly[(i + 1) % poly.size()];
            area += (double)a.first * b.second - (double)b.first * a.second;
        }
        // The shapes above are built counter-clockwise, so this turns them round; testing the sign
        // keeps the rule for a shape built the other way.
        if (area > 0)
            std::reverse(poly.begin(), poly.end());
        m_desc->zones.push_back(std::move(zone));
        return true;
    }

    bool Light(const CRecord& r) {
        MapWriteLight l;
        float intensity = 0;
        // A missing field gives null here, and the pointers are not followed until the test for
        // all four has passed.
        const std::string *color = r.Field("color"), *in = r.Field("intensity"), *nearRange = r.Field("near"),
                          *farRange = r.Field("far");
        if (!r.Words(3, 3) || !r.Fields({"color", "intensity", "near", "far"}))
            return false;
        if (!color || !in || !nearRange || !farRange)
            return r.Error("a light wants color, intensity, near and far");
        // The colour is written without 0x, which is put in front here: FF8000 passes and 0xFF8000
        // does not.
        if (!r.Float(r.Word(0), "x", -COORD, COORD, &l.x) || !r.Float(r.Word(1), "y", -COORD, COORD, &l.y) ||
            !r.Int(r.Word(2), "z", -COORD, COORD, &l.z) || !r.Id("0x" + *color, "the colour", 0xFFFFFF, &l.color) ||
            !r.Float(*in, "the intensity", -30, 29.765625, &intensity) ||
            !r.Int(*nearRange, "near", 0, COORD, &l.rangeNear) || !r.Int(*farRange, "far", 0, COORD, &l.rangeFar))
            return false;
        // Steps of 0.234375 above -30: -30 gives 0, 0 gives 128, and the upper limit 29.765625
        // gives exactly 255.
        l.code = (u8)std::lround((intensity + 30) / 0.234375f);
        m_desc->lights.push_back(l);
        return true;
    }

    bool Water(const CRecord& r) {
        const std::string *quality = r.Field("quality"), *noise = r.Field("noise");
        u32 q = 0;
        if (!r.Words(0, 0) || !r.Fields({"quality", "noise"}))
            return false;
        if (!quality || !noise)
            return r.Error("water wants quality and noise");
        if (!r.Int(*quality, "the quality", 0, 1, &q) || !r.FileId(*noise, "the first noise texture", &m_desc->noiseFirst))
            return false;
        // The field names the first of MAP_WRITE_NOISE_NAMES consecutive file ids, so the last of
        // them must be in range too.
        if (m_desc->noiseFirst + MAP_WRITE_NOISE_NAMES - 1 > 0xFFFFFF)
            return r.Error("the noise textures run past the last file id");
        m_desc->water = true;
        m_desc->waterQuality = (u8)q;
        return true;
    }

    bool Chain(const CRecord& r) {
        if (!r.Fields({}))
            return false;
        if (r.Count() < 2 || r.Count() > 255)
            return r.Error("a chain wants 2 to 255 points");
        std::vector<MapWriteChainPoint> chain;
        for (size_t i = 0; i < r.Count(); ++i) {
            const std::vector<std::string> parts = MapWriteSplit(r.Word(i), ',');
            // Zeroed first, so a point of two parts has flags 0.
            MapWriteChainPoint p{};
            if ((parts.size() != 2 && parts.size() != 3) || !r.Int(parts[0], "x", -COORD, COORD, &p.x) ||
                !r.Int(parts[1], "y", -COORD, COORD, &p.y) ||
                (parts.size() == 3 && !r.Int(parts[2], "the flags", 0, 3, &p.flags)))
                return r.Error("a chain point is x,y or x,y,flags");
            chain.push_back(p);
        }
        m_desc->chains.push_back(std::move(chain));
        return true;
    }

    bool Lane(const CRecord& r) {
        if (!r.Fields({}))
            return false;
        if (r.Count() < 3)
            return r.Error("a lane wants a name and two points or more");
        // Numbers start at 1 in the order of the lane lines, so lane n has its name at laneNames[n
        // - 1]. Each of the lane's points carries the number as its value.
        const u16 number = (u16)(m_desc->laneNames.size() + 1);
        std::vector<std::pair<float, float>> points;
        for (size_t i = 1; i < r.Count(); ++i) {
            const std::vector<std::string> parts = MapWriteSplit(r.Word(i), ',');
            float x = 0, y = 0;
            if (parts.size() != 2 || !r.Float(parts[0], "x", -COORD, COORD, &x) ||
                !r.Float(parts[1], "y", -COORD, COORD, &y))
                return r.Error("a lane point is x,y");
            points.emplace_back(x, y);
        }
        // Each point faces the next; the last faces on along the last leg.
        for (size_t i = 0; i < points.size(); ++i) {
            // For three points the legs used are 0 to 1, 1 to 2, and 1 to 2 again. The count check
            // above guarantees two points, so i - 1 cannot fall below 0.
            const size_t a = i + 1 < points.size() ? i : i - 1, b = a + 1;
            const float heading = std::atan2(points[b].second - points[a].second, points[b].first - points[a].first);
            // atan2 gives -pi to pi; the negative half is moved up a turn, which makes a heading
            // from 0 to 2 pi, counter-clockwise from +x.
            const float turns = heading < 0 ? heading + 2 * PI : heading;
            // A full turn is 256 steps: a leg straight along +y gives 64, along -y 192. A heading
            // just short of a full turn rounds to 256 and the mask takes it to 0.
            m_desc->locations[0].push_back(
                {points[i].first, points[i].second, (u8)(std::lround(turns / (2 * PI) * 256) & 0xFF), number});
        }
        m_desc->laneNames.push_back(r.Word(0));
        return true;
    }

    bool Spot(const CRecord& r) {
        MapWriteLocation l;
        float degrees = 0;
        if (!r.Words(5, 5) || !r.Fields({}) || !r.Float(r.Word(1), "x", -COORD, COORD, &l.x) ||
            !r.Float(r.Word(2), "y", -COORD, COORD, &l.y) || !r.Float(r.Word(3), "the angle", -360, 360, &degrees) ||
            !r.Int(r.Word(4), "the value", 0, 0xFFFF, &l.value))
            return false;
        // Negative angles are moved up a turn first: -90 becomes 270 and gives 192.
        l.angle = AngleByte(degrees < 0 ? degrees + 360 : degrees, 128);
        // spotNames runs parallel to locations[1], so both grow together and only after the last
        // check.
        m_desc->locations[1].push_back(l);
        m_desc->spotNames.push_back(r.Word(0));
        return true;
    }

    bool Sound(const CRecord& r) {
        if (!r.Words(1, 1) || !r.Fields({}))
            return false;
        const std::string& path = r.Word(0);
        std::string text, error;
        // An empty reader fails like an unreadable file. Otherwise whoever started the parse
        // decides where the name is looked up: beside the description or among the built-in texts.
        if (!m_read || !m_read(path, &text))
            return r.Error("cannot read the sound description " + path);
        if (!MapSoundChunkParse(text, &m_desc->soundDesc, &error))
            return r.Error(path + ": " + error);
        // Each name must spell a file id other than 0. The names are wide strings, so they are
        // narrowed for Whole and for the message.
        for (const std::u16string& name : m_desc->soundDesc.names) {
            u64 id = 0;
            if (!Whole(std::string(name.begin(), name.end()), 0xFFFFFF, &id) || !id)
                return r.Error(path + ": the sound name '" + std::string(name.begin(), name.end()) +
                               "' is not a file id");
        }
        // Set only after every name has passed.
        m_desc->sound = true;
        return true;
    }
};

}  // namespace

// Wants an exact match; on 0 Prop goes on to try the word as a file id.
u32 MapWritePropModel(const std::string& name) {
    for (const auto& [n, id] : PROP_MODELS)
        if (name == n)
            return id;
    return 0;
}

// Parses into a local description and moves it out at the end, so on failure out keeps what it
// held.
bool MapWriteParse(const std::string& text, const MapWriteReader& read, MapWriteDesc* out, std::string* error) {
    MapWriteDesc desc;
    CParser parser(&desc, read, error);
    // Finish runs only when the pass over the lines succeeded, so its errors about the whole
    // description do not replace a line's error.
    if (!DemoParseLines(text, false,
                        [&](const std::string& key, const std::string& value, const std::string& where) {
                            return parser.Take(key, value, where);
                        },
                        error) ||
        !parser.Finish())
        return false;
    *out = std::move(desc);
    return true;
}

bool MapWriteRead(const std::string& path, MapWriteDesc* out, std::string* error) {
    std::string text;
    if (!ReadFile(path, &text))
        return Fail(error, "cannot read " + path);
    const size_t slash = path.rfind('/');
    // maps/a.txt gives maps/ with its slash, so a name can be joined on directly. A path without a
    // slash gives no folder, and names are then taken from the working directory.
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    return MapWriteParse(
        text, [&](const std::string& name, std::string* more) { return ReadFile(folder + name, more); }, out, error);
}

bool MapWriteBuiltIn(const std::string& name, MapWriteDesc* out, std::string* error) {
    const char* text = MapWriteBuiltInText(name);
    if (!text)
        return Fail(error, "no built-in description " + name);
    // Names inside a built-in description, such as its sound file, are looked up among the
    // built-in texts as well.
    return MapWriteParse(
        text,
        [](const std::string& path, std::string* more) {
            const char* found = MapWriteBuiltInText(path);
            if (found)
                *more = found;
            return found != nullptr;
        },
        out, error);
}
