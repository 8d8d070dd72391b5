// The installer in the test's temporary home: the real program, signed with
// the test key, is installed, started and uninstalled, leaving nothing; a
// failure at any step puts everything back as it was.
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Base/Os/OsInstall.h"
#include "Base/Os/OsPatch.h"
#include "Base/Os/OsPath.h"
#include "Base/Os/OsReg.h"
#include "Base/Rtl/RtlStr.h"
#include "InstallInt.h"
#include "TestFile.h"
#include "TestPaths.h"

// Handed to posix_spawn, so that the installed program runs with the same home and data folders as
// the test.
extern char** environ;

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<unsigned char>;

Bytes ReadBytes(const fs::path& path) {
    return TestReadFile<Bytes>(path);
}

std::u16string Wide(const std::string& text) {
    // UTF-16 never needs more units than UTF-8 has bytes, so the byte count plus one for the
    // closing zero is enough. The string is then cut to its real length: two bytes of an accented
    // letter, for example, become one unit.
    std::u16string out(text.size() + 1, u'\0');
    StrFromUtf8(out.data(), text.c_str(), (unsigned)out.size());
    out.resize(StrLen(out.c_str()));
    return out;
}

std::string Narrow(const wchar* text) {
    char buf[1024];
    StrToUtf8(buf, text, sizeof(buf));
    return buf;
}

// Besides signing, this stores the public half of the test key as a setting, which the installer
// needs to check the signature. It therefore has to run before InstallRun, and before the first
// snapshot, so that the setting does not count as a change.
Bytes Sign(const Bytes& data) {
    FILE* file = std::fopen(OvTestSourcePath(OV_TEST_KEY).c_str(), "r");
    EVP_PKEY* key = file ? PEM_read_PrivateKey(file, nullptr, nullptr, nullptr) : nullptr;
    if (file)
        std::fclose(file);
    Bytes sig(OS_PATCH_SIGNATURE_BYTES);
    size_t len = sig.size();
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // No digest is named and the data is signed in a single call, the form OpenSSL asks for with
    // keys that do their own hashing, such as Ed25519.
    EXPECT_EQ(1, EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key));
    EXPECT_EQ(1, EVP_DigestSign(ctx, sig.data(), &len, data.data(), data.size()));
    unsigned char raw[OS_PATCH_KEY_BYTES];
    size_t rawLen = sizeof(raw);
    EVP_PKEY_get_raw_public_key(key, raw, &rawLen);
    std::u16string hex;
    for (unsigned char b : raw) {
        // High half first: the byte 0x3f becomes "3f".
        hex += u"0123456789abcdef"[b >> 4];
        hex += u"0123456789abcdef"[b & 15];
    }
    HKEY reg = OsRegCreateKey(HKEY_CURRENT_USER, OS_PATCH_KEY_SETTING_KEY, KEY_ALL_ACCESS);
    EXPECT_TRUE(OsRegSetString(reg, OS_PATCH_KEY_SETTING_VALUE, hex.c_str()));
    OsRegCloseKey(reg);
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(key);
    return sig;
}

// Every folder and file under the user's folders, with each file's bytes and mode.
std::map<std::string, std::string> Snapshot() {
    std::map<std::string, std::string> files;
    const fs::path root = std::getenv("OV_TEST_ROOT");
    for (const char* top : {"home", "data", "config"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            // A folder counts as empty bytes, so it is compared by its path and mode alone.
            const Bytes bytes = entry.is_regular_file() ? ReadBytes(entry.path()) : Bytes();
            // A hash stands in for the contents, which keeps the message short when two snapshots
            // differ.
            files[entry.path().string()] = std::to_string(std::hash<std::string>()(std::string(bytes.begin(), bytes.end()))) +
                                           " mode " + std::to_string((int)entry.status().permissions());
        }
    }
    return files;
}

// Returns the program's exit code, or -1 when it could not be started or was ended by a signal.
int RunAndWait(const std::string& program, const char* arg) {
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(arg), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void Init() {
    // Several tests call this, in whatever order they are run; the installer is set up once per
    // process.
    static bool done;
    if (done)
        return;
    done = true;
    // Static, so the table outlives this call. Entries without a text start as null and are turned
    // into empty strings below, so the installer is never handed a null one.
    static const char* strings[INSTALL_STRINGS] = {"Orvane"};
    for (const char*& s : strings)
        s = s ? s : "";
    strings[INSTALL_STRING_UNINSTALLED] = "Uninstall Successful";
    InstallInit(strings, GUID{});
}

TEST(Install, InstallRunUninstallAndRollBackAtEveryStep) {
    Init();
    const Bytes image = ReadBytes(OvTestBinPath(OV_PROGRAM));
    ASSERT_FALSE(image.empty());
    const Bytes sig = Sign(image);
    // The installer starts the program it has installed; with -exit that program ends by itself,
    // and the waitpid further down can return.
    static const char* const args[] = {"-exit", nullptr};
    OsPatchTestSetArguments(args);
    wchar folder[MAX_PATH];
    InFolderGetDefault(MAX_PATH, folder);
    const std::string program = Narrow(folder) + "/Ov";
    const auto before = Snapshot();

    // A failure at each step in turn: everything done before it is undone.
    unsigned steps = 1;
    // The number of steps is not known beforehand: each run reports how many it counted, and the
    // loop goes on until each of them has failed once. The check for at least nine afterwards
    // catches a count that comes out too low.
    for (unsigned step = 1; step <= steps; ++step) {
        SCOPED_TRACE("failing step " + std::to_string(step));
        InstallTestFailStep(step);
        EXPECT_EQ(0u, InstallRun(image.data(), (u32)image.size(), Wide(program).c_str(), 0, sig.data()));
        steps = InstallTestLastStepCount();
        EXPECT_EQ(before, Snapshot());
    }
    EXPECT_GE(steps, 9u);
    // Turns the forced failure off for the installs below.
    InstallTestFailStep(0);

    // An image whose signature does not check installs nothing.
    Bytes bad = sig;
    // One flipped bit is enough; the image stays the same, so only the signature can be the reason
    // for refusing.
    bad[0] ^= 1;
    EXPECT_EQ(0u, InstallRun(image.data(), (u32)image.size(), Wide(program).c_str(), 0, bad.data()));
    EXPECT_EQ(before, Snapshot());

    ASSERT_EQ(1u, InstallRun(image.data(), (u32)image.size(), Wide(program).c_str(), 0, sig.data()));
    int status = 0;
    ASSERT_GT(OsPatchTestLastPid(), 0);
    // Waits for the started program to end, so that it is no longer running when its file is
    // compared and later removed.
    waitpid(OsPatchTestLastPid(), &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    OsPatchTestSetArguments(nullptr);

    wchar installed[MAX_PATH];
    EXPECT_EQ(1u, InstallGetPath(MAX_PATH, installed));
    EXPECT_EQ(program, Narrow(installed));
    EXPECT_EQ(image, ReadBytes(program));
    // Read, write and execute for the owner, nothing for others.
    EXPECT_EQ(fs::perms::owner_all, fs::status(program).permissions());
    const fs::path data = std::getenv("XDG_DATA_HOME");
    const std::string text = TestReadFile(data / "applications/Orvane.desktop");
    // The entry has two Exec lines, one that starts the program and one that uninstalls it.
    EXPECT_NE(std::string::npos, text.find("Exec=\"" + program + "\"\n"));
    EXPECT_NE(std::string::npos, text.find("Exec=\"" + program + "\" -uninstall\n"));
    EXPECT_TRUE(fs::exists(data / "icons/hicolor/scalable/apps/Orvane.svg"));

    EXPECT_EQ(0, RunAndWait(program, "-exit"));
    // Leaves settings behind on purpose, so that the uninstall has them to remove; afterwards the
    // territory reads as 0xFFFFFFFF.
    InstallSetTerritory(2);
    InstallSetChapter(2);
    EXPECT_EQ(2u, InstallGetTerritory());

    InstallUninstall();
    EXPECT_EQ(0u, InstallGetPath(MAX_PATH, installed));
    EXPECT_EQ(0xFFFFFFFFu, InstallGetTerritory());
    // Compared with the state before the first install, so a leftover file, an empty folder or a
    // changed mode would fail here.
    EXPECT_EQ(before, Snapshot());
}

TEST(Install, TheDesktopEntryQuotesTheProgram) {
    struct Case {
        const wchar* program;
        const char* exec;
    };
    // Two rules apply in turn. Inside the quotes, a quote, dollar, backtick or backslash gets a
    // backslash in front; then the entry's string format doubles each backslash. So one backslash
    // in the path ends up as four, and a quote has two before it. A percent sign is doubled
    // because it would otherwise start a field code.
    const Case cases[] = {
        {u"/home/a b/Ov", "Exec=\"/home/a b/Ov\"\n"},
        {u"/home/x\"y/Ov", "Exec=\"/home/x\\\\\"y/Ov\"\n"},
        {u"/home/$HOME`id`/Ov", "Exec=\"/home/\\\\$HOME\\\\`id\\\\`/Ov\"\n"},
        {u"/home/back\\slash/Ov", "Exec=\"/home/back\\\\\\\\slash/Ov\"\n"},
        {u"/home/100%/Ov", "Exec=\"/home/100%%/Ov\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exec);
        const std::string text = InstallDesktopEntry(u"Orvane", c.program, u"/i.svg");
        EXPECT_NE(std::string::npos, text.find(c.exec)) << text;
    }
}

TEST(Install, FolderChecks) {
    Init();
    wchar path[MAX_PATH] = u"";
    wchar out[MAX_PATH];
    // An empty path is refused by both calls, but in different ways: the first returns an error
    // code, the second 0.
    EXPECT_EQ((u32)ENOENT, InFolderPrepare(MAX_PATH, path, out));
    EXPECT_EQ(0u, InFolderCheck(MAX_PATH, path));
    // A folder that did not exist is gone again after the check.
    const fs::path fresh = fs::path(std::getenv("XDG_DATA_HOME")) / "new/deeper";
    StrCopy(path, Wide(fresh.string()).c_str(), MAX_PATH);
    InFolderCheck(MAX_PATH, path);
    // Two levels were missing, so the upper one is looked at: removing only the deepest folder
    // would not be enough.
    EXPECT_FALSE(fs::exists(fresh.parent_path()));
    StrCopy(path, Wide(std::getenv("XDG_DATA_HOME")).c_str(), MAX_PATH);
    EXPECT_EQ(1u, InFolderTryDefault(MAX_PATH, path));
    // Trying the default folder must not leave the product's own folder behind either.
    EXPECT_FALSE(fs::exists(fs::path(std::getenv("XDG_DATA_HOME")) / "Orvane"));
    EXPECT_EQ(1u, InstallRequireAdmin());
}

}  // namespace
