// OvMapView as a person runs it, as a process: the town square of an archive
// that OvMapWrite wrote is drawn into a PNG without an error line, and the
// archive is left as it was (the viewer expands the map into a copy); a map
// the archive does not hold ends it with an error and a message. The load
// prints its progress, the queries their answers, and the tour flies the
// camera in a window on a private X server and ends the program. The
// townsfolk's script plays on the square in a window and into a PNG; a
// script with a bad line is refused by its number.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Base/Os/XvfbDisplay.h"
#include "Ov/Main/MainProcess.h"
#include "TestPaths.h"

namespace {

// The fractions of the "loading" lines, in their order.
std::vector<float> Progress(const std::string& out) {
    std::vector<float> fractions;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind("loading ", 0) == 0)
            fractions.push_back(std::stof(line.substr(8)));
    return fractions;
}

void ExpectRisingToOne(const std::vector<float>& fractions) {
    ASSERT_FALSE(fractions.empty());
    for (size_t i = 1; i < fractions.size(); ++i)
        EXPECT_LE(fractions[i - 1], fractions[i]) << "line " << i;
    EXPECT_EQ(fractions.back(), 1.0f);
}

std::string WriteTownSquare(const std::string& root) {
    const std::string archive = root + "/Maps.dat", err = root + "/writer.txt";
    SpawnOptions write;
    write.errPath = err;
    const pid_t writer = Spawn(BuiltPath("OvMapWrite"), {archive, "small", "-archive"}, write);
    EXPECT_GT(writer, 0);
    EXPECT_EQ(writer > 0 ? ExitCodeWithin(writer, std::chrono::seconds(120)) : -1, 0) << ReadFile(err);
    return archive;
}

// The archive's town square as the game loads it: it bloats on its first
// load, with the progress growing to one, and the queries answer on it.
TEST(MapViewProgram, TheLoadPrintsItsProgressAndTheQueriesTheirAnswers) {
    const std::string root = std::getenv("OV_TEST_ROOT");
    const std::string archive = WriteTownSquare(root);
    const std::string out = root + "/stdout.txt", err = root + "/stderr.txt";
    SpawnOptions options;
    options.errPath = err;
    options.outPath = out;
    options.env.push_back("LP_NATIVE_VECTOR_WIDTH=128");
    const pid_t pid = Spawn(BuiltPath("OvMapView"),
                            {archive, "small", "-png", root + "/q.png", "-path", "2048", "2048", "2048", "1500",
                             "-los", "0", "2700", "-200", "0", "1500", "-200"},
                            options);
    ASSERT_GT(pid, 0);
    ASSERT_EQ(ExitCodeWithin(pid, std::chrono::seconds(180)), 0) << ReadFile(err);
    const std::string text = ReadFile(out);
    ExpectRisingToOne(Progress(text));
    EXPECT_NE(text.find("path: 1 point (2048.0, 1500.0, 0)"), std::string::npos) << text;
    EXPECT_NE(text.find("los: blocked at "), std::string::npos) << text;
    EXPECT_EQ(ReadFile(err), "");
}

TEST(MapViewProgram, TheTourFliesThroughItsStopsAndEnds) {
    XvfbDisplay server;
    std::string why;
    if (!server.Start(&why))
        GTEST_SKIP() << why;
    const std::string root = std::getenv("OV_TEST_ROOT");
    const std::string archive = WriteTownSquare(root);
    const std::string out = root + "/stdout.txt", err = root + "/stderr.txt";
    SpawnOptions options;
    options.errPath = err;
    options.outPath = out;
    options.env.push_back(std::string("DISPLAY=") + std::getenv("DISPLAY"));
    options.env.push_back("XDG_RUNTIME_DIR=" + root);
    const pid_t pid = Spawn(BuiltPath("OvMapView"), {archive, "small", "-tour"}, options);
    ASSERT_GT(pid, 0);
    // Eight seconds of flight, however slowly the software renderer draws them.
    ASSERT_EQ(ExitCodeWithin(pid, std::chrono::seconds(300)), 0) << ReadFile(err);
    const std::string text = ReadFile(out);
    ExpectRisingToOne(Progress(text));
    EXPECT_NE(text.find("tour: "), std::string::npos) << text;
    EXPECT_EQ(ReadFile(err).find("rror"), std::string::npos) << ReadFile(err);
}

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

// The committed townsfolk in a window on a private X server until asked to
// quit, and into a picture; a script with a bad line ends the run before
// the map loads, naming the line.
TEST(MapViewProgram, TheTownsfolkPlayInAWindowAndAPictureAndABadScriptIsRefused) {
    const std::string root = std::getenv("OV_TEST_ROOT");
    const std::string archive = WriteTownSquare(root);
    const std::string script = OvTestSourcePath("Tools/MapView/Agents.txt");
    const std::string out = root + "/stdout.txt", err = root + "/stderr.txt", png = root + "/folk.png";
    SpawnOptions options;
    options.errPath = err;
    options.outPath = out;
    options.env.push_back("LP_NATIVE_VECTOR_WIDTH=128");
    pid_t pid = Spawn(BuiltPath("OvMapView"), {archive, "small", "-agents", script, "-png", png}, options);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(ExitCodeWithin(pid, std::chrono::seconds(300)), 0) << ReadFile(err);
    EXPECT_EQ(ReadFile(err), "");
    EXPECT_TRUE(FileExists(png));

    const std::string bad = root + "/Bad.txt";
    {
        std::ofstream file(bad);
        file << "class = 0x20000011 model 387014\nagent = 1 class 0x20000011 at 0 0\nshoot = 1 at 2\n";
    }
    pid = Spawn(BuiltPath("OvMapView"), {archive, "small", "-agents", bad, "-png", png}, options);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(ExitCodeWithin(pid, std::chrono::seconds(60)), 1);
    EXPECT_NE(ReadFile(err).find("Bad.txt, line 3: a shot needs another agent"), std::string::npos) << ReadFile(err);
    EXPECT_EQ(ReadFile(out).find("loading"), std::string::npos);

    XvfbDisplay server;
    std::string why;
    if (!server.Start(&why))
        GTEST_SKIP() << why;
    options.env.push_back(std::string("DISPLAY=") + std::getenv("DISPLAY"));
    options.env.push_back("XDG_RUNTIME_DIR=" + root);
    pid = Spawn(BuiltPath("OvMapView"), {archive, "small", "-agents", script}, options);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitUntil([&] { return ReadFile(out).find("loading 1.000") != std::string::npos; },
                          std::chrono::seconds(300)))
        << ReadFile(err);
    EXPECT_EQ(QuitAndWait(pid), 0) << ReadFile(err);
    EXPECT_EQ(ReadFile(err).find("rror"), std::string::npos) << ReadFile(err);
}

}  // namespace
