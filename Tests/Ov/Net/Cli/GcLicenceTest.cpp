// The licence text from the archive beside the program: written when
// missing or different, left alone when the same, never through a link.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "GcLicence.h"
#include "GcTestFixture.h"

namespace {

class GcLicenceTest : public GcFixture {
protected:
    void SetUp() override {
        GcFixture::SetUp();
        m_folder = std::string(std::getenv("OV_TEST_ROOT")) + "/program" + std::to_string(getpid()) + "/";
        mkdir(m_folder.c_str(), 0700);
        m_target = m_folder + "THIRD-PARTY-LICENSES.md";
        unlink(m_target.c_str());
    }
    void Write() {
        const std::u16string folder(m_folder.begin(), m_folder.end());
        GcLicenceTextWriteTo(folder.c_str());
    }
    void Put(const std::string& text) { FakeArchivePut(Container(), GC_LICENCE_FILE_ID, 0, text); }
    static std::string Contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream out;
        out << in.rdbuf();
        return out.str();
    }

    std::string m_folder;
    std::string m_target;
};

TEST_F(GcLicenceTest, WrittenWhenMissingOrDifferentOnly) {
    struct stat st;
    Write();
    EXPECT_NE(lstat(m_target.c_str(), &st), 0);  // no archive file: nothing

    Put("# Licences\nSDL2: zlib License\n");
    Write();
    EXPECT_EQ(Contents(m_target), "# Licences\nSDL2: zlib License\n");
    ASSERT_EQ(stat(m_target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The same bytes: the file stays as it is, its time stamp with it.
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, m_target.c_str(), old, 0), 0);
    const ino_t inode = st.st_ino;
    Write();
    ASSERT_EQ(stat(m_target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
    EXPECT_EQ(st.st_ino, inode);

    const struct {
        const char* name;
        std::string onDisk;
    } cases[] = {
        {"different bytes", "# Licences\nSDL2: MIT License\n"},
        {"longer", "# Licences\nSDL2: zlib License\nmore\n"},
        {"shorter", "# Licences\n"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(m_target, std::ios::binary | std::ios::trunc) << c.onDisk;
        Write();
        EXPECT_EQ(Contents(m_target), "# Licences\nSDL2: zlib License\n");
    }
}

TEST_F(GcLicenceTest, LinkInPlaceOfTheFileIsNotWrittenThrough) {
    const std::string elsewhere = m_folder + "elsewhere.txt";
    std::ofstream(elsewhere) << "keep";
    ASSERT_EQ(symlink(elsewhere.c_str(), m_target.c_str()), 0);
    Put("# Licences\n");
    Write();
    EXPECT_EQ(Contents(elsewhere), "keep");
    struct stat st;
    ASSERT_EQ(lstat(m_target.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    unlink(m_target.c_str());
}

}  // namespace
