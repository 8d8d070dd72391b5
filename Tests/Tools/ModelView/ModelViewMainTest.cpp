// OvModelView as a person runs it, as a process: a model of an archive is
// drawn into a PNG, and an id the archive does not hold ends it with an error
// and a message rather than a placeholder picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Ov/Main/MainProcess.h"
#include "Tools/ModelWrite/ModelWrite.h"
#include "Tools/ModelWrite/ModelWriteCompositeSet.h"

namespace {

TEST(ModelViewProgram, ArchiveIdsItHoldsAreDrawnOthersRefused) {
    const std::string root = std::getenv("OV_TEST_ROOT");
    const std::string archivePath = root + "/Models.dat";
    {
        const std::u16string wide(archivePath.begin(), archivePath.end());
        HArchive archive = FileArchiveOpen(wide.c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr, nullptr);
        ASSERT_TRUE(archive);
        ASSERT_TRUE(ModelWriteToArchive(archive, MODEL_WRITE_ARCHIVE_FILE_ID, ModelWriteKind::Prop));
        FileArchiveSetCommit(archive, 1);
        HandleClose(archive);
    }
    // The archive lets go of its file once its writes are done.
    ASSERT_TRUE(WaitUntil([&] { return FileUnlocked(archivePath); }));
    struct Case {
        u32 fileId;
        int status;
        const char* message;  // on standard error
    };
    const Case cases[] = {
        {MODEL_WRITE_ARCHIVE_FILE_ID, 0, ""},
        {MODEL_WRITE_ARCHIVE_FILE_ID + 1, 1, "holds no file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileId);
        const std::string png = root + "/" + std::to_string(c.fileId) + ".png", err = root + "/stderr.txt";
        SpawnOptions options;
        options.errPath = err;
        options.env.push_back("LP_NATIVE_VECTOR_WIDTH=128");
        const pid_t pid =
            Spawn(BuiltPath("OvModelView"), {archivePath, std::to_string(c.fileId), "-png", png}, options);
        ASSERT_GT(pid, 0);
        EXPECT_EQ(ExitCodeWithin(pid, std::chrono::seconds(120)), c.status) << ReadFile(err);
        EXPECT_NE(ReadFile(err).find(c.message), std::string::npos) << ReadFile(err);
        EXPECT_EQ(FileExists(png), c.status == 0);
    }
}

// Composites come from an archive's composite data: a troll and a dressed
// knight are drawn; an archive without the data, a folder and a malformed
// item list are refused with their reasons.
TEST(ModelViewProgram, CompositesOfTheArchivesData) {
    const std::string root = std::getenv("OV_TEST_ROOT");
    const std::string setPath = root + "/Set.dat", plainPath = root + "/Plain.dat";
    ModelWriteCompositeSet set;
    std::string error;
    ASSERT_TRUE(ModelWriteCompositeSetBuild(ModelWriteCompositeText(), &set, &error)) << error;
    u32 troll = 0;
    for (const auto& [name, id] : set.models)
        if (name == "troll")
            troll = id;
    for (const std::string& path : {setPath, plainPath}) {
        const std::u16string wide(path.begin(), path.end());
        HArchive archive = FileArchiveOpen(wide.c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr, nullptr);
        ASSERT_TRUE(archive);
        ASSERT_TRUE(path == setPath ? ModelWriteCompositeSetToArchive(archive, set)
                                    : ModelWriteToArchive(archive, MODEL_WRITE_ARCHIVE_FILE_ID, ModelWriteKind::Prop));
        FileArchiveSetCommit(archive, 1);
        HandleClose(archive);
        ASSERT_TRUE(WaitUntil([&] { return FileUnlocked(path); }));
    }
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        const char* message;  // on standard error
    };
    const Case cases[] = {
        {"troll", {setPath, "-monster", std::to_string(troll), "-look", "0x00e2f028"}, 0, ""},
        {"knight", {setPath, "-composite", "0x308c40", "-items", "40,41:0:0,42,43,44"}, 0, ""},
        {"no data", {plainPath, "-composite", "0x308c40"}, 1, "holds no file 13290"},
        {"folder", {root, "-composite", "0x308c40"}, 1, "not a folder"},
        {"bad item", {setPath, "-composite", "0x308c40", "-items", "40:red"}, 2, "usage"},
        {"model too", {setPath, "390006", "-composite", "0x308c40"}, 2, "usage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string png = root + "/" + c.name + ".png", err = root + "/stderr.txt";
        SpawnOptions options;
        options.errPath = err;
        options.env.push_back("LP_NATIVE_VECTOR_WIDTH=128");
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-png", png});
        const pid_t pid = Spawn(BuiltPath("OvModelView"), args, options);
        ASSERT_GT(pid, 0);
        EXPECT_EQ(ExitCodeWithin(pid, std::chrono::seconds(120)), c.status) << ReadFile(err);
        EXPECT_NE(ReadFile(err).find(c.message), std::string::npos) << ReadFile(err);
        EXPECT_EQ(FileExists(png), c.status == 0);
    }
}

}  // namespace
