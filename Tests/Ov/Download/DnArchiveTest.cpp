// Opening the data archives: primary and snapshot beside the program, shared
// by counted users, retried and reported when the primary cannot be opened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DnFixture.h"

#include "Base/Rtl/RtlFile.h"
#include "Ov/Const/Const.h"

namespace {

// The hooks are plain functions without a context argument, so what they record is kept here and
// cleared in SetUp.
std::vector<std::u16string> s_errors;
std::vector<u32> s_waits;
void RecordError(const wchar* text) {
    s_errors.push_back(text);
}
// Fills the repair hook and drops its arguments, as no test here checks them.
void RecordRepair(u32, u32) {}
// Records the wait without sleeping, so that the retries take no time.
void RecordWait(u32 ms) {
    s_waits.push_back(ms);
}
constexpr DnArchiveUi TEST_UI = {RecordError, RecordRepair, RecordWait};

// Installs the recording hooks and resets the fake archives around each test. TearDown takes the
// hooks out again, so that later tests do not report into these lists.
class DnArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeArchiveReset();
        s_errors.clear();
        s_waits.clear();
        DnArchiveSetUi(&TEST_UI);
    }
    void TearDown() override {
        DnArchiveSetUi(nullptr);
        FakeArchiveReset();
    }
};

TEST_F(DnArchiveTest, OpensPrimaryAndSnapshotAsDefaultArchives) {
    ExeFileArchive* primary = FakeArchiveGet(DnTestArchivePath(u".dat"));
    ExeFileArchive* snapshot = FakeArchiveGet(DnTestArchivePath(u".snapshot"));
    // The file is put in the snapshot only, so finding it by id proves that the lookup went on
    // past the primary.
    FakeArchivePut(snapshot, 40, 0, "old");
    ASSERT_EQ(DnArchiveOpen(1), 1u);
    EXPECT_EQ(DnArchiveGetPrimary(), primary);
    EXPECT_EQ(DnArchiveGetSnapshot(), snapshot);
    // Id lookups go to the primary archive, then the snapshot.
    EXPECT_TRUE(FileIdExists(nullptr, 40, 0));
    DnArchiveRelease();
    EXPECT_EQ(FakeArchiveRefs(primary), 0u);
    EXPECT_EQ(FakeArchiveRefs(snapshot), 0u);
    EXPECT_EQ(FakeArchiveCommit(primary), 1u);  // committed on the way out
    EXPECT_FALSE(FileIdExists(nullptr, 40, 0));
    EXPECT_TRUE(s_errors.empty());
}

TEST_F(DnArchiveTest, MissingSnapshotIsNormal) {
    // Only the snapshot's path fails. The open still returns 1, and the getter returns null
    // without an error being shown.
    FakeArchiveSetFailOpen(DnTestArchivePath(u".snapshot"), true);
    ASSERT_EQ(DnArchiveOpen(1), 1u);
    EXPECT_EQ(DnArchiveGetSnapshot(), nullptr);
    EXPECT_NE(DnArchiveGetPrimary(), nullptr);
    DnArchiveRelease();
    EXPECT_TRUE(s_errors.empty());
}

TEST_F(DnArchiveTest, OnlyTheLastReleaseCloses) {
    ExeFileArchive* primary = FakeArchiveGet(DnTestArchivePath(u".dat"));
    ASSERT_EQ(DnArchiveOpen(1), 1u);
    ASSERT_EQ(DnArchiveOpen(1), 1u);
    // An argument of 0 still succeeds here and counts as a user like the others, so three releases
    // are needed. The users share one reference to the fake archive.
    EXPECT_EQ(DnArchiveOpen(0), 1u);
    EXPECT_EQ(FakeArchiveRefs(primary), 1u);
    DnArchiveRelease();
    DnArchiveRelease();
    EXPECT_EQ(DnArchiveGetPrimary(), primary);
    DnArchiveRelease();
    EXPECT_EQ(FakeArchiveRefs(primary), 0u);
    // A release without a user is fatal, and so is asking for the primary after the last one has
    // gone.
    EXPECT_DEATH(DnArchiveRelease(), "s_archiveRefCount");
    EXPECT_DEATH(DnArchiveGetPrimary(), "s_archiveInterface");
}

TEST_F(DnArchiveTest, UnopenablePrimaryIsTriedTenTimesThenReported) {
    const std::u16string path = DnTestArchivePath(u".dat");
    FakeArchiveSetFailOpen(path, true);
    EXPECT_EQ(DnArchiveOpen(1), 0u);
    // Waits fall between tries and not after the last, so ten tries give nine waits.
    EXPECT_EQ(s_waits, std::vector<u32>(DN_ARCHIVE_OPEN_TRIES - 1, DN_ARCHIVE_RETRY_MS));
    ASSERT_EQ(s_errors.size(), 1u);
    // The built-in text names the archive where it has a place for it.
    if (std::u16string(ConstTxtEmbGet(10)).find(u"%S") != std::u16string::npos) {
        // The check depends on the text, since a text without %S has no place for the path.
        EXPECT_NE(s_errors[0].find(path), std::u16string::npos);
    }
    EXPECT_EQ(DnArchiveGetSnapshot(), nullptr);
    // The user was counted all the same, and a later open may succeed.
    FakeArchiveSetFailOpen(path, false);
    EXPECT_EQ(DnArchiveOpen(1), 1u);
    // Two releases are needed for one successful open, because the failed one counted its user
    // too.
    DnArchiveRelease();
    DnArchiveRelease();
}

TEST_F(DnArchiveTest, AutoCommitNeedsTheArchive) {
    // The switch acts on the open archive, so using it before DnArchiveOpen is fatal.
    EXPECT_DEATH(DnArchiveSetAutoCommit(0), "s_archive");
    ExeFileArchive* primary = FakeArchiveGet(DnTestArchivePath(u".dat"));
    ASSERT_EQ(DnArchiveOpen(1), 1u);
    DnArchiveSetAutoCommit(0);
    // The fake's commit value follows the switch: 0 after turning it off, 1 after turning it on.
    EXPECT_EQ(FakeArchiveCommit(primary), 0u);
    DnArchiveSetAutoCommit(1);
    EXPECT_EQ(FakeArchiveCommit(primary), 1u);
    DnArchiveRelease();
}

}  // namespace
