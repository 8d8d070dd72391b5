/*
 * Stands in for the file client by handing out sequence numbers and recording requests as text,
 * without fetching anything. Requests do not change any state: the state queries answer from
 * fields the test sets, before the calls or from onPoll while the caller polls.
 */
#include "Fakes/FakeFileCli.h"

#include <cstdio>
#include <string>

FakeFileCli& FakeFileCliGet() {
    static FakeFileCli s_fileCli;
    return s_fileCli;
}

void FcInitialize(ExeFileArchive*, ExeFileArchive*, u32 dnsFlags) {
    FakeCalls().push_back("FcInitialize " + std::to_string(dnsFlags));
}

void FcShutdown() {
    FakeCalls().push_back("FcShutdown");
}

u32 FcRequestFiles(const u32* baseIds, u32 count, u32 flags) {
    std::string call = "FcRequestFiles";
    for (u32 i = 0; i < count; ++i)
        call += " " + std::to_string(baseIds[i]);
    char hex[16];
    // A flags value of 0 prints as "0" without the 0x prefix, so ids 7 and 9 give "FcRequestFiles
    // 7 9 / 0".
    std::snprintf(hex, sizeof(hex), " / %#x", flags);
    FakeCalls().push_back(call + hex);
    return FakeFileCliGet().nextSequence++;
}

u32 FcRequestProgramFile() {
    FakeCalls().push_back("FcRequestProgramFile");
    // Shares its counter with FcRequestFiles, so sequences are unique across both kinds of
    // request.
    return FakeFileCliGet().nextSequence++;
}

u32 FcGetProgramFileId(u32* fileId) {
    const FakeFileCli& fake = FakeFileCliGet();
    *fileId = fake.programFileId;
    // A nonzero programFileId alone means complete; while it is 0, the connection state is
    // answered.
    return fake.programFileId ? (u32)FILECLI_STATE_COMPLETE : fake.state;
}

u32 FcGetRequestState(u32 sequence) {
    const FakeFileCli& fake = FakeFileCliGet();
    const auto it = fake.requestStates.find(sequence);
    // The sequence is not checked against those handed out; an unknown one gets the common
    // requestState.
    return it == fake.requestStates.end() ? fake.requestState : it->second;
}

u32 FcGetProgress(FcProgress* progress) {
    const FakeFileCli& fake = FakeFileCliGet();
    *progress = fake.progress;
    return fake.state;
}

void FcCancelRequest(u32 sequence) {
    FakeCalls().push_back("FcCancelRequest " + std::to_string(sequence));
}

void FcSetModes(u32 modes) {
    char call[32];
    std::snprintf(call, sizeof(call), "FcSetModes %#x", modes);
    FakeCalls().push_back(call);
}

u32 FcPoll() {
    FakeFileCli& fake = FakeFileCliGet();
    ++fake.polls;
    if (fake.onPoll)
        fake.onPoll();
    return 0;
}

PropContext* FcGetContext() {
    return nullptr;
}

u32 FcGetServerPort() {
    return FILECLI_PORT_DEFAULT;
}

void FcSetFileServer(const wchar*) {}
