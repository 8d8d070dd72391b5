// Expansion of fetched files: the kind by the first bytes, the expander it
// picks, and the check of what the expander made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fakes/FakeGrDevice.h"
#include "Fakes/FakeMap.h"
#include "Fakes/FakeModel.h"

#include "Base/Rtl/RtlLog.h"
#include "Base/Services/SvcRiff.h"
#include "Ov/Download/Download.h"

namespace {

std::vector<std::u16string> s_log;
// Keeps the messages of severity 2 and drops the rest, so the tests can compare the log exactly.
void Capture(int severity, const wchar* text) {
    if (severity == 2)
        s_log.push_back(text);
}

// Builds a small file with the given type in its header, followed by the rest. The header takes 5
// bytes, so the default "chunk" makes a file of 10.
std::string Riff(u8 type, const std::string& rest = "chunk") {
    std::string file(sizeof(RiffHdr), '\0');
    const RiffHdr header = {RIFF_SIGNATURE, type};
    std::memcpy(file.data(), &header, sizeof(header));
    return file + rest;
}

// Resets the fakes and captures the log around each test. The handler must be removed afterwards,
// or Capture would go on collecting during other tests.
class DnBloatTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeCalls().clear();
        FakeGrDeviceReset();
        FakeMapGet() = {};
        FakeModelGet() = {};
        s_log.clear();
        LogAddHandler(Capture);
    }
    void TearDown() override { LogRemoveHandler(Capture); }

    // Runs DnBloatFile; the expander calls of every fake in one list.
    u32 Bloat(const std::string& file, TGrowArray<u8>* expanded, void** state = nullptr) {
        // Starts at a value that is neither result, so a 0 or 1 afterwards proves that DnBloatFile
        // wrote it.
        u32 failed = 7;
        DnBloatFile(0x55, (u32)file.size(), file.data(), &failed, expanded, state);
        // The graphics fake keeps its calls apart from the others. They are appended last, so the
        // order in m_calls is not the order in time if both lists hold calls.
        m_calls = FakeCalls();
        for (const std::string& call : FakeGrDevice().calls)
            m_calls.push_back(call);
        return failed;
    }
    std::vector<std::string> m_calls;
};

// A file, the kind and queue class its first bytes must give, and the call expected from the
// expander.
struct KindCase {
    std::string file;
    u32 kind;
    u32 queueClass;
    const char* call;  // the expander called, or null
};

TEST_F(DnBloatTest, KindPicksTheExpander) {
    // The calls end in the file's size, and the chunk kinds put the file id before it: 0x55 is 85,
    // and a header with "chunk" is 10 bytes. "QTE" is too short for a signature, while a bare
    // header of 5 bytes is still enough to pick the map expander.
    const KindCase cases[] = {
        {"", DN_BLOAT_KIND_NONE, 0, nullptr},
        {"QTE", DN_BLOAT_KIND_NONE, 0, nullptr},
        {"QTEX....", DN_BLOAT_KIND_QTEX, 0, "ImageExpandQtex 8"},
        {"QTTX..", DN_BLOAT_KIND_QTTX, 0, "MapExpandTexture 6"},
        {"QTTY..", DN_BLOAT_KIND_NONE, 0, nullptr},
        {Riff(3), DN_BLOAT_KIND_MAP, DNBLOAT_CLASS_MAP, "MapExpandFile 85 10"},
        {Riff(2), DN_BLOAT_KIND_MODEL, 0, "MdlDecompBloat 85 10"},
        {Riff(5), DN_BLOAT_KIND_MODEL_5, 0, "MdlDecompBloat 85 10"},
        {Riff(8), DN_BLOAT_KIND_RIFF_8, 0, nullptr},
        {Riff(9), DN_BLOAT_KIND_NONE, 0, nullptr},
        {Riff(3, ""), DN_BLOAT_KIND_MAP, DNBLOAT_CLASS_MAP, "MapExpandFile 85 5"},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.kind);
        // Both records are cleared for each row, because Bloat copies them whole.
        FakeCalls().clear();
        FakeGrDevice().calls.clear();
        EXPECT_EQ(DnBloatGetKind((u32)c.file.size(), c.file.data()), c.kind);
        EXPECT_EQ(DnBloatGetQueueClass((u32)c.file.size(), c.file.data()), c.queueClass);
        TGrowArray<u8> expanded;
        EXPECT_EQ(Bloat(c.file, &expanded), 0u);
        EXPECT_EQ(m_calls, c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
        // The fakes make no output unless told to. An empty result counts neither as a failure nor
        // as a mismatch, as the empty log after the loop confirms.
        EXPECT_EQ(expanded.Count(), 0u);
    }
    EXPECT_TRUE(s_log.empty());
}

// Kinds a client never fetches come from the server all the same: they are
// logged and kept as they are, never fatal and never fetched again.
TEST_F(DnBloatTest, UnexpectedChunkFilesAreLoggedAndKept) {
    for (const u8 type : {1, 4, 6, 7}) {
        SCOPED_TRACE(type);
        LogThrottleFlush();  // each file in a burst of its own
        s_log.clear();
        const std::string file = Riff(type);
        EXPECT_EQ(DnBloatGetKind((u32)file.size(), file.data()),
                  type == 1 ? DN_BLOAT_KIND_SERVER_MAP : DN_BLOAT_KIND_NONE);
        TGrowArray<u8> expanded;
        // Starts as a pointer that is not null, so the null below shows that DnBloatFile cleared
        // it.
        void* state = &expanded;
        EXPECT_EQ(Bloat(file, &expanded, &state), 0u);
        EXPECT_EQ(state, nullptr);
        EXPECT_TRUE(m_calls.empty());
        ASSERT_EQ(s_log.size(), 1u);
        // Type 1 has a kind and a message of its own, while 4, 6 and 7 share the general one. The
        // number in the text is the file id, not the type.
        EXPECT_EQ(s_log[0], type == 1 ? u"Server map 0x55" : u"Invalid riff type 0x55");
    }
}

TEST_F(DnBloatTest, RefusedExpansionFails) {
    // A result of 0 makes the fake expander refuse, and DnBloatFile must pass that on as failed =
    // 1. The device fake is checked the same way below.
    FakeModelGet().expandResult = 0;
    TGrowArray<u8> expanded;
    EXPECT_EQ(Bloat(Riff(2), &expanded), 1u);
    FakeGrDevice().expandResult = 0;
    EXPECT_EQ(Bloat("QTEX....", &expanded), 1u);
}

// What the expander makes from the 8 bytes "QTEX....", and whether that must be logged as a
// mismatch.
struct CopyCase {
    std::string output;
    bool logged;
};

TEST_F(DnBloatTest, ExpandedCopyMustStartWithTheInput) {
    // The output may equal the input or go on after it. "XTEX....more" differs in the first byte,
    // and "QTEX..." has 7 bytes, one less than the input, so neither can start with it.
    const CopyCase cases[] = {
        {"QTEX....more", false},
        {"QTEX....", false},
        {"XTEX....more", true},
        {"QTEX...", true},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.output);
        LogThrottleFlush();  // each file in a burst of its own
        s_log.clear();
        FakeGrDevice().expandOutput.assign(c.output.begin(), c.output.end());
        TGrowArray<u8> expanded;
        // A mismatch is reported in the log only: the call does not fail.
        EXPECT_EQ(Bloat("QTEX....", &expanded), 0u);
        EXPECT_EQ(expanded.Count(), c.output.size());  // kept either way
        EXPECT_EQ(s_log, c.logged ? std::vector<std::u16string>{u"Bloating mismatch 0x55 type 1"}
                                  : std::vector<std::u16string>{});
    }
}

}  // namespace
