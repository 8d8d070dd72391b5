// Installing from a disc set: three discs in folders of their own, each with
// its set description and an archive of a few files, put one at a time in
// the place of the install source's disc (a link the test swaps), copied into
// an archive on disk behind the copy page on SDL's dummy video driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Fakes/FakeInstall.h"
#include "Base/Rtl/Exe/ExeFileTestUtil.h"
#include "DnTestWindow.h"

#include "Base/Os/OsExe.h"
#include "Base/Rtl/Archive.h"
#include "Ov/Download/Download.h"
#include "Ov/Download/Private/DnDisc.h"
#include "Ov/Download/Private/DnDlg.h"
#include "TestContext.h"

namespace {

namespace fs = std::filesystem;

// What the player does on each page, read by the canvas hook.
struct Player {
    std::vector<std::string> inserts;  // the discs put in at each request, in order; then the window is closed
    u32 closeAtCopyPage = 0;           // closes the window when the copy page is shown this often (0: never)
    std::vector<u32> asked;            // the disc numbers asked for
    u32 copyPages = 0;
    std::string dir;
};
// The canvas hook is a plain function, so the script it plays and the requests it notes are kept
// here.
Player s_player;

// Swaps the link named drive to another disc's folder. Removing it deletes the link and not the
// folder behind it, and does no harm when there is none yet. It has to come first, since creating
// a link over an existing one fails.
void InsertDisc(const std::string& disc) {
    const fs::path drive = s_player.dir + "/drive";
    fs::remove(drive);
    fs::create_directory_symlink(s_player.dir + "/" + disc, drive);
}

// Acts as the player whenever the window hands over its canvas. It finds the page by the text of
// its controls, then closes the window or changes the disc and clicks.
void Play(const DnDlg* dlg, const u8*, const OsSize&) {
    DnDlg* window = const_cast<DnDlg*>(dlg);
    for (const auto& ctl : window->m_controls) {
        const std::vector<u8>& d = ctl->m_data;
        // Control data is raw bytes, so it is read as UTF-16 only if it has at least two units, an
        // even size and a zero unit at the end. Without that end the string below would read past
        // the data. The size is tested first, because the indexes would wrap on empty data.
        if (d.size() < 2 * sizeof(char16_t) || d.size() % 2 || d[d.size() - 1] || d[d.size() - 2])
            continue;
        const std::u16string text = (const char16_t*)d.data();
        // The count goes up only when the text matches. With closeAtCopyPage = 2 the page for disc
        // 1 makes it 1 and the page for disc 2 closes the window. The count is at least 1 when
        // compared, so 0 never matches.
        if (text == u"Installing data archive..." && ++s_player.copyPages == s_player.closeAtCopyPage) {
            DnTestCloseLastWindow();
        } else if (text.rfind(u"Please insert disc ", 0) == 0) {
            // The prefix has 19 characters and the last character of the text is left out, so what
            // remains between them is the disc number.
            s_player.asked.push_back((u32)std::stoul(std::string(text.begin() + 19, text.end() - 1)));
            // The request was already added to the list, so with no discs to insert the first one
            // makes 1 > 0 and closes the window.
            if (s_player.asked.size() > s_player.inserts.size()) {
                DnTestCloseLastWindow();
                return;
            }
            InsertDisc(s_player.inserts[s_player.asked.size() - 1]);
            // Pressing and releasing at the same point makes a click. The click may change the
            // page, so the walk over the window's controls ends right after it.
            window->OnInput({OS_MSG_BUTTON_DOWN, 256, 272, 0, 0, nullptr});
            window->OnInput({OS_MSG_BUTTON_UP, 256, 272, 0, 0, nullptr});
            return;
        }
    }
}

// Builds the discs and an empty destination archive in a folder of the test's own, with disc 1
// already in the drive.
class DnDiscTest : public ExeFileTestDir {
protected:
    void SetUp() override {
        ExeFileTestDir::SetUp();
        // Must be set before a window opens, as SDL reads it when its video starts.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        FakeInstallGet() = {};
        s_player = {};
        // The reset above also clears the folder, and InsertDisc needs it, so it is filled in
        // again here.
        s_player.dir = m_dir;
        DnDlgSetCanvasHookForTests(Play);
        // Disc k holds files 0x1k0 to 0x1k2, each linked from its base id 0x2k0 to 0x2k2.
        MakeDisc("disc1", 1, "Disc = 1, 3\nBytes = 100, 300\nChapter = 2\n");
        MakeDisc("disc2", 2, "Disc = 2, 3\nBytes = 100, 300\nChapter = 2\n");
        MakeDisc("disc3", 3, "Disc = 3, 3\nBytes = 100, 300\nChapter = 2\n");
        // A second disc 2 whose number and sizes fit the set but whose chapter is 3, not 2.
        MakeDisc("disc2b", 2, "Disc = 2, 3\nBytes = 100, 300\nChapter = 3\n");
        InsertDisc("disc1");
        u32 error = 0;
        m_dest = ExeFileArchiveOpen(Path("Ov.dat").c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE,
                                    ExeFileArchiveOpenParams{&error, nullptr});
        ASSERT_TRUE(m_dest) << error;
    }
    void TearDown() override {
        DnDlgSetCanvasHookForTests(nullptr);
        // The archive is null if SetUp could not open it, and TearDown still runs then.
        if (m_dest)
            ExeFileArchiveRelease(m_dest);
        ASSERT_TRUE(ExeFileTestWaitGone(Path("Ov.dat"), true));
        ExeFileTestDir::TearDown();
    }
    // Disc 2 with i = 1 has file id 0x121 and base id 0x221, so no two discs share an id.
    static u32 FileId(u32 disc, u32 i) { return 0x100 + disc * 0x10 + i; }
    static u32 BaseId(u32 disc, u32 i) { return 0x200 + disc * 0x10 + i; }
    // Each text names its disc and file, so a file copied from the wrong place would show up in
    // HasDisc.
    static std::string Contents(u32 disc, u32 i) { return "disc " + std::to_string(disc) + " file " + std::to_string(i); }

    // Writes the description at the root of the disc and the archive in its Orvane folder. The
    // archive of disc 1 is Ov.dat, and later discs have their number in the name, as in Ov2.dat.
    void MakeDisc(const std::string& name, u32 disc, const std::string& description) {
        fs::create_directories(m_dir + "/" + name + "/Orvane");
        Put((name + "/CDROM.ini").c_str(), "[CDROM]\n" + description);
        const std::string file = name + "/Orvane/Ov" + (disc == 1 ? "" : std::to_string(disc)) + ".dat";
        u32 error = 0;
        ExeFileArchive* archive = ExeFileArchiveOpen(Path(file.c_str()).c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE,
                                                     ExeFileArchiveOpenParams{&error, nullptr});
        ASSERT_TRUE(archive) << error;
        for (u32 i = 0; i < 3; ++i) {
            const std::string data = Contents(disc, i);
            u32 opened = 0;
            ExeFileWrite(archive, FileId(disc, i), 0, data.data(), (u32)data.size(), 0, &opened);
            ExeFileClose(archive, FileId(disc, i), 0, &opened);
            ASSERT_TRUE(ExeFileLink(archive, BaseId(disc, i), FileId(disc, i)));
        }
        ExeFileArchiveRelease(archive);
        ASSERT_TRUE(ExeFileTestWaitGone(Path(file.c_str()), true));
    }
    // The path goes through the link, so it stays the same while the discs change behind it.
    std::u16string Source() const { return Path("drive/Orvane"); }
    // Reads each file by its base id and by its own id, so the links must have arrived along with
    // the contents. False means that the disc is not complete, not that none of its files were
    // copied.
    bool HasDisc(u32 disc) {
        for (u32 i = 0; i < 3; ++i) {
            std::string data;
            if (!ExeFileTestRead(m_dest, BaseId(disc, i), 0, &data) || data != Contents(disc, i))
                return false;
            if (!ExeFileTestRead(m_dest, FileId(disc, i), 0, &data) || data != Contents(disc, i))
                return false;
        }
        return true;
    }

    ExeFileArchive* m_dest = nullptr;
};

TEST_F(DnDiscTest, AsksAgainForAMissingOrForeignDiscAndRecordsTheChapter) {
    // Disc 1 is in place; disc 3 comes first, then a disc 2 of another chapter.
    s_player.inserts = {"disc3", "disc2b", "disc2", "disc3"};
    EXPECT_EQ(DnDiscInstall(Source().c_str(), m_dest), 1u);
    // Disc 3 has the wrong number and disc2b the wrong chapter, so disc 2 is asked for three times
    // before the right one is in. Disc 1 is never asked for.
    EXPECT_EQ(s_player.asked, (std::vector<u32>{2, 2, 2, 3}));
    // The chapter is recorded once for the whole set and not once for each disc.
    EXPECT_EQ(FakeInstallGet().chapters, std::vector<u32>{2});
    for (u32 disc : {1u, 2u, 3u})
        EXPECT_TRUE(HasDisc(disc)) << disc;
}

TEST_F(DnDiscTest, ClosingTheWindowCancelsWithoutAChapter) {
    struct Case {
        const char* name;
        std::vector<std::string> inserts;
        u32 closeAtCopyPage;
        std::vector<u32> asked;
        bool disc2;
    };
    // The cases share one destination archive, so their order matters. The one that copies disc 2
    // completely comes last, because its files would stay and break the checks of the cases before
    // it.
    const Case cases[] = {
        {"while asking for disc 2", {}, 0, {2}, false},
        {"while copying disc 2", {"disc2"}, 2, {2}, false},
        {"while asking for disc 3", {"disc2"}, 0, {2, 3}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s_player = {};
        s_player.dir = m_dir;
        s_player.inserts = c.inserts;
        s_player.closeAtCopyPage = c.closeAtCopyPage;
        // The case before may have left another disc in the drive.
        InsertDisc("disc1");
        EXPECT_EQ(DnDiscInstall(Source().c_str(), m_dest), 0u);
        EXPECT_EQ(s_player.asked, c.asked);
        // The chapter is recorded only by a finished installation, even if two of the three discs
        // were copied.
        EXPECT_TRUE(FakeInstallGet().chapters.empty());
        EXPECT_TRUE(HasDisc(1));
        EXPECT_EQ(HasDisc(2), c.disc2);
        EXPECT_FALSE(HasDisc(3));
    }
}

TEST_F(DnDiscTest, UnreadableDiscsAreAskedForAgainAndABadSetEndsTheInstallation) {
    struct Case {
        const char* name;
        const char* description;  // disc 1's, empty: no file
        const char* archive;      // disc 1's archive bytes, null: the good one
        u32 result;
        std::vector<u32> asked;
        std::vector<std::string> inserts = {};
    };
    // A request with no disc left to insert closes the window, so {1} stands for a disc that was
    // refused and asked for again. A set without bytes or discs ends with no request at all. The
    // set with 300 bytes on disc 1 but 200 in all copies disc 1, asks once for disc 2 and ends
    // there. Missing or unreadable numbers fall back to defaults, and the disc installs.
    const Case cases[] = {
        {"no description", "", nullptr, 0, {1}},
        {"not disc 1", "[CDROM]\nDisc = 2, 3\n", nullptr, 0, {1}},
        {"damaged archive", "[CDROM]\nDisc = 1, 1\nBytes = 10, 10\n", "not an archive at all", 0, {1}},
        {"no bytes in the set", "[CDROM]\nDisc = 1, 1\nBytes = 10, 0\n", nullptr, 0, {}},
        {"no discs in the set", "[CDROM]\nDisc = 1, 0\nBytes = 10, 10\n", nullptr, 0, {}},
        {"a set smaller than its first disc", "[CDROM]\nDisc = 1, 2\nBytes = 300, 200\nChapter = 2\n", nullptr, 0, {2},
         {"disc2"}},
        {"defaults: one disc, chapter 0", "[CDROM]\n", nullptr, 1, {}},
        {"text in place of numbers", "[CDROM]\nDisc = one, two\nBytes = x\n", nullptr, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s_player = {};
        s_player.dir = m_dir;
        s_player.inserts = c.inserts;
        FakeInstallGet().chapters.clear();
        fs::remove_all(m_dir + "/bad");
        fs::create_directories(m_dir + "/bad/Orvane");
        // An empty description leaves the file out altogether, which is not the same as an empty
        // file.
        if (*c.description)
            Put("bad/CDROM.ini", c.description);
        // Each row starts from the good archive of disc 1, and a row with archive bytes of its own
        // then replaces it.
        fs::copy_file(m_dir + "/disc1/Orvane/Ov.dat", m_dir + "/bad/Orvane/Ov.dat");
        if (c.archive)
            Put("bad/Orvane/Ov.dat", c.archive);
        InsertDisc("bad");
        EXPECT_EQ(DnDiscInstall(Source().c_str(), m_dest), c.result);
        EXPECT_EQ(s_player.asked, c.asked);
        // The rows that succeed name no chapter, so 0 is recorded. A failed installation records
        // none.
        EXPECT_EQ(FakeInstallGet().chapters, c.result ? std::vector<u32>{0} : std::vector<u32>{});
        // Disc 1 is there after a success and also in the row that fails later, at disc 2. The
        // rows share the destination, so those that expect it to be missing must come first.
        EXPECT_EQ(HasDisc(1), c.result == 1 || !c.inserts.empty());
        EXPECT_FALSE(HasDisc(2));
    }
}

// With no source, or with a relative path for it, the result is still 1: having no disc to install
// from is not an error. No chapter is recorded.
TEST(DnDisc, NoInstallSourceInstallsNothing) {
    FakeInstallGet() = {};
    EXPECT_EQ(DnArchiveInstallFromDiscs(), 1u);
    FakeInstallGet().cdPath = u"relative/disc";
    EXPECT_EQ(DnArchiveInstallFromDiscs(), 1u);
    EXPECT_TRUE(FakeInstallGet().chapters.empty());
}

TEST(DnDisc, BarMovesAtMostEvery500MsWithTheDiscsShareOfTheSet) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The clock must exist before the progress takes its start time from ExeTimeGetMs, so that the
    // steps below are measured on it.
    TestManualClock clock;
    DnDlg dlg;
    dlg.DnDlgCreate(u"Test", 512, 360, 1);
    std::vector<std::unique_ptr<DnCtl>> controls;
    controls.push_back(DnCtlPercentBar(2, {0, 0, 100, 10}, 0xFFFFFFFF, 0xFFFFFFFF));
    dlg.DnDlgAddControls(std::move(controls));
    // Disc 2 of 3: 1000 of the set's 4000 bytes, after 1000 of disc 1.
    DnDiscProgress progress = {&dlg, ExeTimeGetMs(), 1000, 1000, 4000, 0};
    struct Step {
        u32 ms;  // clock step before the call
        u64 done;
        u32 bar;
    };
    // The interval must be more than 500 ms and runs from the last move of the bar, not from the
    // last call. The call at 500 ms changes nothing, and 1 ms later the bar moves. The value there
    // is 1000 + 500 = 1500 of 4000, or 37.5, cut to 37.
    const Step steps[] = {
        {500, 10, 0},     // not more than 500 ms yet
        {1, 20, 37},      // (1000 + 20/40 of 1000) of 4000
        {100, 40, 37},    // too soon
        {501, 40, 50},    // the whole disc: 25 + 25
        {501, 80, 50},    // more done than to do counts as done
    };
    for (const Step& s : steps) {
        ExeTimeTestStep(s.ms);
        // The result stays 1 whether or not the bar moved.
        EXPECT_EQ(DnDiscCopyProgress(&progress, s.done, 40), 1u);
        EXPECT_EQ(dlg.m_controls[0]->Value(), s.bar) << s.done;
    }
    dlg.DnDlgDestroy();
}

TEST(DnDisc, PercentIsCappedAndStaysInRangeForLargeSets) {
    struct Case {
        u64 done, toDo, disc, earlier, set;
        u32 percent;
    };
    // The share is the earlier discs plus the copied part of this one, over the set. In the third
    // row 900 + 100 of 500 would be 200 percent and is capped at 100. In the fourth, half a disc
    // after two of four gives 2.5 / 4, cut to 62, and multiplying done by the disc size first
    // would need more than 64 bits. A divisor of 0 counts as finished.
    const Case cases[] = {
        {1, 2, 100, 0, 100, 50},
        {0, 0, 100, 0, 100, 100},               // nothing to copy: the disc is done
        {1, 1, 100, 900, 500, 100},             // a set smaller than its discs
        {1ull << 40, 1ull << 41, 0xFFFFFFFF, 0xFFFFFFFFull * 2, 0xFFFFFFFFull * 4, 62},
        {5, 10, 10, 0, 0, 100},                 // no set bytes
    };
    for (const Case& c : cases)
        EXPECT_EQ(DnDiscPercent(c.done, c.toDo, c.disc, c.earlier, c.set), c.percent) << c.done << " of " << c.toDo;
}

}  // namespace
