// The decoder against libmpg123 on streams written from the fuzz bytes (see
// Mp3FrameWriter.h): intensity stereo, short and mixed blocks and any code
// tables, which lame never writes.
#include <cstddef>
#include <cstdint>

#include "Base/Os/OsInit.h"
#include "Tests/Engine/Sound/Mp3/Mp3FrameWriter.h"
#include "Fuzz/FuzzInit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Mp3Startup();
    const mp3test::WrittenResult result = mp3test::CompareWritten(data, size);
    if (result == mp3test::WRITTEN_DIFFERS || result == mp3test::WRITTEN_BROKEN)
        __builtin_trap();
    return 0;
}
