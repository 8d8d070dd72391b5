/*
 * Checks path handling, folder and file calls, text conversion and the single-instance lock
 * against the real file system. The table tests mostly work on strings alone, while the OsPathFs
 * tests each get a new current folder, so relative names passed to the functions and names given
 * to Touch mean the same place. W and N convert between UTF-8 and the UTF-16 text that the path
 * functions use. The instance tests fork a child that takes the lock first and reports over a
 * pipe, so that the parent plays the second copy. Several tests need HOME and the XDG folder
 * variables to be set before they run.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Base/Os/OsPath.h"
#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlCmd.h"
#include "Base/Rtl/RtlStr.h"
#include "TestContext.h"

namespace {

// One unit per byte plus the terminator is always enough: a three-byte UTF-8 character becomes one
// UTF-16 unit, a four-byte one becomes two.
std::u16string W(const std::string& s) {
    std::vector<wchar> buf(s.size() + 1);
    StrFromUtf8(buf.data(), s.c_str(), (unsigned)buf.size());
    return buf.data();
}

// The result of StrUtf8Bytes is the whole buffer size, so it has to count the terminator too.
std::string N(const wchar* s) {
    std::vector<char> buf(StrUtf8Bytes(s));
    StrToUtf8(buf.data(), s, (unsigned)buf.size());
    return buf.data();
}

// A fresh folder under the test's temporary HOME, made current for the test.
class OsPathFs : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[4096];
        // mkdtemp replaces the six X characters in place, so tmpl holds the real folder name
        // afterwards.
        snprintf(tmpl, sizeof(tmpl), "%s/pathXXXXXX", getenv("HOME"));
        ASSERT_TRUE(mkdtemp(tmpl));
        m_root = tmpl;
        // The old current folder must be saved before the change, since TearDown goes back to it.
        ASSERT_TRUE(getcwd(m_saved, sizeof(m_saved)));
        ASSERT_EQ(0, chdir(m_root.c_str()));
    }
    void TearDown() override {
        // Leaves the folder before it is deleted; otherwise the process would be left in a current
        // folder that no longer exists.
        ASSERT_EQ(0, chdir(m_saved));
        // The quotes keep a path with spaces as one argument.
        const std::string cmd = "rm -rf '" + m_root + "'";
        ASSERT_EQ(0, system(cmd.c_str()));
    }
    // Writes a file below the test folder, cutting an existing one. The parent folder must exist
    // already, and the length of the text is the file size that a search reports.
    void Touch(const std::string& rel, const std::string& text = "x") {
        const int fd = open((m_root + "/" + rel).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ((ssize_t)text.size(), write(fd, text.data(), text.size()));
        close(fd);
    }
    std::u16string Root() const { return W(m_root); }

    // Has no trailing separator; users add one.
    std::string m_root;
    char m_saved[4096];
};

// Put together again, the four parts give the original path: the folder keeps its last separator
// and the extension its dot. The extension starts at the last dot after the last separator, so
// a.tar.gz splits into a.tar and .gz, while the dot in dir.x\file belongs to the folder.
TEST(OsPath, SplitTable) {
    struct Case {
        const char16_t* path;
        const char16_t* drive;
        const char16_t* dir;
        const char16_t* fname;
        const char16_t* ext;
    } cases[] = {
        {u"\\\\server\\share\\dir\\file.ext", u"\\\\server\\share", u"\\dir\\", u"file", u".ext"},
        {u"C:file", u"C:", u"", u"file", u""},
        {u"/home/u/a.tar.gz", u"", u"/home/u/", u"a.tar", u".gz"},
        {u"dir.x\\file", u"", u"dir.x\\", u"file", u""},
        {u"name", u"", u"", u"name", u""},
        {u".hidden", u"", u"", u"", u".hidden"},
        {u"a/b/", u"", u"a/b/", u"", u""},
        {u"", u"", u"", u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(N(c.path));
        wchar drive[MAX_PATH_PART], dir[MAX_PATH_PART], fname[MAX_PATH_PART], ext[MAX_PATH_PART];
        PathSplit(c.path, drive, dir, fname, ext);
        EXPECT_EQ(std::u16string(c.drive), drive);
        EXPECT_EQ(std::u16string(c.dir), dir);
        EXPECT_EQ(std::u16string(c.fname), fname);
        EXPECT_EQ(std::u16string(c.ext), ext);
        // Every output is optional.
        PathSplit(c.path, nullptr, nullptr, fname, nullptr);
        EXPECT_EQ(std::u16string(c.fname), fname);
    }
}

// Backslashes come out as slashes, and a separator or dot is added only where it is missing. For
// example C:, \dir, \file and ext give C:/dir/file.ext, with a single slash before file although
// the name brings its own.
TEST(OsPath, MakeTable) {
    struct Case {
        const char16_t* drive;
        const char16_t* dir;
        const char16_t* fname;
        const char16_t* ext;
        const char16_t* result;
    } cases[] = {
        {nullptr, u"a/b", u"name", u"txt", u"a/b/name.txt"},
        {nullptr, u"a\\b\\", u"name", u".txt", u"a/b/name.txt"},
        {u"C:", u"\\dir", u"\\file", u"ext", u"C:/dir/file.ext"},
        {nullptr, u"dir", u"/", nullptr, u"dir/"},
        {nullptr, nullptr, u"only", nullptr, u"only"},
        {u"\\\\srv\\share", u"\\x\\", u"f", u"", u"//srv/share/x/f"},
    };
    for (const Case& c : cases) {
        wchar out[MAX_PATH];
        PathMake(out, arrsize(out), c.drive, c.dir, c.fname, c.ext);
        EXPECT_EQ(std::u16string(c.result), out);
    }
    // Cut to the buffer and terminated.
    wchar small[6];
    // The full result would be abc/defgh.x; six units leave room for five characters and the
    // terminator.
    PathMake(small, arrsize(small), nullptr, u"abc", u"defgh", u"x");
    EXPECT_EQ(std::u16string(u"abc/d"), small);
}

// The output buffer may not also be an input, and a drive may not end in a separator. The second
// argument of EXPECT_DEATH is matched against the assertion text on the error stream.
TEST(OsPathDeathTest, MakeAndSplitRejectAliasing) {
    wchar buf[MAX_PATH] = u"dir";
    EXPECT_DEATH(PathMake(buf, arrsize(buf), nullptr, buf, u"f", nullptr), "path != dir");
    EXPECT_DEATH(PathMake(buf, arrsize(buf), u"C:/", nullptr, u"f", nullptr), "IsSlash");
    EXPECT_DEATH(PathSplit(buf, nullptr, nullptr, buf, nullptr), "path != fname");
}

// A drive or a share makes a path not relative, even C:name.e, which has no separator. A bare
// share such as \\srv\share has no file name.
TEST(OsPath, FileNameExtensionAndRelative) {
    struct Case {
        const char16_t* path;
        const char16_t* name;
        const char16_t* ext;
        bool relative;
    } cases[] = {
        {u"dir.x\\file", u"file", u"", true},
        {u"/a/b/c.txt", u"c.txt", u".txt", false},
        {u"C:name.e", u"name.e", u".e", false},
        {u"\\\\srv\\share", u"", u"", false},
        {u"\\\\srv\\share\\f.a.b", u"f.a.b", u".b", false},
        {u"", u"", u"", true},
        {u"rel/x", u"x", u"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(N(c.path));
        EXPECT_EQ(std::u16string(c.name), PathGetFileName(c.path));
        EXPECT_EQ(std::u16string(c.ext), PathGetExtension(c.path));
        EXPECT_EQ(c.relative, PathIsRelative(c.path));
    }
    // The path is ten units long. Without an extension the result points at the terminator inside
    // the path itself, not at some separate empty string.
    const wchar* p = u"dir.x\\file";
    EXPECT_EQ(p + 10, PathGetExtension(p));  // the terminator
}

// A program has a file name with either no extension or .exe in any case. Only the last extension
// counts, so Ov.exe.tmp is refused, and a dot in a folder name is ignored.
TEST(OsPath, ProgramExtension) {
    const struct {
        const char16_t* path;
        bool program;
    } cases[] = {
        {u"/opt/orvane/Ov", true},
        {u"/opt/orvane.d/Ov", true},
        {u"C:\\Games\\Ov.exe", true},
        {u"/games/OV.EXE", true},
        // An update's twins and the data files beside the program.
        {u"/opt/orvane/Ov.tmp", false},
        {u"/opt/orvane/Ov.000", false},
        {u"/opt/orvane/Ov.exe.tmp", false},
        {u"/opt/orvane/Ov.dat", false},
        {u"/opt/orvane/", false},
        {u"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.program, PathHasProgramExtension(c.path)) << N(c.path);
}

TEST(OsPath, AnsiConversionCutsAndTerminates) {
    char narrow[8];
    // The narrow text is UTF-8, so the é takes two bytes and the five characters make six. The
    // returned count leaves out the terminator.
    EXPECT_EQ(6u, StrUnicodeToAnsi(narrow, u"h\u00e9llo", 8));
    // Five bytes hold h, the two bytes of é, one l and the terminator.
    EXPECT_EQ(4u, StrUnicodeToAnsi(narrow, u"h\u00e9llo", 5));
    EXPECT_STREQ("h\xc3\xa9l", narrow);
    wchar wide[4];
    EXPECT_EQ(3u, StrAnsiToUnicode(wide, "abcdef", 4));
    EXPECT_EQ(std::u16string(u"abc"), wide);
    // With no room even for a terminator the count is 0.
    EXPECT_EQ(0u, StrAnsiToUnicode(wide, "abc", 0));
    // Never cut inside a character: "€" needs three bytes.
    EXPECT_EQ(1u, StrUnicodeToAnsi(narrow, u"a\u20ac", 4));
    // After the a, three of the four bytes are left, but the euro sign and the terminator would
    // need four, so the character is dropped whole.
    EXPECT_STREQ("a", narrow);
}

TEST(OsPathDeathTest, AnsiConversionAsserts) {
    EXPECT_DEATH(StrAnsiToUnicode(nullptr, "a", 4), "dest != NULL");
    wchar wide[4];
    // The largest unsigned value is refused as a buffer size. The parentheses are escaped because
    // the expected text is a regular expression.
    EXPECT_DEATH(StrAnsiToUnicode(wide, "a", (unsigned)-1), "destChars != \\(unsigned\\)-1");
}

TEST_F(OsPathFs, FromStringResolvesAgainstCurrentFolder) {
    wchar out[MAX_PATH];
    // The dot is dropped and x is cancelled by the two dots after it, leaving sub/file.txt. None
    // of these folders exists, so the work is done on the text.
    ASSERT_TRUE(PathFromString(out, u"sub\\.\\x\\..\\file.txt", arrsize(out)));
    EXPECT_EQ(Root() + u"/sub/file.txt", out);
    // The double separator counts as one. Two steps up undo b and a, and the third stays at the
    // root.
    ASSERT_TRUE(PathFromString(out, u"/a//b/../../..", arrsize(out)));
    EXPECT_EQ(std::u16string(u"/"), out);
    // dst may be src; a trailing separator stays.
    wchar same[MAX_PATH] = u"d/";
    ASSERT_TRUE(PathFromString(same, same, arrsize(same)));
    EXPECT_EQ(Root() + u"/d/", same);
    // Too small a buffer or nothing to resolve: false and empty.
    wchar tiny[4] = u"zz";
    // The buffer starts with text in it, so an empty result proves that the failing call cleared
    // it.
    EXPECT_FALSE(PathFromString(tiny, u"abc", arrsize(tiny)));
    EXPECT_EQ(0, tiny[0]);
    // Filled again for the same reason, as the successful calls above left other text here.
    out[0] = u'x';
    EXPECT_FALSE(PathFromString(out, u"", arrsize(out)));
    EXPECT_EQ(0, out[0]);
}

TEST_F(OsPathFs, FromStringInDirLeavesCurrentFolderAlone) {
    ASSERT_EQ(0, mkdir((m_root + "/base").c_str(), 0700));
    wchar out[MAX_PATH];
    // The folder base is itself relative and is found below the current folder.
    ASSERT_TRUE(PathFromStringInDir(out, u"f/../g.txt", arrsize(out), u"base"));
    EXPECT_EQ(Root() + u"/base/g.txt", out);
    // An absolute path wins over the given folder.
    ASSERT_TRUE(PathFromStringInDir(out, u"/abs", arrsize(out), u"base"));
    EXPECT_EQ(std::u16string(u"/abs"), out);
    // The folder has to exist, whereas the file named in the first argument does not.
    EXPECT_FALSE(PathFromStringInDir(out, u"g.txt", arrsize(out), u"missing"));
    EXPECT_EQ(0, out[0]);
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof(cwd)));
    // getcwd returns the path with links resolved, so this comparison relies on a HOME without
    // symbolic links in it.
    EXPECT_EQ(m_root, cwd);
}

TEST_F(OsPathFs, CreateDirectoryResults) {
    EXPECT_EQ(PATH_CREATE_OK, PathCreateDirectory(u"d", 0));
    // A folder that is already there counts as success unless PATH_CREATE_FAIL_EXISTS is given.
    EXPECT_EQ(PATH_CREATE_OK, PathCreateDirectory(u"d", 0));
    EXPECT_EQ(PATH_CREATE_ALREADY_EXISTS, PathCreateDirectory(u"d", PATH_CREATE_FAIL_EXISTS));
    // PATH_CREATE_SYSTEM_ERROR returns the errno value in place of the PATH_CREATE code.
    EXPECT_EQ((u32)EEXIST,
              PathCreateDirectory(u"d", PATH_CREATE_FAIL_EXISTS | PATH_CREATE_SYSTEM_ERROR));
    // That flag alone does not turn an existing folder into an error.
    EXPECT_EQ(PATH_CREATE_OK, PathCreateDirectory(u"d", PATH_CREATE_SYSTEM_ERROR));
    Touch("file");
    // A plain file in the way is an error without any flag and has its own code.
    EXPECT_EQ(PATH_CREATE_FILE_EXISTS, PathCreateDirectory(u"file", 0));
    // Without PATH_CREATE_PARENTS a missing parent makes the call fail, and nothing is made on the
    // way.
    EXPECT_EQ(PATH_CREATE_FAILED, PathCreateDirectory(u"x/y/z", 0));
    EXPECT_EQ((u32)ENOENT, PathCreateDirectory(u"x/y/z", PATH_CREATE_SYSTEM_ERROR));
    EXPECT_EQ(PATH_CREATE_OK, PathCreateDirectory(u"x\\y\\z", PATH_CREATE_PARENTS));
    // PATH_IS_FILE marks the last part as a file name, so only p and p/q are made; the checks
    // below confirm that name.txt is not there.
    EXPECT_EQ(PATH_CREATE_OK, PathCreateDirectory(u"p/q/name.txt", PATH_CREATE_PARENTS | PATH_IS_FILE));
    struct stat st;
    ASSERT_EQ(0, stat((m_root + "/p/q").c_str(), &st));
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(0700u, st.st_mode & 0777);  // private to the user
    EXPECT_NE(0, stat((m_root + "/p/q/name.txt").c_str(), &st));

    // Mode 0500 lacks write permission, so nothing can be created inside.
    ASSERT_EQ(0, mkdir((m_root + "/ro").c_str(), 0500));
    if (geteuid() != 0) {  // root may write anywhere
        EXPECT_EQ(PATH_CREATE_ACCESS_DENIED, PathCreateDirectory(u"ro/sub", 0));
    }
}

TEST_F(OsPathFs, RemoveDirectoryAndParents) {
    ASSERT_EQ(PATH_CREATE_OK, PathCreateDirectory(u"a/b/c", PATH_CREATE_PARENTS));
    Touch("a/keep");
    // The file part is dropped and need not exist. c goes first, then b, which is empty by then,
    // and the climb ends at a because keep is still in it. Stopping there still counts as success.
    EXPECT_TRUE(PathRemoveDirectory(u"a/b/c/file.x", PATH_IS_FILE | PATH_CREATE_PARENTS));
    struct stat st;
    EXPECT_NE(0, stat((m_root + "/a/b").c_str(), &st));  // removed with c
    EXPECT_EQ(0, stat((m_root + "/a").c_str(), &st));     // not empty: stays
    EXPECT_FALSE(PathRemoveDirectory(u"a/missing", 0));
    // A link to a directory is not removed as one.
    ASSERT_EQ(0, mkdir((m_root + "/t").c_str(), 0700));
    ASSERT_EQ(0, symlink((m_root + "/t").c_str(), (m_root + "/link").c_str()));
    // The target is an empty folder that could be removed, so the refusal is due to the link.
    EXPECT_FALSE(PathRemoveDirectory(u"link", 0));
    EXPECT_TRUE(PathIsFile(u"a/keep"));
    EXPECT_FALSE(PathIsFile(u"a"));
    EXPECT_TRUE(PathDeleteFile(u"a/keep"));
    EXPECT_FALSE(PathIsFile(u"a/keep"));
    // Deleting a file that is already gone is reported as a failure.
    EXPECT_FALSE(PathDeleteFile(u"a/keep"));
}

TEST_F(OsPathFs, FindFilesByFlags) {
    ASSERT_EQ(PATH_CREATE_OK, PathCreateDirectory(u"s/deep", PATH_CREATE_PARENTS));
    ASSERT_EQ(PATH_CREATE_OK, PathCreateDirectory(u".hid", 0));
    Touch("one.txt", "12345");
    Touch("two.dat");
    Touch(".secret.txt");
    Touch("s/three.txt");
    Touch("s/deep/four.txt");
    Touch(".hid/five.txt");

    // Runs one search and returns the names relative to the test folder, with a slash added for
    // folders and (h) for hidden entries, so that an expected list shows names and attributes at
    // once.
    auto find = [&](const std::u16string& pattern, u32 flags) {
        TGrowArray<PathFindFilesRecord> found(8);
        PathFindFiles(&found, pattern.c_str(), flags);
        // The array was made with 8, and the search is expected to leave it with a growth step of
        // 64 or more.
        EXPECT_GE(found.Chunk(), 64u);
        std::vector<std::string> names;
        for (u32 i = 0; i < found.Count(); ++i) {
            std::string name = N(found[i].path);
            // The extra 1 skips the separator after the root.
            names.push_back(name.substr(m_root.size() + 1) +
                            ((found[i].attributes & PATH_ATTR_DIRECTORY) ? "/" : "") +
                            ((found[i].attributes & PATH_ATTR_HIDDEN) ? "(h)" : ""));
            if (name == m_root + "/one.txt") {
                EXPECT_EQ(5u, found[i].size);
                EXPECT_GT(found[i].lastWriteTime, 116444736000000000ull);
            }
        }
        // The file system returns entries in no fixed order, so they are sorted before comparing.
        std::sort(names.begin(), names.end());
        return names;
    };
    using V = std::vector<std::string>;
    const std::u16string r = Root() + u"/";
    EXPECT_EQ(V({"one.txt", "two.dat"}), find(r + u"*", PATH_FIND_FILES));
    EXPECT_EQ(V({"one.txt", "two.dat"}), find(r + u"*.*", PATH_FIND_FILES));
    EXPECT_EQ(V({"s/"}), find(r + u"*", PATH_FIND_DIRS));
    // Hidden entries, those whose names begin with a dot, need their own flag on top of files and
    // folders.
    EXPECT_EQ(V({".hid/(h)", ".secret.txt(h)", "one.txt", "s/", "two.dat"}),
              find(r + u"*", PATH_FIND_FILES | PATH_FIND_DIRS | PATH_FIND_HIDDEN));
    // The recursion does not enter .hid, so five.txt is missing here. The pattern applies to file
    // names and does not stop the descent into s and deep.
    EXPECT_EQ(V({"one.txt", "s/deep/four.txt", "s/three.txt"}),
              find(r + u"*.txt", PATH_FIND_FILES | PATH_FIND_RECURSE));
    // Two stars ask for recursion without the flag.
    EXPECT_EQ(V({"one.txt", "s/deep/four.txt", "s/three.txt"}), find(r + u"**.txt", PATH_FIND_FILES));
    // five.txt carries no (h): the attribute goes by the entry's own name, not by the hidden
    // folder above it.
    EXPECT_EQ(V({".hid/five.txt", ".secret.txt(h)", "one.txt", "s/deep/four.txt", "s/three.txt"}),
              find(r + u"*.txt", PATH_FIND_FILES | PATH_FIND_RECURSE | PATH_FIND_HIDDEN));
    EXPECT_EQ(V({"two.dat"}), find(r + u"t?o.*", PATH_FIND_FILES));
    // A missing folder gives an empty list.
    EXPECT_EQ(V({}), find(r + u"missing/*", PATH_FIND_FILES));
}

// Without PATH_RELATIVE_FROM_IS_DIR the last part of the starting path is taken as a file and
// dropped. From /a/b/c/file.txt to /a/x.txt the shared part is /a, so b and c cost two steps up:
// ../../x.txt. Names are compared without regard to case, and different drives or relative inputs
// have no answer.
TEST(OsPath, MakeRelativeTable) {
    struct Case {
        u32 flags;
        const char16_t* from;
        const char16_t* to;
        const char16_t* result;  // null: false
    } cases[] = {
        {0, u"/a/b/file.txt", u"/a/b/c/d.txt", u"./c/d.txt"},
        {0, u"/a/b/c/file.txt", u"/a/x.txt", u"../../x.txt"},
        {PATH_RELATIVE_FROM_IS_DIR, u"/a/b", u"/a/b", u"."},
        {PATH_RELATIVE_FROM_IS_DIR, u"/a/b/", u"/a/b/y", u"./y"},
        {PATH_RELATIVE_FROM_IS_DIR, u"/A/B/c", u"/a/b/e", u"../e"},
        {PATH_RELATIVE_FROM_IS_DIR, u"/x/y", u"/z", u"../../z"},
        {0, u"C:\\x\\y", u"C:\\z", u"../z"},
        {0, u"C:\\x\\y", u"D:\\z", nullptr},
        {0, u"rel/a", u"other/b", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(N(c.from) + " -> " + N(c.to));
        wchar out[MAX_PATH];
        const bool ok = PathMakeRelative(out, c.flags, c.from, c.to, arrsize(out));
        EXPECT_EQ(c.result != nullptr, ok);
        // A failed call has to leave an empty string behind.
        EXPECT_EQ(std::u16string(c.result ? c.result : u""), out);
    }
}

TEST(OsPath, UserFoldersArePrivateAndUnderTheTestHome) {
    wchar dir[MAX_PATH];
    PathGetPersonalDir(dir, arrsize(dir));
    // The data folder is returned as it stands in the variable, without an added separator, unlike
    // the configuration folder below.
    EXPECT_EQ(W(getenv("XDG_DATA_HOME")), dir);
    PathGetConfigDir(dir, arrsize(dir));
    EXPECT_EQ(W(getenv("XDG_CONFIG_HOME")) + u"/Orvane/", dir);
    struct stat st;
    // The call has to create the folder, not just name it.
    ASSERT_EQ(0, stat(N(dir).c_str(), &st));
    EXPECT_EQ(0700u, st.st_mode & 0777);
    PathGetTempDir(dir, arrsize(dir));
    EXPECT_EQ(u'/', dir[StrLen(dir) - 1]);
    PathGetProgramPath(dir, arrsize(dir));
    // This is the name of the test executable; renaming that target breaks the check.
    EXPECT_EQ(std::u16string(u"OvBaseOsTest"), PathGetFileName(dir));
}

TEST(OsPath, CommandLineAsCaptured) {
    // The command line is shared by the whole process, so it is put back at the end.
    const wchar* saved = CmdGetProcessCommandLine();
    CmdSetProcessCommandLine(u"Ov -log");
    EXPECT_EQ(std::u16string(u"Ov -log"), OsGetCommandLine());
    CmdSetProcessCommandLine(nullptr);
    // Without a captured line the result is an empty string and not null, so it can be compared
    // directly.
    EXPECT_EQ(std::u16string(u""), OsGetCommandLine());
    CmdSetProcessCommandLine(saved);
}

TEST(OsPathDeathTest, PersonalDirNeedsAFullBuffer) {
    wchar dir[MAX_PATH];
    EXPECT_DEATH(PathGetPersonalDir(dir, 10), "chars>=MAX_PATH");
}

TEST(OsPath, FindFileWrappers) {
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, OsGetFileAttributes(u"/no/such/file"));
    // Other attribute bits may be set too, so just the folder bit is tested.
    EXPECT_TRUE(OsGetFileAttributes(u"/") & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_GT(OsGetDiskFreeBytes(u"/tmp"), 0u);
    wchar text[64];
    // The buffer size comes before the buffer here.
    OsGetErrorText(ENOENT, arrsize(text), text);
    EXPECT_EQ(std::u16string(u"No such file or directory"), text);
}

// A first copy in a child process that holds the instance lock for holdMs,
// or until killed when holdMs is 0. Returns once the child holds the lock.
static pid_t StartFirstCopy(const char* title, unsigned holdMs) {
    // The pipe carries one byte from the child once it has tried for the lock. The parent blocks
    // in read until then, so it cannot run ahead and take the lock itself.
    int ready[2];
    if (pipe(ready) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        u32 failed = 1;
        // The byte is 1 only if the call returned 0 and also cleared failed.
        const char byte = (char)(OsCheckSingleInstance(title, &failed) == 0 && failed == 0);
        if (write(ready[1], &byte, 1) != 1)
            _exit(2);
        if (!holdMs)
            pause();
        usleep(holdMs * 1000);
        _exit(0);  // ends the lock with the process
    }
    // Starts at 0, so a read that delivers nothing counts as a lock that is not held.
    char byte = 0;
    const bool held = child > 0 && read(ready[0], &byte, 1) == 1 && byte == 1;
    close(ready[0]);
    close(ready[1]);
    // A child without the lock is of no use; it is killed and waited for so that no process is
    // left over.
    if (!held && child > 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    return held ? child : -1;
}

// The second copy waits while the first runs and takes over when it ends.
TEST(OsInstance, SecondCopyWaitsForTheFirstToEnd) {
    const char* title = "Orvane test instance";
    const pid_t child = StartFirstCopy(title, 400);
    ASSERT_GT(child, 0);
    // Preset to 1, so the 0 expected below has to be written by the call.
    u32 failed = 1;
    // Blocks while the child holds the lock, up to 400 ms, and then succeeds.
    EXPECT_EQ(0u, OsCheckSingleInstance(title, &failed));
    EXPECT_EQ(0u, failed);
    int status = 0;
    // A normal exit with code 0 shows that the child ended by itself and was not pushed out by the
    // second copy.
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The lock is a private file in the runtime folder.
    struct stat st;
    const std::string lock = std::string(getenv("XDG_RUNTIME_DIR")) + "/QF-Mutex-Window-" + title;
    // The file is still there after the child has ended, so its mere existence does not mean that
    // the lock is held.
    ASSERT_EQ(0, lstat(lock.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);
}

// The minute-long wait for the first copy runs on the stepped clock.
TEST(OsInstance, WaitForTheFirstCopyEndsOnTheSteppedClock) {
    const char* title = "Orvane test instance that stays";
    const pid_t child = StartFirstCopy(title, 0);
    ASSERT_GT(child, 0);

    TestManualClock clock;
    std::atomic<bool> done{false};
    // The main thread is stuck in the wait, so another thread has to move the clock, by 1000 about
    // once per real millisecond.
    std::thread stepper([&] {
        while (!done) {
            ExeTimeTestStep(1000);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    const auto start = std::chrono::steady_clock::now();
    u32 failed = 0;
    // Giving up is told twice, by the result and by the flag, which was preset to 0.
    EXPECT_EQ(1u, OsCheckSingleInstance(title, &failed));
    EXPECT_EQ(1u, failed);
    // Measured on the real clock: well under a minute, so the wait cannot have used real time.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    // Must be set before the join, or the stepper would loop for ever. The clock is stopped only
    // after the join, when no further step can come.
    done = true;
    stepper.join();
    clock.Stop();

    // This child sleeps in pause and would not end by itself.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

// Slashes in the title become underscores, so ../escape/title gives .._escape_title and the lock
// file stays directly in the runtime folder.
TEST(OsInstance, TitleStaysOneFileName) {
    u32 failed = 1;
    EXPECT_EQ(0u, OsCheckSingleInstance("../escape/title", &failed));
    EXPECT_EQ(0u, failed);
    struct stat st;
    EXPECT_EQ(0, lstat((std::string(getenv("XDG_RUNTIME_DIR")) + "/QF-Mutex-Window-.._escape_title").c_str(), &st));
}

}  // namespace
