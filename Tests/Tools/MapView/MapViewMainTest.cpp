// OvMapView as a person runs it, as a process: the town square of an archive
// that OvMapWrite wrote is drawn into a PNG without an error line, and the
// archive is left as it was (the viewer expands the map into a copy); a map
// the archive does not hold ends it with an error and a message.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Ov/Main/MainProcess.h"

namespace {

TEST(MapViewProgram, TheTownSquareIsDrawnAndAMissingMapRefused) {
    const std::string root = std::getenv("OV_TEST_ROOT");
    const std::string archive = root + "/Maps.dat", err = root + "/stderr.txt";
    SpawnOptions write;
    write.errPath = err;
    const pid_t writer = Spawn(BuiltPath("OvMapWrite"), {archive, "small", "-archive"}, write);
    ASSERT_GT(writer, 0);
    ASSERT_EQ(ExitCodeWithin(writer, std::chrono::seconds(120)), 0) << ReadFile(err);
    const std::string before = ReadFile(archive);
    ASSERT_FALSE(before.empty());
    struct Case {
        const char* map;
        int status;
        const char* message;  // on standard error; nothing there when it draws
    };
    const Case cases[] = {
        {"small", 0, ""},
        {"0x20001", 0, ""},
        {"0x20002", 1, "holds no map 0x20002"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        const std::string png = root + "/" + c.map + ".png";
        SpawnOptions options;
        options.errPath = err;
        options.env.push_back("LP_NATIVE_VECTOR_WIDTH=128");
        const pid_t pid = Spawn(BuiltPath("OvMapView"), {archive, c.map, "-png", png}, options);
        ASSERT_GT(pid, 0);
        EXPECT_EQ(ExitCodeWithin(pid, std::chrono::seconds(120)), c.status) << ReadFile(err);
        if (c.status)
            EXPECT_NE(ReadFile(err).find(c.message), std::string::npos) << ReadFile(err);
        else
            EXPECT_EQ(ReadFile(err), "");
        EXPECT_EQ(FileExists(png), c.status == 0);
        EXPECT_EQ(ReadFile(archive), before);
    }
}

// A map file in a folder whose props' models are not there falls back to
// the default map: drawn, and the run fails with the map's errors.
TEST(MapViewProgram, AMapThatFallsBackFailsTheRun) {
    const std::string root = std::getenv("OV_TEST_ROOT");
    const std::string folder = root + "/maps", err = root + "/stderr.txt", png = root + "/folder.png";
    ASSERT_TRUE(std::filesystem::create_directories(folder));
    SpawnOptions options;
    options.errPath = err;
    const pid_t writer = Spawn(BuiltPath("OvMapWrite"), {folder + "/town.map", "small"}, options);
    ASSERT_GT(writer, 0);
    ASSERT_EQ(ExitCodeWithin(writer, std::chrono::seconds(120)), 0) << ReadFile(err);
    options.env.push_back("LP_NATIVE_VECTOR_WIDTH=128");
    const pid_t pid = Spawn(BuiltPath("OvMapView"), {folder, "town.map", "-png", png}, options);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(ExitCodeWithin(pid, std::chrono::seconds(120)), 1) << ReadFile(err);
    EXPECT_NE(ReadFile(err).find("Creating default map"), std::string::npos) << ReadFile(err);
    EXPECT_NE(ReadFile(err).find("the map logged errors"), std::string::npos) << ReadFile(err);
    EXPECT_TRUE(FileExists(png));
}

}  // namespace
