// A packed model file from any bytes, expanded as the downloader expands it
// (through its state, so that a file with UI images takes its second call)
// into an in-memory archive, and its UI images unpacked again. Nothing stays
// after each input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Engine/Gr/GrScene.h"
#include "Fuzz/FuzzInit.h"

#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlProp.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelFile.h"
#include "Fakes/FakeArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > MODEL_CHUNK_MAX_BYTES)
        return 0;
    constexpr u32 FILE_ID = 0x2345;
    HArchive archive = FileArchiveOpen(u"/fuzz/Ov.dat", FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr, nullptr);
    FileArchiveSetDefault(archive);
    PropContext* prop = PropContextCreate(PROP_FLAG_INTERACTIVE);
    PropContextSet(prop);
    FakeArchivePut((ExeFileArchive*)FileGetContainer(archive), FILE_ID, MODEL_STREAM_PACKED,
                   std::string((const char*)data, size));

    void* state = nullptr;
    MdlDecompBloat(FILE_ID, (u32)size, data, &state);
    if (state)
        MdlDecompBloat(FILE_ID, (u32)size, data, &state);
    IMdlDecompUnpackUiImpostor(FILE_ID);

    PropContextSet(nullptr);
    PropContextDestroy(prop);
    FileArchiveSetDefault(nullptr);
    HandleClose(archive);
    FakeArchiveReset();
    return 0;
}
