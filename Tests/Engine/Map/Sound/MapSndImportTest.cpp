/*
 * Takes map sound descriptions from text to the imported sounds and checks what is kept, what is
 * refused and what is logged. A text is parsed into a description, which is written as a chunk
 * plus a separate list of names; the import gets both, and version 1 chunks pass through the
 * converter first. Log lines collect in one shared list that is cleared before each import made
 * through ImportBytes, so a test can compare the whole list. The names are shared between maps and
 * counted, so a map must be released before the next one takes its place in m_sounds.
 */
#include <fstream>
#include <sstream>

#include "Engine/Map/Sound/MapSndTestUtil.h"
#include "TestPaths.h"

namespace {

// The log handler is a plain function that gets no context, so its lines go to a list that
// outlives the single test.
std::vector<std::string>& Logged() {
    static std::vector<std::string> s_lines;
    return s_lines;
}

void OnLog(int, const wchar* text) {
    Logged().push_back(FakeNarrow(text));
}

class MapSndImportTest : public MapSndTest {
protected:
    void SetUp() override {
        MapSndTest::SetUp();
        // Comes after the fixture's own set-up, so nothing logged there is counted.
        Logged().clear();
        LogAddHandler(OnLog);
    }
    void TearDown() override {
        // Goes first, so that lines logged while the fixture is taken down are not collected.
        LogRemoveHandler(OnLog);
        MapSndTest::TearDown();
    }

    static MapSoundDesc Parse(const std::string& text) {
        MapSoundDesc desc;
        std::string error;
        EXPECT_TRUE(MapSoundChunkParse(text, &desc, &error)) << error;
        return desc;
    }

    // Imports bytes with the names; null results must log the reason.
    MapSounds* ImportBytes(const std::vector<u8>& bytes, const std::u16string& names) {
        // The flush precedes the clear, so whatever it still logs is dropped together with the
        // older lines. The caller has to put the result into m_sounds or destroy it.
        LogThrottleFlush();
        Logged().clear();
        return MapSndImport((u32)bytes.size(), bytes.data(), names.c_str());
    }
};

// A file that cannot be read gives an empty text, not an error at this point.
std::string TownSquare() {
    std::ifstream file(OvTestSourcePath("Tools/MapSoundChunk/TownSquare.txt"));
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string Narrow(const wchar* name) {
    // An unset name shows as "-", which is what the expected lines hold where an emitter has no
    // layer.
    return name ? FakeNarrow(name) : "-";
}

// The emitters as the import keeps them, one line each.
Lines Emitters(const MapSounds* sounds) {
    Lines out;
    char line[200];
    for (const MapSoundEmitter& e : sounds->emitters) {
        // The radii are kept squared, so 300 shows as 90000. %g prints six significant digits, so
        // 1400 squared shows as 1.96e+06.
        std::snprintf(line, sizeof(line), "%s %s %g %g %g %g %g", Narrow(e.ambientName).c_str(),
                      Narrow(e.layerName).c_str(), e.x, e.y, e.r0Sq, e.r1Sq, e.r2Sq);
        out.push_back(line);
    }
    return out;
}

TEST_F(MapSndImportTest, TheWritersVersion2RoundTrips) {
    const MapSoundDesc desc = Parse(TownSquare());
    const std::vector<u8> chunk = MapSoundChunkWrite(desc, MAP_SOUND_VERSION, MAP_STAGE_STRIP);
    m_sounds = ImportBytes(chunk, MapSoundChunkNames(desc));
    ASSERT_NE(m_sounds, nullptr);
    EXPECT_EQ(Narrow(m_sounds->defaults.ambientName), "175340");
    EXPECT_EQ(Narrow(m_sounds->defaults.layerName), "134812");
    EXPECT_EQ(Emitters(m_sounds), (Lines{
                                      "175348 - 0 0 90000 360000 810000",
                                      "175350 - 1800 -400 250000 810000 1.96e+06",
                                      "175352 - -1500 900 160000 640000 2.56e+06",
                                  }));
    EXPECT_EQ(Logged(), Lines{});
}

TEST_F(MapSndImportTest, Version1ImportsThroughTheConverter) {
    struct Case {
        u32 r0, r2, r1;  // r1 as the converter rounds it
    };
    // The converter puts r1 midway between r0 and r2 and rounds up: 1 and 2 give 1.5, so 2; 2 and
    // 5 give 3.5, so 4. In the last case the sum of both radii no longer fits 32 bits, yet the
    // middle has to come out right.
    const Case cases[] = {{300, 900, 600}, {1, 2, 2}, {2, 5, 4}, {7, 7, 7}, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r2);
        MapSoundDesc desc = Parse("default ambient=wind\nemitter x=-5 y=6 r0=1 r1=1 r2=1 ambient=a layer=b\n");
        desc.emitters[0].r0 = c.r0;
        desc.emitters[0].r2 = c.r2;
        const std::vector<u8> v1 = MapSoundChunkWrite(desc, MAP_SOUND_VERSION_1, MAP_STAGE_RAW);
        TGrowArray<u8> converted;
        ASSERT_TRUE(MapSndConvertVersion1((u32)v1.size(), v1.data(), &converted));
        // Set after version 1 was written, when the description still held r1 = 1. The converted
        // bytes can match only if the converter derived r1 from the other two radii.
        desc.emitters[0].r1 = c.r1;
        const std::vector<u8> v2 = MapSoundChunkWrite(desc, MAP_SOUND_VERSION, MAP_STAGE_RAW);
        EXPECT_EQ(std::vector<u8>(converted.begin(), converted.end()), v2);

        std::vector<u8> stripped;
        ASSERT_TRUE(MapSoundChunkStrip(v2, &stripped));
        EXPECT_EQ(stripped, MapSoundChunkWrite(desc, MAP_SOUND_VERSION, MAP_STAGE_STRIP));
        m_sounds = ImportBytes(stripped, MapSoundChunkNames(desc));
        ASSERT_NE(m_sounds, nullptr);
        ASSERT_EQ(m_sounds->emitters.Count(), 1u);
        // Squared as a float, like the kept value, so the two compare exactly even for 0xFFFFFFFF,
        // which as a float rounds to 4294967296.
        const float r1 = (float)c.r1;
        EXPECT_EQ(m_sounds->emitters[0].r1Sq, r1 * r1);
        Drop();
    }
}

TEST_F(MapSndImportTest, TheConverterRefusesWhatItCannotRead) {
    const MapSoundDesc desc = Parse("emitter x=0 y=0 r0=1 r1=1 r2=1 ambient=a\n");
    const std::vector<u8> v1 = MapSoundChunkWrite(desc, MAP_SOUND_VERSION_1, MAP_STAGE_RAW);
    std::vector<u8> badSignature = v1, version2 = v1, longer = v1, noEnd = v1;
    badSignature[0] ^= 1;
    version2[4] = 2;
    // The header takes 8 bytes, the first tag with its length 5, the defaults 4 and the second tag
    // 1, which puts the low byte of the emitters' length at 18.
    longer[8 + 5 + 4 + 1] += 1;  // the emitters' length no longer matches their count
    noEnd.resize(noEnd.size() - 5);
    for (const std::vector<u8>& bytes : {badSignature, version2, longer, noEnd}) {
        TGrowArray<u8> out;
        EXPECT_FALSE(MapSndConvertVersion1((u32)bytes.size(), bytes.data(), &out));
    }
    // Only the size is cut; the pointer still leads to the whole chunk. A converter reading past
    // the size would find good bytes there and wrongly succeed.
    for (u32 cut = 0; cut < v1.size(); ++cut) {
        TGrowArray<u8> out;
        EXPECT_FALSE(MapSndConvertVersion1(cut, v1.data(), &out)) << cut;
    }
}

TEST_F(MapSndImportTest, BadChunksGiveNullAndALogLine) {
    const MapSoundDesc desc = Parse("default ambient=wind layer=theme\nemitter x=0 y=0 r0=1 r1=2 r2=3 ambient=a layer=b\n");
    const std::u16string names = MapSoundChunkNames(desc);
    const std::vector<u8> good = MapSoundChunkWrite(desc, MAP_SOUND_VERSION, MAP_STAGE_STRIP);
    // header 8, tag 0 at 8, defaults at 9, tag 1 at 13, count at 14, record at 16, end at 40.
    ASSERT_EQ(good.size(), 41u);
    struct Case {
        const char* name;
        u32 at;
        u8 value;
        const char* log;
    };
    // The map has four names (wind, theme, a, b), so 4 is the first index past the list. Each case
    // changes one byte of a good chunk, and the import has to stop with exactly one line.
    const Case cases[] = {
        {"bad signature", 3, 0x6E, "Map sounds: bad signature"},
        {"version 1", 4, 1, "Map sounds: unknown version"},
        {"version 3", 4, 3, "Map sounds: unknown version"},
        {"tag 1 first", 8, 1, "Map sounds: no default sounds"},
        {"default name past the list", 9, 4, "Map sounds: a name index is past the map's names"},
        {"layer name past the list", 11, 0xFE, "Map sounds: a name index is past the map's names"},
        {"no emitters tag", 13, 2, "Map sounds: no emitters"},
        {"more emitters than bytes", 14, 2, "Map sounds: the emitters are cut off"},
        {"emitter name past the list", 16, 4, "Map sounds: a name index is past the map's names"},
        {"emitter layer past the list", 18, 4, "Map sounds: a name index is past the map's names"},
        {"no end tag", 40, 254, "Map sounds: no end tag"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<u8> bytes = good;
        bytes[c.at] = c.value;
        EXPECT_EQ(ImportBytes(bytes, names), nullptr);
        EXPECT_EQ(Logged(), Lines{c.log});
        // The defaults come before the emitters, so an import that fails at an emitter must let go
        // of any names it already took.
        EXPECT_EQ(MapSndNameCount(), 0u);
    }
    for (u32 cut = 0; cut < good.size(); ++cut) {
        SCOPED_TRACE(cut);
        // Copied into a buffer of its own that ends at the cut, so no good bytes follow. Which
        // line is logged depends on the cut, hence only their number is checked.
        const std::vector<u8> bytes(good.begin(), good.begin() + cut);
        EXPECT_EQ(ImportBytes(bytes, names), nullptr);
        EXPECT_EQ(Logged().size(), 1u);
        EXPECT_EQ(MapSndNameCount(), 0u);
    }
    EXPECT_EQ(MapSndImport(0, nullptr, names.c_str()), nullptr);
}

TEST_F(MapSndImportTest, NamesOutsideTheDataFolderAreNoSound) {
    struct Case {
        std::u16string name;
        bool kept;
    };
    const Case cases[] = {
        {u"Sound/Ambient/Rain.mp3", true}, {u"Sound\\Rain.mp3", true},  {u"Rain.mp3", true},
        {u"/etc/passwd", false},           {u"\\share\\x.mp3", false}, {u"C:\\x.mp3", false},
        {u"Sound/../../x.mp3", false},     {u"..", false},             {u"Sound\\..\\x.mp3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(FakeNarrow(c.name.c_str()));
        MapSoundDesc desc = Parse("default ambient=x layer=x\nemitter x=0 y=0 r0=1 r1=2 r2=3 ambient=x\n");
        // The description uses one name throughout, so replacing it renames the default sounds and
        // the emitter's sound together. A refused name does not fail the import; the sound is left
        // null.
        desc.names[0] = c.name;
        m_sounds = ImportBytes(MapSoundChunkWrite(desc, MAP_SOUND_VERSION, MAP_STAGE_STRIP), MapSoundChunkNames(desc));
        ASSERT_NE(m_sounds, nullptr);
        ASSERT_EQ(m_sounds->emitters.Count(), 1u);
        EXPECT_EQ(m_sounds->emitters[0].ambientName != nullptr, c.kept);
        EXPECT_EQ(m_sounds->defaults.layerName != nullptr, c.kept);
        // Only the first line is compared, as the same refused name is used in several places.
        if (!c.kept)
            EXPECT_EQ(Logged().at(0), "Sound '" + FakeNarrow(c.name.c_str()) + "' not found");
        else
            EXPECT_EQ(Logged(), Lines{});
        Drop();
    }
}

TEST_F(MapSndImportTest, RecordsWithInconsistentRadiiAreDropped) {
    // The radii must be above 0 and rise from r0 through r1 to r2. The first four emitters break
    // this in one way each; equal radii are allowed.
    Import(
        "emitter x=1 y=0 r0=0 r1=0 r2=0 ambient=zero\n"
        "emitter x=2 y=0 r0=0 r1=5 r2=9 ambient=zero-inner\n"
        "emitter x=3 y=0 r0=6 r1=5 r2=9 ambient=middle-inside\n"
        "emitter x=4 y=0 r0=1 r1=10 r2=9 ambient=middle-outside\n"
        "emitter x=500 y=0 r0=4 r1=4 r2=4 ambient=equal\n"
        "emitter x=6 y=0 r0=1 r1=2 r2=3 ambient=kept\n");
    EXPECT_EQ(Emitters(m_sounds), (Lines{"equal - 500 0 16 16 16", "kept - 6 0 1 4 9"}));
    // A dropped record's names are not held.
    EXPECT_EQ(MapSndNameCount(), 2u);
    // Standing on a dropped emitter hears nothing of it.
    EXPECT_EQ(Step(2, 0), Lines{});
}

TEST_F(MapSndImportTest, EqualNamesShareOneString) {
    MapSoundDesc desc = Parse(
        "default ambient=Rain\n"
        "emitter x=0 y=0 r0=1 r1=2 r2=3 ambient=rain layer=RAIN\n"
        "emitter x=0 y=0 r0=1 r1=2 r2=3 ambient=Other\n");
    m_sounds = ImportBytes(MapSoundChunkWrite(desc, MAP_SOUND_VERSION, MAP_STAGE_STRIP), MapSoundChunkNames(desc));
    ASSERT_NE(m_sounds, nullptr);
    // Pointers are compared, not text. Names that differ in case share one string, which keeps the
    // spelling met first, "Rain". With "Other" that makes two names.
    EXPECT_EQ(m_sounds->emitters[0].ambientName, m_sounds->defaults.ambientName);
    EXPECT_EQ(m_sounds->emitters[0].layerName, m_sounds->defaults.ambientName);
    EXPECT_EQ(Narrow(m_sounds->emitters[0].layerName), "Rain");
    EXPECT_EQ(MapSndNameCount(), 2u);
    // A second map holds the same strings until both are gone.
    MapSounds* second = ImportBytes(MapSoundChunkWrite(desc, MAP_SOUND_VERSION, MAP_STAGE_STRIP), MapSoundChunkNames(desc));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->defaults.ambientName, m_sounds->defaults.ambientName);
    // The second map is still using the strings, so destroying the first must not free them. The
    // second then goes into m_sounds for the fixture to release.
    MapSndDestroy(m_sounds);
    m_sounds = second;
    EXPECT_EQ(MapSndNameCount(), 2u);
}

TEST_F(MapSndImportTest, TheWriterReportsBadDescriptions) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"emitter x=1 y=2 r0=1 r1=2\n", "line 1: no r2"},
        {"# fine\nsound x=1\n", "line 2: unknown line 'sound'"},
        {"emitter x=1 y=2 r0=-1 r1=2 r2=3\n", "line 1: bad r0 '-1'"},
        {"emitter x=3000000000 y=2 r0=1 r1=2 r2=3\n", "line 1: bad x '3000000000'"},
        {"default ambient=a volume=2\n", "line 1: unknown field 'volume'"},
        {"default ambient\n", "line 1: 'ambient' is not name=value"},
        {"default ambient=caf\xc3\xa9\n", "line 1: name 'caf\xc3\xa9' is not ASCII"},
    };
    for (const Case& c : cases) {
        MapSoundDesc desc;
        std::string error;
        EXPECT_FALSE(MapSoundChunkParse(c.text, &desc, &error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
