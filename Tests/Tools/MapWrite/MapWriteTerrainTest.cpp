// The terrain encoder's pieces (transform, code lengths, shadow runs), the
// descriptions it refuses, and the town square's and the harbour's ground.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "Tools/MapWrite/MapWrite.h"
#include "Tools/MapWrite/MapWriteTerrain.h"

namespace {

TEST(MapWriteTerrain, CoefficientsComeBackThroughTheTransform) {
    std::mt19937 rng(7);
    // Heights that some coefficients decode to give those coefficients back.
    for (u32 round = 0; round < 200; ++round) {
        i32 coeffs[16], z[16], back[16];
        // The remainder is made signed before 1000 is taken off, so the coefficients run from
        // -1000 to 1000 instead of wrapping below zero.
        for (i32& c : coeffs)
            c = (i32)(rng() % 2001) - 1000;
        MapTerrainInverse(coeffs, z);
        float heights[16];
        for (u32 i = 0; i < 16; ++i)
            heights[i] = (float)z[i];
        MapTerrainForward(heights, back);
        for (u32 i = 0; i < 16; ++i)
            ASSERT_EQ(back[i], coeffs[i]) << round << ", " << i;
    }
    // Any heights decode to within a few units.
    std::uniform_real_distribution<float> any(-3000, 0);
    // The largest miss over all 500 blocks of 16 heights. These heights come from no set of whole
    // coefficients, so rounding loses a little and the check is a bound, not equality.
    float worst = 0;
    for (u32 round = 0; round < 500; ++round) {
        float heights[16];
        for (float& h : heights)
            h = any(rng);
        i32 coeffs[16], z[16];
        MapTerrainForward(heights, coeffs);
        MapTerrainInverse(coeffs, z);
        for (u32 i = 0; i < 16; ++i)
            worst = std::fmax(worst, std::fabs((float)z[i] - heights[i]));
    }
    EXPECT_LE(worst, 4.0f);
}

TEST(MapWriteTerrain, CodeLengthsMakeACompletePrefixCodeNoLongerThanTheLimit) {
    struct Case {
        const char* name;
        std::vector<u32> counts;
    };
    std::vector<u32> fibonacci(1024, 0);
    // Puts the first 40 Fibonacci numbers on every third symbol. b moves on first and b - a then
    // gives its old value: from (2, 3) b becomes 5 and a becomes 3. Without a limit such counts
    // make a Huffman code up to 39 bits deep, so the limit of 18 has to take effect. The largest
    // count, 102334155, still fits a u32.
    for (u32 i = 0, a = 1, b = 1; i < 40; ++i, b = a + b, a = b - a)
        fibonacci[i * 3] = a;
    std::vector<u32> skewed(1024, 1);
    skewed[512] = 100000;
    const Case cases[] = {{"two symbols", {5, 0, 9}}, {"fibonacci counts", fibonacci}, {"one common symbol", skewed}};
    for (const Case& c : cases) {
        const std::vector<u8> lengths = MapTerrainCodeLengths(c.counts, 18);
        // The sum of 2^-length over the used symbols is 1 just when a prefix code leaves no bit
        // pattern unused: counts {5, 0, 9} give lengths 1, 0, 1 and 1/2 + 1/2 = 1. Lengths of at
        // most 18 bits add up exactly in a double, so the sum is compared without a tolerance.
        double kraft = 0;
        for (size_t s = 0; s < lengths.size(); ++s) {
            EXPECT_EQ(lengths[s] != 0, c.counts[s] != 0) << c.name << " " << s;
            EXPECT_LE(lengths[s], 18) << c.name;
            if (lengths[s])
                kraft += std::ldexp(1.0, -lengths[s]);
        }
        EXPECT_EQ(kraft, 1.0) << c.name;
    }
    // A lone symbol still gets a one-bit code. Its sum is only 1/2, so it is checked apart from
    // the complete codes above.
    std::vector<u32> one(1024, 0);
    one[512] = 960;
    EXPECT_EQ(MapTerrainCodeLengths(one, 18)[512], 1);
}

TEST(MapWriteTerrain, DescriptionsOutsideTheFormatWriteNothing) {
    MapTerrainDesc good;
    good.dims[0] = good.dims[1] = 32;
    good.heights.assign(1024, -50);
    good.tileMap.assign(1024, 0);
    good.tileBytes = {0};
    good.tileIds = {0};
    // The unspoiled description has to encode, or the empty answers below would prove nothing
    // about the fields the cases change.
    ASSERT_FALSE(MapTerrainEncode(good, nullptr).empty());
    struct Case {
        const char* name;
        std::function<void(MapTerrainDesc*)> spoil;
    };
    const Case cases[] = {
        {"dims not a multiple of 32", [](MapTerrainDesc* d) { d->dims[0] = 48; }},
        {"dims over 4096", [](MapTerrainDesc* d) { d->dims[0] = 4128; }},
        {"a tile index past the tiles", [](MapTerrainDesc* d) { d->tileMap[5] = 1; }},
        {"64 tiles", [](MapTerrainDesc* d) { d->tileBytes.assign(64, 0), d->tileIds.assign(64, 0); }},
        {"no tiles", [](MapTerrainDesc* d) { d->tileBytes.clear(), d->tileIds.clear(); }},
        {"an angle past a right angle", [](MapTerrainDesc* d) { d->lightAngle = 255; }},
        {"a view past 63 chunks", [](MapTerrainDesc* d) { d->viewChunks = 64; }},
        {"a tile id past 127", [](MapTerrainDesc* d) { d->tileIds[0] = 128; }},
    };
    for (const Case& c : cases) {
        // Each case spoils a fresh copy, so no change carries over into the next.
        MapTerrainDesc d = good;
        c.spoil(&d);
        EXPECT_TRUE(MapTerrainEncode(d, nullptr).empty()) << c.name;
    }
}

// A demo map's ground as built and decoded, and its samples by world point.
struct DemoGround {
    MapTerrainDesc d;
    std::vector<float> z;
    float half = 0;  // the map runs from -half to half both ways

    // Takes the built-in text through scene and description to the encoder, which fills z with the
    // decoded heights that the tests then read. Samples are 96 apart, so half is 48 times their
    // count on a side: 6144 for 128. It is set only on success, and from dims[0] alone, so the map
    // is taken to be square.
    bool Build(const char* name, std::string* error) {
        MapTerrainScene scene;
        if (!MapTerrainSceneFromText(MapWriteBuiltInText(name), &scene, error) ||
            !MapTerrainBuild(scene, &d, error) || MapTerrainEncode(d, &z).empty())
            return false;
        half = 48.0f * (float)d.dims[0];
        return true;
    }
    // Sample (c, r) lies at x = -half + 96c, y = half - 96r.
    template <class V>
    auto At(const V& v, float x, float y) const {
        // Picks the nearest sample, with rows running down from the north edge. On a 128 map (0,
        // 0) is row 64, column 64, index 8256, and (-1500, 900) is row 55, column 48. Nothing is
        // clamped: x must stay below half - 48 and y above 48 - half, or the index runs into
        // another row or past the end.
        return v[(size_t)std::lround((half - y) / 96) * d.dims[0] + (size_t)std::lround((x + half) / 96)];
    }
};

TEST(MapWriteTerrain, TheTownSquaresGroundFitsItsProps) {
    DemoGround ground;
    std::string error;
    ASSERT_TRUE(ground.Build("TownSquare.txt", &error)) << error;
    ASSERT_EQ(ground.d.dims[0], 128u);
    const MapTerrainDesc& d = ground.d;
    const std::vector<float>& z = ground.z;
    auto at = [&](const auto& v, float x, float y) { return ground.At(v, x, y); };
    EXPECT_NEAR(at(z, 0, 0), -160, 2);
    EXPECT_NEAR(at(z, 2600, -2600), -100, 2);
    EXPECT_NEAR(at(z, 3800, 3800), -1500, 2);
    EXPECT_NEAR(at(z, -2300, 900), -160, 2);   // the market's lane
    EXPECT_NEAR(at(z, 2048, 2048), -160, 2);   // the spawn, beyond the hill's foot
    // Height grows toward negative z, so the lowest ground is the largest z and the highest the
    // smallest, which is why fmax goes with lowest and fmin with highest.
    float lowest = -1e9f, highest = 1e9f;
    for (float h : z) {
        lowest = std::fmax(lowest, h);
        highest = std::fmin(highest, h);
    }
    EXPECT_EQ(lowest, -100.0f);
    EXPECT_NEAR(highest, -1500, 3);
    // The hill's sides: 40 degrees toward the square, 50 away from it.
    const float step = 96 * 4 / std::sqrt(2.0f);
    // Both points lie on the hill's diagonal, 384 apart, and the outer one comes first so that the
    // climb is positive. At moves each point to its nearest sample, so the angle is approximate
    // and gets 2 degrees of tolerance.
    const float sw = (at(z, 3800 - 1000, 3800 - 1000) - at(z, 3800 - 1000 + step, 3800 - 1000 + step)) / (96 * 4);
    const float ne = (at(z, 3800 + 900, 3800 + 900) - at(z, 3800 + 900 - step, 3800 + 900 - step)) / (96 * 4);
    EXPECT_NEAR(std::atan(sw) * 180 / 3.14159265f, 40, 2);
    EXPECT_NEAR(std::atan(ne) * 180 / 3.14159265f, 50, 2);

    EXPECT_EQ(at(d.tileMap, 0, 0), 1);            // cobbles on the square
    EXPECT_EQ(at(d.tileMap, -1500, 900), 2);      // dirt on the market's lane
    EXPECT_EQ(at(d.tileMap, 2600, -3500), 2);     // and beyond the bridge
    EXPECT_EQ(at(d.tileMap, 2600 + 900, -2600), 3);  // sand by the pond
    EXPECT_EQ(at(d.tileMap, -5000, -5000), 0);    // grass elsewhere
    // The size is asserted before At indexes the cells, one for each ground sample.
    ASSERT_EQ(d.shadowCells.size(), 128u * 128);
    EXPECT_TRUE(at(d.shadowCells, -800 - 300, -2000));  // west of a house
    EXPECT_FALSE(at(d.shadowCells, -800 + 300, -2000));
    EXPECT_FALSE(at(d.shadowCells, 0, 0));
}

// The harbour's quay stands above the water and its sea bed lies below it,
// sand under the water and setts along the quay.
TEST(MapWriteTerrain, TheHarboursSeaBedLiesBelowItsQuay) {
    DemoGround ground;
    std::string error;
    ASSERT_TRUE(ground.Build("Harbour.txt", &error)) << error;
    // With 64 samples a side the map ends at 3072, which keeps the point at -2900 inside it.
    ASSERT_EQ(ground.d.dims[0], 64u);
    const MapTerrainDesc& d = ground.d;
    const std::vector<float>& z = ground.z;
    auto at = [&](const auto& v, float x, float y) { return ground.At(v, x, y); };
    // These two points are two rows apart, so the ground falls from -160 to 60 within 192 units.
    EXPECT_NEAR(at(z, 0, 96), -160, 1);       // the quay
    EXPECT_NEAR(at(z, 0, -96), 60, 1);        // the water's edge
    EXPECT_NEAR(at(z, -2900, -2900), 60, 1);  // out at sea
    EXPECT_EQ(at(d.tileMap, 300, -400), 3);
    EXPECT_EQ(at(d.tileMap, -900, 192), 1);
    EXPECT_EQ(at(d.tileMap, 0, 2500), 0);
}

}  // namespace

namespace {

TEST(MapWriteTerrain, GroundLinesAreKeptInOrderAndBadOnesNamed) {
    MapWriteDesc desc;
    std::string error;
    ASSERT_TRUE(MapWriteParse("map = 7\nchunks = 1 1\nheight = base z=-50\ntile = dirt lanes width=100\n"
                              "shadow = houses length=10\n",
                              nullptr, &desc, &error))
        << error;
    // The lines are kept as key and text in the order written, with the text after the equals sign
    // unchanged.
    EXPECT_EQ(desc.terrain, (std::vector<std::pair<std::string, std::string>>{
                                {"height", "base z=-50"}, {"tile", "dirt lanes width=100"}, {"shadow", "houses length=10"}}));
    for (const char* bad : {"height = base", "height = hill x=0 y=0 top=1 z=-9 slope=40", "height = hill x=0 y=0 top=1 z=-9 slope=0,50",
                            "height = basin x=0 y=0 rx=0 ry=3 z=-1", "tile = moss x=0 y=0 rx=1 ry=1", "tile = dirt lanes",
                            "shadow = trees length=5", "height = base z=nan"}) {
        MapWriteDesc d;
        EXPECT_FALSE(MapWriteParse(std::string("map = 7\nchunks = 1 1\n") + bad + "\n", nullptr, &d, &error)) << bad;
        EXPECT_EQ(error.rfind("line 3", 0), 0u) << bad << ": " << error;
    }
}

}  // namespace
