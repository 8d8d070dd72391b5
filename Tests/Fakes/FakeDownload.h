// A scripted downloader (Ov/Download/Download.h): the update splash answers
// what the test asks and records how it was called.
#pragma once

#include <string>

#include "Ov/Download/Download.h"

struct FakeDownload {
    u32 splashResult = DOWNLOAD_SPLASH_NOT_INSTALLED;
    unsigned splashes = 0;           // DownloadSplash calls
    std::u16string splashInstalled;  // the last call's arguments
    u32 splashUninstall = 0;
};
// The script every call reads; reset it with FakeDownloadGet() = {}.
FakeDownload& FakeDownloadGet();
