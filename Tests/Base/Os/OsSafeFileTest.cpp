/*
 * Runs the safe file calls on real files, folders, links and FIFOs, and compares result codes,
 * errno, contents, mode bits and logged errors with what is expected. The fixture gives each of
 * its tests a new folder under HOME and resolves short names inside it. Most tests walk a table of
 * cases, setting up the file or folder first and then making the call. Whole-file reads go through
 * one helper that also fails if the call blocks, and calls whose messages matter run inside
 * another that gathers error lines. Cases needing another owner run only as root.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Base/Os/OsMem.h"
#include "Base/Os/OsSafeFile.h"
#include "Base/Os/OsTestFifo.h"
#include "Base/Rtl/RtlLog.h"
#include "ErrTestUtil.h"

namespace {

// The error lines logged while fn runs.
template <class Fn>
std::u16string Logged(Fn fn) {
    // The queue has to exist before fn runs to receive its lines; it is then drained until it
    // gives null.
    LogQueue* queue = LogQueueCreate(0);
    fn();
    std::u16string lines;
    int severity = -1;
    while (const wchar* text = LogQueueGet(queue, &severity)) {
        // Lines of other severities are dropped, so an empty result means that no error was
        // logged, not that nothing was.
        if (severity == LOG_ERROR)
            lines += std::u16string(text) + u"\n";
    }
    LogQueueDestroy(queue);
    return lines;
}

// A fresh private folder under the test's HOME.
class OsSafeFile : public ::testing::Test {
protected:
    void SetUp() override {
        // HOME must be set. mkdtemp writes the final name over the six X's, so it needs the
        // string's own buffer, and it makes the folder with mode 0700.
        std::string pattern = std::string(std::getenv("HOME")) + "/safeXXXXXX";
        ASSERT_TRUE(mkdtemp(pattern.data()));
        m_root = pattern;
    }
    // The quotes keep a path with spaces in one piece; a single quote in HOME would end them
    // early.
    void TearDown() override { EXPECT_EQ(0, std::system(("rm -rf '" + m_root + "'").c_str())); }
    // Absolute names pass unchanged, which lets a table list /dev/null beside names in the test's
    // folder.
    std::string Path(const std::string& name) const { return name[0] == '/' ? name : m_root + "/" + name; }
    void Write(const std::string& name, const std::string& bytes, mode_t mode = 0600) {
        const std::string path = Path(name);
        unlink(path.c_str());  // a read-only file of an earlier case is not writable but for root
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0) << path;
        ASSERT_EQ((ssize_t)bytes.size(), write(fd, bytes.data(), bytes.size()));
        // The mode is set on the open descriptor after the bytes are written, so a 0400 file can
        // still be filled and the umask has no say.
        ASSERT_EQ(0, fchmod(fd, mode));
        close(fd);
    }
    std::string Folder(const std::string& name, mode_t mode) {
        const std::string path = Path(name);
        // EXPECT rather than ASSERT, because a fatal check cannot be used in a function that
        // returns a value.
        EXPECT_EQ(0, mkdir(path.c_str(), 0700));
        EXPECT_EQ(0, chmod(path.c_str(), mode));  // past the umask
        return path;
    }
    u32 Read(const std::string& name, u32 flags, u32 limit, OsFileData* data) {
        // No expected result equals ~0u, so a call that never set it cannot pass for an answer.
        u32 result = ~0u;
        EXPECT_TRUE(ReturnsWithoutWaiting(Path("fifo"), [&] {
            result = OsReadFileWhole(Wide(Path(name)).c_str(), flags, limit, data);
        })) << "waited on a FIFO";
        return result;
    }

    // Holds no trailing slash; Path adds one.
    std::string m_root;
};

TEST_F(OsSafeFile, ReadWholeTakesRegularFilesWithinTheLimit) {
    Write("file", "abc");
    Folder("folder", 0700);
    MakeFifo(Path("fifo"));
    ASSERT_EQ(0, symlink(Path("file").c_str(), Path("link").c_str()));
    struct Case {
        const char* name;
        u32 flags;
        // The limit is inclusive: the 3 bytes of "file" pass at 3 and are refused at 2.
        u32 limit;
        u32 result;
        const char16_t* logged;  // part of the line logged, or null for none
    } cases[] = {
        {"file", 0, 3, OS_READ_OK, nullptr},
        {"link", 0, 3, OS_READ_OK, nullptr},
        {"missing", 0, 3, OS_READ_NOT_FOUND, nullptr},
        {"file/below", 0, 3, OS_READ_NOT_FOUND, nullptr},
        {"folder", 0, 3, OS_READ_NOT_REGULAR, u"it is not a regular file"},
        {"fifo", 0, 3, OS_READ_NOT_REGULAR, u"it is not a regular file"},
        {"/dev/null", 0, 3, OS_READ_NOT_REGULAR, u"it is not a regular file"},
        {"link", OS_READ_NO_FOLLOW, 3, OS_READ_NOT_REGULAR, u"it is not a regular file"},
        {"file", 0, 2, OS_READ_TOO_LARGE, u"3 bytes, more than the 2 allowed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " flags " + std::to_string(c.flags));
        OsFileData data;
        u32 result = ~0u;
        const std::u16string lines = Logged([&] { result = Read(c.name, c.flags, c.limit, &data); });
        EXPECT_EQ(c.result, result);
        if (c.logged)
            EXPECT_NE(std::u16string::npos, lines.find(c.logged));
        else
            EXPECT_EQ(u"", lines);
        if (result != OS_READ_OK) {
            // Every refusal leaves the pointer null, so there is nothing to free.
            EXPECT_EQ(nullptr, data.data);
            continue;
        }
        ASSERT_EQ(3u, data.bytes);
        // Two zero bytes follow the contents without being counted in bytes, enough to end the
        // text whether it is read as 8-bit or 16-bit characters.
        EXPECT_EQ(std::string("abc\0\0", 5), std::string((const char*)data.data, 5));
        EXPECT_NE(0u, data.lastWriteTime);
        // On success the buffer belongs to the caller.
        MemFree(data.data);
    }
}

// A private file is refused when anyone else may read or write it; a file of
// the user's that holds no secret only when someone else may write it.
TEST_F(OsSafeFile, ReadWholePrivateRefusesWhatOthersMayUse) {
    MakeFifo(Path("fifo"));
    const struct {
        mode_t mode;
        bool otherOwner;
        // Results for OS_READ_PRIVATE and OS_READ_OWN in that order. They differ where others may
        // read but not write: 0640 is refused as private and accepted as own.
        u32 privateResult, ownResult;
    } cases[] = {
        {0600, false, OS_READ_OK, OS_READ_OK},
        {0400, false, OS_READ_OK, OS_READ_OK},
        {0640, false, OS_READ_NOT_PRIVATE, OS_READ_OK},
        {0604, false, OS_READ_NOT_PRIVATE, OS_READ_OK},
        {0644, false, OS_READ_NOT_PRIVATE, OS_READ_OK},
        {0620, false, OS_READ_NOT_PRIVATE, OS_READ_NOT_PRIVATE},
        {0602, false, OS_READ_NOT_PRIVATE, OS_READ_NOT_PRIVATE},
        {0666, false, OS_READ_NOT_PRIVATE, OS_READ_NOT_PRIVATE},
        {0600, true, OS_READ_NOT_PRIVATE, OS_READ_NOT_PRIVATE},
        {0644, true, OS_READ_NOT_PRIVATE, OS_READ_NOT_PRIVATE},
    };
    for (const auto& c : cases) {
        if (c.otherOwner && geteuid() != 0)
            continue;  // only root may give a file away
        for (const u32 flags : {(u32)OS_READ_PRIVATE, (u32)OS_READ_OWN}) {
            const u32 expected = flags == OS_READ_PRIVATE ? c.privateResult : c.ownResult;
            // The mode is traced in decimal: 0600 shows as 384 and 0644 as 420.
            SCOPED_TRACE(std::to_string(c.mode) + (c.otherOwner ? " another user's" : "") + " flags " +
                         std::to_string(flags));
            // Written anew for each flag, since Write first removes the file the round before may
            // have left.
            Write("secret", "key", c.mode);
            if (c.otherOwner) {
                ASSERT_EQ(0, chown(Path("secret").c_str(), 1, 1));
            }
            OsFileData data;
            const std::u16string lines = Logged([&] { EXPECT_EQ(expected, Read("secret", flags, 16, &data)); });
            if (expected == OS_READ_OK) {
                EXPECT_EQ(u"", lines);
                MemFree(data.data);
                continue;
            }
            // The wording follows the flag: private files speak of use, own files of writing.
            EXPECT_NE(std::u16string::npos,
                      lines.find(flags == OS_READ_PRIVATE ? u"belongs to another user or others may use it"
                                                          : u"belongs to another user or others may write to it"))
                << std::string(lines.begin(), lines.end());
            ASSERT_EQ(0, unlink(Path("secret").c_str()));
        }
    }
}

TEST_F(OsSafeFile, PrivateFilesOnlyInPrivateFolders) {
    const struct {
        const char* folder;
        mode_t mode;
        // A folder that others may read is accepted; one that group or others may write to is not.
        // The sticky bit in 01777 does not excuse it, because others could still add names there.
        bool created;
    } cases[] = {
        {"own", 0700, true},
        {"readable", 0755, true},
        {"group", 0770, false},
        {"others", 0707, false},
        {"sticky", 01777, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::string path = Folder(c.folder, c.mode) + "/file.log";
        const int fd = OsCreatePrivateFile(path.c_str(), OS_CREATE_TRUNCATE);
        struct stat st;
        if (!c.created) {
            EXPECT_EQ(-1, fd);
            // Checked before lstat, which may set errno itself.
            EXPECT_EQ(EPERM, errno);
            // lstat also finds a link that leads nowhere, so whatever was left under the name
            // would show.
            EXPECT_NE(0, lstat(path.c_str(), &st)) << "made a file in the folder";
            continue;
        }
        ASSERT_GE(fd, 0);
        EXPECT_TRUE(OsWriteFileAll(fd, "first", 5));
        OsCloseFile(fd);
        ASSERT_EQ(0, stat(path.c_str(), &st));
        // The file is closed to others even inside the 0755 folder. The mask covers the set-id and
        // sticky bits too.
        EXPECT_EQ(0600u, st.st_mode & 07777);
        // Truncated, then appended to.
        const int again = OsCreatePrivateFile(path.c_str(), OS_CREATE_TRUNCATE);
        // Shorter than "first" on purpose: without truncation the file would hold "twost".
        EXPECT_TRUE(OsWriteFileAll(again, "two", 3));
        OsCloseFile(again);
        const int append = OsCreatePrivateFile(path.c_str(), OS_CREATE_APPEND);
        EXPECT_TRUE(OsWriteFileAll(append, "+3", 2));
        OsCloseFile(append);
        EXPECT_EQ("two+3", ReadFile(path));
    }
    if (geteuid() == 0) {
        // A folder of another user's, private as it may be.
        const std::string other = Folder("other", 0700);
        ASSERT_EQ(0, chown(other.c_str(), 1, 1));
        // Root could write here whatever the mode, so the failure has to come from the check of
        // the owner.
        EXPECT_EQ(-1, OsCreatePrivateFile((other + "/file.log").c_str(), OS_CREATE_TRUNCATE));
        EXPECT_EQ(EPERM, errno);
    }
}

// The folder's own name may be a link where only the user could have made it,
// not where others may write; either way the folder it leads to must be private.
TEST_F(OsSafeFile, FolderLinksOnlyWhereOthersCannotPlantThem) {
    const std::string shared = Folder("shared", 01777);
    const std::string mine = Folder("mine", 0700);
    const std::string open = Folder("open", 0777);
    ASSERT_EQ(0, symlink(mine.c_str(), Path("toMine").c_str()));
    ASSERT_EQ(0, symlink(open.c_str(), Path("toOpen").c_str()));
    // The target is the same private folder that "toMine" leads to; what differs is that others
    // may write where this link lies.
    ASSERT_EQ(0, symlink(mine.c_str(), (shared + "/planted").c_str()));
    const struct {
        const char* folder;
        // Expected from the folder check and from opening a file in that folder, so the two must
        // agree.
        u32 refusal;
    } cases[] = {
        {"mine", OS_PRIVATE_OK},
        {"toMine", OS_PRIVATE_OK},
        {"toOpen", OS_PRIVATE_FOLDER_SHARED},
        {"shared/planted", OS_PRIVATE_FOLDER_LINK},
        {"missing", OS_PRIVATE_FAILED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(c.refusal, OsCheckPrivateFolder(Path(c.folder).c_str()));
        // Starts at a value no case expects, which shows that the reason is stored on success as
        // well as on refusal.
        u32 refusal = ~0u;
        const int fd = OsOpenPrivateFile(Path(std::string(c.folder) + "/file").c_str(), OS_CREATE_TRUNCATE, &refusal);
        EXPECT_EQ(c.refusal, refusal);
        EXPECT_EQ(c.refusal == OS_PRIVATE_OK, fd >= 0);
        // fd is -1 in the refused cases, so closing must accept that.
        OsCloseFile(fd);
    }
    struct stat st;
    EXPECT_NE(0, lstat((open + "/file").c_str(), &st));
    // Made through "toMine" only.
    EXPECT_EQ(0, unlink((mine + "/file").c_str()));
    // The file was removed just above, so finding it again below would mean that the refused call
    // had made something behind the link.
    EXPECT_FALSE(OsCreatePrivateFolder((shared + "/planted").c_str()));
    EXPECT_NE(0, lstat((mine + "/file").c_str(), &st));
}

TEST_F(OsSafeFile, OpenFlagsKeepCreateOrRefuse) {
    const std::string path = Path("file");
    u32 refusal;
    // With OS_CREATE_EXISTING a missing file is not made. The refusal says just that opening
    // failed, and errno holds the cause.
    EXPECT_EQ(-1, OsOpenPrivateFile(path.c_str(), OS_CREATE_KEEP | OS_CREATE_EXISTING, &refusal));
    EXPECT_EQ(ENOENT, errno);
    EXPECT_EQ(OS_PRIVATE_FAILED, refusal);
    int fd = OsOpenPrivateFile(path.c_str(), OS_CREATE_NEW, &refusal);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(OsWriteFileAll(fd, "kept", 4));
    OsCloseFile(fd);
    // The name now exists, so the same flags that made the file refuse to open it again.
    EXPECT_EQ(-1, OsOpenPrivateFile(path.c_str(), OS_CREATE_NEW, &refusal));
    EXPECT_EQ(EEXIST, errno);
    // Kept, and readable as well.
    fd = OsOpenPrivateFile(path.c_str(), OS_CREATE_KEEP | OS_CREATE_READ | OS_CREATE_EXISTING, &refusal);
    ASSERT_GE(fd, 0);
    char bytes[4];
    // Reading begins at the start of the file, so all four kept bytes arrive without a seek.
    EXPECT_EQ(4, read(fd, bytes, 4));
    OsCloseFile(fd);
    EXPECT_EQ("kept", ReadFile(path));
}

TEST_F(OsSafeFile, ReplacedWholeNeverThroughALinkNorInASharedFolder) {
    // The table writes over this file in its second row, so "keep" has to give way to the new
    // bytes in full.
    Write("target", "keep");
    ASSERT_EQ(0, symlink(Path("target").c_str(), Path("link").c_str()));
    Folder("folder", 0700);
    Folder("open", 0777);
    const struct {
        const char* name;
        // False with no logged text, as for "missing/file", means an ordinary failure: the caller
        // learns of it from the result alone.
        bool written;
        const char16_t* logged;  // null: nothing logged
    } cases[] = {
        {"new", true, nullptr},
        {"target", true, nullptr},
        {"link", false, u"link refused: it is a symbolic link"},
        {"folder", false, u"folder refused: it is not a regular file of the user's"},
        {"open/file", false, u"its folder "},
        {"missing/file", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool written = false;
        const std::u16string lines =
            Logged([&] { written = OsReplacePrivateFile(Path(c.name).c_str(), "new bytes", 9, 0640); });
        EXPECT_EQ(c.written, written);
        if (c.logged)
            EXPECT_NE(std::u16string::npos, lines.find(c.logged)) << std::string(lines.begin(), lines.end());
        else
            EXPECT_EQ(u"", lines);
        if (!c.written)
            continue;
        EXPECT_EQ("new bytes", ReadFile(Path(c.name)));
        struct stat st;
        ASSERT_EQ(0, stat(Path(c.name).c_str(), &st));
        EXPECT_EQ(0640u, st.st_mode & 07777);  // the mode asked, whatever the umask
    }
    struct stat st;
    ASSERT_EQ(0, lstat(Path("link").c_str(), &st));
    // A rename over the link would have left a regular file under its name.
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_NE(0, lstat(Path("open/file").c_str(), &st));
    // No temporary file is left behind.
    EXPECT_EQ(0, std::system(("test -z \"$(ls -A '" + m_root + "' | grep tmp)\"").c_str()));
}

TEST_F(OsSafeFile, ReadPrivateAsksAPrivateFolderToo) {
    const std::string open = Folder("open", 0777);
    // The file itself gets the default 0600, so the folder alone can cause the refusal.
    Write("open/secret", "key");
    OsFileData data;
    const std::u16string lines = Logged([&] { EXPECT_EQ(OS_READ_NOT_PRIVATE, Read("open/secret", OS_READ_PRIVATE, 16, &data)); });
    EXPECT_NE(std::u16string::npos,
              lines.find(Wide(open) + u" belongs to another user or others may write to it"));
    // A missing folder reads as a missing file, not as one that fails to be private.
    EXPECT_EQ(OS_READ_NOT_FOUND, Read("missing/secret", OS_READ_PRIVATE, 16, &data));
    // The same file is read without the private flag, so the folder is checked on request and not
    // for plain reads.
    ASSERT_EQ(OS_READ_OK, Read("open/secret", 0, 16, &data));
    MemFree(data.data);
}

TEST(OsSafeFileText, RefusalsNameTheFileAndItsFolder) {
    const struct {
        const char* path;
        u32 refusal;
        // Used for OS_PRIVATE_FAILED, where it ends the text as a plain number; the other rows
        // pass 0.
        int err;
        const char* text;
    } cases[] = {
        {"/a/b/f.log", OS_PRIVATE_OK, 0, ""},
        {"/a/b/f.log", OS_PRIVATE_LINK, 0, "File /a/b/f.log refused: it is a symbolic link"},
        {"/a/b/f.log", OS_PRIVATE_NOT_OWN, 0, "File /a/b/f.log refused: it is not a regular file of the user's"},
        {"/a/b/f.log", OS_PRIVATE_FOLDER_LINK, 0,
         "File /a/b/f.log refused: its folder /a/b is a symbolic link in a folder others may write to"},
        {"f.log", OS_PRIVATE_FOLDER_SHARED, 0,
         "File f.log refused: its folder . belongs to another user or others may write to it"},
        {"/f.log", OS_PRIVATE_FOLDER_SHARED, 0,
         "File /f.log refused: its folder / belongs to another user or others may write to it"},
        {"/a/f.log", OS_PRIVATE_FAILED, 28, "File /a/f.log could not be opened: error 28"},
    };
    for (const auto& c : cases) {
        char text[256];
        // The result is the text's length without the terminator.
        EXPECT_EQ(std::strlen(c.text), OsPrivateRefusalText(text, sizeof(text), c.path, c.refusal, c.err));
        EXPECT_STREQ(c.text, text);
    }
    // Cut, and terminated.
    char small[8];
    // Eight bytes hold seven characters and the terminator. The result is the length stored, not
    // the length the full text would need, so it cannot tell a caller how much room to provide.
    EXPECT_EQ(7u, OsPrivateRefusalText(small, sizeof(small), "/a/f.log", OS_PRIVATE_LINK, 0));
    EXPECT_STREQ("File /a", small);
}

TEST_F(OsSafeFile, PrivateFilesNeverThroughALinkOrAFifo) {
    Write("target", "keep");
    ASSERT_EQ(0, symlink(Path("target").c_str(), Path("link").c_str()));
    MakeFifo(Path("fifo"));
    // Truncating is the telling case for the link: following it would empty "target" even though
    // the test writes nothing.
    for (const u32 flags : {OS_CREATE_TRUNCATE, OS_CREATE_APPEND}) {
        SCOPED_TRACE(flags);
        EXPECT_EQ(-1, OsCreatePrivateFile(Path("link").c_str(), flags));
        EXPECT_EQ("keep", ReadFile(Path("target")));
        // Opening a FIFO for writing normally waits until someone reads from it, so a plain open
        // would hang here.
        EXPECT_TRUE(ReturnsWithoutWaiting(Path("fifo"), [&] {
            EXPECT_EQ(-1, OsCreatePrivateFile(Path("fifo").c_str(), flags));
        })) << "waited on a FIFO";
    }
}

TEST_F(OsSafeFile, PrivateFolderMadeWithItsParents) {
    const std::string deep = Path("a/b/c");
    EXPECT_TRUE(OsCreatePrivateFolder(deep.c_str()));
    // The parents are checked too: each level must be 0700, not just the last.
    for (const std::string& folder : {Path("a"), Path("a/b"), deep}) {
        struct stat st;
        ASSERT_EQ(0, stat(folder.c_str(), &st)) << folder;
        EXPECT_EQ(0700u, st.st_mode & 07777) << folder;
    }
    // A folder that is already there and private counts as success, so callers may ask for it each
    // time.
    EXPECT_TRUE(OsCreatePrivateFolder(deep.c_str()));
    EXPECT_TRUE(OsFolderIsPrivate(deep.c_str()));
    const std::string open = Folder("open", 0777);
    // An existing folder open to all is refused and not tightened; the check below still finds it
    // open.
    EXPECT_FALSE(OsCreatePrivateFolder(open.c_str()));
    EXPECT_FALSE(OsFolderIsPrivate(open.c_str()));
    Write("plain", "x");
    // Neither a file that is private itself nor a missing name passes for a private folder.
    EXPECT_FALSE(OsFolderIsPrivate(Path("plain").c_str()));
    EXPECT_FALSE(OsFolderIsPrivate(Path("missing").c_str()));
}

}  // namespace
