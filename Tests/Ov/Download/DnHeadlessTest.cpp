// The download without windows on the scripted file client: its final
// states, and the program's self-update started only when its signature
// checks.
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DnFixture.h"

#include "Base/Os/OsPatch.h"
#include "Base/Os/OsReg.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlProp.h"
#include "Ov/Const/Const.h"
#include "TestFile.h"
#include "TestPaths.h"

namespace fs = std::filesystem;

namespace {

// The fixture registers BUILD_ID as the running program's own file id. A server that offers it has
// nothing newer, while NEWER_ID makes the download fetch a program first.
constexpr u32 BUILD_ID = 0x5001;
constexpr u32 NEWER_ID = 0x5002;

// Builds the text the fake client records for a manifest request: the ids of the base manifest in
// their order, then the flags in hex. Ids 7 and 9 with flags 0x42 would give "FcRequestFiles 7 9 /
// 0x42".
std::string ManifestRequest(u32 flags) {
    u32 count = 0;
    const u32* ids = ConstManifestGet(CONST_MANIFEST_BASE, &count);
    std::string call = "FcRequestFiles";
    for (u32 i = 0; i < count; ++i)
        call += " " + std::to_string(ids[i]);
    char hex[16];
    std::snprintf(hex, sizeof(hex), " / %#x", flags);
    return call + hex;
}

class DnHeadlessTest : public DnFixture {
protected:
    void SetUp() override {
        DnFixture::SetUp();
        DnSetBuildProgramFileIdForTests(BUILD_ID);
    }
    void TearDown() override {
        DnSetBuildProgramFileIdForTests(0);
        DnFixture::TearDown();
    }
    // Polls until the state stops being one of the waiting ones, at most n times.
    u32 PollUntilFinal(unsigned n = 8) {
        u32 status = DOWNLOAD_STATUS_NONE;
        // The status query is also what moves the download on, so the number of polls matters. The
        // comparison relies on the final states being numbered from DOWNLOAD_STATUS_PATCHED
        // upward. When n runs out, the last waiting state is returned and the caller's comparison
        // fails instead of hanging.
        for (unsigned i = 0; i < n; ++i) {
            status = DownloadGetStatus();
            if (status >= DOWNLOAD_STATUS_PATCHED)
                break;
        }
        return status;
    }
};

TEST_F(DnHeadlessTest, EndsInItsFinalStateForEachServerAnswer) {
    struct Case {
        const char* name;
        u32 image;
        u32 serverState;    // the connection's state while no program file id is known
        u32 programFileId;  // offered by the server, 0 = none
        u32 requestState;   // of the manifest or program request
        u32 final;
        std::vector<std::string> calls;  // after the start
    };
    const Case cases[] = {
        {"this build's program: the manifest", 0, FILECLI_STATE_CONNECTED, BUILD_ID, FILECLI_STATE_COMPLETE,
         DOWNLOAD_STATUS_DONE, {ManifestRequest(2)}},
        {"a full download asks for every file", 1, FILECLI_STATE_CONNECTED, BUILD_ID, FILECLI_STATE_COMPLETE,
         DOWNLOAD_STATUS_DONE, {ManifestRequest(0x42)}},
        {"a connect failure", 0, FILECLI_STATE_CONNECT_FAILURE, 0, FILECLI_STATE_COMPLETE, DOWNLOAD_STATUS_FAILED,
         {}},
        {"the manifest fails", 0, FILECLI_STATE_CONNECTED, BUILD_ID, FILECLI_STATE_CONNECT_FAILURE,
         DOWNLOAD_STATUS_FAILED, {ManifestRequest(2)}},
        {"the program file fails", 0, FILECLI_STATE_CONNECTED, NEWER_ID, FILECLI_STATE_CONNECT_FAILURE,
         DOWNLOAD_STATUS_FAILED, {"FcRequestProgramFile"}},
        // Nothing in the archive to write out: a failure, not a crash.
        {"the program file is missing", 0, FILECLI_STATE_CONNECTED, NEWER_ID, FILECLI_STATE_COMPLETE,
         DOWNLOAD_STATUS_FAILED, {"FcRequestProgramFile"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeFileCliGet() = {};
        DownloadStartHeadless(c.image, 0);
        // Taking the calls here also empties the record, so the comparison at the end of the case
        // sees only what was asked after the start.
        const std::vector<std::string> start = {"FcInitialize 0", "FcSetModes 0x1"};
        EXPECT_EQ(TakeCalls(), start);
        FakeFileCliGet().state = c.serverState;
        FakeFileCliGet().requestState = FILECLI_STATE_CONNECTED;
        // While the server has offered no program id, a connected client keeps the download
        // waiting. The connect failure is the one case that is already final at this first poll.
        EXPECT_EQ(DownloadGetStatus(), c.programFileId ? DOWNLOAD_STATUS_NONE : c.final);
        FakeFileCliGet().programFileId = c.programFileId;
        // One poll with the id known and the request still pending lets the download issue its
        // request. The outcome is set only afterwards, so the request is seen both in flight and
        // finished.
        PollUntilFinal(1);
        FakeFileCliGet().requestState = c.requestState;
        EXPECT_EQ(PollUntilFinal(), c.final);
        // The exact list also proves what was not asked: after a failed or missing program file
        // there is no manifest request, and after a connect failure no request at all.
        EXPECT_EQ(TakeCalls(), c.calls);
    }
}

TEST_F(DnHeadlessTest, TheLoopEndsWhenNoFileServerCanBeReached) {
    FakeFileCliGet().state = FILECLI_STATE_CONNECT_FAILURE;
    // The loop returns 0 for a failed download and 1 for a finished one, as the up-to-date run
    // further down shows.
    EXPECT_EQ(DnSplashRunHeadless(0, 0), 0u);
}

TEST(DnHeadlessText, ProgressLineFromTheBuiltInTexts) {
    struct Case {
        u32 phase, percent, filesLeft;
        const char16_t* line;
    };
    // The cases cover the choices in the wording: connecting shows no percentage, an unknown file
    // count leaves that part out, one file takes the singular, and expanding still reads as
    // downloading.
    const Case cases[] = {
        {DOWNLOAD_PHASE_CONNECTING, 0, DOWNLOAD_FILES_UNKNOWN, u"Connecting to Quillfen..."},
        {DOWNLOAD_PHASE_DOWNLOADING, 0, DOWNLOAD_FILES_UNKNOWN, u"Downloading... (0%)"},
        {DOWNLOAD_PHASE_DOWNLOADING, 42, 12, u"Downloading... 12 files remaining (42%)"},
        {DOWNLOAD_PHASE_EXPANDING, 99, 1, u"Downloading... 1 file remaining (99%)"},
        {DOWNLOAD_PHASE_DONE, 100, 0, u"Downloading... 0 files remaining (100%)"},
    };
    for (const Case& c : cases) {
        wchar line[DN_HEADLESS_LINE_CHARS];
        DnHeadlessProgressText(line, DN_HEADLESS_LINE_CHARS, c.phase, c.percent, c.filesLeft);
        EXPECT_EQ(std::u16string(line), std::u16string(c.line));
    }
}

// KeepLine is handed over as a plain function and has no other way to reach the test's vector. The
// pointer is valid only while the test that set it is running.
std::vector<std::u16string>* s_logged;

void KeepLine(int, const wchar* text) {
    s_logged->push_back(text);
}

// A second run: every file is present, so the request is complete at once
// and the last line says so, at 100 percent.
TEST_F(DnHeadlessTest, AnArchiveUpToDateEndsAtOnceWithItsFinalLine) {
    std::vector<std::u16string> logged;
    s_logged = &logged;
    LogAddHandler(KeepLine);
    FakeFileCliGet().programFileId = BUILD_ID;
    FakeFileCliGet().requestState = FILECLI_STATE_COMPLETE;
    FakeFileCliGet().state = FILECLI_STATE_COMPLETE;
    // Three files wanted, downloaded and expanded leave 3 - 3 = 0 remaining, which is what the
    // last line must say.
    FakeFileCliGet().progress.totalFileCount = FakeFileCliGet().progress.bloatIndex = 3;
    FakeFileCliGet().progress.downloadIndex = 3;
    EXPECT_EQ(DnSplashRunHeadless(0, 0), 1u);
    // The handler goes before the vector it writes to leaves scope, or a later log line would
    // write through a dangling pointer.
    LogRemoveHandler(KeepLine);
    // An assertion rather than an expectation, because back() on an empty vector is undefined.
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged.back(), u"Downloading... 0 files remaining (100%)");
}

// ---------------------------------------------------------------------------
// Self-update
// ---------------------------------------------------------------------------
using Bytes = std::vector<unsigned char>;

Bytes ReadBytes(const fs::path& path) {
    return TestReadFile<Bytes>(path);
}

// Returns null when the file cannot be opened or holds no readable key. The caller owns the key
// and frees it with EVP_PKEY_free.
EVP_PKEY* LoadKey() {
    FILE* file = std::fopen(OvTestSourcePath(OV_TEST_KEY).c_str(), "r");
    EVP_PKEY* key = file ? PEM_read_PrivateKey(file, nullptr, nullptr, nullptr) : nullptr;
    if (file)
        std::fclose(file);
    return key;
}

Bytes Sign(EVP_PKEY* key, const Bytes& data) {
    Bytes sig(OS_PATCH_SIGNATURE_BYTES);
    size_t len = sig.size();
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // The null digest leaves the hashing to the key's own signature scheme, so the whole input
    // goes into the single EVP_DigestSign call below.
    EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key);
    EVP_DigestSign(ctx, sig.data(), &len, data.data(), data.size());
    EVP_MD_CTX_free(ctx);
    return sig;
}

// Stores the public half of the key as hex text in the setting that the update's signature check
// reads; a null key deletes the value again.
void SetKeySetting(EVP_PKEY* key) {
    std::u16string hex;
    if (key) {
        unsigned char raw[OS_PATCH_KEY_BYTES];
        size_t len = sizeof(raw);
        EVP_PKEY_get_raw_public_key(key, raw, &len);
        for (unsigned char b : raw) {
            char two[3];
            // Two digits with a leading zero keep each byte at a fixed width: 0x0a becomes "0a",
            // not "a". The third char holds the terminator.
            std::snprintf(two, sizeof(two), "%02x", b);
            hex += (char16_t)two[0];
            hex += (char16_t)two[1];
        }
    }
    HKEY reg = OsRegCreateKey(HKEY_CURRENT_USER, OS_PATCH_KEY_SETTING_KEY, KEY_ALL_ACCESS);
    ASSERT_TRUE(reg);
    if (key)
        OsRegSetString(reg, OS_PATCH_KEY_SETTING_VALUE, hex.c_str());
    else
        OsRegDeleteValue(reg, OS_PATCH_KEY_SETTING_VALUE);
    OsRegCloseKey(reg);
}

std::string OutputOfLastStarted(const fs::path& out) {
    int status = 0;
    // Waiting for the child to exit makes sure its output is complete before it is read. The guard
    // matters because waitpid takes zero and negative ids as groups of children.
    if (OsPatchTestLastPid() > 0)
        waitpid(OsPatchTestLastPid(), &status, 0);
    return TestReadFile(out);
}

TEST_F(DnHeadlessTest, SelfUpdateStartsASignedProgramAndRefusesAnUnsignedOne) {
    EVP_PKEY* key = LoadKey();
    ASSERT_TRUE(key);
    SetKeySetting(key);
    const fs::path out = fs::path(std::getenv("OV_TEST_ROOT")) / "dn-update.txt";
    const std::string outPath = out.string();
    // The list ends with a null and points into outPath, which therefore has to live until the
    // arguments are reset at the end.
    const char* args[] = {outPath.c_str(), nullptr};
    OsPatchTestSetArguments(args);
    const Bytes stub = ReadBytes(OvTestBinPath(OV_TINY_V2));
    ASSERT_FALSE(stub.empty());
    // The update goes to an install folder of the test's own, which holds
    // the old program; the twin is written beside it.
    const fs::path folder = fs::path(std::getenv("OV_TEST_ROOT")) / "dn-install";
    fs::create_directories(folder);
    std::u16string shortName = ProgramGetShortName();
    // Copying the UTF-16 units one by one into a narrow string is right only for ASCII names.
    const fs::path program = folder / std::string(shortName.begin(), shortName.end());
    std::ofstream(program, std::ios::binary) << "old program";
    const std::string folderUtf8 = folder.string();
    DnSetInstallFolder(std::u16string(folderUtf8.begin(), folderUtf8.end()).c_str());
    const fs::path twin = program.string() + ".tmp";

    struct Case {
        const char* name;
        bool sign;
        u32 final;
    };
    // The unsigned one first: a refusal starts nothing and writes no twin.
    const Case cases[] = {
        {"unsigned (a signature of zeros)", false, DOWNLOAD_STATUS_FAILED},
        {"signed with the test key", true, DOWNLOAD_STATUS_PATCHED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed before each case, so that a file found afterwards can only come from a program
        // started in this case.
        fs::remove(out);
        FakeFileCliGet() = {};
        Bytes file = stub;
        // The signature covers the program alone and is appended to it, so the archived file is
        // OS_PATCH_SIGNATURE_BYTES longer than the stub.
        const Bytes sig = c.sign ? Sign(key, stub) : Bytes(OS_PATCH_SIGNATURE_BYTES, 0);
        file.insert(file.end(), sig.begin(), sig.end());
        FakeArchivePut(DnArchiveGetPrimary(), NEWER_ID, 0, std::string(file.begin(), file.end()));
        DownloadStartHeadless(0, 0);
        FakeFileCliGet().programFileId = NEWER_ID;
        FakeFileCliGet().requestState = FILECLI_STATE_COMPLETE;
        EXPECT_EQ(PollUntilFinal(), c.final);
        if (c.sign) {
            EXPECT_EQ(OutputOfLastStarted(out), "version 2\n");
            // The twin equals the stub without its tail: the signature is cut off before the
            // program is written out.
            EXPECT_EQ(ReadBytes(twin), stub);
        } else {
            EXPECT_FALSE(fs::exists(out));
            EXPECT_FALSE(fs::exists(twin));
        }
        // The installed program keeps its old bytes in both cases, since the update is written to
        // the twin and started from there.
        EXPECT_EQ(ReadBytes(program), Bytes({'o', 'l', 'd', ' ', 'p', 'r', 'o', 'g', 'r', 'a', 'm'}));
    }
    DnSetInstallFolder(nullptr);
    fs::remove_all(folder);
    OsPatchTestSetArguments(nullptr);
    SetKeySetting(nullptr);
    EVP_PKEY_free(key);
}

}  // namespace
