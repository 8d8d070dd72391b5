// Scriptable fake of the file layer (Base/Rtl/Archive.h): archives and
// standalone files live in memory. Link OvFakeArchive in place of the stand-in.
#pragma once

#include <string>

#include "Base/Rtl/Archive.h"

// Forgets every archive and standalone file (none may be open).
void FakeArchiveReset();
// The container that ExeFileArchiveOpen of this full path returns; created empty
// on first use. With failOpen set the open fails with FILE_ERROR_OS.
ExeFileArchive* FakeArchiveGet(const std::u16string& fullPath);
void FakeArchiveSetFailOpen(const std::u16string& fullPath, bool failOpen);
// While set, every open file still seems to be arriving (FileIsLoaded false);
// locking its data waits for nothing and gets it. Reset clears it.
void FakeArchiveSetReading(bool reading);
void FakeArchivePut(ExeFileArchive* archive, u32 fileId, u32 stream, const std::string& data);
bool FakeArchiveHas(ExeFileArchive* archive, u32 fileId, u32 stream);
std::string FakeArchiveData(ExeFileArchive* archive, u32 fileId, u32 stream);
void FakeArchiveSetRange(ExeFileArchive* archive, u32 fileId, u32 lowest, u32 highest);
void FakeArchiveSetTime(ExeFileArchive* archive, u64 fileTime);
u32 FakeArchiveCommit(ExeFileArchive* archive);
// Calls of ExeFileArchiveSetCommit, each of which commits.
u32 FakeArchiveCommitCalls(ExeFileArchive* archive);
u32 FakeArchiveRefs(ExeFileArchive* archive);
u32 FakeArchiveOpenStreams(ExeFileArchive* archive);

void FakeStandalonePut(const std::u16string& fullPath, const std::string& data);
bool FakeStandaloneHas(const std::u16string& fullPath);
std::string FakeStandaloneData(const std::u16string& fullPath);
// The full path of the last ExeFileStandaloneOpen.
std::u16string FakeStandaloneLastPath();
u32 FakeStandaloneLastWriteFlag();
