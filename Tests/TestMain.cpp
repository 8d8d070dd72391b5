// The test binaries' main: runs the module's start-up step as the program
// does, and points every user folder at a private temporary folder. It is
// compiled once; each binary names its module's step in a file of its own
// (Tests/TestInit.cpp.in).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "Tests/TestInit.h"
#include "Base/Rtl/RtlLog.h"

namespace {

// Each test starts with no burst of throttled log lines open, whatever the
// tests before it logged.
class FreshLogThrottle : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { LogThrottleFlush(); }
};

}  // namespace

int main(int argc, char** argv) {
    // A death test's child process inherits its parent's folder and leaves it
    // to the parent to remove.
    const char* inherited = std::getenv("OV_TEST_ROOT");
    char dir[] = "/tmp/OvTestXXXXXX";
    if (!inherited && !mkdtemp(dir))
        return 2;
    const std::string root = inherited ? inherited : dir;
    setenv("OV_TEST_ROOT", root.c_str(), 1);
    const char* names[][2] = {{"HOME", "/home"}, {"XDG_DATA_HOME", "/data"},
                              {"XDG_CONFIG_HOME", "/config"}, {"XDG_RUNTIME_DIR", "/run"}};
    for (auto& n : names) {
        std::string path = root + n[1];
        mkdir(path.c_str(), 0700);
        setenv(n[0], path.c_str(), 1);
    }
    OvTestModuleInit();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshLogThrottle);
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    const int result = RUN_ALL_TESTS();
    if (inherited)
        return result;
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return result;
}
