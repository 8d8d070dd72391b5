// The whole sound layer on OpenAL Soft where no device opens, run as a
// process of its own with the environment a player's shell would give it:
// the player reads one line on standard error, and the log keeps the failure
// and the libraries' messages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Sound/Sound.h"
#include "Ov/Main/MainProcess.h"
#include "SndInt.h"
#include "TestContext.h"

namespace {

constexpr char CHILD_VARIABLE[] = "OV_SND_NO_DEVICE_RUN";
constexpr char SILENT_LINE[] = "Sound: no sound device could be opened; the game plays silently.\n";

std::vector<std::pair<int, std::string>>& Logged() {
    static std::vector<std::pair<int, std::string>> s_lines;
    return s_lines;
}

void OnLog(int severity, const wchar* text) {
    char narrow[1024];
    StrToUtf8(narrow, text, sizeof(narrow));
    Logged().emplace_back(severity, narrow);
}

bool HasLine(int severity, const std::string& text) {
    for (const auto& [lineSeverity, line] : Logged()) {
        if (lineSeverity == severity && line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

u32 Count(const std::string& text, const std::string& part) {
    u32 n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// The process that ThePlayerReadsOneLine starts: the sound layer starts
// twice where no device opens.
TEST(SndNoDeviceRun, StartsTwiceWithoutDevice) {
    if (!std::getenv(CHILD_VARIABLE))
        GTEST_SKIP() << "run as a process of its own by SndNoDeviceTest";
    TestContext props;
    props.Start(PROP_FLAG_INTERACTIVE);
    LogAddHandler(OnLog);
    SndSetDeviceChoice(SND_DEVICE_OPENAL);
    SndInitialize(1);
    SndInitialize(1);  // says nothing more to the player
    LogRemoveHandler(OnLog);
    EXPECT_TRUE(HasLine(LOG_ERROR, "OpenAL: failed to open default device"));
    EXPECT_TRUE(HasLine(LOG_ERROR, "Sound failed to init"));
    EXPECT_TRUE(HasLine(LOG_DEBUG, "Unknown PCM ov-no-such-pcm"));
}

TEST(SndNoDeviceTest, ThePlayerReadsOneLine) {
    const std::string home = std::getenv("HOME");
    // ALSA with a device that no machine has.
    const std::string config = home + "/alsoft.conf";
    std::ofstream(config) << "[alsa]\ndevice = ov-no-such-pcm\n";
    const struct {
        std::string level;  // ALSOFT_LOGLEVEL as the user set it; "ALSOFT_LOGLEVEL" alone: unset
        u32 libraryLines;   // the library's own, on standard error
    } cases[] = {
        {"ALSOFT_LOGLEVEL", 0},
        {"ALSOFT_LOGLEVEL=1", 2},  // the user's level holds: the library says why, at each start
    };
    for (const auto& c : cases) {
        SpawnOptions options;
        options.errPath = home + "/stderr.txt";
        options.outPath = home + "/stdout.txt";
        options.env = {std::string(CHILD_VARIABLE) + "=1", "ALSOFT_DRIVERS=alsa", "ALSOFT_CONF=" + config, c.level};
        const pid_t pid = Spawn(BuiltPath("OvEngineSoundLoopbackTest"),
                                {"--gtest_filter=SndNoDeviceRun.StartsTwiceWithoutDevice"}, options);
        ASSERT_GT(pid, 0);
        EXPECT_EQ(ExitCodeWithin(pid, std::chrono::seconds(60)), 0) << ReadFile(options.outPath);
        const std::string err = ReadFile(options.errPath);
        EXPECT_EQ(Count(err, SILENT_LINE), 1u) << err;
        EXPECT_EQ(Count(err, "\n"), 1 + c.libraryLines) << c.level << ":\n" << err;
        EXPECT_EQ(Count(err, "AL lib: (EE) ALCplaybackAlsa_open: Could not open playback device 'ov-no-such-pcm'"),
                  c.libraryLines)
            << c.level << ":\n" << err;
    }
}

}  // namespace
