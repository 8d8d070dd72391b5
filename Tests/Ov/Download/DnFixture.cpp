/*
 * Gives each test a fresh downloader: setup clears the fakes and the downloader's state before it
 * opens the archive and starts the property context, and teardown stops and releases these before
 * the fake archives are reset.
 */
#include "DnFixture.h"

#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlStr.h"
#include "Ov/Download/Private/DnState.h"

std::u16string DnTestArchivePath(const char16_t* extension) {
    wchar folder[PATH_MAX_CHARS];
    PathGetProgramDir(folder, PATH_MAX_CHARS);
    std::u16string path = folder;
    // Added only when missing, so "/opt/x" and "/opt/x/" lead to the same path.
    if (!path.empty() && path.back() != u'/')
        path += u'/';
    return path + ProgramGetShortName() + extension;
}

void DnFixture::SetUp() {
    FakeCalls().clear();
    FakeFileCliGet() = {};
    FakeArchiveReset();
    DnTestReset();
    ASSERT_EQ(DnArchiveOpen(1), 1u);
    m_prop.Start(PROP_FLAG_INTERACTIVE);
}

void DnFixture::TearDown() {
    m_prop.Stop();
    DnArchiveRelease();
    FakeArchiveReset();
}

std::vector<std::string> DnFixture::TakeCalls() {
    std::vector<std::string> calls;
    calls.swap(FakeCalls());
    return calls;
}

void DnFixture::SetProgress(const FcProgress& progress, u32 state) {
    FakeFileCliGet().progress = progress;
    FakeFileCliGet().state = state;
}
