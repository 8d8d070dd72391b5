// The template store in a data folder of its own: names, folders, reading,
// saving, renaming, deleting, loading and unloading, with their UI messages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/stat.h>

#include "AccountCliUiLog.h"
#include "Base/Rtl/RtlProp.h"
#include "Engine/Frame/FrUiMsgLog.h"
#include "Ov/Account/Cli/AccountCli.h"
#include "TestContext.h"
#include "TestFile.h"

namespace fs = std::filesystem;
using accountcli_test::UiLogStart;
using accountcli_test::UiLogStop;
using accountcli_test::UiLogTake;
using Lines = std::vector<std::string>;

namespace {

// Everything but the primary profession and the first skill is zero, so a test can tell two builds
// apart by skill[0].
AccountTemplateDataSkill Skill(u32 primary, u32 firstSkill = 0) {
    AccountTemplateDataSkill data{};
    data.profPrimary = primary;
    data.skill[0] = firstSkill;
    return data;
}

}  // namespace

class AccountCliTemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X in place, so it needs the string's writable buffer, and dir
        // then holds the real path. OV_TEST_ROOT must be set, since a string can't be built from a
        // null pointer.
        std::string dir = std::string(std::getenv("OV_TEST_ROOT")) + "/templatesXXXXXX";
        ASSERT_TRUE(mkdtemp(dir.data()));
        m_data = dir;
        // Set before the context starts, so the store finds this test's folder. The 1 overwrites
        // the value left by an earlier test in the same process.
        setenv("XDG_DATA_HOME", dir.c_str(), 1);
        m_skills = m_data / "Orvane/Templates/Skills";
        m_prop.Start(PROP_FLAG_INTERACTIVE);
        UiLogStart();
    }
    void TearDown() override {
        UiLogStop();
        m_prop.Stop();
    }

    // Puts a file in place without telling the store, which learns of it at the next load. Binary
    // mode keeps line breaks as given, and the temporary stream is closed by the end of the
    // statement, so the text can be read back at once.
    static void WriteFile(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string ReadFile(const fs::path& path) {
        return TestReadFile(path);
    }
    // Ids of the skill templates whose names match the filter, by name.
    static std::map<std::u16string, u32> List(const wchar* filter) {
        std::map<std::u16string, u32> names;
        // The id is both cursor and result: 0 starts the enumeration and each call moves it on
        // until one returns false. The map sorts by name, so the tests don't depend on the order
        // in which records come.
        for (u32 id = 0; AccountCliTemplateEnumInDir(ACCOUNT_TEMPLATE_TYPE_SKILL, filter, &id);)
            names[AccountCliTemplateGetName(id)] = id;
        return names;
    }

    fs::path m_data;
    fs::path m_skills;
    TestContext m_prop;
};

TEST_F(AccountCliTemplateTest, SaveCleansTheName) {
    u32 error = 0;
    // The leading space and dots go, and so do the colon and question mark inside, which leaves
    // "MyBuild".
    ASSERT_TRUE(AccountCliTemplateSaveSkill(ACCOUNT_TEMPLATE_STORE_LOCAL, u" ..My:Build?", Skill(1), &error));
    EXPECT_EQ(error, ACCOUNT_TEMPLATE_ERROR_NONE);
    EXPECT_EQ(ReadFile(m_skills / "MyBuild.txt"), "OQAAAAAAAAAAAAAA");
    // File and folder are open to their owner alone: 0600 for the file and 0700 for the folder.
    EXPECT_EQ(fs::status(m_skills / "MyBuild.txt").permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(m_skills).permissions(), fs::perms::owner_all);
    // The first record gets id 1, and 0 stays free to mean the start of an enumeration.
    EXPECT_EQ(UiLogTake(), Lines{fr_test::UiLogHead(UI_MSG_TEMPLATE_ADDED) + " 1"});
    EXPECT_EQ(std::u16string(AccountCliTemplateGetName(1)), u"MyBuild");

    // Nothing usable left, or a name that tries to leave its folder.
    const struct {
        const wchar* name;
        u32 error;
        // Null where the save must be refused, so this field also gives the expected return value.
        const char* file;
    } cases[] = {
        {u"....", ACCOUNT_TEMPLATE_ERROR_NAME, nullptr},
        {u"  \t ", ACCOUNT_TEMPLATE_ERROR_NAME, nullptr},
        {u" . . ", ACCOUNT_TEMPLATE_ERROR_NAME, nullptr},
        {u"\\..\\..\\Out", ACCOUNT_TEMPLATE_ERROR_NONE, "Out.txt"},
        {u"../../Up", ACCOUNT_TEMPLATE_ERROR_NONE, "Up.txt"},
        {u"A\\\\B\\", ACCOUNT_TEMPLATE_ERROR_NONE, "A/B.txt"},
    };
    for (const auto& c : cases) {
        // Both kinds of slash separate folders. Empty and dots-only parts drop out, so
        // "\..\..\Out" ends as Out.txt in the skills folder itself and "A\\B\" as A/B.txt.
        EXPECT_EQ(AccountCliTemplateSaveSkill(0, c.name, Skill(1), &error), c.file != nullptr);
        EXPECT_EQ(error, c.error);
        if (c.file) {
            EXPECT_TRUE(fs::is_regular_file(m_skills / c.file)) << c.file;
        }
    }
    // Places above the skills folder where the two climbing names could have ended up: one is two
    // levels up, the other one level up.
    EXPECT_FALSE(fs::exists(m_data / "Orvane/Out.txt"));
    EXPECT_FALSE(fs::exists(m_data / "Orvane/Templates/Up.txt"));

    // Saving again under the same name in another case replaces the record's data.
    UiLogTake();
    // The record is found without regard to case and keeps its id 1, so the message is "changed"
    // and not "added". The error pointer may be null.
    ASSERT_TRUE(AccountCliTemplateSaveSkill(0, u"mybuild", Skill(2, 446), nullptr));
    EXPECT_EQ(UiLogTake(), Lines{fr_test::UiLogHead(UI_MSG_TEMPLATE_CHANGED) + " 1"});
    EXPECT_NE(ReadFile(m_skills / "MyBuild.txt"), "OQAAAAAAAAAAAAAA");
    // The file keeps the spelling of the first save. A second file differing only in case would
    // come back as a second template on the next load.
    EXPECT_FALSE(fs::exists(m_skills / "mybuild.txt"));
    AccountTemplateDataSkill data;
    ASSERT_TRUE(AccountCliTemplateGetSkill(1, &data, &error));
    EXPECT_EQ(data.skill[0], 446u);
}

TEST_F(AccountCliTemplateTest, FoldersAndEnumeration) {
    ASSERT_TRUE(AccountCliTemplateSaveSkill(0, u"Folder\\Name", Skill(1), nullptr));
    EXPECT_TRUE(fs::is_regular_file(m_skills / "Folder/Name.txt"));
    EXPECT_EQ(fs::status(m_skills / "Folder").permissions(), fs::perms::owner_all);
    // The name is the last part only; the folder is kept apart from it and reached through the
    // filter.
    EXPECT_EQ(std::u16string(AccountCliTemplateGetName(1)), u"Name");

    WriteFile(m_skills / "Top.txt", "OQAAAAAAAAAAAAAA");
    WriteFile(m_skills / "Folder/Deeper/Deep.txt", "OQAAAAAAAAAAAAAA");
    WriteFile(m_skills / "Notes.md", "OQAAAAAAAAAAAAAA");
    // The load has to pick up the three files written by hand while keeping the record that the
    // save already made. Notes.md is not expected in any list below, as only .txt files count.
    AccountCliTemplateLoad(ACCOUNT_TEMPLATE_TYPE_SKILL);
    EXPECT_TRUE(AccountCliTemplateIsReady(ACCOUNT_TEMPLATE_TYPE_SKILL));
    EXPECT_FALSE(AccountCliTemplateIsReady(ACCOUNT_TEMPLATE_TYPE_EQUIP));

    std::vector<std::u16string> dirs;
    // Only direct children are listed, so Deeper is missing here and turns up under its parent
    // below. Directory names are paths from the type's folder, not last parts.
    for (u32 id = 0; AccountCliTemplateDirEnum(ACCOUNT_TEMPLATE_TYPE_SKILL, u"", &id);)
        dirs.push_back(AccountCliTemplateDirGetName(id));
    EXPECT_EQ(dirs, std::vector<std::u16string>{u"Folder"});
    dirs.clear();
    for (u32 id = 0; AccountCliTemplateDirEnum(ACCOUNT_TEMPLATE_TYPE_SKILL, u"Folder\\", &id);)
        dirs.push_back(AccountCliTemplateDirGetName(id));
    EXPECT_EQ(dirs, std::vector<std::u16string>{u"Folder\\Deeper"});

    // Name keeps id 1 from the save, so the load made no second record for its file. Deep has 2
    // and Top 3, which shows that subfolders are scanned before the files beside them.
    EXPECT_EQ(List(u""), (std::map<std::u16string, u32>{{u"Top", 3}}));
    EXPECT_EQ(List(u"Folder\\"), (std::map<std::u16string, u32>{{u"Name", 1}}));
    EXPECT_EQ(List(u"Folder\\Deeper\\"), (std::map<std::u16string, u32>{{u"Deep", 2}}));

    wchar folder[ACCOUNT_TEMPLATE_PATH_CHARS];
    AccountCliTemplateGetFolder(ACCOUNT_TEMPLATE_TYPE_EQUIP, 0, folder);
    EXPECT_EQ(std::u16string(folder), (m_data / "Orvane/Templates/Equipment").u16string());
}

TEST_F(AccountCliTemplateTest, ReadingFiles) {
    const struct {
        const char* file;
        // A std::string and not a pointer, because the row for the long file builds its text at
        // run time.
        std::string text;
        bool ok;
        u32 error;
    } cases[] = {
        {"LineBreak.txt", "OQAAAAAAAAAAAAAA\r\n", true, ACCOUNT_TEMPLATE_ERROR_NONE},
        {"Old.txt", "ABAAAAAAAAAAAAAA", true, ACCOUNT_TEMPLATE_ERROR_NONE},
        {"Text.txt", "my favourite build", false, ACCOUNT_TEMPLATE_ERROR_DATA},
        {"Equipment.txt", "PkJA", false, ACCOUNT_TEMPLATE_ERROR_DATA},
        {"Empty.txt", "", false, ACCOUNT_TEMPLATE_ERROR_DATA},
        {"Long.txt", "OQAAAAAAAAAAAAAA" + std::string(5000, '\n'), false, ACCOUNT_TEMPLATE_ERROR_DATA},
    };
    for (const auto& c : cases)
        WriteFile(m_skills / c.file, c.text);
    // The link points to a file that reads well, so a refusal can only be due to the link itself.
    fs::create_symlink(m_skills / "LineBreak.txt", m_skills / "Link.txt");
    AccountCliTemplateLoad(ACCOUNT_TEMPLATE_TYPE_SKILL);
    const auto names = List(u"");
    // The one more is the link. Loading lists files by name without judging their contents; a bad
    // file shows itself only when its template is fetched.
    ASSERT_EQ(names.size(), std::size(cases) + 1);
    for (const auto& c : cases) {
        std::u16string name;
        for (const char* ch = c.file; *ch != '.'; ++ch)
            name += (wchar)*ch;
        AccountTemplateDataSkill data;
        u32 error = 0;
        EXPECT_EQ(AccountCliTemplateGetSkill(names.at(name), &data, &error), c.ok) << c.file;
        EXPECT_EQ(error, c.error) << c.file;
        // The fetch must fill data even when it fails: the profession is then 0, not whatever the
        // variable held.
        EXPECT_EQ(data.profPrimary, c.ok ? 1u : 0u) << c.file;
    }
    AccountTemplateDataSkill data;
    u32 error = 0;
    EXPECT_FALSE(AccountCliTemplateGetSkill(names.at(u"Link"), &data, &error));
    // A file error, not a data error: the link's contents are never judged.
    EXPECT_EQ(error, ACCOUNT_TEMPLATE_ERROR_FILE);

    // A failed read leaves the record unread: a mended file reads.
    WriteFile(m_skills / "Text.txt", "OQAAAAAAAAAAAAAA");
    EXPECT_TRUE(AccountCliTemplateGetSkill(names.at(u"Text"), &data, &error));
    // A read record keeps its data when its file goes.
    fs::remove(m_skills / "Text.txt");
    EXPECT_TRUE(AccountCliTemplateGetSkill(names.at(u"Text"), &data, &error));
}

TEST_F(AccountCliTemplateTest, RenameAndDelete) {
    ASSERT_TRUE(AccountCliTemplateSaveSkill(0, u"One", Skill(1), nullptr));
    ASSERT_TRUE(AccountCliTemplateSaveSkill(0, u"Two", Skill(2, 446), nullptr));
    UiLogTake();

    u32 error = 0;
    // "two" matches the template Two when case is ignored, so the rename is refused. File, records
    // and message log must all be as before.
    AccountCliTemplateRename(1, u"two", &error);
    EXPECT_EQ(error, ACCOUNT_TEMPLATE_ERROR_FILE);
    EXPECT_EQ(ReadFile(m_skills / "One.txt"), "OQAAAAAAAAAAAAAA");
    EXPECT_EQ(List(u"").size(), 2u);
    EXPECT_EQ(UiLogTake(), Lines{});

    AccountCliTemplateRename(1, u"Sub\\Three", &error);
    EXPECT_EQ(error, ACCOUNT_TEMPLATE_ERROR_NONE);
    EXPECT_FALSE(fs::exists(m_skills / "One.txt"));
    EXPECT_EQ(ReadFile(m_skills / "Sub/Three.txt"), "OQAAAAAAAAAAAAAA");
    // A rename makes a new record and then removes the old one, in that order. Id 1 is dead
    // afterwards, so callers have to look the template up again by its new name.
    EXPECT_EQ(UiLogTake(), (Lines{fr_test::UiLogHead(UI_MSG_TEMPLATE_ADDED) + " 3",
                                  fr_test::UiLogHead(UI_MSG_TEMPLATE_REMOVED) + " 1"}));

    // A template renamed before it was ever read keeps its contents.
    AccountCliTemplateUnload(ACCOUNT_TEMPLATE_TYPE_SKILL);
    AccountCliTemplateLoad(ACCOUNT_TEMPLATE_TYPE_SKILL);
    UiLogTake();
    // Looked up by name, since the reload may hand out other ids than before.
    const u32 two = List(u"").at(u"Two");
    AccountCliTemplateRename(two, u"Four", &error);
    EXPECT_EQ(error, ACCOUNT_TEMPLATE_ERROR_NONE);
    AccountTemplateDataSkill data;
    const u32 four = List(u"").at(u"Four");
    ASSERT_TRUE(AccountCliTemplateGetSkill(four, &data, &error));
    EXPECT_EQ(data.skill[0], 446u);

    // Deleted outside the program: the delete fails and the record stays.
    fs::remove(m_skills / "Four.txt");
    EXPECT_FALSE(AccountCliTemplateDelete(four, &error));
    EXPECT_EQ(error, ACCOUNT_TEMPLATE_ERROR_FILE);
    // The record outlives its file: a failed delete must not remove it from the list.
    EXPECT_EQ(List(u"").count(u"Four"), 1u);
    UiLogTake();
    // The filter has to name the subfolder, as an empty one lists only the top level.
    const u32 three = List(u"Sub\\").at(u"Three");
    EXPECT_TRUE(AccountCliTemplateDelete(three, &error));
    EXPECT_EQ(error, ACCOUNT_TEMPLATE_ERROR_NONE);
    EXPECT_FALSE(fs::exists(m_skills / "Sub/Three.txt"));
    EXPECT_EQ(UiLogTake(), Lines{fr_test::UiLogHead(UI_MSG_TEMPLATE_REMOVED) + " " + std::to_string(three)});
}

TEST_F(AccountCliTemplateTest, LoadUnloadReusesIds) {
    for (const char* name : {"A.txt", "B.txt", "C.txt"})
        WriteFile(m_skills / name, "OQAAAAAAAAAAAAAA");
    AccountCliTemplateLoad(ACCOUNT_TEMPLATE_TYPE_SKILL);
    AccountCliTemplateLoad(ACCOUNT_TEMPLATE_TYPE_SKILL);
    // Two loads give one message, so loading a type that is already loaded does nothing. Records
    // found by a load are not announced one by one either.
    EXPECT_EQ(UiLogTake(), Lines{fr_test::UiLogHead(UI_MSG_TEMPLATE_LOADED) + " 0"});
    EXPECT_EQ(List(u""), (std::map<std::u16string, u32>{{u"A", 1}, {u"B", 2}, {u"C", 3}}));

    AccountCliTemplateUnload(ACCOUNT_TEMPLATE_TYPE_SKILL);
    EXPECT_FALSE(AccountCliTemplateIsReady(ACCOUNT_TEMPLATE_TYPE_SKILL));
    // An unload does announce each record, so the UI can drop every id it still holds.
    EXPECT_EQ(UiLogTake(), (Lines{fr_test::UiLogHead(UI_MSG_TEMPLATE_REMOVED) + " 1",
                                  fr_test::UiLogHead(UI_MSG_TEMPLATE_REMOVED) + " 2",
                                  fr_test::UiLogHead(UI_MSG_TEMPLATE_REMOVED) + " 3"}));
    EXPECT_TRUE(List(u"").empty());

    // Freed 1, 2, 3: the scan takes 3 first.
    AccountCliTemplateLoad(ACCOUNT_TEMPLATE_TYPE_SKILL);
    EXPECT_EQ(UiLogTake(), Lines{fr_test::UiLogHead(UI_MSG_TEMPLATE_LOADED) + " 0"});
    // Ids are handed out again last freed first, so A now has 3 and C has 1. An id kept across an
    // unload may therefore name another template.
    EXPECT_EQ(List(u""), (std::map<std::u16string, u32>{{u"A", 3}, {u"B", 2}, {u"C", 1}}));

    // Equipment templates live in their own folder.
    AccountTemplateDataEquip equip{};
    equip.count = 1;
    // The fourth value fills the modifier list and the last is the color; both are checked after
    // the round trip.
    equip.item[0] = {2, 17, 1, {389}, 4};
    ASSERT_TRUE(AccountCliTemplateSaveEquip(0, u"Gear", equip, nullptr));
    EXPECT_TRUE(fs::is_regular_file(m_data / "Orvane/Templates/Equipment/Gear.txt"));
    // Unloaded and loaded again so that the fetch below reads the file instead of the data still
    // held from the save.
    AccountCliTemplateUnload(ACCOUNT_TEMPLATE_TYPE_EQUIP);
    AccountCliTemplateLoad(ACCOUNT_TEMPLATE_TYPE_EQUIP);
    u32 id = 0;
    ASSERT_TRUE(AccountCliTemplateEnumInDir(ACCOUNT_TEMPLATE_TYPE_EQUIP, u"", &id));
    EXPECT_EQ(AccountCliTemplateGetType(id), ACCOUNT_TEMPLATE_TYPE_EQUIP);
    EXPECT_EQ(AccountCliTemplateGetStore(id), ACCOUNT_TEMPLATE_STORE_LOCAL);
    AccountTemplateDataEquip back;
    ASSERT_TRUE(AccountCliTemplateGetEquip(id, &back, nullptr));
    EXPECT_EQ(back.item[0].modifier[0], 389u);
    EXPECT_EQ(back.item[0].color, 4u);
}

TEST_F(AccountCliTemplateTest, BrokenPreconditionsAreFatal) {
    // This makes template 1, a skill template, so 2 is the first invalid id and 1 is an id of the
    // wrong type for the equipment calls.
    ASSERT_TRUE(AccountCliTemplateSaveSkill(0, u"One", Skill(1), nullptr));
    AccountTemplateDataEquip equip;
    const struct {
        // A plain function pointer takes only lambdas without captures. The equipment fetch needs
        // the local equip and so stands after the loop.
        void (*call)();
        // Matched as a regular expression against the failure output, hence the escaped
        // parentheses.
        const char* text;
    } cases[] = {
        {[] { AccountCliTemplateGetName(2); }, "m_templateIdManager.Validate\\(templateId\\)"},
        {[] { AccountCliTemplateDirGetName(1); }, "m_templateDirIdManager.Validate\\(dirId\\)"},
        {[] { AccountCliTemplateLoad(2); }, "type < arrsize\\(m_state\\)"},
        {[] { AccountCliTemplateUnload(2); }, "type < ACCOUNT_TEMPLATE_TYPES"},
        {[] { AccountCliTemplateSaveSkill(1, u"x", Skill(1), nullptr); }, "store < ACCOUNT_TEMPLATE_STORES"},
        {[] { AccountCliTemplateRename(1, nullptr, nullptr); }, "newName"},
        {[] {
             // A nonzero id continues an enumeration, so the record it names is checked for its
             // type. With 0 the enumeration would simply start and find nothing.
             u32 id = 1;
             AccountCliTemplateEnumInDir(ACCOUNT_TEMPLATE_TYPE_EQUIP, u"", &id);
         },
         "record->type == type"},
    };
    // Each call dies in a child process, so the store of the test itself is unchanged for the next
    // one.
    for (const auto& c : cases)
        EXPECT_DEATH(c.call(), c.text);
    EXPECT_DEATH(AccountCliTemplateGetEquip(1, &equip, nullptr), "recordBase->type == ACCOUNT_TEMPLATE_TYPE_EQUIP");
}
