// The downloader's tests: a scripted file client, an in-memory archive that
// the downloader opens as its primary archive, a manual clock and an
// interactive property context.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fakes/FakeArchive.h"
#include "Fakes/FakeFileCli.h"

#include "Ov/Download/Download.h"
#include "Ov/Download/Private/DnInt.h"
#include "TestContext.h"

class DnFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The calls since the last look, which are then forgotten.
    std::vector<std::string> TakeCalls();
    // A progress record at the manual clock's next step.
    static void SetProgress(const FcProgress& progress, u32 state = FILECLI_STATE_CONNECTED);

    TestManualClock m_clock;
    TestContext m_prop;
};

// The archive paths beside the program.
std::u16string DnTestArchivePath(const char16_t* extension);
