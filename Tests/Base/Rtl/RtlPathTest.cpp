/*
 * Runs the path helpers over short inputs and compares whole output strings, so separators, cuts
 * and terminators are checked together. Expected paths use forward slashes even where the source
 * has backslashes, because the conversion is part of the result. The caller owns the output buffer
 * and passes its size in characters. The aliasing checks reuse one dst, so a call there may start
 * from what the previous one left. Fatal argument checks run in gtest's child processes.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <unistd.h>

#include "Base/Rtl/Rtl.h"

namespace {

// Decodes through a fixed buffer, so text that does not fit in PATH_MAX_CHARS units with its
// terminator is cut.
std::u16string Widen(const std::string& s) {
    wchar buf[PATH_MAX_CHARS];
    StrFromUtf8(buf, s.c_str(), arrsize(buf));
    return buf;
}

}  // namespace

TEST(RtlPath, ExtensionAndNameHelpers) {
    // In u"dir.x/file" the dot belongs to the folder, so the name has no extension and .dat is
    // appended. In u"a.b.c" the last dot decides, giving u"a.b.dat". In u"C:x.log" the colon ends
    // the folder part, which leaves u"C:".
    struct Case {
        const char16_t* src;
        const char16_t* setExt;      // PathSetExtension (src, u"dat")
        const char16_t* defaultExt;  // PathSetDefaultExtension (src, u".dat")
        const char16_t* noExt;       // PathRemoveExtension
        const char16_t* folder;      // PathRemoveFilename
        const char16_t* nameExt;     // PathGetFileNameExt
    } cases[] = {
        {u"/data/ov/file.txt", u"/data/ov/file.dat", u"/data/ov/file.txt", u"/data/ov/file",
         u"/data/ov/", u"file.txt"},
        {u"Gw\\sub\\name", u"Gw/sub/name.dat", u"Gw/sub/name.dat", u"Gw/sub/name", u"Gw/sub/",
         u"name"},
        {u"dir.x/file", u"dir.x/file.dat", u"dir.x/file.dat", u"dir.x/file", u"dir.x/", u"file"},
        {u"a.b.c", u"a.b.dat", u"a.b.c", u"a.b", u"", u"a.b.c"},
        {u"C:\\x.log", u"C:/x.dat", u"C:/x.log", u"C:/x", u"C:/", u"x.log"},
        {u"C:x.log", u"C:x.dat", u"C:x.log", u"C:x", u"C:", u"x.log"},
    };
    for (const Case& c : cases) {
        wchar dst[PATH_MAX_CHARS];
        // Narrowing unit by unit is enough for a label, since the sources are ASCII.
        const std::string trace(c.src, c.src + std::char_traits<char16_t>::length(c.src));
        SCOPED_TRACE(trace);
        PathSetExtension(dst, c.src, u"dat", arrsize(dst));
        EXPECT_EQ(std::u16string(dst), c.setExt);
        // The extension is passed with its dot here and without it above. A name that already has
        // one keeps it.
        PathSetDefaultExtension(dst, c.src, u".dat", arrsize(dst));
        EXPECT_EQ(std::u16string(dst), c.defaultExt);
        PathRemoveExtension(dst, c.src, arrsize(dst));
        EXPECT_EQ(std::u16string(dst), c.noExt);
        PathRemoveFilename(dst, c.src, arrsize(dst));
        EXPECT_EQ(std::u16string(dst), c.folder);
        PathGetFileNameExt(dst, c.src, arrsize(dst));
        EXPECT_EQ(std::u16string(dst), c.nameExt);
    }
}

TEST(RtlPath, JoinAndAliasing) {
    wchar dst[PATH_MAX_CHARS];
    PathJoin(dst, u"/tmp/a", u"b.txt", arrsize(dst));
    EXPECT_EQ(std::u16string(dst), u"/tmp/a/b.txt");
    // Both sides bring a separator, yet one remains between the parts.
    PathJoin(dst, u"base\\", u"\\sub\\f", arrsize(dst));
    EXPECT_EQ(std::u16string(dst), u"base/sub/f");

    // dst may be one of the operands.
    StrCopy(dst, u"/root", arrsize(dst));
    PathJoin(dst, dst, u"file", arrsize(dst));
    EXPECT_EQ(std::u16string(dst), u"/root/file");
    StrCopy(dst, u"name.ext", arrsize(dst));
    // dst is the second operand here: writing u"/d/" first would destroy the name before it was
    // read.
    PathJoin(dst, u"/d", dst, arrsize(dst));
    EXPECT_EQ(std::u16string(dst), u"/d/name.ext");
    PathSetExtension(dst, dst, u"bak", arrsize(dst));
    EXPECT_EQ(std::u16string(dst), u"/d/name.bak");

    // Output is bounded and terminated.
    wchar small[6];
    // Six units hold five characters and the terminator, so u"/long/dir/file" ends after u"/long".
    PathJoin(small, u"/long/dir", u"file", arrsize(small));
    EXPECT_EQ(std::u16string(small), u"/long");
}

TEST(RtlPath, ProgramDirIsTheExecutablesFolder) {
    char exe[PATH_MAX];
    // readlink adds no terminator, so one byte is held back for the zero stored below.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    ASSERT_GT(n, 0);
    exe[n] = 0;
    std::string dir(exe);
    // Keeps the last slash, because the program folder is expected to end in one.
    dir.erase(dir.rfind('/') + 1);
    wchar dst[PATH_MAX_CHARS];
    PathGetProgramDir(dst, arrsize(dst));
    EXPECT_EQ(std::u16string(dst), Widen(dir));
}

TEST(RtlPathDeath, BadArguments) {
    wchar dst[16];
    // ext must not share dst, whereas src may, as the aliasing test does with PathSetExtension.
    EXPECT_DEATH(PathSetExtension(dst, u"a.b", dst, arrsize(dst)), "dst != ext");
    EXPECT_DEATH(PathSetDefaultExtension(dst, u"a.b", dst, arrsize(dst)), "dst != ext");
    EXPECT_DEATH(PathRemoveExtension(dst, u"a.b", 0), "dstChars");
    EXPECT_DEATH(PathGetFileNameExt(nullptr, u"a.b", 4), "dst");
}
