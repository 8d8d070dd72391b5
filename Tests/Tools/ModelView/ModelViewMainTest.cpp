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

}  // namespace
