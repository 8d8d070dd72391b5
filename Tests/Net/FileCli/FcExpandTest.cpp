// Expansion of fetched files: the kind by the first bytes, the registry of
// expanders by kind, the engine's expanders it holds once the start-up has
// registered them, and the check of what an expander made.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Fakes/FakeCalls.h"
#include "Fakes/FakeGrDevice.h"
#include "Fakes/FakeMap.h"
#include "Fakes/FakeModel.h"

#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlTestFatal.h"
#include "Base/Services/SvcRiff.h"
#include "Net/FileCli/FileCli.h"

namespace {

std::vector<std::u16string> s_log;
void Capture(int severity, const wchar* text) {
    if (severity == 2)
        s_log.push_back(text);
}

std::string Riff(u8 type, const std::string& rest = "chunk") {
    std::string file(sizeof(RiffHdr), '\0');
    const RiffHdr header = {RIFF_SIGNATURE, type};
    std::memcpy(file.data(), &header, sizeof(header));
    return file + rest;
}

// Two scripted expanders that say which of them ran.
u32 ExpandFirst(u32, u32, const void*, TGrowArray<u8>*, void**) {
    FakeCalls().push_back("first");
    return 1;
}
u32 ExpandSecond(u32, u32, const void*, TGrowArray<u8>*, void**) {
    FakeCalls().push_back("second");
    return 1;
}

class FcExpandTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearAll();
        FakeCalls().clear();
        FakeGrDeviceReset();
        FakeMapGet() = {};
        FakeModelGet() = {};
        s_log.clear();
        LogAddHandler(Capture);
    }
    void TearDown() override {
        LogRemoveHandler(Capture);
        ClearAll();
    }
    static void ClearAll() {
        for (u32 kind = 0; kind < FILECLI_KINDS; ++kind)
            FcRegisterExpander(kind, {});
    }

    // Runs DnBloatFile; the expander calls of every fake in one list.
    u32 Bloat(const std::string& file, TGrowArray<u8>* expanded, void** state = nullptr) {
        u32 failed = 7;
        DnBloatFile(0x55, (u32)file.size(), file.data(), &failed, expanded, state);
        m_calls = FakeCalls();
        for (const std::string& call : FakeGrDevice().calls)
            m_calls.push_back(call);
        return failed;
    }
    std::vector<std::string> m_calls;
};

struct KindCase {
    std::string file;
    u32 kind;
    u32 queueClass;
    const char* call;  // the expander called, or null
};

TEST_F(FcExpandTest, KindPicksTheExpander) {
    FcExpandStaticInit();
    const KindCase cases[] = {
        {"", FILECLI_KIND_NONE, 0, nullptr},
        {"QTE", FILECLI_KIND_NONE, 0, nullptr},
        {"QTEX....", FILECLI_KIND_QTEX, 0, "ImageExpandQtex 8"},
        {"QTTX..", FILECLI_KIND_QTTX, 0, "MapConvertTerrainTexture 6"},
        {"QTTY..", FILECLI_KIND_NONE, 0, nullptr},
        {Riff(3), FILECLI_KIND_MAP, FILECLI_CLASS_CLIENT | FILECLI_CLASS_LIMITED, "MapBloatFile 85 10"},
        {Riff(2), FILECLI_KIND_MODEL, 0, "MdlDecompBloat 85 10"},
        {Riff(5), FILECLI_KIND_MODEL_5, 0, "MdlDecompBloat 85 10"},
        {Riff(8), FILECLI_KIND_RIFF_8, 0, nullptr},
        {Riff(9), FILECLI_KIND_NONE, 0, nullptr},
        {Riff(3, ""), FILECLI_KIND_MAP, FILECLI_CLASS_CLIENT | FILECLI_CLASS_LIMITED, "MapBloatFile 85 5"},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.kind);
        FakeCalls().clear();
        FakeGrDevice().calls.clear();
        EXPECT_EQ(DnBloatGetKind((u32)c.file.size(), c.file.data()), c.kind);
        EXPECT_EQ(DnBloatGetQueueClass((u32)c.file.size(), c.file.data()), c.queueClass);
        TGrowArray<u8> expanded;
        EXPECT_EQ(Bloat(c.file, &expanded), 0u);
        EXPECT_EQ(m_calls, c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
        EXPECT_EQ(expanded.Count(), 0u);
    }
    EXPECT_TRUE(s_log.empty());
}

// Kinds a client never fetches come from the server all the same: they are
// logged and kept as they are, never fatal and never fetched again.
TEST_F(FcExpandTest, UnexpectedChunkFilesAreLoggedAndKept) {
    FcExpandStaticInit();
    for (const u8 type : {1, 4, 6, 7}) {
        SCOPED_TRACE(type);
        LogThrottleFlush();  // each file in a burst of its own
        s_log.clear();
        const std::string file = Riff(type);
        EXPECT_EQ(DnBloatGetKind((u32)file.size(), file.data()),
                  type == 1 ? FILECLI_KIND_SERVER_MAP : FILECLI_KIND_NONE);
        TGrowArray<u8> expanded;
        void* state = &expanded;
        EXPECT_EQ(Bloat(file, &expanded, &state), 0u);
        EXPECT_EQ(state, nullptr);
        EXPECT_TRUE(m_calls.empty());
        ASSERT_EQ(s_log.size(), 1u);
        EXPECT_EQ(s_log[0], type == 1 ? u"Server map 0x55" : u"Invalid riff type 0x55");
    }
}

TEST_F(FcExpandTest, RefusedExpansionFails) {
    FcExpandStaticInit();
    FakeModelGet().expandResult = 0;
    TGrowArray<u8> expanded;
    EXPECT_EQ(Bloat(Riff(2), &expanded), 1u);
    FakeGrDevice().expandResult = 0;
    EXPECT_EQ(Bloat("QTEX....", &expanded), 1u);
}

struct CopyCase {
    std::string output;
    bool logged;
};

TEST_F(FcExpandTest, ExpandedCopyMustStartWithTheInput) {
    FcExpandStaticInit();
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
        EXPECT_EQ(Bloat("QTEX....", &expanded), 0u);
        EXPECT_EQ(expanded.Count(), c.output.size());  // kept either way
        EXPECT_EQ(s_log, c.logged ? std::vector<std::u16string>{u"Bloating mismatch 0x55 type 1"}
                                  : std::vector<std::u16string>{});
    }
}

// Without a registration nothing runs and every file is stored as it came,
// in the plain queue; a registration reaches the files of its kind only.
TEST_F(FcExpandTest, KindWithoutAnExpanderIsStoredAsItCame) {
    const std::string files[] = {"plain file", "QTEX....", "QTTX..", Riff(2), Riff(3), Riff(5), Riff(8)};
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        FakeCalls().clear();
        TGrowArray<u8> expanded;
        void* state = &expanded;
        EXPECT_EQ(Bloat(file, &expanded, &state), 0u);
        EXPECT_EQ(state, nullptr);
        EXPECT_TRUE(m_calls.empty());
        EXPECT_EQ(DnBloatGetQueueClass((u32)file.size(), file.data()), 0u);
    }
    FcRegisterExpander(FILECLI_KIND_MAP, {FILECLI_CLASS_LIMITED, ExpandFirst});
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        FakeCalls().clear();
        TGrowArray<u8> expanded;
        const bool map = DnBloatGetKind((u32)file.size(), file.data()) == FILECLI_KIND_MAP;
        EXPECT_EQ(Bloat(file, &expanded), 0u);
        EXPECT_EQ(m_calls, map ? std::vector<std::string>{"first"} : std::vector<std::string>{});
        EXPECT_EQ(DnBloatGetQueueClass((u32)file.size(), file.data()), map ? (u32)FILECLI_CLASS_LIMITED : 0u);
    }
    EXPECT_TRUE(s_log.empty());
}

// One expander a kind: the same row again is harmless (start-up functions
// run more than once), another one is a wiring fault found at start-up, and
// an empty row frees the kind for another.
TEST_F(FcExpandTest, OneExpanderAKind) {
    const std::string image = "QTEX....";
    TGrowArray<u8> expanded;
    FcRegisterExpander(FILECLI_KIND_QTEX, {0, ExpandFirst});
    FcRegisterExpander(FILECLI_KIND_QTEX, {0, ExpandFirst});
    Bloat(image, &expanded);
    EXPECT_EQ(m_calls, std::vector<std::string>{"first"});
    EXPECT_FATAL(FcRegisterExpander(FILECLI_KIND_QTEX, {0, ExpandSecond}), "Two expanders for one file kind");
    EXPECT_FATAL(FcRegisterExpander(FILECLI_KIND_QTEX, {FILECLI_CLASS_CLIENT, ExpandFirst}),
                 "Two expanders for one file kind");
    EXPECT_FATAL(FcRegisterExpander(FILECLI_KINDS, {0, ExpandFirst}), "kind < FILECLI_KINDS");

    FcRegisterExpander(FILECLI_KIND_QTEX, {});
    FakeCalls().clear();
    Bloat(image, &expanded);
    EXPECT_TRUE(m_calls.empty());
    FcRegisterExpander(FILECLI_KIND_QTEX, {0, ExpandSecond});
    Bloat(image, &expanded);
    EXPECT_EQ(m_calls, std::vector<std::string>{"second"});
    // The engine's start-up takes no kind twice, and runs twice as well.
    ClearAll();
    FcExpandStaticInit();
    FcExpandStaticInit();
}

}  // namespace
