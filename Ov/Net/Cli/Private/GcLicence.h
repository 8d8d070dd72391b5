// The third-party licence text that the data archive carries, written beside
// the program.
#pragma once

#include "Base/Rtl/RtlTypes.h"
#include "Ov/Net/Cli/NetCli.h"

// Writes the licence text into the program's folder.
void GcLicenceTextWrite();
// The same into folder: nothing without the archive file; a file already
// holding the same bytes is left alone; otherwise a private file is written
// beside it and renamed over it.
void GcLicenceTextWriteTo(const wchar* folder);
