// The demo maps' ground from their descriptions: heights, tiles and shadows.
#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "Tools/MapWrite/MapWriteTerrain.h"

namespace terrainscene {

// Builds the height field, tile map and shadow cells of a map from lines of text.
// MapTerrainSceneFromText gathers the chunk count, ground records, houses and lanes;
// MapTerrainBuild then sets up flat grass and has Ground::Apply run the records over it in their
// order. Order matters, since each record works on what the ones before it left. Heights are world
// z, which grows downward, so the smaller value is the higher ground. The result is the
// description that MapTerrainEncode takes.
constexpr float SCENE_CELL = 96;
// Has to agree with the encoder's chunk size, which refuses sides that are not multiples of it.
constexpr u32 SCENE_CHUNK = 32;
constexpr float SCENE_PI = 3.14159265f;
// The position in this list is the tile's value in the tile map, and also its index in
// TILE_PRIORITY and MAP_TERRAIN_TILE_IDS; the three must keep one order.
const char* const TILE_NAMES[MAP_TERRAIN_TILES] = {"grass", "cobbles", "dirt", "sand"};
// Layer priority of each tile: cobbles over sand over dirt over grass.
const u8 TILE_PRIORITY[MAP_TERRAIN_TILES] = {0, 3, 1, 2};
// The sun stands to the east (the light's direction has a positive x).
constexpr u8 LIGHT_ANGLE = 113;  // about 40 degrees

struct Fields {
    std::vector<std::string> words;
    std::map<std::string, std::string> values;
};

// Splits at white space: "hill x=5 slope=30,60" gives the word hill and the values x and slope.
// The order of the values is free, and a repeated key keeps its last value.
Fields Read(const std::string& value) {
    Fields f;
    std::istringstream in(value);
    std::string w;
    while (in >> w) {
        const size_t eq = w.find('=');
        if (eq == std::string::npos)
            f.words.push_back(w);
        else
            f.values[w.substr(0, eq)] = w.substr(eq + 1);
    }
    return f;
}

// The whole text has to be a number: "12a" stops at the a and fails, as does an infinite value.
bool Number(const Fields& f, const char* key, float* out) {
    const auto it = f.values.find(key);
    if (it == f.values.end())
        return false;
    char* end = nullptr;
    *out = std::strtof(it->second.c_str(), &end);
    return end && !*end && std::isfinite(*out);
}

bool Pair(const Fields& f, const char* key, float out[2]) {
    const auto it = f.values.find(key);
    if (it == f.values.end())
        return false;
    char* end = nullptr;
    out[0] = std::strtof(it->second.c_str(), &end);
    if (!end || *end != ',')
        return false;
    out[1] = std::strtof(end + 1, &end);
    return end && !*end;
}

int TileIndex(const std::string& name) {
    for (u32 i = 0; i < MAP_TERRAIN_TILES; ++i)
        if (name == TILE_NAMES[i])
            return (int)i;
    return -1;
}

// Returns false so that a caller can report and leave in one statement; error may be null.
bool Fail(std::string* error, const std::string& why) {
    if (error)
        *error = why;
    return false;
}

// What one record does to the ground; false when it does not read.
struct Ground {
    const MapTerrainScene& scene;
    MapTerrainDesc* d;
    float x0, y1;  // the map's top-left corner

    // Samples sit at the cells' top-left corners: column 0 is on the west edge, row 0 on the north
    // edge, and y falls as r grows.
    float X(u32 c) const { return x0 + SCENE_CELL * (float)c; }
    float Y(u32 r) const { return y1 - SCENE_CELL * (float)r; }
    template <class F>
    void EachSample(F f) {
        for (u32 r = 0; r < d->dims[1]; ++r)
            for (u32 c = 0; c < d->dims[0]; ++c)
                f(X(c), Y(r), (size_t)r * d->dims[0] + c);
    }

    bool Apply(const std::string& key, const Fields& f) {
        // One bare word names the kind; only a tile record may have a second, which has to be
        // "lanes".
        if (f.words.size() != 1 && !(key == "tile" && f.words.size() == 2))
            return false;
        const std::string& kind = f.words[0];
        float x, y, z, rx, ry, top, slope[2], width, length;
        // Overwrites every height, so a base record after a hill or basin wipes it out; tiles and
        // shadows stay.
        if (key == "height" && kind == "base" && Number(f, "z", &z)) {
            std::fill(d->heights.begin(), d->heights.end(), z);
            return true;
        }
        // The bounds on the slopes keep both tangents positive and finite, so the sides always
        // fall away from the plateau.
        if (key == "height" && kind == "hill" && Number(f, "x", &x) && Number(f, "y", &y) && Number(f, "top", &top) &&
            Number(f, "z", &z) && Pair(f, "slope", slope) && slope[0] > 0 && slope[0] < 89 && slope[1] > 0 &&
            slope[1] < 89) {
            const float t0 = std::tan(slope[0] * SCENE_PI / 180), t1 = std::tan(slope[1] * SCENE_PI / 180);
            EachSample([&](float px, float py, size_t i) {
                // s is 0 toward the south-west, 1 toward the north-east and 0.5 across. With
                // slope=30,60, a point 100 units past the rim to the north-west lies 100 * (0.577
                // + 1.155 * 0.5), about 115, below the top.
                const float dx = px - x, dy = py - y, dist = std::sqrt(dx * dx + dy * dy);
                // Steeper toward the north-east, gentler toward the south-west.
                const float s = dist > 0 ? (1 + (dx + dy) / (dist * std::sqrt(2.0f))) / 2 : 0;
                const float hz = z + std::max(0.0f, dist - top) * (t0 + (t1 - t0) * s);
                // The smaller z wins, so overlapping hills merge and a hill never lowers the
                // ground.
                d->heights[i] = std::min(d->heights[i], hz);
            });
            return true;
        }
        if (key == "height" && kind == "basin" && Number(f, "x", &x) && Number(f, "y", &y) && Number(f, "rx", &rx) &&
            Number(f, "ry", &ry) && Number(f, "z", &z) && rx > 0 && ry > 0) {
            EachSample([&](float px, float py, size_t i) {
                // e is the squared distance in units of the radii, 0 at the centre and 1 at the
                // rim. With ground at -100 and z=60, the centre gets 60 and a point halfway out
                // -100 + 160 * 0.75 = 20. The max leaves ground that is already deeper as it is.
                const float e = ((px - x) / rx) * ((px - x) / rx) + ((py - y) / ry) * ((py - y) / ry);
                if (e < 1)
                    d->heights[i] = std::max(d->heights[i], d->heights[i] + (z - d->heights[i]) * (1 - e));
            });
            return true;
        }
        if (key == "height" && kind == "sea" && Number(f, "y", &y) && Number(f, "z", &z)) {
            // Only lowers: ground south of y that is already deeper than z keeps its height.
            EachSample([&](float, float py, size_t i) {
                if (py < y)
                    d->heights[i] = std::max(d->heights[i], z);
            });
            return true;
        }
        const int tile = key == "tile" ? TileIndex(kind) : -1;
        if (tile >= 0 && f.words.size() == 1 && Number(f, "x", &x) && Number(f, "y", &y) && Number(f, "rx", &rx) &&
            Number(f, "ry", &ry) && rx > 0 && ry > 0) {
            // The rim counts as inside, and later tile records paint over earlier ones.
            EachSample([&](float px, float py, size_t i) {
                if (((px - x) / rx) * ((px - x) / rx) + ((py - y) / ry) * ((py - y) / ry) <= 1)
                    d->tileMap[i] = (u8)tile;
            });
            return true;
        }
        if (tile >= 0 && f.words.size() == 2 && f.words[1] == "lanes" && Number(f, "width", &width) && width > 0) {
            EachSample([&](float px, float py, size_t i) {
                for (const auto& lane : scene.lanes)
                    for (size_t k = 0; k + 1 < lane.size(); ++k) {
                        const float ax = lane[k].first, ay = lane[k].second;
                        const float bx = lane[k + 1].first - ax, by = lane[k + 1].second - ay;
                        const float len = bx * bx + by * by;
                        // t is the nearest point along the segment, held to its ends, so the band
                        // has round caps. Two equal points would divide by zero and take t = 0
                        // instead.
                        const float t = len > 0 ? std::clamp(((px - ax) * bx + (py - ay) * by) / len, 0.0f, 1.0f) : 0;
                        const float ex = ax + t * bx - px, ey = ay + t * by - py;
                        // Compares squares to spare a root: half the width, squared, is width *
                        // width / 4.
                        if (ex * ex + ey * ey <= width * width / 4)
                            d->tileMap[i] = (u8)tile;
                    }
            });
            return true;
        }
        if (key == "shadow" && kind == "houses" && Number(f, "length", &length) && length > 0) {
            // Made by the first shadow record only, so later ones add to it. Without such a record
            // it stays empty and the encoder leaves the shadow record out.
            if (d->shadowCells.empty())
                d->shadowCells.assign(d->heights.size(), 0);
            // A house is about 400 units across: the strip west of it.
            EachSample([&](float px, float py, size_t i) {
                // For a house at 0, 0 and length 300 the strip runs from -500 up to, but not
                // including, -200. With samples 96 apart that is 3 columns by 5 rows, 15 cells.
                for (const auto& [hx, hy] : scene.houses)
                    if (px < hx - 200 && px >= hx - 200 - length && std::fabs(py - hy) <= 200)
                        d->shadowCells[i] = 1;
            });
            return true;
        }
        return false;
    }
};

}  // namespace terrainscene
using namespace terrainscene;

bool MapTerrainIsRecord(const std::string& key) {
    return key == "height" || key == "tile" || key == "shadow";
}

// Builds a single chunk with just this record and drops the result, so the check and the real
// build share one reader. Having no houses or lanes is fine here: such records then read but mark
// nothing.
bool MapTerrainCheckRecord(const std::string& key, const std::string& value, std::string* error) {
    MapTerrainScene scene;
    scene.chunks[0] = scene.chunks[1] = 1;
    scene.lines.emplace_back(key, value);
    return MapTerrainBuild(scene, nullptr, error);
}

bool MapTerrainBuild(const MapTerrainScene& scene, MapTerrainDesc* out, std::string* error) {
    MapTerrainDesc d;
    d.dims[0] = scene.chunks[0] * SCENE_CHUNK;
    d.dims[1] = scene.chunks[1] * SCENE_CHUNK;
    if (!d.dims[0] || !d.dims[1] || d.dims[0] > 4096 || d.dims[1] > 4096)
        return Fail(error, "the ground wants 1 to 128 chunks a side");
    // The ground starts level at z -100, all tile 0, for maps without a base or tile record.
    d.heights.assign((size_t)d.dims[0] * d.dims[1], -100);
    d.tileMap.assign(d.heights.size(), 0);
    for (u32 i = 0; i < MAP_TERRAIN_TILES; ++i) {
        d.tileBytes.push_back(TILE_PRIORITY[i]);
        d.tileIds.push_back(MAP_TERRAIN_TILE_IDS[i]);
    }
    // 113 steps of 90 / 254 degrees make 40.04 degrees.
    d.lightAngle = LIGHT_ANGLE;
    d.viewChunks = 8;
    // The map's rect is centred as the map's parameters put it.
    const float x1 = (float)((scene.chunks[0] - scene.chunks[0] / 2) * SCENE_CHUNK) * SCENE_CELL;
    // An odd chunk goes to the east and north: 3 chunks reach from -3072 to 6144, while 4 reach
    // from -6144 to 6144.
    const float y1 = (float)((scene.chunks[1] - scene.chunks[1] / 2) * SCENE_CHUNK) * SCENE_CELL;
    Ground g{scene, &d, x1 - SCENE_CELL * (float)d.dims[0], y1};
    for (const auto& [key, value] : scene.lines)
        if (!g.Apply(key, Read(value)))
            return Fail(error, "a " + key + " record does not read: '" + value + "'");
    // Handed over only once every record has been read, so a failure leaves out untouched; out may
    // be null for a mere check.
    if (out)
        *out = std::move(d);
    return true;
}

// Houses and lanes are gathered from the whole text before anything is built, so a shadow or lanes
// record may stand above the lines it draws on.
bool MapTerrainSceneFromText(const std::string& text, MapTerrainScene* out, std::string* error) {
    MapTerrainScene scene;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // The spaces belong to the separator, so the "x=5" inside a value is not taken for it.
        // Lines with other keys are passed over.
        const size_t eq = line.find(" = ");
        if (line.empty() || line[0] == '#' || eq == std::string::npos)
            continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 3);
        const Fields f = Read(value);
        if (key == "chunks" && f.words.size() == 2) {
            scene.chunks[0] = (u32)std::stoul(f.words[0]);
            scene.chunks[1] = (u32)std::stoul(f.words[1]);
        } else if (MapTerrainIsRecord(key)) {
            scene.lines.emplace_back(key, value);
        } else if (key == "prop" && f.words.size() >= 3 && (f.words[0] == "house" || f.words[0] == "roof-house")) {
            scene.houses.emplace_back(std::stof(f.words[1]), std::stof(f.words[2]));
        } else if (key == "lane" && f.words.size() >= 3) {
            // Points start at the second word, so the minimum of three words ensures at least one
            // segment.
            std::vector<std::pair<float, float>> lane;
            for (size_t i = 1; i < f.words.size(); ++i) {
                const size_t comma = f.words[i].find(',');
                if (comma == std::string::npos)
                    return Fail(error, "a lane point is x,y");
                lane.emplace_back(std::stof(f.words[i].substr(0, comma)), std::stof(f.words[i].substr(comma + 1)));
            }
            scene.lanes.push_back(std::move(lane));
        }
    }
    *out = std::move(scene);
    return true;
}
