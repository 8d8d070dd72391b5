// Self-replacement in a temporary folder with two builds of a tiny program:
// only an image whose signature checks against the key setting is started,
// and a refused one leaves the old program in place and able to run.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Base/Os/OsPatch.h"
#include "Base/Os/OsPath.h"
#include "Base/Os/OsReg.h"
#include "Base/Rtl/RtlStr.h"
#include "OsPatchInt.h"
#include "TestFile.h"
#include "TestPaths.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<unsigned char>;

Bytes ReadBytes(const fs::path& path) {
    return TestReadFile<Bytes>(path);
}

// The temporary stream is closed at the end of its statement, so the bytes are on file before the
// mode changes. That order also lets a test end up with a read-only file.
void WriteBytes(const fs::path& path, const Bytes& bytes, fs::perms perms = fs::perms::owner_all) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
    fs::permissions(path, perms);
}

// Sized for the worst case of one unit per byte plus the terminator, then cut to the converted
// length so that no zeros trail the path.
std::u16string Wide(const fs::path& path) {
    std::u16string out(path.string().size() + 1, u'\0');
    StrFromUtf8(out.data(), path.string().c_str(), (unsigned)out.size());
    out.resize(StrLen(out.c_str()));
    return out;
}

// Loaded once and shared by all tests, so callers must not free it. Null if the file cannot be
// opened or parsed, which SetUp checks.
EVP_PKEY* TestKey() {
    static EVP_PKEY* key = [] {
        FILE* file = std::fopen(OvTestSourcePath(OV_TEST_KEY).c_str(), "r");
        EVP_PKEY* k = file ? PEM_read_PrivateKey(file, nullptr, nullptr, nullptr) : nullptr;
        if (file)
            std::fclose(file);
        return k;
    }();
    return key;
}

// Generated anew in each process, so its signatures are well formed but do not match the key in
// the setting.
EVP_PKEY* OtherKey() {
    static EVP_PKEY* key = [] {
        EVP_PKEY* k = nullptr;
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        EVP_PKEY_keygen_init(ctx);
        EVP_PKEY_keygen(ctx, &k);
        EVP_PKEY_CTX_free(ctx);
        return k;
    }();
    return key;
}

// No digest is named because Ed25519 hashes internally and signs the whole message in one call.
Bytes Sign(EVP_PKEY* key, const Bytes& data) {
    Bytes sig(OS_PATCH_SIGNATURE_BYTES);
    size_t len = sig.size();
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EXPECT_EQ(1, EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key));
    EXPECT_EQ(1, EVP_DigestSign(ctx, sig.data(), &len, data.data(), data.size()));
    EVP_MD_CTX_free(ctx);
    return sig;
}

std::string PublicHex(EVP_PKEY* key) {
    unsigned char raw[OS_PATCH_KEY_BYTES];
    size_t len = sizeof(raw);
    EVP_PKEY_get_raw_public_key(key, raw, &len);
    std::string hex;
    for (unsigned char b : raw) {
        // Two digits and the terminator. The fixed width matters: a byte of 0x0a has to become 0a,
        // not a.
        char two[3];
        std::snprintf(two, sizeof(two), "%02x", b);
        hex += two;
    }
    return hex;
}

// An empty string deletes the value, which brings the built-in key back into force. The result of
// the delete is not checked, so the value may already be missing.
void SetKeySetting(const std::string& hex) {
    HKEY key = OsRegCreateKey(HKEY_CURRENT_USER, OS_PATCH_KEY_SETTING_KEY, KEY_ALL_ACCESS);
    ASSERT_TRUE(key);
    std::u16string wide(hex.begin(), hex.end());
    if (hex.empty())
        OsRegDeleteValue(key, OS_PATCH_KEY_SETTING_VALUE);
    else
        ASSERT_TRUE(OsRegSetString(key, OS_PATCH_KEY_SETTING_VALUE, wide.c_str()));
    OsRegCloseKey(key);
}

// The lines the tiny program wrote, once the last program started has ended.
std::string WaitForOutput(const fs::path& out) {
    const int pid = OsPatchTestLastPid();
    int status = 0;
    // Waiting for the end guarantees that the program has closed its output file. The test on pid
    // matters because waitpid takes 0 or a negative number as a request for a group of children or
    // any child.
    if (pid > 0)
        waitpid(pid, &status, 0);
    return TestReadFile(out);
}

// Gives each test its own folder with a signed first version called App, and the test key in the
// setting.
class OsPatch : public ::testing::Test {
protected:
    void SetUp() override {
        // Counts up across tests, giving patch1, patch2 and so on, so no test sees another's
        // files.
        static int n;
        dir_ = fs::path(std::getenv("OV_TEST_ROOT")) / ("patch" + std::to_string(++n));
        fs::create_directories(dir_);
        v1_ = ReadBytes(OvTestBinPath(OV_TINY_V1));
        v2_ = ReadBytes(OvTestBinPath(OV_TINY_V2));
        ASSERT_FALSE(v1_.empty());
        // The two builds must differ, or comparing file contents could not show which one is in
        // place.
        ASSERT_NE(v1_, v2_);
        ASSERT_TRUE(TestKey());
        program_ = dir_ / "App";
        WriteBytes(program_, v1_);
        WriteBytes(dir_ / "App.sig", Sign(TestKey(), v1_));
        SetKeySetting(PublicHex(TestKey()));
        out_ = (dir_ / "out.txt").string();
        // Points into out_, so out_ must not be changed while these arguments are in use. The
        // second entry stays null and ends the list.
        args_[0] = out_.c_str();
        OsPatchTestSetArguments(args_);
    }
    // The arguments, the patch lock and the key setting outlive the fixture, so each is reset for
    // the next test.
    void TearDown() override {
        OsPatchTestSetArguments(nullptr);
        OsPatchUnlock();
        SetKeySetting("");
    }
    std::string RunOld() {
        // The tiny program appends to its output, so an old file would add lines from an earlier
        // run.
        fs::remove(out_);
        if (!OsPatchLaunch(Wide(program_).c_str(), 0))
            return "not started";
        return WaitForOutput(out_);
    }

    fs::path dir_, program_;
    std::string out_;
    const char* args_[2] = {nullptr, nullptr};
    Bytes v1_, v2_;
};

TEST_F(OsPatch, OnlyACorrectlySignedUpdateIsStarted) {
    struct Case {
        const char* name;
        bool truncate;       // the image loses its last bytes after signing
        bool flipSignature;  // one bit of the signature changed
        bool otherKey;       // signed with a key the setting does not hold
        bool noSignature;
        std::string setting;  // "test": the test key; "": the built-in placeholder
        bool started;
    };
    const Case cases[] = {
        {"signed with the test key", false, false, false, false, "test", true},
        {"a bad signature", false, true, false, false, "test", false},
        {"signed with another key", false, false, true, false, "test", false},
        {"the built-in key is not the test key", false, false, false, false, "", false},
        {"no signature", false, false, false, true, "test", false},
        {"a truncated image", true, false, false, false, "test", false},
        {"a key setting that is not a key", false, false, false, false, "12ab", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(out_);
        // The successful case leaves its App.tmp behind, which would break the check that a
        // refused update writes none.
        fs::remove(dir_ / "App.tmp");
        SetKeySetting(c.setting == "test" ? PublicHex(TestKey()) : c.setting);
        Bytes image = v2_;
        // Signed over the complete image; the changes below come afterwards and so break the
        // match.
        Bytes sig = Sign(c.otherKey ? OtherKey() : TestKey(), image);
        if (c.flipSignature)
            sig[10] ^= 0x04;
        if (c.truncate)
            image.resize(image.size() - 100);
        const u32 started = OsPatchRun(image.data(), (u32)image.size(), Wide(program_).c_str(), 1,
                                       c.noSignature ? nullptr : sig.data());
        EXPECT_EQ(c.started ? 1u : 0u, started);
        if (c.started) {
            // The tiny program prints its arguments from the second on, so the output file's name
            // is missing. The -image comes from the 1 passed to OsPatchRun; the next test passes 0
            // and gets no such word.
            EXPECT_EQ("version 2 -image\n", WaitForOutput(out_));
            EXPECT_EQ(v2_, ReadBytes(dir_ / "App.tmp"));
            EXPECT_EQ(fs::perms::owner_all, fs::status(dir_ / "App.tmp").permissions());
            // A started update leaves the patch lock held, so it is released before the next case.
            OsPatchUnlock();
        } else {
            EXPECT_FALSE(fs::exists(dir_ / "App.tmp"));
        }
        // The old program is in place, whole, and still runs.
        EXPECT_EQ(v1_, ReadBytes(program_));
        // The case may have changed the setting, and App is signed with the test key, which has to
        // be back before the old program can start.
        SetKeySetting(PublicHex(TestKey()));
        EXPECT_EQ("version 1\n", RunOld());
    }
}

TEST_F(OsPatch, TheTwinPutsTheUpdateInPlaceAndTheProgramClearsTheLeftovers) {
    const Bytes sig = Sign(TestKey(), v2_);
    ASSERT_EQ(1u, OsPatchRun(v2_.data(), (u32)v2_.size(), Wide(program_).c_str(), 0, sig.data()));
    WaitForOutput(out_);
    OsPatchUnlock();  // the old process ends

    // The twin: copies itself over the program (the old one kept aside) and starts it.
    fs::remove(out_);
    // The file name selects the role. Called for App.tmp, 0 means the hand-over worked and the new
    // program was started; 1 means this process carries on, as for App itself below or after a
    // failed hand-over.
    EXPECT_EQ(0u, OsPatchFinishProgram(Wide(dir_ / "App.tmp").c_str()));
    EXPECT_EQ("version 2\n", WaitForOutput(out_));
    EXPECT_EQ(v2_, ReadBytes(program_));
    // The replaced program is kept under this name until the new one has run its own finishing
    // step.
    EXPECT_EQ(v1_, ReadBytes(dir_ / "App.000"));
    EXPECT_EQ(fs::perms::owner_all, fs::status(program_).permissions());
    OsPatchUnlock();

    // The program: an empty twin and no set-aside copies are left.
    EXPECT_EQ(1u, OsPatchFinishProgram(Wide(program_).c_str()));
    // The twin's file is emptied, not removed; file_size would throw if it were gone.
    EXPECT_EQ(0u, fs::file_size(dir_ / "App.tmp"));
    EXPECT_FALSE(fs::exists(dir_ / "App.000"));
    EXPECT_FALSE(fs::exists(dir_ / "App.000.sig"));
    EXPECT_FALSE(fs::exists(dir_ / "App.tmp.sig"));
}

// A restart hands on every argument but the password, however it was given.
TEST_F(OsPatch, ALaunchWithoutAnOptionDropsItAndItsValue) {
    // The third member is the option's id, and the 1 passed to OsPatchLaunchWithout selects the
    // password for dropping.
    const CmdArgDef defs[] = {
        {CMD_TYPE_STRING, u"password", 1},
        {CMD_TYPE_FLAG, u"windowed", 2},
        {CMD_TYPE_STRING, u"email", 3},
    };
    // Covers three spellings: the value as its own argument, joined by an equals sign, and run on
    // behind a flag. In the last one -windowed has to survive while the rest is cut off, which is
    // why the expected line has it twice.
    const char* args[] = {out_.c_str(), "-email",        "me@orvane.example", "-password", "hunter2",
                          "-windowed",  "/password=xyz", "-windowedpasswordabc",          nullptr};
    OsPatchTestSetArguments(args);
    fs::remove(out_);
    ASSERT_EQ(1u, OsPatchLaunchWithout(Wide(program_).c_str(), defs, arrsize(defs), 1));
    EXPECT_EQ("version 1 -email me@orvane.example -windowed -windowed\n", WaitForOutput(out_));
}

TEST_F(OsPatch, AHandOverThatCannotStartPutsTheOldProgramBack) {
    // A twin whose file was cut short after its signature was written.
    WriteBytes(dir_ / "App.tmp", Bytes(v2_.begin(), v2_.end() - 1));
    WriteBytes(dir_ / "App.tmp.sig", Sign(TestKey(), v2_));
    // The twin is one byte short of what was signed, so starting it fails. The result is 1, App is
    // version 1 again and the set-aside copy is gone.
    EXPECT_EQ(1u, OsPatchFinishProgram(Wide(dir_ / "App.tmp").c_str()));
    EXPECT_EQ(v1_, ReadBytes(program_));
    EXPECT_FALSE(fs::exists(dir_ / "App.000"));
    EXPECT_EQ("version 1\n", RunOld());
}

TEST_F(OsPatch, AProgramCutShortOnDiskIsNotStarted) {
    // App.sig still covers the whole file, so half of it no longer matches.
    WriteBytes(program_, Bytes(v1_.begin(), v1_.begin() + (long)v1_.size() / 2));
    EXPECT_EQ(0u, OsPatchLaunch(Wide(program_).c_str(), 0));
    // Now the file is whole but has no signature, which is refused as well.
    fs::remove(dir_ / "App.sig");
    WriteBytes(program_, v1_);
    EXPECT_EQ(0u, OsPatchLaunch(Wide(program_).c_str(), 0));
}

TEST_F(OsPatch, WritingReplacesAReadOnlyFileAndKeepsItPrivate) {
    // The file has no write permission, so it cannot simply be opened and overwritten by an
    // ordinary user.
    WriteBytes(program_, v1_, fs::perms::owner_read | fs::perms::owner_exec);
    ASSERT_EQ(1u, OsPatchWriteFile(Wide(program_).c_str(), v2_.data(), (u32)v2_.size(), 0));
    EXPECT_EQ(v2_, ReadBytes(program_));
    EXPECT_EQ(fs::perms::owner_all, fs::status(program_).permissions());
    // Only the program's file is in the folder: no temporary is left.
    unsigned files = 0;
    // Counts names that begin with App. and do not end in .sig. App itself has no dot and App.sig
    // is excluded, so a leftover such as App.tmp would make this 1.
    for (const auto& entry : fs::directory_iterator(dir_))
        files += entry.path().filename().string().rfind("App.", 0) == 0 && entry.path().extension() != ".sig";
    EXPECT_EQ(0u, files);
}

TEST_F(OsPatch, ThePatchLockKeepsOtherCopiesOut) {
    const Bytes sig = Sign(TestKey(), v2_);
    ASSERT_EQ(1u, OsPatchRun(v2_.data(), (u32)v2_.size(), Wide(program_).c_str(), 0, sig.data()));
    WaitForOutput(out_);
    wchar runtime[MAX_PATH];
    PathGetRuntimeDir(runtime, MAX_PATH);
    // One UTF-16 unit takes at most three bytes in UTF-8.
    char dir[MAX_PATH * 3];
    StrToUtf8(dir, runtime, sizeof(dir));
    const std::string lock = std::string(dir) + "/QF-Mutex-OsPatch";
    // Opened without O_CREAT, so this also proves that the update made the lock file.
    const int fd = open(lock.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // flock belongs to the open file, not the process, so this second descriptor conflicts just as
    // another program would. LOCK_NB makes it fail at once instead of waiting.
    EXPECT_NE(0, flock(fd, LOCK_EX | LOCK_NB));
    OsPatchUnlock();
    EXPECT_EQ(0, flock(fd, LOCK_EX | LOCK_NB));
    close(fd);
}

}  // namespace
