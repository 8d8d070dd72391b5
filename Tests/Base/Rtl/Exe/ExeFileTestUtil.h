// Real files in a folder of the test's own: full paths, the file bytes as the
// system has them, and the wait until the file layer has let a path go.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "Base/Os/OsExe.h"
#include "Base/Rtl/Archive.h"

class ExeFileTestDir : public ::testing::Test {
protected:
    void SetUp() override {
        const char* root = std::getenv("OV_TEST_ROOT");
        std::string tmpl = std::string(root ? root : "/tmp") + "/ExeFileXXXXXX";
        ASSERT_TRUE(mkdtemp(tmpl.data()));
        m_dir = tmpl;
    }
    void TearDown() override {
        const std::string cmd = "rm -rf '" + m_dir + "'";
        ASSERT_EQ(0, system(cmd.c_str()));
    }
    std::string Native(const char* name) const { return m_dir + "/" + name; }
    std::u16string Path(const char* name) const {
        const std::string native = Native(name);
        return std::u16string(native.begin(), native.end());
    }
    void Put(const char* name, const std::string& bytes) const {
        std::ofstream(Native(name), std::ios::binary) << bytes;
    }
    std::string Get(const char* name) const {
        std::ifstream in(Native(name), std::ios::binary);
        std::stringstream out;
        out << in.rdbuf();
        return out.str();
    }
    long long Size(const char* name) const {
        struct stat st;
        return stat(Native(name).c_str(), &st) ? -1 : (long long)st.st_size;
    }
    std::string m_dir;
};

// Waits until nothing in the file layer holds the path (writes of closed
// files and commits of closed archives end on their own): opening it as the
// other kind fails with FILE_ERROR_IN_USE until then.
inline bool ExeFileTestWaitGone(const std::u16string& path, bool archive) {
    for (int i = 0; i < 20000; ++i) {
        u32 error = 0;
        if (archive) {
            if (ExeFileStandalone* probe = ExeFileStandaloneOpen(path.c_str(), 0, &error))
                ExeFileStandaloneRelease(probe);
        } else if (ExeFileArchive* probe = ExeFileArchiveOpen(path.c_str(), FILE_OPEN_READ_ONLY,
                                                              ExeFileArchiveOpenParams{&error, nullptr})) {
            ExeFileArchiveRelease(probe);
        }
        if (error != FILE_ERROR_IN_USE)
            return true;
        ExeSleep(1);
    }
    return false;
}

// Bytes that do not compress, the same for the same seed.
inline std::string ExeFileTestRandom(u32 bytes, u32 seed) {
    std::mt19937 rng(seed);
    std::string out(bytes, 0);
    for (char& c : out)
        c = (char)rng();
    return out;
}

// A stream's decoded contents, read whole (the lock waits for the read);
// false, with out left empty, when the stream cannot be opened.
inline bool ExeFileTestRead(ExeFileArchive* archive, u32 fileId, u32 stream, std::string* out) {
    out->clear();
    u32 opened = 0;
    if (!ExeFileOpen(archive, fileId, ExeFileOpenParams{stream, FILE_OPEN_READ, &opened}) || !opened)
        return false;
    u32 bytes = 0;
    const char* data = (const char*)ExeFileLockData(archive, fileId, stream, &bytes);
    out->assign(data, bytes);
    ExeFileUnlockData(data);
    ExeFileClose(archive, fileId, stream, &opened);
    return true;
}
