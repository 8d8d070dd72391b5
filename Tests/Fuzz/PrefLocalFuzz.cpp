// Local Prefs files from any bytes, read from the fake archive as file id 3.
#include <string>

#include "Base/Rtl/RtlFile.h"
#include "Fakes/FakeArchive.h"
#include "Fuzz/PrefFuzzStore.h"
#include "Fuzz/FuzzInit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static HArchive s_archive;
    if (!s_archive) {
        u32 error = 0;
        s_archive = FileArchiveOpen(u"/fuzz/Ov.dat", FILE_OPEN_READ | FILE_OPEN_WRITE, &error, nullptr);
        FileArchiveSetDefault(s_archive);
    }
    PrefFuzzStart();
    FakeArchivePut((ExeFileArchive*)FileGetContainer(s_archive), PREF_LOCAL_FILE_ID, 0,
                   std::string((const char*)data, size));
    PrefDataLoadLocal();
    return 0;
}
