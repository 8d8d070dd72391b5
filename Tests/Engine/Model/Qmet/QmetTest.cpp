// The effects file: the writer's files read back, every strict prefix and a
// table of broken files refused with their reason, and loading through the
// file layer.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Gr/GrTestLog.h"
#include "Engine/Model/Qmet/Qmet.h"
#include "Fakes/FakeArchive.h"
#include "Tools/ModelWrite/ModelWrite.h"

namespace {

using Bytes = std::vector<u8>;

// Copies the four bytes instead of casting the pointer, so at need not be aligned. No bounds are
// tested: at + 4 has to lie within the vector.
u32 Get(const Bytes& b, size_t at) {
    u32 v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
void Put(Bytes& b, size_t at, u32 v) {
    std::memcpy(b.data() + at, &v, 4);
}
// Where the rel word at `at` points.
size_t Target(const Bytes& b, size_t at) {
    // A rel word is signed and counts from its own place, not from the start of the file. A word
    // at 64 that holds -16 points to 48.
    return at + (i32)Get(b, at);
}
// Points the rel word at `at` to `to`.
void PointAt(Bytes& b, size_t at, i64 to) {
    // The target is an i64 so that places before the file can be named too: pointing the word at
    // 16 to -4 stores -20.
    Put(b, at, (u32)(i32)(to - (i64)at));
}
// Takes two hops: the header word leads to a list with one rel word per effect, and that word
// leads to the record. The 4 * effect is added before the second hop because each list word counts
// from its own place.
size_t Record(const Bytes& b, u32 effect) {
    return Target(b, Target(b, QMET_HEADER_LAYER_RECORDS) + 4 * effect);
}
// The first two hops are those of Record, but the entries of one effect lie side by side at a
// fixed size, so the key is a plain multiplication and not a third hop.
size_t Entry(const Bytes& b, u32 effect, u32 key) {
    return Target(b, Target(b, QMET_HEADER_BINARY_TABLES) + 4 * effect) + key * QMET_ENTRY_BYTES;
}
// The extra character is for the terminating zero, which the conversion to a string on return
// relies on.
std::u16string TexName(const u8* data, u32 index) {
    wchar name[QMET_NAME_MAX_CHARS + 1];
    QmetTexName(data, index, name, arrsize(name));
    return name;
}

// Effect indices of the writer's file: the five effects alone, then their
// combinations, the last of which holds every effect of the game's views.
enum : u32 { TRANSLUCENT, HIGHLIGHT, HOVER, HURT_FLASH, TINT, ALL_VIEW_EFFECTS = 15 };

// The accessors get the data pointer without a size and so cannot test bounds themselves. That is
// why QmetCheck has to pass before the first of them is called, here and in the tests below.
TEST(Qmet, WritersFilesReadBackWhole) {
    const Bytes file = ModelWriteEffects();
    ASSERT_EQ(nullptr, QmetCheck(file.data(), (u32)file.size()));
    const u8* data = file.data();
    EXPECT_EQ(QMET_FLAG_FILE_IDS, QmetFlags(data));
    ASSERT_EQ(16u, QmetEffectCount(data));
    const u32 keys[][2] = {{MODEL_WRITE_EFFECT_TRANSLUCENT, TRANSLUCENT}, {MODEL_WRITE_EFFECT_HIGHLIGHT, HIGHLIGHT},
                           {MODEL_WRITE_EFFECT_HOVER, HOVER},             {MODEL_WRITE_EFFECT_HURT_FLASH, HURT_FLASH},
                           {MODEL_WRITE_EFFECT_TINT, TINT},               {0x0305080A, ALL_VIEW_EFFECTS}};
    for (const auto& key : keys) {
        // 99 is no valid index among 16 effects, so a lookup that reports success without writing
        // the index is caught.
        u32 index = 99;
        EXPECT_TRUE(QmetFindEffect(data, key[0], &index));
        EXPECT_EQ(key[1], index);
    }
    // A miss has to return false and also leave the caller's index as it was, hence the 99 that is
    // expected back.
    for (u32 missing : {0u, 1u, 7u, 0x404u, 0x405u, 0xFFFFFFFFu}) {
        u32 index = 99;
        EXPECT_FALSE(QmetFindEffect(data, missing, &index)) << missing;
        EXPECT_EQ(99u, index);
    }
    ASSERT_EQ(1u, QmetTexCount(data));
    EXPECT_EQ(MODEL_WRITE_EFFECT_TEX_GLOW, QmetTexId(data, 0));
    ASSERT_EQ(4u, QmetColorCount(data));
    EXPECT_EQ(0xFFFFD890u, QmetColor(data, 0));

    // The combined effect has four layers. The third takes texture 0, the single one in the list,
    // and the fourth takes colour 3, the last of the four, so both kinds of index are read at
    // their upper end.
    const u8* all = QmetLayerRecord(data, ALL_VIEW_EFFECTS);
    EXPECT_EQ(QMET_RECORD_FLAG_TINT | QMET_RECORD_FLAG_ENV_TRANSFORM, QmetRecordFlags(all));
    ASSERT_EQ(4u, QmetRecordLayerCount(all));
    const QmetLayer ramp = QmetRecordLayer(all, 2);
    EXPECT_EQ(QMET_TEX_TYPE_TEXTURE, ramp.texType);
    EXPECT_EQ(0u, ramp.texIndex);
    // Negative values are procedural coordinates and not array numbers, so the field has to come
    // back signed.
    EXPECT_EQ(-2, ramp.texArray);
    const QmetLayer hurt = QmetRecordLayer(all, 3);
    EXPECT_EQ(QMET_TEX_TYPE_COLOR, hurt.texType);
    EXPECT_EQ(3u, hurt.texIndex);
    EXPECT_EQ(QMET_RECORD_FLAG_ENV_TRANSFORM, QmetRecordFlags(QmetLayerRecord(data, TRANSLUCENT)));
    EXPECT_EQ(QMET_RECORD_FLAG_TINT, QmetRecordFlags(QmetLayerRecord(data, TINT)));
    // Tint is carried by the record's flag alone; a record without layers is valid.
    EXPECT_EQ(0u, QmetRecordLayerCount(QmetLayerRecord(data, TINT)));

    u32 key = 99;
    // The key found here is a position in the key list. It is the same for each effect, so one
    // lookup serves the entries of several effects below.
    ASSERT_TRUE(QmetFindBinaryId(data, MODEL_WRITE_BINARY_MATERIAL, &key));
    // The failed lookup gets the same variable, and key is used again right after it, so a miss
    // must not overwrite it.
    EXPECT_FALSE(QmetFindBinaryId(data, MODEL_WRITE_BINARY_MATERIAL + 1, &key));
    // A material of 0 marks an empty entry: the effect has a place for this key but nothing to put
    // there.
    EXPECT_EQ(0u, QmetEntryMaterial(QmetBinaryEntry(data, HURT_FLASH, key)));
    EXPECT_EQ(MODEL_WRITE_BINARY_MATERIAL_GLOW, QmetEntryMaterial(QmetBinaryEntry(data, HOVER, key)));
    const u8* glow = QmetBinaryEntry(data, HIGHLIGHT, key);
    EXPECT_EQ(MODEL_WRITE_BINARY_MATERIAL_GLOW, QmetEntryMaterial(glow));
    ASSERT_EQ(2u, QmetEntryTexCount(glow));
    // The type tells whose list the texture comes from: the first is one of this file's own
    // textures, the second is supplied by the model.
    EXPECT_EQ(QMET_ENTRY_TEX_EFFECT, QmetEntryTexture(glow, 0).type);
    EXPECT_EQ(QMET_ENTRY_TEX_MODEL, QmetEntryTexture(glow, 1).type);
    ASSERT_EQ(2u, QmetEntryConstCount(glow));
    const QmetEntryConst color = QmetEntryConstant(data, glow, 0);
    EXPECT_STREQ("mdlGlowColor", color.name);
    // Stops the test when the type is wrong, because a constant that is not fixed may have a null
    // value, which QmetConstValue would then be given.
    ASSERT_EQ(QMET_CONST_FIXED, color.type);
    float value[4];
    QmetConstValue(color.value, value);
    // The floats are compared exactly, so the constant must come through without rounding.
    EXPECT_EQ(1.0f, value[0]);
    EXPECT_EQ(0.55f, value[2]);
    const QmetEntryConst anim = QmetEntryConstant(data, glow, 1);
    EXPECT_STREQ("mdlGlowAnim", anim.name);
    EXPECT_EQ(QMET_CONST_ANIMATED, anim.type);
    // An animated constant has a name but no stored value, so the pointer is null and callers have
    // to look at the type first.
    EXPECT_EQ(nullptr, anim.value);
}

TEST(Qmet, NamedKeysAreFoundWithoutCaseButOnlyWhenEqual) {
    const Bytes file = ModelWriteEffectsByName();
    ASSERT_EQ(nullptr, QmetCheck(file.data(), (u32)file.size()));
    const u8* data = file.data();
    // Without the file id flag, textures, keys and materials are rel words to text instead of ids.
    EXPECT_EQ(0u, QmetFlags(data));
    EXPECT_EQ(u"effects/glow_ramp.dds", TexName(data, 0));
    u32 key = 99;
    ASSERT_TRUE(QmetFindBinaryName(data, u"./models/hero/cape.qmat", &key));
    EXPECT_EQ(1u, key);
    wchar name[QMET_NAME_MAX_CHARS + 1];
    QmetEntryMaterialName(QmetBinaryEntry(data, HIGHLIGHT, key), name, arrsize(name));
    EXPECT_EQ(std::u16string(u"effects/cape_glow.qmat"), name);
    QmetEntryMaterialName(QmetBinaryEntry(data, TRANSLUCENT, key), name, arrsize(name));
    // The buffer still holds the cape material's name from the call above, so an empty entry has
    // to write an empty string and not just return.
    EXPECT_EQ(std::u16string(), name);
    // The key is stored with capitals: the lower-case path finds it, and misses.
    EXPECT_FALSE(QmetFindBinaryName(data, u"./models/hero/boots.qmat", &key));
    // Differs from the key found above by one capital, so a match that ignores case is not enough
    // to return it.
    EXPECT_FALSE(QmetFindBinaryName(data, u"./models/hero/Cape.qmat", &key));
    EXPECT_FALSE(QmetFindBinaryName(data, u"./models/hero/belt.qmat", &key));
}

TEST(Qmet, EveryStrictPrefixIsRefused) {
    Bytes file = ModelWriteEffects();
    // With the size word at zero the file is still accepted, but the word can no longer give a cut
    // file away. Each prefix then has to be refused by the bounds of the parts themselves.
    Put(file, QMET_HEADER_SIZE_CHECK, 0);
    ASSERT_EQ(nullptr, QmetCheck(file.data(), (u32)file.size()));
    // Starts at zero bytes, where the vector's data pointer may be null, and ends one byte short
    // of the whole file.
    for (size_t bytes = 0; bytes < file.size(); ++bytes) {
        // A copy of exactly this size, so that a read past it is a fault of its own.
        const Bytes prefix(file.begin(), file.begin() + bytes);
        EXPECT_NE(nullptr, QmetCheck(prefix.data(), (u32)bytes)) << bytes;
    }
}

// One way to damage a good file. byName picks which of the writer's two files is damaged, and
// reason is a part of the expected message, not the whole of it.
struct Broken {
    const char* what;
    bool byName;
    std::function<void(Bytes&)> change;
    const char* reason;
};

// The changes find their words by following the file's own rel words, so they hold no fixed
// offsets beyond the header and the field constants. Each leaves the rest of the file intact, so
// the reason reported is the one the change calls for.
TEST(Qmet, BrokenFilesAreRefusedWithTheirReason) {
    // Many values sit just past a limit: with four colours, index 4 is the first bad one, and with
    // one texture it is index 1. A name placed one byte before the end has no room for a single
    // two-byte character. Counts such as 1 << 30 are chosen because four bytes each make 2^32,
    // which is 0 in 32 bits and would pass a careless size test.
    const Broken cases[] = {
        {"twelve bytes", false, [](Bytes& b) { b.resize(12); }, "shorter than its header"},
        {"header cut short", false, [](Bytes& b) { b.resize(40); Put(b, QMET_HEADER_SIZE_CHECK, 0); },
         "shorter than its header"},
        {"magic", false, [](Bytes& b) { Put(b, QMET_HEADER_MAGIC, 0x54454D52); }, "not an effects file"},
        {"version 2", false, [](Bytes& b) { Put(b, QMET_HEADER_VERSION, 2); }, "unknown version"},
        {"size word at the length", false, [](Bytes& b) { Put(b, QMET_HEADER_SIZE_CHECK, (u32)b.size()); },
         "size word"},
        {"keys past the end", false, [](Bytes& b) { PointAt(b, QMET_HEADER_EFFECT_KEYS, (i64)b.size() - 8); },
         "effect keys past the end"},
        {"keys before the start", false, [](Bytes& b) { PointAt(b, QMET_HEADER_EFFECT_KEYS, -4); },
         "effect keys past the end"},
        // 0x40000000 keys take 2^32 bytes: a 32-bit size would wrap to none.
        {"key count wrapping 32 bits", false, [](Bytes& b) { Put(b, QMET_HEADER_EFFECT_COUNT, 0x40000000); },
         "effect keys past the end"},
        {"colours past the end", false, [](Bytes& b) { Put(b, QMET_HEADER_COLOR_COUNT, 0x7FFFFFFF); },
         "colours past the end"},
        {"texture id 0", false, [](Bytes& b) { Put(b, Target(b, QMET_HEADER_TEXTURES), 0); },
         "texture file id out of range"},
        {"texture id past the largest", false,
         [](Bytes& b) { Put(b, Target(b, QMET_HEADER_TEXTURES), FILE_ID_MAX + 1); },
         "texture file id out of range"},
        {"texture name unterminated", true,
         [](Bytes& b) { PointAt(b, Target(b, QMET_HEADER_TEXTURES), (i64)b.size() - 1); },
         "texture name past the end"},
        {"record past the end", false,
         [](Bytes& b) { PointAt(b, Target(b, QMET_HEADER_LAYER_RECORDS) + 4 * TRANSLUCENT, (i64)b.size() - 20); },
         "layer record past the end"},
        {"layer count past the end", false, [](Bytes& b) { Put(b, Record(b, TRANSLUCENT) + QMET_RECORD_LAYER_COUNT, 1u << 30); },
         "layer array past the end"},
        {"layer colour index", false,
         [](Bytes& b) { Put(b, Target(b, Record(b, TRANSLUCENT) + QMET_RECORD_TEX_INDEX), 4); },
         "layer colour index past the colour list"},
        {"layer texture index", false,
         [](Bytes& b) { Put(b, Target(b, Record(b, HOVER) + QMET_RECORD_TEX_INDEX) + 4, 1); },
         "layer texture index past the texture list"},
        {"layer texture type", false,
         [](Bytes& b) { Put(b, Target(b, Record(b, TRANSLUCENT) + QMET_RECORD_TEX_TYPE), 3); },
         "layer texture type unknown"},
        {"coordinates below -3", false,
         [](Bytes& b) { Put(b, Target(b, Record(b, TRANSLUCENT) + QMET_RECORD_TEX_ARRAY), (u32)-4); },
         "layer texture coordinates below -3"},
        {"binary keys past the end", false, [](Bytes& b) { Put(b, QMET_HEADER_BINARY_KEY_COUNT, 0x40000000); },
         "binary keys past the end"},
        {"binary table past the end", false,
         [](Bytes& b) { PointAt(b, Target(b, QMET_HEADER_BINARY_TABLES) + 4 * TRANSLUCENT, (i64)b.size() - 16); },
         "binary table past the end"},
        {"binary material id", false,
         [](Bytes& b) { Put(b, Entry(b, HURT_FLASH, 0) + QMET_ENTRY_MATERIAL, FILE_ID_MAX + 1); },
         "binary material file id out of range"},
        {"binary texture type", false,
         [](Bytes& b) { Put(b, Target(b, Entry(b, HIGHLIGHT, 0) + QMET_ENTRY_TEX_TYPE) + 4, 0); },
         "binary texture type unknown"},
        {"binary effect texture index", false,
         [](Bytes& b) { Put(b, Target(b, Entry(b, HIGHLIGHT, 0) + QMET_ENTRY_TEX_INDEX), 1); },
         "binary texture index past the texture list"},
        {"constant name index", false,
         [](Bytes& b) { Put(b, Target(b, Entry(b, HIGHLIGHT, 0) + QMET_ENTRY_CONST_NAME) + 4, 0x40000000); },
         "constant name past the end"},
        // The value list is the file's last but 20 bytes: the second value would still fit.
        {"constant value index", false,
         [](Bytes& b) { Put(b, Target(b, Entry(b, HIGHLIGHT, 0) + QMET_ENTRY_CONST_VALUE), 2); },
         "constant value past the end"},
        {"binary key name", true,
         [](Bytes& b) { PointAt(b, Target(b, QMET_HEADER_BINARY_KEYS) + 4, (i64)b.size()); },
         "binary key name past the end"},
        {"binary material name", true,
         [](Bytes& b) { PointAt(b, Entry(b, HIGHLIGHT, 1) + QMET_ENTRY_MATERIAL, (i64)b.size() - 1); },
         "binary material name past the end"},
    };
    for (const Broken& c : cases) {
        // Built anew for each case, because the change edits the file in place.
        Bytes file = c.byName ? ModelWriteEffectsByName() : ModelWriteEffects();
        c.change(file);
        // The size is taken after the change, as some cases shorten the file.
        const char* reason = QmetCheck(file.data(), (u32)file.size());
        // Has to stop the test here, since strstr below must not be given a null pointer.
        ASSERT_NE(nullptr, reason) << c.what;
        EXPECT_NE(nullptr, std::strstr(reason, c.reason)) << c.what << ": " << reason;
    }
}

// A word is refused only if a reader would use it, so junk in unused words must not make the file
// fail. Tightening the check to cover them would break this.
TEST(Qmet, WhatIsNeverReadIsNotChecked) {
    Bytes file = ModelWriteEffects();
    // An empty entry's other words, an animated constant's index and a model
    // texture's index belong to the model, not to this file.
    Put(file, Entry(file, HURT_FLASH, 0) + QMET_ENTRY_TEX_COUNT, 0xFFFFFFFF);
    // The added 4 picks the second constant, the animated mdlGlowAnim. The same step on the next
    // line picks the second texture, which is the model's.
    Put(file, Target(file, Entry(file, HIGHLIGHT, 0) + QMET_ENTRY_CONST_VALUE) + 4, 0xFFFFFFFF);
    Put(file, Target(file, Entry(file, HIGHLIGHT, 0) + QMET_ENTRY_TEX_INDEX) + 4, 0xFFFFFFFF);
    // The lowest procedural coordinates are -3.
    Put(file, Target(file, Record(file, HOVER) + QMET_RECORD_TEX_ARRAY) + 4, (u32)-3);
    // A "none" layer's index names nothing.
    const size_t translucent = Record(file, TRANSLUCENT);
    // The type has to become "none" first for the file to pass: while the layer is still a colour,
    // an index past the colour list is refused, as the table above shows.
    Put(file, Target(file, translucent + QMET_RECORD_TEX_TYPE), QMET_TEX_TYPE_NONE);
    Put(file, Target(file, translucent + QMET_RECORD_TEX_INDEX), 0xFFFFFFFF);
    ASSERT_EQ(nullptr, QmetCheck(file.data(), (u32)file.size()));
    EXPECT_EQ(-3, QmetRecordLayer(QmetLayerRecord(file.data(), HOVER), 1).texArray);
}

// Gives each test an empty fake archive, open and set as the default, so that a path made from a
// file id has somewhere to be looked up.
class QmetLoad : public ::testing::Test {
protected:
    // The reset comes before the open, so files put there by an earlier test cannot be found.
    void SetUp() override {
        FakeArchiveReset();
        archive = FileArchiveOpen(u"/data/Ov.dat", FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr, nullptr);
        ASSERT_NE(nullptr, archive);
        FileArchiveSetDefault(archive);
    }
    // The default is withdrawn before the handle is closed, so that it does not name a closed
    // archive in between.
    void TearDown() override {
        buffer.Clear();
        FileArchiveSetDefault(nullptr);
        HandleClose(archive);
        FakeArchiveReset();
    }
    // Stores the bytes under a file id and returns the path that loads them. The string is built
    // from a range, because the bytes contain zeros that would end a plain C string.
    std::u16string PutId(u32 fileId, const Bytes& bytes) {
        FakeArchivePut((ExeFileArchive*)FileGetContainer(archive), fileId, 0, std::string(bytes.begin(), bytes.end()));
        wchar name[FILE_ID_PATH_CHARS];
        FileIdToPath(fileId, name);
        return name;
    }

    HArchive archive = nullptr;
    TGrowArray<u8> buffer;
    // Points into buffer after a successful load, so it goes stale once the buffer is changed or
    // cleared.
    const u8* data = nullptr;
};

TEST_F(QmetLoad, ArchiveAndPlainFilesLoadIntoTheEmptiedBuffer) {
    const Bytes file = ModelWriteEffects();
    const std::u16string id = PutId(206255, file);
    buffer.Append(file.data(), 7);  // left from before: not part of the file
    ASSERT_EQ(1u, QmetLoadFile(id.c_str(), &buffer, &data));
    // The file has to start at the buffer's first byte; if the seven old bytes had been kept, it
    // would start after them.
    EXPECT_EQ(buffer.Ptr(), data);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.end()), file);

    const Bytes named = ModelWriteEffectsByName();
    FakeStandalonePut(u"/data/art/effects.qmet", std::string(named.begin(), named.end()));
    // The buffer still holds the first file here, so the count below is right only if loading
    // empties it again.
    ASSERT_EQ(1u, QmetLoadFile(u"/data/art/effects.qmet", &buffer, &data));
    EXPECT_EQ(named.size(), buffer.Count());
}

TEST_F(QmetLoad, RefusedFilesLeaveNothingAndNameTheReason) {
    LogLines lines;
    Bytes file = ModelWriteEffects();
    Put(file, QMET_HEADER_VERSION, 2);
    const std::u16string id = PutId(206255, file);
    EXPECT_EQ(0u, QmetLoadFile(id.c_str(), &buffer, &data));
    EXPECT_EQ(nullptr, data);
    EXPECT_EQ(0u, buffer.Count());
    // The message names the file by its id in hex: 206255 is 0x0325af. Taking the lines also
    // clears them, which the check on the missing file below depends on.
    EXPECT_EQ(std::vector<std::u16string>{u"2: Qmet: '0x0325af' refused: unknown version"}, lines.Take());

    // A file that is not there is no file to refuse: the caller says it failed.
    EXPECT_EQ(0u, QmetLoadFile(u"/data/art/missing.qmet", &buffer, &data));
    EXPECT_EQ(nullptr, data);
    // Other messages about the missing file are allowed; just the word that belongs to a failed
    // check is barred.
    for (const std::u16string& line : lines.Take())
        EXPECT_EQ(std::u16string::npos, line.find(u"refused")) << std::string(line.begin(), line.end());
}

}  // namespace
