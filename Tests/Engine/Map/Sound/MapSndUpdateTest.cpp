/*
 * Moves a listener past map sound emitters and compares the sound calls that each update makes, as
 * readable lines, with the expected ones. A test imports a description, then calls Step, which
 * clears the call log, updates and returns the new lines. The object remembers what is playing
 * between steps, so a step's expected lines depend on the steps before it: a sound that keeps
 * playing gives just a volume line.
 */
#include <algorithm>
#include <cstdlib>

#include "Engine/Map/Sound/MapSndTestUtil.h"

namespace {

// Duplicates survive the sort, so a sound that must play twice still has to appear twice.
Lines Sorted(Lines lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The plays, stops and closes of a step, without the volumes.
Lines Starts(const Lines& lines) {
    Lines out;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    for (const std::string& line : lines)
        if (line.rfind("volume ", 0) != 0)
            out.push_back(line);
    return out;
}

// Reads the number after the last space, so "volume s0 0.25" adds 0.25.
float VolumeSum(const Lines& lines) {
    float sum = 0;
    for (const std::string& line : lines)
        if (line.rfind("volume ", 0) == 0)
            sum += std::strtof(line.c_str() + line.rfind(' '), nullptr);
    return sum;
}

// The trailing newline lets a test append emitter lines directly.
const char* const DEFAULTS = "default ambient=wind layer=theme\n";

TEST_F(MapSndTest, OnAnEmitterItsAmbientAndLayerPlayAtFullVolume) {
    Import(std::string(DEFAULTS) + "emitter x=100 y=200 r0=10 r1=20 r2=30 ambient=brook layer=song\n");
    EXPECT_EQ(Step(100, 200), (Lines{"play brook 0", "volume brook 1", "play song 3", "volume song 1"}));
    EXPECT_EQ(Step(100, 200), (Lines{"volume brook 1", "volume song 1"}));
}

// 60² + 80² = 100², so the listener is exactly on the rim. With equal radii a fade such as (r2² -
// d²) / (r2² - r1²) would be 0 / 0 here, so full weight has to be chosen without dividing.
TEST_F(MapSndTest, EqualRadiiGiveFullWeightOnTheRim) {
    Import(std::string(DEFAULTS) + "emitter x=0 y=0 r0=100 r1=100 r2=100 ambient=brook layer=song\n");
    EXPECT_EQ(Step(60, 80), (Lines{"play brook 0", "volume brook 1", "play song 3", "volume song 1"}));
}

TEST_F(MapSndTest, AmbientsAreNormalisedAndKeyedByEmitter) {
    struct Case {
        const char* first;
        const char* second;
        Lines calls;
    };
    const Case cases[] = {
        {"a", "b", {"play a 0", "play b 0", "volume a 0.5", "volume b 0.5"}},
        // One name on two emitters is two entries: the sound plays twice.
        {"a", "a", {"play a 0", "play a 0", "volume a 0.5", "volume a 0.5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        // Weights that sum to 1 leave no room for the default.
        Import(std::string("default ambient=wind\n") + "emitter x=0 y=0 r0=100 r1=100 r2=200 ambient=" + c.first +
               "\nemitter x=10 y=0 r0=100 r1=100 r2=200 ambient=" + c.second + "\n");
        // Both emitters are 5 away and weigh 1 each, so normalising halves them. With equal
        // weights the order of the calls is left open.
        EXPECT_EQ(Sorted(Step(5, 0)), Sorted(c.calls));
        // Without this the next Import would overwrite the pointer, and the names of the lost
        // object would fail the count in TearDown.
        Drop();
    }
}

TEST_F(MapSndTest, TheDefaultAmbientFillsUpToOne) {
    Import(std::string(DEFAULTS) + "emitter x=0 y=0 r0=100 r1=100 r2=200 ambient=brook\n");
    // (200² - 150²) / (200² - 100²) = 0.583333; the default takes the rest.
    EXPECT_EQ(Step(150, 0), (Lines{"play brook 0", "play wind 0", "volume brook 0.583333", "volume wind 0.416667",
                                   "play theme 3", "volume theme 1"}));
    // Past r2 the emitter's sound drops out with the long fade.
    EXPECT_EQ(Step(250, 0), (Lines{"stop brook 1000", "close brook", "volume wind 1", "volume theme 1"}));
}

TEST_F(MapSndTest, OnlyTheFourLoudestAmbientsPlay) {
    Import(
        "emitter x=0 y=0 r0=10 r1=10 r2=1000 ambient=s0\n"
        "emitter x=100 y=0 r0=10 r1=10 r2=1000 ambient=s1\n"
        "emitter x=200 y=0 r0=10 r1=10 r2=1000 ambient=s2\n"
        "emitter x=300 y=0 r0=10 r1=10 r2=1000 ambient=s3\n"
        "emitter x=400 y=0 r0=10 r1=10 r2=1000 ambient=s4\n");
    // The farthest never starts.
    Lines calls = Step(-100, 0);
    EXPECT_EQ(Starts(calls), (Lines{"play s0 0", "play s1 0", "play s2 0", "play s3 0"}));
    // The weights of s0 to s3, about 0.99, 0.96, 0.91 and 0.84, are divided by their own sum of
    // 3.7. If s4 counted too, the volumes would reach only about 0.83.
    EXPECT_NEAR(VolumeSum(calls), 1.0f, 1e-5f);
    // From the other end s4 is the loudest and s0 drops out.
    calls = Step(500, 0);
    // s1 to s3 stay among the four and play on without a restart.
    EXPECT_EQ(Starts(calls), (Lines{"play s4 0", "stop s0 1000", "close s0"}));
    EXPECT_NEAR(VolumeSum(calls), 1.0f, 1e-5f);
}

// Both fades reach 0 at r1, so the default and the emitter's sound change places in silence.
TEST_F(MapSndTest, TheLayerFollowsWhereTheListenerStands) {
    Import("default layer=theme\nemitter x=0 y=0 r0=100 r1=200 r2=300 layer=song\n");
    // Between r1 and r2 the default plays at (250² - 200²) / (300² - 200²), not the emitter's sound.
    EXPECT_EQ(Step(250, 0), (Lines{"play theme 3", "volume theme 0.45"}));
    // Inside r1 the emitter's sound fades in: (200² - 150²) / (200² - 100²).
    EXPECT_EQ(Step(150, 0), (Lines{"stop theme 1000", "close theme", "play song 3", "volume song 0.583333"}));
    // Past r2 nothing picks: the default again.
    EXPECT_EQ(Step(350, 0), (Lines{"stop song 1000", "close song", "play theme 3", "volume theme 1"}));
}

TEST_F(MapSndTest, TheLayerPicksByClassThenDistance) {
    struct Case {
        const char* name;
        std::string emitters;
        Lines calls;
    };
    // The class comes from the distance: within r0, up to r1, or up to r2. At 50 a fade gives
    // (100² - 50²) / (100² - 10²) = 0.757576; at 120 the default gets (120² - 100²) / (150² -
    // 100²) = 0.352.
    const Case cases[] = {
        {"inside r0 beats a nearer fade",
         "emitter x=40 y=0 r0=50 r1=100 r2=150 layer=inner\nemitter x=30 y=0 r0=10 r1=100 r2=150 layer=fade\n",
         {"play inner 3", "volume inner 1"}},
        {"the nearer of two fades",
         "emitter x=60 y=0 r0=10 r1=100 r2=150 layer=far\nemitter x=50 y=0 r0=10 r1=100 r2=150 layer=near\n",
         {"play near 3", "volume near 0.757576"}},
        {"the later of two at one distance",
         "emitter x=50 y=0 r0=10 r1=100 r2=150 layer=first\nemitter x=-50 y=0 r0=10 r1=100 r2=150 layer=second\n",
         {"play second 3", "volume second 0.757576"}},
        {"a fade beats a nearer outer",
         "emitter x=90 y=0 r0=10 r1=100 r2=150 layer=fade\nemitter x=20 y=0 r0=5 r1=10 r2=150 layer=outer\n",
         {"play fade 3", "volume fade 0.191919"}},
        {"an outer pick sounds the default",
         "default layer=theme\nemitter x=120 y=0 r0=10 r1=100 r2=150 layer=song\n",
         {"play theme 3", "volume theme 0.352"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Import(c.emitters);
        EXPECT_EQ(Step(0, 0), c.calls);
        Drop();
    }
}

TEST_F(MapSndTest, DisablingAChannelFadesItsSoundsOut) {
    Import(DEFAULTS);
    EXPECT_EQ(Step(0, 0), (Lines{"play wind 0", "volume wind 1", "play theme 3", "volume theme 1"}));
    // The first flag is the layer, the second the ambients. The stop comes from this call itself,
    // with a shorter fade than a sound that drops out in an update, and must be taken before Step
    // clears the log.
    MapSndSetEnabled(m_sounds, 0, 1);
    EXPECT_EQ(MapSndTestTake(), (Lines{"stop theme 500", "close theme"}));
    EXPECT_EQ(Step(0, 0), (Lines{"volume wind 1"}));
    // Enabling makes no calls; the next update starts the sound again.
    MapSndSetEnabled(m_sounds, 1, 1);
    EXPECT_EQ(MapSndTestTake(), Lines{});
    EXPECT_EQ(Step(0, 0), (Lines{"volume wind 1", "play theme 3", "volume theme 1"}));
    MapSndSetEnabled(m_sounds, 1, 0);
    EXPECT_EQ(MapSndTestTake(), (Lines{"stop wind 500", "close wind"}));
    EXPECT_EQ(Step(0, 0), (Lines{"volume theme 1"}));
}

TEST_F(MapSndTest, ASoundThatFailsIsTriedAgainOnlyAfterItDropsOut) {
    FakeSoundGet().failPlays = {u"brook"};
    Import("default ambient=wind\nemitter x=0 y=0 r0=100 r1=100 r2=200 ambient=brook\n");
    // The failed entry still counts in the total.
    EXPECT_EQ(Step(150, 0), (Lines{"play brook 0 failed", "play wind 0", "volume wind 0.416667"}));
    // The entry without a handle stays while the listener is in range, which prevents a new
    // attempt on each update.
    EXPECT_EQ(Step(150, 0), (Lines{"volume wind 0.416667"}));
    // Past r2 the failed entry goes without a stop or close, as it has no handle, and the default
    // rises to 1.
    EXPECT_EQ(Step(300, 0), (Lines{"volume wind 1"}));
    EXPECT_EQ(Step(150, 0), (Lines{"play brook 0 failed", "volume wind 0.416667"}));
}

TEST_F(MapSndTest, DestroyClosesTheSoundsWithoutAFade) {
    Import(DEFAULTS);
    Step(0, 0);
    MapSndDestroy(m_sounds);
    // Keeps TearDown from destroying the object a second time.
    m_sounds = nullptr;
    EXPECT_EQ(MapSndTestTake(), (Lines{"close wind", "close theme"}));
}

TEST_F(MapSndTest, AnEmptyObjectPlaysNothing) {
    const MapRect rect = {-3072, -3072, 3072, 3072};
    // With no default and no emitter, neither channel has anything to pick.
    m_sounds = MapSndCreate(&rect, nullptr);
    EXPECT_EQ(Step(0, 0), Lines{});
    MapSndSetEnabled(m_sounds, 0, 0);
    EXPECT_EQ(Step(0, 0), Lines{});
}

}  // namespace
