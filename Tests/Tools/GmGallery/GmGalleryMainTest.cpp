// OvGmGallery as a person runs it, as a process: --shot on a private X server
// writes the whole screen as a PNG and ends with status 0; a shot that cannot
// be written, no display and wrong arguments end it with an error. No run
// leaves a file behind. The shot is skipped without Xvfb.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Base/Os/XvfbDisplay.h"
#include "Base/Rtl/RtlTypes.h"
#include "Ov/Main/MainProcess.h"

namespace {

u32 BigEndian(const std::string& bytes, size_t at) {
    return (u32)(u8)bytes[at] << 24 | (u32)(u8)bytes[at + 1] << 16 | (u32)(u8)bytes[at + 2] << 8 | (u8)bytes[at + 3];
}

class GmGalleryProgram : public ::testing::Test {
protected:
    void SetUp() override {
        m_home = std::getenv("HOME");
        m_run = m_home + "/run";
        ASSERT_EQ(0, mkdir(m_run.c_str(), 0700));
        m_err = m_home + "/stderr.txt";
        m_out = m_home + "/stdout.txt";
    }
    void TearDown() override { std::system(("rm -rf '" + m_run + "'").c_str()); }

    int Run(const std::vector<std::string>& args, bool display) const {
        SpawnOptions options;
        options.errPath = m_err;
        options.outPath = m_out;
        options.env.push_back("XDG_RUNTIME_DIR=" + m_run);
        if (display)
            options.env.push_back(std::string("DISPLAY=") + std::getenv("DISPLAY"));
        const pid_t pid = Spawn(BuiltPath("OvGmGallery"), args, options);
        EXPECT_GT(pid, 0);
        // Painting the art takes a while on a busy machine.
        return pid > 0 ? ExitCodeWithin(pid, std::chrono::seconds(240)) : -1;
    }
    // The art's archive went with the program.
    bool RunFolderEmpty() const {
        DIR* dir = opendir(m_run.c_str());
        if (!dir)
            return false;
        bool empty = true;
        while (const dirent* entry = readdir(dir))
            empty = empty && (!std::strcmp(entry->d_name, ".") || !std::strcmp(entry->d_name, ".."));
        closedir(dir);
        return empty;
    }

    std::string m_home, m_run, m_err, m_out;
};

TEST_F(GmGalleryProgram, AShotIsTheWholeScreenAsAPng) {
    XvfbDisplay server;
    std::string why;
    if (!server.Start(&why))
        GTEST_SKIP() << why;
    const std::string shot = m_home + "/shot.png";
    ASSERT_EQ(0, Run({"--shot", shot}, true)) << ReadFile(m_err);
    const std::string png = ReadFile(shot);
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(0, png.compare(0, 8, "\x89PNG\r\n\x1A\n"));
    EXPECT_EQ(1280u, BigEndian(png, 16));
    EXPECT_EQ(720u, BigEndian(png, 20));
    EXPECT_TRUE(RunFolderEmpty());

    // A shot into a folder that is not there.
    EXPECT_EQ(1, Run({"--shot", m_home + "/none/shot.png"}, true));
    EXPECT_NE(std::string::npos, ReadFile(m_err).find("cannot write")) << ReadFile(m_err);
    EXPECT_TRUE(RunFolderEmpty());
}

TEST_F(GmGalleryProgram, NoDisplayAndWrongArgumentsEndItWithAnError) {
    EXPECT_EQ(1, Run({"--shot", m_home + "/shot.png"}, false));
    EXPECT_NE(std::string::npos, ReadFile(m_err).find("no window could be opened")) << ReadFile(m_err);
    EXPECT_TRUE(RunFolderEmpty());

    const struct {
        std::vector<std::string> args;
        int status;
        const std::string* stream;
    } cases[] = {
        {{"-help"}, 0, &m_out},
        {{"--shot"}, 2, &m_err},
        {{"-fullscreen"}, 2, &m_err},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + std::to_string(c.args.size()));
        EXPECT_EQ(c.status, Run(c.args, false));
        EXPECT_EQ(0u, ReadFile(*c.stream).find("usage: OvGmGallery")) << ReadFile(*c.stream);
    }
    EXPECT_TRUE(RunFolderEmpty());
}

}  // namespace
