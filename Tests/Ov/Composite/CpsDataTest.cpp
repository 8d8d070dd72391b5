// The composite data file read from the default archive: its id lists with
// the chapter fallback, its records, and missing and corrupt files.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Fakes/FakeArchive.h"
#include "Tools/ModelWrite/ModelWriteCompositeSet.h"
#include "Ov/Composite/Private/CpsData.h"

namespace {

// Filled by OnLog and cleared by the tests just before the load whose messages they check, so a
// line from an earlier load cannot satisfy Logged.
std::vector<std::u16string> s_logs;

void OnLog(int, const wchar* text) {
    s_logs.emplace_back(text);
}

// The file's bytes, little-endian.
struct Bytes {
    std::string data;
    // Each writer returns the same object, so calls chain in file order. U16 and U32 build on this
    // one, low part first: U16(0x0102) appends 02, then 01.
    Bytes& U8(u8 value) {
        data.push_back((char)value);
        return *this;
    }
    Bytes& U16(u16 value) { return U8((u8)value).U8((u8)(value >> 8)); }
    Bytes& U32(u32 value) { return U16((u16)value).U16((u16)(value >> 16)); }
};

using ListKey = std::tuple<u32, u32, u32>;  // race, profession, type

// races rows of id lists, empty but for lists.
Bytes Lists(u32 races, const std::map<ListKey, std::vector<u16>>& lists) {
    // The layout is one byte for the number of rows, then for each race, profession and type a
    // 16-bit count followed by that many 16-bit ids. Lists(0, {}) is therefore a single 0 byte.
    Bytes bytes;
    bytes.U8((u8)races);
    for (u32 race = 0; race < races; ++race) {
        for (u32 profession = 0; profession < COMPOSITE_PROFESSIONS; ++profession) {
            for (u32 type = 0; type < COMPOSITE_TYPES; ++type) {
                // A key outside the loops' ranges is never looked up, so its list is dropped
                // silently and the file stays well formed.
                const auto it = lists.find({race, profession, type});
                const std::vector<u16> ids = it == lists.end() ? std::vector<u16>() : it->second;
                bytes.U16((u16)ids.size());
                for (const u16 id : ids)
                    bytes.U16(id);
            }
        }
    }
    return bytes;
}

// The low bits are a file mask: each set bit announces one 32-bit file id after the word. The
// parts are joined unmasked, so a value too wide for its field would spill into a neighbouring
// one.
u32 Word(u32 type, u32 profession, u32 files) {
    return type << COMPOSITE_WORD_TYPE_SHIFT | profession << COMPOSITE_WORD_PROFESSION_SHIFT | files;
}

class CpsData : public ::testing::Test {
protected:
    void SetUp() override {
        // The handler stays registered for the whole process. Adding it again for each test would
        // record every line several times.
        static bool s_logging;
        if (!s_logging) {
            LogAddHandler(OnLog);
            s_logging = true;
        }
        s_logs.clear();
        FakeArchiveReset();
        m_archive = FileArchiveOpen(u"/data/Ov.dat", FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr, nullptr);
        ASSERT_TRUE(m_archive);
        // CompositeDataLoad is given only a file id, so it finds the archive through this default.
        FileArchiveSetDefault(m_archive);
    }
    // The composite tables are global and would outlive the test. The default is unset before the
    // handle closes, so it never names a closed archive.
    void TearDown() override {
        CompositeDataDestroy();
        FileArchiveSetDefault(nullptr);
        HandleClose(m_archive);
    }

    ExeFileArchive* Container() { return (ExeFileArchive*)FileGetContainer(m_archive); }
    // Puts the data under the fixed id and loads it. Calling it again within a test replaces both
    // the file and the tables.
    void Load(const std::string& data) {
        FakeArchivePut(Container(), COMPOSITE_DATA_FILE_ID, 0, data);
        CompositeDataLoad(COMPOSITE_DATA_FILE_ID);
    }
    static bool Logged(const std::u16string& text) {
        for (const std::u16string& line : s_logs) {
            if (line.find(text) != std::u16string::npos)
                return true;
        }
        return false;
    }
    static u32 RecordCount() {
        // Starting from 99 shows up a call that leaves the count unwritten, which a start of 0
        // would hide.
        u32 count = 99;
        CompositeDataGetRecords(&count);
        return count;
    }
    // The argument order is type, race, profession, unlike ListKey's race, profession, type. The
    // ids are copied, so the result stays valid after the next load. A null pointer and a count of
    // 0 must come together.
    static std::vector<u16> Lookup(u32 type, u32 race, u32 profession) {
        u32 count = 99;
        const u16* ids = CompositeDataLookup(type, race, profession, &count);
        EXPECT_EQ(ids == nullptr, count == 0);
        return ids ? std::vector<u16>(ids, ids + count) : std::vector<u16>();
    }

    HArchive m_archive = nullptr;
};

// A placeholder record 0 and a hair style of profession 2 (files 0, 3 and
// 10) as record 1.
Bytes OneHairStyle() {
    // The list names record 1. The first zero word is record 0, without files. The second word
    // sets bits 0, 3 and 10, so exactly three file ids must follow it.
    return Lists(1, {{{0, 2, COMPOSITE_TYPE_HAIR_SEX0}, {1}}})
        .U32(0)
        .U32(Word(COMPOSITE_TYPE_HAIR_SEX0, 2, 1u << 0 | 1u << 3 | 1u << 10))
        .U32(0x100)
        .U32(0x200)
        .U32(0x300);
}

TEST_F(CpsData, RecordsKeepTheirFilesInBitOrder) {
    Load(OneHairStyle().data);
    // Both the open and the parse failure messages contain this text, so one check rules out
    // either.
    EXPECT_FALSE(Logged(u"composite data file"));
    ASSERT_EQ(RecordCount(), 2u);
    EXPECT_EQ(Lookup(COMPOSITE_TYPE_HAIR_SEX0, 0, 2), std::vector<u16>{1});

    const CompositeRecord* record = CompositeDataGetRecord(1);
    ASSERT_TRUE(record);
    EXPECT_EQ(CompositeDataRecordType(*record), COMPOSITE_TYPE_HAIR_SEX0);
    EXPECT_EQ(CompositeDataRecordProfession(*record), 2u);
    // The ids are stored packed but land at the index of their bit: the second one, 0x200, belongs
    // to bit 3 and goes to file[3].
    const u32 files[COMPOSITE_FILES] = {0x100, 0, 0, 0x200, 0, 0, 0, 0, 0, 0, 0x300};
    for (u32 file = 0; file < COMPOSITE_FILES; ++file)
        EXPECT_EQ(record->file[file], files[file]) << "file " << file;

    // The placeholder and ids past the table are no composites.
    EXPECT_FALSE(CompositeDataGetRecord(0));
    EXPECT_FALSE(CompositeDataGetRecord(2));
    EXPECT_FALSE(CompositeDataGetRecord(0xFFFFFFFF));
}

TEST_F(CpsData, ShortAndPaddedFilesParse) {
    // The file holds no record count: records run to the end of the data. One to three bytes left
    // over cannot form another word and are ignored.
    const struct {
        const char* name;
        std::string data;
        u32 records;
    } cases[] = {
        {"one 0 byte", std::string(1, '\0'), 0},
        {"a word without files", Bytes().U8(0).U32(Word(3, 0, 0)).data, 1},
        {"1 trailing byte", OneHairStyle().U8(0xFF).data, 2},
        {"2 trailing bytes", OneHairStyle().U16(0xFFFF).data, 2},
        {"3 trailing bytes", OneHairStyle().U16(0xFFFF).U8(0xFF).data, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        s_logs.clear();
        Load(c.data);
        EXPECT_EQ(RecordCount(), c.records);
        EXPECT_FALSE(Logged(u"composite data file"));
        // A file that parses stays in the archive; only a corrupt one is deleted.
        EXPECT_TRUE(FakeArchiveHas(Container(), COMPOSITE_DATA_FILE_ID, 0));
    }
    // Reads the tables of the last case, whose list must have survived the padding.
    EXPECT_EQ(Lookup(COMPOSITE_TYPE_HAIR_SEX0, 0, 2), std::vector<u16>{1});
}

TEST_F(CpsData, CorruptFileIsDeletedAndLeavesNoTables) {
    // Two hair styles listed: the second id is the one each case breaks.
    const auto twoListed = [](u16 second) {
        // Three words make records 0 to 2, so 1 and 2 are valid as the second id, while 0 is the
        // placeholder and 3 is the first id past the end.
        return Lists(1, {{{0, 2, COMPOSITE_TYPE_HAIR_SEX0}, {1, second}}}).U32(0).U32(Word(13, 2, 0)).U32(Word(13, 2, 0));
    };
    std::string huge = OneHairStyle().data;
    // One byte over the limit.
    huge.resize(COMPOSITE_DATA_MAX_BYTES + 1, '\0');
    // The cut list is the last of 220: 1 byte, 220 counts and one id are kept, though its count
    // says two. The mask 0x7FF announces 11 files where only two ids follow.
    const struct {
        const char* name;
        std::string data;
    } cases[] = {
        {"no bytes", ""},
        {"a list cut short", Lists(1, {{{0, 10, 19}, {1, 1}}}).data.substr(0, 1 + 2 * 220 + 2)},
        {"more files announced than held", Lists(0, {}).U32(0).U32(Word(15, 1, 0x7FF)).U32(1).U32(2).data},
        {"a file id past the archive's names", Lists(0, {}).U32(Word(15, 1, 1)).U32(FILE_ID_MAX + 1).data},
        {"a listed id of 0", twoListed(0).data},
        {"a listed id past the records", twoListed(3).data},
        {"over 16 MiB", huge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A good load comes first, so the empty tables checked below prove that the failed load
        // cleared the old ones.
        Load(OneHairStyle().data);
        ASSERT_EQ(RecordCount(), 2u);
        s_logs.clear();
        const u32 commits = FakeArchiveCommitCalls(Container());

        Load(c.data);
        EXPECT_TRUE(Logged(u"Failed to parse composite data file (corrupt)"));
        EXPECT_FALSE(FakeArchiveHas(Container(), COMPOSITE_DATA_FILE_ID, 0));
        EXPECT_GT(FakeArchiveCommitCalls(Container()), commits);
        EXPECT_EQ(RecordCount(), 0u);
        EXPECT_FALSE(CompositeDataGetRecord(1));
        EXPECT_TRUE(Lookup(COMPOSITE_TYPE_HAIR_SEX0, 0, 2).empty());
    }
    // The same ids twice, in order, are fine.
    Load(twoListed(1).data);
    EXPECT_EQ(Lookup(COMPOSITE_TYPE_HAIR_SEX0, 0, 2), (std::vector<u16>{1, 1}));
}

TEST_F(CpsData, MissingFileLeavesEmptyTables) {
    Load(OneHairStyle().data);
    // The null archive means the default one, set in SetUp.
    FileDeleteId(nullptr, COMPOSITE_DATA_FILE_ID);
    s_logs.clear();
    // Called directly, because Load would put the file back first.
    CompositeDataLoad(COMPOSITE_DATA_FILE_ID);
    EXPECT_TRUE(Logged(u"Failed to open composite data file"));
    EXPECT_FALSE(Logged(u"corrupt"));
    EXPECT_EQ(RecordCount(), 0u);
    EXPECT_TRUE(Lookup(COMPOSITE_TYPE_HAIR_SEX0, 0, 2).empty());
}

TEST_F(CpsData, EmptyListsFallBackToTheProfessionsChapter) {
    // Profession 7 came with chapter 2 (row 1), profession 9 with chapter 3
    // (row 2, past this table's two rows), profession 1 with every chapter.
    Bytes bytes = Lists(2, {
                               {{1, 7, COMPOSITE_TYPE_FACE_SEX0}, {1, 2}},
                               {{0, 7, COMPOSITE_TYPE_FACE_SEX1}, {2}},
                               {{0, 9, COMPOSITE_TYPE_FACE_SEX0}, {1}},
                               {{0, 1, COMPOSITE_TYPE_HAIR_SEX1}, {2}},
                               {{1, 1, COMPOSITE_TYPE_HAIR_SEX0}, {1}},
                           });
    // Listed ids must lie below the record count. Ids 1 and 2 are used above, so three records are
    // needed or the whole file would be rejected.
    for (u32 id = 0; id < 3; ++id)
        bytes.U32(0);
    Load(bytes.data);
    // The fallback serves only races within the table: race 2 gets nothing for profession 7,
    // although row 1 holds {1, 2}. Nor does it search other rows: profession 1 stays empty in row
    // 0 despite the list in row 1.
    const struct {
        u32 type, race, profession;
        std::vector<u16> ids;
    } cases[] = {
        {COMPOSITE_TYPE_FACE_SEX0, 1, 7, {1, 2}},  // its own list
        {COMPOSITE_TYPE_FACE_SEX0, 0, 7, {1, 2}},  // the chapter's row
        {COMPOSITE_TYPE_FACE_SEX1, 1, 7, {}},      // the chapter's row is empty too
        {COMPOSITE_TYPE_FACE_SEX0, 1, 9, {1}},     // the chapter's row is past the table: row 0
        {COMPOSITE_TYPE_HAIR_SEX1, 1, 1, {2}},     // chapter 0: row 0
        {COMPOSITE_TYPE_HAIR_SEX0, 0, 1, {}},      // row 0 is its own fallback
        {COMPOSITE_TYPE_FACE_SEX0, 2, 7, {}},      // a race past the table
        {COMPOSITE_TYPE_FACE_SEX0, 255, 7, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " race " << c.race << " profession " << c.profession);
        EXPECT_EQ(Lookup(c.type, c.race, c.profession), c.ids);
    }
}

TEST_F(CpsData, TypesPastTheTableFillNoComponent) {
    // Indexed from COMPOSITE_TYPE_FIRST_ITEM. A new item type needs an entry here, or the loop
    // reads past the array. No file is loaded, as the mapping does not depend on one.
    const u32 components[] = {6, 3, 4, 2, 5, 1};
    for (u32 type = COMPOSITE_TYPE_FIRST_ITEM; type < COMPOSITE_TYPES; ++type)
        EXPECT_EQ(CompositeDataGetComponent(type), components[type - COMPOSITE_TYPE_FIRST_ITEM]) << "type " << type;
    for (const u32 type : {20u, 21u, 1023u})
        EXPECT_EQ(CompositeDataGetComponent(type), COMPOSITE_COMPONENT_NONE) << "type " << type;
}

// The demo's composite set, as the data set serves it, reads back whole.
TEST_F(CpsData, TheDemoCompositeSetParses) {
    ModelWriteCompositeSet set;
    std::string error;
    ASSERT_TRUE(ModelWriteCompositeSetBuild(ModelWriteCompositeText(), &set, &error)) << error;
    Load(std::string(set.data.begin(), set.data.end()));
    EXPECT_FALSE(Logged(u"corrupt"));
    // A lower bound, so the set may grow; it guarantees that record id 3668 exists.
    EXPECT_GT(RecordCount(), 3668u);
}

}  // namespace
