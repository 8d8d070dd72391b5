// Every file the program creates or replaces, against the rule of private
// files: a link planted in the file's place, a folder others may write to and
// a folder of another user's are each refused with a line saying so, and
// nothing is written through the link or into the folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsExe.h"
#include "Base/Os/OsPatch.h"
#include "Base/Os/OsReg.h"
#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlProp.h"
#include "Engine/Event/Event.h"
#include "Engine/Gr/Gr.h"
#include "Ov/Pref/Pref.h"
#include "MainProcess.h"

namespace {

std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

std::string Narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

// --- the creators, each as the program calls it; true when the file was written ---

bool WriteLog(const std::string& folder) {
    const unsigned id = LogFileOpen(Wide(folder + "/Ov.log").c_str());
    LogFileClose(id);
    return id != 0;
}

bool WriteArchive(const std::string& folder) {
    HArchive archive = FileArchiveOpen(Wide(folder + "/Ov.dat").c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr,
                                       nullptr);
    if (archive)
        HandleClose(archive);
    return archive != nullptr;
}

// Preferences live in the archive (its file 3): where the archive is refused
// there is no archive to keep them in.
bool WritePreferences(const std::string& folder) {
    PrefInitialize();
    HArchive archive = FileArchiveOpen(Wide(folder + "/Ov.dat").c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr,
                                       nullptr);
    FileArchiveSetDefault(archive);
    const bool saved = PrefDataSaveLocal();
    FileArchiveSetDefault(nullptr);
    if (archive)
        HandleClose(archive);
    return saved;
}

// The settings folder is $XDG_CONFIG_HOME/Orvane: the folder given.
void UseConfigFolder(const std::string& folder) {
    setenv("XDG_CONFIG_HOME", folder.substr(0, folder.rfind('/')).c_str(), 1);
}

bool WriteSettings(const std::string& folder) {
    UseConfigFolder(folder);
    HKEY key = OsRegCreateKey(HKEY_CURRENT_USER, u"Software\\Files", KEY_ALL_ACCESS);
    const bool written = key && OsRegSetString(key, u"Value", u"set");
    OsRegCloseKey(key);
    return written;
}

bool WriteCredential(const std::string& folder) {
    UseConfigFolder(folder);
    return OsCredWrite(u"player", u"secret", nullptr, nullptr) == 1;
}

bool WriteScreenshot(const std::string& folder) {
    std::vector<u32> pixels(16 * 8, 0xFF336699u);
    const void* levels[1] = {pixels.data()};
    const u32 dims[2] = {16, 8};
    return GrImageSave(Wide(folder + "/Shot.bmp").c_str(), levels, nullptr, GR_FORMAT_XRGB8888, dims, 1);
}

bool WriteUpdate(const std::string& folder) {
    return OsPatchWriteFile(Wide(folder + "/Ov.tmp").c_str(), "image", 5, 0) == 1;
}

// In a child process, as a crash or the end of a recording happens: its
// refusals are said on standard error.
void SayErrors(int severity, const wchar* text) {
    if (severity == LOG_ERROR)
        std::fprintf(stderr, "%s\n", Narrow(text).c_str());
}

[[noreturn]] void Crash(const std::string& folder) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    ErrSetDumpDir(Wide(folder).c_str());
    ErrFatal("crash for the files test", "Here.cpp", 1);
}

[[noreturn]] void Record(const std::string& folder) {
    LogAddHandler(SayErrors);
    EventContextCreate([](const EventInfo*, const void*) { EventQuit(); }, 0, nullptr,
                       Wide(folder + "/Ov.rec").c_str());
    ExeRun();
    std::fflush(stderr);
    _exit(0);
}

struct Creator {
    const char* what;
    std::string file;  // its name in its folder
    bool (*write)(const std::string& folder);
    void (*child)(const std::string& folder);  // in place of write: runs in a child process
};

std::vector<Creator> Creators() {
    return {
        // The children first: a death test's child runs the test again up to its own case.
        {"crash log", "Quillfen.log", nullptr, Crash},
        {"crash dump", "Crash.dmp", nullptr, Crash},
        {"record file", "Ov.rec", nullptr, Record},
        {"log", "Ov.log", WriteLog, nullptr},
        {"archive", "Ov.dat", WriteArchive, nullptr},
        {"preferences", "Ov.dat", WritePreferences, nullptr},
        {"settings", "Settings", WriteSettings, nullptr},
        {"credential file", Narrow(ProgramGetTitle()) + ".cred", WriteCredential, nullptr},
        {"screenshot", "Shot.bmp", WriteScreenshot, nullptr},
        {"program update", "Ov.tmp", WriteUpdate, nullptr},
    };
}

enum Kind { PLANTED_LINK, FOLDER_OPEN_TO_OTHERS, FOLDER_OF_ANOTHER_USER };

struct Case {
    Kind kind;
    const char* name;
    const char* said;  // part of the line that says why
};

constexpr Case CASES[] = {
    {PLANTED_LINK, "Link", "it is a symbolic link"},
    {FOLDER_OPEN_TO_OTHERS, "Open", "belongs to another user or others may write to it"},
    {FOLDER_OF_ANOTHER_USER, "Foreign", "belongs to another user or others may write to it"},
};

// The case's folder, made again as it was: a death test's child runs this
// again, so nothing here may fail or assert.
std::string MakeCase(const std::string& root, const Creator& creator, const Case& c, const std::string& target) {
    std::string folder = root + "/" + c.name + "-";
    for (const char* p = creator.what; *p; ++p)
        folder += *p == ' ' ? '-' : *p;
    mkdir(folder.c_str(), 0700);
    // The settings folder is named by the program.
    if (creator.write == WriteSettings || creator.write == WriteCredential) {
        folder += "/Orvane";
        mkdir(folder.c_str(), 0700);
    }
    switch (c.kind) {
    case PLANTED_LINK:
        unlink((folder + "/" + creator.file).c_str());
        if (symlink(target.c_str(), (folder + "/" + creator.file).c_str()) != 0)
            std::perror("symlink");
        break;
    case FOLDER_OPEN_TO_OTHERS:
        chmod(folder.c_str(), 0777);
        break;
    case FOLDER_OF_ANOTHER_USER:
        if (chown(folder.c_str(), 65534, 65534) != 0)
            std::perror("chown");
        break;
    }
    return folder;
}

}  // namespace

TEST(MainFiles, EveryFileWrittenKeepsToTheRuleOfPrivateFiles) {
    const std::string root = std::string(std::getenv("OV_TEST_ROOT")) + "/files";
    mkdir(root.c_str(), 0700);
    // Where the planted links lead: a folder anyone may write to, as /tmp.
    const std::string open = root + "/open";
    mkdir(open.c_str(), 0700);
    chmod(open.c_str(), 01777);
    const std::string config = std::getenv("XDG_CONFIG_HOME");
    const bool root_user = geteuid() == 0;
    for (const Case& c : CASES) {
        if (c.kind == FOLDER_OF_ANOTHER_USER && !root_user) {
            std::printf("[  SKIPPED ] folders of another user's: only root can make them here\n");
            continue;
        }
        for (const Creator& creator : Creators()) {
            SCOPED_TRACE(std::string(creator.what) + ", " + c.name);
            const std::string target = open + "/" + c.name + "-" + creator.file;
            {
                std::ofstream(target) << "keep";
            }
            const std::string folder = MakeCase(root, creator, c, target);
            if (creator.child) {
                EXPECT_EXIT(creator.child(folder), ::testing::ExitedWithCode(creator.child == Crash ? 1 : 0),
                            std::string(".*") + creator.file + " refused: .*" + c.said);
            } else {
                LogQueue* queue = LogQueueCreate(0);
                EXPECT_FALSE(creator.write(folder));
                setenv("XDG_CONFIG_HOME", config.c_str(), 1);
                std::u16string lines;
                int severity = 0;
                while (const wchar* text = LogQueueGet(queue, &severity))
                    lines += std::u16string(text) + u"\n";
                LogQueueDestroy(queue);
                const std::string said = Narrow(lines);
                const std::size_t refused = said.find(creator.file + " refused: ");
                EXPECT_NE(std::string::npos, refused) << said;
                EXPECT_NE(std::string::npos, said.find(c.said, refused)) << said;
            }
            EXPECT_EQ("keep", ReadFile(target)) << "written through the link";
            struct stat st;
            if (c.kind == PLANTED_LINK) {
                ASSERT_EQ(0, lstat((folder + "/" + creator.file).c_str(), &st));
                EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced";
            } else {
                EXPECT_NE(0, lstat((folder + "/" + creator.file).c_str(), &st)) << "written into the folder";
            }
        }
    }
}
