// The model effects tables on the recording back end: loading the writer's
// files with their textures, the conversions of effect layers, and the
// layered and binary look-ups with their misses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Base/Os/OsPath.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Gr/GrDdi.h"
#include "Engine/Gr/GrTestLog.h"
#include "Engine/Model/Private/MdlGeometryData.h"
#include "Engine/Model/Private/MdlTexEffects.h"
#include "Engine/Model/Qmet/Qmet.h"
#include "Fakes/FakeGrDdi.h"
#include "TestContext.h"
#include "Tools/ModelWrite/ModelWrite.h"

namespace mdltexeffects {

// The translucent look, the hover, the hurt flash and the tint at once.
constexpr u32 ALL_VIEW_EFFECTS = 0x0305080A;

// Widens each char to one UTF-16 unit without decoding UTF-8, so the result is right for ASCII
// text only. Paths and file names passed in here must stay ASCII.
std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// The name goes into a local buffer and leaves as a std::u16string, which owns its characters, so
// callers may keep it or take c_str() from it.
std::u16string IdName(u32 fileId) {
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(fileId, name);
    return name;
}

// The art root comes from the process environment, which outlives a single test. ArtRoot is
// therefore unset both before and after each test, so a value set by one cannot change the paths
// another expects.
class MdlTexEffects : public ::testing::Test {
protected:
    void SetUp() override {
        FakeGrDdiReset();
        prop.Start(PROP_FLAG_INTERACTIVE);
        device = GrDeviceCreate(DDI_INTERFACE_NULL, 0, nullptr);
        ASSERT_NE(nullptr, device);
        // XDG_DATA_HOME must be set before the fixture runs, as a null result could not be
        // assigned to a std::string. Files are written here, and the default art root is expected
        // below the same folder.
        root = std::getenv("XDG_DATA_HOME");
        unsetenv("ArtRoot");
        log = std::make_unique<LogLines>();
    }
    void TearDown() override {
        log.reset();
        unsetenv("ArtRoot");
        // With neither an id nor a path, both shared tables end up empty. This comes before the
        // device is closed, so that the textures they hold are let go while it still exists.
        ModelEffectsLoad(0, nullptr);
        HandleClose(device);
        prop.Stop();
        FakeGrDdiReset();
    }
    // The file's full path, now holding bytes.
    std::u16string Write(const std::string& name, const std::vector<u8>& bytes) {
        const std::string path = root + "/" + name;
        // The stream is a temporary, destroyed at the end of this statement. That flushes and
        // closes the file, so the returned path can be opened at once.
        std::ofstream(path, std::ios::binary).write((const char*)bytes.data(), (std::streamsize)bytes.size());
        return Wide(path);
    }
    // Hands over the lines gathered so far and empties the log. A bare call therefore discards
    // earlier messages, so that a later comparison sees only what follows it.
    std::vector<std::u16string> Lines() { return log->Take(); }

    TestContext prop;
    HGrDevice device = nullptr;
    std::string root;
    std::unique_ptr<LogLines> log;
};

TEST(MdlTexEffectsConvert, TexOpsAndStageFlagsTakeTheLoadersMeanings) {
    // Each pair is the file's op and the engine's op, so 7 must become 14. Values with no
    // counterpart, here 13 and 0xFFFFFFFF, give 0, the same result as op 0.
    const u32 ops[][2] = {{0, 0}, {1, 3}, {4, 7}, {7, 14}, {8, 1}, {12, 6}, {13, 0}, {0xFFFFFFFF, 0}};
    for (const auto& op : ops)
        EXPECT_EQ(op[1], ModelConvertBlendOp(op[0])) << op[0];
    // Each pair is the file's word and the converted one. Some bits keep their place and others
    // move: 0x5 becomes 0x9, and in the row with 0x780 those four bits stay while 0xE000 turns
    // into 0x2C000.
    const u32 flags[][2] = {
        {0x0, 0x0},
        {0x40, 0x800},             // transform, alone
        {0x1 | 0x4, 0x1 | 0x8},    // an argument with a constant colour
        {0x2 | 0x8 | 0x800, 0x2 | 0x20 | 0x10},
        {0x1 | 0x4 | 0x8, 0x0},    // both colour arguments cancel, and the op has none left
        {0x3 | 0x4, 0x0},          // both ops cancel, so the arguments go
        {0x4, 0x0},                // arguments without an op
        {0x10 | 0x20 | 0x10000, 0x200000 | 0x40000 | 0x80000},
        {0x780 | 0x2000 | 0x4000 | 0x8000, 0x780 | 0x4000 | 0x8000 | 0x20000},
        {0xFF000000, 0x0},         // only the low 24 bits mean anything
    };
    for (const auto& f : flags)
        EXPECT_EQ(f[1], ModelConvertStageFlags(f[0])) << std::hex << f[0];
}

TEST_F(MdlTexEffects, LoadsTheArchivesTableWithTexturesAndColours) {
    const std::u16string path = Write("effects.qmet", ModelWriteEffects());
    ModelEffectsLoad(0, path.c_str());
    // The pointer is to a shared table that is refilled in place, which is why it can still be
    // read after the second load below.
    const MdlEffectTable* second = MdlTexEffectTable(MDL_EFFECTS_GEOMETRY_FLAG_SECOND_TABLE);
    ASSERT_NE(nullptr, second->header);
    EXPECT_EQ(nullptr, MdlTexEffectTable(0)->header);
    // Every bit except the table flag is set here, and the first table still comes back: no other
    // bit takes part in the choice.
    EXPECT_EQ(nullptr, MdlTexEffectTable(~MDL_EFFECTS_GEOMETRY_FLAG_SECOND_TABLE)->header);
    ASSERT_EQ(1u, second->textures.Count());
    ASSERT_EQ(4u, second->colorTextures.Count());
    for (HGrTexture texture : second->textures)
        EXPECT_NE(nullptr, texture);
    for (HGrTexture texture : second->colorTextures)
        EXPECT_NE(nullptr, texture);
    wchar name[PATH_MAX_CHARS];
    MdlTexEffectTextureName(second, 0, name, arrsize(name));
    EXPECT_EQ(IdName(MODEL_WRITE_EFFECT_TEX_GLOW), name);

    // No archive is open: the first table's file is not found, and says so by id.
    ModelEffectsLoad(MODEL_EFFECTS_FILE_ID, nullptr);
    // The second load gives no path, and that alone empties the second table. Contents from an
    // earlier load do not survive it.
    EXPECT_EQ(nullptr, second->header);
    EXPECT_EQ(0u, second->textures.Count());
    EXPECT_EQ(nullptr, MdlTexEffectTable(0)->header);
    std::vector<std::u16string> lines = Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(u"2: ModelEffectsInitialize() failed on file '0x0325af'", lines.back());
}

TEST_F(MdlTexEffects, NamedTexturesLoadUnderTheArtRoot) {
    const std::u16string path = Write("named.qmet", ModelWriteEffectsByName());
    MdlEffectTable table;
    // Fills a table owned by the caller instead of the shared ones behind ModelEffectsLoad.
    ModelEffectsInitialize(&table, path.c_str());
    ASSERT_NE(nullptr, table.header);
    EXPECT_EQ(Wide(root) + u"/Orvane/Art/", std::u16string(MdlTexArtRoot()));
    wchar name[PATH_MAX_CHARS];
    MdlTexEffectTextureName(&table, 0, name, arrsize(name));
    EXPECT_EQ(Wide(root) + u"/Orvane/Art/effects/glow_ramp.dds", name);

    setenv("ArtRoot", "/srv/art/", 1);
    // The table is initialised again without a clear in between, so the call has to replace the
    // old contents itself. The root ends in a slash and the stored name is simply appended:
    // "/srv/art/" and "effects/glow_ramp.dds".
    ModelEffectsInitialize(&table, path.c_str());
    EXPECT_EQ(u"/srv/art/", std::u16string(MdlTexArtRoot()));
    MdlTexEffectTextureName(&table, 0, name, arrsize(name));
    EXPECT_EQ(u"/srv/art/effects/glow_ramp.dds", std::u16string(name));
    ModelEffectsClear(&table);
    EXPECT_EQ(nullptr, table.header);
    EXPECT_EQ(0u, table.buffer.Count());
}

TEST_F(MdlTexEffects, BrokenFilesLeaveTheTableEmpty) {
    std::vector<u8> file = ModelWriteEffects();
    const std::u16string good = Write("good.qmet", file);
    file.resize(file.size() - 4);  // the last texture id is cut off
    const std::u16string cut = Write("cut.qmet", file);
    MdlEffectTable table;
    // A good file goes in first, so the empty table expected later shows that a failed load drops
    // the old contents, and not merely that nothing was added.
    ModelEffectsInitialize(&table, good.c_str());
    ASSERT_NE(nullptr, table.header);
    Lines();
    ModelEffectsInitialize(&table, cut.c_str());
    EXPECT_EQ(nullptr, table.header);
    EXPECT_EQ(0u, table.buffer.Count());
    EXPECT_EQ(0u, table.textures.Count());
    EXPECT_EQ(0u, table.colorTextures.Count());
    // Two lines are expected in this order: the parser's reason for refusing the file, then the
    // loader's own failure with the path.
    const std::vector<std::u16string> lines = Lines();
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(u"2: Qmet: '" + cut + u"' refused: texture list past the end", lines[0]);
    EXPECT_EQ(u"2: ModelEffectsInitialize() failed on file '" + cut + u"'", lines[1]);
}

TEST_F(MdlTexEffects, LayeredLookUpsAppendConvertedLayersUpToSixteen) {
    MdlEffectTable table;
    ModelEffectsInitialize(&table, Write("effects.qmet", ModelWriteEffects()).c_str());
    ASSERT_NE(nullptr, table.header);

    MdlTexLayers layers;
    // Three layers count as already present, so new ones must start at index 3. The highlight
    // effect adds two, which makes five.
    layers.count = 3;
    // A flag set beforehand, to show that the look-up adds to the caller's flags and does not
    // overwrite them.
    u32 flags = 0x20;
    const u8* record = MdlTexAppendEffectLayers(&table, MODEL_WRITE_EFFECT_HIGHLIGHT, 7, &layers, &flags);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(0x20u, flags);
    ASSERT_EQ(5u, layers.count);
    EXPECT_EQ(MdlTexEffectColorTexture(&table, 0), layers.textures[3]);
    EXPECT_EQ(GR_TEXOP_ADD, layers.texOps[3]);
    EXPECT_EQ(MdlTexEffectTexture(&table, 0), layers.textures[4]);
    EXPECT_EQ(GR_TEXOP_MODULATE_2X, layers.texOps[4]);
    EXPECT_EQ(-2, layers.texArray[4]);
    // The caller passed transform 7, but this layer has no transform flag, so its index stays 0.
    EXPECT_EQ(0, layers.transforms[4]);

    // The translucent layer takes the effect transform and the model flag 0x800.
    layers.count = 0;
    ASSERT_NE(nullptr, MdlTexAppendEffectLayers(&table, MODEL_WRITE_EFFECT_TRANSLUCENT, 7, &layers, &flags));
    EXPECT_EQ(0x20u | MDL_EFFECTS_INST_FLAG_ENV_TRANSFORM, flags);
    ASSERT_EQ(1u, layers.count);
    EXPECT_EQ(MdlTexEffectColorTexture(&table, 2), layers.textures[0]);
    EXPECT_EQ(GR_TEXOP_BLEND, layers.texOps[0]);
    EXPECT_EQ(GR_TEXFLAG_TRANSFORM, layers.flags[0]);
    EXPECT_EQ(7, layers.transforms[0]);

    // Fifteen layers leave room for one of the four that every effect of the
    // views together lays, and the tint's flag comes with them.
    layers.count = 15;
    flags = 0;
    // Running out of room is no failure: the record is still returned. Only the first of the four
    // layers fits, at index 15, yet the flags are gathered for the whole effect.
    ASSERT_NE(nullptr, MdlTexAppendEffectLayers(&table, ALL_VIEW_EFFECTS, 0, &layers, &flags));
    EXPECT_EQ(MDLEXP_MAX_MTL_SHADERS, layers.count);
    EXPECT_EQ(MdlTexEffectColorTexture(&table, 2), layers.textures[15]);
    EXPECT_EQ(GR_TEXOP_BLEND, layers.texOps[15]);
    EXPECT_EQ(-2, layers.texArray[15]);
    EXPECT_EQ(MDL_EFFECTS_INST_FLAG_TINT | MDL_EFFECTS_INST_FLAG_ENV_TRANSFORM, flags);
    layers.count = MDLEXP_MAX_MTL_SHADERS;
    ASSERT_NE(nullptr, MdlTexAppendEffectLayers(&table, MODEL_WRITE_EFFECT_HIGHLIGHT, 0, &layers, &flags));
    EXPECT_EQ(MDLEXP_MAX_MTL_SHADERS, layers.count);

    Lines();
    layers.count = 2;
    // A miss returns null, leaves the count alone and logs one line.
    EXPECT_EQ(nullptr, MdlTexAppendEffectLayers(&table, 7, 0, &layers, &flags));
    EXPECT_EQ(2u, layers.count);
    EXPECT_EQ(std::vector<std::u16string>{u"1: no effect found for 0x7"}, Lines());
    // A table that was never initialised is valid input and also gives null.
    MdlEffectTable empty;
    EXPECT_EQ(nullptr, MdlTexAppendEffectLayers(&empty, MODEL_WRITE_EFFECT_HIGHLIGHT, 0, &layers, &flags));
    // The fixture empties only the shared tables, so a local one is cleared here, while the device
    // is still open.
    ModelEffectsClear(&table);
}

TEST_F(MdlTexEffects, BinaryLookUpsByFileId) {
    MdlEffectTable table;
    ModelEffectsInitialize(&table, Write("effects.qmet", ModelWriteEffects()).c_str());
    const std::u16string model = IdName(1234);
    const std::u16string material = IdName(MODEL_WRITE_BINARY_MATERIAL);
    wchar file[PATH_MAX_CHARS];
    // A hit gives two results: the returned entry, which holds the texture count, and the
    // replacement material's name written to the buffer.
    const u8* entry = MdlTexFindBinaryEffect(&table, MODEL_WRITE_EFFECT_HIGHLIGHT, model.c_str(), material.c_str(),
                                             file, arrsize(file));
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(IdName(MODEL_WRITE_BINARY_MATERIAL_GLOW), file);
    EXPECT_EQ(2u, QmetEntryTexCount(entry));

    Lines();
    EXPECT_EQ(nullptr, MdlTexFindBinaryEffect(&table, MODEL_WRITE_EFFECT_HURT_FLASH, model.c_str(), material.c_str(),
                                              file, arrsize(file)));
    // The buffer still held the name from the hit above. A miss must blank it, so that a caller
    // cannot pick up a stale name.
    EXPECT_EQ(u"", std::u16string(file));
    const std::u16string other = IdName(MODEL_WRITE_BINARY_MATERIAL + 1);
    EXPECT_EQ(nullptr, MdlTexFindBinaryEffect(&table, MODEL_WRITE_EFFECT_HIGHLIGHT, model.c_str(), other.c_str(),
                                              file, arrsize(file)));
    // An effect the table lacks altogether is logged at level 2 without naming the material,
    // whereas a material lacking an entry is logged at level 1.
    EXPECT_EQ(nullptr,
              MdlTexFindBinaryEffect(&table, 7, model.c_str(), material.c_str(), file, arrsize(file)));
    const std::vector<std::u16string> expected = {
        u"1: binary material 0x325b2 lacks effect entry for for 0x8",
        u"1: binary material 0x325b3 lacks effect entry for for 0x4",
        u"2: no effect found for 0x7",
    };
    EXPECT_EQ(expected, Lines());
    ModelEffectsClear(&table);
}

TEST_F(MdlTexEffects, BinaryLookUpsByNameUseTheLowerCasePathUnderTheArtRoot) {
    const std::string art = root + "/art";
    setenv("ArtRoot", (art + "/").c_str(), 1);
    MdlEffectTable table;
    ModelEffectsInitialize(&table, Write("named.qmet", ModelWriteEffectsByName()).c_str());
    ASSERT_NE(nullptr, table.header);
    // The material name is taken relative to the model's folder, then lower-cased and cut to the
    // part below the art root. "Models/Hero/" with "Cape.QMAT" gives "./models/hero/cape.qmat";
    // "models/x/" with "..\hero\cape.qmat" resolves to the same key.
    const std::u16string model = Wide(art + "/Models/Hero/hero.mdl");
    wchar file[PATH_MAX_CHARS];
    const u8* entry = MdlTexFindBinaryEffect(&table, MODEL_WRITE_EFFECT_HIGHLIGHT, model.c_str(), u"Cape.QMAT", file,
                                             arrsize(file));
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(Wide(art) + u"/effects/cape_glow.qmat", file);
    // A folder below the model's, given with '\' as data may give it.
    EXPECT_NE(nullptr, MdlTexFindBinaryEffect(&table, ALL_VIEW_EFFECTS,
                                              Wide(art + "/models/x/y.mdl").c_str(), u"..\\hero\\cape.qmat", file,
                                              arrsize(file)));

    Lines();
    EXPECT_EQ(nullptr, MdlTexFindBinaryEffect(&table, MODEL_WRITE_EFFECT_HIGHLIGHT, model.c_str(), u"Boots.qmat",
                                              file, arrsize(file)));
    // The cape is known from the hits above, but it has no entry for this effect. It is reported
    // just like the boots, which have no entry for the highlight.
    EXPECT_EQ(nullptr, MdlTexFindBinaryEffect(&table, MODEL_WRITE_EFFECT_TRANSLUCENT, model.c_str(), u"cape.qmat", file,
                                              arrsize(file)));
    // The messages show the normalised key and not the spelling passed in, so "Boots.qmat" appears
    // in lower case with its folder.
    const std::vector<std::u16string> expected = {
        u"1: binary material './models/hero/boots.qmat' lacks effect entry for 0x4",
        u"1: binary material './models/hero/cape.qmat' lacks effect entry for 0x3",
    };
    EXPECT_EQ(expected, Lines());
    ModelEffectsClear(&table);
}

}  // namespace mdltexeffects
