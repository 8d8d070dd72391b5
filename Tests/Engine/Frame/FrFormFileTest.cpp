// Form files from outside: every problem a file can have is logged and
// loading goes on; nothing a file holds reaches an assertion.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Base/Os/OsTestFifo.h"
#include "FrRecorder.h"
#include "FrRectLocal.h"

namespace frtest {
namespace {

// Writes form files byte for byte, loads them through FrameLoadFormFile and checks the log lines
// and the forms that result. WriteBytes returns the path widened character by character, which
// suits plain ASCII paths, and Utf16 encodes readable text for it. Logged collects the error lines
// of one call, and Has searches them for an expected piece. The tests share the global form
// tables, so forms loaded by one step are still there for the next until FrameUnloadForms runs.
std::u16string WriteBytes(const char* name, const std::string& bytes) {
    const char* root = std::getenv("XDG_DATA_HOME");
    const std::string path = std::string(root ? root : "/tmp") + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_TRUE(file);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return std::u16string(path.begin(), path.end());
}

// Starts with the byte order mark FF FE, then puts the low byte of each unit first, so 'A' becomes
// 41 00. Units are not checked, so an unpaired surrogate would pass through unchanged.
std::string Utf16(const std::u16string& text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t ch : text) {
        bytes += (char)(ch & 0xff);
        bytes += (char)(ch >> 8);
    }
    return bytes;
}

// The error-severity lines logged while fn runs.
template <class Fn>
std::vector<std::u16string> Logged(Fn fn) {
    // The queue has to exist before fn runs to catch its lines. The texts are copied into strings
    // before the queue is destroyed, so the result does not depend on the queue's memory.
    LogQueue* queue = LogQueueCreate(0);
    fn();
    std::vector<std::u16string> lines;
    int severity = -1;
    while (const wchar* text = LogQueueGet(queue, &severity)) {
        if (severity == LOG_ERROR)
            lines.push_back(text);
    }
    LogQueueDestroy(queue);
    return lines;
}

// Matches a piece of a line, so a test can leave out whatever the log puts around its message.
bool Has(const std::vector<std::u16string>& lines, const std::u16string& text) {
    for (const std::u16string& line : lines) {
        if (line.find(text) != std::u16string::npos)
            return true;
    }
    return false;
}

using FrFormFile = FrameTest;

TEST_F(FrFormFile, ProblemsAreLoggedAndLoadingGoesOn) {
    struct Case {
        const char* file;
        std::string bytes;
        std::vector<std::u16string> logged;  // each must appear
        const wchar* form;                   // a form that must have loaded, or null
    };
    // The order matters: Again.ini repeats the form name that NoSize.ini has just registered, and
    // its second form must still load. Odd.ini ends in half a UTF-16 unit. Binary.ini gives its
    // length of 11 explicitly, because its zero bytes would otherwise end the string early.
    const Case cases[] = {
        {"NoSize.ini",
         Utf16(u"[FfNoSize]\nCtl = 5, 6, 10, 10, R\nLeft = 1, 1, 1, 1, LTS\n"),
         {u"Control 'Ctl' in form 'FfNoSize' requires a non-zero 'DefSize' width value",
          u"Control 'Ctl' in form 'FfNoSize' requires a non-zero 'DefSize' height value"},
         u"FfNoSize"},
        {"Again.ini",
         Utf16(u"[FfNoSize]\nOther = 1, 1, 1, 1, LT\n[FfAgain]\nDefSize=10,10\n"),
         {u"Frame: Form 'FfNoSize' hashes to same value as an existing form."},
         u"FfAgain"},
        {"Junk.ini", Utf16(u"[FfJunk]\nDefSize = x, -1, 99999999999\nCtl = junk, , -99999, 70000, ?!\n"), {},
         u"FfJunk"},
        {"Odd.ini", Utf16(u"[FfOdd]\nDefSize=1,1\nC=1,1,1,1,BT") + "\x41", {}, nullptr},
        {"Binary.ini", std::string("\x00\xFF\xFE\x5B\x00\x00\x00\x0A\xD8\x00\xDC", 11), {}, nullptr},
        {"Empty.ini", "", {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::u16string path = WriteBytes(c.file, c.bytes);
        const auto lines = Logged([&] { FrameLoadFormFile(path.c_str()); });
        // Just the listed texts are looked for. A case with an empty list therefore says nothing
        // about logging, and passes if the load returns normally.
        for (const std::u16string& text : c.logged)
            EXPECT_TRUE(Has(lines, text)) << std::string(text.begin(), text.end());
        // A form name that is not in the tables leaves formHash at -1, so a matching hash proves
        // that the form was loaded.
        if (c.form) {
            FrameApplyForm(0, c.form);
            EXPECT_EQ(FrameGetRoot()->form.formHash, (i32)StrHashI(c.form));
        }
    }

    // The junk form lays out without a fault.
    const FrameId ctl = FrameCreate(0, 0, 1, Named<0>("C"), nullptr, u"ctl");
    FrameApplyForm(0, u"FfJunk");
    // -1 means no control was bound. The child's name 'ctl' finds the key 'Ctl', so names match
    // without regard to case.
    EXPECT_NE(FrameFromId(ctl)->form.controlSpec, -1);
    FrameLayoutPass();

    // A file that cannot be opened names itself; short names in other scripts
    // are OS paths, and an archive id name finds no archive here.
    wchar idName[FILE_ID_PATH_CHARS];
    // Builds the name that stands for file id 3. The log must show it as 0x000003 and not as the
    // raw characters of the name.
    FileIdToPath(3, idName);
    const struct {
        const wchar* name;
        const wchar* logged;
    } missing[] = {
        {u"/no/such/form.ini", u"Frame: Failed to load form file /no/such/form.ini"},
        {u"\u8868\u5355", u"Frame: Failed to load form file \u8868\u5355"},
        {u"\u8868\u5355\u540d", u"Frame: Failed to load form file \u8868\u5355\u540d"},
        {idName, u"Frame: Failed to load form file 0x000003"},
    };
    for (const auto& m : missing) {
        const auto lines = Logged([&] { FrameLoadFormFile(m.name); });
        EXPECT_TRUE(Has(lines, m.logged)) << std::string(m.logged, m.logged + StrLen(m.logged));
    }
}

TEST_F(FrFormFile, FullTablesDropFormsFromCodeWithALogLine) {
    const u32 defSize[2] = {10, 10};
    const FrameFormControl control = {7, 1, 2, 3, 4, 0xA /* L T */, 0, 0};
    // Numbers the lines from 0 to count - 1. With a count of the limit plus one, the last line is
    // the first that no longer fits: c65535 for a limit of 65535 controls, f16384 for a limit of
    // 16384 forms.
    auto lines = [](const char16_t* before, u32 count, const char16_t* after) {
        std::u16string text;
        for (u32 i = 0; i < count; ++i) {
            const std::string number = std::to_string(i);
            text += before + std::u16string(number.begin(), number.end()) + after;
        }
        return text;
    };
    const struct {
        const char* file;
        std::u16string text;
        const wchar* fileLogged;
        const wchar* codeLogged;
    } cases[] = {
        {"FullControls.ini", u"[FfFull]\nDefSize=10,10\n" + lines(u"c", FRAME_FORM_MAX_CONTROLS + 1, u"=1,2,3,4,LT\n"),
         u"Frame: Too many form controls; 'c65535' in form 'FfFull' is dropped",
         u"Frame: Too many form controls; form 'FfCode' is dropped"},
        {"FullForms.ini", lines(u"[f", FRAME_FORM_MAX_FORMS + 1, u"]\n"),
         u"Frame: Too many forms; form 'f16384' and those after it are dropped",
         u"Frame: Too many forms; form 'FfCode' is dropped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Bound frames go before their forms do.
        const FrameId parent = FrameCreate(0, 0, 1, Named<0>("P"), nullptr, nullptr);
        const FrameId child = FrameCreate(parent, 0, 7, Named<0>("P"), nullptr, nullptr);
        // Empties the tables of what earlier tests or the previous case left, so that the file
        // alone fills them and the dropped entry has the expected number.
        FrameUnloadForms();
        const std::u16string path = WriteBytes(c.file, Utf16(c.text));
        EXPECT_TRUE(Has(Logged([&] { FrameLoadFormFile(path.c_str()); }), c.fileLogged));
        EXPECT_TRUE(
            Has(Logged([&] { FrameRegisterForm(parent, u"FfCode", defSize, 1, &control); }), c.codeLogged));
        EXPECT_EQ(FrameFromId(child)->form.controlSpec, -1);
        // With the tables emptied the same form fits.
        FrameUnloadForms();
        FrameRegisterForm(parent, u"FfCode", defSize, 1, &control);
        // The child's code 7 matches the control's code. Its control is number 0 because the
        // unload made the numbering start over.
        EXPECT_EQ(FrameFromId(child)->form.controlSpec, 0);
        FrameDestroy(parent);
    }
    FrameUnloadForms();
}

// Opening a FIFO for reading normally blocks until a writer appears, so the loader has to find out
// the file's kind without waiting. Two lines are expected: the reason for the refusal and the
// general load failure.
TEST_F(FrFormFile, FifoIsRefusedAtOnce) {
    const std::string fifo = std::string(std::getenv("XDG_DATA_HOME")) + "/Fifo.ini";
    MakeFifo(fifo);
    const std::u16string path(fifo.begin(), fifo.end());
    std::vector<std::u16string> lines;
    EXPECT_TRUE(ReturnsWithoutWaiting(fifo, [&] { lines = Logged([&] { FrameLoadFormFile(path.c_str()); }); }))
        << "waited on a FIFO";
    EXPECT_TRUE(Has(lines, u"it is not a regular file"));
    EXPECT_TRUE(Has(lines, u"Frame: Failed to load form file " + path));
}

}  // namespace
}  // namespace frtest
