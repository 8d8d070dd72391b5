// OvMapWrite as a person runs it: the town square written twice is the same
// file, an archive holds the map at the id asked for or at the map's own, and
// a chunk the map lacks or a description that does not read ends it with a
// message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Ov/Main/MainProcess.h"
#include "Tools/MapWrite/MapWrite.h"

namespace {

// Runs the built writer as a process of its own, with its error output sent to the file err. The
// answer is its exit status, or -1 when it could not be started, a value no case here expects.
int RunWriter(const std::vector<std::string>& args, const std::string& err) {
    SpawnOptions options;
    options.errPath = err;
    const pid_t pid = Spawn(BuiltPath("OvMapWrite"), args, options);
    return pid > 0 ? ExitCodeWithin(pid, std::chrono::seconds(60)) : -1;
}

// Copies out stream 0 of one file in an archive. An archive that does not open, an id it lacks and
// a file without bytes all give an empty vector, so an empty answer alone does not tell them
// apart.
std::vector<u8> Stream0(const std::string& path, u32 fileId) {
    const std::u16string wide(path.begin(), path.end());
    HArchive archive = FileArchiveOpen(wide.c_str(), FILE_OPEN_READ, nullptr, nullptr);
    if (!archive)
        return {};
    std::vector<u8> out;
    if (HFile file = FileOpenIdEx(archive, fileId, 0, FILE_OPEN_READ, nullptr)) {
        u32 bytes = 0;
        const u8* data = (const u8*)FileLockData(file, &bytes);
        // The pointer goes back at the unlock, so the bytes are copied first.
        out.assign(data, data + bytes);
        FileUnlockData(file, data);
        HandleClose(file);
    }
    HandleClose(archive);
    return out;
}

TEST(MapWriteProgram, WritesTheTownSquareAndArchivesIt) {
    const std::string root = std::getenv("OV_TEST_ROOT"), err = root + "/stderr.txt";
    MapWriteDesc town;
    std::string error;
    ASSERT_TRUE(MapWriteBuiltIn("TownSquare.txt", &town, &error)) << error;
    // The map built in this process is the reference: both files must equal it, and so each other.
    const std::vector<u8> expected = MapWriteBuild(town);
    const std::string bytes(expected.begin(), expected.end());
    for (const char* name : {"/a.map", "/b.map"}) {
        ASSERT_EQ(RunWriter({root + name, "small"}, err), 0) << ReadFile(err);
        EXPECT_EQ(ReadFile(root + name), bytes);
    }
    ASSERT_EQ(RunWriter({root + "/c.map", "broken-light"}, err), 0) << ReadFile(err);
    EXPECT_NE(ReadFile(root + "/c.map"), bytes);

    ASSERT_EQ(RunWriter({root + "/own.dat", "small", "-archive"}, err), 0) << ReadFile(err);
    EXPECT_EQ(Stream0(root + "/own.dat", 0x20001), expected);
    // Finding the map at 0x30000 first shows that the archive opens, so the empty answer for
    // 0x20001 means the map was not put at its own id as well.
    ASSERT_EQ(RunWriter({root + "/other.dat", "small", "-archive", "0x30000"}, err), 0) << ReadFile(err);
    EXPECT_EQ(Stream0(root + "/other.dat", 0x30000), expected);
    EXPECT_TRUE(Stream0(root + "/other.dat", 0x20001).empty());

    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        {{root + "/d.map", "broken-roof"}, 2, "no chunk 'roof' to spoil"},
        {{root + "/d.map", root + "/missing.txt"}, 1, "cannot read"},
        {{root + "/d.map", "small", "-archive", "0"}, 2, "usage"},
    };
    // The cases share one output path, so a file left by a refused run would show in its own case
    // and in those after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1]);
        EXPECT_EQ(RunWriter(c.args, err), c.status);
        EXPECT_NE(ReadFile(err).find(c.message), std::string::npos) << ReadFile(err);
        EXPECT_FALSE(FileExists(root + "/d.map"));
    }
}

}  // namespace
