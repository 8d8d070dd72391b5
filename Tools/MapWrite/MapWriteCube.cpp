// The CubeMap chunk and its sky pictures: each face's texel looks along its
// direction, sky above the horizon and ground below, so that a reflection
// shows the sky the town stands under.
#include "Tools/MapWrite/MapWriteCube.h"

#include <cmath>
#include <sstream>

#include "Engine/Map/Services/MsChunk.h"
#include "Engine/Map/Services/MsRead.h"
#include "Tools/ModelWrite/ModelWriteMesh.h"

namespace {

constexpr u32 CUBE_DDS_MAGIC = 0x20534444;  // "DDS "
constexpr u32 CUBE_DDS_HEADER_BYTES = 124;
constexpr u32 CUBE_DDS_FLAGS = 0x1 | 0x2 | 0x4 | 0x8 | 0x1000;  // caps, height, width, pitch, pixel format
constexpr u32 CUBE_DDS_RGB_ALPHA = 0x40 | 0x1;
constexpr u32 CUBE_DDS_CAPS = 0x1000 | 0x8;      // a texture of several surfaces
constexpr u32 CUBE_DDS_CAPS2 = 0x200 | 0xFC00;  // a cube with all six faces

struct CubeSky {
    // Colours as red, green and blue from 0 to 255, kept as floats for mixing.
    float zenith[3], horizon[3], ground[3], deep[3];
    // Close to unit length, so that its product with a texel's direction peaks at about 1 and the
    // powers in CubeTexel stay in range.
    float sun[3];  // towards the sun, y up
    // The exponent on the direction's height: at height 0.25 an exponent of 0.5 gives half zenith
    // and half horizon, and a smaller one more zenith.
    float haze;    // how far the horizon's colour climbs
    u32 seed;
};

const CubeSky CUBE_SQUARE = {{70, 118, 192}, {196, 214, 232}, {128, 138, 100}, {72, 84, 58}, {0.45f, 0.6f, 0.66f}, 0.35f, 301};
const CubeSky CUBE_HILL = {{86, 136, 206}, {232, 222, 196}, {150, 150, 128}, {96, 104, 84}, {0.45f, 0.6f, 0.66f}, 0.5f, 302};

// The direction of a texel of a face in the order of a DDS cube file (+x,
// -x, +y, -y, +z, -z), y up.
void CubeDirection(u32 face, u32 x, u32 y, float d[3]) {
    // Looks through the texel's centre: on a face four texels wide, x = 0 gives -0.75. Row 0 is
    // the top, so the side faces use -v as their height.
    const float u = 2 * ((float)x + 0.5f) / MAP_WRITE_CUBE_SIZE - 1, v = 2 * ((float)y + 0.5f) / MAP_WRITE_CUBE_SIZE - 1;
    const float dirs[6][3] = {{1, -v, -u}, {-1, -v, u}, {u, 1, v}, {u, -1, -v}, {u, -v, 1}, {-u, -v, -1}};
    const float length = ModelWriteLength(dirs[face]);
    for (u32 i = 0; i < 3; ++i)
        d[i] = dirs[face][i] / length;
}

// Does not bound t, so callers keep it between 0 and 1.
float CubeMix(float a, float b, float t) {
    return a + (b - a) * t;
}

u32 CubeTexel(const CubeSky& sky, u32 face, u32 x, u32 y) {
    float d[3];
    CubeDirection(face, x, y, d);
    float c[3];
    if (d[1] >= 0) {
        const float t = std::pow(d[1], sky.haze);
        for (u32 i = 0; i < 3; ++i)
            c[i] = CubeMix(sky.horizon[i], sky.zenith[i], t);
        // Clouds on a plane overhead, thinning towards the horizon.
        const float px = d[0] / (d[1] + 0.15f), pz = d[2] / (d[1] + 0.15f);
        const float n = ModelWriteNoise(px * 3 + 64, pz * 3 + 64, 256, sky.seed);
        // Noise up to 0.55 gives clear sky and from about 0.88 full cloud; below a height of 0.25
        // the cloud fades out.
        const float cloud = std::clamp((n - 0.55f) * 3, 0.0f, 1.0f) * std::min(1.0f, d[1] * 4);
        for (float& v : c)
            v = CubeMix(v, 246, cloud * 0.8f);
        const float sun = std::max(0.0f, d[0] * sky.sun[0] + d[1] * sky.sun[1] + d[2] * sky.sun[2]);
        // The high power makes a small bright disc, the low one a wide faint halo. Together they
        // can reach 1.05, hence the bound below.
        const float glow = std::pow(sun, 48.0f) * 0.9f + std::pow(sun, 6.0f) * 0.15f;
        for (float& v : c)
            v = CubeMix(v, 255, std::min(1.0f, glow));
    } else {
        // Two blends: the horizon's colour gives way to the ground's by a depth of 1/12, and the
        // deep colour takes over fully at 0.4. Both start at 0, so the ground meets the sky in the
        // horizon's colour.
        const float t = std::min(1.0f, -d[1] * 2.5f);
        const float n = ModelWriteNoise(d[0] / (0.2f - d[1]) * 6 + 64, d[2] / (0.2f - d[1]) * 6 + 64, 256, sky.seed + 7);
        for (u32 i = 0; i < 3; ++i)
            c[i] = CubeMix(CubeMix(sky.horizon[i], sky.ground[i], std::min(1.0f, -d[1] * 12)), sky.deep[i], t) * (0.9f + 0.2f * n);
    }
    return ModelWriteArgb(c[0], c[1], c[2]);
}

std::vector<u8> CubeDds(const CubeSky& sky) {
    // The fields after the magic have to add up to the 124 bytes announced: 20 up to the pitch, 52
    // of zeros, 32 of pixel format, 8 of caps and 12 of zeros.
    ModelWriteBytes b;
    b.U32(CUBE_DDS_MAGIC);
    b.U32(CUBE_DDS_HEADER_BYTES);
    b.U32(CUBE_DDS_FLAGS);
    b.U32(MAP_WRITE_CUBE_SIZE);
    b.U32(MAP_WRITE_CUBE_SIZE);
    b.U32(MAP_WRITE_CUBE_SIZE * 4);
    b.Zero(4 + 4 + 11 * 4);  // depth, levels, reserved
    b.U32(32);
    b.U32(CUBE_DDS_RGB_ALPHA);
    b.U32(0);
    b.U32(32);
    for (u32 mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
        b.U32(mask);
    b.U32(CUBE_DDS_CAPS);
    b.U32(CUBE_DDS_CAPS2);
    b.Zero(12);
    for (u32 face = 0; face < 6; ++face)
        for (u32 y = 0; y < MAP_WRITE_CUBE_SIZE; ++y)
            for (u32 x = 0; x < MAP_WRITE_CUBE_SIZE; ++x)
                b.U32(CubeTexel(sky, face, x, y));
    return b.out;
}

// The one place that ties a record's sky name to its file id and colours; a new sky needs a row
// here. Its id must not be 0, which CubeLine takes as not found.
const struct {
    const char* name;
    u32 fileId;
    const CubeSky* sky;
} CUBE_SKIES[] = {{"square", MAP_WRITE_CUBE_SQUARE, &CUBE_SQUARE}, {"hill", MAP_WRITE_CUBE_HILL, &CUBE_HILL}};

// The whole text has to be one finite number within a million either way: "12" passes, "12x" and
// an empty text do not. On failure out is left alone.
bool CubeNumber(const std::string& text, float* out) {
    std::istringstream in(text);
    double value;
    if (!(in >> value) || !in.eof() || !std::isfinite(value) || std::fabs(value) > 1e6)
        return false;
    *out = (float)value;
    return true;
}

// Reads a sky name and then key=value fields in whatever order, as in "hill x=10 y=20 z=-5
// flags=1". Flags may be left out; a field given twice keeps its last value.
bool CubeLine(const std::string& value, MapWriteCubeSample* s, std::string* why) {
    std::istringstream in(value);
    std::string word;
    in >> word;
    for (const auto& sky : CUBE_SKIES)
        if (word == sky.name)
            s->texture = sky.fileId;
    if (!s->texture) {
        *why = "unknown sky '" + word + "'";
        return false;
    }
    bool seen[3] = {};
    while (in >> word) {
        // Without "=" the whole word becomes the key and the text is empty, which CubeNumber
        // refuses.
        const size_t eq = word.find('=');
        const std::string key = word.substr(0, eq), text = eq == std::string::npos ? "" : word.substr(eq + 1);
        float v = 0;
        if (!CubeNumber(text, &v)) {
            *why = "'" + word + "' is not a field of a number";
            return false;
        }
        if (key == "x" || key == "y" || key == "z") {
            (key == "x" ? s->x : key == "y" ? s->y : s->z) = v;
            seen[key[0] - 'x'] = true;
        } else if (key == "flags" && v >= 0 && v <= 0xFFFF && v == std::floor(v)) {
            s->flags = (u32)v;
        } else {
            *why = "unknown field '" + word + "'";
            return false;
        }
    }
    if (!seen[0] || !seen[1] || !seen[2]) {
        *why = "wants x, y and z";
        return false;
    }
    return true;
}

}  // namespace

// Reads the "cube = " records among the description's later lines. The line number in an error
// counts those records alone, from 1; samples read before the bad one stay in out.
bool MapWriteCubeSamples(const MapWriteDesc& desc, std::vector<MapWriteCubeSample>* out, std::string* error) {
    out->clear();
    u32 line = 0;
    for (const std::string& record : desc.later) {
        // Searching backwards from 0 can match just at the start, so anything but 0 means another
        // kind of record.
        if (record.rfind("cube = ", 0))
            continue;
        ++line;
        MapWriteCubeSample s;
        std::string why;
        if (!CubeLine(record.substr(7), &s, &why)) {
            *error = "cube line " + std::to_string(line) + ": " + why;
            return false;
        }
        out->push_back(s);
    }
    return true;
}

// An id that no sky has gives an empty vector.
std::vector<u8> MapWriteCubeTexture(u32 fileId) {
    for (const auto& sky : CUBE_SKIES)
        if (sky.fileId == fileId)
            return CubeDds(*sky.sky);
    return {};
}

std::vector<std::pair<u32, std::vector<u8>>> MapWriteCubeTextures() {
    std::vector<std::pair<u32, std::vector<u8>>> out;
    for (const auto& sky : CUBE_SKIES)
        out.emplace_back(sky.fileId, CubeDds(*sky.sky));
    return out;
}

std::vector<u8> MapWriteCubeChunk(const std::vector<MapWriteCubeSample>& samples, u32 version, u32 stage,
                                  const std::vector<std::vector<u8>>& images) {
    TGrowArray<u8> out;
    MsWriteU32(&out, CUBE_MAP_MAGIC);
    MsWriteU32(&out, version);
    u32 sizePos = 0;
    MsChunkWriteTag(stage, CUBE_MAP_TAG_SAMPLES, 0, &sizePos, &out);
    MsChunkWriteU16(&out, (u16)samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        const MapWriteCubeSample& s = samples[i];
        // Without images each sample's picture is drawn from its texture id, once a sample even if
        // they share it. Otherwise images needs an entry for every sample, in the same order.
        const std::vector<u8> image = images.empty() ? MapWriteCubeTexture(s.texture) : images[i];
        MsWriteU32(&out, (u32)image.size());
        for (float v : {s.x, s.y, s.z})
            MsWriteF32(&out, v);
        if (version != CUBE_MAP_VERSION_RAW)
            MsWriteU32(&out, s.flags);
        out.Append(image.data(), (u32)image.size());
    }
    // The stripped stage ends the samples without closing their tag. Other stages close it through
    // sizePos and add a records tag with a count of 0.
    if (stage != MAP_STAGE_STRIP) {
        MsChunkEndTag(stage, sizePos, &out);
        MsChunkWriteTag(stage, CUBE_MAP_TAG_RECORDS, 0, &sizePos, &out);
        MsChunkWriteU16(&out, 0);
        MsChunkEndTag(stage, sizePos, &out);
    }
    MsChunkWriteTag(stage, MS_CHUNK_TAG_END, 0, nullptr, &out);
    return std::vector<u8>(out.Ptr(), out.Ptr() + out.Count());
}
