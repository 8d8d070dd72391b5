// The composite set: its data file read back by the file's own rules (race
// rows of id lists, then records of a word and the files its bits announce),
// the files its records name, with their twins and formats, their fit to the
// client's layout table, and the errors of a broken description.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "Ov/Const/Const.h"
#include "Tools/ModelWrite/ModelWrite.h"
#include "Tools/ModelWrite/ModelWriteCompositeSet.h"

namespace {

constexpr u32 LISTS = MODEL_WRITE_COMPOSITE_PROFESSIONS * MODEL_WRITE_COMPOSITE_TYPES;
// Files with a half-size twin at F + 1: the four textures of each sex.
constexpr bool IS_TEXTURE[MODEL_WRITE_COMPOSITE_FILES] = {0, 1, 1, 1, 1, 0, 1, 1, 1, 1, 0};

struct Record {
    u32 word;
    u32 files[MODEL_WRITE_COMPOSITE_FILES];
    u32 Type() const { return word >> MODEL_WRITE_COMPOSITE_TYPE_SHIFT; }
};
struct Tables {
    std::vector<std::vector<std::vector<u16>>> lists;  // [race][profession * 20 + type]
    std::vector<Record> records;
};

// A bounded reader: every read checks its bytes first.
struct Cursor {
    const std::vector<u8>& b;
    size_t at = 0;
    bool Has(size_t n) const { return b.size() - at >= n; }
    u32 Take(u32 n) {
        u32 v = 0;
        for (u32 i = 0; i < n; ++i)
            v |= (u32)b[at++] << (8 * i);
        return v;
    }
};

bool Parse(const std::vector<u8>& bytes, Tables* t) {
    Cursor c{bytes};
    if (!c.Has(1))
        return false;
    t->lists.assign(c.Take(1), std::vector<std::vector<u16>>(LISTS));
    for (auto& race : t->lists)
        for (auto& list : race) {
            if (!c.Has(2))
                return false;
            const u32 n = c.Take(2);
            if (!c.Has(2ull * n))
                return false;
            for (u32 i = 0; i < n; ++i)
                list.push_back((u16)c.Take(2));
        }
    while (c.Has(4)) {
        Record r{c.Take(4), {}};
        for (u32 f = 0; f < MODEL_WRITE_COMPOSITE_FILES; ++f)
            if (r.word & (1u << f)) {
                if (!c.Has(4))
                    return false;
                r.files[f] = c.Take(4);
            }
        t->records.push_back(r);
    }
    return true;
}

// Width, height and the four-character code of a DDS file.
struct Dds {
    u32 width = 0, height = 0;
    std::string code;
};
Dds DdsOf(const std::vector<u8>& b) {
    Dds d;
    if (b.size() < 128 || std::string(b.begin(), b.begin() + 4) != "DDS ")
        return d;
    auto u32At = [&](size_t at) { return (u32)b[at] | (u32)b[at + 1] << 8 | (u32)b[at + 2] << 16 | (u32)b[at + 3] << 24; };
    d.height = u32At(12);
    d.width = u32At(16);
    d.code.assign(b.begin() + 84, b.begin() + 88);
    return d;
}

class CompositeSet : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        s_built = ModelWriteCompositeSetBuild(ModelWriteCompositeText(), &s_set, &error);
        s_error = error;
        for (const ModelWriteCompositeFile& f : s_set.files)
            s_files[f.fileId] = &f;
    }
    static inline ModelWriteCompositeSet s_set;
    static inline bool s_built = false;
    static inline std::string s_error;
    static inline std::map<u32, const ModelWriteCompositeFile*> s_files;
};

TEST_F(CompositeSet, DataFileReadsBackWholeUpToTheLastHat) {
    ASSERT_TRUE(s_built) << s_error;
    Tables t;
    ASSERT_TRUE(Parse(s_set.data, &t));
    ASSERT_EQ(t.records.size(), 3669u);  // ids 0 to 3,668
    EXPECT_EQ(t.records[0].word, 0u);
    size_t bytes = 1 + t.lists.size() * LISTS * 2;
    for (const auto& race : t.lists)
        for (const auto& list : race)
            bytes += 2 * list.size();
    for (const Record& r : t.records)
        bytes += 4 + 4 * (size_t)__builtin_popcount(r.word & 0x7FF);
    EXPECT_EQ(bytes, s_set.data.size()) << "nothing trails the last record";
    // The costume and the five hats at the ids the costume tables give.
    EXPECT_EQ(t.records[ConstCostumeGetBodyItem(15, 3, 0)].Type(), 15u);
    for (u32 set : {10u, 12u, 13u, 16u, 17u}) {
        const u32 hat = ConstCostumeGetHatItem(set, 0);
        ASSERT_LT(hat, t.records.size()) << set;
        EXPECT_EQ(t.records[hat].Type(), 17u) << hat;
        EXPECT_TRUE(t.records[hat].files[0] && t.records[hat].files[5]) << hat;
    }
    // Every item type, with an armour texture and its dye mask; one overlay.
    std::set<u32> itemTypes;
    u32 overlays = 0;
    for (const Record& r : t.records)
        if (r.Type() >= 14) {
            itemTypes.insert(r.Type());
            EXPECT_TRUE(r.files[1] && r.files[6]);
            overlays += (r.word & MODEL_WRITE_COMPOSITE_OVERLAY) != 0;
        }
    EXPECT_EQ(itemTypes, (std::set<u32>{14, 15, 16, 17, 18, 19}));
    EXPECT_EQ(overlays, 1u);
    // Every item names the profession that may wear it; the costume and the
    // hats are profession 1's, whose costume tables name them.
    for (const Record& r : t.records)
        if (r.Type() >= 14) {
            const u32 profession = r.word >> MODEL_WRITE_COMPOSITE_PROFESSION_SHIFT & 0xF;
            EXPECT_TRUE(profession >= 1 && profession <= 10) << profession;
        }
    for (u32 id : {2801u, 2784u, 2795u, 2804u, 3548u, 3668u})
        EXPECT_EQ(t.records[id].word >> MODEL_WRITE_COMPOSITE_PROFESSION_SHIFT & 0xF, 1u) << id;
}

TEST_F(CompositeSet, EveryRaceAndProfessionFindsItsParts) {
    ASSERT_TRUE(s_built) << s_error;
    Tables t;
    ASSERT_TRUE(Parse(s_set.data, &t));
    ASSERT_EQ(t.lists.size(), 3u);
    std::set<u32> skeletons;
    for (u32 race = 0; race < t.lists.size(); ++race)
        for (u32 p = 0; p < MODEL_WRITE_COMPOSITE_PROFESSIONS; ++p)
            for (u32 type : {1u, 2u, 3u, 4u, 5u, 6u, 9u, 10u, 11u, 12u, 13u}) {
                SCOPED_TRACE(testing::Message() << "race " << race << " profession " << p << " type " << type);
                const std::vector<u16>& list = t.lists[race][p * MODEL_WRITE_COMPOSITE_TYPES + type];
                ASSERT_FALSE(list.empty());
                for (u16 id : list) {
                    ASSERT_TRUE(id != 0 && id < t.records.size());
                    const Record& r = t.records[id];
                    EXPECT_EQ(r.Type(), type == 2 ? 1u : type);
                    // Faces and hair of type 10 and 12 are women's (files 5 on), 11 and 13 men's.
                    if (type >= 10)
                        EXPECT_TRUE(type % 2 ? r.files[0] && !r.files[5] : !r.files[0] && r.files[5]);
                    else
                        EXPECT_TRUE(r.files[0] && r.files[5]);
                }
                if (type == 1)
                    skeletons.insert(t.records[list[0]].files[0]);
            }
    EXPECT_EQ(skeletons.size(), 3u) << "a skeleton of its own for each race";
}

TEST_F(CompositeSet, RecordsNameOnlyFilesTheSetCarries) {
    ASSERT_TRUE(s_built) << s_error;
    Tables t;
    ASSERT_TRUE(Parse(s_set.data, &t));
    ASSERT_TRUE(s_files.count(MODEL_WRITE_COMPOSITE_DATA));
    EXPECT_EQ(s_files[MODEL_WRITE_COMPOSITE_DATA]->bytes, s_set.data);
    for (u32 id = 1; id < t.records.size(); ++id)
        for (u32 f = 0; f < MODEL_WRITE_COMPOSITE_FILES; ++f) {
            const u32 file = t.records[id].files[f];
            if (!file)
                continue;
            SCOPED_TRACE(testing::Message() << "record " << id << " file " << f << " id " << file);
            ASSERT_TRUE(s_files.count(file));
            if (!IS_TEXTURE[f]) {
                EXPECT_FALSE(s_files[file]->expanded.empty()) << "a model";
                continue;
            }
            ASSERT_TRUE(s_files.count(file + 1)) << "its half-size twin";
            const Dds full = DdsOf(s_files[file]->bytes), half = DdsOf(s_files[file + 1]->bytes);
            // The armour blit and every mask are DXT5, the skin blit DXT1.
            const bool skin = f % 5 == 3 && t.records[id].Type() < 14;
            EXPECT_EQ(full.code, skin ? "DXT1" : "DXT5");
            EXPECT_EQ(half.code, full.code);
            EXPECT_GT(full.width, 0u);
            EXPECT_EQ(half.width * 2, full.width);
            EXPECT_EQ(half.height * 2, full.height);
        }
    // Models depend on files the set holds (the weapons borrow the figure's textures).
    for (const ModelWriteCompositeFile& f : s_set.files)
        for (u32 depend : f.depends)
            if (depend < MODEL_WRITE_FIGURE_TEXTURES || depend >= MODEL_WRITE_FIGURE_TEXTURES + 9) {
                EXPECT_TRUE(s_files.count(depend)) << f.fileId << " names " << depend;
            }
}

// The data file brings the bodies whole and, of the items, all but their
// full textures, which come when a character wears one.
TEST_F(CompositeSet, DataFileBringsAllButTheItemsFullTextures) {
    ASSERT_TRUE(s_built) << s_error;
    Tables t;
    ASSERT_TRUE(Parse(s_set.data, &t));
    const std::vector<u32>& brought = s_files[MODEL_WRITE_COMPOSITE_DATA]->depends;
    const std::set<u32> with(brought.begin(), brought.end());
    for (const ModelWriteCompositeFile& f : s_set.files) {
        if (!f.expanded.empty()) {
            EXPECT_TRUE(with.count(f.fileId)) << "model " << f.fileId;
        }
    }
    u32 items = 0;
    for (u32 id = 1; id < t.records.size(); ++id)
        for (u32 f = 0; f < MODEL_WRITE_COMPOSITE_FILES; ++f) {
            const u32 file = t.records[id].files[f];
            if (!file || !IS_TEXTURE[f])
                continue;
            SCOPED_TRACE(testing::Message() << "record " << id << " file " << f);
            const bool item = t.records[id].Type() >= 14;
            items += item;
            EXPECT_EQ(!item, with.count(file) == 1);
            EXPECT_TRUE(with.count(file + 1)) << "its half-size twin";
        }
    EXPECT_GT(items, 0u);
}

// The client paints a part's texture into the rectangles of the layout
// table, reading it as one compact image of their bounds: every texture must
// be exactly that size, for every profession and sex.
TEST_F(CompositeSet, TexturesFitTheClientsLayout) {
    ASSERT_TRUE(s_built) << s_error;
    Tables t;
    ASSERT_TRUE(Parse(s_set.data, &t));
    u32 checked = 0;
    for (u32 id = 1; id < t.records.size(); ++id) {
        const Record& r = t.records[id];
        if (r.Type() < 3)
            continue;
        const u32 component = ConstCompositeGetComponent(r.Type());
        // The armour texture (file 1 of a sex) paints the armour blit, the skin texture (3) the skin blit.
        for (u32 sex = 0; sex < 2; ++sex)
            for (const auto& [slot, blit] : {std::pair{1u, 1u}, std::pair{3u, 0u}}) {
                const u32 file = r.files[sex * 5 + slot];
                if (!file)
                    continue;
                for (u32 profession = 0; profession < MODEL_WRITE_COMPOSITE_PROFESSIONS; ++profession) {
                    SCOPED_TRACE(testing::Message() << "record " << id << " sex " << sex << " profession "
                                                    << profession);
                    u32 count = 0, bounds[4] = {~0u, ~0u, 0, 0};
                    const ConstCompositeEntry* rects = ConstCompositeGet(profession, sex, blit, component, &count);
                    ASSERT_NE(count, 0u);
                    for (u32 k = 0; k < count; ++k)
                        for (u32 i = 0; i < 4; ++i)
                            bounds[i] = i < 2 ? std::min(bounds[i], rects[k].words[i])
                                              : std::max(bounds[i], rects[k].words[i]);
                    const Dds dds = DdsOf(s_files.at(file)->bytes);
                    EXPECT_EQ(dds.width, bounds[2] - bounds[0]);
                    EXPECT_EQ(dds.height, bounds[3] - bounds[1]);
                    ++checked;
                }
            }
    }
    EXPECT_GT(checked, 0u);
}

// The client dyes hair with the hair colour through the armour texture where
// its mask says: the hair parts carry their picture and a mask there, and no
// skin texture, which no hair colour reaches.
TEST_F(CompositeSet, HairTakesTheHairColourOnItsArmourTexture) {
    ASSERT_TRUE(s_built) << s_error;
    Tables t;
    ASSERT_TRUE(Parse(s_set.data, &t));
    u32 hair = 0;
    for (const Record& r : t.records) {
        if (r.Type() != 12 && r.Type() != 13)
            continue;
        const u32 at = r.Type() == 12 ? 5 : 0;
        EXPECT_TRUE(r.files[at + 1] && r.files[at + 2]);
        EXPECT_FALSE(r.files[at + 3] || r.files[at + 4]);
        ++hair;
    }
    EXPECT_EQ(hair, 4u);
}

TEST(CompositeSetDescription, ErrorsNameTheirLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"files 1000\nlast 10\nrace 0 1 1 1\npart 2 3 torso shirt 101010 202020\n", ":4: no shape \"torso\""},
        {"files 1000\nlast 10\nrace 0 1 1 1\nrect skin 3 0 0 64 64\npart 2 3 chest plaid 101010 202020\n",
         ":5: no look \"plaid\""},
        {"files 1000\nlast 10\nrace 0 1 1 1\nrect skin 3 0 0 64 600\n", ":4: the rectangle lies outside"},
        {"files 1000\nlast 10\nrace 0 1 1 1\nrect skin 3 0 0 64 64\npart 1 3 chest shirt 101010 202020\n",
         "each once"},
        {"files 1000\nlast 10\nrace 0 1 1 1\npart 2 15 chest shirt 101010 202020\n", ":4: parts have types"},
        {"files 1000\nlast 10\nrace 0 1 1 1\nrect skin 3 0 0 64 64\npart 2 3 chest shirt 10101 202020\n",
         ":5: colours"},
        {"files 1000\nlast 10\nrace 0 1 1 1\npart 2 3 chest shirt 101010 202020\n", ":4: no rect"},
        {"files 1000\nlast 10\nrace 0 1 1 1\nrace 2 2 1 1\n", ":4: race"},
        {"files 1000\nrace 0 20 1 1\n", "last"},
        {"files 1000\nlast 10\nrace 0 1 1 1\nrect skin 3 0 0 64 64\n"
         "part 2 3 chest shirt 101010 202020 profession 3\n",
         ":5: an item's profession"},
        {"files 1000\nlast 10\nrace 0 1 1 1\nrect armour 3 0 0 64 64\n"
         "item 2 15 chest shirt 101010 202020 profession 11\n",
         ":5: an item's profession"},
        {"files 1000\nlast 10\nrace 0 1 1 1\nrect armour 3 0 0 64 64\n"
         "item 2 15 chest shirt 101010 202020 profession 0\n",
         ":5: an item's profession"},
        {"files 1000\nlast 10\nrace 0 1 1 1\nrect armour 3 0 0 64 64\n"
         "item 2 15 chest shirt 101010 202020 profession 3 x\n",
         ":5: cannot read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ModelWriteCompositeSet set;
        std::string error;
        EXPECT_FALSE(ModelWriteCompositeSetBuild(c.text, &set, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

}  // namespace
