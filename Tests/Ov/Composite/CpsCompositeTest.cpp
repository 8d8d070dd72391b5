// Composites on the fakes: player composites built from a small composite
// data file, their items, costumes and hats, links of linked items, monster
// composites sharing shifted skins, and the pending list.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Fakes/FakeArchive.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeCharCli.h"
#include "Fakes/FakeGrDevice.h"
#include "Fakes/FakeGrScene.h"
#include "Fakes/FakeItemCli.h"
#include "Fakes/FakeMissionCli.h"
#include "Fakes/FakeModel.h"
#include "Ov/Char/Char.h"
#include "Ov/Composite/Private/CpsComposite.h"
#include "Ov/Composite/Private/CpsData.h"
#include "Ov/Composite/Api/Composite.h"
#include "Ov/Composite/Private/CpsTexture.h"
#include "Ov/Const/Const.h"

namespace {

// Shared by the tests of this process, because the handler that fills it stays registered. SetUp
// empties it, and tests that count the same text twice empty it again in between.
std::vector<std::string> s_logs;

void OnLog(int, const wchar* text) {
    s_logs.push_back(FakeNarrow(text));
}

// Counts lines that contain the text, not occurrences: a line holding it twice counts once.
u32 CountLogs(const std::string& text) {
    return (u32)std::count_if(s_logs.begin(), s_logs.end(),
                              [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// The fakes know files by path while the tests think in file ids, so lookups in the fake tables go
// through here.
std::u16string PathOf(u32 fileId) {
    wchar path[FILE_ID_PATH_CHARS] = {};
    FileIdToPath(fileId, path);
    return path;
}

constexpr u32 PROFESSION = 1;

u32 Pack(u32 field, i32 value) {
    return CharCliAppearancePack(field, value);
}
// Each field is packed into its own bits and the results are joined with OR. Height is signed, and
// the tests use -8 to 7 for it; the other fields start at 0.
u32 Appearance(u32 race, u32 sex, u32 profession, i32 height = 0, u32 face = 0, u32 skin = 0) {
    return Pack(CHAR_APPEARANCE_RACE, (i32)race) | Pack(CHAR_APPEARANCE_SEX, (i32)sex) |
           Pack(CHAR_APPEARANCE_PROFESSION, (i32)profession) | Pack(CHAR_APPEARANCE_HEIGHT, height) |
           Pack(CHAR_APPEARANCE_FACE, (i32)face) | Pack(CHAR_APPEARANCE_SKIN_COLOR, (i32)skin);
}

// The composite data file: id lists by race, profession and type, then the
// records (id 0 a placeholder).
struct DataFile {
    // The word holds type, profession and flags. The files map goes from a file slot, which is a
    // bit number in the word, to a file id. The slot bits are not kept in the word here; Bytes()
    // adds them.
    struct Record {
        u32 word = 0;
        std::map<u32, u32> files;
    };
    std::map<std::tuple<u32, u32, u32>, std::vector<u16>> lists;
    // Begins with one empty record, so the first Add returns 1 and never 0.
    std::vector<Record> records = std::vector<Record>(1);
    u32 races = 3;

    // The new record's index is its id. Extra is joined into the word for flags such as
    // COMPOSITE_WORD_OVERLAY. After a Put at a high id, Add continues behind the padding.
    u32 Add(u32 type, u32 profession, std::map<u32, u32> files, u32 extra = 0) {
        records.push_back({type << COMPOSITE_WORD_TYPE_SHIFT | profession << COMPOSITE_WORD_PROFESSION_SHIFT | extra,
                           std::move(files)});
        return (u32)records.size() - 1;
    }
    // A record at a given id, the ids between padded with empty records.
    void Put(u32 id, u32 type, u32 profession, std::map<u32, u32> files, u32 extra = 0) {
        // Only ever grows the table, so putting a low id after a high one does not cut off the
        // records behind it.
        if (records.size() <= id)
            records.resize(id + 1);
        records[id] = {type << COMPOSITE_WORD_TYPE_SHIFT | profession << COMPOSITE_WORD_PROFESSION_SHIFT | extra,
                       std::move(files)};
    }
    void List(u32 race, u32 type, std::vector<u16> ids) { lists[{race, PROFESSION, type}] = std::move(ids); }

    // Writes the race count as one byte, then for each race, profession and type a 16-bit count
    // with that many 16-bit ids, then the records back to back. The lists carry no key and the
    // records no count, so a reader finds its way by position alone.
    std::string Bytes() const {
        std::string out;
        auto u8_ = [&](u32 v) { out.push_back((char)v); };
        // Low byte first: 0x1234 is written as 34 12.
        auto u16_ = [&](u32 v) { u8_(v & 0xFF); u8_(v >> 8 & 0xFF); };
        auto u32_ = [&](u32 v) { u16_(v & 0xFFFF); u16_(v >> 16); };
        u8_(races);
        for (u32 race = 0; race < races; ++race)
            for (u32 profession = 0; profession < COMPOSITE_PROFESSIONS; ++profession)
                for (u32 type = 0; type < COMPOSITE_TYPES; ++type) {
                    // A combination without a list still writes a count of 0. Leaving it out would
                    // shift the lists behind it to the wrong race, profession or type.
                    const auto found = lists.find({race, profession, type});
                    const std::vector<u16> none;
                    const std::vector<u16>& ids = found == lists.end() ? none : found->second;
                    u16_((u32)ids.size());
                    for (u16 id : ids)
                        u16_(id);
                }
        for (const Record& record : records) {
            u32 word = record.word;
            // A skeleton with files in slots 0 and 5 gets the bits 0x21, and its two file ids
            // follow the word. Because the map is sorted by slot, the ids come out in the order of
            // the bits.
            for (const auto& file : record.files)
                word |= 1u << file.first;
            u32_(word);
            for (const auto& file : record.files)
                u32_(file.second);
        }
        return out;
    }
};

// Ids of the standard fixture.
struct Ids {
    // These are record ids, which the setters take. The geometry checks compare file ids instead:
    // the armor record has some id here, but shows up in a model as 600.
    u32 skeleton, face0, face1, hair0, hair1, base3, base4, base5, base6, emblem;
    u32 armor, hood, overlay, otherProfession, dev;
    u32 costumeParts[4];  // body set 15 for profession index 0, by part
    u32 hat;              // hat set 12
};

class CpsComposite : public ::testing::Test {
protected:
    // The fakes are emptied before the archive is opened, and the archive becomes the default one
    // before a test loads data. No composite data is loaded here; tests that need it call Load.
    void SetUp() override {
        // Static because gtest makes a new fixture object for each test, while the handler stays
        // registered for the whole process.
        static bool s_logging;
        if (!s_logging) {
            LogAddHandler(OnLog);
            s_logging = true;
        }
        s_logs.clear();
        FakeCalls().clear();
        FakeArchiveReset();
        FakeGrDeviceReset();
        FakeGrSceneReset();
        FakeModelGet() = {};
        FakeCharCliGet() = {};
        FakeItemCliItems().clear();
        FakeMissionCliGet() = {};
        m_archive = FileArchiveOpen(u"/data/Ov.dat", FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr, nullptr);
        ASSERT_TRUE(m_archive);
        FileArchiveSetDefault(m_archive);
    }
    // Handles still owned by the test go first, then the composite module with what it holds
    // itself, then its data, and the archive last, once it is no longer the default. The final
    // count turns a model handle leaked by a test into a failure.
    void TearDown() override {
        for (HandleRec* handle : m_handles)
            HandleCloseSafe(handle);
        CompositeDestroy();
        CompositeDataDestroy();
        FileArchiveSetDefault(nullptr);
        HandleClose(m_archive);
        EXPECT_EQ(FakeModelLiveCount(), 0u);
    }

    ExeFileArchive* Container() { return (ExeFileArchive*)FileGetContainer(m_archive); }
    // The content is a dummy: the tests depend on whether the file is there, not on what it holds.
    void PutFile(u32 fileId) { FakeArchivePut(Container(), fileId, 0, "file"); }
    // Can be called again within a test to swap the data, as the tests for missing assets and
    // emblems do. Changes to a DataFile after this call have no effect, since its bytes are
    // written here.
    void Load(const DataFile& data) {
        FakeArchivePut(Container(), COMPOSITE_DATA_FILE_ID, 0, data.Bytes());
        CompositeDataLoad();
    }

    // A race-0 body for profession 1 in both sexes, items, a costume and a hat.
    DataFile Standard(Ids* ids) {
        DataFile d;
        // In these records slot 0 is the file for sex 0 and slot 5 the one for sex 1. The sex 1
        // numbers are 5 higher for skeleton, face and hair and 10 higher for the base parts, so a
        // wrong pick is visible in the geometry list.
        ids->skeleton = d.Add(COMPOSITE_TYPE_SKELETON, PROFESSION, {{0, 100}, {5, 105}});
        ids->face0 = d.Add(COMPOSITE_TYPE_FACE_SEX0, PROFESSION, {{0, 200}});
        ids->face1 = d.Add(COMPOSITE_TYPE_FACE_SEX1, PROFESSION, {{5, 205}});
        ids->hair0 = d.Add(COMPOSITE_TYPE_HAIR_SEX0, PROFESSION, {{0, 300}});
        ids->hair1 = d.Add(COMPOSITE_TYPE_HAIR_SEX1, PROFESSION, {{5, 305}});
        ids->base3 = d.Add(COMPOSITE_TYPE_BASE_3, PROFESSION, {{0, 403}, {5, 413}});
        ids->base4 = d.Add(COMPOSITE_TYPE_BASE_4, PROFESSION, {{0, 404}, {5, 414}});
        ids->base5 = d.Add(COMPOSITE_TYPE_BASE_5, PROFESSION, {{0, 405}, {5, 415}});
        ids->base6 = d.Add(COMPOSITE_TYPE_BASE_6, PROFESSION, {{0, 406}, {5, 416}});
        ids->emblem = d.Add(COMPOSITE_TYPE_EMBLEM, PROFESSION, {{0, 500}});
        // From here on the records are in no list. The lists give the body its default parts,
        // while items are reached by their record id.
        ids->armor = d.Add(14, PROFESSION, {{0, 600}});  // component 6
        ids->hood = d.Add(19, PROFESSION, {{0, 610}});   // component 1
        ids->overlay = d.Add(17, PROFESSION, {{0, 620}}, COMPOSITE_WORD_OVERLAY);  // component 2
        ids->otherProfession = d.Add(14, 2, {{0, 630}});
        ids->dev = d.Add(14, PROFESSION, {{0, 640}}, COMPOSITE_WORD_DEV);
        d.List(0, COMPOSITE_TYPE_SKELETON, {(u16)ids->skeleton});
        d.List(0, COMPOSITE_TYPE_FACE_SEX0, {(u16)ids->face0});
        d.List(0, COMPOSITE_TYPE_FACE_SEX1, {(u16)ids->face1});
        d.List(0, COMPOSITE_TYPE_HAIR_SEX0, {(u16)ids->hair0});
        d.List(0, COMPOSITE_TYPE_HAIR_SEX1, {(u16)ids->hair1});
        d.List(0, COMPOSITE_TYPE_BASE_3, {(u16)ids->base3});
        d.List(0, COMPOSITE_TYPE_BASE_4, {(u16)ids->base4});
        d.List(0, COMPOSITE_TYPE_BASE_5, {(u16)ids->base5});
        d.List(0, COMPOSITE_TYPE_BASE_6, {(u16)ids->base6});
        d.List(0, COMPOSITE_TYPE_EMBLEM, {(u16)ids->emblem});
        // The costume parts by the slot they cover: 5, 3, 6, 2.
        constexpr u32 PART_TYPES[4] = {18, 15, 14, 16};
        for (u32 part = 0; part < 4; ++part) {
            // The ids come from the costume constants, so these records cannot be numbered by Add
            // and are put at the given ids. Part 0 has file 7000, part 3 has 7003.
            ids->costumeParts[part] = ConstCostumeGetBodyItem(COMPOSITE_COSTUME_BODY_SET_HIDES_HEAD, part, 0);
            d.Put(ids->costumeParts[part], PART_TYPES[part], PROFESSION, {{0, 7000 + part}});
        }
        ids->hat = ConstCostumeGetHatItem(12, 0);
        d.Put(ids->hat, 19, PROFESSION, {{0, 7100}});
        return d;
    }

    HCompositePlayer Player(u32 appearance, HModel* model = nullptr, float* scale = nullptr, u32 flags = 0) {
        HCompositePlayer handle = CompositeCreatePlayer(flags, 0, appearance, nullptr, model, scale);
        // The fixture closes the composite and, if asked for, the model handle in TearDown. A test
        // that closes either one itself must also take it out of m_handles or create the composite
        // without this helper.
        m_handles.push_back(handle);
        if (model)
            m_handles.push_back(*model);
        return handle;
    }
    // Gives access to the dirty masks and slot data behind the handle. The cast fits player
    // composites only, not those made from a file or for a monster.
    static CICompositePlayer* Object(HCompositePlayer handle) {
        return static_cast<CICompositePlayer*>(HandleGetObject(handle, COMPOSITE_HANDLE_KEY));
    }
    // The geometry ids of the last build of the composite's model.
    static std::vector<u32> Geometry(HComposite handle) {
        // CompositeGetModel gives out a handle that has to be closed. Left open, it would keep the
        // model alive past TearDown's count.
        HModel model = CompositeGetModel(handle);
        std::vector<u32> ids = FakeModelGetState(model).geometryIds;
        HandleClose(model);
        return ids;
    }
    // Comparing this before and after a poll tells whether the poll rebuilt the geometry, which
    // the id list alone cannot show when the ids stay the same.
    static u32 Builds(HComposite handle) {
        HModel model = CompositeGetModel(handle);
        const u32 builds = FakeModelGetState(model).geometryBuilds;
        HandleClose(model);
        return builds;
    }
    // Each call makes a new item id, even for the same file, so two calls give two different
    // items. The dye byte comes before the dye word in ItemData but after it in the parameters
    // here.
    u32 Item(u32 fileId, u32 type, u32 flags, u16 dye = 0, u8 dyeByte = 0) {
        const u32 id = m_nextItem++;
        FakeItemCliItems()[id] = ItemData{fileId, (u8)type, dyeByte, dye, 0, flags};
        return id;
    }
    std::vector<std::string> CallsStarting(const std::string& prefix) {
        std::vector<std::string> lines;
        // Matches at the start of the line only. The prefix "ModelCreate " with its space leaves
        // out ModelCreateFromSkeleton and ModelCreateAt.
        for (const std::string& line : FakeCalls())
            if (line.rfind(prefix, 0) == 0)
                lines.push_back(line);
        return lines;
    }

    HandleRec* m_archive = nullptr;
    std::vector<HandleRec*> m_handles;
    u32 m_nextItem = 1000;
};

// --- player composites ---

TEST_F(CpsComposite, PlayerIsBuiltFromItsSkeletonAndBasePartsOnTheFirstPoll) {
    Ids ids;
    Load(Standard(&ids));
    HModel model = nullptr;
    float scale = 0;
    HCompositePlayer player = Player(Appearance(0, 0, PROFESSION), &model, &scale);
    ASSERT_TRUE(player && model);
    EXPECT_EQ(CallsStarting("ModelCreateFromSkeleton"),
              std::vector<std::string>{"ModelCreateFromSkeleton " + FakeNarrow(PathOf(100).c_str()) + " 256"});
    EXPECT_EQ(FakeModelGetState(model).createTextures, 0x7u);
    EXPECT_FLOAT_EQ(scale, CompositePlayerScale(PROFESSION, 0, 0));
    // Nothing is built inside the creator: the poll does it, once.
    EXPECT_EQ(FakeModelGetState(model).geometryBuilds, 0u);
    CompositePollPending();
    // The ids come in component order: face in 0, hair in 2, base parts in 3 to 6. Component 1 is
    // for a hood and has no base part, so nothing stands between 200 and 300.
    EXPECT_EQ(FakeModelGetState(model).geometryIds, (std::vector<u32>{200, 300, 403, 404, 405, 406}));
    CompositePollPending();
    EXPECT_EQ(FakeModelGetState(model).geometryBuilds, 1u);
    EXPECT_FALSE(Object(player)->IsQueued());

    // Sex 1 takes the other skeleton file, faces and hair.
    HModel other = nullptr;
    Player(Appearance(0, 1, PROFESSION), &other);
    CompositePollPending();
    EXPECT_EQ(FakeModelGetState(other).geometryIds, (std::vector<u32>{205, 305, 413, 414, 415, 416}));
}

// Height runs over 15 steps from -8 to 7, and the scale grows evenly between its two ends. For
// profession 1 and sex 0 the ends are 0.97 and 1.13, so height 0, eight steps up, gives 0.97 + 8 *
// 0.16 / 15, about 1.055.
TEST_F(CpsComposite, ScaleFollowsProfessionSexAndHeight) {
    const struct {
        u32 profession, sex;
        i32 height;
        float scale;
    } cases[] = {
        {1, 0, -8, 0.97f}, {1, 0, 7, 1.13f}, {1, 0, 0, 0.97f + 8 * 0.16f / 15}, {1, 1, -8, 0.91f}, {3, 0, 7, 1.03f},
        {0, 0, -8, 0.92f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(CompositePlayerScale(c.profession, c.sex, c.height), c.scale, 1e-5f)
            << c.profession << " " << c.sex << " " << c.height;
}

TEST_F(CpsComposite, MissingAssetsAreSubstitutedOnceAndNoneAtAllGiveAnEmptyModel) {
    Ids ids;
    DataFile data = Standard(&ids);
    // Race 0 has no faces of sex 0; race 1 has one.
    data.lists.erase({0, PROFESSION, COMPOSITE_TYPE_FACE_SEX0});
    const u32 face = data.Add(COMPOSITE_TYPE_FACE_SEX0, PROFESSION, {{0, 210}});
    data.List(1, COMPOSITE_TYPE_FACE_SEX0, {(u16)face});
    Load(data);
    HModel model = nullptr;
    HCompositePlayer player = Player(Appearance(0, 0, PROFESSION), &model);
    EXPECT_EQ(CountLogs("Substituting"), 1u);
    EXPECT_EQ(CountLogs("Composite: Missing face [race 0, sex 0, profession 1]"), 1u);
    // The search for a face moved on to the next race, and the composite keeps the race it found.
    EXPECT_EQ(Object(player)->m_race, 1u);
    CompositePollPending();
    // The front entry is the face, so 210 shows that it came from race 1. The rest is not
    // compared, because race 1 has no list but this one.
    EXPECT_EQ(FakeModelGetState(model).geometryIds.front(), 210u);

    // Without any assets the composite still comes, with an empty model.
    s_logs.clear();
    FakeCalls().clear();
    Load(DataFile{});
    HModel empty = nullptr;
    HCompositePlayer bare = Player(Appearance(0, 0, PROFESSION), &empty);
    ASSERT_TRUE(bare && empty);
    EXPECT_EQ(CountLogs("Failed to find any composite assets"), 1u);
    // The whole line is compared: nothing follows the space, so the model was created without a
    // file path.
    EXPECT_EQ(CallsStarting("ModelCreateAt"), std::vector<std::string>{"ModelCreateAt "});
    CompositePollPending();
    // The loaded data no longer has the armor record. Nothing is checked afterwards; the setter
    // and the poll have to get through on a composite without parts.
    CompositeSetSlotItem(bare, 2, Item(ids.armor, 14, COMPOSITE_ITEM_FLAG_COMPOSITE), 0);
    CompositePollPending();

    // An appearance past the tables reads as 0.
    s_logs.clear();
    Load(Standard(&ids));
    // The data has races 0 to 2, so 3 is the first one past the end. Race and profession are both
    // out of range here, yet one line is logged.
    HCompositePlayer wild = Player(Appearance(3, 0, 13));
    EXPECT_EQ(CountLogs("out of range"), 1u);
    EXPECT_EQ(Object(wild)->m_race, 0u);
    EXPECT_EQ(Object(wild)->m_profession, 1u);  // 0 has no assets: the odometer moves on
}

TEST_F(CpsComposite, AppearanceChangesRepaintOnlyWhatChanged) {
    Ids ids;
    Load(Standard(&ids));
    HModel model = nullptr;
    HCompositePlayer player = Player(Appearance(0, 0, PROFESSION, 0), &model);
    CompositePollPending();
    FakeCalls().clear();

    float scale = 0;
    EXPECT_EQ(CompositeSetAppearance(player, Appearance(0, 0, PROFESSION, 7), &scale), 1u);
    EXPECT_FLOAT_EQ(scale, 1.13f);
    EXPECT_FLOAT_EQ(FakeModelGetState(model).scale, 1.13f);
    EXPECT_FALSE(Object(player)->IsQueued());  // the height alone repaints nothing

    // Setting the same appearance again also returns 1, so the result says that the composite can
    // take the appearance, not that something changed. A different sex, race or profession returns
    // 0.
    EXPECT_EQ(CompositeSetAppearance(player, Appearance(0, 0, PROFESSION, 7), &scale), 1u);
    EXPECT_EQ(CompositeSetAppearance(player, Appearance(0, 1, PROFESSION, 7), &scale), 0u);
    EXPECT_EQ(CompositeSetAppearance(player, Appearance(1, 0, PROFESSION, 7), &scale), 0u);
    EXPECT_EQ(CompositeSetAppearance(player, Appearance(0, 0, 2, 7), &scale), 0u);

    // Skin colour: every component repaints, no geometry changes.
    EXPECT_EQ(CompositeSetAppearance(player, Appearance(0, 0, PROFESSION, 7, 0, 1), nullptr), 1u);
    EXPECT_EQ(Object(player)->m_textureDirty & 0xFF, 0xFF);
    EXPECT_EQ(Object(player)->m_geometryDirty, 0);
    CompositePollPending();
    // Still the one build from the first poll: with no geometry bit set, the poll only repaints.
    EXPECT_EQ(FakeModelGetState(model).geometryBuilds, 1u);
}

TEST_F(CpsComposite, ItemsFillTheirComponentAndRefusedOnesChangeNothing) {
    Ids ids;
    Load(Standard(&ids));
    HCompositePlayer player = Player(Appearance(0, 0, PROFESSION));
    CompositePollPending();

    EXPECT_EQ(CompositeSetItem(player, ids.armor, 0, 0), 1u);
    CompositePollPending();
    // The armor takes component 6, so 600 replaces the base part 406.
    EXPECT_EQ(Geometry(player), (std::vector<u32>{200, 300, 403, 404, 405, 600}));

    // An overlay keeps the base part's geometry under its own.
    EXPECT_EQ(CompositeSetItem(player, ids.overlay, 0, 0), 1u);
    CompositePollPending();
    // The overlay goes into component 2, where the hair stays: 300 is followed by 620. Without the
    // overlay flag the item would stand alone there, as the armor does in component 6.
    EXPECT_EQ(Geometry(player), (std::vector<u32>{200, 300, 620, 403, 404, 405, 600}));

    // Taken before the refused items, so that the poll after them can be shown to have had nothing
    // to rebuild.
    const u32 builds = Builds(player);
    const struct {
        u32 id;
        const char* log;
    } refused[] = {
        {ids.otherProfession, "is not compatible with character profession 1"},
        {ids.dev, "marked with DEV flag used in LIVE build"},
        {ids.skeleton, "Undefined component for composite item"},
        {0, "Undefined component for composite item 0."},
        {60000, "Undefined component for composite item 60000."},
    };
    for (const auto& r : refused) {
        // Emptied for each case because three of them share the text "Undefined component for
        // composite item", and a count of 1 would fail on the leftovers.
        s_logs.clear();
        EXPECT_EQ(CompositeSetItem(player, r.id, 0, 0), 0u) << r.id;
        EXPECT_EQ(CountLogs(r.log), 1u) << r.id;
    }
    CompositePollPending();
    EXPECT_EQ(Builds(player), builds);

    // Clearing the items shows the base parts again.
    CompositeClearItems(player);
    CompositePollPending();
    EXPECT_EQ(Geometry(player), (std::vector<u32>{200, 300, 403, 404, 405, 406}));

    // Neither a composite nor a controlled player: no work.
    EXPECT_EQ(CompositeSetItem(nullptr, ids.armor, 0, 0), 0u);
    CompositeSetControlledPlayer(player);
    EXPECT_EQ(CompositeSetItem(nullptr, ids.hood, 0, 0), 1u);
    // Lets go of the player again, because being the controlled one keeps it alive by itself.
    CompositeSetControlledPlayer(nullptr);
}

TEST_F(CpsComposite, RemovingTheHoodAlsoEmptiesTheHairComponent) {
    Ids ids;
    Load(Standard(&ids));
    HCompositePlayer player = Player(Appearance(0, 0, PROFESSION));
    const u32 hood = Item(ids.hood, 19, COMPOSITE_ITEM_FLAG_COMPOSITE);
    const u32 hair = Item(ids.overlay, 17, COMPOSITE_ITEM_FLAG_COMPOSITE);
    CompositeSetSlotItem(player, 4, hood, 0);
    CompositeSetSlotItem(player, 3, hair, 0);
    CompositePollPending();
    EXPECT_EQ(Geometry(player), (std::vector<u32>{200, 610, 300, 620, 403, 404, 405, 406}));
    // Slot 4 alone is emptied, and slot 3 is not touched. The overlay 620 disappears from the
    // geometry all the same, and the check on component 2 below shows that its item was dropped
    // and not just hidden.
    CompositeSetSlotItem(player, 4, 0, 0);
    CompositePollPending();
    EXPECT_EQ(Geometry(player), (std::vector<u32>{200, 300, 403, 404, 405, 406}));
    EXPECT_EQ(Object(player)->m_componentItem[2].m_id, 0u);
}

TEST_F(CpsComposite, CostumeBodyHidesHeadAndHatSetTwelveHidesTheFace) {
    Ids ids;
    Load(Standard(&ids));
    // Both ids come from the constant tables. If one were 0, the items below would point at the
    // placeholder record and the test would say nothing about costumes.
    ASSERT_TRUE(ids.costumeParts[3] && ids.hat);
    HCompositePlayer player = Player(Appearance(0, 0, PROFESSION));
    CICompositePlayer* object = Object(player);
    const u32 hat = Item(ids.hat, 0, COMPOSITE_ITEM_FLAG_COMPOSITE);
    const u32 costume = Item(ids.costumeParts[3], 0, COMPOSITE_ITEM_FLAG_COMPOSITE);
    const u32 ownChest = Item(ids.armor, 14, COMPOSITE_ITEM_FLAG_COMPOSITE);
    CompositeSetSlotItem(player, 2, ownChest, 0);

    CompositeSetSlotItem(player, 8, hat, 0);
    CompositePollPending();
    // The mask 7 covers components 0 to 2: face, hood and hair. A value of 6 has bit 0 clear, so
    // the face is hidden while the other two still show.
    EXPECT_EQ(object->m_baseVisible & 7, 6);
    EXPECT_EQ(object->m_itemVisible & 7, 6);
    EXPECT_EQ(Geometry(player), (std::vector<u32>{7100, 300, 403, 404, 405, 600}));
    // The hat is worn in slot 8 but fills the data of slot 4, the slot the hood uses. The fileId
    // here is the record id of the hat, not its geometry file 7100.
    EXPECT_EQ(object->m_slotItemData[4].fileId, ids.hat);

    // Taking the hat off shows the face again.
    CompositeSetSlotItem(player, 8, 0, 0);
    CompositePollPending();
    EXPECT_EQ(object->m_baseVisible & 7, 7);
    EXPECT_EQ(Geometry(player), (std::vector<u32>{200, 300, 403, 404, 405, 600}));

    // The costume covers slots 5, 3, 6, 2 with its parts and hides 0 to 2.
    CompositeSetSlotItem(player, 7, costume, 0);
    CompositePollPending();
    EXPECT_EQ(object->m_baseVisible & 7, 0);
    EXPECT_EQ(object->m_itemVisible & 7, 0);
    // The worn item names just part 3, yet the data of the other slots is filled too: the whole
    // set is found from that one record.
    EXPECT_EQ(object->m_slotItemData[2].fileId, ids.costumeParts[3]);
    EXPECT_EQ(object->m_slotItemData[5].fileId, ids.costumeParts[0]);
    EXPECT_EQ(object->m_slotItemData[3].fileId, ids.costumeParts[1]);
    // The order is that of components 3 to 6, not that of the parts. Part 2 has type 14, like the
    // own armor, so 7002 takes the place of 600 at the end.
    EXPECT_EQ(Geometry(player), (std::vector<u32>{7001, 7003, 7000, 7002}));

    // A hat on and off again while 2801 is worn: the face stays hidden.
    CompositeSetSlotItem(player, 8, hat, 0);
    CompositeSetSlotItem(player, 8, 0, 0);
    // One poll for both hat changes. Taking a hat off normally gives the face back, as seen above,
    // so the costume's hiding must win over that.
    CompositePollPending();
    EXPECT_EQ(object->m_baseVisible & 7, 0);

    // Taking the costume off restores the own items and the head.
    CompositeSetSlotItem(player, 7, 0, 0);
    CompositePollPending();
    EXPECT_EQ(object->m_baseVisible & 7, 7);
    EXPECT_EQ(object->m_slotItemData[2].fileId, ids.armor);
    // Slot 5 had no item of its own before the costume, so it goes back to 0 and does not keep the
    // costume's part.
    EXPECT_EQ(object->m_slotItemData[5].fileId, 0u);
    EXPECT_EQ(Geometry(player), (std::vector<u32>{200, 300, 403, 404, 405, 600}));
}

TEST_F(CpsComposite, SettersOnlyQueueAndOnePollBuildsOnce) {
    Ids ids;
    Load(Standard(&ids));
    HCompositePlayer player = Player(Appearance(0, 0, PROFESSION));
    CompositePollPending();
    const u32 chest = Item(ids.armor, 14, COMPOSITE_ITEM_FLAG_COMPOSITE);
    const u32 hood = Item(ids.hood, 19, COMPOSITE_ITEM_FLAG_COMPOSITE);
    CompositeSetSlotItem(player, 2, chest, 0);
    CompositeSetSlotItem(player, 4, hood, 0);
    CompositeSetVisibility(player, 0, 1u << 6, 0, 0);
    // Three setters have run and the count is still that of the first poll. The next poll brings
    // it to 2, not 4.
    EXPECT_EQ(Builds(player), 1u);
    CompositePollPending();
    EXPECT_EQ(Builds(player), 2u);
    EXPECT_EQ(Geometry(player), (std::vector<u32>{200, 610, 300, 403, 404, 405, 600}));

    // The same item again with the same dye, or emptying an empty slot: nothing.
    CompositeSetSlotItem(player, 2, chest, 0);
    // Neither this call nor the one before changes anything, so the composite must not get into
    // the queue: a queued one would be worked on at the next poll for nothing.
    CompositeSetSlotItem(player, 6, 0, 0);
    EXPECT_FALSE(Object(player)->IsQueued());
    // Another dye only repaints.
    CompositeSetSlotItem(player, 2, chest, 0x123);
    EXPECT_TRUE(Object(player)->IsQueued());
    // The geometry mask stays empty, so the coming poll repaints the part without building the
    // model again.
    EXPECT_EQ(Object(player)->m_geometryDirty, 0);
    // An unknown item leaves the slot as it was.
    CompositeSetSlotItem(player, 2, 99999, 0);
    EXPECT_EQ(CompositeGetSlotItem(player, 2), chest);
}

TEST_F(CpsComposite, SummaryAndClassFlagsOfCompositeItems) {
    Ids ids;
    Load(Standard(&ids));
    // The class flags of a slot come from the geometry file its item shows. Only file 600 gets
    // flags here, so the hood with file 610 reads 0, as does the empty slot 0.
    FakeModelGet().files[PathOf(600)].geometryClassFlags = 0x40;
    HCompositePlayer player = Player(Appearance(0, 0, PROFESSION, 2));
    // The chest is marked as dyed and has the dye word 0x55, but its dye byte is 0. The hood has
    // the same dye byte without the mark, so the two colors below differ by the mark alone.
    const u32 chest = Item(ids.armor, 14, COMPOSITE_ITEM_FLAG_COMPOSITE | COMPOSITE_ITEM_FLAG_DYED, 0x55, 0);
    const u32 hood = Item(ids.hood, 19, COMPOSITE_ITEM_FLAG_COMPOSITE, 0, 0);
    CompositeSetSlotItem(player, 2, chest, 0);
    CompositeSetSlotItem(player, 4, hood, 0);
    CompositePollPending();
    EXPECT_EQ(CompositeGetSlotClassFlags(player, 2), 0x40u);
    EXPECT_EQ(CompositeGetSlotClassFlags(player, 4), 0u);
    EXPECT_EQ(CompositeGetSlotClassFlags(player, 0), 0u);

    CompositeSummary summary;
    EXPECT_EQ(CompositeGetSummary(player, &summary), 1u);
    EXPECT_EQ(summary.appearance, Appearance(0, 0, PROFESSION, 2));
    EXPECT_EQ(summary.count, 2u);
    EXPECT_EQ(summary.ids[0], ids.hood);  // slot 4 comes first
    EXPECT_EQ(summary.ids[1], ids.armor);
    EXPECT_EQ(summary.dyeWords[1], 0x55u);
    EXPECT_EQ(summary.colors[0], 0u);
    EXPECT_EQ(summary.colors[1], 43u);  // dyed with a dye byte of 0
    // No controlled player is set, so null has nothing to stand for. The summary is still written:
    // its count falls from 2 to 0 and the old entries are not taken for current ones.
    EXPECT_EQ(CompositeGetSummary(nullptr, &summary), 0u);
    EXPECT_EQ(summary.count, 0u);
}

TEST_F(CpsComposite, EmblemNeedsItsListAndTakesTheTeamColour) {
    Ids ids;
    DataFile data = Standard(&ids);
    Load(data);
    HModel model = nullptr;
    HCompositePlayer player = Player(Appearance(0, 0, PROFESSION), &model);
    CompositePollPending();
    CompositeSetTeamColor(player, 2);
    CompositePollPending();
    // The emblem comes after component 6, so it is the last id; once it is cleared, the base part
    // 406 is last again.
    EXPECT_EQ(Geometry(player).back(), 500u);
    u32 argb = 0;
    ConstColorGetTeamColor(&argb, 2);
    // Bits 16 to 23 of the color are taken as a fraction of 255: a byte of 0x80 would give 128 /
    // 255, about 0.502.
    EXPECT_FLOAT_EQ(FakeModelGetState(model).vectors[3][0], (float)(argb >> 16 & 0xFF) / 255);
    CompositeClearEmblem(player);
    CompositePollPending();
    EXPECT_EQ(Geometry(player).back(), 406u);

    data.lists.erase({0, PROFESSION, COMPOSITE_TYPE_EMBLEM});
    Load(data);
    // No poll follows: the emblem list is looked up when the color is set, so the log line is
    // there at once. The emblem's record is still in the data; just its list is gone.
    CompositeSetTeamColor(player, 2);
    EXPECT_EQ(CountLogs("Composite: no emblems found for profession 1"), 1u);
}

TEST_F(CpsComposite, SubstituteTexturesKeepTheCompositeQueuedUntilTheFilesArrive) {
    Ids ids;
    DataFile data = Standard(&ids);
    data.records[ids.face0].files[COMPOSITE_FILE_ARMOR_SEX0] = 250;
    Load(data);
    PutFile(251);
    FakeGrDevice().imageDims.push_back({PathOf(251), {8, 4}});
    HCompositePlayer player = Player(Appearance(0, 0, PROFESSION));
    CompositePollPending();
    CompositePollPending();
    EXPECT_TRUE(Object(player)->IsQueued());
    // The second poll finds 250 still missing and builds nothing. The composite waits in the queue
    // without repeating its work, and the build count goes up once the real file is there.
    EXPECT_EQ(Builds(player), 1u);
    PutFile(250);
    CompositePollPending();
    EXPECT_FALSE(Object(player)->IsQueued());
    EXPECT_EQ(Builds(player), 2u);
}

TEST_F(CpsComposite, ControlledPlayerOutlivesItsOwnersHandleUntilReplaced) {
    Ids ids;
    Load(Standard(&ids));
    // Made without Player(), because the test closes the handle itself and TearDown would
    // otherwise close it a second time.
    HCompositePlayer player = CompositeCreatePlayer(0, 1, Appearance(0, 0, PROFESSION), nullptr, nullptr, nullptr);
    CompositeSetControlledPlayer(player);
    HandleClose(player);
    EXPECT_EQ(CompositeGetGeometry(ids.armor), 600u);
    CompositeSummary summary;
    EXPECT_EQ(CompositeGetSummary(nullptr, &summary), 1u);
    // Drops the module's hold on the controlled player, the last one left, and the model goes with
    // it. TearDown calls this again, so a second call has to be harmless.
    CompositeDestroy();
    EXPECT_EQ(CompositeGetSummary(nullptr, &summary), 0u);
    EXPECT_EQ(FakeModelLiveCount(), 0u);
}

// --- links ---

TEST_F(CpsComposite, TwoLinkItemTakesBothLinksAndScalesToTheBody) {
    // The highest point of the body is at 40, which makes the linked models 0.8 in size.
    FakeModelGet().files[PathOf(900)].boundPoints = {{0, 40, 0}};
    // A linked model is made only when its file is in the archive, so the file has to be there
    // before the poll.
    PutFile(950);
    HModel body = nullptr;
    float scale = 0;
    HComposite composite = CompositeCreateFromFile(900, 0, nullptr, &body, &scale);
    m_handles.push_back(composite);
    m_handles.push_back(body);
    EXPECT_FLOAT_EQ(scale, 1.0f);
    const u32 staff = Item(950, 32, 0);
    CompositeSetSlotItem(composite, 0, staff, 0);
    FakeCalls().clear();
    CompositePollPending();
    const auto links = CallsStarting("ModelLink");
    ASSERT_EQ(links.size(), 2u);
    // The spaces on both sides make the number match as a whole argument and not as part of a
    // longer one.
    EXPECT_NE(links[0].find(" " + std::to_string(0x0932B878) + " "), std::string::npos);
    EXPECT_NE(links[1].find(" " + std::to_string(0x5F19EA9B) + " "), std::string::npos);
    HModel first = CompositeGetSlotLinkModel(composite, 0, 0);
    HModel second = CompositeGetSlotLinkModel(composite, 0, 1);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_FLOAT_EQ(FakeModelGetState(first).scale, 0.8f);
    HandleClose(first);
    HandleClose(second);

    CompositeSetSlotItem(composite, 0, 0, 0);
    FakeCalls().clear();
    CompositePollPending();
    // Emptying the slot just queues the work; the poll then unlinks both models, not only the
    // first.
    EXPECT_EQ(CallsStarting("ModelUnlink").size(), 2u);
    EXPECT_EQ(CompositeGetSlotLinkModel(composite, 0, 0), nullptr);
}

// A body up to 40 high gives 0.8, one from 60 to 96 gives 1.0, and one of 100 gives 1.2. In the
// last case the file's own scale of 1.5 is used as it is: multiplied by the 0.8 for the body it
// would give 1.2.
TEST_F(CpsComposite, LinkScaleByBodyHeight) {
    const struct {
        float top, fileScale, scale;
    } cases[] = {{40, 1, 0.8f}, {60, 1, 1.0f}, {96, 1, 1.0f}, {100, 1, 1.2f}, {30, 1, 0.8f}, {40, 1.5f, 1.5f}};
    PutFile(951);
    for (const auto& c : cases) {
        // The fake file data is set before the composite is created, since the body's height has
        // to be known by the time the item is linked.
        FakeModelGet().files[PathOf(901)].boundPoints = {{0, c.top, 0}};
        FakeModelGet().files[PathOf(951)].fileScale = c.fileScale;
        HComposite composite = CompositeCreateFromFile(901, 0, nullptr, nullptr, nullptr);
        CompositeSetSlotItem(composite, 1, Item(951, 5, 0), 0);
        CompositePollPending();
        HModel link = CompositeGetSlotLinkModel(composite, 1, 0);
        ASSERT_TRUE(link);
        EXPECT_FLOAT_EQ(FakeModelGetState(link).scale, c.scale) << c.top;
        HandleClose(link);
        HandleClose(composite);
    }
}

TEST_F(CpsComposite, LinkedModelNotYetInTheArchiveIsLinkedByALaterRefresh) {
    HComposite composite = CompositeCreateFromFile(902, 0, nullptr, nullptr, nullptr);
    m_handles.push_back(composite);
    const u32 sword = Item(960, 2, 0);
    CompositeSetSlotItem(composite, 0, sword, 0);
    CompositePollPending();
    EXPECT_EQ(CompositeGetSlotLinkModel(composite, 0, 0), nullptr);
    PutFile(960);
    // The new file alone does not bring the composite back into the queue. Refreshing the item
    // does, and the poll after it makes the link.
    CompositeRefreshItem(sword);
    CompositePollPending();
    HModel link = CompositeGetSlotLinkModel(composite, 0, 0);
    EXPECT_TRUE(link);
    HandleCloseSafe(link);
    // An item of a type with no link is not shown.
    CompositeSetSlotItem(composite, 1, Item(960, 3, 0), 0);
    CompositePollPending();
    EXPECT_EQ(CompositeGetSlotLinkModel(composite, 1, 0), nullptr);
}

TEST_F(CpsComposite, DyedLinksAndLinksThatCannotBeMade) {
    PutFile(970);
    PutFile(971);
    // Gives 970 an armor texture that can be painted. File 971 gets none, which is the whole
    // difference between the shield and the sword here.
    FakeModelGet().files[PathOf(970)].blitTextures = 1u << COMPOSITE_BLIT_ARMOR;
    HComposite composite = CompositeCreateFromFile(903, 0, nullptr, nullptr, nullptr);
    m_handles.push_back(composite);
    // A dyed shield takes the dye on its armour texture; a dyed sword
    // without one is linked undyed with a log line.
    CompositeSetSlotItem(composite, 1, Item(970, 5, 0), 0x123);
    CompositeSetSlotItem(composite, 0, Item(971, 2, 0), 0x123);
    CompositePollPending();
    u32 adjusts = 0;
    // The comparison adds 1 for a line that starts with AdjustColor. One such line in total means
    // that the shield was dyed and the sword was not.
    for (const std::string& line : FakeGrScene().textures)
        adjusts += line.rfind("AdjustColor", 0) == 0;
    EXPECT_EQ(adjusts, 1u);
    EXPECT_EQ(CountLogs("Linked item specifies a custom color"), 1u);
    HModel sword = CompositeGetSlotLinkModel(composite, 0, 0);
    EXPECT_TRUE(sword);
    HandleCloseSafe(sword);

    // A model that cannot be made leaves the link empty.
    FakeModelGet().failCreate = true;
    // Slot 0 still has the first sword linked. The new item replaces it, so the slot must end up
    // empty and not keep showing the old model.
    CompositeSetSlotItem(composite, 0, Item(971, 2, 0), 0);
    CompositePollPending();
    EXPECT_EQ(CompositeGetSlotLinkModel(composite, 0, 0), nullptr);
    // Has to be reset before the player below is made, whose own model would otherwise fail too.
    FakeModelGet().failCreate = false;

    // A player composite made to link only loaded models leaves an unloaded one out.
    Ids ids;
    Load(Standard(&ids));
    HCompositePlayer player = Player(Appearance(0, 0, PROFESSION), nullptr, nullptr, COMPOSITE_CREATE_LINK_WHEN_LOADED);
    // File 971 is in the archive, so what keeps the link away this time is the model not being
    // loaded. As with a late file, it takes a refresh of the item to try again.
    FakeModelGet().loaded = 0;
    const u32 sword2 = Item(971, 2, 0);
    CompositeSetSlotItem(player, 0, sword2, 0);
    CompositePollPending();
    EXPECT_EQ(CompositeGetSlotLinkModel(player, 0, 0), nullptr);
    FakeModelGet().loaded = 1;
    CompositeRefreshItem(sword2);
    CompositePollPending();
    HModel linked = CompositeGetSlotLinkModel(player, 0, 0);
    EXPECT_TRUE(linked);
    HandleCloseSafe(linked);
}

// --- monsters and plain models ---

TEST_F(CpsComposite, MonstersOfAClassShareOneShiftedSkin) {
    constexpr u32 CLASS = 0x20000010;
    FakeCharCliGet().classes[CLASS] = {800, 801, 0, 0, 0, 0, 0, 0};
    FakeCharCliGet().agentClasses = {{1, CLASS}, {2, CLASS}};
    // The top byte is the scale in percent: 0x64 is 100, so the scale is 1.0 and ModelSetScale is
    // not called. The low byte 0x0A makes the skin a shifted one; both agents have the same value
    // and so can share it.
    FakeCharCliGet().modelValues = {{1, 0x6400000A}, {2, 0x6400000A}};
    FakeModelGet().files[PathOf(800)].blitTextures = 0;
    HModel a = nullptr, b = nullptr;
    float scale = 0;
    HComposite first = CompositeCreateMonster(1, CLASS, nullptr, &a, &scale);
    HComposite second = CompositeCreateMonster(2, CLASS, nullptr, &b, nullptr);
    m_handles.insert(m_handles.end(), {first, second, a, b});
    ASSERT_TRUE(first && second && a && b);
    EXPECT_FLOAT_EQ(scale, 1.0f);
    EXPECT_TRUE(CallsStarting("ModelSetScale").empty());
    u32 adjusts = 0;
    for (const std::string& line : FakeGrScene().textures)
        adjusts += line.rfind("AdjustColor", 0) == 0;
    // Two monsters but one color shift: the second takes the finished skin of the first.
    EXPECT_EQ(adjusts, 1u);
    HGrTexture skinA = nullptr, skinB = nullptr;
    ModelGetTexture(a, 0, &skinA, nullptr);
    ModelGetTexture(b, 0, &skinB, nullptr);
    ASSERT_TRUE(skinA && skinB);
    // The serials are compared and not the handles, because two handles can refer to one texture.
    EXPECT_EQ(FakeGrTextureOf(skinA)->serial, FakeGrTextureOf(skinB)->serial);
    HandleClose(skinA);
    HandleClose(skinB);
    EXPECT_EQ(FakeModelGetState(a).layer, 1u);
}

TEST_F(CpsComposite, UnshiftedSkinIsCachedAsItIs) {
    constexpr u32 CLASS = 0x20000013;
    FakeCharCliGet().classes[CLASS] = {840, 841, 0, 0, 0, 0, 0, 0};
    FakeCharCliGet().agentClasses = {{1, CLASS}, {2, CLASS}};
    HModel a = nullptr, b = nullptr;
    HComposite first = CompositeCreateMonster(1, CLASS, nullptr, &a, nullptr);
    HComposite second = CompositeCreateMonster(2, CLASS, nullptr, &b, nullptr);
    m_handles.insert(m_handles.end(), {first, second, a, b});
    // No model values are set, so the skin is not shifted. File 841 appears once for two monsters,
    // which shows that the plain skin is shared as well.
    EXPECT_EQ(FakeGrScene().fileTextures, std::vector<std::u16string>{PathOf(841)});
    for (const std::string& line : FakeGrScene().textures)
        EXPECT_NE(line.rfind("AdjustColor", 0), 0u);
    // The body lives while either the composite or the caller holds it.
    HandleClose(first);
    // The handle has just been closed, so it must leave the list or TearDown would close it again.
    m_handles.erase(std::find(m_handles.begin(), m_handles.end(), first));
    EXPECT_EQ(FakeModelGetState(a).layer, 1u);
}

TEST_F(CpsComposite, MonsterScaleAndGeometry) {
    constexpr u32 CLASS = 0x20000011;
    FakeCharCliGet().classes[CLASS] = {810, 0, 0, 0, 0x4, 0, 0, 0};
    FakeCharCliGet().agentClasses = {{1, CLASS}, {2, CLASS}, {3, CLASS}};
    // The scale in percent sits in the top byte: 150 gives 1.5 and a ModelSetScale call. 3 is
    // refused with a log line and read as 1.0, and 100 needs no call.
    FakeCharCliGet().modelValues = {{1, 150u << 24}, {2, 3u << 24}, {3, 100u << 24}};
    FakeCharCliGet().agentModels[1] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const struct {
        u32 agent;
        float scale;
        bool setScale;
    } cases[] = {{1, 1.5f, true}, {2, 1.0f, false}, {3, 1.0f, false}};
    for (const auto& c : cases) {
        FakeCalls().clear();
        float scale = 0;
        HComposite monster = CompositeCreateMonster(c.agent, CLASS, nullptr, nullptr, &scale);
        ASSERT_TRUE(monster);
        EXPECT_FLOAT_EQ(scale, c.scale) << c.agent;
        EXPECT_EQ(CallsStarting("ModelSetScale").size(), c.setScale ? 1u : 0u) << c.agent;
        HandleClose(monster);
    }
    EXPECT_EQ(CountLogs("has scale 3%"), 1u);
    // Counted before agent 1 is created again further down, which would go through its ten ids a
    // second time.
    EXPECT_EQ(CountLogs("returned more than 7 composite ids"), 1u);
    // A class without composite geometry, and a class the client does not know.
    EXPECT_EQ(CompositeCreateMonster(1, 0x20000099, nullptr, nullptr, nullptr), nullptr);

    // Agent 1's ten geometry ids are cut to the first eight.
    HModel model = nullptr;
    HComposite monster = CompositeCreateMonster(1, CLASS, nullptr, &model, nullptr);
    EXPECT_EQ(FakeModelGetState(model).geometryIds, (std::vector<u32>{1, 2, 3, 4, 5, 6, 7, 8}));
    HandleClose(model);
    HandleClose(monster);
}

TEST_F(CpsComposite, PlainModelWithGeometryIsBuiltFromItsSkeleton) {
    HModel model = nullptr;
    HComposite plain = CompositeCreateFromFile(920, 921, nullptr, &model, nullptr);
    m_handles.push_back(plain);
    m_handles.push_back(model);
    // No poll has run: unlike a player, a model made from a file has its geometry as soon as the
    // creator returns.
    EXPECT_EQ(FakeModelGetState(model).geometryIds, std::vector<u32>{921});
    EXPECT_EQ(FakeModelGetState(model).layer, 1u);
    // A skeleton that makes no model falls back to the plain file.
    FakeModelGet().failSkeletons = {PathOf(922)};
    HModel fallback = nullptr;
    HComposite other = CompositeCreateFromFile(922, 923, nullptr, &fallback, nullptr);
    m_handles.push_back(other);
    m_handles.push_back(fallback);
    EXPECT_TRUE(FakeModelGetState(fallback).geometryIds.empty());
    // The calls have been collected since SetUp. One plain creation in total means that the
    // fallback made it and the first composite, whose skeleton worked, did not.
    EXPECT_EQ(CallsStarting("ModelCreate ").size(), 1u);
}

constexpr u16 DEFAULT_DYE = 57400;  // the default colour without the second dye encoding

TEST_F(CpsComposite, UiTexturesOfItems) {
    Ids ids;
    Load(Standard(&ids));
    const u32 plain = Item(1200, 2, 0);
    HGrTexture icon = CompositeLoadItemUiTexture(plain);
    ASSERT_TRUE(icon);
    EXPECT_EQ(FakeGrTextureOf(icon)->wideFile, PathOf(1200));
    HandleClose(icon);
    // An item's model shows the UI image it carries, not its file read as a
    // picture (undyed: its mask is left aside).
    FakeGrScene().uiImageFiles = {PathOf(1201)};
    HGrTexture image = CompositeLoadItemUiTexture(Item(1201, 2, 0, DEFAULT_DYE));
    ASSERT_TRUE(image);
    wchar stream[FILE_ID_PATH_CHARS];
    // The UI image is read from stream 1 of the item's file, so the expected path names the stream
    // and not the file as a whole.
    FileIdStreamToPath(1201, 1, stream);
    EXPECT_EQ(FakeGrTextureOf(image)->wideFile, std::u16string(stream));
    HandleClose(image);
    // A composite item shows the icon of its geometry file.
    HGrTexture armor = CompositeLoadUiTexture(ids.armor, COMPOSITE_ITEM_FLAG_COMPOSITE);
    ASSERT_TRUE(armor);
    EXPECT_EQ(FakeGrTextureOf(armor)->wideFile, PathOf(600));
    HandleClose(armor);
    // Without geometry: a plain white picture and a log line.
    HGrTexture none = CompositeLoadUiTexture(ids.face0, COMPOSITE_ITEM_FLAG_COMPOSITE);
    // The face record is not an item and has no item geometry, yet the caller still gets a texture
    // and has to close it.
    ASSERT_TRUE(none);
    EXPECT_EQ(CountLogs("does not have geometry"), 1u);
    HandleClose(none);
    // A picture that does not load falls back to the default icon, dyed within its mask.
    FakeGrScene().failFileTextures = true;
    // The switch makes file textures fail in general, the default icon included, so here the
    // fallback ends in null. An item id the client does not know also gives null.
    EXPECT_EQ(CompositeLoadUiTextureDyed(1300, 0, 0x123, 1), nullptr);
    EXPECT_EQ(CountLogs("missing ui texture"), 1u);
    EXPECT_EQ(CompositeLoadItemUiTexture(4242), nullptr);
}

TEST_F(CpsComposite, ItemModelShowsOneCompositeItemOnItsSkeleton) {
    Ids ids;
    DataFile data = Standard(&ids);
    // The slot of the geometry file decides how the model is made. Slot 10 is created straight
    // from its file, while slot 0, as for the armor, is built on a skeleton. Slot 1 is no geometry
    // slot, so that record counts as having none.
    const u32 shared = data.Add(16, PROFESSION, {{10, 1400}});
    const u32 noGeometry = data.Add(16, PROFESSION, {{1, 1401}});
    Load(data);
    // In each of these cases a model must come back, even when a log line reports a problem. A
    // null log means that no line is checked.
    const struct {
        u32 fileId;
        u32 flags;
        const char* create;  // the first model call
        const char* log;
    } cases[] = {
        {ids.armor, COMPOSITE_ITEM_FLAG_COMPOSITE, "ModelCreateFromSkeleton", nullptr},
        {shared, COMPOSITE_ITEM_FLAG_COMPOSITE, "ModelCreateAt", nullptr},
        {noGeometry, COMPOSITE_ITEM_FLAG_COMPOSITE, "ModelCreateAt", "No geometry defined for composite id"},
        {ids.face0, COMPOSITE_ITEM_FLAG_COMPOSITE, "ModelCreateAt", "is not an item."},
        {ids.armor, 0, "ModelCreateAt", "is not a composite item."},
    };
    for (const auto& c : cases) {
        FakeCalls().clear();
        s_logs.clear();
        HModel model = CompositeCreateItemModel(Item(c.fileId, 0, c.flags), nullptr);
        ASSERT_TRUE(model);
        // Stops the test before front() is called on an empty list, which would be undefined.
        ASSERT_FALSE(FakeCalls().empty());
        EXPECT_EQ(FakeCalls().front().rfind(c.create, 0), 0u) << FakeCalls().front();
        if (c.log) {
            EXPECT_EQ(CountLogs(c.log), 1u) << c.log;
        }
        HandleClose(model);
    }
    FakeCalls().clear();
    HModel model = CompositeCreateItemModel(Item(ids.armor, 0, COMPOSITE_ITEM_FLAG_COMPOSITE), nullptr);
    EXPECT_EQ(FakeModelGetState(model).geometryIds, std::vector<u32>{600});
    // An item's model is created with the armor texture alone, where a player body gets the three
    // textures of mask 0x7.
    EXPECT_EQ(FakeModelGetState(model).createTextures, 1u << COMPOSITE_BLIT_ARMOR);
    HandleClose(model);
}

TEST_F(CpsComposite, AgentPartsAreBuiltIntoTheModel) {
    constexpr u32 CLASS = 0x20000012;
    FakeCharCliGet().classes[CLASS] = {830, 0, 0, 0, 0x4, 0, 0, 0};
    // Differs from the first class in the fifth value, 0x4 there and 0 here. Agent 2 has a part
    // listed but belongs to this class, so attaching its parts builds nothing.
    FakeCharCliGet().classes[CLASS + 1] = {830, 0, 0, 0, 0, 0, 0, 0};
    FakeCharCliGet().agentClasses = {{1, CLASS}, {2, CLASS + 1}};
    FakeCharCliGet().agentModels = {{1, {11, 12}}, {2, {13}}};
    HModel model = nullptr;
    HComposite plain = CompositeCreateFromFile(831, 0, nullptr, &model, nullptr);
    m_handles.push_back(plain);
    m_handles.push_back(model);
    CompositeAttachAgentParts(plain, 2);
    EXPECT_EQ(FakeModelGetState(model).geometryBuilds, 0u);
    CompositeAttachAgentParts(plain, 1);
    // The parts are in the model right after the call, without a poll. Only agent 1's ids are
    // there, so nothing was left over from the attempt with agent 2.
    EXPECT_EQ(FakeModelGetState(model).geometryIds, (std::vector<u32>{11, 12}));
}

// --- data queries ---

TEST_F(CpsComposite, ItemQueriesAndManifests) {
    Ids ids;
    DataFile data = Standard(&ids);
    data.records[ids.armor].files[COMPOSITE_FILE_ARMOR_SEX0] = 601;
    Load(data);
    EXPECT_EQ(CompositeGetItemType(ids.armor), 14u);
    // 20 is the answer for ids without a usable record, be it the placeholder 0 or one far out
    // such as 60000.
    EXPECT_EQ(CompositeGetItemType(0), 20u);
    EXPECT_EQ(CompositeGetItemType(60000), 20u);
    EXPECT_TRUE(CompositeIsItem(ids.armor));
    EXPECT_FALSE(CompositeIsItem(ids.face0));
    EXPECT_TRUE(CompositeItemMatches(ids.armor, PROFESSION, 14));
    EXPECT_FALSE(CompositeItemMatches(ids.armor, 2, 14));
    // The word of record 0 is 0, so comparing type and profession alone would match here. Id 0 has
    // to be turned down before that.
    EXPECT_FALSE(CompositeItemMatches(0, 0, 0));
    EXPECT_EQ(CompositeGetGeometry(ids.face0), 0u);
    EXPECT_EQ(CountLogs("Composite id " + std::to_string(ids.face0) + " is not an item."), 1u);

    TGrowArray<u32> files;
    // The armor adds its geometry and its texture, and the face adds its file although it is not
    // an item. The DEV item's 640 is left out, and 60000 has no files to add.
    const u32 request[] = {ids.armor, ids.dev, ids.face0, 60000};
    CompositeGetManifestFiles(4, request, &files);
    EXPECT_EQ(std::vector<u32>(files.Ptr(), files.Ptr() + files.Count()), (std::vector<u32>{600, 601, 200}));
    EXPECT_EQ(CountLogs("Non-item composite"), 2u);
    TGrowArray<u32> missing;
    // The test puts none of these files into the archive, so what the data names counts as
    // missing. For texture 601 the list also has 602, the next id, just as 251 stands beside 250
    // in the substitute test.
    CompositeGetMissingFiles(&missing);
    const std::vector<u32> all(missing.Ptr(), missing.Ptr() + missing.Count());
    EXPECT_NE(std::find(all.begin(), all.end(), 602u), all.end());  // the armour texture's twin
    EXPECT_EQ(std::find(all.begin(), all.end(), 640u), all.end());  // the DEV item's
}

}  // namespace
